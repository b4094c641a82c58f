/*
 * Spreads a bank's valid presets over one or more clusters, each kept within the Emax limits on
 * presets, parameter bytes, samples and sample words, and makes or plans the WAV files of their
 * samples. BuildBankClusters works in rounds: it picks the preset whose samples are shared most,
 * starts a cluster that lists the whole bank, and tries the presets in turn, lowering rates where
 * words run short and undoing a trial that does not fit. Placed presets carry kPlaced until the
 * rounds end. ClusterWavFiles then reads the member flags, channels and rates of the finished
 * clusters.
 */
#include "internal/multibank_clusters.h"

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "bank/sample_limits.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/extensions.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/name_availability.h"
#include "internal/bank_fields.h"
#include "internal/item_lookup.h"
#include "internal/stereo_passes.h"
#include "base/progress_sink.h"
#include "wav/rate_fitting.h"
#include "wav/wav_file.h"
#include "internal/wav_resample.h"
#include "records/location.h"
#include "records/sampler_family.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

// The parameter bytes a cluster starts from before any preset joins; kClusterReserveBytes, 32
// more, takes its place when the target's reserveB is above 0.
constexpr std::int32_t kClusterBaseBytes = 529;
constexpr std::int32_t kClusterReserveBytes = 561;
// As it differs from kItemValid, a placed preset drops out of the next round's demands and of
// ValidPreset without being removed from the bank.
constexpr std::int32_t kPlaced = kItemInvalid; // a preset placed in a cluster, for the repetitions

// Gives the first valid preset of the number; one of the same number with another status ahead of
// it is passed by. The pointer leads into the bank.
const InternalPreset* ValidPreset(const InternalBank& bank, std::int32_t number) {
  for (const PresetNode& node : bank.presets)
    if (node.preset && node.preset->status == kItemValid && node.preset->number == number) return &*node.preset;
  return nullptr;
}

// The rate of the Emax ladder at or below `rate`.
std::int32_t FitDown(CallContext& ctx, std::int32_t rate, int emaxII) {
  // A negative rate becomes 0 before the cast, which would otherwise wrap it to a very high rate.
  std::uint32_t fitted = static_cast<std::uint32_t>(std::max(rate, 0));
  const int code = TranslateSamplerCode(ctx, emaxII != 0 ? 1 : 0, 1);
  (void)FitSampleRate(ctx, &fitted, fitted, static_cast<std::int8_t>(code), 0, 0); // never fails for the Emax
  return static_cast<std::int32_t>(fitted);
}

// Only the last two decimal digits count: 1 and 101 are members, 0, 2 and 100 are not.
bool IsMember(std::int32_t flag) { return flag % 100 == 1; }

// What the reach of a preset asks of the lists, made once for every preset:
// the valid voices of each number, the first sample of each number that is
// not unusable, the first valid one, and where each number first stands.
struct ReachIndex {
  // Statuses are read once, here, and the maps keep pointers into the bank's lists. The index is
  // good only while voices and samples neither move nor change status.
  explicit ReachIndex(const InternalBank& bank) {
    for (std::size_t i = 0; i < bank.voices.size(); ++i) {
      const InternalVoice& v = bank.voices[i];
      // The place is that of the number's first voice of any status, while validVoices gathers
      // every valid voice of the number.
      firstVoicePlace.emplace(v.number, i);
      if (v.status == kItemValid) validVoices[v.number].push_back(&v);
    }
    for (std::size_t i = 0; i < bank.samples.size(); ++i) {
      const InternalSample& s = bank.samples[i];
      // The two maps may name different samples of one number. When the first usable one is not
      // valid, ReachOfPreset leaves the number out even if a valid one follows. When it is valid,
      // it is also the first valid one, so each number that ReachOfPreset lists is found in
      // firstValidSample.
      if (s.status < kItemUnused) firstUsableSample.emplace(s.number, &s);
      if (s.status == kItemValid) firstValidSample.emplace(s.number, std::make_pair(i, &s));
    }
  }
  const InternalSample* ValidSample(std::int32_t number) const {
    const auto it = firstValidSample.find(number);
    return it != firstValidSample.end() ? it->second.second : nullptr;
  }
  std::unordered_map<std::int32_t, std::vector<const InternalVoice*>> validVoices;
  std::unordered_map<std::int32_t, std::size_t> firstVoicePlace;
  std::unordered_map<std::int32_t, const InternalSample*> firstUsableSample;
  std::unordered_map<std::int32_t, std::pair<std::size_t, const InternalSample*>> firstValidSample;
};

// The voices and samples a valid preset reaches through its valid key areas,
// each in the order its number first stands in its list (a valid sample's).
void ReachOfPreset(const ReachIndex& index, const InternalPreset& preset, std::vector<std::int32_t>* voices,
                   std::vector<std::int32_t>* samples) {
  // The sets drop repeats but sort by number, so the lists are sorted again by place below. Voices
  // 9 at place 0 and 4 at place 2 leave the set as 4, 9 and end as 9, 4.
  std::set<std::int32_t> voiceSet, sampleSet;
  for (const InternalVoicegroup& g : preset.voicegroups) {
    if (g.status != kItemValid) continue;
    for (const std::int32_t n : {g.priVoice, g.secVoice}) {
      const auto valid = index.validVoices.find(n);
      if (valid == index.validVoices.end()) continue;
      voiceSet.insert(n);
      for (const InternalVoice* v : valid->second) {
        const auto s = index.firstUsableSample.find(VoiceSample(*v));
        if (s != index.firstUsableSample.end() && s->second->status == kItemValid) sampleSet.insert(s->second->number);
      }
    }
  }
  voices->assign(voiceSet.begin(), voiceSet.end());
  std::sort(voices->begin(), voices->end(), [&](std::int32_t a, std::int32_t b) {
    // at() finds every number here: each came from validVoices, and the index gave every voice's
    // number a place.
    return index.firstVoicePlace.at(a) < index.firstVoicePlace.at(b);
  });
  samples->assign(sampleSet.begin(), sampleSet.end());
  std::sort(samples->begin(), samples->end(), [&](std::int32_t a, std::int32_t b) {
    return index.firstValidSample.at(a).first < index.firstValidSample.at(b).first;
  });
}

// The guard words the Emax keeps around the sample, as its family counts
// them with the loops' tails.
void EmaxGuardWords(CallContext& ctx, const SampleInfo& s, int emaxII, std::int32_t* a, std::int32_t* b) {
  // These values stand when the family has no evaluateSample; otherwise it is handed both and may
  // replace them.
  int before = 2, after = 0;
  const SamplerType type = emaxII != 0 ? kSamplerEmaxII : kSamplerEmaxI;
  const SamplerFamily* family = FamilyOf(ctx, type);
  if (family != nullptr && family->evaluateSample != nullptr)
    (void)family->evaluateSample(ctx, type, 1, s, &before, &after); // never fails for the Emax
  *a = before;
  *b = after;
}

bool Listed(const std::vector<std::int32_t>& list, std::int32_t number) {
  return std::find(list.begin(), list.end(), number) != list.end();
}

