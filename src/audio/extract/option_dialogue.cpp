/*
 * Runs the option screens as a small state machine: Run keeps a step number and a direction, calls
 * the handler of the step and goes on, back or out by its answer. Prepare has to come first,
 * because it collects the selected sampler types and the starting target that later steps read.
 * The handlers work on copies of the caller's rows, flags and target, and Finish writes these back
 * once the walk has passed the last step. Preferences do not wait for that: AskAutomation stores
 * them as soon as its screen is confirmed, even if a later step is cancelled.
 */
#include "audio/extract/option_dialogue.h"

#include <vector>

#include "audio/extract/extraction_screens.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "prefscreens/automation_preferences.h"
#include "link/device_port_selection.h"
#include "prefscreens/sample_amplification.h"
#include "prefscreens/sample_settings_screens.h"
#include "prefscreens/wav_loop_screens.h"
#include "process/target_location.h"
#include "screen/event_object.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Has to equal the highest case in Run: a step number above it ends the loop and leads to Finish.
constexpr int kDialogueSteps = 8;

} // namespace

namespace {

// The option dialogue, one step per screen; what the steps share lives here
// for one call.
class ExtractionOptionDialogue {
public:
  // Null answer pointers are replaced by 0 or an empty table, so the steps never test them. For
  // play the target names are fixed at 1 and the problems at 0 and neither is asked, whatever the
  // caller passed; the caller's own values are kept apart for the preference flags.
  ExtractionOptionDialogue(CallContext& ctx, EventObject* current, int* depth, int play, int settingsSource,
                           const ExtractionOptionAnswers& answers, FlowOutcome* status)
      : ctx_(ctx), current_(current), depth_(depth), play_(play), settingsSource_(settingsSource), answers_(answers),
        st_(status != nullptr ? *status : own_), p_(Prefs()),
        rows_(answers.rows != nullptr ? *answers.rows : ExtractSamplerOptionTable{}),
        callerTargets_(answers.autoTargetNames != nullptr ? *answers.autoTargetNames : 0),
        callerProblems_(answers.autoSolveProblems != nullptr ? *answers.autoSolveProblems : 0),
        autoTargets_(play == 1 ? 1 : callerTargets_),
        autoPartial_(answers.autoAcceptPartialFiles != nullptr ? *answers.autoAcceptPartialFiles : 0),
        autoProblems_(play == 1 ? 0 : callerProblems_), askTargets_(play == 1 ? 0 : 1),
        askProblems_(play == 1 ? 0 : 1),
        reviewConversion_(play == 1 ? p_.ReviewPlayConversion : p_.ReviewCopyConversion),
        reviewAutomation_(play == 1 ? p_.ReviewPlayAutomation : p_.ReviewAutomation) {}

  EventObject* Run();

private:
  // What one step's screen answered.
  struct StepAnswer {
    // Stays 0 when the called function decided by itself that no screen was needed; Run uses this
    // when walking back.
    int shown = 0;
    FlowOutcome s = FlowOutcome::Done;
    // The step does not apply at all, so Run passes over it in the current direction and leaves
    // the status alone.
    bool skipped = false;
    bool again = false; // the same step once more, for the next sampler type
  };

  bool Prepare();
  void AskAutomation(StepAnswer& a);
  void AskPerType(StepAnswer& a, FlowOutcome before);
  void AskTarget(StepAnswer& a);
  void AskDevice(StepAnswer& a);
  EventObject* Finish();

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  const int play_;
  const int settingsSource_;
  const ExtractionOptionAnswers& answers_;
  FlowOutcome own_ = FlowOutcome::Done;
  // Refers to the caller's status, or to own_ when the caller passed null, so it can be written
  // without a test.
  FlowOutcome& st_;
  Preferences& p_;
  // A working copy: a cancelled dialogue leaves the caller's table as it was.
  ExtractSamplerOptionTable rows_;
  // Declared before the auto fields because members are initialised in this order and autoTargets_
  // and autoProblems_ are computed from these two.
  const int callerTargets_, callerProblems_;
  int autoTargets_, autoPartial_, autoProblems_;
  const int askTargets_, askProblems_;
  const int reviewConversion_, reviewAutomation_;

  // What the selected sampler types name their samples by.
  std::vector<SamplerType> namedTypes_;
  std::vector<int> namedClasses_;
  int noNames_ = 0, typeCount_ = 0;
  SamplerType singleType_ = kSamplerNone;
  int fileNameStep_ = 0;
  WavNameFormats nameFormats_;
  LocationRecord target_;
  std::string device1_, device2_;

