#include "internal/emu2/internal_to_emu2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "base/format.h"
#include "catalogue/extensions.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/cut_names.h"
#include "internal/emu2/emu2_sample_size.h"
#include "internal/emu2/emu2_preset_out.h"
#include "internal/item_lookup.h"
#include "internal/item_status.h"
#include "internal/key_area_rules.h"
#include "internal/layer_passes.h"
#include "internal/loop_pitches.h"
#include "internal/marking_passes.h"
#include "internal/multibank_clusters.h"
#include "internal/octave_copies.h"
#include "internal/sample_wav_lists.h"
#include "internal/sample_settings.h"
#include "internal/stereo_passes.h"
#include "internal/wav_resample.h"
#include "samplers/emu2/emu2_bank.h"
#include "wav/rate_fitting.h"
#include "wav/wav_file.h"

namespace qorv {

namespace {

constexpr std::int32_t kEiiPresetSampleLimit = 484599;
constexpr std::int32_t kEiiPresetVoiceLimit = 99;
constexpr std::int32_t kEiiParameterEstimateLimit = 25856;
// Room kept for a sample copy's loop pads and for the fixed area and the
// preset's own record beside its voices.
constexpr std::int64_t kEiiCopyPadRoom = 16;
constexpr std::int64_t kEiiCopyParameterRoom = 1280 + 4096;

// The first voice of each number that a slot can name (status below 500,
// a number) and the first sample of each number, by their places in the
// bank's lists, made once for a walk over the presets that changes neither
// list (or kept as items are added): each preset then finds its voices and
// samples without a walk of its own.
struct EiiPresetItems {
  std::unordered_map<std::int32_t, std::size_t> voices, samples;
  explicit EiiPresetItems(const InternalBank& bank) {
    for (std::size_t i = 0; i < bank.voices.size(); ++i) {
      const InternalVoice& v = bank.voices[i];
      if (v.status < kItemUnused && v.number != -1) voices.emplace(v.number, i);
    }
    for (std::size_t i = 0; i < bank.samples.size(); ++i) samples.emplace(bank.samples[i].number, i);
  }
};

// The distinct voices (status below 500) that a preset's usable
// voicegroups name, in bank order, through the index: the first voice of a
// number is the one a slot names.
std::vector<const InternalVoice*> EiiPresetVoices(const InternalBank& bank, const InternalPreset& preset,
                                                  const EiiPresetItems& items) {
  std::vector<std::size_t> places;
  for (const InternalVoicegroup& g : preset.voicegroups)
    if (g.status < kItemUnused)
      for (const std::int32_t n : {g.priVoice, g.secVoice})
        if (const auto it = items.voices.find(n); it != items.voices.end()) places.push_back(it->second);
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  std::vector<const InternalVoice*> out;
  out.reserve(places.size());
  for (const std::size_t i : places) out.push_back(&bank.voices[i]);
  return out;
}

// The distinct samples of those voices, in sample-list order, through the index.
std::vector<const InternalSample*> EiiPresetSamples(const InternalBank& bank, const InternalPreset& preset,
                                                    const EiiPresetItems& items) {
  std::vector<std::size_t> places;
  for (const InternalVoice* v : EiiPresetVoices(bank, preset, items))
    if (const auto it = items.samples.find(VoiceSample(*v)); it != items.samples.end()) places.push_back(it->second);
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  std::vector<const InternalSample*> out;
  out.reserve(places.size());
  for (const std::size_t i : places) out.push_back(&bank.samples[i]);
  return out;
}

ResultRecord EiiSampleTotal(CallContext& ctx, const std::vector<const InternalSample*>& samples, std::int32_t rate,
                            std::int64_t* total) {
  *total = 0;
  for (const InternalSample* s : samples) {
    std::int64_t size = 0;
    ResultRecord r = ComputeTargetSampleSize(ctx, *s, 0, rate, 1, nullptr, &size);
    if (!r.ok()) return r;
    *total += size;
  }
  return InitResultRecord();
}

constexpr int kEiiReach = 12;
// The cents a loop made whole may keep from whole points for the sample's
// other points to come nearer theirs.
constexpr double kWholeLoopCents = 10;
// The fine tuning a voice holds, in cents.
constexpr std::int32_t kEiiLowestTuning = -50;
constexpr std::int32_t kEiiHighestTuning = 48;
constexpr int kEiiTopKey = kEiiFirstKey + kEiiKeyCount - 1;

// The octaves by which the root must move toward the key to reach it.
int OctavesToReach(int key, int root) {
  if (key < root - kEiiReach) return -((root - kEiiReach - key + 11) / 12);
  if (key > root + kEiiReach) return (key - root - kEiiReach + 11) / 12;
  return 0;
}

// The whole octaves by which a voice is tuned beyond the fine tuning (its
// original key could not take them): it plays a copy of its sample those
// octaves away. 0 when the rest would not fit the fine tuning either.
int EiiTuningOctaves(const InternalVoice* v) {
  if (v == nullptr) return 0;
  const std::int32_t cents = VoiceTuning(*v);
  if (cents >= kEiiLowestTuning && cents <= kEiiHighestTuning) return 0;
  const int octaves = static_cast<int>(std::lround(cents / 1200.0));
  const std::int32_t rest = cents - 1200 * octaves;
  return rest >= kEiiLowestTuning && rest <= kEiiHighestTuning ? octaves : 0;
}

// The first voice and sample of each number, kept as copies are added, and
// the tuning octaves of the voices: the keys look their voices up many
// times over. The voices in the list do not change while copies are made.
struct EiiItemPlaces {
  std::unordered_map<std::int32_t, std::size_t> voices, samples;
  std::unordered_map<std::int32_t, int> octaves;
  explicit EiiItemPlaces(const InternalBank& bank) {
    for (std::size_t i = 0; i < bank.voices.size(); ++i) voices.emplace(bank.voices[i].number, i);
    for (std::size_t i = 0; i < bank.samples.size(); ++i) samples.emplace(bank.samples[i].number, i);
  }
  const InternalVoice* Voice(const InternalBank& bank, std::int32_t number) const {
    const auto it = number == -1 ? voices.end() : voices.find(number);
    return it == voices.end() ? nullptr : &bank.voices[it->second];
  }
  const InternalSample* Sample(const InternalBank& bank, std::int32_t number) const {
    const auto it = samples.find(number);
    return it == samples.end() ? nullptr : &bank.samples[it->second];
  }
  int TuningOctaves(const InternalBank& bank, std::int32_t voiceNumber) {
    const auto known = octaves.find(voiceNumber);
    return known != octaves.end() ? known->second : octaves[voiceNumber] = EiiTuningOctaves(Voice(bank, voiceNumber));
  }
};

// The copies a preset's keys ask for, and what each adds to it: a copy lower
// by octaves holds that many times the points. They are taken cheapest first
// while the preset still fits an Emulator II bank with its voices; keys whose
// copy does not fit take the nearest one taken on their way, else keep the
// octave fitting.
template <typename Copyable, typename PlannedCopy, typename ShiftsOf>
ResultRecord ChooseEiiOctaveCopies(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset,
                                   const EiiPresetItems& items, std::int32_t rate, Copyable copyable,
                                   PlannedCopy plannedCopy, ShiftsOf shiftsOf, std::set<std::pair<std::int32_t, int>>& taken) {
  std::map<std::pair<std::int32_t, int>, std::int64_t> wanted;
  for (int key = kEiiFirstKey; key <= kEiiTopKey; ++key) {
    const InternalVoicegroup* g = FindVoicegroup(ctx, preset, preset.keyMap[static_cast<std::size_t>(key)]);
    if (g == nullptr || g->status != kItemValid) continue;
    int shift[2];
    shiftsOf(preset.keyMap, *g, key, shift);
    for (int slot = 0; slot < 2; ++slot) {
      const std::int32_t voice = slot == 0 ? g->priVoice : g->secVoice;
      if (shift[slot] == 0 || wanted.contains({voice, shift[slot]})) continue;
      const InternalSample* s = copyable(voice);
      std::int64_t size = -1;
      // A copy recorded at no rate, or whose points come to none at the
      // bank's rate, plays nothing: its keys keep the octave fitting.
      if (const InternalSample planned = s != nullptr ? plannedCopy(*s, shift[slot]) : InternalSample{};
          s != nullptr && planned.sampleRate >= 1 &&
          (rate <= 0 || RescaleBySampleRate(ctx, planned.length, planned.sampleRate, rate) >= 1)) {
        const ResultRecord r = ComputeTargetSampleSize(ctx, planned, 0, rate, 1, nullptr, &size);
        if (!r.ok()) return r;
      }
      wanted[{voice, shift[slot]}] = size;
    }
  }
  if (wanted.empty()) return InitResultRecord();
  std::int64_t total = 0;
  const std::vector<const InternalSample*> presetSamples = EiiPresetSamples(bank, preset, items);
  ResultRecord r = EiiSampleTotal(ctx, presetSamples, rate, &total);
  if (!r.ok()) return r;
  auto voiceCount = static_cast<std::int64_t>(EiiPresetVoices(bank, preset, items).size());
  auto sampleCount = static_cast<std::int64_t>(presetSamples.size());
  std::vector<std::pair<std::int64_t, std::pair<std::int32_t, int>>> order;
  for (const auto& [pair, size] : wanted)
    if (size >= 0) order.push_back({size, pair});
  std::sort(order.begin(), order.end());
  std::set<std::pair<std::int32_t, int>> takenSamples;
  for (const auto& [size, pair] : order) {
    const std::int32_t sample = copyable(pair.first)->number;
    const bool newSample = !takenSamples.contains({sample, pair.second});
    const std::int64_t points = total + (newSample ? size + kEiiCopyPadRoom : 0);
    const std::int64_t parameters = kEiiCopyParameterRoom + 256 * (voiceCount + 1);
    if (voiceCount + 1 > kEiiPresetVoiceLimit || sampleCount + (newSample ? 1 : 0) > kEiiPresetVoiceLimit ||
        points > kEiiPresetSampleLimit || points + parameters > kEiiBankMemoryTop)
      continue;
    taken.insert(pair);
    if (newSample) takenSamples.insert({sample, pair.second}), ++sampleCount;
    total = points;
    ++voiceCount;
  }
  return InitResultRecord();
}

// The rate to declare a sample's points at so that a loop of so many points
// at its rate resamples to whole points at `rate`, a multiple of 16 so that
// the copies octaves away keep whole rates too; 0 when the loop (and the
// sample's `length` points, where given) plays within a few cents of its
// pitch as it is.
std::int32_t WholeLoopRate(CallContext& ctx, std::int32_t loop, std::int32_t sampleRate, std::int32_t rate,
                           std::int32_t length = 0) {
  if (loop < 2) return 0;
  const auto off = [&](std::int32_t points, std::int32_t at) { return LoopCutCents(ctx, points, at, rate); };
  const auto worst = [&](std::int32_t at) { return std::max(off(loop, at), length > 0 ? off(length, at) : 0.0); };
  if (worst(sampleRate) < 2) return 0;
  const double exact = static_cast<double>(loop) * rate / sampleRate;
  const auto whole = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(exact)));
  auto declared = static_cast<std::int32_t>(static_cast<std::int64_t>(loop) * rate / whole) / 16 * 16;
  while (declared > 16 && RescaleBySampleRate(ctx, loop, declared, rate) < whole) declared -= 16;
  // The resampling spreads all the points over the whole points their
  // length comes to: a sample of a few dozen there (a copy octaves up) plays
  // those before its loop sharp. Of the rates that keep the loop within a
  // few cents of whole points, the one that keeps both nearest.
  if (length > 0 && off(length, declared) >= 2) {
    const double lowest = declared * std::exp2(-kWholeLoopCents / 1200);
    std::int32_t best = declared;
    for (std::int32_t at = declared - 16; at > 16 && at >= lowest; at -= 16)
      if (off(loop, at) < kWholeLoopCents && worst(at) < worst(best)) best = at;
    declared = best;
  }
  return declared;
}

