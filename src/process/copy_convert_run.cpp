/*
 * Carries out one copy or conversion for a target already chosen, from checking the selection to
 * showing the report. One CopyConvertRun object holds everything for the run, and its Run method
 * calls the phases in a fixed order, since each one fills members that later ones read: the source
 * table, the target specs, the automation switches and the item lists. Most phases do nothing
 * unless runState_ is still 1, so a failure or a step back falls through to the end. There Run
 * shows a failure still open, writes the state and releases what the run owns.
 */
#include "process/copy_convert_run.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/host_files.h"
#include "os/os_files.h"
#include "platform/time.h"
#include "prefs/date_format.h"
#include "prefs/default_folders.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"
#include "prefscreens/use_preferences.h"
#include "process/automation_level.h"
#include "process/item_loop.h"
#include "process/preset_selection.h"
#include "process/process_report.h"
#include "process/process_results.h"
#include "process/process_run_record.h"
#include "process/selection_checks.h"
#include "process/target_walk.h"
#include "records/target_choice.h"
#include "screen/choice_list.h"
#include "screen/item_selection.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

std::string ShortSamplerName(CallContext& ctx, SamplerType samplerType) {
  std::string raw, out;
  if (!GetSamplerTypeName(ctx, samplerType,
                          {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation,
                                       .familyVariant = 1}},
                          nullptr, &raw, nullptr).ok()) return out;
  // Makes the name fit for a file name: AB-1/2 C becomes AB1_2C. If the name cannot be found the
  // result is empty, and Report then leaves the sampler type out of the file name.
  for (char c : raw) {
    if (c == '-' || c == ' ') continue;
    out += c == '/' ? '_' : c;
  }
  return out;
}

// One run of RunCopyConvertProcess. runState_: 1 going on, 2 failed, 0
// backed out.
class CopyConvertRun {
public:
  CopyConvertRun(CallContext& ctx, EventObject* current, int* depth, const CopyConvertTarget& request)
      : ctx_(ctx), current_(current), depth_(depth), request_(request) {}

  EventObject* Run(int* reportHasItems, int* state);

private:
  void Fail(const ResultRecord& r);
  void FindAcceptableTypes();
  void PrepareTables();
  void CheckSelection();
  void ResolvePresets();
  void CheckItems();
  void AskAutomationLevel();
  void FindSource();
  void WalkTargets();
  void ComposeTexts();
  void ProcessItems();
  void Report();
  void NameReportFile(const std::string& base, int* writeFile, FileNameRecord* reportFile);

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  // Held by reference, and the run record points to its target as well, so the caller's object
  // must outlive the run.
  const CopyConvertTarget& request_;
  int runState_ = 1;
  // Set along with runState_ 2 when a called screen or check has shown its own message. failure_
  // then normally stays at its initial value and Run has nothing more to show.
  bool failureShown_ = false;
  ResultRecord failure_ = InitResultRecord();
  std::vector<ImageType> acceptable_;
  // The details of the types in acceptable_, in the same order. CheckItems hands them to the
  // selection check, and ComposeTexts looks in them for a hard disk type.
  std::vector<ImageTypeInfo> infos_;
  // One row for each source sampler type, with the number of its items, whether they are converted
  // and to which type. CheckItems fills it and the target walk completes it.
  SourceSamplerTable table_{};
  RunTargetSpecs specs_;
  AutomationFlags automation_{0, 0, 0};
  int selected_ = 0;
  // Points to a screen of the caller's chain or, once presets were resolved, to the copy in
  // copiedSelection_. Only that copy is the run's to free.
  EventObject* selection_ = nullptr;
  // Runs parallel to the selected items; -1 marks an item that stands for no single preset.
  std::vector<int> presetNumbers_;
  EventObject* copiedSelection_ = nullptr;
  // Every item on a physical floppy disk of one type, which the label names.
  struct {
    int flag = 0;
    ImageType type = kNoCommonImageType;
    std::string label;
  } common_;
  LocationList sourceLocations_;
  ItemNameList names_;
  LocationRecord source_;
  // The systems the walk extracted from the source: temporary 1 when they
  // are files of the run's own, deleted at its end.
  struct {
    std::vector<OsInfo> list;
    int count = 0, temporary = 0;
  } os_;
  // The one target sampler type if all items end in the same type, else kSamplerNone. ComposeTexts
  // sets it for the progress text, and Report uses it to name the report.
  SamplerType single_ = kSamplerNone;
  std::string label_;
  ItemLoopProgress texts_; // the heading and lines of the progress
  RequestList requests_;
  ProcessReportCounts counts_;
};

