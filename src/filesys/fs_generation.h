// Generating the empty file system of a sampler hard disk, hard-disk image
// or Akai floppy image: listing the size models, measuring, building the
// header area in memory, and creating a complete image file.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/fs_geometry.h"
#include "filesys/neighbour_services.h"
#include "prefs/pref_records.h"
#include "records/location.h"

namespace qorv {

// Modes of GenerateFileSystem.
inline constexpr int kGenerateCreateImage = 0;
inline constexpr int kGenerateListModels = 1;
inline constexpr int kGenerateMeasure = 2;
inline constexpr int kGenerateBuildHeader = 3;
inline constexpr int kGenerateCopyImage = 4; // as 0, for the image of an Emulator II whole-disk copy

// Every output may be null. Group outputs are written in every mode, the
// size outputs in modes 0, 2 and 3; the Emulator II records on success only.
// `buffer` (mode 3) must hold at least *outHeaderBufferSize bytes; empty:
// the header area is built in a buffer of its own.
ResultRecord GenerateFileSystem(CallContext& ctx, int mode, int variantFlag, int eiiOption,
                                ImageType diskImageType, LocationRecord location, int sizeCode,
                                std::uint64_t requestedSize, const char* volumeName,
                                const PhysicalConfiguration* physicalConfiguration,
                                const std::uint64_t* mediumSize, std::int32_t* outModelCount,
                                SizeModelGroupArray* outGroupCounts, SizeModelGroupArray* outGroupStarts,
                                SizeModelGroupArray* outGroupSamplerTypes, std::int32_t* outGroupCount,
                                std::int32_t* outSelection, std::uint64_t* outFileSystemBytes,
                                std::int32_t* outUnit, std::int32_t* outHeaderBufferSize,
                                std::uint64_t* outPhysicalBytes, std::int32_t* outMediumClass,
                                std::int32_t* outNominalSize, std::int32_t* outBankSlots,
                                std::span<std::uint8_t> buffer, PhysicalConfiguration* outPhysicalConfiguration,
                                EiiFileSystemMeta* outFileSystemMeta, int progressShare, int progressStart,
                                int progressOn, int progressLevel, int progressStep);

} // namespace qorv
