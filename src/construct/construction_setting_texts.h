// The value texts of the settings of a bank under construction and of the
// information lines beside them: sizes, rates, handling choices, figures
// against the target's limits, versions and times.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/construction_record.h"

namespace qorv {

// Line ids of the settings list: 0..19 the setting slot of that index, the
// others a field of the record or a figure.
inline constexpr int kSettingTargetType = 1000;
inline constexpr int kSettingFileName = 1001;
inline constexpr int kSettingFileVersion = 1003;
inline constexpr int kSettingFirstSaved = 1004;
inline constexpr int kSettingLastSaved = 1005;
inline constexpr int kSettingBlank = 1006;
inline constexpr int kSettingModified = 1007;
inline constexpr int kSettingBankName = 1008;
inline constexpr int kSettingTotalSize = 1009;
inline constexpr int kSettingMinimumSize = 1010;
inline constexpr int kSettingTotalCount = 1011;
inline constexpr int kSettingMinimumCount = 1012;

// The value text of a line of the settings list; a figure that can not be
// worked out reads "Not available".
ResultRecord DescribeConstructionSetting(CallContext& ctx, const ConstructionRecord& record, int settingId,
                                         std::string* text);

} // namespace qorv
