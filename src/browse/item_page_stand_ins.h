// Services of the SP-12, the Emulator II and the operating systems that the
// item lists and detail pages call. Each answers 4991 'W' (not available yet)
// with nothing found.
#pragma once

#include <cstdint>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/os_info.h"

namespace qorv {

// SP-12 items of a kind (1 sounds, 2 segments, 3 mixes), by RAM selector (1
// ROM only, 2 RAM only, other both) and in-use selector.
std::vector<BankVoice> FilterSp12Items(CallContext& ctx, int kind, int ramSelector, int inUse,
                                       const std::vector<BankVoice>& voices, int* count, ResultRecord* result);
// The RAM sounds with a sample (1), defined segments (2) or mixes in use (3).
ResultRecord CollectDefinedSp12Items(CallContext& ctx, int kind, const BankRecord* bank,
                                     std::vector<BankVoice>* items, int* count);
// The songs that are defined.
ResultRecord CollectDefinedSongs(CallContext& ctx, const BankRecord* bank, std::vector<BankPreset>* songs,
                                 int* count);
// Copies of the samples by ROM flag (1 flag 1, 2 flag 0, other all).
std::vector<BankSample> CopySampleListByFlag(CallContext& ctx, int kind, const std::vector<BankSample>& samples,
                                             int* count, ResultRecord* result);
// Section 15: the number of song slots.
int GetSp12SectionSize(CallContext& ctx, int section, ResultRecord* result);

// 1 when the record is the Emulator II hard-disk system.
int IsEiiHardDiskOsRecord(CallContext& ctx, const OsInfo& info, ResultRecord* result);

} // namespace qorv
