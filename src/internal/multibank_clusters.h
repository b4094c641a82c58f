// The split of an internal bank's valid presets over as many Emax banks as
// they need: presets that share samples are placed together where they fit,
// and each sample gets the rate at which its bank stores it. Also the
// parameter bytes of one preset in an Emax bank, the numbers that tie a
// cluster's samples to their files, and those files.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "internal/bank_snapshot.h"
#include "internal/item_lookup.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

inline constexpr std::int32_t kEmaxParameterArea = 28672;
inline constexpr std::int32_t kEmaxBankPresets = 100;
// A voice names its sample in one byte: a bank's voices play its first 256
// samples only, however many more its sample table would hold.
inline constexpr std::int32_t kEmaxVoiceSamples = 256;
inline constexpr std::int32_t kEmaxMemoryUnit = 524288;
inline constexpr std::int32_t kItemPresetTooLarge = 502;
inline constexpr std::int32_t kItemParametersTooLarge = 504;

struct ClusterVoice {
  std::int32_t number = 0;
  std::int32_t member = 0; // 1 in a demand list; +100 while a stereo partner is lowered
};

struct ClusterSample {
  std::int32_t number = 0;
  std::int32_t channels = 0;
  std::int32_t rate = 0;      // Hz; the bank's rate once normalised
  std::int32_t length = 0;    // words; with its guard words once in a cluster
  std::int32_t rateState = -1; // -1 not normalised, then the lowerings done
  std::int32_t spare = -1;
  std::int32_t member = 0;
};

struct ClusterPreset {
  std::int32_t number = 0;
  std::int32_t shared = -1; // samples shared with the demand's preset
  std::int32_t member = 0;
  std::vector<ClusterSample> samples; // in a demand list
  std::vector<ClusterVoice> voices;   // in a demand list
};

struct BankCluster {
  std::int32_t number = 0;
  std::int32_t parameterBytes = 0;
  std::int64_t sampleWords = 0;
  std::vector<ClusterPreset> presets;
  std::vector<ClusterVoice> voices;
  std::vector<ClusterSample> samples; // longest first
};

struct PresetDemand {
  std::int32_t number = 0;
  std::int32_t totalShared = 0;
  std::int32_t ownSamples = 0;
  std::vector<ClusterPreset> presets; // most shared first
  std::vector<ClusterSample> samples;
};

using PresetDemandList = std::vector<PresetDemand>;
using BankClusterList = std::vector<BankCluster>;

PresetDemand NewPresetDemand(CallContext& ctx);
BankCluster NewBankCluster(CallContext& ctx);
ClusterPreset NewClusterPreset(CallContext& ctx);
ClusterVoice NewClusterVoice(CallContext& ctx);
ClusterSample NewClusterSample(CallContext& ctx);
void FreeBankClusterList(CallContext& ctx, BankClusterList& list);
void FreePresetDemandList(CallContext& ctx, PresetDemandList& list);
BankClusterList CloneBankClusterList(CallContext& ctx, const BankClusterList& list);
PresetDemandList ClonePresetDemandList(CallContext& ctx, const PresetDemandList& list);

// a * b + c.
std::int32_t ComposeNumber(CallContext& ctx, std::int32_t a, std::int32_t b, std::int32_t c);
// The smallest power of ten, at least 10, not below the most sample entries
// of a cluster of the list.
std::int32_t GetClusterNumberBase(CallContext& ctx, const BankClusterList& clusters);

// The parameter bytes of one preset: mode 1 counts items of status 1, mode 0
// of 0..499. 666 'F' when the preset is missing.
ResultRecord ComputeEmaxPresetSize(CallContext& ctx, int mode, const InternalBank& bank, const BankIndex* index,
                                   std::int32_t presetNumber, int countSamples, int addHeader, int splitStereo,
                                   int addTable, std::int32_t* size);
// The same, looking the bank's items up through `items`, made of the bank.
ResultRecord ComputeEmaxPresetSize(CallContext& ctx, int mode, const InternalBank& bank, const ItemsByNumber& items,
                                   std::int32_t presetNumber, int countSamples, int addHeader, int splitStereo,
                                   int addTable, std::int32_t* size);

BankCluster NewClusterState(CallContext& ctx, const InternalBank& bank);
ResultRecord CollectPresetDependencies(CallContext& ctx, const InternalBank& bank, PresetDemandList* list,
                                       std::int32_t* count);
// The demand CollectPresetDependencies lists first, made alone: the other
// demands are only weighed. *count is the length of that list.
ResultRecord CollectFirstPresetDemand(CallContext& ctx, const InternalBank& bank, PresetDemand* first,
                                      std::int32_t* count);