EventObject* CopyConvertRun::Run(int* reportHasItems, int* state) {
  FindAcceptableTypes();
  PrepareTables();
  CheckSelection();
  ResolvePresets();
  CheckItems();
  AskAutomationLevel();
  FindSource();
  WalkTargets();
  ComposeTexts();
  ResultRecord fatal = InitResultRecord();
  {
    // A fatal result of an item ends the run, but the files its items
    // placed stand: they are reported before the result ends the program.
    FatalResultDeferral deferral;
    ProcessItems();
    fatal = deferral.Release();
  }
  if (runState_ == 1) {
    // Counted before Report and before the list is freed. The caller is told that there are items
    // only if at least one target location resulted; merely having requests is not enough.
    const int locations = CountProcessResults(ctx_, requests_).locations;
    if (reportHasItems != nullptr) *reportHasItems = !requests_.empty() && locations > 0 ? 1 : 0;
  }
  Report();
  if (!fatal.ok()) current_ = ShowResultScreen(ctx_, fatal, current_, 0, depth_);

  // An error already shown is not repeated, but a fatal one is shown here in either case. Report
  // can still set a failure, so this has to come after it.
  if (runState_ == 2 && !failure_.ok() && (!failureShown_ || failure_.severity == 'F'))
    current_ = ShowResultScreen(ctx_, failure_, current_, 0, depth_);
  if (state != nullptr) *state = runState_;

  FreeRequestList(ctx_, requests_);
  // Systems that are not the run's own temporary files belong to the source and stay. The files
  // are deleted this late because the items need them while they are processed.
  if (os_.temporary == 1)
    for (const OsInfo& os : os_.list) (void)DeleteProcessFile(ctx_, os.location.fullPath); // a file left is no failure
  // selection_ may point into this chain, so nothing after this line may use it.
  if (copiedSelection_ != nullptr) FreeEventObjectChain(ctx_, copiedSelection_);
  if (current_ != nullptr) current_->key = 0;
  return current_;
}

void CopyConvertRun::Fail(const ResultRecord& r) {
  failure_ = r;
  runState_ = 2;
}

// The acceptable target image types; an affiliated target comes with its
// members, found where it was chosen.
void CopyConvertRun::FindAcceptableTypes() {
  // The chosen type comes first and its affiliated members follow: target 12 with members 13 and
  // 14 gives 12, 13, 14. The loop below stops at the first type that is not supported.
  acceptable_.push_back(request_.target.imageType);
  if (request_.target.affiliated == 1) {
    if (!request_.target.affiliationFound)
      Fail(MakeResult(2539, 'F', Format("Internal error. No affiliations found for image type %d. QORV can not continue.",
                                        request_.target.imageType.value())));
    else
      acceptable_.insert(acceptable_.end(), request_.target.otherMembers.begin(), request_.target.otherMembers.end());
  }
  for (const ImageType type : acceptable_) {
    if (runState_ != 1) break;
    ImageTypeInfo info;
    int present = 0;
    const ResultRecord r = GetImageTypeInfo(ctx_, type, info, present);
    if (!r.ok() || !present)
      Fail(MakeResult(1457, 'F', Format("Target image type %d not supported. QORV can not continue.", type.value())));
    infos_.push_back(info);
  }
}

// Counters, target image records and automation switches.
void CopyConvertRun::PrepareTables() {
  table_.fill(SourceSamplerRow{});
  specs_.resize(kRunSamplerTypes);
  for (int t = 0; t < kRunSamplerTypes; ++t) InitTargetImageSpec(ctx_, SamplerType{t}, &specs_[static_cast<std::size_t>(t)]);
  // Three switches packed into one preference, one bit each. A value of 5, binary 101, switches on
  // target locations and problems and leaves partial files off.
  automation_.targetLocations = Prefs().AutomaticProcessingFlags & 1;
  automation_.partialFiles = (Prefs().AutomaticProcessingFlags >> 1) & 1;
  automation_.problems = (Prefs().AutomaticProcessingFlags >> 2) & 1;
}

