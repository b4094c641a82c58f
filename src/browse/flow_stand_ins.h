// Operations of other subsystems that the screen flows of the Emax, WAV and
// Emulator III screens call. Each shows "<name> is not available yet." as a
// warning (4991 'W') on the result screen, answers status 2 and returns the
// screen that is current afterwards.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/link_settings.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// Sends the selected WAV files to keys of the sampler's current preset.
EventObject* UploadWavToSamplerKey(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                   int portIndex, int samplerType, int medium, int* outcome);

// Disk and image management.
EventObject* RunCopyProcess(CallContext& ctx, EventObject* current, int* depth, int targetImageType, int* status);
EventObject* RunOsCopyProcess(CallContext& ctx, EventObject* current, int* depth, int* status);

// SP-12 files and items; these show 4991 as an error.
// Out state 1 ended normally, 0 cancelled, 2 failed.
EventObject* RenameSp12Items(CallContext& ctx, EventObject* current, int* depth, int* state);

// The keys of a sampler's current preset: the details of the selected key,
// its samples unloaded into WAV files (mode 0 stereo where possible, 1 both
// mono, 2 primary, 3 secondary; *status 1 done, 2 failed, 0 the rest
// cancelled), and a note played on it.
EventObject* ShowSamplerKeyDetails(CallContext& ctx, EventObject* current, int* depth, int* status);
EventObject* UnloadKeySamplesToWav(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                   PortSettings* audioPort, int samplerType, int medium, int unloadMode, int askSettings,
                                   LocationRecord* target, int* status);

} // namespace qorv
