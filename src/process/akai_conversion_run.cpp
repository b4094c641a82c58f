/*
 * Converts selected Emax banks or WAV files into Akai files through one common run.
 * RunAkaiConversionFrame checks the selection, lets a work object prepare, walks the set-up
 * screens forward and back, handles the selected lines one by one and closes with a report. The
 * two work classes supply what differs: their codes, their own set-up steps, the work on an item
 * and its texts. AkaiRunShared carries the automation flags and the target folder across items,
 * while AkaiRunItem carries the outcome of a single one. The order is binding: the work object
 * needs its found screen before Prepare, and Prepare before any item.
 */
#include "process/akai_conversion_run.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/code_maps.h"
#include "catalogue/display_names.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/file_name_proposal.h"
#include "files/unique_names.h"
#include "internal/akai/wav_to_akai.h"
#include "platform/time.h"
#include "prefs/date_format.h"
#include "prefs/default_folders.h"
#include "prefs/extension_prefs.h"
#include "prefs/naming_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "process/emax_to_akai.h"
#include "process/process_records.h"
#include "records/file_name_request.h"
#include "samplers/emax/emax_conversion.h"
#include "screen/choice_list.h"
#include "screen/display_name_lists.h"
#include "screen/item_selection.h"
#include "screen/line_editor.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_descriptors.h"
#include "settings/preferences.h"
#include "wav/wav_loops.h"
#include "wav/wav_records.h"

namespace qorv {
namespace {

constexpr int kAkaiRunNameScreenType = 113;

// One selected item while the frame and its conversion work on it.
struct AkaiRunItem {
  std::size_t index = 0;    // of the line, and of the item in the lists walked in step
  int lineNumber = 0;
  std::string itemText;     // "PROCESSING ITEM %d/%d"
  int state = 1;            // 1 going on, 0 cancelled, 2 failed
  int showErrors = 1;       // 1 shown here, 2 shown by the item's own screen, 0 not shown
  // Read when the item did not go well, which includes an item in state 1 with failedWithoutScreen
  // set.
  ResultRecord result;
  // What was written, whatever the item's state: a failed item can still hold files, and the
  // report then lists them.
  LocationList files;
  int loopWritten = 0;
  bool failedWithoutScreen = false; // ended in state 1, yet counts as failed and is only reported
};

// The run-wide state the frame owns and the conversions read.
struct AkaiRunShared {
  // sourceTag stays empty for Emax banks, whose report name uses the target tag alone. sourceLong
  // can change during a run, as each bank looks up its own family.
  std::string sourceLong, sourceTag, targetLong, targetTag;
  // These are bits 0, 1 and 2 of the AutomaticProcessingFlags preference, in this order.
  int automaticNames = 0, partialFiles = 0, skipErrors = 0;
  // Set from the chosen target and replaced whenever a file name is settled, so a folder picked
  // for one item is offered for the next.
  std::string targetFolder;
  LocationRecord target;
};

// A file name shown on a screen, shortened in its middle as the display
// preferences say.
std::string AkaiRunFitMiddle(CallContext& ctx, const std::string& text, int width) {
  // AkaiRunTitle can arrive here with zero or less when its lead text fills the line by itself.
  if (width <= 0) return std::string();
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  // The percentage is turned into characters by integer division: a width of 75 with a LeadPercent
  // of 50 gives 37.
  return ShortenTextMiddle(ctx, shown.PlaceholderAtEnd == 1 ? 0 : 1, text, width, width * shown.LeadPercent / 100,
                           shown.PlaceholderLength, shown.PlaceholderCharacter);
}

std::string AkaiRunUpper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // accented letters have where char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The long name (capitals) and the tag (capitals, no blanks or hyphens).
ResultRecord AkaiRunFamilyNames(CallContext& ctx, int samplerType, std::string* longName, std::string* tag) {
  // The tag is optional: with a null pointer the second lookup is skipped and the caller's tag is
  // left alone.
  ResultRecord r = GetSamplerTypeName(ctx, samplerType, -1, 0, 1, 1, 1, 1, 0, nullptr, longName, nullptr);
  if (r.ok() && tag != nullptr) r = GetSamplerTypeName(ctx, samplerType, -1, 0, 1, 0, 1, 0, 0, nullptr, tag, nullptr);
  return r;
}

int AkaiRunObjectKind(CallContext& ctx, int imageType, int fallback) {
  int kind = 0;
  // An image type without a kind takes the conversion's fixed one.
  if (!GetImageTypeObjectKind(ctx, imageType, kind).ok()) kind = fallback;
  return kind;
}

// The file name's title: the heading, a new line, the source part; the item
// text in front when all fits on 79 characters; in capitals.
std::string AkaiRunTitle(CallContext& ctx, const std::string& itemText, const std::string& heading,
                         const std::string& lead, const std::string& name) {
  std::string title = heading;
  // The 3 is for " - ". A 20-character item text in front of a 56-character heading makes exactly
  // 79 and stays; with a heading of 57 it is dropped.
  if (static_cast<int>(title.size() + itemText.size()) + 3 <= 79) title = itemText + " - " + title;
  // The name gets what the lead leaves of the second line: 57 characters after a lead of 22.
  title += "\n" + lead + AkaiRunFitMiddle(ctx, name, 79 - static_cast<int>(lead.size()));
  return AkaiRunUpper(title);
}

// showErrors is left alone, so the frame still decides from the run's flags whether the failure is
// shown or only reported.
void FailAkaiRunItem(AkaiRunItem& item, ResultRecord why) {
  item.state = 2;
  item.result = std::move(why);
}

// What differs between the two conversions; the frame calls it in order.
class AkaiConversionWork {
public:
  // The calls are held by reference and must outlive the work object.
  explicit AkaiConversionWork(const AkaiConversionCalls& c) : calls(c) {}
  virtual ~AkaiConversionWork() = default;
  AkaiConversionWork(const AkaiConversionWork&) = delete;
  AkaiConversionWork& operator=(const AkaiConversionWork&) = delete;

  int subcode = 0;
  std::array<std::int32_t, 2> wantedTypes{};
  int processKind = 0;
  int screenCode = 0;
  int conversionKind = 0;
  int reportCode = 0;
  int targetImageType = 0;
  int sourceKindFallback = 0;
  int targetKindFallback = 0;
  // This is the number of the target location step. Steps from 3 up to the one before it go to
  // OwnStep: step 3 for banks, steps 3 to 6 for WAV files.
  int lastStep = 0;

