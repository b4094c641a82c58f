// Small helpers of the bank readers and writers.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/helpers.h"

namespace qorv {

// A 64-bit size or position in a 32-bit record field, held at its limits.
inline std::int32_t ClampTo32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The bank data one Emax floppy holds.
inline constexpr std::int64_t kEmaxDiskBytes = 0x80000;

// The Emax floppies that bank data of `bytes` bytes takes (at least one).
inline std::int32_t EmaxDisksFor(std::int64_t bytes) {
  return bytes <= kEmaxDiskBytes ? 1 : ClampTo32(1 + (bytes - 1) / kEmaxDiskBytes);
}

} // namespace qorv
