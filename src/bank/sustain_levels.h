// Sustain levels (thousandths of a percent of the level scale, -1 full)
// against the depth at which a held note counts as ended, 60 dB below its
// peak: a level above it sounds while the key is held, one below ends
// after its decay. A family's step for a level keeps the level's side.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv {

// The lowest level less than 60 dB down: the scale puts 85 dB at 10
// percent and 50 dB at 20, 60 dB at 17.1428.
inline constexpr std::int32_t kSoundingSustainLevel = 17143;

inline bool SustainSoundsOn(std::int32_t level) { return level == -1 || level >= kSoundingSustainLevel; }

// The step for `level` of a ladder of `count` levels rising with the step
// (`levelAt(i)` in thousandths), from its nearest step `nearest`: where
// that lies on the other side of the mark, the nearest step on the level's
// side, if the ladder holds one.
template <class LevelAt>
std::size_t SustainStepOnItsSide(std::int32_t level, std::size_t nearest, std::size_t count, LevelAt levelAt) {
  const bool on = SustainSoundsOn(level);
  std::size_t at = nearest;
  while (SustainSoundsOn(levelAt(at)) != on) {
    if (on ? at + 1 >= count : at == 0) return nearest;
    at = on ? at + 1 : at - 1;
  }
  return at;
}

} // namespace qorv
