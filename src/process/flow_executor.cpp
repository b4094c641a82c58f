#include "process/flow_executor.h"

#include <algorithm>
#include <cstdlib>

#include "base/format.h"
#include "base/service_registry.h"
#include "catalogue/conversion_source_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safe_replace.h"
#include "media/location_text.h"
#include "os/os_files.h"
#include "prefs/working_folders.h"
#include "process/flow_plan.h"
#include "process/flow_results.h"
#include "process/source_bank_ops.h"
#include "process/target_disk_mark.h"
#include "process/target_naming.h"
#include "screen/console_writer.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/event_object.h"
#include "screen/temporary_screen.h"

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
std::int64_t SourceSampleWords(CallContext& ctx, const FlowExecution& run, SamplerType samplerType, int variant) {
  SamplerTypeInfo info;
  if (!GetSamplerTypeInfo(ctx, samplerType, variant, &info).ok()) return 0;
  const std::int64_t width = info.BitsPerSample > 0 ? info.BitsPerSample : 8;
  const ConversionSourceTraits& source = ConversionSourceTraitsOf(samplerType);
  const SourceSampleBanks banks{
      .bank = run.sourceBank, .soundFont = run.sourceSoundFont, .construction = run.construction};
  return SourceBankOpsOf(source.record).sampleWords(banks, source, width);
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
  return PlanItemProgress(ctx, 0, stages, &progress.plan,
                          {.progressShare = run.progressEnd - run.progressStart, .progressStart = run.progressStart},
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

// One image of a part on its way through the sub-steps.
struct FlowImage {
  int s = 0, p = 0, i = 0;
  int imageCount = 1, splitFollows = 0, mergeKind = 0;
  std::string partNameCopy;
  const std::string* partName = nullptr; // into partNameCopy, or null
  int status = 1;
  bool sourceRead = false;
  std::unique_ptr<SourceBankContext> source;
  std::unique_ptr<ItemStepContext> item;
  std::unique_ptr<OsTransferContext> transfer;
  std::unique_ptr<TargetOsContext> targetOs;
  std::unique_ptr<CopyFunctionRequest> request;
  int transferInside = 0, osHandled = 0, targetInside = 0;
  bool converted = false;
};

// One run of ExecuteProcessFlow over the stages, parts and images of an item.
class FlowRun {
public:
  FlowRun(CallContext& ctx, EventObject* currentScreen, int* screenDepth, FlowExecution& run)
      : ctx_(ctx), screen_(currentScreen), depth_(screenDepth), run_(run), steps_(FlowSubStepsOf(ctx)) {}

  EventObject* Run();

private:
  void Start();
  void PlanProgress();
  void RunStage(int s);
  int RunPart(FlowStage& stage, int s, int p, int partStatus);
  void PlanTargetParts(int* partStatus);
  void RunImage(FlowStage& stage, FlowImage& img);
  void StopOnEscape(const FlowStage& stage, FlowImage& img);
  void AddSetFile(FlowImage& img);
  void CommitSet(int* partStatus);
  void ReadSource(FlowStage& stage, FlowImage& img);
  void PrepareTarget(FlowStage& stage, FlowImage& img);
  void TransferSourceOs(FlowStage& stage, FlowImage& img);
  void DecideTargetOs(FlowStage& stage, FlowImage& img);
  void Convert(FlowStage& stage, FlowImage& img);
  void TakeConversionResults(FlowStage& stage, FlowImage& img);
  void KeepTemporaryTargets(FlowStage& stage, FlowImage& img);
  void WriteTargetOs(FlowStage& stage, FlowImage& img);
  void CheckChosenDisk(const FlowStage& stage, FlowImage& img);
  std::string TargetFilePath(const FlowStage& stage, const FlowImage& img) const;
  void TakeBackTargetFile(const FlowStage& stage, const FlowImage& img, const std::string& path, bool stood);
  void NoteWrittenDisk(const FlowStage& stage, FlowImage& img);
  void End();

  CallContext& ctx_;
  EventObject* screen_;
  int* depth_;
  FlowExecution& run_;
  const FlowSubSteps& steps_;
  FlowStageArray emptyStages_;
  FlowStageArray* stages_ = nullptr;
  std::unique_ptr<ProcessFlow> ownFlow_;
  ProcessFlow* flow_ = nullptr;
  ResultRecord itemResult_ = InitResultRecord();
  int showMode_ = 0;
  ProgressTrack progress_;
  FlowWork work_;
  int status_ = 1;
  int sortOrder_ = 0;
  // The target image files the current part writes, replaced together: a
  // bank spread over several image files, or a single image file.
  plat::FileSetReplacement* set_ = nullptr;
  std::vector<std::string> setFiles_; // the paths the set took
  LocationList temporaryTargets_;
};

EventObject* FlowRun::Run() {
  Start();
  PlanProgress();
  const int stageCount = static_cast<int>(stages_->size());
  {
    // The files the item makes are flushed together and stand before its end is shown.
    plat::ReplacementBatch batch;
    for (int s = 0; s < stageCount && status_ == 1; ++s) RunStage(s);
    plat::ReplaceStep step = plat::ReplaceStep::Flush;
    std::string target;
    if (!batch.Commit(&step, &target)) {
      FailImage(plat::DescribeReplaceFailure(step, target, plat::GetLastError(), ""), &status_, &itemResult_);
      // A file of the batch that failed kept what it held: the run did not write it.
      ForgetTargetFiles(ctx_, *flow_, batch.failedTargets());
    }
  }
  End();
  return screen_;
}

void FlowRun::Start() {
  if (run_.stages == nullptr) run_.stages = &emptyStages_;
  stages_ = run_.stages;
  const FlowStageArray& stages = *stages_;
  const int stageCount = static_cast<int>(stages.size());
  if (run_.flow == nullptr) {
    ownFlow_ = NewProcessFlow(ctx_);
    run_.flow = ownFlow_.get();
  }
  flow_ = run_.flow;

  if (run_.statusOut != nullptr) *run_.statusOut = 1;
  if (run_.resultOut != nullptr) *run_.resultOut = InitResultRecord();
  if (run_.shownOut != nullptr) *run_.shownOut = 0;
  showMode_ = run_.errorAutomation == 0 ? 1 : 0;
  progress_.on = run_.progressOn != 0;
  progress_.level = run_.progressLevel;
  progress_.step = run_.progressStepBase + 1;

  for (int s = 0; s < stageCount; ++s) {
    const FlowStage& stage = stages[static_cast<std::size_t>(s)];
    if (stage.isConversion == 1 && work_.conversionStageIndex == -1) {
      work_.hasConversion = 1;
      work_.conversionFamilyCopy = stage.familyCopy;
      work_.conversionStageIndex = s;
    }
    if (stage.targetBankLevel == 1) work_.bankLevelTarget = 1;
    if (run_.construction != nullptr && stage.constructionSubtype != 999 && stage.constructionTarget != 999)
      work_.constructionTarget = stage.constructionTarget;
  }
  if (stageCount > 0) {
    work_.firstSourceImageType = stages.front().sourceImageType;
    work_.firstSourceSamplerType = stages.front().sourceSamplerType;
    work_.finalTargetSamplerType = stages.back().targetSamplerType;
  }
  flow_->hasConversion = work_.hasConversion;
  flow_->reportKind = work_.conversionFamilyCopy;
  InitOsInfo(ctx_, &work_.lastOs);
  if (run_.processedCount != nullptr) *run_.processedCount = 0;
  if (run_.sourceBank != nullptr) work_.workingBank = *run_.sourceBank;
}

// The progress plan, the construction's count and the target's name.
void FlowRun::PlanProgress() {
  if (progress_.on) {
    ResultRecord r = PlanExecutorProgress(ctx_, run_, work_, progress_);
    if (!r.ok()) FailImage(r, &status_, &itemResult_);
  }
  if (!stages_->empty() && work_.firstSourceSamplerType == kSamplerConstruction && run_.construction != nullptr)
    work_.constructionCount =
        std::max(run_.construction->header.settings[static_cast<std::size_t>(kConstructionCountSetting)], 0);
  if (status_ == 1) {
    int found = 0;
    GetSamplerTypeNameUpper(ctx_, work_.finalTargetSamplerType, 0, &work_.targetSamplerUpper, &found);
    if (found == 0) work_.targetSamplerUpper.clear();
    if (progress_.on)
      BeginProgressStep(ctx_, progress_.level, progress_.step, progress_.plan.size, progress_.plan.size);
  }
}

void FlowRun::RunStage(int s) {
  FlowStage& stage = (*stages_)[static_cast<std::size_t>(s)];
  if (stage.isFirst == 1) {
    ResultRecord r = PrepareIntermediateName(ctx_, run_, stage, work_);
    if (!r.ok()) {
      FailImage(r, &status_, &itemResult_);
      return;
    }
  }
  int partStatus = status_;
  for (int p = 0; p < static_cast<int>(stage.parts.size()) && partStatus == 1; ++p) {
    const FlowPart& part = stage.parts[static_cast<std::size_t>(p)];
    if (part.merged == 1 && part.split == 1) {
      FailImage(MakeResult(1474, 'F',
                           "Inconsistency in internal process flow. It's not possible to read and write multiple "
                           "multi-image bank files in the same process step. QORV can not continue."),
                &partStatus, &itemResult_);
      break;
    }
    partStatus = RunPart(stage, s, p, partStatus);
  }
  status_ = partStatus;
  progress_.AdvanceTo(ctx_, 0, s, -1, -1, -1, true);
}

// The images of one part; returns the part's status.
int FlowRun::RunPart(FlowStage& stage, int s, int p, int partStatus) {
  const FlowPart& part = stage.parts[static_cast<std::size_t>(p)];
  const int imageCount =
      std::max(part.merged == 1 ? part.sourcePartCount : part.split == 1 ? part.targetPartCount : 1, 1);
  int splitFollows = 0, mergeKind = 0;
  ScanMergeAndSplit(*stages_, &splitFollows, &mergeKind);
  if (run_.sourceBank != nullptr) work_.workingBank = *run_.sourceBank;
  // A part is a bank of its own: where the copy of the bank before stood
  // between its disks is nothing to this one.
  work_.numbering = 0;
  LocationList producedFiles;

  // A bank spread over several image files is a set: its images are written
  // in working copies, which take the places of the files only when every
  // image of the set is written. A single floppy or HxC image goes the same
  // way, so that its bank and its operating system, written in steps of
  // their own, stand only together.
  plat::FileSetReplacement set;
  const bool spread = part.split == 1 && imageCount > 1 &&
                      (stage.targetMediumClass == 0 || stage.targetMediumClass == 1);
  const bool single = imageCount == 1 && stage.targetMediumClass == 1;
  set_ = stage.lastKind != 0 && (spread || single) ? &set : nullptr;
  setFiles_.clear();
  int imageStatus = partStatus;
  for (int i = 0; i < imageCount && imageStatus == 1; ++i) {
    FlowImage img;
    img.s = s, img.p = p, img.i = i;
    img.imageCount = imageCount, img.splitFollows = splitFollows, img.mergeKind = mergeKind;
    img.status = imageStatus;
    if (work_.hasPartNameTable && static_cast<std::size_t>(p) < work_.partNameTable.size()) {
      img.partNameCopy = work_.partNameTable[static_cast<std::size_t>(p)];
      img.partName = &img.partNameCopy;
    }
    RunImage(stage, img);
    imageStatus = img.status;
    producedFiles.insert(producedFiles.end(), img.request->producedLocations.begin(),
                         img.request->producedLocations.end());
    FreeCopyFunctionRequest(ctx_, img.request);
    FreeTargetOsContext(ctx_, img.targetOs);
    FreeOsTransferContext(ctx_, img.transfer);
    FreeItemStepContext(ctx_, img.item);
    FreeSourceBankContext(ctx_, img.source);
  }

  partStatus = imageStatus;
  if (set_ != nullptr) {
    if (partStatus == 1) {
      CommitSet(&partStatus);
    } else {
      (void)set.Abandon(); // the files were never touched; a working copy left is removed at the next start
      // The images written so far went with their working copies.
      ForgetTargetFiles(ctx_, *flow_, setFiles_);
    }
  }
  set_ = nullptr;
  if (partStatus == 1 && s == work_.conversionStageIndex && work_.banksKnown) PlanTargetParts(&partStatus);
  for (const LocationRecord& produced : producedFiles) {
    // A file that stays behind is no failure of the item.
    (void)DeleteFileChecked(ctx_, produced.fullPath);
  }
  FreeLocationList(ctx_, producedFiles);
  progress_.AdvanceTo(ctx_, 0, s, p, -1, -1, true);
  return partStatus;
}

// After the conversion stage found its banks: the later stages get a part
// per bank, and the progress is planned again.
void FlowRun::PlanTargetParts(int* partStatus) {
  ResultRecord first = InitResultRecord();
  for (int k = 0; k < work_.bankCount; ++k) {
    const int parts = static_cast<std::size_t>(k) < work_.bankPartCounts.size()
                          ? std::max(work_.bankPartCounts[static_cast<std::size_t>(k)], 1)
                          : 1;
    ResultRecord r = PrepareTargetParts(ctx_, *stages_, k, parts);
    if (!r.ok() && first.ok()) first = r;
  }
  if (*partStatus == 1 && first.ok() && progress_.on)
    first = PlanItemProgress(ctx_, 1, *stages_, &progress_.plan,
                             {.progressShare = run_.progressEnd - run_.progressStart,
                              .progressStart = run_.progressStart},
                             work_.bankCount, 1, 0, 1);
  if (!first.ok()) {
    FailImage(first, partStatus, &itemResult_);
    if (showMode_ != 0) showMode_ = 1;
  }
}

void FlowRun::RunImage(FlowStage& stage, FlowImage& img) {
  // ESC is looked at before each step that comes before the write: a cancel
  // there leaves the target as it was, and the flow's temporary files go at
  // its end. The write and the target's operating system are one step.
  StopOnEscape(stage, img);
  ReadSource(stage, img);
  StopOnEscape(stage, img);
  PrepareTarget(stage, img);
  StopOnEscape(stage, img);
  TransferSourceOs(stage, img);
  StopOnEscape(stage, img);
  DecideTargetOs(stage, img);
  CheckChosenDisk(stage, img);
  AddSetFile(img);
  const std::string targetFile = TargetFilePath(stage, img);
  const bool targetStood =
      !targetFile.empty() && plat::GetFileAttributesA(targetFile) != plat::INVALID_FILE_ATTRIBUTES;
  Convert(stage, img);
  KeepTemporaryTargets(stage, img);
  if (img.status == 1 && (stage.lastKind == 1 || stage.lastKind == 2)) {
    ResultRecord r = RecordTargetSteps(ctx_, run_, stage, img.p, img.i, *img.item, work_);
    if (!r.ok()) FailImage(r, &img.status, &itemResult_);
  }
  WriteTargetOs(stage, img);
  if (img.status == 1 && stage.lastKind == 1)
    RecordOsAction(ctx_, run_, stage, img.p, img.i, img.osHandled, *img.targetOs, work_);
  NoteWrittenDisk(stage, img);
  TakeBackTargetFile(stage, img, targetFile, targetStood);

  // The sources read.
  if (img.sourceRead)
    RecordProcessedSource(ctx_, run_, stage,
                          img.source->sourceName ? img.source->sourceName->location
                                                 : (run_.sourceLocation != nullptr ? *run_.sourceLocation
                                                                                   : LocationRecord{}));

  // After the image.
  progress_.AdvanceTo(ctx_, 0, img.s, img.p, img.i, -1, true);
  if (img.status == 1 && img.i + 1 < img.imageCount) CarryImageData(ctx_, *img.source, *img.item, work_);
  else work_.carried = CarriedImageData{};
}

// ESC pressed while a step of the item, a disk of a set or a bank of the
// item was done cancels the item before its next step; any other key stays
// for the screen that reads it.
void FlowRun::StopOnEscape(const FlowStage& stage, FlowImage& img) {
  if (img.status != 1 || !TakeEscapeKey()) return;
  img.status = 0;
  // The disks of a set written so far can not be put back as they were.
  const FlowPart& part = stage.parts[static_cast<std::size_t>(img.p)];
  if (stage.lastKind == 0 || part.split != 1 || img.i < 1 || (stage.targetMediumClass != 3 && stage.targetMediumClass != 4))
    return;
  TemporaryScreen notice(ctx_, depth_);
  SetScreenLine(*notice, 1, "You pressed ESC while a bank was written over several disks.");
  SetScreenLine(*notice, 2,
                img.i == 1 ? Format("Disk 1 of %d now holds part of the new bank, not the whole bank.", img.imageCount)
                           : Format("Disks 1 to %d of %d now hold part of the new bank, not the whole bank.", img.i,
                                    img.imageCount));
  SetScreenLine(*notice, 3, "Press any key to continue...");
  ShowSkippablePrompt(ctx_, notice.get(), Format("PROCESSING ITEM %d/%d - WARNING", run_.itemNumber, run_.itemCount));
}

// Before an image of a set is written: from now on its file is written in
// its working copy, whoever writes it by its path.
void FlowRun::AddSetFile(FlowImage& img) {
  if (set_ == nullptr || img.status != 1 || !img.item || !img.item->targetName) return;
  const std::string path = CompleteHostPath(ctx_, img.item->targetName->location.fullPath);
  if (!set_->Add(path))
    FailImage(plat::DescribeReplaceFailure(plat::ReplaceStep::Open, path, plat::GetLastError(), ""), &img.status,
              &itemResult_);
  else
    setFiles_.push_back(path);
}

// Every image of the set is written: the working copies take the files'
// places. A failure puts the files replaced so far back as they were.
void FlowRun::CommitSet(int* partStatus) {
  plat::ReplaceStep step = plat::ReplaceStep::Rename;
  std::string target;
  if (set_->Commit(&step, &target)) return;
  FailImage(plat::DescribeReplaceFailure(step, target, plat::GetLastError(), ""), partStatus, &itemResult_);
  std::vector<std::string> undone = setFiles_;
  for (const plat::FileSetReplacement::Left& left : set_->notPutBack()) {
    AppendSecondaryFailure(itemResult_, plat::DescribeReplaceFailure(plat::ReplaceStep::Rename, left.target,
                                                                     left.error, ""));
    // It holds its new image: it stays named.
    std::erase_if(undone, [&](const std::string& p) { return CompareNamesNoCase(ctx_, p, left.target) == 0; });
  }
  ForgetTargetFiles(ctx_, *flow_, undone);
}

// 1. The source.
void FlowRun::ReadSource(FlowStage& stage, FlowImage& img) {
  img.source = NewSourceBankContext(ctx_);
  if (img.status != 1) return;
  FillSourceBankContext(ctx_, run_, stage, {img.s, img.p, img.i}, img.splitFollows, img.mergeKind, img.partName,
                        work_, *img.source);
  SubStepOutcome step;
  screen_ = steps_.CheckSourceBank(ctx_, screen_, depth_, *img.source, {.progressLevel = progress_.level},
                                          step.Outputs());
  TakeSubStepOutcome(step, &img.status, &itemResult_, &showMode_);
  img.sourceRead = img.status == 1;
  if (sortOrder_ == 0 && img.source->listSortOrder != 0) sortOrder_ = img.source->listSortOrder;
  progress_.AdvanceTo(ctx_, step.redraw, img.s, img.p, img.i, -1, false);

  if (stage.isFirst == 1 && img.status == 1) {
    if (!img.source->sourceName)
      FailImage(MakeResult(kSourceImageDataMissing),
                &img.status, &itemResult_);
    else
      RecordMainStep(ctx_, run_, stage, img.p, img.i, *img.source, work_);
  }
}

// 2. The target.
void FlowRun::PrepareTarget(FlowStage& stage, FlowImage& img) {
  img.item = NewItemStepContext(ctx_);
  if (img.status != 1) return;
  ItemStepContext& item = *img.item;
  FillItemStepContext(ctx_, run_, stage, {img.s, img.p, img.i}, img.splitFollows, img.mergeKind, img.partName,
                      *img.source, work_, item);
  SubStepOutcome step;
  screen_ = steps_.ExecuteItemStep(ctx_, screen_, depth_, item, 0, {.progressLevel = progress_.level},
                                          progress_.level + 1, step.Outputs());
  TakeSubStepOutcome(step, &img.status, &itemResult_, &showMode_);
  if (img.status == 1) {
    if (run_.targetLocation != nullptr) *run_.targetLocation = item.chosenLocation;
    if (stage.lastKind != 0 && !item.targetName)
      FailImage(MakeResult(kTargetImageDataMissing),
                &img.status, &itemResult_);
  }
  if (img.status == 1) {
    if (stage.lastKind == 1) work_.itemStepName = item.targetName->baseName;
    stage.selectionOption = item.selectionOption;
    if (item.hasReportedLaterName == 1) {
      work_.laterImagesName = item.reportedLaterName;
      work_.hasLaterImagesName = 1;
    }
    if ((stage.lastKind == 1 || stage.lastKind == 2) && img.i == 0 && item.hasReportedPartName == 1)
      StorePartName(work_, stage, img.p, item.reportedPartName);
  }
  progress_.AdvanceTo(ctx_, step.redraw, img.s, img.p, img.i, -1, false);
}

// 3. The operating system of the source.
void FlowRun::TransferSourceOs(FlowStage& stage, FlowImage& img) {
  img.transfer = NewOsTransferContext(ctx_);
  if (img.status != 1) return;
  FillOsTransferContext(ctx_, run_, stage, {img.s, img.p, img.i}, *img.source, *img.item, work_, *img.transfer);
  OsTransferInConversion found;
  ResultRecord r = DecideOsTransferInConversion(ctx_, *img.transfer, found);
  img.transferInside = found.inConversion;
  if (!r.ok()) FailImage(r, &img.status, &itemResult_);
  if (img.status != 1 || img.transferInside != 0) return;
  int start = 0, size = 0;
  progress_.Slice(img.s, img.p, img.i, kSubStepReading, &start, &size);
  SubStepOutcome step;
  screen_ = steps_.RunOsTransferStep(ctx_, screen_, depth_, *img.transfer, 0, nullptr,
                                            {.progressOn = progress_.on ? 1 : 0,
                                             .progressLevel = progress_.level,
                                             .progressStep = progress_.step,
                                             .progressShare = size,
                                             .progressStart = start},
                                            step.Outputs());
  TakeSubStepOutcome(step, &img.status, &itemResult_, &showMode_);
  if (img.status == 1) TakeTransferResults(*img.transfer, work_, &img.osHandled);
  progress_.AdvanceTo(ctx_, step.redraw, img.s, img.p, img.i, kSubStepSourceMedium, false);
}

// 4. The target's operating system: inside the conversion or not.
void FlowRun::DecideTargetOs(FlowStage& stage, FlowImage& img) {
  img.targetOs = NewTargetOsContext(ctx_);
  if (img.status != 1) return;
  FillTargetOsContext(ctx_, run_, stage, {img.s, img.p, img.i}, *img.transfer, *img.item, *img.targetOs);
  TargetOsInConversion found;
  ResultRecord r = DecideTargetOsInConversion(ctx_, 1, *img.targetOs, found);
  img.targetInside = found.inConversion;
  if (!r.ok()) FailImage(r, &img.status, &itemResult_);
}

// 5. The copy or conversion, in the slices of the sub-steps it takes in.
void FlowRun::Convert(FlowStage& stage, FlowImage& img) {
  img.request = NewCopyFunctionRequest(ctx_);
  if (img.status != 1) return;
  const int s = img.s, p = img.p, i = img.i;
  FillCopyFunctionRequest(ctx_, run_, stage, {s, p, i}, img.imageCount, *img.source, *img.item, work_, *img.request);
  int start = 0, size = 0, part1 = 0, part1Size = 0;
  progress_.Slice(s, p, i, kSubStepSourceMedium, &start, &size);
  progress_.Slice(s, p, i, kSubStepReading, &part1, &part1Size);
  int conversionSize = size;
  for (int k : {kSubStepConversion, kSubStepTargetMedium}) {
    int a = 0, b = 0;
    progress_.Slice(s, p, i, k, &a, &b);
    conversionSize += b;
  }
  if (img.transferInside == 1) {
    start = part1;
    conversionSize += part1Size;
  }
  if (img.targetInside == 1) {
    int a = 0, b = 0;
    progress_.Slice(s, p, i, kSubStepWriting, &a, &b);
    conversionSize += b;
  }
  SubStepOutcome step;
  screen_ = steps_.RunConversionStep(ctx_, screen_, depth_, *img.request, img.transfer.get(), img.targetOs.get(),
                                            {.progressOn = progress_.on ? 1 : 0,
                                             .progressLevel = progress_.level,
                                             .progressStep = progress_.step,
                                             .progressShare = conversionSize,
                                             .progressStart = start},
                                            step.Outputs());
  img.converted = true;
  TakeSubStepOutcome(step, &img.status, &itemResult_, &showMode_);
  if (img.status == 1) TakeConversionResults(stage, img);
  progress_.AdvanceTo(ctx_, step.redraw, s, p, i, kSubStepWriting, img.targetInside == 1);
}

// What the conversion found out holds for the images and stages after it.
void FlowRun::TakeConversionResults(FlowStage& stage, FlowImage& img) {
  const CopyFunctionRequest& request = *img.request;
  work_.numbering = request.numberingOut;
  if (request.kindChange != -1)
    work_.kindChange = work_.kindChange == -1 ? request.kindChange : std::abs(work_.kindChange - request.kindChange);
  if (stage.isConversion == 1 && !work_.banksKnown) {
    if (request.bankCount >= 1) {
      work_.banksKnown = true;
      work_.bankCount = request.bankCount;
      work_.bankNumbers = request.bankNumbers;
      work_.bankLocations = request.bankLocations;
      work_.bankPartCounts = request.bankPartCounts;
      work_.partNameTable.assign(static_cast<std::size_t>(request.bankCount), std::string());
      for (std::size_t k = 0; k < work_.partNameTable.size() && k < request.bankNames.size(); ++k)
        work_.partNameTable[k] = request.bankNames[k].substr(0, 260);
      work_.hasPartNameTable = true;
    }
    if (stage.familyCopy == 0) flow_->eventObject.CopyFrom(ctx_, request.reportScreen.get());
  } else if (request.nameProduced == 1 && (stage.lastKind == 1 || stage.lastKind == 2) && img.i == 0 &&
             !request.bankNames.empty()) {
    if (work_.hasConversion == 1 && work_.hasPartNameTable) StorePartName(work_, stage, img.p, request.bankNames[0]);
    else if (img.p == 0) StorePartName(work_, stage, 0, request.bankNames[0]);
  }
  if (img.transferInside == 1) TakeTransferResults(*img.transfer, work_, &img.osHandled);
}

// The targets of an intermediate stage are temporary.
void FlowRun::KeepTemporaryTargets(FlowStage& stage, FlowImage& img) {
  if (!img.converted || stage.lastKind != 0) return;
  if (stage.isConversion == 1 && stage.familyCopy == 0) {
    temporaryTargets_.insert(temporaryTargets_.end(), img.request->bankLocations.begin(),
                             img.request->bankLocations.end());
  } else if (img.item->targetName) {
    temporaryTargets_.push_back(img.item->targetName->location);
  }
}

// 6. The operating system on the target.
void FlowRun::WriteTargetOs(FlowStage& stage, FlowImage& img) {
  if (img.status != 1 || img.osHandled != 0) return;
  FillTargetOsContext(ctx_, run_, stage, {img.s, img.p, img.i}, *img.transfer, *img.item, *img.targetOs);
  if (img.targetInside != 0) return;
  int start = 0, size = 0;
  progress_.Slice(img.s, img.p, img.i, kSubStepWriting, &start, &size);
  SubStepOutcome step;
  screen_ = steps_.CheckTargetOs(ctx_, screen_, depth_, *img.targetOs, 0, nullptr,
                                        {.progressOn = progress_.on ? 1 : 0,
                                         .progressLevel = progress_.level,
                                         .progressStep = progress_.step,
                                         .progressShare = size,
                                         .progressStart = start},
                                        step.Outputs());
  TakeSubStepOutcome(step, &img.status, &itemResult_, &showMode_);
  progress_.AdvanceTo(ctx_, step.redraw, img.s, img.p, img.i, kSubStepWriting, true);
}

// A floppy of the target is written only while it is the disk chosen: one
// put in since is no disk the user agreed to overwrite.
void FlowRun::CheckChosenDisk(const FlowStage& stage, FlowImage& img) {
  if (img.status != 1 || stage.lastKind == 0 || stage.targetMediumClass != 3 || !img.item || !img.item->targetName)
    return;
  const LocationRecord& disk = img.item->targetName->location;
  if (ReadTargetDiskMark(ctx_, stage.targetSamplerType, stage.targetImageType, disk) == img.item->chosenDiskMark)
    return;
  DetailTextRecord described;
  DescribeLocation(ctx_, disk, &described);
  FailImage(MakeResult(5163, 'E',
                       Format("The disk in drive %s was changed after it was chosen. Nothing has been written to it.",
                              described.taggedShortName.c_str())),
            &img.status, &itemResult_);
}

// The bank file the image writes as the item's target, outside a set of
// images (which goes whole or not at all): its host path, or empty.
std::string FlowRun::TargetFilePath(const FlowStage& stage, const FlowImage& img) const {
  if (img.status != 1 || stage.lastKind == 0 || stage.targetMediumClass != 0 || set_ != nullptr || !img.item ||
      !img.item->targetName)
    return "";
  const LocationRecord& l = img.item->targetName->location;
  if (l.fullPath.empty() || l.name.empty() || plat::RawDriveLetter(l.fullPath) != 0 ||
      l.addressScheme.partitioned == kMarkerYes)
    return "";
  return CompleteHostPath(ctx_, l.fullPath);
}

// An image that failed or was stopped once its step began takes its bank
// file back: a replacement the step left to the run's batch goes, so that a
// file that stood keeps what it held, and a file the step made is removed.
// Either way the report does not name it.
void FlowRun::TakeBackTargetFile(const FlowStage&, const FlowImage& img, const std::string& path, bool stood) {
  if (path.empty() || img.status == 1 || !img.converted) return;
  if (plat::ReplacementBatch* batch = plat::ReplacementBatch::Active()) (void)batch->Drop(path);
  // A file that stays behind is no further failure of the item.
  if (!stood && plat::GetFileAttributesA(path) != plat::INVALID_FILE_ATTRIBUTES)
    (void)DeleteFileChecked(ctx_, path);
  ForgetTargetFiles(ctx_, *flow_, {path});
}

// A floppy the run wrote is never offered for replacement later in the run.
void FlowRun::NoteWrittenDisk(const FlowStage& stage, FlowImage& img) {
  if (img.status != 1 || stage.lastKind == 0 || stage.targetMediumClass != 3 || run_.writtenDisks == nullptr ||
      !img.item || !img.item->targetName)
    return;
  const std::uint64_t mark =
      ReadTargetDiskMark(ctx_, stage.targetSamplerType, stage.targetImageType, img.item->targetName->location);
  if (mark != 0 && !IsDiskOfRun(run_.writtenDisks, mark)) run_.writtenDisks->push_back(mark);
}

void FlowRun::End() {
  if (run_.statusOut != nullptr) *run_.statusOut = status_;
  FlowRunState runState;
  InitFlowRunState(ctx_, &runState);
  runState.state = status_ == 1 ? 1 : 0;
  runState.index = status_;
  runState.counter = showMode_ != 0 || status_ == 0 ? 1 : 0;
  runState.result = itemResult_;
  flow_->runState = runState;

  // The flow's own files go before anything is shown: a fatal result ends
  // the program on the result screen.
  if (work_.osFileToDelete == 1 && work_.osKeep == 0 && !work_.lastOs.location.fullPath.empty()) {
    // An operating-system file that stays behind in Temp is no failure of the item.
    (void)DeleteProcessFile(ctx_, work_.lastOs.location.fullPath);
  }
  for (const LocationRecord& temporary : temporaryTargets_) {
    // The same for the intermediate files of the flow.
    (void)DeleteFileChecked(ctx_, temporary.fullPath);
  }
  FreeLocationList(ctx_, temporaryTargets_);

  if (run_.resultOut != nullptr) *run_.resultOut = itemResult_;
  if (run_.sortOrderOut != nullptr) *run_.sortOrderOut = sortOrder_;
  if (status_ == 2) {
    if (showMode_ == 2) {
      if (run_.shownOut != nullptr) *run_.shownOut = 1;
    } else if (showMode_ == 1 || itemResult_.severity == 'F') {
      if (run_.shownOut != nullptr) *run_.shownOut = 1;
      screen_ = ShowResultScreen(ctx_, itemResult_, screen_, 0, depth_);
    }
  }
  FreeProgressPlan(ctx_, &progress_.plan);
  if (ownFlow_ != nullptr) run_.flow = nullptr;
  if (run_.stages == &emptyStages_) run_.stages = nullptr;
}

} // namespace

const FlowSubSteps& FlowSubStepsOf(const CallContext& ctx) {
  static const FlowSubSteps real{};
  const FlowSubSteps* steps = FindService<FlowSubSteps>(ctx);
  return steps != nullptr ? *steps : real;
}

EventObject* ExecuteProcessFlow(CallContext& ctx, EventObject* currentScreen, int* screenDepth, FlowExecution& run) {
  FlowRun flow(ctx, currentScreen, screenDepth, run);
  return flow.Run();
}

} // namespace qorv
