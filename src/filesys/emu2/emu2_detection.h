// Which geometry an Emulator II hard disk or image has and where its meta
// area really lies: every physical format and configuration the user keeps
// is tried as a candidate, under the meta area as it lies, under the bad
// sectors of the additional cylinder and by a scan among the spare sectors,
// and one is chosen by the detection preferences.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_detection_rating.h"
#include "filesys/emu2/emu2_meta.h"
#include "media/medium.h"
#include "platform/raw_device.h"
#include "records/location.h"

namespace qorv {

// methodOverride 1..4 replaces the detection mode by the value - 1 and
// switches the own geometry off. The data are the meta area (7168 bytes), or
// with the medium's bad sectors included the meta area and the spare
// sectors (71680 bytes). The cylinder flags and blocks are those of a
// hard-disk image (12 places).
struct EiiFileSystemDetection {
  ImageType imageType{};
  int methodOverride = 0;
  const plat::DiskGeometry* geometry = nullptr;
  const std::uint8_t* data = nullptr;
  std::size_t length = 0;
  const std::int32_t* cylinderFlags = nullptr;
  const std::uint8_t* cylinderBlocks = nullptr;
};

// metaArea receives the meta area in logical order (7168 bytes); without it
// nothing is detected. status 1 found, else why nothing was chosen.
struct EiiFileSystemDetectionOutputs {
  std::uint8_t* metaArea = nullptr;
  std::uint32_t* metaLength = nullptr;
  EiiFileSystemMeta* meta = nullptr;
  std::int32_t* found = nullptr;
  std::int32_t* status = nullptr;
};

// Finding nothing is no failure: the status says why.
ResultRecord DetectEiiFileSystem(CallContext& ctx, const LocationRecord& location,
                                 const EiiFileSystemDetection& detection, const EiiFileSystemDetectionOutputs& outputs);

// 1 when the bytes are all one non-zero value.
int IsFillerSector(const std::uint8_t* bytes, std::size_t length);
// 1 when one of the first ten bytes is non-zero and every byte from 32 on is
// zero.
int IsConfigTableSector(const std::uint8_t* bytes, std::size_t length);

// The twelve candidate places: formats of slots 0..5, then the formats of the
// enabled configurations of slots 0..5 (an empty format otherwise).
ResultRecord LoadEiiCandidateFormats(CallContext& ctx, std::array<PhysicalFormat, kEiiCandidatePlaces>* formats,
                                     std::array<PhysicalConfiguration, kPhysicalSlotCount>* configurations);

} // namespace qorv
