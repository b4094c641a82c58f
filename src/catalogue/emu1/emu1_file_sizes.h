// The sizes of the Emulator I files and images: a bank, a half bank (its
// lower or upper sound), a floppy image (plain or HxC: the operating system
// before the bank) and an operating system. One row per type with a size;
// every other type has none.
#pragma once

#include <cstdint>

#include "catalogue/image_types.h"

namespace qorv {

inline constexpr std::int32_t kEmuIImageSize = 125440;
inline constexpr std::int32_t kEmuIBankSize = 118272;
inline constexpr std::int32_t kEmuISoundSize = 57344;
inline constexpr std::int32_t kEmuIOsSize = 7168;

struct EmuIFileSize {
  ImageType imageType = kImageTypeNone;
  std::int32_t size = 0;
};

inline constexpr EmuIFileSize kEmuIFileSizes[] = {
    {.imageType = kImageTypeEmuIBank, .size = kEmuIBankSize},
    {.imageType = kImageTypeEmuIHalfBank, .size = kEmuISoundSize},
    {.imageType = kImageTypeEmuIFloppyImage, .size = kEmuIImageSize},
    {.imageType = kImageTypeEmuIHxcImage, .size = kEmuIImageSize},
    {.imageType = kImageTypeEmuIOs, .size = kEmuIOsSize},
};

// The size of a file of the type; 0 for a type without one.
constexpr std::int32_t EmuIFileSizeOf(ImageType imageType) {
  for (const EmuIFileSize& row : kEmuIFileSizes)
    if (row.imageType == imageType) return row.size;
  return 0;
}

} // namespace qorv
