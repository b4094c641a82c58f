/*
 * Fills one SamplerFamily record with the SP-12 functions, so that code working with families can
 * call them through common signatures. Most entries are small adapters that drop parameters the
 * SP-12 has no use for, fix others to constants and reorder the rest. Entries whose signature
 * already fits are stored as plain function addresses. The reading entries work on fresh bank
 * records and return the result record of the function they call.
 */
#include "app/sp12/sp12_family.h"

#include <cstdint>
#include <span>
#include <utility>

#include "audio/extract/bank_record_samples.h"
#include "catalogue/tuning_ranges.h"
#include "internal/sp12/sp12_memory_fit.h"
#include "internal/sp12/sp12_to_internal.h"
#include "internal/sp12/sp12_validation.h"
#include "process/sp12/sp12_target_conversion.h"
#include "records/bank_record.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_padding.h"
#include "samplers/sp12/sp12_plan.h"
#include "wav/wav_records.h"

namespace qorv {

SamplerFamily Sp12Family() {
  return {.name = "SP-12",
          .samplerTypes = {kSamplerSp12},
          .validateLimits = [](CallContext& ctx, const FamilyLimitQuery& q, InternalBank& bank, int* valid,
                               ValidationIssue* issue) {
            return ValidateBankForSp12(ctx, 0, q.subtype, bank, q.sp12Setting, valid, issue);
          },
          .checkKeyArea = [](CallContext& ctx, SamplerType, int, int lowKey, int highKey, FamilyKeyAreaRoots& roots) {
            // The unnamed sampler type and number are dropped, so the key range alone decides the
            // outcome.
            return CheckSp12KeyArea(ctx, lowKey, highKey, roots);
          },
          .limitOriginalKey = [](CallContext& ctx, SamplerType, int, int lowKey, int highKey, int mode,
                                 FamilyOriginalKey& key) { return ChooseSp12KeyAreaRoot(ctx, lowKey, highKey, mode, key); },
          .tuningRange = [](CallContext& ctx, SamplerType, int, int lowKey, int highKey, int originalKey, int narrow,
                            FamilyTuningRange& range) {
            // narrow comes last in the family's signature but first in this call. The values
            // around it are ints as well, so a wrong order would still compile.
            return GetSp12TuningRange(ctx, narrow, lowKey, highKey, originalKey, range);
          },
          .evaluateSample = [](CallContext& ctx, SamplerType, int loopAdjust, const SampleInfo& info, int* before,
                               int* after) { return GetSp12SamplePadding(ctx, info, loopAdjust, before, after); },
          .sampleMemorySize = [](CallContext& ctx, SamplerType, const SampleInfo& sample, std::int32_t rate, int,
                                 std::int64_t* size) {
            // Makes the same call as oversizeSampleSize below, with a fixed 0 where that one
            // passes ownRange. For the same sample and rate the two therefore agree when ownRange
            // is 0.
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
            // s.bank is dereferenced here, so the caller must supply a source bank.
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
            // The count is written on success alone; after a failed plan the caller's value is
            // unchanged.
            if (r.ok()) *presets = plan.presetCount;
            return r;
          },
          .readBankHeader = [](CallContext& ctx, const FamilyHeaderRead& read, BankHeader* header) {
            BankRecord record = NewBankRecord(ctx);
            // ReadSp12FileItems takes a whole bank record, while the caller holds just its header
            // part. The header is copied into a new record first, so values the caller has already
            // set are present during the read.
            static_cast<BankHeader&>(record) = *header;
            std::int32_t reason = 0;
            // The header is copied back without a test of this result, so even after a failed read
            // the caller receives whatever the record then holds.
            ResultRecord r = ReadSp12FileItems(ctx, read.location, 1, &record, &reason);
            *header = static_cast<const BankHeader&>(record);
            return r;
          },
          .loadBankFile = [](CallContext& ctx, const LocationRecord& file, SamplerType, FamilyLoadedBank* loaded) {
            // This record serves the first read alone. Its contents are not passed on; what counts
            // is whether the items of the file can be read.
            BankRecord header = NewBankRecord(ctx);
            std::int32_t reason = 0;
            ResultRecord r = ReadSp12FileItems(ctx, file, 1, &header, &reason);
            if (!r.ok()) return r;
            // The image is loaded into a second, new record, so nothing from the first read mixes
            // with it.
            BankRecord bank = NewBankRecord(ctx);
            r = LoadSp12Image(ctx, 1, 0, file.imageType, &file, {}, {}, &bank, 1, &reason);
            // The bank is moved out after a successful load, which spares a copy. On failure
            // loaded->bank keeps its former contents.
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
            // The same load as in loadBankFile, but straight into the caller's record and without
            // the item read before it. The reason code stays local, so the caller sees just the
            // result record.
            std::int32_t reason = 0;
            return LoadSp12Image(ctx, 1, 0, location.imageType, &location, {}, {}, bank, 1, &reason);
          }};
}

} // namespace qorv
