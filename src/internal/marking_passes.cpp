/*
 * Walks a bank along the chain of preset, voicegroup, voice and sample and writes a reason status
 * on the items each pass rejects. A status below kItemUnused counts as usable. The reach passes
 * add kItemInUseMark to what they arrive at, then take the marks off and give the reason to what
 * stayed unmarked. The other passes gather the numbers of usable items in sets and test items
 * against them, so the order of the loops within a pass decides how far a rejection spreads.
 */
#include "internal/marking_passes.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/item_edit.h"
#include "internal/item_lookup.h"
#include "records/sampler_family.h"

namespace qorv {

namespace {

bool Usable(std::int32_t status) { return status < kItemUnused; }
// Such a group is passed over when voices are missed: it gets no status for that, but it does not
// keep its preset usable either.
bool BothLayersEmpty(const InternalVoicegroup& g) { return g.priVoice == -1 && g.secVoice == -1; }

// Ends a reach pass for one item. With the mark at 400 and kItemUnused at 500, 401 goes back to 1,
// an unmarked 1 becomes `reason`, and 506 stays. A status must be below 100 before it is marked,
// as 400 + 100 would already read as unused.
void CloseReachMark(std::int32_t& status, std::int32_t reason) {
  if (status >= kItemInUseMark && status < kItemUnused)
    status -= kItemInUseMark;
  else if (status < kItemInUseMark)
    status = reason;
}

// The first sample of each number, as FindSample finds it: a pass that
// follows every voice to its sample asks once per voice.
using FirstSamples = std::unordered_map<std::int32_t, InternalSample*>;

// emplace leaves an existing key alone, so the first sample of a number wins. The map points into
// bank.samples and holds only while no sample is added or removed.
FirstSamples FirstSamplesOf(InternalBank& bank) {
  FirstSamples first;
  first.reserve(bank.samples.size());
  for (InternalSample& s : bank.samples) first.emplace(s.number, &s);
  return first;
}

// Marks the voice and its sample as reached (a voice of status 0 is not
// followed to its sample).
void ReachVoice(CallContext& ctx, InternalBank& bank, InternalVoice& voice, const FirstSamples* samples = nullptr) {
  // Marked already, or at a reason status. A second mark would turn 401 into 801, which
  // CloseReachMark leaves standing like a reason.
  if (voice.status >= kItemInUseMark) return;
  const bool follow = voice.status != kItemEmpty;
  voice.status += kItemInUseMark;
  if (!follow) return;
  InternalSample* sample = nullptr;
  if (samples == nullptr) {
    sample = FindSample(ctx, bank, VoiceSample(voice));
  } else if (const auto found = samples->find(VoiceSample(voice)); found != samples->end()) {
    sample = found->second;
  }
  // Several voices may play one sample; the test marks it once and leaves a reason status alone.
  if (sample != nullptr && sample->status < kItemInUseMark) sample->status += kItemInUseMark;
}

// Gives `status` to every usable voicegroup that plays no usable voice and,
// when `presets` is set, to every preset left without a usable voicegroup.
void MarkGroupsWithoutVoices(InternalBank& bank, std::int32_t status, bool presets) {
  // The groups change no voice: the numbers of the usable ones, gathered once.
  std::unordered_set<std::int32_t> usableVoices;
  for (const InternalVoice& v : bank.voices)
    if (Usable(v.status)) usableVoices.insert(v.number);
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || !Usable(preset->status)) continue;
    bool usable = false;
    for (InternalVoicegroup& g : preset->voicegroups) {
      // A group skipped here does not set `usable`, so a preset whose groups are all unusable or
      // empty, or that has none, gets the status below.
      if (!Usable(g.status) || BothLayersEmpty(g)) continue;
      if (usableVoices.count(g.priVoice) != 0 || usableVoices.count(g.secVoice) != 0)
        usable = true;
      else
        g.status = status;
    }
    if (presets && !usable) preset->status = status;
  }
}

} // namespace

// Marks from the valid presets downwards, then has ResetStatusMarks close the marks with
// kItemUnused. A preset of another usable status starts no walk.
ResultRecord MarkUsedItems(CallContext& ctx, InternalBank& bank) {
  // The voices of each number and the samples, indexed once: marking a voice
  // or sample reached changes no number.
  std::unordered_map<std::int32_t, std::vector<InternalVoice*>> voicesOf;
  for (InternalVoice& voice : bank.voices) voicesOf[voice.number].push_back(&voice);
  const FirstSamples samples = FirstSamplesOf(bank);
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || preset->status != kItemValid) continue;
    preset->status += kItemInUseMark;
    for (InternalVoicegroup& g : preset->voicegroups) {
      if (!Usable(g.status)) continue;
      // Groups must come in unmarked: one at 401 would still pass Usable and be raised to 801.
      g.status += kItemInUseMark;
      if (BothLayersEmpty(g)) continue;
      const auto reach = [&](std::int32_t number) {
        if (const auto found = voicesOf.find(number); found != voicesOf.end())
          for (InternalVoice* voice : found->second) ReachVoice(ctx, bank, *voice, &samples);
      };
      reach(g.priVoice);
      if (g.secVoice != g.priVoice) reach(g.secVoice);
    }
  }
  return ResetStatusMarks(ctx, bank, kItemUnused);
}

