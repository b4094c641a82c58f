/*
 * Describes the disk in one drive by filling a DriveInfo record in steps that share the fields of
 * one run object. The partition entry and the call's conditions are checked first, then the
 * system's volume is asked, then the device is opened for its size and write protection, and last
 * a sampler disk is validated. What one step learns decides whether the next one runs, so their
 * order is fixed. With reuse set to 1, facts from the earlier record stand in for most of the
 * system calls. Most findings wait in the run's fields and reach the record only in the closing
 * step, which an error that stops processing skips.
 */
#include "filesys/disk_information.h"

#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "filesys/disk_validation.h"
#include "media/address_scheme.h"
#include "media/floppy_media.h"
#include "media/medium.h"
#include "media/open_location.h"
#include "media/raw_disk.h"
#include "platform/files.h"
#include "platform/raw_device.h"
#include "platform/volumes.h"
#include "prefs/folder_prefs.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// ValidateDisk treats a result with this code as a success with a remark: the disk's facts are
// still taken.
constexpr std::int32_t kSizeWarning = 480;

// An image type outside the table, such as kImageTypeNone, borrows the EmaxIEmx defaults so that
// the lookup stays in range. The unusable value 3 is provisional; Finish turns it into 0 or 1
// unless a validated location has replaced the device.
DeviceRecord DefaultDevice(ImageType imageType, const std::string& devicePath) {
  DeviceRecord d = GetDefaultDeviceRecord(imageType >= 0 && imageType < kImageTypeCount ? imageType : kImageTypeEmaxIEmx);
  d.path = devicePath;
  d.unusable = 3;
  return d;
}

// The class of a recognised sampler disk.
int ClassifySamplerDisk(int valid, int objectKind, int osFound, SamplerType samplerType, int typeState) {
  if (valid == 1) {
    if (objectKind == kKindFloppyDisk && osFound == 0 &&
        IsOneOf(samplerType, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII,
                              kSamplerEmulatorIIIX, kSamplerEmulatorI}))
      return 4;
    return 3;
  }
  // From here on the disk is not valid, and the state noted for its image type decides. The same
  // state counts only together with the matching object kind and sampler: state 17 gives 5 on an
  // Emax II hard disk but 2 on a floppy.
  if (IsOneOf(typeState, {1, 3, 4, 5, 6, 14}) && objectKind == kKindFloppyDisk &&
      IsOneOf(samplerType, {kSamplerEmaxI, kSamplerEmaxII}))
    return 3;
  if (typeState == 17 && objectKind == kKindHardDisk &&
      IsOneOf(samplerType, {kSamplerEmaxII, kSamplerEmulatorIII, kSamplerEmulatorIIIX}))
    return 5;
  if (IsOneOf(typeState, {185, 186, 187, 188, 199}) && objectKind == kKindFloppyDisk &&
      IsOneOf(samplerType, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}))
    return 3;
  return 2;
}

// What the validation of a sampler disk found.
struct SamplerDiskFacts {
  // These start values hold for whatever the validation does not fill in. mediumSize is used only
  // when sizeKnown is 1, and the declared and formatted sizes only when the image type is taken.
  std::int32_t valid = 0;
  std::int32_t diskState = 999;
  std::int32_t sizeKnown = 0;
  std::int32_t sizesValid = 0;
  std::int32_t rawOk = 0;
  std::int32_t osFound = 0;
  std::int64_t mediumSize = 0;
  std::int64_t declared = 0;
  std::int64_t formatted = 0;
  ImageTypeStates states{};
  plat::DiskGeometry geometry;
  EiiFileSystemMeta meta;
};

// The sampler a found image type stands for; taken false when it can not be
// described.
struct FoundSampler {
  bool taken = false;
  int kind = -2;
  SamplerType sampler = kSamplerNone;
  int variant = -2;
  std::string name;
};

