/*
 * Takes the key areas selected on a sampler's key list and writes their samples to WAV files, then
 * shows a report. A run resolves the display names, checks the selection and plans which voices
 * and files each area needs before any preference screen is shown. The areas are then unloaded in
 * list order, either in batch under one shared progress level or with a file-name screen per file.
 * The areas share the destination folder, the counters and the outcome, and an outcome other than
 * Done ends the loop. What happened to an area is kept as one process request, and the report is
 * built from those requests even after a cancel or a failure.
 */
#include "link/key_unload_flow.h"

#include <algorithm>
#include <array>
#include <vector>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "browse/file_name_screen.h"
#include "catalogue/display_names.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/file_name_proposal.h"
#include "files/unique_names.h"
#include "link/key_unload.h"
#include "link/link_model.h"
#include "link/preset_retrieval.h"
#include "link/unload_report.h"
#include "platform/time.h"
#include "prefs/date_format.h"
#include "prefs/extension_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "prefscreens/automation_preferences.h"
#include "prefscreens/file_and_unload_choices.h"
#include "prefscreens/use_preferences.h"
#include "prefscreens/wav_loop_screens.h"
#include "process/automation_level.h"
#include "process/process_records.h"
#include "process/target_location.h"
#include "records/file_name_request.h"
#include "records/sampler_link.h"
#include "screen/choice_list.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_lines.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// The plan is stored at the index of the area's first selected line; the entries of the area's
// other lines keep these defaults.
struct AreaPlan {
  // Set to 1 when more than one line of the area was selected; the area is then named by its first
  // and last key instead of the single selected key.
  int range = 0;
  int truncated = 0;
  int files = 0;
  // The voice or voices of each file: 0 primary, 1 secondary, 2 both in one stereo file, -1
  // unused. Only the first `files` entries may index the label and suffix tables.
  std::array<int, 2> choice{-1, -1};
  int loops = 0;
};

// The result record goes through r because the text is the return value, so a caller has to check
// r's code before using the name.
std::string UnloadName(CallContext& ctx, SamplerType type, int form, int keep, ResultRecord* r) {
  std::string name;
  *r = GetSamplerTypeName(ctx, type, {.wording = {.form = form, .caseMode = kAllCapitals, .keepPunctuation = keep}},
                          nullptr, &name, nullptr);
  return name;
}

std::string NoteText(CallContext& ctx, int key) {
  std::string name;
  FormatNoteName(ctx, key, &name);
  return name;
}

// The preference steps before the first unload of a fetch; 1 to go on.
int RunUnloadPreferenceSteps(CallContext& ctx, EventObject*& current, int* depth, SamplerType samplerType, int* truncatedChoice,
                             LocationRecord& destination) {
  // st carries the answer of one step into the next: 1 moves forward, 2 is an error, anything else
  // moves back. A step that shows no screen leaves st alone, so a user going back from step 5
  // passes over skipped steps in the same direction instead of bouncing forward again.
  int step = 1, st = 1;
  while (step >= 1 && step <= 5) {
    // Remembers the direction in which the step was entered; the automation step needs it.
    const int before = st;
    switch (step) {
    case 1:
      if (Prefs().AskAutomationLevel == 1 || Prefs().ShowUsePreferencesScreen == 1) {
        int level = -1;
        bool shown = false;
        if (Prefs().AskAutomationLevel == 1) {
          // The flags are packed as bit 0 for target locations, bit 1 for partial files and bit 2
          // for problems. A value of 5 therefore means target locations and problems are automatic
          // and partial files are not.
          const int bits = Prefs().AutomaticProcessingFlags;
          AutomationFlags automation{bits & 1, (bits >> 1) & 1, (bits >> 2) & 1};
          current = SelectAutomationLevel(ctx, current, depth, 5, &automation, &level, &st);
          if (st == 1)
            Prefs().AutomaticProcessingFlags =
                automation.targetLocations + 2 * automation.partialFiles + 4 * automation.problems;
          shown = true;
        }
        // The second screen follows when the first was not shown, or when the first was confirmed
        // with a level other than 0 and 1.
        if (Prefs().ShowUsePreferencesScreen == 1 && (!shown || (st == 1 && level != 0 && level != 1)))
          current = AskUsePreferences(ctx, 5, current, depth, NumberAsOutcome(&st).get());
      }
      break;
    case 2:
      if (Prefs().ReviewCopyConversion == 1 && LinkModelOf(samplerType).truncatesSamples) {
        int choice = UnloadTruncatedChoiceOf(samplerType);
        current =
            ChooseTruncatedSampleUnload(ctx, current, depth, &choice, 0, samplerType, 0, NumberAsOutcome(&st).get());
        // The choice is handed over only on confirmation, so going back leaves the caller's value
        // as it was.
        if (st == 1) *truncatedChoice = choice;
      }
      break;
    case 3:
      if (Prefs().ReviewCopyConversion == 1)
        current = EditLoopConversionPreferences(ctx, current, depth, 2, 2, kSamplerAny, NumberAsOutcome(&st).get());
      break;
    case 4:
      if (Prefs().ReviewAutomation == 1) {
        AutomationAnswers answers;
        int shown = 0;
        current = DefineAutomationPreferences(ctx, current, depth,
                                              {.imageType = kImageTypeNone,
                                               .targetCode = kTargetWavFiles,
                                               .codeGiven = 1,
                                               .askTargets = 1,
                                               .askConflicts = 1},
                                              &answers, &shown, NumberAsOutcome(&st).get());
        // When no screen appeared while the user was moving back, the direction is restored, since
        // the call may have set st to 1 and would otherwise send the user forward again.
        if (shown == 0 && before != 1) {
          st = before;
        } else if (st == 1) {
          // This screen answers for targets and conflicts only, so bit 1 is read back and kept.
          // With old flags 2 and both answers 1, the result is 1 + 2 + 4 = 7.
          const int bit1 = (Prefs().AutomaticProcessingFlags >> 1) & 1;
          Prefs().AutomaticProcessingFlags = (answers.targets & 1) + 2 * bit1 + 4 * (answers.conflicts & 1);
        }
      }
      break;
    case 5: {
      // The screen works on a copy, so a destination that was edited but not confirmed does not
      // reach the unload.
      LocationRecord copy = destination;
      ResultRecord result = InitResultRecord();
      int shown = 0;
      // Asked for whatever the automation: the file-name screens of a
      // manual unload name the files, not where they go.
      current = SelectTargetLocation(ctx, current, depth,
                                     {.imageType = kImageTypeWav,
                                      .samplerType = kSamplerWav,
                                      .userChoosesFolders = 1},
                                     &copy, &result, &shown, &st);
      if (st == 1) destination = copy;
      break;
    }
    }
    if (st == 2) return 2;
    // Going back from step 1 gives step 0, which ends the loop and is returned as 0, a cancel;
    // confirming step 5 gives 6, which is returned as 1.
    step += st == 1 ? 1 : -1;
  }
  return step > 5 ? 1 : 0;
}

