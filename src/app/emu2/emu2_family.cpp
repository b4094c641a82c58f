/*
 * Fills in one record of functions through which general sampler code reaches the Emulator II.
 * Where a function already has the signature the record wants, its address is stored; elsewhere a
 * small lambda drops the arguments this sampler does not need or fixes them to constants. Reading
 * a bank header and loading a bank both begin with CheckEiiBank, and loading then goes on to the
 * Emax reader. The lambdas capture nothing, so the record carries no state of its own.
 */
#include "app/emu2/emu2_family.h"

#include <cstdint>
#include <utility>

#include "audio/extract/bank_record_samples.h"
#include "catalogue/emu2/emu2_key_areas.h"
#include "diskops/bank_record_parameters.h"
#include "internal/emu2/emu2_limits.h"
#include "internal/emu2/emu2_sample_size.h"
#include "internal/emu2/emu2_to_internal.h"
#include "process/emu2/emu2_target_conversion.h"
#include "records/bank_record.h"
#include "samplers/emu2/emu2_bank.h"
#include "samplers/emu2/emu2_os.h"
#include "samplers/emu2/emu2_sample_pads.h"
#include "wav/wav_records.h"

namespace qorv {

// The designated initializers have to keep the order in which SamplerFamily declares its members,
// or the code does not compile.
SamplerFamily EmulatorIIFamily() {
  return {.name = "Emulator II",
          .samplerTypes = {kSamplerEmulatorII},
          .validateLimits = [](CallContext& ctx, const FamilyLimitQuery&, InternalBank& bank, int* valid,
                               ValidationIssue* issue) { return ValidateEmuIILimits(ctx, 0, bank, valid, issue); },
          .checkKeyArea = [](CallContext& ctx, SamplerType, int, int lowKey, int highKey, FamilyKeyAreaRoots& roots) {
            // The rule depends on the key range alone, so the sampler type and the number after it
            // are dropped.
            return CheckEiiKeyArea(ctx, lowKey, highKey, roots);
          },
          .limitOriginalKey = [](CallContext& ctx, SamplerType, int, int lowKey, int highKey, int mode,
                                 FamilyOriginalKey& key) { return ChooseEiiRootKey(ctx, mode, lowKey, highKey, key); },
          .tuningRange = [](CallContext&, SamplerType, int, int, int, int, int, FamilyTuningRange& range) {
            // The tuning range is the same for every input: no argument but the result is passed
            // on.
            return GetEiiTuningLimits(range);
          },
          .readBankParameters = &ReadEiiBankParameters,
          .evaluateSample = [](CallContext& ctx, SamplerType, int loopAdjust, const SampleInfo& info, int* before,
                               int* after) {
            // Any nonzero loopAdjust becomes 1, so 2 and -1 have the same effect as 1.
            return ComputeEiiSamplePads(ctx, info, loopAdjust != 0 ? 1 : 0, before, after);
          },
          .sampleMemorySize = [](CallContext& ctx, SamplerType, const SampleInfo& sample, std::int32_t rate, int,
                                 std::int64_t* size) {
            // This entry and the next call the same function. Here the own-range argument is fixed
            // at 0, while the next passes on the caller's value.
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
            // The source bank is dereferenced here, so the caller has to set it before
            // translating.
            return TranslateEmuIIToInternal(ctx, *s.bank, s.location, 0, &bank, wavs, count,
                                            {.progressOn = s.progress.progressOn,
                                             .progressLevel = s.progress.progressLevel,
                                             .progressStep = s.progress.progressStep});
          },
          .readBankHeader = [](CallContext& ctx, const FamilyHeaderRead& read, BankHeader* header) {
            // The check works on a whole bank record, so the caller's header is wrapped in a fresh
            // one.
            BankRecord record = NewBankRecord(ctx);
            // Assigning through the base reference replaces only the header part; the rest keeps
            // what NewBankRecord gave it.
            static_cast<BankHeader&>(record) = *header;
            ResultRecord r = CheckEiiBank(ctx, read.location, 0, 2, 0, {}, &record, nullptr, nullptr);
            *header = static_cast<const BankHeader&>(record);
            // The header has been copied back whatever the outcome, so a caller must look at the
            // result before relying on it.
            return r;
          },
          // Its parameters are read by the Emax's reader, which hands them on.
          .loadBankFile = [](CallContext& ctx, const LocationRecord& file, SamplerType, FamilyLoadedBank* loaded) {
            BankRecord bank = NewBankRecord(ctx);
            std::int32_t voicesEnd = 0, sequenceStart = 0;
            // A failed check returns before the loaded bank is touched.
            ResultRecord r = CheckEiiBank(ctx, file, 0, 0, 0, {}, &bank, &voicesEnd, &sequenceStart);
            if (!r.ok()) return r;
            BankRecord parameters = NewBankRecord(ctx);
            // The checked bank serves only as a header here: the cast copies that part out, and
            // the reader fills a second record.
            r = ReadBankRecordAsEmax(ctx, file, static_cast<BankHeader>(bank), 0, {}, &parameters);
            // The result is moved in on success only, so after a failed read the caller's bank is
            // unchanged.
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

} // namespace qorv
