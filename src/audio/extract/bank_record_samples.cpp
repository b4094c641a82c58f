/*
 * Adapts the bank routines to the extraction requests: collecting lists an item's samples and
 * stores their counts, and writing later turns one of them into a WAV file.
 */
#include "audio/extract/bank_record_samples.h"

#include <utility>
#include <vector>

#include "browse/sample_collection.h"
#include "diskops/bank_samples_wav.h"
#include "records/bank_record.h"

namespace qorv {

void TakeCollectedSampleCounts(SampleListRequest& request, const BankSampleCounts& counts) {
  request.totalSamples = counts.count;
  request.invalidSamples = counts.invalid;
  request.convertibleSamples = counts.valid;
  request.selectMarkA = request.selectMarkB = 99;
}

// On failure the request keeps its former counts and list, because the results go into locals
// first.
ResultRecord CollectBankItemSamples(CallContext& ctx, SampleListRequest& request) {
  std::vector<BankSample> found;
  BankSampleCounts counts;
  const ResultRecord r = CollectBankSamples(ctx, 1, 0, request.source, request.bankRecord, 0, {},
                                            request.sampleScreen, &found, counts);
  if (!r.ok()) return r;
  TakeCollectedSampleCounts(request, counts);
  // With no samples found the counts become 0, but bankSamples keeps what it held, so readers must
  // go by totalSamples.
  if (counts.count > 0) request.bankSamples = std::move(found);
  return r;
}

ResultRecord MissingBankInformation() {
  return MakeResult(kBankInfoMissing);
}

ResultRecord WriteBankItemSample(CallContext& ctx, const FamilySampleWrite& write, WavFileRecord& wav,
                                 SampleInfo* settings, int* kind) {
  // write.request and write.bankSample are dereferenced unchecked, so the caller must set both.
  const SampleConversionRequest& request = *write.request;
  return WriteBankSamplesAsWav(ctx, request.loadedBank, *write.bankSample, 1, request.mode, wav, settings, kind,
                               {.progressOn = write.progressShown, .progressLevel = write.progressLevel,
                                .progressStep = write.progressStep, .progressShare = write.progressShare,
                                .progressStart = write.progressPosition});
}

} // namespace qorv