// What one key area's unload gathers for its request.
struct AreaUnload {
  std::string itemTitle, keyText;
  // 1 shows a failure on its own screen, 0 keeps it silent because problems are handled
  // automatically, and 2 means the file-name screen failed and no further result screen is wanted.
  // Both 1 and 2 are passed on to the report.
  int showErrors = 1;
  int outcome = 1; // 1 unloaded, 0 cancelled, 2 error
  ResultRecord result = InitResultRecord();
  LocationList written;
  // Indexed by the file's position in the plan, not by voice: an area with only a secondary voice
  // uses entry 0.
  std::array<int, 2> loopsWritten{0, 0};
  int truncatedValue = 0;
  int loopsValue = 0;
};

// This table and the suffixes below are indexed by the plan's choice, so the order primary,
// secondary, both must stay the same in both.
const char* const kUnloadVoiceLabels[] = {"PRI", "SEC", "PRI and SEC"};
const char* const kUnloadSuffixes[] = {"_PRI", "_SEC", ""};

// One unload of the selected key areas to WAV files: the areas share the
// names, the plan, the destination and the counts of the report, so each
// step is a member.
class KeySampleUnloadRun {
public:
  KeySampleUnloadRun(CallContext& ctx, EventObject* current, int* depth, const KeyUnloadRequest& args,
                     FlowOutcome* status)
      : ctx_(ctx), current_(current), depth_(depth), a_(args), status_(status) {}

  EventObject* Run();

private:
  EventObject* FailShown(const ResultRecord& failure);
  bool NameSampler();
  void PlanAreas();
  void BeginBatchProgress();
  void UnloadArea(std::size_t i, char state);
  void WarnNoVoices(AreaUnload& u, char state);
  void UnloadFile(std::size_t i, int f, AreaUnload& u);
  bool AskWavFileName(int choice, const UniqueNameRequest& unique, AreaUnload& u, FileNameRecord& file);
  void AskAfterFailure(AreaUnload& u);
  void RecordWrittenFiles(ProcessFlow& flow, const AreaPlan& p, const AreaUnload& u);
  void ShowReport();

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  // The request is copied, but its target and port pointers still refer to the caller's objects,
  // which must outlive the run.
  const KeyUnloadRequest a_;
  FlowOutcome* status_;