// Each lookup runs only if the one before succeeded, and one failure leaves taken false. The
// failure itself is not passed on, so the caller sees an unrecognised disk and not an error.
FoundSampler DescribeFoundType(CallContext& ctx, ImageType imageType) {
  FoundSampler found;
  ImageTypeInfo info;
  int present = 0;
  ResultRecord t = GetImageTypeInfo(ctx, imageType, info, present);
  if (t.ok()) t = GetImageTypeObjectKind(ctx, imageType, found.kind);
  if (t.ok()) {
    // FamilyVariant matters only when the image type stands for several sampler types; with a
    // single one, variant 0 is asked for.
    found.variant = info.SamplerTypeCount > 1 ? info.FamilyVariant : 0;
    t = GetImageTypeSamplerType(ctx, imageType, kLongName, kAsWritten, kKeepPunctuation, found.variant, found.sampler,
                                &found.name);
  }
  // A type that can not be described is simply not taken.
  found.taken = t.ok();
  return found;
}

// The location a sampler disk in the drive is validated at.
LocationRecord SamplerDiskLocation(CallContext& ctx, const DriveInfo& drive, std::int32_t slot, bool floppy,
                                   ImageType imageType, const AddressScheme& addressScheme) {
  // Built afresh and not copied from the drive's record, whose device still carries provisional
  // defaults. TakeSamplerDisk later puts this location into the record as a whole.
  LocationRecord l;
  InitLocation(ctx, &l);
  l.slot = slot;
  if (floppy) {
    l.device.kind = 1;
    l.device.driveClass = 1;
    l.device.mediaVariant = 1;
  } else {
    l.device.kind = 5;
    l.device.driveClass = 2;
    l.device.mediaVariant = 0;
  }
  l.device.path = drive.devicePath;
  l.device.unusable = 0;
  l.imageType = imageType != kImageTypeNone ? imageType : kImageTypeNone;
  l.addressScheme = addressScheme;
  return l;
}

// One description of a drive's disk: the volume, the device, the volume's
// sizes and the sampler disk, each a step adding its facts to the record.
class DiskInformationRun {
public:
  // The size warning is kept only when the sampler check was asked for as well; otherwise
  // keepWarning_ is 0 whatever the request says.
  DiskInformationRun(CallContext& ctx, const DiskInformationRequest& req, DriveInfo* drive)
      : ctx_(ctx), req_(req), addressScheme_(req.addressScheme), imageType_(req.imageType),
        keepWarning_(req.checkSampler == 1 ? req.keepWarning : 0), checkSize_(req.checkSize), drive_(drive) {}

  // A failed Prepare returns at once with status 2. Later errors are collected in r_, and the
  // status then tells how far the disk proved usable. A size warning is returned only if no error
  // is there to report.
  ResultRecord Run(std::int32_t* status) {
    if (status != nullptr) *status = 1;
    ResultRecord r = Prepare();
    if (!r.ok()) {
      if (status != nullptr) *status = 2;
      return r;
    }
    ReadVolume();
    // The device is skipped only when write protection is already known and the volume state is 1,
    // for example an optical drive holding a disk without a readable volume. accessMode_ then
    // stays -2 unless the validation sets it.
    if (writeProtected_ == -2 || volumeState_ != 1) ReadDevice();
    // Under reuse, a partition at byte 0 has volume state 1 although the system could read a
    // volume there. notedState_ still holds 0, so the noted volume sizes are carried over too.
    if (going_ && usable_ && (volumeState_ == 0 || (req_.reuse == 1 && position_ == 1 && notedState_ == 0)))
      ReadVolumeSizes();
    if (going_ && usable_ &&
        (volumeState_ == 1 ||
         (req_.checkSampler == 1 && volumeState_ != 1 && (objectKind_ == 3 || objectKind_ == 4))))
      CheckSamplerDisk();
    if (going_) Finish();
    if (status != nullptr) *status = diskStatus_;
    if (r_.ok() && !warning_.ok()) return warning_;
    return r_;
  }

private:
  // Leaves going_ alone: the remaining reading steps are skipped, but Finish still writes the
  // record with disk status 2.
  void NotUsable() {
    usable_ = false;
    diskStatus_ = 2;
  }

