/*
 * Checks how drive letters answer questions about volumes: which letters exist, what type a root
 * path has, and what volume information and free space come back. Every test starts from reset
 * process state with a folder-backed drive T: and maps further drives beside it. Failing calls are
 * judged by the return value together with the last error, so the error is cleared before them.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "platform/volumes.h"

namespace qorv::plat {
namespace {

class VolumesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    drive_ = std::make_unique<testing::TempDrive>('T');
  }
  // The drive is destroyed before the state is reset, the reverse of the order in SetUp.
  void TearDown() override {
    drive_.reset();
    ResetProcessStateForTest();
  }
  void Map(char letter, DriveKind kind, bool removable = false) {
    DriveMapping d;
    d.letter = letter;
    d.kind = kind;
    d.hostPath = "/img/x.img";
    d.removable = removable;
    testing::MapDrive(d);
  }
  std::unique_ptr<testing::TempDrive> drive_;
};

TEST_F(VolumesTest, LogicalDrivesAreTheMappedLetters) {
  // The reset also drops the fixture's T: mapping; the host folder behind it lives on in drive_
  // and is mapped again below.
  testing::ResetConfiguration();
  EXPECT_EQ(GetLogicalDrives(), 1u << 25); // only Z:
  Map('A', DriveKind::Floppy);
  testing::MapFolderDrive('T', drive_->hostRoot());
  // Bit n stands for the letter 'A' + n, so A is bit 0, T is bit 19 and Z is bit 25.
  EXPECT_EQ(GetLogicalDrives(), (1u << 0) | (1u << 19) | (1u << 25));
}

TEST_F(VolumesTest, DriveTypesFollowTheDriveKinds) {
  Map('A', DriveKind::Floppy);
  Map('E', DriveKind::Disk, true);
  Map('H', DriveKind::Disk);
  Map('N', DriveKind::Remote);
  Map('R', DriveKind::Cdrom);
  // The types are 1 for no such root, 2 removable, 3 fixed, 4 remote and 5 CD-ROM. E: and H:
  // differ only in the removable flag, which turns 3 into 2. A subfolder is not a root and gives
  // 1.
  struct Case {
    const char* root;
    unsigned type;
  } cases[] = {{"Q:\\", 1}, {"A:\\", 2}, {"E:\\", 2}, {"H:\\", 3}, {"T:\\", 3}, {"t:", 3},
               {"\\\\.\\T:\\", 3}, {"N:\\", 4}, {"R:\\", 5}, {"T:\\sub\\", 1}, {"", 3}};
  for (const Case& c : cases) EXPECT_EQ(GetDriveTypeA(c.root), c.type) << c.root;
}

TEST_F(VolumesTest, VolumeInformationOfFolderDrives) {
  std::string label;
  std::string fs;
  DWORD serial = 0;
  DWORD maxLen = 0;
  DWORD flags = 0;
  ASSERT_EQ(GetVolumeInformationA("T:\\", &label, &serial, &maxLen, &flags, &fs), TRUE);
  const std::string& root = drive_->hostRoot();
  EXPECT_EQ(label, root.substr(root.rfind('/') + 1)); // the folder's own name
  EXPECT_EQ(flags & FILE_READ_ONLY_VOLUME, 0u);
  EXPECT_NE(flags & FILE_CASE_PRESERVED_NAMES, 0u);
  EXPECT_GT(maxLen, 0u);
  EXPECT_FALSE(fs.empty());
  // The device-prefixed path names the same volume, so the serial has to repeat. The null pointers
  // show that a caller may leave out results it does not want.
  DWORD serialAgain = 0;
  ASSERT_EQ(GetVolumeInformationA("\\\\.\\T:\\", nullptr, &serialAgain, nullptr, nullptr, nullptr), TRUE);
  EXPECT_EQ(serialAgain, serial);

  // The host folder is the one behind T:, so the read-only flag can only come from the mapping.
  testing::MapFolderDrive('R', drive_->hostRoot(), true);
  ASSERT_EQ(GetVolumeInformationA("R:\\", nullptr, nullptr, nullptr, &flags, nullptr), TRUE);
  EXPECT_NE(flags & FILE_READ_ONLY_VOLUME, 0u);

  Map('A', DriveKind::Floppy);
  testing::MapFolderDrive('M', drive_->Host("missing"));
  // Error 3 is an unknown drive, 21 a known drive that is not ready, and 123 a path that is not a
  // root with its closing backslash. GetDriveTypeA is less strict and accepts "t:".
  struct Case {
    const char* root;
    DWORD error;
  } cases[] = {{"Q:\\", 3}, {"A:\\", 21}, {"M:\\", 21}, {"T:", 123}, {"T:\\sub\\", 123}};
  for (const Case& c : cases) {
    // Cleared in each round, or the code left by the previous case could pass for this one.
    SetLastError(0);
    EXPECT_EQ(GetVolumeInformationA(c.root, nullptr, nullptr, nullptr, &flags, nullptr), FALSE) << c.root;
    EXPECT_EQ(GetLastError(), c.error) << c.root;
  }

  // A device drive's volume comes from the raw device code once it is there.
  SetDeviceVolumeHook([](const DriveMapping& d, VolumeInformation& out) {
    out.label = std::string("FLOPPY ") + d.letter;
    out.flags = FILE_READ_ONLY_VOLUME;
    return TRUE;
  });
  // The same root gave error 21 above; with the hook in place it succeeds.
  ASSERT_EQ(GetVolumeInformationA("A:\\", &label, nullptr, nullptr, &flags, nullptr), TRUE);
  EXPECT_EQ(label, "FLOPPY A");
  EXPECT_EQ(flags, FILE_READ_ONLY_VOLUME);
}

TEST_F(VolumesTest, FreeSpaceFromTheHostFileSystem) {
  std::uint64_t available = 0;
  std::uint64_t total = 0;
  std::uint64_t free = 0;
  ASSERT_EQ(GetDiskFreeSpaceExA("T:\\", &available, &total, &free), TRUE);
  EXPECT_GT(total, 0u);
  // The space available to the caller may be smaller than the free space, since a host file system
  // can hold blocks in reserve.
  EXPECT_LE(available, free);
  EXPECT_LE(free, total);
  ASSERT_TRUE(drive_->MakeHostFolder("sub"));
  std::uint64_t totalSub = 0;
  // The folder was made as "sub", so this also needs a lookup that ignores case. Unlike the volume
  // query, the free space query takes a subfolder.
  ASSERT_EQ(GetDiskFreeSpaceExA("T:\\SUB\\", nullptr, &totalSub, nullptr), TRUE);
  EXPECT_EQ(totalSub, total);

  DWORD perCluster = 0;
  DWORD sector = 0;
  DWORD freeClusters = 0;
  DWORD clusters = 0;
  ASSERT_EQ(GetDiskFreeSpaceA("T:\\", &perCluster, &sector, &freeClusters, &clusters), TRUE);
  EXPECT_EQ(sector, 512u);
  EXPECT_GE(perCluster, 1u);
  EXPECT_LE(freeClusters, clusters);

  DriveMapping d;
  d.letter = 'S';
  d.hostPath = drive_->hostRoot();
  // Overrides the 512 bytes that T: reports without a sector size of its own.
  d.sectorSize = 1024;
  testing::MapDrive(d);
  ASSERT_EQ(GetDiskFreeSpaceA("S:\\", nullptr, &sector, nullptr, nullptr), TRUE);
  EXPECT_EQ(sector, 1024u);

  SetLastError(0);
  EXPECT_EQ(GetDiskFreeSpaceExA("Q:\\", &available, nullptr, nullptr), FALSE);
  EXPECT_EQ(GetLastError(), 3u);
}

} // namespace
} // namespace qorv::plat
