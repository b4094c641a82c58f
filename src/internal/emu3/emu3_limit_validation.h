// Whether an internal bank fits one Emulator III, IIIX or ESI bank of the
// chosen model unchanged: the shared count, capacity, voicegroup and sample
// size checks and the family's parameter memory, the first issue worded. It
// sits beside the translations because the bank checks of every target call it.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"
#include "records/internal_bank.h"

namespace qorv {

inline constexpr int kEiiiParameterSizeIssue = 50013;

// The parameter bytes a bank takes on an Emulator III and whether they fit:
// reason 0 fits, 1 the parameter memory is exceeded, 2 too many presets.
struct EiiiParameterMemoryUse {
  std::int32_t bytes = 0;
  int fits = 1;
  int reason = 0;
};

// Each empty preset place takes one byte. `use` is set on success only.
ResultRecord CheckEiiiParameterMemory(CallContext& ctx, SamplerType samplerType, int subtype, int option,
                                      const InternalBank& bank, EiiiParameterMemoryUse& use);
// On success *fits (1 without issue) and *issue (code 0 or 50000.., 'E').
ResultRecord ValidateEmuIIILimits(CallContext& ctx, int form, SamplerType samplerType, int subtype, int option1,
                                  int option2, const InternalBank& bank, int* fits, ResultRecord* issue);

} // namespace qorv
