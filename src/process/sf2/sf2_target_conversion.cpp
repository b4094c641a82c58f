/*
 * Runs the SoundFont phases of a conversion over one shared work record: the translation works
 * from the bank into w.sf2, which writing and reporting then use, so it has to come first.
 */
#include "process/sf2/sf2_target_conversion.h"

#include "internal/sf2/internal_to_sf2.h"
#include "internal/sf2/sf2_sample_sounds.h"
#include "reports/sf2/sf2_translation_report.h"
#include "samplers/sf2/sf2_writer.h"

namespace qorv {

ResultRecord TranslateToSf2Target(CallContext& ctx, TargetConversionWork& w) {
  const ConversionSettings& s = w.job->settings;
  const ResultRecord r =
      TranslateEmuBankToSf2(ctx, s.sourceSamplerType, *w.bank, w.naming, w.sf2, *w.wavFiles, w.progress);
  // Set even when the translation fails, so only the returned record tells whether there is a
  // usable result.
  w.count = 1;
  return r;
}

ResultRecord WriteSf2TargetFile(CallContext& ctx, TargetConversionWork& w) {
  return WriteSf2BankFile(ctx, *w.bank, w.sf2, *w.wavFiles, w.progress);
}

ResultRecord ReportSf2TargetTranslation(CallContext& ctx, TargetConversionWork& w) {
  Sf2TranslationReportRequest sf2;
  sf2.sourceCode = w.sourceCode;
  sf2.halvesSwapped = FamilyReportRequest(w).halvesSwapped;
  sf2.writeFile = w.reportNamed;
  sf2.reportFile = w.reportName;
  return ShowSf2TranslationReport(ctx, *w.reportScreen, *w.bank, w.sf2, sf2);
}

} // namespace qorv
