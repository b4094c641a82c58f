#include "media/open_location.h"


#include "base/format.h"
#include "catalogue/image_types.h"
#include "media/floppy_access.h"
#include "media/location_text.h"
#include "media/raw_disk.h"
#include "platform/files.h"

namespace qorv {

using plat::HANDLE;

ResultRecord OpenLocationWithMessages(CallContext& ctx, int sizeOnly, HANDLE osHandle,
                                      MediumHandle* handle, LocationRecord location,
                                      std::uint64_t* size, std::uint32_t* sectorSize,
                                      plat::DiskGeometry* geometry, std::int32_t* mediumProblem) {
  ResultRecord r = InitResultRecord();
  std::uint64_t bytes = 0;
  std::uint32_t sector = 512;
  std::int32_t problem = 0;
  auto writeOutputs = [&] {
    if (size != nullptr) *size = bytes;
    if (sectorSize != nullptr) *sectorSize = sector;
    if (mediumProblem != nullptr) *mediumProblem = problem;
  };

  int kind = 0;
  r = GetLocationObjectKind(ctx, location, &kind);
  if (!r.ok()) {
    writeOutputs();
    return r;
  }
  const bool floppy = kind == kKindFloppyDisk;
  const bool rawDisk = floppy || kind == kKindHardDisk;
  DetailTextRecord words;
  DescribeLocation(ctx, location, &words);
  const char* noun = words.noun.c_str();
  const char* name = words.taggedName.c_str();

  const AddressScheme& scheme = location.addressScheme;
  const bool partitioned = scheme.partitioned == kMarkerYes;
  const bool wholeMedium = partitioned && scheme.partitionNumber == -1;
  const bool callerOpen =
      osHandle != 0 && osHandle != plat::INVALID_HANDLE_VALUE && handle != nullptr;

  MediumHandle own;
  InitMediumHandle(ctx, &own);
  own.imageType = location.imageType;
  own.addressScheme = scheme;
  MediumHandle* medium = callerOpen ? handle : &own;
  HANDLE os = callerOpen ? osHandle : plat::INVALID_HANDLE_VALUE;
  bool openedHere = false;

  if (!callerOpen && !(partitioned && sizeOnly != 0)) {
    if (floppy && NeedsSamplerFloppyAccess(ctx, location.device) == 1) {
      r = PrepareSamplerFloppyAccess(ctx, &location.device);
      if (!r.ok()) {
        writeOutputs();
        return r;
      }
    }
    if (rawDisk && IsValidRawDevicePath(location.device.path) == 0) {
      // A device path from the preferences must name a drive and nothing else.
      problem = 1;
      plat::SetLastError(plat::ERROR_INVALID_NAME);
      r = MakeResult(kLocationNotOpened,
                     Format(kLocationNotOpenedText, noun, name,
                            static_cast<unsigned>(plat::ERROR_INVALID_NAME), ""));
      writeOutputs();
      return r;
    }
    if (rawDisk)
      os = OpenMedium(ctx, location.device.path, plat::GENERIC_READ, kDeviceReadShareMode, nullptr,
                      plat::OPEN_EXISTING, plat::FILE_FLAG_WRITE_THROUGH, 0, medium);
    else
      os = OpenMedium(ctx, location.fullPath, plat::GENERIC_READ, kReadFileShareMode, nullptr,
                      plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, medium);
    if (os == plat::INVALID_HANDLE_VALUE) {
      problem = 1;
      const unsigned reason = plat::LastErrorReason();
      const char* text = medium->lastResult.text.c_str();
      if (ResultRecord found = UnfinishedChangeFinding(*medium); !found.ok())
        r = found;
      else if (!rawDisk && reason == plat::ERROR_SHARING_VIOLATION)
        r = MakeResult(kLocationInUse,
                       Format(kLocationInUseText,
                              noun, name, reason, text));
      else
        r = MakeResult(kLocationNotOpened,
                       Format(kLocationNotOpenedText, noun, name, reason, text));
      writeOutputs();
      return r;
    }
    openedHere = true;
  }

  std::int64_t span = 0;
  bool spanKnown = false;
  if (partitioned) {
    AddressScheme checked = scheme;
    const int level = wholeMedium ? 1 : 2;
    const int number = wholeMedium ? -2 : scheme.partitionNumber;
    r = ValidatePartitionData(ctx, 1, level, 0, 1, &checked, {.number = number}, 1);
    if (r.ok()) {
      r = GetPartitionSpan(ctx, checked.profile, wholeMedium ? -2 : scheme.partitionNumber, &span);
      spanKnown = r.ok();
    }
    if (sizeOnly != 0 && spanKnown) bytes = static_cast<std::uint64_t>(span);
  }

  if (r.ok() && !(partitioned && sizeOnly != 0)) {
    if (rawDisk) {
      const char letter = plat::RawDriveLetter(location.device.path);
      std::uint32_t bps = 0;
      plat::DiskGeometry g;
      std::uint64_t measured = 0;
      r = AccessRawDisk(ctx, os, medium, letter, floppy ? 0 : 1, 0,
                        {.bytesPerSector = &bps, .geometry = &g, .size = &measured});
      if (r.ok()) {
        bytes = measured;
        sector = bps;
        if (geometry != nullptr) *geometry = g;
      } else {
        problem = 1;
      }
    } else {
      std::int64_t n = 0;
      if (GetMediumSize(ctx, os, &n, medium)) {
        bytes = static_cast<std::uint64_t>(n);
      } else {
        problem = 1;
        r = MakeResult(2210, 'E',
                       Format("Problem reading size of %s %s. Reasoncode is %u.%s", noun, name,
                              plat::LastErrorReason(), medium->lastResult.text.c_str()));
      }
    }
    if (r.ok() && wholeMedium && spanKnown && bytes > static_cast<std::uint64_t>(span))
      bytes = static_cast<std::uint64_t>(span);
  }

  if (openedHere && !CloseMedium(ctx, os, medium)) {
    problem = 1;
    const ResultRecord closing =
        MakeResult(2209, 'E',
                   Format("Problem closing %s %s. Reasoncode is %u.%s", noun, name, plat::LastErrorReason(),
                          medium->lastResult.text.c_str()));
    AppendSecondaryFailure(r, closing);
  }
  writeOutputs();
  return r;
}

} // namespace qorv