// The parameter bytes of one preset, as ComputeEmaxPresetSize counts them;
// with `items` the lookups go through it instead of walking the lists.
ResultRecord PresetParameterBytes(CallContext& ctx, int mode, const InternalBank& bank, const ItemsByNumber* items,
                                  std::int32_t presetNumber, int countSamples, int addHeader, int splitStereo,
                                  int addTable, std::int32_t* size) {
  // Mode 1 takes kItemValid alone; other modes take 0 to 499, which includes items that carry a
  // reach mark of 400.
  const auto valid = [&](std::int32_t status) {
    return mode == 1 ? status == kItemValid : status >= 0 && status <= 499;
  };
  std::int32_t total = (addHeader != 0 ? 428 : 0) + (addTable != 0 ? 100 : 0);
  const InternalPreset* preset = nullptr;
  // Both branches take the first preset of the number whose status is accepted; the index only
  // saves the walk.
  if (items != nullptr) {
    for (const std::size_t at : items->Presets(presetNumber))
      if (valid(bank.presets[at].preset->status)) {
        preset = &*bank.presets[at].preset;
        break;
      }
  } else {
    for (const PresetNode& node : bank.presets)
      if (node.preset && node.preset->number == presetNumber && valid(node.preset->status)) {
        preset = &*node.preset;
        break;
      }
  }
  // The preset has to exist in an accepted status: its absence is an error, not a size of 0.
  if (preset == nullptr)
    return MakeResult(666, 'F',
                      Format("Inconsistency error. Preset %d not found during translation to Emax format.", presetNumber));
  // A preset names few voices and samples: short lists, not trees, each
  // node of which was an allocation at every trial of a preset.
  std::vector<std::int32_t> voices, samples;
  voices.reserve(2 * preset->voicegroups.size());
  samples.reserve(2 * preset->voicegroups.size());
  std::vector<const InternalSample*> marked;
  std::int32_t groups = 0;
  for (const InternalVoicegroup& g : preset->voicegroups) {
    if (!valid(g.status)) continue;
    // A group costs its bytes even when neither of its voices is found.
    ++groups;
    for (const std::int32_t number : {g.priVoice, g.secVoice}) {
      // A voice that several groups name is counted once, by its number.
      if (number == -1 || Listed(voices, number)) continue;
      const InternalVoice* v = nullptr;
      if (items != nullptr) {
        for (const std::size_t at : items->Voices(number))
          if (valid(bank.voices[at].status)) {
            v = &bank.voices[at];
            break;
          }
      } else {
        for (const InternalVoice& candidate : bank.voices)
          if (candidate.number == number && valid(candidate.status)) {
            v = &candidate;
            break;
          }
      }
      if (v == nullptr) continue;
      voices.push_back(number);
      // The status of the sample is not tested here, unlike that of the preset, its groups and its
      // voices.
      const InternalSample* s =
          items != nullptr ? items->Sample(bank, VoiceSample(*v)) : FindSample(ctx, bank, VoiceSample(*v));
      if (s != nullptr && !Listed(samples, s->number)) samples.push_back(s->number), marked.push_back(s);
    }
  }
  std::int32_t extraSamples = 0, extraVoices = 0;
  // Splitting turns a stereo sample into more samples and voices; how many depends on how this
  // preset uses it, so each stereo sample is asked for separately. Mono samples add nothing.
  if (splitStereo != 0)
    for (const InternalSample* s : marked) {
      if (s->channels != 2) continue;
      std::int32_t es = 0, ev = 0;
      ResultRecord r = CountSampleStereoUses(ctx,
                                             {.scope = kScopeOnly,
                                              .statusFilter = mode == 1 ? 1 : 0,
                                              .splitFlag = 1,
                                              .bank = &bank,
                                              .sample = *s,
                                              .presetNumber = presetNumber},
                                             {.extraSamples = &es, .extraVoices = &ev});
      if (!r.ok()) return r;
      extraSamples += es;
      extraVoices += ev;
    }
  // Three groups with four distinct voices take 124 + 4 x 3 + 32 x 4 = 264 bytes. With addHeader
  // this is 692, and counting two samples adds 64 more. The extra voices and samples of a stereo
  // split cost 32 bytes each as well.
  total += 124 + 4 * groups + 32 * (static_cast<std::int32_t>(voices.size()) + extraVoices);
  if (countSamples != 0) total += 32 * (static_cast<std::int32_t>(samples.size()) + extraSamples);
  if (size != nullptr) *size = total;
  return InitResultRecord();
}


// The lookups by number that filling one cluster asks over and over, made
// once for the fill: the bank's presets change their state only after it,
// and the cluster's lists keep their items and order, only their member
// flags change. The lookups of the bank's voices and samples and of the
// cluster's voices and samples hold for every cluster of the bank (these
// keep their states while the clusters are made), and are shared.
class ClusterLookup {
public:
  struct Lists {
    // Nothing here depends on member flags or on presets' statuses, which is why one object can
    // serve each round. It requires that every cluster state lists the same voices and samples in
    // the same order, as NewClusterState gives them while the bank's voices and samples stay
    // unchanged.
    Lists(const InternalBank& bank, const BankCluster& cluster) : items(bank) {
      for (const InternalVoice& v : bank.voices) voices.emplace(v.number, &v);
      for (const InternalSample& s : bank.samples)
        if (s.status == kItemValid) validSamples.emplace(s.number, &s);
      // Places are kept instead of pointers, so that they apply to the lists of any cluster state
      // of this bank.
      for (std::size_t i = 0; i < cluster.samples.size(); ++i) clusterSamples[cluster.samples[i].number].push_back(i);
      for (std::size_t i = 0; i < cluster.voices.size(); ++i) {
        const std::int32_t number = cluster.voices[i].number;
        clusterVoices[number].push_back(i);
        if (number == -1) continue;
        // Uses the first voice of the number in the bank, whatever its status, the same one that
        // Voice gives.
        if (const auto it = voices.find(number); it != voices.end()) playing[VoiceSample(*it->second)].push_back(i);
      }
    }
    ItemsByNumber items;
    std::unordered_map<std::int32_t, const InternalVoice*> voices;
    std::unordered_map<std::int32_t, const InternalSample*> validSamples;
    std::unordered_map<std::int32_t, std::vector<std::size_t>> clusterSamples, clusterVoices, playing;
  };

  ClusterLookup(const InternalBank& bank, const BankCluster& cluster)
      : ClusterLookup(std::make_shared<const Lists>(bank, cluster), bank, cluster) {}
  // With the lists of another cluster state of the same bank.
  ClusterLookup(std::shared_ptr<const Lists> lists, const InternalBank& bank, const BankCluster& cluster)
      : lists_(std::move(lists)) {
    // Partners are gathered anew for each cluster, unlike the shared lists: presets placed in
    // earlier rounds are no longer valid and must not tie samples together here. They are kept by
    // the preset's place, so that its member flag can be read when a rate is lowered.
    for (std::size_t i = 0; i < cluster.presets.size(); ++i) {
      const InternalPreset* preset = ValidPreset(bank, cluster.presets[i].number);
      if (preset == nullptr) continue;
      for (const InternalVoicegroup& g : preset->voicegroups) {
        if (g.status != kItemValid || g.voiceMode != 1) continue;
        AddPartner(g.priVoice, g.secVoice, i);
        // Entered in both directions, so that a lowering finds the pair from either voice's
        // sample.
        if (g.secVoice != g.priVoice) AddPartner(g.secVoice, g.priVoice, i);
      }
    }
  }
  const std::shared_ptr<const Lists>& SharedLists() const { return lists_; }
  // The bank's first voice of the number, of any state.
  const InternalVoice* Voice(std::int32_t number) const {
    if (number == -1) return nullptr;
    const auto it = lists_->voices.find(number);
    return it != lists_->voices.end() ? it->second : nullptr;
  }
  const InternalSample* ValidSample(std::int32_t number) const {
    const auto it = lists_->validSamples.find(number);
    return it != lists_->validSamples.end() ? it->second : nullptr;
  }
  // The first place of the number, member or not. The pointer leads into the cluster passed in,
  // not into the one the lists were made from.
  ClusterSample* Sample(BankCluster& cluster, std::int32_t number) const {
    const std::vector<std::size_t>* at = Places(lists_->clusterSamples, number);
    return at != nullptr ? &cluster.samples[at->front()] : nullptr;
  }
  // The cluster's first member sample of the number.
  const ClusterSample* MemberSample(const BankCluster& cluster, std::int32_t number) const {
    if (const std::vector<std::size_t>* at = Places(lists_->clusterSamples, number))
      for (const std::size_t i : *at)
        if (IsMember(cluster.samples[i].member)) return &cluster.samples[i];
    return nullptr;
  }
  bool MemberVoice(const BankCluster& cluster, std::int32_t number) const {
    const std::vector<std::size_t>* at = Places(lists_->clusterVoices, number);
    return at != nullptr && std::any_of(at->begin(), at->end(), [&](std::size_t i) { return IsMember(cluster.voices[i].member); });
  }
  // The places in the cluster's voices of the number.
  const std::vector<std::size_t>* VoicePlaces(std::int32_t number) const { return Places(lists_->clusterVoices, number); }
  // The places in the cluster's voices of those whose voice plays the sample, in order.
  const std::vector<std::size_t>* Playing(std::int32_t sample) const { return Places(lists_->playing, sample); }
  // A voice's partners in the two-voice groups of the cluster's presets: the
  // preset's place and the partner, by preset and group.
  const std::vector<std::pair<std::size_t, std::int32_t>>* Partners(std::int32_t voice) const {
    const auto it = partners_.find(voice);
    return it != partners_.end() ? &it->second : nullptr;
  }
  const ItemsByNumber& Items() const { return lists_->items; }
  // The words the cluster's sample at place i takes at the lowest rate
  // (its own where that is lower) with its guard words; 0 without a valid
  // sample of its number. Worked out once per place: its sample and the
  // target stay while a cluster fills.
  std::int64_t LeastWords(CallContext& ctx, const BankCluster& cluster, std::size_t i, std::int32_t minRate,
                          int emaxII) const {
    // The cache is kept by place alone: neither the cluster, minRate nor emaxII is compared on a
    // later call. A lookup must therefore stay with one cluster and one target.
    if (least_.size() != cluster.samples.size()) least_.assign(cluster.samples.size(), kNotWorkedOut);
    if (least_[i] != kNotWorkedOut) return least_[i];
    std::int64_t words = 0;
    if (const InternalSample* s = ValidSample(cluster.samples[i].number)) {
      std::int32_t a = 0, b = 0;
      EmaxGuardWords(ctx, *s, emaxII, &a, &b);
      // The smaller of the two rates keeps a sample that is already below minRate from being
      // reckoned at a higher one. Guard words are added after the rescaling, as their number does
      // not shrink with the rate.
      words = RescaleBySampleRate(ctx, s->length, s->sampleRate, std::min(s->sampleRate, minRate)) + a + b;
    }
    return least_[i] = words;
  }

private:
  static constexpr std::int64_t kNotWorkedOut = -1;
  static const std::vector<std::size_t>* Places(const std::unordered_map<std::int32_t, std::vector<std::size_t>>& map,
                                                std::int32_t number) {
    const auto it = map.find(number);
    return it != map.end() ? &it->second : nullptr;
  }
  void AddPartner(std::int32_t voice, std::int32_t partner, std::size_t preset) {
    if (partner == -1 || partner == voice) return;
    partners_[voice].emplace_back(preset, partner);
  }
  std::shared_ptr<const Lists> lists_;
  std::unordered_map<std::int32_t, std::vector<std::pair<std::size_t, std::int32_t>>> partners_;
  mutable std::vector<std::int64_t> least_;
};

