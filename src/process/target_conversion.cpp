#include "process/target_conversion.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "base/file_text.h"
#include "base/format.h"
#include "base/service_registry.h"
#include "catalogue/code_maps.h"
#include "catalogue/conversion_source_traits.h"
#include "catalogue/sampler_type_traits.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/conversion_report_name.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "files/unique_names.h"
#include "internal/marking_passes.h"
#include "internal/numbered_names.h"
#include "internal/sample_wav_lists.h"
#include "internal/sf2/sf2_placeholders.h"
#include "internal/target_names.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "prefs/naming_prefs.h"
#include "process/step_family_traits.h"
#include "process/target_affiliation.h"
#include "records/sampler_family.h"
#include "reports/construction_translation_report.h"
#include "screen/event_types.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

constexpr int kTargetReportScreen = kScreenPage;

ResultRecord RefusedTarget(int code, const std::string& typeName) {
  return MakeResult(code, 'E', Format("Conversions to %s are not supported by QORV", typeName.c_str()));
}

// Every output WAV file of a translation is temporary.
void DeleteOutputWavFiles(CallContext& ctx, WavRecordList& list) {
  for (WavFileRecord& w : list) w.id = -1;
  // A file that stays behind in Temp is no failure of the conversion.
  (void)DeleteTemporaryWavFiles(ctx, list);
  list.clear();
}

// The family whose phases convert into the work's target sampler type.
const SamplerFamily* TargetFamily(const TargetConversionWork& w) {
  return w.target != nullptr ? w.target->FamilyFor(w.job->settings.targetSamplerType) : nullptr;
}

// The sampler type whose naming rules name the target banks: the target's
// for a bank under construction, else the source's.
SamplerType NamingSamplerType(const TargetConversionWork& w) {
  return w.construction ? w.job->settings.targetSamplerType : w.job->settings.sourceSamplerType;
}

// The name of the request's target; an initialised one where it has none.
FileNameRecord TargetNameOf(CallContext& ctx, const ConversionRequest& request) {
  FileNameRecord name;
  InitFileNameRecord(ctx, &name);
  if (request.targetName != nullptr) name = *request.targetName;
  return name;
}

// The naming values that every family translator takes.
void SetTargetNaming(CallContext& ctx, const ConversionRequest& request, const FileNameRecord& targetName,
                     TargetConversionWork& w) {
  const ConversionSettings& s = w.job->settings;
  const SamplerType namingSampler = NamingSamplerType(w);
  int usedCommon = 0;
  w.naming.ruleCode = AccessNamingRuleFlagB(ctx, 2, 1, namingSampler, 0, &usedCommon) != 0
                          ? 0
                          : GetNamingRuleCode(ctx, 2, 1, 1, namingSampler, 0, &usedCommon, &usedCommon);
  w.naming.useCurrentPreset = AccessNamingRuleFlagA(ctx, 2, 1, namingSampler, 0, &usedCommon);
  w.naming.bankSuffixStyle = AccessNamingRuleOption(ctx, 2, 1, 3, namingSampler, 0, &usedCommon);
  w.naming.sourceKind = s.constructionSubtype == 0 || s.constructionSubtype == 1 ? 1
                        : s.constructionSubtype == 2                               ? 2
                                                                                   : 0;
  w.naming.baseName = targetName.baseName + targetName.suffix;
  w.naming.folder = targetName.folder;
  w.naming.extension = targetName.extension;
  w.naming.firstNumber = 1;
  w.naming.alwaysNumber = request.conversionKind == 1 && request.lastKind == 1 ? 0 : 1;
  w.naming.targetImageType = s.targetImageType;
}

