#include "app/program_wiring.h"

#include <algorithm>
#include <iterator>

#include "app/live_sampler_entries.h"
#include "app/medium_copy_wiring.h"
#include "app/preference_calls.h"
#include "audio/extract/item_requests.h"
#include "audio/extract/play_selected.h"
#include "audio/extract/sample_play_entry.h"
#include "audio/player/device_caps.h"
#include "samplers/emu2/emu2_sample_pads.h"
#include "samplers/emax/emax_sample_guards.h"
#include "bank/sample_limits.h"
#include "samplers/sp12/sp12_padding.h"
#include "base/format.h"
#include "base/service_registry.h"
#include "browse/akai/akai_sample_items.h"
#include "browse/disk_details.h"
#include "browse/drive_check_calls.h"
#include "browse/drive_selection.h"
#include "browse/emu1/emu1_sample_selection.h"
#include "browse/emu3/emu3_sample_selection.h"
#include "browse/flow_calls.h"
#include "browse/os_copy_flow.h"
#include "browse/os_copy_screens.h"
#include "browse/partition_profile_entry.h"
#include "browse/play_entry.h"
#include "browse/sample_collection.h"
#include "browse/sf2/sf2_extraction.h"
#include "catalogue/conversion_source_traits.h"
#include "catalogue/emu2/emu2_key_areas.h"
#include "catalogue/emu3/emu3_key_areas.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/sampler_type_traits.h"
#include "catalogue/tuning_ranges.h"
#include "diskmgmt/bank_name_change.h"
#include "diskmgmt/copy_process.h"
#include "diskmgmt/disk_backup.h"
#include "diskmgmt/format_or_create.h"
#include "diskmgmt/format_run.h"
#include "diskmgmt/os_copy_process.h"
#include "diskmgmt/partition_profile_screens.h"
#include "diskops/bank_samples_wav.h"
#include "filesys/akai/akai_volume_services.h"
#include "filesys/construction_file_services.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/os_services.h"
#include "internal/construction_file.h"
#include "internal/emu2/emu2_sample_size.h"
#include "internal/emu3/emu3_size_rules.h"
#include "internal/emax/emax_limits.h"
#include "internal/emax/emax_to_internal.h"
#include "internal/emax/emax_sample_words.h"
#include "internal/emu1/emu1_limits.h"
#include "internal/emu1/emu1_to_internal.h"
#include "internal/emu1/emu1_sample_size.h"
#include "internal/emu2/emu2_limits.h"
#include "internal/emu2/emu2_to_internal.h"
#include "internal/emu3/emu3_limit_validation.h"
#include "internal/emu3/emu3_to_internal.h"
#include "internal/sf2/sf2_to_internal.h"
#include "internal/sf2/sf2_validation.h"
#include "internal/sf2/sf2_target_checks.h"
#include "internal/sp12/sp12_to_internal.h"
#include "internal/sp12/sp12_validation.h"
#include "internal/sp12/sp12_memory_fit.h"
#include "internal/target_limits.h"
#include "link/key_details_screen.h"
#include "link/key_unload_flow.h"
#include "link/sp12/sp12_item_upload.h"
#include "link/sp12/sp12_link_calls.h"
#include "link/wav_key_upload.h"
#include "os/os_copy.h"
#include "os/os_scan.h"
#include "prefs/preference_tables.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "process/akai/akai_file_copy.h"
#include "process/akai/akai_file_delete.h"
#include "process/copy_convert_entry.h"
#include "process/emax/emax_target_conversion.h"
#include "process/emu1/emu1_target_conversion.h"
#include "process/emu2/emu2_target_conversion.h"
#include "process/emu3/emu3_target_conversion.h"
#include "process/generation_run.h"
#include "process/sf2/sf2_target_conversion.h"
#include "process/sp12/sp12_target_conversion.h"
#include "records/sampler_family.h"
#include "reports/bank_overview_report.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/akai/akai_sample_wav.h"
#include "samplers/akai/akai_writing.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/emu1/emu1_os.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu1/emu1_samples.h"
#include "samplers/emu1/emu1_tuning.h"
#include "samplers/emu2/emu2_bank.h"
#include "samplers/emu2/emu2_bank_rules.h"
#include "samplers/emu2/emu2_os.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "samplers/emu3/emu3_sample_wav.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_limits.h"
#include "samplers/sf2/sf2_parser.h"
#include "samplers/sf2/sf2_sample_refs.h"
#include "samplers/sf2/sf2_sample_wav.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_plan.h"

