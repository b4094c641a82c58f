#include "internal/emu2/emu2_preset_out.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/format.h"
#include "catalogue/sample_rates.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/emu2/emu2_number_set.h"
#include "internal/emu2/emu2_voice_out.h"
#include "internal/key_area_rules.h"
#include "internal/item_lookup.h"
#include "internal/loop_pitches.h"
#include "internal/octave_copies.h"
#include "internal/preset_controls.h"
#include "samplers/emu2/emu2_bank.h"
#include "samplers/emu2/emu2_transposition_mark.h"
#include "wav/rate_fitting.h"

namespace qorv {

namespace {

constexpr int kEiiLastKey = 75;
constexpr int kEiiRangeSteps = 8;
constexpr std::int32_t kEiiNoVoiceSlot = -1;

// Values of voice group words: [0] low [1] high [2] mark [3] option [4] mode
// [5] primary [6] secondary, then per layer fixed pitch, root, high and low
// nibble from 7 and 11.
constexpr std::size_t EiiLayerBase(int layer) { return layer == 0 ? 7 : 11; }

std::int32_t EiiAssignment(std::int32_t v) {
  switch (v) {
  case 3: return 1;
  case 6: return 2;
  case 7: return 4;
  case 8: return 5;
  case 11: return 3;
  default: return 0;
  }
}

void FillEiiLayer(CallContext& ctx, BankVoiceGroup& g, int layer, std::int32_t voice,
                  const std::array<std::int32_t, kVoiceSlotWords>& slot, std::int32_t resolution) {
  const std::size_t b = EiiLayerBase(layer);
  if (voice == kEiiNoVoiceSlot) {
    g.values[b] = 0;
    g.values[b + 1] = g.values[0];
    g.values[b + 2] = 7;
    g.values[b + 3] = 0;
    return;
  }
  std::int32_t low = 1, high = kEiiRangeSteps;
  ConvertRangeScale(ctx, 1, resolution, kEiiRangeSteps, slot[2], slot[3], &low, &high);
  g.values[b] = slot[0];
  g.values[b + 1] = slot[1];
  g.values[b + 2] = high - 1;
  g.values[b + 3] = std::min(low - 1, high - 1);
}

// A layer at fixed pitch needs only its group's first key within reach of
// its root: a part cut off a group moves the layer's root with its first
// key (the bank plays the layer at its sample's own pitch on every key).
void KeepEiiFixedPitch(BankVoiceGroup& part, std::int32_t formerLow) {
  for (int layer = 0; layer < 2; ++layer) {
    const std::size_t base = EiiLayerBase(layer);
    if (part.values[5 + static_cast<std::size_t>(layer)] != kEiiNoVoiceSlot && part.values[base] != 0)
      part.values[base + 1] += part.values[0] - formerLow;
  }
}

// Moves or splits the groups whose layer reaches more than 12 keys from its
// root, until a sweep changes nothing. A layer at fixed pitch needs to reach
// only its group's first key; it is moved, never split.
void FitEiiOctaves(std::vector<BankVoiceGroup>& groups, std::int32_t* validCount, std::int32_t* count) {
  std::int32_t topNumber = 0, topOwner = 0;
  for (const BankVoiceGroup& g : groups) {
    topNumber = std::max(topNumber, g.number);
    topOwner = std::max(topOwner, g.keyArea);
  }
  const auto renew = [&](BankVoiceGroup& g) {
    g.number = ++topNumber;
    g.keyArea = ++topOwner;
    g.values[2] = kEiiTransposedMark;
    ++*validCount;
    ++*count;
  };
  bool changed = true;
  while (changed) {
    changed = false;
    for (int layer = 0; layer < 2; ++layer) {
      const std::size_t rootAt = EiiLayerBase(layer) + 1;
      for (std::size_t i = 0; i < groups.size(); ++i) {
        BankVoiceGroup& g = groups[i];
        if (g.values[5 + static_cast<std::size_t>(layer)] == kEiiNoVoiceSlot) continue;
        const std::int32_t root = g.values[rootAt];
        const std::int32_t lo = std::clamp(root - 12, kEiiFirstKey, kEiiLastKey);
        const std::int32_t hi = std::clamp(root + 12, kEiiFirstKey, kEiiLastKey);
        const bool fixed = g.values[EiiLayerBase(layer)] != 0;
        const std::int32_t low = g.values[0];
        const std::int32_t high = fixed ? low : g.values[1];
        // A layer at fixed pitch plays its sample at its own pitch whatever
        // its root (the bank gives its keys no offset): moved, it plays on.
        if (high < lo) {
          g.values[rootAt] = root - 12;
          if (!fixed) g.values[2] = kEiiTransposedMark;
          changed = true;
        } else if (low > hi) {
          g.values[rootAt] = root + 12;
          if (!fixed) g.values[2] = kEiiTransposedMark;
          changed = true;
        } else if (low < lo || high > hi) {
          const BankVoiceGroup former = g;
          std::size_t at = i;
          if (low < lo) {
            BankVoiceGroup& below = groups[at];
            below.values[1] = lo - 1;
            below.values[rootAt] = root - 12;
            renew(below);
            BankVoiceGroup middle = former;
            middle.values[0] = lo;
            KeepEiiFixedPitch(middle, low);
            groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(++at), middle);
          }
          if (high > hi) {
            groups[at].values[1] = hi;
            BankVoiceGroup above = former;
            above.values[0] = hi + 1;
            above.values[rootAt] = root + 12;
            KeepEiiFixedPitch(above, low);
            renew(above);
            groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(++at), above);
          }
          i = at;
          changed = true;
        }
      }
    }
  }
}

