// Appending empty samples and voices under free numbers, removing a sample
// or a voice with everything left without a user, and closing a marking
// pass. Renumbering modes: 0 everything afterwards, 1 all but the presets,
// 2 none.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

inline constexpr int kRenumberAll = 0;
inline constexpr int kRenumberKeepPresets = 1;
inline constexpr int kRenumberNone = 2;

ResultRecord AppendNewSample(CallContext& ctx, InternalBank& bank, std::int32_t* number);
ResultRecord AppendNewVoice(CallContext& ctx, InternalBank& bank, std::int32_t* number);

// The unused words are kept for the callers' sake.
ResultRecord RemoveSample(CallContext& ctx, InternalBank* bank, std::int32_t number, int renumberMode, int unused1,
                          int unused2, int unused3, std::int32_t* removed);
// Also removes every sample that no voice of a non-zero status uses any longer.
ResultRecord RemoveVoice(CallContext& ctx, InternalBank* bank, std::int32_t number, int renumberMode, int passed1,
                         int passed2, std::int32_t* voicesRemoved, std::int32_t* samplesRemoved);

// Closes a marking pass: unmarked items (below 400) take the reason, marked
// ones (400..499) lose the mark, reasons (500 and up) stay.
ResultRecord ResetStatusMarks(CallContext& ctx, InternalBank& bank, std::int32_t reason);

} // namespace qorv
