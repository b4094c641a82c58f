/*
 * Turns an internal bank into SP-12 banks, one for each valid preset, and writes a mono 16-bit WAV
 * file for each valid sample. ConvertBankToSp12 first works out the options and runs the marking,
 * regrouping and mixing passes on the bank in place; the item statuses then decide what
 * TranslateBankToSp12Banks takes. That function plans the temporary file names, builds the bank
 * records with them and writes the files last. The first result that is not ok ends the work.
 */
#include "internal/sp12/internal_to_sp12.h"

#include <algorithm>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/layout_voice_choice.h"
#include "internal/item_status.h"
#include "internal/marking_passes.h"
#include "internal/numbered_names.h"
#include "internal/sample_settings.h"
#include "internal/sample_wav_lists.h"
#include "internal/sp12/sp12_bank_records.h"
#include "internal/sp12/sp12_regrouping.h"
#include "internal/sp12/sp12_sounds_from_keys.h"
#include "internal/stereo_passes.h"
#include "internal/target_names.h"
#include "internal/wav_resample.h"
#include "samplers/sp12/sp12_items.h"
#include "wav/wav_file.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

// The name becomes the stem of the temporary file names, so a failed lookup or an empty name falls
// back to a fixed word instead of stopping the conversion.
std::string Sp12FileFamilyName(CallContext& ctx) {
  std::string name;
  if (!GetSamplerTypeName(ctx, kSamplerSp12, {.wording = {.form = kLongName}}, nullptr, &name,
                          nullptr).ok() || name.empty())
    return "sp12";
  return name;
}

// Which half of an Emulator I source a preset's bank is named after.
int EmuIHalfOf(const Sp12ConversionRequest& request, std::int32_t presetSource) {
  // 0 means no half: the source is not an Emulator I, its image is a half bank already, or the
  // preset's source number is -1 or 2.
  if (request.sourceSamplerType != kSamplerEmulatorI || request.sourceImageType == kImageTypeEmuIHalfBank ||
      presetSource == -1 || presetSource == 2)
    return 0;
  // A kind change of 1 swaps the halves: source number 0 gives 2 instead of 1, and other numbers
  // give 1 instead of 2.
  if (request.eiKindChange == 1) return presetSource == 0 ? 2 : 1;
  return presetSource == 0 ? 1 : 2;
}

// One unique temporary name per valid sample, free of the names given here.
ResultRecord PlanSp12TemporaryWavs(CallContext& ctx, const InternalBank& bank, const std::string& fileFamily,
                                   LocationList& temporary) {
  // The names are only planned here and their files made much later, so each name joins this list
  // and is handed to the next call.
  WavRecordList planned;
  for (const InternalSample& s : bank.samples) {
    if (s.status != kItemValid) continue;
    WavFileRecord record = NewWavRecord(ctx);
    int found = 0;
    const ResultRecord r = MakeTemporaryWavName(ctx, Format("%s_%d", fileFamily.c_str(), s.number), &planned,
                                                &record.name, &record.path, &found);
    if (!r.ok()) return r;
    planned.push_back(record);
    LocationRecord location;
    // The sample's number in the slot is what WriteSp12TemporaryWavs later finds the location by.
    location.slot = s.number;
    location.name = record.name;
    location.fullPath = record.path;
    location.imageType = kWavImageType;
    temporary.push_back(location);
  }
  return InitResultRecord();
}