  // The family names and whatever the conversion needs before its set-up.
  virtual ResultRecord Prepare(CallContext& ctx, EventObject* found, AkaiRunShared& run) = 0;
  // The conversion's own set-up steps (3 up to the one before the target).
  // *passed 1 when no screen was shown; *shownFlag -1 when the step gives
  // no shown flag, else the flag.
  virtual EventObject* OwnStep(CallContext& ctx, EventObject* current, int* depth, int step, int* status,
                               int* passed, int* shownFlag) = 0;
  // What the loop needs before its first item; a failure ends the run.
  virtual ResultRecord BeforeItems(CallContext&) { return InitResultRecord(); }
  // Called just for a run with automatic names, where one progress display covers all items.
  virtual std::string FirstTitleLine(int selected) const = 0;
  // Whether the item list has an entry in step with line `index`.
  virtual bool HasItem(std::size_t index) const = 0;
  // The failure of a line without an item; the question then names none.
  virtual ResultRecord MissingItem(int lineNumber) = 0;
  // This and Work are called only after HasItem accepted the index, so they may read the lists
  // without checking again.
  virtual void FillSourceStep(CallContext& ctx, std::size_t index, ProcessStep& step) = 0;
  // The outcome goes into item, and the return value is the screen to continue from. Changes to
  // source still reach the report, because the frame stores the step after this call.
  virtual EventObject* Work(CallContext& ctx, EventObject* current, int* depth, AkaiRunShared& run,
                            AkaiRunItem& item, ProcessStep& source) = 0;
  // Asked for when an item was cancelled or failed while others remain, so it must cope with an
  // item that stopped at an early stage or had no entry at all.
  virtual std::vector<std::string> QuestionLines(CallContext& ctx, const AkaiRunShared& run,
                                                 const AkaiRunItem& item) const = 0;
  // Called whenever the item has files, even if it failed after writing some of them.
  virtual void FillTargetStep(CallContext& ctx, const AkaiRunItem& item, ProcessStep& step) const = 0;
  virtual std::string ReportBaseName(const AkaiRunShared& run, const std::string& time) const = 0;