void CopyConvertRun::CheckSelection() {
  if (runState_ != 1) return;
  int checkState = 1;
  ItemSelectionCheck check;
  check.subcode = 1455;
  check.wantedTypes = kCopyConvertItemLists;
  check.noListMode = kReportFatal;
  // An empty selection is an ordinary error, while a missing list is fatal. Both are shown by the
  // check because of showFlag, so the run merely records that.
  check.noneSelectedMode = kReportError;
  check.showFlag = 1;
  selection_ = CheckItemSelection(ctx_, current_, check, &selected_, &checkState, nullptr);
  if (selection_ == nullptr || checkState != 1) {
    runState_ = 2;
    failureShown_ = true;
  }
}

// Selected presets stand for their banks.
void CopyConvertRun::ResolvePresets() {
  if (runState_ != 1 || selected_ <= 0) return;
  // One entry for each selected item, which holds when no presets are involved. If presets are
  // replaced, the list, the count and these numbers must change together, as below, or the numbers
  // would belong to other items.
  presetNumbers_.assign(static_cast<std::size_t>(selected_), -1);
  int replaced = 0, count = 0, st = 1;
  std::vector<int> numbers;
  ResultRecord r = InitResultRecord();
  PresetSelectionRequest request;
  request.subcode = 1455;
  request.showFailures = 1;
  EventObject* resolved =
      ResolvePresetSelection(ctx_, current_, depth_, selection_, request, &replaced, &count, &numbers, &st, &r);
  if (st != 1) {
    runState_ = 2;
    failureShown_ = true;
  } else if (replaced == 1 && resolved != nullptr) {
    // Remembered separately from selection_ so that the end of Run knows there is a copy to free.
    copiedSelection_ = resolved;
    selection_ = resolved;
    selected_ = count;
    presetNumbers_.assign(numbers.begin(), numbers.end());
  }
}

void CopyConvertRun::CheckItems() {
  if (runState_ == 1 && request_.diskSelection == 1) {
    // Asked for items of a disk alone. If they share one image type, the flag and label let the
    // progress text name it in place of the general words.
    const ResultRecord r = GetCommonSelectionImageType(ctx_, *selection_, &common_.flag, &common_.type, &common_.label);
    if (!r.ok()) Fail(r);
  }
  if (runState_ == 1) {
    SelectionCheckRequest request;
    request.diskSelection = request_.diskSelection;
    request.presetNumbers = &presetNumbers_;
    request.targetInfos = &infos_;
    SelectionCheckOutputs out;
    out.table = &table_;
    out.locations = &sourceLocations_;
    out.names = &names_;
    const ResultRecord r = CheckSelectedItems(ctx_, *selection_, request, out);
    if (!r.ok()) Fail(r);
  }
}

void CopyConvertRun::AskAutomationLevel() {
  if (runState_ != 1 || Prefs().AskAutomationLevel != 1) return;
  int level = -1, st = 1;
  current_ = SelectAutomationLevel(ctx_, current_, depth_, 1, &automation_, &level, &st);
  // Levels 0 and 1 need no further question. For another level the preferences screen may follow,
  // and its answer replaces st, so the tests below judge whichever screen came last.
  if (st == 1 && level != 0 && level != 1 && Prefs().ShowUsePreferencesScreen == 1)
    current_ = AskUsePreferences(ctx_, 1, current_, depth_, NumberAsOutcome(&st).get());
  if (st == 0) {
    runState_ = 0;
  } else if (st != 1) {
    runState_ = 2;
    failureShown_ = true;
  }
}

// The location of the first selected item.
void CopyConvertRun::FindSource() {
  if (runState_ != 1) return;
  const ScreenLine* first = nullptr;
  // Goes through all lines but keeps the first selected one.
  for (const ScreenLine& line : selection_->lines)
    if (line.selected == 1 && first == nullptr) first = &line;
  int kind = 0;
  const ImageType ownerType = first != nullptr ? GetScreenImageType(ctx_, first->ownerType) : kImageTypeNotChosen;
  (void)GetImageTypeObjectKind(ctx_, ownerType, kind); // an unknown kind takes the line's own location
  const LocationList none;
  const LocationList& locations = selection_->source.locations ? *selection_->source.locations : none;
  const LocationRecord* found =
      first != nullptr ? GetNthLocation(locations, kind == 2 || kind == 4 ? 1 : first->number) : nullptr;
  if (found == nullptr)
    Fail(MakeResult(1509, 'F',
                    Format("Inconsistency problem. Image information about selected item %d of type %d can not be "
                           "found in the internal memory. QORV can not continue.",
                           first != nullptr ? first->number : 0, first != nullptr ? first->ownerType : 0)));
  else
    source_ = *found;
}