// Each valid sample's WAV file made in its temporary place, at the rate
// and up to the end its record counts.
ResultRecord WriteSp12TemporaryWavs(CallContext& ctx, const InternalBank& bank, const LocationList& temporary,
                                    const std::string& family, std::int32_t rate,
                                    const Sp12ConversionRequest& request, int step, WavRecordList& madeWavs) {
  for (const InternalSample& s : bank.samples) {
    if (s.status != kItemValid) continue;
    WavFileRecord source = NewWavRecord(ctx);
    source.path = s.wavPath;
    ResultRecord r = ReadWavFile(ctx, 1, source);
    if (!r.ok()) return r;
    const LocationRecord* location = nullptr;
    for (const LocationRecord& l : temporary)
      if (l.slot == s.number) location = &l;
    // Each sample that is valid now must have been valid when the names were planned, so no pass
    // may turn a sample valid in between.
    if (location == nullptr)
      return MakeResult(1862, 'F',
                        Format("Inconsistency error. No internal %s file assigned to %s sample. Reasoncode is "
                               "%d. QORV can not continue.",
                               "wav", family.c_str(), s.number));
    WavFileRecord target = NewWavRecord(ctx);
    target.id = static_cast<std::int32_t>(madeWavs.size());
    target.name = location->name;
    target.path = location->fullPath;
    target.channels = 1;
    target.bitsPerSample = 16;
    target.sampleRate = rate;
    // The frames from the file's first to the sample's end: what the
    // sample record counts. A longer file is cut.
    const std::int64_t end = static_cast<std::int64_t>(s.start) + s.length;
    // With start 100 and length 900 the end is 1000: a file of 1200 frames is copied from frame 0
    // to 999, one of 1000 or fewer goes whole. An end of 0 or below also takes the whole file. The
    // sum is made in 64 bits, so two large values do not overflow.
    if (end > 0 && end < static_cast<std::int64_t>(GetWavFrameCount(source)))
      r = CopyWavRangeForImport(ctx, source, target, 0, static_cast<std::int32_t>(end - 1));
    else
      r = PrepareWavForImport(ctx, source, target);
    // The file that failed is not in madeWavs yet, so the caller's clean-up would not reach it; it
    // is deleted here.
    if (!r.ok()) {
      (void)DeleteTemporaryFile(ctx, target.path);
      return r;
    }
    madeWavs.push_back(target);
    if (request.progressFlag != 0)
      AdvanceProgress(ctx, 0, request.progressLevel, step, static_cast<double>(madeWavs.size()));
  }
  return InitResultRecord();
}

} // namespace

