// The settings of one sample as several voices or zones give them:
// compared, sorted by how many share them or by length, and the one the
// sample-settings preference picks. Below the families, so that the
// extraction of a family's samples can choose too.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Verdicts of CompareSampleSettings: 1 and 4 mean the same settings.
inline constexpr int kSettingsDiffer = 0;
inline constexpr int kSettingsSame = 1;
inline constexpr int kSettingsLoopKindDiffers = 2;
inline constexpr int kSettingsLoopOnOrChannelDiffers = 3;
inline constexpr int kSettingsSameButIdentity = 4;

ResultRecord CompareSampleSettings(CallContext& ctx, const SampleInfo& a, const SampleInfo& b, int* verdict);

// The settings the sample-settings preference (1..4) picks among the list.
ResultRecord PickVoiceSpecificSample(CallContext& ctx, const std::vector<InternalSample>* list, SampleInfo* out);

// The first `count` entries ordered by how many others share their settings,
// most first (equal counts keep their order); every status word ends 1.
ResultRecord SortByCommonSettings(CallContext& ctx, std::vector<SampleInfo>& entries, std::size_t count);
// By length, then by number, both ascending.
void SortSamplesByLength(CallContext& ctx, std::vector<SampleInfo>& entries, std::size_t count);

} // namespace qorv
