/*
 * Runs the generation of constructed sound banks and, built on top of it, the conversion of
 * selected WAV files. GenerationRun works as a fixed sequence over shared members: selection,
 * counts, questions, item loop and report, with runState_ switching off what follows a stop.
 * ConvertSelectedFiles leads through its menus with a step counter that can go back, and unless
 * the target has a run of its own, its last step builds a bank from the files.
 * GenerateFromConstructedBank saves such a bank as a temporary construction file, puts a one-line
 * screen over it and has RunGenerationProcess treat it as a selected file.
 */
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
#include "process/step_family_traits.h"
#include "process/target_affiliation.h"
#include "process/akai/wav_to_akai_run.h"
#include "process/target_format.h"
#include "process/target_os.h"
#include "process/target_menus.h"
#include "screen/choice_list.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"
#include "wav/wav_records.h"

namespace qorv {

namespace {

constexpr std::int32_t kConstructionFileScreen = kScreenConstructionFileOverview;

// Makes a sampler name usable as part of a file name: dashes and blanks are dropped and a slash,
// which would split the path, becomes an underscore. "A-B C/D" gives "ABC_D".
std::string WithoutDashesAndBlanks(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == ' ') continue;
    out += c == '/' ? '_' : c;
  }
  return out;
}

// Returns one entry per selected line, in line order. The pointers are borrowed from the screen's
// internal bank context and are valid only as long as it is. A line whose number has no record
// yields a null entry, so a caller has to test each one.
const std::vector<ConstructionRecord*> SelectedConstructionRecords(EventObject* screen) {
  std::vector<ConstructionRecord*> out;
  if (screen == nullptr || !screen->source.contexts || !screen->source.contexts->internalBank) return out;
  const auto& records = screen->source.contexts->internalBank->records;
  for (const ScreenLine& line : screen->lines) {
    if (line.selected != 1) continue;
    // Line numbers count from 1 and the records from 0: line number 3 stands for records[2].
    // Number 0 or one past the end takes the null branch.
    if (line.number >= 1 && static_cast<std::size_t>(line.number) <= records.size())
      out.push_back(records[static_cast<std::size_t>(line.number - 1)].get());
    else
      out.push_back(nullptr);
  }
  return out;
}

// The subtype is kept in slot 9 of the header settings, where GenerateFromConstructedBank writes
// it too. A negative value, such as -1, is read as subtype 0.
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
  // Set only by a preparation value of exactly 1. It silences the questions, changes the progress
  // texts, hands target locations back and leaves out the report.
  const bool preparing_;
  int noQuestions_;
  int runState_ = 1;
  int quietStop_ = 0;
  // The message of a stop. Run shows it at the very end, so a part that fails sets this and
  // runState_ and does not open a screen itself.
  ResultRecord failure_ = InitResultRecord();
  // Each starts as 1, and a preparation keeps these values up to the target choice because it
  // never reads the preference bits.
  int autoTargets_ = 1, autoPartial_ = 1, autoProblems_ = 1;
  int selected_ = 0;
  EventObject* source_ = nullptr;
  // One row per target sampler type: column 0 holds all items of the type, columns 1 to 3 those of
  // subtype 0 to 2.
  GenerationCountTable counts_{};
  int loopSummary_ = 0;
  RunTargetSpecs specs_;
  int typeCount_ = 0;
  // The one target type of the run, or kSamplerNone when there are several. Names and texts test
  // it with >= 0 before they use shortName_ or place_.
  SamplerType single_ = kSamplerNone;
  // The loop's target: each construction's own settings name its image type.
  TargetChoice target_;
  std::string shortName_, longName_ = "sampler specific", place_;
  std::array<int, 3> subtypes_{};
  // The subtype that all counted items share, 0 to 2, or -2 when there is none or they differ.
  int common_ = -2;
  RequestList requests_;
  int processed_ = 0, processedWithRelated_ = 0, selectedCount_ = 0;
};

