// The records the preference tables hold (folders and default devices,
// physical formats and configurations) and their initial values. Below the
// store, so that the store can hold them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "records/location.h"

namespace qorv {

inline constexpr int kTypeFolderCount = 70;
inline constexpr int kExtraFolderCount = 10;
inline constexpr int kDefaultDeviceCount = 59;

// The folder preferences and the table of default raw devices: a part of the
// preference tables (PrefTables().Folders).
struct FolderPreferenceState {
  std::array<std::string, kTypeFolderCount> typeFolders;        // by image type 0..69
  std::array<std::string, kExtraFolderCount> extraFolders;      // by id 1000..1009
  std::array<DeviceRecord, kDefaultDeviceCount> defaultDevices; // by image type 0..58
};

// Whether a program folder id has its slot among the extra folders, and
// which slot it is.
constexpr bool HasExtraFolderSlot(ImageType t) {
  return IsProgramFolderId(t) && t < kImageTypeSoftware + kExtraFolderCount;
}
constexpr std::size_t ExtraFolderSlot(ImageType t) { return static_cast<std::size_t>(t - kImageTypeSoftware); }

// Fresh state: empty folders (which resolve to the program folder), every
// default device as InitDeviceRecord gives it.
FolderPreferenceState MakeInitialFolderPreferences();

// The proposed raw device of an image type before any folder is known.
void InitDeviceRecord(CallContext& ctx, ImageType imageType, DeviceRecord* device);

inline constexpr int kPhysicalSlotCount = 6;
inline constexpr int kErrorLogSlots = 126;
inline constexpr int kErrorLogMaxCount = 125;
inline constexpr std::size_t kPhysicalNameMax = 20;   // usable characters of a name
inline constexpr std::uint32_t kErrorSectorMax = 16777215;

// Configurations that a default falls back to when the one it names is
// disabled.
inline constexpr int BuiltInHdosCopyConfig = 0;
inline constexpr int BuiltInConfig23Banks = 1;
inline constexpr int BuiltInConfig46Banks = 0;
// The format slots of the built-in 10 MB and 20 MB disks.
inline constexpr int BuiltInFormat23Banks = 5;
inline constexpr int BuiltInFormat46Banks = 4;

// One drive geometry. Defaults equal InitPhysicalFormat(-1).
struct PhysicalFormat {
  std::int32_t cylinders = 0;
  std::int32_t tracks = 0;             // heads
  std::int32_t sectors = 0;            // per track
  std::int32_t sectorSize = 0;         // bytes of user data
  std::int32_t rawTrackSize = 0;       // bytes of a raw track of the low-level format
  std::int32_t rawTrackHeaderSize = 0; // bytes before the first raw sector
  std::int32_t rawSectorSize = 0;      // header, data and gaps of one sector
  std::int32_t interleave = 0;
  std::string name;                    // at most 20 characters
  std::int32_t enabled = 0;
  std::int32_t identifier = -1;        // slot 0..5, -1 none
  std::int32_t type = -1;              // 1 built in, 0 user defined, -1 none
};

// One Error Log entry: in use (1) or free (0), cylinder, head, byte position
// in the raw track.
using ErrorLogEntry = std::array<std::int32_t, 4>;
using ErrorLog = std::array<ErrorLogEntry, kErrorLogSlots>;

// One disk model. Defaults equal InitPhysicalConfiguration(-1).
struct PhysicalConfiguration {
  std::string name;                          // at most 20 characters
  std::int32_t enabled = 0;
  std::array<std::uint8_t, 32> configTable{}; // carried by the file system
  std::int32_t formatSource = 1;             // 0 follows format slot formatNumber, 1 own geometry
  std::int32_t formatNumber = 0;
  PhysicalFormat format;                     // the geometry in use
  std::int32_t errorCount = 0;               // entries of the Error Log, 0..125
  ErrorLog errorLog{};
  std::int32_t reserved = 1;                 // kept, read by nothing
  std::int32_t identifier = -1;              // slot 0..5, -1 none
  std::int32_t type = -1;                    // 1 built in (0, 1), 0 user (2..5), -1 none
  std::int32_t additionalCylinder = 0;       // 1: the disk has the additional (DREM) cylinder
  std::int32_t errorSectorCount = 0;         // 0..125
  std::array<std::uint32_t, kErrorLogSlots> errorSectors{}; // byte addresses, 1..16777215
};

// The format of a slot as it is initialised (slot -1: none).
void InitPhysicalFormat(CallContext& ctx, int slot, PhysicalFormat* format);
// Slot -1 gives the empty record; slots 0 and 1 follow the format slot given.
PhysicalConfiguration MakePhysicalConfiguration(int slot, int builtInFormatSlot);
// The six slots as a reset leaves them (built-in configurations following
// format slots 4 and 5).
std::array<PhysicalFormat, kPhysicalSlotCount> MakeInitialPhysicalFormats();
std::array<PhysicalConfiguration, kPhysicalSlotCount> MakeInitialPhysicalConfigurations();

} // namespace qorv