// `code` chooses the wording as well as the number of the error: 669 when a sample joins a
// cluster, the other text when its rate is being changed.
ResultRecord ExtraWords(CallContext& ctx, const ClusterLookup& lookup, std::int32_t number, int emaxII,
                        std::int32_t code, std::int32_t* a, std::int32_t* b) {
  const InternalSample* s = lookup.ValidSample(number);
  if (s == nullptr)
    return MakeResult(code, 'F',
                      code == 669
                          ? Format("Inconsistency error. Sample %d not found during multibank Emax translation.", number)
                          : Format("Consistency error: sample %d not found for samplerate conversion during Emax "
                                   "translation.",
                                   number));
  EmaxGuardWords(ctx, *s, emaxII, a, b);
  return InitResultRecord();
}

} // namespace

PresetDemand NewPresetDemand(CallContext&) { return PresetDemand{}; }
BankCluster NewBankCluster(CallContext&) { return BankCluster{}; }
ClusterPreset NewClusterPreset(CallContext&) { return ClusterPreset{}; }
ClusterVoice NewClusterVoice(CallContext&) { return ClusterVoice{}; }
ClusterSample NewClusterSample(CallContext&) { return ClusterSample{}; }
void FreeBankClusterList(CallContext&, BankClusterList& list) { list.clear(); }
void FreePresetDemandList(CallContext&, PresetDemandList& list) { list.clear(); }
BankClusterList CloneBankClusterList(CallContext&, const BankClusterList& list) { return list; }
PresetDemandList ClonePresetDemandList(CallContext&, const PresetDemandList& list) { return list; }

std::int32_t ComposeNumber(CallContext&, std::int32_t a, std::int32_t b, std::int32_t c) {
  // The sum is formed in 64 bits and narrowed at the end. With b as the number base, a = 3, b =
  // 100 and c = 7 give 307.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(a) * b + c);
}

std::int32_t GetClusterNumberBase(CallContext&, const BankClusterList& clusters) {
  std::size_t largest = 0;
  for (const BankCluster& c : clusters) largest = std::max(largest, c.samples.size());
  // Grows to the first power of ten, from 10 up, that is not below the largest sample count: 10
  // samples keep 10, 11 need 100. A place in the list is then below the base, so ids composed from
  // cluster number and place do not run into the next cluster's. The second test stops before the
  // product would overflow 32 bits.
  std::int32_t base = 10;
  while (static_cast<std::size_t>(base) < largest && base < 1000000000) base *= 10;
  return base;
}

std::int64_t GetEmaxAvailableWords(CallContext& ctx, int memoryOption, std::int32_t reserveA,
                                   std::int32_t reserveB) {
  const std::int64_t units = memoryOption == 0 ? 1 : memoryOption;
  const SamplerType samplerType = memoryOption != 0 ? kSamplerEmaxII : kSamplerEmaxI;
  return units * kEmaxMemoryUnit - reserveA - reserveB - GetReservedSampleWords(ctx, samplerType);
}

ResultRecord ComputeEmaxPresetSize(CallContext& ctx, int mode, const InternalBank& bank, const BankIndex*,
                                   std::int32_t presetNumber, int countSamples, int addHeader, int splitStereo,
                                   int addTable, std::int32_t* size) {
  return PresetParameterBytes(ctx, mode, bank, nullptr, presetNumber, countSamples, addHeader, splitStereo, addTable,
                              size);
}

ResultRecord ComputeEmaxPresetSize(CallContext& ctx, int mode, const InternalBank& bank, const ItemsByNumber& items,
                                   std::int32_t presetNumber, int countSamples, int addHeader, int splitStereo,
                                   int addTable, std::int32_t* size) {
  return PresetParameterBytes(ctx, mode, bank, &items, presetNumber, countSamples, addHeader, splitStereo, addTable,
                              size);
}

// Lists every usable preset and every valid voice and sample of the bank as candidates; joining a
// cluster later only changes flags, rates and lengths in these lists. Presets already placed need
// not be dropped, since the demands decide which are tried.
BankCluster NewClusterState(CallContext& ctx, const InternalBank& bank) {
  BankCluster c = NewBankCluster(ctx);
  for (const PresetNode& node : bank.presets)
    if (node.preset && node.preset->status < kItemUnused) {
      ClusterPreset entry = NewClusterPreset(ctx);
      entry.number = node.preset->number;
      c.presets.push_back(std::move(entry));
    }
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid) {
      ClusterVoice entry = NewClusterVoice(ctx);
      entry.number = v.number;
      c.voices.push_back(entry);
    }
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid) {
      ClusterSample entry = NewClusterSample(ctx);
      entry.number = s.number;
      entry.channels = s.channels;
      entry.rate = s.sampleRate;
      entry.length = s.length;
      c.samples.push_back(entry);
    }
  // The longest samples come first, and equal lengths keep bank order. This order is the one in
  // which AddPresetSamplesToCluster lowers rates, and a sample's place in it becomes part of its
  // WAV file's id. It is not sorted again when lengths shrink.
  std::stable_sort(c.samples.begin(), c.samples.end(),
                   [](const ClusterSample& a, const ClusterSample& b) { return a.length > b.length; });
  return c;
}

