#include "diskmgmt/backup_target.h"

#include <memory>

#include "base/format.h"
#include "browse/drive_check.h"
#include "browse/drive_open.h"
#include "browse/drive_selection.h"
#include "browse/file_name_screen.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/text_utils.h"
#include "diskmgmt/physical_format_warning.h"
#include "diskmgmt/source_recheck.h"
#include "diskmgmt/target_overwrite.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "filesys/image_areas.h"
#include "media/medium.h"
#include "platform/paths.h"
#include "media/open_location.h"
#include "prefs/folder_prefs.h"
#include "prefs/partition_prefs.h"
#include "prefs/physical_formats.h"
#include "prefs/preference_tables.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "records/file_name_request.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/prompts.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kBackupTargetGoOn = 1;
constexpr int kBackupTargetAccepted = 3;

std::string OperationWordOf(int operation) {
  return operation == kDiskRestore ? "restore" : operation == kDiskBackup ? "backup" : "copy";
}

std::uint32_t LowHalf(std::int64_t v) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu); }
std::int32_t HighHalf(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint64_t>(v) >> 32); }

ResultRecord TargetSizeInvalid(int reason, const std::string& label, int known, std::int64_t size) {
  return MakeResult(2250, 'E',
                    Format("The detected size of the selected target %s is invalid or not supported. The copy "
                           "process is cancelled. Reasoncode is %d/%d/%u/%d.",
                           label.c_str(), reason, known, LowHalf(size), HighHalf(size)));
}

} // namespace

std::string ShortenBackupName(CallContext& ctx, const std::string& name, int width) {
  if (width <= 0) return std::string();
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, name, width);
}

ResultRecord ComposeBackupLabels(CallContext& ctx, ImageType imageType, int withFamily, int variant, std::string* longLabel,
                                 std::string* shortLabel) {
  ResultRecord r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                                     withFamily == 1 ? kWithFamily : kWithoutFamily, variant, *longLabel);
  if (r.ok())
    r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithoutFamily, variant,
                          *shortLabel);
  return r;
}

ResultRecord DeriveBackupTargetTypes(CallContext& ctx, const DiskBackupRequest& request, BackupTargetTypes& out) {
  if (request.sourceIsDisk == request.targetIsDisk) {
    out = {.operation = kDiskCopy,
           .targetImageType = request.source.imageType,
           .targetItemType = request.itemImageType};
    return InitResultRecord();
  }
  out.operation = request.sourceIsDisk == 1 ? kDiskBackup : kDiskRestore;
  out.targetImageType = GetCounterpartImageType(ctx, request.source.imageType, -2, 0);
  out.targetItemType = out.targetImageType == kNoCounterpartImageType
                           ? kNoCounterpartImageType
                           : GetCounterpartImageType(ctx, request.itemImageType, -2, 0);
  if (out.targetImageType == kNoCounterpartImageType || out.targetItemType == kNoCounterpartImageType)
    return MakeResult(2248, 'F',
                      Format("Internal error. No complementary target image type found. Reasoncode is %d/%d/%d. QORV "
                             "can not continue",
                             out.targetImageType == kNoCounterpartImageType ? 0 : 1, request.source.imageType.value(), request.itemImageType.value()));
  return InitResultRecord();
}

namespace {

// The choice of a backup, restore or copy target: the passes share the
// request, the chosen name or drive and what a new pass asks again, so each
// step is a member. A step that fails leaves its result in the request and
// answers false.
class BackupTargetChoice {
public:
  BackupTargetChoice(CallContext& ctx, EventObject* current, int* depth, DiskBackupRequest* q)
      : ctx_(ctx), current_(current), depth_(depth), q_(q) {}

  EventObject* Run(int* status);

private:
  bool Fail(ResultRecord r);
  bool Chosen() const { return st_ == 1 && targetState_ == 1; }
  void RefuseDisk(bool singlePartition);
  bool NameTargetTypes();
  bool RunPass();
  bool AskTargetFile();
  void SelectTargetDrive();
  bool CheckTargetDrive();
  void CheckEarlyRefusals();
  bool RefuseSeveralPartitions();
  void CheckTargetSize();
  bool ChooseTargetConfiguration();
  void ConfirmOverwrite();
  void VerifySource();

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  DiskBackupRequest* q_;
  int st_ = kBackupTargetGoOn;