  int truncatedChoice_ = 0;
  ResultRecord r_ = InitResultRecord();
  std::string wavDisplay_, wavTag_;
  LocationRecord destination_;
  SamplerLinkContext context_;
  SamplerStatus st_;
  SamplerType type_{};
  std::string display_, fileName_, tag_, preset_;
  std::vector<ScreenLine> lines_;
  std::size_t n_ = 0;
  // plan_, names_ and the first n_ entries of lines_ run in parallel: the same index means the
  // same key in context_.keys.
  std::vector<AreaPlan> plan_;
  std::vector<std::array<std::string, 2>> names_;
  // plannedSamples_ counts voices rather than files, so a stereo file adds 2, just as two mono
  // files do. done_ has to count in the same unit, because the two are compared and drive the
  // progress display.
  int selectedAreas_ = 0, plannedSamples_ = 0;
  int bits_ = 0;
  bool batch_ = false;
  RequestList items_;
  int processed_ = 0, done_ = 0;
};

// Ends a run that fails before the first area: it sets the outcome and returns the event object
// that Run must hand back in turn.
EventObject* KeySampleUnloadRun::FailShown(const ResultRecord& failure) {
  *status_ = FlowOutcome::Failed;
  return ShowResultScreen(ctx_, failure, current_, 0, depth_);
}

EventObject* KeySampleUnloadRun::Run() {
  *status_ = FlowOutcome::Done;
  truncatedChoice_ = UnloadTruncatedChoiceOf(a_.samplerType);
  wavDisplay_ = UnloadName(ctx_, kSamplerWav, 1, 1, &r_);
  if (r_.code != 0) return FailShown(r_);
  wavTag_ = UnloadName(ctx_, kSamplerWav, 0, 0, &r_);
  if (r_.code != 0) return FailShown(r_);
  InitLocation(ctx_, &destination_);
  destination_.status = 1;
  destination_.imageType = kImageTypeNone;
  const LocationRecord* target = a_.target;
  // An empty path and "-" both mean that the caller has no folder yet; the preferred WAV folder is
  // used then.
  destination_.fullPath = target != nullptr && !target->fullPath.empty() && target->fullPath != "-"
                              ? target->fullPath
                              : GetTypeFolder(ctx_, kImageTypeWav);
  static constexpr std::array<std::int32_t, 1> kTypes{kUnloadKeyListType};
  int count = 0, checked = 0;
  EventObject* list = CheckItemSelection(ctx_, current_,
                                         {.subcode = 1053, .wantedTypes = kTypes, .noun = nullptr,
                                          .samplerType = kSamplerEmaxII,
                                          .reserved = 1, .noListMode = kReportFatal, .noneSelectedMode = kReportFatal,
                                          .tooManyMode = kReportNone, .maxSelected = -1, .showFlag = 1},
                                         &count, &checked, nullptr);
  if (list == nullptr || checked != 1) {
    *status_ = checked == 1 ? FlowOutcome::Done : FlowOutcome::Failed;
    if (current_ != nullptr) current_->key = 0;
    return current_;
  }
  if (list->source.contexts && list->source.contexts->link) context_ = *list->source.contexts->link;
  if (!NameSampler()) return FailShown(r_);
  // The run marks its own copy of the lines, so turning selections into state codes does not
  // change the list on the screen.
  lines_ = list->lines;
  PlanAreas();
  if (a_.askSettings == 1) {
    const int steps = RunUnloadPreferenceSteps(ctx_, current_, depth_, type_, &truncatedChoice_, destination_);
    if (steps != 1) {
      *status_ = steps == 2 ? FlowOutcome::Failed : FlowOutcome::Cancelled;
      return current_;
    }
  }
  // Read only after the preference steps, because those can change the flags. From here on the run
  // uses this copy.
  bits_ = Prefs().AutomaticProcessingFlags;
  batch_ = (bits_ & 1) != 0;
  if (batch_) BeginBatchProgress();
  for (std::size_t i = 0; i < n_ && *status_ == FlowOutcome::Done; ++i) {
    // Areas without a usable voice carry a state from 2 to 4 and are processed as well, so that
    // they appear in the report with their reason.
    const char state = lines_[i].selected;
    if (state != 0) UnloadArea(i, state);
  }
  // The folder last used goes back to the caller, so a folder changed on a file-name screen can
  // serve as the start of the next unload. This also happens when the loop was cut short.
  if (target != nullptr && !destination_.fullPath.empty() && destination_.fullPath != "-") *a_.target = destination_;
  ShowReport();
  if (current_ != nullptr) current_->key = 0;
  return current_;
}

