#include "internal/sf2/sf2_to_internal.h"

#include <string>

#include "catalogue/text_utils.h"
#include "internal/level_scale.h"
#include "internal/sf2/sf2_to_internal_presets.h"
#include "internal/sf2/sf2_to_internal_samples.h"
#include "internal/sf2/sf2_to_internal_voices.h"
#include "internal/target_names.h"
#include "samplers/sf2/sf2_sample_refs.h"

namespace qorv {

ResultRecord FillSf2BankHeader(CallContext& ctx, const Sf2Bank& bank, LocationRecord source,
                               std::int32_t bankNumber, int presetCount, int voiceCount, int sampleCount,
                               InternalBank& internal) {
  internal.number = bankNumber;
  std::int64_t frames = 0;
  for (const InternalSample& s : internal.samples)
    if (s.status == kItemValid) frames += static_cast<std::int64_t>(s.channels) * s.length;
  internal.totalSampleLength = static_cast<std::int32_t>(frames);
  internal.carriedHeaderWord1 = internal.carriedHeaderWord2 = internal.carriedHeaderWord3 = 0;
  internal.currentPreset = internal.currentVoice = internal.reservedWord = 0;
  internal.sampleCount = sampleCount;
  internal.presetCount = presetCount;
  internal.voiceCount = voiceCount;
  internal.status = kItemValid;
  internal.backupFlag = 0;
  internal.name.clear();
  internal.sourceName = StripCharacter(ctx, bank.header.name, ' ', 1);
  std::string fileName;
  ResultRecord r = MakeTargetFileName(ctx, 0, 1, 0, 5, source, -1, 0, 0, &bank.header.name, nullptr, &fileName);
  if (!r.ok()) return r;
  if (fileName.size() > 260) fileName.resize(260);
  internal.name = fileName;
  return r;
}

ResultRecord TranslateSf2ToEmuBank(CallContext& ctx, const Sf2Bank& bank, LocationRecord source,
                                   std::int32_t bankNumber, InternalBank& internal, WavRecordList& wavs,
                                   int* wavCount, int /*stepSelector*/, int progressPosition, int progressAmount,
                                   int progressFlag, int progressLevel, int progressStep) {
  internal.presets.clear();
  internal.voices.clear();
  internal.samples.clear();
  ResultRecord r = InitResultRecord();
  bool good = true;
  const auto fail = [&](const ResultRecord& failure) {
    r = failure;
    good = false;
  };
  if (bank.outcomes[kSf2OutBank] == 0) {
    fail(MakeResult(875, 'E', "The SF2 bank contains severe errors. It can not be translated."));
  } else {
    for (const Sf2Sample& s : bank.samples)
      if (s.status == 99 && s.romFlag == 1) {
        fail(MakeResult(895, 'E', "The SF2 bank contains ROM samples. It can not be translated."));
        break;
      }
  }
  if (good && wavCount != nullptr) *wavCount = 0;
  const int firstShare = static_cast<int>(progressAmount * 0.75 + 0.5);
  std::vector<PresetNode> presets;
  std::vector<InternalVoice> voices;
  std::vector<InternalSample> samples;
  int presetCount = 0, voiceCount = 0, sampleCount = 0;
  Sf2SampleZoneUsageList usage;
  Sf2SampleRefList refs, sorted;
  int refCount = 0;
  if (good) {
    const ResultRecord t = TranslateSf2Presets(ctx, bank, presets, voices, &presetCount, &voiceCount, firstShare,
                                               progressFlag, progressLevel, progressStep);
    if (!t.ok()) fail(t);
  }
  if (good) {
    const ResultRecord t = CollectSf2SampleZoneUsage(ctx, &bank, 0, -1, &usage);
    if (!t.ok()) fail(t);
  }
  if (good) {
    refs.push_back(NewSf2SampleRefEntry(ctx));
    ResultRecord t = GetSortedSf2SampleRefs(ctx, &bank, 0, refs, nullptr, &refCount);
    if (t.ok() && refCount > 0) t = GetSortedSf2SampleRefs(ctx, &bank, 1, refs, &sorted, &refCount);
    if (!t.ok()) fail(t);
  }
  if (good) {
    const ResultRecord t = BuildSf2InternalSamples(ctx, bank, &usage, static_cast<int>(usage.size()), voices, samples,
                                                   &sampleCount);
    if (!t.ok()) fail(t);
  }
  if (good && !voices.empty()) {
    const ResultRecord t = TranslateSf2Voices(ctx, bank, presets, samples, voices);
    if (!t.ok()) fail(t);
  }
  if (good) {
    internal.presets = std::move(presets);
    internal.voices = std::move(voices);
    internal.samples = std::move(samples);
    ResultRecord t = MarkInvalidVoicesAndPresets(ctx, internal);
    if (t.ok()) t = FillSf2BankHeader(ctx, bank, source, bankNumber, presetCount, voiceCount, sampleCount, internal);
    if (!t.ok()) fail(t);
  }
  if (good) {
    if (wavCount != nullptr) *wavCount = 0;
    if (sampleCount > 0) {
      const ResultRecord t = ExtractSf2BankSamplesToWav(
          ctx, bank, &usage, static_cast<int>(usage.size()), &sorted, static_cast<int>(sorted.size()),
          internal.samples, wavs, wavCount, progressPosition + firstShare, progressAmount - firstShare, progressFlag,
          progressLevel, progressStep);
      if (!t.ok()) fail(t);
    }
  }
  if (!good) {
    internal.presets.clear();
    internal.voices.clear();
    internal.samples.clear();
  }
  return r;
}

} // namespace qorv