  FileNameRecord targetName_;
  DriveInfo targetDrive_;
  int recheckMode_ = 1;
  std::string word_;
  int driveChecked_ = 0, askDriveAgain_ = 0, previousRecord_ = 0;
  std::string previousDevice_;
  AddressScheme previousScheme_;

  // Of the current pass.
  int targetState_ = 0, newFile_ = 0, sizeObtained_ = 0;
  std::uint32_t targetSectorSize_ = 512; // measured for the record; the copy takes the target's own
};

bool BackupTargetChoice::Fail(ResultRecord r) {
  q_->result = std::move(r);
  return false;
}

void BackupTargetChoice::RefuseDisk(bool singlePartition) {
  if (q_->targetIsDisk != 1) return;
  if (singlePartition) askDriveAgain_ = 1;
  else recheckMode_ = targetDrive_.removable == 0 ? 2 : 1;
}

EventObject* BackupTargetChoice::Run(int* status) {
  InitFileNameRecord(ctx_, &targetName_);
  InitDriveInfo(ctx_, 0, &targetDrive_);
  bool failed = !NameTargetTypes();
  while (!failed && st_ == kBackupTargetGoOn) failed = !RunPass();
  if (status != nullptr) *status = failed ? 2 : st_ == kBackupTargetAccepted ? 1 : st_;
  return current_;
}

// The operation, the types and the labels.
bool BackupTargetChoice::NameTargetTypes() {
  DiskBackupRequest* q = q_;
  BackupTargetTypes types;
  ResultRecord r = DeriveBackupTargetTypes(ctx_, *q, types);
  q->operation = types.operation;
  q->targetImageType = types.targetImageType;
  q->targetItemType = types.targetItemType;
  if (!r.ok()) return Fail(r);
  const bool familyInLabel =
      !IsPartitionedType(q->targetImageType);
  if (IsPartitionedDrive(q->targetImageType)) q->targetImageType = q->targetItemType;
  ImageTypeInfo info;
  int present = 0;
  r = GetImageTypeInfo(ctx_, q->targetItemType, info, present);
  if (r.ok() && present == 0)
    r = MakeResult(2249, 'F',
                   Format("Internal error. Image type not supported. Reasoncode is %d. QORV can not continue",
                          q->targetItemType.value()));
  if (!r.ok()) return Fail(r);
  const int variant = GetSamplerVariantCount(ctx_, q->samplerType) >= 2 ? info.FamilyVariant : 0;
  r = ComposeBackupLabels(ctx_, q->targetItemType, familyInLabel ? 1 : 0, variant, &q->targetLongLabel,
                          &q->targetShortLabel);
  if (!r.ok()) return Fail(r);
  word_ = OperationWordOf(q->operation);
  return true;
}

// One pass: a target asked for and checked; false after a failure.
bool BackupTargetChoice::RunPass() {
  targetState_ = 0;
  newFile_ = 0;
  sizeObtained_ = 0;
  q_->targetSize = 0;
  q_->targetSizeKnown = 0;
  q_->targetGeometry.reset();
  targetSectorSize_ = 512;

  if (q_->targetIsDisk == 0) {
    if (!AskTargetFile()) return false;
  } else {
    if (driveChecked_ == 0 || askDriveAgain_ == 1) SelectTargetDrive();
    if (st_ == 1 && !CheckTargetDrive()) return false;
    // The refusal checks before anything else is asked.
    if (Chosen()) CheckEarlyRefusals();
  }

  // The checks of a chosen target.
  if (Chosen() && !RefuseSeveralPartitions()) return false;
  if (Chosen()) CheckTargetSize();
  if (Chosen() && !ChooseTargetConfiguration()) return false;
  if (Chosen() && !(q_->targetIsDisk == 0 && newFile_ == 1)) ConfirmOverwrite();
  if (Chosen()) VerifySource();
  if (Chosen()) st_ = kBackupTargetAccepted;
  return true;
}

// A target file: its name, and the size of an existing numbered partition.
bool BackupTargetChoice::AskTargetFile() {
  DiskBackupRequest* q = q_;
  FileNameRequest ask;
  InitFileNameRequest(ctx_, &ask);
  if (targetName_.location.fullPath.empty()) {
    ask.composeName = 1;
    ask.baseNameText =
        UpperCaseCopy(MakeSafeFileNameTrimmed(ctx_, 1, Format("%s_%s", q->fileSamplerName.c_str(), word_.c_str())));
    // A name no file of the folder has: the composed one can be the
    // source's own, an earlier copy's.
    ask.uniqueName = 1;
    ask.includePlainName = 1;
  } else {
    ask.proposal = targetName_;
  }
  ask.imageType = q->targetImageType;
  ask.folderImageType = q->targetImageType;
  ask.memberImageType = q->targetItemType;
  ask.samplerType = q->samplerType;
  if (IsPartitionedImageFile(q->targetImageType)) {
    const AddressScheme& scheme = previousRecord_ == 1 && targetName_.location.addressScheme.partitioned == kMarkerYes
                                      ? targetName_.location.addressScheme
                                      : q->source.addressScheme;
    ask.partitionType = scheme.profile.partitionType;
    ask.partitionProfile = scheme.profile.id;
    ask.askProfile = scheme.partitioned == kMarkerYes ? 1 : 0;
  }
  ask.updateFolderPrefs = Prefs().UpdateLocationPrefs != 0 ? 1 : 0;
  ask.showOverview = previousRecord_ == 1 ? 0 : 2;
  ask.titleKind = 2;
  ask.title = UpperCaseCopy(Format("PLEASE SPECIFY A NAME FOR THE TARGET %s FILE", q->targetLongLabel.c_str()));
  ask.qualifierText = "target";
  ask.kindText = q->targetLongLabel;
  ask.nounText = "file name";
  ask.purposeText = word_;
  if (q->sourceIsDisk == 0) {
    ask.introLine1 = Format("Ready to %s %s file", word_.c_str(), q->sourceLongLabel.c_str());
    ask.introLine2 = ShortenBackupName(ctx_, q->source.fullPath, 75);
  } else {
    ask.introLine1 = Format("Ready to %s %s in drive %s", word_.c_str(), q->sourceLongLabel.c_str(),
                            q->sourceText.taggedName.c_str());
  }
  ResultRecord screenResult;
  current_ = RunFileNameScreen(ctx_, current_, depth_, &ask, nullptr, {}, &screenResult, &st_);
  if (st_ != 1) {
    targetState_ = 2;
    if (st_ == 2) q->failureShown = 1;
    return true;
  }
  targetName_ = ask.result;
  q->target = ask.result.location;
  q->target.imageType = q->targetImageType;
  q->target.status = 1;
  targetState_ = 1;
  newFile_ = ask.newName;
  previousRecord_ = ask.newName != 1 ? 1 : 0;
  if (ask.existingFile == 1) newFile_ = 0;
  if (newFile_ == 0 && IsNumberedPartition(q->target.addressScheme)) {
    sizeObtained_ = 1;
    MediumHandle medium;
    InitMediumHandle(ctx_, &medium);
    std::uint64_t size = 0;
    std::uint32_t sector = 512;
    ResultRecord r = OpenLocationWithMessages(ctx_, 0, 0, &medium, q->target, &size, &sector, nullptr, nullptr);
    if (!r.ok()) return Fail(r);
    q->targetSize = static_cast<std::int64_t>(size);
    q->targetSizeKnown = 1;
    targetSectorSize_ = sector;
    if (q->targetSize <= 0) return Fail(TargetSizeInvalid(1, q->targetShortLabel, 1, q->targetSize));
  }
  return true;
}

// The target drive, marked with the one refused before when it is asked
// again.
void BackupTargetChoice::SelectTargetDrive() {
  std::unique_ptr<DriveSelection> selection = NewDriveSelection(ctx_);
  ResetDriveSelection(ctx_, q_->targetImageType, selection.get());
  selection->samplerType = q_->samplerType;
  selection->role = 1;
  selection->nounPrefix = "target";
  selection->writeAccess = 1;
  selection->inUseCheck = 2;
  selection->tolerateDiskError = 0;
  selection->expectedContent = 2;
  if (askDriveAgain_ == 1) {
    selection->devicePath = previousDevice_;
    selection->addressScheme = previousScheme_;
    selection->markMode = 1;
    selection->markPath = previousDevice_;
    selection->markScheme = previousScheme_;
  }
  driveChecked_ = 0;
  askDriveAgain_ = 0;
  recheckMode_ = 1;
  ResultRecord selected;
  current_ = SelectDrive(ctx_, current_, depth_, selection.get(), {}, &selected, &st_);
  if (st_ == 1) {
    targetDrive_ = selection->chosenDrive;
    q_->target = targetDrive_.location;
  } else if (st_ == 2) {
    q_->failureShown = 1;
    targetState_ = 2;
  }
}

// The disk in the target drive and its size; false after a failure.
bool BackupTargetChoice::CheckTargetDrive() {
  DiskBackupRequest* q = q_;
  DriveState check;
  InitDriveState(ctx_, &check);
  check.driveLetter = targetDrive_.letter != 0 ? targetDrive_.letter : plat::RawDriveLetter(q->target.device.path);
  check.addressScheme = q->target.addressScheme;
  check.companionImageType = q->targetItemType;
  check.imageType = q->targetImageType;
  check.nameByImageType = 1;
  check.diskCheck = 1;
  check.diskRequired = 1;
  check.driveFirst = driveChecked_;
  check.driveChange = recheckMode_;
  check.role = 1;
  check.nounPrefix = "target";
  check.writeAccess = 1;
  check.inUseCheck = 2;
  check.expectedContent = 2;
  check.rememberDrive = driveChecked_ == 1 ? 0 : 1;
  check.acceptCurrent = 1;
  check.escAllowed = 0;
  ResultRecord opened;
  current_ = OpenDriveDevice(ctx_, current_, depth_, nullptr, 0, &check, {}, &opened, nullptr, &st_);
  if (st_ == 1) {
    targetDrive_ = check.driveInfo;
    q->target = targetDrive_.location;
    q->target.imageType = q->targetImageType;
    q->target.status = 1;
    targetState_ = 1;
    sizeObtained_ = 1;
    q->targetSize = targetDrive_.diskSize;
    q->targetSizeKnown = targetDrive_.diskSize > 0 ? 1 : 0;
    if (targetDrive_.bytesPerSector > 0) targetSectorSize_ = static_cast<std::uint32_t>(targetDrive_.bytesPerSector);
    if (targetDrive_.geometry.BytesPerSector != 0) q->targetGeometry = targetDrive_.geometry;
    previousDevice_ = targetDrive_.devicePath;
    previousScheme_ = q->target.addressScheme;
    if (q->targetSizeKnown == 0 || q->targetSize <= 0)
      return Fail(TargetSizeInvalid(2, q->targetShortLabel, q->targetSizeKnown, q->targetSize));
  } else {
    targetState_ = 2;
    if (st_ == 2) q->failureShown = 1;
  }
  driveChecked_ = 1;
  return true;
}

void BackupTargetChoice::CheckEarlyRefusals() {
  DiskBackupRequest* q = q_;
  TargetOverwriteCheck early;
  early.operation = q->operation;
  early.checkOnly = 1;
  early.offerOtherTarget = 1;
  early.targetImageType = q->targetImageType;
  early.source = &q->source;
  early.sourceImageType = q->source.imageType;
  early.targetDrive = &targetDrive_;
  early.partitionType = q->partitionType;
  early.partitionCount = q->partitionCount;
  int confirmed = 0;
  current_ = ConfirmTargetOverwrite(ctx_, current_, depth_, early, &confirmed, nullptr, nullptr, &st_);
  if (st_ == 0 || (st_ == 1 && confirmed == 0)) {
    st_ = 1;
    targetState_ = 2;
    RefuseDisk(IsNumberedPartition(q->target.addressScheme));
  } else if (st_ == 2) {
    targetState_ = 2;
    q->failureShown = 1;
  }
}

// An entire partitioned source does not go to a single partition; false
// after a failure.
bool BackupTargetChoice::RefuseSeveralPartitions() {
  DiskBackupRequest* q = q_;
  InitDetailTextRecord(ctx_, &q->targetText);
  DescribeLocation(ctx_, q->target, &q->targetText);
  PartitionTypeInfo sourceType, targetType;
  const bool sourcePartitioned = q->source.addressScheme.partitioned == kMarkerYes;
  const bool targetPartitioned = q->target.addressScheme.partitioned == kMarkerYes;
  ResultRecord r = InitResultRecord();
  if (sourcePartitioned) r = GetPartitionTypeInfo(ctx_, q->source.addressScheme.profile.partitionType, sourceType);
  if (r.ok() && targetPartitioned)
    r = GetPartitionTypeInfo(ctx_, q->target.addressScheme.profile.partitionType, targetType);
  if (!r.ok()) return Fail(r);
  if (q->entireMedium == 1 && IsNumberedPartition(q->target.addressScheme)) {
    TemporaryScreen refusal(ctx_, depth_, kScreenPage);
    const std::vector<std::string> lines = {
        Format("Copying multiple source %s %ss from %s %s", sourceType.name.c_str(), sourceType.entryNoun.c_str(),
               GetIndefiniteArticle(ctx_, q->sourceShortLabel, 0).c_str(), q->sourceShortLabel.c_str()),
        Format("to a single target %s %s on %s %s", targetType.name.c_str(), targetType.entryNoun.c_str(),
               GetIndefiniteArticle(ctx_, q->targetShortLabel, 0).c_str(), q->targetShortLabel.c_str()),
        "is not allowed.", Format("Please select another target %s.", q->targetShortLabel.c_str()),
        "Press any key to continue..."};
    for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*refusal, static_cast<int>(i) + 1, lines[i]);
    ShowWarningPrompt(ctx_, refusal.get());
    targetState_ = 2;
    if (q->targetIsDisk == 1) askDriveAgain_ = 1;
  }
  return true;
}

