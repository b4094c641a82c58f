#include "process/emu1/emu1_target_conversion.h"

#include "internal/emu1/internal_to_emu1.h"
#include "reports/emu1/emu1_translation_report.h"
#include "samplers/emu1/emu1_writer.h"
#include "settings/preferences.h"

namespace qorv {

ResultRecord TranslateToEmuITarget(CallContext& ctx, TargetConversionWork& w) {
  const ConversionSettings& s = w.job->settings;
  // Replication and voice selection come from the preferences and not from the job's settings, so
  // they are read afresh at each translation.
  const EmuISelection selection{Prefs().SampleReplication, Prefs().VoiceSelectionPrimary,
                                Prefs().VoiceSelectionSecondary};
  const EmuIConversionRequest how{.layerMode = s.layerSelection,
                                  .stereoMode = s.stereoLayerMode,
                                  .selection = selection,
                                  .soundMode = s.imageSubtype,
                                  .writtenImageType = w.job->WrittenImageType(),
                                  .progressShare = w.progress.progressShare,
                                  .progressFlag = w.progress.progressOn,
                                  .progressLevel = w.progress.progressLevel,
                                  .progressStep = w.progress.progressStep};
  EmuIConversionCounts counts;
  const ResultRecord r =
      ConvertBankToEmulatorI(ctx, *w.bank, w.naming, how, &w.banks, *w.wavFiles, w.outputWavs, counts);
  // The counts are the translation's own tally, carried over even when it failed.
  w.count = counts.bankCount;
  w.outputWavCount = counts.wavCount;
  w.outcome.tuningsCompatible = counts.tuningFlag;
  return r;
}

// Uses the same written image type as the translation, so the banks go out for the type they were
// made for.
ResultRecord WriteEmuITargetBanks(CallContext& ctx, TargetConversionWork& w) {
  return ConvertBankToEmuI(ctx, w.banks, w.job->WrittenImageType(), "",
                           {.progressOn = w.progress.progressOn,
                            .progressLevel = w.progress.progressLevel,
                            .progressStep = w.progress.progressStep,
                            .progressShare = w.progress.progressShare});
}

ResultRecord ReportEmuITargetTranslation(CallContext& ctx, TargetConversionWork& w) {
  return WriteBankTranslationReport(ctx, *w.reportScreen, *w.bank, w.banks, FamilyReportRequest(w));
}

} // namespace qorv
