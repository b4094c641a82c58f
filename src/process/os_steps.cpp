#include "process/os_steps.h"

#include <algorithm>
#include <string>

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskops/image_file_writing.h"
#include "media/location_text.h"
#include "prefs/preference_tables.h"
#include "prefs/store_utils.h"
#include "process/os_transfer_run.h"
#include "process/target_naming.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

constexpr int kOsNamesWidth = 79;

// Hands the step's outcome to the caller, showing a failure when it is to
// be shown (a fatal one always, unless the data was given).
EventObject* EndOsStep(CallContext& ctx, EventObject* current, int* depth, int outcome, bool showFailures,
                       int dataGiven, const ResultRecord& result, int redraw, const SubStepOutputs& outputs) {
  int shown = 0;
  if (outcome == 2 && dataGiven == 0 && (showFailures || result.severity == 'F')) {
    current = ShowResultScreen(ctx, result, current, 0, depth);
    shown = 1;
  }
  if (shown == 1) redraw = 1;
  if (outputs.redraw != nullptr) *outputs.redraw = redraw;
  if (outputs.shown != nullptr) *outputs.shown = shown;
  if (outputs.outcome != nullptr) *outputs.outcome = outcome;
  if (outputs.result != nullptr) *outputs.result = outcome == 2 ? result : InitResultRecord();
  return current;
}

std::string TargetSamplerName(CallContext& ctx, SamplerType samplerType, ResultRecord* r) {
  std::string name;
  *r = GetSamplerTypeName(ctx, samplerType, {.wording = kLongCapitalsWording}, nullptr, &name, nullptr);
  return name;
}

} // namespace

EventObject* RunOsTransferStep(CallContext& ctx, EventObject* current, int* depth, OsTransferContext& context,
                               int dataGiven, const std::vector<std::uint8_t>* data, const ProgressPart& progress,
                               const SubStepOutputs& outputs) {
  const bool showFailures = context.errorAutomation != 1 && dataGiven == 0;
  int outcome = 1, redraw = 0;
  ResultRecord r = InitResultRecord();
  std::optional<OsInfo> os;
  int present = 0, fromSpec = 0, temporary = 0, keep = 0;
  std::string names;

  if (context.stage == nullptr || context.sourceName == nullptr) {
    r = MakeResult(kOsStepInfoMissing);
    outcome = 2;
  } else if (dataGiven == 1 && data == nullptr) {
    r = MakeResult(1963, 'F', "Internal error. No operating system data found in memory. QORV can not continue.");
    outcome = 2;
  }

  bool transferred = false;
  if (outcome == 1) {
    const LocationRecord& source = context.sourceName->location;
    int kind = 0;
    r = GetImageTypeObjectKind(ctx, source.imageType, kind);
    int usable = 0;
    if (r.ok()) r = CheckSourceOsTransfer(ctx, context, &usable);
    if (!r.ok()) outcome = 2;
    if (outcome == 1 && usable == 1) {
      int displayMode = 0;
      if (dataGiven == 0 && (kind == kKindFloppyDisk || kind == kKindHardDisk)) {
        displayMode = 2;
        redraw = 1;
      }
      int found = 0;
      const ImageType osImageType = GetSamplerOsImageType(ctx, context.stage->sourceSamplerType, &found);
      if (found == 1) {
        OsRunTransferRequest req;
        req.sourceClass = 1;
        req.dataKind = dataGiven;
        req.data = data;
        req.skipIsSuccess = 1;
        req.displayMode = displayMode;
        req.title = Format("PROCESSING ITEM %d/%d", context.itemNumber, context.itemCount);
        req.direction = 0;
        req.source = source;
        req.targetImageType = osImageType;
        req.compatibleImageType = context.lastStage != nullptr ? context.lastStage->targetImageType : kImageTypeNone;
        req.noun = context.osNoun != nullptr ? *context.osNoun : std::string();
        if (context.lastStage != nullptr) req.targetSamplerTypes = {context.lastStage->targetSamplerType};
        req.progress = {.progressOn = dataGiven == 1 ? 0 : progress.progressOn,
                        .progressLevel = progress.progressLevel,
                        .progressStep = progress.progressStep,
                        .progressShare = progress.progressShare,
                        .progressStart = progress.progressStart};
        req.services = context.osServices;
        OsTransferResult got;
        current = TransferOperatingSystem(ctx, current, depth, req, &got);
        if (got.outcome != 1) {
          r = got.result;
          outcome = 2;
        } else if (got.handled == 1 && got.count >= 1 && !got.list.empty()) {
          os = got.list.front();
          present = 1;
          temporary = 1;
          names = FitTextToWidth(ctx, got.names, kOsNamesWidth, 0, 0);
          transferred = true;
        }
      }
    }
  }

  // Nothing extracted: the one held from an earlier image, else the one
  // chosen for the targets.
  if (outcome == 1 && !transferred) {
    if (context.heldOs.status != 0) {
      os = context.heldOs;
      present = 1;
      temporary = context.heldFileToDelete;
      fromSpec = context.heldKeep;
      keep = context.heldKeep;
      names = context.heldOsText;
    } else if (context.osStored == 1) {
      os = context.specOs;
      present = 1;
      fromSpec = 1;
      keep = 1;
    }
  }

  if (outcome == 1) {
    context.used = present;
    context.extractedNow = transferred ? 1 : 0;
    context.usedOs = os;
    context.fileToDelete = temporary;
    context.keep = keep;
    context.fromSpec = fromSpec;
    context.osText = names.substr(0, 80);
  } else {
    context.used = 0;
    context.extractedNow = 0;
    context.usedOs.reset();
    context.fileToDelete = 0;
    context.keep = 0;
    context.fromSpec = 0;
    context.osText.clear();
  }
  return EndOsStep(ctx, current, depth, outcome, showFailures, dataGiven, r, redraw, outputs);
}

