#include "audio/extract/source_preparation.h"

#include <algorithm>

#include "audio/extract/extract_texts.h"
#include "base/format.h"
#include "bank/sample_location.h"
#include "catalogue/image_types.h"
#include "catalogue/image_maps.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "files/file_ops.h"
#include "prefs/default_folders.h"
#include "process/akai/akai_file_copy.h"
#include "process/flow_executor.h"
#include "process/flow_plan.h"
#include "records/eiii_view_data.h"
#include "records/sampler_family.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/sf2/sf2_file_list.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"

namespace qorv {

namespace {

constexpr int kPrepAkaiFileScreen = 23;
constexpr int kPrepImageTypes = 70;

bool ListsSamplerType(const ImageTypeInfo& info, int samplerType) {
  for (int i = 0; i < info.SamplerTypeCount && i < static_cast<int>(info.SamplerTypes.size()); ++i)
    if (info.SamplerTypes[static_cast<std::size_t>(i)] == samplerType) return true;
  return false;
}

// The family's model of the first temporary file.
ResultRecord LoadPreparedCopy(CallContext& ctx, SourcePreparationRequest& request) {
  const SamplerFamily* family = FamilyOf(ctx, request.samplerType);
  if (family == nullptr || family->loadBankFile == nullptr) return InitResultRecord();
  FamilyLoadedBank loaded;
  const ResultRecord r = family->loadBankFile(ctx, request.temporaryFiles.front(), request.samplerType, &loaded);
  if (loaded.bank) request.loadedBank = std::move(*loaded.bank);
  if (loaded.eiiiBank) request.loadedEiiiBank = std::move(*loaded.eiiiBank);
  if (loaded.sf2Bank) request.loadedSf2Bank = std::move(*loaded.sf2Bank);
  return r;
}

// Files made before a later failure are removed at once: nobody else knows them.
void DeletePreparedFiles(CallContext& ctx, const LocationList& files) {
  for (const LocationRecord& file : files) (void)DeleteLocationFile(ctx, file); // a file left is no failure
}

} // namespace

EventObject* PrepareSampleSource(CallContext& ctx, EventObject* current, int* depth, SourcePreparationRequest& request,
                                 const SourcePreparationProgress& progress, const SourcePreparationOutputs& out) {
  int ownStatus = 1, ownShown = 0;
  int& st = out.status != nullptr ? *out.status : ownStatus;
  int& shown = out.problemShown != nullptr ? *out.problemShown : ownShown;
  st = 1;
  shown = 0;
  if (out.screenUsed != nullptr) *out.screenUsed = 0;
  if (out.problemAnswer != nullptr) *out.problemAnswer = 0;
  ResultRecord r = InitResultRecord();
  int cancelled = 0;

  // 1. The catalogue.
  ImageTypeInfo info;
  int present = 0;
  r = GetImageTypeInfo(ctx, request.imageType, info, present);
  if (r.ok() && present == 0)
    r = MakeResult(1623, 'F',
                   Format("No sampler information related to the image type (%d) can be found. QORV can not continue.",
                          request.imageType));
  if (r.ok() && !ListsSamplerType(info, request.samplerType))
    r = MakeResult(1624, 'F',
                   Format("Sampler type (%d) is not supported by image type (%d) can be found. QORV can not continue.",
                          request.samplerType, request.imageType));

  // 2. Disks of a multi-disk bank that hold the selected samples.
  int diskCount = -1;
  std::vector<int> disks;
  if (r.ok() && request.samplerType != kSamplerSoundFont && request.samplerType != kSamplerAkai &&
      request.samplerType != kSamplerMirage && request.bankRecord != nullptr && request.bankRecord->requiredDisks > 1 &&
      request.samplerType == kSamplerEmaxII && request.bankSamples != nullptr) {
    r = ListSampleDataDisks(ctx, 0, *request.bankRecord, *request.bankSamples, nullptr, &diskCount);
    if (r.ok()) r = ListSampleDataDisks(ctx, 1, *request.bankRecord, *request.bankSamples, &disks, &diskCount);
  }

  // 3. The decision.
  const int mode = info.SampleExtraction;
  bool copy = false, akaiCopy = false;
  int temporaryType = -1;
  if (r.ok()) {
    if (mode == 1 && !(request.totalSamples > 1 && request.objectKind >= 2 && request.objectKind <= 4)) {
      copy = false;
    } else if (request.samplerType == kSamplerAkai) {
      if (mode == 3) akaiCopy = true;
      else if (mode != 2)
        r = MakeResult(1625, 'F',
                       Format("It's not possible to extract samples from the input image/disk. Reason is %d/%d. QORV "
                              "can not continue.",
                              request.imageType, mode));
    } else {
      for (int t = 0; t < kPrepImageTypes && temporaryType == -1; ++t) {
        ImageTypeInfo candidate;
        int has = 0;
        if (!GetImageTypeInfo(ctx, t, candidate, has).ok() || has == 0) continue;
        if (ListsSamplerType(candidate, request.samplerType) && candidate.SingleBankWhole == 1) temporaryType = t;
      }
      if (temporaryType == -1)
        r = MakeResult(1626, 'F',
                       Format("It's not possible to extract samples from the input image/disk. Reason is %d. QORV can "
                              "not continue.",
                              request.imageType));
      else copy = true;
    }
  }

  // 4. The copy's share of the bar.
  int share = 0;
  if ((copy || akaiCopy) && progress.shown == 1) {
    const double factor = request.objectKind == 3 ? 0.8 : request.objectKind == 4 ? 0.6 : 0.4;
    share = static_cast<int>(progress.copyBase * factor);
  }
  if (out.itemAmount != nullptr) *out.itemAmount = progress.itemAmount;
  if (out.copyShare != nullptr) *out.copyShare = share;

  LocationList made; // files this step made, until they are handed out
  if (r.ok() && copy) {
    // 5. A temporary bank file through the process flow.
    FlowSpec plan;
    plan.sourceSamplerType = request.samplerType;
    plan.sourceImageType = request.imageType;
    plan.targetSamplerType = request.samplerType;
    plan.targetImageType = temporaryType;
    plan.partCount = request.bankRecord != nullptr ? std::max(request.bankRecord->requiredDisks, 1) : 1;
    plan.autoTargetChoice = 1;
    plan.autoPartialFiles = request.autoAcceptPartialFiles;
    plan.presetSelection = -1;
    TargetImageSpec target;
    InitTargetImageSpec(ctx, request.samplerType, &target);
    r = BuildSamplerFormat(ctx, 1, request.samplerType, temporaryType, &target.format);
    int stageCount = 0;
    FlowStageArray stages;
    const std::vector<std::int32_t>* parts = diskCount > 0 ? &disks : nullptr;
    if (r.ok()) r = BuildProcessFlow(ctx, plan, 0, 1, diskCount > 0 ? diskCount : -1, parts, &stageCount, nullptr);
    if (r.ok()) r = BuildProcessFlow(ctx, plan, 1, 1, diskCount > 0 ? diskCount : -1, parts, &stageCount, &stages);
    if (r.ok()) {
      LocationList processed(1, NewLocation(ctx));
      int processedCount = 0;
      std::unique_ptr<ProcessFlow> flow = NewProcessFlow(ctx);
      LocationRecord temporaryFolder = NewLocation(ctx);
      temporaryFolder.imageType = kImageTypeTemporary;
      temporaryFolder.fullPath = GetTypeFolder(ctx, kImageTypeTemporary);
      target.location = temporaryFolder;
      FlowExecution exec;
      exec.selectedLocations = request.itemLocations;
      exec.selectedNames = request.itemNames;
      exec.sourceLocation = &request.source;
      exec.sourceBank = request.bankRecord;
      EiiiBank address;
      if (request.eiiiBankAddress != nullptr) {
        address = NewEiiiBank(ctx);
        address.layout = *request.eiiiBankAddress;
        exec.sourceExtra = &address;
      }
      exec.sourceSoundFont = request.sf2Info;
      exec.sourceOther = request.workBuffer;
      exec.targetLocation = &temporaryFolder;
      exec.errorAutomation = request.autoSolveProblems;
      exec.targetSpec = target;
      exec.stages = &stages;
      exec.processedSources = &processed;
      exec.processedCount = &processedCount;
      exec.itemNumber = request.itemIndex;
      exec.itemCount = request.itemCount;
      exec.flow = flow.get();
      exec.noConversionReports = 1;
      exec.progressOn = progress.shown;
      exec.progressLevel = progress.level;
      exec.progressStepBase = progress.step;
      exec.progressStart = 0;
      exec.progressEnd = share;
      int execShown = 0, execStatus = 1, execSort = 0;
      ResultRecord execResult = InitResultRecord();
      exec.resultOut = &execResult;
      exec.shownOut = &execShown;
      exec.statusOut = &execStatus;
      exec.sortOrderOut = &execSort;
      current = ExecuteProcessFlow(ctx, current, depth, exec);
      if (out.screenUsed != nullptr && execShown == 1) *out.screenUsed = 1;
      // Whatever the flow produced is this step's to remove on a failure.
      for (const ProcessStep& step : flow->steps)
        for (const LocationRecord& file : step.locations) made.push_back(file);
      if (execStatus != 1) {
        r = execResult;
        if (execStatus == 0 || execShown == 1) cancelled = 1;
        if (r.ok()) cancelled = 1;
      } else {
        int reason = 0;
        if (flow->runState.state != 1) reason = 1;
        else if (flow->steps.empty()) reason = 2;
        else if (flow->steps.front().locations.size() != 1) reason = 3;
        if (reason != 0) {
          std::string wav;
          (void)GetExtractSamplerName(ctx, -1, 1, 0, &wav); // the message names WAV either way
          r = MakeResult(1628, 'F',
                         Format("The temporary generation of the image file (type %d) to extract %s files from has "
                                "failed. Reasoncode is %d. QORV can not continue.",
                                temporaryType, wav.c_str(), reason));
        } else {
          request.temporaryFiles = flow->steps.front().locations;
          request.temporaryCount = 1;
          request.deleteTemporaryFiles = 1;
        }
      }
      if (r.ok() && cancelled == 0) {
        if (processedCount > 0) {
          processed.resize(std::min<std::size_t>(processed.size(), static_cast<std::size_t>(processedCount)));
          request.coveredLocations = processed;
          request.coveredCount = processedCount;
        } else {
          request.coveredLocations.assign(1, request.source);
          request.coveredCount = 1;
        }
      }
    }
  } else if (r.ok() && akaiCopy) {
    // 6. Temporary Akai sample files: the screens the file copy works on.
    ObjectLists lists;
    lists.locations.Set(LocationList(1, request.source));
    lists.device.Set(request.source.device);
    RecordSlot<ScreenContextSet> contexts = NewScreenContextSet(ctx);
    if (request.akaiIndex != nullptr) contexts->akaiIndex.Set(*request.akaiIndex);
    lists.contexts = contexts;
    const int overviewType = GetImageTypeScreen(ctx, request.imageType, 0);
    EventObject* overview = PushEventObject(ctx, current, depth, overviewType, &lists);
    SetScreenLine(*overview, 1, request.source.name);
    overview->lines[0].selected = 1;
    overview->lines[0].ownerType = overviewType;
    overview->selectedCount = 1;
    EventObject* files = PushEventObject(ctx, overview, depth, kPrepAkaiFileScreen, &lists);
    int selected = 0;
    std::vector<std::int32_t> copiedNumbers; // the volume's entry numbers, in the order the files are written
    const DiskIndexEntryList none;
    const DiskIndexEntryList& all = request.akaiIndex != nullptr ? request.akaiIndex->entries : none;
    const DiskIndexEntryList& wanted = request.akaiVolumeIndex != nullptr ? request.akaiVolumeIndex->entries : none;
    for (std::size_t i = 0; i < all.size(); ++i) {
      SetScreenLine(*files, static_cast<int>(i) + 1, all[i].name);
      ScreenLine& line = files->lines[i];
      line.ownerType = kPrepAkaiFileScreen;
      line.lineNumber = static_cast<int>(i) + 1;
      for (const DiskIndexEntry& entry : wanted)
        if (entry.number == all[i].number) line.selected = 1;
      if (line.selected == 1) {
        ++selected;
        copiedNumbers.push_back(all[i].number);
      }
    }
    files->selectedCount = selected;
    std::string family;
    (void)GetExtractSamplerName(ctx, 7, 1, 0, &family); // an unknown name leaves the text short
    if (static_cast<int>(wanted.size()) != selected) {
      r = MakeResult(1631, 'F',
                     Format("Inconsistency error. Number of selected samples does not match number of detected "
                            "samples on %s disk/file. Reason code is %d/%d. QORV can not continue.",
                            family.c_str(), static_cast<int>(wanted.size()), selected));
    } else {
      LocationRecord temporaryFolder = NewLocation(ctx);
      temporaryFolder.imageType = kImageTypeTemporary;
      temporaryFolder.fullPath = GetTypeFolder(ctx, kImageTypeTemporary);
      LocationList written;
      int count = 0, failed = 0, changed = 0;
      ResultRecord copyResult = InitResultRecord();
      const std::string line = Format("PROCESSING ITEM %d/%d", request.itemIndex, request.itemCount);
      const std::string message =
          Format("QORV is copying the selected %s samples to a temporary folder.", family.c_str());
      AkaiFileCopyRequest copyRequest;
      copyRequest.targetImageType = kImageTypeAkaiSample;
      copyRequest.targetLocation = &temporaryFolder;
      copyRequest.automatic = 1;
      copyRequest.errorsShownByCaller = 1;
      copyRequest.titlePrefix = line.c_str();
      copyRequest.targetFilesOut = &written;
      copyRequest.countOut = &count;
      copyRequest.progressSpan = share > 0 ? share : 1000;
      copyRequest.progressFlag = progress.shown;
      copyRequest.progressLevel = progress.level;
      copyRequest.progressStep = progress.step;
      copyRequest.completionMessage = 0;
      copyRequest.progressText = message.c_str();
      copyRequest.screenChanged = &changed;
      copyRequest.resultOut = &copyResult;
      copyRequest.failedOut = &failed;
      int s = 1;
      (void)RunAkaiFileCopy(ctx, files, depth, copyRequest, &s); // the screens are popped below
      if (out.screenUsed != nullptr && changed == 1) *out.screenUsed = 1;
      made = written;
      if (s != 1) {
        r = copyResult;
        if (s == 0 || r.ok()) cancelled = 1;
      } else {
        for (std::size_t i = 0; i < written.size(); ++i) {
          AkaiSample sample = NewAkaiSample(ctx);
          int usable = 0;
          r = GetAkaiSampleDetails(ctx, 0, written[i], -1, &sample, &usable);
          if (!r.ok()) break;
          // A file read alone knows no volume entry: without its number every
          // sample would take the first sample's target name.
          if (i < copiedNumbers.size()) sample.number = copiedNumbers[i];
          request.preparedAkaiSamples.push_back(sample);
        }
        if (r.ok()) {
          request.preparedSampleCount = static_cast<std::int32_t>(request.preparedAkaiSamples.size());
          request.preparedConvertibleCount = 0;
          for (const AkaiSample& sample : request.preparedAkaiSamples)
            if (sample.status == 1) ++request.preparedConvertibleCount;
          request.preparedOtherCount = request.preparedSampleCount - request.preparedConvertibleCount;
          request.temporaryFiles = written;
          request.temporaryCount = static_cast<std::int32_t>(written.size());
          request.deleteTemporaryFiles = 1;
          request.coveredLocations.assign(1, request.source);
          request.coveredCount = 1;
        } else {
          request.preparedAkaiSamples.clear();
        }
      }
    }
    current = PopEventObject(ctx, files, depth);
    current = PopEventObject(ctx, overview, depth);
  } else if (r.ok()) {
    // 7. Read straight from the source.
    request.temporaryFiles.assign(1, request.source);
    request.coveredLocations.assign(1, request.source);
    request.temporaryCount = 1;
    request.coveredCount = 1;
    request.deleteTemporaryFiles = 0;
    if (request.akaiSamples != nullptr) request.preparedAkaiSamples = *request.akaiSamples;
  }
  if (!akaiCopy) {
    request.preparedSampleCount = request.totalSamples;
    request.preparedConvertibleCount = request.convertibleSamples;
    request.preparedOtherCount = request.invalidSamples;
  }

  // 8. The model of the copy (or of a file read in place).
  // A bank file read in place needs its model too, or its writer has nothing to read.
  const bool inPlaceFile = !copy && !akaiCopy && request.samplerType != kSamplerAkai && request.objectKind != 2 &&
                           request.objectKind != 3 && request.objectKind != 4;
  if (r.ok() && cancelled == 0 && (copy || inPlaceFile) && request.temporaryCount > 0)
    r = LoadPreparedCopy(ctx, request);

  if (!r.ok() || cancelled == 1) {
    st = 2;
    DeletePreparedFiles(ctx, made);
    request.temporaryFiles.clear();
    request.temporaryCount = 0;
    request.deleteTemporaryFiles = 0;
    request.coveredLocations.clear();
    request.coveredCount = 0;
    request.loadedBank.reset();
    request.loadedEiiiBank.reset();
    request.loadedSf2Bank.reset();
    request.preparedAkaiSamples.clear();
    if (cancelled == 1) {
      shown = 1;
    } else if (request.autoSolveProblems == 0 || r.severity == 'F') {
      current = ShowResultScreen(ctx, r, current, 0, depth);
      shown = 1;
    }
  }
  if (out.result != nullptr) *out.result = r;
  return current;
}

} // namespace qorv
