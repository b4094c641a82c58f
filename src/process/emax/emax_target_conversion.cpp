/*
 * Takes an internal bank to Emax banks in three phases that share one work record. The translation
 * fills the record's banks, output WAV records and plan, the writing consumes them, and the report
 * sets the internal bank beside the translated ones. The translation has to run first, since the
 * other two phases read what it left in the record.
 */
#include "process/emax/emax_target_conversion.h"

#include "internal/emax/internal_to_emax.h"
#include "reports/emax/emax_translation_report.h"
#include "samplers/emax/emax_bank_output.h"

namespace qorv {

ResultRecord TranslateToEmaxTarget(CallContext& ctx, TargetConversionWork& w) {
  const ConversionSettings& s = w.job->settings;
  EmaxTranslationRequest req;
  req.minRate = s.lowerRate;
  req.maxRate = s.upperRate;
  req.memoryOption = s.memoryVariant;
  req.materialiseSetting = 1;
  req.stereoMode = s.stereoMode;
  req.naming = w.naming;
  req.progress = w.progress;
  // The banks' files are made bank by bank as they are written.
  w.outputPlan = std::make_shared<ClusterWavPlan>();
  // The request only borrows the plan. The work record keeps it alive past this call, because the
  // writing phase is handed the same plan.
  req.plan = w.outputPlan.get();
  EmaxTranslationOutcome outcome;
  const ResultRecord r = TranslateInternalToEmax(ctx, *w.bank, req, &w.banks, w.outputWavs, *w.wavFiles, &outcome);
  // Counts and findings are copied before the result is looked at, so after a failure they tell
  // how far the translation got.
  w.count = static_cast<std::int32_t>(w.banks.size());
  w.outputWavCount = outcome.clusterWavCount;
  w.outcome.tuningsCompatible = outcome.assembledFlag;
  w.outcome.stereoVerdict = outcome.stereoResult;
  return r;
}

ResultRecord WriteEmaxTargetBanks(CallContext& ctx, TargetConversionWork& w) {
  const ResultRecord r = WriteEmaxBanks(ctx, w.banks, w.outputWavs,
                                        {.progressOn = w.progress.progressOn,
                                         .progressLevel = w.progress.progressLevel,
                                         .progressStep = w.progress.progressStep,
                                         .progressShare = w.progress.progressShare},
                                        w.outputPlan.get());
  // The files made went with their banks; the planned ones were never made.
  if (w.outputPlan != nullptr) w.outputWavs.clear();
  return r;
}

ResultRecord ReportEmaxTargetTranslation(CallContext& ctx, TargetConversionWork& w) {
  return WriteEmaxTranslationReport(ctx, *w.reportScreen, *w.bank, w.banks, FamilyReportRequest(w));
}

} // namespace qorv
