#include "process/target_conversion.h"

#include <algorithm>
#include <memory>

#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskops/emu2/emu2_bank_writing.h"
#include "files/conversion_report_name.h"
#include "internal/emax/internal_to_emax.h"
#include "internal/emu1/internal_to_emu1.h"
#include "internal/emu2/internal_to_emu2.h"
#include "internal/emu3/emu3_translation.h"
#include "internal/numbered_names.h"
#include "internal/sample_wav_lists.h"
#include "internal/sf2/internal_to_sf2.h"
#include "internal/sf2/sf2_placeholders.h"
#include "internal/sp12/internal_to_sp12.h"
#include "internal/target_names.h"
#include "prefs/naming_prefs.h"
#include "reports/construction_translation_report.h"
#include "reports/emu2/emu2_translation_report.h"
#include "reports/emu3/emu3_translation_report.h"
#include "reports/emax/emax_translation_report.h"
#include "reports/emu1/emu1_translation_report.h"
#include "reports/sf2/sf2_translation_report.h"
#include "reports/sp12/sp12_translation_report.h"
#include "samplers/emax/emax_bank_output.h"
#include "samplers/emu1/emu1_writer.h"
#include "samplers/emu3/emu3_bank_generation.h"
#include "samplers/sf2/sf2_writer.h"
#include "samplers/sp12/sp12_write.h"
#include "settings/preferences.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

constexpr int kTargetReportScreen = 113;

ResultRecord RefusedTarget(int code, const std::string& typeName) {
  return MakeResult(code, 'E', Format("Conversions to %s are not supported by QORV", typeName.c_str()));
}

TranslationReportRequest FamilyReportRequest(const TargetConversionWork& w) {
  TranslationReportRequest r;
  r.targetType = w.targetSamplerType;
  r.tuningsCompatible = w.reportA;
  r.sourceCode = w.sourceCode;
  r.stereoHandling = w.settings->stereoMode;
  r.stereoVerdict = w.reportB;
  r.halvesSwapped = w.settings->eiKindChange == 1 ? 1 : 0;
  r.writeFile = w.reportNamed;
  r.reportFile = w.reportName;
  return r;
}

// Every output WAV file of a translation is temporary.
void DeleteOutputWavFiles(CallContext& ctx, WavRecordList& list) {
  for (WavFileRecord& w : list) w.id = -1;
  // A file that stays behind in Temp is no failure of the conversion.
  (void)DeleteTemporaryWavFiles(ctx, list);
  list.clear();
}

} // namespace

