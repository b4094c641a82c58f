#include "process/generation_run.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/extensions.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "construct/construction_save.h"
#include "files/file_ops.h"
#include "internal/construction_history.h"
#include "internal/emax/wav_bank_builder.h"
#include "internal/sample_settings.h"
#include "internal/target_names.h"
#include "platform/time.h"
#include "prefs/date_format.h"
#include "prefs/default_folders.h"
#include "prefs/working_folders.h"
#include "prefscreens/wav_loop_screens.h"
#include "prefscreens/sp12/sp12_conversion_screens.h"
#include "prefscreens/use_preferences.h"
#include "process/automation_level.h"
#include "process/generation_targets.h"
#include "process/item_loop.h"
#include "process/process_report.h"
#include "process/process_run_record.h"
#include "process/akai_conversion_run.h"
#include "process/target_format.h"
#include "process/target_os.h"
#include "process/target_menus.h"
#include "screen/choice_list.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"
#include "wav/wav_records.h"

namespace qorv {

namespace {

constexpr std::int32_t kConstructionFileScreen = 188;

std::string WithoutDashesAndBlanks(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == ' ') continue;
    out += c == '/' ? '_' : c;
  }
  return out;
}

const std::vector<ConstructionRecord*> SelectedConstructionRecords(EventObject* screen) {
  std::vector<ConstructionRecord*> out;
  if (screen == nullptr || !screen->source.contexts || !screen->source.contexts->internalBank) return out;
  const auto& records = screen->source.contexts->internalBank->records;
  for (const ScreenLine& line : screen->lines) {
    if (line.selected != 1) continue;
    if (line.number >= 1 && static_cast<std::size_t>(line.number) <= records.size())
      out.push_back(records[static_cast<std::size_t>(line.number - 1)].get());
    else
      out.push_back(nullptr);
  }
  return out;
}

int ConstructionSubtypeOf(const ConstructionRecord& record) {
  const int subtype = record.header.settings[9];
  return subtype < 0 ? 0 : subtype;
}

// One run of RunGenerationProcess. runState_: 1 going on, 2 stopped;
// quietStop_ 1 when the stop needs no result screen.
class GenerationRun {
public:
  GenerationRun(CallContext& ctx, EventObject* current, int* depth, const GenerationRunRequest& request)
      : ctx_(ctx), current_(current), depth_(depth), request_(request), preparing_(request.preparation == 1),
        noQuestions_(request.noQuestions) {}

  EventObject* Run(int* state);

private:
  void TakeAutomationFlags();
  void CheckSelection();
  void CountItems();
  void AskAutomationLevel();
  void ChooseTargets();
  void NameSingleTarget();
  void CountSubtypes();
  void ProcessItems();
  void HandOnResults();
  void Report();
  std::string ReportBaseName();
  std::string ReportTitle(ResultRecord* naming);

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  const GenerationRunRequest& request_;
  const bool preparing_;
  int noQuestions_;
  int runState_ = 1;
  int quietStop_ = 0;
  ResultRecord failure_ = InitResultRecord();
  int autoTargets_ = 1, autoPartial_ = 1, autoProblems_ = 1;
  int selected_ = 0;
  EventObject* source_ = nullptr;
  GenerationCountTable counts_{};
  int loopSummary_ = 0;
  RunTargetSpecs specs_;
  int typeCount_ = 0;
  int single_ = -2;
  std::string shortName_, longName_ = "sampler specific", place_;
  std::array<int, 3> subtypes_{};
  int common_ = -2;
  RequestList requests_;
  int processed_ = 0, processedWithRelated_ = 0, selectedCount_ = 0;
};

EventObject* GenerationRun::Run(int* state) {
  TakeAutomationFlags();
  CheckSelection();
  CountItems();
  AskAutomationLevel();
  ChooseTargets();
  NameSingleTarget();
  CountSubtypes();
  ProcessItems();
  if (runState_ == 1 && !preparing_) Report();
  FreeRequestList(ctx_, requests_);

  if (state != nullptr) *state = runState_;
  if (runState_ == 2 && !failure_.ok() && (!quietStop_ || failure_.severity == 'F'))
    current_ = ShowResultScreen(ctx_, failure_, current_, 0, depth_);
  if (current_ != nullptr) current_->key = 0;
  return current_;
}