// The linked sampler's names and its current preset; false with the failure
// in r_.
bool KeySampleUnloadRun::NameSampler() {
  st_ = context_.status;
  type_ = st_.samplerType;
  // The display name keeps its punctuation for screens and the report, while the other two drop it
  // because they become parts of file names.
  display_ = UnloadName(ctx_, type_, 1, 1, &r_);
  if (r_.code != 0) return false;
  fileName_ = UnloadName(ctx_, type_, 1, 0, &r_);
  if (r_.code != 0) return false;
  tag_ = UnloadName(ctx_, type_, 0, 0, &r_);
  if (r_.code != 0) return false;
  SamplerTypeInfo info;
  if ((r_ = GetSamplerTypeInfo(ctx_, type_, -1, &info)).code != 0) return false;
  // The preset number is padded to the width of the highest one. With 100 presets counted from 0
  // the highest is 99 and preset 5 gives P05; counted from 1 it is 100 and gives P005.
  const int highest = std::max(1, info.MaxPresets + info.FirstPresetNumber - 1);
  preset_ = Format("P%s %s", FormatZeroPaddedNumber(ctx_, st_.currentPreset, static_cast<int>(Format("%d", highest).size())).c_str(),
                   StripCharacter(ctx_, st_.presetName, ' ', 1).c_str());
  return true;
}

// One plan per selected key area: its range of keys, the voices it holds
// and the files it becomes; the line's mark says why an area has none.
void KeySampleUnloadRun::PlanAreas() {
  std::vector<ScreenLine>& lines = lines_;
  const std::vector<SamplerKeyRecord>& keys = context_.keys;
  const int unloadMode = a_.unloadMode;
  // Lines and keys are paired by index, so anything beyond the shorter of the two is left out.
  n_ = std::min(lines.size(), keys.size());
  const std::size_t n = n_;
  plan_.assign(n, AreaPlan{});
  names_.assign(n, {});
  // Each pass handles a whole area and then jumps past it, so an area selected on several lines is
  // unloaded once. Keys of one area are expected to be adjacent, since the search for its ends
  // stops at the first different area number.
  for (std::size_t i = 0; i < n;) {
    if (lines[i].selected != 1) {
      lines[i].selected = 0;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end + 1 < n && keys[end + 1].keyAreaNumber == keys[i].keyAreaNumber) ++end;
    std::size_t begin = i;
    while (begin > 0 && keys[begin - 1].keyAreaNumber == keys[i].keyAreaNumber) --begin;
    AreaPlan& p = plan_[i];
    for (std::size_t j = begin; j <= end; ++j)
      if (j != i && lines[j].selected == 1) {
        lines[j].selected = 0;
        p.range = 1;
      }
    const std::string low = NoteText(ctx_, p.range ? keys[begin].keyNumber : keys[i].keyNumber);
    const std::string high = NoteText(ctx_, p.range ? keys[end].keyNumber : keys[i].keyNumber);
    for (std::size_t j = begin; j <= end; ++j) names_[j] = {low, high};
    ++selectedAreas_;
    const SamplerKeyRecord& k = keys[i];
    // A voice number of 255 marks a layer without a voice.
    const bool pri = k.voices[0].voiceNumber != 255, sec = k.voices[1].voiceNumber != 255;
    // The states are 1 to unload, 2 for a missing primary voice, 3 for a missing secondary voice
    // and 4 for no voice at all. In modes 0 and 1 one voice is enough to go on.
    char state = 1;
    if (unloadMode == 2 && !pri) state = 2;
    else if (unloadMode == 3 && !sec) state = 3;
    else if (!pri && !sec) state = 4;
    lines[i].selected = state;
    if (state == 1) {
      // Modes 0 and 1 take whichever voices exist, mode 2 the primary and mode 3 the secondary.
      // The truncation and loop marks below look only at voices that are really used.
      const bool usesPri = unloadMode <= 1 ? pri : unloadMode == 2;
      const bool usesSec = unloadMode <= 1 ? sec : unloadMode == 3;
      p.truncated = LinkModelOf(type_).truncatesSamples &&
                            ((usesPri && k.samples[0].truncated == 1) || (usesSec && k.samples[1].truncated == 1))
                        ? 1
                        : 0;
      p.loops = (usesPri && (k.samples[0].sustainLoopOn == 1 || k.samples[0].releaseLoopOn == 1)) ||
                        (usesSec && (k.samples[1].sustainLoopOn == 1 || k.samples[1].releaseLoopOn == 1))
                    ? 1
                    : 0;
      // Truncated areas are judged by their own stereo field, because two voices that pair up as
      // full samples need not pair up once they are cut.
      const bool stereo = (p.truncated == 0 && (k.stereoVoice == 1 || k.stereoVoice == 2)) ||
                          (p.truncated == 1 && (k.stereoTruncation == 1 || k.stereoTruncation == 2));
      // Only mode 0 joins a pair into one file; mode 1 writes the same two voices as separate mono
      // files.
      if (unloadMode == 0 && stereo && pri && sec) {
        p.files = 1, p.choice = {2, -1};
      } else if (unloadMode <= 1) {
        // The file count doubles as the next free index. With both voices the choices become 0 and
        // 1; with only a secondary voice the first file gets choice 1.
        if (pri) p.choice[static_cast<std::size_t>(p.files++)] = 0;
        if (sec) p.choice[static_cast<std::size_t>(p.files++)] = 1;
      } else {
        p.files = 1, p.choice = {unloadMode == 2 ? 0 : 1, -1};
      }
      plannedSamples_ += p.choice[0] == 2 ? 2 : p.files;
    }
    i = end + 1;
  }
}

