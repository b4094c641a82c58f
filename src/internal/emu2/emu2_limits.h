// Whether an internal bank fits one Emulator II bank: its counts, its
// parameter memory (1280 bytes, 256 a voice and each preset's record), its
// sample memory, and each preset's key areas and each sample's size.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/target_limits.h"
#include "records/internal_bank.h"
#include "internal/target_validation.h"

namespace qorv {

inline constexpr int kIssueEiiParameterMemory = 50013;
inline constexpr std::int32_t kEiiFixedParameterArea = 1280;

// Reason 0 fits, 1 too much parameter memory, 2 too many presets, 3 too many
// voices; only items of status 1 count.
struct EiiParameterMemoryCheck {
  std::int32_t size = 0;
  int fits = 1;
  int reason = 0;
};
ResultRecord CheckEiiParameterMemory(CallContext& ctx, const InternalBank& bank, EiiParameterMemoryCheck* out);

// form not 0 words the bank as it is, 0 a change that would be made.
ResultRecord ValidateEmuIILimits(CallContext& ctx, int form, const InternalBank& bank, int* fits,
                                 ValidationIssue* issue);

} // namespace qorv
