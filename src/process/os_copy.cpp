#include "process/os_copy.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/name_flags.h"
#include "diskops/file_check.h"
#include "diskops/image_file_writing.h"
#include "filesys/emu2/emu2_os_area.h"
#include "filesys/emu2/emu2_physical_config.h"
#include "filesys/image_areas.h"
#include "media/floppy_access.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "media/open_location.h"
#include "os/os_files.h"
#include "platform/files.h"
#include "prefs/store_utils.h"
#include "process/os_steps.h"
#include "process/target_naming.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

// The largest area list a floppy read may fill (a high-density Akai volume).
constexpr std::size_t kOsCopyReadWork = 1638400;

bool IsFloppyKindForOsCopy(int kind) {
  return kind == kKindFloppyImage || kind == kKindFloppyDisk || kind == kKindHxcImage;
}

// A file of the copy that may be read-only, missing or not usable.
ResultRecord ReadyOsCopyTarget(CallContext& ctx, const LocationRecord& file, std::vector<std::string>* created) {
  std::int32_t notUsable = 0, readOnly = 0;
  ResultRecord r = ValidateFileOfType(ctx, 1, 1, file, &notUsable, &readOnly);
  if (!r.ok()) return r;
  const plat::DWORD attributes = plat::GetFileAttributesA(file.fullPath);
  const bool missing = attributes == plat::INVALID_FILE_ATTRIBUTES && plat::GetLastError() != 5;
  if (!missing && readOnly == 1) {
    DetailTextRecord words;
    InitDetailTextRecord(ctx, &words);
    DescribeLocation(ctx, file, &words);
    return MakeResult(1971, 'E',
                      Format("%s %s is read only. It's not possible to copy data to it.", words.capMediumNoun.c_str(),
                             words.taggedShortName.c_str()));
  }
  if (!missing && notUsable == 0) return r;
  r = InitImageFile(ctx, file);
  if (r.ok() && missing) created->push_back(file.fullPath);
  return r;
}

// Reads the areas of a read mode into buffer (its size bounds what is
// kept), through the open medium when h is given.
ResultRecord ReadOsCopyAreas(CallContext& ctx, ImageAreaRead read, MediumHandle* medium,
                             std::vector<std::uint8_t>& buffer) {
  std::vector<std::uint8_t> work(std::max(kOsCopyReadWork, buffer.size()), 0);
  ResultRecord r = ReadImageToBuffers(ctx, read, medium, work.data(), nullptr);
  if (r.ok()) std::copy_n(work.begin(), buffer.size(), buffer.begin());
  return r;
}

ResultRecord MediumFailure(std::int32_t code, const char* verb, const std::string& disk, const MediumHandle& medium) {
  return MakeResult(code, 'E',
                    Format("Problem %s %s. Reasoncode is %u.%s", verb, disk.c_str(),
                           static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                           medium.lastResult.text.c_str()));
}

} // namespace

int IsAllowedFloppyOsCopy(ImageType diskType, ImageType otherType, ImageType osType) {
  const ImageTypeTraits& floppy = GetImageTypeTraits(diskType);
  if (floppy.floppyOsType == kNoTraitImageType) return 0;
  const bool bank = floppy.floppyHoldsAnyBank || IsImageTypeIn(otherType, floppy.floppyBankTypes);
  return bank && (osType == kImageTypeNone || osType == floppy.floppyOsType) ? 1 : 0;
}

