#include "internal/item_status.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "base/format.h"
#include "catalogue/sampler_type_traits.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "wav/rate_fitting.h"
#include "wav/wav_frames.h"

namespace qorv {

namespace {

// The most frames at a target's rate that a sample is looked into for
// whether its frames there all come to silence: only a sound of a few
// frames there can lose every point to the resampling's cut.
constexpr std::int32_t kFewFramesAtRate = 64;

// Whether a sample of sound keeps no point of it at `rate`: its few frames
// there, made as the target's resampling makes them, are all silence (3
// points rising from 0 at 44.1 kHz keep only their first at 27,778 Hz). One
// whose file cannot be read counts as heard.
bool SilentAtRate(CallContext& ctx, const InternalSample& s, std::int32_t rate) {
  if (rate <= 0 || s.sampleRate <= 0 || s.sampleRate == rate || s.wavPath.empty()) return false;
  const std::int32_t frames = RescaleBySampleRate(ctx, s.length, s.sampleRate, rate);
  if (frames < 1 || frames > kFewFramesAtRate) return false;
  double lost = 0;
  const ResultRecord r = GetWavRateLoss(ctx, s.wavPath, s.start, s.length, s.sampleRate, rate, &lost);
  return r.ok() && lost >= 96.0;
}

} // namespace

ResultRecord GetItemStatusText(CallContext& ctx, SamplerType samplerType, ItemStatusTexts* table) {
  std::string target;
  const ResultRecord named =
      GetSamplerTypeName(ctx, samplerType,
                         {.wording = {.form = kMediumName, .caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}},
                         nullptr, &target, nullptr);
  if (!named.ok() || target.empty()) target = "sampler";
  const SamplerTypeTraits& w = GetSamplerTypeTraits(samplerType);
  const char* name = target.c_str();
  ItemStatusTexts texts = {
      "(Unused/Invalid/Out of Keyb/Exceeds #Layers)",
      Format("(Sample size exceeds %s limit)", name),
      Format("(Total %ssample size exceeds %s limit)", w.presetWordWithBlank, name),
      Format("(Too many voices in %s)", w.presetWord),
      Format("(Parameter size exceeds %s limit)", name),
      Format("(Total %s size exceeds %s limit)", w.presetWord, name),
      "(Empty object)",
      Format("(One %s spans more than 25 keys)", w.voiceWord),
      "(Transpose from original note exceeds 1 oct)",
      "(Transpose problem or voice exceeds 25 keys)",
      Format("(Too many samples in %s)", w.presetWord),
      "(Replaced due to stereo handling)",
      "(Not converted due to user request/filter)",
      "(Preference has been given to other sample)",
      "(Subject of Stereo layers->Mono conversion)",
      Format("(Not in keyrange of requested %s %s)", name, w.presetWord),
      Format("(Invalid or causing too many %ss/samples)", w.presetWord),
      "(Only samples have been converted)",
      "(Refers to an invalid object)",
      "(Refers to an invalid object)",
  };
  for (std::string& text : texts)
    if (text.size() > kStatusTextMax) text.resize(kStatusTextMax);
  if (table != nullptr) *table = texts;
  return InitResultRecord();
}

ResultRecord MarkVoicesWithoutSamples(CallContext&, InternalBank& bank) {
  // Looked up for every voice and every voicegroup: the valid samples' and
  // then the valid voices' numbers are gathered once (the passes change only
  // the items they look at).
  std::unordered_set<std::int32_t> validSamples;
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid) validSamples.insert(s.number);
  for (InternalVoice& voice : bank.voices)
    if (voice.status == kItemValid && validSamples.count(VoiceSample(voice)) == 0) voice.status = kItemInvalid;
  std::unordered_map<std::int32_t, int> validVoices; // how many valid voices have the number
  for (const InternalVoice& voice : bank.voices)
    if (voice.status == kItemValid) ++validVoices[voice.number];
  const auto count = [&](std::int32_t number) {
    const auto found = validVoices.find(number);
    return found == validVoices.end() ? 0 : found->second;
  };
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || preset->status != kItemValid) continue;
    bool marked = false;
    for (InternalVoicegroup& group : preset->voicegroups) {
      if (group.status != kItemValid) continue;
      const int needed = (group.priVoice != -1 ? 1 : 0) + (group.secVoice != -1 ? 1 : 0);
      // A voice named in both slots counts for both; any valid voice of a
      // slot's number does.
      const int found = (group.priVoice != -1 ? count(group.priVoice) : 0) +
                        (group.secVoice != -1 ? count(group.secVoice) : 0);
      if (found < needed) {
        group.status = kItemInvalid;
        marked = true;
      }
    }
    if (marked) preset->status = kItemInvalid;
  }
  const bool validPreset = std::any_of(bank.presets.begin(), bank.presets.end(), [](const PresetNode& n) {
    return n.preset && n.preset->status == kItemValid;
  });
  const bool validSample = std::any_of(bank.samples.begin(), bank.samples.end(),
                                       [](const InternalSample& s) { return s.status == kItemValid; });
  if (!validPreset && !validSample) bank.status = kItemInvalid;
  return InitResultRecord();
}

ResultRecord MarkMissingSamples(CallContext& ctx, InternalBank& bank, std::int32_t rate) {
  std::unordered_map<std::int32_t, std::int32_t> missing; // sample number to its source
  for (InternalSample& sample : bank.samples) {
    if (sample.status != kItemValid) continue;
    if (sample.channels == 0 || sample.length == 0 || (sample.leftInUse == 0 && sample.rightInUse == 0) ||
        (rate > 0 && sample.sampleRate > 0 && RescaleBySampleRate(ctx, sample.length, sample.sampleRate, rate) < 1) ||
        SilentAtRate(ctx, sample, rate)) {
      sample.status = kItemMissingSample;
      missing.emplace(sample.number, sample.sourceNumber);
    }
  }
  if (missing.empty()) return InitResultRecord();
  // The keys that lose such a sample's voice are noted with it for the
  // report, as a layer left out there; the rest of the preset is kept.
  std::unordered_map<std::int32_t, std::int32_t> sourceOfVoice; // voice number to its missing sample's source
  for (const InternalVoice& v : bank.voices)
    if (const auto found = missing.find(VoiceSample(v)); v.status == kItemValid && found != missing.end())
      sourceOfVoice.emplace(v.number, found->second);
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || preset->status != kItemValid) continue;
    for (const InternalVoicegroup& g : preset->voicegroups) {
      if (g.status != kItemValid) continue;
      for (int slot = 0; slot < 2; ++slot) {
        const std::int32_t voice = slot == 0 ? g.priVoice : g.secVoice;
        if (voice == -1 || (slot == 1 && voice == g.priVoice)) continue;
        const auto found = sourceOfVoice.find(voice);
        if (found == sourceOfVoice.end()) continue;
        for (std::size_t key = 0; key < preset->keyMap.size(); ++key)
          if (preset->keyMap[key] == g.number)
            preset->leftOutLayers.push_back({.key = static_cast<std::int32_t>(key), .sampleSource = found->second});
      }
    }
  }
  return InitResultRecord();
}

} // namespace qorv
