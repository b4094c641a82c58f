// The virtual clock of the fuzz bodies that wait: the fake clock, with every
// read a step of milliseconds, so that the time-outs of seconds of a polling
// receive loop pass in a few dozen reads instead of hundreds of thousands.
// Answers of a test peer come due no later for it. The link timer is
// calibrated once with steps of 10 ms, so that its counter calibrates as
// usable; the bodies then run with steps of 50 ms.
#pragma once

#include <cstdint>

#include "platform/time.h"
#include "ports/link_timing.h"

namespace qorv::fuzz {

class FuzzClock : public plat::testing::FakeClock {
public:
  static constexpr std::int64_t kCalibrationStep = 100000; // 10 ms
  static constexpr std::int64_t kReadStep = 500000;        // 50 ms

  std::int64_t NowFileTime() override {
    Advance(step_);
    return FakeClock::NowFileTime();
  }
  std::int64_t MonotonicTicks() override {
    Advance(step_);
    return FakeClock::MonotonicTicks();
  }
  void SetStep(std::int64_t ticks) { step_ = ticks; }

private:
  std::int64_t step_ = kReadStep;
};

// Installs a fresh virtual clock for one input.
class ScopedFuzzClock {
public:
  ScopedFuzzClock() {
    plat::SetClock(&clock_);
    if (!LinkTimerCalibrated()) {
      clock_.SetStep(FuzzClock::kCalibrationStep);
      CalibrateLinkTimer();
      clock_.SetStep(FuzzClock::kReadStep);
    }
  }
  ~ScopedFuzzClock() { plat::SetClock(nullptr); }
  ScopedFuzzClock(const ScopedFuzzClock&) = delete;
  ScopedFuzzClock& operator=(const ScopedFuzzClock&) = delete;

private:
  FuzzClock clock_;
};

} // namespace qorv::fuzz