namespace {

// One run of CheckTargetOs. A step that ends the check returns false with
// outcome_ and end_ set for EndOsStep.
class TargetOsCheck {
public:
  TargetOsCheck(CallContext& ctx, EventObject* current, int* depth, TargetOsContext& context, int dataGiven,
                const std::vector<std::uint8_t>* data, const ProgressPart& progress)
      : ctx_(ctx), current_(current), depth_(depth), context_(context), dataGiven_(dataGiven), data_(data),
        progress_(progress), services_(context.osServices != nullptr ? *context.osServices : defaults_),
        delivered_(context.transferUsed == 1 ? context.transferOs : nullptr),
        target_(context.targetName != nullptr ? &context.targetName->location : nullptr) {}

  // outcome 1 done, 2 failed; *end the result to end with.
  EventObject* Run(int* outcome, ResultRecord* end, int* redraw);

private:
  bool Stop(int outcome, ResultRecord why);
  bool ComposeTexts();
  bool DecideWork();
  bool KeepExistingOs();
  bool ConfirmReplacement(int counted, const std::string& joined);
  void BeginOwnLevel(const char* what, const char* line1);
  bool PutOs();
  bool TransferDelivered();
  bool WriteBlankOs();

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  TargetOsContext& context_;
  const int dataGiven_;
  const std::vector<std::uint8_t>* data_;
  const ProgressPart& progress_;
  const OsCopyServices defaults_;
  const OsCopyServices& services_;
  const OsInfo* delivered_;
  const LocationRecord* target_;
  int redraw_ = 0, saved_ = 0, canHold_ = 0;
  std::string names_;
  int outcome_ = 1;
  ResultRecord end_ = InitResultRecord();
  bool disk_ = false;
  std::string label_, sampler_, phrase_, place_, display_;
  bool otherImageType_ = false;
  ResultRecord textResult_ = InitResultRecord();
};

EventObject* TargetOsCheck::Run(int* outcome, ResultRecord* end, int* redraw) {
  if (ComposeTexts() && DecideWork() && KeepExistingOs() && PutOs()) {
    context_.osSaved = saved_;
    context_.osNames = names_.substr(0, 80);
    context_.canHold = canHold_;
    outcome_ = 1;
    end_ = InitResultRecord();
  }
  *outcome = outcome_;
  *end = end_;
  *redraw = redraw_;
  return current_;
}

bool TargetOsCheck::Stop(int outcome, ResultRecord why) {
  outcome_ = outcome;
  end_ = std::move(why);
  return false;
}

// The texts of the target and of the delivered system.
bool TargetOsCheck::ComposeTexts() {
  const FlowStage& stage = *context_.stage;
  ImageTypeInfo info;
  int present = 0;
  ResultRecord r = GetImageTypeInfo(ctx_, stage.targetImageType, info, present);
  if (r.ok() && present == 0)
    r = MakeResult(1522, 'F',
                   Format("Inconsistency error. No sampler information available for requested target sampler type "
                          "(%d). QORV can not continue.",
                          stage.targetImageType.value()));
  if (!r.ok()) return Stop(2, r);
  disk_ = info.ObjectKind == kKindFloppyDisk || info.ObjectKind == kKindHardDisk;
  textResult_ = GetImageTypeLabel(ctx_, stage.targetImageType, 1, 0, 0, 1, 0, 0, label_);
  if (textResult_.ok() && !disk_) label_ = Format("%s file", label_.c_str());
  if (textResult_.ok()) sampler_ = TargetSamplerName(ctx_, stage.targetSamplerType, &textResult_);
  const std::string subject = Format("The target %s %s ", sampler_.c_str(), label_.c_str());
  phrase_ = subject;
  if (textResult_.ok() && target_ != nullptr) {
    if (target_->imageType == stage.targetImageType) {
      if (disk_) {
        DetailTextRecord text;
        DescribeLocationWithArticle(ctx_, 1, 0, *target_, &text);
        place_ = Format("in drive %s", text.name.c_str());
      } else {
        const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
        const int width = kOsNamesWidth - static_cast<int>(subject.size());
        place_ = width > 0 ? ShortenWithDisplayMode(ctx_, shown, target_->fullPath, width)
                           : std::string();
      }
      phrase_ = subject + place_;
    } else {
      otherImageType_ = true;
      textResult_ = MakeResult(1523, 'F',
                               Format("Inconsistency error. There's an internal inconsistency between target image "
                                      "types (%d-%d). QORV can not continue.",
                                      target_->imageType.value(), stage.targetImageType.value()));
    }
  }
  if (textResult_.ok() && delivered_ != nullptr) textResult_ = MakeOsDisplayName(ctx_, *delivered_, &display_);
  // Without a delivered operating system (or a target) the decision below
  // may still find nothing to do; a target of another image type never
  // receives anything.
  if (!textResult_.ok() && delivered_ != nullptr && target_ != nullptr) return Stop(2, textResult_);
  return true;
}

// Is anything to be put on the target?
bool TargetOsCheck::DecideWork() {
  int state = 0;
  ResultRecord r = CheckTargetOsState(ctx_, 1, context_, &state, &canHold_);
  if (!r.ok()) return Stop(2, r);
  if (state == 0 || target_ == nullptr) {
    context_.osSaved = 0;
    context_.osNames.clear();
    context_.canHold = canHold_;
    return Stop(1, InitResultRecord());
  }
  if (!textResult_.ok() || otherImageType_) return Stop(2, textResult_);
  return true;
}

// A progress level of the step's own, one deeper than the caller's.
void TargetOsCheck::BeginOwnLevel(const char* what, const char* line1) {
  BeginProgressLevel(ctx_,
                     Format("PROCESSING ITEM %d/%d - %s %s %s", context_.itemNumber, context_.itemCount, what,
                            sampler_.c_str(), label_.c_str()),
                     line1, Format("the target %s %s %s.", sampler_.c_str(), label_.c_str(), place_.c_str()), 0,
                     progress_.progressLevel + 1);
  ShowProgressLevel(ctx_, progress_.progressLevel + 1);
}

// What the target holds. With operating-system mode 0 the target is read
// even when no one confirms, so that a found system is never blanked.
bool TargetOsCheck::KeepExistingOs() {
  if (context_.osMode != 0 && context_.osMode != 2 && context_.osMode != 3) return true;
  const FlowPart* part = context_.part;
  const int confirm = part != nullptr ? part->chooseTarget : 0;
  if (disk_ && dataGiven_ == 0) {
    redraw_ = 1;
    BeginOwnLevel("CHECKING OS ON", "QORV is checking if an Operating System exists already on");
  }
  std::vector<OsInfo> found;
  int count = 0;
  ResultRecord r =
      services_.GetOsDataForCopy(ctx_, *target_, context_.osMode == 3 ? 1 : 0, dataGiven_, data_, &found, &count, 0);
  if (!r.ok()) return Stop(2, r);
  std::string joined;
  int counted = 0;
  for (const OsInfo& os : found) {
    if (context_.osMode == 3 && os.status != 1) continue;
    std::string name;
    ResultRecord nr = MakeOsDisplayName(ctx_, os, &name);
    if (!nr.ok()) return Stop(2, nr);
    JoinOsName(&joined, name);
    ++counted;
  }
  if (count <= 0 || counted <= 0) return true;
  bool keepIt = context_.osMode != 0 || (confirm == 0 && delivered_ == nullptr);
  if (!keepIt && confirm == 1) keepIt = !ConfirmReplacement(counted, joined);
  if (!keepIt) return true;
  context_.osSaved = 0;
  context_.osKept = 1;
  context_.osNames.clear();
  context_.canHold = canHold_;
  return Stop(1, InitResultRecord());
}

// The question whether the system found is replaced; true for yes.
bool TargetOsCheck::ConfirmReplacement(int counted, const std::string& joined) {
  redraw_ = 1;
  const std::string contains =
      counted == 1 ? "already contains an Operating System " : "already contains Operating Systems ";
  const int width = 77 - static_cast<int>(contains.size());
  const std::vector<std::string> lines = {
      phrase_,
      Format("%s (%s)", contains.c_str(), FitTextToWidth(ctx_, joined, width, 0, 0).c_str()),
      delivered_ != nullptr ? Format("Do you want to replace it with Operating System %s ?", display_.c_str())
                            : std::string("Do you want to replace it with blanks ?"),
      "Press [Y]es to replace the Operating System or any other key to keep it."};
  TemporaryScreen question(ctx_, depth_);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*question, static_cast<int>(i) + 1, lines[i]);
  AskYesNo(ctx_, question.get(),
           Format("PROCESSING ITEM %d/%d - PLEASE CONFIRM", context_.itemNumber, context_.itemCount));
  return question->key == 'D';
}

