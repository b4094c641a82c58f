/*
 * Converts between host time, file times and calendar fields, and routes clock reads and sleeps
 * through the IClock that g_clock points to. Calendar work goes by way of days and seconds since
 * 1970, with file times as the common form between the steps. Sleep waits on the clock in use and
 * then runs the feed and delivery hooks. FakeClock keeps a single tick count that its reads,
 * sleeps and spins move forward, so wall time and monotonic time advance together.
 */
#include "platform/time.h"

#include <algorithm>
#include <ctime>

namespace qorv::plat {

namespace {

// One tick is 100 ns, hence the divisions by 100 for nanoseconds and the factor 10000 for
// milliseconds.
constexpr std::int64_t kTicksPerSecond = 10000000;
void (*g_sleepHook)() = nullptr;
void (*g_waveFeedHook)() = nullptr;
void (*g_deliveryHook)() = nullptr;

class RealClock : public IClock {
public:
  std::int64_t NowFileTime() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return FileTimeToInt64(HostTimeToFileTime(ts.tv_sec, ts.tv_nsec));
  }
  std::int64_t MonotonicTicks() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec / 100;
  }
  void SleepMs(DWORD ms) override {
    if (g_sleepHook != nullptr) g_sleepHook();
    timespec ts{};
    ts.tv_sec = ms / 1000;
    ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    // When a signal interrupts it, nanosleep writes the time left into ts, so the next round
    // sleeps only the rest. 1500 ms starts as 1 s and 500000000 ns.
    while (nanosleep(&ts, &ts) != 0) {
    }
  }
};

RealClock g_realClock;
IClock* g_clock = &g_realClock;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the year before, which puts the leap day at the very
  // end of a year that starts in March.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted by 399 to round down and keep
  // yoe within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // (153 * month + 2) / 5 gives the days before a month counted from March: 0 for March, 31 for
  // April, 306 for January.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 has year 1969 after the shift, so era 4, yoe 369, doy 306 and doe 135080; 4 *
  // 146097 + 135080 - 719468 is 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days before dividing by 365, so the last day of a leap year
  // does not spill into the next. For day 0, doe 135080 gives yoe 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  // Undoes the shift to a March-based year: day 0 arrives here as month 1 of 1969 and becomes
  // 1970.
  y += m <= 2;
}

// Offset of local time from UTC, in seconds, at a given UTC second.
std::int64_t LocalOffsetAt(std::int64_t unixSeconds) {
  // The offset is looked up for the given moment, since daylight saving can change it within a
  // year. It is positive east of UTC.
  time_t t = static_cast<time_t>(unixSeconds);
  tm local{};
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

} // namespace

void IClock::SpinUntil(std::int64_t ticks) {
  while (MonotonicTicks() < ticks) {
  }
}

void IClock::SpinSystemTimeReads(std::uint64_t reads) {
  volatile WORD sink = 0;
  for (std::uint64_t i = 0; i < reads; ++i) {
    SystemTime now;
    GetSystemTime(&now);
    sink = now.wMilliseconds;
  }
  (void)sink;
}

IClock& Clock() { return *g_clock; }
// Only the pointer is kept, so the caller's clock must stay alive until another is set.
void SetClock(IClock* clock) { g_clock = clock != nullptr ? clock : &g_realClock; }

std::int64_t FileTimeToInt64(const FileTime& ft) {
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) |
                                   ft.dwLowDateTime);
}

