#include "app/emu3/emu3_family.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "audio/extract/bank_record_samples.h"
#include "audio/extract/item_requests.h"
#include "bank/sample_limits.h"
#include "browse/emu3/emu3_sample_selection.h"
#include "browse/sample_collection.h"
#include "catalogue/emu3/emu3_key_areas.h"
#include "catalogue/image_type_groups.h"
#include "internal/emu3/emu3_limit_validation.h"
#include "internal/emu3/emu3_size_rules.h"
#include "internal/emu3/emu3_to_internal.h"
#include "process/emu3/emu3_target_conversion.h"
#include "records/emu3/emu3_records.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "samplers/emu3/emu3_sample_wav.h"
#include "wav/wav_records.h"

namespace qorv {

SamplerFamily EmulatorIIIFamily() {
  return {.name = "Emulator III",
          .samplerTypes = {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi},
          .validateLimits = [](CallContext& ctx, const FamilyLimitQuery& q, InternalBank& bank, int* valid,
                               ValidationIssue* issue) {
            ResultRecord worded = MakeResult(kBlankResult);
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
            TakeCollectedSampleCounts(request, counts);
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

} // namespace qorv
