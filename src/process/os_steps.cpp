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
#include "process/os_transfer.h"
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

std::string TargetSamplerName(CallContext& ctx, int samplerType, ResultRecord* r) {
  std::string name;
  *r = GetSamplerTypeName(ctx, samplerType, -1, 0, 1, 1, 1, 1, 0, nullptr, &name, nullptr);
  return name;
}

} // namespace

EventObject* RunOsTransferStep(CallContext& ctx, EventObject* current, int* depth, OsTransferContext& context,
                               int dataGiven, const std::vector<std::uint8_t>* data, const SubStepProgress& progress,
                               const SubStepOutputs& outputs) {
  const bool showFailures = context.errorAutomation != 1 && dataGiven == 0;
  int outcome = 1, redraw = 0;
  ResultRecord r = InitResultRecord();
  std::optional<OsInfo> os;
  int present = 0, fromSpec = 0, temporary = 0, keep = 0;
  std::string names;

  if (context.stage == nullptr || context.sourceName == nullptr) {
    r = MakeResult(1520, 'F',
                   "Internal error. Missing process step information and/or source image information. QORV can not "
                   "continue.");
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
      const int osImageType = GetSamplerOsImageType(ctx, context.stage->sourceSamplerType, &found);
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
        req.compatibleImageType = context.lastStage != nullptr ? context.lastStage->targetImageType : -2;
        req.noun = context.osNoun != nullptr ? *context.osNoun : std::string();
        if (context.lastStage != nullptr) req.targetSamplerTypes = {context.lastStage->targetSamplerType};
        req.progress = {progress.start, progress.size, dataGiven == 1 ? 0 : progress.on, progress.level,
                        progress.step};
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
    context.usedOs = os;
    context.fileToDelete = temporary;
    context.keep = keep;
    context.fromSpec = fromSpec;
    context.osText = names.substr(0, 80);
  } else {
    context.used = 0;
    context.usedOs.reset();
    context.fileToDelete = 0;
    context.keep = 0;
    context.fromSpec = 0;
    context.osText.clear();
  }
  return EndOsStep(ctx, current, depth, outcome, showFailures, dataGiven, r, redraw, outputs);
}

