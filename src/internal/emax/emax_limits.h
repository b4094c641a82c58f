// Whether an internal bank fits what an Emax can hold: the family's check
// with its parameter memory.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"
#include "internal/bank_snapshot.h"
#include "internal/target_validation.h"
#include "records/internal_bank.h"

namespace qorv {

// The Emax-I (0) or Emax II (1) check.
ResultRecord ValidateEmaxLimits(CallContext& ctx, int wording, SamplerType samplerType, int subtype, std::int32_t minRate,
                                int contentFlag, const InternalBank& bank, const BankIndex* index, int* valid,
                                ValidationIssue* issue);

// The parameter memory an Emax bank needs and whether it fits: reason 0
// fits, 1 too many bytes, 2 too many presets, 3 too many sample entries.
struct EmaxParameterMemoryUse {
  std::int32_t size = 0;
  int fits = 1;
  int reason = 0;
};

// `use` is set first to the bank header's 428 bytes, fitting; a failure
// leaves it so.
ResultRecord ComputeEmaxParameterSize(CallContext& ctx, SamplerType samplerType, int subtype, int contentFlag,
                                      const InternalBank& bank, const BankIndex* index, EmaxParameterMemoryUse& use);

} // namespace qorv