// The most points at the bank's rate of a sample that is copied for the
// voices that play another loop of it than the others.
constexpr std::int32_t kEiiLoopCopyMost = 8192;

} // namespace

ResultRecord KeepEiiLoopPitches(CallContext& ctx, InternalBank& bank, WavRecordList& wavList, std::int32_t rate) {
  // The rate the samples are resampled to, as their sizes are counted.
  SamplerTypeInfo info;
  ResultRecord found = GetSamplerTypeInfo(ctx, kSamplerEmulatorII, -1, &info);
  if (!found.ok()) return found;
  if (info.MinSampleRate != -1) rate = std::max(rate, info.MinSampleRate);
  if (info.MaxSampleRate != -1) rate = std::min(rate, info.MaxSampleRate);
  if (rate <= 0) return InitResultRecord();
  return KeepLoopPitches(ctx, bank, wavList, kEiiLoopCopyMost, rate, [&](const InternalSample& s, std::int32_t loop) {
    // A sample played once keeps its pitch at any length: the resampling
    // steps by the rates' ratio, whatever whole points its length is cut to
    // (declared at another rate its voice's tuning, in steps of a cent or
    // two, would carry the difference, and the fewer points of a copy near
    // half the bank's rate played 74 cents sharp).
    if (s.sampleRate == rate || loop == 0) return 0;
    return WholeLoopRate(ctx, loop, s.sampleRate, rate, s.start == 0 ? s.length : 0);
  });
}

