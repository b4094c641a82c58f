/*
 * Checks a Windows-style file API running on a POSIX host, pinning down return values, last errors
 * and what then stands on the host. The fixture gives each test a fresh drive T:, whose files are
 * reached two ways: by Windows path through the API, and by host path through the drive's helpers,
 * which lets a test set up or check a file without the calls it judges. TEST_P cases run once on
 * host files and once on the memory tree, TEST_F cases on host files alone. The last error
 * outlives a call, so many tests set it to a known value just before the call they judge.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "platform/files.h"
#include "platform/host_fs.h"
#include "platform/paths.h"
#include "platform/testing/faults.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "platform/text_file.h"

namespace qorv::plat {
namespace {

// Closes a handle at the end of a scope.
struct ScopedHandle {
  HANDLE h = INVALID_HANDLE_VALUE;
  explicit ScopedHandle(HANDLE handle) : h(handle) {}
  // Owns the handle it was given, so the handle must not be closed elsewhere, and the struct must
  // not be copied: both copies would close the same handle. An open that failed holds
  // INVALID_HANDLE_VALUE and is skipped here, which lets tests wrap an open before they know
  // whether it worked.
  ~ScopedHandle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  bool valid() const { return h != INVALID_HANDLE_VALUE; }
};

// Resets the process-wide state around each test and fails a test that ends with more or fewer
// open handles than it began with. Handles held in a test body are closed by their scopes before
// TearDown counts.
class FilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    // Counted after the reset and before the drive exists, so the baseline holds neither leftovers
    // of an earlier test nor anything the drive may open.
    handlesBefore_ = CountOpenHandles();
    // Store() is virtual and is asked here, not in a constructor: by SetUp the derived fixture is
    // complete, so its override, which reads the test parameter, is the one called.
    drive_ = std::make_unique<testing::TempDrive>('T', Store());
  }
  void TearDown() override {
    // The count comes before the drive and the process state are dropped, as a reset placed first
    // could hide a handle the test left open.
    EXPECT_EQ(CountOpenHandles(), handlesBefore_) << "a handle was left open";
    drive_.reset();
    ResetProcessStateForTest();
  }
  // Takes a name relative to the drive and turns it into a Windows path, then opens it with no
  // security attributes and no template. It checks nothing: a failure comes back as
  // INVALID_HANDLE_VALUE with the last error still in place for the caller to read.
  HANDLE Open(const std::string& rel, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) {
    return CreateFileA(drive_->Win(rel), access, share, nullptr, disposition, flags, 0);
  }
  // Collects names in the order the search gives them, which lets callers check sorting as well as
  // matching. A search that cannot start yields an empty list, so callers that care why it failed
  // use FindFirstFileA themselves.
  std::vector<std::string> List(const std::string& pattern) {
    std::vector<std::string> names;
    Win32FindData d;
    HANDLE h = FindFirstFileA(pattern, &d);
    if (h == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileA has already filled in the first entry, so it is stored before asking for the
    // next; a plain while loop would lose it.
    do names.push_back(d.cFileName);
    while (FindNextFileA(h, &d));
    // Read before FindClose, which might change the last error. It tells a listing that ran to its
    // end from one broken off by another failure.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    FindClose(h);
    return names;
  }
  // Selects what backs the drive. Tests that make symbolic links, set host times or count host
  // lookups stay on this default.
  virtual testing::TempDriveStore Store() const { return testing::TempDriveStore::Host; }
  std::unique_ptr<testing::TempDrive> drive_;
  std::size_t handlesBefore_ = 0;
};

// The cases that hold alike for a drive in the host's files and for one in
// the memory tree that stands in for them.
class AnyStoreFilesTest : public FilesTest, public ::testing::WithParamInterface<testing::TempDriveStore> {
protected:
  testing::TempDriveStore Store() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Stores, AnyStoreFilesTest,
                         ::testing::Values(testing::TempDriveStore::Host, testing::TempDriveStore::Memory),
                         [](const ::testing::TestParamInfo<testing::TempDriveStore>& info) {
                           // The suffix becomes part of the test's name, so a failure shows which
                           // store it came from.
                           return info.param == testing::TempDriveStore::Host ? "Host" : "Memory";
                         });

// Two opens go together only if each one's access is allowed by the other's share mode. For
// example, a writer sharing reading (1) and a reader sharing all (7) agree, but if that reader
// shares only reading it refuses the writer already there, and the second open fails with 32. An
// open for attributes alone, or with no access, conflicts with nothing, even beside an open that
// shares nothing.
TEST_P(AnyStoreFilesTest, ShareModesConflictWithinTheProcess) {
  struct Case {
    DWORD access1, share1, access2, share2;
    DWORD expected; // 0 = second open works
  } cases[] = {
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, 0},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, 7, 32},  // first does not share writing
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, 32}, // second does not share it
      {GENERIC_WRITE, 7, GENERIC_READ, 7, 0},
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, 7, 0},   // writer with 1, reader with 7
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, 32},
      {GENERIC_READ | GENERIC_WRITE, 0, GENERIC_READ, 7, 32},
      {GENERIC_READ | GENERIC_WRITE, 0, 0, 0, 0},                      // attributes only
      {GENERIC_READ | GENERIC_WRITE, 0, FILE_READ_ATTRIBUTES, 0, 0},
      {0, 0, GENERIC_READ | GENERIC_WRITE, 0, 0},
  };
  // The first open finds the file, or makes it: a file just made shares as one found.
  for (const DWORD disposition : {DWORD{OPEN_EXISTING}, DWORD{CREATE_NEW}}) {
    for (const Case& c : cases) {
      // Only the OPEN_EXISTING round needs the file beforehand; for CREATE_NEW it must be absent,
      // or the first open would fail.
      if (disposition == OPEN_EXISTING) {
        ASSERT_TRUE(drive_->WriteHostFile("f.bin", "data"));
      }
      {
        // The inner scope closes both handles before the file is unlinked, so no share entry of
        // one case can reach the next.
        ScopedHandle first(Open("f.bin", c.access1, c.share1, disposition));
        ASSERT_TRUE(first.valid());
        SetLastError(0);
        // The other spelling of the name shows that sharing is judged by the file and not by the
        // text of the path.
        ScopedHandle second(Open("F.BIN", c.access2, c.share2, OPEN_EXISTING));
        if (c.expected == 0) {
          EXPECT_TRUE(second.valid()) << disposition << ": " << c.access1 << "/" << c.share1 << " then "
                                      << c.access2 << "/" << c.share2;
        } else {
          EXPECT_FALSE(second.valid()) << disposition << ": " << c.access1 << "/" << c.share1 << " then "
                                       << c.access2 << "/" << c.share2;
          EXPECT_EQ(GetLastError(), c.expected);
        }
      }
      // Removes the file on the host, so the next CREATE_NEW case finds the name free.
      ASSERT_EQ(host::Unlink(drive_->Host("f.bin").c_str()), 0);
    }
  }
  ASSERT_TRUE(drive_->WriteHostFile("f.bin", "data"));
  // Closing an open releases its share entry.
  HANDLE exclusive = Open("f.bin", GENERIC_READ, 0, OPEN_EXISTING);
  // An open with share mode 0 refuses even a reader that shares everything. Once it is closed, the
  // very same second open works, so the refusal came from the entry and not from the file.
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open("f.bin", GENERIC_READ, 7, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(CloseHandle(exclusive), TRUE);
  ScopedHandle again(Open("f.bin", GENERIC_READ, 7, OPEN_EXISTING));
  EXPECT_TRUE(again.valid());
}

// Each disposition is tried with the file there and not there. CREATE_ALWAYS and OPEN_ALWAYS
// report through the last error of a successful open whether the file was there: 183 if it was, 0
// if it was made. The other successful opens leave the last error alone, seen as the 12345 set
// beforehand. Dispositions outside the known range fail with 87 and leave the contents as they
// were.
TEST_P(AnyStoreFilesTest, DispositionsAndTheirErrors) {
  struct Case {
    const char* name;
    bool exists;
    DWORD disposition;
    bool opens;
    DWORD error; // last error after the call
    const char* contentAfter;
  } cases[] = {
      {"new1", true, CREATE_NEW, false, 80, "old"},
      {"new2", false, CREATE_NEW, true, 12345, ""},
      {"always1", true, CREATE_ALWAYS, true, 183, ""},
      {"always2", false, CREATE_ALWAYS, true, 0, ""},
      {"exist1", true, OPEN_EXISTING, true, 12345, "old"},
      {"exist2", false, OPEN_EXISTING, false, 2, nullptr},
      {"openalw1", true, OPEN_ALWAYS, true, 183, "old"},
      {"openalw2", false, OPEN_ALWAYS, true, 0, ""},
      {"trunc1", true, TRUNCATE_EXISTING, true, 12345, ""},
      {"trunc2", false, TRUNCATE_EXISTING, false, 2, nullptr},
      {"bad0", true, 0, false, 87, "old"},
      {"bad6", true, 6, false, 87, "old"},
  };
  for (const Case& c : cases) {
    if (c.exists) {
      ASSERT_TRUE(drive_->WriteHostFile(c.name, "old"));
    }
    SetLastError(12345);
    ScopedHandle h(Open(c.name, GENERIC_READ | GENERIC_WRITE, 0, c.disposition));
    EXPECT_EQ(h.valid(), c.opens) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    // A null content marks a case where no file should exist, so there is nothing to read. The
    // others are read by host path while the handle, which shares nothing, is still open; an open
    // through the API would be refused.
    if (c.contentAfter != nullptr) {
      EXPECT_EQ(drive_->ReadHostFile(c.name), c.contentAfter) << c.name;
    }
  }
  SetLastError(0);
  // A missing folder on the way gives 3, unlike a missing file in an existing folder, which gives
  // 2. CREATE_NEW answers the same, as it makes files but not the folders above them.
  EXPECT_EQ(Open("nofolder/x", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 3u);
  EXPECT_EQ(Open("nofolder/x", GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 3u);
}

TEST_P(AnyStoreFilesTest, FoldersAndReadOnlyFilesRefuseOpens) {
  ASSERT_TRUE(drive_->MakeHostFolder("dir"));
  ASSERT_TRUE(drive_->WriteHostFile("ro.bin", "x"));
  // Mode 0444 takes away the user write bit, which the API shows as the read-only attribute.
  host::Chmod(drive_->Host("ro.bin").c_str(), 0444);
  SetLastError(0);
  EXPECT_EQ(Open("dir", GENERIC_READ, 7, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 5u);
  // With CREATE_NEW the name being taken is answered first, so a folder there gives 80 and not the
  // 5 that opening it gives.
  EXPECT_EQ(Open("dir", GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 80u);
  EXPECT_EQ(Open("ro.bin", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 5u);
  // CREATE_ALWAYS would empty the file, so a read-only one refuses it even though only reading was
  // asked for.
  EXPECT_EQ(Open("ro.bin", GENERIC_READ, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 5u);
  ScopedHandle reading(Open("ro.bin", GENERIC_READ, 1, OPEN_EXISTING));
  EXPECT_TRUE(reading.valid());
}

TEST_P(AnyStoreFilesTest, NewNamesKeepTheirCaseAndExistingOnesAreFoundCaseBlind) {
  ASSERT_TRUE(drive_->MakeHostFolder("Akais1000"));
  {
    ScopedHandle h(CreateFileA("T:\\AKAIS1000\\NewBank.EB1", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, 0));
    ASSERT_TRUE(h.valid());
  }
  // The pattern spells both the folder and the extension in another case, yet the name comes back
  // as it was given at creation.
  EXPECT_EQ(List("T:\\akaiS1000\\*.eb1"), (std::vector<std::string>{"NewBank.EB1"}));
  struct stat st{};
  // Asks the host for the exact spelling: the new file went into the existing Akais1000, and no
  // second folder AKAIS1000 took it.
  EXPECT_EQ(host::Stat(drive_->Host("Akais1000/NewBank.EB1").c_str(), &st), 0);
  ScopedHandle again(CreateFileA("t:\\akais1000\\newbank.eb1", GENERIC_READ, 1, nullptr, OPEN_EXISTING, 0, 0));
  EXPECT_TRUE(again.valid());
}

TEST_P(AnyStoreFilesTest, ReadPastTheEndIsSuccessWithFewerBytes) {
  ASSERT_TRUE(drive_->WriteHostFile("ten.bin", "0123456789"));
  ScopedHandle h(Open("ten.bin", GENERIC_READ, 1, OPEN_EXISTING));
  ASSERT_TRUE(h.valid());
  char buf[16] = {};
  // Starts at a count no read here can give, so a call that forgot to set it would show.
  DWORD got = 99;
  ASSERT_EQ(SetFilePointer(h.h, 4, nullptr, FILE_BEGIN), 4u);
  EXPECT_EQ(ReadFile(h.h, buf, 16, &got, nullptr), TRUE);
  // From position 4 of 10 bytes a read of 16 gets the 6 that remain. The next read starts at the
  // end and still succeeds, with 0 bytes: callers must test the count, not the return value, to
  // see the end of a file.
  EXPECT_EQ(got, 6u);
  EXPECT_EQ(std::string(buf, got), "456789");
  EXPECT_EQ(ReadFile(h.h, buf, 16, &got, nullptr), TRUE);
  EXPECT_EQ(got, 0u);
  // Writing needs write access.
  DWORD put = 0;
  SetLastError(0);
  EXPECT_EQ(WriteFile(h.h, "x", 1, &put, nullptr), FALSE);
  EXPECT_EQ(GetLastError(), 5u);
}

TEST_P(AnyStoreFilesTest, StartingAFlushIsAHintThatKeepsTheLastError) {
  ScopedHandle w(Open("out.bin", GENERIC_WRITE, 1, CREATE_NEW));
  ASSERT_TRUE(w.valid());
  DWORD put = 0;
  ASSERT_TRUE(WriteFile(w.h, "written", 7, &put, nullptr));
  ScopedHandle r(Open("out.bin", GENERIC_READ, 3, OPEN_EXISTING));
  ASSERT_TRUE(r.valid());
  // The hint is given for a writer, for a reader and for no file at all. None of them may disturb
  // the last error, so it can be placed between a call and the reading of that call's error.
  for (const HANDLE h : {w.h, r.h, INVALID_HANDLE_VALUE}) {
    SetLastError(1234);
    StartFileFlush(h);
    EXPECT_EQ(GetLastError(), 1234u);
  }
  ASSERT_TRUE(WriteFile(w.h, " on", 3, &put, nullptr)) << "the file is written on after it";
  ASSERT_TRUE(FlushFileBuffers(w.h));
  EXPECT_EQ(drive_->ReadHostFile("out.bin"), "written on");
}

// Files flushed together answer each as its own flush would, in their
// order: a flush without write access, of no file, or made to fail, fails
// for that file alone; the rest are flushed, and the last error stays.
TEST_P(AnyStoreFilesTest, FilesFlushedTogetherAnswerEachAsItsOwnFlush) {
  std::vector<std::unique_ptr<ScopedHandle>> written;
  std::vector<HANDLE> files;
  for (int i = 0; i < 12; ++i) {
    // Held by pointer so that the vector can grow without copying a ScopedHandle, whose destructor
    // would close the handle early.
    written.push_back(std::make_unique<ScopedHandle>(Open("f" + std::to_string(i) + ".bin", GENERIC_WRITE, 1, CREATE_NEW)));
    ASSERT_TRUE(written.back()->valid());
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(written.back()->h, "data", 4, &put, nullptr));
    files.push_back(written.back()->h);
  }
  ScopedHandle reading(Open("f0.bin", GENERIC_READ, 3, OPEN_EXISTING));
  ASSERT_TRUE(reading.valid());
  SetLastError(0);
  ASSERT_FALSE(FlushFileBuffers(INVALID_HANDLE_VALUE));
  // Takes the answer of a single flush on no file as the measure, so the test holds the joint
  // flush to the same error whatever that is.
  const DWORD noFile = GetLastError();
  files.insert(files.begin() + 3, reading.h);
  // The two insertions shift the files after them: the order becomes f0, f1, f2, the reader, f3,
  // no file, f4, f5, f6, f7 and so on. The file f7, which is made to fail, therefore stands at
  // index 9, and the list has 14 entries.
  files.insert(files.begin() + 5, INVALID_HANDLE_VALUE);
  testing::FailNextCalls(testing::FaultCall::FlushFileBuffers, drive_->Win("f7.bin"), 1, ERROR_IO_DEVICE);
  SetLastError(1234);
  const std::vector<FileFlush> got = FlushEachFile(files);
  EXPECT_EQ(GetLastError(), 1234u);
  // No fault left over means that the failure was used up by the joint flush; had it stayed
  // pending, the check at index 9 would be testing nothing.
  EXPECT_EQ(testing::PendingFaults(), 0u);
  testing::ResetFaults();
  ASSERT_EQ(got.size(), files.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    const DWORD wanted = i == 3 ? ERROR_ACCESS_DENIED : i == 5 ? noFile : i == 9 ? ERROR_IO_DEVICE : 0;
    EXPECT_EQ(got[i].ok, wanted == 0 ? TRUE : FALSE);
    // The error is looked at only for a failed flush; for a successful one just the ok flag is
    // checked.
    if (wanted != 0) EXPECT_EQ(got[i].error, wanted);
  }
  EXPECT_TRUE(FlushEachFile({}).empty());
  // Even f7 holds its data: its flush failed, but the write before it had already succeeded.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(drive_->ReadHostFile("f" + std::to_string(i) + ".bin"), "data");
}

TEST_P(AnyStoreFilesTest, SeeksAreSixtyFourBitAndNeverNegative) {
  ASSERT_TRUE(drive_->WriteHostFile("s.bin", "abcdef"));
  ScopedHandle h(Open("s.bin", GENERIC_READ, 1, OPEN_EXISTING));
  ASSERT_TRUE(h.valid());
  LargeInteger to;
  LargeInteger at;
  to.QuadPart = -1;
  SetLastError(0);
  EXPECT_EQ(SetFilePointerEx(h.h, to, &at, FILE_BEGIN), FALSE);
  EXPECT_EQ(GetLastError(), 131u);
  // Two before the end of a 6-byte file is position 4, the starting point for the relative seeks
  // below.
  to.QuadPart = -2;
  EXPECT_EQ(SetFilePointerEx(h.h, to, &at, FILE_END), TRUE);
  EXPECT_EQ(at.QuadPart, 4);
  SetLastError(77);
  // 4 - 5 would be -1, so the seek is refused. The position stays at 4, as the next seek by -1
  // shows by landing on 3.
  EXPECT_EQ(SetFilePointer(h.h, -5, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), 131u);
  // A successful seek clears the last error so that a low half of all ones is not taken for a failure.
  SetLastError(77);
  EXPECT_EQ(SetFilePointer(h.h, -1, nullptr, FILE_CURRENT), 3u);
  EXPECT_EQ(GetLastError(), 0u);
  // 9 is no seek origin, which gives 87 and not the 131 of a negative position.
  EXPECT_EQ(SetFilePointer(h.h, 0, nullptr, 9), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), 87u);
}

// Uses a size that does not fit 32 bits: 5 GiB + 3 is 0x140000003, so the split calls must answer
// with high half 1 and low half 0x40000003. Setting the end after a seek gives the file that
// length without writing its contents.
TEST_F(FilesTest, SizeOfASparseFileBeyondFourGiB) {
  const std::int64_t size = (5LL << 30) + 3;
  ScopedHandle h(Open("big.img", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW));
  ASSERT_TRUE(h.valid());
  LargeInteger to;
  to.QuadPart = size;
  ASSERT_EQ(SetFilePointerEx(h.h, to, nullptr, FILE_BEGIN), TRUE);
  ASSERT_EQ(SetEndOfFile(h.h), TRUE);
  LargeInteger got;
  ASSERT_EQ(GetFileSizeEx(h.h, &got), TRUE);
  EXPECT_EQ(got.QuadPart, size);
  DWORD high = 0;
  EXPECT_EQ(GetFileSize(h.h, &high), 0x40000003u);
  EXPECT_EQ(high, 1u);

  // Exactly 4 GiB + 10 through the split 32-bit seek, then a write and a read back.
  LONG seekHigh = 1;
  // The high half goes in and out through the same variable: 1 and 10 together mean 4294967306,
  // and the low half returned is 10.
  EXPECT_EQ(SetFilePointer(h.h, 10, &seekHigh, FILE_BEGIN), 10u);
  EXPECT_EQ(seekHigh, 1);
  DWORD n = 0;
  ASSERT_EQ(WriteFile(h.h, "QORV", 4, &n, nullptr), TRUE);
  // Goes back by the 64-bit seek to the place reached by the split one. Reading the same four
  // bytes there proves that both forms mean the same position.
  to.QuadPart = (4LL << 30) + 10;
  LargeInteger at;
  ASSERT_EQ(SetFilePointerEx(h.h, to, &at, FILE_BEGIN), TRUE);
  char buf[4] = {};
  ASSERT_EQ(ReadFile(h.h, buf, 4, &n, nullptr), TRUE);
  EXPECT_EQ(std::string(buf, 4), "QORV");
  // Without the high half a position past 4 GiB cannot be answered.
  SetLastError(0);
  // The end lies at 5 GiB + 3, whose high half of 1 has nowhere to go when the pointer is null.
  // The call fails with 87 instead of handing back the low half alone.
  EXPECT_EQ(SetFilePointer(h.h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), 87u);
}

// An unbuffered handle wants both the length and the position of a read to be multiples of the
// sector, 512 here. A read of 100 bytes at position 0 fails by its length, and a read of 512 bytes
// at position 10 fails by its position. The seek to 10 itself is allowed, so the error comes only
// with the read.
TEST_P(AnyStoreFilesTest, NoBufferingNeedsWholeSectors) {
  ASSERT_TRUE(drive_->WriteHostFile("sec.img", std::string(2048, 'x')));
  ScopedHandle h(Open("sec.img", GENERIC_READ, 1, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | FILE_FLAG_WRITE_THROUGH));
  ASSERT_TRUE(h.valid());
  std::vector<char> buf(1024);
  DWORD n = 0;
  SetLastError(0);
  EXPECT_EQ(ReadFile(h.h, buf.data(), 100, &n, nullptr), FALSE);
  EXPECT_EQ(GetLastError(), 87u);
  EXPECT_EQ(ReadFile(h.h, buf.data(), 512, &n, nullptr), TRUE);
  EXPECT_EQ(n, 512u);
  EXPECT_EQ(SetFilePointer(h.h, 10, nullptr, FILE_BEGIN), 10u);
  EXPECT_EQ(ReadFile(h.h, buf.data(), 512, &n, nullptr), FALSE);
  EXPECT_EQ(GetLastError(), 87u);
}

TEST_P(AnyStoreFilesTest, DeleteFileErrors) {
  ASSERT_TRUE(drive_->WriteHostFile("ro.txt", "x"));
  host::Chmod(drive_->Host("ro.txt").c_str(), 0444);
  ASSERT_TRUE(drive_->WriteHostFile("open.txt", "x"));
  ASSERT_TRUE(drive_->WriteHostFile("shared.txt", "x"));
  ASSERT_TRUE(drive_->MakeHostFolder("dir"));
  // Shares reading and writing but not deleting, which is what makes the deletion of open.txt fail
  // with 32. The other handle shares all three (7), so shared.txt can go while it is open.
  ScopedHandle noDeleteSharing(Open("open.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
  ScopedHandle deleteSharing(Open("shared.txt", GENERIC_READ, 7, OPEN_EXISTING));
  ASSERT_TRUE(noDeleteSharing.valid() && deleteSharing.valid());
  struct Case {
    const char* name;
    BOOL ok;
    DWORD error;
  } cases[] = {
      {"missing.txt", FALSE, 2}, {"nofolder/x.txt", FALSE, 3}, {"ro.txt", FALSE, 5},
      {"dir", FALSE, 5},         {"open.txt", FALSE, 32},      {"shared.txt", TRUE, 0},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(DeleteFileA(drive_->Win(c.name)), c.ok) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  // The name is gone at once, although deleteSharing is still open on the file.
  EXPECT_EQ(GetFileAttributesA(drive_->Win("shared.txt")), INVALID_FILE_ATTRIBUTES);
}

// A file deleted in a folder is asked for under its whole path at once, as
// a file opened as it is: no folder on the way is looked up alone. Deletions
// together answer the same, each folder's status taken once.
TEST_F(FilesTest, AFileDeletedInAFolderIsLookedUpByItsWholePath) {
  for (const bool together : {false, true}) {
    SCOPED_TRACE(together ? "deletions together" : "one by one");
    std::optional<DeletionsTogether> deletions;
    // Deletions count as made together for as long as this object lives, here to the end of the
    // round. The other round leaves it empty, and both must give the same answers.
    if (together) deletions.emplace();
    ASSERT_TRUE(drive_->WriteHostFile("a/b/c.wav", "x"));
    ASSERT_TRUE(drive_->WriteHostFile("a/b/d.wav", "x"));
    ASSERT_TRUE(drive_->WriteHostFile("a/ro/x.wav", "x"));
    // A folder without write permission refuses the removal of its entries, so x.wav fails with 5
    // though the file itself is writable.
    ASSERT_EQ(host::Chmod(drive_->Host("a/ro").c_str(), 0555), 0);
    const std::size_t before = testing::CountHostStatusLookups();
    EXPECT_EQ(DeleteFileA("T:\\a\\b\\c.wav"), TRUE);
    EXPECT_LE(testing::CountHostStatusLookups() - before, 2u) << "the file and its folder";
    // The order matters: c.wav is asked for again after its deletion and must be missing (2), and
    // the refused folder a/ro is tried a second time after other folders were visited, to see that
    // its answer stays 5.
    const struct {
      const char* path;
      BOOL ok;
      DWORD error;
    } cases[] = {
        {"T:\\A\\B\\D.WAV", TRUE, 0},   {"T:\\a\\b\\c.wav", FALSE, 2}, {"T:\\a\\ro\\x.wav", FALSE, 5},
        {"T:\\a\\none\\x.wav", FALSE, 3}, {"T:\\a\\b", FALSE, 5},     {"T:\\a\\ro\\x.wav", FALSE, 5},
    };
    for (const auto& c : cases) {
      SetLastError(0);
      EXPECT_EQ(DeleteFileA(c.path), c.ok) << c.path;
      EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    EXPECT_EQ(GetFileAttributesA("T:\\a\\b\\d.wav"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA("T:\\a\\ro\\x.wav"), INVALID_FILE_ATTRIBUTES);
    // Makes the folder writable behind the API, so the deletion of x.wav below works only if the
    // earlier refusal is not kept.
    ASSERT_EQ(host::Chmod(drive_->Host("a/ro").c_str(), 0755), 0);
    // A folder that refused deletions before is looked at again by a deletion
    // that follows one in another folder.
    if (together) {
      ASSERT_TRUE(drive_->WriteHostFile("a/b/e.wav", "x"));
      EXPECT_EQ(DeleteFileA("T:\\a\\b\\e.wav"), TRUE);
      EXPECT_EQ(DeleteFileA("T:\\a\\ro\\x.wav"), TRUE);
    } else {
      EXPECT_EQ(DeleteFileA("T:\\a\\ro\\x.wav"), TRUE);
    }
  }
}

// A file made in a folder that is there under its exact names asks for the
// folder's whole path at once; the leaf is then answered by the folder's
// kept listing.
TEST_F(FilesTest, AFileMadeInAFolderLooksUpTheFolderAtOnce) {
  ASSERT_TRUE(drive_->MakeHostFolder("a/b"));
  for (int n = 0; n < 3; ++n) {
    const std::string path = "T:\\a\\b\\new" + std::to_string(n) + ".wav";
    const std::size_t before = testing::CountHostStatusLookups();
    const HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, 0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    EXPECT_EQ(CloseHandle(h), TRUE);
    // The first file is left out of the count, as the folder's listing may still have to be read
    // for it. From the second on, at most one lookup is allowed: the folder's own.
    if (n > 0) {
      EXPECT_LE(testing::CountHostStatusLookups() - before, 1u) << path;
    }
    EXPECT_NE(GetFileAttributesA("T:\\A\\B\\NEW" + std::to_string(n) + ".WAV"), INVALID_FILE_ATTRIBUTES);
    SetLastError(0);
    // The name just made must already be known, so making it again fails with 80 even though the
    // leaf is answered from a kept listing.
    EXPECT_EQ(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, 0), INVALID_HANDLE_VALUE) << path;
    EXPECT_EQ(GetLastError(), 80u) << path;
  }
}

// New files made together in a folder take its status once; what happens
// to the folder itself meanwhile is seen at the next file: its attributes
// changed, the folder moved away and another made at its path, a file of
// the name made by another program.
TEST_F(FilesTest, NewFilesTogetherTakeTheirFolderOnce) {
  const auto make = [&](const std::string& name) {
    const HANDLE h = CreateFileA("T:\\a\\b\\" + name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, 0);
    // CloseHandle runs only after a successful open, so when the open fails its last error is
    // still there for the caller to check.
    return h != INVALID_HANDLE_VALUE && CloseHandle(h) == TRUE;
  };
  ASSERT_TRUE(drive_->MakeHostFolder("a/b"));
  // Files made while this object lives share one status lookup of their folder. The first file
  // pays for it, so first.wav is made before the counting, and the following ones must cost none.
  NewFilesTogether together;
  ASSERT_TRUE(make("first.wav"));
  for (int n = 0; n < 3; ++n) {
    const std::size_t before = testing::CountHostStatusLookups();
    EXPECT_TRUE(make("n" + std::to_string(n) + ".wav")) << n;
    EXPECT_EQ(testing::CountHostStatusLookups() - before, 0u) << n;
  }
  // The cases build on one another and must stay in this order: the folder is locked, unlocked,
  // given a foreign file, replaced by a new folder, and the new one locked. Each change goes
  // through the host and not the API, so the API has to notice it for itself.
  const struct {
    const char* change;
    std::function<bool()> apply;
    const char* name;
    BOOL made;
    DWORD error;
    const char* on; // the host file that must then stand
  } cases[] = {
      {"read-only", [&] { return host::Chmod(drive_->Host("a/b").c_str(), 0555) == 0; }, "ro.wav", FALSE, 5, nullptr},
      {"writable", [&] { return host::Chmod(drive_->Host("a/b").c_str(), 0755) == 0; }, "rw.wav", TRUE, 0,
       "a/b/rw.wav"},
      {"another's file", [&] { return drive_->WriteHostFile("a/b/theirs.wav", "x"); }, "theirs.wav", FALSE, 80,
       "a/b/theirs.wav"},
      {"moved and made anew",
       [&] {
         return ::rename(drive_->Host("a/b").c_str(), drive_->Host("a/old").c_str()) == 0 &&
                drive_->MakeHostFolder("a/b");
       },
       "new.wav", TRUE, 0, "a/b/new.wav"},
      {"the new one read-only", [&] { return host::Chmod(drive_->Host("a/b").c_str(), 0555) == 0; }, "ro2.wav",
       FALSE, 5, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    ASSERT_TRUE(c.apply());
    SetLastError(0);
    EXPECT_EQ(make(c.name) ? TRUE : FALSE, c.made);
    if (!c.made) EXPECT_EQ(GetLastError(), c.error);
    if (c.on != nullptr) EXPECT_EQ(::access(drive_->Host(c.on).c_str(), F_OK), 0) << c.on;
  }
  // Had the kept folder been used after the move, new.wav would have landed in the folder now
  // called a/old.
  EXPECT_NE(::access(drive_->Host("a/old/new.wav").c_str(), F_OK), 0);
  // Makes the folder writable again, since a host folder without write permission does not let its
  // entries be removed.
  ASSERT_EQ(host::Chmod(drive_->Host("a/b").c_str(), 0755), 0);
}

TEST_P(AnyStoreFilesTest, FolderCreationErrors) {
  ASSERT_TRUE(drive_->WriteHostFile("full/f.txt", "x"));
  SetLastError(0);
  EXPECT_EQ(CreateDirectoryA(drive_->Win("full"), nullptr), FALSE);
  EXPECT_EQ(GetLastError(), 183u);
  // Only the last folder of a path is made: with a missing, a/b fails with 3.
  EXPECT_EQ(CreateDirectoryA(drive_->Win("a/b"), nullptr), FALSE);
  EXPECT_EQ(GetLastError(), 3u);
  // The trailing blank and period are dropped, so the host folder is called New.
  EXPECT_EQ(CreateDirectoryA(drive_->Win("New. "), nullptr), TRUE);
  struct stat st{};
  EXPECT_EQ(host::Stat(drive_->Host("New").c_str(), &st), 0);
}

// Sorting ignores case, which puts A.WAV before b.wav and Sub after c.txt. The pattern *.* matches
// names without a period too, so it finds the same 7 entries as * does.
TEST_P(AnyStoreFilesTest, FindListsDotsFirstThenNamesCaseBlind) {
  for (const char* f : {"dir/b.wav", "dir/A.WAV", "dir/c.txt", "dir/.hidden", "top.txt"})
    ASSERT_TRUE(drive_->WriteHostFile(f, "x"));
  ASSERT_TRUE(drive_->MakeHostFolder("dir/Sub"));
  EXPECT_EQ(List("T:\\DIR\\*"),
            (std::vector<std::string>{".", "..", ".hidden", "A.WAV", "b.wav", "c.txt", "Sub"}));
  EXPECT_EQ(List("T:\\dir\\*.*").size(), 7u);
  EXPECT_EQ(List("T:\\dir\\*.wav"), (std::vector<std::string>{"A.WAV", "b.wav"}));
  EXPECT_EQ(List("T:\\dir\\?.TXT"), (std::vector<std::string>{"c.txt"}));
  EXPECT_EQ(List("T:\\dir\\C.TXT. "), (std::vector<std::string>{"c.txt"})); // a plain name is trimmed
  // The root of a drive has no "." and "..".
  EXPECT_EQ(List("T:\\*"), (std::vector<std::string>{"dir", "top.txt"}));

  Win32FindData d;
  HANDLE h = FindFirstFileA("T:\\dir\\*", &d);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(d.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  // Moves on to the hidden file and stops with its data still in d; a leading period on the host
  // is what makes it hidden, and its one byte is the size checked next.
  while (FindNextFileA(h, &d) && d.cFileName != ".hidden") {}
  EXPECT_EQ(d.dwFileAttributes, FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(d.nFileSizeLow, 1u);
  while (FindNextFileA(h, &d)) {}
  SetLastError(0);
  // A search that has run out keeps answering 18 when asked again, until it is closed.
  EXPECT_EQ(FindNextFileA(h, &d), FALSE);
  EXPECT_EQ(GetLastError(), 18u);
  EXPECT_EQ(FindClose(h), TRUE);

  struct Case {
    const char* pattern;
    DWORD error;
  } cases[] = {{"T:\\dir\\*.sf2", 2}, {"T:\\nodir\\*", 3}, {"T:\\nodir\\deeper\\*", 3}, {"T:\\top.txt\\*", 3}};
  // An existing folder with no match gives 2. A folder that is missing, at whatever depth, or that
  // turns out to be a file gives 3.
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(FindFirstFileA(c.pattern, &d), INVALID_HANDLE_VALUE) << c.pattern;
    EXPECT_EQ(GetLastError(), c.error) << c.pattern;
  }
}

TEST_P(AnyStoreFilesTest, NamesALookupWouldTrimAreListedSoThatTheyCannotBeOpened) {
  // A lookup drops trailing periods and blanks, so these host names, listed as
  // they stand, would open another file or none.
  struct Case {
    const char* folder;
    std::vector<std::string> hostNames;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"one", {"take", "take."}, {"take", "take?"}},
      {"two", {"Bank ", "BANK"}, {"BANK", "Bank?"}},
      {"three", {"only."}, {"only?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // Each file holds its own name as contents, so reading one back tells which host file was
    // really opened.
    for (const std::string& name : c.hostNames)
      ASSERT_TRUE(drive_->WriteHostFile(std::string(c.folder) + "/" + name, name));
    std::vector<std::string> names = List(std::string("T:\\") + c.folder + "\\*");
    // Relies on the two dot entries coming first, which holds here because the folders are not the
    // root of the drive.
    names.erase(names.begin(), names.begin() + 2); // "." and ".."
    EXPECT_EQ(names, c.listed);
    for (const std::string& name : names) {
      const std::string path = std::string("T:\\") + c.folder + "\\" + name;
      ScopedHandle h(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0));
      // The last character of such a name is listed as a question mark, as in take? for "take.".
      // That character is not allowed in a name to open, so the open fails with ERROR_INVALID_NAME
      // instead of quietly reaching the neighbour take.
      if (name.back() != '?') {
        ASSERT_TRUE(h.valid()) << path;
        char buf[16] = {};
        DWORD got = 0;
        ASSERT_TRUE(ReadFile(h.h, buf, sizeof buf, &got, nullptr));
        EXPECT_EQ(std::string(buf, got), name) << "the listed file itself";
      } else {
        EXPECT_FALSE(h.valid()) << path;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME) << path;
      }
    }
  }
}

TEST_F(FilesTest, AttributesFollowTheHostRules) {
  ASSERT_TRUE(drive_->WriteHostFile("plain.txt", "x"));
  ASSERT_TRUE(drive_->WriteHostFile("ro.txt", "x"));
  ASSERT_TRUE(drive_->WriteHostFile(".dot", "x"));
  ASSERT_TRUE(drive_->WriteHostFile("sys.dat", "x"));
  ASSERT_TRUE(drive_->MakeHostFolder("dir"));
  host::Chmod(drive_->Host("ro.txt").c_str(), 0444);
  // The link text is relative, so the host resolves it from the folder the link lies in.
  ASSERT_EQ(symlink("plain.txt", drive_->Host("link").c_str()), 0);
  ASSERT_EQ(symlink("dir", drive_->Host("dirlink").c_str()), 0);
  // System and offline have no counterpart in host file modes, so they are laid over the file
  // separately.
  ASSERT_EQ(testing::SetAttributeOverlay("T:\\sys.dat", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_OFFLINE), TRUE);
  const DWORD rootAttrs = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  struct Case {
    std::string path;
    DWORD attributes;
  } cases[] = {
      {"T:\\plain.txt", FILE_ATTRIBUTE_NORMAL},
      {"T:\\RO.TXT", FILE_ATTRIBUTE_READONLY},
      {"T:\\.dot", FILE_ATTRIBUTE_HIDDEN},
      {"T:\\dir", FILE_ATTRIBUTE_DIRECTORY},
      {"T:\\dir\\", FILE_ATTRIBUTE_DIRECTORY},
      {"T:\\link", FILE_ATTRIBUTE_REPARSE_POINT},
      {"T:\\dirlink", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY},
      {"T:\\sys.dat", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_OFFLINE},
      {"T:\\", rootAttrs},
      {"T:", rootAttrs},
      {"\\\\.\\T:\\", rootAttrs},
      {"\\\\?\\t:\\", rootAttrs},
  };
  // Both attribute calls must agree on each path. A link is described as itself and not as its
  // target, with the folder bit added when it leads to a folder. The root answers alike with or
  // without its backslash and behind either device prefix.
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileAttributesA(c.path), c.attributes) << c.path;
    Win32FileAttributeData d;
    EXPECT_EQ(GetFileAttributesExA(c.path, GetFileExInfoStandard, &d), TRUE) << c.path;
    EXPECT_EQ(d.dwFileAttributes, c.attributes) << c.path;
  }

  struct Missing {
    const char* path;
    DWORD error;
  } missing[] = {{"T:\\nothing", 2}, {"T:\\no\\thing", 3}, {"T:\\plain.txt\\x", 3}, {"Q:\\x", 3}};
  // Only a missing last name gives 2. A missing folder, a file used as a folder and an unmapped
  // drive letter all give 3.
  for (const Missing& m : missing) {
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesA(m.path), INVALID_FILE_ATTRIBUTES) << m.path;
    EXPECT_EQ(GetLastError(), m.error) << m.path;
  }

  // Read-only is the user write bit, so it can be set and cleared.
  ASSERT_EQ(SetFileAttributesA("T:\\plain.txt", FILE_ATTRIBUTE_READONLY), TRUE);
  EXPECT_EQ(GetFileAttributesA("T:\\plain.txt"), FILE_ATTRIBUTE_READONLY);
  ASSERT_EQ(SetFileAttributesA("T:\\plain.txt", FILE_ATTRIBUTE_NORMAL), TRUE);
  EXPECT_EQ(GetFileAttributesA("T:\\plain.txt"), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FilesTest, AttributeDataCarriesSizeAndTimes) {
  ASSERT_TRUE(drive_->WriteHostFile("t.bin", std::string(300, 'x')));
  // The first entry is the access time and the second the modification time. The half second in
  // the latter shows that parts of a second are carried over and not cut off.
  const timespec times[2] = {{1000000000, 0}, {1600000000, 500000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, drive_->Host("t.bin").c_str(), times, 0), 0);
  Win32FileAttributeData d;
  ASSERT_EQ(GetFileAttributesExA("T:\\t.bin", GetFileExInfoStandard, &d), TRUE);
  EXPECT_EQ(d.nFileSizeLow, 300u);
  EXPECT_EQ(d.nFileSizeHigh, 0u);
  EXPECT_EQ(FileTimeToInt64(d.ftLastWriteTime), FileTimeToInt64(HostTimeToFileTime(1600000000, 500000000)));
  EXPECT_EQ(FileTimeToInt64(d.ftLastAccessTime), FileTimeToInt64(HostTimeToFileTime(1000000000, 0)));
  EXPECT_NE(FileTimeToInt64(d.ftCreationTime), 0);
  SetLastError(0);
  // An information level other than the standard one is refused with 87.
  EXPECT_EQ(GetFileAttributesExA("T:\\t.bin", 1, &d), FALSE);
  EXPECT_EQ(GetLastError(), 87u);
}

TEST_P(AnyStoreFilesTest, MoveReplacesAtomicallyAndRenamesCase) {
  ASSERT_TRUE(drive_->WriteHostFile("Data.bin", "old"));
  ASSERT_TRUE(drive_->WriteHostFile("data.tmp", "new"));
  SetLastError(0);
  // Without the replace flag an existing target gives 183, and the match is made regardless of
  // case.
  EXPECT_EQ(MoveFileExA("T:\\data.tmp", "T:\\DATA.BIN", 0), FALSE);
  EXPECT_EQ(GetLastError(), 183u);
  ASSERT_EQ(MoveFileExA("T:\\data.tmp", "T:\\DATA.BIN", MOVEFILE_REPLACE_EXISTING), TRUE);
  // The existing name (and its case) takes the new contents; no second file appears.
  EXPECT_EQ(drive_->ReadHostFile("Data.bin"), "new");
  EXPECT_EQ(List("T:\\*"), (std::vector<std::string>{"Data.bin"}));
  // Source and target are the same file, so this is a change of spelling and not a clash: it works
  // without the replace flag.
  ASSERT_EQ(MoveFileExA("T:\\data.bin", "T:\\DATA.BIN", 0), TRUE);
  EXPECT_EQ(List("T:\\*"), (std::vector<std::string>{"DATA.BIN"}));

  ScopedHandle open(Open("DATA.BIN", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  SetLastError(0);
  // The open handle does not share deletion, and a move takes the old name away just as a deletion
  // does, so it fails with 32.
  EXPECT_EQ(MoveFileExA("T:\\DATA.BIN", "T:\\other.bin", 0), FALSE);
  EXPECT_EQ(GetLastError(), 32u);
  EXPECT_EQ(MoveFileExA("T:\\missing", "T:\\other.bin", 0), FALSE);
  EXPECT_EQ(GetLastError(), 2u);
}

TEST_P(AnyStoreFilesTest, CopyKeepsContentsAndRefusesExistingTargets) {
  ASSERT_TRUE(drive_->WriteHostFile("src.bin", "payload"));
  ASSERT_TRUE(drive_->WriteHostFile("dst.bin", "other"));
  SetLastError(0);
  // The last argument asks to fail if the target exists. The error is then 80, where a move onto
  // an existing name gives 183.
  EXPECT_EQ(CopyFileA("T:\\src.bin", "T:\\dst.bin", TRUE), FALSE);
  EXPECT_EQ(GetLastError(), 80u);
  EXPECT_EQ(CopyFileA("T:\\src.bin", "T:\\dst.bin", FALSE), TRUE);
  EXPECT_EQ(drive_->ReadHostFile("dst.bin"), "payload");
  EXPECT_EQ(CopyFileA("T:\\nothing", "T:\\x.bin", FALSE), FALSE);
  EXPECT_EQ(GetLastError(), 2u);
  // A file copied onto itself is refused with 32. The contents are checked afterwards because a
  // copy that emptied its target first would have destroyed its own source.
  EXPECT_EQ(CopyFileA("T:\\src.bin", "T:\\src.bin", FALSE), FALSE);
  EXPECT_EQ(GetLastError(), 32u);
  EXPECT_EQ(drive_->ReadHostFile("src.bin"), "payload");
}

TEST_P(AnyStoreFilesTest, ReadOnlyDriveRefusesWrites) {
  ASSERT_TRUE(drive_->WriteHostFile("f.txt", "x"));
  // Maps the same host folder a second time under another letter, marked read-only. The files
  // themselves stay writable on the host, so the 19 below comes from the drive and not from file
  // permissions.
  testing::MapFolderDrive('R', drive_->hostRoot(), true);
  SetLastError(0);
  EXPECT_EQ(CreateFileA("R:\\f.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 19u);
  EXPECT_EQ(CreateFileA("R:\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 19u);
  EXPECT_EQ(DeleteFileA("R:\\f.txt"), FALSE);
  EXPECT_EQ(GetLastError(), 19u);
  EXPECT_EQ(CreateDirectoryA("R:\\d", nullptr), FALSE);
  EXPECT_EQ(GetLastError(), 19u);
  ScopedHandle reading(CreateFileA("R:\\f.txt", GENERIC_READ, 1, nullptr, OPEN_EXISTING, 0, 0));
  EXPECT_TRUE(reading.valid());
}

TEST_F(FilesTest, RawDevicesAnswerNoSuchDeviceUntilADriverIsInstalled) {
  DriveMapping floppy;
  floppy.letter = 'A';
  floppy.kind = DriveKind::Floppy;
  floppy.hostPath = "/img/a.img";
  testing::MapDrive(floppy);
  // The configuration is fetched, given one more port and set back as a whole, so its other
  // settings are kept.
  Configuration cfg = GetConfiguration();
  PortMapping com;
  com.key = "COM3";
  com.number = 3;
  com.device = "/dev/null";
  cfg.comPorts.push_back(com);
  testing::SetConfiguration(cfg);
  struct Case {
    const char* path;
    DWORD error;
  } cases[] = {{"\\\\.\\Q:", 2},  {"\\\\.\\A:", 21},   {"\\\\.\\T:", 5},
               {"\\\\.\\COM3", 21}, {"\\\\.\\COM4", 2}, {"\\\\.\\PhysicalDrive0", 2}};
  // A device that is not configured (Q:, COM4, PhysicalDrive0) gives 2, one that is configured but
  // has no driver (A:, COM3) gives 21, and a raw open of a drive that is only a host folder gives
  // 5.
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(CreateFileA(c.path, GENERIC_READ, 1, nullptr, OPEN_EXISTING, 0, 0), INVALID_HANDLE_VALUE) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
  // "\\.\X:\..." is an ordinary path.
  ASSERT_TRUE(drive_->WriteHostFile("f.bin", "x"));
  ScopedHandle file(CreateFileA("\\\\.\\T:\\F.BIN", GENERIC_READ, 1, nullptr, OPEN_EXISTING, 0, 0));
  EXPECT_TRUE(file.valid());
  // A file path on a device drive without a mount folder has no volume.
  EXPECT_EQ(CreateFileA("A:\\x", GENERIC_READ, 1, nullptr, OPEN_EXISTING, 0, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 21u);

  DeviceOpenRequest seen;
  // The hook stands in for a driver: it records the request and fails with an error of its own.
  // That error must reach the caller unchanged.
  SetDeviceOpenHook([&](const DeviceOpenRequest& r) {
    seen = r;
    SetLastError(1234);
    return INVALID_HANDLE_VALUE;
  });
  EXPECT_EQ(CreateFileA("\\\\.\\a:", GENERIC_READ | GENERIC_WRITE, 1, nullptr, OPEN_EXISTING,
                        FILE_FLAG_WRITE_THROUGH, 0),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 1234u);
  EXPECT_EQ(seen.path.form, PathForm::RawDrive);
  // The path was written with a small a; the request carries the letter as a capital, together
  // with the mapping set up above.
  EXPECT_EQ(seen.path.drive, 'A');
  EXPECT_EQ(seen.path.mapping.kind, DriveKind::Floppy);
  EXPECT_EQ(seen.shareMode, 1u);
  EXPECT_EQ(seen.flagsAndAttributes, FILE_FLAG_WRITE_THROUGH);
}

TEST_F(FilesTest, ShareTableServesOtherObjects) {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  // The share rules of file opens also serve objects known only by a key. A reader of drive A that
  // shares reading keeps a writer out with 32, while the same writer on drive B has a different
  // key and gets in.
  ASSERT_EQ(AcquireShare(DriveShareKey('A'), GENERIC_READ, FILE_SHARE_READ, first), TRUE);
  SetLastError(0);
  EXPECT_EQ(AcquireShare(DriveShareKey('A'), GENERIC_WRITE, FILE_SHARE_READ, second), FALSE);
  EXPECT_EQ(GetLastError(), 32u);
  EXPECT_EQ(AcquireShare(DriveShareKey('B'), GENERIC_WRITE, FILE_SHARE_READ, second), TRUE);
  EXPECT_EQ(AcquireShare(DriveShareKey('A'), 0, 0, second), TRUE); // no access: never conflicts
  // A request without access takes no entry, which shows as the value 0.
  EXPECT_EQ(second, 0u);
  ReleaseShare(first);
  // Asks for writing with no sharing at all, which can work only if the release took the reader's
  // entry away.
  EXPECT_EQ(AcquireShare(DriveShareKey('A'), GENERIC_WRITE, 0, second), TRUE);
}

TEST_P(AnyStoreFilesTest, TextFilesWriteCrLf) {
  // The folder does not exist yet, so the open gives null and 3: opening a text file makes no
  // folders.
  auto log = TextFile::Open("T:\\Logs.\\LOG2QORV.TXT", false);
  EXPECT_EQ(log, nullptr);
  EXPECT_EQ(GetLastError(), 3u);
  ASSERT_TRUE(drive_->MakeHostFolder("Logs"));
  ASSERT_TRUE(drive_->WriteHostFile("Logs/log2qorv.txt", "old contents"));
  log = TextFile::Open("T:\\logs\\LOG2QORV.TXT", false);
  ASSERT_NE(log, nullptr);
  // Each line feed is written as a carriage return and a line feed. The open with false dropped
  // the old contents; the one with true below adds to the end.
  EXPECT_TRUE(log->Write("one\ntwo\n"));
  EXPECT_TRUE(log->Close());
  EXPECT_EQ(drive_->ReadHostFile("Logs/log2qorv.txt"), "one\r\ntwo\r\n");
  log = TextFile::Open("T:\\logs\\log2qorv.txt", true);
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->Printf("%d\n", 3));
  // Closes by destruction this time, without Close(), and the text must still arrive in the file.
  log.reset();
  EXPECT_EQ(drive_->ReadHostFile("Logs/log2qorv.txt"), "one\r\ntwo\r\n3\r\n");
  host::Chmod(drive_->Host("Logs/log2qorv.txt").c_str(), 0444);
  EXPECT_EQ(TextFile::Open("T:\\logs\\log2qorv.txt", true), nullptr);
  EXPECT_EQ(GetLastError(), 5u);
}

} // namespace
} // namespace qorv::plat
