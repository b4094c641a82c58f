/*
 * Splits a bank into clusters, one for each target bank, by greedy trial. BuildEiiiBankClusters
 * takes the first demand still open, and FillEiiiBankCluster offers its presets one by one to a
 * fresh cluster. Each offer works on a copy: first the parameter bytes are added and checked, then
 * the samples join and have their rates lowered until they fit, and the copy replaces the cluster
 * only if both succeed. Placed presets carry a status of their own between rounds, so that a later
 * round does not place them again. A bank that holds samples without presets takes a separate
 * path, sample by sample.
 */
#include "internal/emu3/emu3_bank_clusters.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/code_maps.h"
#include "catalogue/sampler_types.h"
#include "internal/emu3/emu3_size_rules.h"
#include "internal/emu3/internal_to_emu3.h"
#include "internal/marking_passes.h"
#include "wav/rate_fitting.h"

namespace qorv {

namespace {

constexpr std::int32_t kEiiiPlaced = kItemInvalid; // placed in a finished cluster

const InternalSample* UsableSample(const InternalBank& bank, std::int32_t number) {
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid && s.number == number) return &s;
  return nullptr;
}

// Where the first entry of each number lies in a cluster's samples: the
// trials of one fill are copies of one cluster, whose entries keep their
// places, and ask for an entry at every step of a rate.
using EntryPositions = std::unordered_map<std::int32_t, std::size_t>;

EntryPositions EntryPositionsOf(const BankCluster& cluster) {
  EntryPositions positions;
  positions.reserve(cluster.samples.size());
  // emplace leaves an earlier position alone, so with duplicate numbers the index gives the same
  // entry as the walk in EntryOf.
  for (std::size_t i = 0; i < cluster.samples.size(); ++i) positions.emplace(cluster.samples[i].number, i);
  return positions;
}

ClusterSample* EntryOf(BankCluster& cluster, std::int32_t number, const EntryPositions* positions = nullptr) {
  // A given index has to cover every number of the cluster, because a number it lacks counts as
  // absent without a walk. A position that no longer holds the number is different: then the list
  // is walked after all.
  if (positions != nullptr) {
    const auto found = positions->find(number);
    if (found == positions->end()) return nullptr;
    if (found->second < cluster.samples.size() && cluster.samples[found->second].number == number)
      return &cluster.samples[found->second];
  }
  for (ClusterSample& s : cluster.samples)
    if (s.number == number) return &s;
  return nullptr;
}

std::string TypeName(CallContext& ctx, SamplerType samplerType) { return SamplerLongName(ctx, samplerType); }

// Words of a cluster sample at its rate, with guards, header and stereo.
std::int64_t EntryWords(CallContext& ctx, const ClusterSample& entry, EiiiSizeRules& rules) {
  // The entry's present length and rate are measured, not those of the bank's sample, so an entry
  // weighs less once its rate has been lowered.
  SampleInfo s;
  s.channels = entry.channels;
  s.length = entry.length;
  s.sampleRate = entry.rate;
  std::int64_t words = 0;
  (void)ComputeEiiiSampleSize(ctx, s, entry.rate, 1, 1, 1, rules, &words); // a failure counts no words
  return words;
}

// The valid samples by number, the first of each: a cluster's trials ask
// for them for every member of every preset tried.
using UsableSamples = std::unordered_map<std::int32_t, const InternalSample*>;

// The index points into bank.samples. It goes stale when that vector grows or shrinks, or when a
// sample's status changes, so it must not outlive either.
UsableSamples UsableSamplesOf(const InternalBank& bank) {
  UsableSamples usable;
  usable.reserve(bank.samples.size());
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid) usable.emplace(s.number, &s);
  return usable;
}

// Without an index the bank is walked; both ways give the first valid sample of the number, or
// null.
const InternalSample* UsableSample(const InternalBank& bank, const UsableSamples* usable, std::int32_t number) {
  if (usable == nullptr) return UsableSample(bank, number);
  const auto found = usable->find(number);
  return found == usable->end() ? nullptr : found->second;
}

