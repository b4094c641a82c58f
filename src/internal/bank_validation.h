// Whether an internal bank fits what a target sampler family can hold: the
// WAV files it names, then the target family's own check (asked of the
// family table), and the check of a bank under construction.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/target_validation.h"
#include "records/construction_record.h"
#include "records/internal_bank.h"

namespace qorv {

// The target a bank is checked against, as the family's check reads it.
struct BankTargetCheck {
  SamplerType samplerType{};
  int subtype = 0;
  std::int32_t minRate = 0;
  int contentFlag = 0;
  std::int32_t sp12Setting = 0;
};

// The bank against the target's limits: the WAV files it names (checkWav 1),
// then the family's check. recount 1 brings the bank's counts up to date
// first. *valid 1 without issue; the issue carries the first one. The result
// reports only failures of the checking itself.
ResultRecord ValidateBankForTarget(CallContext& ctx, int wording, int checkWav, int recount, InternalBank& bank,
                                   const BankTargetCheck& target, int* valid, ValidationIssue* issue);

// The record's bank for its target. mode 2 checks a clone and then recounts
// the record's own bank; other modes check the bank itself, recounting it
// with mode 1. merge 1 first merges the samples that share a WAV file.
ResultRecord ValidateConstructionChange(CallContext& ctx, int wording, int checkWav, int mode, int merge,
                                        ConstructionRecord& record, int* valid, ValidationIssue* issue);

} // namespace qorv
