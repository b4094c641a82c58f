// How far a voice of a key area may be tuned on a target family, asked
// through one call whatever the family.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// A family's tuning range in cents with its default and step (1 any cents,
// 100 whole semitones).
struct FamilyTuningRange {
  int lowest = 0;
  int highest = 0;
  int defaultTuning = 0;
  int step = 1;
};

// The data selector is the sample rate the family rules read; transposition
// 1: the key area transposes with the keys. The family's failure is handed
// back and the range is then not to be used.
ResultRecord GetTuningRangeForFamily(CallContext& ctx, int samplerType, int dataSelector, int lowKey, int highKey,
                                     int originalKey, int transposition, FamilyTuningRange& range);

} // namespace qorv