// Moves one member's rate and keeps its length and the cluster's sampleWords in step with it. Mode
// 0 has to come first, exactly once, and mode 1 may then be repeated. A step that cannot be taken
// is no error: the result is ok and *changed stays 0, which is how callers know to stop.
ResultRecord StepRate(CallContext& ctx, std::int32_t sampleNumber, const InternalBank& bank,
                      const UsableSamples* usable, BankCluster* cluster, std::int32_t floorRate, EiiiSizeRules& rules,
                      int mode, int* changed, const EntryPositions* positions = nullptr) {
  const SamplerType samplerType = rules.samplerType;
  if (changed != nullptr) *changed = 0;
  ClusterSample* e = EntryOf(*cluster, sampleNumber, positions);
  if (e == nullptr)
    return MakeResult(kEmuIIIDowngradeSampleMissing, Format(kEmuIIIDowngradeSampleMissingText, sampleNumber));
  // The words of a sample that is not a member are not in sampleWords, so correcting the total for
  // it would falsify the sum.
  if (e->member == 0)
    return MakeResult(742, 'F', Format("Internal problem: sample downgrade requested for unused sample (%d)", sampleNumber));
  // A rateState of -1 means the rate has not been put on the ladder yet; from 0 on it counts the
  // rungs the sample was lowered.
  if (mode == 1 && e->rateState == -1)
    return MakeResult(743, 'F', Format("Internal problem: samplerate not normalized yet before downgrade process (sample %d)",
                                       sampleNumber));
  if (mode == 0 && e->rateState != -1)
    return MakeResult(744, 'F', Format("Internal problem: samplerate normalizing is impossible since conversion has "
                                       "already been done (sample %d)",
                                       sampleNumber));
  if (UsableSample(bank, usable, sampleNumber) == nullptr)
    return MakeResult(745, 'F', Format("Consistency error: sample %d not found for samplerate conversion during %s "
                                       "translation.",
                                       sampleNumber, TypeName(ctx, samplerType).c_str()));
  const auto code = static_cast<std::int8_t>(TranslateSamplerCode(ctx, samplerType, 1));
  std::uint32_t fitted = static_cast<std::uint32_t>(e->rate);
  if (mode == 0) {
    (void)FitSampleRate(ctx, &fitted, static_cast<std::uint32_t>(e->rate), code, 0, 1);
    e->rateState = 0;
  } else {
    (void)FitSampleRate(ctx, &fitted, static_cast<std::uint32_t>(e->rate - 1), code, 0, 0);
    // The search started one below the current rate so that it would not settle on that rate
    // again. A result under the floor is refused rather than raised to it: if the next rung below
    // 40000 were 30000 and the floor 32000, the sample would stay at 40000.
    if (static_cast<std::int32_t>(fitted) == e->rate || static_cast<std::int32_t>(fitted) < floorRate)
      return InitResultRecord();
    ++e->rateState;
  }
  const auto rate = static_cast<std::int32_t>(fitted);
  if (rate == e->rate) return InitResultRecord();
  // The total is corrected by the difference alone. With 5000 words in the cluster, an entry that
  // shrinks from 1000 to 600 leaves 4600. The old size has to be taken before length and rate are
  // overwritten.
  const std::int64_t before = EntryWords(ctx, *e, rules);
  e->length = RescaleBySampleRate(ctx, e->length, e->rate, rate);
  e->rate = rate;
  cluster->sampleWords += EntryWords(ctx, *e, rules) - before;
  if (changed != nullptr) *changed = 1;
  return InitResultRecord();
}

} // namespace

ResultRecord StepClusterSampleRate(CallContext& ctx, std::int32_t sampleNumber, const InternalBank& bank,
                                   BankCluster* cluster, std::int32_t floorRate, SamplerType samplerType, int mode,
                                   int* changed) {
  // A single step has no lookups to share, so it starts with fresh rules and searches the lists.
  EiiiSizeRules rules{.samplerType = samplerType};
  return StepRate(ctx, sampleNumber, bank, nullptr, cluster, floorRate, rules, mode, changed);
}

