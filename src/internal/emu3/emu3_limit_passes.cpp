#include "internal/emu3/emu3_limit_passes.h"

#include <algorithm>
#include <vector>

#include "catalogue/sampler_types.h"
#include "internal/emu3/emu3_size_rules.h"
#include "internal/emu3/internal_to_emu3.h"

namespace qorv {

namespace {

constexpr std::int32_t kUnusable = 500;

// The items of a list by number, the first of each in list order: sorted
// once, stably, into one block (a stereo trial makes an index for every
// preset it tries, so no item costs an allocation of its own).
template <typename Item>
class NumberIndex {
public:
  explicit NumberIndex(std::vector<Item>& items) {
    entries_.reserve(items.size());
    for (Item& item : items) entries_.push_back({item.number, &item});
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.number < b.number; });
  }
  Item* Find(std::int32_t number) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), number,
                                     [](const Entry& e, std::int32_t n) { return e.number < n; });
    return it != entries_.end() && it->number == number ? it->item : nullptr;
  }

private:
  struct Entry {
    std::int32_t number;
    Item* item;
  };
  std::vector<Entry> entries_;
};

// The first voice and the first sample of each number. The passes look
// them up for every voicegroup of every preset; they change statuses, never
// the lists, while an index lives.
class ItemIndex {
public:
  explicit ItemIndex(InternalBank& bank) : voices_(bank.voices), samples_(bank.samples) {}
  InternalVoice* Voice(std::int32_t number) const { return voices_.Find(number); }
  InternalSample* Sample(std::int32_t number) const { return samples_.Find(number); }

private:
  NumberIndex<InternalVoice> voices_;
  NumberIndex<InternalSample> samples_;
};

// The distinct usable samples the preset's usable voicegroups reach.
std::vector<InternalSample*> PresetSamples(const ItemIndex& index, const InternalPreset& preset) {
  std::vector<InternalSample*> out;
  for (const InternalVoicegroup& g : preset.voicegroups) {
    if (g.status >= kUnusable) continue;
    for (const std::int32_t n : {g.priVoice, g.secVoice}) {
      if (n == -1) continue;
      const InternalVoice* v = index.Voice(n);
      if (v == nullptr || v->status >= kUnusable) continue;
      InternalSample* s = index.Sample(v->parameters[kVoiceSampleNumber]);
      if (s != nullptr && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    }
  }
  return out;
}

ResultRecord ModelInfo(CallContext& ctx, int modelCode, SamplerType* type, SamplerTypeInfo* info) {
  *type = GetEiiiTargetSamplerType(ctx, modelCode);
  return GetSamplerTypeInfo(ctx, *type, modelCode, info);
}

ResultRecord SampleWords(CallContext& ctx, const InternalSample& s, std::int32_t minRate, EiiiSizeRules& rules,
                         int stereo, std::int64_t* words) {
  const std::int32_t rate = std::min(s.sampleRate, minRate);
  return ComputeEiiiSampleSize(ctx, s, rate, 1, stereo, 1, rules, words);
}

} // namespace

namespace {

void MarkReachable(InternalBank& bank, const ItemIndex& index, std::int32_t reason, int parameterMode) {
  for (PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status >= kUnusable) continue;
    InternalPreset& p = *node.preset;
    p.status += kItemInUseMark;
    for (InternalVoicegroup& g : p.voicegroups) {
      if (g.status >= kUnusable) continue;
      g.status += kItemInUseMark;
      for (const std::int32_t n : {g.priVoice, g.secVoice}) {
        if (n == -1) continue;
        InternalVoice* v = index.Voice(n);
        if (v == nullptr || v->status >= kItemInUseMark) continue;
        v->status += kItemInUseMark;
        InternalSample* s = index.Sample(v->parameters[kVoiceSampleNumber]);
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

} // namespace

void MarkReachableItems(CallContext&, InternalBank& bank, std::int32_t reason, int parameterMode) {
  MarkReachable(bank, ItemIndex(bank), reason, parameterMode);
}

ResultRecord MarkOversizedEiiiSamples(CallContext& ctx, InternalBank& bank, std::int32_t minRate, int modelCode) {
  SamplerType type{};
  SamplerTypeInfo info;
  ResultRecord r = ModelInfo(ctx, modelCode, &type, &info);
  if (!r.ok()) return r;
  const ItemIndex index(bank);
  EiiiSizeRules rules{.samplerType = type};
  for (InternalSample& s : bank.samples) {
    if (s.status == kUnusable) continue;
    std::int64_t words = 0;
    r = SampleWords(ctx, s, minRate, rules, 0, &words);
    if (!r.ok()) return r;
    if (words > info.MaxSamplePoints) s.status = kItemSampleTooLarge;
  }
  for (InternalVoice& v : bank.voices) {
    if (v.status == kUnusable) continue;
    const InternalSample* s = index.Sample(v.parameters[kVoiceSampleNumber]);
    if (s != nullptr && s->status == kItemSampleTooLarge) v.status = kItemSampleTooLarge;
  }
  for (PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status == kUnusable) continue;
    for (InternalVoicegroup& g : node.preset->voicegroups) {
      if (g.status == kUnusable) continue;
      for (const std::int32_t n : {g.priVoice, g.secVoice}) {
        const InternalVoice* v = n == -1 ? nullptr : index.Voice(n);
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
  SamplerType type{};
  SamplerTypeInfo info;
  ResultRecord r = ModelInfo(ctx, modelCode, &type, &info);
  if (!r.ok()) return r;
  const ItemIndex index(bank);
  for (PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status >= kUnusable) continue;
    if (static_cast<std::int32_t>(PresetSamples(index, *node.preset).size()) > info.MaxSamples)
      node.preset->status = kEiiiTooManySamples;
  }
  MarkReachable(bank, index, kEiiiTooManySamples, 0);
  return InitResultRecord();
}

ResultRecord MarkPresetsOverSampleMemory(CallContext& ctx, InternalBank& bank, std::int32_t minRate, int modelCode,
                                         int stereo) {
  SamplerType type{};
  SamplerTypeInfo info;
  ResultRecord r = ModelInfo(ctx, modelCode, &type, &info);
  if (!r.ok()) return r;
  const ItemIndex index(bank);
  EiiiSizeRules rules{.samplerType = type};
  for (PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status >= kUnusable) continue;
    std::int64_t total = 0;
    for (const InternalSample* s : PresetSamples(index, *node.preset)) {
      std::int64_t words = 0;
      r = SampleWords(ctx, *s, minRate, rules, stereo, &words);
      if (!r.ok()) return r;
      total += words;
    }
    if (total > info.MaxSamplePoints) node.preset->status = 502;
  }
  // Only statuses changed: the index still holds.
  MarkReachable(bank, index, 502, 0);
  return InitResultRecord();
}

ResultRecord MarkPresetsOverParameterMemory(CallContext& ctx, InternalBank& bank, int modelCode, int) {
  SamplerType type{};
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
