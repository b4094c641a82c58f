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


} // namespace qorv
