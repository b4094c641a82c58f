// The settings of an Emax sample as a sample of the internal bank whose data
// lies in a WAV file: its sound without the guard words, its loops moved to
// match.
#pragma once

#include <cstdint>
#include <string>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// `start` and `end` are the sample's addresses; a corrupt sample gets status
// 0 and nothing else.
ResultRecord TranslateEmaxSample(CallContext& ctx, const BankRecord& bank, const BankSample& sample,
                                 std::int32_t start, std::int32_t end, std::int32_t number, int samplerCode,
                                 const std::string& wavPath, SampleInfo* info);

} // namespace qorv