// The size to copy, and the warning when the target is smaller or larger.
void BackupTargetChoice::CheckTargetSize() {
  DiskBackupRequest* q = q_;
  if (sizeObtained_ != 1) {
    q->sizeVerdict = 0;
    (void)ChooseSizeLimit(ctx_, q->entireMedium, 1, q->formattedSize, q->mediumSize, &q->copySize); // which one is not needed
    return;
  }
  std::int32_t which = 0;
  q->sizeVerdict = CheckImageSizeRange(ctx_, q->targetItemType, q->entireMedium, 1, q->targetSize, 0,
                                       q->formattedSize, q->mediumSize, &which);
  q->copySize = which == 0 ? q->formattedSize : q->mediumSize;
  PhysicalFormatCheck warn;
  warn.operation = q->operation;
  warn.entireMedium = q->entireMedium;
  warn.partitionType = q->partitionType;
  warn.verdict = q->sizeVerdict;
  warn.source = &q->source;
  warn.requestedSize = static_cast<std::uint64_t>(std::max<std::int64_t>(q->copySize, 0));
  warn.target = q->target;
  warn.physicalSize = q->targetSize;
  warn.samplerName = q->warningSamplerName.c_str();
  current_ = WarnPhysicalFormat(ctx_, current_, depth_, warn, &st_);
  if (st_ == 0) {
    st_ = 1;
    targetState_ = 2;
    RefuseDisk(IsNumberedPartition(q->target.addressScheme));
  } else if (st_ == 2) {
    targetState_ = 2;
    q->failureShown = 1;
  }
}

