#include "internal/emu3/emu3_translation.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/sampler_types.h"
#include "internal/emu3/emu3_bank_clusters.h"
#include "internal/emu3/emu3_limit_passes.h"
#include "internal/emu3/internal_to_emu3.h"
#include "internal/item_status.h"
#include "internal/key_area_rules.h"
#include "internal/layer_passes.h"
#include "internal/marking_passes.h"
#include "internal/multibank_clusters.h"
#include "internal/sample_settings.h"
#include "internal/stereo_passes.h"

namespace qorv {

int GetEiiiStereoProgressShare(CallContext&, std::int32_t samples, int share) {
  if (samples < 1) return 0;
  const std::int64_t part = samples <= 500 ? 8LL * share * samples / 5000 : 8LL * share / 10;
  return static_cast<int>(std::max<std::int64_t>(part, 1));
}

ResultRecord HandleEiiiStereoSamples(CallContext& ctx, InternalBank& bank, int mode, int modelCode,
                                     std::int32_t minRate, WavRecordList& temporaryWavs, int* outcome,
                                     const ProgressPart& progress) {
  const int level = progress.progressLevel + 1;
  if (mode != 1) {
    // Nothing here is counted: the share is filled at once.
    if (progress.progressOn != 0) {
      BeginProgressStep(ctx, level, progress.progressStep + 1, progress.progressShare, progress.progressShare);
      AdvanceProgress(ctx, 0, level, progress.progressStep + 1, progress.progressShare);
    }
    if (mode != 0) {
      if (outcome != nullptr) *outcome = 0;
      return InitResultRecord();
    }
    ResultRecord r = MixStereoSamplesToMono(ctx, bank, temporaryWavs);
    if (r.ok() && outcome != nullptr) *outcome = 3;
    return r;
  }
  const std::int32_t stereo = CountStereoSamples(ctx, bank);
  const int splitShare = stereo == 0 ? progress.progressShare : progress.progressShare / 2;
  StereoSplitList splits, sorted;
  VoiceSplitList voiceSplits;
  std::int32_t uses = 0, count = 0;
  ResultRecord r = NameSplitStereoSamples(ctx, bank, &splits, &voiceSplits, temporaryWavs, &uses, &count,
                                          {.progressOn = progress.progressOn,
                                           .progressLevel = level,
                                           .progressStep = progress.progressStep,
                                           .progressShare = splitShare});
  if (!r.ok()) return r;
  int result = 0;
  if (stereo > 0) {
    ProgressPart rest = progress;
    rest.progressStart = progress.progressStart + splitShare;
    rest.progressShare = progress.progressShare - splitShare;
    r = SortStereoSplitsBySampleLength(ctx, bank, splits, &sorted);
    if (r.ok())
      r = RestoreStereoSamplesPerPreset(ctx, bank, modelCode, mode, minRate, sorted, voiceSplits, &result, rest);
    if (r.ok()) r = MarkUnusedVoicesAndSamples(ctx, bank, 611);
    if (r.ok()) r = WriteStereoSplitWavFiles(ctx, bank, splits, temporaryWavs, 1);
    if (!r.ok()) return r;
  }
  FreeStereoSplitList(ctx, splits);
  FreeStereoSplitList(ctx, sorted);
  FreeVoiceSplitList(ctx, voiceSplits);
  if (outcome != nullptr) *outcome = result;
  return InitResultRecord();
}

namespace {

constexpr std::int32_t kStereoSetAside = 600;

bool StereoUsable(std::int32_t status) { return status < 500; }
bool StereoKept(std::int32_t status) { return status < 500 || status == kStereoSetAside; }

InternalVoice* StereoVoiceOf(InternalBank& bank, std::int32_t number, bool keptToo) {
  for (InternalVoice& v : bank.voices)
    if (v.number == number && (keptToo ? StereoKept(v.status) : StereoUsable(v.status))) return &v;
  return nullptr;
}

// The voices that a usable voicegroup of a usable preset plays.
std::unordered_set<std::int32_t> StereoPlayedVoices(const InternalBank& bank) {
  std::unordered_set<std::int32_t> played;
  for (const PresetNode& n : bank.presets) {
    if (!n.preset || !StereoUsable(n.preset->status)) continue;
    for (const InternalVoicegroup& g : n.preset->voicegroups)
      if (StereoUsable(g.status)) {
        played.insert(g.priVoice);
        played.insert(g.secVoice);
      }
  }
  return played;
}

using SplitOfMono = std::unordered_map<std::int32_t, const VoiceSplitRecord*>;

// Whether a trial of the preset replaces a slot: some usable voicegroup plays
// a usable mono voice of a split sample.
bool TrialChangesSlots(const InternalBank& bank, const InternalPreset& preset, const StereoSplitList& sorted,
                       const SplitOfMono& splitOfMono) {
  std::unordered_set<std::int32_t> monoSamples;
  for (const StereoSplitRecord& ss : sorted) monoSamples.insert(ss.monoSample);
  for (const InternalVoicegroup& g : preset.voicegroups) {
    if (!StereoUsable(g.status)) continue;
    for (const std::int32_t slot : {g.priVoice, g.secVoice}) {
      const InternalVoice* v = nullptr;
      for (const InternalVoice& x : bank.voices)
        if (x.number == slot && StereoUsable(x.status)) {
          v = &x;
          break;
        }
      if (v != nullptr && monoSamples.count(v->parameters[kVoiceSampleNumber]) != 0 &&
          splitOfMono.count(v->number) != 0)
        return true;
    }
  }
  return false;
}

} // namespace

ResultRecord RestoreStereoSamplesPerPreset(CallContext& ctx, InternalBank& bank, int modelCode, int,
                                           std::int32_t minRate, const StereoSplitList& sorted,
                                           const VoiceSplitList& voiceSplits, int* outcome,
                                           const ProgressPart& progress) {
  // Every preset plays the mono versions first.
  for (PresetNode& n : bank.presets) {
    if (!n.preset || !StereoUsable(n.preset->status)) continue;
    for (InternalVoicegroup& g : n.preset->voicegroups) {
      if (!StereoUsable(g.status)) continue;
      for (const VoiceSplitRecord& vs : voiceSplits) {
        if (g.priVoice == vs.voice) g.priVoice = vs.monoVoice;
        if (g.secVoice == vs.voice) g.secVoice = vs.monoVoice;
      }
    }
  }
  for (const VoiceSplitRecord& vs : voiceSplits) {
    if (InternalVoice* v = StereoVoiceOf(bank, vs.voice, true)) v->status = kStereoSetAside;
    if (InternalVoice* v = StereoVoiceOf(bank, vs.monoVoice, true)) v->status = kItemValid;
  }
  for (const StereoSplitRecord& ss : sorted)
    for (InternalSample& s : bank.samples) {
      if (!StereoKept(s.status)) continue;
      if (s.number == ss.stereoSample) s.status = kStereoSetAside;
      else if (s.number == ss.monoSample) s.status = kItemValid;
    }
  const int level = progress.progressLevel + 1;
  double units = 0, done = 0;
  for (const PresetNode& n : bank.presets) units += n.preset && StereoUsable(n.preset->status) ? 1 : 0;
  units *= static_cast<double>(sorted.size());
  if (progress.progressOn != 0) BeginProgressStep(ctx, level, progress.progressStep + 1, units, progress.progressShare);
  int restored = 0, refused = 0;
  // The first split of each mono voice.
  SplitOfMono splitOfMono;
  for (const VoiceSplitRecord& vs : voiceSplits) splitOfMono.emplace(vs.monoVoice, &vs);
  for (std::size_t i = 0; i < bank.presets.size(); ++i) {
    if (!bank.presets[i].preset || !StereoUsable(bank.presets[i].preset->status)) continue;
    // A trial that changes no slot is dropped: whether one does shows on the
    // bank itself (nothing changes before the first slot that does), so such
    // a preset costs no copy of the bank.
    if (!TrialChangesSlots(bank, *bank.presets[i].preset, sorted, splitOfMono)) {
      for (std::size_t n = 0; n < sorted.size(); ++n)
        if (progress.progressOn != 0) AdvanceProgress(ctx, 0, level, progress.progressStep + 1, ++done);
      continue;
    }
    std::unique_ptr<InternalBank> copy = CloneInternalBank(ctx, &bank);
    InternalPreset& p = *copy->presets[i].preset;
    // The trial's voices by number, in list order: it asks for them for every
    // split and slot, and changes statuses only.
    std::unordered_map<std::int32_t, std::vector<InternalVoice*>> voicesOf;
    for (InternalVoice& x : copy->voices) voicesOf[x.number].push_back(&x);
    const auto usableVoice = [&](std::int32_t number) -> const InternalVoice* {
      const auto it = voicesOf.find(number);
      if (it != voicesOf.end())
        for (const InternalVoice* x : it->second)
          if (StereoUsable(x->status)) return x;
      return nullptr;
    };
    bool changed = false;
    for (const StereoSplitRecord& ss : sorted) {
      for (InternalVoicegroup& g : p.voicegroups) {
        if (!StereoUsable(g.status)) continue;
        for (std::int32_t* slot : {&g.priVoice, &g.secVoice}) {
          const InternalVoice* v = usableVoice(*slot);
          if (v == nullptr || v->parameters[kVoiceSampleNumber] != ss.monoSample) continue;
          const auto split = splitOfMono.find(v->number);
          if (split == splitOfMono.end()) continue;
          const VoiceSplitRecord& vs = *split->second;
          *slot = vs.voice;
          if (const auto stereo = voicesOf.find(vs.voice); stereo != voicesOf.end())
            for (InternalVoice* x : stereo->second) x->status = kItemValid;
          changed = true;
        }
      }
      if (progress.progressOn != 0) AdvanceProgress(ctx, 0, level, progress.progressStep + 1, ++done);
    }
    // The samples that played voices use, gathered once for the trial.
    const std::unordered_set<std::int32_t> played = StereoPlayedVoices(*copy);
    std::unordered_set<std::int32_t> used;
    for (const InternalVoice& v : copy->voices)
      if (StereoKept(v.status) && played.count(v.number) != 0) used.insert(v.parameters[kVoiceSampleNumber]);
    for (InternalSample& s : copy->samples)
      if (StereoKept(s.status)) s.status = used.count(s.number) != 0 ? kItemValid : kStereoSetAside;
    if (!changed) continue;
    ResultRecord r = MarkPresetsOverSampleMemory(ctx, *copy, minRate, modelCode, 1);
    if (!r.ok()) return r;
    if (!StereoUsable(copy->presets[i].preset->status)) {
      ++refused;
      continue;
    }
    ++restored;
    bank = std::move(*copy);
  }
  const std::unordered_set<std::int32_t> played = StereoPlayedVoices(bank);
  for (InternalVoice& v : bank.voices)
    if (StereoUsable(v.status) && played.count(v.number) == 0) v.status = kStereoSetAside;
  if (outcome != nullptr)
    *outcome = restored == 0 && refused == 0 ? 3 : (restored == 0 ? 0 : (refused == 0 ? 1 : 2));
  return InitResultRecord();
}

ResultRecord TranslateInternalToEmuIII(CallContext& ctx, InternalBank& bank, const EiiiTranslationRequest& request,
                                       std::vector<EiiiBank>* banks, WavRecordList& temporaryWavs,
                                       WavRecordList& clusterWavs, EiiiTranslationOutcome* outcome) {
  const int model = request.modelCode;
  // A model of no sampler of the family would write a layout nothing reads.
  const int modelType = GetEiiiTargetSamplerType(ctx, model);
  if (modelType != kSamplerEmulatorIII && modelType != kSamplerEmulatorIIIX && modelType != kSamplerEsi)
    return MakeResult(1499, 'F',
                      Format("Image sub type %d for sampler type %d is not supported. QORV can not continue.", model,
                             modelType));
  // The samples as given: the working copies made below do not weigh in.
  const auto givenSamples = static_cast<std::int32_t>(bank.samples.size());
  // The family holds samples without presets: a bank of samples alone keeps
  // them all as they are (no voice takes a copy of one, and stereo ones stay
  // stereo, since no preset could restore them). A sample that is only a
  // part of its WAV file would need a copy of its own: such a bank goes the
  // way of banks with presets.
  const bool samplesAlone =
      HoldsSamplesWithoutPresets(bank) && std::all_of(bank.samples.begin(), bank.samples.end(), [](const InternalSample& s) {
        return s.status != kItemValid || s.start == 0;
      });
  const int stereoMode = samplesAlone && request.stereoMode == 1 ? 2 : request.stereoMode;
  ResultRecord r = MarkVoicesWithoutSamples(ctx, bank);
  // Whole semitones beyond the fine tuning play through the original keys.
  if (r.ok()) r = MoveTuningToOriginalKeys(ctx, bank, modelType, nullptr);
  if (r.ok() && !samplesAlone) r = MaterialiseSamplesAsWav(ctx, bank, 0, 3, temporaryWavs);
  if (r.ok()) r = SplitVoicesByLayerSettings(ctx, bank, 1);
  if (r.ok()) r = MarkMissingSamples(ctx, bank);
  if (r.ok() && !samplesAlone) r = MarkUsedItems(ctx, bank);
  if (r.ok()) r = MarkOversizedEiiiSamples(ctx, bank, request.minRate, model);
  // The preset passes leave out what no preset reaches; samples alone stay.
  if (r.ok() && !samplesAlone) r = MarkEiiiPresetsWithTooManySamples(ctx, bank, model);
  if (r.ok() && !samplesAlone) r = MarkPresetsOverSampleMemory(ctx, bank, request.minRate, model, 0);
  if (r.ok() && !samplesAlone) r = MarkPresetsOverParameterMemory(ctx, bank, model, request.stereoMode);
  if (r.ok()) r = MarkMissingReferences(ctx, bank);
  if (!r.ok()) return r;

  int stereo = 3;
  ProgressPart stereoSlice = request.progress;
  stereoSlice.progressShare = GetEiiiStereoProgressShare(ctx, givenSamples, request.progress.progressShare);
  ProgressPart clusterSlice = request.progress;
  clusterSlice.progressStart = request.progress.progressStart + stereoSlice.progressShare;
  clusterSlice.progressShare = request.progress.progressShare - stereoSlice.progressShare;
  r = HandleEiiiStereoSamples(ctx, bank, stereoMode, model, request.minRate, temporaryWavs, &stereo, stereoSlice);
  if (!r.ok()) return r;
  BankClusterList clusters;
  std::int32_t clusterCount = 0;
  r = BuildEiiiBankClusters(ctx, bank, &clusters, request.minRate, request.maxRate, model, &clusterCount,
                            clusterSlice);
  std::int32_t wavCount = 0;
  if (r.ok()) r = PrepareClusterWavFiles(ctx, clusters, bank, clusterWavs, &wavCount);
  int tuning = 1;
  const std::size_t before = banks->size();
  if (r.ok())
    r = AssembleEiiiBanks(ctx, clusters, bank, &clusterWavs, request.naming, banks, model, request.modelPreference,
                          &tuning);
  FreeBankClusterList(ctx, clusters);
  if (!r.ok()) return r;
  if (outcome != nullptr) {
    outcome->bankCount = static_cast<std::int32_t>(banks->size() - before);
    outcome->clusterWavCount = wavCount;
    outcome->tuningCompatible = tuning;
    outcome->stereoOutcome = stereo;
  }
  return InitResultRecord();
}

} // namespace qorv
