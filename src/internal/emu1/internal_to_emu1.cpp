#include "internal/emu1/internal_to_emu1.h"

#include <algorithm>
#include <set>
#include <span>

#include "bank/sample_codecs.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/grouped_ids.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/emu1/emu1_fitting.h"
#include "internal/layout_voice_choice.h"
#include "internal/item_edit.h"
#include "internal/item_lookup.h"
#include "internal/item_status.h"
#include "internal/marking_passes.h"
#include "internal/sample_wav_lists.h"
#include "internal/stereo_passes.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_writer.h"
#include "wav/wav_frames.h"

namespace qorv {

namespace {

// A valid item that is in use. The mark is temporary: ResetStatusMarks ends each marking round in
// this file.
constexpr std::int32_t kMarked = kItemValid + kItemInUseMark;

void Mark(std::int32_t& status) {
  // Items already left out keep their status and with it the reason. Marking an item twice is
  // harmless, which matters because voicegroups may share voices and samples.
  if (status == kItemValid) status = kMarked;
}

// Whether a made sample's points, at the level its voice baked into them,
// all lie below the lowest mu-law code's step: it plays nothing. One whose
// file cannot be read counts as heard (its write fails on its own).
bool EmuISampleUnheard(CallContext& ctx, const BankRecord& made, std::int32_t number) {
  const auto s = std::find_if(made.samples.begin(), made.samples.end(), [&](const BankSample& x) { return x.number == number; });
  // A sample that is not in the bank, or has no points left once the lead and tail points are
  // taken off, is not reported as unheard.
  if (s == made.samples.end() || s->end - s->start - s->leadPoints - s->tailPoints <= 0) return false;
  std::int32_t peak = 0;
  if (!GetWavPeakLevel(ctx, s->sourceText, &peak).ok()) return false;
  // Testing the loudest point is enough: if its code decodes to 0, the quieter ones do too. The
  // cap at 32767 keeps a peak of 32768 within the range of positive 16-bit values.
  return DecodeMuLawByte(ctx.debugLevel, 0, EncodeMuLawByte(ctx.debugLevel, std::min(peak, 32767), 0).code) == 0;
}

// The keys of a made sound whose key area plays nothing while the source
// plays a sample there (an area the fitting left empty, a sound it gave no
// area, or a voice so quiet that its sample's codes are all silence) are
// noted with that sample, for the report.
void NoteEmuISilentKeys(CallContext& ctx, InternalBank& bank, const BankPointerList& banks, std::size_t firstBank) {
  // Banks before firstBank were in the caller's list already and belong to earlier conversions.
  for (std::size_t i = firstBank; i < banks.size(); ++i)
    for (const BankPreset& sound : banks[i].presets) {
      // Gathered once for each sound, because finding a sample's peak means reading its WAV file,
      // which would be slow to repeat for each key.
      std::set<std::int32_t> unheard; // voice numbers
      for (const BankVoice& v : sound.voices)
        if (v.params[kEmuIVoiceSample] != kEmuINone && EmuISampleUnheard(ctx, banks[i], v.params[kEmuIVoiceSample]))
          unheard.insert(v.number);
      // The sound's auxNumber combines the source number of its preset with the index of the
      // sound, 1 being the upper. Starting both at -1 lets a number that was not split be skipped
      // below.
      std::int32_t alternate = -1, index = -1;
      SplitGroupedId(ctx, sound.auxNumber, &alternate, &index);
      InternalPreset* preset = nullptr;
      for (PresetNode& node : bank.presets)
        if (InternalPreset* p = PresetOf(node); p != nullptr && p->status == kItemValid && p->sourceNumber == alternate) {
          preset = p;
          break;
        }
      if (preset == nullptr || index < 0) continue;
      const int offset = index == 1 ? kEmuIUpperShift : 0;
      // The upper sound's last area plays the keyboard's top key too.
      const int top = kEmuIKeyAboveLastArea - 1;
      for (int k = kEmuILowestKey; k <= top + (index == 1 ? 1 : 0); ++k) {
        // The key above the last area is looked up as the last area's top key, so it counts as
        // silent exactly when that area does.
        const int areaKey = std::min(k, top);
        const BankVoiceGroup* area = nullptr;
        for (const BankVoiceGroup& a : sound.voiceGroups)
          if (a.values[kEmuIAreaLowKey] <= areaKey && areaKey <= a.values[kEmuIAreaHighKey]) area = &a;
        // The key is heard if its area has a voice and that voice is not among the unheard ones.
        // Everything after this deals with silent keys only.
        if (area != nullptr && area->values[kEmuIAreaVoice] != kEmuINone && !unheard.contains(area->values[kEmuIAreaVoice]))
          continue;
        const std::size_t key = static_cast<std::size_t>(k + offset);
        // The made sound numbers its keys from its own lowest key, so the offset is needed to find
        // the same key in the source preset's key map.
        const InternalVoicegroup* g = FindVoicegroup(ctx, *preset, preset->keyMap[key]);
        if (g == nullptr) continue;
        const std::int32_t voiceNumber = g->priVoice != -1 ? g->priVoice : g->secVoice;
        const InternalVoice* v = voiceNumber == -1 ? nullptr : FindVoice(ctx, bank, voiceNumber, -1, -1);
        const InternalSample* s = v == nullptr ? nullptr : FindSample(ctx, bank, VoiceSample(*v));
        // Where the source has no sample either, nothing was lost and nothing is noted.
        if (s == nullptr) continue;
        const LeftOutLayer left{.key = static_cast<std::int32_t>(key), .sampleSource = s->sourceNumber};
        auto& list = preset->leftOutLayers;
        // The same key and sample can turn up again when several made sounds come from one preset.
        if (std::find(list.begin(), list.end(), left) != list.end()) continue;
        // Inserting behind the last entry with the same key keeps the list sorted by key. The
        // search relies on that order, so entries must not simply be appended.
        list.insert(std::upper_bound(list.begin(), list.end(), left,
                                     [](const LeftOutLayer& a, const LeftOutLayer& b) { return a.key < b.key; }),
                    left);
      }
    }
}

} // namespace

// Modes 0 and 4 give 2, mode 2 gives 1, and modes 1 and 3 give 0. MarkItemsOfRequestedSound
// repeats the results for modes 1 and 2 in its own call of the fitting, so a change here must be
// made there too.
int GetEmuIFittingSoundMode(int soundMode) { return soundMode == 0 || soundMode == 4 ? 2 : soundMode == 2 ? 1 : 0; }

ResultRecord MarkEmuIFittingItems(CallContext& ctx, InternalBank& bank, int fittingSoundMode,
                                  const EmuISelection& selection, const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  std::int32_t valid = 0;
  for (const PresetNode& node : bank.presets)
    if (const InternalPreset* p = PresetOf(node); p != nullptr && p->status == kItemValid) ++valid;
  // The added 0.1 keeps the total above zero when no preset is valid.
  if (progressFlag != 0)
    BeginProgressStep(ctx, progressLevel, progressStep + 1, static_cast<double>(valid) + 0.1, progressShare);
  double done = 0;
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || preset->status != kItemValid) continue;
    EmuIKeyAreaFit fit;
    ResultRecord r = FitEmuIKeyAreas(ctx, bank, preset->number, 1, fittingSoundMode, selection, &fit);
    const std::array<int, 2>& counts = fit.counts;
    const std::array<EmuIAreaList, 2>& lists = fit.areas;
    if (!r.ok()) return r;
    // Becomes true once the fitting reaches at least one valid sample. Without one the preset
    // would play nothing, so it is not marked as in use.
    bool kept = false;
    for (int sound = 0; sound < 2; ++sound)
      for (int a = 0; a < counts[sound]; ++a) {
        const std::int32_t number = lists[sound][static_cast<std::size_t>(a)];
        // An entry of -1 is an area to which no voicegroup was assigned.
        if (number == -1) continue;
        InternalVoicegroup* g = FindVoicegroup(ctx, *preset, number);
        if (g == nullptr)
          return MakeResult(1291, 'F', Format("Voicegroup %d not found in preset P%d. QORV can not continue.", number,
                                              preset->number));
        Mark(g->status);
        // Both layers are marked, though a voicegroup may have only one of them, with -1 for the
        // other.
        for (std::int32_t voiceNumber : {g->priVoice, g->secVoice}) {
          if (voiceNumber == -1) continue;
          InternalVoice* v = FindVoice(ctx, bank, voiceNumber, -1, -1);
          if (v == nullptr)
            return MakeResult(1292, 'F', Format("Voice %d not found in internal bank. QORV can not continue.", voiceNumber));
          Mark(v->status);
          if (VoiceSample(*v) == -1) continue;
          InternalSample* s = FindSample(ctx, bank, VoiceSample(*v));
          if (s == nullptr)
            return MakeResult(kEmuISampleNotInInternalBank,
                              Format(kEmuISampleNotInInternalBankText, VoiceSample(*v)));
          Mark(s->status);
          // Mark leaves a sample that is not valid as it was, so comparing with kMarked tells
          // whether a usable one was found.
          if (s->status == kMarked) kept = true;
        }
      }
    if (kept) preset->status += kItemInUseMark;
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, ++done);
  }
  // Ends the round: the items the fitting passed over get the given status. This must wait until
  // all presets are done, since a voice or sample passed over in one preset may be used by
  // another.
  ResultRecord r = ResetStatusMarks(ctx, bank, kItemNotChosenByFitting);
  if (!r.ok()) return r;
  // For a preset, not being chosen is reported as the total sample size being exceeded, while its
  // voices and samples keep the general reason.
  for (PresetNode& node : bank.presets)
    if (InternalPreset* p = PresetOf(node); p != nullptr && p->status == kItemNotChosenByFitting)
      p->status = kItemTotalSampleSizeExceeded;
  return r;
}