// The same for a loop that asks it round after round of one bank: the
// presets' reach is made again only when what it is made from changed (the
// voices, the samples and the presets' key areas, their numbers and states);
// a round that changed only which presets are valid reuses it.
class FirstPresetDemands {
public:
  ResultRecord Collect(CallContext& ctx, const InternalBank& bank, PresetDemand* first, std::int32_t* count);

private:
  std::vector<std::int64_t> made_, now_; // what the reach was made from, and what it is made from now
  std::vector<const InternalPreset*> presets_; // the presets reached, valid when it was made
  std::vector<ClusterPreset> entries_;
};
// The rates a cluster's samples may take and the Emax memory they go to:
// memory option 0 the Emax-I, 1..8 an Emax II of that many units.
struct ClusterTarget {
  std::int32_t minRate = 0;
  std::int32_t maxRate = 0;
  int memoryOption = 0;
  std::int32_t reserveA = 0;
  std::int32_t reserveB = 0;
};

// A bank of status 500 or more is 667 'E'. The progress step takes
// progressShare per mille of the bar.
ResultRecord BuildBankClusters(CallContext& ctx, InternalBank& bank, BankClusterList* clusters,
                               const ClusterTarget& target, std::int32_t* clusterCount,
                               const ProgressPart& progress);

// Fills the cluster from the seed's presets, most shared first, as long as
// they fit.
ResultRecord FillBankCluster(CallContext& ctx, InternalBank& bank, const PresetDemand& seed, BankCluster* cluster,
                             const ClusterTarget& target, std::int32_t clusterNumber);

// The WAV file of every member sample of every cluster at the cluster's
// rate and channels ("%s_%d_%d" in the temporary folder, the caller deletes
// it), its id ComposeNumber(cluster, base, index); *count is the copies made.
// With `inPlace`, a member whose file given holds its points as the copy
// would (its channels and as many frames at the cluster's rate) gets no copy:
// its record, with the same id, goes to `inPlace` and is read as it is (never
// to be deleted). After a failure the copies made are deleted and the lists
// are left empty.
ResultRecord PrepareClusterWavFiles(CallContext& ctx, const BankClusterList& clusters, const InternalBank& bank,
                                    WavRecordList& result, std::int32_t* count, WavRecordList* inPlace = nullptr);

// Those files planned: `result` and `inPlace` as above, the files of
// `result` not made but kept in the plan with the WAV files they are made
// from (their checks made), for the target's writer to make each bank's
// files when it writes that bank.
class ClusterWavPlan : public PlannedWavFiles {
public:
  ResultRecord Make(CallContext& ctx, WavRecordList& files) const override;
  ResultRecord MakeData(CallContext& ctx, WavRecordList& files,
                        std::vector<std::vector<std::uint8_t>>& data) const override;
  ResultRecord MakeDataInto(CallContext& ctx, WavFileRecord& file, std::span<std::uint8_t> into) const override;
  const WavFileRecord* SourceOf(const std::string& path) const override {
    const auto found = sources.find(path);
    return found == sources.end() ? nullptr : &found->second;
  }
  std::unordered_map<std::string, WavFileRecord> sources; // by the planned file's path
};
ResultRecord PlanClusterWavFiles(CallContext& ctx, const BankClusterList& clusters, const InternalBank& bank,
                                 WavRecordList& result, std::int32_t* count, WavRecordList* inPlace,
                                 ClusterWavPlan& plan);

// Where a cluster sample's prepared WAV file is looked up: the list, the
// parts of its id, and the sample's place in its cluster. Without a list, a
// cluster or a place the sample has no file of its own.
struct ClusterWavLookup {
  const WavRecordList* wavs = nullptr;
  std::int32_t numberBase = 0;
  std::int32_t clusterNumber = -1;
  std::int32_t position = -1;
  // Where the caller indexed them once for all the samples it translates:
  // the files of `wavs` by identifier (the last of each) and the bank's
  // valid samples by number (the first of each).
  const std::unordered_map<std::int32_t, const WavFileRecord*>* wavsById = nullptr;
  const std::unordered_map<std::int32_t, const InternalSample*>* validSamples = nullptr;
  // The bank's index, where the caller made one (the Emax's samples are its
  // first valid one of the number).
  const ItemsByNumber* items = nullptr;
};

// Sample words of one Emax bank for the memory option and reserves.
std::int64_t GetEmaxAvailableWords(CallContext& ctx, int memoryOption, std::int32_t reserveA,
                                   std::int32_t reserveB);

} // namespace qorv
