// The part of a main sample that an Emulator II bank sample (a main sample or
// a voice's own cut of one) stands for, as internal sample settings.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Settings of `sample`, numbered `number`, inside the main sample that lies at
// mainStart..mainEnd of the bank; status 0 for a sample that is not valid.
ResultRecord GetEiiVoiceSampleCut(CallContext& ctx, const BankRecord& bank, const BankSample& sample,
                                  std::int32_t number, std::int32_t mainStart, std::int32_t mainEnd,
                                  const std::string& wavPath, SampleInfo* info);
// *differ 1 when the two records differ in start, end, loops, rate or flags.
ResultRecord EiiSamplesDiffer(CallContext& ctx, const BankSample& a, const BankSample& b, int* differ);

} // namespace qorv
