// Emulator II key areas: a voice plays at most 12 keys either side of its
// root, and its tuning reaches -50..48.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/tuning_ranges.h"

namespace qorv {

// Keys a voice may play above and below its root: 12 and 12.
ResultRecord GetEiiRootKeySpan(int* above, int* below);
// Lowest and highest transposition, default and step: -50, 48, 0 and 1.
ResultRecord GetEiiTuningLimits(FamilyTuningRange& range);
// The root for mode 0 (from the middle outward), 1 (the lowest) or 2 (the
// highest) that keeps the area within the span; found 0 when none does.
ResultRecord ChooseEiiRootKey(CallContext& ctx, int mode, int lowKey, int highKey, FamilyOriginalKey& root);
// The roots of modes 1, 2 and 0; found 0 when one of them has none. On
// failure the roots are left as given.
ResultRecord CheckEiiKeyArea(CallContext& ctx, int lowKey, int highKey, FamilyKeyAreaRoots& roots);

} // namespace qorv
