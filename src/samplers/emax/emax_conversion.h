// Operations on loaded Emax banks: the family conversion between Emax-I and
// Emax II, moving samples to lower rates, patching a parameter block after
// such changes, the guard points of the samples, and small checks.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

// One line of the key overview that the sampler link builds: a key and the
// key area that plays it, in key order.
struct KeyOverviewEntry {
  std::int32_t key = 0;
  std::int32_t keyArea = 0;
};

// target 0 Emax-I, 1 Emax II, 2 the other family. On failure the bank stays
// as it was.
ResultRecord ConvertEmaxFamily(CallContext& ctx, BankRecord* bank, int* resampled, int target);
// Mode 0 moves 39063 Hz samples to 31250 Hz (Emax II banks unless in the
// optimized mode); mode 1 moves every sample to the rate the Emax plays.
ResultRecord ExtendBankSamples(CallContext& ctx, BankRecord* bank, int* changed, int mode);
// Rewrites the sequence table, the sample size and the sample entries of a
// parameter block after a conversion or a move.
ResultRecord PatchBankParameterData(CallContext& ctx, std::span<std::uint8_t> block, const BankRecord& bank, int flag);
// Lead and tail points of every valid sample.
ResultRecord FillSampleEdgeCounts(CallContext& ctx, BankRecord* bank);
ResultRecord HasUnsupportedSampleRate(CallContext& ctx, const BankRecord& bank, int* flag);
ResultRecord BankHasChorusVoice(CallContext& ctx, LocationRecord location, BankHeader header, int* flag);
// Drops the SE sample areas; a list of nothing else stays, count 0.
ResultRecord RemoveRomSamples(CallContext& ctx, std::vector<BankSample>& samples, int* count);
// The first run of keys of the key area; -1 and -1 (1098 'E') when no key plays it.
ResultRecord FindKeyAreaKeyRange(CallContext& ctx, const std::vector<KeyOverviewEntry>& keys, int keyArea,
                                 int* lowestKey, int* highestKey);

} // namespace qorv
