// The WAV files selected on the WAV file overview sent to a connected
// sampler one by one: for the Emax family and the Emulator II each into a key
// of the current preset (key, voice, receive mode and rate chosen on the way),
// for the SP-12 each as a sound file made from it.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "link/items_upload.h"
#include "prefs/link_settings.h"
#include "process/generation_run.h"
#include "screen/event_object.h"

namespace qorv {

// samplerType 0 the Emax family, 2 the Emulator II, 9 the SP-12; medium 0
// RS422, 1 MIDI. *outcome Done, Cancelled, Failed. Returns the current
// screen with its key cleared.
EventObject* UploadWavToSamplerKey(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                   int portIndex, SamplerType samplerType, int medium, FlowOutcome* outcome);

// The generation of an SP-12 file from a WAV file and the upload of that
// file: what the SP-12 pass calls, handed down in the context so that tests
// can replace them.
struct Sp12WavUploadCalls {
  decltype(&GenerateFromConstructedBank) generate = &GenerateFromConstructedBank;
  decltype(&UploadItemsToSampler) upload = &UploadItemsToSampler;
};
// The calls the context hands down; the real ones without them.
const Sp12WavUploadCalls& Sp12WavUploadCallsInUse(const CallContext& ctx);

// The name of the copy in Temp that is sent: "<name>_.<extension>"; a name
// already at the 260-character limit keeps its length, the last character
// before the extension becoming '_'.
std::string MakeUploadTemporaryName(CallContext& ctx, const std::string& name, const std::string& extension);

} // namespace qorv