  // The walk through the steps.
  int step_ = 1;
  int typeCursor_ = 0; // the sampler type of the per-type steps
  bool forward_ = true;
};

EventObject* ExtractionOptionDialogue::Run() {
  st_ = FlowOutcome::Done;
  // On failure Prepare has already set the status and shown the result, so only the key is cleared
  // here.
  if (!Prepare()) {
    if (current_ != nullptr) current_->key = 0;
    return current_;
  }
  while (step_ >= 1 && step_ <= kDialogueSteps) {
    const FlowOutcome before = st_;
    StepAnswer a;
    switch (step_) {
    case 1: AskAutomation(a); break;
    case 2: case 5:
      AskPerType(a, before);
      // The step number stays while sampler types remain; the handler has already moved the type
      // cursor and the direction.
      if (a.again) continue;
      break;
    case 3:
      // Only a copy asks this, and only with the preference at exactly 1.
      if (play_ == 0 && p_.ReviewCopyConversion == 1) {
        current_ = EditLoopConversionPreferences(ctx_, current_, depth_, 1, 2, kSamplerAny, &a.s);
        a.shown = 1;
      } else {
        a.skipped = true;
      }
      break;
    case 4:
      if (reviewConversion_ == 1 && settingsSource_ == 1) {
        current_ = ChooseSampleSettingsSource(ctx_, current_, depth_, singleType_, 1, &a.s);
        a.shown = 1;
      } else {
        a.skipped = true;
      }
      break;
    case 6:
      if (fileNameStep_ == 1) {
        current_ = DefineWavFileNameFormat(ctx_, current_, depth_,
                                           {.generated = autoTargets_,
                                            .count = static_cast<int>(namedTypes_.size()),
                                            .samplerTypes = namedTypes_.data(),
                                            .noNames = noNames_,
                                            .show = 1},
                                           &nameFormats_, &a.shown, &a.s);
      } else {
        a.skipped = true;
      }
      break;
    case 7: AskTarget(a); break;
    case 8: AskDevice(a); break;
    default: break;
    }
    // The direction decides, so ESC on a later screen passes over inapplicable steps until it
    // meets one that does apply.
    if (a.skipped) {
      step_ += forward_ ? 1 : -1;
      continue;
    }
    // Walking back, a step that showed nothing and reports Done must not count as an answer.
    // Otherwise the walk would turn forward and bring the user back to the screen just left with
    // ESC.
    if (a.shown == 0 && !forward_ && a.s == FlowOutcome::Done) {
      st_ = before;
      --step_;
      continue;
    }
    st_ = a.s;
    if (a.s == FlowOutcome::Done) {
      forward_ = true;
      ++step_;
    } else if (a.s == FlowOutcome::Cancelled) {
      forward_ = false;
      --step_;
    } else {
      // Any other outcome ends the walk at once; 0 is below the first step, and st_ keeps the
      // reason.
      step_ = 0;
    }
    // When an answered screen leads straight into a per-type step, the cursor starts at the end
    // the walk comes from: the first type going forward, the last one going back.
    if (step_ == 2 || step_ == 5) typeCursor_ = forward_ ? 0 : kExtractSamplerTypes - 1;
  }
  if (step_ <= 0) {
    // Leaving before the first step is never a success, so a Done left over becomes Cancelled; a
    // failure is kept.
    if (st_ == FlowOutcome::Done) st_ = FlowOutcome::Cancelled;
    if (current_ != nullptr) current_->key = 0;
    return current_;
  }
  return Finish();
}

// What the selected sampler types name their samples by; false when a type
// is unknown (the failure is shown).
bool ExtractionOptionDialogue::Prepare() {
  for (int t = 0; t < kExtractSamplerTypes; ++t) {
    if (rows_[static_cast<std::size_t>(t)].selected != 1) continue;
    const SamplerType type{t};
    SamplerTypeInfo info;
    const ResultRecord r = GetSamplerTypeInfo(ctx_, type, -1, &info);
    if (!r.ok()) {
      st_ = FlowOutcome::Failed;
      current_ = ShowResultScreen(ctx_, r, current_, 0, depth_);
      return false;
    }
    // Group 0 means that this type has no names to offer; it sets noNames_ and stays out of the
    // file-name step.
    const int group = GetPairSelection(ctx_, info.SampleNames, info.SampleNumbers);
    if (group == 0) {
      noNames_ = 1;
    } else {
      namedTypes_.push_back(type);
      namedClasses_.push_back(group);
    }
    // Holds a type only while exactly one is selected. The first selected type finds typeCount_ at
    // 0 and is stored; a second finds 1 and resets the value to kSamplerNone, where it stays.
    if (settingsSource_ == 1) singleType_ = typeCount_ == 0 ? type : kSamplerNone;
    ++typeCount_;
  }
  // The file-name step needs a copy, a preference other than 0 and at least one selected type with
  // names.
  fileNameStep_ = play_ == 0 && p_.ReviewCopyConversion != 0 && !namedTypes_.empty() ? 1 : 0;
  nameFormats_ = {.numbered = p_.ExtractNameRuleNumbered,
                  .named = p_.ExtractNameRuleNamed,
                  .bankNamePrefix = p_.ExtractNameRuleAll};
  target_ = answers_.target != nullptr ? *answers_.target : LocationRecord{};
  return true;
}

// The automation of target names, partial files and problems, kept in the
// preferences when confirmed.
void ExtractionOptionDialogue::AskAutomation(StepAnswer& a) {
  int askRelated = 0;
  for (const ExtractSamplerOptions& row : rows_)
    if (row.selected == 1 && row.relatedFiles == 1) askRelated = 1;
  // For play the target and problem questions are off, so the screen appears only when a selected
  // row has related files.
  if ((askTargets_ != 1 && askRelated != 1 && askProblems_ != 1) || reviewAutomation_ != 1) {
    a.skipped = true;
    return;
  }
  // Saved before the preferences overwrite them as the screen's defaults, so that leaving the
  // screen without confirming brings the old values back.
  const int savedTargets = autoTargets_, savedPartial = autoPartial_, savedProblems = autoProblems_;
  if (askRelated == 1) autoPartial_ = p_.TargetTypeChoiceB;
  if (play_ == 0) {
    autoTargets_ = p_.TargetTypeChoiceA;
    autoProblems_ = p_.TargetTypeChoiceC;
  }
  AutomationAnswers answers{.targets = autoTargets_, .partialFiles = autoPartial_, .conflicts = autoProblems_};
  current_ = DefineAutomationPreferences(ctx_, current_, depth_,
                                         {.imageType = kImageTypeWav,
                                          .targetCode = kTargetBankFile,
                                          .codeGiven = 1,
                                          .askTargets = askTargets_,
                                          .askPartialFiles = askRelated,
                                          .askConflicts = askProblems_},
                                         &answers, &a.shown, &a.s);
  autoTargets_ = answers.targets;
  autoPartial_ = answers.partialFiles;
  autoProblems_ = answers.conflicts;
  if (a.s == FlowOutcome::Done) {
    // For play the working values are forced to 1 and 0, so the flags are built from the caller's
    // values instead. Example: targets 1, partial files 0 and problems 1 give 1 + 0 + 4 = 5.
    const int bit0 = play_ == 1 ? callerTargets_ : autoTargets_;
    const int bit2 = play_ == 1 ? callerProblems_ : autoProblems_;
    p_.AutomaticProcessingFlags = bit0 + 2 * autoPartial_ + 4 * bit2;
    if (askRelated == 1) p_.TargetTypeChoiceB = autoPartial_;
    if (play_ == 0) {
      p_.TargetTypeChoiceA = autoTargets_;
      p_.TargetTypeChoiceC = autoProblems_;
    }
  } else {
    autoTargets_ = savedTargets;
    autoPartial_ = savedPartial;
    autoProblems_ = savedProblems;
  }
}

// One screen per selected sampler type, in the direction of travel: the
// attenuation (step 2) or the handling of linked stereo samples (step 5).
void ExtractionOptionDialogue::AskPerType(StepAnswer& a, FlowOutcome before) {
  // Brings a cursor outside the table back to the end that fits the direction, before it is used
  // as an index.
  if (typeCursor_ < 0 || typeCursor_ >= kExtractSamplerTypes) typeCursor_ = forward_ ? 0 : kExtractSamplerTypes - 1;
  const int t = typeCursor_;
  ExtractSamplerOptions& row = rows_[static_cast<std::size_t>(t)];
  if (row.selected == 1) {
    if (step_ == 2) {
      SampleAmplificationRequest req;
      req.context = play_ == 1 ? kAmplifyPlaying : kAmplifyConverting;
      req.samplerType = SamplerType{t};
      req.direction = kAttenuation;
      req.ask = reviewConversion_;
      AmplificationSettings settings;
      current_ = ChooseSampleAmplification(ctx_, current_, depth_, req, &settings, &a.shown, &a.s);
      // A switched-off attenuation keeps the level, whatever level is stored.
      row.amplificationChoice = settings.enabled == 1 ? settings.level : 101;
    } else {
      int answer = 0;
      current_ = ChooseStereoLinkHandling(ctx_, current_, depth_, play_ == 1 ? 1 : 0, SamplerType{t}, &answer,
                                          reviewConversion_, &a.shown, &a.s);
      row.stereoLinkChoice = answer;
    }
  }
  if (a.s == FlowOutcome::Failed) return;
  // A type that is not selected, or one that showed nothing on the way back, takes the direction
  // of travel as its answer, so the walk passes over it without turning round.
  if (row.selected != 1 || (a.shown == 0 && !forward_)) {
    a.s = forward_ ? FlowOutcome::Done : FlowOutcome::Cancelled;
    if (!forward_) st_ = before;
  }
  // Done leads to the next type and anything else to the previous one. ESC on type 2 therefore
  // tries type 1; ESC on type 0 gives -1, which leaves the step backwards.
  const int next = a.s == FlowOutcome::Done ? t + 1 : t - 1;
  if (next >= 0 && next < kExtractSamplerTypes) {
    typeCursor_ = next;
    forward_ = a.s == FlowOutcome::Done;
    a.again = true;
    return;
  }
  // All types are passed, so the cursor is set for the next per-type step in the same direction.
  typeCursor_ = a.s == FlowOutcome::Done ? 0 : kExtractSamplerTypes - 1;
  if (a.shown == 0 && row.selected != 1) a.skipped = true;
}

// The target folder, asked for whatever the automation: the file-name
// screens of a manual run name the files, not where they go.
void ExtractionOptionDialogue::AskTarget(StepAnswer& a) {
  ResultRecord r = InitResultRecord();
  // target_ goes in and out, so coming back to this step passes in what the earlier visit left
  // there.
  current_ = SelectTargetLocation(ctx_, current_, depth_,
                                  {.internal = play_,
                                   .imageType = kImageTypeWav,
                                   .samplerType = kSamplerWav,
                                   .userChoosesFolders = 1},
                                  &target_, &r, &a.shown, OutcomeAsNumber(&a.s).get());
}

// Play: the audio device.
void ExtractionOptionDialogue::AskDevice(StepAnswer& a) {
  if (play_ != 1) {
    a.skipped = true;
    return;
  }
  DevicePortRequest req;
  req.samplerType = kSamplerWav; // the audio device belongs to no sampler
  req.medium = 2;
  req.firstName = &device1_;
  req.secondName = &device2_; // the audio device, which the player names
  int out = 0;
  // SelectDevicePort reports by number, so the outcome is turned into one for the call and back
  // afterwards.
  int port = NumberOf(a.s);
  current_ = SelectDevicePort(ctx_, current_, depth_, req, answers_.portSettings, &out, &port);
  a.s = port == 3 ? FlowOutcome::Failed : FlowOutcomeOf(port); // 3: no device to choose
  a.shown = 1;
}

// The answers handed back, and the automation kept in the preferences.
EventObject* ExtractionOptionDialogue::Finish() {
  // Reached only after the last step; each pointer may be null, and then that answer is dropped.
  if (answers_.rows != nullptr) *answers_.rows = rows_;
  if (answers_.autoTargetNames != nullptr) *answers_.autoTargetNames = play_ == 1 ? 1 : autoTargets_;
  if (answers_.autoAcceptPartialFiles != nullptr) *answers_.autoAcceptPartialFiles = autoPartial_;
  if (answers_.autoSolveProblems != nullptr) *answers_.autoSolveProblems = play_ == 1 ? 0 : autoProblems_;
  // The same sum as in AskAutomation, repeated here because that step may have been skipped and
  // the flags would then not match this run.
  p_.AutomaticProcessingFlags = (play_ == 1 ? callerTargets_ : autoTargets_) + 2 * autoPartial_ +
                                4 * (play_ == 1 ? callerProblems_ : autoProblems_);
  if (answers_.target != nullptr) *answers_.target = target_;
  if (answers_.deviceText1 != nullptr) *answers_.deviceText1 = device1_;
  if (answers_.deviceText2 != nullptr) *answers_.deviceText2 = device2_;
  st_ = FlowOutcome::Done;
  return current_;
}

} // namespace

// The object is a temporary that lives until Run has returned, so the references it keeps to ctx,
// answers and the status need to stay valid for this call only.
EventObject* RunExtractionOptionDialogue(CallContext& ctx, EventObject* current, int* depth, int play,
                                         int settingsSource, const ExtractionOptionAnswers& answers,
                                         FlowOutcome* status) {
  return ExtractionOptionDialogue(ctx, current, depth, play, settingsSource, answers, status).Run();
}

} // namespace qorv