namespace {

// Where the presets and voices of each number lie in a cluster's lists: the
// trials of one fill are copies of one cluster, whose entries keep their
// places, and mark the entries of every voice of every preset tried.
struct MemberPlaces {
  // Each number keeps a list of positions, since every entry of that number has to be marked and
  // not just the first.
  std::unordered_map<std::int32_t, std::vector<std::size_t>> presets, voices;
};

MemberPlaces MemberPlacesOf(const BankCluster& cluster) {
  MemberPlaces places;
  places.presets.reserve(cluster.presets.size());
  for (std::size_t i = 0; i < cluster.presets.size(); ++i) places.presets[cluster.presets[i].number].push_back(i);
  places.voices.reserve(cluster.voices.size());
  for (std::size_t i = 0; i < cluster.voices.size(); ++i) places.voices[cluster.voices[i].number].push_back(i);
  return places;
}

// Every entry of the number becomes a member, found through the places
// where they are given and hold.
template <typename Entry>
void MarkMembers(std::vector<Entry>& entries, std::int32_t number,
                 const std::unordered_map<std::int32_t, std::vector<std::size_t>>* places) {
  if (places == nullptr) {
    for (Entry& e : entries)
      if (e.number == number) e.member = 1;
    return;
  }
  const auto found = places->find(number);
  if (found == places->end()) return;
  // A place that no longer fits is passed over and not searched for, so the places must come from
  // a cluster with the same lists.
  for (const std::size_t i : found->second)
    if (i < entries.size() && entries[i].number == number) entries[i].member = 1;
}

// Marks members and adds bytes before the verdict is known, so a preset that fails or does not fit
// leaves its traces in the cluster. Callers that may have to refuse it must pass a copy. With a
// limit of 1000 and 700 bytes taken, a preset of 250 gives 950 and fits; one of 400 gives 1100,
// sets *fits to 0, and the 1100 stays in the cluster.
ResultRecord AddParameters(CallContext& ctx, const ClusterPreset& entry, const InternalBank& bank,
                           BankCluster* cluster, SamplerType samplerType, std::int32_t* size, int* fits,
                           const EiiiPresetSizeIndex* index, const MemberPlaces* places) {
  if (size != nullptr) *size = 0;
  if (fits != nullptr) *fits = 0;
  const bool exists =
      index != nullptr ? index->validPresets.count(entry.number) != 0
                       : std::any_of(bank.presets.begin(), bank.presets.end(), [&](const PresetNode& n) {
                           return n.preset && n.preset->status == kItemValid && n.preset->number == entry.number;
                         });
  if (!exists) return MakeResult(740, 'F', "Consistency error. Requested preset not found during bank clustering process.");
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return r;
  MarkMembers(cluster->presets, entry.number, places != nullptr ? &places->presets : nullptr);
  for (const ClusterVoice& ev : entry.voices)
    MarkMembers(cluster->voices, ev.number, places != nullptr ? &places->voices : nullptr);
  std::int32_t bytes = 0;
  r = ComputeEiiiPresetSize(ctx, bank, entry.number, samplerType, &bytes, index);
  if (!r.ok()) return r;
  // The bytes count either way: the caller drops a trial that does not fit.
  const bool fitting = static_cast<std::int64_t>(cluster->parameterBytes) + bytes <= info.MaxParameterBytes;
  cluster->parameterBytes += bytes;
  if (size != nullptr) *size = bytes;
  if (fits != nullptr) *fits = fitting ? 1 : 0;
  return InitResultRecord();
}

} // namespace

ResultRecord AddPresetParametersToCluster(CallContext& ctx, const ClusterPreset& entry, const InternalBank& bank,
                                          BankCluster* cluster, SamplerType samplerType, std::int32_t* size, int* fits,
                                          const EiiiPresetSizeIndex* index) {
  return AddParameters(ctx, entry, bank, cluster, samplerType, size, fits, index, nullptr);
}