// The parts are called without tests in between; those that must not run after a stop look at
// runState_ themselves. The order matters: the counts feed the target choice, the type count it
// returns decides on the single name, and the loop's texts use both that name and the common
// subtype.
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
  // Only now may the list go, since the report is written from it. Locations handed on in a
  // preparation are copies and are not affected.
  FreeRequestList(ctx_, requests_);

  if (state != nullptr) *state = runState_;
  // A stop by the user or by the selection check sets quietStop_ and ends here without a screen,
  // unless a failure of severity F was recorded.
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
  // The preference packs three switches into its lowest bits. A value of 5, binary 101, gives
  // targets 1, partial files 0 and problems 1.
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
  // A missing screen counts as a stop as well, because source_ is read later for the counts and
  // handed to the item loop.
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
      // The target comes from the construction's header and is used as an index below, so a value
      // outside the table is left out of the counts.
      if (target < 0 || target >= kRunSamplerTypes) continue;
      auto& row = counts_[static_cast<std::size_t>(target)];
      ++row[0];
      const int subtype = ConstructionSubtypeOf(*record);
      // A subtype above 2 is counted in the row's total but in no subtype column, so the columns
      // can add up to less than column 0.
      if (subtype >= 0 && subtype <= 2) ++row[static_cast<std::size_t>(subtype + 1)];
      if (record->bank) {
        BankWavLoopSummary loops;
        // Unreadable WAV files only leave their loops uncounted here.
        (void)SummariseBankWavLoops(ctx_, *record->bank, 0, loops);
        // The flags are collected over all items. One bank with several kinds of loop and another
        // with several of one kind together give the combined summary 4 below.
        anyLoops |= loops.anyLoops;
        severalKinds |= loops.severalKinds;
        severalOfKind |= loops.severalOfAKind;
      }
    }
  }
  // Condenses the three flags to one number, the strongest case first: 4 both, 3 several of one
  // kind, 2 several kinds, 1 loops but neither of these, 0 no loops counted.
  loopSummary_ = severalKinds && severalOfKind ? 4 : severalOfKind ? 3 : severalKinds ? 2 : anyLoops ? 1 : 0;
}

// Automation level and the use of preferences.
void GenerationRun::AskAutomationLevel() {
  if (runState_ != 1 || noQuestions_ != 0) return;
  int level = -1, st = 1;
  if (Prefs().AskAutomationLevel == 1) {
    AutomationFlags automation{autoTargets_, autoPartial_, autoProblems_};
    current_ = SelectAutomationLevel(ctx_, current_, depth_, 2, &automation, &level, &st);
    autoTargets_ = automation.targetLocations;
    autoPartial_ = automation.partialFiles;
    autoProblems_ = automation.problems;
  }
  // level stays -1 when the automation screen is switched off, so the preferences question still
  // comes. After an answer of 0 or 1 it is left out.
  if (st == 1 && level != 0 && level != 1 && Prefs().ShowUsePreferencesScreen == 1)
    current_ = AskUsePreferences(ctx_, 2, current_, depth_, NumberAsOutcome(&st).get());
  if (st != 1) {
    runState_ = 2;
    quietStop_ = 1;
  }
}

void GenerationRun::ChooseTargets() {
  // The table has an entry for every sampler type, counted or not, so that a type's number can
  // serve directly as the index.
  specs_.resize(kRunSamplerTypes);
  for (int t = 0; t < kRunSamplerTypes; ++t) InitTargetImageSpec(ctx_, SamplerType{t}, &specs_[static_cast<std::size_t>(t)]);
  if (runState_ != 1) return;
  GenerationTargetRequest targets{request_.preparation, selected_,        request_.fixedTarget,
                                  request_.fixedImageType, request_.fixedObjectKind, loopSummary_};
  int st = 1;
  AutomationFlags automation{autoTargets_, autoPartial_, autoProblems_};
  // The automation flags go in as they stand and are taken back afterwards, as the target choice
  // may change them. typeCount_ is filled here and is 0 until then.
  current_ = SelectTargetFileDiskType(ctx_, current_, depth_, targets, counts_, specs_, &typeCount_, &automation, &st);
  autoTargets_ = automation.targetLocations;
  autoPartial_ = automation.partialFiles;
  autoProblems_ = automation.problems;
  if (st != 1) {
    runState_ = 2;
    quietStop_ = 1;
  }
}