  // Where the partition lies, the checks of the call and the record made
  // ready; a failure here ends the call with status 2.
  ResultRecord Prepare() {
    if (addressScheme_.partitioned == kMarkerYes && addressScheme_.partitionNumber != -1) {
      PartitionEntry entry;
      std::uint32_t index = 0;
      ResultRecord r =
          GetPartitionEntryByNumber(ctx_, addressScheme_.profile, addressScheme_.partitionNumber, &entry, &index);
      if (!r.ok()) return r;
      if (TakesPart(entry)) {
        // A partition starting at byte 0 shares its start with the volume the system sees, so that
        // volume's label can apply to it. One starting further in does not, and the volume's names
        // are then ignored.
        position_ = entry.startAddress == 0 ? 1 : 2;
        expectedSize_ = static_cast<std::int64_t>(entry.sizeBytes);
      }
    }
    // Without a partition taking part there is no expected size to compare with, so the size check
    // is switched off.
    if (checkSize_ != 1 || position_ == 0) checkSize_ = 0;
    if (drive_ == nullptr)
      return MakeResult(1668, 'F', "Internal error. No disk information available. QORV can not continue.");
    // Both 0 and INVALID_HANDLE_VALUE count as not open. Any other handle in the reading context
    // ends the call before the record is touched.
    if (req_.readingContext != nullptr && req_.readingContext->osHandle != 0 &&
        req_.readingContext->osHandle != plat::INVALID_HANDLE_VALUE)
      return MakeResult(1680, 'F',
                        "Internal error. No disk device should already be open when retrieving disk information. "
                        "QORV can not continue.");
    // The copy must be made before the reset below: the reuse paths read the earlier facts from
    // it, and the slot is put back from the old location.
    previous_ = *drive_;
    slot_ = drive_->location.slot;

    // Later steps still read devicePath, rootPath, driveKind and optical from the record, so this
    // kind of reset has to leave them in place.
    InitDriveInfo(ctx_, 2, drive_);
    if (imageType_ == kImageTypeWavAlias) imageType_ = kImageTypeWav;
    // With no image type requested, objectKind_ stays -2, and Run then checks for a sampler disk
    // only if the volume state is 1.
    if (imageType_ != kImageTypeNone) {
      ResultRecord r = GetImageTypeObjectKind(ctx_, imageType_, objectKind_);
      if (!r.ok()) return r;
    }
    InitLocation(ctx_, &drive_->location);
    drive_->location.slot = slot_;
    drive_->location.imageType = imageType_;
    // Status 3 marks the location as undecided. Finish settles it only if it still finds 3, so a
    // status set by TakeSamplerDisk survives.
    drive_->location.status = 3;
    drive_->location.device = DefaultDevice(imageType_, drive_->devicePath);
    drive_->location.addressScheme = addressScheme_;
    floppy_ = drive_->driveKind == 2;
    return InitResultRecord();
  }

  // The volume the system reads, or the facts noted of it before.
  void ReadVolume() {
    // Setting this first spares an optical drive the write test, which runs only while the
    // protection is still -2.
    if (drive_->optical == 1) writeProtected_ = 1;
    if (req_.reuse != 1) {
      // Cleared so that the error looked at below comes from the volume query and not from an
      // earlier call.
      plat::SetLastError(0);
      plat::DWORD flags = 0;
      // A volume's format is its file system: the drive check and the drive
      // list name it, as they name a sampler disk by its sampler. The label
      // (a folder drive's folder name, or none) is kept apart from it.
      std::string label, fileSystem;
      if (plat::GetVolumeInformationA(drive_->rootPath, &label, nullptr, nullptr, &flags, &fileSystem)) {
        volumeState_ = 0;
        if ((flags & plat::FILE_READ_ONLY_VOLUME) != 0) writeProtected_ = 1;
        if (position_ != 2) {
          NormaliseSpaces(ctx_, &label, &label_);
          fileSystem_ = fileSystem;
        }
      } else {
        // State 1 means a disk is present but no volume could be read, which makes it a candidate
        // for the sampler check. No disk, or a drive that is not ready, gives -2.
        volumeState_ = drive_->mediaPresent == 1 && plat::GetLastError() != plat::ERROR_NOT_READY ? 1 : -2;
      }
      // The system's own answer is saved before a partition forces the state to 1. For a partition
      // at byte 0 of a readable volume, notedState_ is 0 and volumeState_ 1, and TakeSamplerDisk
      // can return to 0 when no sampler type is taken.
      notedState_ = volumeState_;
      if (position_ != 0) volumeState_ = 1;
    } else {
      notedState_ = previous_.volumeState;
      if (drive_->mediaPresent == 1)
        volumeState_ = position_ != 0 ? 1 : previous_.volumeState;
      else
        volumeState_ = -2;
      if (position_ != 2) {
        label_ = previous_.volumeLabel;
        fileSystem_ = previous_.fileSystemName;
      }
    }
  }