// The files of the banks a translation named by numbering the target's
// base name ("NAME_1.EXT", "NAME_2.EXT" ...). Only the item's own name was
// made free before the translation knew how many banks it makes: when a
// member of the set is taken, the whole set moves on to the next free base
// name, numbered as a single target file is, so that no file is replaced.
ResultRecord KeepTargetFileSetNew(CallContext& ctx, const ConversionRequest& request,
                                  const FileNameRecord& targetName, TargetConversionWork& w) {
  if (request.conversionKind != 1 || request.lastKind != 1) return InitResultRecord();
  // A sound of a two-sound image may go into an image that exists on purpose.
  if (StepFamilyTraitsOf(request.settings.targetSamplerType).twoSounds) return InitResultRecord();
  const std::string base = w.naming.baseName;
  const std::string tail = "." + w.naming.extension;
  std::vector<LocationRecord*> files;
  for (EiiiBank& b : w.eiiiBanks)
    if (BankRecord* h = b.header.get(); h != nullptr)
      for (LocationRecord& l : h->locations) files.push_back(&l);
  for (BankRecord& b : w.banks)
    for (LocationRecord& l : b.locations) files.push_back(&l);
  std::vector<std::string> suffixes;
  bool numbered = false;
  for (const LocationRecord* l : files) {
    const std::string& name = l->name;
    // A file named otherwise was settled by the item itself.
    if (name.size() < base.size() + tail.size() || name.compare(0, base.size(), base) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
      return InitResultRecord();
    suffixes.push_back(name.substr(base.size(), name.size() - base.size() - tail.size()));
    if (!suffixes.back().empty()) numbered = true;
  }
  if (!numbered) return InitResultRecord();
  FileNameRecord record = targetName;
  record.baseName = base;
  record.suffix.clear();
  record.numberPending = 0;
  record.folder = w.naming.folder;
  record.extension = w.naming.extension;
  ComposeFileRecordNames(ctx, &record);
  FileNameRecord unique;
  int found = 0;
  ResultRecord r = MakeUniqueFileSetName(ctx, record, {.checkWhere = 0}, static_cast<int>(suffixes.size()),
                                         suffixes, &unique, &found);
  if (!r.ok()) return r;
  if (found != 1)
    return MakeResult(kNoUniquePrefix);
  const std::string freeBase = unique.baseName + unique.suffix;
  if (freeBase == base) return r;
  for (std::size_t k = 0; k < files.size(); ++k) {
    files[k]->name = freeBase + suffixes[k] + tail;
    files[k]->fullPath = w.naming.folder + files[k]->name;
  }
  w.naming.baseName = freeBase;
  return r;
}

// What a translation produced, by number, name and place; the names stored
// become the numbered target names.
struct ProducedBanks {
  std::vector<std::int32_t> numbers;
  std::vector<std::string> names;
  LocationList locations;
  std::vector<std::int32_t> partCounts; // the disks or files each bank takes
};

ProducedBanks RecordProducedBanks(CallContext& ctx, TargetConversionWork& w) {
  const ConversionSettings& s = w.job->settings;
  const SamplerType target = s.targetSamplerType;
  const SourceBankRecord targetRecord = ConversionSourceTraitsOf(target).record;
  ProducedBanks produced;
  if (w.outputWavCount == 0) w.outputWavs.clear();
  if (w.count == 0) {
    w.banks.clear();
    w.eiiiBanks.clear();
    w.sf2 = Sf2Bank{};
  } else {
    const SamplerType numbering = s.sourceSamplerType;
    auto record = [&](std::int32_t number, std::string* name, const LocationList* where, bool first,
                      std::int32_t parts) {
      produced.numbers.push_back(number);
      produced.partCounts.push_back(std::max(parts, 1));
      produced.names.push_back(name != nullptr ? *name : std::string());
      LocationRecord l;
      InitLocation(ctx, &l);
      if (where != nullptr && !where->empty()) l = where->front();
      if (first && !produced.locations.empty()) produced.locations.front() = l;
      else produced.locations.push_back(l);
      if (name != nullptr) {
        std::string full;
        const std::string stored = *name;
        (void)MakeNumberedTargetName(ctx, 0, numbering, target, &stored, &full);
        *name = full;
      }
    };
    if (targetRecord == SourceBankRecord::kSf2Bank) {
      record(1, &w.sf2.header.name, nullptr, true, 1);
      produced.locations.front() = w.sf2.header.location;
    } else if (targetRecord == SourceBankRecord::kEiiiBank) {
      for (EiiiBank& b : w.eiiiBanks) {
        BankRecord* h = b.header.get();
        record(h != nullptr ? h->bankNumber : 0, h != nullptr ? &h->name : nullptr,
               h != nullptr ? &h->locations : nullptr, false, 1);
      }
    } else {
      // An Emax II bank larger than one disk goes to as many as it needs.
      for (BankRecord& b : w.banks) record(b.bankNumber, &b.name, &b.locations, false, b.requiredDisks);
    }
  }
  return produced;
}

// The produced banks' files that the writing may make: plain files, not a
// disk in a drive or a partition of one.
bool IsPlainBankFile(const LocationRecord& l) {
  return !l.fullPath.empty() && !l.name.empty() && plat::RawDriveLetter(l.fullPath) == 0 &&
         l.addressScheme.partitioned != kMarkerYes;
}

// Which of the produced banks' files stand before the banks are written.
std::vector<bool> StandingBankFiles(CallContext& ctx, const ProducedBanks& produced) {
  std::vector<bool> standing;
  for (const LocationRecord& l : produced.locations)
    standing.push_back(!IsPlainBankFile(l) ||
                       plat::GetFileAttributesA(CompleteHostPath(ctx, l.fullPath)) != plat::INVALID_FILE_ATTRIBUTES);
  return standing;
}

// A writing that failed part way takes back the files it made: the banks
// before the failure would stand unnamed, a fatal failure ends the program
// before any report, and files in the folder for temporary files are the
// run's own. A file that stood before is left as the failed writing left
// it, which replaces nothing that was not whole.
void RemoveMadeBankFiles(CallContext& ctx, const ProducedBanks& produced, const std::vector<bool>& standing) {
  for (std::size_t k = 0; k < produced.locations.size(); ++k) {
    const LocationRecord& l = produced.locations[k];
    if ((k < standing.size() && standing[k]) || !IsPlainBankFile(l)) continue;
    // A file that stays behind is no further failure of the conversion.
    (void)DeleteFileChecked(ctx, CompleteHostPath(ctx, l.fullPath));
  }
}

// The bank whose writing failed: the first of the plain files that neither
// stood before nor was made; else the first bank.
std::size_t FailedBank(CallContext& ctx, const ProducedBanks& produced, const std::vector<bool>& standing) {
  for (std::size_t k = 0; k < produced.locations.size(); ++k) {
    const LocationRecord& l = produced.locations[k];
    if ((k < standing.size() && standing[k]) || !IsPlainBankFile(l)) continue;
    if (plat::GetFileAttributesA(CompleteHostPath(ctx, l.fullPath)) == plat::INVALID_FILE_ATTRIBUTES) return k;
  }
  return 0;
}

// A writer's fatal end of one bank refuses that bank: its last checks hold a
// size or count that the translation's fit should have kept within the
// family's limits, which a bank's content can still reach, and a fatal end
// there ended the whole run and the program. The writing has made nothing
// that stays, so the other banks of the item go with it, and the words say so.
ResultRecord RefusedBankWriting(const ResultRecord& r, const ProducedBanks& produced, std::size_t failed) {
  // The bank by the file it would have been, as the report lists banks.
  const std::string file = failed < produced.locations.size() ? produced.locations[failed].name : std::string();
  if (file.empty()) return RefusedForContent(r, "");
  const std::size_t others = produced.locations.size() - 1;
  std::string words = Format("The bank of %s is refused", PrintableInFile(file).c_str());
  if (others > 0)
    words += Format(", and with it the %zu other bank%s of this conversion: none is written", others,
                    others == 1 ? "" : "s");
  return RefusedForContent(r, words + ".");
}

// A family translation's fatal end: its checks of the internal bank that a
// bank's content can still reach refuse that bank, named as the item it
// came from, and the run goes on; the translation has written no bank.
ResultRecord RefusedTranslation(const ResultRecord& r, const ConversionRequest& request, const InternalBank& bank) {
  const std::string item = request.itemLocation != nullptr ? request.itemLocation->name : std::string();
  return RefusedForContent(r, RefusedBankWords(item.empty() ? bank.sourceName : item));
}

// The family's writing of the produced banks; a failure takes back what it
// made. `standing` gets the files that stood before, for a later failure.
ResultRecord WriteProducedBanks(CallContext& ctx, const TargetConversionCalls& phases, TargetConversionWork& w,
                                const ProducedBanks& produced, std::vector<bool>* standing) {
  *standing = StandingBankFiles(ctx, produced);
  ResultRecord r = phases.Write(ctx, w);
  if (r.ok()) return r;
  if (r.severity == 'F') r = RefusedBankWriting(r, produced, FailedBank(ctx, produced, *standing));
  RemoveMadeBankFiles(ctx, produced, *standing);
  return r;
}

// The report's file name, where the settings ask for a report file.
void NameTargetReport(CallContext& ctx, TargetConversionWork& w) {
  const ConversionSettings& s = w.job->settings;
  const SamplerType target = s.targetSamplerType;
  InitFileNameRecord(ctx, &w.reportName);
  w.reportNamed = 0;
  if (s.writeReportFile == 1) {
    SamplerType sourceType = s.sourceSamplerType;
    std::string tag;
    if (w.construction && s.constructionSubtype == 2) {
      sourceType = kSamplerWav;
    } else {
      tag = FitTextToWidth(ctx, w.bank->sourceName, 32, 0, 0);
      while (!tag.empty() && tag.back() == ' ') tag.pop_back();
    }
    // A report without a file name is still shown.
    w.reportNamed = MakeConversionReportName(ctx, sourceType, target, tag, &w.reportName).ok() ? 1 : 0;
  }
}

} // namespace

