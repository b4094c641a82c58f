// The passes that leave out what a target can not use: each gives a reason
// status (500 and up) to the items it finds and never lowers one. Marks of
// 400 added while a pass runs are taken off before it ends.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"
#include "records/internal_bank.h"

namespace qorv {

inline constexpr std::int32_t kItemSampleTooLarge = 501;

// 500 on everything that no valid preset leads to.
ResultRecord MarkUsedItems(CallContext& ctx, InternalBank& bank);
// Whether the bank holds valid samples and no preset at all: samples alone,
// which a family that holds samples without presets takes as they are.
bool HoldsSamplesWithoutPresets(const InternalBank& bank);
// 506 on voices, voicegroups and presets that refer to nothing usable, and
// on the bank when no preset and no sample is left.
ResultRecord MarkMissingReferences(CallContext& ctx, InternalBank& bank);
// The status on voices and samples (usable ones and those held at 600)
// that no usable item uses.
ResultRecord MarkUnusedVoicesAndSamples(CallContext& ctx, InternalBank& bank, std::int32_t status);
// 501 on samples larger than the target's largest sample, measured by its
// family, and on what depends on them (presets only with presetMode 0).
// Nothing is left out for a family that measures no sample so.
ResultRecord MarkOversizedSamples(CallContext& ctx, InternalBank& bank, SamplerType samplerType, int subtype,
                                  int sizeOption, int presetMode);
// 500 on voicegroups, voices and samples that no key of lowKey..highKey
// reaches (-1 either: the type's keyboard; 88 either: no key).
ResultRecord MarkItemsOutsideKeyRange(CallContext& ctx, SamplerType samplerType, InternalBank& bank, int lowKey,
                                      int highKey);

} // namespace qorv