ResultRecord TranslateToTargetFamily(CallContext& ctx, TargetConversionWork& w) {
  const ConversionSettings& s = *w.settings;
  const TargetNamingGroup& n = w.naming;
  ResultRecord r = InitResultRecord();
  switch (w.targetSamplerType) {
  case kSamplerEmaxI:
  case kSamplerEmaxII: {
    EmaxTranslationRequest req;
    req.minRate = s.lowerRate;
    req.maxRate = s.upperRate;
    req.memoryOption = s.memoryVariant;
    req.materialiseSetting = 1;
    req.stereoMode = s.stereoMode;
    req.naming.baseName = n.baseName;
    req.naming.folder = n.folder;
    req.naming.extension = n.extension;
    req.naming.firstNumber = n.firstNumber;
    req.naming.numberingFlag = n.notFinal;
    req.naming.rule.ruleCode = n.namingCode;
    req.naming.rule.useCurrentPreset = n.namingFlag;
    req.naming.rule.bankSuffixStyle = n.namingOption;
    req.naming.rule.targetImageType = n.targetImageType;
    req.naming.rule.sourceKind = n.namingMode;
    req.progressStart = w.progressStart;
    req.progressShare = w.progressShare;
    req.progressFlag = w.progressOn;
    req.progressLevel = w.progressLevel;
    req.progressStep = w.progressStep;
    EmaxTranslationOutcome outcome;
    r = TranslateInternalToEmax(ctx, *w.bank, req, &w.banks, w.outputWavs, *w.wavFiles, &outcome);
    w.count = static_cast<std::int32_t>(w.banks.size());
    w.outputWavCount = outcome.clusterWavCount;
    w.reportA = outcome.assembledFlag;
    w.reportB = outcome.stereoResult;
    break;
  }
  case kSamplerEmulatorII: {
    EiiTranslationRequest req;
    req.rate = s.lowerRate;
    req.chorus = s.chorusMode;
    req.naming.baseName = n.baseName;
    req.naming.folder = n.folder;
    req.naming.extension = n.extension;
    req.naming.firstNumber = n.firstNumber;
    req.naming.numberingFlag = n.notFinal;
    req.naming.rule.ruleCode = n.namingCode;
    req.naming.rule.useCurrentPreset = n.namingFlag;
    req.naming.rule.bankSuffixStyle = n.namingOption;
    req.naming.rule.targetImageType = n.targetImageType;
    req.naming.rule.sourceKind = n.namingMode;
    req.progress = {w.progressShare, w.progressOn, w.progressLevel, w.progressStep};
    EiiTranslationOutcome outcome;
    r = TranslateInternalToEmuII(ctx, *w.bank, req, &w.banks, *w.wavFiles, w.outputWavs, &outcome);
    w.count = static_cast<std::int32_t>(w.banks.size());
    w.outputWavCount = outcome.clusterWavCount;
    w.reportC = outcome.chorusComplete;
    w.reportA = outcome.tuningsKept;
    break;
  }
  case kSamplerEmulatorIII:
  case kSamplerEmulatorIIIX:
  case kSamplerEsi: {
    EiiiTranslationRequest req;
    req.minRate = s.lowerRate;
    req.maxRate = s.upperRate;
    // A memory variant that names no model of the target asked for (none
    // chosen) would lay the bank out for another sampler: the target's own
    // default model stands in.
    req.modelCode = GetModelCodeSamplerType(ctx, w.targetSamplerType, s.memoryVariant) == w.targetSamplerType
                        ? s.memoryVariant
                        : GetDefaultSamplerSubtype(ctx, w.targetSamplerType, s.targetImageType);
    req.stereoMode = s.stereoMode;
    req.modelPreference = GetEiiiTargetModelPref(ctx, s.targetImageType);
    req.baseName = n.baseName;
    req.folder = n.folder;
    req.extension = n.extension;
    req.firstBankNumber = n.firstNumber;
    req.alwaysNumber = n.notFinal;
    req.naming.ruleCode = n.namingCode;
    req.naming.useCurrentPreset = n.namingFlag;
    req.naming.bankSuffixStyle = n.namingOption;
    req.naming.sourceKind = n.namingMode;
    req.targetImageType = n.targetImageType;
    req.progress = {w.progressStart, w.progressShare, w.progressOn, w.progressLevel, w.progressStep};
    EiiiTranslationOutcome outcome;
    r = TranslateInternalToEmuIII(ctx, *w.bank, req, &w.eiiiBanks, *w.wavFiles, w.outputWavs, &outcome);
    w.count = static_cast<std::int32_t>(w.eiiiBanks.size());
    w.outputWavCount = outcome.clusterWavCount;
    w.reportA = outcome.tuningCompatible;
    w.reportB = outcome.stereoOutcome;
    break;
  }
  case kSamplerSoundFont: {
    Sf2TargetNaming naming;
    naming.baseName = n.baseName;
    naming.folder = n.folder;
    naming.extension = n.extension;
    naming.number = n.firstNumber;
    naming.numbered = n.notFinal;
    naming.targetImageType = n.targetImageType;
    naming.sourceKind = n.namingMode;
    naming.ruleCode = n.namingCode;
    naming.useCurrentPreset = n.namingFlag;
    naming.bankSuffixStyle = n.namingOption;
    r = TranslateEmuBankToSf2(ctx, s.sourceSamplerType, *w.bank, naming, w.sf2, w.outputWavs, *w.wavFiles,
                              &w.outputWavCount, w.progressStart, w.progressShare, w.progressOn, w.progressLevel,
                              w.progressStep);
    w.count = 1;
    break;
  }
  case kSamplerEmulatorI: {
    EmuITargetNaming naming;
    naming.baseName = n.baseName;
    naming.folder = n.folder;
    naming.extension = n.extension;
    naming.firstNumber = n.firstNumber;
    naming.alwaysNumber = n.notFinal;
    naming.rule.ruleCode = n.namingCode;
    naming.rule.useCurrentPreset = n.namingFlag;
    naming.rule.bankSuffixStyle = n.namingOption;
    naming.rule.targetImageType = n.targetImageType;
    naming.rule.sourceKind = n.namingMode;
    const EmuISelection selection{Prefs().SampleReplication, Prefs().VoiceSelectionPrimary,
                                  Prefs().VoiceSelectionSecondary};
    const EmuIConversionRequest how{.layerMode = s.layerSelection,
                                    .stereoMode = s.stereoLayerMode,
                                    .selection = selection,
                                    .soundMode = s.imageSubtype,
                                    .targetImageType = w.targetLocationImageType,
                                    .progressShare = w.progressShare,
                                    .progressFlag = w.progressOn,
                                    .progressLevel = w.progressLevel,
                                    .progressStep = w.progressStep};
    r = ConvertBankToEmulatorI(ctx, *w.bank, naming, how, &w.banks, &w.count, *w.wavFiles, w.outputWavs,
                               &w.outputWavCount, &w.reportA);
    break;
  }
  case kSamplerSp12: {
    Sp12ConversionRequest req;
    req.baseName = n.baseName;
    req.folder = n.folder;
    req.extension = n.extension;
    req.startNumber = n.firstNumber;
    req.alwaysNumber = n.notFinal;
    req.targetImageType = n.targetImageType;
    req.ruleCode = n.namingCode;
    req.useCurrentPreset = n.namingFlag;
    req.bankSuffixStyle = n.namingOption;
    req.layerSelection = s.layerSelection;
    req.stereoLayerMode = s.stereoLayerMode;
    req.memoryVariant = s.memoryVariant;
    req.sourceSamplerType = s.sourceSamplerType;
    req.sourceImageType = w.sourceImageType;
    req.eiKindChange = s.eiKindChange;
    req.intermediateNumber = w.intermediateNumber;
    req.constructionSubtype = s.constructionSubtype;
    req.constructionOption = s.constructionOption;
    req.wavFiles = w.wavFiles;
    req.progressShare = w.progressShare;
    req.progressFlag = w.progressOn;
    req.progressLevel = w.progressLevel;
    req.progressStep = w.progressStep;
    std::int32_t exact = 1, samplesOnly = 0;
    r = ConvertBankToSp12(ctx, *w.bank, req, &w.banks, &w.count, &w.outputWavs, &w.outputWavCount, &exact,
                          &samplesOnly);
    w.reportA = exact;
    w.reportD = samplesOnly;
    break;
  }
  default: break;
  }
  return r;
}