ResultRecord RefusedForContent(const ResultRecord& fatal, const std::string& refusal) {
  static constexpr std::string_view kEnd = "QORV can not continue";
  std::string text = fatal.text;
  if (const std::size_t at = text.find(kEnd); at != std::string::npos) {
    std::size_t after = at + kEnd.size();
    if (after < text.size() && text[after] == '.') ++after;
    text.erase(at, after - at);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (!text.empty() && text.back() != '.') text += '.';
  if (!refusal.empty()) text += (text.empty() ? "" : " ") + refusal;
  ResultRecord r = fatal;
  r.severity = 'E';
  r.text = FitResultText(text);
  return r;
}

std::string RefusedBankWords(const std::string& bank) {
  if (bank.empty()) return "The bank is refused; nothing of it is written.";
  return Format("The bank %s is refused; nothing of it is written.", PrintableInFile(bank).c_str());
}

TranslationReportRequest FamilyReportRequest(const TargetConversionWork& w) {
  TranslationReportRequest r;
  r.targetType = w.job->settings.targetSamplerType;
  r.tuningsCompatible = w.outcome.tuningsCompatible;
  r.sourceCode = w.sourceCode;
  r.stereoHandling = w.job->settings.stereoMode;
  r.stereoVerdict = w.outcome.stereoVerdict;
  r.halvesSwapped = w.job->settings.eiKindChange == 1 ? 1 : 0;
  r.writeFile = w.reportNamed;
  r.reportFile = w.reportName;
  return r;
}

ResultRecord TranslateToTargetFamily(CallContext& ctx, TargetConversionWork& w) {
  // A family without all its phases is refused before anything is made,
  // not reported as converted.
  const SamplerFamily* family = TargetFamily(w);
  const SamplerType target = w.job->settings.targetSamplerType;
  if (family == nullptr || family->translateToTarget == nullptr)
    return MissingFamilySlot(family, target, "translateToTarget");
  if (family->writeTargetBanks == nullptr) return MissingFamilySlot(family, target, "writeTargetBanks");
  if (family->reportTargetTranslation == nullptr) return MissingFamilySlot(family, target, "reportTargetTranslation");
  return family->translateToTarget(ctx, w);
}

ResultRecord WriteTargetFamilyBanks(CallContext& ctx, TargetConversionWork& w) {
  const SamplerFamily* family = TargetFamily(w);
  if (family == nullptr || family->writeTargetBanks == nullptr)
    return MissingFamilySlot(family, w.job->settings.targetSamplerType, "writeTargetBanks");
  return family->writeTargetBanks(ctx, w);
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
    req.progressShare = w.progress.progressShare;
    // Only a SoundFont's report shows its progress.
    const bool soundFont =
        ConversionSourceTraitsOf(w.job->settings.targetSamplerType).record == SourceBankRecord::kSf2Bank;
    req.progressFlag = soundFont ? w.progress.progressOn : 0;
    req.progressLevel = w.progress.progressLevel;
    req.progressStep = w.progress.progressStep;
    return WriteFileTranslationReport(ctx, lines, *w.bank, req);
  }
  const Sf2Bank* sourceSf2Bank = w.job->sourceSf2Bank;
  if (sourceSf2Bank != nullptr &&
      ConversionSourceTraitsOf(w.job->settings.sourceSamplerType).record == SourceBankRecord::kSf2Bank) {
    int presets = 0, samples = 0;
    const ResultRecord added = AppendUntranslatedSf2Items(ctx, *sourceSf2Bank, *w.bank, &presets, &samples);
    if (!added.ok()) return added;
  }
  const SamplerFamily* family = TargetFamily(w);
  if (family == nullptr || family->reportTargetTranslation == nullptr)
    return MissingFamilySlot(family, w.job->settings.targetSamplerType, "reportTargetTranslation");
  return family->reportTargetTranslation(ctx, w);
}