ResultRecord TransposeEiiDistantKeys(CallContext& ctx, InternalBank& bank, WavRecordList& wavList,
                                     std::int32_t* copies, std::int32_t rate) {
  if (copies != nullptr) *copies = 0;
  ResultRecord failure = InitResultRecord();
  std::int32_t nextSample = 0, nextVoice = 0;
  for (const InternalSample& s : bank.samples) nextSample = std::max(nextSample, s.number + 1);
  for (const InternalVoice& v : bank.voices) nextVoice = std::max(nextVoice, v.number + 1);
  std::map<std::pair<std::int32_t, int>, std::int32_t> samples, voices;
  EiiItemPlaces places(bank);
  // The same for the presets' voices and samples, kept as the copies are added.
  EiiPresetItems presetItems(bank);
  // The list's paths and next id, kept as copies are added: worked out from
  // the list for every copy they grew with the square of the copies.
  WavCopyNames names(ctx, wavList);
  const auto copyable = [&](std::int32_t voiceNumber) -> const InternalSample* {
    const InternalVoice* v = places.Voice(bank, voiceNumber);
    if (v == nullptr || v->status != kItemValid) return nullptr;
    const InternalSample* s = places.Sample(bank, VoiceSample(*v));
    // A voice's own cut is carried into the copy only when it lies in the sample's file.
    if (s == nullptr || (HasOwnSample(*v) && v->ownSample.wavPath != s->wavPath)) return nullptr;
    if (s->status != kItemValid || s->sampleRate <= 0 || s->wavPath.empty()) return nullptr;
    return s;
  };
  // A copy's points are those of the sample, declared at 2^octaves its rate:
  // the bank's one resampling to its rate then makes them sound that many
  // octaves away, the loops in whole points as the sample holds them.
  const auto sampleCopy = [&](std::int32_t number, int octaves) -> std::int32_t {
    const auto known = samples.find({number, octaves});
    if (known != samples.end()) return known->second;
    const InternalSample* s = places.Sample(bank, number);
    if (s == nullptr || s->status != kItemValid || s->sampleRate <= 0 || s->wavPath.empty()) return -1;
    InternalSample copy = PlannedOctaveCopy(ctx, *s, octaves, false);
    std::string path;
    failure = WriteSampleWavAtRate(ctx, *s, Format("O%d_%d", octaves + 8, s->number), copy.sampleRate, copy.sampleRate,
                                   names, wavList, &path);
    if (!failure.ok()) return -1;
    copy.number = nextSample++;
    copy.wavPath = path;
    places.samples.emplace(copy.number, bank.samples.size());
    presetItems.samples.emplace(copy.number, bank.samples.size());
    bank.samples.push_back(copy);
    ++bank.sampleCount;
    if (copies != nullptr) ++*copies;
    samples[{number, octaves}] = copy.number;
    return copy.number;
  };
  const auto plannedCopy = [&](const InternalSample& s, int octaves) { return PlannedOctaveCopy(ctx, s, octaves, false); };
  const auto tuningOctaves = [&](std::int32_t voiceNumber) { return places.TuningOctaves(bank, voiceNumber); };
  const auto voiceCopy = [&](std::int32_t number, int octaves) -> std::int32_t {
    const auto known = voices.find({number, octaves});
    if (known != voices.end()) return known->second;
    const InternalSample* main = copyable(number);
    if (main == nullptr) return -1;
    InternalVoice copy = *places.Voice(bank, number);
    // (The copy added may move the bank's samples.)
    const double exactRate = main->sampleRate * std::ldexp(1.0, octaves);
    const std::int32_t sample = sampleCopy(main->number, octaves);
    if (sample == -1) return -1;
    copy.number = nextVoice++;
    VoiceSample(copy) = sample;
    VoiceTuning(copy) -= 1200 * tuningOctaves(number);
    // The copy's rate is stated in whole Hz: octaves down its points play
    // that much off the octaves (27,778 Hz 11 octaves down is 13.56 Hz,
    // stated 14: 55 cents sharp), which the voice takes back where it can.
    MoveVoiceTuning(copy, -1200 * std::log2(places.Sample(bank, sample)->sampleRate / exactRate));
    if (HasOwnSample(copy) && copy.ownSample.sampleRate > 0) {
      copy.ownSample.sampleRate = static_cast<std::int32_t>(std::lround(copy.ownSample.sampleRate * std::ldexp(1.0, octaves)));
      copy.ownSample.wavPath = places.Sample(bank, sample)->wavPath;
    }
    places.voices.emplace(copy.number, bank.voices.size());
    if (copy.status < kItemUnused && copy.number != -1) presetItems.voices.emplace(copy.number, bank.voices.size());
    bank.voices.push_back(copy);
    ++bank.voiceCount;
    voices[{number, octaves}] = copy.number;
    return copy.number;
  };
  // The octaves each slot of a key needs. A slot that does not transpose
  // plays on every key of its run what the run's first key plays: that key
  // is the one its root must reach.
  const auto shiftsOf = [&](const std::array<std::int32_t, kPresetKeyCount>& map, const InternalVoicegroup& g, int key,
                            int shift[2]) {
    int first = key;
    // The run may begin below the keyboard: its pitch is that key's.
    while (first > 0 && map[static_cast<std::size_t>(first) - 1] == map[static_cast<std::size_t>(key)]) --first;
    for (int slot = 0; slot < 2; ++slot) {
      shift[slot] = 0;
      const auto& words = SlotWords(g, slot);
      if ((slot == 0 ? g.priVoice : g.secVoice) == -1) continue;
      const bool fixed = words[static_cast<std::size_t>(kVoiceSlotTransposition)] == 1;
      shift[slot] = OctavesToReach(fixed ? first : key, words[static_cast<std::size_t>(kVoiceSlotOriginalKey)]) +
                    tuningOctaves(slot == 0 ? g.priVoice : g.secVoice);
    }
  };
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || preset->status != kItemValid) continue;
    std::set<std::pair<std::int32_t, int>> taken;
    ResultRecord r = ChooseEiiOctaveCopies(ctx, bank, *preset, presetItems, rate, copyable, plannedCopy, shiftsOf, taken);
    if (!r.ok()) return r;
    if (taken.empty()) continue;
    std::int32_t nextGroup = 0;
    for (const InternalVoicegroup& g : preset->voicegroups) nextGroup = std::max(nextGroup, g.number + 1);
    std::map<std::tuple<std::int32_t, int, int>, std::int32_t> groups;
    // The runs as they were: the keys are moved to the copies as they go.
    const std::array<std::int32_t, kPresetKeyCount> runs = preset->keyMap;
    for (int key = kEiiFirstKey; key <= kEiiTopKey; ++key) {
      const std::int32_t entry = preset->keyMap[static_cast<std::size_t>(key)];
      const InternalVoicegroup* found = FindVoicegroup(ctx, *preset, entry);
      if (found == nullptr || found->status != kItemValid) continue;
      const InternalVoicegroup g = *found;
      int shift[2];
      shiftsOf(runs, g, key, shift);
      // A copy too large to take leaves the key to the nearest one taken
      // on its way, whose octaves the octave fitting then makes up.
      for (int slot = 0; slot < 2; ++slot) {
        const std::int32_t voice = slot == 0 ? g.priVoice : g.secVoice;
        int& s = shift[slot];
        while (s != 0 && !taken.contains({voice, s})) s += s > 0 ? -1 : 1;
      }
      if (shift[0] == 0 && shift[1] == 0) continue;
      const auto known = groups.find({entry, shift[0], shift[1]});
      if (known != groups.end()) {
        preset->keyMap[static_cast<std::size_t>(key)] = known->second;
        continue;
      }
      InternalVoicegroup copy = g;
      bool made = true;
      for (int slot = 0; slot < 2 && made; ++slot) {
        if (shift[slot] == 0) continue;
        std::int32_t& voice = slot == 0 ? copy.priVoice : copy.secVoice;
        // The octaves of the tuning leave the root where it is.
        const int rootOctaves = shift[slot] - tuningOctaves(voice);
        voice = voiceCopy(voice, shift[slot]);
        SlotWords(copy, slot)[static_cast<std::size_t>(kVoiceSlotOriginalKey)] += 12 * rootOctaves;
        made = voice != -1;
      }
      if (!failure.ok()) return failure;
      // Without a copy of its sample the key stays with the octave fitting.
      if (!made) continue;
      copy.number = nextGroup++;
      copy.name = Format("VOICEGROUP %d", copy.number);
      preset->voicegroups.push_back(copy);
      groups[{entry, shift[0], shift[1]}] = copy.number;
      preset->keyMap[static_cast<std::size_t>(key)] = copy.number;
    }
  }
  return InitResultRecord();
}

