// Which voice's own sample settings stand for a sample of an Emulator II or
// SP-12 bank when it is written or played without a particular voice: the
// valid voices that use the sample are described as placeholder samples
// (never written) and the sample-settings preference picks one.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"

namespace qorv {

// found 1: *voiceSample is the chosen voice's own sample record and
// *voiceNumber its number; found 0: a sample record of the sample's number
// and voice -1. Any out may be null.
ResultRecord BuildVoiceSampleList(CallContext& ctx, int mode, const BankRecord& bank, const BankSample& sample,
                                  BankSample* voiceSample, int* found, std::int32_t* voiceNumber);

// The candidates: one description per valid voice (validity 99) that uses
// the sample, numbered by the voice.
ResultRecord CheckVoiceSamples(CallContext& ctx, SamplerType samplerType, int mode, const BankRecord* bank,
                               const BankSample& sample, std::vector<InternalSample>* candidates, int* count);

} // namespace qorv
