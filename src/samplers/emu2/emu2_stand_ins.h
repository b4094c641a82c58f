// The Emulator II services that the WAV writers of bank samples call; each
// answers 4991: not available yet.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"

namespace qorv {

// The settings of the part of a main sample that an Emulator II voice plays.
ResultRecord GetEiiVoiceSampleCut(CallContext& ctx, const BankRecord& bank, const BankSample& sample,
                                  std::int32_t number, std::int32_t referenceStart, std::int32_t referenceEnd,
                                  const std::string& wavPath, SampleInfo* info);

} // namespace qorv
