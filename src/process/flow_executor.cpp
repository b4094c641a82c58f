#include "process/flow_executor.h"

#include <algorithm>
#include <cstdlib>

#include "catalogue/conversion_source_traits.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "files/file_ops.h"
#include "os/os_files.h"
#include "process/flow_plan.h"
#include "process/flow_results.h"
#include "process/target_naming.h"
#include "screen/progress.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

// What the item's progress bar is advanced with.
struct ProgressTrack {
  bool on = false;
  int level = 0;
  int step = 0;
  ProgressPlanNode plan;

  // The slice of a sub-step node: its start and size, 0 and 0 without one.
  void Slice(int stage, int part, int image, int subStep, int* start, int* size) const {
    *start = 0;
    *size = 0;
    if (!on) return;
    const ProgressPlanNode* node = FindProgressNode(plan, stage, part, image, subStep);
    if (node == nullptr) return;
    *start = node->start;
    *size = node->size;
  }
  // Moves the bar to the start (or the end) of a node, counted from the item's start.
  void AdvanceTo(CallContext& ctx, int redraw, int stage, int part, int image, int subStep, bool end) const {
    if (!on) return;
    const ProgressPlanNode* node = FindProgressNode(plan, stage, part, image, subStep);
    if (node == nullptr) return;
    const int position = node->start + (end ? node->size : 0) - plan.start;
    AdvanceProgress(ctx, redraw, level, step, static_cast<double>(position));
  }
};

// The outcome of one sub-step for the image.
struct SubStepOutcome {
  int redraw = 0;
  int shown = 0;
  int outcome = 1;
  ResultRecord result;
  SubStepOutputs Outputs() { return {&redraw, &result, &shown, &outcome}; }
};

// Takes a sub-step's outcome over: a failure becomes the item's result, a
// failure it showed itself is not shown again.
void TakeSubStepOutcome(const SubStepOutcome& step, int* imageStatus, ResultRecord* itemResult, int* showMode) {
  *imageStatus = step.outcome;
  if (step.outcome != 1 && !step.result.ok()) *itemResult = step.result;
  if (step.shown == 1) *showMode = 2;
}

// A failure the executor finds itself.
void FailImage(const ResultRecord& r, int* status, ResultRecord* itemResult) {
  *status = 2;
  *itemResult = r;
}

// The sample words of the item's source, for the progress plan.
std::int64_t SourceSampleWords(CallContext& ctx, const FlowExecution& run, int samplerType, int variant) {
  SamplerTypeInfo info;
  if (!GetSamplerTypeInfo(ctx, samplerType, variant, &info).ok()) return 0;
  const std::int64_t width = info.BitsPerSample > 0 ? info.BitsPerSample : 8;
  const ConversionSourceTraits& source = ConversionSourceTraitsOf(samplerType);
  switch (source.record) {
  case SourceBankRecord::kSf2Bank:
    return run.sourceSoundFont != nullptr ? static_cast<std::int64_t>(run.sourceSoundFont->header.sampleDataSize) * 8 / width
                                          : 0;
  case SourceBankRecord::kInternalBank:
    return run.construction != nullptr && run.construction->bank != nullptr
               ? run.construction->bank->totalSampleLength
               : 0;
  default:
    if (run.sourceBank == nullptr) return 0;
    return source.sampleBytesAreWords ? run.sourceBank->totalSampleBytes
                                      : static_cast<std::int64_t>(run.sourceBank->totalSampleBytes) * 8 / width;
  }
}

