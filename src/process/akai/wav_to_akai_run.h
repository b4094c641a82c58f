// WAV files into Akai S1000 sample files on the computer, in the frame of
// the conversions into Akai files (process/akai/akai_conversion_frame).
#pragma once

#include "base/call_context.h"
#include "process/akai/akai_conversion_frame.h"
#include "screen/event_object.h"

namespace qorv {

// The selected WAV files of a WAV list as Akai sample files, two for a
// stereo file. *state: 1 the run went through, 0 the user went back out of
// the set-up or cancelled the remaining items, 2 after a failure. The key
// of the returned screen is cleared.
EventObject* RunWavToAkaiConversion(CallContext& ctx, EventObject* current, int* depth, int* state);
EventObject* RunWavToAkaiConversionWith(CallContext& ctx, EventObject* current, int* depth, int* state,
                                        const AkaiConversionCalls& calls);

} // namespace qorv