namespace qorv {

namespace {

// The sampler types whose banks a family serves (the Mirage is a name only).
constexpr SamplerType kFamilySamplerTypes[] = {kSamplerWav,       kSamplerEmaxI,       kSamplerEmaxII,
                                               kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX,
                                               kSamplerSoundFont,  kSamplerEmulatorI,   kSamplerAkai,
                                               kSamplerSp12,       kSamplerEsi};

// A family that sets an internal bank no limits of its own.
ResultRecord NoFamilyLimits(CallContext&, const FamilyLimitQuery&, InternalBank&, int*, ValidationIssue*) {
  return InitResultRecord();
}

// The Emax's tuning range, which the families without one of their own share.
ResultRecord TuneAsEmax(CallContext& ctx, SamplerType, int, int, int, int, int, FamilyTuningRange& range) {
  return GetEmaxTuningRange(ctx, range);
}

// A family that keeps no guard points around its samples.
ResultRecord NoSampleGuards(CallContext&, SamplerType, int, const SampleInfo&, int*, int*) { return InitResultRecord(); }

// The Emax's, the Emulator II's and the SP-12's items list the samples of
// their bank record.
ResultRecord CollectBankItemSamples(CallContext& ctx, SampleListRequest& request) {
  std::vector<BankSample> found;
  BankSampleCounts counts;
  const ResultRecord r = CollectBankSamples(ctx, 1, 0, request.source, request.bankRecord, 0, {},
                                            request.sampleScreen, &found, counts);
  if (!r.ok()) return r;
  request.totalSamples = counts.count;
  request.invalidSamples = counts.invalid;
  request.convertibleSamples = counts.valid;
  request.selectMarkA = request.selectMarkB = 99;
  if (counts.count > 0) request.bankSamples = std::move(found);
  return r;
}

// A writer of samples without the bank loaded in its family's record.
ResultRecord MissingBankInformation() {
  return MakeResult(1732, 'F', "Bank information is missing. Samples can not be processed. QORV can not continue.");
}

// The Emax's, the Emulator II's and the SP-12's samples are written from
// their bank record with their voice settings.
ResultRecord WriteBankItemSample(CallContext& ctx, const FamilySampleWrite& write, WavFileRecord& wav,
                                 SampleInfo* settings, int* kind) {
  const SampleConversionRequest& request = *write.request;
  return WriteBankSamplesAsWav(ctx, request.loadedBank, *write.bankSample, 1, request.mode, wav, settings, kind,
                               {.progressOn = write.progressShown, .progressLevel = write.progressLevel,
                                .progressStep = write.progressStep, .progressShare = write.progressShare,
                                .progressStart = write.progressPosition});
}

// The Emax's reader reads the bank records of the Emax and of the Emulator
// II, whose parameters it hands on to their family.
ResultRecord ReadBankRecordAsEmax(CallContext& ctx, const LocationRecord& location, const BankHeader& header,
                                  int dataGiven, std::span<const std::uint8_t> data, BankRecord* bank) {
  return ValidateBankParameters(ctx, location, header, bank, dataGiven, data);
}

SamplerFamily EmaxFamily() {
  return {.name = "Emax",
          .samplerTypes = {kSamplerEmaxI, kSamplerEmaxII},
          .validateLimits = [](CallContext& ctx, const FamilyLimitQuery& q, InternalBank& bank, int* valid,
                               ValidationIssue* issue) {
            return ValidateEmaxLimits(ctx, 0, q.samplerType, q.subtype, q.minRate, q.contentFlag, bank, q.index, valid,
                                      issue);
          },
          .checkKeyArea = &CheckEmaxKeyArea,
          .limitOriginalKey = &ChooseEmaxZoneRoot,
          .tuningRange = &TuneAsEmax,
          .evaluateSample = [](CallContext& ctx, SamplerType samplerType, int loopAdjust, const SampleInfo& info,
                               int* before, int* after) {
            return EvaluateEmaxSample(ctx, info, loopAdjust, samplerType, before, after);
          },
          .sampleMemorySize = [](CallContext& ctx, SamplerType samplerType, const SampleInfo& sample, std::int32_t rate,
                                 int, std::int64_t* size) {
            return GetEmaxSampleWords(ctx, sample, rate, 1, samplerType == kSamplerEmaxII ? 1 : 0, size, nullptr);
          },
          .limitsOneSample = true,
          .translateToInternal = [](CallContext& ctx, const FamilySourceTranslation& s, InternalBank& bank,
                                    WavRecordList& wavs, std::int32_t* count) {
            return TranslateEmaxToInternal(ctx, *s.bank, s.location, 0, &bank, wavs, count,
                                           {.progressOn = s.progress.progressOn,
                                            .progressLevel = s.progress.progressLevel,
                                            .progressStep = s.progress.progressStep});
          },
          // A disk file's parts merged are read leniently.
          .readBankHeader = [](CallContext& ctx, const FamilyHeaderRead& read, BankHeader* header) {
            const int lenient = IsEmaxDiskFileType(read.imageType) && read.mergeKind != 0 ? 1 : 0;
            return ValidateBankHeader(ctx, lenient, read.location, header, read.dataGiven, read.data, read.expectedCode,
                                      nullptr);
          },
          .loadBankFile = [](CallContext& ctx, const LocationRecord& file, SamplerType samplerType,
                             FamilyLoadedBank* loaded) {
            BankHeader header;
            ResultRecord r = ValidateBankHeader(ctx, 0, file, &header, 0, {}, samplerType, nullptr);
            if (!r.ok()) return r;
            BankRecord bank = NewBankRecord(ctx);
            r = ValidateBankParameters(ctx, file, header, &bank, 0, {});
            if (r.ok()) loaded->bank = std::move(bank);
            return r;
          },
          .translateToTarget = &TranslateToEmaxTarget,
          .writeTargetBanks = &WriteEmaxTargetBanks,
          .reportTargetTranslation = &ReportEmaxTargetTranslation,
          .collectItemSamples = &CollectBankItemSamples,
          .writeSampleAsWav = &WriteBankItemSample,
          .readBankRecord = &ReadBankRecordAsEmax};
}

// A bank to generate (wording 1) may keep silent runs that are no key area.
SamplerFamily EmulatorIFamily() {
  return {.name = "Emulator I",
          .samplerTypes = {kSamplerEmulatorI},
          .validateLimits = [](CallContext& ctx, const FamilyLimitQuery& q, InternalBank& bank, int* valid,
                               ValidationIssue* issue) {
            return ValidateEmuILimits(ctx, 0, q.wording, bank, valid, issue);
          },
          .checkKeyArea = [](CallContext& ctx, SamplerType, int, int lowKey, int highKey, FamilyKeyAreaRoots& roots) {
            EmuIKeyAreaReach reach;
            ResultRecord r = CheckEmuIKeyAreaForTarget(ctx, lowKey, highKey, reach);
            if (!r.ok()) return r;
            roots.lowestRoot = reach.lowestReach;
            roots.highestRoot = reach.highestReach;
            roots.middleRoot = reach.originalKey;
            return r;
          },
          // Its original keys are chosen as the Emax's are.
          .limitOriginalKey = &ChooseEmaxZoneRoot,
          .tuningRange = [](CallContext& ctx, SamplerType, int, int lowKey, int highKey, int originalKey, int,
                            FamilyTuningRange& range) {
            return GetEmuITuningRange(ctx, 1, lowKey, highKey, originalKey, range);
          },
          .evaluateSample = [](CallContext& ctx, SamplerType samplerType, int loopAdjust, const SampleInfo& info,
                               int* before, int* after) {
            return ComputeEmuILoopMargins(ctx, info, loopAdjust, samplerType, before, after);
          },
          .sampleMemorySize = [](CallContext& ctx, SamplerType, const SampleInfo& sample, std::int32_t rate, int,
                                 std::int64_t* size) {
            return ComputeEmuISampleSize(ctx, sample, 0, rate, 1, 0, size);
          },
          // The points before the start always count.
          .oversizeSampleSize = [](CallContext& ctx, const SampleInfo& sample, int, std::int32_t rate,
                                   std::int64_t* size) { return ComputeEmuISampleSize(ctx, sample, 1, rate, 1, 0, size); },
          .fitLayoutArea = &CheckEmuIAreaTuning,
          .readOs = &ReadEmuIOs,
          .translateToInternal = [](CallContext& ctx, const FamilySourceTranslation& s, InternalBank& bank,
                                    WavRecordList& wavs, std::int32_t* count) {
            return GenerateEmulatorIBank(ctx, *s.bank, s.location, 0, s.eiKindChange == 1 ? 1 : 0, &bank, wavs, count,
                                         {.progressOn = s.progress.progressOn,
                                          .progressLevel = s.progress.progressLevel,
                                          .progressStep = s.progress.progressStep,
                                          .progressShare = s.progress.progressShare});
          },
          .readBankHeader = [](CallContext& ctx, const FamilyHeaderRead& read, BankHeader* header) {
            BankRecord record = NewBankRecord(ctx);
            static_cast<BankHeader&>(record) = *header;
            ResultRecord r = ReadEmuIBankRecord(ctx, read.location, 0, {}, &record);
            *header = static_cast<const BankHeader&>(record);
            return r;
          },
          .loadBankFile = [](CallContext& ctx, const LocationRecord& file, SamplerType, FamilyLoadedBank* loaded) {
            BankRecord header = NewBankRecord(ctx);
            ResultRecord r = ReadEmuIBankRecord(ctx, file, 0, {}, &header);
            if (!r.ok()) return r;
            BankRecord bank = NewBankRecord(ctx);
            r = ParseEmuIImage(ctx, file, 0, {}, &bank);
            if (r.ok()) loaded->bank = std::move(bank);
            return r;
          },
          .translateToTarget = &TranslateToEmuITarget,
          .writeTargetBanks = &WriteEmuITargetBanks,
          .reportTargetTranslation = &ReportEmuITargetTranslation,
          .collectItemSamples = [](CallContext& ctx, SampleListRequest& request) {
            std::vector<BankSample> found;
            BankSampleCounts counts;
            const ResultRecord r = CollectEmuISamples(ctx, request.source, request.sampleScreen, &found, counts);
            if (!r.ok()) return r;
            request.totalSamples = counts.count;
            request.invalidSamples = counts.invalid;
            request.convertibleSamples = counts.valid;
            request.selectMarkA = request.selectMarkB = 99;
            if (counts.count > 0) request.bankSamples = std::move(found);
            return r;
          },
          .writeSampleAsWav = [](CallContext& ctx, const FamilySampleWrite& write, WavFileRecord& wav,
                                 SampleInfo* settings, int* kind) {
            const SampleConversionRequest& request = *write.request;
            if (request.loadedBank == nullptr) return MissingBankInformation();
            return ExtractEmuISampleToWav(ctx, *request.loadedBank, write.sampleNumber, request.mode, wav, settings,
                                          kind, request.amplification);
          },
          // Its bank is read whole from where it lies.
          .readBankRecord = [](CallContext& ctx, const LocationRecord& location, const BankHeader&, int,
                               std::span<const std::uint8_t>, BankRecord* bank) {
            return ParseEmuIImage(ctx, location, 0, {}, bank);
          }};
}

SamplerFamily EmulatorIIFamily() {
  return {.name = "Emulator II",
          .samplerTypes = {kSamplerEmulatorII},
          .validateLimits = [](CallContext& ctx, const FamilyLimitQuery&, InternalBank& bank, int* valid,
                               ValidationIssue* issue) { return ValidateEmuIILimits(ctx, 0, bank, valid, issue); },
          .checkKeyArea = [](CallContext& ctx, SamplerType, int, int lowKey, int highKey, FamilyKeyAreaRoots& roots) {
            return CheckEiiKeyArea(ctx, lowKey, highKey, roots);
          },
          .limitOriginalKey = [](CallContext& ctx, SamplerType, int, int lowKey, int highKey, int mode,
                                 FamilyOriginalKey& key) { return ChooseEiiRootKey(ctx, mode, lowKey, highKey, key); },
          .tuningRange = [](CallContext&, SamplerType, int, int, int, int, int, FamilyTuningRange& range) {
            return GetEiiTuningLimits(range);
          },
          .readBankParameters = &ReadEiiBankParameters,
          .evaluateSample = [](CallContext& ctx, SamplerType, int loopAdjust, const SampleInfo& info, int* before,
                               int* after) {
            return ComputeEiiSamplePads(ctx, info, loopAdjust != 0 ? 1 : 0, before, after);
          },
          .sampleMemorySize = [](CallContext& ctx, SamplerType, const SampleInfo& sample, std::int32_t rate, int,
                                 std::int64_t* size) {
            return ComputeTargetSampleSize(ctx, sample, 0, rate, 1, 0, size);
          },
          .oversizeSampleSize = [](CallContext& ctx, const SampleInfo& sample, int ownRange, std::int32_t rate,
                                   std::int64_t* size) {
            return ComputeTargetSampleSize(ctx, sample, ownRange, rate, 1, nullptr, size);
          },
          .limitsOneSample = true,
          .readOs = &ReadEiiOperatingSystem,
          .translateToInternal = [](CallContext& ctx, const FamilySourceTranslation& s, InternalBank& bank,
                                    WavRecordList& wavs, std::int32_t* count) {
            return TranslateEmuIIToInternal(ctx, *s.bank, s.location, 0, &bank, wavs, count,
                                            {.progressOn = s.progress.progressOn,
                                             .progressLevel = s.progress.progressLevel,
                                             .progressStep = s.progress.progressStep});
          },
          .readBankHeader = [](CallContext& ctx, const FamilyHeaderRead& read, BankHeader* header) {
            BankRecord record = NewBankRecord(ctx);
            static_cast<BankHeader&>(record) = *header;
            ResultRecord r = CheckEiiBank(ctx, read.location, 0, 2, 0, {}, &record, nullptr, nullptr);
            *header = static_cast<const BankHeader&>(record);
            return r;
          },
          // Its parameters are read by the Emax's reader, which hands them on.
          .loadBankFile = [](CallContext& ctx, const LocationRecord& file, SamplerType, FamilyLoadedBank* loaded) {
            BankRecord bank = NewBankRecord(ctx);
            std::int32_t voicesEnd = 0, sequenceStart = 0;
            ResultRecord r = CheckEiiBank(ctx, file, 0, 0, 0, {}, &bank, &voicesEnd, &sequenceStart);
            if (!r.ok()) return r;
            BankRecord parameters = NewBankRecord(ctx);
            r = ValidateBankParameters(ctx, file, static_cast<BankHeader>(bank), &parameters, 0, {});
            if (r.ok()) loaded->bank = std::move(parameters);
            return r;
          },
          .translateToTarget = &TranslateToEmuIITarget,
          .writeTargetBanks = &WriteEmuIITargetBanks,
          .reportTargetTranslation = &ReportEmuIITargetTranslation,
          .collectItemSamples = &CollectBankItemSamples,
          .writeSampleAsWav = &WriteBankItemSample,
          .readBankRecord = &ReadBankRecordAsEmax};
}

SamplerFamily EmulatorIIIFamily() {
  return {.name = "Emulator III",
          .samplerTypes = {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi},
          .validateLimits = [](CallContext& ctx, const FamilyLimitQuery& q, InternalBank& bank, int* valid,
                               ValidationIssue* issue) {
            ResultRecord worded = MakeResult(0, 'E', "");
            ResultRecord r = ValidateEmuIIILimits(ctx, 0, q.samplerType, q.subtype, q.minRate, q.contentFlag, bank,
                                                  valid, &worded);
            issue->code = worded.code;
            issue->severity = worded.severity;
            issue->text = worded.text;
            return r;
          },
          .checkKeyArea = &CheckEiiiKeyArea,
          .limitOriginalKey = &CheckEiiiKeyZone,
          .tuningRange = [](CallContext& ctx, SamplerType samplerType, int dataSelector, int lowKey, int highKey,
                            int originalKey, int narrow, FamilyTuningRange& range) {
            return GetEiiiTuningLimits(ctx, samplerType, narrow, dataSelector, lowKey, highKey, originalKey, range);
          },
          .evaluateSample = [](CallContext& ctx, SamplerType samplerType, int, const SampleInfo& info, int* before,
                               int* after) { return EvaluateEiiiSample(ctx, info, samplerType, before, after); },
          .sampleMemorySize = [](CallContext& ctx, SamplerType samplerType, const SampleInfo& sample, std::int32_t rate,
                                 int split, std::int64_t* size) {
            return ComputeEiiiSampleSize(ctx, sample, rate, 1, split, 1, samplerType, 0, size);
          },
          .limitsOneSample = true,
          .holdsSamplesWithoutPresets = true,
          .translateToInternal = [](CallContext& ctx, const FamilySourceTranslation& s, InternalBank& bank,
                                    WavRecordList& wavs, std::int32_t* count) {
            return TranslateEmuIIIToInternal(ctx, *s.eiiiBank, s.location, 0, &bank, wavs, count, s.progress);
          },
          // Only its bank files have a header of their own.
          .readBankHeader = [](CallContext& ctx, const FamilyHeaderRead& read, BankHeader* header) {
            if (!IsEmuIIIBankType(read.imageType)) return InitResultRecord();
            if (!*read.layout) *read.layout = NewEiiiBankLayout(ctx);
            return ReadEiiiBankHeader(ctx, read.location, header, &**read.layout);
          },
          .loadBankFile = [](CallContext& ctx, const LocationRecord& file, SamplerType, FamilyLoadedBank* loaded) {
            BankHeader header;
            EiiiBankLayout layout;
            ResultRecord r = ReadEiiiBankHeader(ctx, file, &header, &layout);
            if (!r.ok()) return r;
            EiiiBank bank = NewEiiiBank(ctx);
            r = LoadEiiiBank(ctx, file, header, &bank, layout, nullptr);
            if (r.ok()) loaded->eiiiBank = std::move(bank);
            return r;
          },
          .translateToTarget = &TranslateToEmuIIITarget,
          .writeTargetBanks = &WriteEmuIIITargetBanks,
          .reportTargetTranslation = &ReportEmuIIITargetTranslation,
          .collectItemSamples = [](CallContext& ctx, SampleListRequest& request) {
            if (request.bankRecord == nullptr || request.eiiiBankAddress == nullptr) return InitResultRecord();
            std::vector<EiiiSample> found;
            BankSampleCounts counts;
            const ResultRecord r = CollectEiiiSelectedSamples(ctx, request.source, *request.bankRecord,
                                                              *request.eiiiBankAddress, request.sampleScreen, &found,
                                                              counts);
            if (!r.ok()) return r;
            request.totalSamples = counts.count;
            request.invalidSamples = counts.invalid;
            request.convertibleSamples = counts.valid;
            request.selectMarkA = request.selectMarkB = 99;
            if (counts.count > 0) request.eiiiSamples = std::move(found);
            return r;
          },
          .writeSampleAsWav = [](CallContext& ctx, const FamilySampleWrite& write, WavFileRecord& wav,
                                 SampleInfo* settings, int* kind) {
            const SampleConversionRequest& request = *write.request;
            if (request.loadedEiiiBank == nullptr) return MissingBankInformation();
            return WriteEmuIIISampleToWav(ctx, *request.loadedEiiiBank, *write.eiiiSample, request.mode, wav, settings,
                                          kind,
                                          {.progressOn = write.progressShown,
                                           .progressLevel = write.progressLevel,
                                           .progressStep = write.progressStep,
                                           .progressShare = write.progressShare,
                                           .progressStart = write.progressPosition});
          }};
}

SamplerFamily Sp12Family() {
  return {.name = "SP-12",
          .samplerTypes = {kSamplerSp12},
          .validateLimits = [](CallContext& ctx, const FamilyLimitQuery& q, InternalBank& bank, int* valid,
                               ValidationIssue* issue) {
            return ValidateBankForSp12(ctx, 0, q.subtype, bank, q.sp12Setting, valid, issue);
          },
          .checkKeyArea = [](CallContext& ctx, SamplerType, int, int lowKey, int highKey, FamilyKeyAreaRoots& roots) {
            return CheckSp12KeyArea(ctx, lowKey, highKey, roots);
          },
          .limitOriginalKey = [](CallContext& ctx, SamplerType, int, int lowKey, int highKey, int mode,
                                 FamilyOriginalKey& key) { return ChooseSp12KeyAreaRoot(ctx, lowKey, highKey, mode, key); },
          .tuningRange = [](CallContext& ctx, SamplerType, int, int lowKey, int highKey, int originalKey, int narrow,
                            FamilyTuningRange& range) {
            return GetSp12TuningRange(ctx, narrow, lowKey, highKey, originalKey, range);
          },
          .evaluateSample = [](CallContext& ctx, SamplerType, int loopAdjust, const SampleInfo& info, int* before,
                               int* after) { return GetSp12SamplePadding(ctx, info, loopAdjust, before, after); },
          .sampleMemorySize = [](CallContext& ctx, SamplerType, const SampleInfo& sample, std::int32_t rate, int,
                                 std::int64_t* size) {
            return FitSampleToSp12Rate(ctx, sample, 0, rate, 1, nullptr, size);
          },
          .countSampleMemories = &CountSp12Memories,
          .oversizeSampleSize = [](CallContext& ctx, const SampleInfo& sample, int ownRange, std::int32_t rate,
                                   std::int64_t* size) {
            return FitSampleToSp12Rate(ctx, sample, ownRange, rate, 1, nullptr, size);
          },
          .limitsOneSample = true,
          .holdsSamplesWithoutPresets = true,
          .translateToInternal = [](CallContext& ctx, const FamilySourceTranslation& s, InternalBank& bank,
                                    WavRecordList& wavs, std::int32_t* count) {
            return GenerateSp12Bank(ctx, s.targetSamplerType, *s.bank, s.location, 0, bank, wavs, count,
                                    {.progressOn = s.progress.progressOn,
                                     .progressLevel = s.progress.progressLevel,
                                     .progressStep = s.progress.progressStep,
                                     .progressShare = s.progress.progressShare});
          },
          // Its presets are those its key assignment plans for the target.
          .countSourcePresets = [](CallContext& ctx, const BankRecord* bank, SamplerType targetSamplerType,
                                   int* presets) {
            Sp12KeyAssignmentPlan plan;
            const ResultRecord r = PlanSp12KeyAssignment(ctx, bank, targetSamplerType, &plan);
            if (r.ok()) *presets = plan.presetCount;
            return r;
          },
          .readBankHeader = [](CallContext& ctx, const FamilyHeaderRead& read, BankHeader* header) {
            BankRecord record = NewBankRecord(ctx);
            static_cast<BankHeader&>(record) = *header;
            std::int32_t reason = 0;
            ResultRecord r = ReadSp12FileItems(ctx, read.location, 1, &record, &reason);
            *header = static_cast<const BankHeader&>(record);
            return r;
          },
          .loadBankFile = [](CallContext& ctx, const LocationRecord& file, SamplerType, FamilyLoadedBank* loaded) {
            BankRecord header = NewBankRecord(ctx);
            std::int32_t reason = 0;
            ResultRecord r = ReadSp12FileItems(ctx, file, 1, &header, &reason);
            if (!r.ok()) return r;
            BankRecord bank = NewBankRecord(ctx);
            r = LoadSp12Image(ctx, 1, 0, file.imageType, &file, {}, {}, &bank, 1, &reason);
            if (r.ok()) loaded->bank = std::move(bank);
            return r;
          },
          .translateToTarget = &TranslateToSp12Target,
          .writeTargetBanks = &WriteSp12TargetBanks,
          .reportTargetTranslation = &ReportSp12TargetTranslation,
          .collectItemSamples = &CollectBankItemSamples,
          .writeSampleAsWav = &WriteBankItemSample,
          .readBankRecord = [](CallContext& ctx, const LocationRecord& location, const BankHeader&, int,
                               std::span<const std::uint8_t>, BankRecord* bank) {
            std::int32_t reason = 0;
            return LoadSp12Image(ctx, 1, 0, location.imageType, &location, {}, {}, bank, 1, &reason);
          }};
}

// The Akai's and the WAV files' key areas follow the Emax's rules.
SamplerFamily AkaiFamily() {
  return {.name = "Akai",
          .samplerTypes = {kSamplerAkai},
          .validateLimits = &NoFamilyLimits,
          .checkKeyArea = &CheckEmaxKeyArea,
          .limitOriginalKey = &ChooseEmaxZoneRoot,
          .tuningRange = &TuneAsEmax,
          .evaluateSample = &NoSampleGuards,
          .collectItemSamples = [](CallContext& ctx, SampleListRequest& request) {
            AkaiSample sample = NewAkaiSample(ctx);
            DiskIndexRecord index;
            AkaiSampleCounts counts;
            const ResultRecord r = CollectAkaiSampleItems(ctx, 0, request.source, request.akaiFileCounter,
                                                          request.akaiIndex, request.sampleScreen, &sample, &index,
                                                          counts);
            if (!r.ok()) return r;
            const std::int32_t kind = counts.sourceKind, count = counts.count;
            const std::int32_t unusable = counts.unusable, usable = counts.usable;
            request.totalSamples = count;
            request.invalidSamples = unusable;
            request.convertibleSamples = usable;
            request.selectMarkA = request.selectMarkB = 1;
            if (kind == 0) request.akaiVolumeIndex = std::move(index);
            else if (count > 0) request.akaiSamples.assign(1, sample);
            return r;
          },
          // A sample file is read from where it lies and written where it goes.
          .writeSampleAsWav = [](CallContext& ctx, const FamilySampleWrite& write, WavFileRecord& wav,
                                 SampleInfo* settings, int* kind) {
            const SampleConversionRequest& request = *write.request;
            std::int32_t flag = 0;
            const ResultRecord r = ExtractAkaiSampleAudio(ctx, request.mode, write.target, write.source, request.mode,
                                                          wav, settings, &flag);
            *kind = flag;
            return r;
          }};
}

SamplerFamily SoundFontFamily() {
  return {.name = "SoundFont 2",
          .samplerTypes = {kSamplerSoundFont},
          .validateLimits = [](CallContext& ctx, const FamilyLimitQuery&, InternalBank& bank, int* valid,
                               ValidationIssue* issue) { return ValidateSf2Limits(ctx, 0, bank, valid, issue); },
          .checkKeyArea = [](CallContext& ctx, SamplerType, int, int lowKey, int highKey, FamilyKeyAreaRoots& roots) {
            return CheckSf2KeyArea(ctx, lowKey, highKey, roots);
          },
          .limitOriginalKey = [](CallContext& ctx, SamplerType, int, int lowKey, int highKey, int mode,
                                 FamilyOriginalKey& key) { return CheckSf2KeyAreaLayer(ctx, lowKey, highKey, mode, key); },
          .tuningRange = [](CallContext& ctx, SamplerType, int, int, int, int, int, FamilyTuningRange& range) {
            return GetSf2TuningRange(ctx, range);
          },
          // Its samples carry no guard points.
          .evaluateSample = [](CallContext&, SamplerType, int, const SampleInfo&, int* before, int* after) {
            if (before != nullptr) *before = 0;
            if (after != nullptr) *after = 0;
            return InitResultRecord();
          },
          .sampleMemorySize = &ComputePlainSampleSize,
          .countStereoExtras = &CountStereoSamplesAndVoices,
          .limitsOneSample = true,
          .translateToInternal = [](CallContext& ctx, const FamilySourceTranslation& s, InternalBank& bank,
                                    WavRecordList& wavs, std::int32_t* count) {
            int n = 0;
            const ResultRecord r = TranslateSf2ToEmuBank(ctx, *s.sf2Bank, s.location, 0, bank, wavs, &n, s.sf2Option,
                                                         {.progressOn = s.progress.progressOn,
                                                          .progressLevel = s.progress.progressLevel,
                                                          .progressStep = s.progress.progressStep,
                                                          .progressShare = s.progress.progressShare});
            *count = n;
            return r;
          },
          .loadBankFile = [](CallContext& ctx, const LocationRecord& file, SamplerType, FamilyLoadedBank* loaded) {
            Sf2InfoHeader header;
            ResultRecord r = LoadSf2File(ctx, file, header);
            if (!r.ok()) return r;
            Sf2Bank bank = NewSf2Bank(ctx);
            r = ParseSf2Pdta(ctx, header, bank);
            if (r.ok()) loaded->sf2Bank = std::move(bank);
            return r;
          },
          .translateToTarget = &TranslateToSf2Target,
          .writeTargetBanks = &WriteSf2TargetFile,
          .reportTargetTranslation = &ReportSf2TargetTranslation,
          .collectItemSamples = [](CallContext& ctx, SampleListRequest& request) {
            if (request.sf2Info == nullptr) return InitResultRecord();
            const int expected = request.sf2Info->header.sampleCount;
            Sf2SampleZoneUsageList table(static_cast<std::size_t>(expected > 0 ? expected : 0));
            Sf2SampleRefList refs;
            Sf2SampleList found;
            int refCount = 0;
            Sf2ExtractionCounts counts;
            ResultRecord r = CollectSf2SamplesForExtraction(
                ctx, {.acceptStatus4 = 1, .zoneSettings = 1, .expected = expected}, request.sf2Info->header,
                request.sampleScreen, &table, refs, &refCount, found, &counts);
            if (!r.ok()) return r;
            Sf2SampleRefList sorted;
            if (refCount > 0) {
              int sortedCount = 0;
              r = GetSortedSf2SampleRefs(ctx, nullptr, 1, refs, &sorted, &sortedCount);
              if (!r.ok()) return r;
            }
            request.totalSamples = counts.total;
            request.invalidSamples = counts.unusable;
            request.convertibleSamples = counts.usable;
            request.selectMarkA = 99;
            request.selectMarkB = PrefTables().ExtractLinkedAsStereo[kSamplerSoundFont] == 1 ? 99 : 4;
            if (counts.total > 0) request.sf2Samples = std::move(found);
            request.sf2SampleTable = std::move(table);
            request.sf2SampleTableSize = expected > 0 ? expected : 0;
            request.sf2SampleRefs = std::move(sorted);
            request.sf2SampleRefCount = static_cast<std::int32_t>(request.sf2SampleRefs.size());
            return r;
          },
          .writeSampleAsWav = [](CallContext& ctx, const FamilySampleWrite& write, WavFileRecord& wav,
                                 SampleInfo* settings, int*) {
            const SampleConversionRequest& request = *write.request;
            if (request.loadedSf2Bank == nullptr) return MissingBankInformation();
            Sf2SampleExtraction extraction;
            extraction.zoneFlag = 1;
            extraction.loopFlag = request.mode;
            extraction.usage = request.sf2SampleTable;
            extraction.usageCount = request.sf2SampleTableSize;
            extraction.sortedRefs = request.sf2SampleRefs;
            extraction.sortedCount = request.sf2SampleRefCount;
            extraction.stereoFlag = request.stereoLinkMode;
            extraction.progressShare = write.progressShare;
            extraction.progressFlag = write.progressShown;
            extraction.progressLevel = write.progressLevel;
            extraction.progressStep = write.progressStep;
            int source = 0, outcome = 0;
            return ExtractSf2SampleToWav(ctx, *request.loadedSf2Bank, *write.sf2Sample, extraction, wav, settings,
                                         &source, &outcome);
          }};
}

SamplerFamily WavFamily() {
  return {.name = "WAV",
          .samplerTypes = {kSamplerWav},
          .validateLimits = &NoFamilyLimits,
          .checkKeyArea = &CheckEmaxKeyArea,
          .limitOriginalKey = &ChooseEmaxZoneRoot,
          .tuningRange = &TuneAsEmax,
          .evaluateSample = &NoSampleGuards,
          .sampleMemorySize = &ComputePlainSampleSize};
}

// The sampler families, each with its operations.
std::vector<SamplerFamily> MakeSamplerFamilies() {
  return {EmaxFamily(), EmulatorIFamily(), EmulatorIIFamily(), EmulatorIIIFamily(),
          Sp12Family(), AkaiFamily(), SoundFontFamily(), WavFamily()};
}

// The flow table: the browse layer's own operations and the processes,
// reports and link screens above it.
FlowCalls MakeFlowCalls() {
  FlowCalls f = RealFlowCalls();
  f.StartCopyConvert = &StartCopyConvert;
  f.CreateBankOverviewReport = &CreateBankOverviewReport;
  f.CopySelectedAkaiFiles = &CopySelectedAkaiFiles;
  f.DeleteSelectedAkaiFiles = &DeleteSelectedAkaiFiles;
  f.UploadSp12Files = &UploadSp12Files;
  f.ConvertSelectedFiles = &ConvertSelectedFiles;
  f.ChangeBankNamesInImages = &ChangeBankNamesInImages;
  f.RunDiskBackupRestore = &RunDiskBackupRestore;
  f.RunCopyProcess = &RunCopyProcess;
  f.RunOsCopyProcess = &RunOsCopyProcess;
  f.RunFormatOrCreate = &RunFormatOrCreate;
  f.PlaySelectedItems = &PlaySelectedItems;
  f.PrepareSamplePlay = &PrepareSamplePlay;
  f.AssignSelectionToConfiguration = &AssignSelectionToConfiguration;
  f.ShowSamplerKeyDetails = &ShowSamplerKeyDetails;
  f.UnloadKeySamplesToWav = &UnloadKeySamplesToWav;
  InstallLiveSamplerEntries(f);
  return f;
}

ServiceRegistry MakeProgramServices() {
  ServiceRegistry services;
  // The port checks reach the audio player's device test.
  // The file checks reach the construction files above them.
  services.Put(ConstructionFileServices{.readDetails = &ConstructionDetailsService});
  // The operating-system copy shows the screens of the browse layer.
  services.Put(MakeOsCopyScreenCalls());
  // A target drive's Details key shows the disk details above the selection.
  services.Put(TargetDriveDetailsService{.show = &ShowDiskDetails});
  // The overview and the drive selection open the disk management's profile list.
  services.Put(PartitionProfileListService{.show = &ShowPartitionProfileList});
  // The operating-system copy asks the Emulator II configuration screen.
  services.Put(PhysicalConfigChoiceService{.choose = &ChoosePhysicalConfiguration});
  // The screen flows reach the processes, reports and link screens above them.
  services.Put(MakeFlowCalls());
  // The overview plays the selected files with the audio folder's player.
  services.Put(PlaySelectedItemsService{.play = &PlaySelectedItems});
  // The overviews' drive check, which tests replace with recording doubles.
  services.Put(RealDriveCheckCalls());
  // The medium copies reach the copy-and-convert engine beside them.
  services.Put(RealMediumCopyServices());
  // The format steps' services, which tests replace with doubles.
  services.Put(RealFormatCalls());
  // The preference menus' screens, which tests replace with recording doubles.
  services.Put(RealPreferenceCalls());
  // The SP-12 pass of the WAV upload, which tests replace with doubles.
  services.Put(Sp12WavUploadCalls{});
  // The SP-12 dialogues' link, which a harness replaces with a drum machine.
  services.Put(RealSp12LinkCalls());
  // The file systems reach the operating systems above them.
  services.Put(MakeOsServices());
  // The file systems reach the Akai's volume readers above them.
  services.Put(MakeAkaiVolumeServices());
  // The file systems reach the Emulator II's bank code above them.
  services.Put(MakeEiiBankServices());
  // The sampler families, which the code serving any family asks.
  services.Put(SamplerFamilyTable{MakeSamplerFamilies()});
  return services;
}

} // namespace

const ServiceRegistry& ProgramServices() {
  static const ServiceRegistry services = MakeProgramServices();
  return services;
}

void WireProgramServices() {
  // Every service goes down in the contexts: the registry is built here, once,
  // before the first context asks it.
  static_cast<void>(ProgramServices());
}

std::vector<std::string> ListUnwiredServices() { return ListUnwiredServices(ProgramServices()); }

std::vector<std::string> ListUnwiredServices(const ServiceRegistry& services) {
  std::vector<std::string> missing;
  const auto need = [&missing](bool wired, const std::string& name) {
    if (!wired) missing.emplace_back(name);
  };
  const auto* eii = services.Find<EiiBankServices>();
  need(eii != nullptr && eii->checkFastLoad && eii->buildNullPresetImage && eii->checkCurrentPreset &&
           eii->emptyBankMode && eii->detectEmptyBank,
       "Emulator II bank services");
  const auto* akai = services.Find<AkaiVolumeServices>();
  need(akai != nullptr && akai->readIndexMap && akai->readIndex && akai->readClusters && akai->validateImage &&
           akai->computeLayout && akai->initVolume,
       "Akai volume services");
  const auto* os = services.Find<OsServices>();
  need(os != nullptr && os->checkOsAreaBanks && os->writeOsData && os->measureOsData && os->getOsDataSize &&
           os->removeOsData && os->makeOsFileEntry && os->readOsListDetails && os->readImageOsInfo,
       "operating-system services");
  const auto* construction = services.Find<ConstructionFileServices>();
  need(construction != nullptr && construction->readDetails != nullptr, "construction file details");
  const auto* screens = services.Find<OsCopyScreenCalls>();
  need(screens != nullptr && screens->clearKey && screens->beginProgress && screens->showCompletion &&
           screens->showResult && screens->listMediumOs,
       "operating-system copy screens");
  const auto* driveDetails = services.Find<TargetDriveDetailsService>();
  need(driveDetails != nullptr && driveDetails->show != nullptr, "drive details");
  const auto* profiles = services.Find<PartitionProfileListService>();
  need(profiles != nullptr && profiles->show != nullptr, "partition profile list");
  const auto* configChoice = services.Find<PhysicalConfigChoiceService>();
  need(configChoice != nullptr && configChoice->choose != nullptr, "physical configuration choice");
  const auto* f = services.Find<FlowCalls>();
  need(f != nullptr && f->StartCopyConvert && f->ConvertSelectedFiles && f->PlaySelectedItems &&
           f->PrepareSamplePlay && f->UploadItemsToSampler && f->UploadWavToSamplerKey &&
           f->ChangeBankNamesInImages && f->RunCopyProcess && f->RunOsCopyProcess && f->RunDiskBackupRestore &&
           f->RunFormatOrCreate && f->CreateBankOverviewReport && f->AssignSelectionToConfiguration &&
           f->CopySelectedAkaiFiles && f->DeleteSelectedAkaiFiles && f->UploadSp12Files && f->UnloadBankToFile &&
           f->ShowSamplerKeyDetails && f->UnloadKeySamplesToWav && f->PlaySamplerKey,
       "flow entries");
  const auto* play = services.Find<PlaySelectedItemsService>();
  need(play != nullptr && play->play != nullptr, "selected items play");
  const auto* mediumCopy = services.Find<MediumCopyServices>();
  need(mediumCopy != nullptr && mediumCopy->SelectTargetLocation && mediumCopy->GetCommonSelectionImageType &&
           mediumCopy->SelectTargetOs,
       "medium copy services");
  // The families are found as a context handed these services finds them.
  CallContext ctx;
  ctx.services = &services;
  for (const SamplerFamily& family : GetSamplerFamilies(ctx))
    need(family.name != nullptr && !family.samplerTypes.empty() && family.validateLimits != nullptr &&
             family.checkKeyArea != nullptr && family.limitOriginalKey != nullptr && family.tuningRange != nullptr &&
             family.evaluateSample != nullptr,
         Format("%s family", family.name != nullptr ? family.name : "a"));
  // Every sampler type with banks of its own has its family; the Emax's
  // reader hands the Emulator II's banks in its record to their family.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) { return FamilyOf(ctx, type) != nullptr; }),
       "sampler families");
  // Every family but the Akai's sizes its samples in its memory; the SP-12
  // counts its memories, and the three whose translations leave out a sample
  // too large measure it.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     const bool leavesOut =
                         type == kSamplerEmulatorI || type == kSamplerEmulatorII || type == kSamplerSp12;
                     return type == kSamplerAkai ||
                            (family != nullptr && family->sampleMemorySize != nullptr &&
                             (type != kSamplerSp12 || family->countSampleMemories != nullptr) &&
                             (!leavesOut || family->oversizeSampleSize != nullptr));
                   }),
       "sample memory sizes");
  // The key-area rules fit the Emulator I's layouts by its own fit.
  const SamplerFamily* emulatorIFit = FamilyOf(ctx, kSamplerEmulatorI);
  need(emulatorIFit != nullptr && emulatorIFit->fitLayoutArea != nullptr, "Emulator I key-area fit");
  // Every type that a conversion reads banks of translates them through its family.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     return ConversionSourceTraitsOf(type).record == SourceBankRecord::kNone ||
                            (family != nullptr && family->translateToInternal != nullptr);
                   }),
       "translations into the internal bank");
  // Every type whose banks come in a bank record or an Emulator III bank reads their headers itself.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SourceBankRecord record = ConversionSourceTraitsOf(type).record;
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     return (record != SourceBankRecord::kBankRecord && record != SourceBankRecord::kEiiiBank) ||
                            (family != nullptr && family->readBankHeader != nullptr);
                   }),
       "bank header readers");
  // Every type that a conversion reads banks of loads their files through its family.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     return ConversionSourceTraitsOf(type).record == SourceBankRecord::kNone ||
                            (family != nullptr && family->loadBankFile != nullptr);
                   }),
       "bank file readers");
  // Every type that a conversion makes banks of has its family's phases.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     return !GetSamplerTypeTraits(type).makesTargetBanks ||
                            (family != nullptr && family->translateToTarget != nullptr &&
                             family->writeTargetBanks != nullptr && family->reportTargetTranslation != nullptr);
                   }),
       "conversions into the target families");
  // Every family but the WAV files' collects the samples of its items (a
  // type without its family is named above).
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     return type == kSamplerWav || family == nullptr || family->collectItemSamples != nullptr;
                   }),
       "item sample collectors");
  // Every family but the WAV files' writes the samples of its items as WAV files.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     return type == kSamplerWav || family == nullptr || family->writeSampleAsWav != nullptr;
                   }),
       "item sample writers");
  // Every type whose banks come in a bank record reads the record itself.
  need(std::all_of(std::begin(kFamilySamplerTypes), std::end(kFamilySamplerTypes),
                   [&ctx](SamplerType type) {
                     const SamplerFamily* family = FamilyOf(ctx, type);
                     return ConversionSourceTraitsOf(type).record != SourceBankRecord::kBankRecord ||
                            family == nullptr || family->readBankRecord != nullptr;
                   }),
       "bank record readers");
  const SamplerFamily* emulatorII = FamilyOf(ctx, kSamplerEmulatorII);
  need(emulatorII != nullptr && emulatorII->readBankParameters != nullptr, "Emulator II bank parameters");
  // The Emulator I and II read their operating systems themselves.
  const SamplerFamily* emulatorI = FamilyOf(ctx, kSamplerEmulatorI);
  need(emulatorI != nullptr && emulatorI->readOs != nullptr && emulatorII != nullptr && emulatorII->readOs != nullptr,
       "operating-system readers");
  return missing;
}

} // namespace qorv