namespace {

// FitPresetSamplesInCluster with the bank's valid samples indexed by the
// caller, or here when it gives none.
// The words of each sample at the minimum rate, kept over the trials of one
// fill (the samples and the minimum stay as they are meanwhile).
using LeastWords = std::unordered_map<std::int32_t, std::int64_t>;

// The lookups one fill builds once and its trials share; each may be absent.
struct ClusterFillIndexes {
  // A null pointer makes the code walk the lists or compute afresh; the results are the same, only
  // slower.
  const UsableSamples* usable = nullptr;
  const EiiiPresetSizeIndex* sizes = nullptr;
  // Keyed by sample number alone, so the map must not be reused with another minimum rate or
  // sampler type.
  LeastWords* leastWords = nullptr;
  const EntryPositions* positions = nullptr;
  const MemberPlaces* members = nullptr;
};

// Works in three stages: new samples join at a ladder rate, two cheap checks refuse hopeless
// cases, and then rates are lowered until the total fits. The cluster is changed from the first
// stage on, even when *fits ends as 0. Not fitting returns ok; only a missing sample or a failed
// lookup or step is an error.
ResultRecord FitSamples(CallContext& ctx, const ClusterPreset& entry, const InternalBank& bank, BankCluster* cluster,
                        std::int32_t minRate, std::int32_t maxRate, std::int64_t sampleMemory,
                        SamplerType samplerType, int* fits, const ClusterFillIndexes& indexes = {}) {
  const UsableSamples* given = indexes.usable;
  LeastWords* leastWords = indexes.leastWords;
  const EntryPositions* positions = indexes.positions;
  if (fits != nullptr) *fits = 0;
  // The sizes below are held to this same record of the type.
  EiiiSizeRules rules{.samplerType = samplerType, .asked = true};
  rules.answer = GetSamplerTypeInfo(ctx, samplerType, -1, &rules.info);
  ResultRecord r = rules.answer;
  if (!r.ok()) return r;
  const SamplerTypeInfo& info = rules.info;
  // Each new member at its rate, put on the ladder, held to the maximum.
  for (const ClusterSample& es : entry.samples) {
    ClusterSample* cs = EntryOf(*cluster, es.number, positions);
    // A sample already in the cluster is neither weighed nor put on the ladder again. If one
    // preset uses samples 5 and 6 and the next uses 6 and 7, the second adds only the words of 7.
    if (cs != nullptr && cs->member != 0) continue;
    if (cs == nullptr || UsableSample(bank, given, es.number) == nullptr)
      return MakeResult(kMultibankSampleNotFound, Format(kMultibankSampleNotFoundText,
                                         es.number, TypeName(ctx, samplerType).c_str()));
    // The order matters: StepRate refuses a sample that is not a member, and it corrects a total
    // that must already contain the entry's words.
    cs->member = 1;
    cluster->sampleWords += EntryWords(ctx, *cs, rules);
    r = StepRate(ctx, es.number, bank, given, cluster, maxRate, rules, 0, nullptr, positions);
    while (r.ok() && EntryOf(*cluster, es.number, positions)->rate > maxRate) {
      int changed = 0;
      r = StepRate(ctx, es.number, bank, given, cluster, maxRate, rules, 1, &changed, positions);
      // No lower rung was allowed, so another try would give the same answer and the loop would
      // never end.
      if (changed == 0) break;
    }
    if (!r.ok()) return r;
  }
  std::int32_t members = 0;
  for (const ClusterSample& cs : cluster->samples) members += cs.member != 0 ? 1 : 0;
  // Too many samples is a plain refusal: the result is ok and *fits is still 0.
  if (members > info.MaxSamples) return InitResultRecord();
  // Even at the minimum rate the members must fit. A cluster holds hundreds
  // of members: their samples are found through one index of the bank's.
  UsableSamples own;
  if (given == nullptr) own = UsableSamplesOf(bank);
  const UsableSamples& usable = given != nullptr ? *given : own;
  std::int64_t least = 0;
  for (const ClusterSample& cs : cluster->samples) {
    if (cs.member == 0) continue;
    const auto found = usable.find(cs.number);
    const InternalSample* s = found == usable.end() ? nullptr : found->second;
    // Each member is weighed from the bank's sample at the minimum rate, or at its own rate if
    // that is lower: with a minimum of 20000, a sample of 16000 counts at 16000. Its present rate
    // in the cluster plays no part, which is why the figure can be kept for later trials.
    std::int64_t words = 0;
    const auto size = [&](std::int64_t* out) {
      (void)ComputeEiiiSampleSize(ctx, *s, std::min(s->sampleRate, minRate), 1, 1, 1, rules, out); // a failure counts what it gave
    };
    if (s != nullptr && leastWords != nullptr) {
      // Only the first trial that meets a sample computes its size; later ones read the stored
      // figure.
      const auto [kept, fresh] = leastWords->try_emplace(cs.number, 0);
      if (fresh) size(&kept->second);
      words = kept->second;
    } else if (s != nullptr) {
      size(&words);
    }
    least += words;
    // Stops at the first excess, which saves the step by step lowering for a preset that could not
    // fit anyway.
    if (least > sampleMemory) return InitResultRecord();
  }
  // Lower the members in turn, longest first, until the total fits.
  std::vector<std::int32_t> turn;
  // The members take their turns in the order of the cluster's list. Those from presets placed
  // earlier are among them, so a new preset can lower the rates of samples already in the cluster.
  for (const ClusterSample& cs : cluster->samples)
    if (cs.member != 0) turn.push_back(cs.number);
  while (!turn.empty() && cluster->sampleWords > sampleMemory) {
    // Each pass lowers every remaining member by at most one rung, and the total is tested before
    // each step so that no rate drops further than needed. A member that cannot go lower leaves
    // the list and i stays put, because the next one moves into its slot: from 7, 3, 9 with 3
    // removed at index 1, index 1 now holds 9. Each step lowers a rate or shortens the list, so
    // the loop ends.
    for (std::size_t i = 0; i < turn.size() && cluster->sampleWords > sampleMemory;) {
      int changed = 0;
      r = StepRate(ctx, turn[i], bank, given, cluster, minRate, rules, 1, &changed, positions);
      if (!r.ok()) return r;
      if (changed == 0) turn.erase(turn.begin() + static_cast<std::ptrdiff_t>(i));
      else ++i;
    }
  }
  // Passing the check at the minimum rate does not settle it. The lowest rung allowed may lie
  // above that minimum, so the list can run empty with the total still too large.
  if (fits != nullptr) *fits = cluster->sampleWords <= sampleMemory ? 1 : 0;
  return InitResultRecord();
}

ResultRecord TryAddPreset(CallContext& ctx, const ClusterPreset& entry, const InternalBank& bank,
                          std::int32_t minRate, std::int32_t maxRate, int modelCode, BankCluster* cluster, int* added,
                          const ClusterFillIndexes& indexes = {}) {
  if (added != nullptr) *added = 0;
  const SamplerType type = GetEiiiTargetSamplerType(ctx, modelCode);
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, type, modelCode, &info);
  if (!r.ok()) return r;
  // Both tests below write to the cluster they are given, so they get a copy and a refusal needs
  // no undoing.
  BankCluster trial = *cluster;
  std::int32_t size = 0;
  int fits = 0;
  r = AddParameters(ctx, entry, bank, &trial, type, &size, &fits, indexes.sizes, indexes.members);
  if (r.ok() && fits == 1)
    r = FitSamples(ctx, entry, bank, &trial, minRate, maxRate, info.MaxSamplePoints, type, &fits, indexes);
  // A refusal comes back as ok with *added at 0, and the caller can go on to the next preset.
  if (!r.ok() || fits != 1) return r;
  *cluster = std::move(trial);
  if (added != nullptr) *added = 1;
  return InitResultRecord();
}

} // namespace

