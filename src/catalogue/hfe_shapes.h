// The shapes of the HFE floppy-emulator image types: for each type the
// variants it is written in, each with its header values, its track list and
// the sizes of its file and of a track side. One row per HFE type; a type
// without a row is no HFE type.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "catalogue/image_types.h"

namespace qorv {

struct HfeShape {
  std::int32_t variant = 0;        // 0 double-sided or double density, 1 high density, 2 single-sided
  // The header and its track list.
  std::int32_t tracks = 0;
  std::int32_t sides = 0;
  std::int32_t encoding = 0;       // 0 MFM, 3 E-mu FM
  std::int32_t interfaceMode = 0;
  std::int32_t bitRate = 0;        // kbit/s
  std::int32_t trackLength = 0;    // track bytes of both sides together
  std::int32_t trackBlocks = 0;    // 512-byte blocks a track takes in the file
  std::int32_t trackDataBytes = 0; // decoded sector bytes of a track
  // The file and a track side.
  std::int32_t fileSize = 0;
  std::int32_t dataBytesPerSide = 0;
  std::int32_t cellBytesPerSide = 0;
  std::int32_t sectorSize = 0;
  std::int32_t sectorsPerSide = 0;
};

inline constexpr std::array<HfeShape, 1> kEmuIHfeShapes = {{
    {.variant = 2, .tracks = 35, .sides = 1, .encoding = 3, .interfaceMode = 11, .bitRate = 312,
     .trackLength = 31250, .trackBlocks = 62, .trackDataBytes = 3584, .fileSize = 1112064,
     .dataBytesPerSide = 3584, .cellBytesPerSide = 15625, .sectorSize = 3584, .sectorsPerSide = 1},
}};
inline constexpr std::array<HfeShape, 1> kEmuIIHfeShapes = {{
    {.variant = 0, .tracks = 80, .sides = 2, .encoding = 3, .interfaceMode = 11, .bitRate = 312,
     .trackLength = 31250, .trackBlocks = 62, .trackDataBytes = 7168, .fileSize = 2540544,
     .dataBytesPerSide = 3584, .cellBytesPerSide = 15625, .sectorSize = 3584, .sectorsPerSide = 1},
}};
// The Emax I and II and the Emulator III operating-system floppies.
inline constexpr std::array<HfeShape, 1> kTenSectorHfeShapes = {{
    {.variant = 0, .tracks = 80, .sides = 2, .encoding = 0, .interfaceMode = 7, .bitRate = 250,
     .trackLength = 25008, .trackBlocks = 49, .trackDataBytes = 10240, .fileSize = 2008064,
     .dataBytesPerSide = 5120, .cellBytesPerSide = 12504, .sectorSize = 512, .sectorsPerSide = 10},
}};
// High density first: it is the default.
inline constexpr std::array<HfeShape, 2> kAkaiHfeShapes = {{
    {.variant = 1, .tracks = 80, .sides = 2, .encoding = 0, .interfaceMode = 13, .bitRate = 500,
     .trackLength = 50016, .trackBlocks = 98, .trackDataBytes = 20480, .fileSize = 4015104,
     .dataBytesPerSide = 10240, .cellBytesPerSide = 25008, .sectorSize = 1024, .sectorsPerSide = 10},
    {.variant = 0, .tracks = 80, .sides = 2, .encoding = 0, .interfaceMode = 12, .bitRate = 250,
     .trackLength = 25000, .trackBlocks = 49, .trackDataBytes = 10240, .fileSize = 2008064,
     .dataBytesPerSide = 5120, .cellBytesPerSide = 12500, .sectorSize = 1024, .sectorsPerSide = 5},
}};

struct HfeTypeShapes {
  ImageType imageType = kImageTypeNone;
  std::span<const HfeShape> variants{}; // the type's variant list, its default first
  bool idFieldTail = false;             // its encoder puts four more FM bits after each ID field
};

inline constexpr std::array<HfeTypeShapes, 6> kHfeTypeShapes = {{
    {kImageTypeEmuIHxcImage, kEmuIHfeShapes},
    {kImageTypeEmuIIHxcImage, kEmuIIHfeShapes, true},
    {kImageTypeEmaxIHxcImage, kTenSectorHfeShapes},
    {kImageTypeEmaxIIHxcImage, kTenSectorHfeShapes},
    {kImageTypeAkaiHxcImage, kAkaiHfeShapes},
    {kImageTypeEmuIIIOsHxcImage, kTenSectorHfeShapes},
}};

// The HFE type's variant list; empty for a type that is no HFE type.
constexpr std::span<const HfeShape> HfeShapesOf(ImageType imageType) {
  for (const HfeTypeShapes& row : kHfeTypeShapes)
    if (row.imageType == imageType) return row.variants;
  return {};
}

// Whether the type's encoder puts four more FM bits after each ID field.
constexpr bool HfeIdFieldTail(ImageType imageType) {
  for (const HfeTypeShapes& row : kHfeTypeShapes)
    if (row.imageType == imageType) return row.idFieldTail;
  return false;
}

// The shape of the variant, else the type's default; nullptr for a type that
// is no HFE type.
constexpr const HfeShape* HfeShapeOf(ImageType imageType, std::int32_t variant) {
  const std::span<const HfeShape> shapes = HfeShapesOf(imageType);
  if (shapes.empty()) return nullptr;
  for (const HfeShape& shape : shapes)
    if (shape.variant == variant) return &shape;
  return &shapes.front();
}

} // namespace qorv