// The physical configuration of an Emulator II hard disk or its image; false
// after a failure.
bool BackupTargetChoice::ChooseTargetConfiguration() {
  DiskBackupRequest* q = q_;
  if (!IsEmuIIHardDiskType(q->target.imageType)) {
    InitPhysicalConfiguration(ctx_, -1, &q->appliedConfig);
    q->configSlot = -1;
    return true;
  }
  int value = 0;
  PhysicalConfigurationListOutcome listed;
  current_ = ShowPhysicalConfigurationList(ctx_, current_, depth_,
                                           {.mode = 7,
                                            .skip = Prefs().AskPhysicalConfig == 1 ? 0 : 1,
                                            .target = &q->target,
                                            .targetDrive = &targetDrive_,
                                            .targetSize = &q->targetSize,
                                            .titleImageType = q->target.imageType,
                                            .sourceImageType = q->source.imageType,
                                            .bankCount = &value,
                                            .layoutFlag = 1,
                                            .preselectedId = q->configSlot,
                                            .sourceConfiguration = &q->sourceConfig},
                                           &listed, NumberAsOutcome(&st_).get());
  const int chosen = listed.chosen;
  if (st_ == 1) {
    q->configSlot = chosen;
    q->targetMeta = q->sourceMeta;
    if (chosen == -1) {
      q->appliedConfig = q->sourceConfig;
    } else {
      ResultRecord r = GetPhysicalConfig(ctx_, chosen, &q->appliedConfig);
      if (r.ok())
        r = BuildEiiFileSystemFromConfig(ctx_,
                                         {.buffersFlag = 0,
                                          .bankMode = 2,
                                          .additionalCylinder = q->appliedConfig.additionalCylinder,
                                          .preferenceFlag = 1,
                                          .bankCount = value},
                                         q->appliedConfig, &q->targetMeta, {}, {});
      if (!r.ok()) return Fail(r);
    }
  } else if (st_ == 0) {
    st_ = 1;
    targetState_ = 2;
    RefuseDisk(IsNumberedPartition(q->target.addressScheme));
  } else {
    targetState_ = 2;
    q->failureShown = 1;
  }
  return true;
}