void KeySampleUnloadRun::BeginBatchProgress() {
  BeginProgressLevel(ctx_, Format("UNLOADING %s SAMPLES", display_.c_str()),
                     Format(plannedSamples_ == 1 ? "Unloading sample from selected key(s) of %s preset %s"
                                                 : "Unloading samples from selected key(s) of %s preset %s",
                            display_.c_str(), preset_.c_str()),
                     "This will take a while", 1, 0);
  ShowProgressLevel(ctx_, 0);
  // One step spans all planned samples, so the areas of a batch move a single bar forward through
  // done_.
  BeginProgressStep(ctx_, 0, 0, plannedSamples_, 1000);
}

// A selected key area: its files unloaded, or why not, as one request of the
// report.
void KeySampleUnloadRun::UnloadArea(std::size_t i, char state) {
  const AreaPlan& p = plan_[i];
  AreaUnload u;
  // The title is built before the counter goes up, hence the + 1; the first of three areas reads
  // 1/3.
  u.itemTitle = Format("PROCESSING ITEM %d/%d", processed_ + 1, selectedAreas_);
  u.showErrors = (bits_ & 4) != 0 ? 0 : 1;
  ++processed_;
  u.keyText = p.range ? Format("keys %s-->%s", names_[i][0].c_str(), names_[i][1].c_str())
                      : Format("key %s", names_[i][0].c_str());
  ProcessRequest request = NewProcessRequest(ctx_);
  request.flow = NewProcessFlow(ctx_);
  ProcessFlow& flow = *request.flow;
  // This is the position in the key list, which differs from the running number in the title when
  // lines above were not selected.
  flow.itemNumber = static_cast<std::int32_t>(i + 1);
  ProcessStep main = NewProcessStep(ctx_);
  main.state = 2;
  main.imageType = kImageTypeNone;
  main.mediumClass = -2;
  main.samplerType = type_;
  std::string prefix = "No ", noun = "samples";
  // The code tells the report what was asked for: 0 a stereo pair in one file, 1 both voices in
  // two files, 2 primary, 3 secondary, 4 nothing.
  int code = 4;
  if (state == 1) {
    if (p.choice[0] == 2 || p.files == 2) prefix = "PRI and SEC ", noun = "samples", code = p.choice[0] == 2 ? 0 : 1;
    else if (p.choice[0] == 0) prefix = "PRI ", noun = "sample", code = 2;
    else prefix = "SEC ", noun = "sample", code = 3;
  }
  main.number = code;
  main.name = Format("%s%s on %s:%s", prefix.c_str(), noun.c_str(), u.keyText.c_str(), preset_.c_str());
  flow.step = main;
  if (state != 1) {
    WarnNoVoices(u, state);
  } else {
    // The truncated part is taken only when the user chose it and the area has a truncated voice;
    // other areas unload in full.
    u.truncatedValue = truncatedChoice_ == 1 ? p.truncated : 0;
    u.loopsValue = Prefs().ConvertLoopsFrom == 1 ? p.loops : 0;
    for (int f = 0; f < p.files; ++f) {
      const int choice = p.choice[static_cast<std::size_t>(f)];
      // Counted before the download, because the batch progress share is worked out from done_,
      // and also for files skipped after a failure. If the primary file of a pair fails, the
      // secondary still counts as dealt with and is not announced as remaining work.
      done_ += choice == 2 ? 2 : 1;
      if (u.outcome == 1) UnloadFile(i, f, u);
    }
    if (u.outcome != 1) AskAfterFailure(u);
    if (batch_) AdvanceProgress(ctx_, 0, 0, 0, done_);
  }
  flow.runState.state = u.outcome == 1 ? 1 : 0;
  flow.runState.index = u.outcome;
  flow.runState.result = u.outcome == 1 ? InitResultRecord() : u.result;
  flow.runState.counter = u.showErrors == 1 || u.showErrors == 2 ? 1 : 0;
  flow.runState.trailing = 0;
  // Files written before a later one failed are recorded too, so an area can be reported as failed
  // and still list its first file.
  if (!u.written.empty()) RecordWrittenFiles(flow, p, u);
  items_.push_back(std::move(request));
}