ResultRecord FitPresetSamplesInCluster(CallContext& ctx, const ClusterPreset& entry, const InternalBank& bank,
                                       BankCluster* cluster, std::int32_t minRate, std::int32_t maxRate,
                                       std::int64_t sampleMemory, SamplerType samplerType, int* fits) {
  // Without shared lookups, each call searches the lists and indexes the bank's samples itself.
  return FitSamples(ctx, entry, bank, cluster, minRate, maxRate, sampleMemory, samplerType, fits);
}

ResultRecord TryAddPresetToEiiiCluster(CallContext& ctx, const ClusterPreset& entry, const InternalBank& bank,
                                       std::int32_t minRate, std::int32_t maxRate, int modelCode,
                                       BankCluster* cluster, int* added) {
  return TryAddPreset(ctx, entry, bank, minRate, maxRate, modelCode, cluster, added);
}

ResultRecord FillEiiiBankCluster(CallContext& ctx, InternalBank& bank, const PresetDemand& seed, BankCluster* cluster,
                                 std::int32_t minRate, std::int32_t maxRate, int modelCode,
                                 std::int32_t clusterNumber) {
  const SamplerType type = GetEiiiTargetSamplerType(ctx, modelCode);
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, type, modelCode, &info);
  if (!r.ok()) return r;
  // Only the number and the two totals are set here. The cluster must come in with its lists
  // filled and nothing marked as a member, as the trials find entries in those lists but add none.
  cluster->number = clusterNumber;
  cluster->parameterBytes = 0;
  cluster->sampleWords = 0;
  int placed = 0;
  // The trials change no status: one index serves them all.
  const UsableSamples usable = UsableSamplesOf(bank);
  const EiiiPresetSizeIndex sizes = IndexEiiiPresetSizes(bank);
  LeastWords leastWords;
  // Positions taken once hold for every trial, because a trial changes entries but does not move,
  // add or remove them.
  const EntryPositions positions = EntryPositionsOf(*cluster);
  const MemberPlaces members = MemberPlacesOf(*cluster);
  // A preset that does not fit is skipped and not retried here, while smaller ones after it still
  // get their chance. Those skipped stay valid for a later cluster.
  for (const ClusterPreset& entry : seed.presets) {
    if (placed >= info.MaxPresets) break;
    int added = 0;
    r = TryAddPreset(ctx, entry, bank, minRate, maxRate, modelCode, cluster, &added,
                     {.usable = &usable,
                      .sizes = &sizes,
                      .leastWords = &leastWords,
                      .positions = &positions,
                      .members = &members});
    if (!r.ok()) return r;
    placed += added;
  }
  // Statuses change only after the last trial, since the indexes above describe the valid presets
  // as they were. An error during the trials therefore returns with no preset marked.
  for (const ClusterPreset& cp : cluster->presets) {
    if (cp.member == 0) continue;
    for (PresetNode& node : bank.presets)
      if (node.preset && node.preset->status == kItemValid && node.preset->number == cp.number)
        node.preset->status = kEiiiPlaced;
  }
  return InitResultRecord();
}

