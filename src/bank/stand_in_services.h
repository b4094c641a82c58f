// Services of subsystems not built yet that the bank code calls. Each fails
// through NotAvailableYet; the work that builds one removes it from here.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/location.h"

namespace qorv {

// The guard words of a sample of each family. Without loop adjustments they
// are the family's fixed counts; widening them where loops come close to the
// sample's edges waits for the families' own work.
ResultRecord EvaluateEmaxSample(CallContext& ctx, SampleInfo info, int loopAdjust, int samplerType, int* before,
                                int* after);
ResultRecord EvaluateEiiiSample(CallContext& ctx, SampleInfo info, int samplerType, int* before, int* after);
ResultRecord EvaluateEiiSample(CallContext& ctx, SampleInfo info, int loopAdjust, int* before, int* after);
ResultRecord EvaluateEiSample(CallContext& ctx, SampleInfo info, int loopAdjust, int samplerType, int* before,
                              int* after);
ResultRecord EvaluateSp12Sample(CallContext& ctx, SampleInfo info, int loopAdjust, int* before, int* after);

// The header checks of an Emulator III family bank read from a hard disk.
ResultRecord CheckEiiiBankHeader(CallContext& ctx, std::span<const std::uint8_t> data, int samplerCode,
                                 BankHeader* bank);

// The voice whose settings replace a sample, as the sample-settings preference picks it.
ResultRecord BuildVoiceSampleList(CallContext& ctx, int mode, const BankRecord& bank, const BankSample& sample,
                                  BankSample* voiceSample, int* found, std::int32_t* voiceNumber);

} // namespace qorv