void GenerationRun::TakeAutomationFlags() {
  if (preparing_) {
    noQuestions_ = 1;
    return;
  }
  const int bits = Prefs().AutomaticProcessingFlags;
  autoTargets_ = bits & 1;
  autoPartial_ = (bits >> 1) & 1;
  autoProblems_ = (bits >> 2) & 1;
}

void GenerationRun::CheckSelection() {
  int checkState = 1;
  const std::array<std::int32_t, 1> wanted{kConstructionFileScreen};
  ItemSelectionCheck check;
  check.subcode = 1535;
  check.wantedTypes = wanted;
  check.showFlag = 0;
  source_ = CheckItemSelection(ctx_, current_, check, &selected_, &checkState, nullptr);
  if (source_ == nullptr || checkState != 1) {
    runState_ = 2;
    quietStop_ = 1;
  }
}

// The items per target sampler type and subtype, and their loops.
void GenerationRun::CountItems() {
  int anyLoops = 0, severalKinds = 0, severalOfKind = 0;
  if (runState_ == 1) {
    for (ConstructionRecord* record : SelectedConstructionRecords(source_)) {
      if (record == nullptr) continue;
      const int target = record->header.targetSamplerType;
      if (target < 0 || target >= kRunSamplerTypes) continue;
      auto& row = counts_[static_cast<std::size_t>(target)];
      ++row[0];
      const int subtype = ConstructionSubtypeOf(*record);
      if (subtype >= 0 && subtype <= 2) ++row[static_cast<std::size_t>(subtype + 1)];
      if (record->bank) {
        int loops = 0, kinds = 0, ofKind = 0;
        // Unreadable WAV files only leave their loops uncounted here.
        (void)SummariseBankWavLoops(ctx_, *record->bank, 0, &loops, &kinds, &ofKind);
        anyLoops |= loops;
        severalKinds |= kinds;
        severalOfKind |= ofKind;
      }
    }
  }
  loopSummary_ = severalKinds && severalOfKind ? 4 : severalOfKind ? 3 : severalKinds ? 2 : anyLoops ? 1 : 0;
}

// Automation level and the use of preferences.
void GenerationRun::AskAutomationLevel() {
  if (runState_ != 1 || noQuestions_ != 0) return;
  int level = -1, st = 1;
  if (Prefs().AskAutomationLevel == 1)
    current_ =
        SelectAutomationLevel(ctx_, current_, depth_, 2, &autoPartial_, &autoTargets_, &autoProblems_, &level, &st);
  if (st == 1 && level != 0 && level != 1 && Prefs().ShowUsePreferencesScreen == 1)
    current_ = AskUsePreferences(ctx_, 2, current_, depth_, &st);
  if (st != 1) {
    runState_ = 2;
    quietStop_ = 1;
  }
}

void GenerationRun::ChooseTargets() {
  specs_.resize(kRunSamplerTypes);
  for (int t = 0; t < kRunSamplerTypes; ++t) InitTargetImageSpec(ctx_, t, &specs_[static_cast<std::size_t>(t)]);
  if (runState_ != 1) return;
  GenerationTargetRequest targets{request_.preparation, selected_,        request_.fixedTarget,
                                  request_.fixedImageType, request_.fixedObjectKind, loopSummary_};
  int st = 1;
  current_ = SelectTargetFileDiskType(ctx_, current_, depth_, targets, counts_, specs_, &typeCount_, &autoTargets_,
                                      &autoPartial_, &autoProblems_, &st);
  if (st != 1) {
    runState_ = 2;
    quietStop_ = 1;
  }
}