// The delivered system, the one in the given data, or blanks.
bool TargetOsCheck::PutOs() {
  if (delivered_ != nullptr) return TransferDelivered();
  if (dataGiven_ != 1) return WriteBlankOs();
  saved_ = 1;
  return true;
}

// The delivered system goes onto the target.
bool TargetOsCheck::TransferDelivered() {
  const FlowStage& stage = *context_.stage;
  int displayMode = 0;
  ProgressPart share{.progressOn = dataGiven_ == 1 ? 0 : progress_.progressOn,
                     .progressLevel = progress_.progressLevel,
                     .progressStep = progress_.progressStep,
                     .progressShare = progress_.progressShare,
                     .progressStart = progress_.progressStart};
  if (dataGiven_ == 0 && (redraw_ == 1 || disk_)) {
    displayMode = 2;
    share.progressShare = 1000;
    redraw_ = 1;
  }
  OsRunTransferRequest req;
  req.sourceClass = 2;
  req.dataKind = dataGiven_ == 1 ? 2 : 0;
  req.data = data_;
  req.skipIsSuccess = 0;
  req.displayMode = displayMode;
  req.title = Format("PROCESSING ITEM %d/%d", context_.itemNumber, context_.itemCount);
  req.direction = 1;
  req.source = delivered_->location;
  req.targetImageType = stage.targetImageType;
  req.compatibleImageType = stage.targetImageType;
  req.writeSelector = context_.physicalConfig;
  req.targetLocation = target_;
  req.noun = "OS";
  req.targetSamplerTypes = {stage.targetSamplerType};
  req.progress = share;
  req.services = context_.osServices;
  OsTransferResult got;
  current_ = TransferOperatingSystem(ctx_, current_, depth_, req, &got);
  if (got.outcome != 1) return Stop(2, got.result);
  saved_ = 1;
  names_ = FitTextToWidth(ctx_, got.names, kOsNamesWidth, 0, 0);
  return true;
}

