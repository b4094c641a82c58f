// The first marking passes of every translation out of the internal bank,
// and the reason texts of the status words 500 to 519, worded for a target.
#pragma once

#include <array>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"
#include "records/internal_bank.h"

namespace qorv {

inline constexpr int kStatusTextCount = 20;
inline constexpr std::size_t kStatusTextMax = 80;
using ItemStatusTexts = std::array<std::string, kStatusTextCount>;

// The reason texts for the target sampler type, entry = status - 500, each
// at most 80 characters; copied into `table` when given.
ResultRecord GetItemStatusText(CallContext& ctx, SamplerType samplerType, ItemStatusTexts* table);

// Valid voices without a valid sample become invalid, and so do the valid
// voicegroups that miss a valid voice and their presets; the bank becomes
// invalid when no preset and no sample stays valid.
ResultRecord MarkVoicesWithoutSamples(CallContext& ctx, InternalBank& bank);
// Valid samples without channels, frames or a data channel become 506; with
// a rate, so do those whose frames come to none at it, or whose few frames
// there are all silence.
ResultRecord MarkMissingSamples(CallContext& ctx, InternalBank& bank, std::int32_t rate = 0);

} // namespace qorv
