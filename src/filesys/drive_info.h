// One drive letter and the disk in it, as the drive selection, the drive
// check and the copy processes see it; the drive texts those screens show;
// whether a probed drive may be used.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "filesys/neighbour_services.h"
#include "platform/raw_device.h"
#include "records/location.h"

namespace qorv {

// Defaults equal InitDriveInfo part 0.
struct DriveInfo {
  // Drive part, filled by the probe.
  char letter = 0;
  std::int32_t driveType = -2;
  std::int32_t driveKind = -2;
  std::int32_t removable = -2;
  std::int32_t mediaPresent = -2;
  std::int32_t optical = -2;
  std::int32_t busType = -2;
  std::int32_t vendorState = 0;
  std::int32_t productState = 0;
  std::string vendorId;  // at most 4095 characters
  std::string productId; // at most 4095 characters
  std::int32_t probeStatus = 0;
  std::int32_t samplerMediaState = -2;
  std::string driverText;    // at most 40 characters
  std::string devicePath;    // "\\.\X:"
  std::string rootPath;      // "X:\"
  std::string kindText;      // at most 80 characters
  std::string kindShortText; // at most 6 characters
  std::string busText;       // at most 80 characters
  // Disk part, filled by the disk information.
  std::int32_t diskInfoDone = 0;
  std::int32_t volumeState = -2;
  std::int32_t writeProtected = -2;
  std::int32_t accessMode = -2;
  std::int32_t diskStatus = 0;
  std::string volumeLabel; // at most 260 characters
  // The format the disk is in: the file system the operating system reads
  // on it, or the name of the sampler disk found; at most 260 characters.
  std::string fileSystemName;
  std::int32_t sizeSource = 0;
  std::int64_t freeBytesAvailable = 0;
  std::int64_t totalBytes = 0;
  std::int64_t totalFreeBytes = 0;
  ImageType foundImageType = kImageTypeNone;
  SamplerType foundSamplerType = kSamplerNone;
  std::int32_t foundVariant = -2;
  std::array<std::int32_t, 59> typeStates = FilledTypeStates();
  std::int32_t samplerDiskState = 999;
  // 1 when the disk failed its check and every byte of it is zero: it has
  // no format (a blank disk still takes a sampler's fixed floppy layout).
  std::int32_t holdsOnlyZeroBytes = 0;
  std::int32_t diskClass = -2;
  LocationRecord location;
  std::int64_t diskSize = 0;
  std::int32_t diskSizeKind = 0;
  std::int64_t declaredSize = 0;
  std::int64_t formattedSize = 0;
  std::int32_t sizesValid = 0;
  std::int32_t bytesPerSector = 0;
  plat::DiskGeometry geometry;
  std::int32_t rawAccessOk = 0;
  EiiFileSystemMeta fileSystemMeta;

  static constexpr std::array<std::int32_t, 59> FilledTypeStates() {
    std::array<std::int32_t, 59> a{};
    for (auto& v : a) v = 997;
    return a;
  }
};
using DriveInfoList = std::vector<DriveInfo>;

// One disk with its partitions after a drive scan.
struct DriveGroupNode {
  DriveInfoList drives;
};
using DriveGroupList = std::vector<DriveGroupNode>;

// part 0 the whole record, 1 the drive part, 2 the disk part.
void InitDriveInfo(CallContext& ctx, int part, DriveInfo* record);

// Drops every record whose probeStatus is -1, keeping the order; with none
// left the list stays as it was and count is 0.
ResultRecord RemoveMarkedDrives(CallContext& ctx, DriveInfoList& list, int* count);

// 0 not usable, 1 usable, 2 a disk whose file system may be compatible but
// whose geometry the detection refused.
int GetDiskAccessMode(CallContext& ctx, const DriveInfo& record, int withDisk);

void FillDriveTexts(CallContext& ctx, DriveInfo* record);
// form 0 long, 1 short (lowerCase 1: the words of a sentence), 2 six characters.
int DescribeDriveKind(CallContext& ctx, int kind, int removable, int form, int lowerCase, std::string* text);
int DescribeBusType(CallContext& ctx, int busType, std::string* text);
// Leading and trailing blanks removed, inner runs cut to one blank.
void NormaliseSpaces(CallContext& ctx, const std::string* text, std::string* out);
// 1 when the letter is the drive of the Windows folder (which 1), of the
// system folder (2) or of the system Windows folder (3), else 0 (which 0).
int IsSystemDrive(CallContext& ctx, char letter, int* which);

// 79 '-', a line break and "CURRENT DRIVE = " with the drive and its partition tag.
void FormatCurrentDriveLine(CallContext& ctx, char letter, const AddressScheme& scheme, std::string* text);

} // namespace qorv
