/*
 * Weaves two channel buffers into stereo frames, using a copy loop whose sample size is fixed at
 * compile time where it can.
 */
#include "wav/frame_interleave.h"

#include <cstring>

namespace qorv {

namespace {

// A fixed size (not 0) lets the copies be plain moves.
template <std::size_t FixedSize>
void InterleaveSamples(const std::uint8_t* left, const std::uint8_t* right, std::uint32_t n, std::size_t size,
                       std::uint8_t* out) {
  if constexpr (FixedSize != 0) size = FixedSize;
  for (std::uint32_t f = 0; f < n; ++f, left += size, right += size, out += 2 * size) {
    std::memcpy(out, left, size);
    std::memcpy(out + size, right, size);
  }
}

} // namespace

void InterleaveChannels(const std::uint8_t* left, const std::uint8_t* right, std::uint32_t n, std::size_t size,
                        std::uint8_t* out) {
  // Two-byte samples take the fixed loop; any other size passes 0 as the template argument and
  // keeps its run-time value.
  if (size == 2) InterleaveSamples<2>(left, right, n, 2, out);
  else InterleaveSamples<0>(left, right, n, size, out);
}

} // namespace qorv
