// The mark the Emulator II translation leaves on a voice group whose root
// it moved by octaves or that it split off.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"

namespace qorv {

inline constexpr std::int32_t kEiiTransposedMark = 999;
// The mark of a group whose voice is reckoned within half a cent of the
// report's 20-cent line, not beyond it: its keys are named, as they may play
// a fraction beyond, but they bring no bank the tuning note.
inline constexpr std::int32_t kEiiNearlyOffMark = 998;

// Whether a voice group carries either mark: its keys are named.
inline bool IsMarkedEiiGroup(const BankVoiceGroup& g) {
  return g.values[2] == kEiiTransposedMark || g.values[2] == kEiiNearlyOffMark;
}

// Flag 1 when a voice group of the preset carries the mark.
ResultRecord HasTransposedEiiVoiceGroup(CallContext& ctx, const BankPreset& preset, int* flag);

// The keys (88-key numbering) from the lowest to the highest key of the
// voice groups of the preset marked off their pitch (not those nearly off);
// both -1 when none is.
void FindTransposedEiiKeys(const BankPreset& preset, int* first, int* last);

} // namespace qorv