// The target walk; its tables and switches hold only when it went forward.
void CopyConvertRun::WalkTargets() {
  if (runState_ != 1) return;
  TargetWalkRequest walk;
  walk.target = &request_.target;
  walk.convertSameType = request_.convertSameType;
  walk.selectedCount = selected_;
  ImageTypeInfo sourceInfo;
  int present = 0;
  int sourceKind = 0;
  (void)GetImageTypeObjectKind(ctx_, source_.imageType, sourceKind); // kind 0 carries no system
  // A system is carried only if the source's image type holds one. Kinds 1, 3 and 19 give mode 2
  // and the others mode 1; otherwise the request keeps its default.
  if (GetImageTypeInfo(ctx_, source_.imageType, sourceInfo, present).ok() && present && sourceInfo.OsInImage == 1)
    walk.osCarryMode = sourceKind == 1 || sourceKind == 3 || sourceKind == 19 ? 2 : 1;
  walk.sourceLocation = source_;
  // The walk works on copies, so stepping back or failing leaves the run's tables and switches as
  // they were. The system list goes in directly: temporary files made before the user backed out
  // must still be known, so that Run can delete them.
  SourceSamplerTable walkTable = table_;
  RunTargetSpecs walkSpecs = specs_;
  int l = automation_.targetLocations, p = automation_.partialFiles, c = automation_.problems, direction = 1;
  TargetWalkRecords records;
  records.table = &walkTable;
  records.specs = &walkSpecs;
  records.locations = &l;
  records.partialFiles = &p;
  records.conflicts = &c;
  records.osList = &os_.list;
  records.osCount = &os_.count;
  records.temporaryOs = &os_.temporary;
  records.direction = &direction;
  current_ = DetermineTargetImageType(ctx_, current_, depth_, walk, records);
  // 1 means the walk reached its end, 0 that the user backed out, and another value a failure the
  // walk has already shown.
  if (direction == 1) {
    table_ = walkTable;
    specs_ = walkSpecs;
    automation_.targetLocations = l;
    automation_.partialFiles = p;
    automation_.problems = c;
  } else if (direction == 0) {
    runState_ = 0;
  } else {
    runState_ = 2;
    failureShown_ = true;
  }
}

// The target sampler types and the texts of the progress.
void CopyConvertRun::ComposeTexts() {
  std::vector<SamplerType> targets;
  bool anyConversion = false;
  for (int t = 0; t < kRunSamplerTypes; ++t) {
    const auto& row = table_[static_cast<std::size_t>(t)];
    if (row.itemCount <= 0) continue;
    // An item that is not converted keeps its own type as target. If type 4 is copied and type 7
    // is converted to 4, targets holds just 4, single_ is 4 and the heading still speaks of a
    // conversion.
    const SamplerType target = row.convert == 0 ? SamplerType{t} : row.targetSamplerType;
    if (row.convert != 0) anyConversion = true;
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
  }
  single_ = targets.size() == 1 ? targets.front() : kSamplerNone;
  std::string noun;
  if (runState_ == 1) {
    int kind = 0;
    (void)GetImageTypeObjectKind(ctx_, request_.target.imageType, kind); // an unknown kind is named as a file
    (void)GetImageTypeLabel(ctx_, request_.target.imageType, 1, 0, 1, 1, 0, 0, label_); // empty without a label
    // A physical disk is named by its label alone, other targets as a file. If a type has a hard
    // disk type, the items are banks placed inside it: label X gives "X file(s)" without one and
    // "bank(s) on X file" with one.
    noun = kind == 3 || kind == 4 ? label_ : Format("%s file", label_.c_str());
    bool container = false;
    for (const ImageTypeInfo& info : infos_)
      if (info.HardDiskType != 0) container = true;
    noun = container ? Format("bank(s) on %s", noun.c_str()) : noun + "(s)";
  }
  std::string longName;
  if (single_ >= 0)
    (void)GetSamplerTypeName(ctx_, single_, {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}},
                             nullptr, &longName, nullptr); // empty when unknown
  const std::string items = common_.flag == 1 ? Format("selected %s(s)", common_.label.c_str())
                            : selected_ == 1 ? std::string("selected item")
                                             : std::string("selected items");
  texts_.heading = anyConversion ? "COPY/CONVERSION PROCESS IN PROGRESS" : "COPY PROCESS IN PROGRESS";
  texts_.line1 = anyConversion ? Format("QORV is copying/converting the %s", items.c_str())
                         : Format("QORV is copying the %s", items.c_str());
  if (single_ >= 0) {
    const std::string article = GetIndefiniteArticle(ctx_, longName, 0);
    texts_.line2 = Format("to %s%s%s %s%s", "", (article + " ").c_str(), longName.c_str(), noun.c_str(), "");
  } else {
    texts_.line2 = Format("to %s%s%s%s", "", "", "", noun.c_str());
  }
}

