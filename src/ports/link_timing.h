// Millisecond timing of the sampler link and of everything else that waits a
// few milliseconds: waits that join Sleep with busy waiting, time stamps and
// elapsed times.
#pragma once

#include <cstdint>

#include "platform/time.h"

namespace qorv {

// What the calibration found; read by the waits and time measurements.
struct LinkTimerCalibration {
  int counterUsable = 0;            // 1: the performance counter can time the waits
  std::uint32_t ticksPerMs = 0;     // counter ticks per millisecond; 0 when not usable
  std::uint32_t wraps = 0;          // times the count of clock reads ran over 32 bits
  std::uint32_t wrapShare = 0;      // 4294967295 / the calibration's milliseconds
  std::uint32_t remainderShare = 0; // clock reads per millisecond
};

// Measures whether the performance counter can be trusted for the link
// delays, and how many reads of the system time make up one millisecond of
// busy waiting. Busy-waits a little over 150 ms, so it runs when a wait or a
// measurement first needs it, not at start-up.
void CalibrateLinkTimer();
// The calibration, made first when none was made yet.
const LinkTimerCalibration& GetLinkTimerCalibration();
// Whether a calibration was made in this run.
bool LinkTimerCalibrated();
// Forgets the calibration (tests).
void ResetLinkTimerCalibration();

// Waits `milliseconds` by the delay timer preference; 0 returns at once
// without a system call.
void WaitMilliseconds(std::uint32_t milliseconds);

// A point in time: the system time and the performance counter.
struct LinkTimeStamp {
  plat::SystemTime time;
  std::int64_t counter = 0;
};

// Any output may be nullptr. The counter is 0 when it is not usable.
void GetTimeStamp(plat::SystemTime* time, std::int64_t* msOfDay, std::int64_t* tenthsOfDay, std::int64_t* counter);
// Milliseconds (unit 0) or tenths of a second (unit 1) between two stamps;
// with `usePreference` the counter is taken only when the time-out timer
// preference asks for it. 0xFFFFFFFF when the counter's value does not fit.
std::uint32_t GetElapsedTime(const plat::SystemTime* start, const plat::SystemTime* end, const std::int64_t* startCounter,
                             const std::int64_t* endCounter, int unit, int usePreference);

// 64-bit counts as two 32-bit words.
struct Count64 {
  std::uint32_t low = 0;
  std::int32_t high = 0;
};
void DivideCount64(Count64 count, std::uint32_t divisor, Count64* quotient);
void SubtractCount64(Count64 a, Count64 b, Count64* difference);

} // namespace qorv
