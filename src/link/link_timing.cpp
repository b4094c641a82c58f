#include "link/link_timing.h"

#include "platform/time.h"

namespace qorv {

namespace {

LinkTimerCalibration gCalibration;

constexpr std::int64_t kCalibrationMs = 150;

// Every system-time reading is taken at the finest timer period there is.
class TimerPeriod {
public:
  TimerPeriod() {
    plat::TimeCaps caps;
    if (plat::timeGetDevCaps(&caps, sizeof caps) == 0) period_ = caps.wPeriodMin;
    plat::timeBeginPeriod(period_);
  }
  ~TimerPeriod() { End(); }
  void End() {
    if (ended_) return;
    plat::timeEndPeriod(period_);
    ended_ = true;
  }

private:
  unsigned period_ = 1;
  bool ended_ = false;
};

std::int64_t MillisecondsOfDay(const plat::SystemTime& t) {
  return t.wHour * 3600000LL + t.wMinute * 60000LL + t.wSecond * 1000LL + t.wMilliseconds;
}

// A later reading past midnight counts its hours on from 24.
std::int64_t MillisecondsSince(const plat::SystemTime& start, const plat::SystemTime& now) {
  std::int64_t later = MillisecondsOfDay(now);
  if (now.wHour < start.wHour) later += 24 * 3600000LL;
  return later - MillisecondsOfDay(start);
}

} // namespace

void CalibrateLinkTimer() {
  TimerPeriod period;
  plat::SystemTime start;
  plat::GetSystemTime(&start);
  bool usable = true;
  plat::LargeInteger frequency;
  plat::LargeInteger counterStart;
  if (plat::QueryPerformanceFrequency(&frequency) == plat::FALSE) usable = false;
  if (usable && plat::QueryPerformanceCounter(&counterStart) == plat::FALSE) usable = false;

  std::uint32_t reads = 0;
  std::uint32_t wraps = 0;
  std::int64_t elapsed = 0;
  do {
    plat::SystemTime now;
    plat::GetSystemTime(&now);
    if (++reads == 0) ++wraps;
    elapsed = MillisecondsSince(start, now);
  } while (elapsed <= kCalibrationMs);
  period.End();

  std::uint32_t ticksPerMs = 0;
  if (usable) {
    plat::LargeInteger counterEnd;
    const std::int64_t ticks = frequency.QuadPart / 1000;
    if (plat::QueryPerformanceCounter(&counterEnd) == plat::FALSE || ticks <= 0 || ticks > 0xFFFFFFFFLL) {
      usable = false;
    } else {
      ticksPerMs = static_cast<std::uint32_t>(ticks);
      const std::int64_t counterMs = (counterEnd.QuadPart - counterStart.QuadPart) / ticks;
      usable = counterMs >= 120 && counterMs <= 180;
    }
  }

  LinkTimerCalibration c;
  c.counterUsable = usable ? 1 : 0;
  c.ticksPerMs = usable ? ticksPerMs : 0;
  c.wraps = wraps;
  c.wrapShare = static_cast<std::uint32_t>(0xFFFFFFFFLL / elapsed);
  c.remainderShare = static_cast<std::uint32_t>(reads / elapsed);
  gCalibration = c;
}

const LinkTimerCalibration& GetLinkTimerCalibration() { return gCalibration; }

} // namespace qorv
