#include "internal/emu1/emu1_fitting.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <vector>

#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/emu1/emu1_sample_size.h"
#include "internal/emu1/emu1_voice_words.h"
#include "internal/item_lookup.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_tuning.h"

namespace qorv {

int EmuIAreaRootKey(CallContext& ctx, const InternalPreset& preset, const InternalVoicegroup& g,
                    const std::array<std::int32_t, kVoiceSlotWords>& slot, const InternalVoice& voice, int count,
                    int area, int offset) {
  const int root = slot[kSlotOriginalKey] - offset;
  if (slot[kSlotNonTranspose] == 0) return root;
  const int low = GetEmuIKeyArea(ctx, count, area, kEmuIFieldLowKey) + offset;
  const auto mapped = [&](int key) { return preset.keyMap[static_cast<std::size_t>(key)] == g.number; };
  // A run that begins in the area keeps the key its source gave it, at
  // which the area's original key plays (an SP-12 pad's key); one that
  // begins below the area, or below the keyboard, plays there what its
  // first key plays. An Emulator I sound's area read back plays from its
  // lowest key what its original key played, and a SoundFont zone of one
  // pitch hands its run's first key down wherever the run begins.
  const bool fromEmuI = voice.naturalRelease >= 0;
  int first = low;
  if (voice.keyFixedPitch == 1) {
    const int high = GetEmuIKeyArea(ctx, count, area, kEmuIFieldHighKey) + offset + (offset != 0 && area == count);
    while (first < high && !mapped(first)) ++first;
    if (!mapped(first)) return root;
  } else if (!mapped(low) || (!fromEmuI && (low == 0 || !mapped(low - 1)))) {
    return root;
  }
  while (first > 0 && mapped(first - 1)) --first;
  return GetEmuIKeyArea(ctx, count, area, kEmuIFieldOriginalKey) + root - (first - offset);
}

namespace {

constexpr std::array<int, 5> kLayouts{1, 2, 3, 4, 6};
constexpr int kMaxCandidates = 25;

bool Accepted(int statusFlag, std::int32_t status) {
  if (statusFlag == 1)
    return status == kItemValid || status == kItemValid + kItemInUseMark || status == kItemNotChosenByFitting ||
           status == kItemTotalSampleSizeExceeded;
  return status == kItemValid;
}

using AreaCandidates = std::vector<KeyAreaCandidate>;
// [layout index][area 0..5]
using CandidateTable = std::array<std::array<AreaCandidates, 6>, 5>;

// The candidate of a voicegroup for area `area` of `count` areas. With
// resample 1 its size is that of the copy that plays the voice's tuning at
// the area's original key (FitEmuIAreaPitch).
KeyAreaCandidate MakeCandidate(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset,
                               const InternalVoicegroup& g, int keys, int areaKeys, int resample, int count, int area,
                               int offset) {
  KeyAreaCandidate c;
  c.voicegroup = g.number;
  c.keys = keys;
  const auto mapped = std::count(preset.keyMap.begin(), preset.keyMap.end(), g.number);
  c.mismatch = std::abs(areaKeys - static_cast<int>(mapped));
  const bool pri = g.priVoice != -1;
  const std::int32_t voiceNumber = pri ? g.priVoice : g.secVoice;
  if (voiceNumber == -1) return c;
  const InternalVoice* voice = FindVoice(ctx, bank, voiceNumber, -1, -1);
  if (voice == nullptr) return c;
  c.sample = VoiceSample(*voice);
  const SampleInfo* settings = HasOwnSample(*voice) ? &voice->ownSample : FindSample(ctx, bank, c.sample);
  if (settings != nullptr) {
    SampleInfo played = *settings;
    EmuIAreaPitch pitch;
    const auto& slot = pri ? g.priSlot : g.secSlot;
    (void)FitEmuIAreaPitch(ctx, count, area, EmuIAreaRootKey(ctx, preset, g, slot, *voice, count, area, offset),
                           VoiceTuning(*voice), resample, pitch); // never fails
    played.sampleRate = TransposedEmuISampleRate(played.sampleRate, pitch.semitones);
    std::int64_t size = 0;
    (void)ComputeEmuISampleSize(ctx, played, 1, kEmuISampleRate, 1, 0, &size); // never fails
    c.size = static_cast<std::int32_t>(std::min<std::int64_t>(size, 0x7FFFFFFF));
  }
  return c;
}

void FillCandidates(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset, int statusFlag,
                    int upperSound, int resample, CandidateTable* table) {
  const int offset = upperSound == 1 ? kEmuIUpperShift : 0;
  for (std::size_t li = 0; li < kLayouts.size(); ++li) {
    const int n = kLayouts[li];
    for (int k = 1; k <= n; ++k) {
      AreaCandidates& list = (*table)[li][static_cast<std::size_t>(k - 1)];
      list.clear();
      const int low = GetEmuIKeyArea(ctx, n, k, kEmuIFieldLowKey) + offset;
      const int high = GetEmuIKeyArea(ctx, n, k, kEmuIFieldHighKey) + offset + (upperSound == 1 && k == n ? 1 : 0);
      int runStart = low;
      for (int key = low; key <= high; ++key) {
        const std::int32_t value = preset.keyMap[static_cast<std::size_t>(key)];
        if (key < high && preset.keyMap[static_cast<std::size_t>(key + 1)] == value) continue;
        const int keys = key - runStart + 1;
        runStart = key + 1;
        if (value == -1) continue;
        const InternalVoicegroup* g = FindVoicegroup(ctx, preset, value);
        if (g == nullptr || !Accepted(statusFlag, g->status)) continue;
        if (static_cast<int>(list.size()) < kMaxCandidates)
          list.push_back(MakeCandidate(ctx, bank, preset, *g, keys, high - low + 1, resample, n, k, offset));
      }
      // Keys, then size, both descending; equal ones keep their order.
      for (std::size_t i = 0; i + 1 < list.size(); ++i)
        for (std::size_t j = 0; j + 1 < list.size() - i; ++j) {
          const KeyAreaCandidate& a = list[j];
          const KeyAreaCandidate& b = list[j + 1];
          if (a.keys < b.keys || (a.keys == b.keys && a.size < b.size)) std::swap(list[j], list[j + 1]);
        }
      for (std::size_t i = 0; i < list.size(); ++i)
        list[i].rank = i > 0 && list[i - 1].keys == list[i].keys ? list[i - 1].rank + 1 : 1;
    }
  }
}

// Sizes of samples that take more points than 32 bits count stay at the
// largest count: no sound holds them either way.
std::int32_t SaturatedSum(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + b, 0, std::numeric_limits<std::int32_t>::max()));
}

