#include "internal/emu2/internal_to_emu2.h"

#include <vector>

#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/emu2/emu2_sample_size.h"
#include "internal/emu2/emu2_preset_out.h"
#include "internal/item_status.h"
#include "internal/layer_passes.h"
#include "internal/marking_passes.h"
#include "internal/multibank_clusters.h"
#include "internal/stereo_passes.h"

namespace qorv {

namespace {

constexpr std::int32_t kEiiPresetSampleLimit = 484599;
constexpr std::int32_t kEiiPresetVoiceLimit = 99;
constexpr std::int32_t kEiiParameterEstimateLimit = 25856;

// The distinct voices (status below 500) that a preset's usable
// voicegroups name, in bank order.
std::vector<const InternalVoice*> EiiPresetVoices(const InternalBank& bank, const InternalPreset& preset) {
  std::vector<const InternalVoice*> out;
  for (const InternalVoice& v : bank.voices) {
    if (v.status >= kItemUnused || v.number == -1) continue;
    bool named = false;
    for (const InternalVoicegroup& g : preset.voicegroups)
      named = named || (g.status < kItemUnused && (g.priVoice == v.number || g.secVoice == v.number));
    // The first voice of a number is the one a slot names.
    bool first = true;
    for (const InternalVoice* o : out) first = first && o->number != v.number;
    if (named && first) out.push_back(&v);
  }
  return out;
}

// The distinct samples of those voices, in sample-list order.
std::vector<const InternalSample*> EiiPresetSamples(CallContext& ctx, const InternalBank& bank,
                                                    const InternalPreset& preset) {
  std::vector<std::int32_t> numbers;
  for (const InternalVoice* v : EiiPresetVoices(bank, preset)) {
    const InternalSample* s = nullptr;
    for (const InternalSample& c : bank.samples)
      if (c.number == VoiceSample(*v)) {
        s = &c;
        break;
      }
    if (s != nullptr) numbers.push_back(s->number);
  }
  std::vector<const InternalSample*> out;
  for (const InternalSample& s : bank.samples) {
    bool wanted = false;
    for (const std::int32_t n : numbers) wanted = wanted || n == s.number;
    bool first = true;
    for (const InternalSample* o : out) first = first && o->number != s.number;
    if (wanted && first) out.push_back(&s);
  }
  (void)ctx;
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

} // namespace

ResultRecord MarkEiiPresetsWithTooMuchSampleData(CallContext& ctx, InternalBank& bank, std::int32_t rate) {
  for (PresetNode& node : bank.presets) {
    InternalPreset* p = PresetOf(node);
    if (p == nullptr || p->status >= kItemUnused) continue;
    std::int64_t total = 0;
    ResultRecord r = EiiSampleTotal(ctx, EiiPresetSamples(ctx, bank, *p), rate, &total);
    if (!r.ok()) return r;
    if (total > kEiiPresetSampleLimit) p->status = kItemEiiSampleData;
  }
  RemarkEiiUnreachedItems(ctx, bank, kItemEiiSampleData, false);
  return InitResultRecord();
}

ResultRecord MarkEiiPresetsWithTooManyVoices(CallContext& ctx, InternalBank& bank) {
  for (PresetNode& node : bank.presets) {
    InternalPreset* p = PresetOf(node);
    if (p == nullptr || p->status >= kItemUnused) continue;
    if (static_cast<std::int32_t>(EiiPresetVoices(bank, *p).size()) > kEiiPresetVoiceLimit)
      p->status = kItemEiiTooManyVoices;
  }
  RemarkEiiUnreachedItems(ctx, bank, kItemEiiTooManyVoices, false);
  return InitResultRecord();
}

ResultRecord MarkEiiOversizedPresets(CallContext& ctx, InternalBank& bank, std::int32_t rate) {
  std::vector<std::pair<InternalPreset*, std::int32_t>> refused;
  for (PresetNode& node : bank.presets) {
    InternalPreset* p = PresetOf(node);
    if (p == nullptr || p->status >= kItemUnused) continue;
    const auto voices = static_cast<std::int32_t>(EiiPresetVoices(bank, *p).size());
    std::int32_t size = 0;
    // The preset is sized as it is now, before any other is refused here.
    const std::int32_t status = p->status;
    p->status = kItemValid;
    ResultRecord r = ComputeEiiPresetParameterSize(ctx, 1, nullptr, p->number, bank, &size);
    p->status = status;
    if (!r.ok()) return r;
    const std::int64_t estimate = 1280 + 255 * static_cast<std::int64_t>(voices) + size;
    if (estimate > kEiiParameterEstimateLimit) {
      refused.emplace_back(p, kItemEiiParameters);
      continue;
    }
    std::int64_t total = 0;
    r = EiiSampleTotal(ctx, EiiPresetSamples(ctx, bank, *p), rate, &total);
    if (!r.ok()) return r;
    if (estimate + total > kEiiBankMemoryTop) refused.emplace_back(p, kItemEiiTotalSize);
  }
  for (const auto& [p, status] : refused) p->status = status;
  RemarkEiiUnreachedItems(ctx, bank, kItemEiiTotalSize, true);
  return InitResultRecord();
}

ResultRecord TranslateInternalToEmuII(CallContext& ctx, InternalBank& bank, const EiiTranslationRequest& req,
                                      BankPointerList* banks, WavRecordList& wavList, WavRecordList& clusterWavs,
                                      EiiTranslationOutcome* outcome) {
  EiiTranslationOutcome result = outcome != nullptr ? *outcome : EiiTranslationOutcome{};
  ResultRecord r = MarkVoicesWithoutSamples(ctx, bank);
  if (r.ok() && req.chorus == 1) r = AddChorusCompanionVoices(ctx, bank, &result.chorusComplete);
  if (r.ok()) r = MarkMissingSamples(ctx, bank);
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
  if (r.ok()) r = PrepareClusterWavFiles(ctx, clusters, bank, clusterWavs, &result.clusterWavCount);
  if (r.ok() && banks != nullptr)
    r = AssembleEiiBanks(ctx, clusters, bank, &clusterWavs, req.naming, banks, &result.tuningsKept);
  FreeBankClusterList(ctx, clusters);
  if (outcome != nullptr) *outcome = result;
  return r;
}

} // namespace qorv
