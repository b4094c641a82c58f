#include "ports/link_timing.h"

#include <gtest/gtest.h>

#include "platform/time.h"
#include "settings/preferences.h"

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

namespace qorv {
namespace {

// Records every Sleep; reads move the time as the fake clock does.
class SleepRecorder : public plat::testing::FakeClock {
public:
  void SleepMs(plat::DWORD ms) override {
    sleeps.push_back(ms);
    FakeClock::SleepMs(ms);
  }
  std::vector<plat::DWORD> sleeps;
};

class LinkWaitTest : public ::testing::Test {
protected:
  void SetUp() override { plat::SetClock(&clock_); }
  void TearDown() override { plat::SetClock(nullptr); }
  SleepRecorder clock_;
};

TEST_F(LinkWaitTest, NothingCalibratesUntilAWaitNeedsIt) {
  EXPECT_FALSE(LinkTimerCalibrated());
  WaitMilliseconds(0);
  EXPECT_TRUE(clock_.sleeps.empty());
  EXPECT_FALSE(LinkTimerCalibrated());
  Prefs().DelayTimerResolution = 1;
  WaitMilliseconds(60); // all of it sleeps: no busy remainder
  EXPECT_FALSE(LinkTimerCalibrated());
  WaitMilliseconds(20);
  EXPECT_TRUE(LinkTimerCalibrated());
}

TEST_F(LinkWaitTest, SleepsWholeTicksAndBusyWaitsTheRest) {
  const struct {
    int resolution;
    std::uint32_t ms;
    std::vector<plat::DWORD> sleeps;
    std::int64_t busyAtLeast; // ms
  } cases[] = {{1, 31, {30}, 1}, {1, 20, {15}, 5}, {1, 10, {}, 10}, {0, 10, {10}, 0}, {3, 7, {}, 7}, {2, 60, {60}, 0}};
  CalibrateLinkTimer();
  for (const auto& c : cases) {
    Prefs().DelayTimerResolution = c.resolution;
    clock_.sleeps.clear();
    const std::int64_t before = clock_.ticks();
    WaitMilliseconds(c.ms);
    EXPECT_EQ(clock_.sleeps, c.sleeps) << c.resolution << "/" << c.ms;
    std::int64_t slept = 0;
    for (plat::DWORD s : c.sleeps) slept += s;
    const std::int64_t busy = (clock_.ticks() - before) / 10000 - slept;
    // A millisecond of clock reads takes a little less than a millisecond.
    EXPECT_GE(busy, std::max<std::int64_t>(0, c.busyAtLeast - 1)) << c.resolution << "/" << c.ms;
    EXPECT_LE(busy, c.busyAtLeast + 1) << c.resolution << "/" << c.ms;
  }
}

TEST_F(LinkWaitTest, WithoutAUsableCounterTheRemainderIsBusyWaitedByClockReads) {
  CalibrateLinkTimer();
  const_cast<LinkTimerCalibration&>(GetLinkTimerCalibration()).counterUsable = 0;
  Prefs().DelayTimerResolution = 2;
  const std::int64_t before = clock_.ticks();
  WaitMilliseconds(5);
  EXPECT_TRUE(clock_.sleeps.empty());
  EXPECT_GE((clock_.ticks() - before) / 10000, 4);
}

// Counts the clock's reads: a busy wait on a fake clock is answered by the
// clock at once, not by reading it for every step of the wait.
class ReadCounter : public SleepRecorder {
public:
  std::int64_t NowFileTime() override {
    ++reads;
    return SleepRecorder::NowFileTime();
  }
  std::int64_t MonotonicTicks() override {
    ++reads;
    return SleepRecorder::MonotonicTicks();
  }
  std::int64_t reads = 0;
};

TEST(LinkLongWait, AMinuteOfBusyWaitingPassesOnAFakeClockWithoutReadingIt) {
  ReadCounter clock;
  plat::SetClock(&clock);
  CalibrateLinkTimer();
  // Every delay timer: sleeping, sleeping and busy waiting by the counter or
  // by reads, the counter alone, reads alone.
  const struct {
    int resolution;
    bool counter;
  } cases[] = {{0, true}, {1, true}, {2, true}, {2, false}, {3, true}, {4, true}, {4, false}};
  for (const auto& c : cases) {
    Prefs().DelayTimerResolution = c.resolution;
    const_cast<LinkTimerCalibration&>(GetLinkTimerCalibration()).counterUsable = c.counter ? 1 : 0;
    const std::int64_t before = clock.ticks();
    clock.reads = 0;
    WaitMilliseconds(60007);
    // A millisecond of reads is the calibration's: within a read of one.
    const std::int64_t waited = (clock.ticks() - before) / 10000;
    EXPECT_GE(waited, 60007 * 99 / 100) << c.resolution << "/" << c.counter;
    EXPECT_LE(waited, 60008) << c.resolution << "/" << c.counter;
    EXPECT_LT(clock.reads, 10) << c.resolution << "/" << c.counter;
  }
  plat::SetClock(nullptr);
}

TEST(LinkElapsedTime, SystemTimesAcrossMidnightAndBackwards) {
  plat::SystemTime a, b;
  a.wHour = 23, a.wMinute = 59, a.wSecond = 59, a.wMilliseconds = 900;
  b.wHour = 0, b.wMinute = 0, b.wSecond = 0, b.wMilliseconds = 100;
  EXPECT_EQ(GetElapsedTime(&a, &b, nullptr, nullptr, 0, 1), 200u);
  EXPECT_EQ(GetElapsedTime(&a, &b, nullptr, nullptr, 1, 1), 2u);
  plat::SystemTime c = a;
  c.wMilliseconds = 100;
  EXPECT_EQ(GetElapsedTime(&a, &c, nullptr, nullptr, 0, 1), 0u);
  EXPECT_EQ(GetElapsedTime(nullptr, nullptr, nullptr, nullptr, 0, 1), 0u);
}

TEST(LinkCount64, DivisionAndSubtraction) {
  Count64 q;
  DivideCount64({100, 0}, 0, &q);
  EXPECT_EQ(q.low, 0u);
  DivideCount64({100, 0}, 1, &q);
  EXPECT_EQ(q.low, 100u);
  DivideCount64({0, 1}, 2, &q);
  EXPECT_EQ(q.low, 0x80000000u);
  DivideCount64({5, -1}, 2, &q);
  EXPECT_EQ(q.low, 0u);
  Count64 d;
  SubtractCount64({0, 1}, {1, 0}, &d);
  EXPECT_EQ(d.low, 0xFFFFFFFFu);
  EXPECT_EQ(d.high, 0);
}

} // namespace
} // namespace qorv