// The names of a single target sampler type and where its banks go.
void GenerationRun::NameSingleTarget() {
  for (int t = 0; t < kRunSamplerTypes; ++t)
    if (counts_[static_cast<std::size_t>(t)][0] > 0) {
      single_ = typeCount_ == 1 ? t : -2;
      break;
    }
  if (runState_ != 1 || single_ < 0) return;
  const TargetImageSpec& s = specs_[static_cast<std::size_t>(single_)];
  std::string raw;
  ResultRecord r = GetSamplerTypeName(ctx_, single_, -1, 0, 1, 0, 1, 1, 1, nullptr, &raw, nullptr);
  if (r.ok()) r = GetSamplerTypeName(ctx_, single_, -1, 0, 1, 1, 1, 1, 1, nullptr, &longName_, nullptr);
  shortName_ = WithoutDashesAndBlanks(raw);
  std::string label;
  if (r.ok()) r = GetImageTypeLabel(ctx_, s.format.imageType, 1, 0, 1, 1, 0, 0, label);
  ImageTypeInfo info;
  int present = 0;
  if (r.ok()) r = GetImageTypeInfo(ctx_, s.format.imageType, info, present);
  if (r.ok() && !present)
    r = MakeResult(1539, 'F',
                   Format("No information about image type %d can be found. QORV can not continue.",
                          s.format.imageType));
  int slot = -1;
  if (r.ok()) {
    for (int i = 0; i < info.SamplerTypeCount && i < static_cast<int>(info.SamplerTypes.size()); ++i)
      if (info.SamplerTypes[static_cast<std::size_t>(i)] == single_) slot = i;
    if (slot < 0)
      r = MakeResult(1540, 'F',
                     Format("Sampler %s is not supported by image type %d. QORV can not continue.",
                            longName_.c_str(), s.format.imageType));
  }
  if (!r.ok()) {
    runState_ = 2;
    failure_ = r;
    return;
  }
  const int kind = info.ObjectKind;
  const char* preposition = (kind >= 1 && kind <= 4) || kind == 19 ? "on" : "in";
  const bool plural = info.MultiDiskBanks[static_cast<std::size_t>(slot)] != 0;
  const std::string article = GetIndefiniteArticle(ctx_, label, 0);
  if (kind == 3 || kind == 4)
    place_ = plural ? Format(" %s %s(s)", preposition, label.c_str())
                    : Format(" %s %s %s", preposition, article.c_str(), label.c_str());
  else
    place_ = plural ? Format(" %s %s file(s)", preposition, label.c_str())
                    : Format(" %s %s %s file", preposition, article.c_str(), label.c_str());
}

// The subtypes present, and the one common to all items.
void GenerationRun::CountSubtypes() {
  for (const auto& row : counts_)
    for (int k = 0; k < 3; ++k) subtypes_[static_cast<std::size_t>(k)] += row[static_cast<std::size_t>(k + 1)];
  for (int k = 0; k < 3; ++k)
    if (subtypes_[static_cast<std::size_t>(k)] > 0) common_ = common_ == -2 ? k : -3;
  if (common_ == -3) common_ = -2;
}