ResultRecord WriteTargetFamilyBanks(CallContext& ctx, TargetConversionWork& w) {
  ResultRecord r = InitResultRecord();
  switch (w.targetSamplerType) {
  case kSamplerEmaxI:
  case kSamplerEmaxII:
    return WriteEmaxBanks(ctx, w.banks, w.outputWavs, w.progressShare, w.progressOn, w.progressLevel, w.progressStep);
  case kSamplerEmulatorII:
    return WriteEiiBanks(ctx, w.banks, w.outputWavs, w.targetLocationImageType, "", w.progressShare, w.progressOn,
                         w.progressLevel, w.progressStep);
  case kSamplerEmulatorIII:
  case kSamplerEmulatorIIIX:
  case kSamplerEsi:
    return GenerateEiiiBanks(ctx, w.eiiiBanks, w.outputWavs, w.progressStart, w.progressShare, w.progressOn,
                             w.progressLevel, w.progressStep);
  case kSamplerSoundFont:
    return WriteSf2File(ctx, w.sf2, w.outputWavs, w.progressStart, w.progressShare, w.progressOn, w.progressLevel,
                        w.progressStep);
  case kSamplerEmulatorI:
    return ConvertBankToEmuI(ctx, w.banks, w.targetLocationImageType, "", w.progressShare, w.progressOn,
                             w.progressLevel, w.progressStep);
  case kSamplerSp12:
    return WriteSp12Banks(ctx, w.banks, w.progressShare, w.progressOn, w.progressLevel, w.progressStep);
  default: return r;
  }
}

