/*
 * Computes how much room samples and presets take on the Emulator III family, and converts between
 * levels and attenuations. A sample's size comes from its length at a rate held within the type's
 * range, plus guard points and a header. A preset's size depends on its usable voicegroups and the
 * distinct voices they reach, counted either through a prepared index or by walking the lists;
 * both ways must give the same number. The level functions choose the 0 to 100 level whose
 * attenuation comes nearest to what a voice asks for.
 */
#include "internal/emu3/emu3_size_rules.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "bank/sample_limits.h"
#include "base/format.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "internal/level_scale.h"
#include "internal/sample_settings.h"
#include "wav/rate_fitting.h"

namespace qorv {

// Builds fresh rules for a single call, so the sampler type is looked up each time. Loops over
// many samples should keep one EiiiSizeRules and use the overload below.
ResultRecord ComputeEiiiSampleSize(CallContext& ctx, const SampleInfo& sample, std::int32_t rate, int guards,
                                   int stereo, int header, SamplerType samplerType, int, std::int64_t* size,
                                   std::int32_t* outRate) {
  EiiiSizeRules rules{.samplerType = samplerType};
  return ComputeEiiiSampleSize(ctx, sample, rate, guards, stereo, header, rules, size, outRate);
}

ResultRecord ComputeEiiiSampleSize(CallContext& ctx, const SampleInfo& sample, std::int32_t rate, int guards,
                                   int stereo, int header, EiiiSizeRules& rules, std::int64_t* size,
                                   std::int32_t* outRate) {
  const SamplerType samplerType = rules.samplerType;
  // The first answer is kept, a failure too, and later calls return it without asking again. One
  // rules object therefore serves one sampler type: changing the type after the first call would
  // still apply the old limits.
  if (!rules.asked) {
    rules.answer = GetSamplerTypeInfo(ctx, samplerType, -1, &rules.info);
    rules.asked = true;
  }
  ResultRecord r = rules.answer;
  if (!r.ok()) {
    if (size != nullptr) *size = 0;
    return r;
  }
  const SamplerTypeInfo& info = rules.info;
  // A limit of -1 means no bound on that side. The adjusted rate is the one used for the length
  // and returned in outRate, so it can differ from the rate asked for.
  if (info.MinSampleRate != -1 && rate < info.MinSampleRate) rate = info.MinSampleRate;
  else if (info.MaxSampleRate != -1 && rate > info.MaxSampleRate) rate = info.MaxSampleRate;
  // The length alone of the sample carried to the rate (as RescaleSampleInfo
  // carries it), without a copy of its texts for every size.
  std::int64_t words = sample.sampleRate > 0 ? RescaleBySampleRate(ctx, sample.length, sample.sampleRate, rate)
                                             : sample.length;
  if (guards == 1) {
    int before = 0, after = 0;
    r = EvaluateEiiiSample(ctx, sample, samplerType, &before, &after);
    if (!r.ok()) return r;
    words += before + after;
  }
  // Guard points are added before doubling, so each channel gets its own. A length of 1000 with 3
  // + 5 guards gives 1008; in stereo that is 2016 + 94 = 2110 words, in mono 1008 + 47 = 1055.
  const bool doubled = stereo == 1 && sample.channels == 2;
  if (doubled) words *= 2;
  if (header == 1) words += doubled ? 94 : 47;
  if (outRate != nullptr) *outRate = rate;
  if (size != nullptr) *size = words;
  return InitResultRecord();
}

EiiiPresetSizeIndex IndexEiiiPresetSizes(const InternalBank& bank) {
  EiiiPresetSizeIndex index;
  for (const PresetNode& node : bank.presets)
    if (node.preset.has_value() && node.preset->status < kItemUnused) {
      index.presets.emplace(node.preset->number, &*node.preset);
      if (node.preset->status == kItemValid) index.validPresets.insert(node.preset->number);
    }
  // Positions are stored in ascending order, which the std::merge in IndexedPresetSize needs. A
  // voice's status is read here and not again when a size is taken, so the index must be rebuilt
  // once voices change status.
  for (std::size_t i = 0; i < bank.voices.size(); ++i)
    if (bank.voices[i].status < kItemUnused) index.voices[bank.voices[i].number].push_back(i);
  return index;
}

namespace {

// The size from the index: a voicegroup's slots are filled by the usable
// voices of its two numbers in list order, as the walk of the list fills them.
std::int32_t IndexedPresetSize(const InternalBank& bank, const InternalPreset& preset, const EiiiPresetSizeIndex& index) {
  static const std::vector<std::size_t> kNone;
  const auto positions = [&](std::int32_t number) -> const std::vector<std::size_t>& {
    if (number == -1) return kNone;
    const auto found = index.voices.find(number);
    return found == index.voices.end() ? kNone : found->second;
  };
  std::int32_t groups = 0;
  std::vector<std::size_t> marked, candidates;
  for (const InternalVoicegroup& g : preset.voicegroups) {
    if (g.status >= kItemUnused) continue;
    ++groups;
    // An absent voice (-1) counts as a filled slot. With both absent the voicegroup adds its 4
    // bytes but no voice.
    int slots = (g.priVoice == -1 ? 1 : 0) + (g.secVoice == -1 ? 1 : 0);
    const std::vector<std::size_t>& first = positions(g.priVoice);
    // With equal numbers a second list would bring every position twice. The loop below already
    // lets one voice fill both slots.
    const std::vector<std::size_t>& second = g.secVoice == g.priVoice ? kNone : positions(g.secVoice);
    candidates.clear();
    std::merge(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(candidates));
    // Duplicate numbers can take both slots: for numbers 7 and 9, two voices numbered 7 that stand
    // before the 9 fill them, and the 9 is not counted.
    for (std::size_t k = 0; k < candidates.size() && slots < 2; ++k) {
      const InternalVoice& v = bank.voices[candidates[k]];
      for (const std::int32_t n : {g.priVoice, g.secVoice})
        if (n != -1 && v.number == n && slots < 2) {
          ++slots;
          marked.push_back(candidates[k]);
        }
    }
  }
  // A voice used by several voicegroups is charged once; sorting is needed because std::unique
  // drops only neighbouring repeats. Three voicegroups sharing two voices give 142 + 12 + 96 =
  // 250.
  std::sort(marked.begin(), marked.end());
  const auto distinct = static_cast<std::int32_t>(std::unique(marked.begin(), marked.end()) - marked.begin());
  return 142 + 4 * groups + 48 * distinct;
}

} // namespace

ResultRecord ComputeEiiiPresetSize(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber,
                                   SamplerType samplerType, std::int32_t* size, const EiiiPresetSizeIndex* index) {
  if (size != nullptr) *size = 0;
  // The rule marks only its own copy of the voices.
  const std::vector<InternalVoice>& voices = bank.voices;
  const InternalPreset* preset = nullptr;
  if (index != nullptr) {
    // A number missing from the index leads straight to the error below, without a walk. A preset
    // that turned unusable since clears the index pointer as well, so both the search and the
    // count then use the lists.
    if (const auto found = index->presets.find(presetNumber); found != index->presets.end()) preset = found->second;
    // A preset made unusable since is passed over as the walk passes it.
    if (preset != nullptr && preset->status >= kItemUnused) preset = nullptr, index = nullptr;
  }
  if (preset == nullptr && index == nullptr) {
    for (const PresetNode& node : bank.presets)
      if (node.preset.has_value() && node.preset->status < kItemUnused && node.preset->number == presetNumber) {
        preset = &*node.preset;
        break;
      }
  }
  if (preset == nullptr) {
    std::string name;
    ResultRecord r = GetSamplerTypeName(ctx, samplerType,
                                        {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr,
                                        &name, nullptr);
    if (!r.ok()) return r;
    return MakeResult(738, 'F', Format("Inconsistency error. Preset %d not found during translation to %s format.",
                                       presetNumber, name.c_str()));
  }
  if (index != nullptr) {
    if (size != nullptr) *size = IndexedPresetSize(bank, *preset, *index);
    return InitResultRecord();
  }
  // Marks by position in the voice list, so a shared voice counts once here too. The slot rules
  // and the formula must stay in step with IndexedPresetSize.
  std::vector<bool> marked(voices.size(), false);
  std::int32_t groups = 0;
  for (const InternalVoicegroup& g : preset->voicegroups) {
    if (g.status >= kItemUnused) continue;
    ++groups;
    int slots = (g.priVoice == -1 ? 1 : 0) + (g.secVoice == -1 ? 1 : 0);
    for (std::size_t i = 0; i < voices.size() && slots < 2; ++i) {
      const InternalVoice& v = voices[i];
      if (v.status >= kItemUnused) continue;
      for (const std::int32_t n : {g.priVoice, g.secVoice})
        if (n != -1 && v.number == n && slots < 2) {
          ++slots;
          marked[i] = true;
        }
    }
  }
  const auto distinct = static_cast<std::int32_t>(std::count(marked.begin(), marked.end(), true));
  if (size != nullptr) *size = 142 + 4 * groups + 48 * distinct;
  return InitResultRecord();
}

std::int32_t EiiiLevelToAttenuation(CallContext& ctx, std::int32_t level) { return LevelToAttenuation(ctx, level, 96); }
std::int32_t EiiiAttenuationToLevel(CallContext& ctx, std::int32_t attenuation) {
  return AttenuationToLevel(ctx, attenuation, 96);
}

namespace {

// The attenuation asked for, in centibels.
std::int32_t AskedCentibels(const InternalVoice& voice) {
  // The centibel value is used when it agrees with the decibel parameter; otherwise the decibels
  // are clamped and multiplied by 10, so 120 dB becomes 960 and -3 dB becomes 0.
  const std::int32_t db = voice.parameters[25], cb = voice.attenuationCentibels;
  return CentibelsStandFor(cb, db) ? cb : 10 * std::clamp<std::int32_t>(db, 0, 96);
}

} // namespace

std::int32_t EiiiLevelHeld(CallContext& ctx, const InternalVoice& voice) {
  const std::int32_t asked = AskedCentibels(voice);
  // The scale's attenuations, worked out once: a translation asks of every voice.
  static const std::array<std::int32_t, 101> kAttenuations = [&ctx] {
    // Filled on the first call, with that caller's context, and shared by all later calls. Its 101
    // entries cover levels 0 to 100, so a level passed to `off` must lie in that range.
    std::array<std::int32_t, 101> a{};
    for (std::int32_t level = 0; level <= 100; ++level) a[static_cast<std::size_t>(level)] = EiiiLevelToAttenuation(ctx, level);
    return a;
  }();
  const auto off = [&](std::int32_t level) { return std::abs(10 * kAttenuations[static_cast<std::size_t>(level)] - asked); };
  // The scale's own level where no other lies nearer; of levels that play
  // alike, the one nearest to it (87-90 % all play 4 dB, 90 % holds 4.0).
  const std::int32_t own = EiiiAttenuationToLevel(ctx, voice.parameters[25]);
  // Starting from the scale's own level means it loses only to a strictly nearer one. For 43
  // centibels, a level of 4 dB is off by 3 and one of 5 dB by 7, so 4 dB wins. If two levels are
  // equally good and equally far from `own`, the lower is kept, as the loop ascends.
  std::int32_t best = own;
  for (std::int32_t level = 0; level <= 100; ++level)
    if (off(level) < off(best) || (off(level) == off(best) && std::abs(level - own) < std::abs(best - own))) best = level;
  return best;
}

// Pairs the attenuation asked for with the one the chosen level really gives, both in decibels.
// Dividing by 10.0 keeps the tenths: 43 centibels held by a 4 dB level give 4.3 and 4.0.
EiiiAttenuation EiiiAttenuationHeld(CallContext& ctx, const InternalVoice& voice) {
  return {AskedCentibels(voice) / 10.0, static_cast<double>(EiiiLevelToAttenuation(ctx, EiiiLevelHeld(ctx, voice)))};
}

} // namespace qorv
