/*
 * Splits an internal bank into clusters that each fit one Emulator II bank. ClusterBankForEii
 * repeatedly collects the presets still to be placed and lets BuildCluster add them one by one;
 * each preset must pass the parameter test and then the sample test. Placed presets are set to
 * kItemInvalid so that the next round passes over them, and go back to kItemValid at the end.
 * Presets that do not fit even an empty cluster get a refusal reason as status, and what only they
 * used is marked as well. The clusters' member flags and running totals carry the state between
 * the steps.
 */
#include "internal/emu2/emu2_bank_split.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "samplers/emu2/emu2_sample_pads.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/emu2/emu2_preset_out.h"
#include "internal/item_lookup.h"
#include "wav/rate_fitting.h"

namespace qorv {

namespace {

constexpr std::int32_t kEiiRate = 27778;
// A cluster starts at 1280 bytes, which leaves 24576 for its presets' parameters and its voices at
// 256 bytes each.
constexpr std::int32_t kEiiClusterParameterLimit = 25856;
constexpr std::int32_t kEiiClusterItemLimit = 99;
// Status of a preset whose parameters alone overflow an empty cluster; the next constant is for
// one that passes that test but still cannot be placed.
constexpr std::int32_t kEiiParametersRefused = 504;
constexpr std::int32_t kEiiTotalRefused = 505;

const InternalSample* ValidClusterSample(const InternalBank& bank, std::int32_t number) {
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid && s.number == number) return &s;
  return nullptr;
}

InternalPreset* ValidClusterPreset(InternalBank& bank, std::int32_t number) {
  for (PresetNode& node : bank.presets)
    if (node.preset && node.preset->status == kItemValid && node.preset->number == number) return &*node.preset;
  return nullptr;
}

// For each wanted number, the first item of the list with that number that
// `takes` accepts, in one walk of the list. The wanted numbers are sorted
// first: each item searches them, it does not walk them all.
template <typename List, typename Takes, typename Found>
void FirstOfEachNumber(const std::vector<ClusterSample>& wanted, List& list, Takes takes, std::vector<Found>& found) {
  // Pairs of number and index in the wanted list. Wanted 7, 3, 7 sorts to (3,1), (7,0), (7,2), so
  // an item numbered 7 fills places 0 and 2 of the result. The caller must pass `found` with the
  // size of `wanted` and filled with nullptr.
  std::vector<std::pair<std::int32_t, std::size_t>> order(wanted.size());
  for (std::size_t i = 0; i < wanted.size(); ++i) order[i] = {wanted[i].number, i};
  std::sort(order.begin(), order.end());
  // Counts the wanted places still empty, so the walk ends as soon as the last is filled.
  std::size_t left = wanted.size();
  for (auto& item : list) {
    if (left == 0) return;
    if (!takes(item)) continue;
    auto it = std::lower_bound(order.begin(), order.end(), std::pair<std::int32_t, std::size_t>{item.number, 0});
    for (; it != order.end() && it->first == item.number; ++it)
      if (found[it->second] == nullptr) found[it->second] = &item, --left;
  }
}

ClusterSample* ClusterSampleEntry(BankCluster& cluster, std::int32_t number) {
  for (ClusterSample& s : cluster.samples)
    if (s.number == number) return &s;
  return nullptr;
}

std::int32_t IncludedPresets(const BankCluster& cluster) {
  return static_cast<std::int32_t>(
      std::count_if(cluster.presets.begin(), cluster.presets.end(), [](const ClusterPreset& p) { return p.member == 1; }));
}

// Marks the voices of a number and their samples as in use by adding kItemInUseMark to the status,
// which keeps the old status recoverable. -1 means that the group has no voice in that slot.
void ReachVoice(CallContext& ctx, InternalBank& bank, const ItemsByNumber& places, std::int32_t number) {
  if (number == -1) return;
  for (const std::size_t i : places.Voices(number)) {
    InternalVoice& v = bank.voices[i];
    // Several groups can share a voice: a second mark would make the old status unrecoverable.
    // Items at or above kItemUnused already have a reason and are passed over too.
    if (v.status >= kItemInUseMark) continue;
    v.status += kItemInUseMark;
    InternalSample* s = places.Sample(bank, VoiceSample(v));
    if (s != nullptr && s->status < kItemInUseMark) s->status += kItemInUseMark;
  }
  (void)ctx;
}

// Ends the marking for one item. A marked status gets its old value back, an unmarked one takes
// the reason, and one at or above kItemUnused keeps the reason it already has.
void CloseReach(std::int32_t& status, std::int32_t reason) {
  if (status >= kItemInUseMark && status < kItemUnused)
    status -= kItemInUseMark;
  else if (status < kItemInUseMark)
    status = reason;
}

} // namespace