  // The device: how it may be opened, its size, whether it can be written,
  // or the sector size of a volume that can only be read as a volume.
  void ReadDevice() {
    // A device that can not be opened makes the disk unusable, unless the system reads it as a
    // volume; then only the volume's sector size is fetched. The handle is closed on every path
    // that opened it, and a failed close stops the processing.
    MediumHandle medium;
    InitMediumHandle(ctx_, &medium);
    drive_->location.device = DefaultDevice(imageType_, drive_->devicePath);
    drive_->diskSize = 0;
    drive_->diskSizeKind = 0;
    if (req_.reuse != 1) {
      // The probe opens and closes a handle of its own before the reading handle is opened below;
      // if that close fails, going_ is false and the device is not opened again.
      ProbeAccessMode();
    } else {
      accessMode_ = previous_.accessMode;
      writeProtected_ = previous_.writeProtected;
    }
    plat::HANDLE h = plat::INVALID_HANDLE_VALUE;
    if (going_) {
      medium.imageType = imageType_;
      medium.addressScheme = addressScheme_;
      h = OpenMedium(ctx_, drive_->devicePath, 0, kDeviceReadShareMode, nullptr, plat::OPEN_EXISTING, 0, 0, &medium);
      if (h == plat::INVALID_HANDLE_VALUE) {
        if (volumeState_ != 0)
          NotUsable();
        else
          volumeOnly_ = true;
      }
    }
    if (going_ && usable_ && !volumeOnly_) {
      // Only a size of kind 1, measured on the device, may be handed back in. A kind 2 size came
      // from the volume's total, so under reuse such a device is not sized at all.
      const bool given = req_.reuse == 1 && previous_.diskSizeKind == 1;
      if (req_.reuse != 1 || given) SizeDevice(h, medium, given);
      if (usable_ && writeProtected_ == -2 && req_.reuse != 1) TestWritable(h);
    }
    if (h != plat::INVALID_HANDLE_VALUE && !CloseMedium(ctx_, h, &medium)) {
      AppendSecondaryFailure(r_, MakeResult(2063, 'E', Format("Problem closing drive %c. Reasoncode is %u.%s",
                                                              drive_->letter, plat::LastErrorReason(),
                                                              medium.lastResult.text.c_str())));
      going_ = false;
    }
    if (going_ && volumeOnly_) ReadVolumeSectorSize();
  }

