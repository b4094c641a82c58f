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

// The keys (88-key numbering) from the lowest to the highest key of the
// marked voice groups of the preset; both -1 when none is marked.
void FindTransposedEiiKeys(const BankPreset& preset, int* first, int* last);

} // namespace qorv
