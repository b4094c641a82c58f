#include "internal/emu3/emu3_translation.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/sampler_types.h"
#include "internal/cut_names.h"
#include "internal/emu3/emu3_bank_clusters.h"
#include "internal/emu3/emu3_limit_passes.h"
#include "internal/emu3/internal_to_emu3.h"
#include "internal/item_status.h"
#include "internal/key_area_rules.h"
#include "internal/layer_passes.h"
#include "internal/marking_passes.h"
#include "internal/multibank_clusters.h"
#include "internal/octave_copies.h"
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

// A set of item numbers, made again for every stereo trial: a table over
// the span of a list's numbers (they lie close together in a bank), a
// hashed set for numbers outside it.
class NumberSet {
public:
  template <typename Item>
  explicit NumberSet(const std::vector<Item>& items) {
    if (items.empty()) return;
    std::int64_t low = items.front().number, high = low;
    for (const Item& item : items) {
      low = std::min<std::int64_t>(low, item.number);
      high = std::max<std::int64_t>(high, item.number);
    }
    if (high - low >= 4 * static_cast<std::int64_t>(items.size()) + 64) return;
    low_ = low;
    table_.assign(static_cast<std::size_t>(high - low + 1), 0);
  }
  void Clear() {
    std::fill(table_.begin(), table_.end(), 0);
    other_.clear();
  }
  void Insert(std::int32_t number) {
    const std::int64_t at = At(number);
    if (at >= 0) table_[static_cast<std::size_t>(at)] = 1;
    else other_.insert(number);
  }
  bool Holds(std::int32_t number) const {
    const std::int64_t at = At(number);
    return at >= 0 ? table_[static_cast<std::size_t>(at)] != 0 : other_.count(number) != 0;
  }

private:
  // The number's place in the table, -1 outside its span.
  std::int64_t At(std::int32_t number) const {
    const std::int64_t at = static_cast<std::int64_t>(number) - low_;
    return at >= 0 && at < static_cast<std::int64_t>(table_.size()) ? at : -1;
  }
  std::int64_t low_ = 0;
  std::vector<std::uint8_t> table_;
  std::unordered_set<std::int32_t> other_;
};

// The voices that a usable voicegroup of a usable preset plays.
void CollectStereoPlayedVoices(const InternalBank& bank, NumberSet& played) {
  played.Clear();
  for (const PresetNode& n : bank.presets) {
    if (!n.preset || !StereoUsable(n.preset->status)) continue;
    for (const InternalVoicegroup& g : n.preset->voicegroups)
      if (StereoUsable(g.status)) {
        played.Insert(g.priVoice);
        played.Insert(g.secVoice);
      }
  }
}

using SplitOfMono = std::unordered_map<std::int32_t, const VoiceSplitRecord*>;
// The voices of each number, in list order.
using VoicesOfNumber = std::unordered_map<std::int32_t, std::vector<InternalVoice*>>;

const InternalVoice* UsableVoiceOf(const VoicesOfNumber& voicesOf, std::int32_t number) {
  const auto it = voicesOf.find(number);
  if (it != voicesOf.end())
    for (const InternalVoice* x : it->second)
      if (StereoUsable(x->status)) return x;
  return nullptr;
}

// Whether a trial of the preset replaces a slot: some usable voicegroup plays
// a usable mono voice of a split sample.
bool TrialChangesSlots(const VoicesOfNumber& voicesOf, const InternalPreset& preset,
                       const std::unordered_set<std::int32_t>& monoSamples, const SplitOfMono& splitOfMono) {
  for (const InternalVoicegroup& g : preset.voicegroups) {
    if (!StereoUsable(g.status)) continue;
    for (const std::int32_t slot : {g.priVoice, g.secVoice}) {
      const InternalVoice* v = UsableVoiceOf(voicesOf, slot);
      if (v != nullptr && monoSamples.count(v->parameters[kVoiceSampleNumber]) != 0 &&
          splitOfMono.count(v->number) != 0)
        return true;
    }
  }
  return false;
}

