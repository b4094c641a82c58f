#include "diskmgmt/backup_target.h"

#include <memory>

#include "base/format.h"
#include "browse/drive_check.h"
#include "browse/drive_open.h"
#include "browse/drive_selection.h"
#include "browse/file_name_screen.h"
#include "catalogue/image_maps.h"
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
  return ShortenTextMiddle(ctx, shown.PlaceholderAtEnd == 1 ? 0 : 1, name, width, width * shown.LeadPercent / 100,
                           shown.PlaceholderLength, shown.PlaceholderCharacter);
}

ResultRecord ComposeBackupLabels(CallContext& ctx, int imageType, int withFamily, int variant, std::string* longLabel,
                                 std::string* shortLabel) {
  ResultRecord r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                                     withFamily == 1 ? kWithFamily : kWithoutFamily, variant, *longLabel);
  if (r.ok())
    r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithoutFamily, variant,
                          *shortLabel);
  return r;
}

ResultRecord DeriveBackupTargetTypes(CallContext& ctx, const DiskBackupRequest& request, int* operation,
                                     int* targetImageType, int* targetItemType) {
  if (request.sourceIsDisk == request.targetIsDisk) {
    *operation = kDiskCopy;
    *targetImageType = request.source.imageType;
    *targetItemType = request.itemImageType;
    return InitResultRecord();
  }
  *operation = request.sourceIsDisk == 1 ? kDiskBackup : kDiskRestore;
  *targetImageType = GetCounterpartImageType(ctx, request.source.imageType, -2, 0);
  *targetItemType = *targetImageType == -1 ? -1 : GetCounterpartImageType(ctx, request.itemImageType, -2, 0);
  if (*targetImageType == -1 || *targetItemType == -1)
    return MakeResult(2248, 'F',
                      Format("Internal error. No complementary target image type found. Reasoncode is %d/%d/%d. QORV "
                             "can not continue",
                             *targetImageType == -1 ? 0 : 1, request.source.imageType, request.itemImageType));
  return InitResultRecord();
}