ResultRecord MarkEiiPresetsWithTooMuchSampleData(CallContext& ctx, InternalBank& bank, std::int32_t rate) {
  const EiiPresetItems items(bank);
  for (PresetNode& node : bank.presets) {
    InternalPreset* p = PresetOf(node);
    if (p == nullptr || p->status >= kItemUnused) continue;
    std::int64_t total = 0;
    ResultRecord r = EiiSampleTotal(ctx, EiiPresetSamples(bank, *p, items), rate, &total);
    if (!r.ok()) return r;
    if (total > kEiiPresetSampleLimit) p->status = kItemEiiSampleData;
  }
  RemarkEiiUnreachedItems(ctx, bank, kItemEiiSampleData, false);
  return InitResultRecord();
}

ResultRecord MarkEiiPresetsWithTooManyVoices(CallContext& ctx, InternalBank& bank) {
  const EiiPresetItems items(bank);
  for (PresetNode& node : bank.presets) {
    InternalPreset* p = PresetOf(node);
    if (p == nullptr || p->status >= kItemUnused) continue;
    if (static_cast<std::int32_t>(EiiPresetVoices(bank, *p, items).size()) > kEiiPresetVoiceLimit)
      p->status = kItemEiiTooManyVoices;
  }
  RemarkEiiUnreachedItems(ctx, bank, kItemEiiTooManyVoices, false);
  return InitResultRecord();
}