namespace {

// The valid presets and each one's reach, once: every demand lists every preset.
void CollectPresetReach(CallContext& ctx, const InternalBank& bank, std::vector<const InternalPreset*>& valid,
                        std::vector<ClusterPreset>& entries) {
  // `valid` and `entries` run in step: entry i is the reach of preset i, both in bank order. Both
  // lists are appended to, so a caller that reuses them clears them first.
  for (const PresetNode& node : bank.presets)
    if (node.preset && node.preset->status == kItemValid) valid.push_back(&*node.preset);
  entries.reserve(valid.size());
  const ReachIndex index(bank);
  std::vector<std::int32_t> voices, samples;
  for (const InternalPreset* q : valid) {
    ClusterPreset entry = NewClusterPreset(ctx);
    entry.number = q->number;
    entry.member = 1;
    ReachOfPreset(index, *q, &voices, &samples);
    for (const std::int32_t v : voices) entry.voices.push_back({v, 1});
    for (const std::int32_t number : samples) {
      // Not null: ReachOfPreset lists only numbers whose first usable sample is valid.
      const InternalSample* s = index.ValidSample(number);
      entry.samples.push_back({number, s->channels, s->sampleRate, s->length, -1, -1, 1});
    }
    entries.push_back(std::move(entry));
  }
}

// Orders all valid presets, preset i among them, by how many of its samples they share. If it
// holds samples 1, 2 and 3 and the others hold 2, 3 and 9, 10, the counts are 3, 2 and 0 and
// totalShared is 5. No preset can share more than preset i itself, but one that holds all of its
// samples ties with it and goes first if it is earlier in the bank.
PresetDemand DemandOfPreset(CallContext& ctx, const std::vector<const InternalPreset*>& valid,
                            const std::vector<ClusterPreset>& entries, std::size_t i) {
  const std::vector<ClusterSample>& own = entries[i].samples;
  PresetDemand d = NewPresetDemand(ctx);
  d.number = valid[i]->number;
  d.ownSamples = static_cast<std::int32_t>(own.size());
  d.presets = entries;
  for (ClusterPreset& entry : d.presets) {
    entry.shared = 0;
    for (const ClusterSample& s : entry.samples)
      if (std::any_of(own.begin(), own.end(), [&](const ClusterSample& o) { return o.number == s.number; }))
        ++entry.shared;
    d.totalShared += entry.shared;
  }
  std::stable_sort(d.presets.begin(), d.presets.end(),
                   [](const ClusterPreset& a, const ClusterPreset& b) { return a.shared > b.shared; });
  return d;
}

// Whether demand a goes before demand b in the list.
bool DemandFirst(std::int32_t aShared, std::int32_t aOwn, std::int32_t bShared, std::int32_t bOwn) {
  // A strict comparison: equal demands are in neither order, so the stable sort leaves them in
  // bank order. FirstDemandOf relies on the same rule to find the same first demand without
  // sorting.
  return aShared != bShared ? aShared > bShared : aOwn > bOwn;
}

} // namespace

ResultRecord CollectPresetDependencies(CallContext& ctx, const InternalBank& bank, PresetDemandList* list,
                                       std::int32_t* count) {
  std::vector<const InternalPreset*> valid;
  std::vector<ClusterPreset> entries;
  CollectPresetReach(ctx, bank, valid, entries);
  PresetDemandList demands;
  // Each demand holds a copy of every valid preset's reach, so time and memory grow with the
  // square of the number of presets. CollectFirstPresetDemand gives the head of this list without
  // making the rest.
  for (std::size_t i = 0; i < valid.size(); ++i) demands.push_back(DemandOfPreset(ctx, valid, entries, i));
  std::stable_sort(demands.begin(), demands.end(), [](const PresetDemand& a, const PresetDemand& b) {
    return DemandFirst(a.totalShared, a.ownSamples, b.totalShared, b.ownSamples);
  });
  if (count != nullptr) *count = static_cast<std::int32_t>(demands.size());
  if (list != nullptr) *list = std::move(demands);
  return InitResultRecord();
}

namespace {

// The first demand of the valid presets and their reach (in bank order).
ResultRecord FirstDemandOf(CallContext& ctx, const std::vector<const InternalPreset*>& valid,
                           const std::vector<ClusterPreset>& entries, PresetDemand* first, std::int32_t* count) {
  // The count is set even when there is no valid preset; `first` is then left as it was, so
  // callers test the count before they use it.
  if (count != nullptr) *count = static_cast<std::int32_t>(valid.size());
  if (valid.empty()) return InitResultRecord();
  // A demand's shared total is, over its preset's distinct samples, how
  // often every preset's reach lists each.
  std::unordered_map<std::int32_t, std::int32_t> listed;
  // For presets with samples {1, 2}, {2, 3} and {2}, sample 2 is listed three times, 1 and 3 once
  // each. The totals are then 4, 4 and 3, as DemandOfPreset would add them up, and the first
  // preset wins the tie with the second.
  for (const ClusterPreset& entry : entries)
    for (const ClusterSample& s : entry.samples) ++listed[s.number];
  std::size_t best = 0;
  std::int32_t bestShared = 0, bestOwn = 0;
  std::unordered_set<std::int32_t> own;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    own.clear();
    std::int32_t shared = 0;
    for (const ClusterSample& s : entries[i].samples)
      if (own.insert(s.number).second) shared += listed[s.number];
    const auto ownCount = static_cast<std::int32_t>(entries[i].samples.size());
    // The stable order keeps the earliest of equals first.
    if (i == 0 || DemandFirst(shared, ownCount, bestShared, bestOwn)) {
      best = i;
      bestShared = shared;
      bestOwn = ownCount;
    }
  }
  // Only the winner is built in full, with its copied and sorted preset list.
  if (first != nullptr) *first = DemandOfPreset(ctx, valid, entries, best);
  return InitResultRecord();
}

// The reach of the presets valid when the clusters are begun, made once:
// filling a cluster changes the presets' states alone, so each round's
// valid presets are those of them still valid, with the same reach.
class PresetReachCache {
public:
  // Keeps pointers to the bank's presets, so the preset list must not be changed in length or
  // order while the cache lives.
  PresetReachCache(CallContext& ctx, const InternalBank& bank) { CollectPresetReach(ctx, bank, valid_, entries_); }
  ResultRecord FirstDemand(CallContext& ctx, PresetDemand* first, std::int32_t* count) const {
    std::vector<const InternalPreset*> valid;
    std::vector<ClusterPreset> entries;
    // Filtering keeps bank order, so ties between demands fall as they would with a reach
    // collected afresh.
    for (std::size_t i = 0; i < valid_.size(); ++i)
      if (valid_[i]->status == kItemValid) {
        valid.push_back(valid_[i]);
        entries.push_back(entries_[i]);
      }
    return FirstDemandOf(ctx, valid, entries, first, count);
  }

private:
  std::vector<const InternalPreset*> valid_;
  std::vector<ClusterPreset> entries_;
};

} // namespace

ResultRecord CollectFirstPresetDemand(CallContext& ctx, const InternalBank& bank, PresetDemand* first,
                                      std::int32_t* count) {
  std::vector<const InternalPreset*> valid;
  std::vector<ClusterPreset> entries;
  CollectPresetReach(ctx, bank, valid, entries);
  return FirstDemandOf(ctx, valid, entries, first, count);
}

namespace {

// Everything a preset's reach is made from but which presets are valid.
void ReachSources(const InternalBank& bank, std::vector<std::int64_t>& out) {
  // Flattens the sources into one row of numbers, so that comparing two states is comparing two
  // vectors. The presets' own statuses are left out, since Collect checks those separately and a
  // placed preset should not force a new reach.
  out.clear();
  for (const InternalVoice& v : bank.voices) out.insert(out.end(), {v.number, v.status, VoiceSample(v)});
  for (const InternalSample& s : bank.samples)
    out.insert(out.end(), {s.number, s.status, s.channels, s.sampleRate, s.length});
  for (const PresetNode& node : bank.presets) {
    if (!node.preset) {
      // Holds the place of a node without a preset, so that a preset that comes or goes there
      // changes the row.
      out.push_back(-1);
      continue;
    }
    // The address is part of the row because the kept reach points to the presets: one that moved
    // in memory must not be taken for unchanged. The group count tells where the preset's groups
    // end.
    out.insert(out.end(), {static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&*node.preset)),
                           node.preset->number, static_cast<std::int64_t>(node.preset->voicegroups.size())});
    for (const InternalVoicegroup& g : node.preset->voicegroups) out.insert(out.end(), {g.status, g.priVoice, g.secVoice});
  }
}

} // namespace

// Reuses the reach of an earlier call while its sources are unchanged and every preset valid now
// was valid when it was made; otherwise it collects again. The result is that of
// CollectFirstPresetDemand either way.
ResultRecord FirstPresetDemands::Collect(CallContext& ctx, const InternalBank& bank, PresetDemand* first,
                                         std::int32_t* count) {
  ReachSources(bank, now_);
  // A preset valid now that was not when the reach was made has none yet.
  bool covered = now_ == made_;
  std::vector<const InternalPreset*> valid;
  std::vector<ClusterPreset> entries;
  std::size_t k = 0;
  for (const PresetNode& node : bank.presets) {
    if (!covered || !node.preset || node.preset->status != kItemValid) continue;
    while (k < presets_.size() && presets_[k] != &*node.preset) ++k;
    // Both lists are in bank order, so `k` only moves forward. Reaching the end means that this
    // preset has no kept reach, and the whole reach is made again.
    if (k == presets_.size()) {
      covered = false;
      break;
    }
    valid.push_back(presets_[k]);
    entries.push_back(entries_[k]);
  }
  if (!covered) {
    // CollectPresetReach appends, so the old lists have to go first.
    presets_.clear();
    entries_.clear();
    CollectPresetReach(ctx, bank, presets_, entries_);
    // Swapping hands the old row's memory to now_, which ReachSources clears and fills at the next
    // call.
    made_.swap(now_);
    return FirstDemandOf(ctx, presets_, entries_, first, count);
  }
  return FirstDemandOf(ctx, valid, entries, first, count);
}