void CopyConvertRun::ProcessItems() {
  // Set before the state is tested, then replaced below by the number the item loop arrives at.
  counts_.selected = selected_;
  if (runState_ != 1) return;
  std::unique_ptr<ProcessRunRecord> run = NewProcessRunRecord(ctx_);
  // The screen and the target are borrowed as pointers, while the tables and lists below are
  // copied. The loop can change its record without touching the members here.
  run->sourceScreen = selection_;
  run->selectedCount = selected_;
  run->target = &request_.target;
  run->autoPartialFiles = automation_.partialFiles;
  run->autoTargetLocations = automation_.targetLocations;
  run->autoProblems = automation_.problems;
  run->commonImageTypeFlag = common_.flag;
  run->commonImageType = common_.type;
  run->typeTable = table_;
  run->targetSpecs = specs_;
  run->itemParts = presetNumbers_;
  run->sourceLocations = sourceLocations_;
  run->itemNames = names_;
  int loopState = 1;
  current_ = ProcessSelectedItems(ctx_, current_, depth_, 0, *run, texts_, &loopState, nullptr);
  // The counts and a copy of the requests are taken before the record is freed; Report and the end
  // of Run work with this copy.
  counts_.processed = run->processed;
  counts_.processedWithRelated = run->processedWithRelated;
  counts_.selected = run->selected;
  requests_ = CopyRequestList(ctx_, run->requests);
  FreeProcessRunRecord(ctx_, run);
  // The loop's own state is not passed on. However it ended, the run counts as going on, so that
  // Report still tells what became of the items.
  runState_ = 1;
}

// The report file's name, or none: then the report is only shown.
void CopyConvertRun::NameReportFile(const std::string& base, int* writeFile, FileNameRecord* reportFile) {
  const std::string folder = GetTypeFolder(ctx_, kImageTypeLog);
  std::string extension;
  // Done before the first return, so the caller has a valid record even when no file is to be
  // written.
  InitFileNameRecord(ctx_, reportFile);
  // A report that cannot be named is written to no file.
  if (folder.empty() || !GetFileExtensions(ctx_, kImageTypeLog, 0, -1, extension).ok() || extension.empty()) {
    *writeFile = 0;
    return;
  }
  // Two runs in one second would otherwise share a report file.
  const std::string name = MakeFreeReportBaseName(ctx_, folder, base, extension);
  // The folder is joined to the name without a separator, so it must already end in one.
  LocationRecord where = NewLocation(ctx_);
  where.status = 1;
  where.imageType = kImageTypeNone;
  where.name = name + "." + extension;
  where.fullPath = folder + where.name;
  BuildFileNameRecord(ctx_, where, reportFile);
}

// The one sampler type of the targets produced, or none when they differ.
SamplerType SingleProducedSampler(const RequestList& requests) {
  SamplerType found = kSamplerNone;
  for (const ProcessRequest& request : requests) {
    if (!request.flow) continue;
    for (const ProcessStep& step : request.flow->steps) {
      // Steps that placed nothing or have no sampler type do not count. Steps with types 4 and 4
      // give 4; with 4 and 7 the second one ends the search with kSamplerNone.
      if (step.locationCount <= 0 || step.samplerType < 0) continue;
      if (found >= 0 && step.samplerType != found) return kSamplerNone;
      found = step.samplerType;
    }
  }
  return found;
}