void KeySampleUnloadRun::WarnNoVoices(AreaUnload& u, char state) {
  const std::string& keyText = u.keyText;
  const std::string warning = state == 2   ? Format("There is no primary voice on %s.", keyText.c_str())
                              : state == 3 ? Format("There is no secondary voice on %s.", keyText.c_str())
                                           : Format("There are no voices on %s.", keyText.c_str());
  // In batch nothing waits for a key; the warning then reaches the user through the report alone.
  if (!batch_) {
    int promptDepth = *depth_;
    EventObject* prompt = PushEventObject(ctx_, current_, &promptDepth, kPromptScreenType);
    SetScreenLine(*prompt, 1, warning);
    SetScreenLine(*prompt, 2, Format("It is not possible to download samples from %s.", keyText.c_str()));
    SetScreenLine(*prompt, 3, "Press any key to continue...");
    ShowSkippablePrompt(ctx_, prompt, Format("%s - WARNING", u.itemTitle.c_str()));
    (void)PopEventObject(ctx_, prompt, &promptDepth);
  }
  // The area counts as not unloaded, but the run's outcome stays Done, so the next area follows
  // without a question.
  u.outcome = 2;
  u.result = MakeResult(1648, 'W', warning);
}

// One WAV file of an area: a unique name, the user's name unless in batch,
// and the download.
void KeySampleUnloadRun::UnloadFile(std::size_t i, int f, AreaUnload& u) {
  const int choice = plan_[i].choice[static_cast<std::size_t>(f)];
  UniqueNameRequest unique;
  InitUniqueNameRequest(ctx_, &unique);
  unique.kind = 1;
  unique.folderImageType = kImageTypeWav;
  unique.useFolderText = 1;
  unique.folderText = destination_.fullPath;
  unique.extensionImageType = kImageTypeWav;
  unique.extensionVariant = -1;
  // The parts are sampler, preset, note and voice, as in NAME_P05 STRINGS_note_SEC before unsafe
  // characters are dealt with. For a range the note is the lowest key. The voice suffix keeps the
  // two mono files of an area apart; a stereo file has none.
  unique.baseName = MakeSafeFileNameTrimmed(
      ctx_, 0, Format("%s_%s_%s%s", fileName_.c_str(), preset_.c_str(), names_[i][0].c_str(), kUnloadSuffixes[choice]));
  unique.numberPlacement = 1;
  r_ = GenerateUniqueFileName(ctx_, &unique);
  FileNameRecord file;
  if (r_.code != 0) {
    u.outcome = 2, u.result = r_;
  } else if (unique.found != 1) {
    u.outcome = 2;
    u.result = MakeResult(1649, 'E',
                          Format("It's not possible to determine a unique file name for the %s file. You may have to clean up or change the destination folder.",
                                 wavDisplay_.c_str()));
  } else {
    file = unique.resultRecord;
  }
  const bool stereo = choice == 2;
  // The helper has already set the area's outcome when it returns false, so nothing more is
  // recorded here.
  if (u.outcome == 1 && !batch_ && !AskWavFileName(choice, unique, u, file)) return;
  if (u.outcome != 1) return;
  int share = 1000;
  if (!batch_) {
    int extension = 0;
    const std::string working = CopyNameWithoutExtension(ctx_, file.location.name, &extension);
    const NameDisplaySettings& look = PrefTables().FileNameDisplay;
    BeginProgressLevel(ctx_, Format("%s - UNLOADING %s SAMPLE", u.itemTitle.c_str(), display_.c_str()),
                       Format(stereo ? "QORV is downloading %s samples to %s file" : "QORV is downloading %s sample to %s file",
                              kUnloadVoiceLabels[choice], wavDisplay_.c_str()),
                       ShortenWithDisplayMode(ctx_, look, working, 75),
                       1, 0);
    ShowProgressLevel(ctx_, 0);
  } else {
    // In batch the file gets only its part of the shared bar, found from the samples counted so
    // far including this one; a manual unload opens a progress level of its own for each file.
    share = CountProgressCells(ctx_, 0, 0, done_);
  }
  KeySampleUnload unload;
  unload.layerSelection = choice;
  unload.linkSamplerType = type_;
  unload.medium = a_.medium;
  unload.file = file;
  unload.truncatedPart = u.truncatedValue;
  unload.writeLoops = u.loopsValue;
  // The pointer leads into the area's record, which outlives this call; the report step reads the
  // flag later.
  unload.loopsWritten = &u.loopsWritten[static_cast<std::size_t>(f)];
  unload.progressOn = 1;
  unload.share = share;
  r_ = DownloadKeySampleToWav(ctx_, *a_.port, st_, context_.keys[i], unload);
  if (r_.code != 0) {
    u.outcome = 2, u.result = r_;
    return;
  }
  // Reached only after a successful download, so the written list holds no failed file. The slot
  // keeps which voice or pair the file contains.
  LocationRecord loc = file.location;
  loc.slot = choice;
  u.written.push_back(loc);
}

