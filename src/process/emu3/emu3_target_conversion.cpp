/*
 * Takes an internal bank to Emulator III family banks in three phases over one shared work record.
 * The banks travel in eiiiBanks and not in the record's general bank list, so all three phases
 * have to use that member. The translation must run first, as the others read its banks.
 */
#include "process/emu3/emu3_target_conversion.h"

#include "catalogue/memory_options.h"
#include "catalogue/sampler_attributes.h"
#include "internal/emu3/emu3_translation.h"
#include "reports/emu3/emu3_translation_report.h"
#include "samplers/emu3/emu3_bank_generation.h"

namespace qorv {

ResultRecord TranslateToEmuIIITarget(CallContext& ctx, TargetConversionWork& w) {
  const ConversionSettings& s = w.job->settings;
  EiiiTranslationRequest req;
  req.minRate = s.lowerRate;
  req.maxRate = s.upperRate;
  // A memory variant that names no model of the target asked for (none
  // chosen) would lay the bank out for another sampler: the target's own
  // default model stands in.
  req.modelCode = GetModelCodeSamplerType(ctx, s.targetSamplerType, s.memoryVariant) == s.targetSamplerType
                      ? s.memoryVariant
                      : GetDefaultSamplerSubtype(ctx, s.targetSamplerType, s.targetImageType);
  req.stereoMode = s.stereoMode;
  req.modelPreference = GetEiiiTargetModelPref(ctx, s.targetImageType);
  req.naming = w.naming;
  req.progress = w.progress;
  EiiiTranslationOutcome outcome;
  const ResultRecord r =
      TranslateInternalToEmuIII(ctx, *w.bank, req, &w.eiiiBanks, *w.wavFiles, w.outputWavs, &outcome);
  // Taken from the list itself and set whatever the result, so that after a failure it matches the
  // banks actually present.
  w.count = static_cast<std::int32_t>(w.eiiiBanks.size());
  w.outputWavCount = outcome.clusterWavCount;
  w.outcome.tuningsCompatible = outcome.tuningCompatible;
  w.outcome.stereoVerdict = outcome.stereoOutcome;
  return r;
}

// Works directly from the WAV records the translation left; this family sets up no output plan,
// and the list is not cleared here.
ResultRecord WriteEmuIIITargetBanks(CallContext& ctx, TargetConversionWork& w) {
  return GenerateEiiiBanks(ctx, w.eiiiBanks, w.outputWavs, w.progress);
}

ResultRecord ReportEmuIIITargetTranslation(CallContext& ctx, TargetConversionWork& w) {
  return WriteEiiiTranslationReport(ctx, *w.reportScreen, *w.bank, w.eiiiBanks, FamilyReportRequest(w));
}

} // namespace qorv