ResultRecord MarkItemsOfRequestedSound(CallContext& ctx, InternalBank& bank, const BankPointerList& banks,
                                       std::size_t firstBank, std::int32_t bankCount, int soundMode,
                                       const EmuISelection& selection) {
  // Only modes 1 and 2 ask for a single sound; in the others nothing more is left out.
  if (soundMode != 1 && soundMode != 2) return InitResultRecord();
  for (std::size_t i = firstBank; bankCount > 0 && i < banks.size(); ++i) {
    for (const BankPreset& sound : banks[i].presets) {
      std::int32_t alternate = 0, index = 0;
      SplitGroupedId(ctx, sound.auxNumber, &alternate, &index);
      InternalPreset* preset = nullptr;
      for (PresetNode& node : bank.presets)
        if (InternalPreset* p = PresetOf(node); p != nullptr && p->sourceNumber == alternate) {
          preset = p;
          break;
        }
      if (preset == nullptr || preset->status != kItemValid) continue;
      // The sound's items are those its assembly chose: the same fitting
      // again, rather than source ids, which several voices may share.
      EmuIKeyAreaFit fit;
      // The fitting has to get the same selection and the same mode as in MarkEmuIFittingItems, or
      // it could choose other areas than those assembled: mode 2 gives 1 and mode 1 gives 0 in
      // both places.
      ResultRecord r = FitEmuIKeyAreas(ctx, bank, preset->number, 1, soundMode == 2 ? 1 : 0, selection, &fit);
      const std::array<int, 2>& counts = fit.counts;
      const std::array<EmuIAreaList, 2>& lists = fit.areas;
      if (!r.ok()) return r;
      Mark(preset->status);
      const int s = index == 1 ? 1 : 0;
      for (int a = 0; a < counts[s]; ++a) {
        InternalVoicegroup* g = FindVoicegroup(ctx, *preset, lists[s][static_cast<std::size_t>(a)]);
        // Items that cannot be found are skipped here, whereas MarkEmuIFittingItems treats them as
        // errors before anything is assembled.
        if (g == nullptr) continue;
        Mark(g->status);
        // One voice is marked for each area, the primary if there is one and otherwise the
        // secondary. NoteEmuISilentKeys picks its voice by the same rule.
        const std::int32_t voiceNumber = g->priVoice != -1 ? g->priVoice : g->secVoice;
        InternalVoice* v = voiceNumber == -1 ? nullptr : FindVoice(ctx, bank, voiceNumber, -1, -1);
        if (v == nullptr) continue;
        Mark(v->status);
        if (InternalSample* smp = FindSample(ctx, bank, VoiceSample(*v)); smp != nullptr) Mark(smp->status);
      }
    }
  }
  return ResetStatusMarks(ctx, bank, kItemNotInRequestedSound);
}