void RemarkEiiUnreachedItems(CallContext& ctx, InternalBank& bank, std::int32_t reason, bool groupsTakePreset) {
  // Finds items by number through their place in the bank's lists; this function changes statuses
  // only, so the places stay right.
  const ItemsByNumber places(bank);
  for (PresetNode& node : bank.presets) {
    // A preset counts as kept at every status below kItemUnused, not only at kItemValid, so the
    // items of such a preset stay reached.
    if (!node.preset || node.preset->status >= kItemUnused) continue;
    node.preset->status += kItemInUseMark;
    for (InternalVoicegroup& g : node.preset->voicegroups) {
      if (g.status >= kItemUnused) continue;
      g.status += kItemInUseMark;
      ReachVoice(ctx, bank, places, g.priVoice);
      ReachVoice(ctx, bank, places, g.secVoice);
    }
  }
  for (PresetNode& node : bank.presets) {
    if (!node.preset) continue;
    InternalPreset& p = *node.preset;
    const std::int32_t own = p.status; // read before the mark comes off
    if (p.status >= kItemInUseMark && p.status < kItemUnused) p.status -= kItemInUseMark;
    // In a kept preset each group below kItemUnused carries the mark by now, so the preset's own
    // status is handed on only to groups of a preset that is itself left out.
    for (InternalVoicegroup& g : p.voicegroups) CloseReach(g.status, groupsTakePreset ? own : reason);
  }
  for (InternalVoice& v : bank.voices) CloseReach(v.status, reason);
  for (InternalSample& s : bank.samples) CloseReach(s.status, reason);
}