namespace {

// Mode 0 normalises the sample's rate to the ladder, mode 1 lowers it one
// step (not below the bound), with its stereo partners. It works from the
// samples' lengths alone.
ResultRecord LowerClusterSampleRate(CallContext& ctx, std::int32_t sampleNumber, const ClusterLookup& lookup,
                                    BankCluster* cluster, std::int32_t bound, int emaxII, int mode, int* changed) {
  if (changed != nullptr) *changed = 0;
  ClusterSample* sample = lookup.Sample(*cluster, sampleNumber);
  if (sample == nullptr)
    return MakeResult(670, 'F', Format("Internal problem: sample downgrade requested for unexisting sample (%d)",
                                       sampleNumber));
  if (!IsMember(sample->member))
    return MakeResult(671, 'F',
                      Format("Internal problem: sample downgrade requested for unused sample (%d)", sampleNumber));
  // A rateState of -1 means not yet on the ladder. Mode 0 sets it to 0 and mode 1 adds one for
  // each step, so mode 0 has to come first and is refused for a sample that has been through it.
  if (mode == 1 && sample->rateState == -1)
    return MakeResult(672, 'F', Format("Internal problem: samplerate not normalized yet before downgrade process "
                                       "(sample %d)",
                                       sampleNumber));
  if (mode == 0 && sample->rateState != -1)
    return MakeResult(673, 'F', Format("Internal problem: samplerate normalizing is impossible since conversion has "
                                       "already been done (sample %d)",
                                       sampleNumber));
  // The sample and the samples of its stereo partners in the cluster.
  std::vector<std::int32_t> group{sampleNumber};
  // Partners are found from the sample to its member voices, from these to their partners in
  // two-voice groups, and on to the samples the partners play. Only direct partners join the
  // group; a partner's own further partners are not followed.
  if (const std::vector<std::size_t>* playing = lookup.Playing(sampleNumber))
    for (const std::size_t at : *playing) {
      const ClusterVoice& cv = cluster->voices[at];
      if (!IsMember(cv.member)) continue;
      const std::vector<std::pair<std::size_t, std::int32_t>>* partners = lookup.Partners(cv.number);
      if (partners == nullptr) continue;
      for (const auto& [preset, partner] : *partners) {
        // The pair counts only if the preset that forms it and the partner voice are both in this
        // cluster.
        if (!IsMember(cluster->presets[preset].member) || !lookup.MemberVoice(*cluster, partner)) continue;
        const InternalVoice* pv = lookup.Voice(partner);
        if (pv == nullptr) continue;
        if (const ClusterSample* cs = lookup.MemberSample(*cluster, VoiceSample(*pv));
            cs != nullptr && std::find(group.begin(), group.end(), cs->number) == group.end())
          group.push_back(cs->number);
      }
    }
  // The group is steered by its lowest rate, so that both sides of a stereo pair come to the same
  // rate.
  std::int32_t lowest = sample->rate;
  for (const std::int32_t n : group) lowest = std::min(lowest, lookup.Sample(*cluster, n)->rate);
  // In mode 1 a sample above the group's lowest rate comes down to it first, and only one already
  // there goes a step further. Asking for one Hz less than the lowest makes FitDown leave a ladder
  // rate for the next one below; asking for the rate itself would return it.
  std::int32_t newRate = 0;
  if (mode == 0)
    newRate = FitDown(ctx, lowest, emaxII);
  else
    newRate = sample->rate == lowest ? FitDown(ctx, lowest - 1, emaxII) : FitDown(ctx, lowest, emaxII);
  int outcome = 0;
  for (const std::int32_t n : group) {
    ClusterSample* member = lookup.Sample(*cluster, n);
    std::int32_t a = 0, b = 0;
    ResultRecord r = ExtraWords(ctx, lookup, n, emaxII, 674, &a, &b);
    if (!r.ok()) return r;
    // Kept so that the cluster's running total can move by the difference.
    const std::int32_t before = member->length;
    if (mode == 0) {
      // Mode 0 rescales the whole length, so a sample that joins is normalised before its guard
      // words are added to it.
      member->length = RescaleBySampleRate(ctx, member->length, member->rate, newRate);
      outcome = member->rate != newRate ? 1 : 0;
      member->rate = newRate;
      member->rateState = 0;
    } else if (member->rate == newRate || newRate < bound) {
      // Already at the rate, or the step would fall below the bound: this sample stays as it is.
      outcome = 0;
    } else {
      // Guard words do not shrink with the rate. A length of 1010 with 10 guard words, taken from
      // 20000 to 10000 Hz, becomes 500 + 10 = 510; rescaling all of it would give 505.
      member->length = RescaleBySampleRate(ctx, member->length - a - b, member->rate, newRate) + a + b;
      member->rate = newRate;
      ++member->rateState;
      outcome = 1;
    }
    member->channels = 1;
    // sampleWords is a running total and is not added up again anywhere, so a change of a member's
    // length has to be carried over to it.
    cluster->sampleWords += member->length - before;
  }
  if (changed != nullptr) *changed = outcome;
  return InitResultRecord();
}

// Has to run before AddPresetSamplesToCluster: it recognises the samples that are new to the
// cluster by their missing member flag, which that function sets.
ResultRecord AddPresetParametersToCluster(CallContext& ctx, const ClusterPreset& entry, const InternalBank& bank,
                                          const ClusterLookup& lookup, BankCluster* cluster, std::int32_t* size,
                                          int* fits) {
  if (ValidPreset(bank, entry.number) == nullptr)
    return MakeResult(668, 'F', "Consistency error. Requested preset not found during bank clustering process.");
  // The flags are set, and further down the bytes are added, before it is known whether the preset
  // fits. A caller that goes on using the cluster after a failed fit has to take them back, as
  // ClusterTrial does.
  for (ClusterPreset& cp : cluster->presets)
    if (cp.number == entry.number) cp.member = 1;
  for (const ClusterVoice& ev : entry.voices)
    if (const std::vector<std::size_t>* places = lookup.VoicePlaces(ev.number))
      for (const std::size_t at : *places) cluster->voices[at].member = 1;
  std::int32_t headers = 0;
  std::vector<std::int32_t> counted;
  for (const ClusterVoice& ev : entry.voices) {
    const InternalVoice* voice = lookup.Voice(ev.number);
    if (voice == nullptr) continue;
    // A voice with a cut of its own needs a header for it, whether or not its sample is already in
    // the cluster.
    if (HasOwnSample(*voice)) {
      ++headers;
      continue;
    }
    ClusterSample* cs = lookup.Sample(*cluster, VoiceSample(*voice));
    // A sample costs a header only if the cluster does not hold it yet, and once however many of
    // the preset's voices play it. This is what makes presets that share samples cheaper together.
    if (cs != nullptr && !IsMember(cs->member) && !Listed(counted, cs->number)) counted.push_back(cs->number), ++headers;
  }
  std::int32_t presetSize = 0;
  // Samples are left out of this size, as their headers were just counted against the cluster.
  ResultRecord r = PresetParameterBytes(ctx, 0, bank, &lookup.Items(), entry.number, 0, 0, 0, 0, &presetSize);
  if (!r.ok()) return r;
  // A preset of 264 bytes that brings two new headers adds 264 - 1 + 64 = 327.
  const std::int32_t total = presetSize - 1 + 32 * headers;
  // Filling the area exactly still fits.
  if (fits != nullptr) *fits = cluster->parameterBytes + total <= kEmaxParameterArea ? 1 : 0;
  cluster->parameterBytes += total;
  if (size != nullptr) *size = total;
  return InitResultRecord();
}

// A cluster being filled, with the places of its member samples in the
// order they joined it: a cluster lists every sample of the bank, far more
// than its members, and each preset's trial asks for the members.
struct FillingCluster {
  explicit FillingCluster(BankCluster& c) : cluster(c) {
    // Members the cluster already has come first, in list order; samples that join later are
    // appended, which ClusterTrial relies on to remove them.
    for (std::size_t i = 0; i < c.samples.size(); ++i)
      if (IsMember(c.samples[i].member)) members.push_back(i);
  }
  BankCluster& cluster;
  std::vector<std::size_t> members;
};

// Lets the preset's new samples join, brings them to the ladder and down towards maxRate, then
// tests the number of samples, the least words possible and the words now taken. Only when the
// last test alone fails are the members' rates lowered further. A preset that does not fit returns
// a good result with `fits` at 0, and the cluster stays changed.
ResultRecord AddPresetSamplesToCluster(CallContext& ctx, const ClusterPreset& entry, const ClusterLookup& lookup,
                                       FillingCluster& fill, std::int32_t minRate, std::int32_t maxRate,
                                       std::int64_t available, int emaxII, int* fits) {
  if (fits != nullptr) *fits = 0;
  BankCluster* cluster = &fill.cluster;
  for (const ClusterSample& es : entry.samples) {
    ClusterSample* cs = lookup.Sample(*cluster, es.number);
    // Samples that are members already have been counted and normalised with an earlier preset.
    if (cs == nullptr || IsMember(cs->member)) continue;
    std::int32_t a = 0, b = 0;
    ResultRecord r = ExtraWords(ctx, lookup, es.number, emaxII, 669, &a, &b);
    if (!r.ok()) return r;
    cs->member = 1;
    fill.members.push_back(static_cast<std::size_t>(cs - cluster->samples.data()));
    // The total takes the guard words at once, the length only after normalising. For a mono
    // sample of 1000 points and 10 guard words the total grows by 1010; normalising to half the
    // rate takes off 500, and the length becomes 500 + 10, in step with the 510 in the total.
    cluster->sampleWords += static_cast<std::int64_t>(cs->channels) * cs->length + a + b;
    r = LowerClusterSampleRate(ctx, cs->number, lookup, cluster, maxRate, emaxII, 0, nullptr);
    if (!r.ok()) return r;
    // The guard words join the length before any lowering, which rescales
    // the sound alone.
    cs = lookup.Sample(*cluster, es.number);
    cs->length += a + b;
    while (cs->rate > maxRate) {
      int changed = 0;
      r = LowerClusterSampleRate(ctx, cs->number, lookup, cluster, maxRate, emaxII, 1, &changed);
      if (!r.ok()) return r;
      cs = lookup.Sample(*cluster, es.number);
      // A refused step would be refused again, so without this the loop would not end.
      if (changed == 0) break;
    }
  }
  // No more samples than the voices can name.
  if (fill.members.size() > static_cast<std::size_t>(kEmaxVoiceSamples)) return InitResultRecord();
  // Even at the minimum rate the members must fit.
  std::int64_t least = 0;
  // Rejects the preset before any step-by-step lowering when even the lowest rates could not make
  // room.
  for (const std::size_t i : fill.members) least += lookup.LeastWords(ctx, *cluster, i, minRate, emaxII);
  if (least > available) return InitResultRecord();
  if (cluster->sampleWords <= available) {
    if (fits != nullptr) *fits = 1;
    return InitResultRecord();
  }
  // The members are lowered in turn in the cluster's order.
  std::vector<std::size_t> places = fill.members;
  // `members` is in joining order; sorted places give the cluster's order, longest original sample
  // first.
  std::sort(places.begin(), places.end());
  std::vector<std::int32_t> turn;
  for (const std::size_t i : places) turn.push_back(cluster->samples[i].number);
  while (!turn.empty() && cluster->sampleWords > available) {
    // One step for each sample in turn, so that the loss is spread, and a stop as soon as the
    // words fit. With 600, 500 and 200 words and 1000 available, lowering the first to 400 leaves
    // 1100, the second to 350 leaves 950, and the third is not touched.
    for (std::size_t i = 0; i < turn.size() && cluster->sampleWords > available;) {
      int changed = 0;
      ResultRecord r = LowerClusterSampleRate(ctx, turn[i], lookup, cluster, minRate, emaxII, 1, &changed);
      if (!r.ok()) return r;
      // A sample that can go no lower leaves the turn. The next one moves into its place, so `i`
      // stays, and the outer loop ends when none is left.
      if (changed == 0)
        turn.erase(turn.begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
    }
  }
  if (fits != nullptr) *fits = cluster->sampleWords <= available ? 1 : 0;
  return InitResultRecord();
}

// What adding a preset may change in a cluster, kept so that a trial that
// fails leaves the cluster as it was without a copy of all of it: the
// totals, the preset's and its voices' flags, and the samples of the preset
// and of the members (lowerings reach these alone, by the first place of
// their numbers); the samples that joined the members leave them again.
class ClusterTrial {
public:
  // Has to be made before the trial changes anything, since it keeps the values it finds.
  ClusterTrial(const ClusterPreset& entry, const ClusterLookup& lookup, FillingCluster& fill)
      : fill_(fill), parameterBytes_(fill.cluster.parameterBytes), sampleWords_(fill.cluster.sampleWords),
        members_(fill.members.size()) {
    BankCluster& cluster = fill.cluster;
    for (std::size_t i = 0; i < cluster.presets.size(); ++i)
      if (cluster.presets[i].number == entry.number) presets_.emplace_back(i, cluster.presets[i].member);
    for (const ClusterVoice& ev : entry.voices)
      if (const std::vector<std::size_t>* places = lookup.VoicePlaces(ev.number))
        for (const std::size_t at : *places) voices_.emplace_back(at, cluster.voices[at].member);
    const auto keep = [&](std::int32_t number) {
      // The whole entry is kept, as a lowering changes rate, length, channels and state together.
      if (const ClusterSample* cs = lookup.Sample(cluster, number))
        samples_.emplace_back(static_cast<std::size_t>(cs - cluster.samples.data()), *cs);
    };
    for (const ClusterSample& es : entry.samples) keep(es.number);
    // Members from earlier presets are kept too: making room for this preset may lower their
    // rates. Samples that are both the preset's and members are kept twice with equal values.
    for (const std::size_t at : fill.members) keep(cluster.samples[at].number);
  }
  // The kept values back, the earliest kept of a place last.
  void Undo() {
    BankCluster& cluster = fill_.cluster;
    for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) cluster.samples[it->first] = it->second;
    for (auto it = voices_.rbegin(); it != voices_.rend(); ++it) cluster.voices[it->first].member = it->second;
    for (auto it = presets_.rbegin(); it != presets_.rend(); ++it) cluster.presets[it->first].member = it->second;
    cluster.parameterBytes = parameterBytes_;
    cluster.sampleWords = sampleWords_;
    // New members were appended, so cutting the list to its old length removes exactly those.
    fill_.members.resize(members_);
  }

private:
  FillingCluster& fill_;
  std::int32_t parameterBytes_;
  std::int64_t sampleWords_;
  std::size_t members_;
  std::vector<std::pair<std::size_t, std::int32_t>> presets_, voices_;
  std::vector<std::pair<std::size_t, ClusterSample>> samples_;
};

// Either the preset is wholly in the cluster and `added` is 1, or the cluster is as it was before.
// A preset that does not fit is no error: the result is good and `added` is 0.
ResultRecord TryAddPresetToCluster(CallContext& ctx, const ClusterPreset& entry, const InternalBank& bank,
                                   const ClusterLookup& lookup, std::int32_t minRate, std::int32_t maxRate,
                                   std::int64_t available, int emaxII, FillingCluster& fill, int* added) {
  if (added != nullptr) *added = 0;
  ClusterTrial trial(entry, lookup, fill);
  int fits = 0;
  ResultRecord r = AddPresetParametersToCluster(ctx, entry, bank, lookup, &fill.cluster, nullptr, &fits);
  // Samples are tried only once the parameters fit, as lowering rates can not win back parameter
  // bytes.
  if (r.ok() && fits != 0)
    r = AddPresetSamplesToCluster(ctx, entry, lookup, fill, minRate, maxRate, available, emaxII, &fits);
  if (!r.ok() || fits == 0) {
    trial.Undo();
    return r;
  }
  if (added != nullptr) *added = 1;
  return InitResultRecord();
}

} // namespace