const InternalPreset* ValidEiiPreset(const InternalBank& bank, std::int32_t number, const ItemsByNumber* places) {
  if (places != nullptr) {
    for (const std::size_t i : places->Presets(number))
      if (bank.presets[i].preset->status == kItemValid) return &*bank.presets[i].preset;
    return nullptr;
  }
  for (const PresetNode& node : bank.presets)
    if (node.preset && node.preset->status == kItemValid && node.preset->number == number) return &*node.preset;
  return nullptr;
}

// The first voice of each number the groups' layers play (nullptr for a
// number no voice has), found in one walk of the bank's voices.
struct EiiGroupVoices {
  EiiNumberSet numbers;
  std::vector<const InternalVoice*> voices;
  const InternalVoice* Of(std::int32_t number) const {
    const std::ptrdiff_t at = numbers.Find(number);
    return at < 0 ? nullptr : voices[static_cast<std::size_t>(at)];
  }
};

EiiGroupVoices GroupVoices(const InternalBank& bank, const std::vector<BankVoiceGroup>& groups,
                           const ItemsByNumber* places) {
  EiiGroupVoices found;
  for (const BankVoiceGroup& g : groups)
    for (const std::int32_t voice : {g.values[5], g.values[6]})
      if (voice != kEiiNoVoiceSlot) found.numbers.Add(voice);
  found.numbers.Seal();
  found.voices.assign(found.numbers.size(), nullptr);
  if (places != nullptr) {
    for (std::size_t i = 0; i < found.voices.size(); ++i) {
      const std::span<const std::size_t> at = places->Voices(found.numbers.At(i));
      if (!at.empty()) found.voices[i] = &bank.voices[at.front()];
    }
    return found;
  }
  std::size_t left = found.numbers.size();
  for (const InternalVoice& v : bank.voices) {
    if (left == 0) break;
    const std::ptrdiff_t at = found.numbers.Find(v.number);
    if (at >= 0 && found.voices[static_cast<std::size_t>(at)] == nullptr)
      found.voices[static_cast<std::size_t>(at)] = &v, --left;
  }
  return found;
}

} // namespace