void GenerationRun::ProcessItems() {
  selectedCount_ = selected_;
  if (runState_ != 1) return;
  const bool one = selected_ == 1;
  const std::string article = one ? GetIndefiniteArticle(ctx_, longName_, 0) + " " : std::string();
  const std::string pluralEnd = one ? "" : "s";
  std::string itemName = "selected item";
  if (common_ >= 0) {
    std::string typeName;
    if (GetConstructionFileTypeName(ctx_, common_, 1, 2, 1, 1, &typeName).ok()) itemName = typeName;
  }
  const std::string items = itemName + pluralEnd;
  std::string heading, line1, line2;
  if (preparing_) {
    heading = "PREPARATION PROCESS IN PROGRESS";
    line1 = Format("QORV is preparing the %s", items.c_str());
    line2 = Format("for use in %s%s", article.c_str(), longName_.c_str());
  } else {
    heading = "GENERATION PROCESS IN PROGRESS";
    line1 = Format("QORV is generating the %s", items.c_str());
    line2 = Format("to %s%s sound bank%s%s", article.c_str(), longName_.c_str(), pluralEnd.c_str(), place_.c_str());
  }
  std::unique_ptr<ProcessRunRecord> run = NewProcessRunRecord(ctx_);
  run->sourceScreen = source_;
  run->selectedCount = selected_;
  run->targetSamplerType = single_;
  run->targetImageType = 0;
  run->affiliated = 0;
  run->autoPartialFiles = autoPartial_;
  run->autoTargetLocations = autoTargets_;
  run->autoProblems = autoProblems_;
  run->commonImageTypeFlag = 0;
  run->commonImageType = 2;
  run->targetSpecs = specs_;
  run->preparation = preparing_ ? 1 : 0;
  int loopState = 1;
  current_ = ProcessSelectedItems(ctx_, current_, depth_, 1, *run, {.heading = heading, .line1 = line1, .line2 = line2},
                                  &loopState, nullptr);
  processed_ = run->processed;
  processedWithRelated_ = run->processedWithRelated;
  selectedCount_ = run->selected;
  requests_ = CopyRequestList(ctx_, run->requests);
  if (!run->updatedSpecs.empty()) specs_ = run->updatedSpecs;
  if (preparing_ && request_.results != nullptr) HandOnResults();
  FreeProcessRunRecord(ctx_, run);
}

// In preparation the targets of the items that went through are handed on.
void GenerationRun::HandOnResults() {
  int n = 0;
  for (const ProcessRequest& req : requests_) {
    // A failed item's targets are not handed on.
    if (!req.flow || req.flow->runState.state != 1) continue;
    for (const ProcessStep& s : req.flow->steps) {
      if (s.locationCount < 1) continue;
      for (const LocationRecord& l : s.locations) {
        request_.results->push_back(l);
        ++n;
      }
    }
  }
  if (request_.resultCount != nullptr) *request_.resultCount = n;
}

std::string GenerationRun::ReportBaseName() {
  plat::SystemTime now{};
  plat::GetLocalTime(&now);
  const std::string stamp = FormatSystemTime(ctx_, 0, now);
  if (common_ == 2) {
    std::string wav;
    (void)GetSamplerTypeName(ctx_, kSamplerWav, -1, 0, 1, 0, 1, 1, 0, nullptr, &wav, nullptr); // empty on failure
    return Format("QORV%s%s%sLOG_%s", single_ >= 0 ? "" : "COPY", WithoutDashesAndBlanks(wav).c_str(),
                  single_ >= 0 ? Format("2%s", shortName_.c_str()).c_str() : "", stamp.c_str());
  }
  return Format("QORVCONSTR%sLOG_%s", single_ >= 0 ? Format("2%s", shortName_.c_str()).c_str() : "", stamp.c_str());
}

std::string GenerationRun::ReportTitle(ResultRecord* naming) {
  std::string title = "REPORT: ";
  bool first = true;
  for (int k = 0; k < 3 && naming->ok(); ++k) {
    if (subtypes_[static_cast<std::size_t>(k)] == 0) continue;
    std::string typeName;
    *naming = GetConstructionFileTypeName(ctx_, k, 1, 1, 1, 1, &typeName);
    if (naming->ok()) title += (first ? "" : ", ") + typeName;
    first = false;
  }
  title += " GENERATION";
  if (single_ >= 0) title += Format(" TO %s", shortName_.c_str());
  return title;
}