ResultRecord MarkEiiOversizedPresets(CallContext& ctx, InternalBank& bank, std::int32_t rate) {
  std::vector<std::pair<InternalPreset*, std::int32_t>> refused;
  const EiiPresetItems items(bank);
  // Statuses change below, the lists do not.
  const ItemsByNumber places(bank);
  for (PresetNode& node : bank.presets) {
    InternalPreset* p = PresetOf(node);
    if (p == nullptr || p->status >= kItemUnused) continue;
    const auto voices = static_cast<std::int32_t>(EiiPresetVoices(bank, *p, items).size());
    std::int32_t size = 0;
    // The preset is sized as it is now, before any other is refused here.
    const std::int32_t status = p->status;
    p->status = kItemValid;
    ResultRecord r = ComputeEiiPresetParameterSize(ctx, 1, nullptr, p->number, bank, &size, &places);
    p->status = status;
    if (!r.ok()) return r;
    const std::int64_t estimate = 1280 + 255 * static_cast<std::int64_t>(voices) + size;
    if (estimate > kEiiParameterEstimateLimit) {
      refused.emplace_back(p, kItemEiiParameters);
      continue;
    }
    std::int64_t total = 0;
    r = EiiSampleTotal(ctx, EiiPresetSamples(bank, *p, items), rate, &total);
    if (!r.ok()) return r;
    if (estimate + total > kEiiBankMemoryTop) refused.emplace_back(p, kItemEiiTotalSize);
  }
  for (const auto& [p, status] : refused) p->status = status;
  RemarkEiiUnreachedItems(ctx, bank, kItemEiiTotalSize, true);
  return InitResultRecord();
}

