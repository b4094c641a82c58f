// Selections of the items of a loaded SP-12 bank, the SysEx page rule and
// the rewriting of a file's names.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "samplers/sp12/sp12_records.h"

namespace qorv {

// Copies of the samples: selection 1 ROM, 2 RAM, other both. count, the
// result and the outs of valid and invalid copies may be null.
std::vector<BankSample> CopySampleListByFlag(CallContext& ctx, int selection, const std::vector<BankSample>& samples,
                                             int* count, ResultRecord* result, int* skipped = nullptr,
                                             int* valid = nullptr, int* invalid = nullptr);

// Item selector 1 sounds, 2 segments, 3 mixes; romRam 1 ROM, 2 RAM (sounds
// only); nonEmpty 0 all, 1 slot 45 not -1, other none.
std::vector<BankVoice> FilterSp12Items(CallContext& ctx, int selector, int romRam, int nonEmpty,
                                       const std::vector<BankVoice>& voices, int* count, ResultRecord* result);

// Selector 1 RAM sounds with a sample, 2 defined segments, 3 mixes; checked
// against the bank's counters.
ResultRecord CollectDefinedSp12Items(CallContext& ctx, int selector, const BankRecord* bank,
                                     std::vector<BankVoice>* items, int* count);
ResultRecord CollectDefinedSongs(CallContext& ctx, const BankRecord* bank, std::vector<BankPreset>* songs,
                                 int* count);

// Sets the SysEx flag of every defined item and the bank's layout flag.
ResultRecord MarkSp12SysexAddresses(CallContext& ctx, int fileKind, BankRecord* bank);
// fileKind 0 sound bank, 1 sequences; respects is 1 when the whole memory
// can be addressed.
ResultRecord CheckSp12SysexLayout(CallContext& ctx, int fileKind, int useGivenTables, int songsExempt,
                                  const BankRecord* bank, const std::vector<Sp12ItemSpan>* first,
                                  const std::vector<Sp12ItemSpan>* second, int* respects);

// Rewrites the file with a new name section built from the bank and the
// renamed copies (voices with altNumber2 1, presets with altNumber 1).
ResultRecord WriteSp12ItemNames(CallContext& ctx, const LocationRecord& location, const BankRecord& bank,
                                const std::vector<BankVoice>& renamedVoices,
                                const std::vector<BankPreset>& renamedPresets);

} // namespace qorv