// The names of a single target sampler type and where its banks go.
void GenerationRun::NameSingleTarget() {
  for (int t = 0; t < kRunSamplerTypes; ++t)
    if (counts_[static_cast<std::size_t>(t)][0] > 0) {
      // The first counted type is the single one only if the target choice reported exactly one
      // type. With several, single_ stays kSamplerNone and the texts keep the wording "sampler
      // specific".
      single_ = typeCount_ == 1 ? SamplerType{t} : kSamplerNone;
      break;
    }
  if (runState_ != 1 || single_ < 0) return;
  const TargetImageSpec& s = specs_[static_cast<std::size_t>(single_)];
  std::string raw;
  ResultRecord r = GetSamplerTypeName(ctx_, single_,
                                      {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation,
                                                   .familyVariant = 1}},
                                      nullptr, &raw, nullptr);
  if (r.ok()) r = GetSamplerTypeName(ctx_, single_,
                                     {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                                  .keepPunctuation = kKeepPunctuation, .familyVariant = 1}},
                                     nullptr, &longName_, nullptr);
  shortName_ = WithoutDashesAndBlanks(raw);
  std::string label;
  if (r.ok()) r = GetImageTypeLabel(ctx_, s.format.imageType, 1, 0, 1, 1, 0, 0, label);
  ImageTypeInfo info;
  int present = 0;
  if (r.ok()) r = GetImageTypeInfo(ctx_, s.format.imageType, info, present);
  if (r.ok() && !present)
    r = MakeResult(1539, 'F',
                   Format("No information about image type %d can be found. QORV can not continue.",
                          s.format.imageType.value()));
  int slot = -1;
  // Looks up the position of the sampler in the image type's own list, because the multi-disk
  // flags further down are stored by that position and not by sampler type. The search is skipped
  // after an earlier failure, so that the first message survives.
  if (r.ok()) {
    for (int i = 0; i < info.SamplerTypeCount && i < static_cast<int>(info.SamplerTypes.size()); ++i)
      if (info.SamplerTypes[static_cast<std::size_t>(i)] == single_) slot = i;
    if (slot < 0)
      r = MakeResult(1540, 'F',
                     Format("Sampler %s is not supported by image type %d. QORV can not continue.",
                            longName_.c_str(), s.format.imageType.value()));
  }
  // From here on slot is a valid position. A failure is not a quiet stop: Run shows it.
  if (!r.ok()) {
    runState_ = 2;
    failure_ = r;
    return;
  }
  const int kind = info.ObjectKind;
  const char* preposition = (kind >= 1 && kind <= 4) || kind == 19 ? "on" : "in";
  const bool plural = info.MultiDiskBanks[static_cast<std::size_t>(slot)] != 0;
  const std::string article = GetIndefiniteArticle(ctx_, label, 0);
  // Kinds 3 and 4 are named without the word "file". With a label X, kind 3 with multi-disk banks
  // gives " on X(s)", and kind 5 without them gives " in a X file" with the article the label
  // needs. The leading blank lets the text be appended directly to "sound bank".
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
  // The value -3 marks "more than one" while the loop runs. Resetting to -2 at the second subtype
  // would let a third one pass as the first: with all three present the steps are 0, -3, -3, and
  // the line after turns that into -2.
  for (int k = 0; k < 3; ++k)
    if (subtypes_[static_cast<std::size_t>(k)] > 0) common_ = common_ == -2 ? k : -3;
  if (common_ == -3) common_ = -2;
}

