// The bytes of a plain image for the HFE cases: every byte differs from its
// neighbours, and the same place in another sector holds another byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qorv {

inline std::vector<std::uint8_t> SectorPattern(std::size_t n, unsigned multiplier, unsigned sector) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * multiplier + i / sector) & 0xFF);
  return v;
}

} // namespace qorv
