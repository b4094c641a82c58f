// A fake clock that counts how often it is read: a wait that spins on the
// clock instead of sleeping on it shows in the count.
#pragma once

#include <cstdint>

#include "platform/time.h"

namespace qorv::testing {

class CountingClock : public plat::testing::FakeClock {
public:
  std::int64_t NowFileTime() override {
    ++reads;
    return FakeClock::NowFileTime();
  }
  std::int64_t MonotonicTicks() override {
    ++reads;
    return FakeClock::MonotonicTicks();
  }
  std::uint64_t reads = 0;
};

} // namespace qorv::testing