double EiiVoiceCentsOff(CallContext& ctx, const InternalBank& bank, const InternalVoice& v, const ItemsByNumber* places) {
  const std::int32_t tuning = VoiceTuning(v);
  // A chorus companion's detune is no tuning of its sample. What its
  // whole-cent tuning leaves out plays off too.
  const double held = (v.parameters[29] == -2 ? std::clamp(tuning, -50, 48) - tuning : ConvertEiiTuning(v, nullptr) - tuning) -
                      v.tuningCentsLeft;
  const InternalSample* s = places != nullptr ? places->Sample(bank, VoiceSample(v)) : FindSample(ctx, bank, VoiceSample(v));
  const SampleInfo* loop = HasOwnSample(v) ? &v.ownSample : s;
  if (loop == nullptr || loop->loopOn != 1 || loop->loopLength < 2 || loop->sampleRate <= 0) return held;
  const std::int32_t rate = GetEiiRate(ctx, 0);
  const double exact = static_cast<double>(loop->loopLength) * rate / loop->sampleRate;
  const std::int32_t cut = std::max(1, RescaleBySampleRate(ctx, loop->loopLength, loop->sampleRate, rate));
  const double looped = held + 1200 * std::log2(exact / cut);
  // A loop from the first point has no points before it, and a few periods
  // before it tell no pitch: the key plays the loop's.
  if (loop->loopStart <= 0 || std::abs(looped) >= std::abs(held) || !PointsBeforeTheLoopTellAPitch(ctx, *loop))
    return looped;
  return held;
}

namespace {

// Whether the bank holds voices of the number and none of them can be
// written (status 500 or above): a voicegroup keeps the number of a layer
// whose voice was lost (its sample kept no point), and no bank holds that
// voice.
bool IsLostVoice(const InternalBank& bank, std::int32_t number, const ItemsByNumber* places) {
  if (number == kEiiNoVoiceSlot) return false;
  bool held = false;
  if (places != nullptr) {
    for (const std::size_t at : places->Voices(number)) {
      if (bank.voices[at].status < kItemUnused) return false;
      held = true;
    }
    return held;
  }
  for (const InternalVoice& v : bank.voices) {
    if (v.number != number) continue;
    if (v.status < kItemUnused) return false;
    held = true;
  }
  return held;
}

// The preset's voicegroups with the layers of lost voices emptied: the
// other layer plays on.
std::vector<InternalVoicegroup> PlayableVoicegroups(const InternalBank& bank, const InternalPreset& preset,
                                                    const ItemsByNumber* places) {
  std::vector<InternalVoicegroup> groups = preset.voicegroups;
  for (InternalVoicegroup& g : groups) {
    if (g.status != kItemValid) continue;
    for (std::int32_t* voice : {&g.priVoice, &g.secVoice})
      if (IsLostVoice(bank, *voice, places)) *voice = kEiiNoVoiceSlot;
  }
  return groups;
}

} // namespace

ResultRecord BuildEiiVoiceGroups(CallContext& ctx, InternalPreset preset, std::int32_t resolution,
                                 const std::vector<InternalVoicegroup>& voicegroups, EiiKeyMap keyMap,
                                 const EiiVoiceGroupOutputs& out) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerEmulatorII, 0, &info);
  if (!r.ok()) return r;
  std::vector<BankVoiceGroup> groups;
  std::int32_t count = 0, valid = 0;
  for (const InternalVoicegroup& vg : voicegroups) {
    if (vg.status != kItemValid) continue;
    bool played = false;
    for (int k = kEiiFirstKey; k <= kEiiLastKey; ++k) played = played || keyMap[static_cast<std::size_t>(k)] == vg.number;
    // The first voicegroup of a number is the one a key plays.
    const auto first = std::find_if(voicegroups.begin(), voicegroups.end(),
                                    [&](const InternalVoicegroup& o) { return o.number == vg.number; });
    if (played && &*first == &vg) ++valid;
  }
  EiiKeyMap map = InternalPreset::FilledKeyMap(-1);
  for (int k = kEiiFirstKey; k <= kEiiLastKey;) {
    const std::int32_t entry = keyMap[static_cast<std::size_t>(k)];
    int last = k;
    while (last < kEiiLastKey && keyMap[static_cast<std::size_t>(last) + 1] == entry) ++last;
    const int low = k;
    k = last + 1;
    // Keys that play nothing make no group; the encoder fills the hole.
    if (entry == -1) continue;
    const auto found = std::find_if(voicegroups.begin(), voicegroups.end(),
                                    [&](const InternalVoicegroup& o) { return o.number == entry; });
    if (found == voicegroups.end())
      return MakeResult(kEmuIIVoicegroupNotFound, Format(kEmuIIVoicegroupNotFoundText, entry));
    BankVoiceGroup g;
    g.number = ++count;
    g.keyArea = found->number;
    g.status = kStatusValid;
    g.values.fill(0);
    g.values[0] = low;
    g.values[1] = last;
    g.values[5] = g.values[6] = kEiiNoVoiceSlot;
    InternalVoicegroup view = *found;
    if (found->status == kItemValid) {
      DeriveCrossfadeMode(ctx, 1, preset, &*found, nullptr, &view);
      g.values[3] = view.crossfadeDirection;
      g.values[4] = view.crossfadeType > 3 || view.crossfadeType < 0 ? 0 : view.crossfadeType;
      g.values[5] = view.priVoice;
      g.values[6] = view.secVoice;
    }
    FillEiiLayer(ctx, g, 0, g.values[5], view.priSlot, resolution);
    FillEiiLayer(ctx, g, 1, g.values[6], view.secSlot, resolution);
    // A run that begins below the keyboard is cut at its first key.
    int runFirst = low;
    while (runFirst > 0 && keyMap[static_cast<std::size_t>(runFirst) - 1] == entry) --runFirst;
    KeepEiiFixedPitch(g, runFirst);
    groups.push_back(g);
  }
  FitEiiOctaves(groups, &valid, &count);
  for (const BankVoiceGroup& g : groups)
    for (std::int32_t key = g.values[0]; key <= g.values[1]; ++key) map[static_cast<std::size_t>(key)] = g.keyArea;
  if (out.groups != nullptr) *out.groups = std::move(groups);
  if (out.keyMap != nullptr) *out.keyMap = map;
  if (out.validCount != nullptr) *out.validCount = valid;
  if (out.count != nullptr) *out.count = count;
  return InitResultRecord();
}