// Plans the item's progress: the target banks the item is expected to make
// and how many target images one of them takes, from the size of the source
// and what a target holds.
ResultRecord PlanExecutorProgress(CallContext& ctx, const FlowExecution& run, const FlowWork& work,
                                  ProgressTrack& progress) {
  const int variant = work.firstSourceSamplerType == kSamplerConstruction ? work.constructionTarget : -1;
  const std::int64_t size = SourceSampleWords(ctx, run, work.firstSourceSamplerType, variant);
  std::int64_t capacity = size;
  if (work.hasConversion == 1 && work.conversionFamilyCopy == 1) {
    SamplerTypeInfo target;
    ResultRecord r =
        GetSamplerTypeInfo(ctx, work.finalTargetSamplerType, run.targetSpec.format.memoryOption, &target);
    if (!r.ok()) return r;
    capacity = target.MaxSamplePoints;
  }
  const int imagesPerPart =
      size > 0 && capacity > 0 ? static_cast<int>((size + capacity - 1) / capacity) : 1;
  const int banks = EstimateTargetUnits(ctx, work.firstSourceSamplerType, work.finalTargetSamplerType,
                                        run.targetSpec.format.objectKind, 1, run.sourceBank, run.sourceSoundFont);
  const FlowStageArray& stages = *run.stages;
  const int runMode = !stages.empty() && stages.back().lastKind == 2 ? 1
                      : work.firstSourceSamplerType == kSamplerConstruction ? 2
                                                                         : 0;
  return PlanItemProgress(ctx, 0, stages, &progress.plan, run.progressStart, run.progressEnd - run.progressStart,
                          banks, imagesPerPart, runMode, 1);
}

// Whether a later multi-part target is divided at some stage, and how the
// first merge point reads the parts of its source.
void ScanMergeAndSplit(const FlowStageArray& stages, int* splitFollows, int* mergeKind) {
  *splitFollows = 0;
  for (auto s = stages.rbegin(); s != stages.rend() && *splitFollows == 0; ++s)
    for (const FlowPart& part : s->parts)
      if (part.splitPoint == 1 && part.targetMulti == 1 && part.targetPartCount > 1) *splitFollows = 1;
  *mergeKind = 0;
  for (const FlowStage& stage : stages)
    for (const FlowPart& part : stage.parts) {
      if (part.mergePoint != 1 || part.sourceMulti != 1) continue;
      if (part.sourcePartCount > 1 && part.sourcePartCount == part.sourcePartTotal) {
        *mergeKind = 1;
        return;
      }
      if (part.sourcePartTotal > 1) *mergeKind = 2;
    }
}

// Takes a transfer's results over for the images that follow.
void TakeTransferResults(const OsTransferContext& transfer, FlowWork& work, int* osHandled) {
  if (transfer.used == 1) {
    if (transfer.fileToDelete == 1) work.osFileToDelete = 1;
    if (transfer.usedOs) work.lastOs = *transfer.usedOs;
    work.osKeep = transfer.keep;
    work.lastOsText = transfer.osText;
  }
  *osHandled = transfer.osHandled;
}

// Records a source read on the first stage, once per file; a floppy disk
// every time (the next disk may be in the same drive).
void RecordProcessedSource(CallContext& ctx, const FlowExecution& run, const FlowStage& stage,
                           const LocationRecord& location) {
  if (run.processedSources == nullptr || run.processedCount == nullptr) return;
  if (stage.isFirst != 1 || stage.sourceMediumClass == 2 || stage.sourceMediumClass == 4) return;
  LocationList& list = *run.processedSources;
  int& count = *run.processedCount;
  if (stage.sourceMediumClass != 3)
    for (int i = 0; i < count && static_cast<std::size_t>(i) < list.size(); ++i)
      if (CompareLocations(ctx, list[static_cast<std::size_t>(i)], location, 0, 0, 0) == 1) return;
  if (count == 0 && !list.empty()) list[0] = location;
  else list.push_back(location);
  ++count;
}

} // namespace