// Builds one bank record for each valid preset, then the WAV files that all of them share. It
// expects a bank whose statuses the passes of ConvertBankToSp12 have settled.
ResultRecord TranslateBankToSp12Banks(CallContext& ctx, InternalBank& bank, const Sp12ConversionOptions& options,
                                      const Sp12ConversionRequest& request, std::vector<BankRecord>* banks,
                                      WavRecordList* wavs, Sp12ConversionCounts& counts) {
  std::vector<BankRecord> made;
  WavRecordList madeWavs;
  int exact = 1;
  // Every return goes through here, so the counts are set after a failure too. The WAV files are
  // dropped then, but banks finished before the failure are still handed over and counted. Banks
  // are appended to the caller's list, while the WAV list replaces the caller's, and only when it
  // is not empty.
  const auto finish = [&](ResultRecord r) {
    if (!r.ok()) {
      // Nothing converted stays in the temporary folder after a failure.
      DropTemporaryFiles(ctx, madeWavs);
      madeWavs.clear();
    }
    counts.exactTuning = exact;
    counts.bankCount = static_cast<std::int32_t>(made.size());
    counts.wavCount = static_cast<std::int32_t>(madeWavs.size());
    if (banks != nullptr && !made.empty()) banks->insert(banks->end(), made.begin(), made.end());
    if (wavs != nullptr && !madeWavs.empty()) *wavs = madeWavs;
    return r;
  };
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSp12, -1, &info);
  if (!r.ok()) return finish(r);
  const std::int32_t rate = info.MinSampleRate;
  const std::string family = GetSp12FamilyName(ctx, 1);
  const std::string fileFamily = Sp12FileFamilyName(ctx);
  if (bank.status >= kItemUnused)
    return finish(MakeResult(1850, 'E',
                             Format("Bank %s can not be translated because none of its presets or samples are valid, "
                                    "or because all presets contain at least one invalid object, or because none of "
                                    "its presets and samples can be compressed into one or more %s files. Sorry...",
                                    bank.name.c_str(), family.c_str())));
  // Counted ahead of the loop because the target names and headers need the total from the first
  // bank on.
  std::int32_t valid = 0;
  for (const PresetNode& node : bank.presets)
    if (const InternalPreset* p = PresetOf(node); p != nullptr && p->status == kItemValid) ++valid;
  // The banks take seven tenths of the progress share and the WAV files the rest. The division
  // rounds down and the rest is found by subtraction, so nothing is lost: 25 gives 17 and 8.
  const int share = request.progressShare * 7 / 10;
  const int step = request.progressStep + 1;
  // The extra 0.1 keeps the step's end above zero when no preset is valid.
  if (request.progressFlag != 0) BeginProgressStep(ctx, request.progressLevel, step, valid + 0.1, share);

  LocationList temporary;
  // Planned before any bank is built, because the sample records of each bank are made from these
  // locations.
  r = PlanSp12TemporaryWavs(ctx, bank, fileFamily, temporary);
  if (!r.ok()) return finish(r);

  std::int32_t index = 0;
  for (const PresetNode& node : bank.presets) {
    const InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || preset->status != kItemValid) continue;
    // Numbers the valid presets from 1 without gaps; skipped presets do not use up a bank number.
    ++index;
    BankRecord out = NewBankRecord(ctx);
    std::string presetName;
    r = MakeTargetPresetName(ctx,
                             {.targetSamplerType = kSamplerSp12,
                              .targetImageType = request.naming.targetImageType,
                              .sourceBankName = &bank.name,
                              .sourcePresetName = &preset->name,
                              .sourcePresetNumber = preset->sourceNumber,
                              .bankSequence = index,
                              .bankCount = valid,
                              .ruleCode = request.naming.ruleCode,
                              .useCurrentPreset = request.naming.useCurrentPreset,
                              .bankSuffixStyle = request.naming.bankSuffixStyle,
                              .emuIHalf = EmuIHalfOf(request, preset->sourceNumber),
                              .sourceKind = options.sourceKind},
                             {.name = &presetName});
    if (!r.ok()) return finish(r);
    // Starts as the preset name, which remains if the call below sets no other.
    std::string targetName = presetName;
    MakeNumberedTargetName(ctx, 0, kSamplerWav, kSamplerSp12, &presetName, &targetName);

    Sp12PresetSounds sounds;
    r = BuildSp12SoundsFromPreset(ctx, bank, *preset, options, &sounds);
    if (!r.ok()) return finish(r);
    // One preset with inexact tuning, or one whose loops end up off pitch, clears the flag for the
    // whole conversion; nothing sets it again.
    if (sounds.exactTuning == 0) exact = 0;
    // The sounds go in first, since the sample list, the preset record and the header are all
    // built from out.voices.
    out.voices = sounds.sounds;

    Sp12SampleRecords records;
    r = BuildSp12SampleList(ctx, bank, temporary, options.sourceIsSp12, request.memoryVariant, rate, out.voices,
                            records);
    if (!r.ok()) return finish(r);
    if (records.loopsOffPitch > 0) exact = 0;
    out.samples = records.samples;

    BankPreset sp12Preset;
    r = BuildSp12PresetRecord(ctx, *preset, 0, out.voices, sounds.defaultDecay, &sp12Preset);
    if (!r.ok()) return finish(r);
    out.presets = {sp12Preset};

    Sp12BankHeaderRequest header;
    header.baseName = request.naming.baseName;
    header.folder = request.naming.folder;
    header.extension = request.naming.extension;
    header.firstNumber = request.naming.firstNumber;
    header.alwaysNumber = request.naming.alwaysNumber;
    header.bankIndex = index;
    header.targetName = targetName;
    header.selectedSound = sounds.selectedSound;
    header.soundsWithSample = sounds.soundsWithSample;
    header.convertedSounds = sounds.soundsMade;
    header.totalSamples = records.total;
    header.convertedSamples = records.converted;
    header.validPresets = valid;
    header.wordsUsed = records.wordsUsed;
    // Comes after the sounds and the sample list because it takes their totals, such as the words
    // used and the samples converted.
    r = BuildSp12BankHeader(ctx, out.voices, header, &out);
    if (!r.ok()) return finish(r);
    r = MarkSp12SysexAddresses(ctx, 1, &out);
    if (!r.ok()) return finish(r);
    made.push_back(std::move(out));
    if (request.progressFlag != 0) AdvanceProgress(ctx, 0, request.progressLevel, step, index);
  }
  if (request.progressFlag != 0) {
    AdvanceProgress(ctx, 0, request.progressLevel, step, valid + 0.1);
    BeginProgressStep(ctx, request.progressLevel, step, static_cast<double>(temporary.size()),
                      request.progressShare - share);
  }

  // The files are written once for the whole bank rather than per preset. Leaving them to the end
  // also means that a failure while building the records has no files to clear away.
  return finish(WriteSp12TemporaryWavs(ctx, bank, temporary, family, rate, request, step, madeWavs));
}