void BackupTargetChoice::ConfirmOverwrite() {
  DiskBackupRequest* q = q_;
  const LocationRecord targetCopy = q->target;
  TargetOverwriteCheck last;
  last.operation = q->operation;
  last.checkOnly = 0;
  last.offerOtherTarget = 1;
  last.targetImageType = q->targetImageType;
  last.source = &q->source;
  last.sourceImageType = q->source.imageType;
  last.targetDrive = q->targetIsDisk == 1 ? &targetDrive_ : nullptr;
  last.target = q->targetIsDisk == 1 ? nullptr : &targetCopy;
  last.partitionType = q->partitionType;
  last.partitionCount = q->partitionCount;
  int confirmed = 0, condition = 0;
  current_ = ConfirmTargetOverwrite(ctx_, current_, depth_, last, &confirmed, &condition, nullptr, &st_);
  if (st_ == 2) {
    targetState_ = 2;
    q->failureShown = 1;
  } else if (!(st_ == 1 && confirmed == 1)) {
    st_ = 1;
    targetState_ = 2;
    RefuseDisk(IsNumberedPartition(q->target.addressScheme) || condition == kTargetOverlapsSource);
  }
}

// The source as it was measured, before anything is written.
void BackupTargetChoice::VerifySource() {
  DiskBackupRequest* q = q_;
  SourceRecheckRequest check;
  check.imageType = q->itemImageType;
  check.original = q->source;
  check.measured = {.size = q->mediumSize,
                    .checkSize = q->mediumKnown,
                    .formattedSize = q->formattedSize,
                    .checkFormattedSize = q->formattedKnown,
                    .sectorSize = q->sectorSize};
  check.currentSource = q->source;
  check.target = &q->target;
  check.progress.progressOn = 1;
  SourceRecheckOutcome verified;
  current_ = VerifySourceUnchanged(ctx_, current_, depth_, check, verified);
  st_ = verified.status;
  const int retarget = verified.retarget;
  if (st_ == 1 && retarget == 1) {
    targetState_ = 2;
    if (q->targetIsDisk == 1) askDriveAgain_ = 1;
  } else if (st_ != 1) {
    targetState_ = 2;
    if (st_ == 2) q->failureShown = 1;
  }
}

} // namespace

EventObject* SelectBackupTarget(CallContext& ctx, EventObject* current, int* depth, DiskBackupRequest* q,
                                int* status) {
  BackupTargetChoice choice(ctx, current, depth, q);
  return choice.Run(status);
}

} // namespace qorv