namespace {

// A bank sample whose looping voices play it over its points (or a cut of
// them), with loops that are not all the sample's (a loop moved to the
// sample's first or last point where the sample's own starts or ends a
// point or three inside; a cut's loop past its end; voices of other presets
// ending theirs earlier), takes the span of those loops as its own: the
// points kept before and after a sample are counted from its loop, and a
// voice's loop that reaches past the room they leave is shortened, off in
// pitch (a point of a 22-point loop in a copy octaves up is 80 cents; 3 of
// 125, 42 cents; 2 of a 16-point loop, 232). Voices that play the sample's
// own loop keep it as settings of their own. A voice that loops nothing
// (played once, or through a loop of fewer than 2 points, as a kit's other
// keys) asks no room: beside such a voice, a 2-point loop over a sample of
// 2 was left none and played once. Those on the sample's settings keep its
// loop off, or keep its settings as their own where it loops fewer than 2
// points. What every voice plays is as before. At the bank's rate each
// loop's ends are cut to whole points apart: a voice's loop may end a point
// past the span's, in the room kept for the span alone, where the writer
// would move it back a point over its sample's (a short loop's loud last
// point swapped for a quiet one before it, 3.9 dB quieter); the span then
// starts at a point whose place the rate keeps whole, so that it ends
// where its end point does.
void TakeTheLoopEveryVoicePlays(CallContext& ctx, InternalBank& bank, std::int32_t rate) {
  std::unordered_map<std::int32_t, std::vector<InternalVoice*>> voicesOf;
  for (InternalVoice& v : bank.voices)
    if (v.status == kItemValid) voicesOf[VoiceSample(v)].push_back(&v);
  const auto loopsNothing = [](const SampleInfo& o) { return o.loopOn != 1 || o.loopLength < 2; };
  for (InternalSample& s : bank.samples) {
    if (s.status != kItemValid) continue;
    const auto found = voicesOf.find(s.number);
    if (found == voicesOf.end()) continue;
    std::int32_t from = -1, to = -1, heldEnd = 0; // heldEnd: the latest a loop ends at the rate
    bool own = true;
    const auto R = [&](std::int32_t x) { return RescaleBySampleRate(ctx, x, s.sampleRate, rate); };
    std::vector<InternalVoice*> onSample; // looping voices on the sample's own settings
    std::vector<InternalVoice*> once;     // voices on them that loop nothing
    for (InternalVoice* v : found->second) {
      const SampleInfo& o = HasOwnSample(*v) ? v->ownSample : s;
      if (loopsNothing(o)) {
        if (!HasOwnSample(*v)) once.push_back(v);
        continue;
      }
      if (!HasOwnSample(*v)) onSample.push_back(v);
      // A cut of the sample's points loops them where its loop lies in them.
      const bool cut = o.start != s.start || o.length != s.length;
      if (o.wavPath != s.wavPath || o.sampleRate != s.sampleRate ||
          (cut && (o.start < s.start || o.start + o.length > s.start + s.length)) ||
          (!HasOwnSample(*v) && s.start != 0)) {
        own = false;
        break;
      }
      const std::int32_t at = o.start - s.start + o.loopStart;
      from = from == -1 ? at : std::min(from, at);
      to = std::max(to, at + o.loopLength);
      heldEnd = std::max(heldEnd, R(at) + RescaleLoopLength(ctx, o.loopLength, s.sampleRate, rate));
    }
    if (!own || from < 0) continue;
    if (s.sampleRate > 0 && rate > 0 && s.start == 0 && R(s.length) - heldEnd < 4)
      while (from > 0 && R(from) + RescaleLoopLength(ctx, to - from, s.sampleRate, rate) < heldEnd) --from;
    if (s.loopOn == 1 && s.loopStart == from && s.loopStart + s.loopLength == to) continue;
    for (InternalVoice* v : onSample) {
      v->ownSample = s;
      v->parameters[kVoiceOwnSampleUsed] = 1;
    }
    // A loop of fewer than 2 points plays once; made the span, it would loop.
    if (s.loopOn == 1)
      for (InternalVoice* v : once) {
        v->ownSample = s;
        v->parameters[kVoiceOwnSampleUsed] = 1;
      }
    if (once.empty()) s.loopOn = 1;
    s.loopStart = from;
    s.loopLength = to - from;
  }
}

} // namespace

