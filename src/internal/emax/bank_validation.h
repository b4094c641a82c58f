// Whether an internal bank fits what a target sampler family can hold: the
// dispatcher over the family checks, the check of a bank under
// construction, and the Emax family's own check with its parameter memory.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/bank_index.h"
#include "internal/target_validation.h"
#include "records/construction_record.h"
#include "records/internal_bank.h"

namespace qorv {

// The bank against the target's limits: the WAV files it names (checkWav 1),
// then the family's check. recount 1 brings the bank's counts up to date
// first. *valid 1 without issue; the issue carries the first one. The result
// reports only failures of the checking itself.
ResultRecord ValidateBankForTarget(CallContext& ctx, int wording, int checkWav, int recount, InternalBank& bank,
                                   int samplerType, int subtype, std::int32_t minRate, int contentFlag,
                                   std::int32_t sp12Setting, int* valid, ValidationIssue* issue);

// The record's bank for its target. mode 2 checks a clone and then recounts
// the record's own bank; other modes check the bank itself, recounting it
// with mode 1. merge 1 first merges the samples that share a WAV file.
ResultRecord ValidateConstructionChange(CallContext& ctx, int wording, int checkWav, int mode, int merge,
                                        ConstructionRecord& record, int* valid, ValidationIssue* issue);

// The Emax-I (0) or Emax II (1) check.
ResultRecord ValidateEmaxLimits(CallContext& ctx, int wording, int samplerType, int subtype, std::int32_t minRate,
                                int contentFlag, const InternalBank& bank, const BankIndex* index, int* valid,
                                ValidationIssue* issue);

// The parameter memory an Emax bank needs. *reason 0 fits, 1 too many
// bytes, 2 too many presets, 3 too many sample entries.
ResultRecord ComputeEmaxParameterSize(CallContext& ctx, int samplerType, int subtype, int contentFlag,
                                      const InternalBank& bank, const BankIndex* index, std::int32_t* size,
                                      int* fits, int* reason);

} // namespace qorv
