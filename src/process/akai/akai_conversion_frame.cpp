/*
 * Carries a batch conversion from the selection screen to the report. RunAkaiConversionFrame
 * checks the selection, lets the work object prepare, runs the set-up steps, converts the selected
 * lines one by one and shows a report built from one request per attempted item. The set-up
 * answers travel in AkaiRunShared and one item's outcome in AkaiRunItem, while the parts that
 * differ per conversion are calls on the work object. Flow states are plain numbers: 1 goes on, 0
 * is back or cancelled, 2 is a failure.
 */
#include "process/akai/akai_conversion_frame.h"

#include <cctype>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/display_names.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/file_name_proposal.h"
#include "files/unique_names.h"
#include "platform/time.h"
#include "prefs/date_format.h"
#include "prefs/default_folders.h"
#include "prefs/extension_prefs.h"
#include "prefs/preference_tables.h"
#include "records/file_name_request.h"
#include "screen/choice_list.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_descriptors.h"
#include "settings/preferences.h"

namespace qorv {

// A file name shown on a screen, shortened in its middle as the display
// preferences say.
std::string AkaiRunFitMiddle(CallContext& ctx, const std::string& text, int width) {
  // A caller that subtracts its lead from the line width can arrive at zero or less; the name is
  // then left out.
  if (width <= 0) return std::string();
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, text, width);
}

std::string AkaiRunUpper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, and a plain char can be negative.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The long name (capitals) and the tag (capitals, no blanks or hyphens).
ResultRecord AkaiRunFamilyNames(CallContext& ctx, SamplerType samplerType, std::string* longName, std::string* tag) {
  ResultRecord r = GetSamplerTypeName(ctx, samplerType, {.wording = kLongCapitalsWording}, nullptr, longName, nullptr);
  if (r.ok() && tag != nullptr) r = GetSamplerTypeName(ctx, samplerType, {.wording = {.caseMode = kAllCapitals}},
                                                       nullptr, tag, nullptr);
  return r;
}

int AkaiRunObjectKind(CallContext& ctx, ImageType imageType, int fallback) {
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
  // The 3 is the length of the separator. With the 20 characters of "PROCESSING ITEM 3/12", a
  // heading of 50 makes 73 and gets the item text; a heading of 60 makes 83 and goes without.
  if (static_cast<int>(title.size() + itemText.size()) + 3 <= 79) title = itemText + " - " + title;
  title += "\n" + lead + AkaiRunFitMiddle(ctx, name, 79 - static_cast<int>(lead.size()));
  return AkaiRunUpper(title);
}

// Sets state and result together, because the frame later shows the record of an item in state 2
// and copies it into the report.
void FailAkaiRunItem(AkaiRunItem& item, ResultRecord why) {
  item.state = 2;
  item.result = std::move(why);
}

