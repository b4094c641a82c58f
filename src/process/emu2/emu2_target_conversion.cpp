#include "process/emu2/emu2_target_conversion.h"

#include "diskops/emu2/emu2_bank_writing.h"
#include "internal/emu2/internal_to_emu2.h"
#include "reports/emu2/emu2_translation_report.h"

namespace qorv {

ResultRecord TranslateToEmuIITarget(CallContext& ctx, TargetConversionWork& w) {
  const ConversionSettings& s = w.job->settings;
  EiiTranslationRequest req;
  req.rate = s.lowerRate;
  req.chorus = s.chorusMode;
  req.naming = w.naming;
  req.progress = {.progressOn = w.progress.progressOn,
                  .progressLevel = w.progress.progressLevel,
                  .progressStep = w.progress.progressStep,
                  .progressShare = w.progress.progressShare};
  // The banks' files are made bank by bank as they are written.
  w.outputPlan = std::make_shared<ClusterWavPlan>();
  req.plan = w.outputPlan.get();
  EiiTranslationOutcome outcome;
  const ResultRecord r = TranslateInternalToEmuII(ctx, *w.bank, req, &w.banks, *w.wavFiles, w.outputWavs, &outcome);
  w.count = static_cast<std::int32_t>(w.banks.size());
  w.outputWavCount = outcome.clusterWavCount;
  w.outcome.chorusTranslated = outcome.chorusComplete;
  w.outcome.tuningsCompatible = outcome.tuningsKept;
  return r;
}

ResultRecord WriteEmuIITargetBanks(CallContext& ctx, TargetConversionWork& w) {
  // Only this writing's codes: a part written before may have held other
  // points under the same file's name.
  w.writtenCodes.clear();
  const ResultRecord r = WriteEiiBanks(ctx, w.banks, w.outputWavs, w.job->WrittenImageType(), "",
                                       {.progressOn = w.progress.progressOn,
                                        .progressLevel = w.progress.progressLevel,
                                        .progressStep = w.progress.progressStep,
                                        .progressShare = w.progress.progressShare},
                                       w.outputPlan.get(), &w.writtenCodes);
  // The files made went with their banks; the planned ones were never made.
  if (w.outputPlan != nullptr) w.outputWavs.clear();
  return r;
}

ResultRecord ReportEmuIITargetTranslation(CallContext& ctx, TargetConversionWork& w) {
  const ResultRecord r = WriteEiiTranslationReport(ctx, *w.reportScreen, *w.bank, w.banks, FamilyReportRequest(w),
                                                   {w.outcome.chorusTranslated, w.job->sourceSf2Bank, &w.writtenCodes});
  w.writtenCodes.clear();
  return r;
}

} // namespace qorv
