// The virtual clock of the fuzz bodies that wait: the fake clock, with every
// read a step of a few milliseconds, so that the time-outs of seconds of a
// polling receive loop pass in a few thousand reads instead of hundreds of
// thousands. Answers of a test peer come due no later for it, and the link
// timer still calibrates as usable.
#pragma once

#include <cstdint>

#include "platform/time.h"

namespace qorv::fuzz {

class FuzzClock : public plat::testing::FakeClock {
public:
  static constexpr std::int64_t kReadStep = 100000; // 10 ms

  std::int64_t NowFileTime() override {
    Advance(kReadStep);
    return FakeClock::NowFileTime();
  }
  std::int64_t MonotonicTicks() override {
    Advance(kReadStep);
    return FakeClock::MonotonicTicks();
  }
};

// Installs a fresh virtual clock for one input.
class ScopedFuzzClock {
public:
  ScopedFuzzClock() { plat::SetClock(&clock_); }
  ~ScopedFuzzClock() { plat::SetClock(nullptr); }
  ScopedFuzzClock(const ScopedFuzzClock&) = delete;
  ScopedFuzzClock& operator=(const ScopedFuzzClock&) = delete;

private:
  FuzzClock clock_;
};

} // namespace qorv::fuzz
