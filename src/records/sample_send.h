// The record of a sample send to a sampler: one slot per sample being sent,
// with its loop switches and loop points.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qorv {

struct LoopPointPair {
  std::uint32_t start = 0; // frames
  std::uint32_t end = 0;
};

struct SampleSendSlot {
  std::int32_t loopOn = 0;
  std::int32_t releaseLoop = 0;
  std::int32_t alternatingLoop = 0;
  std::array<LoopPointPair, 4> loopPoints{};
};

struct SampleSendRecord {
  std::vector<SampleSendSlot> slots;
};

} // namespace qorv
