#include "ports/link_timing.h"

#include <gtest/gtest.h>

#include "platform/time.h"

namespace qorv {
namespace {

// The fake clock: every read moves both the system time and the counter on
// by 10 microseconds.
class LinkTimingTest : public ::testing::Test {
protected:
  void TearDown() override { plat::SetClock(nullptr); }
};

TEST_F(LinkTimingTest, ACounterThatKeepsTimeIsUsed) {
  plat::testing::FakeClock clock;
  plat::SetClock(&clock);
  CalibrateLinkTimer();
  const LinkTimerCalibration& c = GetLinkTimerCalibration();
  EXPECT_EQ(c.counterUsable, 1);
  EXPECT_EQ(c.ticksPerMs, 10000u); // a 10 MHz counter
  EXPECT_EQ(c.wraps, 0u);
  // The loop ends in the 151st millisecond, after 100 reads a millisecond.
  EXPECT_EQ(c.wrapShare, 4294967295u / 151u);
  EXPECT_GE(c.remainderShare, 99u);
  EXPECT_LE(c.remainderShare, 100u);
  EXPECT_GE(clock.ticks(), 151 * 10000);
  EXPECT_LT(clock.ticks(), 152 * 10000);
}

// A clock whose counter runs at a given share of the system time.
// The calibration loop lasts 151 ms.
class SkewedClock : public plat::IClock {
public:
  SkewedClock(int numerator, int denominator) : numerator_(numerator), denominator_(denominator) {}
  std::int64_t NowFileTime() override { return base_.NowFileTime(); }
  std::int64_t MonotonicTicks() override { return base_.MonotonicTicks() * numerator_ / denominator_; }
  void SleepMs(plat::DWORD ms) override { base_.SleepMs(ms); }

private:
  plat::testing::FakeClock base_;
  int numerator_;
  int denominator_;
};

TEST_F(LinkTimingTest, ACounterOutsideTheToleranceIsNotUsed) {
  const struct {
    int numerator;
    int denominator;
    int usable;
  } cases[] = {{2, 3, 0}, {3, 4, 0}, {5, 6, 1}, {1, 1, 1}, {7, 6, 1}, {6, 5, 0}};
  for (const auto& c : cases) {
    SkewedClock clock(c.numerator, c.denominator);
    plat::SetClock(&clock);
    CalibrateLinkTimer();
    EXPECT_EQ(GetLinkTimerCalibration().counterUsable, c.usable) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(GetLinkTimerCalibration().ticksPerMs, c.usable == 1 ? 10000u : 0u)
        << c.numerator << "/" << c.denominator;
    EXPECT_GT(GetLinkTimerCalibration().remainderShare, 0u);
    plat::SetClock(nullptr);
  }
}

TEST_F(LinkTimingTest, TheCalibrationRunsOnAcrossMidnight) {
  // 23:59:59.950 UTC: the loop ends at 00:00:00.101 of the next day.
  const std::int64_t midnight = (plat::kFileTimeEpochOffsetSeconds + 1767225600LL) * 10000000LL;
  plat::testing::FakeClock clock(midnight - 50 * 10000);
  plat::SetClock(&clock);
  CalibrateLinkTimer();
  EXPECT_EQ(GetLinkTimerCalibration().counterUsable, 1);
  EXPECT_GE(clock.ticks(), 151 * 10000);
  EXPECT_LT(clock.ticks(), 152 * 10000);
}

} // namespace
} // namespace qorv
