/*
 * Works out how many bytes of a raw disk its medium may use. AccessRawDisk first settles the size
 * of the whole device, either from the caller or by asking the open handle for geometry and
 * length, then cuts it down to the one partition or the partitioned area that the medium's address
 * scheme selects. Local values collect the findings and a single lambda copies them to the output
 * pointers, so failures before, during and after the device queries all leave the same way.
 * IsValidRawDevicePath is a separate test of a path's form.
 */
#include "media/raw_disk.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/byte_access.h"
#include "prefs/folder_prefs.h"
#include "base/format.h"
#include "records/location.h"
#include "media/hfe_geometry.h"
#include "media/location_text.h"

namespace qorv {

using plat::DWORD;

int IsValidRawDevicePath(const std::string& path) { return plat::RawDriveLetter(path) != 0 ? 1 : 0; }

ResultRecord AccessRawDisk(CallContext& ctx, plat::HANDLE handle, MediumHandle* medium, char letter,
                           int queryLength, int sizeGiven, const RawDiskAccessOutputs& outputs) {
  std::uint32_t* const size32 = outputs.size32;
  std::int32_t* const tooLarge = outputs.tooLarge;
  std::uint32_t* const bytesPerSector = outputs.bytesPerSector;
  plat::DiskGeometry* const geometry = outputs.geometry;
  plat::DiskGeometryEx* const geometryEx = outputs.geometryEx;
  std::int32_t* const state = outputs.state;
  std::uint64_t* const size = outputs.size;
  ResultRecord r = InitResultRecord();
  std::uint64_t bytes = 0;
  std::uint32_t sector = 0;
  std::int32_t st = kGeometryNone;
  plat::DiskGeometryEx ex;
  std::uint32_t small = 0;
  std::int32_t large = 0;
  const bool given = sizeGiven == 1;
  // Has to run before each return. A size of 4294967295 still goes out in size32, while 4294967296
  // gives size32 0 and tooLarge 1.
  auto writeOutputs = [&] {
    if (bytes <= 0xFFFFFFFFull) {
      small = static_cast<std::uint32_t>(bytes);
      large = 0;
    } else {
      small = 0;
      large = 1;
    }
    if (size32 != nullptr) *size32 = small;
    if (tooLarge != nullptr) *tooLarge = large;
    if (bytesPerSector != nullptr) *bytesPerSector = sector;
    if (geometry != nullptr) *geometry = ex.Geometry;
    // The disk size in here stays the device's own figure; only the separate size outputs are
    // narrowed to a partition.
    if (geometryEx != nullptr) *geometryEx = ex;
    if (state != nullptr) *state = st;
    if (size != nullptr) *size = bytes;
  };
  // With sizeGiven 1 the pointer is input as well as output, so it is tested before the size is
  // read through it.
  if (given && size == nullptr) {
    r = MakeResult(2232, 'F', "Internal error. Input size data is missing. QORV can not continue.");
    writeOutputs();
    return r;
  }
  // The size is still 0 here, so on this failure a size supplied by the caller is overwritten with
  // 0.
  if (medium == nullptr) {
    r = MakeResult(2060, 'F',
                   "Internal error. Input disk meta data is missing. QORV can not continue.");
    writeOutputs();
    return r;
  }
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  LocationRecord location;
  InitLocationForImageType(ctx, medium->imageType, &location);
  location.addressScheme = medium->addressScheme;
  location.device.path = Format("\\\\.\\%c:", upper);
  DetailTextRecord words;
  DescribeLocation(ctx, location, &words);
  // Points into words, which must stay alive and unchanged until the last message has been built.
  const char* drive = words.taggedDrive.c_str();

  if (!given) {
    if (handle == 0 || handle == plat::INVALID_HANDLE_VALUE) {
      r = MakeResult(kDriveDiskNotAccessible,
                     Format(kDriveDiskNotAccessibleText, drive,
                            static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                            medium->lastResult.text.c_str()));
      writeOutputs();
      return r;
    }
    std::array<unsigned char, plat::kDiskGeometryExSize> buf{};
    DWORD returned = 0;
    if (plat::DeviceIoControl(handle, plat::IOCTL_DISK_GET_DRIVE_GEOMETRY_EX, nullptr, 0,
                              buf.data(), plat::kDiskGeometryExSize, &returned, nullptr)) {
      ex.Geometry = plat::DecodeDiskGeometry(buf.data());
      // In the extended structure the disk size follows the 24 bytes of plain geometry as a
      // little-endian 64-bit number.
      ex.DiskSize = static_cast<plat::LONGLONG>(ByteReader(buf).GetLe64(24));
      st = kGeometryFromExtended;
    } else if (plat::DeviceIoControl(handle, plat::IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0,
                                     buf.data(), plat::kDiskGeometrySize, &returned, nullptr)) {
      ex.Geometry = plat::DecodeDiskGeometry(buf.data());
      // Plain geometry holds no total, so this state makes the code below multiply the size out.
      st = kGeometryFromPlain;
    } else {
      r = MakeResult(88, 'E',
                     Format("The disk in drive %s can not be accessed to check its capacity. Error "
                            "is %u-%d.",
                            drive, static_cast<unsigned>(plat::GetLastError()), 0));
      writeOutputs();
      return r;
    }
    // A length answer replaces the size even when only plain geometry was read, and the state then
    // changes to extended. A refused length query is no error: the geometry already read stands.
    if (queryLength == 1) {
      std::array<unsigned char, 8> length{};
      if (plat::DeviceIoControl(handle, plat::IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0,
                                length.data(), 8, &returned, nullptr)) {
        ex.DiskSize = static_cast<plat::LONGLONG>(ByteReader(length).GetLe64(0));
        st = kGeometryFromExtended;
      }
    }
    if (st == kGeometryFromExtended) {
      bytes = static_cast<std::uint64_t>(ex.DiskSize);
    } else {
      // The exact product: rounding odd counts up would overstate the disk.
      const plat::DiskGeometry& g = ex.Geometry;
      // Widening the first factor keeps the product in 64 bits: 1024 cylinders of 255 tracks with
      // 63 sectors of 512 bytes give 8422686720, more than 32 bits hold.
      bytes = static_cast<std::uint64_t>(static_cast<std::uint32_t>(g.Cylinders)) *
              g.TracksPerCylinder * g.SectorsPerTrack * g.BytesPerSector;
    }
    sector = ex.Geometry.BytesPerSector;
  } else {
    // The device is not asked, so the geometry outputs keep their defaults and the sector size
    // goes out as 0.
    bytes = *size;
    st = kGeometryFromExtended;
  }

  const AddressScheme& scheme = medium->addressScheme;
  PartitionEntry entry;
  // A single selected partition replaces the size with its own size on this medium; -1 means that
  // none was picked.
  if (GetSchemePartition(ctx, medium->imageType, 1, scheme, nullptr, &entry) != -1) {
    std::int64_t part = 0;
    GetPartitionSizeOnMedium(ctx, entry, static_cast<std::int64_t>(bytes), &part, nullptr);
    bytes = static_cast<std::uint64_t>(part);
  } else if (scheme.partitioned == kMarkerYes && scheme.profile.validMarker == kMarkerYes &&
             scheme.partitionNumber == -1) {
    auto invalid = [&](int reason) {
      // Only the state falls back to nothing found; the size outputs still carry what was
      // determined before.
      st = kGeometryNone;
      return MakeResult(2288, 'E',
                        Format("The partitioning parameters for the disk in drive %s are invalid. "
                               "Reasoncode is %d",
                               drive, reason));
    };
    PartitionTypeInfo info;
    // A known type that is not allowed for this image type is no failure; the size then stays that
    // of the whole disk.
    const int type = scheme.profile.partitionType;
    if (!GetPartitionTypeInfo(ctx, type, info).ok()) {
      r = invalid(1);
    } else if (IsPartitionTypeAllowed(ctx, type, medium->imageType, 1, 0) == 1) {
      // Validation receives a modifiable scheme, so it works on a copy and the medium's own scheme
      // keeps its values.
      AddressScheme checked = scheme;
      // The span can only lower the size: a span of 4000000 bytes on a disk of 3000000 leaves
      // 3000000.
      std::int64_t span = 0;
      if (!ValidatePartitionData(ctx, 1, 1, 0, 1, &checked, {}, 1).ok())
        r = invalid(2);
      else if (!GetPartitionSpan(ctx, checked.profile, -1, &span).ok())
        r = invalid(3);
      else if (static_cast<std::uint64_t>(span) < bytes)
        bytes = static_cast<std::uint64_t>(span);
    }
  }
  writeOutputs();
  return r;
}

} // namespace qorv
