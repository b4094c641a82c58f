// Sending the banks and files selected on an overview to a connected
// sampler, one item after another: Emax-I banks, Emulator II banks and
// SP-12 files, with their confirmations, retries and closing notice.
#pragma once

#include "base/call_context.h"
#include "prefs/link_settings.h"
#include "screen/event_object.h"

namespace qorv {

// medium 1 names MIDI in the texts; wavUpload 1 when a WAV upload hands over
// an SP-12 file made from one WAV file. *outcome 0 cancelled, 1 done, 2
// failed. Returns the current screen with its key cleared.
EventObject* UploadItemsToSampler(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                  int portIndex, int individualItems, int medium, int wavUpload, int deleteSource,
                                  int selectPort, const char* previousItem, const char* currentItem, int* outcome);

} // namespace qorv
