// Writing SP-12 sound banks as sound files: the sample memory packed from
// the samples' WAV files, the sound directory and the name section.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/bank_record.h"

namespace qorv {

inline constexpr int kSp12SavedWordTableSize = 320;
inline constexpr int kSp12SavedWordEntrySize = 10;
inline constexpr int kSp12DirectorySize = 1024;

// Writes every bank in order; the first failure ends the run (files of the
// banks before it stay).
ResultRecord WriteSp12Banks(CallContext& ctx, const std::vector<BankRecord>& banks,
                            const ProgressPart& progress);
// One sound file at the bank's first location.
ResultRecord WriteSp12BankFile(CallContext& ctx, const BankRecord* bank);
// The sample memory (memorySize bytes) and the saved-word table; outs may be null.
ResultRecord BuildSp12MemoryImage(CallContext& ctx, const BankRecord& bank, std::vector<std::uint8_t>* savedWords,
                                  std::vector<std::uint8_t>* memory);
ResultRecord BuildSp12SoundDirectory(CallContext& ctx, const BankRecord& bank,
                                     std::span<const std::uint8_t> savedWords, std::vector<std::uint8_t>* directory);
// Packs one RAM sample from its WAV file into the memory from firstByte on;
// the five words at the sound's start go to the saved-word entry instead.
ResultRecord PackSp12SampleData(CallContext& ctx, BankSample sample, BankSample ownSample, std::int64_t firstByte,
                                std::int64_t lastByte, std::span<std::uint8_t> memory,
                                std::span<std::uint8_t> savedEntry);

} // namespace qorv
