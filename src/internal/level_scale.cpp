#include "internal/level_scale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include "internal/bank_fields.h"
#include "internal/item_lookup.h"

namespace qorv {

namespace {

constexpr std::array<std::int32_t, 11> kScaleLevels{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};

std::array<std::int32_t, 11> Attenuations(std::int32_t maximum) {
  return {maximum, 85, 50, 36, 28, 20, 15, 10, 7, 4, 0};
}

std::int32_t NormalisedMaximum(std::int32_t maximum) { return maximum == 144 ? 144 : 96; }

// The first item of each number, as a look-up by number finds it: by
// position where the numbers are close to 0 and to the count (a translated
// bank's are 0 on), else in a map.
template <class T> class FirstByNumber {
public:
  explicit FirstByNumber(const std::vector<T>& items) {
    std::int32_t low = 0, high = -1;
    for (const T& item : items) low = std::min(low, item.number), high = std::max(high, item.number);
    if (low >= 0 && static_cast<std::size_t>(high) < 4 * items.size() + 16) {
      flat_.assign(static_cast<std::size_t>(high) + 1, nullptr);
      for (const T& item : items)
        if (flat_[static_cast<std::size_t>(item.number)] == nullptr) flat_[static_cast<std::size_t>(item.number)] = &item;
      direct_ = true;
    } else {
      for (const T& item : items) map_.emplace(item.number, &item);
    }
  }
  const T* Find(std::int32_t number) const {
    if (direct_)
      return number >= 0 && static_cast<std::size_t>(number) < flat_.size() ? flat_[static_cast<std::size_t>(number)]
                                                                             : nullptr;
    const auto at = map_.find(number);
    return at == map_.end() ? nullptr : at->second;
  }

private:
  bool direct_ = false;
  std::vector<const T*> flat_;
  std::unordered_map<std::int32_t, const T*> map_;
};

} // namespace

std::int32_t LevelToAttenuation(CallContext&, std::int32_t level, std::int32_t maximum) {
  maximum = NormalisedMaximum(maximum);
  const auto att = Attenuations(maximum);
  level = std::clamp<std::int32_t>(level, 0, 100);
  std::size_t i = 0;
  while (i < 9 && !(kScaleLevels[i] <= level && level <= kScaleLevels[i + 1])) ++i;
  const double slope = static_cast<double>(att[i + 1] - att[i]) / static_cast<double>(kScaleLevels[i + 1] - kScaleLevels[i]);
  const auto result = static_cast<std::int32_t>(std::trunc(att[i + 1] - (kScaleLevels[i + 1] - level) * slope));
  return std::clamp<std::int32_t>(result, 0, maximum);
}

namespace {

// `attenuation` within 0..maximum, maximum normalised.
std::int32_t ScaledLevel(std::int32_t attenuation, std::int32_t maximum) {
  const auto att = Attenuations(maximum);
  std::size_t i = 0;
  while (i < 9 && !(att[i + 1] <= attenuation && attenuation <= att[i])) ++i;
  const double slope = static_cast<double>(kScaleLevels[i + 1] - kScaleLevels[i]) / static_cast<double>(att[i + 1] - att[i]);
  const auto result = static_cast<std::int32_t>(std::trunc(kScaleLevels[i + 1] + (attenuation - att[i + 1]) * slope));
  return std::clamp<std::int32_t>(result, 0, 100);
}

// Every level of both scales, worked out once: a translation asks for
// several of every voice.
template <std::int32_t kMaximum> struct LevelTable {
  std::array<std::int8_t, kMaximum + 1> levels{};
  LevelTable() {
    for (std::int32_t a = 0; a <= kMaximum; ++a)
      levels[static_cast<std::size_t>(a)] = static_cast<std::int8_t>(ScaledLevel(a, kMaximum));
  }
};

} // namespace

std::int32_t AttenuationToLevel(CallContext&, std::int32_t attenuation, std::int32_t maximum) {
  static const LevelTable<96> k96;
  static const LevelTable<144> k144;
  if (maximum == 144) return k144.levels[static_cast<std::size_t>(std::clamp<std::int32_t>(attenuation, 0, 144))];
  return k96.levels[static_cast<std::size_t>(std::clamp<std::int32_t>(attenuation, 0, 96))];
}

ResultRecord MarkInvalidVoicesAndPresets(CallContext&, InternalBank& bank) {
  // The first sample of each number, as the look-ups by number find it: a
  // look-up for every voice grew with the square of the bank.
  const FirstByNumber<InternalSample> samples(bank.samples);
  // One walk of the voices (a large bank's do not fit the cache): whether
  // they are numbered by their places, as a translation numbers them, and
  // which stay valid, kept by place for the voicegroups' look-ups.
  bool byPlace = true;
  std::vector<char> valid(bank.voices.size(), 0);
  for (std::size_t at = 0; at < bank.voices.size(); ++at) {
    InternalVoice& voice = bank.voices[at];
    byPlace = byPlace && voice.number == static_cast<std::int64_t>(at);
    if (voice.status != kItemValid) continue;
    const InternalSample* sample = samples.Find(VoiceSample(voice));
    if (sample == nullptr || sample->status != kItemValid)
      voice.status = kItemInvalid;
    else
      valid[at] = 1;
  }
  // Otherwise the first voice of each number, as a look-up by number finds it.
  std::optional<FirstByNumber<InternalVoice>> voices;
  if (!byPlace) voices.emplace(bank.voices);
  const auto validVoice = [&](std::int32_t number) {
    if (byPlace)
      return number >= 0 && static_cast<std::size_t>(number) < valid.size() &&
             valid[static_cast<std::size_t>(number)] != 0;
    const InternalVoice* voice = voices->Find(number);
    return voice != nullptr && voice->status == kItemValid;
  };
  bool anyBad = false;
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || preset->status != kItemValid) continue;
    bool bad = false;
    for (InternalVoicegroup& g : preset->voicegroups) {
      if (g.status == kItemValid) {
        for (const std::int32_t number : {g.priVoice, g.secVoice}) {
          if (number == -1) continue;
          if (!validVoice(number)) {
            g.status = kItemInvalid;
            break;
          }
        }
      }
      if (g.status != kItemValid) bad = true;
    }
    if (bad) {
      preset->status = kItemInvalid;
      anyBad = true;
    }
  }
  if (anyBad && bank.status == kItemValid) bank.status = kItemInvalid;
  return InitResultRecord();
}

ResultRecord CountPresetVoices(CallContext& ctx, const InternalPreset& preset, std::int32_t* count) {
  std::vector<InternalVoicegroup> copy = CloneInternalVoicegroupList(ctx, preset.voicegroups);
  std::int32_t n = 0;
  for (std::size_t i = 0; i < copy.size(); ++i) {
    if (copy[i].status != kItemValid) continue;
    for (int layer = 0; layer < 2; ++layer) {
      const std::int32_t number = layer == 0 ? copy[i].priVoice : copy[i].secVoice;
      if (number == -1) continue;
      ++n;
      for (std::size_t j = i; j < copy.size(); ++j) {
        if (copy[j].priVoice == number) copy[j].priVoice = -1;
        if (copy[j].secVoice == number) copy[j].secVoice = -1;
      }
    }
  }
  if (count != nullptr) *count = n;
  return InitResultRecord();
}

ResultRecord MarkPresetsWithoutVoices(CallContext& ctx, InternalBank& bank) {
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr) continue;
    std::int32_t count = 0;
    ResultRecord r = CountPresetVoices(ctx, *preset, &count);
    if (!r.ok()) return r;
    if (count == 0) preset->status = kItemUnused;
  }
  return InitResultRecord();
}

} // namespace qorv
