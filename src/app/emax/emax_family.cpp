#include "app/emax/emax_family.h"

#include <cstdint>
#include <utility>

#include "audio/extract/bank_record_samples.h"
#include "bank/sample_limits.h"
#include "catalogue/image_type_groups.h"
#include "diskops/bank_record_parameters.h"
#include "internal/emax/emax_limits.h"
#include "internal/emax/emax_sample_words.h"
#include "internal/emax/emax_to_internal.h"
#include "internal/shared_family_rules.h"
#include "process/emax/emax_target_conversion.h"
#include "records/bank_record.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/emax/emax_sample_guards.h"
#include "wav/wav_records.h"

namespace qorv {

// The lambdas capture nothing, so the record keeps no state and each call works only on the
// context and arguments it gets. The designated initializers have to follow the member order of
// SamplerFamily, or the code does not compile.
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
            // The unnamed int of the family signature is ignored here. The type becomes a flag:
            // kSamplerEmaxII gives 1, kSamplerEmaxI gives 0.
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
            // Both conditions must hold: a disk file type with mergeKind 0 is read strictly, and
            // so is any other image type whatever its mergeKind.
            const int lenient = IsEmaxDiskFileType(read.imageType) && read.mergeKind != 0 ? 1 : 0;
            return ValidateBankHeader(ctx, lenient, read.location, header, read.dataGiven, read.data, read.expectedCode,
                                      nullptr);
          },
          .loadBankFile = [](CallContext& ctx, const LocationRecord& file, SamplerType samplerType,
                             FamilyLoadedBank* loaded) {
            BankHeader header;
            ResultRecord r = ValidateBankHeader(ctx, 0, file, &header, 0, {}, samplerType, nullptr);
            // A header that fails ends the load here, before its fields could steer the parameter
            // reading.
            if (!r.ok()) return r;
            BankRecord bank = NewBankRecord(ctx);
            r = ValidateBankParameters(ctx, file, header, &bank, 0, {});
            // The bank is handed over only after both steps succeed; on failure loaded keeps what
            // it held and the caller gets the failing record.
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

} // namespace qorv
