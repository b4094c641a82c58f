// Fixed byte ranges of the sampler families' media: the Emax-I disk slots and
// the text in front of an Emax bank area, the parts of Emulator II images and
// their seventeen file-system values, the parts of Emulator I images, the Akai
// floppy densities, and the Mirage disk answer.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"

namespace qorv {

// An Emax-I disk's slots: the operating system takes 65 clusters, each bank 137.
inline constexpr std::uint32_t kEmaxIOsClusters = 65;
inline constexpr std::uint32_t kEmaxIBankClusters = 137;

// The text that stands in front of the bank area of an Emax image.
inline constexpr char kEmaxutilText[] = "emaxutil v1.1 Fri Mar 19 13:31:05 1993\n";

// Data kinds of an image's contents.
inline constexpr int kDataWholeDisk = 0;
inline constexpr int kDataBank = 1;
inline constexpr int kDataLowerHalf = 2;
inline constexpr int kDataUpperHalf = 3;
inline constexpr int kDataOs = 4;
inline constexpr int kDataStartArea = 5;
inline constexpr int kDataShortStart = 6;
inline constexpr int kDataBankParameters = 7;
inline constexpr int kDataBeforeBank = 8;

// One part of an image type: first and last byte (inclusive), the size of
// the blocks it is read in and of its first block.
struct ImageBlockRange {
  std::int32_t first = 0;
  std::int32_t last = -1;
  std::int32_t blockSize = 0;
  std::int32_t firstBlockSize = 0;
};

// One part of an Emulator II image type. Kinds without a part give 0 to -1.
// Sets the whole part; never fails.
ResultRecord GetEiiImageLayout(CallContext& ctx, ImageType imageType, int kind, ImageBlockRange& part);

// The seventeen file-system values of an Emulator II image type: byte
// addresses and counts on the logical medium (index 0 the meta area, 1 its
// length, 5 the first bank, 6 a bank's length, 11 the sector size, 16 the meta
// area with the spare sectors).
using EiiFileSystemValues = std::array<std::uint32_t, 17>;
ResultRecord GetEiiFileSystemInfo(CallContext& ctx, ImageType imageType, EiiFileSystemValues* values);

// One part of an Emulator I image type (chunks of 3584 bytes); kinds without
// a part give 0 to -1. Sets the whole part; never fails.
ResultRecord GetEmuIPartRange(CallContext& ctx, ImageType imageType, int kind, ImageBlockRange& part);

// The sizes of an Akai floppy of one density.
struct AkaiFloppyParameters {
  std::int32_t totalSize = 0;
  std::int32_t chunkSize = 0;
  std::int32_t firstChunkSize = 0;
  std::int32_t volumeHeaderSize = 0;
  std::int32_t volumeNameOffset = 0;
};

// The Akai floppy of a density (0 double: 819200 bytes in chunks of 10240; 1
// high: 1638400 in chunks of 20480); another density leaves the record as
// given. Returns the number of densities, 2. The volume header takes 4096
// or 5120 bytes, its name lies at 3136 or 4736.
int GetAkaiFloppyParameters(CallContext& ctx, ImageType imageType, int density, AkaiFloppyParameters& floppy);

// The Mirage disk is not supported: success with code 999.
ResultRecord CheckMirageDisk(CallContext& ctx, int unused1, int unused2, std::int32_t* code);

} // namespace qorv
