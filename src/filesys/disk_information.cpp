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

constexpr std::int32_t kSizeWarning = 480;

DeviceRecord DefaultDevice(ImageType imageType, const std::string& devicePath) {
  DeviceRecord d = GetDefaultDeviceRecord(imageType >= 0 && imageType < kImageTypeCount ? imageType : 0);
  d.path = devicePath;
  d.unusable = 3;
  return d;
}

// The class of a recognised sampler disk.
int ClassifySamplerDisk(int valid, int objectKind, int osFound, int samplerType, int typeState) {
  if (valid == 1) {
    if (objectKind == kKindFloppyDisk && osFound == 0 &&
        IsOneOf(samplerType, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII,
                              kSamplerEmulatorIIIX, kSamplerEmulatorI}))
      return 4;
    return 3;
  }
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

} // namespace

ResultRecord GetDiskInformation(CallContext& ctx, ImageType imageType, int /*samplerType*/, int checkSampler,
                                int keepWarning, const AddressScheme& schemeIn, int reuse, int checkSize,
                                int sectorSizeCheck, DriveInfo* drive, std::uint8_t* sampleArea,
                                BankReadingContext* readingContext, std::int32_t* status) {
  // A copy: the caller may pass the scheme of the record's own location.
  const AddressScheme addressScheme = schemeIn;
  if (status != nullptr) *status = 1;
  if (checkSampler != 1) keepWarning = 0;
  std::int32_t diskStatus = 1;
  std::int32_t volumeState = -2;
  std::int32_t writeProtected = -2;
  std::int32_t accessMode = -2;
  std::int32_t sizeSource = 0;
  std::int64_t freeAvailable = 0, totalBytes = 0, totalFree = 0;
  std::string label;

  // Where the partition lies: 0 none taking part, 1 from byte 0, 2 further in.
  int position = 0;
  std::int64_t expectedSize = 0;
  if (addressScheme.partitioned == kMarkerYes && addressScheme.partitionNumber != -1) {
    PartitionEntry entry;
    std::uint32_t index = 0;
    ResultRecord r = GetPartitionEntryByNumber(ctx, addressScheme.profile, addressScheme.partitionNumber, &entry, &index);
    if (!r.ok()) {
      if (status != nullptr) *status = 2;
      return r;
    }
    if (TakesPart(entry)) {
      position = entry.startAddress == 0 ? 1 : 2;
      expectedSize = static_cast<std::int64_t>(entry.sizeBytes);
    }
  }
  if (checkSize != 1 || position == 0) checkSize = 0;
  if (drive == nullptr) {
    if (status != nullptr) *status = 2;
    return MakeResult(1668, 'F', "Internal error. No disk information available. QORV can not continue.");
  }
  if (readingContext != nullptr && readingContext->osHandle != 0 &&
      readingContext->osHandle != plat::INVALID_HANDLE_VALUE) {
    if (status != nullptr) *status = 2;
    return MakeResult(1680, 'F',
                      "Internal error. No disk device should already be open when retrieving disk information. "
                      "QORV can not continue.");
  }
  const DriveInfo previous = *drive;
  const std::int32_t slot = drive->location.slot;

  InitDriveInfo(ctx, 2, drive);
  if (imageType == kImageTypeWavAlias) imageType = kImageTypeWav;
  int objectKind = -2;
  if (imageType != kImageTypeNone) {
    ResultRecord r = GetImageTypeObjectKind(ctx, imageType, objectKind);
    if (!r.ok()) {
      if (status != nullptr) *status = 2;
      return r;
    }
  }
  InitLocation(ctx, &drive->location);
  drive->location.slot = slot;
  drive->location.imageType = imageType;
  drive->location.status = 3;
  drive->location.device = DefaultDevice(imageType, drive->devicePath);
  drive->location.addressScheme = addressScheme;

  ResultRecord r = InitResultRecord();
  ResultRecord warning = InitResultRecord();
  bool going = true;  // no error stopped the processing
  bool usable = true; // the disk state: usable, or not usable (skips to the end)
  bool volumeOnly = false;
  const bool floppy = drive->driveKind == 2;
  auto notUsable = [&]() {
    usable = false;
    diskStatus = 2;
  };

  // The volume.
  if (drive->optical == 1) writeProtected = 1;
  std::int32_t notedState = -2;
  if (reuse != 1) {
    plat::SetLastError(0);
    plat::DWORD flags = 0;
    // A volume's format is its file system: the drive check and the drive
    // list name it, as they name a sampler disk by its sampler. The volume's
    // label (a folder drive's folder name, or none) names no format.
    std::string name;
    if (plat::GetVolumeInformationA(drive->rootPath, nullptr, nullptr, nullptr, &flags, &name)) {
      volumeState = 0;
      if ((flags & plat::FILE_READ_ONLY_VOLUME) != 0) writeProtected = 1;
      if (position != 2) NormaliseSpaces(ctx, &name, &label);
    } else {
      volumeState = drive->mediaPresent == 1 && plat::GetLastError() != plat::ERROR_NOT_READY ? 1 : -2;
    }
    notedState = volumeState;
    if (position != 0) volumeState = 1;
  } else {
    notedState = previous.volumeState;
    if (drive->mediaPresent == 1)
      volumeState = position != 0 ? 1 : previous.volumeState;
    else
      volumeState = -2;
    if (position != 2) label = previous.volumeLabel;
  }

  // The device.
  plat::HANDLE h = plat::INVALID_HANDLE_VALUE;
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  if (writeProtected == -2 || volumeState != 1) {
    drive->location.device = DefaultDevice(imageType, drive->devicePath);
    drive->diskSize = 0;
    drive->diskSizeKind = 0;
    if (reuse != 1) {
      MediumHandle probe;
      InitMediumHandle(ctx, &probe);
      plat::HANDLE a = OpenMedium(ctx, drive->devicePath, plat::GENERIC_READ | plat::GENERIC_WRITE,
                                  kDeviceWriteShareMode, nullptr, plat::OPEN_EXISTING, 0, 0, &probe);
      if (a != plat::INVALID_HANDLE_VALUE) {
        accessMode = 0;
      } else {
        a = OpenMedium(ctx, drive->devicePath, plat::GENERIC_READ, kDeviceReadShareMode, nullptr,
                       plat::OPEN_EXISTING, 0, 0, &probe);
        if (a != plat::INVALID_HANDLE_VALUE)
          accessMode = 2;
        else
          accessMode = volumeState == 0 && plat::GetLastError() == plat::ERROR_ACCESS_DENIED ? 0 : 1;
      }
      if (a != plat::INVALID_HANDLE_VALUE && !CloseMedium(ctx, a, &probe)) {
        r = MakeResult(2062, 'E', Format("Problem closing drive %c. Reasoncode is %u.%s", drive->letter,
                                         plat::LastErrorReason(),
                                         probe.lastResult.text.c_str()));
        going = false;
      }
    } else {
      accessMode = previous.accessMode;
      writeProtected = previous.writeProtected;
    }
    if (going) {
      medium.imageType = imageType;
      medium.addressScheme = addressScheme;
      h = OpenMedium(ctx, drive->devicePath, 0, kDeviceReadShareMode, nullptr, plat::OPEN_EXISTING, 0, 0, &medium);
      if (h == plat::INVALID_HANDLE_VALUE) {
        if (volumeState != 0)
          notUsable();
        else
          volumeOnly = true;
      }
    }
    if (going && usable && !volumeOnly) {
      const bool given = reuse == 1 && previous.diskSizeKind == 1;
      if (reuse != 1 || given) {
        std::uint64_t size = given ? static_cast<std::uint64_t>(previous.diskSize) : 0;
        std::uint32_t bytesPerSector = 0;
        ResultRecord sized = AccessRawDisk(ctx, h, &medium, drive->letter, floppy ? 0 : 1, given ? 1 : 0, nullptr,
                                           nullptr, &bytesPerSector, nullptr, nullptr, nullptr, &size);
        if (sized.code == 87) {
          notUsable();
          r = sized;
        } else if (sized.ok()) {
          if (checkSize == 1 && static_cast<std::int64_t>(size) != expectedSize) {
            notUsable();
          } else {
            const std::uint32_t sector = reuse == 1 ? static_cast<std::uint32_t>(previous.bytesPerSector) : bytesPerSector;
            drive->location.device.sectorSize = sector;
            drive->bytesPerSector = static_cast<std::int32_t>(sector);
            drive->diskSize = static_cast<std::int64_t>(size);
            drive->diskSizeKind = 1;
            sizeSource = 2;
          }
        }
        // Any other failure to size the device leaves the size unknown.
      }
      if (usable && writeProtected == -2 && reuse != 1) {
        plat::SetLastError(0);
        plat::DWORD returned = 0;
        if (plat::DeviceIoControl(h, plat::IOCTL_DISK_IS_WRITABLE, nullptr, 0, nullptr, 0, &returned, nullptr))
          writeProtected = 0;
        else if (plat::GetLastError() == plat::ERROR_WRITE_PROTECT)
          writeProtected = 1;
      }
    }
    if (h != plat::INVALID_HANDLE_VALUE) {
      const plat::HANDLE closing = h;
      h = plat::INVALID_HANDLE_VALUE;
      if (!CloseMedium(ctx, closing, &medium)) {
        AppendSecondaryFailure(r, MakeResult(2063, 'E', Format("Problem closing drive %c. Reasoncode is %u.%s",
                                                               drive->letter, plat::LastErrorReason(),
                                                               medium.lastResult.text.c_str())));
        going = false;
      }
    }
    if (going && volumeOnly) {
      usable = true;
      if (reuse != 1) {
        if (writeProtected == -2) writeProtected = 0;
        plat::DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
        if (plat::GetDiskFreeSpaceA(drive->rootPath, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) {
          drive->location.device.sectorSize = bytesPerSector;
          drive->bytesPerSector = static_cast<std::int32_t>(bytesPerSector);
        }
      } else {
        writeProtected = previous.writeProtected;
        drive->location.device.sectorSize = static_cast<std::uint32_t>(previous.bytesPerSector);
        drive->bytesPerSector = previous.bytesPerSector;
      }
    }
  }

  // The volume's sizes.
  if (going && usable && (volumeState == 0 || (reuse == 1 && position == 1 && notedState == 0))) {
    bool had = false;
    if (reuse != 1) {
      std::uint64_t a = 0, t = 0, f = 0;
      if (plat::GetDiskFreeSpaceExA(drive->rootPath, &a, &t, &f)) {
        freeAvailable = static_cast<std::int64_t>(a);
        totalBytes = static_cast<std::int64_t>(t);
        totalFree = static_cast<std::int64_t>(f);
        had = true;
      }
    } else {
      freeAvailable = previous.freeBytesAvailable;
      totalBytes = previous.totalBytes;
      totalFree = previous.totalFreeBytes;
      had = true;
    }
    if (had) {
      sizeSource = sizeSource == 2 ? 1 : 3;
      if (totalBytes >= 0 && drive->diskSizeKind == 0) {
        drive->diskSize = totalBytes;
        drive->diskSizeKind = 2;
      }
    }
  }

  // The sampler disk.
  if (going && usable &&
      (volumeState == 1 || (checkSampler == 1 && volumeState != 1 && (objectKind == 3 || objectKind == 4)))) {
    if (checkSampler != 1) volumeState = 2;
    std::int32_t mediaState = 1;
    std::string text;
    if (floppy && drive->busType == 7 && Prefs().AllowUsbFloppyDrives != 1) {
      mediaState = 2;
    } else if (floppy) {
      if (reuse != 1) {
        DeviceRecord device;
        ClearDeviceRecord(ctx, &device);
        device.path = drive->devicePath;
        ResultRecord media = GetDriveMediaTypes(ctx, nullptr, device, 1, kImageTypeNone, nullptr, nullptr, &mediaState, &text);
        if (!media.ok()) {
          // The drive shows as not checked; the failure is the media check's own.
          mediaState = -2;
          diskStatus = 0;
        }
      } else {
        mediaState = previous.samplerMediaState;
        text = previous.driverText;
        if (mediaState == -2) diskStatus = 0;
      }
    }
    drive->samplerMediaState = mediaState;
    if (mediaState != -2) drive->driverText = text;

    if (mediaState == 1 && volumeState != 0) {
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
      l.device.path = drive->devicePath;
      l.device.unusable = 0;
      l.imageType = imageType != kImageTypeNone ? imageType : kImageTypeNone;
      l.addressScheme = addressScheme;
      const int withType = imageType != kImageTypeNone ? 1 : 0;
      std::int32_t valid = 0, validationAccess = accessMode, diskState = 999, sizeKnown = 0, sizesValid = 0;
      std::int32_t rawOk = 0, osFound = 0;
      std::int64_t mediumSize = 0, declared = 0, formatted = 0;
      ImageTypeStates states{};
      plat::DiskGeometry geometry;
      EiiFileSystemMeta meta;
      InitFileSystemInfo(ctx, &meta);
      SamplerDiskValidationRequest check;
      check.checkLevel = sampleArea != nullptr || readingContext != nullptr ? 4 : 2;
      check.lookForOs = 1;
      check.scanMode = 1;
      check.withVariants = withType;
      check.withRequestedType = withType;
      check.warnPhysicalSize = keepWarning;
      check.sizeGiven = reuse == 1 && previous.diskSizeKind == 1 ? 1 : 0;
      check.partitionSizeCheck = checkSize;
      check.sectorSizeCheck = sectorSizeCheck;
      check.givenSectorSize = previous.bytesPerSector;
      check.givenMediumSize = previous.diskSize;
      check.sampleArea = sampleArea;
      check.readingContext = readingContext;
      ResultRecord v = ValidateSamplerDisk(ctx, l, check,
                                           {.valid = &valid,
                                            .accessMode = &validationAccess,
                                            .typeStates = &states,
                                            .diskState = &diskState,
                                            .mediumSize = &mediumSize,
                                            .sizeKnown = &sizeKnown,
                                            .declaredSize = &declared,
                                            .formattedSize = &formatted,
                                            .sizesValid = &sizesValid,
                                            .geometry = &geometry,
                                            .rawAccessOk = &rawOk,
                                            .osFound = &osFound,
                                            .fileSystemMeta = &meta});
      accessMode = validationAccess;
      if (v.ok() || v.code == kSizeWarning) {
        drive->geometry = geometry;
        drive->rawAccessOk = rawOk;
        drive->fileSystemMeta = meta;
        if (v.code == kSizeWarning && keepWarning == 1) warning = v;
        bool taken = false;
        int foundKind = -2, foundSampler = -2, foundVariant = -2;
        std::string samplerName;
        if (valid == 1 ||
            (diskState != 15 && diskState != 16 && diskState != 996 && l.imageType != kImageTypeNone)) {
          ImageTypeInfo info;
          int present = 0;
          ResultRecord t = GetImageTypeInfo(ctx, l.imageType, info, present);
          if (t.ok()) t = GetImageTypeObjectKind(ctx, l.imageType, foundKind);
          if (t.ok()) {
            foundVariant = info.SamplerTypeCount > 1 ? info.FamilyVariant : 0;
            t = GetImageTypeSamplerType(ctx, l.imageType, kLongName, kAsWritten, kKeepPunctuation, foundVariant,
                                        foundSampler, &samplerName);
          }
          // A type that can not be described is simply not taken.
          taken = t.ok();
        }
        drive->samplerDiskState = diskState;
        drive->typeStates = states;
        if (sizeKnown == 1) {
          if (checkSize == 1 && mediumSize != expectedSize) {
            notUsable();
          } else {
            drive->diskSize = mediumSize;
            drive->diskSizeKind = 1;
          }
        }
        drive->declaredSize = taken ? declared : 0;
        drive->formattedSize = taken ? formatted : 0;
        drive->sizesValid = taken ? sizesValid : 0;
        if (!taken) {
          drive->foundImageType = kImageTypeNone;
          drive->foundSamplerType = kSamplerNone;
          drive->foundVariant = -2;
          if (position == 2 || notedState != 0) {
            volumeState = 2;
            label.clear();
          } else {
            volumeState = notedState;
          }
          drive->diskClass = diskState == 996 ? 0 : 1;
          l.status = 2;
        } else {
          drive->foundImageType = l.imageType;
          drive->foundSamplerType = foundSampler;
          drive->foundVariant = foundVariant;
          l.status = 1;
          volumeState = 1;
          label = samplerName;
          const int typeState =
              l.imageType >= 0 && l.imageType < kImageTypeCount ? states[static_cast<std::size_t>(l.imageType)] : 0;
          drive->diskClass = ClassifySamplerDisk(valid, foundKind, osFound, foundSampler, typeState);
        }
        drive->location = l;
      } else {
        notUsable();
        // A disk that could not be reached is told by its state, not as a failure.
        if (diskState == 998) v = InitResultRecord();
        if (!v.ok()) r = v;
      }
    }
  }

  // The end.
  if (going) {
    if (drive->location.status == 3) {
      if (diskStatus == 2) {
        drive->location.status = 2;
        drive->location.device.unusable = 1;
      } else {
        drive->location.status = 1;
        drive->location.device.unusable = 0;
      }
    }
    drive->diskInfoDone = 1;
    drive->volumeState = volumeState;
    drive->writeProtected = writeProtected;
    drive->accessMode = accessMode;
    drive->diskStatus = diskStatus;
    drive->volumeLabel = label.substr(0, 260);
    drive->sizeSource = sizeSource;
    drive->freeBytesAvailable = freeAvailable;
    drive->totalBytes = totalBytes;
    drive->totalFreeBytes = totalFree;
  }
  if (status != nullptr) *status = diskStatus;
  if (r.ok() && !warning.ok()) return warning;
  return r;
}

} // namespace qorv