namespace {

// Samples alone fill one bank after the other in list order, each at a
// rate on the ladder as for the samples of a preset; a sample that fits no
// empty bank is left out as too large.
ResultRecord BuildEiiiSampleClusters(CallContext& ctx, InternalBank& bank, BankClusterList* clusters,
                                     std::int32_t minRate, std::int32_t maxRate, int modelCode,
                                     std::int32_t* clusterCount) {
  const SamplerType type = GetEiiiTargetSamplerType(ctx, modelCode);
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, type, modelCode, &info);
  if (!r.ok()) return r;
  BankClusterList made;
  BankCluster cluster = NewClusterState(ctx, bank);
  bool filled = false;
  for (InternalSample& s : bank.samples) {
    if (s.status != kItemValid) continue;
    ClusterPreset entry = NewClusterPreset(ctx);
    ClusterSample one = NewClusterSample(ctx);
    // The number is enough: FitSamples reads nothing else from the candidate and takes rate and
    // length from the cluster's own entry.
    one.number = s.number;
    entry.samples.push_back(one);
    // The first attempt uses the open cluster, the second a new one. Closed clusters are not
    // revisited: if three samples need 60, 50 and 30 percent of the memory at their lowest rates,
    // the first fills cluster 1, the second opens cluster 2, and the third joins it there although
    // cluster 1 had room.
    for (int attempt = 0; attempt < 2; ++attempt) {
      BankCluster trial = cluster;
      int fits = 0;
      r = FitPresetSamplesInCluster(ctx, entry, bank, &trial, minRate, maxRate, info.MaxSamplePoints, type, &fits);
      if (!r.ok()) return r;
      if (fits == 1) {
        cluster = std::move(trial);
        filled = true;
        break;
      }
      if (!filled) {
        // Refused by an empty cluster, so no other would take it. The status can change in the
        // middle of the loop because each fit call looks at the bank's samples anew.
        s.status = kItemSampleTooLarge;
        break;
      }
      // Numbered before the move, while made does not yet contain it, so the first cluster gets 1.
      cluster.number = static_cast<std::int32_t>(made.size()) + 1;
      made.push_back(std::move(cluster));
      cluster = NewClusterState(ctx, bank);
      filled = false;
    }
  }
  // The last cluster is still open when the samples run out; an empty one is dropped.
  if (filled) {
    cluster.number = static_cast<std::int32_t>(made.size()) + 1;
    made.push_back(std::move(cluster));
  }
  if (made.empty())
    return MakeResult(736, 'E', Format("Bank %s can not be translated because none of its samples fits into a %s bank.",
                                       bank.sourceName.c_str(), TypeName(ctx, type).c_str()));
  if (clusterCount != nullptr) *clusterCount = static_cast<std::int32_t>(made.size());
  if (clusters != nullptr) *clusters = std::move(made);
  return InitResultRecord();
}

} // namespace

