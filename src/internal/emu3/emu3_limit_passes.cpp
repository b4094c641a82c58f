/*
 * Rejects what the target model cannot hold by writing a status of 500 or more into presets,
 * voicegroups, voices and samples. Each pass fetches the model's limits, measures samples or
 * presets against them and stores a reason code. All but the oversized-sample pass finish with a
 * reachability sweep, which hands the reason to items that no remaining preset uses. Lookups by
 * number go through an index of raw pointers into the bank's lists, so those lists must not grow,
 * shrink or move during a pass. A pass that returns an error leaves the statuses it has already
 * written.
 */
#include "internal/emu3/emu3_limit_passes.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/sampler_types.h"
#include "internal/emu3/emu3_size_rules.h"
#include "internal/emu3/internal_to_emu3.h"

namespace qorv {

// Named, not file-local: the memory pass of the header keeps an index.
namespace limit_pass_index {

// The items of a list by number, the first of each in list order. Numbers
// that lie close together (as a bank's do) index a table of their span;
// others are sorted once, stably, into one block. No item costs an
// allocation of its own.
template <typename Item>
class NumberIndex {
public:
  // Keeps the addresses of the items, so the vector must outlive the index and must not
  // reallocate. The bounds are 64-bit so that the difference of two far apart 32-bit numbers
  // cannot overflow.
  explicit NumberIndex(std::vector<Item>& items) {
    if (items.empty()) return;
    std::int64_t low = items.front().number, high = low;
    for (const Item& item : items) {
      low = std::min<std::int64_t>(low, item.number);
      high = std::max<std::int64_t>(high, item.number);
    }
    // Bounds the table by the item count: 10 items numbered 0 to 103 have a difference of 103,
    // below 4 * 10 + 64 = 104, and get a table of 104 slots. With 104 as the highest number they
    // are sorted instead.
    if (high - low < 4 * static_cast<std::int64_t>(items.size()) + 64) {
      low_ = low;
      table_.assign(static_cast<std::size_t>(high - low + 1), nullptr);
      for (Item& item : items) {
        Item*& at = table_[static_cast<std::size_t>(item.number - low_)];
        if (at == nullptr) at = &item;
      }
      return;
    }
    entries_.reserve(items.size());
    for (Item& item : items) entries_.push_back({item.number, &item});
    // Find takes the first entry of a number with lower_bound, so equal numbers must keep their
    // list order here for the first item to win, as it does in the table.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.number < b.number; });
  }
  Item* Find(std::int32_t number) const {
    // A filled table tells which form was built. For an empty list both containers are empty, and
    // the search below ends in a null result.
    if (!table_.empty()) {
      const std::int64_t at = static_cast<std::int64_t>(number) - low_;
      return at >= 0 && at < static_cast<std::int64_t>(table_.size()) ? table_[static_cast<std::size_t>(at)] : nullptr;
    }
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), number,
                                     [](const Entry& e, std::int32_t n) { return e.number < n; });
    return it != entries_.end() && it->number == number ? it->item : nullptr;
  }

private:
  struct Entry {
    std::int32_t number;
    Item* item;
  };
  std::int64_t low_ = 0;
  std::vector<Item*> table_;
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

} // namespace limit_pass_index