ResultRecord ReportTargetFamilyTranslation(CallContext& ctx, TargetConversionWork& w) {
  EventObject& lines = *w.reportScreen;
  if (w.construction == 1) {
    ConstructionReportRequest req;
    req.diskBanks = &w.banks;
    req.eiiiBanks = &w.eiiiBanks;
    req.sf2Bank = &w.sf2;
    req.writeFile = w.reportNamed;
    req.reportFile = w.reportName;
    req.progressShare = w.progressShare;
    req.progressFlag = w.targetSamplerType == kSamplerSoundFont ? w.progressOn : 0;
    req.progressLevel = w.progressLevel;
    req.progressStep = w.progressStep;
    return WriteFileTranslationReport(ctx, lines, *w.bank, req);
  }
  if (w.sourceSf2Bank != nullptr && w.settings->sourceSamplerType == kSamplerSoundFont) {
    int presets = 0, samples = 0;
    const ResultRecord added = AppendUntranslatedSf2Items(ctx, *w.sourceSf2Bank, *w.bank, &presets, &samples);
    if (!added.ok()) return added;
  }
  const TranslationReportRequest req = FamilyReportRequest(w);
  switch (w.targetSamplerType) {
  case kSamplerEmaxI:
  case kSamplerEmaxII: return WriteEmaxTranslationReport(ctx, lines, *w.bank, w.banks, req);
  case kSamplerEmulatorII:
    return WriteEiiTranslationReport(ctx, lines, *w.bank, w.banks, req, {w.reportC, w.sourceSf2Bank});
  case kSamplerEmulatorIII:
  case kSamplerEmulatorIIIX:
  case kSamplerEsi: return WriteEiiiTranslationReport(ctx, lines, *w.bank, w.eiiiBanks, req);
  case kSamplerSoundFont: {
    Sf2TranslationReportRequest sf2;
    sf2.sourceCode = w.sourceCode;
    sf2.halvesSwapped = req.halvesSwapped;
    sf2.writeFile = w.reportNamed;
    sf2.reportFile = w.reportName;
    return ShowSf2TranslationReport(ctx, lines, *w.bank, w.sf2, sf2);
  }
  case kSamplerEmulatorI: return WriteBankTranslationReport(ctx, lines, *w.bank, w.banks, req);
  case kSamplerSp12: return ShowSp12TranslationReport(ctx, lines, *w.bank, w.banks, req, {w.reportD, w.sourceSf2Bank});
  default: return InitResultRecord();
  }
}