namespace {

// The set-up: steps 1 and 2 and the target location here, the rest the
// conversion's; 0 ends the call.
EventObject* RunAkaiSetup(CallContext& ctx, EventObject* current, int* depth, AkaiConversionWork& work,
                          AkaiRunShared& run, int* status) {
  Preferences& p = Prefs();
  int step = 1;
  // Walks the steps in both directions: status 1 moves on, 0 moves back, anything else ends at
  // step 0. Steps 1 and 2 are tested before the last one, so lastStep has to be 3 or more for the
  // target location to be asked.
  while (step >= 1 && step <= work.lastStep) {
    // Remembers the direction of arrival: 1 when moving on, otherwise on the way back. passed
    // means the step had nothing to ask and leaves the direction as it is; shownFlag is 0 for a
    // screen not shown, 1 for shown and -1 when the step doesn't say.
    const int before = *status;
    int passed = 0;
    int shownFlag = -1;
    if (step == 1) {
      const bool levelScreen = p.AskAutomationLevel == 1 && p.AutomationDefined == 1;
      const bool usePrefs = p.ShowUsePreferencesScreen == 1;
      if (!levelScreen && !usePrefs) {
        passed = 1;
      } else {
        int level = p.AutomationLevel;
        bool asked = false;
        if (levelScreen) {
          AutomationFlags automation{.targetLocations = run.automaticNames,
                                     .partialFiles = run.partialFiles,
                                     .problems = run.skipErrors};
          int s = 1;
          current = work.calls.SelectAutomationLevel(ctx, current, depth, work.processKind, &automation, &level, &s);
          *status = s;
          asked = true;
          if (s == 1) {
            run.partialFiles = automation.partialFiles;
            run.automaticNames = automation.targetLocations;
            run.skipErrors = automation.problems;
          }
        }
        // The preferences screen comes alone, or after the level screen when that was confirmed
        // with a level other than 0 and 1. Its answer then replaces the one in *status.
        if (usePrefs && (!levelScreen || (*status == 1 && level != 0 && level != 1))) {
          int s = 1;
          current = work.calls.AskUsePreferences(ctx, 2, current, depth, NumberAsOutcome(&s).get());
          *status = s;
          asked = true;
        }
        if (!asked) passed = 1;
      }
    } else if (step == 2) {
      if (p.ReviewAutomation != 1) {
        passed = 1;
      } else {
        AutomationAnswers answers{.targets = run.automaticNames, .conflicts = run.skipErrors};
        int unusedShown = 0, s = 1;
        current = work.calls.DefineAutomationPreferences(ctx, current, depth,
                                                         {.imageType = kImageTypeNone,
                                                          .targetCode = work.screenCode,
                                                          .codeGiven = 1,
                                                          .askTargets = 1,
                                                          .askConflicts = 1},
                                                         &answers, &unusedShown, NumberAsOutcome(&s).get());
        *status = s;
        if (s == 1) {
          // Reduced to 0 or 1 because the flags are then added up as bits. Names 1, partial files
          // 0 and skipped errors 1 make 5, which RunAkaiConversionFrame splits again into 1, 0 and
          // 1.
          run.automaticNames = answers.targets != 0 ? 1 : 0;
          run.skipErrors = answers.conflicts != 0 ? 1 : 0;
          p.AutomaticProcessingFlags = run.automaticNames + 2 * run.partialFiles + 4 * run.skipErrors;
        }
      }
    } else if (step == work.lastStep) {
      int s = 1;
      int shown = 0;
      ResultRecord chosen = InitResultRecord();
      // Asked for whatever the automation: the file-name screens of a
      // manual conversion name the files, not where they go.
      current = work.calls.SelectTargetLocation(ctx, current, depth,
                                                {.imageType = work.targetImageType,
                                                 .samplerType = kSamplerAkai,
                                                 .userChoosesFolders = 1},
                                                &run.target, &chosen, &shown, &s);
      *status = s;
      shownFlag = shown != 0 ? 1 : 0;
      // A failure that the location choice did not show is shown here.
      if (s == 2 && chosen.code != 0) current = ShowResultScreen(ctx, chosen, current, 0, depth);
      if (s == 1) run.targetFolder = run.target.fullPath;
    } else {
      current = work.OwnStep(ctx, current, depth, step, status, &passed, &shownFlag);
    }

    if (passed == 1) {
      step = *status == 1 ? step + 1 : *status == 0 ? step - 1 : 0;
    } else if (*status == 1 && shownFlag == 0 && before != 1) {
      // Coming back through a step that asked nothing: keep going back.
      *status = before;
      // Say step 5 was left with 0 and step 4 shows nothing but answers 1: following that answer
      // would lead straight to step 5 again. With the 0 restored, the walk goes on to step 3.
      step -= 1;
    } else {
      step = *status == 1 ? step + 1 : *status == 0 ? step - 1 : 0;
    }
  }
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
  // The record is first composed with X as its base name; SetFileNamePart then puts in the real
  // one, made with the current time. That happens only if the extension was found, as r still
  // holds the outcome of that lookup.
  record.baseName = "X";
  record.suffix.clear();
  record.numberPending = 0;
  record.location.imageType = kImageTypeNone;
  record.location.status = 1;
  ComposeFileRecordNames(ctx, &record);
  plat::SystemTime now{};
  plat::GetLocalTime(&now);
  int fits = 0;
  if (r.ok()) r = SetFileNamePart(ctx, work.ReportBaseName(run, FormatSystemTime(ctx, 0, now)), kNamePartBase,
                                  &record, &fits);
  if (!r.ok()) *usable = 0; // the report is then shown only
  return record;
}

} // namespace