ResultRecord TranslateInternalToEmuII(CallContext& ctx, InternalBank& bank, const EiiTranslationRequest& req,
                                      BankPointerList* banks, WavRecordList& wavList, WavRecordList& clusterWavs,
                                      EiiTranslationOutcome* outcome) {
  EiiTranslationOutcome result = outcome != nullptr ? *outcome : EiiTranslationOutcome{};
  MakeCutPresetNamesDistinct(bank, 12);
  ResultRecord r = MarkVoicesWithoutSamples(ctx, bank);
  if (r.ok()) r = KeepEiiLoopPitches(ctx, bank, wavList, req.rate);
  // Whole semitones beyond the fine tuning play through the original keys.
  if (r.ok()) r = MoveTuningToOriginalKeys(ctx, bank, kSamplerEmulatorII, nullptr);
  if (r.ok() && req.chorus == 1) r = AddChorusCompanionVoices(ctx, bank, &result.chorusComplete);
  if (r.ok()) r = TransposeEiiDistantKeys(ctx, bank, wavList, nullptr, req.rate);
  // A copy an octave up holds half its loop's points.
  if (r.ok()) r = KeepEiiLoopPitches(ctx, bank, wavList, req.rate);
  if (r.ok()) TakeTheLoopEveryVoicePlays(ctx, bank, req.rate);
  // A sample of a few points may come to none at the bank's rate.
  if (r.ok()) r = MarkMissingSamples(ctx, bank, req.rate);
  if (r.ok()) r = MarkItemsOutsideKeyRange(ctx, kSamplerEmulatorII, bank, -1, -1);
  if (r.ok()) r = MarkUsedItems(ctx, bank);
  if (r.ok()) r = MarkOversizedSamples(ctx, bank, kSamplerEmulatorII, -1, req.rate, 1);
  if (r.ok()) r = MarkEiiPresetsWithTooMuchSampleData(ctx, bank, req.rate);
  if (r.ok()) r = MarkEiiPresetsWithTooManyVoices(ctx, bank);
  if (r.ok()) r = MarkEiiOversizedPresets(ctx, bank, req.rate);
  if (r.ok()) r = MarkMissingReferences(ctx, bank);
  if (r.ok()) r = MixStereoSamplesToMono(ctx, bank, wavList);
  BankClusterList clusters;
  if (r.ok()) r = ClusterBankForEii(ctx, bank, &clusters, req.rate, &result.bankCount, req.progress);
  if (r.ok())
    r = req.plan != nullptr
            ? PlanClusterWavFiles(ctx, clusters, bank, clusterWavs, &result.clusterWavCount, nullptr, *req.plan)
            : PrepareClusterWavFiles(ctx, clusters, bank, clusterWavs, &result.clusterWavCount);
  if (r.ok() && banks != nullptr)
    r = AssembleEiiBanks(ctx, clusters, bank, &clusterWavs, req.naming, banks, &result.tuningsKept);
  FreeBankClusterList(ctx, clusters);
  if (outcome != nullptr) *outcome = result;
  return r;
}

} // namespace qorv