void GenerationRun::Report() {
  int writeFile = Prefs().FullCopyReport == 1 ? 1 : 0;
  const std::string base = ReportBaseName();
  FileNameRecord reportFile;
  InitFileNameRecord(ctx_, &reportFile);
  LocationRecord where = NewLocation(ctx_);
  where.status = 1;
  where.imageType = kImageTypeNone;
  const std::string folder = GetTypeFolder(ctx_, kImageTypeLog);
  where.name = base + ".TXT";
  where.fullPath = folder + where.name;
  BuildFileNameRecord(ctx_, where, &reportFile);
  if (folder.empty()) writeFile = 0;

  ResultRecord naming = InitResultRecord();
  const std::string title = ReportTitle(&naming);

  EventObject* screen = PushEventObject(ctx_, current_, depth_, kPromptScreenType);
  ProcessReportCounts reportCounts;
  reportCounts.selected = selectedCount_;
  reportCounts.processed = processed_;
  reportCounts.processedWithRelated = processedWithRelated_;
  const ResultRecord written = WriteProcessReport(ctx_, 0, requests_, reportCounts, writeFile, reportFile, screen);
  if (!written.ok() && written.severity != 'W') {
    failure_ = MakeResult(1546, 'E',
                          Format("Due to an unexpected error the report containing the generation results can not be "
                                 "displayed. Reasoncode = 1.%d",
                                 written.code));
    runState_ = 2;
  } else if (!naming.ok()) {
    failure_ = MakeResult(1546, 'E',
                          Format("Due to an unexpected error the report containing the generation results can not be "
                                 "displayed. Reasoncode = 2.%d",
                                 naming.code));
    runState_ = 2;
  } else {
    ChooseFromList(ctx_, screen, title);
  }
  current_ = PopEventObject(ctx_, screen, depth_);
  // The report was shown, but its file could not be written: say so.
  if (!written.ok() && written.severity == 'W') current_ = ShowResultScreen(ctx_, written, current_, 0, depth_);
}

} // namespace

EventObject* RunGenerationProcess(CallContext& ctx, EventObject* current, int* depth,
                                  const GenerationRunRequest& request, int* state) {
  GenerationRun run(ctx, current, depth, request);
  return run.Run(state);
}

