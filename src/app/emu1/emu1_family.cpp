#include "app/emu1/emu1_family.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "audio/extract/bank_record_samples.h"
#include "audio/extract/item_requests.h"
#include "bank/sample_limits.h"
#include "browse/emu1/emu1_sample_selection.h"
#include "browse/sample_collection.h"
#include "internal/emu1/emu1_limits.h"
#include "internal/emu1/emu1_sample_size.h"
#include "internal/emu1/emu1_to_internal.h"
#include "process/emu1/emu1_target_conversion.h"
#include "records/bank_record.h"
#include "samplers/emu1/emu1_os.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu1/emu1_samples.h"
#include "samplers/emu1/emu1_tuning.h"
#include "wav/wav_records.h"

namespace qorv {

// A bank to generate (wording 1) may keep silent runs that are no key area.
SamplerFamily EmulatorIFamily() {
  // Designated initializers must stand in the order in which SamplerFamily declares its members,
  // so a new hook goes to its declared place and not simply to the end.
  return {.name = "Emulator I",
          .samplerTypes = {kSamplerEmulatorI},
          .validateLimits = [](CallContext& ctx, const FamilyLimitQuery& q, InternalBank& bank, int* valid,
                               ValidationIssue* issue) {
            // Of the query only the wording is handed on.
            return ValidateEmuILimits(ctx, 0, q.wording, bank, valid, issue);
          },
          .checkKeyArea = [](CallContext& ctx, SamplerType, int, int lowKey, int highKey, FamilyKeyAreaRoots& roots) {
            EmuIKeyAreaReach reach;
            ResultRecord r = CheckEmuIKeyAreaForTarget(ctx, lowKey, highKey, reach);
            // The roots are written only after the check has succeeded; on failure the caller's
            // values stay as they were.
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
            // The order changes here: the hook gets sampler type, loop adjustment and sample, the
            // function takes sample, loop adjustment and sampler type.
            return ComputeEmuILoopMargins(ctx, info, loopAdjust, samplerType, before, after);
          },
          .sampleMemorySize = [](CallContext& ctx, SamplerType, const SampleInfo& sample, std::int32_t rate, int,
                                 std::int64_t* size) {
            // Differs from oversizeSampleSize below only in the third argument, 0 here and 1
            // there; a change to the other arguments concerns both.
            return ComputeEmuISampleSize(ctx, sample, 0, rate, 1, 0, size);
          },
          // The points before the start always count.
          .oversizeSampleSize = [](CallContext& ctx, const SampleInfo& sample, int, std::int32_t rate,
                                   std::int64_t* size) { return ComputeEmuISampleSize(ctx, sample, 1, rate, 1, 0, size); },
          .fitLayoutArea = &CheckEmuIAreaTuning,
          .readOs = &ReadEmuIOs,
          .translateToInternal = [](CallContext& ctx, const FamilySourceTranslation& s, InternalBank& bank,
                                    WavRecordList& wavs, std::int32_t* count) {
            // Only a kind change of exactly 1 is passed on as 1; a 2, for example, becomes 0. The
            // source bank is dereferenced unchecked, so the caller must have set it.
            return GenerateEmulatorIBank(ctx, *s.bank, s.location, 0, s.eiKindChange == 1 ? 1 : 0, &bank, wavs, count,
                                         {.progressOn = s.progress.progressOn,
                                          .progressLevel = s.progress.progressLevel,
                                          .progressStep = s.progress.progressStep,
                                          .progressShare = s.progress.progressShare});
          },
          .readBankHeader = [](CallContext& ctx, const FamilyHeaderRead& read, BankHeader* header) {
            BankRecord record = NewBankRecord(ctx);
            // Assigns only the BankHeader part of the record, so the reader starts from what the
            // caller already knows while the remaining fields keep their NewBankRecord values.
            static_cast<BankHeader&>(record) = *header;
            // The header part is copied back even when the read fails, so the caller must look at
            // the result before relying on the header.
            ResultRecord r = ReadEmuIBankRecord(ctx, read.location, 0, {}, &record);
            *header = static_cast<const BankHeader&>(record);
            return r;
          },
          .loadBankFile = [](CallContext& ctx, const LocationRecord& file, SamplerType, FamilyLoadedBank* loaded) {
            BankRecord header = NewBankRecord(ctx);
            // Reading the header comes first as a gate: if it fails, the full parse is not tried.
            // The record it fills is then dropped, and the parse below starts from a fresh one.
            ResultRecord r = ReadEmuIBankRecord(ctx, file, 0, {}, &header);
            if (!r.ok()) return r;
            BankRecord bank = NewBankRecord(ctx);
            r = ParseEmuIImage(ctx, file, 0, {}, &bank);
            // The bank is moved out only after a successful parse, so a failure leaves the
            // caller's bank untouched.
            if (r.ok()) loaded->bank = std::move(bank);
            return r;
          },
          .translateToTarget = &TranslateToEmuITarget,
          .writeTargetBanks = &WriteEmuITargetBanks,
          .reportTargetTranslation = &ReportEmuITargetTranslation,
          .collectItemSamples = [](CallContext& ctx, SampleListRequest& request) {
            std::vector<BankSample> found;
            BankSampleCounts counts;
            // Collects into locals first, so a failure leaves the request unchanged. The counts
            // are taken over even when they are zero, but bankSamples is replaced only when
            // something was found.
            const ResultRecord r = CollectEmuISamples(ctx, request.source, request.sampleScreen, &found, counts);
            if (!r.ok()) return r;
            TakeCollectedSampleCounts(request, counts);
            if (counts.count > 0) request.bankSamples = std::move(found);
            return r;
          },
          .writeSampleAsWav = [](CallContext& ctx, const FamilySampleWrite& write, WavFileRecord& wav,
                                 SampleInfo* settings, int* kind) {
            const SampleConversionRequest& request = *write.request;
            // Must precede the call below, which dereferences the loaded bank.
            if (request.loadedBank == nullptr) return MissingBankInformation();
            return ExtractEmuISampleToWav(ctx, *request.loadedBank, write.sampleNumber, request.mode, wav, settings,
                                          kind, request.amplification);
          },
          // Its bank is read whole from where it lies.
          .readBankRecord = [](CallContext& ctx, const LocationRecord& location, const BankHeader&, int,
                               std::span<const std::uint8_t>, BankRecord* bank) {
            // Parses straight into the caller's record, without the header gate and the local copy
            // that loadBankFile uses.
            return ParseEmuIImage(ctx, location, 0, {}, bank);
          }};
}

} // namespace qorv