// The file-name screen of one WAV file; false when it was left or failed.
bool KeySampleUnloadRun::AskWavFileName(int choice, const UniqueNameRequest& unique, AreaUnload& u,
                                        FileNameRecord& file) {
  const bool stereo = choice == 2;
  FileNameRequest ask;
  InitFileNameRequest(ctx_, &ask);
  ask.proposal = file;
  GetNamingFields(ctx_, unique, &ask);
  std::string title = Format("%s - PLEASE SPECIFY A %s FILE NAME FOR THE\n%s", u.itemTitle.c_str(), wavDisplay_.c_str(),
                             Format(stereo ? "%s SAMPLES ON %s OF PRESET %s" : "%s SAMPLE ON %s OF PRESET %s",
                                    kUnloadVoiceLabels[choice], u.keyText.c_str(), preset_.c_str())
                                 .c_str());
  // The cast to unsigned char is required, since toupper is undefined for negative values and a
  // preset name may hold characters above 127.
  for (char& ch : title) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  ask.title = title;
  ask.titleKind = 2;
  ask.purposeText = u.itemTitle;
  ask.kindText = "target";
  ask.nounText = Format("%s file name", wavDisplay_.c_str());
  ask.confirmCancel = 1;
  ask.cancelQuestion = "Are you sure you want to cancel the sample download process ?";
  ask.introLine1 = Format(stereo ? "Ready to download %s samples from preset %s" : "Ready to download %s sample from preset %s",
                          kUnloadVoiceLabels[choice], preset_.c_str());
  ask.introLine2 = Format(stereo ? "on %s to a STEREO %s file." : "on %s to a MONO %s file.", u.keyText.c_str(),
                          wavDisplay_.c_str());
  ResultRecord asked = InitResultRecord();
  int answer = 0;
  current_ = RunFileNameScreen(ctx_, current_, depth_, &ask, a_.overviewState, {}, &asked, &answer);
  if (answer == 1) {
    // The user may have changed both name and folder, so the record is rebuilt from the answer.
    // The new folder becomes the destination, and the next file is proposed there.
    BuildFileNameRecord(ctx_, ask.proposal.location, &file);
    destination_.fullPath = file.folder;
    return true;
  }
  // Answer 0 is the user's cancel and carries no error. Any other value is a failure of the
  // screen, marked with 2 so that it is not shown a second time.
  if (answer == 0) u.outcome = 0;
  else u.outcome = 2, u.result = asked, u.showErrors = 2;
  return false;
}

// A cancelled or failed area: its failure shown, and with work left the
// question whether the rest goes on.
void KeySampleUnloadRun::AskAfterFailure(AreaUnload& u) {
  if (u.showErrors == 1 && u.outcome == 2) current_ = ShowResultScreen(ctx_, u.result, current_, 0, depth_);
  // Samples are checked besides areas, although areas without voices add no planned samples.
  // Without work left there is nothing to cancel, and the run ends with its outcome unchanged.
  const bool workLeft = selectedAreas_ > processed_ || plannedSamples_ > done_;
  if (!workLeft || (bits_ & 4) != 0) return;
  // With 1 the user is asked, with 0 the run stops at once as cancelled or failed, and with any
  // other value it goes on to the next area. Automatic handling of problems has already returned
  // above.
  const int escape = Prefs().EscapeWithPendingRequests;
  if (escape == 1) {
    // The prompt is pushed on a copy of the depth, so the run's own depth is untouched once the
    // prompt is popped.
    int promptDepth = *depth_;
    EventObject* prompt = PushEventObject(ctx_, current_, &promptDepth, kPromptScreenType);
    SetScreenLine(*prompt, 1, u.outcome == 0 ? "You cancelled the download of the current sample."
                                             : "An error occured during the download of the current sample.");
    SetScreenLine(*prompt, 2, "Do you want to cancel all remaining downloads ?");
    SetScreenLine(*prompt, 3, Format("(still %d selected key areas and %d samples to go)", selectedAreas_ - processed_,
                                     plannedSamples_ - done_));
    SetScreenLine(*prompt, 4, "Press [Y]es to cancel or any other key to continue.");
    AskYesNo(ctx_, prompt, Format("%s - PLEASE CONFIRM", u.itemTitle.c_str()));
    if (prompt->key == 'D') {
      u.outcome = 0;
      *status_ = FlowOutcome::Cancelled;
    }
    (void)PopEventObject(ctx_, prompt, &promptDepth);
    if (batch_) AdvanceProgress(ctx_, 1, 0, 0, done_);
  } else if (escape == 0) {
    *status_ = u.outcome == 0 ? FlowOutcome::Cancelled : FlowOutcome::Failed;
  }
}