FileTime Int64ToFileTime(std::int64_t value) {
  FileTime ft;
  const auto u = static_cast<std::uint64_t>(value);
  ft.dwLowDateTime = static_cast<DWORD>(u & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(u >> 32);
  return ft;
}

FileTime HostTimeToFileTime(std::int64_t seconds, long nanoseconds) {
  return Int64ToFileTime((seconds + kFileTimeEpochOffsetSeconds) * kTicksPerSecond +
                         nanoseconds / 100);
}

BOOL FileTimeToSystemTime(const FileTime* ft, SystemTime* st) {
  if (ft == nullptr || st == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  const std::int64_t v = FileTimeToInt64(*ft);
  // A value with its top bit set turns negative as a signed number and is refused.
  if (v < 0) return FailWith(ERROR_INVALID_PARAMETER);
  std::int64_t secs = v / kTicksPerSecond - kFileTimeEpochOffsetSeconds;
  const std::int64_t rest = v % kTicksPerSecond;
  // Rounds down to whole days before 1970 too: secs -1 gives days -1 and sod 86399, which is
  // 23:59:59 on 1969-12-31.
  std::int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  std::int64_t sod = secs - days * 86400;
  std::int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  st->wYear = static_cast<WORD>(y);
  st->wMonth = static_cast<WORD>(m);
  st->wDay = static_cast<WORD>(d);
  // 1970-01-01 was a Thursday (4).
  st->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);
  st->wHour = static_cast<WORD>(sod / 3600);
  st->wMinute = static_cast<WORD>((sod / 60) % 60);
  st->wSecond = static_cast<WORD>(sod % 60);
  st->wMilliseconds = static_cast<WORD>(rest / 10000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SystemTime* st, FileTime* ft) {
  if (st == nullptr || ft == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  // wDayOfWeek is neither checked nor used, since the date alone determines it.
  if (st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 || st->wDay > 31 || st->wHour > 23 ||
      st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999 || st->wYear < 1601 ||
      st->wYear > 30827)
    return FailWith(ERROR_INVALID_PARAMETER);
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // By this rule 2000 is a leap year and 1900 is not.
  const bool leap = (st->wYear % 4 == 0 && st->wYear % 100 != 0) || st->wYear % 400 == 0;
  const unsigned maxDay = kDays[st->wMonth - 1] + ((st->wMonth == 2 && leap) ? 1 : 0);
  if (st->wDay > maxDay) return FailWith(ERROR_INVALID_PARAMETER);
  const std::int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay);
  const std::int64_t secs = days * 86400 + st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
  *ft = Int64ToFileTime((secs + kFileTimeEpochOffsetSeconds) * kTicksPerSecond +
                        static_cast<std::int64_t>(st->wMilliseconds) * 10000);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FileTime* ft, FileTime* local) {
  if (ft == nullptr || local == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  const std::int64_t v = FileTimeToInt64(*ft);
  const std::int64_t unix = v / kTicksPerSecond - kFileTimeEpochOffsetSeconds;
  *local = Int64ToFileTime(v + LocalOffsetAt(unix) * kTicksPerSecond);
  return TRUE;
}

BOOL SystemTimeToTzSpecificLocalTime(const void*, const SystemTime* utc, SystemTime* local) {
  FileTime ft, lft;
  if (!SystemTimeToFileTime(utc, &ft)) return FALSE;
  // Both pointers are local and non-null, so this step cannot fail and its result is not looked
  // at. A null `utc` or `local` is caught by the conversions around it.
  FileTimeToLocalFileTime(&ft, &lft);
  return FileTimeToSystemTime(&lft, local);
}

void GetSystemTime(SystemTime* st) {
  FileTime ft = Int64ToFileTime(Clock().NowFileTime());
  FileTimeToSystemTime(&ft, st);
}

void GetLocalTime(SystemTime* st) {
  FileTime ft = Int64ToFileTime(Clock().NowFileTime());
  FileTime lft;
  FileTimeToLocalFileTime(&ft, &lft);
  FileTimeToSystemTime(&lft, st);
}

LONG CompareFileTime(const FileTime* a, const FileTime* b) {
  // Compared unsigned, so a value with its top bit set ranks as later than the others, not as
  // negative.
  const auto x = static_cast<std::uint64_t>(FileTimeToInt64(*a));
  const auto y = static_cast<std::uint64_t>(FileTimeToInt64(*b));
  return x < y ? -1 : (x > y ? 1 : 0);
}

BOOL QueryPerformanceFrequency(LargeInteger* frequency) {
  if (frequency == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  frequency->QuadPart = kTicksPerSecond;
  return TRUE;
}

BOOL QueryPerformanceCounter(LargeInteger* counter) {
  if (counter == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  counter->QuadPart = Clock().MonotonicTicks();
  return TRUE;
}

void Sleep(DWORD ms) {
  // The two hooks below run under any clock, whereas the sleep hook is called by RealClock itself
  // and so not under a fake clock.
  Clock().SleepMs(ms);
  if (g_waveFeedHook != nullptr) g_waveFeedHook();
  if (g_deliveryHook != nullptr) g_deliveryHook();
}
void SetInputDeliveryHook(void (*hook)()) { g_deliveryHook = hook; }
void SetSleepHook(void (*hook)()) { g_sleepHook = hook; }
void SetWaveFeedHook(void (*hook)()) { g_waveFeedHook = hook; }

void SpinUntilCounter(LONGLONG counter) { Clock().SpinUntil(counter); }
void SpinSystemTimeReads(std::uint64_t reads) { Clock().SpinSystemTimeReads(reads); }

// The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; differences
// should be taken in unsigned arithmetic.
DWORD GetTickCount() { return static_cast<DWORD>(Clock().MonotonicTicks() / 10000); }

unsigned timeGetDevCaps(TimeCaps* caps, unsigned) {
  if (caps == nullptr) return 1;
  *caps = TimeCaps{};
  return 0;
}
unsigned timeBeginPeriod(unsigned) { return 0; }
unsigned timeEndPeriod(unsigned) { return 0; }

namespace testing {

// Every read moves the fake clock by 10 microseconds.
constexpr std::int64_t kReadStep = 100;

// 0 selects the built-in start time, so a fake clock cannot be started at file time 0 itself.
FakeClock::FakeClock(std::int64_t startFileTime)
    : start_(startFileTime != 0 ? startFileTime
                                : (kFileTimeEpochOffsetSeconds + 1767225600LL) * kTicksPerSecond) {}

std::int64_t FakeClock::NowFileTime() {
  ticks_ += kReadStep;
  return start_ + ticks_;
}

std::int64_t FakeClock::MonotonicTicks() {
  ticks_ += kReadStep;
  return ticks_;
}

void FakeClock::SleepMs(DWORD ms) { ticks_ += static_cast<std::int64_t>(ms) * 10000; }

// Moves at least one read step, even when the target has passed: from 500, a target of 300 gives
// 600 and a target of 5000 gives 5000.
void FakeClock::SpinUntil(std::int64_t ticks) { ticks_ = std::max(ticks_ + kReadStep, ticks); }

// Three reads add 300 ticks, the same as three GetSystemTime calls on this clock.
void FakeClock::SpinSystemTimeReads(std::uint64_t reads) { ticks_ += static_cast<std::int64_t>(reads) * kReadStep; }

} // namespace testing

} // namespace qorv::plat