// Without a system to give, the target's system area is blanked.
bool TargetOsCheck::WriteBlankOs() {
  FixedImageLayout sizes;
  ResultRecord r = GetImageTypeSizes(ctx_, target_->imageType, 0, sizes);
  const int osArea = sizes.osArea;
  if (r.ok() && osArea > 0) {
    const std::vector<std::uint8_t> blank(static_cast<std::size_t>(osArea), 0);
    ImageFileWriteRequest write;
    write.writeMode = kWriteImageOs;
    write.target = *target_;
    write.source = blank;
    write.progressOn = progress_.progressOn == 1 ? 1 : 0;
    write.progressShare = progress_.progressShare;
    write.progressLevel = progress_.progressLevel;
    write.progressStep = progress_.progressStep;
    if (progress_.progressOn == 1 && (redraw_ == 1 || disk_)) {
      redraw_ = 1;
      BeginOwnLevel("COPYING BLANK OS TO", "QORV is copying a blank Operating System to");
      write.progressShare = 1000;
      write.progressLevel = progress_.progressLevel + 1;
      write.progressStep = 0;
      write.progressRedraw = 1;
    }
    r = WriteImageFile(ctx_, write, nullptr);
  }
  if (!r.ok()) return Stop(2, r);
  saved_ = 1;
  return true;
}

} // namespace

EventObject* CheckTargetOs(CallContext& ctx, EventObject* current, int* depth, TargetOsContext& context, int dataGiven,
                           const std::vector<std::uint8_t>* data, const ProgressPart& progress,
                           const SubStepOutputs& outputs) {
  const bool showFailures = context.errorAutomation != 1 && dataGiven == 0;
  if (context.stage == nullptr) {
    const ResultRecord r =
        MakeResult(kOsStepInfoMissing);
    return EndOsStep(ctx, current, depth, 2, showFailures, dataGiven, r, 0, outputs);
  }
  TargetOsCheck check(ctx, current, depth, context, dataGiven, data, progress);
  int outcome = 1, redraw = 0;
  ResultRecord end = InitResultRecord();
  current = check.Run(&outcome, &end, &redraw);
  return EndOsStep(ctx, current, depth, outcome, showFailures, dataGiven, end, redraw, outputs);
}

} // namespace qorv
