// The records that name every disk, drive, partition, image and file the
// system reads, writes, lists or shows, and their elementary operations.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "records/partition_records.h"
#include "platform/time.h"

namespace qorv {

// Paths and names hold at most this many characters.
inline constexpr std::size_t kPathMax = 260;

// A raw device: held in every location and in the table of default devices.
// Defaults equal ClearDeviceRecord.
struct DeviceRecord {
  std::uint8_t kind = 0;          // device class (1 floppy, 4 Akai floppy, 5 hard disk, 0 other)
  std::uint32_t sectorSize = 512; // bytes per sector
  std::string path;               // "\\.\X:"; the drive letter is its fifth character
  std::uint8_t driveClass = 0;    // 1 floppy drive, 2 hard disk, 0 otherwise
  std::uint8_t mediaVariant = 0;  // 1 for a floppy drive served by the floppy controller driver
  std::uint8_t unusable = 1;      // 1 not usable, 0 usable, 3 not decided yet
};

// 1900-01-01 00:00:00.000: a time stamp that is not set.
inline constexpr plat::SystemTime kUnsetLocationTime{1900, 1, 0, 1, 0, 0, 0, 0};

// Defaults equal InitLocation.
struct LocationRecord {
  std::int32_t slot = -1;   // number within the list or selection; -1 not numbered
  std::string name;         // display name; for a physical disk "FLOPPY DISK" or "EXT HD CD"
  std::string fullPath;     // folder and name; a folder ends with a backslash
  std::int32_t status = 0;  // 0 not set; set by folder scans and overviews
  ImageType imageType{};
  std::array<std::uint32_t, 2> matchTag{0, 0};
  DeviceRecord device;
  plat::SystemTime modified = kUnsetLocationTime; // local time
  plat::SystemTime created = kUnsetLocationTime;  // local time
  std::uint32_t sizeHigh = 0;
  std::uint32_t sizeLow = 0;
  AddressScheme addressScheme;
};

using LocationList = std::vector<LocationRecord>;

// A location followed by the parts of its path. Defaults equal
// InitFileNameRecord.
struct FileNameRecord {
  LocationRecord location;
  std::string folder;            // fullPath up to and including its last backslash
  std::int32_t relativeFolder = 0; // 1 when the folder holds no drive colon
  std::string extension;         // name after its last point, without the point
  std::string baseName;          // name before its last point
  std::string suffix;            // appended to the base name by the unique-name functions
  std::string workingName;       // base name and suffix
  std::int32_t numberPending = 0;
  std::int32_t numberLength = 0;
};

void ClearDeviceRecord(CallContext& ctx, DeviceRecord* device);
int IsSameDevice(CallContext& ctx, const DeviceRecord& a, const DeviceRecord& b);

void InitLocation(CallContext& ctx, LocationRecord* location);
// A fresh, initialised location for a caller to fill and append to a list.
LocationRecord NewLocation(CallContext& ctx);
void FreeLocationList(CallContext& ctx, LocationList& list);
LocationList CopyLocationList(CallContext& ctx, const LocationList& list);

// The n-th location, counted from 1; n of 1 or less gives the first. nullptr
// (found 0) when the list is shorter or empty.
LocationRecord* GetNthLocation(LocationList& list, int n, int* found = nullptr);
const LocationRecord* GetNthLocation(const LocationList& list, int n, int* found = nullptr);

// 1 when the two locations denote the same disk, partition or file.
int CompareLocations(CallContext& ctx, const LocationRecord& a, const LocationRecord& b,
                     int matchSlot, int matchTag, int mediumOnly);

void InitFileNameRecord(CallContext& ctx, FileNameRecord* record);
// Splits the location's path into folder, base name and extension.
void BuildFileNameRecord(CallContext& ctx, const LocationRecord& location, FileNameRecord* out);

// Rebuilds the derived texts: working name (the base name alone while a
// number is pending, else base name and suffix), the location's name (working
// name, a point and the extension) and its full path (folder and name).
void ComposeFileRecordNames(CallContext& ctx, FileNameRecord* record);

} // namespace qorv
