#include "app/sf2/sf2_family.h"

#include <cstdint>
#include <utility>

#include "audio/extract/bank_record_samples.h"
#include "audio/extract/item_requests.h"
#include "browse/sf2/sf2_extraction.h"
#include "internal/sf2/sf2_target_checks.h"
#include "internal/sf2/sf2_to_internal.h"
#include "internal/sf2/sf2_validation.h"
#include "internal/target_limits.h"
#include "prefs/preference_tables.h"
#include "process/sf2/sf2_target_conversion.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_limits.h"
#include "samplers/sf2/sf2_parser.h"
#include "samplers/sf2/sf2_sample_refs.h"
#include "samplers/sf2/sf2_sample_wav.h"
#include "wav/wav_records.h"

namespace qorv {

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

} // namespace qorv
