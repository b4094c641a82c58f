/*
 * Turns an internal bank into target banks through a fixed chain of passes. Marking passes judge
 * the samples, voices and presets first, stereo samples are handled next, and only then is the
 * bank split into clusters, whose wav files are prepared and assembled into banks. The passes
 * share the one bank, which they change in place, and each runs only when those before it
 * succeeded.
 */
#include "internal/emu3/eiii_translation.h"

#include "internal/emu3/eiii_bank_clusters.h"
#include "internal/emu3/eiii_limit_passes.h"
#include "internal/item_status.h"
#include "internal/layer_passes.h"
#include "internal/marking_passes.h"
#include "internal/multibank_clusters.h"
#include "internal/sample_settings.h"
#include "internal/stereo_passes.h"

namespace qorv {

// The outcome is 3 after a mix to mono and 0 when there was nothing to do; a failure leaves it as
// the caller set it.
ResultRecord HandleEiiiStereoSamples(CallContext& ctx, InternalBank& bank, int mode, int, std::int32_t,
                                     WavRecordList& temporaryWavs, int* outcome) {
  if (mode == 0) {
    ResultRecord r = MixStereoSamplesToMono(ctx, bank, temporaryWavs);
    if (r.ok() && outcome != nullptr) *outcome = 3;
    return r;
  }
  if (mode != 1 || CountStereoSamples(ctx, bank) == 0) {
    if (outcome != nullptr) *outcome = 0;
    return InitResultRecord();
  }
  // Keeping stereo samples preset by preset is not built yet.
  ResultRecord r;
  NotAvailableYet(r, "RestoreStereoSamplesPerPreset");
  return r;
}

ResultRecord TranslateInternalToEmuIII(CallContext& ctx, InternalBank& bank, const EiiiTranslationRequest& request,
                                       std::vector<EiiiBank>* banks, WavRecordList& temporaryWavs,
                                       WavRecordList& clusterWavs, EiiiTranslationOutcome* outcome) {
  const int model = request.modelCode;
  ResultRecord r = MarkVoicesWithoutSamples(ctx, bank);
  if (r.ok()) r = MaterialiseSamplesAsWav(ctx, bank, 0, 3, temporaryWavs);
  if (r.ok()) r = SplitVoicesByLayerSettings(ctx, bank, 1);
  if (r.ok()) r = MarkMissingSamples(ctx, bank);
  if (r.ok()) r = MarkUsedItems(ctx, bank);
  if (r.ok()) r = MarkOversizedEiiiSamples(ctx, bank, request.minRate, model);
  if (r.ok()) r = MarkEiiiPresetsWithTooManySamples(ctx, bank, model);
  if (r.ok()) r = MarkEiiiPresetsOverSampleMemory(ctx, bank, request.minRate, model, 0);
  if (r.ok()) r = MarkEiiiPresetsOverParameterMemory(ctx, bank, model, request.stereoMode);
  if (r.ok()) r = MarkMissingReferences(ctx, bank);
  // The first failure is still in r here, since each later pass is skipped once r is not ok.
  if (!r.ok()) return r;

  int stereo = 3;
  r = HandleEiiiStereoSamples(ctx, bank, request.stereoMode, model, request.minRate, temporaryWavs, &stereo);
  if (!r.ok()) return r;
  BankClusterList clusters;
  std::int32_t clusterCount = 0;
  r = BuildEiiiBankClusters(ctx, bank, &clusters, request.minRate, request.maxRate, model, &clusterCount,
                            request.progressFlag, request.progressLevel, 0);
  std::int32_t wavCount = 0;
  if (r.ok()) r = PrepareClusterWavFiles(ctx, clusters, bank, clusterWavs, &wavCount);
  int tuning = 1;
  // The caller's list may already hold banks, so only the growth is reported: 2 before and 5 after
  // give a bankCount of 3. The list must not be null.
  const std::size_t before = banks->size();
  if (r.ok())
    r = AssembleEiiiBanks(ctx, clusters, bank, &clusterWavs, request.baseName, request.folder, request.extension,
                          request.firstBankNumber, request.alwaysNumber, request.naming, request.targetImageType,
                          banks, model, request.modelPreference, &tuning);
  // Freed before r is looked at, so that a failed build or assembly releases the clusters too.
  FreeBankClusterList(ctx, clusters);
  if (!r.ok()) return r;
  // Filled only after full success.
  if (outcome != nullptr) {
    outcome->bankCount = static_cast<std::int32_t>(banks->size() - before);
    outcome->clusterWavCount = wavCount;
    outcome->tuningCompatible = tuning;
    outcome->stereoOutcome = stereo;
  }
  return InitResultRecord();
}

} // namespace qorv
