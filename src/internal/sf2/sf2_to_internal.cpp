#include "internal/sf2/sf2_to_internal.h"

#include <string>
#include <vector>

#include "platform/work_spread.h"
#include "catalogue/sampler_type_names.h"
#include "catalogue/text_utils.h"
#include "internal/cut_names.h"
#include "internal/level_scale.h"
#include "internal/sf2/sf2_to_internal_presets.h"
#include "internal/sf2/sf2_to_internal_samples.h"
#include "internal/sf2/sf2_to_internal_voices.h"
#include "internal/target_names.h"
#include "samplers/sf2/sf2_generator_memo.h"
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
  ResultRecord r = MakeTargetFileName(ctx, 0, 1, 0, kSamplerSoundFont, source, {}, &bank.header.name, nullptr,
                                      &fileName);
  if (!r.ok()) return r;
  if (fileName.size() > 260) fileName.resize(260);
  internal.name = fileName;
  return r;
}

namespace {

// Banks that are not translated at all: severe errors first, then ROM
// samples (an invalid sample's ROM flag does not count).
ResultRecord RefuseSf2Bank(const Sf2Bank& bank) {
  if (bank.outcomes[kSf2OutBank] == kSf2OutcomeUnusable)
    return MakeResult(875, 'E', "The SF2 bank contains severe errors. It can not be translated.");
  for (const Sf2Sample& s : bank.samples)
    if (s.status == kSf2Valid && s.romFlag == 1)
      return MakeResult(895, 'E', "The SF2 bank contains ROM samples. It can not be translated.");
  return InitResultRecord();
}

// Zones and presets whose parts one worker makes at the least.
constexpr std::size_t kPartsPerWorker = 64;

} // namespace

ResultRecord TranslateSf2BankRecords(CallContext& ctx, const Sf2Bank& bank, LocationRecord source,
                                     std::int32_t bankNumber, InternalBank& internal, Sf2SampleZoneUsageList& usage,
                                     Sf2SampleRefList& sorted, const ProgressPart& progress) {
  internal.presets.clear();
  internal.voices.clear();
  internal.samples.clear();
  usage.clear();
  FreeSf2SampleRefList(ctx, sorted);
  if (ResultRecord refused = RefuseSf2Bank(bank); !refused.ok()) return refused;
  std::vector<PresetNode> presets;
  std::vector<InternalVoice> voices;
  std::vector<InternalSample> samples;
  int presetCount = 0, voiceCount = 0, sampleCount = 0;
  // The presets, the sample references and the voices all ask for the zones'
  // tables: each is made once for the whole translation.
  Sf2GeneratorMemo memo(bank);
  // Where the presets and voices are spread over several workers, the zones'
  // parts are made first, once for all of them.
  if (const int workers = plat::WorkersFor(bank.instrumentZones.size() + bank.presetZones.size(), kPartsPerWorker);
      workers > 1 && plat::WorkersFor(bank.presets.size(), kSf2PresetsPerWorker) > 1)
    memo.MakeAllParts(ctx, workers);
  // The presets' parameters sort out the modulators each zone's voice counts.
  Sf2VoiceModulatorMemo voiceModulators(memo.Pass());
  ResultRecord r =
      TranslateSf2Presets(ctx, memo.Pass(), presets, voices, &presetCount, &voiceCount, progress, &voiceModulators);
  // The internal names hold 16 of a preset name's 20 characters.
  if (r.ok() && presets.size() == bank.presets.size()) {
    std::vector<std::string> names;
    for (const Sf2Preset& p : bank.presets) names.push_back(p.name);
    const std::vector<std::string> cut = DistinctCutNames(names, 16);
    for (std::size_t i = 0; i < presets.size(); ++i)
      if (presets[i].preset && cut[i] != names[i].substr(0, 16)) presets[i].preset->name = cut[i];
  }
  if (r.ok()) r = CollectSf2SampleZoneUsage(ctx, &bank, 0, -1, &usage);
  if (r.ok()) {
    // Gathered in the sorted list's own room and sorted there, as a sorted
    // copy of the gathered list would be.
    sorted.push_back(NewSf2SampleRefEntry(ctx));
    r = GatherSf2SampleRefs(ctx, memo.Pass(), &sorted);
    if (r.ok())
      SortSf2SampleRefsInPlace(ctx, sorted);
    else
      FreeSf2SampleRefList(ctx, sorted);
  }
  if (r.ok())
    r = BuildSf2InternalSamples(ctx, bank, &usage, static_cast<int>(usage.size()), voices, samples, &sampleCount);
  if (r.ok() && !voices.empty()) r = TranslateSf2Voices(ctx, memo.Pass(), presets, samples, voices, &voiceModulators);
  if (!r.ok()) return r;
  internal.presets = std::move(presets);
  internal.voices = std::move(voices);
  internal.samples = std::move(samples);
  r = MarkInvalidVoicesAndPresets(ctx, internal);
  if (r.ok()) r = FillSf2BankHeader(ctx, bank, source, bankNumber, presetCount, voiceCount, sampleCount, internal);
  if (!r.ok()) {
    internal.presets.clear();
    internal.voices.clear();
    internal.samples.clear();
  }
  return r;
}

ResultRecord TranslateSf2ToEmuBank(CallContext& ctx, const Sf2Bank& bank, LocationRecord source,
                                   std::int32_t bankNumber, InternalBank& internal, WavRecordList& wavs, int* wavCount,
                                   int /*stepSelector*/, const ProgressPart& progress) {
  const int progressAmount = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  const int firstShare = static_cast<int>(progressAmount * 0.75 + 0.5);
  // A bank that is translated at all starts with no file written, whatever
  // fails later; a refused one leaves the count alone.
  if (wavCount != nullptr && RefuseSf2Bank(bank).ok()) *wavCount = 0;
  Sf2SampleZoneUsageList usage;
  Sf2SampleRefList sorted;
  ResultRecord r = TranslateSf2BankRecords(ctx, bank, source, bankNumber, internal, usage, sorted,
                                           {.progressOn = progressFlag,
                                            .progressLevel = progressLevel,
                                            .progressStep = progressStep,
                                            .progressShare = firstShare});
  if (r.ok() && internal.sampleCount > 0)
    r = ExtractSf2BankSamplesToWav(ctx, bank, &usage, static_cast<int>(usage.size()), &sorted,
                                   static_cast<int>(sorted.size()), internal.samples, wavs, wavCount,
                                   {.progressOn = progressFlag,
                                    .progressLevel = progressLevel,
                                    .progressStep = progressStep,
                                    .progressShare = progressAmount - firstShare});
  if (!r.ok()) {
    internal.presets.clear();
    internal.voices.clear();
    internal.samples.clear();
  }
  return r;
}

} // namespace qorv