namespace {

// The downgrade of a cluster's entry of a sample (nullptr when it has none);
// `valid` finds the bank's valid sample of the number when the rate needs it.
template <typename ValidSample>
ResultRecord DowngradeClusterEntry(CallContext& ctx, std::int32_t sampleNumber, ClusterSample* e, ValidSample valid,
                                   BankCluster* cluster, int rateRequest, int channelRequest, int* rateChanged,
                                   int* channelsChanged) {
  if (rateChanged != nullptr) *rateChanged = 0;
  if (channelsChanged != nullptr) *channelsChanged = 0;
  if (e == nullptr)
    return MakeResult(635, 'F',
                      Format("Internal problem: sample downgrade requested for unexisting sample (%d)", sampleNumber));
  if (e->member != 1)
    return MakeResult(636, 'F',
                      Format("Internal problem: sample downgrade requested for unused sample (%d)", sampleNumber));
  // A rate state of -1 means not yet normalized. Request 0 normalizes and is allowed only in that
  // state; requests 1 and -1 are steps that need it done before; 9999 leaves the rate alone.
  if ((rateRequest == 1 || rateRequest == -1) && e->rateState == -1)
    return MakeResult(kEmuIIRateNotNormalized,
                      Format(kEmuIIRateNotNormalizedText,
                             sampleNumber));
  if (rateRequest == 0 && e->rateState != -1)
    return MakeResult(654, 'F',
                      Format("Internal problem: samplerate normalizing is impossible since conversion has already "
                             "been done (sample %d)",
                             sampleNumber));
  int before = 0, after = 0;
  if (rateRequest != 9999) {
    const InternalSample* s = valid();
    if (s == nullptr)
      return MakeResult(658, 'F',
                        Format("Consistency error: sample %d not found for samplerate conversion during Emu-II "
                               "translation.",
                               sampleNumber));
    (void)ComputeEiiSamplePads(ctx, *s, 1, &before, &after); // never fails
  }
  const std::int32_t old = e->length;
  std::int32_t length = old;
  if (rateRequest == 0) {
    // Before normalizing, the entry's length has no pads, so the whole of it is rescaled and the
    // pads are added afterwards. A rate of 0 or less cannot be rescaled from, so the length stays
    // and only gains the pads.
    length = before + after + (e->rate > 0 ? RescaleBySampleRate(ctx, old, e->rate, kEiiRate) : old);
    e->rateState = 0;
    if (rateChanged != nullptr) *rateChanged = e->rate != kEiiRate ? 1 : 0;
  } else if (rateRequest != 9999 && e->rate != kEiiRate) {
    // Here the length already includes the pads. They come off before rescaling and go back on
    // after it, since their size does not scale with the rate.
    length = before + after + RescaleBySampleRate(ctx, old - before - after, e->rate, kEiiRate);
    e->rateState += rateRequest;
    if (rateChanged != nullptr) *rateChanged = 1;
  }
  std::int64_t factor = 0;
  if (channelRequest != 9999 && e->channels > 1) {
    factor = 1 - e->channels;
    // -1 stands for no channel request so far; it becomes 0 first so that the requests add up from
    // zero.
    if (e->spare == -1) e->spare = 0;
    e->spare += channelRequest;
    if (channelsChanged != nullptr) *channelsChanged = 1;
  }
  const std::int64_t change = static_cast<std::int64_t>(length) - old;
  // length - change is the old length, so this takes away the dropped channels at the old length
  // and then applies the length change to the one left. Two channels of 1000 words with 20 words
  // of pads were counted as 2020; at a new length of 720 the sum adds -1000 - 280 and leaves 740.
  cluster->sampleWords += (length - change) * factor + change;
  e->length = length;
  if (factor != 0) e->channels = 1;
  e->rate = kEiiRate;
  return InitResultRecord();
}

} // namespace

ResultRecord DowngradeEiiClusterSample(CallContext& ctx, std::int32_t sampleNumber, const InternalBank& bank,
                                       BankCluster* cluster, std::int32_t, int rateRequest, int channelRequest,
                                       int* rateChanged, int* channelsChanged) {
  // The bank's sample is looked up through the lambda, so the search runs only when a rate request
  // needs the pads.
  return DowngradeClusterEntry(
      ctx, sampleNumber, ClusterSampleEntry(*cluster, sampleNumber),
      [&] { return ValidClusterSample(bank, sampleNumber); }, cluster, rateRequest, channelRequest, rateChanged,
      channelsChanged);
}