ResultRecord ConvertBankToEmulatorI(CallContext& ctx, InternalBank& bank, const TargetNamingRecord& naming,
                                    const EmuIConversionRequest& request, BankPointerList* banks,
                                    WavRecordList& tempFiles, WavRecordList& wavs, EmuIConversionCounts& counts) {
  const int layerMode = request.layerMode, stereoMode = request.stereoMode;
  const EmuISelection& selection = request.selection;
  const int soundMode = request.soundMode;
  const ImageType writtenImageType = request.writtenImageType;
  const int progressShare = request.progressShare, progressFlag = request.progressFlag;
  const int progressLevel = request.progressLevel, progressStep = request.progressStep;
  // Cleared first, so that a failure before or during assembly leaves no counts from an earlier
  // call.
  counts = {};
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kEmuISamplerType, 0, &info);
  if (!r.ok()) return r;
  const std::int32_t rate = info.MinSampleRate;
  const int fittingMode = GetEmuIFittingSoundMode(soundMode);
  // Each pass runs only if the one before succeeded, so the first error is the one returned.
  r = MarkVoicesWithoutSamples(ctx, bank);
  if (r.ok()) r = MarkMissingSamples(ctx, bank, rate);
  if (r.ok()) r = MarkItemsOutsideKeyRange(ctx, kEmuISamplerType, bank, info.LowestKey, info.HighestKey);
  if (r.ok()) r = MarkUsedItems(ctx, bank);
  // A sample too large for a sound is left out; its preset may still fit.
  if (r.ok()) r = MarkOversizedSamples(ctx, bank, kEmuISamplerType, 0, rate, 1);
  if (r.ok()) r = ChooseEmuIVoices(ctx, bank, layerMode, stereoMode);
  // A voicegroup left with only a voice too large to hold plays nothing: the
  // fitting must not give it an area, which the assembly could not fill.
  if (r.ok()) r = MarkMissingReferences(ctx, bank);
  // The fitting gets three tenths of the progress and the assembly the rest. Subtracting instead
  // of computing seven tenths keeps the sum exact despite rounding: a share of 55 splits into 16
  // and 39.
  const int fittingShare = progressShare * 3 / 10;
  if (r.ok())
    r = MarkEmuIFittingItems(ctx, bank, fittingMode, selection,
                             {.progressOn = progressFlag,
                              .progressLevel = progressLevel,
                              .progressStep = progressStep,
                              .progressShare = fittingShare});
  // Run again because the fitting has just taken more items out, and what refers to them must
  // follow before the samples are mixed and assembled.
  if (r.ok()) r = MarkMissingReferences(ctx, bank);
  if (r.ok()) r = MixStereoSamplesToMono(ctx, bank, tempFiles);
  if (r.ok() && stereoMode == 1) r = ConvertStereoVoicesToMono(ctx, bank, &tempFiles);
  if (!r.ok()) return r;
  // The list may already hold banks. Remembering its size lets the later steps touch only those
  // appended by this call.
  const std::size_t firstBank = banks->size();
  EmuIConversionCounts assembled;
  const EmuIAssemblyRequest assembly{.selection = selection,
                                     .soundMode = soundMode,
                                     .writtenImageType = writtenImageType,
                                     .progressShare = progressShare - fittingShare,
                                     .progressFlag = progressFlag,
                                     .progressLevel = progressLevel,
                                     .progressStep = progressStep + 1};
  r = AssembleEmuIBanks(ctx, bank, naming, assembly, banks, wavs, assembled);
  if (!r.ok()) return r;
  counts = assembled;
  const std::int32_t made = assembled.bankCount;
  if (made > 0) {
    r = AdjustEmuISampleLevels(ctx, std::span<BankRecord>(*banks).subspan(firstBank));
    if (!r.ok()) return r;
  }
  // After the levels are baked in, which may leave a voice's codes silent.
  NoteEmuISilentKeys(ctx, bank, *banks, firstBank);
  // Must come last: it may take items out of the valid state, and the search for silent keys
  // considers only presets that are still valid.
  return MarkItemsOfRequestedSound(ctx, bank, *banks, firstBank, made, soundMode, selection);
}

} // namespace qorv