EventObject* ExecuteProcessFlow(CallContext& ctx, EventObject* currentScreen, int* screenDepth, FlowExecution& run) {
  EventObject* screen = currentScreen;
  FlowStageArray emptyStages;
  if (run.stages == nullptr) run.stages = &emptyStages;
  FlowStageArray& stages = *run.stages;
  const int stageCount = static_cast<int>(stages.size());
  std::unique_ptr<ProcessFlow> ownFlow;
  if (run.flow == nullptr) {
    ownFlow = NewProcessFlow(ctx);
    run.flow = ownFlow.get();
  }
  ProcessFlow& flow = *run.flow;

  // Start.
  if (run.statusOut != nullptr) *run.statusOut = 1;
  ResultRecord itemResult = InitResultRecord();
  if (run.resultOut != nullptr) *run.resultOut = InitResultRecord();
  if (run.shownOut != nullptr) *run.shownOut = 0;
  int showMode = run.errorAutomation == 0 ? 1 : 0;
  ProgressTrack progress;
  progress.on = run.progressOn != 0;
  progress.level = run.progressLevel;
  progress.step = run.progressStepBase + 1;

  FlowWork work;
  for (int s = 0; s < stageCount; ++s) {
    const FlowStage& stage = stages[static_cast<std::size_t>(s)];
    if (stage.isConversion == 1 && work.conversionStageIndex == -1) {
      work.hasConversion = 1;
      work.conversionFamilyCopy = stage.familyCopy;
      work.conversionStageIndex = s;
    }
    if (stage.targetBankLevel == 1) work.bankLevelTarget = 1;
    if (run.construction != nullptr && stage.constructionSubtype != 999 && stage.constructionTarget != 999)
      work.constructionTarget = stage.constructionTarget;
  }
  if (stageCount > 0) {
    work.firstSourceImageType = stages.front().sourceImageType;
    work.firstSourceSamplerType = stages.front().sourceSamplerType;
    work.finalTargetImageType = stages.back().targetImageType;
    work.finalTargetSamplerType = stages.back().targetSamplerType;
  }
  flow.hasConversion = work.hasConversion;
  flow.reportKind = work.conversionFamilyCopy;
  FlowRunState runState;
  InitFlowRunState(ctx, &runState);
  InitOsInfo(ctx, &work.lastOs);
  if (run.processedCount != nullptr) *run.processedCount = 0;
  if (run.sourceBank != nullptr) work.workingBank = *run.sourceBank;

  int status = 1;
  int sortOrder = 0;
  LocationList temporaryTargets;

  // The progress plan.
  if (progress.on) {
    ResultRecord r = PlanExecutorProgress(ctx, run, work, progress);
    if (!r.ok()) FailImage(r, &status, &itemResult);
  }
  if (stageCount > 0 && work.firstSourceSamplerType == kSamplerConstruction && run.construction != nullptr)
    work.constructionCount =
        std::max(run.construction->header.settings[static_cast<std::size_t>(kConstructionCountSetting)], 0);
  if (status == 1) {
    int found = 0;
    GetSamplerTypeNameUpper(ctx, work.finalTargetSamplerType, 0, &work.targetSamplerUpper, &found);
    if (found == 0) work.targetSamplerUpper.clear();
    if (progress.on)
      BeginProgressStep(ctx, progress.level, progress.step, progress.plan.size, progress.plan.size);
  }

  // The stages.
  for (int s = 0; s < stageCount && status == 1; ++s) {
    FlowStage& stage = stages[static_cast<std::size_t>(s)];
    if (stage.isFirst == 1) {
      ResultRecord r = PrepareIntermediateName(ctx, run, stage, work);
      if (!r.ok()) {
        FailImage(r, &status, &itemResult);
        break;
      }
    }
    int partStatus = status;
    for (int p = 0; p < static_cast<int>(stage.parts.size()) && partStatus == 1; ++p) {
      const FlowPart& part = stage.parts[static_cast<std::size_t>(p)];
      if (part.merged == 1 && part.split == 1) {
        FailImage(MakeResult(1474, 'F',
                             "Inconsistency in internal process flow. It's not possible to read and write multiple "
                             "multi-image bank files in the same process step. QORV can not continue."),
                  &partStatus, &itemResult);
        break;
      }
      const int imageCount =
          std::max(part.merged == 1 ? part.sourcePartCount : part.split == 1 ? part.targetPartCount : 1, 1);
      int splitFollows = 0, mergeKind = 0;
      ScanMergeAndSplit(stages, &splitFollows, &mergeKind);
      if (run.sourceBank != nullptr) work.workingBank = *run.sourceBank;
      LocationList producedFiles;

      int imageStatus = partStatus;
      for (int i = 0; i < imageCount && imageStatus == 1; ++i) {
        const std::string* partName =
            work.hasPartNameTable && static_cast<std::size_t>(p) < work.partNameTable.size()
                ? &work.partNameTable[static_cast<std::size_t>(p)]
                : nullptr;
        const std::string partNameCopy = partName != nullptr ? *partName : std::string();
        if (partName != nullptr) partName = &partNameCopy;

        // 1. The source.
        std::unique_ptr<SourceBankContext> source = NewSourceBankContext(ctx);
        FillSourceBankContext(ctx, run, stage, s, p, i, splitFollows, mergeKind, partName, work, *source);
        SubStepOutcome step;
        screen = run.subSteps.CheckSourceBank(ctx, screen, screenDepth, *source, progress.level, &step.redraw,
                                              &step.result, &step.shown, &step.outcome);
        TakeSubStepOutcome(step, &imageStatus, &itemResult, &showMode);
        const bool sourceRead = imageStatus == 1;
        if (sortOrder == 0 && source->listSortOrder != 0) sortOrder = source->listSortOrder;
        progress.AdvanceTo(ctx, step.redraw, s, p, i, -1, false);

        if (stage.isFirst == 1 && imageStatus == 1) {
          if (!source->sourceName)
            FailImage(MakeResult(1525, 'F',
                                 "Inconsistency error. Missing internal source image data. QORV can not continue."),
                      &imageStatus, &itemResult);
          else
            RecordMainStep(ctx, run, stage, p, i, *source, work);
        }

        // 2. The target.
        std::unique_ptr<ItemStepContext> item = NewItemStepContext(ctx);
        if (imageStatus == 1) {
          FillItemStepContext(ctx, run, stage, s, p, i, splitFollows, mergeKind, partName, *source, work, *item);
          step = SubStepOutcome{};
          screen = run.subSteps.ExecuteItemStep(ctx, screen, screenDepth, *item, 0, 0, 0, progress.level,
                                                progress.level + 1, &step.redraw, &step.result, &step.shown,
                                                &step.outcome);
          TakeSubStepOutcome(step, &imageStatus, &itemResult, &showMode);
          if (imageStatus == 1) {
            if (run.targetLocation != nullptr) *run.targetLocation = item->chosenLocation;
            if (stage.lastKind != 0 && !item->targetName)
              FailImage(MakeResult(1526, 'F',
                                   "Inconsistency error. Missing internal target image data. QORV can not continue."),
                        &imageStatus, &itemResult);
          }
          if (imageStatus == 1) {
            if (stage.lastKind == 1) work.itemStepName = item->targetName->baseName;
            stage.selectionOption = item->selectionOption;
            if (item->hasReportedLaterName == 1) {
              work.laterImagesName = item->reportedLaterName;
              work.hasLaterImagesName = 1;
            }
            if ((stage.lastKind == 1 || stage.lastKind == 2) && i == 0 && item->hasReportedPartName == 1)
              StorePartName(work, stage, p, item->reportedPartName);
          }
          progress.AdvanceTo(ctx, step.redraw, s, p, i, -1, false);
        }

        // 3. The operating system of the source.
        std::unique_ptr<OsTransferContext> transfer = NewOsTransferContext(ctx);
        int transferInside = 0, osHandled = 0;
        if (imageStatus == 1) {
          FillOsTransferContext(ctx, run, stage, s, p, i, *source, *item, work, *transfer);
          int copyFunction = -1, usable = 0;
          ResultRecord r = DecideOsTransferInConversion(ctx, *transfer, &transferInside, &copyFunction, &usable);
          if (!r.ok()) FailImage(r, &imageStatus, &itemResult);
          if (imageStatus == 1 && transferInside == 0) {
            int start = 0, size = 0;
            progress.Slice(s, p, i, kSubStepReading, &start, &size);
            step = SubStepOutcome{};
            screen = run.subSteps.RunOsTransferStep(ctx, screen, screenDepth, *transfer, 0, nullptr,
                                                    {start, size, progress.on ? 1 : 0, progress.level, progress.step},
                                                    step.Outputs());
            TakeSubStepOutcome(step, &imageStatus, &itemResult, &showMode);
            if (imageStatus == 1) TakeTransferResults(*transfer, work, &osHandled);
            progress.AdvanceTo(ctx, step.redraw, s, p, i, kSubStepSourceMedium, false);
          }
        }

        // 4. The target's operating system: inside the conversion or not.
        std::unique_ptr<TargetOsContext> targetOs = NewTargetOsContext(ctx);
        int targetInside = 0;
        if (imageStatus == 1) {
          FillTargetOsContext(ctx, run, stage, s, p, i, *transfer, *item, *targetOs);
          int copyFunction = -1, state = 0, canHold = 0;
          ResultRecord r = DecideTargetOsInConversion(ctx, 1, *targetOs, &targetInside, &copyFunction, &state,
                                                      &canHold);
          if (!r.ok()) FailImage(r, &imageStatus, &itemResult);
        }

        // 5. The copy or conversion.
        std::unique_ptr<CopyFunctionRequest> request = NewCopyFunctionRequest(ctx);
        bool converted = false;
        if (imageStatus == 1) {
          FillCopyFunctionRequest(ctx, run, stage, s, p, i, imageCount, *source, *item, work, *request);
          int start = 0, size = 0, part1 = 0, part1Size = 0;
          progress.Slice(s, p, i, kSubStepSourceMedium, &start, &size);
          progress.Slice(s, p, i, kSubStepReading, &part1, &part1Size);
          int conversionSize = size;
          for (int k : {kSubStepConversion, kSubStepTargetMedium}) {
            int a = 0, b = 0;
            progress.Slice(s, p, i, k, &a, &b);
            conversionSize += b;
          }
          if (transferInside == 1) {
            start = part1;
            conversionSize += part1Size;
          }
          if (targetInside == 1) {
            int a = 0, b = 0;
            progress.Slice(s, p, i, kSubStepWriting, &a, &b);
            conversionSize += b;
          }
          step = SubStepOutcome{};
          screen = run.subSteps.RunConversionStep(
              ctx, screen, screenDepth, *request, transfer.get(), targetOs.get(),
              {start, conversionSize, progress.on ? 1 : 0, progress.level, progress.step}, step.Outputs());
          converted = true;
          TakeSubStepOutcome(step, &imageStatus, &itemResult, &showMode);
          if (imageStatus == 1) {
            work.numbering = request->numberingOut;
            if (request->kindChange != -1)
              work.kindChange =
                  work.kindChange == -1 ? request->kindChange : std::abs(work.kindChange - request->kindChange);
            if (stage.isConversion == 1 && !work.banksKnown) {
              if (request->bankCount >= 1) {
                work.banksKnown = true;
                work.bankCount = request->bankCount;
                work.bankNumbers = request->bankNumbers;
                work.bankLocations = request->bankLocations;
                work.bankPartCounts = request->bankPartCounts;
                work.partNameTable.assign(static_cast<std::size_t>(request->bankCount), std::string());
                for (std::size_t k = 0; k < work.partNameTable.size() && k < request->bankNames.size(); ++k)
                  work.partNameTable[k] = request->bankNames[k].substr(0, 260);
                work.hasPartNameTable = true;
              }
              if (stage.familyCopy == 0) flow.eventObject.CopyFrom(ctx, request->reportScreen.get());
            } else if (request->nameProduced == 1 && (stage.lastKind == 1 || stage.lastKind == 2) && i == 0 &&
                       !request->bankNames.empty()) {
              if (work.hasConversion == 1 && work.hasPartNameTable) StorePartName(work, stage, p, request->bankNames[0]);
              else if (p == 0) StorePartName(work, stage, 0, request->bankNames[0]);
            }
            if (transferInside == 1) TakeTransferResults(*transfer, work, &osHandled);
          }
          progress.AdvanceTo(ctx, step.redraw, s, p, i, kSubStepWriting, targetInside == 1);
        }

        // The targets of an intermediate stage are temporary.
        if (converted && stage.lastKind == 0) {
          if (stage.isConversion == 1 && stage.familyCopy == 0) {
            temporaryTargets.insert(temporaryTargets.end(), request->bankLocations.begin(),
                                    request->bankLocations.end());
          } else if (item->targetName) {
            temporaryTargets.push_back(item->targetName->location);
          }
        }
        if (imageStatus == 1 && (stage.lastKind == 1 || stage.lastKind == 2)) {
          ResultRecord r = RecordTargetSteps(ctx, run, stage, p, i, *item, work);
          if (!r.ok()) FailImage(r, &imageStatus, &itemResult);
        }

        // 6. The operating system on the target.
        if (imageStatus == 1 && osHandled == 0) {
          FillTargetOsContext(ctx, run, stage, s, p, i, *transfer, *item, *targetOs);
          if (targetInside == 0) {
            int start = 0, size = 0;
            progress.Slice(s, p, i, kSubStepWriting, &start, &size);
            step = SubStepOutcome{};
            screen = run.subSteps.CheckTargetOs(ctx, screen, screenDepth, *targetOs, 0, nullptr,
                                                {start, size, progress.on ? 1 : 0, progress.level, progress.step},
                                                step.Outputs());
            TakeSubStepOutcome(step, &imageStatus, &itemResult, &showMode);
            progress.AdvanceTo(ctx, step.redraw, s, p, i, kSubStepWriting, true);
          }
        }
        if (imageStatus == 1 && stage.lastKind == 1)
          RecordOsAction(ctx, run, stage, p, i, osHandled, *targetOs, work);

        // The sources read.
        if (sourceRead)
          RecordProcessedSource(ctx, run, stage,
                                source->sourceName ? source->sourceName->location
                                                   : (run.sourceLocation != nullptr ? *run.sourceLocation
                                                                                    : LocationRecord{}));

        // After the image.
        progress.AdvanceTo(ctx, 0, s, p, i, -1, true);
        if (imageStatus == 1 && i + 1 < imageCount) CarryImageData(ctx, *source, *item, work);
        else work.carried = CarriedImageData{};
        producedFiles.insert(producedFiles.end(), request->producedLocations.begin(),
                             request->producedLocations.end());
        FreeCopyFunctionRequest(ctx, request);
        FreeTargetOsContext(ctx, targetOs);
        FreeOsTransferContext(ctx, transfer);
        FreeItemStepContext(ctx, item);
        FreeSourceBankContext(ctx, source);
      }

      // After the part.
      partStatus = imageStatus;
      if (partStatus == 1 && s == work.conversionStageIndex && work.banksKnown) {
        ResultRecord first = InitResultRecord();
        for (int k = 0; k < work.bankCount; ++k) {
          const int parts = static_cast<std::size_t>(k) < work.bankPartCounts.size()
                                ? std::max(work.bankPartCounts[static_cast<std::size_t>(k)], 1)
                                : 1;
          ResultRecord r = PrepareTargetParts(ctx, stages, k, parts);
          if (!r.ok() && first.ok()) first = r;
        }
        if (partStatus == 1 && first.ok() && progress.on)
          first = PlanItemProgress(ctx, 1, stages, &progress.plan, run.progressStart,
                                   run.progressEnd - run.progressStart, work.bankCount, 1, 0, 1);
        if (!first.ok()) {
          FailImage(first, &partStatus, &itemResult);
          if (showMode != 0) showMode = 1;
        }
      }
      for (const LocationRecord& produced : producedFiles) {
        // A file that stays behind is no failure of the item.
        (void)DeleteFileChecked(ctx, produced.fullPath);
      }
      FreeLocationList(ctx, producedFiles);
      progress.AdvanceTo(ctx, 0, s, p, -1, -1, true);
    }
    status = partStatus;
    progress.AdvanceTo(ctx, 0, s, -1, -1, -1, true);
  }

  // End.
  if (run.statusOut != nullptr) *run.statusOut = status;
  runState.state = status == 1 ? 1 : 0;
  runState.index = status;
  runState.counter = showMode != 0 || status == 0 ? 1 : 0;
  runState.result = itemResult;
  flow.runState = runState;

  // The flow's own files go before anything is shown: a fatal result ends
  // the program on the result screen.
  if (work.osFileToDelete == 1 && work.osKeep == 0 && !work.lastOs.location.fullPath.empty()) {
    // An operating-system file that stays behind in Temp is no failure of the item.
    (void)DeleteProcessFile(ctx, work.lastOs.location.fullPath);
  }
  for (const LocationRecord& temporary : temporaryTargets) {
    // The same for the intermediate files of the flow.
    (void)DeleteFileChecked(ctx, temporary.fullPath);
  }
  FreeLocationList(ctx, temporaryTargets);

  if (run.resultOut != nullptr) *run.resultOut = itemResult;
  if (run.sortOrderOut != nullptr) *run.sortOrderOut = sortOrder;
  if (status == 2) {
    if (showMode == 2) {
      if (run.shownOut != nullptr) *run.shownOut = 1;
    } else if (showMode == 1 || itemResult.severity == 'F') {
      if (run.shownOut != nullptr) *run.shownOut = 1;
      screen = ShowResultScreen(ctx, itemResult, screen, 0, screenDepth);
    }
  }
  FreeProgressPlan(ctx, &progress.plan);
  if (ownFlow != nullptr) run.flow = nullptr;
  if (run.stages == &emptyStages) run.stages = nullptr;
  return screen;
}

} // namespace qorv