namespace {

// The parameter sizes of presets as the split has worked them out: a
// preset's size depends only on its own groups and voices, which the split
// changes only where it remarks unreached items (and then forgets them).
using EiiPresetSizes = std::unordered_map<std::int32_t, std::int32_t>;

// What one cluster's build looks up for every preset it tries: the places
// of the cluster's entries by number (the entries keep their order while
// the cluster grows) and of the bank's items (the bank's lists keep their
// items; their states are read where they are looked up).
class EiiClusterPlaces {
public:
  EiiClusterPlaces(const BankCluster& cluster, const ItemsByNumber& bank) : bank_(bank) {
    // try_emplace keeps the first entry of a duplicated number, as ClusterSampleEntry does.
    // Presets and voices keep all their entries, since each entry of a number joins the cluster.
    for (std::size_t i = 0; i < cluster.samples.size(); ++i) entries_.try_emplace(cluster.samples[i].number, i);
    for (std::size_t i = 0; i < cluster.presets.size(); ++i) presets_.push_back({cluster.presets[i].number, i});
    for (std::size_t i = 0; i < cluster.voices.size(); ++i) voices_.push_back({cluster.voices[i].number, i});
    std::sort(presets_.begin(), presets_.end());
    std::sort(voices_.begin(), voices_.end());
  }
  // Every entry of the number, in list order.
  template <typename Entry>
  void EachPreset(std::int32_t number, std::vector<ClusterPreset>& list, Entry entry) const {
    for (auto [it, end] = Range(presets_, number); it != end; ++it) entry(list[it->second]);
  }
  template <typename Entry>
  void EachVoice(std::int32_t number, std::vector<ClusterVoice>& list, Entry entry) const {
    for (auto [it, end] = Range(voices_, number); it != end; ++it) entry(list[it->second]);
  }
  bool ValidPreset(const InternalBank& bank, std::int32_t number) const {
    // The status is read at each call, not stored, because presets change status while clusters
    // are built.
    for (const std::size_t i : bank_.Presets(number))
      if (bank.presets[i].preset->status == kItemValid) return true;
    return false;
  }
  ClusterSample* Entry(BankCluster& cluster, std::int32_t number) const {
    const auto it = entries_.find(number);
    return it == entries_.end() ? nullptr : &cluster.samples[it->second];
  }
  const ItemsByNumber& Bank() const { return bank_; }
  const InternalSample* Valid(const InternalBank& bank, std::int32_t number) const {
    for (const std::size_t i : bank_.Samples(number))
      if (bank.samples[i].status == kItemValid) return &bank.samples[i];
    return nullptr;
  }

private:
  using Places = std::vector<std::pair<std::int32_t, std::size_t>>; // sorted by number, then place
  static std::pair<Places::const_iterator, Places::const_iterator> Range(const Places& places, std::int32_t number) {
    // Index 0 is the lowest possible second part, so the search stops at the number's first pair.
    // An absent number gives an empty range.
    const auto low = std::lower_bound(places.begin(), places.end(), std::pair<std::int32_t, std::size_t>{number, 0});
    auto high = low;
    while (high != places.end() && high->first == number) ++high;
    return {low, high};
  }
  std::unordered_map<std::int32_t, std::size_t> entries_; // the first entry of each number
  Places presets_, voices_;
  // Held by reference: the bank's index must outlive this object.
  const ItemsByNumber& bank_;
};

// What a preset's trial changed in a cluster it was tried in, put back
// where the preset does not fit: the cluster is tried in place, not in a
// copy of its lists of the bank's every preset, voice and sample.
class TrialUndo {
public:
  // Takes the totals as they are now, so it must be made before the trial changes the cluster.
  explicit TrialUndo(const BankCluster& cluster)
      : parameterBytes_(cluster.parameterBytes), sampleWords_(cluster.sampleWords) {}
  // Call before the change, as the current value is what gets saved. The address points into the
  // cluster's lists, which must not grow or shrink until the trial is over.
  void Member(std::int32_t& member) { members_.emplace_back(&member, member); }
  // Saves the whole entry, because a trial changes its length, rate, channels and states as well
  // as its membership.
  void Sample(ClusterSample& entry) { samples_.emplace_back(&entry, entry); }
  // Last change first, so that a field changed twice gets its first value.
  void PutBack(BankCluster& cluster) const {
    for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) *it->first = it->second;
    for (auto it = members_.rbegin(); it != members_.rend(); ++it) *it->first = it->second;
    cluster.parameterBytes = parameterBytes_;
    cluster.sampleWords = sampleWords_;
  }

private:
  std::int32_t parameterBytes_;
  std::int64_t sampleWords_;
  std::vector<std::pair<std::int32_t*, std::int32_t>> members_;
  std::vector<std::pair<ClusterSample*, ClusterSample>> samples_;
};

