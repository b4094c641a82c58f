// Services of the Emulator II hard disks and of the operating systems that the
// storage checks and image buffers call. Each answers 4991 'E' (not available
// yet); besides, the Emulator II detection finds nothing (tests may choose its
// code), the additional cylinders are not read and the operating-system reader
// knows no model, so that the checks that go on past 4991 see no such content.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/neighbour_services.h"
#include "media/medium.h"
#include "platform/raw_device.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

// The bytes of a file-system area to look at, and how.
struct EiiFileSystemDetection {
  ImageType imageType = 0;
  int detectionMode = 0;
  int reportFlag = 0;
  const plat::DiskGeometry* geometry = nullptr;
  const std::uint8_t* data = nullptr;
  std::size_t length = 0;
  const std::int32_t* cylinderFlags = nullptr;
  const std::uint8_t* cylinderBlocks = nullptr;
};

// Where DetectEiiFileSystem works and puts its findings; each may be null.
struct EiiFileSystemDetectionOutputs {
  std::uint8_t* work = nullptr;
  std::int32_t* output = nullptr;
  EiiFileSystemMeta* meta = nullptr;
  std::int32_t* found = nullptr;
  std::int32_t* code = nullptr;
  ResultRecord* message = nullptr;
};

// Decides whether the bytes of the file-system area hold an Emulator II file
// system; *found 1 with the record filled, else *code tells why (0 none).
ResultRecord DetectEiiFileSystem(CallContext& ctx, const LocationRecord& location,
                                 const EiiFileSystemDetection& detection, const EiiFileSystemDetectionOutputs& outputs);

// Reads the first sector of the additional cylinder of each candidate
// geometry of an Emulator II hard-disk image into `blocks` (12 x 512 bytes).
ResultRecord ReadEiiAdditionalCylinders(CallContext& ctx, const LocationRecord& location, std::int64_t mediumSize,
                                        plat::HANDLE osHandle, MediumHandle* medium, std::int32_t* flags,
                                        std::uint8_t* blocks);


namespace testing {
// The code the Emulator II detection answers with (found stays 0); 0 resets.
void SetEiiDetectionCode(std::int32_t code);
} // namespace testing

} // namespace qorv