namespace {

bool FamilyHoldsSamplesAlone(const TargetConversionWork& w) {
  const SamplerFamily* family = TargetFamily(w);
  return family != nullptr && family->holdsSamplesWithoutPresets;
}

ResultRecord SamplesWithoutPresetsRefused(CallContext& ctx, const InternalBank& bank, SamplerType target) {
  return MakeResult(1886, 'E',
                    Format("Bank %s can not be translated because it holds samples but no presets, and %s banks can "
                           "not hold samples without presets.",
                           bank.sourceName.c_str(), SamplerLongName(ctx, target).c_str()));
}

// The request's target; a request from outside a run brings none, and its
// own is resolved from its settings into `resolved`.
const TargetChoice* RequestTarget(CallContext& ctx, const ConversionRequest& request, TargetChoice& resolved) {
  if (request.target != nullptr) return request.target;
  resolved = ResolveTargetChoice(ctx, request.settings.targetImageType, request.settings.targetSamplerType, 0);
  return &resolved;
}

} // namespace

const TargetConversionCalls& TargetConversionCallsOf(const CallContext& ctx) {
  static const TargetConversionCalls real{};
  const TargetConversionCalls* calls = FindService<TargetConversionCalls>(ctx);
  return calls != nullptr ? *calls : real;
}