// The files written, as the step after the area's own, with the loops they
// carry.
void KeySampleUnloadRun::RecordWrittenFiles(ProcessFlow& flow, const AreaPlan& p, const AreaUnload& u) {
  // Needs the area's own step to be set already, which UnloadArea does before it unloads. The
  // state drops from 2 to 1 once at least one file exists.
  flow.step->state = 1;
  ProcessStep files = NewProcessStep(ctx_);
  files.state = 1;
  files.imageType = kImageTypeWav;
  int kind = 12;
  if (GetImageTypeObjectKind(ctx_, kImageTypeWav, kind).code != 0) kind = 12; // a missing kind is only a label
  files.mediumClass = kind;
  files.samplerType = kSamplerWav;
  files.locationCount = static_cast<std::int32_t>(u.written.size());
  files.locations = u.written;
  const std::array<int, 2>& loopsWritten = u.loopsWritten;
  // For two files, 999 means both carry loops, 998 only the first, 997 only the second and -1
  // neither. A single file uses just 999 or -1. If the second download failed, its flag is
  // normally still 0 and the result is 998 or -1.
  if (p.files == 2) files.number = loopsWritten[0] && loopsWritten[1] ? 999 : loopsWritten[0] ? 998 : loopsWritten[1] ? 997 : -1;
  else files.number = loopsWritten[0] ? 999 : -1;
  flow.steps.push_back(files);
}

// The report of the unload, written to the log folder when the preference
// asks, and shown.
void KeySampleUnloadRun::ShowReport() {
  FileNameRecord report;
  InitFileNameRecord(ctx_, &report);
  report.folder = GetTypeFolder(ctx_, kImageTypeLog);
  report.relativeFolder = IsRelativePath(report.folder);
  // Any problem in naming the log file below only switches the file off; the report itself is
  // still built for the screen.
  int writeFile = Prefs().UnloadReport;
  std::string extension;
  if (GetFileExtensions(ctx_, kImageTypeNone, 0, 0, extension).code != 0) writeFile = 0;
  report.extension = extension;
  report.baseName = "X";
  report.location.status = 1;
  report.location.imageType = kImageTypeNone;
  ComposeFileRecordNames(ctx_, &report);
  plat::SystemTime utc, local;
  plat::GetSystemTime(&utc);
  // If the conversion to local time fails, UTC is used, so the log name still gets a time.
  if (plat::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) == plat::FALSE) local = utc;
  int fits = 0;
  if (SetFileNamePart(ctx_, Format("QORVUNLOAD%s2%sLOG_%s", tag_.c_str(), wavTag_.c_str(), FormatSystemTime(ctx_, 0, local).c_str()),
                      kNamePartBase, &report, &fits)
          .code != 0)
    writeFile = 0;
  int reportDepth = *depth_;
  // The screen object must exist before the report is written, because the report fills it with
  // its lines. Both branches below pop it again.
  EventObject* screen = PushEventObject(ctx_, current_, &reportDepth, kPromptScreenType);
  // The counters are passed in the order selected areas, processed areas, planned samples, samples
  // done; after an early stop they show how far the run came.
  r_ = WriteUnloadReport(ctx_, items_, {selectedAreas_, processed_, plannedSamples_, done_}, writeFile, report, screen);
  if (r_.code != 0) {
    (void)PopEventObject(ctx_, screen, &reportDepth);
    *status_ = FlowOutcome::Failed;
    current_ = ShowResultScreen(
        ctx_,
        MakeResult(1650, 'E',
                   Format("Due to an unexpected error the report containing the %s sample unload results to %s files can not be displayed. Reasoncode = 1.%d",
                          display_.c_str(), wavDisplay_.c_str(), r_.code)),
        current_, 0, depth_);
  } else {
    ChooseFromList(ctx_, screen, Format("REPORT: UNLOAD OF %s SAMPLES TO %s FILES", display_.c_str(), wavDisplay_.c_str()));
    (void)PopEventObject(ctx_, screen, &reportDepth);
  }
}

} // namespace

// Looks up the preference for this sampler type. A run starts with it, and it stays in force when
// the preference steps are skipped.
int UnloadTruncatedChoiceOf(SamplerType samplerType) {
  return PrefTables().UnloadTruncatedSamples[SamplerTableIndex(samplerType)];
}

// Each call builds a fresh run, so no counters or plans carry over. Between calls only the
// caller's target location and the preferences persist. The returned event object replaces the one
// passed in, as screens may have changed it.
EventObject* UnloadKeySamplesToWav(CallContext& ctx, EventObject* current, int* depth,
                                   const KeyUnloadRequest& request, FlowOutcome* outcome) {
  KeySampleUnloadRun run(ctx, current, depth, request, outcome);
  return run.Run();
}

} // namespace qorv
