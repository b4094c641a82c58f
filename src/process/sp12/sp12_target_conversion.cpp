/*
 * Carries a conversion to the SP-12 through translation, writing and report, with the shared work
 * record as the only link between the three. Translation fills the record's banks, WAV list,
 * counts and outcome; writing and report then read them, so translation must run first. Between
 * translation and writing the caller may still rename the banks' files, which is why writing takes
 * its locations from the record.
 */
#include "process/sp12/sp12_target_conversion.h"

#include "internal/sp12/internal_to_sp12.h"
#include "reports/sp12/sp12_translation_report.h"
#include "samplers/sp12/sp12_write.h"

namespace qorv {

ResultRecord TranslateToSp12Target(CallContext& ctx, TargetConversionWork& w) {
  const ConversionSettings& s = w.job->settings;
  Sp12ConversionRequest req;
  req.naming = w.naming;
  req.layerSelection = s.layerSelection;
  req.stereoLayerMode = s.stereoLayerMode;
  req.memoryVariant = s.memoryVariant;
  req.sourceSamplerType = s.sourceSamplerType;
  req.sourceImageType = w.sourceImageType;
  req.eiKindChange = s.eiKindChange;
  req.intermediateNumber = w.job->intermediateNumber;
  req.constructionSubtype = s.constructionSubtype;
  req.constructionOption = s.constructionOption;
  req.wavFiles = w.wavFiles;
  req.progressShare = w.progress.progressShare;
  req.progressFlag = w.progress.progressOn;
  req.progressLevel = w.progress.progressLevel;
  req.progressStep = w.progress.progressStep;
  Sp12ConversionCounts counts;
  const ResultRecord r = ConvertBankToSp12(ctx, *w.bank, req, &w.banks, &w.outputWavs, counts);
  // The caller acts on both counts after a success: a count of 0 makes it clear the banks, and a
  // WAV count of 0 the WAV list.
  w.count = counts.bankCount;
  w.outputWavCount = counts.wavCount;
  // Kept for the report, which gets this value through FamilyReportRequest and the sample mode
  // directly.
  w.outcome.tuningsCompatible = counts.exactTuning;
  w.outcome.sampleMode = counts.samplesOnly;
  return r;
}

ResultRecord WriteSp12TargetBanks(CallContext& ctx, TargetConversionWork& w) {
  return WriteSp12Banks(ctx, w.banks,
                        {.progressOn = w.progress.progressOn,
                         .progressLevel = w.progress.progressLevel,
                         .progressStep = w.progress.progressStep,
                         .progressShare = w.progress.progressShare});
}

ResultRecord ReportSp12TargetTranslation(CallContext& ctx, TargetConversionWork& w) {
  return ShowSp12TranslationReport(ctx, *w.reportScreen, *w.bank, w.banks, FamilyReportRequest(w),
                                   {w.outcome.sampleMode, w.job->sourceSf2Bank});
}

} // namespace qorv