void CopyConvertRun::Report() {
  if (runState_ != 1) return;
  // The sources for the name are tried from the most exact to the most general: the single target
  // type, the type chosen, the type the steps produced and last the image type's own. A negative
  // value passes on to the next.
  SamplerType samplerForName = single_;
  if (samplerForName < 0 && request_.target.samplerType >= 0) samplerForName = request_.target.samplerType;
  // A target type shared by a family (an Emax floppy) names its first member:
  // the targets the items produced name the report when they agree.
  if (samplerForName < 0) samplerForName = SingleProducedSampler(requests_);
  if (samplerForName < 0) (void)GetImageTypeSamplerType(ctx_, request_.target.imageType, samplerForName);
  const std::string shortName = samplerForName >= 0 ? ShortSamplerName(ctx_, samplerForName) : std::string();
  std::string reportLong;
  if (samplerForName >= 0)
    (void)GetSamplerTypeName(ctx_, samplerForName,
                             {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr,
                             &reportLong, nullptr);
  plat::SystemTime now{};
  plat::GetLocalTime(&now);
  const std::string stamp = FormatSystemTime(ctx_, 0, now);
  const std::string base = shortName.empty() ? Format("QORVCOPYLOG_%s", stamp.c_str())
                                             : Format("QORVCOPY2%sLOG_%s", shortName.c_str(), stamp.c_str());
  // The preference decides first; NameReportFile can switch the file off but not on.
  int writeFile = Prefs().FullCopyReport == 1 ? 1 : 0;
  FileNameRecord reportFile;
  NameReportFile(base, &writeFile, &reportFile);
  EventObject* screen = PushEventObject(ctx_, current_, depth_, kPromptScreenType);
  const ResultRecord written = WriteProcessReport(ctx_, 0, requests_, counts_, writeFile, reportFile, screen);
  // Severity W means that the report is complete on the screen and only its file failed, so the
  // list is still shown. Another failure goes through Fail, and Run shows it after this method has
  // popped the screen.
  if (!written.ok() && written.severity != 'W') {
    Fail(MakeResult(1531, 'E',
                    Format("Due to an unexpected error the report containing the copy/conversion results can not be "
                           "displayed. Reasoncode = 1.%d",
                           written.code)));
  } else {
    const std::string title =
        UpperCaseCopy(Format("REPORT: COPY/CONVERSION TO %s%s(S)",
                             reportLong.empty() ? "" : (reportLong + " ").c_str(), label_.c_str()));
    ChooseFromList(ctx_, screen, title);
  }
  current_ = PopEventObject(ctx_, screen, depth_);
  // The report was shown, but its file could not be written: say so.
  if (!written.ok() && written.severity == 'W') current_ = ShowResultScreen(ctx_, written, current_, 0, depth_);
}

} // namespace

std::string MakeFreeReportBaseName(CallContext& ctx, const std::string& folder, const std::string& base,
                                   const std::string& extension) {
  std::string name = base;
  // Tries the plain base and then adds a number: if the base and base_1 exist, base_2 is returned.
  // An answer other than 1 from the lookup counts as free. After 999 lookups it gives up and
  // returns base_999 without looking for it.
  for (int n = 1; n < 1000; ++n) {
    std::int32_t reason = 0;
    if (GetFileEntryInfo(ctx, folder + name + "." + extension, &reason, nullptr) != 1) return name;
    name = Format("%s_%d", base.c_str(), n);
  }
  return name;
}

EventObject* RunCopyConvertProcess(CallContext& ctx, EventObject* current, int* depth,
                                   const CopyConvertTarget& target, CopyConvertRunOutputs& outputs, int* state) {
  // Cleared first, so a run that fails or is backed out of leaves 0 here instead of a value from
  // an earlier call.
  outputs.reportHasItems = 0;
  outputs.value = 0;
  CopyConvertRun run(ctx, current, depth, target);
  return run.Run(&outputs.reportHasItems, state);
}

} // namespace qorv