ResultRecord TranslatePresetToEii(CallContext& ctx, const ClusterPreset& clusterPreset, const InternalBank& bank,
                                  BankPreset* out, const std::vector<BankVoice>*, const ItemsByNumber* places) {
  const InternalPreset* preset = ValidEiiPreset(bank, clusterPreset.number, places);
  if (preset == nullptr)
    return MakeResult(647, 'F', Format("Inconsistency error. Preset %d can not be found in translation to EmuII.",
                                       clusterPreset.number));
  BankPreset e = NewPresetRecord(ctx);
  e.number = clusterPreset.number;
  e.auxNumber = preset->sourceNumber;
  std::string name;
  for (std::size_t i = 0; i < 12; ++i) {
    const unsigned char c = i < preset->name.size() ? static_cast<unsigned char>(preset->name[i]) : ' ';
    name.push_back(c >= 128 ? ' ' : static_cast<char>(c));
  }
  e.name = name;
  e.status = kStatusValid;
  const auto& q = preset->parameters;
  auto& p = e.params;
  p.fill(0);
  const std::array<std::size_t, 6> sources{0, 1, 6, 3, 4, 5};
  for (std::size_t i = 0; i < 6; ++i) {
    std::int32_t v = q[sources[i]];
    if (v >= 8) v = 0;
    for (std::size_t j = 0; j < i && v != 0; ++j)
      if (p[j] == v) v = 0;
    p[i] = v;
  }
  p[6] = EiiAssignment(q[7]);
  p[7] = EiiAssignment(q[8]);
  if (p[7] != 0 && p[7] == p[6]) p[7] = 0;
  p[8] = q[9] > 16 ? 1 : q[9];
  p[9] = q[10] == 1 || q[11] == 1 ? 1 : 0;
  p[10] = q[27];
  p[13] = q[16];
  p[14] = p[9];
  p[16] = q[19] - 1 == -1 ? 2 : q[19] - 1;
  p[17] = q[21];
  p[18] = q[22];
  p[19] = -1;
  p[20] = q[24];
  p[21] = q[25];
  p[22] = q[26];
  p[23] = q[30];
  p[24] = q[31];
  p[27] = 1;
  p[28] = q[36] == 0 ? 1 : std::min<std::int32_t>(q[36], 8);
  p[30] = q[38] == 4 ? 3 : q[38];
  p[31] = 12;
  p[32] = std::min<std::int32_t>(q[40], 2);
  p[36] = p[37] = -1;
  p[38] = q[45];

  std::int32_t first = -1, last = -1;
  for (int k = kEiiFirstKey; k <= kEiiLastKey; ++k) {
    const std::int32_t entry = preset->keyMap[static_cast<std::size_t>(k)];
    const auto g = std::find_if(preset->voicegroups.begin(), preset->voicegroups.end(),
                                [&](const InternalVoicegroup& o) { return o.number == entry; });
    if (entry == -1 || g == preset->voicegroups.end() || (g->priSlot[4] != 1 && g->secSlot[4] != 1)) continue;
    if (first == -1) first = k;
    last = k;
  }
  p[35] = first == -1 ? kEiiFirstKey : first;
  p[34] = last == -1 ? kEiiFirstKey : last;

  std::vector<BankVoiceGroup> groups;
  EiiKeyMap map{};
  std::int32_t valid = 0, count = 0;
  ResultRecord r = BuildEiiVoiceGroups(ctx, *preset, q[71], PlayableVoicegroups(bank, *preset, places), preset->keyMap,
                                       {.groups = &groups, .keyMap = &map, .validCount = &valid, .count = &count});
  if (!r.ok()) {
    e.voiceGroups.clear();
    if (out != nullptr) *out = std::move(e);
    return r;
  }
  // A voice whose tuning beyond the Emulator II's reach (no original key
  // left to carry the rest) and loop cut at the bank's rate play it off,
  // and one whose pitch follows its keys by another step than a semitone,
  // mark their group as one whose keys do not play at their pitch.
  const EiiGroupVoices voices = GroupVoices(bank, groups, places);
  for (BankVoiceGroup& g : groups)
    for (const std::int32_t voice : {g.values[5], g.values[6]}) {
      const InternalVoice* v = voice == kEiiNoVoiceSlot ? nullptr : voices.Of(voice);
      if (v == nullptr || g.values[2] == kEiiTransposedMark) continue;
      const double off = v->keyScaledPitch != 0 ? 1200 : std::abs(EiiVoiceCentsOff(ctx, bank, *v, places));
      // (A voice reckoned within half a cent of the line may play a
      // fraction beyond it: its keys are named, its bank not noted.)
      if (off > kLoopCutCents) g.values[2] = kEiiTransposedMark;
      else if (off >= kLoopCutCents - 0.5) g.values[2] = kEiiNearlyOffMark;
    }
  e.keyMap = map;
  p[41] = valid;
  p[43] = count;
  if (count != 0) e.voiceGroups = std::move(groups);
  if (out != nullptr) *out = std::move(e);
  return InitResultRecord();
}