EventObject* SelectBackupTarget(CallContext& ctx, EventObject* current, int* depth, DiskBackupRequest* q,
                                int* status) {
  int st = kBackupTargetGoOn;
  const auto finish = [&](int value) {
    if (status != nullptr) *status = value;
    return current;
  };
  const auto fail = [&](ResultRecord r) {
    q->result = std::move(r);
    return finish(2);
  };

  // The operation, the types and the labels.
  FileNameRecord targetName;
  InitFileNameRecord(ctx, &targetName);
  DriveInfo targetDrive;
  InitDriveInfo(ctx, 0, &targetDrive);
  int recheckMode = 1;
  ResultRecord r = DeriveBackupTargetTypes(ctx, *q, &q->operation, &q->targetImageType, &q->targetItemType);
  if (!r.ok()) return fail(r);
  const bool familyInLabel =
      q->targetImageType != kImageTypePartitionedHardDiskImage && q->targetImageType != kImageTypePartitionedHardDisk;
  if (q->targetImageType == kImageTypePartitionedHardDisk) q->targetImageType = q->targetItemType;
  ImageTypeInfo info;
  int present = 0;
  r = GetImageTypeInfo(ctx, q->targetItemType, info, present);
  if (r.ok() && present == 0)
    r = MakeResult(2249, 'F',
                   Format("Internal error. Image type not supported. Reasoncode is %d. QORV can not continue",
                          q->targetItemType));
  if (!r.ok()) return fail(r);
  const int variant = GetSamplerVariantCount(ctx, q->samplerType) >= 2 ? info.FamilyVariant : 0;
  r = ComposeBackupLabels(ctx, q->targetItemType, familyInLabel ? 1 : 0, variant, &q->targetLongLabel,
                          &q->targetShortLabel);
  if (!r.ok()) return fail(r);
  const std::string word = OperationWordOf(q->operation);

  int driveChecked = 0, askDriveAgain = 0, previousRecord = 0;
  std::string previousDevice;
  AddressScheme previousScheme;
  const auto refuseDisk = [&](bool singlePartition) {
    if (q->targetIsDisk != 1) return;
    if (singlePartition) askDriveAgain = 1;
    else recheckMode = targetDrive.removable == 0 ? 2 : 1;
  };

  while (st == kBackupTargetGoOn) {
    int targetState = 0, newFile = 0, sizeObtained = 0;
    q->targetSize = 0;
    q->targetSizeKnown = 0;
    q->targetGeometry.reset();
    std::uint32_t targetSectorSize = 512;
    (void)targetSectorSize; // measured for the record; the copy takes the target's own

    if (q->targetIsDisk == 0) {
      FileNameRequest ask;
      InitFileNameRequest(ctx, &ask);
      if (targetName.location.fullPath.empty()) {
        ask.composeName = 1;
        ask.baseNameText =
            UpperCaseCopy(MakeSafeFileNameTrimmed(ctx, 1, Format("%s_%s", q->fileSamplerName.c_str(), word.c_str())));
      } else {
        ask.proposal = targetName;
      }
      ask.imageType = q->targetImageType;
      ask.folderImageType = q->targetImageType;
      ask.memberImageType = q->targetItemType;
      ask.samplerType = q->samplerType;
      if (q->targetImageType == kImageTypePartitionedHardDiskImage) {
        const AddressScheme& scheme = previousRecord == 1 && targetName.location.addressScheme.partitioned == kMarkerYes
                                          ? targetName.location.addressScheme
                                          : q->source.addressScheme;
        ask.partitionType = scheme.profile.partitionType;
        ask.partitionProfile = scheme.profile.id;
        ask.askProfile = scheme.partitioned == kMarkerYes ? 1 : 0;
      }
      ask.updateFolderPrefs = Prefs().UpdateLocationPrefs != 0 ? 1 : 0;
      ask.showOverview = previousRecord == 1 ? 0 : 2;
      ask.titleKind = 2;
      ask.title = UpperCaseCopy(Format("PLEASE SPECIFY A NAME FOR THE TARGET %s FILE", q->targetLongLabel.c_str()));
      ask.qualifierText = "target";
      ask.nounText = "file name";
      ask.purposeText = word;
      if (q->sourceIsDisk == 0) {
        ask.introLine1 = Format("Ready to %s %s file", word.c_str(), q->sourceLongLabel.c_str());
        ask.introLine2 = ShortenBackupName(ctx, q->source.fullPath, 75);
      } else {
        ask.introLine1 = Format("Ready to %s %s in drive %s", word.c_str(), q->sourceLongLabel.c_str(),
                                q->sourceText.name.c_str());
      }
      ResultRecord screenResult;
      current = RunFileNameScreen(ctx, current, depth, &ask, nullptr, 0, &screenResult, &st);
      if (st == 1) {
        targetName = ask.result;
        q->target = ask.result.location;
        q->target.imageType = q->targetImageType;
        q->target.status = 1;
        targetState = 1;
        newFile = ask.newName;
        previousRecord = ask.newName != 1 ? 1 : 0;
        if (ask.existingFile == 1) newFile = 0;
        if (newFile == 0 && IsNumberedPartition(q->target.addressScheme)) {
          sizeObtained = 1;
          MediumHandle medium;
          InitMediumHandle(ctx, &medium);
          std::uint64_t size = 0;
          std::uint32_t sector = 512;
          r = OpenLocationWithMessages(ctx, 0, 0, &medium, q->target, &size, &sector, nullptr, nullptr);
          if (!r.ok()) return fail(r);
          q->targetSize = static_cast<std::int64_t>(size);
          q->targetSizeKnown = 1;
          targetSectorSize = sector;
          if (q->targetSize <= 0) return fail(TargetSizeInvalid(1, q->targetShortLabel, 1, q->targetSize));
        }
      } else {
        targetState = 2;
        if (st == 2) q->failureShown = 1;
      }
    } else {
      if (driveChecked == 0 || askDriveAgain == 1) {
        std::unique_ptr<DriveSelection> selection = NewDriveSelection(ctx);
        ResetDriveSelection(ctx, q->targetImageType, selection.get());
        selection->samplerType = q->samplerType;
        selection->role = 1;
        selection->nounPrefix = "target";
        selection->writeAccess = 1;
        selection->inUseCheck = 2;
        selection->tolerateDiskError = 0;
        selection->expectedContent = 2;
        if (askDriveAgain == 1) {
          selection->devicePath = previousDevice;
          selection->addressScheme = previousScheme;
          selection->markMode = 1;
          selection->markPath = previousDevice;
          selection->markScheme = previousScheme;
        }
        driveChecked = 0;
        askDriveAgain = 0;
        recheckMode = 1;
        ResultRecord selected;
        current = SelectDrive(ctx, current, depth, selection.get(), 0, &selected, &st);
        if (st == 1) {
          targetDrive = selection->chosenDrive;
          q->target = targetDrive.location;
        } else if (st == 2) {
          q->failureShown = 1;
          targetState = 2;
        }
      }
      if (st == 1) {
        DriveState check;
        InitDriveState(ctx, &check);
        check.driveLetter = targetDrive.letter != 0 ? targetDrive.letter : plat::RawDriveLetter(q->target.device.path);
        check.addressScheme = q->target.addressScheme;
        check.companionImageType = q->targetItemType;
        check.imageType = q->targetImageType;
        check.nameByImageType = 1;
        check.diskCheck = 1;
        check.diskRequired = 1;
        check.driveFirst = driveChecked;
        check.driveChange = recheckMode;
        check.role = 1;
        check.nounPrefix = "target";
        check.writeAccess = 1;
        check.inUseCheck = 2;
        check.expectedContent = 2;
        check.rememberDrive = driveChecked == 1 ? 0 : 1;
        check.acceptCurrent = 1;
        check.escAllowed = 0;
        ResultRecord opened;
        current = OpenDriveDevice(ctx, current, depth, nullptr, 0, &check, 0, &opened, nullptr, &st);
        if (st == 1) {
          targetDrive = check.driveInfo;
          q->target = targetDrive.location;
          q->target.imageType = q->targetImageType;
          q->target.status = 1;
          targetState = 1;
          sizeObtained = 1;
          q->targetSize = targetDrive.diskSize;
          q->targetSizeKnown = targetDrive.diskSize > 0 ? 1 : 0;
          if (targetDrive.bytesPerSector > 0) targetSectorSize = static_cast<std::uint32_t>(targetDrive.bytesPerSector);
          if (targetDrive.geometry.BytesPerSector != 0) q->targetGeometry = targetDrive.geometry;
          previousDevice = targetDrive.devicePath;
          previousScheme = q->target.addressScheme;
          if (q->targetSizeKnown == 0 || q->targetSize <= 0)
            return fail(TargetSizeInvalid(2, q->targetShortLabel, q->targetSizeKnown, q->targetSize));
        } else {
          targetState = 2;
          if (st == 2) q->failureShown = 1;
        }
        driveChecked = 1;
      }
      // The refusal checks before anything else is asked.
      if (st == 1 && targetState == 1) {
        TargetOverwriteCheck early;
        early.operation = q->operation;
        early.checkOnly = 1;
        early.offerOtherTarget = 1;
        early.targetImageType = q->targetImageType;
        early.source = &q->source;
        early.sourceImageType = q->source.imageType;
        early.targetDrive = &targetDrive;
        early.partitionType = q->partitionType;
        early.partitionCount = q->partitionCount;
        int confirmed = 0;
        current = ConfirmTargetOverwrite(ctx, current, depth, early, &confirmed, nullptr, nullptr, &st);
        if (st == 0 || (st == 1 && confirmed == 0)) {
          st = 1;
          targetState = 2;
          refuseDisk(IsNumberedPartition(q->target.addressScheme));
        } else if (st == 2) {
          targetState = 2;
          q->failureShown = 1;
        }
      }
    }

    // The checks of a chosen target.
    if (st == 1 && targetState == 1) {
      InitDetailTextRecord(ctx, &q->targetText);
      DescribeLocation(ctx, q->target, &q->targetText);
      PartitionTypeInfo sourceType, targetType;
      const bool sourcePartitioned = q->source.addressScheme.partitioned == kMarkerYes;
      const bool targetPartitioned = q->target.addressScheme.partitioned == kMarkerYes;
      if (sourcePartitioned) r = GetPartitionTypeInfo(ctx, q->source.addressScheme.profile.partitionType, sourceType);
      if (r.ok() && targetPartitioned)
        r = GetPartitionTypeInfo(ctx, q->target.addressScheme.profile.partitionType, targetType);
      if (!r.ok()) return fail(r);
      if (q->entireMedium == 1 && IsNumberedPartition(q->target.addressScheme)) {
        TemporaryScreen refusal(ctx, depth, 113);
        const std::vector<std::string> lines = {
            Format("Copying multiple source %s %ss from %s %s", sourceType.name.c_str(), sourceType.entryNoun.c_str(),
                   GetIndefiniteArticle(ctx, q->sourceShortLabel, 0).c_str(), q->sourceShortLabel.c_str()),
            Format("to a single target %s %s on %s %s", targetType.name.c_str(), targetType.entryNoun.c_str(),
                   GetIndefiniteArticle(ctx, q->targetShortLabel, 0).c_str(), q->targetShortLabel.c_str()),
            "is not allowed.", Format("Please select another target %s.", q->targetShortLabel.c_str()),
            "Press any key to continue..."};
        for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*refusal, static_cast<int>(i) + 1, lines[i]);
        ShowWarningPrompt(ctx, refusal.get());
        targetState = 2;
        if (q->targetIsDisk == 1) askDriveAgain = 1;
      }
    }
    if (st == 1 && targetState == 1) {
      if (sizeObtained == 1) {
        std::int32_t which = 0;
        q->sizeVerdict = CheckImageSizeRange(ctx, q->targetItemType, q->entireMedium, 1, q->targetSize, 0,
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
        current = WarnPhysicalFormat(ctx, current, depth, warn, &st);
        if (st == 0) {
          st = 1;
          targetState = 2;
          refuseDisk(IsNumberedPartition(q->target.addressScheme));
        } else if (st == 2) {
          targetState = 2;
          q->failureShown = 1;
        }
      } else {
        q->sizeVerdict = 0;
        (void)ChooseSizeLimit(ctx, q->entireMedium, 1, q->formattedSize, q->mediumSize, &q->copySize); // which one is not needed
      }
    }
    if (st == 1 && targetState == 1) {
      if (q->target.imageType == kImageTypeEmuIIHardDisk || q->target.imageType == kImageTypeEmuIIHardDiskImage) {
        int chosen = -1, value = 0;
        current = ShowPhysicalConfigurationList(ctx, current, depth, 7, 0, 0, Prefs().AskPhysicalConfig == 1 ? 0 : 1,
                                                &q->target, &targetDrive, &q->targetSize, q->target.imageType,
                                                q->source.imageType, &value, 1, q->configSlot, &q->sourceConfig,
                                                &chosen, nullptr, &st);
        if (st == 1) {
          q->configSlot = chosen;
          q->targetMeta = q->sourceMeta;
          if (chosen == -1) {
            q->appliedConfig = q->sourceConfig;
          } else {
            r = GetPhysicalConfig(ctx, chosen, &q->appliedConfig);
            if (r.ok())
              r = BuildEiiFileSystemFromConfig(ctx,
                                               {.buffersFlag = 0,
                                                .bankMode = 2,
                                                .additionalCylinder = q->appliedConfig.additionalCylinder,
                                                .preferenceFlag = 1,
                                                .bankCount = value},
                                               q->appliedConfig, &q->targetMeta, {}, {});
            if (!r.ok()) return fail(r);
          }
        } else if (st == 0) {
          st = 1;
          targetState = 2;
          refuseDisk(IsNumberedPartition(q->target.addressScheme));
        } else {
          targetState = 2;
          q->failureShown = 1;
        }
      } else {
        InitPhysicalConfiguration(ctx, -1, &q->appliedConfig);
        q->configSlot = -1;
      }
    }
    if (st == 1 && targetState == 1 && !(q->targetIsDisk == 0 && newFile == 1)) {
      const LocationRecord targetCopy = q->target;
      TargetOverwriteCheck last;
      last.operation = q->operation;
      last.checkOnly = 0;
      last.offerOtherTarget = 1;
      last.targetImageType = q->targetImageType;
      last.source = &q->source;
      last.sourceImageType = q->source.imageType;
      last.targetDrive = q->targetIsDisk == 1 ? &targetDrive : nullptr;
      last.target = q->targetIsDisk == 1 ? nullptr : &targetCopy;
      last.partitionType = q->partitionType;
      last.partitionCount = q->partitionCount;
      int confirmed = 0, condition = 0;
      current = ConfirmTargetOverwrite(ctx, current, depth, last, &confirmed, &condition, nullptr, &st);
      if (st == 2) {
        targetState = 2;
        q->failureShown = 1;
      } else if (!(st == 1 && confirmed == 1)) {
        st = 1;
        targetState = 2;
        refuseDisk(IsNumberedPartition(q->target.addressScheme) || condition == kTargetOverlapsSource);
      }
    }
    if (st == 1 && targetState == 1) {
      int retarget = 0;
      ResultRecord verified;
      const auto low = [](std::int64_t v) { return LowHalf(v); };
      const auto high = [](std::int64_t v) { return static_cast<std::uint32_t>(HighHalf(v)); };
      current = VerifySourceUnchanged(ctx, current, depth, q->itemImageType, q->source, nullptr, low(q->mediumSize),
                                      high(q->mediumSize), q->mediumKnown, low(q->formattedSize),
                                      high(q->formattedSize), q->formattedKnown, q->sectorSize, q->source, &q->target,
                                      &retarget, nullptr, 1, 0, nullptr, &verified, &st);
      if (st == 1 && retarget == 1) {
        targetState = 2;
        if (q->targetIsDisk == 1) askDriveAgain = 1;
      } else if (st != 1) {
        targetState = 2;
        if (st == 2) q->failureShown = 1;
      }
    }

    if (st == 1 && targetState == 1) st = kBackupTargetAccepted;
  }
  return finish(st == kBackupTargetAccepted ? 1 : st);
}

} // namespace qorv
