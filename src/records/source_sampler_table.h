// The source sampler table of a copy or conversion run: for every source
// sampler type what was selected of it and what its items become. The
// selection checks count the items, the target choice decides the rest, the
// item loop and the effects questions read it.
#pragma once

#include <array>
#include <cstdint>

#include "catalogue/sampler_type_names.h"

namespace qorv {

inline constexpr int kRunSamplerTypes = 30; // the rows: sampler types 0..29

struct SourceSamplerRow {
  std::int32_t itemCount = 0;         // selected items of the type
  std::int32_t convert = 0;           // 1 the items are converted, 0 copied
  std::int32_t conversionMethod = 0;  // Emax rows: 0 the generic engine, else the native method
  std::int32_t copyChoice = 0;        // the other-family copy answer: 0 own format, 1 resized, 2 another type
  std::int32_t resizeSameSampler = 0; // 1 a copy within the family is resized or resampled
  SamplerType targetSamplerType{};    // what the items become; -2 none
  std::int32_t partialFiles = 0;      // 1 a bank of the type is held in several parts
  std::int32_t partSelection = 0;     // preset files selected: 0 for no item, 1 for all, 2 for some
  std::int32_t keyboardHalf = 0;      // Emulator I row: the keyboard half chosen
  std::int32_t halfScreenItems = 0;   // 1 an item comes from the Emulator I half overview
};

// What a missing table reads as.
inline constexpr SourceSamplerRow kUnsetSourceSamplerRow{-1, -1, -1, -1, -1, kSamplerNotChosen, -1, -1, -1, -1};

using SourceSamplerTable = std::array<SourceSamplerRow, kRunSamplerTypes>;

} // namespace qorv
