// Emulator III key zones: the fine-tuning limits of a zone and the root keys
// that keep every key of a zone within the transposition range.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/tuning_ranges.h"
#include "catalogue/type_kinds.h"

namespace qorv {

// Fine-tuning limits of a key zone in the unit: -100..100, default 0, step
// 1, narrowed for the Emulator III in cents by what is left of the
// transposition range at the zone's outer keys.
ResultRecord GetEiiiTuningLimits(CallContext& ctx, SamplerType samplerType, int unit, int sampleRate, int lowKey,
                                 int highKey, int rootKey, FamilyTuningRange& limits);
// The root key for mode 0 (from the middle outward), 1 (the lowest) or 2
// (the highest) such that every key of the zone stays within the range.
ResultRecord CheckEiiiKeyZone(CallContext& ctx, SamplerType samplerType, int sampleRate, int lowKey, int highKey, int mode,
                              FamilyOriginalKey& root);
// The three modes' root keys; found 0 when one of them has none. Sets the
// whole record, also on failure (the roots found until then).
ResultRecord CheckEiiiKeyArea(CallContext& ctx, SamplerType samplerType, int sampleRate, int lowKey, int highKey,
                              FamilyKeyAreaRoots& roots);

} // namespace qorv
