/*
 * Checks the probes that tell whether a folder can be written, a file read or an entry used, and
 * the filter that keeps valid locations. The fixture backs drive P: with a host folder, so a test
 * puts files there with Touch, passes Windows paths or paths relative to the program folder, and
 * looks at what is left through Names. A missing file or a folder that refuses writing comes back
 * as a state number while the result itself stays ok, so both are checked.
 */
#include "core/host_files.h"

#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/program_drive_fixture.h"
#include "platform/files.h"
#include "platform/testing/temp_drive.h"

namespace qorv {
namespace {

using HostFilesTest = testing::ProgramDriveTest;

TEST_F(HostFilesTest, AWritableFolderIsProbedAndLeftUnchanged) {
  int state = -1;
  std::string probe;
  ASSERT_TRUE(TestFolderWritable(ctx, Win("Images"), &state, &probe).ok());
  EXPECT_EQ(state, kFolderWritable);
  EXPECT_EQ(probe, Win("Images\\_ZADOR_.TMP"));
  // The probe creates a real file and has to delete it again, so the folder is empty afterwards.
  EXPECT_TRUE(Names("Images").empty());

  // The probe name and the name followed by "_" are taken: the next one is used.
  Touch("Images/_ZADOR_.TMP");
  // Lower case on the host, yet it still blocks _ZADOR__.TMP, since names on the drive match in
  // either case. The third name tried, with a 1 added, is free.
  Touch("Images/_zador__.tmp");
  // The folder is given with its closing backslash this time; the probe path must not get a second
  // one.
  ASSERT_TRUE(TestFolderWritable(ctx, Win("Images\\"), &state, &probe).ok());
  EXPECT_EQ(state, kFolderWritable);
  EXPECT_EQ(probe, Win("Images\\_ZADOR__1.TMP"));
  EXPECT_EQ(Names("Images"), (std::vector<std::string>{"_ZADOR_.TMP", "_zador__.tmp"}));

  // A relative folder lies below the program folder.
  ASSERT_TRUE(TestFolderWritable(ctx, "Images", &state, &probe).ok());
  EXPECT_EQ(probe, Win("Images\\_ZADOR__1.TMP"));
}

TEST_F(HostFilesTest, FoldersThatCannotBeWritten) {
  plat::testing::TempDrive readOnly('R', true);
  ASSERT_TRUE(readOnly.MakeHostFolder("Banks"));
  int state = -1;
  ASSERT_TRUE(TestFolderWritable(ctx, "R:\\Banks\\", &state).ok());
  EXPECT_EQ(state, kFolderReadOnlyVolume);
  EXPECT_EQ(readOnly.ReadHostFile("Banks/_ZADOR_.TMP"), "");

  // Drive Q: does not exist, while the next case has a drive but no such folder. Both end in the
  // same state.
  ASSERT_TRUE(TestFolderWritable(ctx, "Q:\\Unmapped\\", &state).ok());
  EXPECT_EQ(state, kFolderNotAvailable) << "no volume information";
  ASSERT_TRUE(TestFolderWritable(ctx, Win("Missing\\"), &state).ok());
  EXPECT_EQ(state, kFolderNotAvailable) << "the probe cannot be created";
}

TEST_F(HostFilesTest, NoFreeProbeName) {
  Touch("Images/_ZADOR_.TMP");
  Touch("Images/_ZADOR__.TMP");
  // With the two names above, these are the 1002 names that the probe may try. All are taken, so
  // it gives up and must leave every one of them in place.
  for (int i = 1; i <= 1000; ++i) Touch("Images/_ZADOR__" + std::to_string(i) + ".TMP");
  int state = -1;
  ASSERT_TRUE(TestFolderWritable(ctx, Win("Images"), &state).ok());
  EXPECT_EQ(state, kFolderNoProbeName);
  EXPECT_EQ(Names("Images").size(), 1002u);
}

TEST_F(HostFilesTest, ProbingFilesForReading) {
  Touch("Images/A.EB1");
  // The attempt number tells which open worked: 0 for the first, 1 for the second with wider
  // sharing, 2 for neither.
  int attempt = -1;
  ASSERT_TRUE(ProbeFileReadable(ctx, Win("Images\\A.EB1"), &attempt).ok());
  EXPECT_EQ(attempt, 0);
  ASSERT_TRUE(ProbeFileReadable(ctx, "Images\\A.EB1", &attempt).ok());
  EXPECT_EQ(attempt, 0) << "relative to the program folder";
  ASSERT_TRUE(ProbeFileReadable(ctx, Win("Images\\B.EB1"), &attempt).ok());
  EXPECT_EQ(attempt, 2) << "missing is no failure";

  // Open for writing elsewhere: read sharing alone is refused, full sharing works.
  const plat::HANDLE writer = plat::CreateFileA(Win("Images\\A.EB1"), plat::GENERIC_WRITE, 7,
                                                nullptr, plat::OPEN_EXISTING, 0, 0);
  ASSERT_NE(writer, plat::INVALID_HANDLE_VALUE);
  ASSERT_TRUE(ProbeFileReadable(ctx, Win("Images\\A.EB1"), &attempt).ok());
  EXPECT_EQ(attempt, 1);
  // Closed here because the fixture's TearDown compares the number of open handles with that at
  // the start.
  plat::CloseHandle(writer);
}

TEST_F(HostFilesTest, RawDrivesAreOpenedWithDriveSharing) {
  std::vector<plat::DeviceOpenRequest> seen;
  plat::SetDeviceOpenHook([&](const plat::DeviceOpenRequest& r) {
    seen.push_back(r);
    // A failed open reports its cause through the last error, so the hook sets one before it
    // returns the invalid handle.
    plat::SetLastError(plat::ERROR_NOT_READY);
    return plat::INVALID_HANDLE_VALUE;
  });
  int attempt = -1;
  ASSERT_TRUE(ProbeFileReadable(ctx, "\\\\.\\A:", &attempt).ok());
  EXPECT_EQ(attempt, 2);
  // Both attempts reach the hook and fail, which gives attempt 2. For a drive they use the same
  // share mode, unlike the two attempts on a file.
  ASSERT_EQ(seen.size(), 2u);
  for (const plat::DeviceOpenRequest& r : seen) {
    EXPECT_EQ(r.shareMode, kDriveShareMode);
    EXPECT_EQ(r.flagsAndAttributes, plat::FILE_FLAG_WRITE_THROUGH);
    EXPECT_EQ(r.desiredAccess, plat::GENERIC_READ);
  }
  // Seven characters name a path on the drive, not the drive.
  seen.clear();
  ProbeFileReadable(ctx, "\\\\.\\A:\\", &attempt);
  EXPECT_TRUE(seen.empty());
}

TEST_F(HostFilesTest, ReadOnlyStates) {
  Touch("Images/W.EB1");
  Touch("Images/R.EB1");
  ASSERT_TRUE(plat::SetFileAttributesA(Win("Images\\R.EB1"), plat::FILE_ATTRIBUTE_READONLY));
  // 0 is a file that can be written, 1 a read-only one and 2 one that does not exist.
  EXPECT_EQ(GetFileReadOnlyState(ctx, Win("Images\\W.EB1")), 0);
  EXPECT_EQ(GetFileReadOnlyState(ctx, "Images\\R.EB1"), 1);
  EXPECT_EQ(GetFileReadOnlyState(ctx, Win("Images\\X.EB1")), 2);
}

TEST_F(HostFilesTest, EntryInfoByAttributes) {
  Touch("Images/PLAIN.EB1", "12345");
  // A leading dot makes an entry hidden on this drive.
  Touch("Images/.hidden");
  Touch("Images/SYS.EB1");
  Touch("Images/OFF.EB1");
  ASSERT_TRUE(drive_->MakeHostFolder("Hidden/.inner"));
  // The link's target is relative to the link's own folder, so it leads to the plain file above.
  // The entry is refused all the same, for being a link.
  ASSERT_EQ(symlink("PLAIN.EB1", drive_->Host("QORV/Images/LINK.EB1").c_str()), 0);
  // The host file system has no system or offline attribute, so these two are laid over the files.
  ASSERT_TRUE(plat::testing::SetAttributeOverlay(Win("Images\\SYS.EB1"), plat::FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(plat::testing::SetAttributeOverlay(Win("Images\\OFF.EB1"), plat::FILE_ATTRIBUTE_OFFLINE));
  struct Case {
    std::string path;
    int usable;
    std::int32_t reason;
  } cases[] = {
      {Win("Images\\PLAIN.EB1"), 1, kEntryUsable}, {Win("Images\\.hidden"), 0, kEntryHidden},
      {Win("Images\\SYS.EB1"), 0, kEntrySystem},   {Win("Images\\OFF.EB1"), 0, kEntryOffline},
      {Win("Images\\LINK.EB1"), 0, kEntryReparsePoint}, {Win("Images\\NONE.EB1"), 0, kEntryMissing},
      {"P:\\", 1, kEntryUsable}, {"P:\\Hidden\\.inner", 0, kEntryHidden},
  };
  for (const Case& c : cases) {
    std::int32_t reason = -1;
    // The reason is written for usable entries too, and no location is needed to get it.
    EXPECT_EQ(GetFileEntryInfo(ctx, c.path, &reason, nullptr), c.usable) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
  }

  LocationRecord loc = NewLocation(ctx);
  ASSERT_EQ(GetFileEntryInfo(ctx, "Images\\PLAIN.EB1", nullptr, &loc), 1);
  EXPECT_EQ(loc.name, "PLAIN.EB1");
  EXPECT_EQ(loc.fullPath, Win("Images\\PLAIN.EB1"));
  EXPECT_EQ(loc.imageType, -2);
  EXPECT_EQ(loc.status, 1);
  // The five bytes written by Touch; the high half of the size stays 0.
  EXPECT_EQ(loc.sizeLow, 5u);
  EXPECT_EQ(loc.sizeHigh, 0u);
  EXPECT_GE(loc.modified.wYear, 2020);

  LocationRecord missing = NewLocation(ctx);
  EXPECT_EQ(GetFileEntryInfo(ctx, Win("Images\\NONE.EB1"), nullptr, &missing), 0);
  // For an entry that cannot be used, the location's status carries the reason, and its name is
  // still filled in.
  EXPECT_EQ(missing.status, kEntryMissing);
  EXPECT_EQ(missing.name, "NONE.EB1");
  EXPECT_EQ(missing.modified.wYear, 1900);
}

TEST_F(HostFilesTest, KeepValidLocations) {
  LocationList list(4, NewLocation(ctx));
  const std::int32_t statuses[] = {1, 4, 1, 8};
  for (std::size_t i = 0; i < list.size(); ++i) {
    list[i].status = statuses[i];
    list[i].name = std::to_string(i);
  }
  int count = -1;
  // Only status 1 is kept, so the first and third locations remain, in their old order.
  ASSERT_TRUE(KeepValidLocations(ctx, list, &count).ok());
  EXPECT_EQ(count, 2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "0");
  EXPECT_EQ(list[1].name, "2");

  // With no valid location the count is 0 but the list keeps both entries, so a caller must go by
  // the count and not by the list's size.
  LocationList none(2, NewLocation(ctx));
  none[0].status = 5;
  ASSERT_TRUE(KeepValidLocations(ctx, none, &count).ok());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(none.size(), 2u) << "left as it was";
}

} // namespace
} // namespace qorv
