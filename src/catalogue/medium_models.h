// Medium models: what file system a medium holds, as the summary of its
// index records it.
#pragma once

#include <cstdint>

namespace qorv {

inline constexpr std::uint8_t kModelEmaxI = 0;
inline constexpr std::uint8_t kModelEmaxII = 1;
inline constexpr std::uint8_t kModelAkai = 2;
inline constexpr std::uint8_t kModelEmuIII = 3;
inline constexpr std::uint8_t kModelEmuII = 4;
inline constexpr std::uint8_t kModelSoundFont = 5;
inline constexpr std::uint8_t kModelEmuI = 6;
inline constexpr std::uint8_t kModelGenericDisk = 7;
inline constexpr std::uint8_t kModelSp12 = 254;
inline constexpr std::uint8_t kModelReport = 255;

} // namespace qorv
