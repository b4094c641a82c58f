// The frames of a stereo WAV file made of its two channels' samples.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv {

// The n samples of each channel (`size` bytes each) side by side, left
// first, as the frames of a stereo file.
void InterleaveChannels(const std::uint8_t* left, const std::uint8_t* right, std::uint32_t n, std::size_t size,
                        std::uint8_t* out);

} // namespace qorv