EventObject* GenerateFromConstructedBank(CallContext& ctx, EventObject* current, int* depth, int kind,
                                         int fromScreen, const ConstructionRecord* record,
                                         const GenerationRunRequest& passed, int* state) {
  int runState = 1;
  if (state != nullptr) *state = 1;
  ResultRecord r = InitResultRecord();
  const ConstructionRecord* chosen = record;
  if (fromScreen == 1) {
    chosen = nullptr;
    if (current != nullptr && current->source.contexts && current->source.contexts->construction)
      chosen = current->source.contexts->construction->record.get();
  }
  if (chosen == nullptr || !chosen->bank) {
    r = MakeResult(1547, 'F',
                   "No sound bank has been constructed yet. Generation to the target sampler format is not possible.");
    if (state != nullptr) *state = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  const int sourceType = kind == 0 ? kSamplerConstruction : -1;
  const int saveKind = kind == 0 ? 1 : 2;
  const int target = chosen->header.targetSamplerType;
  std::string extension, targetName, sourceName;
  r = GetFileExtensionsOfVariant(ctx, kImageTypeConstruction, 0, -1, extension);
  if (r.ok()) r = GetSamplerTypeName(ctx, target, -1, 0, 1, 0, 0, 1, 0, nullptr, &targetName, nullptr);
  if (r.ok()) r = GetSamplerTypeName(ctx, sourceType, -1, 0, 1, 0, 0, 1, 0, nullptr, &sourceName, nullptr);
  if (!r.ok()) {
    if (state != nullptr) *state = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  const std::string fallback = Format("%s2%s", sourceName.c_str(), targetName.c_str());

  std::unique_ptr<ConstructionRecord> copy = DuplicateConstructionRecord(ctx, chosen);
  if (copy->bank && copy->bank->name.empty()) {
    std::string name;
    int origin = 0;
    const ResultRecord named = MakeTargetBaseName(ctx, target, kind == 0 ? 1 : 2, copy->bank.get(), &name, &origin);
    if (!named.ok() || name.empty()) name = fallback;
    copy->bank->name = name;
    copy->bank->sourceName = name;
  }

  LocationRecord file = NewLocation(ctx);
  int saved = 0;
  current = SaveConstructedBank(ctx, current, depth, 0, saveKind, copy.get(), &file, &saved);
  if (saved != 1) {
    // The save shows its own failure.
    if (state != nullptr) *state = 2;
    return current;
  }
  copy->header.settings[9] = saveKind;

  ObjectLists lists;
  lists.locations.Set(LocationList{file});
  lists.contexts = NewScreenContextSet(ctx);
  InternalBankHolder holder;
  holder.records.push_back(std::move(copy));
  lists.contexts->internalBank.Set(std::move(holder));
  const int screenType = GetImageTypeScreen(ctx, kImageTypeConstruction, 0);
  EventObject* screen = PushEventObject(ctx, current, depth, screenType, &lists);
  SetScreenLine(*screen, 1, file.name);
  screen->lines[0].ownerType = screenType;
  screen->lines[0].selected = 1;
  screen->selectedCount = 1;

  GenerationRunRequest run = passed;
  run.noQuestions = kind >= 1 ? 1 : 0;
  run.preparation = kind == 2 ? 1 : 0;
  current = RunGenerationProcess(ctx, screen, depth, run, &runState);
  // A temporary construction file left behind is no failure of the generation.
  (void)DeleteFileChecked(ctx, file.fullPath);
  while (current != nullptr && current != screen && *depth > 0) current = PopEventObject(ctx, current, depth);
  if (current == screen) current = PopEventObject(ctx, screen, depth);
  if (state != nullptr) *state = runState;
  return current;
}

EventObject* ConvertSelectedFiles(CallContext& ctx, EventObject* current, int* depth, int* state) {
  *state = 1;
  int autoTargets = Prefs().AutomaticProcessingFlags & 1;
  int autoPartial = (Prefs().AutomaticProcessingFlags >> 1) & 1;
  int autoProblems = (Prefs().AutomaticProcessingFlags >> 2) & 1;
  std::string wavName;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, -1, 0, &wavName, &ok);

  int selected = 0, checkState = 1;
  const std::array<std::int32_t, 2> wanted{87, 185};
  ItemSelectionCheck check;
  check.subcode = 1312;
  check.wantedTypes = wanted;
  check.noneSelectedMode = 2; // nothing to convert is said at once, not after an empty bank
  check.showFlag = 1;
  EventObject* list = CheckItemSelection(ctx, current, check, &selected, &checkState, nullptr);
  if (list == nullptr || checkState != 1) {
    *state = 2;
    if (current != nullptr) current->key = 0;
    return current;
  }

  int target = -2;
  TargetImageSpec targetSpec;
  std::string targetLong, targetShort, baseName;
  ResultRecord failure = InitResultRecord();
  ResultRecord validation = InitResultRecord(); // what the files lack for the target
  int dialogState = 1;
  int step = 1;
  bool backwards = false;
  int typeShown = 0;
  int finalState = 1;
  while (step >= 1 && step <= 9) {
    int st = 1;
    switch (step) {
    case 1: {
      int chosen = 0;
      current = SelectTargetSamplerFormat(ctx, current, depth, 1, -1, 7, &target, &chosen, &st);
      if (st == 1 && chosen == 0) {
        const ResultRecord none = MakeResult(
            1563, 'E', Format("No target sampler formats are supported for the conversion of %s files.", wavName.c_str()));
        current = ShowResultScreen(ctx, none, current, 0, depth);
        st = 0;
        break;
      }
      if (st != 1) break;
      GetSamplerTypeNameUpper(ctx, target, 0, &targetLong, &ok);
      GetSamplerTypeShortNameUpper(ctx, target, 0, &targetShort, &ok);
      baseName = Format("%s2%s", wavName.c_str(), targetShort.c_str());
      InitTargetImageSpec(ctx, target, &targetSpec);
      targetSpec.format.samplerType = target;
      targetSpec.format.imageType = GetSamplerBankImageType(ctx, target);
      int category = 0;
      (void)GetImageTypeCategory(ctx, 0, targetSpec.format.imageType, category); // 0 when unknown
      targetSpec.format.category = category;
      break;
    }
    case 2:
      if (target == 7) {
        int akaiState = 1;
        current = RunWavToAkaiConversion(ctx, current, depth, &akaiState);
        finalState = akaiState;
        step = 99;
        continue;
      }
      break;
    case 3: {
      int imageType = -2, kind = 0, pair = 0;
      typeShown = 0;
      current = BuildTargetTypeMenu(ctx, current, depth, target, 0, 0, 0, 1, 1, 1, 0, 1, 0,
                                    Format("PLEASE SELECT THE TARGET %s FILE/DISK TYPE", targetLong.c_str()), 3, 0, 0,
                                    0, {}, &imageType, &kind, &pair, &typeShown, &st);
      if (st == 1 && imageType != kImageTypeNone) {
        targetSpec.format.imageType = imageType;
        targetSpec.format.objectKind = kind;
        int category = 0;
        (void)GetImageTypeCategory(ctx, 0, imageType, category); // 0 when unknown
        targetSpec.format.category = category;
      }
      if (st == 1 && !typeShown && backwards) st = 0;
      break;
    }
    case 4: {
      int shownAny = 0, level = -1;
      if (Prefs().AskAutomationLevel == 1) {
        current = SelectAutomationLevel(ctx, current, depth, 2, &autoPartial, &autoTargets, &autoProblems, &level, &st);
        shownAny = 1;
      }
      if (st == 1 && Prefs().ShowUsePreferencesScreen == 1 && (shownAny == 0 || (level != 0 && level != 1))) {
        current = AskUsePreferences(ctx, 2, current, depth, &st);
        shownAny = 1;
      }
      if (!shownAny && backwards) st = 0;
      break;
    }
    case 5: {
      if (Prefs().ReviewCopyConversion != 1) {
        if (backwards) {
          st = 0;
          break;
        }
        current = PrepareTargetSamplerFormat(ctx, current, depth, 1, target, targetSpec.format.imageType, nullptr,
                                             &targetSpec.format, &st);
      } else {
        std::vector<std::int32_t> table(kRunSamplerTypes, 0);
        int shown = 0;
        SamplerFormatQuestion question;
        question.askMode = backwards ? 1 : 0;
        current = AskTargetSamplerFormat(ctx, current, depth, question, &table, target, targetSpec.format.imageType,
                                         &targetSpec.format, &shown, &st);
        if (st == 1 && !shown && backwards) st = 0;
      }
      if (st == 1) {
        SamplerTypeInfo info;
        failure = GetSamplerTypeInfo(ctx, target, GetSamplerSubtypeOfIndex(ctx, target, targetSpec.format.memoryOption),
                                     &info);
        if (!failure.ok()) st = 3;
      }
      break;
    }
    case 6:
      if (target == kSamplerSp12 && Prefs().ReviewCopyConversion == 1)
        current = ChooseSoundAssignment(ctx, current, depth, -1, 0, &st);
      break;
    case 7:
    case 8:
    case 9: {
      // Validation, record and generation in one: the bank built from the
      // files lives only as long as this step.
      WavRecordList files;
      const LocationList* locations = list->source.locations ? list->source.locations.get() : nullptr;
      // The WAV file overview keeps one WAV record per line, in line order.
      const WavRecordList* records = list->source.wavRecords ? list->source.wavRecords.get() : nullptr;
      for (std::size_t i = 0; i < list->lines.size(); ++i) {
        const ScreenLine& line = list->lines[i];
        if (line.selected != 1) continue;
        WavFileRecord w = NewWavRecord(ctx);
        if (records != nullptr) {
          if (i >= records->size() || (*records)[i].path.empty()) continue;
          w.name = (*records)[i].name;
          w.path = (*records)[i].path;
        } else if (locations != nullptr && line.number >= 1 &&
                   static_cast<std::size_t>(line.number) <= locations->size()) {
          const LocationRecord& l = (*locations)[static_cast<std::size_t>(line.number - 1)];
          w.name = l.name;
          w.path = l.fullPath;
        } else {
          continue;
        }
        w.id = static_cast<std::int32_t>(files.size());
        // The bank takes its sample settings from the file's header.
        failure = ReadWavFile(ctx, 0, w);
        if (!failure.ok()) break;
        w.status = 3;
        files.push_back(w);
      }
      if (!failure.ok()) {
        st = 3;
        break;
      }
      InternalBank bank;
      (void)InitBankHeader(ctx, 0, &bank);
      WavBankRequest request;
      request.targetSamplerType = target;
      request.memoryVariant = GetSamplerSubtypeOfIndex(ctx, target, targetSpec.format.memoryOption);
      request.formatCategory = targetSpec.format.category;
      request.sampleRate = targetSpec.format.minSampleRate;
      SamplerTypeInfo targetInfo;
      failure = GetSamplerTypeInfo(ctx, target, request.memoryVariant, &targetInfo);
      request.stereoHandling = targetInfo.StereoMode != 0 ? 1 : 0;
      request.bankName = baseName;
      request.progressDrawn = 1;
      request.progressLevel = 1;
      request.progressShare = 100;
      BeginProgressLevel(ctx, Format("%s TO %s CONVERSION VALIDATION", wavName.c_str(), targetLong.c_str()),
                         Format("QORV is validating if the selected %s file(s)", wavName.c_str()),
                         Format("can be translated to the chosen %s sampler format.", targetLong.c_str()), 1,
                         request.progressLevel);
      ShowProgressLevel(ctx, request.progressLevel);
      if (failure.ok()) failure = AddWavFilesToBank(ctx, bank, request, files, &validation);
      if (!failure.ok() || !validation.ok()) {
        st = 3;
        break;
      }
      std::unique_ptr<ConstructionRecord> record = NewConstructionRecord(ctx);
      failure = InitConstructionFileHeader(ctx, 1, 0, target, &record->header);
      if (!failure.ok()) {
        st = 3;
        break;
      }
      record->bank = CloneInternalBank(ctx, &bank);
      const int subtype = GetSamplerSubtypeOfIndex(ctx, target, targetSpec.format.memoryOption);
      record->header.settings[0] = GetSamplerMemorySize(ctx, target, subtype);
      record->header.settings[1] = targetSpec.format.minSampleRate;
      record->header.settings[7] = targetSpec.format.maxSampleRate;
      record->header.settings[8] = targetSpec.format.chorusToDetunedVoices;
      record->header.settings[5] = targetSpec.format.stereoSampleHandling == 0 ? 0
                                   : (target == kSamplerEmaxI || target == kSamplerEmaxII) ? 1
                                                                                           : 2;
      record->header.settings[9] = 2;
      GenerationRunRequest passed;
      passed.fixedTarget = 1;
      passed.fixedImageType = targetSpec.format.imageType;
      passed.fixedObjectKind = targetSpec.format.objectKind;
      int generated = 1;
      current = GenerateFromConstructedBank(ctx, current, depth, 1, 0, record.get(), passed, &generated);
      finalState = generated;
      step = 99;
      continue;
    }
    default: break;
    }
    if (st == 3 || st == 2) {
      dialogState = st;
      break;
    }
    if (st == 0) {
      if (step == 1) {
        finalState = 0;
        step = 0;
        break;
      }
      --step;
      backwards = true;
      continue;
    }
    backwards = false;
    ++step;
  }
  if (dialogState == 3) {
    finalState = 2;
    if (failure.ok() && !validation.ok()) current = ShowValidationResult(ctx, validation, current, 0, 1, depth);
    else current = ShowResultScreen(ctx, failure.ok() ? MakeResult(0, 'E', "") : failure, current, 0, depth);
  } else if (dialogState == 2) {
    finalState = 2;
  }
  *state = finalState;
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