void Score(const CandidateTable& table, std::size_t li, KeyAreaCombination* c) {
  // The distinct samples of at most six areas, looked up among themselves:
  // a set made for each of the many combinations was most of the
  // allocations of a sound's fitting.
  std::array<std::int32_t, 6> samples{};
  std::size_t distinct = 0;
  int previous = 0; // 0 none yet, 1 with a sample, 2 silent
  for (int a = 0; a < c->areaCount; ++a) {
    const std::int32_t index = c->candidate[static_cast<std::size_t>(a)];
    if (index < 0) continue;
    const KeyAreaCandidate& k = table[li][static_cast<std::size_t>(a)][static_cast<std::size_t>(index)];
    c->totalSize = SaturatedSum(c->totalSize, k.size);
    c->rankSum += k.rank;
    c->mismatchSum += k.mismatch;
    if (k.sample != -1) {
      c->keptKeys += k.keys;
      const auto known = samples.begin() + static_cast<std::ptrdiff_t>(distinct);
      if (std::find(samples.begin(), known, k.sample) == known) samples[distinct++] = k.sample;
      previous = 1;
    } else {
      if (previous != 2) ++c->silentGroups;
      previous = 2;
    }
  }
  c->distinctSamples = static_cast<std::int32_t>(distinct);
  for (int a = 1; a < c->areaCount; ++a)
    if (c->voicegroup[static_cast<std::size_t>(a)] == c->voicegroup[static_cast<std::size_t>(a - 1)])
      c->repeatFlag = 1;
}