  // Whether the device opens for reading and writing, for reading only, or
  // not at all.
  void ProbeAccessMode() {
    // The modes are 0 for reading and writing, 2 for reading only and 1 for neither. A readable
    // volume whose device refuses both with access denied also gets 0, since the refusal concerns
    // the raw device and not the volume.
    MediumHandle probe;
    InitMediumHandle(ctx_, &probe);
    plat::HANDLE a = OpenMedium(ctx_, drive_->devicePath, plat::GENERIC_READ | plat::GENERIC_WRITE,
                                kDeviceWriteShareMode, nullptr, plat::OPEN_EXISTING, 0, 0, &probe);
    if (a != plat::INVALID_HANDLE_VALUE) {
      accessMode_ = 0;
    } else {
      a = OpenMedium(ctx_, drive_->devicePath, plat::GENERIC_READ, kDeviceReadShareMode, nullptr, plat::OPEN_EXISTING,
                     0, 0, &probe);
      if (a != plat::INVALID_HANDLE_VALUE)
        accessMode_ = 2;
      else
        accessMode_ = volumeState_ == 0 && plat::GetLastError() == plat::ERROR_ACCESS_DENIED ? 0 : 1;
    }
    if (a != plat::INVALID_HANDLE_VALUE && !CloseMedium(ctx_, a, &probe)) {
      r_ = MakeResult(2062, 'E', Format("Problem closing drive %c. Reasoncode is %u.%s", drive_->letter,
                                        plat::LastErrorReason(), probe.lastResult.text.c_str()));
      going_ = false;
    }
  }

  void SizeDevice(plat::HANDLE h, MediumHandle& medium, bool given) {
    // The size goes in and comes out through the same variable: with a given size the earlier
    // value is passed in, otherwise it starts at 0.
    std::uint64_t size = given ? static_cast<std::uint64_t>(previous_.diskSize) : 0;
    std::uint32_t bytesPerSector = 0;
    ResultRecord sized = AccessRawDisk(ctx_, h, &medium, drive_->letter, floppy_ ? 0 : 1, given ? 1 : 0,
                                       {.bytesPerSector = &bytesPerSector, .size = &size});
    // Code 87 is the one sizing failure that is reported as an error and makes the disk unusable.
    if (sized.code == 87) {
      NotUsable();
      r_ = sized;
    } else if (sized.ok()) {
      // A device whose size differs from the partition entry makes the disk unusable without an
      // error. If the entry says 1,000,000 bytes and the device 999,488, the size and sector size
      // are not recorded.
      if (checkSize_ == 1 && static_cast<std::int64_t>(size) != expectedSize_) {
        NotUsable();
      } else {
        const std::uint32_t sector =
            req_.reuse == 1 ? static_cast<std::uint32_t>(previous_.bytesPerSector) : bytesPerSector;
        drive_->location.device.sectorSize = sector;
        drive_->bytesPerSector = static_cast<std::int32_t>(sector);
        drive_->diskSize = static_cast<std::int64_t>(size);
        drive_->diskSizeKind = 1;
        // 2 stands for a size from the device. ReadVolumeSizes makes it 1 when the volume's sizes
        // are known as well, and uses 3 when only those are.
        sizeSource_ = 2;
      }
    }
    // Any other failure to size the device leaves the size unknown.
  }

  void TestWritable(plat::HANDLE h) {
    // Only a clear answer is stored: success gives 0 and the write-protect error 1. Any other
    // error leaves the value at -2, unknown.
    plat::SetLastError(0);
    plat::DWORD returned = 0;
    if (plat::DeviceIoControl(h, plat::IOCTL_DISK_IS_WRITABLE, nullptr, 0, nullptr, 0, &returned, nullptr))
      writeProtected_ = 0;
    else if (plat::GetLastError() == plat::ERROR_WRITE_PROTECT)
      writeProtected_ = 1;
  }