ResultRecord BuildEiiiBankClusters(CallContext& ctx, InternalBank& bank, BankClusterList* clusters,
                                   std::int32_t minRate, std::int32_t maxRate, int modelCode,
                                   std::int32_t* clusterCount, const ProgressPart& progress) {
  const SamplerType type = GetEiiiTargetSamplerType(ctx, modelCode);
  if (progress.progressOn != 0)
    BeginProgressStep(ctx, progress.progressLevel + 1, progress.progressStep + 1,
                      static_cast<double>(bank.presets.size()), progress.progressShare);
  if (bank.status >= 500)
    return MakeResult(739, 'E',
                      Format("Bank %s can not be translated because none of its presets or samples are valid, or "
                             "because all presets contain at least one invalid object, or because none of its "
                             "presets and samples can be compressed into one or more %s banks. Sorry...",
                             bank.sourceName.c_str(), TypeName(ctx, type).c_str()));
  if (HoldsSamplesWithoutPresets(bank))
    return BuildEiiiSampleClusters(ctx, bank, clusters, minRate, maxRate, modelCode, clusterCount);
  BankClusterList made;
  std::int32_t placedSoFar = 0;
  // Has to run on every way out of the loop below, errors included, or the placed mark would
  // outlast the call.
  auto restore = [&]() {
    for (PresetNode& node : bank.presets)
      if (node.preset && node.preset->status == kEiiiPlaced) node.preset->status = kItemValid;
  };
  // A round places presets and changes nothing their reach is made of.
  FirstPresetDemands firstDemands;
  for (;;) {
    // Only the first demand seeds a cluster.
    PresetDemandList demands(1);
    std::int32_t count = 0;
    ResultRecord r = firstDemands.Collect(ctx, bank, &demands[0], &count);
    if (!r.ok()) {
      restore();
      return r;
    }
    if (count == 0) break;
    BankCluster cluster = NewClusterState(ctx, bank);
    // The number comes from the clusters finished so far, so a round that places nothing leaves no
    // gap in the numbering.
    r = FillEiiiBankCluster(ctx, bank, demands[0], &cluster, minRate, maxRate, modelCode,
                            static_cast<std::int32_t>(made.size()) + 1);
    if (!r.ok()) {
      restore();
      return r;
    }
    const auto members = std::count_if(cluster.presets.begin(), cluster.presets.end(),
                                       [](const ClusterPreset& cp) { return cp.member != 0; });
    if (members == 0) {
      // A seed that fits no empty bank would come back for ever: it keeps
      // the reason why, and the others go on.
      std::int32_t size = 0;
      SamplerTypeInfo info;
      // 504 is given when the preset's parameters alone exceed the model's limit; 502 covers every
      // other case, a failed size lookup included.
      std::int32_t reason = 502;
      if (GetSamplerTypeInfo(ctx, type, modelCode, &info).ok() &&
          ComputeEiiiPresetSize(ctx, bank, demands[0].number, type, &size).ok() && size > info.MaxParameterBytes)
        reason = 504;
      // Only the seed preset is refused. Other presets of its demand stay valid and may seed a
      // later round, and restore leaves the reason in place because it touches placed presets
      // only.
      for (PresetNode& node : bank.presets)
        if (node.preset && node.preset->status == kItemValid && node.preset->number == demands[0].number)
          node.preset->status = reason;
      continue;
    }
    placedSoFar += static_cast<std::int32_t>(members);
    made.push_back(std::move(cluster));
    if (progress.progressOn != 0)
      AdvanceProgress(ctx, 0, progress.progressLevel + 1, progress.progressStep + 1, placedSoFar);
  }
  restore();
  // Refused presets were not counted on the way, so the bar is moved to its end here: with 10
  // presets and 8 placed it goes from 8 to 10.
  if (progress.progressOn != 0)
    AdvanceProgress(ctx, 0, progress.progressLevel + 1, progress.progressStep + 1,
                    static_cast<double>(bank.presets.size()));
  if (made.empty())
    return MakeResult(780, 'F', Format("Inconsistency error. No preset of bank %s could be placed in a %s bank.",
                                       bank.sourceName.c_str(), TypeName(ctx, type).c_str()));
  // The outputs are written only on success. Presets refused along the way do not make the call
  // fail as long as one cluster was made.
  if (clusterCount != nullptr) *clusterCount = static_cast<std::int32_t>(made.size());
  if (clusters != nullptr) *clusters = std::move(made);
  return InitResultRecord();
}

} // namespace qorv