void GenerationRun::ProcessItems() {
  selectedCount_ = selected_;
  if (runState_ != 1) return;
  const bool one = selected_ == 1;
  // The article carries its own trailing blank and is empty for several items, so the same format
  // string serves both cases: "to a ... sound bank" and "to ... sound banks".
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
  target_ = ResolveTargetChoice(ctx_, kImageTypeEmaxIEmx, single_, 0);
  // The record only points at the choice. It is a member rather than a local so that it outlives
  // the record, which is freed at the end of this method.
  run->target = &target_;
  run->autoPartialFiles = autoPartial_;
  run->autoTargetLocations = autoTargets_;
  run->autoProblems = autoProblems_;
  run->commonImageTypeFlag = 0;
  run->commonImageType = kImageTypeEmaxFloppyDisk; // unread: the flag above is off
  run->targetSpecs = specs_;
  run->preparation = preparing_ ? 1 : 0;
  int loopState = 1;
  current_ = ProcessSelectedItems(ctx_, current_, depth_, 1, *run, {.heading = heading, .line1 = line1, .line2 = line2},
                                  &loopState, nullptr);
  processed_ = run->processed;
  processedWithRelated_ = run->processedWithRelated;
  selectedCount_ = run->selected;
  // The requests are copied out because the record that holds them is freed below, while the
  // report and HandOnResults still need them.
  requests_ = CopyRequestList(ctx_, run->requests);
  // An empty table means that the loop changed nothing, and the specs chosen before it stay.
  if (!run->updatedSpecs.empty()) specs_ = run->updatedSpecs;
  // Has to come after the copy above, since HandOnResults reads requests_ and not the record.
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
        // The locations are appended and whatever the caller's list already held stays in front.
        // The count returned covers only those added here.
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
  // Subtype 2 is named after its WAV source, other runs as constructions. If the WAV name comes
  // out as WAV and the single target's short name is EMAXII, the file is QORVWAV2EMAXIILOG_ plus
  // the time stamp; with several targets it is QORVCOPYWAVLOG_ plus the stamp. The stamp sets the
  // reports of different runs apart.
  if (common_ == 2) {
    std::string wav;
    (void)GetSamplerTypeName(ctx_, kSamplerWav,
                             {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}}, nullptr,
                             &wav, nullptr); // empty on failure
    return Format("QORV%s%s%sLOG_%s", single_ >= 0 ? "" : "COPY", WithoutDashesAndBlanks(wav).c_str(),
                  single_ >= 0 ? Format("2%s", shortName_.c_str()).c_str() : "", stamp.c_str());
  }
  return Format("QORVCONSTR%sLOG_%s", single_ >= 0 ? Format("2%s", shortName_.c_str()).c_str() : "", stamp.c_str());
}

