// The layouts of the tracks of the HFE floppy-emulator image types: the gaps,
// syncs and marks around each sector, the CRC and the trailers, for each type
// and variant that has one. The defaults are the ISO-style MFM track; a row
// gives a type's changes to them.
#pragma once

#include <array>
#include <cstdint>

#include "catalogue/image_types.h"

namespace qorv {

// Up to four mark bytes with their clock masks; unused bytes are 0x00 / 0xFF.
struct HfeMark {
  std::array<std::uint8_t, 4> bytes{0x00, 0x00, 0x00, 0x00};
  std::array<std::uint8_t, 4> clockMasks{0xFF, 0xFF, 0xFF, 0xFF};
  std::int32_t count = 0;
};

// The layout of the tracks of one HFE image type and variant. The defaults are
// the ISO-style MFM track.
struct HfeTrackLayout {
  std::int32_t interleave = 0;
  std::int32_t skew = 0;
  std::int32_t skewMode = 0;
  std::uint8_t preIndexGapByte = 0x4E;
  std::int32_t preIndexGapLength = 0;
  std::int32_t preIndexGapExtra = 0;
  std::uint8_t indexSyncByte = 0x00;
  std::int32_t indexSyncLength = 0;
  HfeMark indexMarkSync{};
  HfeMark indexMark{};
  std::uint8_t gap1Byte = 0x4E;
  std::int32_t gap1Length = 32;
  std::uint8_t idSyncByte = 0x00;
  std::int32_t idSyncLength = 12;
  std::uint8_t dataSyncByte = 0x00;
  std::int32_t dataSyncLength = 12;
  HfeMark idMarkSync{{0xA1, 0xA1, 0xA1, 0x00}, {0x0A, 0x0A, 0x0A, 0xFF}, 3};
  HfeMark idMark{{0xFE, 0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF}, 1};
  std::uint8_t gap2Byte = 0x4E;
  std::int32_t gap2Length = 22;
  HfeMark dataMarkSync{{0xA1, 0xA1, 0xA1, 0x00}, {0x0A, 0x0A, 0x0A, 0xFF}, 3};
  HfeMark dataMark{{0xFB, 0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF}, 1};
  std::uint8_t gap3Byte = 0x4E;
  std::int32_t gap3Length = 84;
  std::uint8_t gap4Byte = 0x4E;
  std::uint16_t crcPolynomial = 0x1021;
  std::uint16_t crcInit = 0xFFFF;
  std::int32_t crcReflected = 0;      // 1: bytes enter and leave the CRC bit-reversed
  std::int32_t idCrcFieldsOnly = 0;   // 1: the ID CRC leaves out the mark sync and mark
  std::int32_t dataCrcFieldsOnly = 0; // the same for the data CRC
  std::uint8_t idTrailerByte = 0x00;
  std::int32_t idTrailerLength = 0;
  std::uint8_t dataTrailerByte = 0x00;
  std::int32_t dataTrailerLength = 0;
  std::int32_t idFieldLength = 4;
};

// Stands for every variant of the type in a row.
inline constexpr std::int32_t kAnyHfeVariant = -1;

struct HfeTrackLayoutRow {
  ImageType imageType = kImageTypeNone;
  std::int32_t variant = kAnyHfeVariant;
  HfeTrackLayout layout{};
};

// The E-mu FM track; the Emulator I's ID field ends in two trailer bytes, the
// Emulator II's in one.
constexpr HfeTrackLayout EmuFmTrackLayout(std::int32_t idTrailerLength) {
  constexpr HfeMark kSync{{0xFA, 0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF}, 1};
  constexpr HfeMark kMark{{0x96, 0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF}, 1};
  return {.gap1Byte = 0xFF,
          .gap1Length = 20,
          .idSyncLength = 4,
          .dataSyncLength = 4,
          .idMarkSync = kSync,
          .idMark = kMark,
          .gap2Byte = 0xFF,
          .gap2Length = 8,
          .dataMarkSync = kSync,
          .dataMark = kMark,
          .gap3Byte = 0xFF,
          .gap3Length = 20,
          .gap4Byte = 0xFF,
          .crcPolynomial = 0x8005,
          .crcInit = 0x0000,
          .crcReflected = 1,
          .idCrcFieldsOnly = 1,
          .dataCrcFieldsOnly = 1,
          .idTrailerLength = idTrailerLength,
          .dataTrailerLength = 2,
          .idFieldLength = 1};
}

// The ten-sector MFM track of the Emax and Emulator III floppies.
inline constexpr HfeTrackLayout kTenSectorTrackLayout{.skew = 2, .gap3Length = 30};

// The Akai track starts with an index mark; its high-density variant is
// skewed by four sectors.
constexpr HfeTrackLayout AkaiTrackLayout(std::int32_t skew, std::int32_t skewMode, std::int32_t gap3Length) {
  return {.skew = skew,
          .skewMode = skewMode,
          .preIndexGapLength = 80,
          .preIndexGapExtra = 150,
          .indexSyncLength = 12,
          .indexMarkSync = {{0xC2, 0xC2, 0xC2, 0x00}, {0x14, 0x14, 0x14, 0xFF}, 3},
          .indexMark = {{0xFC, 0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF}, 1},
          .gap1Length = 50,
          .gap3Length = gap3Length};
}

// A type's rows in order: the first that matches the variant counts.
inline constexpr HfeTrackLayoutRow kHfeTrackLayouts[] = {
    {.imageType = kImageTypeEmuIHxcImage, .layout = EmuFmTrackLayout(2)},
    {.imageType = kImageTypeEmuIIHxcImage, .layout = EmuFmTrackLayout(1)},
    {.imageType = kImageTypeEmaxIHxcImage, .layout = kTenSectorTrackLayout},
    {.imageType = kImageTypeEmaxIIHxcImage, .layout = kTenSectorTrackLayout},
    {.imageType = kImageTypeEmuIIIOsHxcImage, .layout = kTenSectorTrackLayout},
    {.imageType = kImageTypeAkaiHxcImage, .variant = 0, .layout = AkaiTrackLayout(0, 0, 86)},
    {.imageType = kImageTypeAkaiHxcImage, .layout = AkaiTrackLayout(4, 2, 116)},
};

// The layout of the type's variant; nullptr for a type without one.
constexpr const HfeTrackLayout* HfeTrackLayoutOf(ImageType imageType, std::int32_t variant) {
  for (const HfeTrackLayoutRow& row : kHfeTrackLayouts)
    if (row.imageType == imageType && (row.variant == kAnyHfeVariant || row.variant == variant)) return &row.layout;
  return nullptr;
}

} // namespace qorv
