// The preferences file "QORVNCFG.BYT": five layout versions told apart by
// their size, each adding one block to the one before; every version is read
// and version 5 is always written. This is the byte layout of every field and
// its encoding (little-endian integers with a bias, packed bytes, folder and
// name fields); the image kept in memory and the file access are in
// config_image.h.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/working_folders.h"
#include "records/location.h"
#include "prefs/link_settings.h"
#include "records/partition_records.h"

namespace qorv {

inline constexpr const char* kConfigFileName = "QORVNCFG.BYT";
inline constexpr std::size_t kConfigImageSize = 102400;

// The file sizes of versions 1..5.
inline constexpr std::uint32_t kConfigSizeV1 = 1231;
inline constexpr std::uint32_t kConfigSizeV2 = 4831;
inline constexpr std::uint32_t kConfigSizeV3 = 5831;
inline constexpr std::uint32_t kConfigSizeV4 = 35831;
inline constexpr std::uint32_t kConfigSizeV5 = 102400;

// Where the blocks start; block 5 ends before kConfigKnownLengthV5.
inline constexpr std::size_t kConfigBlock2 = 1231;
inline constexpr std::size_t kConfigBlock3 = 4831;
inline constexpr std::size_t kConfigBlock4 = 5055;
inline constexpr std::size_t kConfigBlock5 = 31976;
inline constexpr std::size_t kConfigKnownLengthV5 = 48745;

// Partitions of a profile that the file holds (of the ten in memory).
inline constexpr int kStoredProfileEntries = 7;

// One default raw device per image type 0..58.
using DefaultDeviceTable = std::array<DeviceRecord, kDefaultDeviceCount>;

// The version (1..5) of a file of this size; 0 for any other size.
int GetConfigVersionBySize(std::uint64_t size);
// The end of the part of a version that is read: 1231, 4831, 5055, 31976 or
// 48745; 0 for any other version.
std::uint32_t GetConfigKnownLength(int version);

// The image type whose default device drive letter lies in byte 1 + slot
// (slots 0..29); -1 for the delimiter slot 8 and the unused slots.
ImageType GetDriveSlotImageType(int slot);

// What is added to setting 0..38 of port settings entry 0..29 before it is
// stored.
std::int32_t GetPortRecordBias(int entry, int setting);

// Writes every field of blocks 1 to 5 into a 102400-byte image; the bytes
// that no field covers are not touched. Sets OsOnTargetFilesAuto to
// OsFromFolder first, as the file holds one value for both.
void EncodeConfigFields(CallContext& ctx, int compatibilityMode, const DefaultDeviceTable& devices,
                        const PortSettingsTable& ports, std::uint8_t* image);

// Sets the preferences from the blocks a file of the version (1..5) holds;
// what the version does not hold keeps its value. No validation. The program
// version a version-5 image holds goes to storedVersion (may be nullptr),
// -1 for the other versions.
void DecodeConfigFields(CallContext& ctx, int& compatibilityMode, int version,
                        DefaultDeviceTable& devices, PortSettingsTable& ports,
                        const std::uint8_t* image, int* storedVersion);

// Whether a partition profile can be kept in the file: it fails ('E') when
// the profile uses more partitions than the file holds for it.
ResultRecord CheckPartitionProfileStorable(CallContext& ctx, const PartitionProfile& profile);

} // namespace qorv