void Enumerate(const CandidateTable& table, std::vector<KeyAreaCombination>* out) {
  std::size_t total = 0;
  for (std::size_t li = 0; li < kLayouts.size(); ++li) {
    std::size_t product = 1;
    bool any = false;
    for (int a = 0; a < kLayouts[li]; ++a) {
      const std::size_t n = table[li][static_cast<std::size_t>(a)].size();
      if (n > 0) any = true, product *= n;
    }
    if (any) total += product;
  }
  out->clear();
  out->reserve(total);
  for (std::size_t li = 0; li < kLayouts.size(); ++li) {
    const int n = kLayouts[li];
    bool any = false;
    for (int a = 0; a < n; ++a) any = any || !table[li][static_cast<std::size_t>(a)].empty();
    if (!any) continue;
    std::array<std::int32_t, 6> odometer{};
    while (true) {
      KeyAreaCombination c;
      c.id = static_cast<std::int32_t>(out->size());
      c.areaCount = n;
      for (int a = 0; a < n; ++a) {
        const AreaCandidates& list = table[li][static_cast<std::size_t>(a)];
        if (list.empty()) continue;
        c.candidate[static_cast<std::size_t>(a)] = odometer[static_cast<std::size_t>(a)];
        c.voicegroup[static_cast<std::size_t>(a)] = list[static_cast<std::size_t>(odometer[static_cast<std::size_t>(a)])].voicegroup;
      }
      Score(table, li, &c);
      out->push_back(c);
      int a = n - 1;
      for (; a >= 0; --a) {
        const std::size_t size = table[li][static_cast<std::size_t>(a)].size();
        if (size == 0) continue;
        if (static_cast<std::size_t>(++odometer[static_cast<std::size_t>(a)]) < size) break;
        odometer[static_cast<std::size_t>(a)] = 0;
      }
      if (a < 0) break;
    }
  }
}

// Negative when u goes first.
int Compare(const KeyAreaCombination& u, const KeyAreaCombination& v, int primary, int secondary) {
  auto high = [](std::int32_t a, std::int32_t b) { return a > b ? -1 : a < b ? 1 : 0; };
  auto low = [](std::int32_t a, std::int32_t b) { return a < b ? -1 : a > b ? 1 : 0; };
  const bool samplesFirst = primary != 0;
  int d = samplesFirst ? high(u.distinctSamples, v.distinctSamples) : high(u.keptKeys, v.keptKeys);
  if (d != 0) return d;
  d = secondary == 0   ? low(u.mismatchSum, v.mismatchSum)
      : secondary == 2 ? high(u.silentGroups, v.silentGroups)
                       : low(u.silentGroups, v.silentGroups);
  if (d != 0) return d;
  d = samplesFirst ? high(u.keptKeys, v.keptKeys) : high(u.distinctSamples, v.distinctSamples);
  if (d != 0) return d;
  d = low(u.rankSum, v.rankSum);
  if (d != 0) return d;
  return high(u.totalSize, v.totalSize);
}

// One area for each sample of the sound, in key order: the voicegroup of
// the first run that plays a sample takes the next area. Samples on keys so
// close that no fixed area lies between them keep their sound this way.
KeyAreaCombination SpreadSamples(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset,
                                 int statusFlag, int upperSound, int resample) {
  KeyAreaCombination c;
  const int offset = upperSound == 1 ? kEmuIUpperShift : 0;
  const int low = GetEmuIKeyArea(ctx, 1, 1, kEmuIFieldLowKey) + offset;
  const int high = GetEmuIKeyArea(ctx, 1, 1, kEmuIFieldHighKey) + offset + (upperSound == 1 ? 1 : 0);
  std::set<std::int32_t> samples;
  std::vector<std::int32_t> groups;
  for (int key = low; key <= high; ++key) {
    const std::int32_t value = preset.keyMap[static_cast<std::size_t>(key)];
    if (value == -1 || (key > low && preset.keyMap[static_cast<std::size_t>(key - 1)] == value)) continue;
    const InternalVoicegroup* g = FindVoicegroup(ctx, preset, value);
    if (g == nullptr || !Accepted(statusFlag, g->status)) continue;
    const KeyAreaCandidate k = MakeCandidate(ctx, bank, preset, *g, 1, 1, 0, 1, 1, offset);
    if (k.sample == -1 || !samples.insert(k.sample).second) continue;
    groups.push_back(g->number);
  }
  c.distinctSamples = static_cast<std::int32_t>(groups.size());
  if (groups.size() < 2 || groups.size() > 6) return c;
  c.areaCount = groups.size() == 5 ? 6 : static_cast<std::int32_t>(groups.size());
  for (std::size_t a = 0; a < groups.size(); ++a) {
    c.voicegroup[a] = groups[a];
    const int area = static_cast<int>(a) + 1;
    c.totalSize = SaturatedSum(c.totalSize, MakeCandidate(ctx, bank, preset, *FindVoicegroup(ctx, preset, groups[a]), 1, 1,
                                                          resample, c.areaCount, area, offset)
                                                .size);
    const int first = GetEmuIKeyArea(ctx, c.areaCount, area, kEmuIFieldLowKey) + offset;
    const int last = GetEmuIKeyArea(ctx, c.areaCount, area, kEmuIFieldHighKey) + offset +
                     (upperSound == 1 && area == c.areaCount ? 1 : 0);
    for (int key = first; key <= last; ++key)
      if (preset.keyMap[static_cast<std::size_t>(key)] == groups[a]) ++c.keptKeys;
  }
  return c;
}

} // namespace

