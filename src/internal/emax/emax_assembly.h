// The Emax bank records of a multibank translation: one bank per cluster,
// its samples laid out in the sample memory, its presets in the parameter
// area with voice groups made from their key maps, named and numbered as
// the bank file will hold them.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/bank_snapshot.h"
#include "internal/multibank_clusters.h"
#include "internal/target_names.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

// One bank record per cluster, in cluster order, into *banks. *clampFlag 1
// unless a voice's tuning had to be held to the Emax's range. The records
// made before a failure stay for the caller.
ResultRecord AssembleEmaxBanks(CallContext& ctx, const BankClusterList& clusters, const InternalBank& bank,
                               const WavRecordList* clusterWavs, const TargetNamingRecord& target,
                               BankPointerList* banks, int memoryOption, int* clampFlag);

// One sample at the word position; *wordsUsed how far the next one starts.
ResultRecord TranslateSampleToEmax(CallContext& ctx, const ClusterSample& clusterSample, const ClusterWavLookup& wav,
                                   const InternalBank& bank, std::int64_t wordPosition, int emaxII, BankSample* out,
                                   std::int64_t* wordsUsed);
// What a preset's translation found besides the preset: the bytes it takes
// (set on success only), clampFlag, which comes in as the bank's so far and
// is set to 0 when a voice's tuning is held to the Emax's range, and the
// preset's voices, set once they are translated (else left as they came).
struct EmaxPresetTranslation {
  std::int32_t size = 0;
  int clampFlag = 1;
  std::int32_t voiceCount = 0;
};

ResultRecord TranslatePresetToEmax(CallContext& ctx, const ClusterPreset& clusterPreset, const InternalBank& bank,
                                   const BankIndex* index, const BankCluster* cluster, int emaxII, BankPreset* out,
                                   EmaxPresetTranslation& translation, const ItemsByNumber* items = nullptr);
// Presets and voices from 0, samples from 1, key areas per preset from 0;
// every reference follows, an empty voice slot becomes 255.
ResultRecord RenumberEmaxBankItems(CallContext& ctx, BankRecord* bank);

} // namespace qorv
