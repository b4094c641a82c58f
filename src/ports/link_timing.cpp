/*
 * Waits and measures time with two sources, the system clock and the performance counter.
 * CalibrateLinkTimer compares them once and stores the outcome in the file's globals;
 * GetLinkTimerCalibration runs it on first use, and the waits, stamps and elapsed times then read
 * it to decide whether the counter may be used. WaitMilliseconds sleeps for part of the time where
 * the preference allows and spins for the rest. The calibration itself must not call these waits,
 * since they would call it again.
 */
#include "ports/link_timing.h"

#include "settings/preferences.h"

namespace qorv {

namespace {

LinkTimerCalibration gCalibration;
bool gCalibrated = false;

constexpr std::int64_t kCalibrationMs = 150;

// Every system-time reading is taken at the finest timer period there is.
class TimerPeriod {
public:
  TimerPeriod() {
    plat::TimeCaps caps;
    // If the query fails, the period stays at 1 ms. The same value must go to timeBeginPeriod and
    // timeEndPeriod.
    if (plat::timeGetDevCaps(&caps, sizeof caps) == 0) period_ = caps.wPeriodMin;
    plat::timeBeginPeriod(period_);
  }
  ~TimerPeriod() { End(); }
  void End() {
    // CalibrateLinkTimer ends the period early and the destructor runs later, so the flag keeps
    // the system calls paired.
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
  // From 23:59:59.900 to 00:00:00.050 this gives 86400050 - 86399900 = 150.
  if (now.wHour < start.wHour) later += 24 * 3600000LL;
  return later - MillisecondsOfDay(start);
}

// The high word carries the sign: -1 becomes low 0xFFFFFFFF and high -1.
Count64 ToCount(std::int64_t v) {
  return Count64{static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu),
                 static_cast<std::int32_t>(static_cast<std::uint64_t>(v) >> 32)};
}

// One millisecond's worth of system-time reads, `ms` times, made by the
// clock (a fake one passes them at once).
void BusyWaitAlgorithmic(std::uint32_t ms) {
  const LinkTimerCalibration& c = GetLinkTimerCalibration();
  // If the calibration made 1510000 reads in 151 ms, the share is 10000 per millisecond and a wait
  // of 3 ms takes 30000 reads.
  const std::uint64_t perMs = static_cast<std::uint64_t>(c.wraps) * c.wrapShare + c.remainderShare;
  plat::SpinSystemTimeReads(perMs * ms);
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
    // The loop ends at 151 ms or later, so the divisions by elapsed below cannot meet a zero.
    elapsed = MillisecondsSince(start, now);
  } while (elapsed <= kCalibrationMs);
  period.End();