ResultRecord ListEmuIKeyAreaCombinations(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset,
                                         int statusFlag, int upperSound, std::vector<KeyAreaCombination>* out) {
  CandidateTable table;
  FillCandidates(ctx, bank, preset, statusFlag, upperSound, 0, &table);
  Enumerate(table, out);
  return InitResultRecord();
}

ResultRecord FitEmuIKeyAreas(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber, int statusFlag,
                             int soundMode, const EmuISelection& selection, EmuIKeyAreaFit* fit) {
  const int replication = selection.replication, primary = selection.primary, secondary = selection.secondary;
  EmuIAreaList lists[2];
  int counts[2] = {0, 0};
  std::array<int, 2> resampledSounds{1, 1};
  lists[0].fill(-1);
  lists[1].fill(-1);
  auto deliver = [&] {
    if (fit == nullptr) return;
    fit->counts = {counts[0], counts[1]};
    fit->areas = {lists[0], lists[1]};
    fit->resampled = resampledSounds;
  };
  deliver();
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kEmuISamplerType, 0, &info);
  if (!r.ok()) return r;
  const std::int32_t limit = info.MaxSamplePoints / 2;
  const PresetNode* node = FindPreset(ctx, bank, presetNumber, -1);
  const InternalPreset* preset = node != nullptr ? PresetOf(*node) : nullptr;
  if (preset == nullptr || !Accepted(statusFlag, preset->status)) return r;
  for (int sound = 0; sound < 2; ++sound) {
    auto admissible = [&](const KeyAreaCombination& c) {
      if (c.totalSize > limit) return false;
      if (replication != 1) {
        if (c.repeatFlag != 0) return false;
        if (sound == 1 && soundMode == 2 && counts[0] > 0 &&
            c.voicegroup[0] == lists[0][static_cast<std::size_t>(counts[0] - 1)])
          return false;
      }
      return true;
    };
    const auto choose = [&](int resample) {
      CandidateTable table;
      FillCandidates(ctx, bank, *preset, statusFlag, sound, resample, &table);
      std::vector<KeyAreaCombination> all;
      Enumerate(table, &all);
      std::stable_sort(all.begin(), all.end(), [&](const KeyAreaCombination& u, const KeyAreaCombination& v) {
        return Compare(u, v, primary, secondary) < 0;
      });
      KeyAreaCombination chosen;
      for (const KeyAreaCombination& c : all) {
        if (!admissible(c)) continue;
        chosen = c;
        break;
      }
      // Where the fixed areas drop a sample that the sound could hold, each
      // sample gets an area of its own, unless that gives up kept keys when
      // keys come first.
      const KeyAreaCombination spread = SpreadSamples(ctx, bank, *preset, statusFlag, sound, resample);
      if (spread.areaCount > 0 && spread.distinctSamples > chosen.distinctSamples &&
          (primary != 0 || spread.keptKeys >= chosen.keptKeys) && admissible(spread))
        chosen = spread;
      return chosen;
    };
    // The areas play the source's pitch through resampled copies of their
    // samples; only where the copies would keep less of the preset than the
    // samples at their own pitch (the copies a sound cannot hold) are the
    // tunings held to the areas' limits instead.
    const KeyAreaCombination copies = choose(1), own = choose(0);
    const auto kept = [&](const KeyAreaCombination& c) { return primary != 0 ? c.distinctSamples : c.keptKeys; };
    const bool resampled = kept(copies) >= kept(own);
    const KeyAreaCombination& chosen = resampled ? copies : own;
    resampledSounds[static_cast<std::size_t>(sound)] = resampled ? 1 : 0;
    counts[sound] = chosen.areaCount;
    for (int a = 0; a < chosen.areaCount; ++a)
      lists[sound][static_cast<std::size_t>(a)] = chosen.voicegroup[static_cast<std::size_t>(a)];
  }
  deliver();
  return r;
}

} // namespace qorv
