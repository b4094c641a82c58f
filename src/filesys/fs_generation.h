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

// What to generate. `buffer` (mode 3) must hold at least the header buffer
// size that mode 2 reports; empty: the header area is built in a buffer of
// its own.
struct FileSystemGenerationRequest {
  int mode = kGenerateCreateImage;
  int variantFlag = 0;
  int eiiOption = 0;
  ImageType diskImageType{};
  LocationRecord location{};
  int sizeCode = 0;
  std::uint64_t requestedSize = 0;
  const char* volumeName = nullptr;
  const PhysicalConfiguration* physicalConfiguration = nullptr;
  const std::uint64_t* mediumSize = nullptr;
  std::span<std::uint8_t> buffer{};
  int progressShare = 0;
  int progressStart = 0;
  int progressOn = 0;
  int progressLevel = 0;
  int progressStep = 0;
};

// Where GenerateFileSystem puts what it finds; every output may be null.
// Group outputs are written in every mode, the size outputs in modes 0, 2
// and 3; the Emulator II records on success only.
struct FileSystemGenerationOutputs {
  std::int32_t* modelCount = nullptr;
  SizeModelGroupArray* groupCounts = nullptr;
  SizeModelGroupArray* groupStarts = nullptr;
  SizeModelGroupArray* groupSamplerTypes = nullptr;
  std::int32_t* groupCount = nullptr;
  std::int32_t* selection = nullptr;
  std::uint64_t* fileSystemBytes = nullptr;
  std::int32_t* unit = nullptr;
  std::int32_t* headerBufferSize = nullptr;
  std::uint64_t* physicalBytes = nullptr;
  std::int32_t* mediumClass = nullptr;
  std::int32_t* nominalSize = nullptr;
  std::int32_t* bankSlots = nullptr;
  PhysicalConfiguration* physicalConfiguration = nullptr;
  EiiFileSystemMeta* fileSystemMeta = nullptr;
};

ResultRecord GenerateFileSystem(CallContext& ctx, const FileSystemGenerationRequest& req,
                                const FileSystemGenerationOutputs& outputs = {});

} // namespace qorv