// A preset with a reason status still counts as a preset here; only kItemEmpty does not. A sample
// has to be exactly kItemValid.
bool HoldsSamplesWithoutPresets(const InternalBank& bank) {
  const bool preset = std::any_of(bank.presets.begin(), bank.presets.end(),
                                  [](const PresetNode& n) { return n.preset && n.preset->status != kItemEmpty; });
  const bool sample = std::any_of(bank.samples.begin(), bank.samples.end(),
                                  [](const InternalSample& s) { return s.status == kItemValid; });
  return sample && !preset;
}

// Works from the samples up: voices lose their status first, then groups by the voices left, then
// presets by the groups left. In another order a group would be judged by voices not yet marked.
ResultRecord MarkMissingReferences(CallContext& ctx, InternalBank& bank) {
  std::unordered_set<std::int32_t> usableSamples;
  for (const InternalSample& s : bank.samples)
    if (Usable(s.status)) usableSamples.insert(s.number);
  for (InternalVoice& voice : bank.voices)
    if (Usable(voice.status) && usableSamples.count(VoiceSample(voice)) == 0) voice.status = kItemMissingSample;
  MarkGroupsWithoutVoices(bank, kItemMissingSample, true);
  const bool anyPreset = std::any_of(bank.presets.begin(), bank.presets.end(), [](const PresetNode& n) {
    return n.preset && Usable(n.preset->status);
  });
  const bool anySample = std::any_of(bank.samples.begin(), bank.samples.end(),
                                     [](const InternalSample& s) { return Usable(s.status); });
  // Usable samples alone keep the bank's status, even with no preset left.
  if (!anyPreset && !anySample) bank.status = kItemMissingSample;
  (void)ctx;
  return InitResultRecord();
}

// Works from the presets down. Voices are marked before `sounded` is gathered, so a sample played
// only by voices rejected here is rejected in the same pass, provided `status` is kItemUnused or
// more.
ResultRecord MarkUnusedVoicesAndSamples(CallContext&, InternalBank& bank, std::int32_t status) {
  // What the usable voicegroups of usable presets play, then what the usable
  // voices play, each gathered once: the presets change nothing here, and
  // the samples are looked at after the voices.
  std::unordered_set<std::int32_t> played;
  for (const PresetNode& node : bank.presets) {
    const InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || !Usable(preset->status)) continue;
    for (const InternalVoicegroup& g : preset->voicegroups)
      if (Usable(g.status)) {
        played.insert(g.priVoice);
        played.insert(g.secVoice);
      }
  }
  for (InternalVoice& voice : bank.voices) {
    if (!Usable(voice.status) && voice.status != kItemKept) continue;
    if (played.count(voice.number) == 0) voice.status = status;
  }
  std::unordered_set<std::int32_t> sounded;
  // A voice at kItemKept is not usable, so it does not count as a use of its sample.
  for (const InternalVoice& v : bank.voices)
    if (Usable(v.status)) sounded.insert(VoiceSample(v));
  for (InternalSample& sample : bank.samples) {
    if (!Usable(sample.status) && sample.status != kItemKept) continue;
    if (sounded.count(sample.number) == 0) sample.status = status;
  }
  return InitResultRecord();
}