// What a trial changes: the statuses of every item (the memory pass marks
// them all) and the slots of the preset tried. A trial that is not kept
// puts them back, so the bank is tried in place instead of in a copy.
struct TrialState {
  std::vector<std::int32_t> statuses;
  std::vector<std::int32_t> slots;
};

template <typename Visit>
void VisitTrialFields(InternalBank& bank, InternalPreset& tried, Visit visit) {
  for (PresetNode& n : bank.presets) {
    if (!n.preset) continue;
    visit(n.preset->status, false);
    for (InternalVoicegroup& g : n.preset->voicegroups) visit(g.status, false);
  }
  for (InternalVoice& v : bank.voices) visit(v.status, false);
  for (InternalSample& s : bank.samples) visit(s.status, false);
  for (InternalVoicegroup& g : tried.voicegroups) {
    visit(g.priVoice, true);
    visit(g.secVoice, true);
  }
}

void SaveTrialState(InternalBank& bank, InternalPreset& tried, TrialState& state) {
  state.statuses.clear();
  state.slots.clear();
  VisitTrialFields(bank, tried, [&](std::int32_t& field, bool slot) { (slot ? state.slots : state.statuses).push_back(field); });
}

void RestoreTrialState(InternalBank& bank, InternalPreset& tried, const TrialState& state) {
  std::size_t status = 0, slot = 0;
  VisitTrialFields(bank, tried, [&](std::int32_t& field, bool isSlot) {
    field = isSlot ? state.slots[slot++] : state.statuses[status++];
  });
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
  std::unordered_set<std::int32_t> monoSamples;
  for (const StereoSplitRecord& ss : sorted) monoSamples.insert(ss.monoSample);
  // The voices by number, in list order: the trials ask for them for every
  // split and slot, and change statuses only.
  VoicesOfNumber voicesOf;
  for (InternalVoice& x : bank.voices) voicesOf[x.number].push_back(&x);
  TrialState before;
  // The trials change statuses and slots, never the lists.
  SampleMemoryPass memory(bank, minRate, modelCode, 1);
  NumberSet played(bank.voices), used(bank.samples);
  for (std::size_t i = 0; i < bank.presets.size(); ++i) {
    if (!bank.presets[i].preset || !StereoUsable(bank.presets[i].preset->status)) continue;
    // A trial that changes no slot is dropped: whether one does shows on the
    // bank itself (nothing changes before the first slot that does).
    if (!TrialChangesSlots(voicesOf, *bank.presets[i].preset, monoSamples, splitOfMono)) {
      for (std::size_t n = 0; n < sorted.size(); ++n)
        if (progress.progressOn != 0) AdvanceProgress(ctx, 0, level, progress.progressStep + 1, ++done);
      continue;
    }
    InternalPreset& p = *bank.presets[i].preset;
    SaveTrialState(bank, p, before);
    bool changed = false;
    for (const StereoSplitRecord& ss : sorted) {
      for (InternalVoicegroup& g : p.voicegroups) {
        if (!StereoUsable(g.status)) continue;
        for (std::int32_t* slot : {&g.priVoice, &g.secVoice}) {
          const InternalVoice* v = UsableVoiceOf(voicesOf, *slot);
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
    CollectStereoPlayedVoices(bank, played);
    used.Clear();
    for (const InternalVoice& v : bank.voices)
      if (StereoKept(v.status) && played.Holds(v.number)) used.Insert(v.parameters[kVoiceSampleNumber]);
    for (InternalSample& s : bank.samples)
      if (StereoKept(s.status)) s.status = used.Holds(s.number) ? kItemValid : kStereoSetAside;
    if (!changed) {
      RestoreTrialState(bank, p, before);
      continue;
    }
    ResultRecord r = memory.Run(ctx);
    if (!r.ok()) {
      RestoreTrialState(bank, p, before);
      return r;
    }
    if (!StereoUsable(p.status)) {
      RestoreTrialState(bank, p, before);
      ++refused;
      continue;
    }
    ++restored;
  }
  CollectStereoPlayedVoices(bank, played);
  for (InternalVoice& v : bank.voices)
    if (StereoUsable(v.status) && !played.Holds(v.number)) v.status = kStereoSetAside;
  if (outcome != nullptr)
    *outcome = restored == 0 && refused == 0 ? 3 : (restored == 0 ? 0 : (refused == 0 ? 1 : 2));
  return InitResultRecord();
}

namespace {

// The passes that refuse presets for their samples, on the bank.
ResultRecord EiiiSampleLimitPasses(CallContext& ctx, InternalBank& bank, const EiiiTranslationRequest& request) {
  ResultRecord r = MarkMissingSamples(ctx, bank);
  if (r.ok()) r = MarkUsedItems(ctx, bank);
  if (r.ok()) r = MarkOversizedEiiiSamples(ctx, bank, request.minRate, request.modelCode);
  if (r.ok()) r = MarkEiiiPresetsWithTooManySamples(ctx, bank, request.modelCode);
  if (r.ok()) r = MarkPresetsOverSampleMemory(ctx, bank, request.minRate, request.modelCode, 0);
  return r;
}

// Voices tuned whole octaves further than the family's voices hold play
// copies of their samples those octaves away, where their presets still fit
// a bank with them; the rest of their tuning goes to the original keys.
ResultRecord PlayEiiiOctavesOnCopies(CallContext& ctx, InternalBank& bank, const EiiiTranslationRequest& request,
                                     SamplerType type, WavRecordList& wavList) {
  std::vector<OctaveCopy> made;
  ResultRecord r = PlayHeldOctavesOnCopies(ctx, bank, wavList, type, &made);
  if (!r.ok() || made.empty()) return r;
  InternalBank before = bank, after = bank;
  UndoOctaveCopies(before, made, std::vector<bool>(made.size(), true));
  r = EiiiSampleLimitPasses(ctx, before, request);
  if (r.ok()) r = EiiiSampleLimitPasses(ctx, after, request);
  if (!r.ok()) return r;
  UndoOctaveCopies(bank, made, OctaveCopiesToUndo(before, after, made));
  return MoveTuningToOriginalKeys(ctx, bank, type, nullptr);
}

} // namespace

ResultRecord TranslateInternalToEmuIII(CallContext& ctx, InternalBank& bank, const EiiiTranslationRequest& request,
                                       std::vector<EiiiBank>* banks, WavRecordList& temporaryWavs,
                                       WavRecordList& clusterWavs, EiiiTranslationOutcome* outcome) {
  const int model = request.modelCode;
  // A model of no sampler of the family would write a layout nothing reads.
  const SamplerType modelType = GetEiiiTargetSamplerType(ctx, model);
  if (modelType != kSamplerEmulatorIII && modelType != kSamplerEmulatorIIIX && modelType != kSamplerEsi)
    return MakeResult(kImageSubTypeUnsupported,
                      Format(kImageSubTypeUnsupportedText, model,
                             modelType.value()));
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
  MakeCutPresetNamesDistinct(bank, 16);
  ResultRecord r = MarkVoicesWithoutSamples(ctx, bank);
  // Whole semitones beyond the fine tuning play through the original keys.
  if (r.ok()) r = MoveTuningToOriginalKeys(ctx, bank, modelType, nullptr);
  if (r.ok() && !samplesAlone) r = PlayEiiiOctavesOnCopies(ctx, bank, request, modelType, temporaryWavs);
  // The family's voices take original keys 0..87 alone.
  if (r.ok()) r = BringOriginalKeysWithinTarget(ctx, bank, modelType, nullptr);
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
  // The files given that hold a sample as its bank stores it are read in
  // place, not copied.
  WavRecordList inPlace;
  if (r.ok()) r = PrepareClusterWavFiles(ctx, clusters, bank, clusterWavs, &wavCount, &inPlace);
  int tuning = 1;
  const std::size_t before = banks->size();
  if (r.ok())
    r = AssembleEiiiBanks(ctx, clusters, bank, &clusterWavs, request.naming, banks, model, request.modelPreference,
                          &tuning, &inPlace);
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