  const AkaiConversionCalls& calls;
  // The list screen with the selected lines. The frame sets it before Prepare; the item hooks read
  // its source lists.
  EventObject* found = nullptr;
};

// The set-up: steps 1 and 2 and the target location here, the rest the
// conversion's; 0 ends the call.
EventObject* RunAkaiSetup(CallContext& ctx, EventObject* current, int* depth, AkaiConversionWork& work,
                          AkaiRunShared& run, int* status) {
  Preferences& p = Prefs();
  int step = 1;
  // The walk ends at 0, when the user backs out of the first step or a step fails, or beyond
  // lastStep, when everything is settled.
  while (step >= 1 && step <= work.lastStep) {
    // The previous step's outcome tells the direction: 1 when arriving from the step before, 0
    // when coming back from the one after.
    const int before = *status;
    int passed = 0;
    int shownFlag = -1;
    if (step == 1) {
      const bool levelScreen = p.AskAutomationLevel == 1 && p.AutomationDefined == 1;
      const bool usePrefs = p.ShowUsePreferencesScreen == 1;
      if (!levelScreen && !usePrefs) {
        // *status is left as it was, so a user coming back from step 2 leaves the set-up instead
        // of being sent forward again.
        passed = 1;
      } else {
        int level = p.AutomationLevel;
        bool asked = false;
        if (levelScreen) {
          // The screen works on copies; the run's flags change only when it is accepted.
          int bit1 = run.partialFiles, bit0 = run.automaticNames, bit2 = run.skipErrors;
          int s = 1;
          current = work.calls.SelectAutomationLevel(ctx, current, depth, work.processKind, &bit1, &bit0, &bit2,
                                                     &level, &s);
          *status = s;
          asked = true;
          if (s == 1) {
            run.partialFiles = bit1;
            run.automaticNames = bit0;
            run.skipErrors = bit2;
          }
        }
        // The second question follows the level screen only when that was accepted with a level
        // other than 0 or 1. Without the level screen it stands alone.
        if (usePrefs && (!levelScreen || (*status == 1 && level != 0 && level != 1))) {
          int s = 1;
          current = work.calls.AskUsePreferences(ctx, 2, current, depth, &s);
          *status = s;
          asked = true;
        }
        if (!asked) passed = 1;
      }
    } else if (step == 2) {
      if (p.ReviewOs != 1) {
        passed = 1;
      } else {
        int bit0 = run.automaticNames, unused = 0, bit2 = run.skipErrors, unusedShown = 0, s = 1;
        current = work.calls.DefineAutomationPreferences(ctx, current, depth, -2, work.screenCode, 1, 1, 0, 1,
                                                         &bit0, &unused, &bit2, &unusedShown, &s);
        *status = s;
        if (s == 1) {
          // The flags are brought to 0 or 1 first, because the sum below works only with single
          // bits.
          run.automaticNames = bit0 != 0 ? 1 : 0;
          run.skipErrors = bit2 != 0 ? 1 : 0;
          // Automatic names and skipped errors without partial files give 1 + 0 + 4 = 5. The value
          // goes back into the preferences, where the next run reads it.
          p.AutomaticProcessingFlags = run.automaticNames + 2 * run.partialFiles + 4 * run.skipErrors;
        }
      }
    } else if (step == work.lastStep) {
      int s = 1;
      int shown = 0;
      ResultRecord chosen = InitResultRecord();
      // The location comes last because it is told whether names are automatic, which the earlier
      // steps may still change.
      current = work.calls.SelectTargetLocation(ctx, current, depth, 0, work.targetImageType, kSamplerAkai,
                                                0, run.automaticNames, std::string(), 0, &run.target, &chosen,
                                                &shown, &s);
      *status = s;
      shownFlag = shown != 0 ? 1 : 0;
      // A failure that the location choice did not show is shown here.
      if (s == 2 && chosen.code != 0) current = ShowResultScreen(ctx, chosen, current, 0, depth);
      // On cancel or failure the folder keeps its earlier value.
      if (s == 1) run.targetFolder = run.target.fullPath;
    } else {
      current = work.OwnStep(ctx, current, depth, step, status, &passed, &shownFlag);
    }

    // A passed step has no outcome of its own, so the old *status still holds and the walk goes on
    // in the same direction.
    if (passed == 1) {
      step = *status == 1 ? step + 1 : *status == 0 ? step - 1 : 0;
    } else if (*status == 1 && shownFlag == 0 && before != 1) {
      // Coming back through a step that asked nothing: keep going back.
      *status = before;
      // Example: the user leaves the target screen with 0, and the step before it answers 1
      // without showing anything. Going forward would reopen the target screen at once, and the
      // user could never get past it backwards.
      step -= 1;
    } else {
      // An outcome of 2 sets step to 0 and so ends the set-up, with the failure still in *status.
      step = *status == 1 ? step + 1 : *status == 0 ? step - 1 : 0;
    }
  }
  // *status is then 0 or 2 and tells the caller why the set-up ended.
  if (step == 0) return current;
  *status = 1;
  return current;
}

// The report's file name in Logs; *usable 0 when it cannot be made.
FileNameRecord AkaiRunReportName(CallContext& ctx, const AkaiConversionWork& work, const AkaiRunShared& run,
                                 int* usable) {
  FileNameRecord record;
  InitFileNameRecord(ctx, &record);
  record.folder = GetTypeFolder(ctx, kImageTypeLog);
  record.relativeFolder = IsRelativePath(record.folder);
  std::string extension;
  ResultRecord r = GetFileExtensions(ctx, kImageTypeNone, 0, -1, extension);
  record.extension = extension;
  record.baseName = "X";
  record.suffix.clear();
  record.numberPending = 0;
  record.location.imageType = kImageTypeNone;
  record.location.status = 1;
  ComposeFileRecordNames(ctx, &record);
  plat::SystemTime now{};
  plat::GetLocalTime(&now);
  int fits = 0;
  // *usable is only ever cleared here, so a 0 the caller already took from the preferences stands.
  // Local time is part of the name, which keeps the reports of separate runs apart.
  if (r.ok()) r = SetFileNamePart(ctx, work.ReportBaseName(run, FormatSystemTime(ctx, 0, now)), kNamePartBase,
                                  &record, &fits);
  if (!r.ok()) *usable = 0; // the report is then shown only
  return record;
}

EventObject* RunAkaiConversionFrame(CallContext& ctx, EventObject* current, int* depth, int* state,
                                    AkaiConversionWork& work) {
  // state may be null; a local variable then takes the outcome, and the code below need not test
  // for it.
  int localState = 1;
  int* status = state != nullptr ? state : &localState;
  *status = 1;

  int selected = 0;
  int checked = 1;
  ResultRecord r = InitResultRecord();
  EventObject* found = CheckItemSelection(ctx, current,
                                          {.subcode = work.subcode,
                                           .wantedTypes = work.wantedTypes,
                                           .noListMode = kReportFatal,
                                           .noneSelectedMode = kReportFatal,
                                           .showFlag = 1},
                                          &selected, &checked, &r);
  // An outcome other than 1 from the check is passed on as it is. A check that succeeded without
  // finding a screen counts as a failure.
  if (checked != 1 || found == nullptr) {
    *status = checked == 1 ? 2 : checked;
    if (current != nullptr) current->key = 0;
    return current;
  }
  // This must come before Prepare, since HasItem, FillSourceStep and Work all read the lists
  // through it.
  work.found = found;

  AkaiRunShared run;
  InitLocation(ctx, &run.target);
  r = work.Prepare(ctx, found, run);
  if (!r.ok()) {
    *status = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  // A stored value of 5 gives automaticNames 1, partialFiles 0 and skipErrors 1. These are
  // starting values that the set-up can change.
  const int flags = Prefs().AutomaticProcessingFlags;
  run.automaticNames = flags & 1;
  run.partialFiles = (flags >> 1) & 1;
  run.skipErrors = (flags >> 2) & 1;

  current = RunAkaiSetup(ctx, current, depth, work, run, status);
  // No item has been started yet, so there is nothing to report.
  if (*status != 1) return current;

  r = work.BeforeItems(ctx);
  if (!r.ok()) {
    *status = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }

  // With automatic names one progress level covers the whole run. Otherwise each item opens its
  // own after its questions, as the prompts come in between.
  if (run.automaticNames == 1) {
    BeginProgressLevel(ctx, Format("CONVERTING %s FILES TO %s FILES", run.sourceLong.c_str(), run.targetLong.c_str()),
                       work.FirstTitleLine(selected), "This will take a while", 1, 0);
    ShowProgressLevel(ctx, 0);
    BeginProgressStep(ctx, 0, 0, selected, 1000);
  }

  RequestList requests;
  // runFlag is 1 while the run goes on, 0 once the user has cancelled the rest and 2 when a
  // failure ends it.
  int remaining = selected, attempted = 0, failed = 0, runFlag = 1;
  // runFlag is tested only between items, so the item that stops the run is still entered in the
  // requests and counted.
  for (std::size_t i = 0; i < found->lines.size() && runFlag == 1; ++i) {
    const ScreenLine& line = found->lines[i];
    if (line.selected != 1) continue;
    AkaiRunItem item;
    item.index = i;
    item.lineNumber = line.number;
    // With skipErrors a failure is not shown here and appears only in the report.
    item.showErrors = run.skipErrors == 0 ? 1 : 0;
    ++attempted;
    // remaining still includes this item: with 5 selected and 3 remaining this is item 5 - 3 + 1 =
    // 3, shown as "3/5".
    item.itemText = Format("PROCESSING ITEM %d/%d", selected - remaining + 1, selected);

    requests.push_back(NewProcessRequest(ctx));
    requests.back().flow = NewProcessFlow(ctx);
    // The reference points into the last request. It holds because nothing is appended to requests
    // until the next pass.
    ProcessFlow& flow = *requests.back().flow;
    flow.itemNumber = line.number;
    flow.hasConversion = 1;
    flow.conversionKind = work.conversionKind;
    ProcessStep source = NewProcessStep(ctx);
    source.state = 2;
    source.number = -1;
    // Counting down before the work makes the question below give the number of items after this
    // one.
    --remaining;

    if (!work.HasItem(i)) {
      // The lists of the screen end before its lines: nothing to read.
      item.state = 2;
      // The item fails without Work being called, then goes through the same display, question and
      // report as any other failure.
      item.result = work.MissingItem(line.number);
    } else {
      work.FillSourceStep(ctx, i, source);
      current = work.Work(ctx, current, depth, run, item, source);
    }
    // The report lists an item's targets only when its source counts as
    // processed: it is once files were made from it.
    if (!item.files.empty()) source.state = 1;
    // The step is stored only now because Work may complete it: the Emax conversion sets the
    // sampler type there.
    flow.step = source;

    if (item.state == 2 && item.showErrors == 1) current = ShowResultScreen(ctx, item.result, current, 0, depth);
    // After the last item there is nothing left to cancel, and with skipErrors the run goes on
    // without asking.
    if (item.state != 1 && remaining > 0 && run.skipErrors == 0) {
      const int escape = Prefs().EscapeWithPendingRequests;
      if (escape == 0) {
        // Preference 0 ends the run at once, and the code keeps apart whether a cancel (0) or a
        // failure (2) caused it. Preference 1 asks, and with any other value the loop goes on to
        // the next item.
        runFlag = item.state == 0 ? 0 : 2;
      } else if (escape == 1) {
        EventObject* question = PushEventObject(ctx, current, depth, kPromptScreenType);
        int n = 0;
        for (const std::string& text : work.QuestionLines(ctx, run, item)) SetScreenLine(*question, ++n, text);
        SetScreenLine(*question, ++n,
                      Format("Do you want to cancel all remaining conversions (still %d to go) ?", remaining));
        SetScreenLine(*question, ++n, "Press [Y]es to cancel or any other key to continue.");
        AskYesNo(ctx, question, Format("%s - PLEASE CONFIRM", item.itemText.c_str()));
        // 'D' is the key that stands for cancelling the rest; any other lets the run continue. It
        // has to be read before the question is popped.
        if (question->key == 'D') runFlag = 0;
        current = PopEventObject(ctx, question, depth);
        if (run.automaticNames == 1) AdvanceProgress(ctx, 1, 0, 0, selected - remaining);
      }
    }

    // An empty bank ends in state 1 with failedWithoutScreen set: it raises no error screen or
    // question, yet counts as failed from here on.
    const bool wentWell = item.state == 1 && !item.failedWithoutScreen;
    flow.runState.state = wentWell ? 1 : 0;
    // 1 is for success, 0 for a cancel and 2 for the rest, which takes in the empty bank because
    // its state is not 0.
    flow.runState.index = wentWell ? 1 : item.state == 0 ? 0 : 2;
    // This becomes 0 only where showErrors is 0, that is with skipErrors on and no failure shown
    // by the item's own screen.
    flow.runState.counter = item.showErrors == 1 || item.showErrors == 2 ? 1 : 0;
    flow.runState.result = wentWell ? InitResultRecord() : item.result;
    // Files count even if the item failed: a left sample written before the right one failed still
    // gets its target step.
    if (!item.files.empty()) {
      ProcessStep target = NewProcessStep(ctx);
      target.state = 1;
      target.samplerType = kSamplerAkai;
      target.locationCount = static_cast<std::int32_t>(item.files.size());
      // The step needs a list of its own, because the item's list is freed at the end of this
      // pass.
      target.locations = CopyLocationList(ctx, item.files);
      work.FillTargetStep(ctx, item, target);
      flow.steps.push_back(std::move(target));
    }
    if (!wentWell) ++failed;
    FreeLocationList(ctx, item.files);
    if (run.automaticNames == 1) AdvanceProgress(ctx, 0, 0, 0, selected - remaining);
  }
  // A runFlag still at 1 leaves *status at 1, even when single items failed on the way; those show
  // up in the report.
  if (runFlag == 0) *status = 0;
  else if (runFlag == 2) *status = 2;

  // Either preference is enough to have the report written to a file, and AkaiRunReportName can
  // still withdraw that.
  int writeToFile = Prefs().FullCopyReport == 1 || Prefs().PerConversionReport == 1 ? 1 : 0;
  const FileNameRecord reportName = AkaiRunReportName(ctx, work, run, &writeToFile);
  EventObject* report = PushEventObject(ctx, current, depth, kPromptScreenType);
  // Counted from the attempted lines, not the selected ones. With 5 selected and a stop after 2,
  // one of them failed, this gives 1, and the 3 untouched lines count neither way.
  const int processed = attempted - failed;
  const ProcessReportCounts counts{.selected = selected, .processed = processed, .processedWithRelated = processed};
  // The report also comes after a cancel or an early stop and covers the items attempted until
  // then.
  r = work.calls.WriteProcessReport(ctx, 0, requests, counts, writeToFile, reportName, report);
  if (r.ok()) ChooseFromList(ctx, report, Format("REPORT: CONVERSION %s TO %s", run.sourceLong.c_str(),
                                                 run.targetLong.c_str()));
  current = PopEventObject(ctx, report, depth);
  // The requests are freed only after the report has been written and closed.
  FreeRequestList(ctx, requests);
  if (!r.ok()) {
    // A failed report turns the whole run into a failure, even if every item was converted. The
    // report's own code becomes the reason: code 1234 is shown as "1.1234".
    const ResultRecord shown =
        MakeResult(work.reportCode, 'E',
                   Format("Due to an unexpected error the report containing the conversion results to %s files can "
                          "not be displayed. Reasoncode = 1.%d",
                          run.targetLong.c_str(), r.code));
    current = ShowResultScreen(ctx, shown, current, 0, depth);
    *status = 2;
  }
  return current;
}

// ---- Emax banks to Akai programs and samples -------------------------------

class EmaxToAkaiWork : public AkaiConversionWork {
public:
  explicit EmaxToAkaiWork(const AkaiConversionCalls& c) : AkaiConversionWork(c) {
    subcode = 460;
    wantedTypes = {66, 218};
    processKind = 1;
    screenCode = kTargetAkaiFiles;
    conversionKind = 2;
    reportCode = 1645;
    targetImageType = kImageTypeAkaiAnyFile;
    sourceKindFallback = 0;
    targetKindFallback = 999;
    // With the target location at step 4, step 3 is the only one left to OwnStep, which therefore
    // ignores the step number.
    lastStep = 4;
  }

  ResultRecord Prepare(CallContext& ctx, EventObject* screen, AkaiRunShared& run) override {
    int samplerType = -1;
    // The source family depends on the type of the list screen, so it is looked up before the
    // names that need it.
    ResultRecord r = DescribeEventType(ctx, screen, screen->type, {}, {.samplerType = &samplerType});
    std::string extension;
    if (r.ok()) r = GetFileExtensions(ctx, kImageTypeAkaiProgram, kSamplerAkai, -1, extension);
    if (r.ok()) r = AkaiRunFamilyNames(ctx, kSamplerAkai, &run.targetLong, &run.targetTag);
    // No tag is asked for, because ReportBaseName puts only the target's tag into the name.
    if (r.ok()) r = AkaiRunFamilyNames(ctx, samplerType, &run.sourceLong, nullptr);
    nameLength = GetAkaiNameLength(ctx, 0);
    // The preference table gives the starting value, which stands when the settings step is passed
    // over.
    chorusChoice = PrefTables().ChorusToDetunedVoices[kSamplerAkai];
    shared = &run;
    return r;
  }

  EventObject* OwnStep(CallContext& ctx, EventObject* current, int* depth, int, int* status, int* passed,
                       int* shownFlag) override {
    if (Prefs().ReviewCopyConversion != 1) {
      *passed = 1;
      return current;
    }
    const int before = *status;
    int shown = 0, s = 1;
    ConversionSettingsRequest request;
    // Coming back from the target location arrives with 0, and the request is told so.
    request.enterAtEnd = before == 0 ? 1 : 0;
    request.sourceKind = 1;
    request.imageTypeMode = 2;
    request.samplerType = kSamplerAkai;
    request.askChorus = 1;
    ConversionSettingValues values;
    values.chorus = chorusChoice;
    current = calls.AskConversionSettings(ctx, current, depth, request, &values, &shown, &s);
    *status = s;
    *shownFlag = shown;
    // The answer is taken if the user saw the screen or came forward through the step. When the
    // user comes back and nothing is shown, the earlier choice stays.
    if (s == 1 && (shown == 1 || before == 1)) chorusChoice = values.chorus;
    return current;
  }

  std::string FirstTitleLine(int selected) const override {
    return Format(selected == 1 ? "Converting selected %s file to %s programs and samples."
                                : "Converting selected %s files to %s programs and samples.",
                  shared->sourceLong.c_str(), shared->targetLong.c_str());
  }

  // Both lists are read at the same index later, so the bank and its location must both exist.
  bool HasItem(std::size_t index) const override {
    const EventObject& s = *found;
    return s.source.banks && index < s.source.banks->size() && s.source.locations &&
           index < s.source.locations->size();
  }
  // Work is not reached for this line, so the name is cleared here lest the question name the
  // previous bank.
  ResultRecord MissingItem(int lineNumber) override {
    bankName.clear();
    return MakeResult(1677, 'F',
                      Format("Inconsistency error. Bank %d not found. QORV can not continue.", lineNumber));
  }

  void FillSourceStep(CallContext& ctx, std::size_t index, ProcessStep& step) override {
    const BankListNode& bank = (*found->source.banks)[index];
    const LocationRecord& location = (*found->source.locations)[index];
    step.imageType = location.imageType;
    step.mediumClass = AkaiRunObjectKind(ctx, location.imageType, sourceKindFallback);
    step.name = StripCharacter(ctx, bank.name, ' ', 1);
    step.locationCount = 1;
    step.locations.assign(1, location);
  }

  // Order of the work: source family, base name, free file prefix, file name screen, sample
  // prefix, chorus check, conversion. A failure or cancel sets item.state, and the later stages
  // then skip themselves.
  EventObject* Work(CallContext& ctx, EventObject* current, int* depth, AkaiRunShared& run, AkaiRunItem& item,
                    ProcessStep& source) override {
    const BankListNode& bank = (*found->source.banks)[item.index];
    const LocationRecord& location = (*found->source.locations)[item.index];
    bankName = StripCharacter(ctx, bank.name, ' ', 1);
    auto fail = [&](ResultRecord why) {
      item.state = 2;
      item.result = std::move(why);
    };

    const int samplerType = TranslateSamplerCode(ctx, bank.samplerCode, 0);
    // Banks of one list can belong to different families, so each is looked up. The report title
    // uses run.sourceLong and so names the family of the last bank that was resolved.
    ResultRecord r = AkaiRunFamilyNames(ctx, samplerType, &sourceLong, nullptr);
    if (!r.ok()) fail(r);
    else run.sourceLong = sourceLong;
    source.samplerType = samplerType;

    // The base name: the bank's name without an extension, safe for a file.
    std::string base = bankName;
    // The test for dot > 0 keeps a name that starts with its only dot: "STRINGS.X" becomes
    // "STRINGS", but ".X" stays whole.
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    base = MakeSafeFileNameTrimmed(ctx, 0, base);

    FileNameRecord record;
    UniqueNameRequest prefix;
    if (item.state == 1) {
      InitUniqueNameRequest(ctx, &prefix);
      prefix.kind = 1;
      prefix.folderImageType = targetImageType;
      prefix.extensionImageType = targetImageType;
      prefix.extensionCode = kSamplerAkai;
      prefix.extensionVariant = -1;
      prefix.useFolderText = run.targetFolder.empty() ? 0 : 1;
      prefix.folderText = run.targetFolder;
      // A bank name that leaves nothing usable for a file gets "BANK" as its prefix.
      prefix.baseName = base.empty() ? std::string("BANK") : base;
      prefix.nameMode = 0;
      prefix.extraText = "123456789012";
      r = GenerateUniqueFileName(ctx, &prefix);
      if (!r.ok()) {
        fail(r);
      } else if (prefix.found == 1) {
        record = prefix.resultRecord;
        // The folder is remembered so that the next bank's files are proposed beside these.
        run.targetFolder = record.folder;
      } else {
        fail(MakeResult(1644, 'E',
                        "It's not possible to determine a prefix that will result in unique file names. You may "
                        "have to clean up the destination folder, or change the default folder in the Preferences "
                        "menu."));
      }
    }

    if (item.state == 1 && run.automaticNames == 0) {
      FileNameRequest request;
      InitFileNameRequest(ctx, &request);
      request.proposal = record;
      // The request takes over the fields the proposal was made with, so this works only after
      // GenerateUniqueFileName has run on prefix.
      GetNamingFields(ctx, prefix, &request);
      request.singleFile = 0;
      request.newFileText = "-- NEW FILES ------";
      request.updateFolderPrefs = Prefs().UpdateLocationPrefs;
      request.purposeText = "target";
      request.nounText = run.targetLong;
      request.kindText = "prefix";
      request.introLine1 = Format("Ready to create %s files from %s bank %s", run.targetLong.c_str(),
                                  sourceLong.c_str(), bankName.c_str());
      request.introLine2 = Format("in file %s", AkaiRunFitMiddle(ctx, location.name, 65).c_str());
      request.titleKind = 2;
      request.title = AkaiRunTitle(ctx, item.itemText,
                                   Format("SPECIFY A NAME PREFIX FOR THE %s FILES", run.targetLong.c_str()),
                                   Format("CREATED FROM THE %s BANK IN FILE ", sourceLong.c_str()), location.name);
      int s = 1;
      ResultRecord screenResult = InitResultRecord();
      current = calls.RunFileNameScreen(ctx, current, depth, &request, nullptr, 0, &screenResult, &s);
      // 0 cancels this bank only; whether the others follow is decided by the frame.
      item.state = s;
      if (s == 1) {
        record = request.result;
        run.targetFolder = record.folder;
      } else if (s == 2) {
        // The screen has shown this failure itself; 2 prevents a second display even though the
        // item has failed.
        item.showErrors = 2;
        item.result = screenResult;
      }
    }

    // Taken after the file name screen, so it holds the prefix the user settled on.
    const std::string filePrefix = record.baseName;
    std::string samplePrefix;
    if (item.state == 1) {
      // The size test must come first, because std::equal reads as many characters from filePrefix
      // as base has. Case is ignored: base "Strings" and file prefix "STRINGS_1" count as a match.
      const bool extendsBase = filePrefix.size() >= base.size() &&
                               std::equal(base.begin(), base.end(), filePrefix.begin(), [](char a, char b) {
                                 return std::toupper(static_cast<unsigned char>(a)) ==
                                        std::toupper(static_cast<unsigned char>(b));
                               });
      // In a match the sample prefix comes from the plain base, without what was added to make the
      // file name unique; if the user typed something else, that is used. With a nameLength of 12
      // the prefix gets 9 characters, leaving 3 free.
      samplePrefix = FitTextToWidth(ctx, extendsBase ? base : filePrefix, nameLength - 3, 0, 0);
    }

    if (item.state == 1 && run.automaticNames == 0) {
      EventObject* prompt = PushEventObject(ctx, current, depth, kAkaiRunNameScreenType);
      SetScreenLine(*prompt, 1, Format("Please specify also a prefix for the %s sample names.", run.targetLong.c_str()));
      SetScreenLine(*prompt, 2,
                    Format("(QORV will only use the first %d characters of the specified prefix)", nameLength - 3));
      SetScreenLine(*prompt, 3,
                    Format("Suggested %s sample prefix is [%s].", run.targetLong.c_str(), samplePrefix.c_str()));
      const std::string typed =
          EnterText(ctx, prompt, Format("%s - CREATE %s FILES", item.itemText.c_str(), run.targetLong.c_str()),
                    samplePrefix, "name", nameLength - 3, GetNameCharsetId(ctx, kSamplerAkai), 1);
      // 'Z' cancels the bank; any other key takes the text as the new prefix. At this point no
      // file has been written.
      if (prompt->key == 'Z') item.state = 0;
      else samplePrefix = typed;
      current = PopEventObject(ctx, prompt, depth);
    }

    int chorusFlag = 0;
    // The bank is examined only if chorus handling was chosen; otherwise the flag stays 0. Doing
    // it after the questions spares a cancelled bank the effort.
    if (item.state == 1 && chorusChoice == 1) {
      r = BankHasChorusVoice(ctx, location, bank, &chorusFlag);
      if (!r.ok()) fail(r);
    }

    if (item.state == 1 && run.automaticNames == 0) {
      BeginProgressLevel(ctx, Format("%s - CREATE %s FILES", item.itemText.c_str(), run.targetLong.c_str()),
                         Format("Conversion to %s of %s bank %s is in progress.", run.targetLong.c_str(),
                                sourceLong.c_str(), bank.name.c_str()),
                         "This will take a while", 0, 0);
      ShowProgressLevel(ctx, 0);
    }

    if (item.state == 1) {
      LocationList written(1, NewLocation(ctx));
      std::int32_t count = 0;
      r = ConvertEmaxBankToAkai(ctx, bank, filePrefix, run.targetFolder, samplePrefix, chorusFlag, written, &count);
      // The list starts with one entry and is cut to the number reported: a count of 0 empties it,
      // and a negative count is treated as 0.
      written.resize(static_cast<std::size_t>(std::max<std::int32_t>(count, 0)));
      // The files are handed over before the result is checked, so those made ahead of a failure
      // still reach the report.
      item.files = std::move(written);
      if (!r.ok()) {
        fail(r);
      } else if (item.files.empty()) {
        // The state stays 1, so the frame shows no error and asks nothing, but it counts the bank
        // as failed and reports the warning below.
        item.failedWithoutScreen = true;
        item.result = MakeResult(1659, 'W', Format("The %s bank is empty, nothing to convert", sourceLong.c_str()));
      }
    }
    return current;
  }

  std::vector<std::string> QuestionLines(CallContext&, const AkaiRunShared& run,
                                         const AkaiRunItem& item) const override {
    // sourceLong and bankName still belong to the bank just handled, as the next one has not been
    // started.
    return {Format(item.state == 0 ? "You cancelled the conversion of %s bank %s"
                                   : "An error occurred during the conversion of %s bank %s",
                   sourceLong.c_str(), bankName.c_str()),
            Format("to %s sample and program files.", run.targetLong.c_str())};
  }

  void FillTargetStep(CallContext& ctx, const AkaiRunItem&, ProcessStep& step) const override {
    step.imageType = targetImageType;
    step.mediumClass = AkaiRunObjectKind(ctx, targetImageType, targetKindFallback);
    step.number = -1;
  }

  std::string ReportBaseName(const AkaiRunShared& run, const std::string& time) const override {
    return Format("QORVCOPY2%sLOG_%s", run.targetTag.c_str(), time.c_str());
  }

private:
  int nameLength = 12;
  int chorusChoice = 0;
  // Kept apart from run.sourceLong so that the texts for one bank can be built without the run.
  std::string sourceLong;
  std::string bankName;
  const AkaiRunShared* shared = nullptr;
};

// ---- WAV files to Akai samples -------------------------------------------------

class WavToAkaiWork : public AkaiConversionWork {
public:
  explicit WavToAkaiWork(const AkaiConversionCalls& c) : AkaiConversionWork(c) {
    subcode = 426;
    wantedTypes = {87, 185};
    processKind = 4;
    screenCode = kTargetAkaiSamples;
    conversionKind = 3;
    reportCode = 1647;
    targetImageType = kImageTypeAkaiSample;
    sourceKindFallback = 12;
    targetKindFallback = 10;
    // The target location is step 7, which leaves steps 3 to 6 for the loop questions in OwnStep.
    lastStep = 7;
  }

  // The names and the label are required, and a failed lookup ends the run before the set-up. The
  // loop record is not: without it loopTypeFlag just stays 0.
  ResultRecord Prepare(CallContext& ctx, EventObject* screen, AkaiRunShared& run) override {
    std::string extension;
    ResultRecord r = GetFileExtensions(ctx, targetImageType, kSamplerAkai, -1, extension);
    if (r.ok()) r = GetImageTypeLabel(ctx, targetImageType, 1, 0, 0, 1, 1, 0, targetLabel);
    if (r.ok()) r = AkaiRunFamilyNames(ctx, kSamplerWav, &run.sourceLong, &run.sourceTag);
    if (r.ok()) r = AkaiRunFamilyNames(ctx, kSamplerAkai, &run.targetLong, &run.targetTag);
    if (!r.ok()) return r;
    // Mono sample names are held to the first length. Pairs use the second, which has to cover the
    // suffix as well.
    shortLength = GetAkaiNameLength(ctx, 0);
    fullLength = GetAkaiNameLength(ctx, 1);
    SamplerTypeInfo info;
    // Without the record the loop-type step is never offered.
    if (GetSamplerTypeInfo(ctx, kSamplerAkai, -1, &info).ok()) loopTypeFlag = info.LoopSupport != 0 ? 1 : 0;
    shared = &run;

    // The loops of the selection, until all three are known.
    const WavRecordList* records = screen->source.wavRecords ? &*screen->source.wavRecords : nullptr;
    // A line and its record share the index, so a list that is shorter than the screen limits the
    // search.
    for (std::size_t i = 0; records != nullptr && i < screen->lines.size() && i < records->size(); ++i) {
      if (loopsPresent == 1 && severalOfOneKind == 1 && severalKinds == 1) break;
      if (screen->lines[i].selected != 1) continue;
      const WavFileRecord& w = (*records)[i];
      if (w.status != kWavValid) continue;
      int has = 0, several = 0, kinds = 0;
      // The three results are cleared for each file, and what they find is gathered in the
      // members, which are never reset.
      GetWavLoopFlags(ctx, w, &has, &several, &kinds);
      if (has == 0) continue;
      loopsPresent = 1;
      if (several != 0) severalOfOneKind = 1;
      if (kinds != 0) severalKinds = 1;
    }
    return r;
  }

  // Screens appear only for questions the selection raises. With loops present but severalKinds at
  // 0, step 4 is passed, and the frame goes straight on to step 5, or to step 3 on the way back.
  EventObject* OwnStep(CallContext& ctx, EventObject* current, int* depth, int step, int* status, int* passed,
                       int* shownFlag) override {
    (void)shownFlag;
    // The WAV-loop preference is read as each step is reached.
    const bool loops = Prefs().ReviewCopyConversion == 1 && loopsPresent == 1;
    // Read again at each step, so a change made on the step 3 screen already decides whether steps
    // 4 to 6 appear.
    const bool converted = Prefs().ConvertLoopsTo == 1;
    int s = 1;
    if (step == 3 && loops) {
      current = calls.EditLoopConversionPreferences(ctx, current, depth, 1, 1, kSamplerAkai, &s);
    } else if (step == 4 && loops && severalKinds == 1 && converted) {
      current = calls.ChooseLoopTypePriority(ctx, current, depth, 1, &s);
    } else if (step == 5 && loops && severalOfOneKind == 1 && converted) {
      current = calls.ChooseLoopSelection(ctx, current, depth, 0, 1, &s);
    } else if (step == 6 && loops && loopTypeFlag == 1 && converted) {
      current = calls.ChooseLoopTypeConversion(ctx, current, depth, 1, &s);
    } else {
      *passed = 1;
      return current;
    }
    *status = s;
    return current;
  }

  // Clearing the list here, after the set-up, lets the first item start with no names in use.
  ResultRecord BeforeItems(CallContext&) override {
    names.clear();
    return InitResultRecord();
  }

  std::string FirstTitleLine(int selected) const override {
    return Format(selected == 1 ? "Converting selected %s file to %s(s)." : "Converting selected %s files to %ss.",
                  shared->sourceLong.c_str(), targetLabel.c_str());
  }

  bool HasItem(std::size_t index) const override {
    return found->source.wavRecords && index < found->source.wavRecords->size();
  }
  // The question that may follow is built from base and stereo, so both are reset; a title without
  // a file name is better than that of the file before.
  ResultRecord MissingItem(int lineNumber) override {
    base.clear();
    stereo = false;
    return MakeResult(1681, 'F',
                      Format("Inconsistency error. WAV file %d not found. QORV can not continue.", lineNumber));
  }

  void FillSourceStep(CallContext& ctx, std::size_t index, ProcessStep& step) override {
    const WavFileRecord& w = (*found->source.wavRecords)[index];
    step.imageType = kImageTypeWav;
    step.mediumClass = AkaiRunObjectKind(ctx, kImageTypeWav, sourceKindFallback);
    step.samplerType = -1;
    step.name = StripCharacter(ctx, w.name, ' ', 1);
    step.locationCount = 1;
    step.locations.assign(1, MakeLocationFromWavRecord(ctx, w));
  }

  EventObject* Work(CallContext& ctx, EventObject* current, int* depth, AkaiRunShared& run, AkaiRunItem& item,
                    ProcessStep&) override {
    const WavFileRecord& wav = (*found->source.wavRecords)[item.index];
    // One channel gives one file; any other count gives a pair.
    stereo = wav.channels != 1;
    base = wav.name;
    const std::size_t dot = base.rfind('.');
    // The extension goes, earlier dots stay: "pad.soft.wav" becomes "pad.soft".
    if (dot != std::string::npos) base.resize(dot);

    FileNameRecord record;
    const FileNameSpec naming = ProposeSampleFile(ctx, run, item, &record);
    if (item.state == 1 && run.automaticNames == 0) {
      current = AskSampleFileName(ctx, current, depth, run, item, naming, &record);
    }

    // With a fullLength of 12 a stereo prefix has 10 characters, which leaves room for '-L' and
    // '-R'.
    const int width = stereo ? fullLength - 2 : shortLength;
    std::string name;
    // The sample name follows the file name the user accepted, so it can only be formed after the
    // file name screen.
    if (item.state == 1) {
      const ResultRecord r =
          MakeUniqueListName(ctx, FitTextToWidth(ctx, record.baseName, width, 0, 0), names, width, 0, 0, 0, &name);
      if (!r.ok()) FailAkaiRunItem(item, r);
    }
    if (item.state == 1 && run.automaticNames == 0) {
      current = AskSampleName(ctx, current, depth, run, item, record, width, &name);
    }
    if (item.state == 1) {
      // Adding the settled name makes the next items avoid it. If this fails, the item fails
      // before any file is written.
      const ResultRecord r = AddNameToNameList(ctx, name, names);
      if (!r.ok()) FailAkaiRunItem(item, r);
      // Into the Akai character set: capitals, digits, '#', '+', '-' and '.'.
      for (char& c : name) c = AkaiCharToAscii(AsciiToAkaiChar(c));
    }

    std::vector<std::string> sampleNames;
    LocationList targets;
    if (item.state == 1) PlaceSampleTargets(ctx, record, name, &sampleNames, &targets);
    if (item.state == 1 && run.automaticNames == 0) ShowSampleProgress(ctx, run, item);
    // No state test is needed here: without targets, or with the item no longer in state 1, the
    // loop inside does not run.
    WriteSampleFiles(ctx, wav, item, targets, sampleNames);
    return current;
  }

  std::vector<std::string> QuestionLines(CallContext& ctx, const AkaiRunShared& run,
                                         const AkaiRunItem& item) const override {
    std::vector<std::string> lines = {
        Format(item.state == 0 ? "You cancelled the conversion of %s file"
                               : "An error occurred during the conversion of %s file",
               run.sourceLong.c_str()),
        AkaiRunFitMiddle(ctx, base, 75)};
    if (stereo) lines.push_back(Format("to %s files.", targetLabel.c_str()));
    else lines.push_back(Format("to %s %s file.", GetIndefiniteArticle(ctx, targetLabel, 0).c_str(), targetLabel.c_str()));
    return lines;
  }

  void FillTargetStep(CallContext& ctx, const AkaiRunItem& item, ProcessStep& step) const override {
    step.imageType = targetImageType;
    step.mediumClass = AkaiRunObjectKind(ctx, targetImageType, targetKindFallback);
    step.number = item.loopWritten == 1 ? 999 : -1;
  }

  std::string ReportBaseName(const AkaiRunShared& run, const std::string& time) const override {
    return Format("QORV%s2%sLOG_%s", run.sourceTag.c_str(), run.targetTag.c_str(), time.c_str());
  }

private:
  std::string ReadyLine(const AkaiRunShared& run) const {
    return stereo ? Format("Ready to create two %s files from stereo %s file", targetLabel.c_str(),
                           run.sourceLong.c_str())
                  : Format("Ready to create %s file from %s file", targetLabel.c_str(), run.sourceLong.c_str());
  }

  // The proposed target file (or pair of files), unique in the target folder.
  FileNameSpec ProposeSampleFile(CallContext& ctx, AkaiRunShared& run, AkaiRunItem& item, FileNameRecord* record) {
    FileNameSpec naming;
    InitFileNameSpec(ctx, &naming);
    naming.Mode = stereo ? 1 : 0;
    naming.FolderImageType = targetImageType;
    naming.ExtensionImageType = targetImageType;
    naming.ExtensionCode = kSamplerAkai;
    naming.ExtensionVariant = -1;
    // An empty folder text leaves the choice to the image type's folder; after the set-up the
    // chosen target is used.
    naming.UseFolderText = run.targetFolder.empty() ? 0 : 1;
    naming.FolderText = run.targetFolder;
    naming.BaseName = MakeSafeFileName(ctx, 0, base);
    naming.ExtraText = stereo ? "12" : "";
    ResultRecord r = ComposeFileNameSpec(ctx, &naming);
    *record = naming.Result;
    // The record is filled in even on failure, but the caller's next stages are skipped because
    // the item is marked as failed.
    if (!r.ok()) {
      FailAkaiRunItem(item, r);
      return naming;
    }
    run.targetFolder = record->folder;
    FileNameRecord free;
    int isFree = 0;
    // For a pair the search looks for one prefix that leaves both the '_L' and the '_R' file name
    // free.
    r = stereo ? MakeUniqueFileSetName(ctx, *record, {}, 2, stereoSuffixes, &free, &isFree)
               : MakeUniqueFileName(ctx, *record, {.nameMode = 1}, &free, &isFree);
    if (!r.ok()) {
      FailAkaiRunItem(item, r);
    } else if (isFree == 0 || naming.Fits == 0) {
      // Reached without an error from the calls above: either no free name was found or the
      // composed name did not fit.
      FailAkaiRunItem(item, MakeResult(1646, 'E',
                                       stereo ? "It's not possible to determine a prefix that will result in unique "
                                                "file names. You may have to clean up or change the destination "
                                                "folder."
                                              : "It's not possible to determine a unique file name. You may have to "
                                                "clean up or change the destination folder."));
    } else {
      *record = free;
    }
    return naming;
  }

  // The file name screen for the target file (or the pair's prefix).
  EventObject* AskSampleFileName(CallContext& ctx, EventObject* current, int* depth, AkaiRunShared& run,
                                 AkaiRunItem& item, const FileNameSpec& naming, FileNameRecord* record) {
    FileNameRequest request;
    InitFileNameRequest(ctx, &request);
    request.proposal = *record;
    SetNamingFieldsFromSpec(ctx, naming, &request);
    request.singleFile = stereo ? 0 : 1;
    request.newFileText = stereo ? "-- NEW FILES ------" : "-- NEW FILE -------";
    request.updateFolderPrefs = Prefs().UpdateLocationPrefs;
    request.purposeText = "target";
    request.nounText = targetLabel;
    request.kindText = stereo ? "prefix" : "file name";
    request.introLine1 = ReadyLine(run);
    request.introLine2 = stereo ? AkaiRunFitMiddle(ctx, base, 38) + " (suffixes '_L' and '_R' will be added)"
                                : AkaiRunFitMiddle(ctx, base, 75);
    if (stereo) {
      // The suffixes go along because the user types a prefix, while the files to be created are
      // the two names built from it.
      request.memberSuffixCount = 2;
      request.memberSuffixes = stereoSuffixes;
    }
    request.titleKind = 2;
    request.title = AkaiRunTitle(ctx, item.itemText,
                                 Format(stereo ? "SPECIFY A NAME PREFIX FOR THE %s FILES"
                                               : "SPECIFY A FILE NAME FOR THE %s FILE",
                                        targetLabel.c_str()),
                                 Format("CREATED FROM %s FILE ", run.sourceLong.c_str()), base);
    int s = 1;
    ResultRecord screenResult = InitResultRecord();
    current = calls.RunFileNameScreen(ctx, current, depth, &request, nullptr, 0, &screenResult, &s);
    item.state = s;
    if (s == 1) {
      *record = request.result;
      // A folder changed on the screen applies to this item and becomes the starting point for the
      // ones after it.
      run.targetFolder = record->folder;
    } else if (s == 2) {
      // Marks the failure as already shown, so the frame puts it in the report but not on another
      // screen.
      item.showErrors = 2;
      item.result = screenResult;
    }
    return current;
  }

  // The screen asking for the sample name (or the pair's prefix) on the sampler.
  EventObject* AskSampleName(CallContext& ctx, EventObject* current, int* depth, const AkaiRunShared& run,
                             AkaiRunItem& item, const FileNameRecord& record, int width, std::string* name) {
    EventObject* prompt = PushEventObject(ctx, current, depth, kAkaiRunNameScreenType);
    std::vector<std::string> lines = {ReadyLine(run), AkaiRunFitMiddle(ctx, base, 75)};
    if (stereo) {
      lines.push_back(Format("The name of the %s files on your PC will be", targetLabel.c_str()));
      // The name is cut to 70 so that it fits in 75 together with "_L/_R".
      lines.push_back(AkaiRunFitMiddle(ctx, record.baseName, 70) + "_L/_R");
      lines.push_back("      ");
      lines.push_back(Format("Please specify a prefix for the %ss on the %s sampler.", targetLabel.c_str(),
                             run.targetLong.c_str()));
      lines.push_back("(Suffixes '-L' and '-R' will be added by QORV.)");
      lines.push_back(Format("Suggested prefix for sample names is [%s]", name->c_str()));
    } else {
      lines.push_back(Format("The name of the %s file on your PC will be", targetLabel.c_str()));
      lines.push_back(AkaiRunFitMiddle(ctx, record.baseName, 75));
      lines.push_back("      ");
      lines.push_back(Format("Please specify a name for the %s on the %s sampler.", targetLabel.c_str(),
                             run.targetLong.c_str()));
      lines.push_back(Format("Suggested sample name is [%s]", name->c_str()));
    }
    for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*prompt, static_cast<int>(i) + 1, lines[i]);
    const std::string typed = EnterText(
        ctx, prompt, Format("%s - CREATE %s FILE", item.itemText.c_str(), AkaiRunUpper(targetLabel).c_str()), *name,
        "name", width, GetNameCharsetId(ctx, kSamplerAkai), 1);
    // On 'Z' the typed text is dropped and the item ends as cancelled; the pop below still
    // happens, which keeps *depth balanced.
    if (prompt->key == 'Z') item.state = 0;
    else *name = typed;
    return PopEventObject(ctx, prompt, depth);
  }

  // The sample names and target files: one of each, or a left and a right one.
  void PlaceSampleTargets(CallContext& ctx, const FileNameRecord& record, const std::string& name,
                          std::vector<std::string>* sampleNames, LocationList* targets) const {
    if (!stereo) {
      sampleNames->push_back(FitTextToWidth(ctx, name, shortLength, 0, 1));
      targets->push_back(record.location);
      return;
    }
    for (int side = 0; side < 2; ++side) {
      sampleNames->push_back(FitTextToWidth(ctx, Format(side == 0 ? "%s-L" : "%s-R", name.c_str()), fullLength, 0, 1));
      // Copying the record's location keeps its other fields, and only the name and path are
      // replaced for each side.
      LocationRecord l = record.location;
      l.name = Format(side == 0 ? "%s_L.%s" : "%s_R.%s", record.baseName.c_str(), record.extension.c_str());
      l.fullPath = record.folder + l.name;
      targets->push_back(l);
    }
  }

  void ShowSampleProgress(CallContext& ctx, const AkaiRunShared& run, const AkaiRunItem& item) const {
    BeginProgressLevel(ctx,
                       Format(stereo ? "%s - CONVERTING %s FILE TO %s FILES" : "%s - CONVERTING %s FILE TO %s FILE",
                              item.itemText.c_str(), run.sourceLong.c_str(), AkaiRunUpper(targetLabel).c_str()),
                       Format(stereo ? "Conversion of %s file to %s files is in progress."
                                     : "Conversion of %s file to %s file is in progress.",
                              run.sourceLong.c_str(), targetLabel.c_str()),
                       "This will take a while", 0, 0);
    ShowProgressLevel(ctx, 0);
  }

  void WriteSampleFiles(CallContext& ctx, const WavFileRecord& wav, AkaiRunItem& item, const LocationList& targets,
                        const std::vector<std::string>& sampleNames) const {
    // sampleNames and targets are filled in step by PlaceSampleTargets, so one index serves both.
    // The test of item.state keeps a cancelled or failed item from writing.
    for (std::size_t i = 0; item.state == 1 && i < targets.size(); ++i) {
      std::int32_t loops = 0;
      const ResultRecord r =
          WriteAkaiSampleFiles(ctx, wav, targets[i], sampleNames[i], static_cast<int>(i) + 1, &loops);
      if (!r.ok()) {
        FailAkaiRunItem(item, r); // a left file already written stays
        break;
      }
      // Set if either side had loops, and not reset by a second file without any.
      if (loops != 0) item.loopWritten = 1;
      LocationRecord written = targets[i];
      written.slot = static_cast<std::int32_t>(i) + 1;
      // Added only after a successful write, since the frame takes a non-empty list as proof that
      // files were made.
      item.files.push_back(written);
    }
  }

  const std::vector<std::string> stereoSuffixes{"_L", "_R"};
  std::string targetLabel;
  int shortLength = 12, fullLength = 12;
  int loopTypeFlag = 0;
  // Set by Prepare from the whole selection, not per file, and used by OwnStep to choose its
  // questions.
  int loopsPresent = 0, severalOfOneKind = 0, severalKinds = 0;
  DisplayNameList names;
  // Valid for the current item only: Work or MissingItem sets them anew before the screens and
  // questions read them.
  bool stereo = false;
  std::string base;
  const AkaiRunShared* shared = nullptr;
};

} // namespace

EventObject* RunEmaxToAkaiConversionWith(CallContext& ctx, EventObject* current, int* depth, int* state,
                                         const AkaiConversionCalls& calls) {
  // The work object lives for exactly one run, so its choices and texts start fresh each time.
  EmaxToAkaiWork work(calls);
  return RunAkaiConversionFrame(ctx, current, depth, state, work);
}

EventObject* RunEmaxToAkaiConversion(CallContext& ctx, EventObject* current, int* depth, int* state) {
  return RunEmaxToAkaiConversionWith(ctx, current, depth, state, AkaiConversionCalls{});
}

EventObject* RunWavToAkaiConversionWith(CallContext& ctx, EventObject* current, int* depth, int* state,
                                        const AkaiConversionCalls& calls) {
  WavToAkaiWork work(calls);
  current = RunAkaiConversionFrame(ctx, current, depth, state, work);
  // Clears the key that ended the last screen so the list does not act on it; the frame may hand
  // back no screen, hence the test.
  if (current != nullptr) current->key = 0;
  return current;
}

EventObject* RunWavToAkaiConversion(CallContext& ctx, EventObject* current, int* depth, int* state) {
  return RunWavToAkaiConversionWith(ctx, current, depth, state, AkaiConversionCalls{});
}

} // namespace qorv