namespace {

// With `lists`, when set, the lookups of the bank's clusters shared; else
// they are made and left there.
ResultRecord FillCluster(CallContext& ctx, InternalBank& bank, const PresetDemand& seed, BankCluster* cluster,
                         const ClusterTarget& target, std::int32_t clusterNumber,
                         std::shared_ptr<const ClusterLookup::Lists>* lists) {
  const std::int32_t minRate = target.minRate, maxRate = target.maxRate;
  cluster->number = clusterNumber;
  cluster->parameterBytes = target.reserveB > 0 ? kClusterReserveBytes : kClusterBaseBytes;
  cluster->sampleWords = 0;
  const std::int64_t available = GetEmaxAvailableWords(ctx, target.memoryOption, target.reserveA, target.reserveB);
  const int emaxII = target.memoryOption != 0 ? 1 : 0;
  // Made once the cluster's lists stand and before the first trial. It also reads the presets'
  // states for the partners, so these must not change until the fill is over.
  const ClusterLookup lookup = lists != nullptr && *lists != nullptr ? ClusterLookup(*lists, bank, *cluster)
                                                                     : ClusterLookup(bank, *cluster);
  if (lists != nullptr) *lists = lookup.SharedLists();
  int placed = 0;
  FillingCluster fill(*cluster);
  // The presets come with the most shared samples first. One that does not fit is passed by, and a
  // later one may still find room.
  for (const ClusterPreset& entry : seed.presets) {
    if (placed >= kEmaxBankPresets) break;
    int added = 0;
    ResultRecord r = TryAddPresetToCluster(ctx, entry, bank, lookup, minRate, maxRate, available, emaxII, fill,
                                           &added);
    if (!r.ok()) return r;
    placed += added;
  }
  // The states change only after the last trial, because AddPresetParametersToCluster looks for
  // its entry among the valid presets and reports error 668 when it is not there.
  for (const ClusterPreset& cp : cluster->presets) {
    if (!IsMember(cp.member)) continue;
    for (PresetNode& node : bank.presets)
      if (node.preset && node.preset->status == kItemValid && node.preset->number == cp.number)
        node.preset->status = kPlaced;
  }
  return InitResultRecord();
}

} // namespace

