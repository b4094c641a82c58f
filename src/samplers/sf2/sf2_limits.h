// The key-area and tuning limits of SoundFont 2 targets.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/tuning_ranges.h"

namespace qorv {

// Sets the whole range: -12099..12099 cents, any cents.
ResultRecord GetSf2TuningRange(CallContext& ctx, FamilyTuningRange& range);
// unit 1: in hundredths of a key.
ResultRecord GetSf2KeyShiftLimits(CallContext& ctx, int unit, int* up, int* down);
ResultRecord CheckSf2KeyAreaLayer(CallContext& ctx, int lowKey, int highKey, int mode, int* rootKey,
                                  int* lowestTuning, int* highestTuning, int* ok);
ResultRecord CheckSf2KeyArea(CallContext& ctx, int lowKey, int highKey, int* rootLowest, int* rootHighest,
                             int* rootMiddle, int* ok);

} // namespace qorv
