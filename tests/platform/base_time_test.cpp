/*
 * Checks the platform layer's versions of Windows calls: error codes, handles, process exit, file
 * times and the replaceable clock. Last error, the exit hook and the clock outlive a single call,
 * so tests set them before use, and those that install a hook or a clock remove it at the end.
 */
#include <cerrno>

#include <gtest/gtest.h>

#include "platform/base.h"
#include "platform/time.h"

namespace qorv::plat {
namespace {

TEST(PlatformBase, ErrnoToWindowsErrors) {
  struct Case {
    int err;
    bool parentMissing;
    DWORD expected;
  } cases[] = {
      {ENOENT, false, 2}, {ENOENT, true, 3}, {ENOTDIR, false, 3}, {EACCES, false, 5},
      {EPERM, false, 5},  {EISDIR, false, 5}, {EEXIST, false, 80}, {EROFS, false, 19},
      {ENOSPC, false, 112}, {ENAMETOOLONG, false, 206}, {EBUSY, false, 32}, {ENXIO, false, 21},
      {EINVAL, false, 87}, {ENOTEMPTY, false, 145}, {EIO, false, 31}, {EMFILE, false, 31},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowsErrorFromErrno(c.err, c.parentMissing), c.expected) << c.err;
    // Cleared first, so the value checked below must come from FailWithErrno. ENOENT gives 2, or 3
    // when the parent folder is missing too.
    SetLastError(0);
    EXPECT_EQ(FailWithErrno(c.err, c.parentMissing), FALSE);
    EXPECT_EQ(GetLastError(), c.expected);
  }
}

TEST(PlatformBase, LastErrorHoldsAnyValue) {
  SetLastError(0xE000071Du);
  EXPECT_EQ(GetLastError(), 0xE000071Du);
  // Messages show the code part alone, without the severity and flag bits.
  EXPECT_EQ(LastErrorReason(), 0x071Du);
  SetLastError(32);
  EXPECT_EQ(LastErrorReason(), 32u);
}

class Dummy : public HandleObject {
public:
  explicit Dummy(bool* closed) : closed_(closed) {}
  bool Close() override {
    *closed_ = true;
    return true;
  }
  // Points to a flag in the test, which can still be read after the handle is closed and its
  // object is gone.
  bool* closed_;
};

TEST(PlatformBase, HandlesAreSmallAndUnknownGives6) {
  const std::size_t before = CountOpenHandles();
  bool closed = false;
  HANDLE h = RegisterHandle(std::make_unique<Dummy>(&closed));
  EXPECT_GT(h, 0);
  EXPECT_LT(h, 1000);
  EXPECT_NE(LookupHandleAs<Dummy>(h), nullptr);
  EXPECT_EQ(CloseHandle(h), TRUE);
  EXPECT_TRUE(closed);
  EXPECT_EQ(CountOpenHandles(), before);
  SetLastError(0);
  // The number was valid a moment ago, but closing it removed it, so a second close fails with
  // error 6.
  EXPECT_EQ(CloseHandle(h), FALSE);
  EXPECT_EQ(GetLastError(), 6u);
  EXPECT_EQ(LookupHandle(12345), nullptr);
}

TEST(PlatformBase, ExitHookThrows) {
  // Makes ExitProcess throw instead of ending the test program, with the status carried in the
  // exception.
  testing::ThrowOnExit(true);
  try {
    ExitProcess(99);
    FAIL();
  } catch (const ProcessExit& e) {
    EXPECT_EQ(e.status, 99);
  }
  testing::ThrowOnExit(false);
}

TEST(PlatformTime, FileTimeAndSystemTimeRoundTrip) {
  SystemTime st;
  st.wYear = 2026;
  st.wMonth = 12;
  st.wDay = 15;
  st.wHour = 3;
  st.wMinute = 17;
  st.wSecond = 42;
  st.wMilliseconds = 250;
  FileTime ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  // 2026-12-15T03:17:42.25Z in Unix seconds is 1797304662.
  EXPECT_EQ(FileTimeToInt64(ft), (1797304662LL + kFileTimeEpochOffsetSeconds) * 10000000LL + 2500000);
  SystemTime back;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wYear, 2026);
  EXPECT_EQ(back.wMonth, 12);
  EXPECT_EQ(back.wDay, 15);
  EXPECT_EQ(back.wDayOfWeek, 2); // a Tuesday
  EXPECT_EQ(back.wHour, 3);
  EXPECT_EQ(back.wMinute, 17);
  EXPECT_EQ(back.wSecond, 42);
  EXPECT_EQ(back.wMilliseconds, 250);

  st.wMonth = 2;
  st.wDay = 29; // 2026 is no leap year
  EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));
  EXPECT_EQ(GetLastError(), 87u);
}

TEST(PlatformTime, CompareFileTimeIsUnsigned) {
  FileTime a = Int64ToFileTime(5), b = Int64ToFileTime(6);
  FileTime big;
  // Sets the top bit of the 64-bit value. Compared as signed it would be negative and come before
  // 5.
  big.dwHighDateTime = 0x80000000u;
  EXPECT_EQ(CompareFileTime(&a, &b), -1);
  EXPECT_EQ(CompareFileTime(&b, &a), 1);
  EXPECT_EQ(CompareFileTime(&a, &a), 0);
  EXPECT_EQ(CompareFileTime(&big, &a), 1);
}

TEST(PlatformTime, LocalTimeUnderUtcEqualsSystemTime) {
  // The tests run with TZ=UTC.
  FileTime ft = Int64ToFileTime(133000000000000000LL), local;
  FileTimeToLocalFileTime(&ft, &local);
  EXPECT_EQ(CompareFileTime(&ft, &local), 0);
}

TEST(PlatformTime, FakeClockSleepsAndSteps) {
  testing::FakeClock fake;
  SetClock(&fake);
  LargeInteger f, a, b;
  QueryPerformanceFrequency(&f);
  EXPECT_EQ(f.QuadPart, 10000000);
  QueryPerformanceCounter(&a);
  Sleep(250);
  QueryPerformanceCounter(&b);
  // 250 milliseconds are 2500000 ticks at this frequency. The extra 100 is what each counter query
  // adds to the fake clock.
  EXPECT_EQ(b.QuadPart - a.QuadPart, 2500000 + 100);
  // A busy wait on the counter ends.
  LargeInteger c = b;
  int loops = 0;
  while (c.QuadPart - b.QuadPart < 10000) {
    QueryPerformanceCounter(&c);
    ++loops;
  }
  // 10000 ticks at 100 for each query.
  EXPECT_EQ(loops, 100);
  // The fake is a local object, so the clock must let go of it before this scope ends.
  SetClock(nullptr);
}

} // namespace
} // namespace qorv::plat