// Leaves the presets it placed at kPlaced; a caller that needs them valid again has to set them
// back, as BuildBankClusters does. On an error no preset's state has changed, but the cluster
// keeps what was added before it.
ResultRecord FillBankCluster(CallContext& ctx, InternalBank& bank, const PresetDemand& seed, BankCluster* cluster,
                             const ClusterTarget& target, std::int32_t clusterNumber) {
  return FillCluster(ctx, bank, seed, cluster, target, clusterNumber, nullptr);
}

// The rounds come to an end because each one takes at least one preset out of the valid ones: it
// is placed in a cluster, or the seed gets a reason status. The bank's presets are changed
// meanwhile, and the placed ones are set back on every way out of the rounds.
ResultRecord BuildBankClusters(CallContext& ctx, InternalBank& bank, BankClusterList* clusters,
                               const ClusterTarget& target, std::int32_t* clusterCount,
                               const ProgressPart& progress) {
  const int progressFlag = progress.progressOn, progressLevel = progress.progressLevel;
  const int progressStep = progress.progressStep, progressShare = progress.progressShare;
  const int memoryOption = target.memoryOption;
  const std::int32_t reserveB = target.reserveB;
  if (clusterCount != nullptr) *clusterCount = 0;
  auto refused = [&]() {
    std::string typeName;
    (void)GetSamplerTypeName(ctx, memoryOption == 0 ? kSamplerEmaxI : kSamplerEmaxII,
                             {.value = memoryOption == 0 ? -1 : memoryOption,
                              .wording = {.keepPunctuation = kKeepPunctuation}},
                             nullptr, &typeName, nullptr); // an unnamed type leaves the name empty
    return MakeResult(667, 'E',
                      Format("Bank %s can not be translated because none of its presets or samples are valid, or "
                             "because all presets contain at least one invalid object, or because none of its "
                             "presets and samples fit into one or more %s banks. Sorry..",
                             bank.name.c_str(), typeName.c_str()));
  };
  if (bank.status >= kItemUnused) return refused();
  if (progressFlag != 0)
    BeginProgressStep(ctx, progressLevel, progressStep + 1, static_cast<double>(bank.presets.size()), progressShare);
  BankClusterList made;
  std::int32_t placedSoFar = 0;
  // Presets rejected with a reason keep it; only the placed ones become valid again.
  auto restore = [&]() {
    for (PresetNode& node : bank.presets)
      if (node.preset && node.preset->status == kPlaced) node.preset->status = kItemValid;
  };
  // Made before the first round, while all presets that can be placed are still valid.
  const PresetReachCache reach(ctx, bank);
  std::shared_ptr<const ClusterLookup::Lists> lists; // every round's cluster state lists the same voices and samples
  for (;;) {
    // Each round fills from the demand listed first; the others are not made.
    PresetDemand seed = NewPresetDemand(ctx);
    std::int32_t count = 0;
    ResultRecord r = reach.FirstDemand(ctx, &seed, &count);
    if (!r.ok()) {
      restore();
      return r;
    }
    if (count == 0) break;
    BankCluster cluster = NewClusterState(ctx, bank);
    // Clusters are numbered from 1. A round that places nothing adds no cluster, so its number is
    // used again and the numbers have no gaps.
    r = FillCluster(ctx, bank, seed, &cluster, target, static_cast<std::int32_t>(made.size()) + 1, &lists);
    if (!r.ok()) {
      restore();
      return r;
    }
    const auto members = std::count_if(cluster.presets.begin(), cluster.presets.end(),
                                       [](const ClusterPreset& cp) { return IsMember(cp.member); });
    if (members == 0) {
      // The seed fits no empty bank: it is left out with its reason, so
      // that the next repetition places something else.
      std::int32_t reason = kItemPresetTooLarge;
      for (const ClusterPreset& entry : seed.presets) {
        if (entry.number != seed.number) continue;
        // A second trial in an empty cluster, of the parameters alone, tells the two reasons
        // apart: if they do not fit by themselves the reason is kItemParametersTooLarge, otherwise
        // it stays kItemPresetTooLarge.
        BankCluster empty = NewClusterState(ctx, bank);
        empty.parameterBytes = reserveB > 0 ? kClusterReserveBytes : kClusterBaseBytes;
        int fits = 1;
        r = AddPresetParametersToCluster(ctx, entry, bank, ClusterLookup(lists, bank, empty), &empty, nullptr, &fits);
        if (r.ok() && fits == 0) reason = kItemParametersTooLarge;
      }
      // Without this the seed would remain valid, be chosen again and keep the loop from ending.
      for (PresetNode& node : bank.presets)
        if (node.preset && node.preset->status == kItemValid && node.preset->number == seed.number)
          node.preset->status = reason;
      continue;
    }
    placedSoFar += static_cast<std::int32_t>(members);
    made.push_back(std::move(cluster));
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, placedSoFar);
  }
  restore();
  // Nothing could be placed: `clusters` is left untouched and the count stays 0.
  if (made.empty()) return refused();
  if (clusterCount != nullptr) *clusterCount = static_cast<std::int32_t>(made.size());
  if (clusters != nullptr) *clusters = std::move(made);
  return InitResultRecord();
}

namespace {

// The copy would hold the source's frames as they are: the same channels,
// as many frames at the target's rate, which keep their pitch there, and a
// file size a copy may have.
bool HoldsPointsAsTheCopy(const WavFileRecord& source, const WavFileRecord& planned) {
  // The test that lets a source file be used in place of a copy; other sample widths and more than
  // two channels always need the copy.
  if (source.bitsPerSample != 16 || source.channels < 1 || source.channels > 2) return false;
  if (planned.channels != source.channels || !FramesKeepTheirPitchAt(source.sampleRate, planned.sampleRate)) return false;
  const std::uint32_t frames = GetWavFrameCount(source);
  const std::uint32_t frameSize = static_cast<std::uint32_t>(planned.channels) * 2;
  // For 16-bit stereo a frame is 4 bytes, so 4000 planned data bytes are 1000 frames, and the
  // source must have just as many. A source without frames is not used in place.
  return frames > 0 && GetWavDataLength(planned) / frameSize == frames && planned.fileSize <= kWavMaxFileSize;
}

} // namespace