// Joins a preset and its voices to the trial cluster and tests the parameter memory and the voice
// count. The members and bytes are added even when the answer is that it does not fit, so the
// caller must throw the trial away or undo it.
ResultRecord FitParameters(CallContext& ctx, const ClusterPreset& preset, const InternalBank& bank,
                           BankCluster* trial, std::int32_t* bytesAdded, int* fits, EiiPresetSizes* sizes,
                           const EiiClusterPlaces* places = nullptr, TrialUndo* undo = nullptr) {
  if (bytesAdded != nullptr) *bytesAdded = 0;
  if (fits != nullptr) *fits = 0;
  bool known = false;
  if (places != nullptr) {
    known = places->ValidPreset(bank, preset.number);
  } else {
    for (const PresetNode& node : bank.presets)
      known = known || (node.preset && node.preset->status == kItemValid && node.preset->number == preset.number);
  }
  if (!known)
    return MakeResult(1822, 'F', "Consistency error. Requested preset not found during bank clustering process.");
  if (places != nullptr) {
    places->EachPreset(preset.number, trial->presets, [undo](ClusterPreset& p) {
      if (undo != nullptr) undo->Member(p.member);
      p.member = 1;
    });
  } else {
    for (ClusterPreset& p : trial->presets)
      if (p.number == preset.number) p.member = 1;
  }
  std::int32_t size = 0;
  // Without a size store this is only an empty iterator; the test below checks the store first and
  // so never compares it.
  const auto stored = sizes != nullptr ? sizes->find(preset.number) : EiiPresetSizes::iterator();
  if (sizes != nullptr && stored != sizes->end()) {
    size = stored->second;
  } else {
    ResultRecord r = ComputeEiiPresetParameterSize(ctx, 0, &preset, preset.number, bank, &size,
                                                   places != nullptr ? &places->Bank() : nullptr);
    if (!r.ok()) return r;
    if (sizes != nullptr) sizes->emplace(preset.number, size);
  }
  // Every entry of a wanted number joins, found through the places or in
  // one walk of the entries.
  std::int32_t added = 0;
  if (places != nullptr) {
    for (const ClusterVoice& w : preset.voices)
      places->EachVoice(w.number, trial->voices, [&](ClusterVoice& v) {
        // A voice already in the cluster is shared and costs nothing more. This also keeps a voice
        // that the preset lists twice from being counted twice.
        if (v.member == 1) return;
        if (undo != nullptr) undo->Member(v.member);
        v.member = 1, ++added;
      });
  } else {
    std::vector<std::int32_t> wanted;
    for (const ClusterVoice& w : preset.voices) wanted.push_back(w.number);
    // The binary search below needs sorted numbers; the comparison with the first and last of them
    // rules out most far-off entries cheaply.
    std::sort(wanted.begin(), wanted.end());
    for (ClusterVoice& v : trial->voices)
      if (v.member != 1 && !wanted.empty() && v.number >= wanted.front() && v.number <= wanted.back() &&
          std::binary_search(wanted.begin(), wanted.end(), v.number)) {
        v.member = 1;
        ++added;
      }
  }
  // A preset of 300 bytes that brings two new voices costs 300 + 512 = 812 bytes; if another
  // preset had already brought both, it would cost 300.
  const std::int32_t bytes = size + 256 * added;
  const auto voices = std::count_if(trial->voices.begin(), trial->voices.end(),
                                    [](const ClusterVoice& v) { return v.member == 1; });
  if (fits != nullptr)
    *fits = voices <= kEiiClusterItemLimit && trial->parameterBytes + bytes <= kEiiClusterParameterLimit ? 1 : 0;
  trial->parameterBytes += bytes;
  if (bytesAdded != nullptr) *bytesAdded = bytes;
  return InitResultRecord();
}

} // namespace

ResultRecord FitEiiClusterParameters(CallContext& ctx, const ClusterPreset& preset, const InternalBank& bank,
                                     BankCluster* trial, std::int32_t* bytesAdded, int* fits) {
  // Neither stores sizes nor records changes, so `trial` stays changed whatever the answer; pass a
  // cluster that can be discarded.
  return FitParameters(ctx, preset, bank, trial, bytesAdded, fits, nullptr);
}