  void ReadVolumeSectorSize() {
    usable_ = true;
    if (req_.reuse != 1) {
      // The volume query has already set 1 for a read-only volume, so a value still unknown here
      // is taken as writable.
      if (writeProtected_ == -2) writeProtected_ = 0;
      plat::DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
      if (plat::GetDiskFreeSpaceA(drive_->rootPath, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) {
        drive_->location.device.sectorSize = bytesPerSector;
        drive_->bytesPerSector = static_cast<std::int32_t>(bytesPerSector);
      }
    } else {
      writeProtected_ = previous_.writeProtected;
      drive_->location.device.sectorSize = static_cast<std::uint32_t>(previous_.bytesPerSector);
      drive_->bytesPerSector = previous_.bytesPerSector;
    }
  }

  void ReadVolumeSizes() {
    bool had = false;
    if (req_.reuse != 1) {
      std::uint64_t a = 0, t = 0, f = 0;
      if (plat::GetDiskFreeSpaceExA(drive_->rootPath, &a, &t, &f)) {
        freeAvailable_ = static_cast<std::int64_t>(a);
        totalBytes_ = static_cast<std::int64_t>(t);
        totalFree_ = static_cast<std::int64_t>(f);
        had = true;
      }
    } else {
      freeAvailable_ = previous_.freeBytesAvailable;
      totalBytes_ = previous_.totalBytes;
      totalFree_ = previous_.totalFreeBytes;
      had = true;
    }
    if (had) {
      sizeSource_ = sizeSource_ == 2 ? 1 : 3;
      // The volume's total is only a substitute: a size already measured on the device is kept,
      // and kind 2 marks the substitute.
      if (totalBytes_ >= 0 && drive_->diskSizeKind == 0) {
        drive_->diskSize = totalBytes_;
        drive_->diskSizeKind = 2;
      }
    }
  }

  // The media a floppy drive can read (2: a USB floppy drive not allowed),
  // then the validation of the sampler disk.
  void CheckSamplerDisk() {
    // When no sampler check was asked for, the state is 2 until TakeSamplerDisk sets another. It
    // stays 2 if the media check blocks the validation or the validation fails.
    if (req_.checkSampler != 1) volumeState_ = 2;
    std::int32_t mediaState = 1;
    std::string text;
    // Only floppy drives go through the media check; for other drives mediaState stays 1 and the
    // validation may follow directly.
    if (floppy_ && drive_->busType == 7 && Prefs().AllowUsbFloppyDrives != 1) {
      mediaState = 2;
    } else if (floppy_) {
      if (req_.reuse != 1) {
        DeviceRecord device;
        ClearDeviceRecord(ctx_, &device);
        device.path = drive_->devicePath;
        ResultRecord media =
            GetDriveMediaTypes(ctx_, nullptr, device, 1, kImageTypeNone, nullptr, nullptr, &mediaState, &text);
        if (!media.ok()) {
          // The drive shows as not checked; the failure is the media check's own.
          mediaState = -2;
          diskStatus_ = 0;
        }
      } else {
        mediaState = previous_.samplerMediaState;
        text = previous_.driverText;
        if (mediaState == -2) diskStatus_ = 0;
      }
    }
    drive_->samplerMediaState = mediaState;
    // After a failed media check the text is not stored, so the record's driverText is left as it
    // was.
    if (mediaState != -2) drive_->driverText = text;
    // A disk the system reads as a volume keeps state 0 and is not validated, even though its
    // media state has been recorded.
    if (mediaState == 1 && volumeState_ != 0) ValidateDisk();
  }

  void ValidateDisk() {
    LocationRecord l = SamplerDiskLocation(ctx_, *drive_, slot_, floppy_, imageType_, addressScheme_);
    // Variants and the requested type are looked at only when the caller named an image type;
    // otherwise the validation has to find the type itself.
    const int withType = imageType_ != kImageTypeNone ? 1 : 0;
    SamplerDiskFacts f;
    std::int32_t validationAccess = accessMode_;
    InitFileSystemInfo(ctx_, &f.meta);
    SamplerDiskValidationRequest check;
    // A caller that wants the sample area or a reading context gets check level 4; a plain
    // description makes do with 2.
    check.checkLevel = req_.sampleArea != nullptr || req_.readingContext != nullptr ? 4 : 2;
    check.lookForOs = 1;
    check.scanMode = 1;
    check.withVariants = withType;
    check.withRequestedType = withType;
    check.warnPhysicalSize = keepWarning_;
    // As in ReadDevice, an earlier size counts as given only if it was measured on the device.
    check.sizeGiven = req_.reuse == 1 && previous_.diskSizeKind == 1 ? 1 : 0;
    check.partitionSizeCheck = checkSize_;
    check.sectorSizeCheck = req_.sectorSizeCheck;
    check.givenSectorSize = previous_.bytesPerSector;
    check.givenMediumSize = previous_.diskSize;
    check.sampleArea = req_.sampleArea;
    check.readingContext = req_.readingContext;
    ResultRecord v = ValidateSamplerDisk(ctx_, l, check,
                                         {.valid = &f.valid,
                                          .accessMode = &validationAccess,
                                          .typeStates = &f.states,
                                          .diskState = &f.diskState,
                                          .mediumSize = &f.mediumSize,
                                          .sizeKnown = &f.sizeKnown,
                                          .declaredSize = &f.declared,
                                          .formattedSize = &f.formatted,
                                          .sizesValid = &f.sizesValid,
                                          .geometry = &f.geometry,
                                          .rawAccessOk = &f.rawOk,
                                          .osFound = &f.osFound,
                                          .fileSystemMeta = &f.meta});
    // The validation starts from the mode found by the probe and may change it, so its value is
    // taken back even when the validation fails.
    accessMode_ = validationAccess;
    if (v.ok() || v.code == kSizeWarning) {
      // Without keepWarning_ the size warning is dropped here and the disk is handled like one
      // that passed.
      if (v.code == kSizeWarning && keepWarning_ == 1) warning_ = v;
      TakeSamplerDisk(l, f);
    } else {
      NotUsable();
      // A disk that could not be reached is told by its state, not as a failure.
      if (f.diskState == 998) v = InitResultRecord();
      if (!v.ok()) r_ = v;
    }
  }

  // The validated disk's facts into the record: its sizes, and its sampler
  // and class when its type is taken, else the volume as it was.
  void TakeSamplerDisk(LocationRecord& l, const SamplerDiskFacts& f) {
    // The record gets either a described sampler or the marks of an unrecognised disk, never a
    // mixture: the sampler type, sizes, class, volume state and location status all follow
    // found.taken.
    drive_->geometry = f.geometry;
    drive_->rawAccessOk = f.rawOk;
    drive_->fileSystemMeta = f.meta;
    FoundSampler found;
    // A disk that is not valid can still be described if an image type is known and its state is
    // none of 15, 16 and 996. ClassifySamplerDisk then judges it by its type state.
    if (f.valid == 1 ||
        (f.diskState != 15 && f.diskState != 16 && f.diskState != 996 && l.imageType != kImageTypeNone))
      found = DescribeFoundType(ctx_, l.imageType);
    drive_->samplerDiskState = f.diskState;
    // The zero-byte test is made only for a floppy that did not validate; the conditions before it
    // keep it from running on hard disks and valid floppies.
    drive_->holdsOnlyZeroBytes = floppy_ && f.valid != 1 && HoldsOnlyZeroBytes(ctx_, drive_->devicePath) ? 1 : 0;
    drive_->typeStates = f.states;
    if (f.sizeKnown == 1) {
      // The same comparison as in SizeDevice, now with the size the validation found. On a
      // mismatch the record keeps the size it had.
      if (checkSize_ == 1 && f.mediumSize != expectedSize_) {
        NotUsable();
      } else {
        drive_->diskSize = f.mediumSize;
        drive_->diskSizeKind = 1;
      }
    }
    drive_->declaredSize = found.taken ? f.declared : 0;
    drive_->formattedSize = found.taken ? f.formatted : 0;
    drive_->sizesValid = found.taken ? f.sizesValid : 0;
    if (!found.taken) {
      drive_->foundImageType = kImageTypeNone;
      drive_->foundSamplerType = kSamplerNone;
      drive_->foundVariant = -2;
      // With nothing recognised, the state falls back to what the system said. A readable volume
      // that is not behind a partition further in returns to state 0 and keeps its label; anything
      // else becomes 2 with empty names.
      if (position_ == 2 || notedState_ != 0) {
        volumeState_ = 2;
        label_.clear();
        fileSystem_.clear();
      } else {
        volumeState_ = notedState_;
      }
      drive_->diskClass = f.diskState == 996 ? 0 : 1;
      l.status = 2;
    } else {
      drive_->foundImageType = l.imageType;
      drive_->foundSamplerType = found.sampler;
      drive_->foundVariant = found.variant;
      l.status = 1;
      volumeState_ = 1;
      // The sampler's name replaces both the label and the file system name, so a recognised disk
      // is listed by its sampler.
      label_ = found.name;
      fileSystem_ = found.name;
      // The image type indexes the state table, so it is checked against the table's bounds first;
      // outside them the state is 0.
      const int typeState =
          l.imageType >= 0 && l.imageType < kImageTypeCount ? f.states[static_cast<std::size_t>(l.imageType)] : 0;
      drive_->diskClass = ClassifySamplerDisk(f.valid, found.kind, f.osFound, found.sampler, typeState);
    }
    // Status 1 or 2 travels with the location, which keeps Finish from settling the status and the
    // device's unusable mark again.
    drive_->location = l;
  }

  // Reached unless an error stopped the processing, so diskInfoDone also tells that the fields set
  // here were brought up to date. An unusable disk is recorded this way too.
  void Finish() {
    if (drive_->location.status == 3) {
      if (diskStatus_ == 2) {
        drive_->location.status = 2;
        drive_->location.device.unusable = 1;
      } else {
        drive_->location.status = 1;
        drive_->location.device.unusable = 0;
      }
    }
    drive_->diskInfoDone = 1;
    drive_->volumeState = volumeState_;
    drive_->writeProtected = writeProtected_;
    drive_->accessMode = accessMode_;
    drive_->diskStatus = diskStatus_;
    // The label and the file system name are each cut to 260 characters for the record.
    drive_->volumeLabel = label_.substr(0, 260);
    drive_->fileSystemName = fileSystem_.substr(0, 260);
    drive_->sizeSource = sizeSource_;
    drive_->freeBytesAvailable = freeAvailable_;
    drive_->totalBytes = totalBytes_;
    drive_->totalFreeBytes = totalFree_;
  }

  CallContext& ctx_;
  const DiskInformationRequest& req_;
  // A copy: the caller may pass the scheme of the record's own location.
  const AddressScheme addressScheme_;
  // Prepare replaces the alias for WAV by the WAV type itself, so the later steps see just one of
  // the two.
  ImageType imageType_;
  const int keepWarning_;
  int checkSize_;
  DriveInfo* drive_;
  // The record as it was when the call came in, the source of the facts under reuse.
  DriveInfo previous_;
  std::int32_t slot_ = 0;
  int objectKind_ = -2;
  bool floppy_ = false;
  // Where the partition lies: 0 none taking part, 1 from byte 0, 2 further in.
  int position_ = 0;
  std::int64_t expectedSize_ = 0;

  // 1 is the normal outcome, 2 a disk that is not usable, and 0 a floppy drive whose media check
  // failed.
  std::int32_t diskStatus_ = 1;
  std::int32_t volumeState_ = -2;
  std::int32_t notedState_ = -2;
  // -2 means not found out yet, here and for the access mode; the steps test for it to decide
  // whether to ask the device.
  std::int32_t writeProtected_ = -2;
  std::int32_t accessMode_ = -2;
  std::int32_t sizeSource_ = 0;
  std::int64_t freeAvailable_ = 0, totalBytes_ = 0, totalFree_ = 0;
  std::string label_;
  std::string fileSystem_;

  // Errors and the size warning are kept apart, so that the warning can not hide an error and does
  // not stop the processing.
  ResultRecord r_ = InitResultRecord();
  ResultRecord warning_ = InitResultRecord();
  bool going_ = true;      // no error stopped the processing
  bool usable_ = true;     // the disk state: usable, or not usable (skips to the end)
  bool volumeOnly_ = false;
};

} // namespace

// The run object serves a single call. It holds the request by reference and writes straight into
// *drive, so both must stay in place until Run returns; a null drive is turned into an error by
// Prepare.
ResultRecord GetDiskInformation(CallContext& ctx, const DiskInformationRequest& request, DriveInfo* drive,
                                std::int32_t* status) {
  return DiskInformationRun(ctx, request, drive).Run(status);
}

} // namespace qorv
