// The two conversions into Akai S1000 files on the computer: Emax banks into
// program and sample files, WAV files into sample files. Both run one frame:
// the selection, a set-up the user walks forwards and backwards, the items
// one by one with the escape preference after a cancel or failure, and the
// report of every item (process/akai/akai_conversion_frame).
#pragma once

#include "base/call_context.h"
#include "process/akai/akai_conversion_frame.h"
#include "screen/event_object.h"

namespace qorv {

// The selected Emax-I and Emax II banks of a bank list as Akai program and
// sample files. *state: 1 the run went through, 0 the user went back out of
// the set-up or cancelled the remaining items, 2 after a failure. Returns the
// screen current afterwards.
EventObject* RunEmaxToAkaiConversion(CallContext& ctx, EventObject* current, int* depth, int* state);
EventObject* RunEmaxToAkaiConversionWith(CallContext& ctx, EventObject* current, int* depth, int* state,
                                         const AkaiConversionCalls& calls);

// The selected WAV files of a WAV list as Akai sample files, two for a
// stereo file; *state as above. The key of the returned screen is cleared.
EventObject* RunWavToAkaiConversion(CallContext& ctx, EventObject* current, int* depth, int* state);
EventObject* RunWavToAkaiConversionWith(CallContext& ctx, EventObject* current, int* depth, int* state,
                                        const AkaiConversionCalls& calls);

} // namespace qorv
