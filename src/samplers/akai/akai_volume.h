// The Akai S1000 volume: N blocks of 1024 bytes, a header area of H blocks
// (directory of 64 entries, block map, volume name and volume parameters)
// and the data area. The sizes of a volume and the validation of an image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

inline constexpr std::uint32_t kAkaiBlockSize = 1024;
inline constexpr std::uint32_t kAkaiDirectoryEntries = 64;
inline constexpr std::uint32_t kAkaiEntrySize = 24;
inline constexpr std::uint32_t kAkaiMapOffset = 0x600; // the directory's end
inline constexpr std::uint64_t kAkaiMinVolumeSize = 819200;
// Block map values.
inline constexpr std::uint16_t kAkaiMapHeader = 0x4000;
inline constexpr std::uint16_t kAkaiMapLast = 0xC000;
// The writers' volume parameters, after the name.
inline constexpr std::uint8_t kAkaiVolumeParameters[7] = {0x00, 0x00, 0x28, 0x04, 0x00, 0x01, 0x01};

// map bytes = 2 x (S / 1024); header blocks = ceil((map bytes + 1600) /
// 1024); returns the data area size S - header bytes. Outs may be null.
std::uint64_t ComputeAkaiVolumeLayout(CallContext& ctx, std::uint64_t volumeSize, std::uint64_t* mapBytes,
                                      std::uint64_t* headerBlocks, std::uint64_t* headerBytes);

// Offset of the volume name: 1536 + S / 512.
std::uint64_t AkaiVolumeNameOffset(std::uint64_t volumeSize);

// Code 0 when the image is a valid volume. With a copy of its start (length
// above 0) the size is `imageSize`; otherwise the location's file is opened
// and measured.
ResultRecord ValidateAkaiVolumeImage(CallContext& ctx, const LocationRecord& location,
                                     const std::uint8_t* copy, std::size_t copyLength, std::uint64_t imageSize);

// An HxC image file that holds every track its header lists, whole: one
// cut short fails with 1003 (no volume: invalid file size). Other image
// types pass.
ResultRecord CheckAkaiHxcImageWhole(CallContext& ctx, const LocationRecord& location);

// The check of the header bytes of a volume of `volumeSize` bytes: 0 valid,
// else the failing check's code 1003..1010; 1002 when the bytes are too few.
std::int32_t CheckAkaiVolumeHeader(std::span<const std::uint8_t> header, std::uint64_t volumeSize);

} // namespace qorv
