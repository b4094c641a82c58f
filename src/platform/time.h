// Time: system and local time, file times, the performance counter and Sleep.
// All clock reads go through one IClock so that tests can run on a fake clock.
#pragma once

#include <cstdint>

#include "platform/base.h"

namespace qorv::plat {

struct SystemTime {
  WORD wYear = 0;
  WORD wMonth = 0;
  WORD wDayOfWeek = 0;
  WORD wDay = 0;
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
  WORD wMilliseconds = 0;
};

// 100-nanosecond intervals since 1601-01-01 UTC, in two halves.
struct FileTime {
  DWORD dwLowDateTime = 0;
  DWORD dwHighDateTime = 0;
};

struct LargeInteger {
  LONGLONG QuadPart = 0;
};

class IClock {
public:
  virtual ~IClock() = default;
  // Wall-clock time as 100 ns intervals since 1601 (UTC).
  virtual std::int64_t NowFileTime() = 0;
  // Monotonic time in 100 ns ticks.
  virtual std::int64_t MonotonicTicks() = 0;
  virtual void SleepMs(DWORD ms) = 0;
  // Busy-waits until MonotonicTicks reaches `ticks`.
  virtual void SpinUntil(std::int64_t ticks);
  // Busy-waits by reading the system time `reads` times.
  virtual void SpinSystemTimeReads(std::uint64_t reads);
};

// The clock in use; the real one unless a test installed another.
IClock& Clock();
void SetClock(IClock* clock); // nullptr restores the real clock

// Seconds between 1601-01-01 and 1970-01-01.
inline constexpr std::int64_t kFileTimeEpochOffsetSeconds = 11644473600LL;

std::int64_t FileTimeToInt64(const FileTime& ft);
FileTime Int64ToFileTime(std::int64_t value);
// Host time (seconds and nanoseconds since 1970) as a file time.
FileTime HostTimeToFileTime(std::int64_t seconds, long nanoseconds);

void GetSystemTime(SystemTime* st);
void GetLocalTime(SystemTime* st);
BOOL FileTimeToSystemTime(const FileTime* ft, SystemTime* st);
BOOL SystemTimeToFileTime(const SystemTime* st, FileTime* ft);
BOOL FileTimeToLocalFileTime(const FileTime* ft, FileTime* local);
// The zone argument is always null here: the host's local zone.
BOOL SystemTimeToTzSpecificLocalTime(const void* zone, const SystemTime* utc, SystemTime* local);
LONG CompareFileTime(const FileTime* a, const FileTime* b);

BOOL QueryPerformanceFrequency(LargeInteger* frequency); // always 10 000 000
BOOL QueryPerformanceCounter(LargeInteger* counter);
void Sleep(DWORD ms);
// The busy waits of the clock in use, which a fake clock passes at once:
// until the performance counter reaches `counter`, and for `reads` reads of
// the system time.
void SpinUntilCounter(LONGLONG counter);
void SpinSystemTimeReads(std::uint64_t reads);
// Called before every real sleep (the terminal draws pending output there).
void SetSleepHook(void (*hook)());
// Called after every sleep: input that arrived meanwhile (MIDI) is delivered.
void SetInputDeliveryHook(void (*hook)());
// Called after every sleep: the open wave devices are fed (platform/wave_out).
void SetWaveFeedHook(void (*hook)());
DWORD GetTickCount();

struct TimeCaps {
  unsigned wPeriodMin = 1;
  unsigned wPeriodMax = 1000000;
};
unsigned timeGetDevCaps(TimeCaps* caps, unsigned size);
unsigned timeBeginPeriod(unsigned period);
unsigned timeEndPeriod(unsigned period);

namespace testing {
// A clock that stands still but for Sleep and a small step at every read, so
// that busy waits end.
class FakeClock : public IClock {
public:
  explicit FakeClock(std::int64_t startFileTime = 0);
  std::int64_t NowFileTime() override;
  std::int64_t MonotonicTicks() override;
  void SleepMs(DWORD ms) override;
  // Moves on as the reads of the busy wait would, without making them.
  void SpinUntil(std::int64_t ticks) override;
  void SpinSystemTimeReads(std::uint64_t reads) override;
  void Advance(std::int64_t ticks) { ticks_ += ticks; }
  std::int64_t ticks() const { return ticks_; }

private:
  std::int64_t start_;
  std::int64_t ticks_ = 0;
};
} // namespace testing

} // namespace qorv::plat