EventObject* CheckTargetOs(CallContext& ctx, EventObject* current, int* depth, TargetOsContext& context, int dataGiven,
                           const std::vector<std::uint8_t>* data, const SubStepProgress& progress,
                           const SubStepOutputs& outputs) {
  const bool showFailures = context.errorAutomation != 1 && dataGiven == 0;
  const int dataKind = dataGiven == 1 ? 2 : 0;
  const OsCopyServices defaults;
  const OsCopyServices& services = context.osServices != nullptr ? *context.osServices : defaults;
  int redraw = 0, saved = 0, canHold = 0;
  ResultRecord r = InitResultRecord();
  std::string names;
  const OsInfo* delivered = context.transferUsed == 1 ? context.transferOs : nullptr;
  const LocationRecord* target = context.targetName != nullptr ? &context.targetName->location : nullptr;

  if (context.stage == nullptr) {
    r = MakeResult(1520, 'F',
                   "Internal error. Missing process step information and/or source image information. QORV can not "
                   "continue.");
    return EndOsStep(ctx, current, depth, 2, showFailures, dataGiven, r, redraw, outputs);
  }
  const FlowStage& stage = *context.stage;

  // The texts.
  ImageTypeInfo info;
  int present = 0;
  r = GetImageTypeInfo(ctx, stage.targetImageType, info, present);
  if (r.ok() && present == 0)
    r = MakeResult(1522, 'F',
                   Format("Inconsistency error. No sampler information available for requested target sampler type "
                          "(%d). QORV can not continue.",
                          stage.targetImageType));
  if (!r.ok()) return EndOsStep(ctx, current, depth, 2, showFailures, dataGiven, r, redraw, outputs);
  const bool disk = info.ObjectKind == kKindFloppyDisk || info.ObjectKind == kKindHardDisk;
  ResultRecord textResult = InitResultRecord();
  std::string label, sampler, phrase, place, display;
  textResult = GetImageTypeLabel(ctx, stage.targetImageType, 1, 0, 0, 1, 0, 0, label);
  if (textResult.ok() && !disk) label = Format("%s file", label.c_str());
  if (textResult.ok()) sampler = TargetSamplerName(ctx, stage.targetSamplerType, &textResult);
  const std::string subject = Format("The target %s %s ", sampler.c_str(), label.c_str());
  phrase = subject;
  bool otherImageType = false;
  if (textResult.ok() && target != nullptr) {
    if (target->imageType == stage.targetImageType) {
      if (disk) {
        DetailTextRecord text;
        DescribeLocationWithArticle(ctx, 1, 0, *target, &text);
        place = Format("in drive %s", text.name.c_str());
      } else {
        const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
        const int width = kOsNamesWidth - static_cast<int>(subject.size());
        place = width > 0 ? ShortenTextMiddle(ctx, shown.PlaceholderAtEnd == 1 ? 0 : 1, target->fullPath, width,
                                              width * shown.LeadPercent / 100, shown.PlaceholderLength,
                                              shown.PlaceholderCharacter)
                          : std::string();
      }
      phrase = subject + place;
    } else {
      otherImageType = true;
      textResult = MakeResult(1523, 'F',
                              Format("Inconsistency error. There's an internal inconsistency between target image "
                                     "types (%d-%d). QORV can not continue.",
                                     target->imageType, stage.targetImageType));
    }
  }
  if (textResult.ok() && delivered != nullptr) textResult = MakeOsDisplayName(ctx, *delivered, &display);
  // Without a delivered operating system (or a target) the decision below
  // may still find nothing to do; a target of another image type never
  // receives anything.
  if (!textResult.ok() && delivered != nullptr && target != nullptr)
    return EndOsStep(ctx, current, depth, 2, showFailures, dataGiven, textResult, redraw, outputs);

  // Is anything to be put on the target?
  int state = 0;
  r = CheckTargetOsState(ctx, 1, context, &state, &canHold);
  if (!r.ok()) return EndOsStep(ctx, current, depth, 2, showFailures, dataGiven, r, redraw, outputs);
  if (state == 0 || target == nullptr) {
    context.osSaved = 0;
    context.osNames.clear();
    context.canHold = canHold;
    return EndOsStep(ctx, current, depth, 1, showFailures, dataGiven, InitResultRecord(), redraw, outputs);
  }
  if (!textResult.ok() || otherImageType)
    return EndOsStep(ctx, current, depth, 2, showFailures, dataGiven, textResult, redraw, outputs);

  // What the target holds. With operating-system mode 0 the target is read
  // even when no one confirms, so that a found system is never blanked.
  const FlowPart* part = context.part;
  const int confirm = part != nullptr ? part->chooseTarget : 0;
  // A progress level of the step's own, one deeper than the caller's.
  auto ownLevel = [&](const char* what, const char* line1) {
    BeginProgressLevel(ctx,
                       Format("PROCESSING ITEM %d/%d - %s %s %s", context.itemNumber, context.itemCount, what,
                              sampler.c_str(), label.c_str()),
                       line1, Format("the target %s %s %s.", sampler.c_str(), label.c_str(), place.c_str()), 0,
                       progress.level + 1);
    ShowProgressLevel(ctx, progress.level + 1);
  };
  if (context.osMode == 0 || context.osMode == 2 || context.osMode == 3) {
    if (disk && dataGiven == 0) {
      redraw = 1;
      ownLevel("CHECKING OS ON", "QORV is checking if an Operating System exists already on");
    }
    std::vector<OsInfo> found;
    int count = 0;
    r = services.GetOsDataForCopy(ctx, *target, context.osMode == 3 ? 1 : 0, dataGiven, data, &found, &count, 0);
    if (!r.ok()) return EndOsStep(ctx, current, depth, 2, showFailures, dataGiven, r, redraw, outputs);
    std::string joined;
    int counted = 0;
    for (const OsInfo& os : found) {
      if (context.osMode == 3 && os.status != 1) continue;
      std::string name;
      ResultRecord nr = MakeOsDisplayName(ctx, os, &name);
      if (!nr.ok()) return EndOsStep(ctx, current, depth, 2, showFailures, dataGiven, nr, redraw, outputs);
      JoinOsName(&joined, name);
      ++counted;
    }
    if (count > 0 && counted > 0) {
      bool keepIt = context.osMode != 0 || (confirm == 0 && delivered == nullptr);
      if (!keepIt && confirm == 1) {
        redraw = 1;
        const std::string contains =
            counted == 1 ? "already contains an Operating System " : "already contains Operating Systems ";
        const int width = 77 - static_cast<int>(contains.size());
        const std::vector<std::string> lines = {
            phrase,
            Format("%s (%s)", contains.c_str(), FitTextToWidth(ctx, joined, width, 0, 0).c_str()),
            delivered != nullptr ? Format("Do you want to replace it with Operating System %s ?", display.c_str())
                                 : std::string("Do you want to replace it with blanks ?"),
            "Press [Y]es to replace the Operating System or any other key to keep it."};
        TemporaryScreen question(ctx, depth);
        for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*question, static_cast<int>(i) + 1, lines[i]);
        AskYesNo(ctx, question.get(),
                 Format("PROCESSING ITEM %d/%d - PLEASE CONFIRM", context.itemNumber, context.itemCount));
        keepIt = question->key != 'D';
      }
      if (keepIt) {
        context.osSaved = 0;
        context.osKept = 1;
        context.osNames.clear();
        context.canHold = canHold;
        return EndOsStep(ctx, current, depth, 1, showFailures, dataGiven, InitResultRecord(), redraw, outputs);
      }
    }
  }

  if (delivered != nullptr) {
    int displayMode = 0;
    OsCopyProgress share{progress.start, progress.size, dataGiven == 1 ? 0 : progress.on, progress.level,
                         progress.step};
    if (dataGiven == 0 && (redraw == 1 || disk)) {
      displayMode = 2;
      share.share = 1000;
      redraw = 1;
    }
    OsRunTransferRequest req;
    req.sourceClass = 2;
    req.dataKind = dataKind;
    req.data = data;
    req.skipIsSuccess = 0;
    req.displayMode = displayMode;
    req.title = Format("PROCESSING ITEM %d/%d", context.itemNumber, context.itemCount);
    req.direction = 1;
    req.source = delivered->location;
    req.targetImageType = stage.targetImageType;
    req.compatibleImageType = stage.targetImageType;
    req.writeSelector = context.physicalConfig;
    req.target = target;
    req.noun = "OS";
    req.targetSamplerTypes = {stage.targetSamplerType};
    req.progress = share;
    req.services = context.osServices;
    OsTransferResult got;
    current = TransferOperatingSystem(ctx, current, depth, req, &got);
    if (got.outcome != 1) return EndOsStep(ctx, current, depth, 2, showFailures, dataGiven, got.result, redraw, outputs);
    saved = 1;
    names = FitTextToWidth(ctx, got.names, kOsNamesWidth, 0, 0);
  } else if (dataGiven == 1) {
    saved = 1;
  } else {
    int total = 0, bankArea = 0, osArea = 0, headerOffset = 0, noFixed = 0, placement = 0;
    r = GetImageTypeSizes(ctx, target->imageType, 0, &total, &bankArea, &osArea, &headerOffset, &noFixed,
                          &placement);
    if (r.ok() && osArea > 0) {
      const std::vector<std::uint8_t> blank(static_cast<std::size_t>(osArea), 0);
      ImageFileWriteRequest write;
      write.writeMode = kWriteImageOs;
      write.target = *target;
      write.source = blank;
      write.progressOn = progress.on == 1 ? 1 : 0;
      write.progressShare = progress.size;
      write.progressLevel = progress.level;
      write.progressStep = progress.step;
      if (progress.on == 1 && (redraw == 1 || disk)) {
        redraw = 1;
        ownLevel("COPYING BLANK OS TO", "QORV is copying a blank Operating System to");
        write.progressShare = 1000;
        write.progressLevel = progress.level + 1;
        write.progressStep = 0;
        write.progressRedraw = 1;
      }
      r = WriteImageFile(ctx, write, nullptr);
    }
    if (!r.ok()) return EndOsStep(ctx, current, depth, 2, showFailures, dataGiven, r, redraw, outputs);
    saved = 1;
  }

  context.osSaved = saved;
  context.osNames = names.substr(0, 80);
  context.canHold = canHold;
  return EndOsStep(ctx, current, depth, 1, showFailures, dataGiven, InitResultRecord(), redraw, outputs);
}

} // namespace qorv