namespace {

// Joins the preset's samples to the trial and tests the sample count and the bank's total memory.
// It relies on FitParameters having run first, because the total includes the parameter bytes
// added there.
ResultRecord FitSamples(CallContext& ctx, const ClusterPreset& preset, const InternalBank& bank, BankCluster* trial,
                        int* fits, const EiiClusterPlaces* places, TrialUndo* undo = nullptr) {
  if (fits != nullptr) *fits = 0;
  // The entries and the valid samples of the preset's samples, each list
  // walked once for all of them (the lists hold every sample of the bank),
  // or found through the cluster's places.
  const std::size_t count = preset.samples.size();
  std::vector<ClusterSample*> entries(count, nullptr);
  std::vector<const InternalSample*> valids(count, nullptr);
  if (places != nullptr) {
    for (std::size_t i = 0; i < count; ++i) {
      entries[i] = places->Entry(*trial, preset.samples[i].number);
      valids[i] = places->Valid(bank, preset.samples[i].number);
    }
  } else {
    FirstOfEachNumber(preset.samples, trial->samples, [](const ClusterSample&) { return true; }, entries);
    FirstOfEachNumber(preset.samples, bank.samples, [](const InternalSample& s) { return s.status == kItemValid; },
                      valids);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const ClusterSample& wanted = preset.samples[i];
    ClusterSample* e = entries[i];
    // Samples shared with a preset placed earlier are already counted. A number listed twice in
    // this preset leads to the same entry and is passed over the second time.
    if (e != nullptr && e->member == 1) continue;
    const InternalSample* s = valids[i];
    if (s == nullptr || e == nullptr)
      return MakeResult(659, 'F', Format("Inconsistency error. Sample %d not found during multibank Emu-II translation.",
                                         wanted.number));
    int before = 0, after = 0;
    (void)ComputeEiiSamplePads(ctx, *s, 1, &before, &after); // never fails
    // Must come before the membership and the downgrade. If the entry kept its changed rate state
    // after a failed trial, the next preset using this sample would be refused as already
    // normalized.
    if (undo != nullptr) undo->Sample(*e);
    e->member = 1;
    // Counts the sample first at its full channels and old length; the downgrade right after
    // corrects this total by the difference, so the two steps belong together.
    trial->sampleWords += static_cast<std::int64_t>(e->channels) * e->length + before + after;
    ResultRecord r = DowngradeClusterEntry(ctx, wanted.number, e, [s] { return s; }, trial, 0, 0, nullptr, nullptr);
    if (!r.ok()) return r;
  }
  // Every included sample is now one channel at the one rate: the further
  // rate and channel steps would change nothing.
  const auto samples = std::count_if(trial->samples.begin(), trial->samples.end(),
                                     [](const ClusterSample& s) { return s.member == 1; });
  if (fits != nullptr)
    *fits = samples <= kEiiClusterItemLimit && trial->parameterBytes + trial->sampleWords <= kEiiBankMemoryTop ? 1 : 0;
  return InitResultRecord();
}

} // namespace

ResultRecord FitEiiClusterSamples(CallContext& ctx, const ClusterPreset& preset, const InternalBank& bank,
                                  BankCluster* trial, std::int32_t, int* fits) {
  return FitSamples(ctx, preset, bank, trial, fits, nullptr);
}

