// How far a voice of a key area may be tuned on a target family, asked
// through one call whatever the family.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// The family's range in cents with its default and step (1 any cents, 100
// whole semitones). The data selector is the sample rate the family rules
// read; transposition 1: the key area transposes with the keys. The
// family's failure is handed back and the outs are then not to be used.
ResultRecord GetTuningRangeForFamily(CallContext& ctx, int samplerType, int dataSelector, int lowKey, int highKey,
                                     int originalKey, int transposition, int* lowest, int* highest,
                                     int* defaultTuning, int* step);

} // namespace qorv