ResultRecord ConvertToTargetSampler(CallContext& ctx, int construction, ConversionRequest& request,
                                    const InternalBank* internalBank, const WavRecordList* wavFiles,
                                    const ProgressPart& progress) {
  // Start and amount move on as the phases take their shares.
  int progressStart = progress.progressStart, progressAmount = progress.progressShare;
  const int progressOn = progress.progressOn, progressLevel = progress.progressLevel;
  const int progressStep = progress.progressStep;
  const ConversionSettings& s = request.settings;
  const TargetConversionCalls& phases = TargetConversionCallsOf(ctx);

  TargetChoice resolved; // the target of a request from outside a run
  TargetConversionWork w;
  w.job = &request;
  w.target = RequestTarget(ctx, request, resolved);
  w.construction = construction == 1 ? 1 : 0;
  w.outputWavs.push_back(NewWavRecord(ctx));
  w.progress.progressOn = progressOn;
  w.progress.progressLevel = progressLevel;
  w.progress.progressStep = progressStep;

  const FileNameRecord targetName = TargetNameOf(ctx, request);
  SetTargetNaming(ctx, request, targetName, w);
  const SamplerType namingSampler = NamingSamplerType(w);
  w.sourceCode = w.construction ? -1 : TranslateSamplerCode(ctx, s.sourceSamplerType, 1);

  ResultRecord r = MapImageSubtype(ctx, 0, s.targetSamplerType, s.imageSubtype, &w.reportSubtype);
  std::string typeName;
  if (r.ok())
    r = GetSamplerTypeName(ctx, s.targetSamplerType,
                           {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr, &typeName,
                           nullptr);
  if (request.itemLocation != nullptr)
    w.sourceImageType = request.itemLocation->imageType;
  else if (request.sourceName != nullptr)
    w.sourceImageType = request.sourceName->location.imageType;

  // A family that QORV can not translate to is refused before anything is made.
  const SamplerType target = s.targetSamplerType;
  const SourceBankRecord targetRecord = ConversionSourceTraitsOf(target).record;
  if (r.ok() && !GetSamplerTypeTraits(target).makesTargetBanks) r = RefusedTarget(1834, typeName);

  std::unique_ptr<InternalBank> constructionCopy;
  WavRecordList constructionWavs;
  WavRecordList emptyWavs;
  // Until the copy the list names the bank's own WAV files.
  bool copied = false;
  if (r.ok() && w.construction) {
    constructionCopy = CloneInternalBank(ctx, internalBank);
    if (wavFiles != nullptr) constructionWavs = CopyWavRecordList(ctx, *wavFiles);
    w.bank = constructionCopy.get();
    w.wavFiles = &constructionWavs;
    std::string base;
    int origin = 0;
    r = MakeTargetBaseName(ctx, namingSampler, w.naming.sourceKind, w.bank, &base, &origin);
    std::string bankName, fileName;
    LocationRecord item;
    InitLocation(ctx, &item);
    if (request.itemLocation != nullptr) item = *request.itemLocation;
    if (r.ok()) r = MakeTargetFileName(ctx, 0, 1, w.naming.sourceKind, namingSampler, item, {}, &base, &bankName, &fileName);
    if (r.ok()) w.bank->name = bankName;
    if (r.ok()) {
      const int share = progressAmount * 4 / 10;
      r = CopyWavFilesForGeneration(ctx, *w.bank, constructionWavs,
                                    {.progressOn = progressOn,
                                     .progressLevel = progressLevel,
                                     .progressStep = progressStep,
                                     .progressShare = share,
                                     .progressStart = progressStart});
      // What the copy made is deleted below, also after a failure.
      for (WavFileRecord& wav : constructionWavs) wav.id = -1;
      copied = true;
      progressStart += share;
      progressAmount -= share;
    }
  } else if (r.ok()) {
    w.bank = const_cast<InternalBank*>(internalBank);
    w.wavFiles = wavFiles != nullptr ? const_cast<WavRecordList*>(wavFiles) : &emptyWavs;
    if (w.bank == nullptr) r = RefusedTarget(1834, typeName);
  }

  // A bank of samples alone goes only to a family whose banks hold samples
  // without presets; for any other the refusal says why nothing is made.
  if (r.ok() && !w.construction && HoldsSamplesWithoutPresets(*w.bank) && !FamilyHoldsSamplesAlone(w))
    r = SamplesWithoutPresetsRefused(ctx, *w.bank, target);

  // Translation.
  if (r.ok()) {
    int f = 8;
    if (w.construction && targetRecord == SourceBankRecord::kSf2Bank)
      f = w.bank->sampleCount > 1000 ? 4 : 8 - (w.bank->sampleCount * 4 / 1000);
    w.progress.progressStart = progressStart;
    w.progress.progressShare = progressAmount * f / 10;
    r = phases.Translate(ctx, w);
    if (r.severity == 'F') r = RefusedTranslation(r, request, *w.bank);
    progressStart += w.progress.progressShare;
    progressAmount -= w.progress.progressShare;
  }
  if (r.ok()) r = KeepTargetFileSetNew(ctx, request, targetName, w);
  ProducedBanks produced;
  if (r.ok()) produced = RecordProducedBanks(ctx, w);

  // Writing.
  std::vector<bool> standing; // the produced banks' files that stood before
  if (r.ok()) {
    int f = 10;
    if (w.construction && targetRecord == SourceBankRecord::kSf2Bank)
      f = w.bank->sampleCount > 1000 ? 1 : 3 - (w.bank->sampleCount * 2 / 1000);
    w.progress.progressStart = progressStart;
    w.progress.progressShare = progressAmount * f / 10;
    r = WriteProducedBanks(ctx, phases, w, produced, &standing);
    if (r.ok()) {
      progressStart += w.progress.progressShare;
      progressAmount -= w.progress.progressShare;
    }
  }

  // Report.
  if (r.ok()) {
    NameTargetReport(ctx, w);
    int reportDepth = 0;
    w.reportScreen = PushEventObject(ctx, nullptr, &reportDepth, kTargetReportScreen);
    w.progress.progressStart = progressStart;
    w.progress.progressShare = progressAmount;
    r = phases.Report(ctx, w);
    if (!r.ok()) {
      (void)PopEventObject(ctx, w.reportScreen, &reportDepth);
      w.reportScreen = nullptr;
      // The banks are written: without their report they would stand unnamed.
      RemoveMadeBankFiles(ctx, produced, standing);
    } else {
      request.reportScreen = ScreenCopy(w.reportScreen);
      request.reportName = w.reportName;
      request.reportNamed = w.reportNamed;
    }
  }
  if (r.ok()) {
    request.bankCount = w.count;
    if (w.count != 0) {
      request.bankNumbers = produced.numbers;
      request.bankNames = produced.names;
      request.bankLocations = produced.locations;
      request.bankPartCounts = produced.partCounts;
    }
  }

  // Clean-up.
  if (copied) DeleteOutputWavFiles(ctx, constructionWavs);
  DeleteOutputWavFiles(ctx, w.outputWavs);
  return r;
}

} // namespace qorv
