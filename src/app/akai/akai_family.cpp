#include "app/akai/akai_family.h"

#include <cstdint>
#include <utility>

#include "audio/extract/item_requests.h"
#include "bank/sample_limits.h"
#include "browse/akai/akai_sample_items.h"
#include "internal/shared_family_rules.h"
#include "process/bank_to_program_files.h"
#include "records/disk_index.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/akai/akai_sample_wav.h"
#include "wav/wav_records.h"

namespace qorv {

// Its key areas follow the Emax's rules.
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
            // The file read alone knows no volume entry: its settings keep the
            // number of the sample written, by which the player finds them.
            if (settings != nullptr) settings->number = write.sampleNumber;
            *kind = flag;
            return r;
          },
          // Emax banks become Akai program and sample files in a conversion of their own.
          .runTargetConversion = &RunEmaxToAkaiConversion,
          .targetSources = {kSamplerEmaxI, kSamplerEmaxII}};
}

} // namespace qorv