namespace {

// Adds a preset to the cluster entirely or not at all. Not fitting is no error: the result is good
// and *added stays 0. With places the cluster itself is tried and restored; without them a copy is
// tried.
ResultRecord TryAddPreset(CallContext& ctx, const ClusterPreset& preset, const InternalBank& bank, std::int32_t,
                          BankCluster* cluster, int* added, EiiPresetSizes* sizes,
                          const EiiClusterPlaces* places = nullptr) {
  if (added != nullptr) *added = 0;
  int fits = 0;
  if (places != nullptr) {
    // Tried in place: what a preset that does not fit changed goes back.
    TrialUndo undo(*cluster);
    ResultRecord r = FitParameters(ctx, preset, bank, cluster, nullptr, &fits, sizes, places, &undo);
    // Samples are tested only once the parameters fit; FitSamples then sets `fits` again, so the
    // last test run decides.
    if (r.ok() && fits == 1) r = FitSamples(ctx, preset, bank, cluster, &fits, places, &undo);
    // An error also restores the cluster, so the caller gets it back as it was before this preset.
    if (!r.ok() || fits != 1) undo.PutBack(*cluster);
    if (!r.ok()) return r;
    if (fits == 1 && added != nullptr) *added = 1;
    return InitResultRecord();
  }
  BankCluster trial = *cluster;
  ResultRecord r = FitParameters(ctx, preset, bank, &trial, nullptr, &fits, sizes, places);
  if (r.ok() && fits == 1) r = FitSamples(ctx, preset, bank, &trial, &fits, places);
  if (!r.ok()) return r;
  if (fits == 1) {
    *cluster = std::move(trial);
    if (added != nullptr) *added = 1;
  }
  return InitResultRecord();
}

// Fills one cluster greedily in the order of the demand. A preset that does not fit is passed over
// and later ones are still tried, so a small preset can follow a large one that was left out.
ResultRecord BuildCluster(CallContext& ctx, InternalBank& bank, const PresetDemand& demand, BankCluster* cluster,
                          std::int32_t rate, std::int32_t clusterNumber, EiiPresetSizes* sizes,
                          const ItemsByNumber* bankPlaces = nullptr) {
  const PresetDemand work = demand;
  cluster->number = clusterNumber;
  cluster->parameterBytes = 1280;
  cluster->sampleWords = 0;
  std::optional<EiiClusterPlaces> places;
  // Built once from the cluster's full entry lists. Trials only change fields of those entries, so
  // the stored places hold for the whole build.
  if (bankPlaces != nullptr) places.emplace(*cluster, *bankPlaces);
  std::int32_t placed = 0;
  for (const ClusterPreset& p : work.presets) {
    if (placed >= kEiiClusterPresetLimit) break;
    int added = 0;
    ResultRecord r = TryAddPreset(ctx, p, bank, rate, cluster, &added, sizes, places ? &*places : nullptr);
    if (!r.ok()) return r;
    placed += added;
  }
  // Takes the placed presets out of the next demand. This happens only after all trials have
  // succeeded, so an error above leaves the bank's statuses alone.
  for (const ClusterPreset& p : cluster->presets) {
    if (p.member != 1) continue;
    InternalPreset* q = ValidClusterPreset(bank, p.number);
    if (q != nullptr) q->status = kItemInvalid;
  }
  return InitResultRecord();
}

} // namespace

ResultRecord TryAddPresetToEiiCluster(CallContext& ctx, const ClusterPreset& preset, const InternalBank& bank,
                                      std::int32_t rate, BankCluster* cluster, int* added) {
  return TryAddPreset(ctx, preset, bank, rate, cluster, added, nullptr);
}

// Leaves the placed presets at kItemInvalid in the bank; only ClusterBankForEii sets them back, so
// a direct caller has to handle that itself.
ResultRecord BuildEiiCluster(CallContext& ctx, InternalBank& bank, const PresetDemand& demand, BankCluster* cluster,
                             std::int32_t rate, std::int32_t clusterNumber) {
  return BuildCluster(ctx, bank, demand, cluster, rate, clusterNumber, nullptr);
}