ResultRecord ConvertToTargetSampler(CallContext& ctx, int construction, TargetConversionRequest& request,
                                    int progressStart, int progressAmount, int progressOn, int progressLevel,
                                    int progressStep, const TargetConversionCalls& calls) {
  const ConversionSettings& s = request.settings;
  const TargetConversionPhase translate = calls.Translate ? calls.Translate : TranslateToTargetFamily;
  const TargetConversionPhase write = calls.Write ? calls.Write : WriteTargetFamilyBanks;
  const TargetConversionPhase report = calls.Report ? calls.Report : ReportTargetFamilyTranslation;

  TargetConversionWork w;
  w.targetSamplerType = s.targetSamplerType;
  w.construction = construction == 1 ? 1 : 0;
  w.settings = &s;
  w.intermediateNumber = request.intermediateNumber;
  w.sourceSf2Bank = request.sourceSf2Bank;
  w.outputWavs.push_back(NewWavRecord(ctx));
  w.progressOn = progressOn;
  w.progressLevel = progressLevel;
  w.progressStep = progressStep;

  // Naming values.
  const int namingSampler = w.construction ? s.targetSamplerType : s.sourceSamplerType;
  int usedCommon = 0;
  w.naming.namingCode = AccessNamingRuleFlagB(ctx, 2, 1, namingSampler, 0, &usedCommon) != 0
                            ? 0
                            : GetNamingRuleCode(ctx, 2, 1, 1, namingSampler, 0, &usedCommon, &usedCommon);
  w.naming.namingFlag = AccessNamingRuleFlagA(ctx, 2, 1, namingSampler, 0, &usedCommon);
  w.naming.namingOption = AccessNamingRuleOption(ctx, 2, 1, 3, namingSampler, 0, &usedCommon);
  w.naming.namingMode = s.constructionSubtype == 0 || s.constructionSubtype == 1 ? 1
                        : s.constructionSubtype == 2                               ? 2
                                                                                   : 0;
  w.naming.baseName = request.targetName.baseName + request.targetName.suffix;
  w.naming.folder = request.targetName.folder;
  w.naming.extension = request.targetName.extension;
  w.naming.firstNumber = 1;
  w.naming.notFinal = request.conversionKind == 1 && request.lastKind == 1 ? 0 : 1;
  w.naming.targetImageType = s.targetImageType;
  w.sourceCode = w.construction ? -1 : TranslateSamplerCode(ctx, s.sourceSamplerType, 1);
  w.targetLocationImageType = request.targetName.location.imageType;

  ResultRecord r = MapImageSubtype(ctx, 0, s.targetSamplerType, s.imageSubtype, &w.reportSubtype);
  std::string typeName;
  if (r.ok())
    r = GetSamplerTypeName(ctx, s.targetSamplerType, -1, 0, 1, 1, 0, 1, 0, nullptr, &typeName, nullptr);
  if (request.itemLocation != nullptr)
    w.sourceImageType = request.itemLocation->imageType;
  else if (request.sourceName != nullptr)
    w.sourceImageType = request.sourceName->location.imageType;

  // A family that QORV can not translate to is refused before anything is made.
  const int target = s.targetSamplerType;
  const bool translatable = (target >= 0 && target <= 6) || target == 9 || target == 10;
  if (r.ok() && !translatable) r = RefusedTarget(1834, typeName);

  std::unique_ptr<InternalBank> constructionCopy;
  WavRecordList constructionWavs;
  WavRecordList emptyWavs;
  // Until the copy the list names the bank's own WAV files.
  bool copied = false;
  if (r.ok() && w.construction) {
    constructionCopy = CloneInternalBank(ctx, request.internalBank);
    if (request.wavFiles != nullptr) constructionWavs = CopyWavRecordList(ctx, *request.wavFiles);
    w.bank = constructionCopy.get();
    w.wavFiles = &constructionWavs;
    std::string base;
    int origin = 0;
    r = MakeTargetBaseName(ctx, namingSampler, w.naming.namingMode, w.bank, &base, &origin);
    std::string bankName, fileName;
    LocationRecord item;
    InitLocation(ctx, &item);
    if (request.itemLocation != nullptr) item = *request.itemLocation;
    if (r.ok()) r = MakeTargetFileName(ctx, 0, 1, w.naming.namingMode, namingSampler, item, -1, 0, 0, &base, &bankName, &fileName);
    if (r.ok()) w.bank->name = bankName;
    if (r.ok()) {
      const int share = progressAmount * 4 / 10;
      r = CopyWavFilesForGeneration(ctx, *w.bank, constructionWavs, progressStart, share, progressOn, progressLevel,
                                    progressStep);
      // What the copy made is deleted below, also after a failure.
      for (WavFileRecord& wav : constructionWavs) wav.id = -1;
      copied = true;
      progressStart += share;
      progressAmount -= share;
    }
  } else if (r.ok()) {
    w.bank = const_cast<InternalBank*>(request.internalBank);
    w.wavFiles = request.wavFiles != nullptr ? const_cast<WavRecordList*>(request.wavFiles) : &emptyWavs;
    if (w.bank == nullptr) r = RefusedTarget(1834, typeName);
  }

  // Translation.
  if (r.ok()) {
    int f = 8;
    if (w.construction && target == 5) f = w.bank->sampleCount > 1000 ? 4 : 8 - (w.bank->sampleCount * 4 / 1000);
    w.progressStart = progressStart;
    w.progressShare = progressAmount * f / 10;
    r = translate(ctx, w);
    progressStart += w.progressShare;
    progressAmount -= w.progressShare;
  }
  std::vector<std::int32_t> numbers;
  std::vector<std::string> names;
  LocationList locations;
  if (r.ok()) {
    if (w.outputWavCount == 0) w.outputWavs.clear();
    if (w.count == 0) {
      w.banks.clear();
      w.eiiiBanks.clear();
      w.sf2 = Sf2Bank{};
    } else {
      const int numbering = s.sourceSamplerType;
      auto record = [&](std::int32_t number, std::string* name, const LocationList* where, bool first) {
        numbers.push_back(number);
        names.push_back(name != nullptr ? *name : std::string());
        LocationRecord l;
        InitLocation(ctx, &l);
        if (where != nullptr && !where->empty()) l = where->front();
        if (first && !locations.empty()) locations.front() = l;
        else locations.push_back(l);
        if (name != nullptr) {
          std::string full;
          const std::string stored = *name;
          (void)MakeNumberedTargetName(ctx, 0, numbering, target, &stored, &full);
          *name = full;
        }
      };
      if (target == 5) {
        record(1, &w.sf2.header.name, nullptr, true);
        locations.front() = w.sf2.header.location;
      } else if (target == 3 || target == 4 || target == 10) {
        for (EiiiBank& b : w.eiiiBanks) {
          BankRecord* h = b.header.get();
          record(h != nullptr ? h->bankNumber : 0, h != nullptr ? &h->name : nullptr,
                 h != nullptr ? &h->locations : nullptr, false);
        }
      } else {
        for (BankRecord& b : w.banks) record(b.bankNumber, &b.name, &b.locations, false);
      }
    }
  }

  // Writing.
  if (r.ok()) {
    int f = 10;
    if (w.construction && target == 5) f = w.bank->sampleCount > 1000 ? 1 : 3 - (w.bank->sampleCount * 2 / 1000);
    w.progressStart = progressStart;
    w.progressShare = progressAmount * f / 10;
    r = write(ctx, w);
    if (r.ok()) {
      progressStart += w.progressShare;
      progressAmount -= w.progressShare;
    }
  }

  // Report.
  if (r.ok()) {
    InitFileNameRecord(ctx, &w.reportName);
    w.reportNamed = 0;
    if (s.writeReportFile == 1) {
      int sourceType = s.sourceSamplerType;
      std::string tag;
      if (w.construction && s.constructionSubtype == 2) {
        sourceType = -1;
      } else {
        tag = FitTextToWidth(ctx, w.bank->sourceName, 32, 0, 0);
        while (!tag.empty() && tag.back() == ' ') tag.pop_back();
      }
      // A report without a file name is still shown.
      w.reportNamed = MakeConversionReportName(ctx, sourceType, target, tag, &w.reportName).ok() ? 1 : 0;
    }
    int reportDepth = 0;
    w.reportScreen = PushEventObject(ctx, nullptr, &reportDepth, kTargetReportScreen);
    w.progressStart = progressStart;
    w.progressShare = progressAmount;
    r = report(ctx, w);
    if (!r.ok()) {
      (void)PopEventObject(ctx, w.reportScreen, &reportDepth);
      w.reportScreen = nullptr;
    } else {
      request.reportScreen = ScreenCopy(w.reportScreen);
      request.reportName = w.reportName;
      request.reportNamed = w.reportNamed;
    }
  }
  if (r.ok()) {
    request.bankCount = w.count;
    if (w.count != 0) {
      request.bankNumbers = numbers;
      request.bankNames = names;
      request.bankLocations = locations;
    }
  }

  // Clean-up.
  if (copied) DeleteOutputWavFiles(ctx, constructionWavs);
  DeleteOutputWavFiles(ctx, w.outputWavs);
  return r;
}

} // namespace qorv