  std::uint32_t ticksPerMs = 0;
  if (usable) {
    plat::LargeInteger counterEnd;
    const std::int64_t ticks = frequency.QuadPart / 1000;
    // A frequency below 1000 Hz gives 0 ticks, which must be caught before the division below.
    if (plat::QueryPerformanceCounter(&counterEnd) == plat::FALSE || ticks <= 0 || ticks > 0xFFFFFFFFLL) {
      usable = false;
    } else {
      ticksPerMs = static_cast<std::uint32_t>(ticks);
      // The counter must agree roughly with the system clock over the same stretch. At 10 MHz
      // there are 10000 ticks per millisecond, so 1510000 ticks make 151 ms, within 120 to 180.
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
  gCalibrated = true;
}

const LinkTimerCalibration& GetLinkTimerCalibration() {
  if (!LinkTimerCalibrated()) CalibrateLinkTimer();
  return gCalibration;
}

bool LinkTimerCalibrated() { return gCalibrated; }

void ResetLinkTimerCalibration() {
  gCalibration = LinkTimerCalibration{};
  gCalibrated = false;
}

void WaitMilliseconds(std::uint32_t n) {
  if (n == 0) return;
  TimerPeriod period;
  const int resolution = Prefs().DelayTimerResolution;
  std::uint32_t remainder = n;
  // Preference 0 only sleeps, 1 and 2 sleep first and spin for the rest, and any other value spins
  // for the whole time.
  if (resolution == 0) {
    plat::Sleep(n);
    remainder = 0;
  } else if (resolution == 1 || resolution == 2) {
    std::uint32_t k = static_cast<std::uint32_t>(n / 15.625);
    double tick = 15.625;
    // Whole system ticks are slept and the rest is spun: 100 ms gives 6 ticks, 93 ms of sleep and
    // 7 ms left. Where ticks of 15 ms fit once more, they are used instead, so 30 ms becomes 2
    // ticks with nothing left.
    if (n / 15 == k + 1) {
      tick = 15.0;
      ++k;
    }
    const std::uint32_t sleepPart = static_cast<std::uint32_t>(k * tick);
    if (sleepPart > 0) plat::Sleep(sleepPart);
    remainder = sleepPart >= n ? 0 : n - sleepPart;
  }
  if (remainder == 0) return;
  // The calibration is fetched before the start count is read, so a first calibration does not eat
  // into the wait. An unusable counter leads to the counted reads below.
  if ((resolution == 2 || resolution == 4) && GetLinkTimerCalibration().counterUsable == 1) {
    plat::LargeInteger start;
    if (plat::QueryPerformanceCounter(&start) != plat::FALSE) {
      // Elapsed milliseconds are whole counter milliseconds: the wait ends
      // at the first count that many ticks on.
      plat::SpinUntilCounter(start.QuadPart +
                             static_cast<plat::LONGLONG>(remainder) * GetLinkTimerCalibration().ticksPerMs);
      return;
    }
  }
  BusyWaitAlgorithmic(remainder);
}

void GetTimeStamp(plat::SystemTime* time, std::int64_t* msOfDay, std::int64_t* tenthsOfDay, std::int64_t* counter) {
  if (time != nullptr || msOfDay != nullptr || tenthsOfDay != nullptr) {
    TimerPeriod period;
    // One reading feeds all three outputs, so they agree: 01:00:00.250 gives 3600250 ms and 36002
    // tenths.
    plat::SystemTime now;
    plat::GetSystemTime(&now);
    if (msOfDay) *msOfDay = MillisecondsOfDay(now);
    if (tenthsOfDay) *tenthsOfDay = now.wHour * 36000LL + now.wMinute * 600LL + now.wSecond * 10LL + now.wMilliseconds / 100;
    if (time) *time = now;
  }
  if (counter != nullptr) {
    *counter = 0;
    plat::LargeInteger value;
    if (GetLinkTimerCalibration().counterUsable == 1 && plat::QueryPerformanceCounter(&value) != plat::FALSE)
      *counter = value.QuadPart;
  }
}

std::uint32_t GetElapsedTime(const plat::SystemTime* start, const plat::SystemTime* end, const std::int64_t* startCounter,
                             const std::int64_t* endCounter, int unit, int usePreference) {
  const std::uint32_t divisor = unit == 1 ? 100 : 1;
  // The counter is preferred when both counts are given; otherwise the system times decide, and
  // without a full pair the result is 0.
  if (startCounter != nullptr && endCounter != nullptr && (usePreference == 0 || Prefs().TimeoutTimerResolution == 1) &&
      GetLinkTimerCalibration().counterUsable == 1) {
    Count64 difference;
    SubtractCount64(ToCount(*endCounter), ToCount(*startCounter), &difference);
    Count64 ms;
    DivideCount64(difference, GetLinkTimerCalibration().ticksPerMs, &ms);
    Count64 result;
    DivideCount64(ms, divisor, &result);
    if (result.high != 0) return 0xFFFFFFFFu;
    return result.low;
  }
  if (start != nullptr && end != nullptr) {
    auto value = [divisor](const plat::SystemTime& t, int hourBoost) {
      // Each stamp is cut to the unit before the subtraction, so in tenths the step from .199 to
      // .200 counts as 1, while the counter branch divides the difference and gets 0.
      return (t.wHour + hourBoost) * static_cast<std::int64_t>(3600000 / divisor) + t.wMinute * static_cast<std::int64_t>(60000 / divisor) +
             t.wSecond * static_cast<std::int64_t>(1000 / divisor) + t.wMilliseconds / divisor;
    };
    const std::int64_t difference = value(*end, end->wHour < start->wHour ? 24 : 0) - value(*start, 0);
    // An end before the start counts as no time, so the unsigned result cannot wrap to a huge
    // value.
    return difference < 0 ? 0 : static_cast<std::uint32_t>(difference);
  }
  return 0;
}

void DivideCount64(Count64 count, std::uint32_t divisor, Count64* quotient) {
  // The quotient stays 0 for divisor 0 and for a negative count with a divisor of 2 or more.
  Count64 q;
  if (divisor == 1) {
    q = count;
  } else if (divisor >= 2) {
    if (count.high >= 0) {
      // Each word is divided on its own and cut off, so the quotient is approximate once high is
      // not 0: high 1, low 0 and divisor 10000 give 429496.
      const std::uint64_t value =
          static_cast<std::uint64_t>(count.high) * (0x100000000ULL / divisor) + count.low / divisor;
      q = ToCount(static_cast<std::int64_t>(value));
    }
  }
  *quotient = q;
}

void SubtractCount64(Count64 a, Count64 b, Count64* difference) {
  // The low word is unsigned and joins without sign extension, so borrows work across the words:
  // high 1, low 0 minus 1 gives high 0, low 0xFFFFFFFF.
  const std::int64_t va = (static_cast<std::int64_t>(a.high) << 32) | a.low;
  const std::int64_t vb = (static_cast<std::int64_t>(b.high) << 32) | b.low;
  *difference = ToCount(va - vb);
}

} // namespace qorv
