// The mark the Emulator II translation leaves on a voice group whose root
// it moved by octaves or that it split off.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"

namespace qorv {

inline constexpr std::int32_t kEiiTransposedMark = 999;

// Flag 1 when a voice group of the preset carries the mark.
ResultRecord HasTransposedEiiVoiceGroup(CallContext& ctx, const BankPreset& preset, int* flag);

} // namespace qorv
