#include "audio/extract/source_preparation.h"

#include <algorithm>

#include "audio/extract/extract_texts.h"
#include "audio/extract/extraction_traits.h"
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
#include "records/emu3/emu3_view_data.h"
#include "records/sampler_family.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "samplers/sf2/sf2_file_list.h"
#include "screen/event_types.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"

namespace qorv {

namespace {

constexpr int kPrepAkaiFileScreen = kScreenAkaiComputerFileOverview;
constexpr int kPrepImageTypes = 70;

bool ListsSamplerType(const ImageTypeInfo& info, SamplerType samplerType) {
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

// The preparation of one item's source, step by step; what the steps share
// lives here for one call.
class SourcePreparer {
public:
  SourcePreparer(CallContext& ctx, EventObject* current, int* depth, SourcePreparationRequest& request,
                 const ProgressPart& progress, const SourcePreparationOutputs& out)
      : ctx_(ctx), current_(current), depth_(depth), request_(request), progress_(progress), out_(out),
        st_(out.status != nullptr ? *out.status : ownStatus_),
        shown_(out.problemShown != nullptr ? *out.problemShown : ownShown_) {}

  EventObject* Run();

private:
  void CheckCatalogue();
  void ListSampleDisks();
  void Decide();
  void SetCopyShare();
  void CopyThroughFlow();
  void RunTemporaryCopy(TargetImageSpec& target, FlowStageArray& stages);
  void CopyAkaiFiles();
  void CopyAkaiSamples(EventObject* files, const std::string& family, const std::vector<std::int32_t>& copiedNumbers,
                       const std::vector<std::uint32_t>& copiedLengths);
  void ReadInPlace();
  void Fail();

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  SourcePreparationRequest& request_;
  const ProgressPart& progress_;
  const SourcePreparationOutputs& out_;
  FlowOutcome ownStatus_ = FlowOutcome::Done;
  int ownShown_ = 0;
  FlowOutcome& st_;
  int& shown_;
  ResultRecord r_ = InitResultRecord();
  int cancelled_ = 0;
  ImageTypeInfo info_;
  int diskCount_ = -1;
  std::vector<int> disks_;
  bool copy_ = false, akaiCopy_ = false;
  ImageType temporaryType_ = kImageTypeNotChosen;
  int share_ = 0;
  LocationList made_; // files this step made, until they are handed out
};

EventObject* SourcePreparer::Run() {
  st_ = FlowOutcome::Done;
  shown_ = 0;
  if (out_.screenUsed != nullptr) *out_.screenUsed = 0;
  if (out_.problemAnswer != nullptr) *out_.problemAnswer = 0;
  CheckCatalogue();
  if (r_.ok()) ListSampleDisks();
  if (r_.ok()) Decide();
  SetCopyShare();
  if (r_.ok() && copy_) CopyThroughFlow();
  else if (r_.ok() && akaiCopy_) CopyAkaiFiles();
  else if (r_.ok()) ReadInPlace();
  if (!akaiCopy_) {
    request_.preparedSampleCount = request_.totalSamples;
    request_.preparedConvertibleCount = request_.convertibleSamples;
    request_.preparedOtherCount = request_.invalidSamples;
  }

  // The model of the copy (or of a file read in place).
  // A bank file read in place needs its model too, or its writer has nothing to read.
  const bool inPlaceFile = !copy_ && !akaiCopy_ && !ExtractionTraitsOf(request_.samplerType).sampleFiles && request_.objectKind != 2 &&
                           request_.objectKind != 3 && request_.objectKind != 4;
  if (r_.ok() && cancelled_ == 0 && (copy_ || inPlaceFile) && request_.temporaryCount > 0)
    r_ = LoadPreparedCopy(ctx_, request_);
  // A bank read in place from a disk or a disk image has no file to load:
  // the item's own bank, read with its disk, is the model its writer reads.
  const bool inPlaceBank = !copy_ && !akaiCopy_ && !inPlaceFile && request_.bankRecord != nullptr;
  // The bank as the disk's list holds it is its header alone: the samples
  // and voices a writer reads (the main sample a voice's own sample is cut
  // from) are read from the bank's place on its disk.
  if (r_.ok() && cancelled_ == 0 && inPlaceBank && !request_.loadedBank && request_.eiiiBankAddress == nullptr) {
    BankRecord bank = NewBankRecord(ctx_);
    r_ = ValidateBankParameters(ctx_, request_.source, *request_.bankRecord, &bank, 0, {});
    if (r_.ok()) request_.loadedBank = std::move(bank);
  }
  if (r_.ok() && cancelled_ == 0 && inPlaceBank && !request_.loadedBank) request_.loadedBank = *request_.bankRecord;
  // An Emulator III bank's writer reads its own model: loaded here from the
  // bank's place on its disk.
  if (r_.ok() && cancelled_ == 0 && inPlaceBank && request_.eiiiBankAddress != nullptr && !request_.loadedEiiiBank) {
    EiiiBank bank = NewEiiiBank(ctx_);
    r_ = LoadEiiiBank(ctx_, request_.source, *request_.bankRecord, &bank, *request_.eiiiBankAddress, nullptr);
    if (r_.ok()) request_.loadedEiiiBank = std::move(bank);
  }

  if (!r_.ok() || cancelled_ == 1) Fail();
  if (out_.result != nullptr) *out_.result = r_;
  return current_;
}

// The catalogue knows the image type and its sampler type.
void SourcePreparer::CheckCatalogue() {
  int present = 0;
  r_ = GetImageTypeInfo(ctx_, request_.imageType, info_, present);
  if (r_.ok() && present == 0)
    r_ = MakeResult(1623, 'F',
                    Format("No sampler information related to the image type (%d) can be found. QORV can not continue.",
                           request_.imageType.value()));
  if (r_.ok() && !ListsSamplerType(info_, request_.samplerType))
    r_ = MakeResult(1624, 'F',
                    Format("Sampler type (%d) is not supported by image type (%d) can be found. QORV can not continue.",
                           request_.samplerType.value(), request_.imageType.value()));
}

// The disks of a multi-disk bank that hold the selected samples.
void SourcePreparer::ListSampleDisks() {
  if (ExtractionTraitsOf(request_.samplerType).samplesAcrossDisks && request_.bankRecord != nullptr &&
      request_.bankRecord->requiredDisks > 1 && request_.bankSamples != nullptr) {
    r_ = ListSampleDataDisks(ctx_, 0, *request_.bankRecord, *request_.bankSamples, nullptr, &diskCount_);
    if (r_.ok()) r_ = ListSampleDataDisks(ctx_, 1, *request_.bankRecord, *request_.bankSamples, &disks_, &diskCount_);
  }
}

// The decision: read in place, copy the bank to a temporary file of a type
// that holds it whole, or copy Akai sample files.
void SourcePreparer::Decide() {
  const int mode = info_.SampleExtraction;
  if (mode == 1 && !(request_.totalSamples > 1 && request_.objectKind >= 2 && request_.objectKind <= 4)) {
    copy_ = false;
  } else if (ExtractionTraitsOf(request_.samplerType).sampleFiles) {
    if (mode == 3) akaiCopy_ = true;
    else if (mode != 2)
      r_ = MakeResult(1625, 'F',
                      Format("It's not possible to extract samples from the input image/disk. Reason is %d/%d. QORV "
                             "can not continue.",
                             request_.imageType.value(), mode));
  } else {
    for (int t = 0; t < kPrepImageTypes && temporaryType_ == kImageTypeNotChosen; ++t) {
      ImageTypeInfo candidate;
      int has = 0;
      if (!GetImageTypeInfo(ctx_, ImageType{t}, candidate, has).ok() || has == 0) continue;
      if (ListsSamplerType(candidate, request_.samplerType) && candidate.SingleBankWhole == 1)
        temporaryType_ = ImageType{t};
    }
    if (temporaryType_ == kImageTypeNotChosen)
      r_ = MakeResult(1626, 'F',
                      Format("It's not possible to extract samples from the input image/disk. Reason is %d. QORV can "
                             "not continue.",
                             request_.imageType.value()));
    else copy_ = true;
  }
}

// The copy's share of the bar.
void SourcePreparer::SetCopyShare() {
  if ((copy_ || akaiCopy_) && progress_.progressOn == 1) {
    const double factor = request_.objectKind == 3 ? 0.8 : request_.objectKind == 4 ? 0.6 : 0.4;
    share_ = static_cast<int>(request_.copyShareBase * factor);
  }
  if (out_.itemAmount != nullptr) *out_.itemAmount = progress_.progressShare;
  if (out_.copyShare != nullptr) *out_.copyShare = share_;
}

// A temporary bank file through the process flow.
void SourcePreparer::CopyThroughFlow() {
  FlowSpec plan;
  plan.sourceSamplerType = request_.samplerType;
  plan.sourceImageType = request_.imageType;
  plan.targetSamplerType = request_.samplerType;
  plan.targetImageType = temporaryType_;
  plan.partCount = request_.bankRecord != nullptr ? std::max(request_.bankRecord->requiredDisks, 1) : 1;
  plan.autoTargetChoice = 1;
  plan.autoPartialFiles = request_.autoAcceptPartialFiles;
  plan.presetSelection = -1;
  TargetImageSpec target;
  InitTargetImageSpec(ctx_, request_.samplerType, &target);
  r_ = BuildSamplerFormat(ctx_, 1, request_.samplerType, temporaryType_, &target.format);
  int stageCount = 0;
  FlowStageArray stages;
  const std::vector<std::int32_t>* parts = diskCount_ > 0 ? &disks_ : nullptr;
  if (r_.ok())
    r_ = BuildProcessFlow(ctx_, plan, 0, 1, diskCount_ > 0 ? diskCount_ : -1, parts, &stageCount, nullptr);
  if (r_.ok())
    r_ = BuildProcessFlow(ctx_, plan, 1, 1, diskCount_ > 0 ? diskCount_ : -1, parts, &stageCount, &stages);
  if (r_.ok()) RunTemporaryCopy(target, stages);
}

// The flow run into the temporary folder, and the file it made.
void SourcePreparer::RunTemporaryCopy(TargetImageSpec& target, FlowStageArray& stages) {
  LocationList processed(1, NewLocation(ctx_));
  int processedCount = 0;
  std::unique_ptr<ProcessFlow> flow = NewProcessFlow(ctx_);
  LocationRecord temporaryFolder = NewLocation(ctx_);
  temporaryFolder.imageType = kImageTypeTemporary;
  temporaryFolder.fullPath = GetTypeFolder(ctx_, kImageTypeTemporary);
  target.location = temporaryFolder;
  FlowExecution exec;
  exec.selectedLocations = request_.itemLocations;
  exec.selectedNames = request_.itemNames;
  exec.sourceLocation = &request_.source;
  exec.sourceBank = request_.bankRecord;
  EiiiBank address;
  if (request_.eiiiBankAddress != nullptr) {
    address = NewEiiiBank(ctx_);
    address.layout = *request_.eiiiBankAddress;
    exec.sourceExtra = &address;
  }
  exec.sourceSoundFont = request_.sf2Info;
  exec.sourceOther = request_.workBuffer;
  exec.targetLocation = &temporaryFolder;
  exec.errorAutomation = request_.autoSolveProblems;
  exec.targetSpec = target;
  exec.stages = &stages;
  exec.processedSources = &processed;
  exec.processedCount = &processedCount;
  exec.itemNumber = request_.itemIndex;
  exec.itemCount = request_.itemCount;
  exec.flow = flow.get();
  exec.noConversionReports = 1;
  exec.progressOn = progress_.progressOn;
  exec.progressLevel = progress_.progressLevel;
  exec.progressStepBase = progress_.progressStep;
  exec.progressStart = 0;
  exec.progressEnd = share_;
  int execShown = 0, execStatus = 1, execSort = 0;
  ResultRecord execResult = InitResultRecord();
  exec.resultOut = &execResult;
  exec.shownOut = &execShown;
  exec.statusOut = &execStatus;
  exec.sortOrderOut = &execSort;
  current_ = ExecuteProcessFlow(ctx_, current_, depth_, exec);
  if (out_.screenUsed != nullptr && execShown == 1) *out_.screenUsed = 1;
  // Whatever the flow produced is this step's to remove on a failure.
  for (const ProcessStep& step : flow->steps)
    for (const LocationRecord& file : step.locations) made_.push_back(file);
  if (execStatus != 1) {
    r_ = execResult;
    if (execStatus == 0 || execShown == 1) cancelled_ = 1;
    if (r_.ok()) cancelled_ = 1;
  } else {
    int reason = 0;
    if (flow->runState.state != 1) reason = 1;
    else if (flow->steps.empty()) reason = 2;
    else if (flow->steps.front().locations.size() != 1) reason = 3;
    if (reason != 0) {
      std::string wav;
      (void)GetExtractSamplerName(ctx_, kSamplerWav, 1, 0, &wav); // the message names WAV either way
      r_ = MakeResult(1628, 'F',
                      Format("The temporary generation of the image file (type %d) to extract %s files from has "
                             "failed. Reasoncode is %d. QORV can not continue.",
                             temporaryType_.value(), wav.c_str(), reason));
    } else {
      request_.temporaryFiles = flow->steps.front().locations;
      request_.temporaryCount = 1;
      request_.deleteTemporaryFiles = 1;
    }
  }
  if (r_.ok() && cancelled_ == 0) {
    if (processedCount > 0) {
      processed.resize(std::min<std::size_t>(processed.size(), static_cast<std::size_t>(processedCount)));
      request_.coveredLocations = processed;
      request_.coveredCount = processedCount;
    } else {
      request_.coveredLocations.assign(1, request_.source);
      request_.coveredCount = 1;
    }
  }
}

// Temporary Akai sample files: the screens the file copy works on.
void SourcePreparer::CopyAkaiFiles() {
  ObjectLists lists;
  lists.locations.Set(LocationList(1, request_.source));
  lists.device.Set(request_.source.device);
  RecordSlot<ScreenContextSet> contexts = NewScreenContextSet(ctx_);
  if (request_.akaiIndex != nullptr) contexts->akaiIndex.Set(*request_.akaiIndex);
  lists.contexts = contexts;
  const int overviewType = GetImageTypeScreen(ctx_, request_.imageType, 0);
  EventObject* overview = PushEventObject(ctx_, current_, depth_, overviewType, &lists);
  SetScreenLine(*overview, 1, request_.source.name);
  overview->lines[0].selected = 1;
  overview->lines[0].ownerType = overviewType;
  overview->selectedCount = 1;
  EventObject* files = PushEventObject(ctx_, overview, depth_, kPrepAkaiFileScreen, &lists);
  int selected = 0;
  std::vector<std::int32_t> copiedNumbers; // the volume's entry numbers, in the order the files are written
  std::vector<std::uint32_t> copiedLengths; // and their lengths in the volume's directory
  const DiskIndexEntryList none;
  const DiskIndexEntryList& all = request_.akaiIndex != nullptr ? request_.akaiIndex->entries : none;
  const DiskIndexEntryList& wanted = request_.akaiVolumeIndex != nullptr ? request_.akaiVolumeIndex->entries : none;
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
      copiedLengths.push_back(all[i].size);
    }
  }
  files->selectedCount = selected;
  std::string family;
  (void)GetExtractSamplerName(ctx_, kSamplerAkai, 1, 0, &family); // an unknown name leaves the text short
  if (static_cast<int>(wanted.size()) != selected)
    r_ = MakeResult(1631, 'F',
                    Format("Inconsistency error. Number of selected samples does not match number of detected "
                           "samples on %s disk/file. Reason code is %d/%d. QORV can not continue.",
                           family.c_str(), static_cast<int>(wanted.size()), selected));
  else
    CopyAkaiSamples(files, family, copiedNumbers, copiedLengths);
  current_ = PopEventObject(ctx_, files, depth_);
  current_ = PopEventObject(ctx_, overview, depth_);
}

// The selected Akai samples copied to the temporary folder and read back.
void SourcePreparer::CopyAkaiSamples(EventObject* files, const std::string& family,
                                     const std::vector<std::int32_t>& copiedNumbers,
                                     const std::vector<std::uint32_t>& copiedLengths) {
  LocationRecord temporaryFolder = NewLocation(ctx_);
  temporaryFolder.imageType = kImageTypeTemporary;
  temporaryFolder.fullPath = GetTypeFolder(ctx_, kImageTypeTemporary);
  LocationList written;
  int count = 0, failed = 0, changed = 0;
  ResultRecord copyResult = InitResultRecord();
  const std::string line = Format("PROCESSING ITEM %d/%d", request_.itemIndex, request_.itemCount);
  const std::string message = Format("QORV is copying the selected %s samples to a temporary folder.", family.c_str());
  AkaiFileCopyRequest copyRequest;
  copyRequest.targetImageType = kImageTypeAkaiSample;
  copyRequest.targetLocation = &temporaryFolder;
  copyRequest.automatic = 1;
  copyRequest.errorsShownByCaller = 1;
  copyRequest.titlePrefix = line.c_str();
  copyRequest.targetFilesOut = &written;
  copyRequest.countOut = &count;
  copyRequest.progressSpan = share_ > 0 ? share_ : 1000;
  copyRequest.progressFlag = progress_.progressOn;
  copyRequest.progressLevel = progress_.progressLevel;
  copyRequest.progressStep = progress_.progressStep;
  copyRequest.completionMessage = 0;
  copyRequest.progressText = message.c_str();
  copyRequest.screenChanged = &changed;
  copyRequest.resultOut = &copyResult;
  copyRequest.failedOut = &failed;
  int s = 1;
  (void)RunAkaiFileCopy(ctx_, files, depth_, copyRequest, &s); // the screens are popped by the caller
  if (out_.screenUsed != nullptr && changed == 1) *out_.screenUsed = 1;
  made_ = written;
  if (s != 1) {
    r_ = copyResult;
    if (s == 0 || r_.ok()) cancelled_ = 1;
    return;
  }
  for (std::size_t i = 0; i < written.size(); ++i) {
    AkaiSample sample = NewAkaiSample(ctx_);
    int usable = 0;
    r_ = GetAkaiSampleDetails(ctx_, 0, written[i], -1, &sample, &usable);
    if (!r_.ok()) break;
    // A file read alone knows no volume entry: without its number every
    // sample would take the first sample's target name.
    if (i < copiedNumbers.size()) sample.number = copiedNumbers[i];
    // A copy holds the entry's whole last block: words that reach past the
    // entry's length would be read from what follows it in that block.
    // An S3000 sample put on the volume is exactly its longer header and its
    // words long: read as an S1000 sample its points would come late.
    const bool readable = sample.status == 1 || sample.status == 98;
    if (readable && i < copiedLengths.size() &&
        kAkaiLaterModelSampleHeaderSize + 2ull * sample.length == static_cast<std::uint64_t>(copiedLengths[i]))
      sample.status = kAkaiSampleLaterModel;
    else if (readable && i < copiedLengths.size() &&
             kAkaiSampleHeaderSize + 2ull * sample.length > static_cast<std::uint64_t>(copiedLengths[i]))
      sample.status = kAkaiSampleCutShort;
    request_.preparedAkaiSamples.push_back(sample);
  }
  if (!r_.ok()) {
    request_.preparedAkaiSamples.clear();
    return;
  }
  request_.preparedSampleCount = static_cast<std::int32_t>(request_.preparedAkaiSamples.size());
  request_.preparedConvertibleCount = 0;
  for (const AkaiSample& sample : request_.preparedAkaiSamples)
    if (sample.status == 1) ++request_.preparedConvertibleCount;
  request_.preparedOtherCount = request_.preparedSampleCount - request_.preparedConvertibleCount;
  request_.temporaryFiles = written;
  request_.temporaryCount = static_cast<std::int32_t>(written.size());
  request_.deleteTemporaryFiles = 1;
  request_.coveredLocations.assign(1, request_.source);
  request_.coveredCount = 1;
}

// Read straight from the source.
void SourcePreparer::ReadInPlace() {
  request_.temporaryFiles.assign(1, request_.source);
  request_.coveredLocations.assign(1, request_.source);
  request_.temporaryCount = 1;
  request_.coveredCount = 1;
  request_.deleteTemporaryFiles = 0;
  if (request_.akaiSamples != nullptr) request_.preparedAkaiSamples = *request_.akaiSamples;
}

// A failure or a cancel: nothing prepared stays, and the failure is shown
// unless the automation keeps it.
void SourcePreparer::Fail() {
  st_ = FlowOutcome::Failed;
  DeletePreparedFiles
(ctx_, made_);
  request_.temporaryFiles.clear();
  request_.temporaryCount = 0;
  request_.deleteTemporaryFiles = 0;
  request_.coveredLocations.clear();
  request_.coveredCount = 0;
  request_.loadedBank.reset();
  request_.loadedEiiiBank.reset();
  request_.loadedSf2Bank.reset();
  request_.preparedAkaiSamples.clear();
  if (cancelled_ == 1) {
    shown_ = 1;
  } else if (request_.autoSolveProblems == 0 || r_.severity == 'F') {
    current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
    shown_ = 1;
  }
}

} // namespace

EventObject* PrepareSampleSource(CallContext& ctx, EventObject* current, int* depth, SourcePreparationRequest& request,
                                 const ProgressPart& progress, const SourcePreparationOutputs& out) {
  return SourcePreparer(ctx, current, depth, request, progress, out).Run();
}

} // namespace qorv
