// The SP-12 services that the WAV writers of bank samples and the copy and
// conversion process call; each answers 4991: not available yet.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "records/location.h"

namespace qorv {

// The settings of an SP-12 sample written to a WAV file.
ResultRecord DescribeSampleForSp12(CallContext& ctx, const BankRecord& bank, int mode, const BankSample& sample,
                                   std::int32_t number, std::int32_t start, std::int32_t length,
                                   const std::string& wavPath, SampleInfo* info);



// Analyses an SP-12 bank held in memory: the number of target units its
// sounds make, from which the process estimates an SP-12 item's targets.
ResultRecord AnalyseSp12Bank(CallContext& ctx, const BankRecord* bank, int options, std::int32_t* count);

// The key of the range whose SP-12 sound number is the lowest (mode 0) or
// the highest (1) under the keyboard layout.
ResultRecord FindSp12RangeSoundKey(CallContext& ctx, int mode, std::int32_t layout, int firstKey, int lastKey,
                                   int* key);
// The name of the SP-12 sound the key plays in the layout.
ResultRecord GetSp12KeySoundName(CallContext& ctx, int key, std::int32_t layout, int mode, std::string* name);

} // namespace qorv