ResultRecord MarkOversizedSamples(CallContext& ctx, InternalBank& bank, SamplerType samplerType, int subtype,
                                  int sizeOption, int presetMode) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, subtype, &info);
  if (!r.ok()) return r;
  const std::int64_t limit = info.MaxSamplePoints;
  const SamplerFamily* family = FamilyOf(ctx, samplerType);
  if (family == nullptr || family->oversizeSampleSize == nullptr) return r;
  auto sizeOf = [&](const SampleInfo& s, int own, std::int64_t* size) {
    return family->oversizeSampleSize(ctx, s, own, sizeOption, size);
  };
  // The valid voices with a cut of their own, by the sample they play, in
  // their order: found once, not for every sample.
  std::unordered_map<std::int32_t, std::vector<const InternalVoice*>> ownCuts;
  for (const InternalVoice& voice : bank.voices)
    if (voice.status == kItemValid && HasOwnSample(voice)) ownCuts[VoiceSample(voice)].push_back(&voice);
  for (InternalSample& sample : bank.samples) {
    if (!Usable(sample.status)) continue;
    // The sample is measured by its largest form: 50 for itself and cuts of 70 and 60 give 70. One
    // cut over the limit thus rejects the sample, and through it the usable voices that play it. A
    // size equal to the limit stays.
    std::int64_t largest = 0;
    r = sizeOf(sample, 0, &largest);
    if (!r.ok()) return r;
    if (const auto cuts = ownCuts.find(sample.number); cuts != ownCuts.end())
      for (const InternalVoice* voice : cuts->second) {
        std::int64_t size = 0;
        r = sizeOf(voice->ownSample, 1, &size);
        if (!r.ok()) return r;
        largest = std::max(largest, size);
      }
    if (largest > limit) sample.status = kItemSampleTooLarge;
  }
  const ItemsByNumber items(bank);
  for (InternalVoice& voice : bank.voices) {
    if (!Usable(voice.status)) continue;
    const InternalSample* sample = items.Sample(bank, VoiceSample(voice));
    if (sample != nullptr && sample->status == kItemSampleTooLarge) voice.status = kItemSampleTooLarge;
  }
  MarkGroupsWithoutVoices(bank, kItemSampleTooLarge, presetMode == 0);
  return InitResultRecord();
}

ResultRecord MarkItemsOutsideKeyRange(CallContext& ctx, SamplerType samplerType, InternalBank& bank, int lowKey,
                                      int highKey) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return r;
  int low = lowKey, high = highKey;
  // A single -1 replaces both bounds, not just its own.
  if (lowKey == -1 || highKey == -1) {
    low = info.LowestKey;
    high = info.HighestKey;
  }
  // Leaves an empty range: 88 and 60 give low 88 and high 87, so no key is visited and the usable
  // items all end as unused.
  if (lowKey == 88 || highKey == 88) high = low - 1;
  low = std::max(low, 0);
  high = std::min(high, kPresetKeyCount - 1);
  // The voices and samples keep their places while they are marked: a
  // voicegroup's voices are found by number, in list order, not by a walk
  // of every voice for each.
  const ItemsByNumber items(bank);
  const FirstSamples samples = FirstSamplesOf(bank);
  std::vector<std::size_t> places;
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr) continue;
    for (int key = low; key <= high; ++key) {
      const std::int32_t entry = preset->keyMap[static_cast<std::size_t>(key)];
      if (entry == -1) continue;
      InternalVoicegroup* g = FindVoicegroup(ctx, *preset, entry);
      // Many keys can map to one group; the mark left by the first key keeps its voices from being
      // followed again.
      if (g == nullptr || g->status >= kItemInUseMark) continue;
      const bool follow = g->status != kItemEmpty && !BothLayersEmpty(*g);
      g->status += kItemInUseMark;
      if (!follow) continue;
      // Counts settled layers, an absent one as settled. With voices 7 and -1 it starts at 1, and
      // the first voice of number 7 that can be marked ends the walk.
      int reached = (g->priVoice == -1 ? 1 : 0) + (g->secVoice == -1 ? 1 : 0);
      const std::span<const std::size_t> pri = items.Voices(g->priVoice);
      places.assign(pri.begin(), pri.end());
      if (g->secVoice != g->priVoice) {
        const std::span<const std::size_t> sec = items.Voices(g->secVoice);
        places.insert(places.end(), sec.begin(), sec.end());
        // Merging needs both halves in ascending order. The voices are then taken in bank order,
        // whichever layer names them.
        std::inplace_merge(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(pri.size()), places.end());
      }
      for (const std::size_t at : places) {
        if (reached >= 2) break;
        InternalVoice& voice = bank.voices[at];
        // A voice marked earlier does not count towards the two, so a later voice of the same
        // number can be taken instead.
        if (voice.status >= kItemInUseMark) continue;
        ReachVoice(ctx, bank, voice, &samples);
        ++reached;
      }
    }
  }
  // Voices and samples may be shared between presets, so the marks are closed only after every
  // preset was walked. The presets' own statuses stay as they are.
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr) continue;
    for (InternalVoicegroup& g : preset->voicegroups) CloseReachMark(g.status, kItemUnused);
  }
  for (InternalVoice& voice : bank.voices) CloseReachMark(voice.status, kItemUnused);
  for (InternalSample& sample : bank.samples) CloseReachMark(sample.status, kItemUnused);
  return InitResultRecord();
}

} // namespace qorv