ResultRecord ClusterBankForEii(CallContext& ctx, InternalBank& bank, BankClusterList* clusters, std::int32_t rate,
                               std::int32_t* count, const ProgressPart& progress) {
  if (count != nullptr) *count = 0;
  std::string typeName;
  // The name is needed only for the refusal text, but a failed lookup ends the split before
  // anything is changed.
  ResultRecord r =
      GetSamplerTypeName(ctx, kSamplerEmulatorII, {.wording = kLongCapitalsWording}, nullptr, &typeName, nullptr);
  if (!r.ok()) return r;
  const auto refuse = [&] {
    return MakeResult(634, 'E',
                      Format("Bank %s can not be translated because none of its presets or samples are valid, or "
                             "because all presets contain at least one invalid object, or because none of its presets "
                             "and samples can be compressed into one or more %s banks. Sorry...",
                             bank.name.c_str(), typeName.c_str()));
  };
  if (bank.status >= kItemUnused) return refuse();
  if (progress.progressOn != 0)
    BeginProgressStep(ctx, progress.progressLevel, progress.progressStep + 1, static_cast<double>(bank.presetCount),
                      progress.progressShare);
  BankClusterList made;
  std::int32_t reported = 0;
  // Kept across rounds, since a preset left out of one cluster is offered again for the next with
  // the same size.
  EiiPresetSizes sizes;
  FirstPresetDemands demands;
  // The bank's lists keep their items while the clusters are made.
  const ItemsByNumber places(bank);
  // Each round that continues either places at least one preset or gives every offered preset a
  // refusal status, so the demand shrinks until it is empty.
  while (r.ok()) {
    // Each round builds from the demand listed first; the others are not made.
    PresetDemand first = NewPresetDemand(ctx);
    std::int32_t demandCount = 0;
    r = demands.Collect(ctx, bank, &first, &demandCount);
    if (!r.ok() || demandCount == 0 || first.presets.empty()) break;
    BankCluster state = NewClusterState(ctx, bank);
    // The number follows the clusters kept so far, so a round that places nothing leaves no gap in
    // the numbering.
    r = BuildCluster(ctx, bank, first, &state, rate, static_cast<std::int32_t>(made.size()) + 1, &sizes, &places);
    if (!r.ok()) break;
    if (IncludedPresets(state) == 0) {
      // None of them fits even an empty bank (whose test counts a voice at
      // 256 bytes and the pads twice, above the marking passes' estimate):
      // each keeps the reason it fails by, so the loop cannot offer it again.
      for (const ClusterPreset& p : first.presets) {
        // A fresh cluster for each preset, so that it is measured alone: leftovers of the one
        // before would turn a total that is too large into a parameter refusal.
        BankCluster trial = NewClusterState(ctx, bank);
        trial.parameterBytes = 1280;
        trial.sampleWords = 0;
        int fits = 0;
        r = FitEiiClusterParameters(ctx, p, bank, &trial, nullptr, &fits);
        if (!r.ok()) break;
        InternalPreset* q = ValidClusterPreset(bank, p.number);
        // If the parameters fit alone, it was the later sample test that failed, hence the refusal
        // for the total.
        if (q != nullptr) q->status = fits == 1 ? kEiiTotalRefused : kEiiParametersRefused;
      }
      // Items that only refused presets used take the total's reason, while the groups take the
      // reason of their own preset.
      if (r.ok()) RemarkEiiUnreachedItems(ctx, bank, kEiiTotalRefused, true);
      // The statuses of groups and voices have just changed, so sizes worked out before may no
      // longer hold.
      sizes.clear();
      continue;
    }
    made.push_back(std::move(state));
    // Reads the stored cluster because `state` has been moved from.
    reported += IncludedPresets(made.back());
    if (progress.progressOn != 0) AdvanceProgress(ctx, 0, progress.progressLevel, progress.progressStep + 1, reported);
  }
  if (progress.progressOn != 0)
    AdvanceProgress(ctx, 0, progress.progressLevel, progress.progressStep + 1, bank.presetCount);
  // Only the presets placed here go back to 1: a preset that came in with
  // status 2 stays invalid.
  for (const BankCluster& c : made)
    for (const ClusterPreset& p : c.presets) {
      // Runs before the error check below, so that the clusters made before a failure also give
      // their presets back to the bank.
      if (p.member != 1) continue;
      for (PresetNode& node : bank.presets)
        if (node.preset && node.preset->number == p.number && node.preset->status == kItemInvalid) {
          node.preset->status = kItemValid;
          // One status is restored for each placed entry; further presets with the same number are
          // left as they are.
          break;
        }
    }
  if (!r.ok()) return r;
  // No cluster at all means that every preset was refused or none was offered. *count is then 0
  // and *clusters is untouched, as both are set only on success.
  if (made.empty()) return refuse();
  if (count != nullptr) *count = static_cast<std::int32_t>(made.size());
  if (clusters != nullptr) *clusters = std::move(made);
  return InitResultRecord();
}

} // namespace qorv