ResultRecord ComputeEiiPresetParameterSize(CallContext& ctx, int mode, const ClusterPreset* clusterPreset,
                                           std::int32_t presetNumber, const InternalBank& bank, std::int32_t* size,
                                           const ItemsByNumber* places) {
  if (size != nullptr) *size = 0;
  ClusterPreset named;
  if (mode == 0 && clusterPreset != nullptr) {
    named.number = clusterPreset->number;
    named.shared = clusterPreset->shared;
    named.member = clusterPreset->member;
  } else {
    named.number = presetNumber;
    named.shared = 0;
    named.member = 1;
  }
  BankPreset preset = NewPresetRecord(ctx);
  ResultRecord r = TranslatePresetToEii(ctx, named, bank, &preset, nullptr, places);
  if (!r.ok()) return r;
  // Numbered as the bank will hold them: empty slots 255, voices 1, 2, ...
  std::map<std::int32_t, std::int32_t> numbers;
  for (BankVoiceGroup& g : preset.voiceGroups)
    for (const std::size_t slot : {std::size_t{5}, std::size_t{6}}) {
      std::int32_t& v = g.values[slot];
      if (v == kEiiNoVoiceSlot) {
        v = kNoKeyArea;
        continue;
      }
      const auto known = numbers.try_emplace(v, static_cast<std::int32_t>(numbers.size()) + 1);
      v = known.first->second;
    }
  std::int32_t length = 0;
  r = GetEiiPresetSize(ctx, preset, &length);
  if (!r.ok()) return r;
  if (size != nullptr) *size = length;
  return InitResultRecord();
}

} // namespace qorv
