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
// A key area's root key as the mode chooses it (the original key), whether
// the area fits around it (found 1), and the tuning range. Sets the whole
// record unless it fails.
ResultRecord CheckSf2KeyAreaLayer(CallContext& ctx, int lowKey, int highKey, int mode, FamilyOriginalKey& layer);
// The root keys of modes 1 (lowest), 2 (highest) and 0 (middle); found 1 when
// the area fits around each. Sets the whole roots unless it fails.
ResultRecord CheckSf2KeyArea(CallContext& ctx, int lowKey, int highKey, FamilyKeyAreaRoots& roots);

} // namespace qorv