// A null state is replaced by a local one. Once the items run, the state ends as 1 when the run
// got to its end, 0 when it was cancelled and 2 when a failure stopped it; a failed item that the
// run passes over doesn't change it.
EventObject* RunAkaiConversionFrame(CallContext& ctx, EventObject* current, int* depth, int* state,
                                    AkaiConversionWork& work) {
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
  // A check that passed but returned no screen counts as a failure; otherwise the check's own
  // number is handed on. The key is cleared so that the old key press isn't returned with the
  // screen.
  if (checked != 1 || found == nullptr) {
    *status = checked == 1 ? 2 : checked;
    if (current != nullptr) current->key = 0;
    return current;
  }
  work.found = found;

  AkaiRunShared run;
  InitLocation(ctx, &run.target);
  r = work.Prepare(ctx, found, run);
  if (!r.ok()) {
    *status = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  // Split before the set-up, so that its steps start from the stored flags and can replace them
  // for this run.
  const int flags = Prefs().AutomaticProcessingFlags;
  run.automaticNames = flags & 1;
  run.partialFiles = (flags >> 1) & 1;
  run.skipErrors = (flags >> 2) & 1;

  current = RunAkaiSetup(ctx, current, depth, work, run, status);
  if (*status != 1) return current;

  r = work.BeforeItems(ctx);
  if (!r.ok()) {
    *status = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }

  if (run.automaticNames == 1) {
    BeginProgressLevel(ctx, Format("CONVERTING %s FILES TO %s FILES", run.sourceLong.c_str(), run.targetLong.c_str()),
                       work.FirstTitleLine(selected), "This will take a while", 1, 0);
    ShowProgressLevel(ctx, 0);
    BeginProgressStep(ctx, 0, 0, selected, 1000);
  }

  RequestList requests;
  // remaining drops before an item is worked on, attempted counts the items begun, and runFlag
  // stays 1 until the run is cancelled (0) or stopped by a failure (2).
  int remaining = selected, attempted = 0, failed = 0, runFlag = 1;
  for (std::size_t i = 0; i < found->lines.size() && runFlag == 1; ++i) {
    const ScreenLine& line = found->lines[i];
    // Skipped lines still advance i, because HasItem and FillSourceStep take the index of the
    // line, not a position among the selected ones.
    if (line.selected != 1) continue;
    AkaiRunItem item;
    item.index = i;
    item.lineNumber = line.number;
    item.showErrors = run.skipErrors == 0 ? 1 : 0;
    ++attempted;
    // With 5 selected, the first item sees remaining 5 and becomes 1/5, the last sees 1 and
    // becomes 5/5. This relies on remaining being lowered only further down.
    item.itemText = Format("PROCESSING ITEM %d/%d", selected - remaining + 1, selected);

    requests.push_back(NewProcessRequest(ctx));
    requests.back().flow = NewProcessFlow(ctx);
    ProcessFlow& flow = *requests.back().flow;
    flow.itemNumber = line.number;
    flow.hasConversion = 1;
    flow.conversionKind = work.conversionKind;
    ProcessStep source = NewProcessStep(ctx);
    source.state = 2;
    source.number = -1;
    --remaining;

    if (!work.HasItem(i)) {
      // The lists of the screen end before its lines: nothing to read.
      item.state = 2;
      item.result = work.MissingItem(line.number);
    } else {
      work.FillSourceStep(ctx, i, source);
      current = work.Work(ctx, current, depth, run, item, source);
    }
    // The report lists an item's targets only when its source counts as
    // processed: it is once files were made from it.
    if (!item.files.empty()) source.state = 1;
    flow.step = source;

    if (item.state == 2 && item.showErrors == 1) current = ShowResultScreen(ctx, item.result, current, 0, depth);
    // Applies only when items are left to cancel and errors aren't skipped. The preference then
    // decides: 0 stops at once, 1 asks, any other value goes on with the next item.
    if (item.state != 1 && remaining > 0 && run.skipErrors == 0) {
      const int escape = Prefs().EscapeWithPendingRequests;
      if (escape == 0) {
        runFlag = item.state == 0 ? 0 : 2;
      } else if (escape == 1) {
        EventObject* question = PushEventObject(ctx, current, depth, kPromptScreenType);
        int n = 0;
        for (const std::string& text : work.QuestionLines(ctx, run, item)) SetScreenLine(*question, ++n, text);
        SetScreenLine(*question, ++n,
                      Format("Do you want to cancel all remaining conversions (still %d to go) ?", remaining));
        SetScreenLine(*question, ++n, "Press [Y]es to cancel or any other key to continue.");
        AskYesNo(ctx, question, Format("%s - PLEASE CONFIRM", item.itemText.c_str()));
        if (question->key == 'D') runFlag = 0;
        current = PopEventObject(ctx, question, depth);
        if (run.automaticNames == 1) AdvanceProgress(ctx, 1, 0, 0, selected - remaining);
      }
    }

    // An item can end with state 1 and still have failedWithoutScreen set; it then counts as
    // failed, with index 2 and its own result in the request.
    const bool wentWell = item.state == 1 && !item.failedWithoutScreen;
    flow.runState.state = wentWell ? 1 : 0;
    flow.runState.index = wentWell ? 1 : item.state == 0 ? 0 : 2;
    flow.runState.counter = item.showErrors == 1 || item.showErrors == 2 ? 1 : 0;
    flow.runState.result = wentWell ? InitResultRecord() : item.result;
    // Files made before a failure are listed too, as the file list is tested and not wentWell.
    if (!item.files.empty()) {
      ProcessStep target = NewProcessStep(ctx);
      target.state = 1;
      target.samplerType = kSamplerAkai;
      target.locationCount = static_cast<std::int32_t>(item.files.size());
      // The request gets its own copy because the item's list is freed below, while the report
      // reads the requests after the loop.
      target.locations = CopyLocationList(ctx, item.files);
      work.FillTargetStep(ctx, item, target);
      flow.steps.push_back(std::move(target));
    }
    if (!wentWell) ++failed;
    FreeLocationList(ctx, item.files);
    if (run.automaticNames == 1) AdvanceProgress(ctx, 0, 0, 0, selected - remaining);
  }
  if (runFlag == 0) *status = 0;
  else if (runFlag == 2) *status = 2;

  int writeToFile = Prefs().FullCopyReport == 1 || Prefs().PerConversionReport == 1 ? 1 : 0;
  const FileNameRecord reportName = AkaiRunReportName(ctx, work, run, &writeToFile);
  EventObject* report = PushEventObject(ctx, current, depth, kPromptScreenType);
  // Items never begun count only in selected: 10 selected, stopped after 4 with 1 failed, gives 3
  // processed.
  const int processed = attempted - failed;
  const ProcessReportCounts counts{.selected = selected, .processed = processed, .processedWithRelated = processed};
  r = work.calls.WriteProcessReport(ctx, 0, requests, counts, writeToFile, reportName, report);
  if (r.ok()) ChooseFromList(ctx, report, Format("REPORT: CONVERSION %s TO %s", run.sourceLong.c_str(),
                                                 run.targetLong.c_str()));
  current = PopEventObject(ctx, report, depth);
  FreeRequestList(ctx, requests);
  if (!r.ok()) {
    // r.code becomes the last part of the reason, so code 12 reads 1.12. A failed report sets the
    // status to 2 even after a cancelled run.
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

} // namespace qorv
