/*
 * Checks that a fault armed for a call kind and a path pattern hits the intended call, with the
 * intended error and effect on the file. A test arms the fault, makes the file calls through
 * drives T and U, then reads the host files behind them to see what really reached the disk. Armed
 * faults are shared state, consumed when they fire and dropped by a reset. Limiting the room of a
 * drive belongs to the same state.
 */
#include "platform/testing/faults.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/config.h"
#include "platform/files.h"
#include "platform/raw_device.h"
#include "platform/volumes.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"

namespace qorv::plat {
namespace {

using testing::FaultCall;

constexpr DWORD kWriteFault = 29;

class FaultsTest : public ::testing::Test {
protected:
  // The reset comes first, so that the raw device hooks and both drives are set up on top of a
  // fresh state.
  void SetUp() override {
    testing::ResetPlatformState();
    InstallRawDeviceHooks();
    drive_ = std::make_unique<testing::TempDrive>('T');
    other_ = std::make_unique<testing::TempDrive>('U');
  }
  void TearDown() override {
    // Handles are counted while the drives still exist and before the reset, so a leak is charged
    // to the test that caused it.
    EXPECT_EQ(CountOpenHandles(), 0u) << "a handle was left open";
    other_.reset();
    drive_.reset();
    testing::ResetPlatformState();
  }
  HANDLE OpenForWriting(const std::string& path) {
    // OPEN_ALWAYS makes a missing file and keeps the bytes of an existing one, so a write starts
    // at offset 0 over the old content.
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, 0);
  }
  // Writes `text` into a new handle on the path: the WriteFile answer and last error.
  std::pair<BOOL, DWORD> WriteOnce(const std::string& path, const std::string& text,
                                   DWORD* written = nullptr) {
    const HANDLE h = OpenForWriting(path);
    // This is an EXPECT because the fatal ASSERT form returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD n = 0;
    SetLastError(0);
    const BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
    // The error is read before CloseHandle, which may set a last error of its own.
    const DWORD error = GetLastError();
    CloseHandle(h);
    if (written != nullptr) *written = n;
    return {ok, error};
  }
  std::unique_ptr<testing::TempDrive> drive_;
  std::unique_ptr<testing::TempDrive> other_;
};

TEST_F(FaultsTest, TheNthMatchingWriteFailsOnceAndOthersAreNotCounted) {
  testing::FailNthCall(FaultCall::WriteFile, "T:", 2, kWriteFault);
  EXPECT_EQ(WriteOnce("U:\\a.bin", "x").first, TRUE) << "another drive does not count";
  EXPECT_EQ(WriteOnce("T:\\a.bin", "1").first, TRUE);
  EXPECT_EQ(testing::PendingFaults(), 1u);
  // The write to U is not counted and a.bin was the first match, so b.bin is the second and fails.
  // The open had already made b.bin, which is why it is there but empty.
  EXPECT_EQ(WriteOnce("T:\\b.bin", "2"), (std::pair<BOOL, DWORD>{FALSE, kWriteFault}));
  EXPECT_EQ(drive_->ReadHostFile("b.bin"), "") << "nothing was written";
  EXPECT_EQ(testing::PendingFaults(), 0u);
  EXPECT_EQ(WriteOnce("T:\\b.bin", "3").first, TRUE) << "a fault fires once";
}

TEST_F(FaultsTest, PathsMatchAsPatternsWithoutRegardToCase) {
  struct Case {
    const char* where;
    const char* opened;
    bool fails;
  };
  // Letter case is ignored, a star stands for part of a name, and a bare drive such as "t:"
  // matches the files on it.
  const Case cases[] = {
      {"T:\\DATA\\OUT.BIN", "T:\\data\\out.bin", true},
      {"t:\\data\\*.tmp", "T:\\data\\OUT_t0_.tmp", true},
      {"T:\\data\\*.tmp", "T:\\data\\OUT.BIN", false},
      {"t:", "T:\\data\\OUT.BIN", true},
      {"U:", "T:\\data\\OUT.BIN", false},
  };
  ASSERT_TRUE(drive_->MakeHostFolder("data"));
  for (const Case& c : cases) {
    // A case that is expected not to match leaves its fault armed, so it has to be dropped before
    // the next one.
    testing::ResetFaults();
    testing::FailNthCall(FaultCall::WriteFile, c.where, 1, kWriteFault);
    EXPECT_EQ(WriteOnce(c.opened, "x").first, c.fails ? FALSE : TRUE) << c.where << " " << c.opened;
  }
}

TEST_F(FaultsTest, EveryCallKindFailsWithTheGivenError) {
  struct Case {
    FaultCall call;
    DWORD error;
  };
  const Case cases[] = {{FaultCall::ReadFile, 23},
                        {FaultCall::WriteFile, ERROR_DISK_FULL},
                        {FaultCall::FlushFileBuffers, ERROR_IO_DEVICE},
                        {FaultCall::CloseHandle, ERROR_GEN_FAILURE},
                        {FaultCall::MoveFileExA, ERROR_ACCESS_DENIED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    // The file is written anew for each kind, so the final comparison with "abc" does not depend
    // on the previous round.
    ASSERT_TRUE(drive_->WriteHostFile("f.bin", "abc"));
    testing::ResetFaults();
    // Arming before the open is harmless: the open is a call of another kind and does not use the
    // fault up.
    testing::FailNthCall(c.call, "T:\\f.bin", 1, c.error);
    const HANDLE h = OpenForWriting("T:\\f.bin");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buf[3] = {};
    DWORD n = 0;
    SetLastError(0);
    BOOL ok = TRUE;
    switch (c.call) {
    case FaultCall::ReadFile: ok = ReadFile(h, buf, 3, &n, nullptr); break;
    case FaultCall::WriteFile: ok = WriteFile(h, "xyz", 3, &n, nullptr); break;
    case FaultCall::FlushFileBuffers: ok = FlushFileBuffers(h); break;
    case FaultCall::CloseHandle: ok = CloseHandle(h); break;
    default: ok = MoveFileExA("T:\\f.bin", "T:\\g.bin", MOVEFILE_REPLACE_EXISTING); break;
    }
    EXPECT_EQ(ok, FALSE);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(n, 0u);
    // After the failed CloseHandle the handle is already gone, so a second close is left out for
    // that kind.
    if (c.call != FaultCall::CloseHandle) {
      EXPECT_EQ(CloseHandle(h), TRUE);
    }
    // A failed close still closes (TearDown counts the handles).
    EXPECT_EQ(drive_->ReadHostFile("f.bin"), "abc") << "nothing moved or changed";
  }
}

TEST_F(FaultsTest, FolderCreationFailsOnDemand) {
  testing::FailNthCall(FaultCall::CreateDirectoryA, "T:\\Logs", 1, ERROR_ACCESS_DENIED);
  EXPECT_EQ(CreateDirectoryA("T:\\Images", nullptr), TRUE) << "another path";
  EXPECT_EQ(CreateDirectoryA("T:\\Logs", nullptr), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(GetFileAttributesA("T:\\Logs"), INVALID_FILE_ATTRIBUTES) << "nothing was made";
  // Creating a folder that exists would fail, so this success also confirms that the refused call
  // made none.
  EXPECT_EQ(CreateDirectoryA("T:\\Logs", nullptr), TRUE) << "a fault fires once";
}

// The last field of a Fault is the number of bytes let through. With an error code the call fails
// after them; with ERROR_SUCCESS it succeeds with the smaller count, so 5 of the 8 bytes asked for
// are read.
TEST_F(FaultsTest, TransfersStopShortOrFailPartWay) {
  // Short: the bytes that fit are written and the call reports success with that count.
  testing::ShortenNthWrite("T:\\s.bin", 1, 4);
  DWORD written = 0;
  EXPECT_EQ(WriteOnce("T:\\s.bin", "abcdefgh", &written).first, TRUE);
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(drive_->ReadHostFile("s.bin"), "abcd");

  // Part-way: the bytes before the failure are written, then the error.
  testing::InjectFault(testing::Fault{FaultCall::WriteFile, "T:\\p.bin", 1, ERROR_DISK_FULL, 3});
  EXPECT_EQ(WriteOnce("T:\\p.bin", "abcdefgh", &written), (std::pair<BOOL, DWORD>{FALSE, ERROR_DISK_FULL}));
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(drive_->ReadHostFile("p.bin"), "abc");

  // A read that stops short looks like the end of the file.
  ASSERT_TRUE(drive_->WriteHostFile("r.bin", "abcdefgh"));
  testing::InjectFault(testing::Fault{FaultCall::ReadFile, "T:\\r.bin", 1, ERROR_SUCCESS, 5});
  const HANDLE h = CreateFileA("T:\\r.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
  char buf[8] = {};
  DWORD got = 0;
  EXPECT_EQ(ReadFile(h, buf, 8, &got, nullptr), TRUE);
  EXPECT_EQ(std::string(buf, got), "abcde");
  CloseHandle(h);
}

TEST_F(FaultsTest, RawDriveWritesAndControlsAreInjectable) {
  constexpr DWORD kSector = 512;
  const std::string image(20 * kSector, '\0');
  ASSERT_TRUE(drive_->WriteHostFile("a.img", image));
  DriveMapping m;
  std::vector<std::string> problems;
  // The drive has to be parsed and mapped before the raw device is opened, because the name \\.\A:
  // leads to the image through this mapping.
  ASSERT_TRUE(ParseDriveValue('A', "floppy:" + drive_->Host("a.img"), "/", m, problems));
  testing::MapDrive(m);

  // The third sector of a four-sector write fails: two sectors reach the disk.
  testing::InjectFault(testing::Fault{FaultCall::WriteFile, "\\\\.\\A:", 1, kWriteFault, 2 * kSector});
  // The short pattern "a:" also matches the raw device name, just as the full form used for the
  // write does.
  testing::FailNthCall(FaultCall::DeviceIoControl, "a:", 1, ERROR_NOT_READY);
  const HANDLE h = CreateFileA("\\\\.\\A:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const std::string data(4 * kSector, 'w');
  DWORD written = 0;
  EXPECT_EQ(WriteFile(h, data.data(), 4 * kSector, &written, nullptr), FALSE);
  EXPECT_EQ(GetLastError(), kWriteFault);
  EXPECT_EQ(written, 2 * kSector);
  std::array<unsigned char, kDiskGeometrySize> g{};
  DWORD n = 0;
  auto askGeometry = [&] {
    return DeviceIoControl(h, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, g.data(), kDiskGeometrySize, &n, nullptr);
  };
  EXPECT_EQ(askGeometry(), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
  EXPECT_EQ(askGeometry(), TRUE) << "the fault fired once";
  CloseHandle(h);
  const std::string after = drive_->ReadHostFile("a.img");
  // Of the 2048 bytes sent, the first 1024 are in the image; the other 18 of its 20 sectors still
  // hold zeros.
  EXPECT_EQ(after.substr(0, 2 * kSector), std::string(2 * kSector, 'w'));
  EXPECT_EQ(after.substr(2 * kSector), std::string(18 * kSector, '\0'));
}

// A failing open makes, opens and empties nothing; a failing truncation,
// by SetEndOfFile or by an open that empties the file, leaves its bytes.
TEST_F(FaultsTest, OpensAndTruncationsFailOnDemand) {
  ASSERT_TRUE(drive_->WriteHostFile("a.bin", "12345"));
  testing::FailNthCall(FaultCall::CreateFileA, "T:\\new.bin", 1, kWriteFault);
  EXPECT_EQ(CreateFileA("T:\\new.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), kWriteFault);
  EXPECT_EQ(GetFileAttributesA("T:\\new.bin"), INVALID_FILE_ATTRIBUTES);

  // Emptying an existing file during an open counts as a SetEndOfFile call, so this fault makes
  // the CREATE_ALWAYS open fail.
  testing::FailNthCall(FaultCall::SetEndOfFile, "T:\\a.bin", 1, kWriteFault);
  EXPECT_EQ(CreateFileA("T:\\a.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), kWriteFault);
  EXPECT_EQ(drive_->ReadHostFile("a.bin"), "12345");

  const HANDLE h = CreateFileA("T:\\a.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_NE(SetFilePointer(h, 2, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  testing::FailNthCall(FaultCall::SetEndOfFile, "T:", 1, kWriteFault);
  // The failed call leaves the file position at 2, so the same call repeated cuts the file to
  // "12".
  EXPECT_EQ(SetEndOfFile(h), FALSE);
  EXPECT_EQ(GetLastError(), kWriteFault);
  EXPECT_EQ(SetEndOfFile(h), TRUE); // the fault fired once
  CloseHandle(h);
  EXPECT_EQ(drive_->ReadHostFile("a.bin"), "12");
  EXPECT_EQ(testing::PendingFaults(), 0u);
}

// The fixture relies on this reset to keep a fault that never fired from reaching the next test.
TEST_F(FaultsTest, ThePlatformResetDisarmsEverything) {
  testing::FailNthCall(FaultCall::WriteFile, "T:", 1, kWriteFault);
  testing::FailNthCall(FaultCall::MoveFileExA, "T:", 1, kWriteFault);
  ASSERT_EQ(testing::PendingFaults(), 2u);
  testing::ResetPlatformState();
  EXPECT_EQ(testing::PendingFaults(), 0u);
}

// A drive of a small file system: its files hold no more than its room, a
// write past it keeps what fits and fails as a full disk does, a file
// deleted gives its room back, and nothing of another drive is linked or
// renamed into it.
TEST_F(FaultsTest, ASmallDriveTakesNoMoreThanItsRoom) {
  testing::LimitDriveRoom('U', other_->hostRoot(), 10);
  std::uint64_t left = 0, total = 0, free = 0;
  ASSERT_TRUE(GetDiskFreeSpaceExA("U:\\", &left, &total, &free));
  EXPECT_EQ(left, 10u);
  EXPECT_EQ(total, 10u);
  EXPECT_EQ(WriteOnce("U:\\a.bin", "123456").first, TRUE);
  DWORD written = 0;
  // The first file took 6 of the 10 bytes, so 4 of these 8 fit: they stay in the file although the
  // call fails.
  EXPECT_EQ(WriteOnce("U:\\b.bin", "abcdefgh", &written), (std::pair<BOOL, DWORD>{FALSE, ERROR_DISK_FULL}));
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(other_->ReadHostFile("b.bin"), "abcd");
  ASSERT_TRUE(GetDiskFreeSpaceExA("U:\\", &left, &total, &free));
  EXPECT_EQ(left, 0u);
  // Writing over what a file holds takes no room.
  EXPECT_EQ(WriteOnce("U:\\a.bin", "ABC").first, TRUE);
  EXPECT_EQ(other_->ReadHostFile("a.bin"), "ABC456");
  ASSERT_TRUE(DeleteFileA("U:\\b.bin"));
  // Deleting b.bin gave back its 4 bytes, which this file uses up exactly.
  EXPECT_EQ(WriteOnce("U:\\c.bin", "wxyz").first, TRUE);
  EXPECT_EQ(WriteOnce("T:\\big.bin", std::string(100, 'x')).first, TRUE) << "another drive has its own room";
  EXPECT_EQ(CreateHardLinkA("U:\\big.bin", "T:\\big.bin"), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  // Without MOVEFILE_COPY_ALLOWED a move between the two drives is refused outright. With the flag
  // it becomes a copy, which fails because 100 bytes find no room, and the source has to survive.
  EXPECT_EQ(MoveFileExA("T:\\big.bin", "U:\\big.bin", 0), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  EXPECT_EQ(MoveFileExA("T:\\big.bin", "U:\\big.bin", MOVEFILE_COPY_ALLOWED), FALSE) << "no room for a copy";
  EXPECT_FALSE(other_->ReadHostFile("a.bin").empty());
  EXPECT_EQ(drive_->ReadHostFile("big.bin"), std::string(100, 'x'));
  // The room limit goes away together with the armed faults.
  testing::ResetFaults();
  EXPECT_EQ(WriteOnce("U:\\d.bin", std::string(100, 'x')).first, TRUE) << "the limit is lifted";
}

} // namespace
} // namespace qorv::plat