ResultRecord CopyOperatingSystem(CallContext& ctx, const CopyFunctionRequest* task, OsTransferContext* sourceOs,
                                 TargetOsContext* targetOs, const OsMediumCopyProgress& progress) {
  if (task == nullptr || task->sourceName == nullptr || task->targetName == nullptr)
    return MakeResult(1520, 'F',
                      "Internal error. Missing process step information and/or source image information. QORV can not "
                      "continue.");
  const LocationRecord& source = task->sourceName->location;
  const LocationRecord& target = task->targetName->location;

  if (progress.on == 1) BeginProgressStep(ctx, progress.level, progress.step + 1, 1, progress.share);
  int depth = 0;
  TemporaryScreen prompt(ctx, &depth);
  int redraw = 0;

  // The source's sampler.
  int sourceSampler = -2;
  std::string samplerName;
  ResultRecord r = GetImageTypeSamplerType(ctx, source.imageType, kLongName, kAsWritten, kKeepPunctuation,
                                           kFirstFamilyVariant, sourceSampler, &samplerName);
  if (!r.ok()) return r;

  // Both sides hold bank data.
  bool bankFlag = false;
  {
    ImageTypeInfo a, b;
    int pa = 0, pb = 0;
    const bool known = GetImageTypeInfo(ctx, source.imageType, a, pa).ok() &&
                       GetImageTypeInfo(ctx, target.imageType, b, pb).ok();
    bankFlag = known && pa == 1 && pb == 1 && a.HoldsBanks == 1 && b.HoldsBanks == 1;
  }

  int sourceKind = 0;
  r = GetImageTypeObjectKind(ctx, source.imageType, sourceKind);
  if (!r.ok()) return r;
  const int direction = IsFloppyKindForOsCopy(sourceKind) ? 0 : 1;
  const LocationRecord& disk = direction == 0 ? source : target;
  const LocationRecord& other = direction == 0 ? target : source;
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = disk.imageType;
  medium.addressScheme = disk.addressScheme;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, disk, &words);
  const std::string diskText = Format("%s %s", words.mediumNoun.c_str(), words.name.c_str());

  // Whether an operating system goes along, and which.
  int osState = 0;
  ImageType osImageType = kImageTypeNone;
  LocationRecord osFile;
  std::uint32_t dataLimit = 0;
  const auto samplerOsType = [&](std::int32_t code) {
    int found = 0;
    osImageType = GetSamplerOsImageType(ctx, sourceSampler, &found);
    if (found == 1) return InitResultRecord();
    return MakeResult(code, 'F',
                      Format("Inconsistency error. No operating system image type found for %s. QORV can not "
                             "continue.",
                             samplerName.c_str()));
  };
  int inside = 0, copyFunction = -1;
  if (sourceOs != nullptr) {
    int usable = 0;
    r = DecideOsTransferInConversion(ctx, *sourceOs, &inside, &copyFunction, &usable);
    if (!r.ok()) return r;
    if (copyFunction == 13 && usable == 1) {
      osState = 1;
      r = samplerOsType(1952);
      if (!r.ok()) return r;
    }
  }
  if (copyFunction != 13 && targetOs != nullptr) {
    int answer = 0, canHold = 0;
    r = DecideTargetOsInConversion(ctx, 1, *targetOs, &inside, &copyFunction, &answer, &canHold);
    if (!r.ok()) return r;
    if (copyFunction == 13 && answer != 0) {
      osState = 1;
      if (targetOs->transferUsed == 1 && targetOs->transferOs != nullptr) {
        osFile = targetOs->transferOs->location;
        osImageType = osFile.imageType;
        dataLimit = static_cast<std::uint32_t>(std::max<std::int32_t>(targetOs->transferOs->size, 0));
      } else {
        r = samplerOsType(2195);
        if (!r.ok()) return r;
      }
    }
  }
  const bool chosenOs = targetOs != nullptr && targetOs->transferUsed == 1 && targetOs->transferOs != nullptr;

  // What is copied, and whether the sides fit together.
  if (osState == 1 && direction == 1 && !chosenOs) osState = 2;
  const ImageType reasonOs = osState == 0 ? -2 : osImageType;
  if (osState == 0 && !bankFlag)
    return MakeResult(2326, 'F',
                      Format("There is no data to be copied. Reasoncode is %d/%d/%d/%d. QORV can not continue.",
                             direction, disk.imageType, other.imageType, reasonOs));
  if (osState != 2 && IsAllowedFloppyOsCopy(disk.imageType, other.imageType, reasonOs) != 1)
    return MakeResult(1953, 'F',
                      Format("The combination of the source data type and target data type is not allowed in the "
                             "copy process. Reasoncode is %d/%d/%d/%d. QORV can not continue.",
                             direction, disk.imageType, other.imageType, reasonOs));

  // Sizes and buffers.
  int diskKind = 0;
  r = GetImageTypeObjectKind(ctx, disk.imageType, diskKind);
  if (!r.ok()) return r;
  int total = 0, bankArea = 0, osArea = 0, headerOffset = 0, noFixed = 0, placement = 0;
  r = GetImageTypeSizes(ctx, disk.imageType, 1, &total, &bankArea, &osArea, &headerOffset, &noFixed, &placement);
  if (!r.ok()) return r;
  const auto fixedSize = [&](ImageType t) {
    int tt = 0, ba = 0, oa = 0, ho = 0, nf = 0, pl = 0;
    ResultRecord s = GetImageTypeSizes(ctx, t, 1, &tt, &ba, &oa, &ho, &nf, &pl);
    if (s.ok() && nf != 0) s = MakeResult(2133, 'E', Format("The image type has no fixed size. Reasoncode is %d.", t));
    return s;
  };
  if (noFixed != 0) r = fixedSize(disk.imageType);
  if (r.ok() && bankFlag) r = fixedSize(other.imageType);
  if (r.ok() && osState == 1 && osImageType >= 0) r = fixedSize(osImageType);
  if (!r.ok()) return r;
  std::vector<std::uint8_t> diskBuffer(static_cast<std::size_t>(std::max(total, 0)), 0);
  std::vector<std::uint8_t> bankBuffer(bankFlag ? static_cast<std::size_t>(std::max(bankArea, 0)) : 0, 0);
  std::vector<std::uint8_t> osBuffer(osState != 0 ? static_cast<std::size_t>(std::max(osArea, 0)) : 0, 0);

  // A floppy in a drive is reached through its device.
  DeviceRecord device = disk.device;
  const bool drive = diskKind == kKindFloppyDisk && device.driveClass == 1;
  if (drive && NeedsSamplerFloppyAccess(ctx, device) == 1) {
    r = PrepareSamplerFloppyAccess(ctx, &device);
    if (!r.ok()) return r;
  }
  const auto openDisk = [&](bool write) {
    const plat::DWORD access = write ? plat::GENERIC_READ | plat::GENERIC_WRITE : plat::GENERIC_READ;
    return drive ? OpenMedium(ctx, device.path, access, write ? kDeviceWriteShareMode : kDeviceReadShareMode, nullptr,
                              plat::OPEN_EXISTING, plat::FILE_FLAG_WRITE_THROUGH, 0, &medium)
                 : OpenMedium(ctx, disk.fullPath, access, write ? kDeviceWriteShareMode : kReadFileShareMode, nullptr,
                              plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
  };
  const auto closeDisk = [&](plat::HANDLE h, std::int32_t code) {
    if (CloseMedium(ctx, h, &medium) == plat::FALSE) AppendSecondaryFailure(r, MediumFailure(code, "closing", diskText, medium));
  };
  ImageAreaRead read;
  read.useOpenHandle = 1;
  read.location = disk;
  read.location.device = device;
  bool osFound = false;

  if (direction == 0) {
    const plat::HANDLE h = openDisk(false);
    if (h == plat::INVALID_HANDLE_VALUE) return MediumFailure(1954, "opening", diskText, medium);
    read.osHandle = h;
    if (osState == 1) {
      std::vector<std::uint8_t> identification(diskBuffer.size(), 0);
      read.selector = 0;
      r = ReadOsCopyAreas(ctx, read, &medium, identification);
      if (r.ok()) {
        int outcome = 1;
        ResultRecord found = InitResultRecord();
        (void)RunOsTransferStep(ctx, prompt.get(), &depth, *sourceOs, 1, &identification, {},
                                {.redraw = &redraw, .result = &found, .outcome = &outcome});
        if (outcome != 1) r = found;
        // Only a system found on this disk goes into its file: the one chosen
        // for the targets is never overwritten with the disk's bytes.
        osFound = r.ok() && sourceOs->used == 1 && sourceOs->usedOs.has_value() && sourceOs->fromSpec == 0;
        if (osFound) dataLimit = static_cast<std::uint32_t>(std::max<std::int32_t>(sourceOs->usedOs->size, 0));
      }
    }
    if (r.ok() && (osFound || bankFlag)) {
      read.selector = osFound && bankFlag ? 3 : osFound ? 1 : 2;
      read.placement = 1;
      read.lengthLimit = dataLimit;
      read.progressShare = progress.share;
      read.progressFlag = drive ? progress.on : 0;
      read.progressLevel = progress.level;
      read.progressStep = progress.step + 1;
      read.redraw = redraw;
      r = ReadOsCopyAreas(ctx, read, &medium, diskBuffer);
      if (!r.ok() && osFound) {
        sourceOs->used = 0;
        sourceOs->usedOs.reset();
        dataLimit = 0;
        osFound = false;
      }
    }
    if (r.ok() && osState == 1) {
      if (osFound) {
        osFile = sourceOs->usedOs->location;
        osImageType = osFile.imageType;
      } else {
        osState = 0;
      }
    }
    closeDisk(h, 2056);
  } else {
    ImageAreaRead file;
    file.placement = 0;
    if (osState == 1) {
      file.selector = 1;
      file.location = osFile;
      file.lengthLimit = dataLimit;
      r = ReadOsCopyAreas(ctx, file, nullptr, osBuffer);
    }
    if (r.ok() && bankFlag) {
      file.selector = 2;
      file.location = other;
      file.lengthLimit = 0;
      r = ReadOsCopyAreas(ctx, file, nullptr, bankBuffer);
    }
  }
  if (!r.ok()) return r;

  // The Emulator II configuration an operating system is written for.
  const auto eiiAddresses = [&](std::vector<std::uint8_t>& data) {
    OsInfo os;
    if (targetOs != nullptr && targetOs->transferOs != nullptr) os = *targetOs->transferOs;
    std::int32_t index = targetOs != nullptr ? targetOs->physicalConfig : -1;
    ResultRecord e = DeterminePhysicalConfigIndex(
        ctx,
        {.callerIndex = 1,
         .sourceType = direction == 0 ? disk.imageType : osImageType,
         .targetType = direction == 0 ? osImageType : disk.imageType},
        os, &index, nullptr);
    int mismatch = 0, patched = 0;
    if (e.ok()) e = GetEiiOsAddresses(ctx, os, index, data, {}, &mismatch, &patched);
    return e;
  };
  if (osState != 0 && direction == 0) r = eiiAddresses(osBuffer);
  if (r.ok())
    r = PrepareFloppyImageBuffers(ctx, direction, disk.imageType, diskBuffer.data(),
                                  osBuffer.empty() ? nullptr : osBuffer.data(),
                                  bankBuffer.empty() ? nullptr : bankBuffer.data());
  if (r.ok() && osState != 0 && direction == 1) r = eiiAddresses(diskBuffer);
  if (!r.ok()) return r;

  // The files to be written exist, in their empty state when new.
  std::vector<std::string> created;
  if (direction == 1 && (diskKind == kKindFloppyImage || diskKind == kKindHxcImage))
    r = ReadyOsCopyTarget(ctx, disk, &created);
  if (r.ok() && direction == 0 && bankFlag) r = ReadyOsCopyTarget(ctx, other, &created);
  if (r.ok() && direction == 0 && osState == 1) r = ReadyOsCopyTarget(ctx, osFile, &created);

  if (r.ok() && direction == 0) {
    ImageFileWriteRequest write;
    write.imageLaidSource = 0;
    write.dataLimit = dataLimit;
    write.applyLimit = 0; // no adjusted length is reported
    if (osState == 1 && osFound) {
      write.writeMode = kWriteImageOs;
      write.target = osFile;
      write.source = osBuffer;
      r = WriteImageFile(ctx, write, nullptr);
    }
    if (r.ok() && bankFlag) {
      write.writeMode = kWriteImageBank;
      write.target = other;
      write.source = bankBuffer;
      write.dataLimit = 0;
      r = WriteImageFile(ctx, write, nullptr);
    }
  } else if (r.ok()) {
    const plat::HANDLE h = openDisk(true);
    if (h == plat::INVALID_HANDLE_VALUE) {
      r = MediumFailure(1970, "opening", diskText, medium);
    } else {
      read.osHandle = h;
      bool writeOs = false;
      if (osState != 0) {
        std::vector<std::uint8_t> identification(diskBuffer.size(), 0);
        read.selector = 0;
        read.placement = 0;
        r = ReadOsCopyAreas(ctx, read, &medium, identification);
        if (r.ok()) {
          int outcome = 1;
          ResultRecord checked = InitResultRecord();
          (void)CheckTargetOs(ctx, prompt.get(), &depth, *targetOs, 1, &identification, {},
                              {.redraw = &redraw, .result = &checked, .outcome = &outcome});
          if (outcome != 1) r = checked;
          writeOs = r.ok() && targetOs->osSaved == 1;
        }
      }
      if (r.ok() && (writeOs || bankFlag)) {
        ImageFileWriteRequest write;
        write.writeMode = writeOs && bankFlag ? kWriteImageWhole : writeOs ? kWriteImageOs : kWriteImageBank;
        write.imageLaidSource = 1;
        write.forceEiiFileSystem = 1;
        write.useOpenMedium = 1;
        write.target = disk;
        write.target.device = device;
        write.dataLimit = dataLimit;
        write.applyLimit = 0; // no adjusted length is reported
        write.openHandle = h;
        write.source = diskBuffer;
        write.progressShare = progress.share;
        write.progressOn = drive ? progress.on : 0;
        write.progressLevel = progress.level;
        write.progressStep = progress.step + 1;
        write.progressRedraw = redraw;
        r = WriteImageFile(ctx, write, &medium);
        if (!r.ok() && writeOs) {
          targetOs->osSaved = 0;
          targetOs->osNames.clear();
        }
      }
      closeDisk(h, 2057);
    }
  }

  // A file this copy made and could not fill is taken away again.
  if (!r.ok())
    for (const std::string& path : created) (void)DeleteProcessFile(ctx, path); // the failure above is what counts

  if (r.ok() && progress.on == 1) AdvanceProgress(ctx, redraw, progress.level, progress.step + 1, 1);
  return r;
}

} // namespace qorv