std::string GenerationRun::ReportTitle(ResultRecord* naming) {
  std::string title = "REPORT: ";
  bool first = true;
  // Lists the subtypes that occur, separated by commas, as in "REPORT: A, B GENERATION TO EMAXII".
  // The loop ends at the first name that cannot be found; the caller then shows the error in
  // naming and does not use the title.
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
  // The folder is joined to the name without a separator, so it has to end in one. Without a
  // folder the file is not written, but the report still goes to the screen.
  const std::string folder = GetTypeFolder(ctx_, kImageTypeLog);
  where.name = base + ".TXT";
  where.fullPath = folder + where.name;
  BuildFileNameRecord(ctx_, where, &reportFile);
  if (folder.empty()) writeFile = 0;

  ResultRecord naming = InitResultRecord();
  const std::string title = ReportTitle(&naming);

  // The report is written into this screen object, which exists before WriteProcessReport fills it
  // and is popped again on every path below.
  EventObject* screen = PushEventObject(ctx_, current_, depth_, kPromptScreenType);
  ProcessReportCounts reportCounts;
  reportCounts.selected = selectedCount_;
  reportCounts.processed = processed_;
  reportCounts.processedWithRelated = processedWithRelated_;
  const ResultRecord written = WriteProcessReport(ctx_, 0, requests_, reportCounts, writeFile, reportFile, screen);
  // Severity W means that the report itself exists and only something beside it went wrong, so it
  // is still shown. The numbers 1 and 2 in the message tell whether the writing or the title
  // failed.
  if (!written.ok() && written.severity != 'W') {
    failure_ = MakeResult(kGenerationReportNotShown,
                          Format(kGenerationReportNotShownText, 1,
                                 written.code));
    runState_ = 2;
  } else if (!naming.ok()) {
    failure_ = MakeResult(kGenerationReportNotShown,
                          Format(kGenerationReportNotShownText, 2,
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

// The object returned replaces the caller's current one, as screens are pushed and popped on the
// way. The request is held by reference for the whole run, including its result list. state may be
// null; otherwise it receives 1 for a run that went through and 2 for a stop.
EventObject* RunGenerationProcess(CallContext& ctx, EventObject* current, int* depth,
                                  const GenerationRunRequest& request, int* state) {
  GenerationRun run(ctx, current, depth, request);
  return run.Run(state);
}

// Generates one bank that is not yet a file. Kind 0 takes it as a construction and lets the run
// ask its questions, kind 1 takes it as made from WAV files and asks none, and kind 2 does the
// same as a preparation.
EventObject* GenerateFromConstructedBank(CallContext& ctx, EventObject* current, int* depth, int kind,
                                         int fromScreen, const ConstructionRecord* record,
                                         const GenerationRunRequest& passed, int* state) {
  int runState = 1;
  if (state != nullptr) *state = 1;
  ResultRecord r = InitResultRecord();
  const ConstructionRecord* chosen = record;
  // With fromScreen 1 the record of the current screen is used and the argument is ignored, even
  // when that screen has none.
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
  const SamplerType sourceType = kind == 0 ? kSamplerConstruction : kSamplerWav;
  const int saveKind = kind == 0 ? 1 : 2;
  const SamplerType target = chosen->header.targetSamplerType;
  std::string extension, targetName, sourceName;
  r = GetFileExtensionsOfVariant(ctx, kImageTypeConstruction, 0, -1, extension);
  if (r.ok()) r = GetSamplerTypeName(ctx, target, {.wording = {.keepPunctuation = kKeepPunctuation}}, nullptr,
                                     &targetName, nullptr);
  if (r.ok()) r = GetSamplerTypeName(ctx, sourceType, {.wording = {.keepPunctuation = kKeepPunctuation}}, nullptr,
                                     &sourceName, nullptr);
  if (!r.ok()) {
    if (state != nullptr) *state = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  const std::string fallback = Format("%s2%s", sourceName.c_str(), targetName.c_str());

  // All changes from here on, the name and the subtype, go to the copy; the caller's record stays
  // as it was.
  std::unique_ptr<ConstructionRecord> copy = DuplicateConstructionRecord(ctx, chosen);
  // Only a bank without a name gets one. If no name can be made from the target, the fallback
  // joins source and target, as in "X2Y" for source X and target Y.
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
  // The run reads the subtype from this slot: 1 for a construction, 2 for WAV files, which also
  // selects the WAV form of the report name. It must be set before the copy is moved into the
  // holder below, after which copy is null.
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
  // The two modes always follow kind and override what the caller passed; the fixed target, image
  // type and object kind are kept.
  run.noQuestions = kind >= 1 ? 1 : 0;
  run.preparation = kind == 2 ? 1 : 0;
  current = RunGenerationProcess(ctx, screen, depth, run, &runState);
  // A temporary construction file left behind is no failure of the generation.
  (void)DeleteFileChecked(ctx, file.fullPath);
  while (current != nullptr && current != screen && *depth > 0) current = PopEventObject(ctx, current, depth);
  // The loop above removes screens that the run left on top of this one, and then the helper
  // screen goes itself, so the caller gets back the screen it came from.
  if (current == screen) current = PopEventObject(ctx, screen, depth);
  if (state != nullptr) *state = runState;
  return current;
}

namespace {

// One pass of ConvertSelectedFiles over its steps; finished_ once a run of
// its own took over.
class WavFilesConversion {
public:
  WavFilesConversion(CallContext& ctx, EventObject* current, int* depth, EventObject* list)
      : ctx_(ctx), current_(current), depth_(depth), list_(list),
        autoTargets_(Prefs().AutomaticProcessingFlags & 1), autoPartial_((Prefs().AutomaticProcessingFlags >> 1) & 1),
        autoProblems_((Prefs().AutomaticProcessingFlags >> 2) & 1) {}

  EventObject* Run(const std::string& wavName, int* state);

private:
  void RunStep(int step, int* st);
  void ChooseTargetSampler(int* st);
  void ChooseTargetType(int* st);
  void AskAutomationLevel(int* st);
  void AskTargetFormat(int* st);
  ResultRecord CollectFiles(WavRecordList* files);
  void ValidateAndGenerate(int* st);

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  // Read again only when the files are collected in the last step, after all menus, so the object
  // must stay alive until then.
  EventObject* list_;
  std::string wavName_;
  int autoTargets_, autoPartial_, autoProblems_;
  SamplerType target_ = kSamplerNone;
  TargetImageSpec targetSpec_;
  std::string targetLong_, targetShort_, baseName_;
  ResultRecord failure_ = InitResultRecord();
  ResultRecord validation_ = InitResultRecord(); // what the files lack for the target
  // True while the user is going back. A step that has nothing to show then reports 0 instead of
  // 1, so that it does not send the user forward again.
  bool backwards_ = false;
  bool finished_ = false;
  int finalState_ = 1;
};

EventObject* WavFilesConversion::Run(const std::string& wavName, int* state) {
  wavName_ = wavName;
  int dialogState = 1;
  int step = 1;
  // Each step answers through st: 1 goes on, 0 goes back, 2 stops without a message and 3 stops
  // with one. Going back from step 1 leaves the conversion with state 0.
  while (step >= 1 && step <= 9) {
    int st = 1;
    RunStep(step, &st);
    if (finished_) break;
    if (st == 3 || st == 2) {
      dialogState = st;
      break;
    }
    if (st == 0) {
      if (step == 1) {
        finalState_ = 0;
        break;
      }
      --step;
      backwards_ = true;
      continue;
    }
    backwards_ = false;
    ++step;
  }
  if (dialogState == 3) {
    finalState_ = 2;
    // Two sources of a message: validation_ holds what the files lack for the target and has its
    // own screen, but a real failure takes precedence. If neither is set, a blank result is shown.
    if (failure_.ok() && !validation_.ok()) current_ = ShowValidationResult(ctx_, validation_, current_, 0, 1, depth_);
    else current_ = ShowResultScreen(ctx_, failure_.ok() ? MakeResult(kBlankResult) : failure_, current_, 0, depth_);
  } else if (dialogState == 2) {
    finalState_ = 2;
  }
  *state = finalState_;
  if (current_ != nullptr) current_->key = 0;
  return current_;
}

void WavFilesConversion::RunStep(int step, int* st) {
  switch (step) {
  case 1: ChooseTargetSampler(st); break;
  case 2:
    // Such targets are handled by a complete run of their own. finished_ then ends the loop, and
    // its state becomes the result without the later steps.
    if (StepFamilyTraitsOf(target_).programAndSampleFiles) {
      int akaiState = 1;
      current_ = RunWavToAkaiConversion(ctx_, current_, depth_, &akaiState);
      finalState_ = akaiState;
      finished_ = true;
    }
    break;
  case 3: ChooseTargetType(st); break;
  case 4: AskAutomationLevel(st); break;
  case 5: AskTargetFormat(st); break;
  case 6:
    if (StepFamilyTraitsOf(target_).soundsAssigned && Prefs().ReviewCopyConversion == 1)
      current_ = ChooseSoundAssignment(ctx_, current_, depth_, kSamplerWav, 0, NumberAsOutcome(st).get());
    break;
  case 7:
  case 8:
  case 9: ValidateAndGenerate(st); break;
  default: break;
  }
}

void WavFilesConversion::ChooseTargetSampler(int* st) {
  int ok = 0;
  TargetSamplerFormatChoice format{.samplerType = target_};
  current_ = SelectTargetSamplerFormat(ctx_, current_, depth_, 1, kSamplerWav, kImageTypeWav, format, st);
  target_ = format.samplerType;
  // The menu went through but had nothing to offer. After the message st becomes 0, which at step
  // 1 ends the conversion.
  if (*st == 1 && format.chosen == 0) {
    const ResultRecord none = MakeResult(
        1563, 'E', Format("No target sampler formats are supported for the conversion of %s files.", wavName_.c_str()));
    current_ = ShowResultScreen(ctx_, none, current_, 0, depth_);
    *st = 0;
    return;
  }
  if (*st != 1) return;
  GetSamplerTypeNameUpper(ctx_, target_, 0, &targetLong_, &ok);
  GetSamplerTypeShortNameUpper(ctx_, target_, 0, &targetShort_, &ok);
  baseName_ = Format("%s2%s", wavName_.c_str(), targetShort_.c_str());
  // Each pass through this step starts the target spec afresh, so a file type or format chosen
  // earlier for another sampler does not carry over. The bank image type set here holds until the
  // type menu names another one.
  InitTargetImageSpec(ctx_, target_, &targetSpec_);
  targetSpec_.format.samplerType = target_;
  targetSpec_.format.imageType = GetSamplerBankImageType(ctx_, target_);
  int category = 0;
  (void)GetImageTypeCategory(ctx_, 0, targetSpec_.format.imageType, category); // 0 when unknown
  targetSpec_.format.category = category;
}

void WavFilesConversion::ChooseTargetType(int* st) {
  const TargetTypeMenuRequest menu{.targetSamplerType = target_,
                                   .useRemembered = 1,
                                   .remember = 1,
                                   .bankTypeDefault = 1,
                                   .title = Format("PLEASE SELECT THE TARGET %s FILE/DISK TYPE", targetLong_.c_str()),
                                   .processKind = 3};
  TargetTypeMenuChoice choice;
  current_ = BuildTargetTypeMenu(ctx_, current_, depth_, menu, choice, st);
  const ImageType imageType = choice.target.imageType;
  const int kind = choice.objectKind, typeShown = choice.screenShown;
  // Image type, object kind and category belong together and are replaced together. When the menu
  // names no type, all three keep their earlier values.
  if (*st == 1 && imageType != kImageTypeNone) {
    targetSpec_.format.imageType = imageType;
    targetSpec_.format.objectKind = kind;
    int category = 0;
    (void)GetImageTypeCategory(ctx_, 0, imageType, category); // 0 when unknown
    targetSpec_.format.category = category;
  }
  if (*st == 1 && !typeShown && backwards_) *st = 0;
}

void WavFilesConversion::AskAutomationLevel(int* st) {
  int shownAny = 0, level = -1;
  if (Prefs().AskAutomationLevel == 1) {
    AutomationFlags automation{autoTargets_, autoPartial_, autoProblems_};
    current_ = SelectAutomationLevel(ctx_, current_, depth_, 2, &automation, &level, st);
    autoTargets_ = automation.targetLocations;
    autoPartial_ = automation.partialFiles;
    autoProblems_ = automation.problems;
    shownAny = 1;
  }
  // The preferences question comes if the automation screen was not shown or its answer was
  // neither 0 nor 1. shownAny records whether the user saw anything, which decides about going
  // back below.
  if (*st == 1 && Prefs().ShowUsePreferencesScreen == 1 && (shownAny == 0 || (level != 0 && level != 1))) {
    current_ = AskUsePreferences(ctx_, 2, current_, depth_, NumberAsOutcome(st).get());
    shownAny = 1;
  }
  if (!shownAny && backwards_) *st = 0;
}

void WavFilesConversion::AskTargetFormat(int* st) {
  // Without the review preference the format is prepared from the settings and not asked for.
  // There is then nothing to return to, and going back passes on to the automation step.
  if (Prefs().ReviewCopyConversion != 1) {
    if (backwards_) {
      *st = 0;
      return;
    }
    current_ = PrepareTargetSamplerFormat(ctx_, current_, depth_, 1, target_, targetSpec_.format.imageType, nullptr,
                                          &targetSpec_.format, st);
  } else {
    std::vector<std::int32_t> table(kRunSamplerTypes, 0);
    int shown = 0;
    SamplerFormatQuestion question;
    question.askMode = backwards_ ? 1 : 0;
    current_ = AskTargetSamplerFormat(ctx_, current_, depth_, question, &table, target_, targetSpec_.format.imageType,
                                      &targetSpec_.format, &shown, st);
    if (*st == 1 && !shown && backwards_) *st = 0;
  }
  if (*st == 1) {
    SamplerTypeInfo info;
    // The information itself is not kept. The call only makes sure that the chosen memory option
    // leads to a known subtype before any file is read; otherwise Run shows the failure.
    failure_ = GetSamplerTypeInfo(ctx_, target_,
                                  GetSamplerSubtypeOfIndex(ctx_, target_, targetSpec_.format.memoryOption), &info);
    if (!failure_.ok()) *st = 3;
  }
}

// The selected files, each read for the sample settings of its header.
ResultRecord WavFilesConversion::CollectFiles(WavRecordList* files) {
  const LocationList* locations = list_->source.locations ? list_->source.locations.get() : nullptr;
  // The WAV file overview keeps one WAV record per line, in line order.
  const WavRecordList* records = list_->source.wavRecords ? list_->source.wavRecords.get() : nullptr;
  for (std::size_t i = 0; i < list_->lines.size(); ++i) {
    const ScreenLine& line = list_->lines[i];
    if (line.selected != 1) continue;
    WavFileRecord w = NewWavRecord(ctx_);
    if (records != nullptr) {
      // The records are found by position in the list, the locations in the other branch by line
      // number counted from 1. A line without a path or location is passed over, not reported.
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
    w.id = static_cast<std::int32_t>(files->size());
    // The bank takes its sample settings from the file's header.
    ResultRecord r = ReadWavFile(ctx_, 0, w);
    // One unreadable file ends the whole conversion; no bank is built from the remaining ones.
    if (!r.ok()) return r;
    // A file changed since it was listed keeps the status its read gave, so
    // that the bank refuses it.
    if (w.status == kWavValid) w.status = kWavSelected;
    files->push_back(w);
  }
  return InitResultRecord();
}

// Validation, record and generation in one: the bank built from the files
// lives only as long as this step.
void WavFilesConversion::ValidateAndGenerate(int* st) {
  // Ends the dialog on every path: a problem sets st to 3 for a message, and otherwise finished_
  // is set and the state of the generation is taken over.
  WavRecordList files;
  failure_ = CollectFiles(&files);
  if (!failure_.ok()) {
    *st = 3;
    return;
  }
  InternalBank bank;
  (void)InitBankHeader(ctx_, 0, &bank);
  WavBankRequest request;
  request.targetSamplerType = target_;
  request.memoryVariant = GetSamplerSubtypeOfIndex(ctx_, target_, targetSpec_.format.memoryOption);
  request.formatCategory = targetSpec_.format.category;
  request.sampleRate = targetSpec_.format.minSampleRate;
  SamplerTypeInfo targetInfo;
  failure_ = GetSamplerTypeInfo(ctx_, target_, request.memoryVariant, &targetInfo);
  // If the sampler information could not be read, this is set from an empty record, but the
  // request is then never used because the failure is tested before the files are added.
  request.stereoHandling = targetInfo.StereoMode != 0 ? 1 : 0;
  request.bankName = baseName_;
  request.progressDrawn = 1;
  request.progressLevel = 1;
  request.progressShare = 100;
  BeginProgressLevel(ctx_, Format("%s TO %s CONVERSION VALIDATION", wavName_.c_str(), targetLong_.c_str()),
                     Format("QORV is validating if the selected %s file(s)", wavName_.c_str()),
                     Format("can be translated to the chosen %s sampler format.", targetLong_.c_str()), 1,
                     request.progressLevel);
  ShowProgressLevel(ctx_, request.progressLevel);
  if (failure_.ok()) failure_ = AddWavFilesToBank(ctx_, bank, request, files, &validation_);
  // Both results count. failure_ means that the step could not be carried out, validation_ that it
  // could but the files do not suit the target.
  if (!failure_.ok() || !validation_.ok()) {
    *st = 3;
    return;
  }
  std::unique_ptr<ConstructionRecord> record = NewConstructionRecord(ctx_);
  // The header is set up first and the settings are filled in afterwards, so that the
  // initialisation cannot overwrite them.
  failure_ = InitConstructionFileHeader(ctx_, 1, 0, target_, &record->header);
  if (!failure_.ok()) {
    *st = 3;
    return;
  }
  record->bank = CloneInternalBank(ctx_, &bank);
  const int subtype = GetSamplerSubtypeOfIndex(ctx_, target_, targetSpec_.format.memoryOption);
  record->header.settings[0] = GetSamplerMemorySize(ctx_, target_, subtype);
  record->header.settings[1] = targetSpec_.format.minSampleRate;
  record->header.settings[7] = targetSpec_.format.maxSampleRate;
  record->header.settings[8] = targetSpec_.format.chorusToDetunedVoices;
  // Reduces the stereo choice to three values: 0 when it is off, 1 for the two Emax types named
  // here, 2 for other samplers. A choice of 3 for Emax II is thus stored as 1.
  record->header.settings[5] = targetSpec_.format.stereoSampleHandling == 0 ? 0
                               : (target_ == kSamplerEmaxI || target_ == kSamplerEmaxII) ? 1
                                                                                         : 2;
  record->header.settings[9] = 2;
  GenerationRunRequest passed;
  // Hands the file type chosen in the menu to the run's target choice as fixed, together with its
  // object kind.
  passed.fixedTarget = 1;
  passed.fixedImageType = targetSpec_.format.imageType;
  passed.fixedObjectKind = targetSpec_.format.objectKind;
  int generated = 1;
  // Kind 1 makes the run ask none of its own automation questions, since this dialog has had its
  // turn. The record is lent: the call works on a duplicate, and the original goes at the end of
  // this method.
  current_ = GenerateFromConstructedBank(ctx_, current_, depth_, 1, 0, record.get(), passed, &generated);
  finalState_ = generated;
  finished_ = true;
}

} // namespace

// Checks that files are selected on one of the wanted screens before the dialog starts. If not,
// state 2 is reported and the caller keeps its own screen, with the key cleared.
EventObject* ConvertSelectedFiles(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* outcome) {
  OutcomeAsNumber number(outcome);
  int* state = number.get();
  *state = 1;
  std::string wavName;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, kSamplerWav, 0, &wavName, &ok);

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
  WavFilesConversion conversion(ctx, current, depth, list);
  return conversion.Run(wavName, state);
}

} // namespace qorv