namespace {

// PrepareClusterWavFiles, or with `plan` its plan: the files' records and
// sources, none made.
ResultRecord ClusterWavFiles(CallContext& ctx, const BankClusterList& clusters, const InternalBank& bank,
                             WavRecordList& result, std::int32_t* count, WavRecordList* inPlace,
                             ClusterWavPlan* plan) {
  if (count != nullptr) *count = 0;
  const std::int32_t base = GetClusterNumberBase(ctx, clusters);
  const std::string bankName = MakeSafeFileNameTrimmed(ctx, 0, bank.name);
  const ItemsByNumber items(bank);
  WavRecordList made, kept;
  // A plan writes no files, so names given out earlier in the run can not be noticed on disk; this
  // set keeps them apart.
  TakenPathSet taken; // the paths of `made`, kept as the files are made
  std::unordered_map<std::string, WavFileRecord> sourcesRead;
  // On a failure the caller gets empty lists: files already made are removed, or, for a plan, its
  // sources are forgotten.
  auto failed = [&](const ResultRecord& failure) {
    if (plan == nullptr)
      DropTemporaryFiles(ctx, made); // the failure is reported
    else
      plan->sources.clear();
    result.clear();
    if (inPlace != nullptr) inPlace->clear();
    return failure;
  };
  for (const BankCluster& cluster : clusters) {
    std::int32_t k = 0;
    for (std::size_t j = 0; j < cluster.samples.size(); ++j) {
      const ClusterSample& cs = cluster.samples[j];
      if (!IsMember(cs.member)) continue;
      // The file name counts the members, the id uses the place in the list. With base 100, the
      // third member of cluster 2, at place 14, gets a name ending in _2_3 and the id 214. Files
      // used in place count as well, so the names made may skip numbers.
      ++k;
      const InternalSample* s = items.Sample(bank, cs.number);
      if (s == nullptr)
        return failed(MakeResult(kSampleIdNotFound, Format(kSampleIdNotFoundText, cs.number)));
      // A sample in several banks is read once: the files read do not change here.
      auto [known, fresh] = sourcesRead.try_emplace(s->wavPath);
      if (fresh) {
        WavFileRecord& read = known->second;
        read = NewWavRecord(ctx);
        read.path = s->wavPath;
        read.name = GetFileNamePart(ctx, s->wavPath, nullptr);
        const ResultRecord r = ReadWavFile(ctx, 0, read);
        if (!r.ok()) return failed(r);
      }
      const WavFileRecord& source = known->second;
      ResultRecord r = InitResultRecord();
      WavFileRecord target = NewWavRecord(ctx);
      target.id = ComposeNumber(ctx, cluster.number, base, static_cast<std::int32_t>(j));
      target.bitsPerSample = 16;
      target.channels = cs.channels;
      target.sampleRate = cs.rate;
      if (inPlace != nullptr) {
        // Planned on a copy, as planning fills in the record. If it fails here that is no error
        // yet; the sample goes on to the ordinary way below, which reports its own failure.
        WavFileRecord planned = target;
        if (PlanResampledWavRecord(ctx, source, planned).ok() && HoldsPointsAsTheCopy(source, planned)) {
          // The file given stays as it is; its record takes only whole frames.
          WavFileRecord given = source;
          given.id = target.id;
          // dataEnd is the last byte, not the one after it. With data at 44 and 1000 stereo frames
          // it is 44 + 4000 - 1 = 4043; bytes of an incomplete last frame are left out.
          given.dataEnd =
              source.dataStart + GetWavFrameCount(source) * static_cast<std::uint32_t>(source.channels) * 2 - 1;
          kept.push_back(std::move(given));
          continue;
        }
      }
      int found = 0;
      r = MakeTemporaryWavName(ctx, Format("%s_%d_%d", bankName.c_str(), cluster.number, k), taken, &target.name,
                               &target.path, &found);
      if (!r.ok()) return failed(r);
      if (plan == nullptr) {
        r = PrepareWavForImport(ctx, source, target);
      } else {
        // The plan runs the check and fills in the record, but leaves the conversion to
        // ClusterWavPlan. The source is kept under the target's path, which is how PlannedSource
        // finds it again.
        r = CheckWavForImport(ctx, source, target);
        if (r.ok()) r = PlanResampledWavRecord(ctx, source, target);
        if (r.ok()) plan->sources[target.path] = source;
      }
      if (!r.ok()) return failed(r);
      made.push_back(target);
      taken.Add(target.path);
    }
  }
  // Counts the files made or planned, not those used in place.
  if (count != nullptr) *count = static_cast<std::int32_t>(made.size());
  result = std::move(made);
  if (inPlace != nullptr) *inPlace = std::move(kept);
  return InitResultRecord();
}

} // namespace

ResultRecord PrepareClusterWavFiles(CallContext& ctx, const BankClusterList& clusters, const InternalBank& bank,
                                    WavRecordList& result, std::int32_t* count, WavRecordList* inPlace) {
  return ClusterWavFiles(ctx, clusters, bank, result, count, inPlace, nullptr);
}

ResultRecord PlanClusterWavFiles(CallContext& ctx, const BankClusterList& clusters, const InternalBank& bank,
                                 WavRecordList& result, std::int32_t* count, WavRecordList* inPlace,
                                 ClusterWavPlan& plan) {
  // Sources of an earlier plan would otherwise stay beside the new ones.
  plan.sources.clear();
  return ClusterWavFiles(ctx, clusters, bank, result, count, inPlace, &plan);
}

namespace {

// The source of a planned file, or null.
const WavFileRecord* PlannedSource(const std::unordered_map<std::string, WavFileRecord>& sources,
                                   const WavFileRecord& planned) {
  const auto source = sources.find(planned.path);
  return source == sources.end() ? nullptr : &source->second;
}

// A planned file's record as the planning had it before the plan filled it in.
WavFileRecord UnfilledRecord(CallContext& ctx, const WavFileRecord& planned) {
  // Only these fields are carried over from the plan. The rest starts from a new record, so that
  // the making begins as it does in ClusterWavFiles.
  WavFileRecord target = NewWavRecord(ctx);
  target.id = planned.id;
  target.name = planned.name;
  target.path = planned.path;
  target.bitsPerSample = 16;
  target.channels = planned.channels;
  target.sampleRate = planned.sampleRate;
  return target;
}

// The planned files made from their sources: as files, or, given `data`,
// their data chunks in memory.
ResultRecord MakePlanned(CallContext& ctx, const std::unordered_map<std::string, WavFileRecord>& sources,
                         WavRecordList& files, std::vector<std::vector<std::uint8_t>>* data) {
  // Everything is gathered in local lists, so `files` and `data` are replaced only when all files
  // succeeded; after a failure they are as the caller passed them.
  WavRecordList made;
  std::vector<std::vector<std::uint8_t>> chunks;
  ResultRecord r = InitResultRecord();
  for (const WavFileRecord& planned : files) {
    const WavFileRecord* source = PlannedSource(sources, planned);
    if (source == nullptr) {
      r = MakeResult(kSampleIdNotFound, Format(kSampleIdNotFoundText, planned.id));
      break;
    }
    WavFileRecord target = UnfilledRecord(ctx, planned);
    if (data != nullptr) {
      // The chunk is added before it is filled, which keeps chunk i beside record i.
      chunks.emplace_back();
      r = PrepareWavDataForImport(ctx, *source, target, chunks.back());
    } else {
      r = PrepareWavForImport(ctx, *source, target);
    }
    if (!r.ok()) break;
    made.push_back(std::move(target));
  }
  if (!r.ok()) {
    // Only the way through files leaves something on disk to remove; chunks in memory go with the
    // local list.
    if (data == nullptr)
      DropTemporaryFiles(ctx, made); // the failure is reported
    return r;
  }
  files = std::move(made);
  if (data != nullptr) *data = std::move(chunks);
  return r;
}

} // namespace

// The plan itself is not changed, so it can be carried out more than once. Here the planned
// records are replaced by those of the files written.
ResultRecord ClusterWavPlan::Make(CallContext& ctx, WavRecordList& files) const {
  return MakePlanned(ctx, sources, files, nullptr);
}

ResultRecord ClusterWavPlan::MakeData(CallContext& ctx, WavRecordList& files,
                                      std::vector<std::vector<std::uint8_t>>& data) const {
  return MakePlanned(ctx, sources, files, &data);
}

// Makes the data of a single planned file in memory the caller provides. The record is replaced
// only on success, so a failed call leaves it as planned.
ResultRecord ClusterWavPlan::MakeDataInto(CallContext& ctx, WavFileRecord& file, std::span<std::uint8_t> into) const {
  const WavFileRecord* source = PlannedSource(sources, file);
  if (source == nullptr) return MakeResult(kSampleIdNotFound, Format(kSampleIdNotFoundText, file.id));
  WavFileRecord target = UnfilledRecord(ctx, file);
  const ResultRecord r = PrepareWavDataForImport(ctx, *source, target, into);
  if (r.ok()) file = std::move(target);
  return r;
}

} // namespace qorv
