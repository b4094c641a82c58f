// Millisecond timing of the sampler link.
#pragma once

#include <cstdint>

namespace qorv {

// What the start-up calibration found; read by the link's waits and time
// measurements afterwards.
struct LinkTimerCalibration {
  int counterUsable = 0;            // 1: the performance counter can time the waits
  std::uint32_t ticksPerMs = 0;     // counter ticks per millisecond; 0 when not usable
  std::uint32_t wraps = 0;          // times the count of clock reads ran over 32 bits
  std::uint32_t wrapShare = 0;      // 4294967295 / the calibration's milliseconds
  std::uint32_t remainderShare = 0; // clock reads per millisecond
};

// Measures once at start-up whether the performance counter can be trusted
// for the link delays, and how many reads of the system time make up one
// millisecond of busy waiting. Takes a little over 150 ms.
void CalibrateLinkTimer();

const LinkTimerCalibration& GetLinkTimerCalibration();

} // namespace qorv
