// How an SP-12 sound bank becomes internal presets: the key-assignment plan
// and the description of an SP-12 sample as internal sample settings.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"

namespace qorv {

// The results of PlanSp12KeyAssignment.
struct Sp12KeyAssignmentPlan {
  std::int32_t presetCount = 1;
  std::int32_t itemCount = 0;
  std::int32_t samplesMode = 0;   // 1: samples, not sounds, become the voices
  std::int32_t planned = 0;
  std::int32_t itemsPerPreset = 32;
  std::int32_t whiteKeysOnly = 0;
  std::int32_t midiSpec = 0;
  std::int32_t startAtUser = 0;
  std::int32_t overflow = 0;      // the items do not fit on the keys from the start key up
  std::int32_t keepRelative = 0;
};

// The plan for the target sampler type; *out (may be null) is written on
// success and after a failure of the sampler type record.
ResultRecord PlanSp12KeyAssignment(CallContext& ctx, const BankRecord* bank, int targetType,
                                   Sp12KeyAssignmentPlan* out);

// The sample (or a sound's own region) as internal sample settings over the
// data range dataStart..dataStart+dataLength of its bank sample.
// targetIsSp12 1 keeps the SP-12 loop offset.
ResultRecord DescribeSampleForSp12(CallContext& ctx, const BankRecord& bank, int targetIsSp12,
                                   const BankSample& sample, std::int32_t number, std::int32_t dataStart,
                                   std::int32_t dataLength, const std::string& wavPath, SampleInfo* info);

} // namespace qorv