namespace {

using limit_pass_index::ItemIndex;

// The reason codes written in these passes (502, 504, 510) lie above this bound, so tests with >=
// also pass over what an earlier pass rejected.
constexpr std::int32_t kUnusable = 500;

// The distinct usable samples the preset's usable voicegroups reach, into `out`.
void CollectPresetSamples(const ItemIndex& index, const InternalPreset& preset, std::vector<InternalSample*>& out) {
  // Clearing keeps the capacity, which lets SampleMemoryPass::Run reuse one vector for all
  // presets.
  out.clear();
  for (const InternalVoicegroup& g : preset.voicegroups) {
    if (g.status >= kUnusable) continue;
    for (const std::int32_t n : {g.priVoice, g.secVoice}) {
      if (n == -1) continue;
      const InternalVoice* v = index.Voice(n);
      if (v == nullptr || v->status >= kUnusable) continue;
      InternalSample* s = index.Sample(v->parameters[kVoiceSampleNumber]);
      // Compares addresses, so a sample shared by several voices or voicegroups is counted once
      // per preset.
      if (s != nullptr && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    }
  }
}

std::vector<InternalSample*> PresetSamples(const ItemIndex& index, const InternalPreset& preset) {
  std::vector<InternalSample*> out;
  CollectPresetSamples(index, preset, out);
  return out;
}

ResultRecord ModelInfo(CallContext& ctx, int modelCode, SamplerType* type, SamplerTypeInfo* info) {
  *type = GetEiiiTargetSamplerType(ctx, modelCode);
  return GetSamplerTypeInfo(ctx, *type, modelCode, info);
}

// Measures at the smaller of the two rates, so a sample recorded at 22050 with a minimum of 28000
// is not scaled up here. Guard points and the header are counted in. The caller passes the same
// rules object for every sample, so the sampler type is looked up once.
ResultRecord SampleWords(CallContext& ctx, const InternalSample& s, std::int32_t minRate, EiiiSizeRules& rules,
                         int stereo, std::int64_t* words) {
  const std::int32_t rate = std::min(s.sampleRate, minRate);
  return ComputeEiiiSampleSize(ctx, s, rate, 1, stereo, 1, rules, words);
}

} // namespace

namespace {

// Works in two sweeps. The first adds kItemInUseMark to the status of all that a usable preset
// reaches, and the second takes the mark off again and gives the reason to what stayed unmarked. A
// usable status plus the mark must stay below 500, or settle would leave the mark on.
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
        // Skips unusable voices and those already marked. A second mark on a shared voice would
        // survive, since settle removes just one.
        if (v == nullptr || v->status >= kItemInUseMark) continue;
        v->status += kItemInUseMark;
        InternalSample* s = index.Sample(v->parameters[kVoiceSampleNumber]);
        if (s != nullptr && s->status < kItemInUseMark) s->status += kItemInUseMark;
      }
    }
  }
  // Three cases: a marked status gets its old value back, an unmarked usable one becomes the
  // reason, and one of 500 or more keeps the reason it has.
  auto settle = [&](std::int32_t& status) {
    if (status >= kItemInUseMark && status < kUnusable) status -= kItemInUseMark;
    else if (status < kItemInUseMark) status = reason;
  };
  for (PresetNode& node : bank.presets) {
    if (!node.preset) continue;
    InternalPreset& p = *node.preset;
    if (parameterMode == 0 || p.status >= kItemInUseMark) settle(p.status);
    for (InternalVoicegroup& g : p.voicegroups) {
      // The preset's status is settled before this loop, so the copied value is free of the mark.
      // In mode 1 a usable voicegroup of a preset rejected with 501 becomes 501, while mode 0
      // would give it the reason of the current pass.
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
  // Runs after the samples and before the presets, because each stage reads the status the
  // previous one wrote.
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
          // One oversized sample behind either voice slot rejects the whole preset, not just the
          // voicegroup.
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
  // Must follow the loop over all presets: a sample shared with a preset that stays usable is then
  // still reached and keeps its status.
  MarkReachable(bank, index, kEiiiTooManySamples, 0);
  return InitResultRecord();
}

// What survives between runs: the index, the model's limits and the measured words. It refers to
// the bank without owning it, so the bank must outlive the pass. The index is const, yet it yields
// pointers to mutable items, through which statuses are changed.
struct SampleMemoryPass::State {
  State(InternalBank& b, std::int32_t rate, int model, int doubled)
      : bank(b), index(b), minRate(rate), modelCode(model), stereo(doubled),
        words(b.samples.size(), kUnknownWords) {}
  static constexpr std::int64_t kUnknownWords = -1;
  InternalBank& bank;
  const limit_pass_index::ItemIndex index;
  const std::int32_t minRate;
  const int modelCode;
  const int stereo;
  bool modelKnown = false;
  SamplerTypeInfo info{};
  std::optional<EiiiSizeRules> rules;
  // By place in the sample list: a sample's words depend on its length,
  // rate and channels, which no pass changes.
  std::vector<std::int64_t> words;
  std::vector<InternalSample*> reached;
};

SampleMemoryPass::SampleMemoryPass(InternalBank& bank, std::int32_t minRate, int modelCode, int stereo)
    : state_(std::make_unique<State>(bank, minRate, modelCode, stereo)) {}

// Defined here because the unique_ptr needs the complete State to delete it, and the header only
// declares that type.
SampleMemoryPass::~SampleMemoryPass() = default;

ResultRecord SampleMemoryPass::Run(CallContext& ctx) {
  State& st = *state_;
  if (!st.modelKnown) {
    SamplerType type{};
    ResultRecord r = ModelInfo(ctx, st.modelCode, &type, &st.info);
    if (!r.ok()) return r;
    // Set after a successful lookup only, so a failed one is tried again by the next Run.
    st.modelKnown = true;
    st.rules.emplace(EiiiSizeRules{.samplerType = type});
  }
  for (PresetNode& node : st.bank.presets) {
    if (!node.preset || node.preset->status >= kUnusable) continue;
    std::int64_t total = 0;
    CollectPresetSamples(st.index, *node.preset, st.reached);
    for (const InternalSample* s : st.reached) {
      // The pointer's distance from the start of the list is the sample's place, which selects its
      // cached words. This holds because the index hands out pointers into that same list.
      std::int64_t& words = st.words[static_cast<std::size_t>(s - st.bank.samples.data())];
      if (words == State::kUnknownWords) {
        std::int64_t made = 0;
        ResultRecord r = SampleWords(ctx, *s, st.minRate, *st.rules, st.stereo, &made);
        if (!r.ok()) return r;
        words = made;
      }
      total += words;
    }
    // A total equal to the limit still fits. The sum is 64-bit, as many samples together can
    // exceed 32 bits.
    if (total > st.info.MaxSamplePoints) node.preset->status = 502;
  }
  // Only statuses changed: the index still holds.
  MarkReachable(st.bank, st.index, 502, 0);
  return InitResultRecord();
}

ResultRecord MarkPresetsOverSampleMemory(CallContext& ctx, InternalBank& bank, std::int32_t minRate, int modelCode,
                                         int stereo) {
  SampleMemoryPass pass(bank, minRate, modelCode, stereo);
  return pass.Run(ctx);
}

ResultRecord MarkPresetsOverParameterMemory(CallContext& ctx, InternalBank& bank, int modelCode, int) {
  SamplerType type{};
  SamplerTypeInfo info;
  ResultRecord r = ModelInfo(ctx, modelCode, &type, &info);
  if (!r.ok()) return r;
  // Only presets are marked here: one index of the bank serves every size.
  const EiiiPresetSizeIndex index = IndexEiiiPresetSizes(bank);
  for (PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status >= kUnusable) continue;
    std::int32_t size = 0;
    // Finds the preset by number. If the indexed one was marked 504 earlier in this loop, the size
    // function falls back to walking the list for another usable preset of that number.
    r = ComputeEiiiPresetSize(ctx, bank, node.preset->number, type, &size, &index);
    if (!r.ok()) return r;
    if (size > info.MaxParameterBytes) node.preset->status = 504;
  }
  // Mode 1 lets voicegroups of presets rejected earlier take that preset's own status instead of
  // 504.
  MarkReachableItems(ctx, bank, 504, 1);
  return InitResultRecord();
}

} // namespace qorv