// Changes the caller's bank: the passes mark, regroup and mix it in place before it is translated.
// Their order matters, since each works on the statuses and samples the earlier ones left.
ResultRecord ConvertBankToSp12(CallContext& ctx, InternalBank& bank, const Sp12ConversionRequest& request,
                               std::vector<BankRecord>* banks, WavRecordList* wavs, Sp12ConversionCounts& counts) {
  counts = {};
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSp12, -1, &info);
  if (!r.ok()) return r;
  const std::int32_t rate = info.MinSampleRate;
  int sourceType = request.sourceSamplerType;
  // For these two source types the construction subtype alone decides: 2 gives WAV and any other
  // value construction, whichever of the two was asked for.
  if (sourceType == kSamplerWav || sourceType == kSamplerConstruction)
    sourceType = request.constructionSubtype == 2 ? kSamplerWav : kSamplerConstruction;
  Sp12ConversionOptions options;
  r = MapSp12SoundsToKeys(ctx,
                          {.sourceType = sourceType,
                           .emulatorISelector = request.intermediateNumber,
                           .filesFlag = 0,
                           .midiFlag = request.constructionOption},
                          &options);
  if (!r.ok()) return r;

  WavRecordList scratch;
  // Without a list from the caller, the passes record their files in one that ends with this call.
  WavRecordList& files = request.wavFiles != nullptr ? *request.wavFiles : scratch;
  const bool only = options.samplesOnly == 1;
  // Each later pass tests r first, so one failure skips all the rest and is returned below.
  // Converting samples only also leaves out the passes that deal with keys, used items and layers.
  r = MarkVoicesWithoutSamples(ctx, bank);
  if (r.ok() && !only) r = MaterialiseSamplesAsWav(ctx, bank, 0, kSamplerSp12, files);
  if (r.ok()) r = MarkMissingSamples(ctx, bank, rate);
  if (r.ok() && only) r = MarkOnlySamplesConverted(ctx, bank);
  if (r.ok() && !only) r = MarkItemsOutsideKeyRange(ctx, kSamplerSp12, bank, options.lowKey, options.highKey);
  if (r.ok() && !only) r = MarkUsedItems(ctx, bank);
  if (r.ok()) r = MarkOversizedSamples(ctx, bank, kSamplerSp12, request.memoryVariant, rate, 1);
  if (r.ok() && !only) r = ChooseEmuIVoices(ctx, bank, request.layerSelection, request.stereoLayerMode);
  // Runs again further down, because limiting the key areas and regrouping the samples work on the
  // bank after this point.
  if (r.ok()) r = MarkMissingReferences(ctx, bank);
  if (r.ok() && options.keysMode == 1)
    r = LimitKeyAreasToSp12(ctx, bank, request.memoryVariant, options.soundsMode, options.whiteKeysOnly,
                            options.priority, options.userOnly, options.lowKey, options.highKey);
  // Regrouping is for a samples-only conversion (first argument 0) or an SP-12 source (1); other
  // sources keep the samples as they are here.
  if (r.ok() && (only || options.sourceIsSp12 == 1))
    r = RegroupSamplesForSp12(ctx, only ? 0 : 1, bank, options.sourceIsSp12, request.memoryVariant,
                              options.userOnly);
  if (r.ok()) r = MarkMissingReferences(ctx, bank);
  if (r.ok()) r = MixStereoSamplesToMono(ctx, bank, files);
  // Voices are converted only when the stereo layer mode is 1, and after the samples have been
  // mixed. An SP-12 source and a samples-only conversion skip this.
  if (r.ok() && !only && options.sourceIsSp12 != 1 && request.stereoLayerMode == 1)
    r = ConvertStereoVoicesToMono(ctx, bank, &files);
  if (!r.ok()) return r;
  r = TranslateBankToSp12Banks(ctx, bank, options, request, banks, wavs, counts);
  // Set last because the translation fills the other counts but not this one; after a failure it
  // keeps its cleared value.
  if (r.ok()) counts.samplesOnly = options.samplesOnly;
  return r;
}

} // namespace qorv
