#include "internal/emu3/emu3_limit_passes.h"

#include <algorithm>
#include <vector>

#include "catalogue/sampler_types.h"
#include "internal/emu3/emu3_size_rules.h"
#include "internal/emu3/internal_to_emu3.h"

namespace qorv {

namespace {

constexpr std::int32_t kUnusable = 500;

InternalVoice* FindVoice(InternalBank& bank, std::int32_t number) {
  for (InternalVoice& v : bank.voices)
    if (v.number == number) return &v;
  return nullptr;
}

InternalSample* FindSample(InternalBank& bank, std::int32_t number) {
  for (InternalSample& s : bank.samples)
    if (s.number == number) return &s;
  return nullptr;
}

// The distinct usable samples the preset's usable voicegroups reach.
std::vector<InternalSample*> PresetSamples(InternalBank& bank, const InternalPreset& preset) {
  std::vector<InternalSample*> out;
  for (const InternalVoicegroup& g : preset.voicegroups) {
    if (g.status >= kUnusable) continue;
    for (const std::int32_t n : {g.priVoice, g.secVoice}) {
      if (n == -1) continue;
      const InternalVoice* v = FindVoice(bank, n);
      if (v == nullptr || v->status >= kUnusable) continue;
      InternalSample* s = FindSample(bank, v->parameters[kVoiceSampleNumber]);
      if (s != nullptr && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    }
  }
  return out;
}

ResultRecord ModelInfo(CallContext& ctx, int modelCode, int* type, SamplerTypeInfo* info) {
  *type = GetEiiiTargetSamplerType(ctx, modelCode);
  return GetSamplerTypeInfo(ctx, *type, modelCode, info);
}

ResultRecord SampleWords(CallContext& ctx, const InternalSample& s, std::int32_t minRate, int type, int stereo,
                         std::int64_t* words) {
  const std::int32_t rate = std::min(s.sampleRate, minRate);
  return ComputeEiiiSampleSize(ctx, s, rate, 1, stereo, 1, type, 0, words);
}

} // namespace

void MarkReachableItems(CallContext&, InternalBank& bank, std::int32_t reason, int parameterMode) {
  for (PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status >= kUnusable) continue;
    InternalPreset& p = *node.preset;
    p.status += kItemInUseMark;
    for (InternalVoicegroup& g : p.voicegroups) {
      if (g.status >= kUnusable) continue;
      g.status += kItemInUseMark;
      for (const std::int32_t n : {g.priVoice, g.secVoice}) {
        if (n == -1) continue;
        InternalVoice* v = FindVoice(bank, n);
        if (v == nullptr || v->status >= kItemInUseMark) continue;
        v->status += kItemInUseMark;
        InternalSample* s = FindSample(bank, v->parameters[kVoiceSampleNumber]);
        if (s != nullptr && s->status < kItemInUseMark) s->status += kItemInUseMark;
      }
    }
  }
  auto settle = [&](std::int32_t& status) {
    if (status >= kItemInUseMark && status < kUnusable) status -= kItemInUseMark;
    else if (status < kItemInUseMark) status = reason;
  };
  for (PresetNode& node : bank.presets) {
    if (!node.preset) continue;
    InternalPreset& p = *node.preset;
    if (parameterMode == 0 || p.status >= kItemInUseMark) settle(p.status);
    for (InternalVoicegroup& g : p.voicegroups) {
      if (parameterMode == 1 && g.status < kItemInUseMark) g.status = p.status;
      else settle(g.status);
    }
  }
  for (InternalVoice& v : bank.voices) settle(v.status);
  for (InternalSample& s : bank.samples) settle(s.status);
}

ResultRecord MarkOversizedEiiiSamples(CallContext& ctx, InternalBank& bank, std::int32_t minRate, int modelCode) {
  int type = 0;
  SamplerTypeInfo info;
  ResultRecord r = ModelInfo(ctx, modelCode, &type, &info);
  if (!r.ok()) return r;
  for (InternalSample& s : bank.samples) {
    if (s.status == kUnusable) continue;
    std::int64_t words = 0;
    r = SampleWords(ctx, s, minRate, type, 0, &words);
    if (!r.ok()) return r;
    if (words > info.MaxSamplePoints) s.status = kItemSampleTooLarge;
  }
  for (InternalVoice& v : bank.voices) {
    if (v.status == kUnusable) continue;
    const InternalSample* s = FindSample(bank, v.parameters[kVoiceSampleNumber]);
    if (s != nullptr && s->status == kItemSampleTooLarge) v.status = kItemSampleTooLarge;
  }
  for (PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status == kUnusable) continue;
    for (InternalVoicegroup& g : node.preset->voicegroups) {
      if (g.status == kUnusable) continue;
      for (const std::int32_t n : {g.priVoice, g.secVoice}) {
        const InternalVoice* v = n == -1 ? nullptr : FindVoice(bank, n);
        if (v != nullptr && v->status == kItemSampleTooLarge) {
          g.status = kItemSampleTooLarge;
          node.preset->status = kItemSampleTooLarge;
        }
      }
    }
  }
  return InitResultRecord();
}

ResultRecord MarkEiiiPresetsWithTooManySamples(CallContext& ctx, InternalBank& bank, int modelCode) {
  int type = 0;
  SamplerTypeInfo info;
  ResultRecord r = ModelInfo(ctx, modelCode, &type, &info);
  if (!r.ok()) return r;
  for (PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status >= kUnusable) continue;
    if (static_cast<std::int32_t>(PresetSamples(bank, *node.preset).size()) > info.MaxSamples)
      node.preset->status = kEiiiTooManySamples;
  }
  MarkReachableItems(ctx, bank, kEiiiTooManySamples, 0);
  return InitResultRecord();
}

ResultRecord MarkPresetsOverSampleMemory(CallContext& ctx, InternalBank& bank, std::int32_t minRate, int modelCode,
                                         int stereo) {
  int type = 0;
  SamplerTypeInfo info;
  ResultRecord r = ModelInfo(ctx, modelCode, &type, &info);
  if (!r.ok()) return r;
  for (PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status >= kUnusable) continue;
    std::int64_t total = 0;
    for (const InternalSample* s : PresetSamples(bank, *node.preset)) {
      std::int64_t words = 0;
      r = SampleWords(ctx, *s, minRate, type, stereo, &words);
      if (!r.ok()) return r;
      total += words;
    }
    if (total > info.MaxSamplePoints) node.preset->status = 502;
  }
  MarkReachableItems(ctx, bank, 502, 0);
  return InitResultRecord();
}

ResultRecord MarkPresetsOverParameterMemory(CallContext& ctx, InternalBank& bank, int modelCode, int) {
  int type = 0;
  SamplerTypeInfo info;
  ResultRecord r = ModelInfo(ctx, modelCode, &type, &info);
  if (!r.ok()) return r;
  for (PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status >= kUnusable) continue;
    std::int32_t size = 0;
    r = ComputeEiiiPresetSize(ctx, bank, node.preset->number, type, &size);
    if (!r.ok()) return r;
    if (size > info.MaxParameterBytes) node.preset->status = 504;
  }
  MarkReachableItems(ctx, bank, 504, 1);
  return InitResultRecord();
}

} // namespace qorv
