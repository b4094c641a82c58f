/*
 * Runs the host file helpers against a temporary program drive: probing folders and files for
 * access, reading attributes, byte ranges and sizes, and listing subfolders. The tests place files
 * with Touch or with host calls below QORV, then address the same files through Win paths; a path
 * without a drive must resolve below the program folder. Answers come back through out parameters,
 * while the returned record tells of failure. Many out values therefore start at something the
 * call must overwrite, so a value that was never written shows up.
 */
#include "catalogue/image_types.h"
#include "files/folder_probe.h"
#include "files/host_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/program_drive_fixture.h"
#include "media/medium.h"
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
  // The probe file is created for real and removed again, so the folder must be empty afterwards.
  EXPECT_TRUE(Names("Images").empty());

  // The probe name and the name followed by "_" are taken: the next one is used.
  Touch("Images/_ZADOR_.TMP");
  // Names are compared without regard to case: this lower-case file still blocks _ZADOR__.TMP,
  // which moves the probe on to the number 1.
  Touch("Images/_zador__.tmp");
  ASSERT_TRUE(TestFolderWritable(ctx, Win("Images\\"), &state, &probe).ok());
  EXPECT_EQ(state, kFolderWritable);
  EXPECT_EQ(probe, Win("Images\\_ZADOR__1.TMP"));
  // Only the probe itself is deleted; the two files that were in its way survive.
  EXPECT_EQ(Names("Images"), (std::vector<std::string>{"_ZADOR_.TMP", "_zador__.tmp"}));

  // A relative folder lies below the program folder.
  ASSERT_TRUE(TestFolderWritable(ctx, "Images", &state, &probe).ok());
  EXPECT_EQ(probe, Win("Images\\_ZADOR__1.TMP"));
}

TEST_F(HostFilesTest, FoldersThatCannotBeWritten) {
  plat::testing::TempDrive readOnly('R', true);
  ASSERT_TRUE(readOnly.MakeHostFolder("Banks"));
  int state = -1;
  // A folder that cannot be written is an answer, not a failure: the call returns ok and the state
  // carries the finding. Callers have to look at both.
  ASSERT_TRUE(TestFolderWritable(ctx, "R:\\Banks\\", &state).ok());
  EXPECT_EQ(state, kFolderReadOnlyVolume);
  EXPECT_EQ(readOnly.ReadHostFile("Banks/_ZADOR_.TMP"), "");

  // Two different causes give the same state: drive Q has no volume to ask, while the missing
  // folder lies on a good volume and fails only when the probe is created.
  ASSERT_TRUE(TestFolderWritable(ctx, "Q:\\Unmapped\\", &state).ok());
  EXPECT_EQ(state, kFolderNotAvailable) << "no volume information";
  ASSERT_TRUE(TestFolderWritable(ctx, Win("Missing\\"), &state).ok());
  EXPECT_EQ(state, kFolderNotAvailable) << "the probe cannot be created";
}

TEST_F(HostFilesTest, NoFreeProbeName) {
  Touch("Images/_ZADOR_.TMP");
  Touch("Images/_ZADOR__.TMP");
  // Takes every numbered name up to 1000. With the two names above, that makes the 1002 files
  // counted below, and the search gives up instead of trying 1001.
  for (int i = 1; i <= 1000; ++i) Touch("Images/_ZADOR__" + std::to_string(i) + ".TMP");
  int state = -1;
  ASSERT_TRUE(TestFolderWritable(ctx, Win("Images"), &state).ok());
  EXPECT_EQ(state, kFolderNoProbeName);
  EXPECT_EQ(Names("Images").size(), 1002u);
}

TEST_F(HostFilesTest, ProbingFilesForReading) {
  Touch("Images/A.EB1");
  // The attempt number tells which open worked: 0 for the first, with read sharing alone, 1 for
  // the second, with full sharing, and 2 when neither did.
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
  plat::CloseHandle(writer);
}

TEST_F(HostFilesTest, RawDrivesAreOpenedWithDriveSharing) {
  std::vector<plat::DeviceOpenRequest> seen;
  // Refuses every device open, so that both attempts are made and recorded; hence two requests and
  // attempt 2.
  plat::SetDeviceOpenHook([&](const plat::DeviceOpenRequest& r) {
    seen.push_back(r);
    plat::SetLastError(plat::ERROR_NOT_READY);
    return plat::INVALID_HANDLE_VALUE;
  });
  int attempt = -1;
  ASSERT_TRUE(ProbeFileReadable(ctx, "\\\\.\\A:", &attempt).ok());
  EXPECT_EQ(attempt, 2);
  ASSERT_EQ(seen.size(), 2u);
  // Unlike a file, a raw drive gets the same share mode on both attempts.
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
  // Three results, so the value must not be used as a yes or no: 0 is writable, 1 is read-only and
  // 2 is a file that is not there.
  EXPECT_EQ(GetFileReadOnlyState(ctx, Win("Images\\W.EB1")), 0);
  EXPECT_EQ(GetFileReadOnlyState(ctx, "Images\\R.EB1"), 1);
  EXPECT_EQ(GetFileReadOnlyState(ctx, Win("Images\\X.EB1")), 2);
}

TEST_F(HostFilesTest, EntryInfoByAttributes) {
  Touch("Images/PLAIN.EB1", "12345");
  Touch("Images/.hidden");
  Touch("Images/SYS.EB1");
  Touch("Images/OFF.EB1");
  ASSERT_TRUE(drive_->MakeHostFolder("Hidden/.inner"));
  // The link and the dot names get their attribute from the host entry itself; system and offline
  // are laid over ordinary files by the two calls that follow.
  ASSERT_EQ(symlink("PLAIN.EB1", drive_->Host("QORV/Images/LINK.EB1").c_str()), 0);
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
    // Set afresh for each case, so that a reason left over from the case before cannot pass.
    std::int32_t reason = -1;
    EXPECT_EQ(GetFileEntryInfo(ctx, c.path, &reason, nullptr), c.usable) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
  }

  LocationRecord loc = NewLocation(ctx);
  // Reason and location are both optional; the table above passed no location, this call passes no
  // reason. The relative path must come back completed in fullPath.
  ASSERT_EQ(GetFileEntryInfo(ctx, "Images\\PLAIN.EB1", nullptr, &loc), 1);
  EXPECT_EQ(loc.name, "PLAIN.EB1");
  EXPECT_EQ(loc.fullPath, Win("Images\\PLAIN.EB1"));
  EXPECT_EQ(loc.imageType, kImageTypeNone);
  EXPECT_EQ(loc.status, 1);
  EXPECT_EQ(loc.sizeLow, 5u);
  EXPECT_EQ(loc.sizeHigh, 0u);
  EXPECT_GE(loc.modified.wYear, 2020);

  LocationRecord missing = NewLocation(ctx);
  // A missing file still fills the record: the name is taken from the path, the status holds the
  // reason, and the modified year is 1900.
  EXPECT_EQ(GetFileEntryInfo(ctx, Win("Images\\NONE.EB1"), nullptr, &missing), 0);
  EXPECT_EQ(missing.status, kEntryMissing);
  EXPECT_EQ(missing.name, "NONE.EB1");
  EXPECT_EQ(missing.modified.wYear, 1900);
}

TEST_F(HostFilesTest, KeepValidLocations) {
  LocationList list(4, NewLocation(ctx));
  // Only status 1 counts as valid, so entries 0 and 2 remain, in their old order.
  const std::int32_t statuses[] = {1, 4, 1, 8};
  for (std::size_t i = 0; i < list.size(); ++i) {
    list[i].status = statuses[i];
    list[i].name = std::to_string(i);
  }
  int count = -1;
  ASSERT_TRUE(KeepValidLocations(ctx, list, &count).ok());
  EXPECT_EQ(count, 2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "0");
  EXPECT_EQ(list[1].name, "2");

  LocationList none(2, NewLocation(ctx));
  none[0].status = 5;
  // With no valid entry the count is 0 but the list is not emptied. Callers must go by the count,
  // since the list still holds the invalid entries.
  ASSERT_TRUE(KeepValidLocations(ctx, none, &count).ok());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(none.size(), 2u) << "left as it was";
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// Adds a file of 40 bytes in which each byte equals its offset, so the expected content of a range
// follows from its start: buffer[k] is first + k.
class HostReadTest : public testing::ProgramDriveTest {
protected:
  void SetUp() override {
    testing::ProgramDriveTest::SetUp();
    std::string bytes;
    for (int i = 0; i < 40; ++i) bytes.push_back(static_cast<char>(i));
    Touch("Images/DATA.BIN", bytes);
  }
};

TEST_F(HostReadTest, ReadingARange) {
  // The filler 0xEE is neither file data nor zero, which keeps untouched bytes apart from zeroed
  // ones.
  std::vector<std::uint8_t> buffer(64, 0xEE);
  std::uint64_t got = 0;
  // Both ends of the range are included: 16 to 31 is 16 bytes.
  ASSERT_TRUE(ReadFileRange(ctx, kImageTypeNone, Win("Images\\DATA.BIN"), nullptr, 16, 31, buffer, &got).ok());
  EXPECT_EQ(got, 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(buffer[static_cast<std::size_t>(i)], 16 + i);
  EXPECT_EQ(buffer[16], 0xEE) << "nothing past the range is touched";

  // A short read is no failure, and the rest of the range is zeroed.
  std::fill(buffer.begin(), buffer.end(), 0xEE);
  // Asks for 20 bytes, 30 to 49, of which the file has 10. Bytes 30 to 39 fill buffer[0] to
  // buffer[9], buffer[10] to buffer[19] become zero, and buffer[20] lies outside the range.
  ASSERT_TRUE(ReadFileRange(ctx, kImageTypeNone, "Images\\DATA.BIN", nullptr, 30, 49, buffer, &got).ok());
  EXPECT_EQ(got, 10u);
  EXPECT_EQ(buffer[9], 39);
  for (std::size_t i = 10; i < 20; ++i) EXPECT_EQ(buffer[i], 0) << i;
  EXPECT_EQ(buffer[20], 0xEE);
}

// A range of an HxC image that runs past its data holds every byte up to
// the data's end; only what lies beyond it is zero.
TEST_F(HostReadTest, ARangePastTheDataOfAnHxcImage) {
  constexpr std::uint32_t kSize = 819200, kTrack = 10240;
  std::vector<std::uint8_t> plain(kSize);
  // Multiplying by 7 alone would repeat every 256 bytes and make all 512-byte blocks alike. Adding
  // i / 512 makes neighbouring blocks differ, so a misplaced block is noticed.
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + i / 512);
  MediumHandle h;
  InitMediumHandle(ctx, &h);
  // The handle carries the image type into OpenMedium and WriteMedium, so it is set before the
  // open.
  h.imageType = kImageTypeEmaxIHxcImage;
  const plat::HANDLE os = OpenMedium(ctx, Win("Images\\A.HFE"), plat::GENERIC_READ | plat::GENERIC_WRITE, 0,
                                     nullptr, plat::CREATE_ALWAYS, plat::FILE_ATTRIBUTE_NORMAL, 0, &h);
  ASSERT_NE(os, plat::INVALID_HANDLE_VALUE);
  plat::DWORD done = 0;
  ASSERT_TRUE(WriteMedium(ctx, os, plain.data(), kSize, &done, nullptr, &h)) << h.lastResult.text;
  // The medium was opened with share mode 0, so it must be closed before ReadFileRange can open
  // the same file.
  ASSERT_TRUE(CloseMedium(ctx, os, &h));

  // Starts at 808959, one byte before the last 10240-byte stretch, and ends at 819209, ten bytes
  // past the data. The read thus crosses a boundary, takes the whole last stretch (10241 bytes in
  // all) and leaves 10 bytes to be zeroed.
  const std::uint64_t first = kSize - kTrack - 1;
  std::vector<std::uint8_t> buffer(kTrack + 11, 0xEE);
  std::uint64_t got = 0;
  ASSERT_TRUE(ReadFileRange(ctx, kImageTypeEmaxIHxcImage, Win("Images\\A.HFE"), nullptr, first, first + buffer.size() - 1, buffer, &got)
                  .ok());
  EXPECT_EQ(got, kTrack + 1u);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + kTrack + 1, plain.begin() + static_cast<std::ptrdiff_t>(first)));
  EXPECT_TRUE(std::all_of(buffer.begin() + kTrack + 1, buffer.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(HostReadTest, RangeFailures) {
  std::vector<std::uint8_t> buffer(8, 0xEE);
  ResultRecord r = ReadFileRange(ctx, kImageTypeNone, Win("Images\\NONE.BIN"), nullptr, 0, 7, buffer);
  EXPECT_EQ(r.code, 618);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "Problem opening file " + Win("Images\\NONE.BIN") + ". Reasoncode is 2.");
  EXPECT_EQ(buffer[0], 0) << "no stale bytes after a failure";

  // A range the buffer cannot hold, or one that ends before it starts, is refused.
  EXPECT_EQ(ReadFileRange(ctx, kImageTypeNone, Win("Images\\DATA.BIN"), nullptr, 0, 8, buffer).code, kReadRangeExceedsBuffer.code);
  // 5 to 4 gives a length of 4 - 5 + 1 = 0, which a check on length alone would let through.
  EXPECT_EQ(ReadFileRange(ctx, kImageTypeNone, Win("Images\\DATA.BIN"), nullptr, 5, 4, buffer).code, kReadRangeExceedsBuffer.code);

  FolderPrefs().extraFolders[1] = Win("Temp\\");
  LocationRecord source = NewLocation(ctx);
  // The outer blanks are trimmed for the file name while the inner one stays; the number then goes
  // between _t and _.tmp.
  source.name = " bank one ";
  EXPECT_EQ(GetTemporaryCopyPath(ctx, source, 3), Win("Temp\\bank one_t3_.tmp"));
  r = ReadTemporaryFileRange(ctx, source, 3, 0, 7, buffer);
  EXPECT_EQ(r.code, 121);
  // Reason 3 is the Windows code for a path not found, where the missing file above gave 2, file
  // not found.
  EXPECT_EQ(r.text, "Problem opening temporary file " + Win("Temp\\bank one_t3_.tmp") +
                        ". Reasoncode is 3.");
  // A negative number goes into the name as it is, minus sign included.
  Touch("Temp/bank one_t-1_.tmp", "ABCDEFGH");
  ASSERT_TRUE(ReadTemporaryFileRange(ctx, source, -1, 2, 4, buffer).ok());
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 3), "CDE");
}

TEST_F(HostReadTest, SizesBeyondFourGigabytes) {
  // A sparse file of exactly 4 GiB, with a marker 16 bytes past the 4 GiB line.
  const std::string host = drive_->Host("QORV/Images/BIG.IMG");
  {
    FILE* f = std::fopen(host.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ftruncate(fileno(f), 4294967296LL), 0);
    std::fclose(f);
  }
  std::uint32_t low = 1;
  std::uint32_t high = 0;
  int fits = 1;
  ASSERT_TRUE(
      GetFileSizeChecked(ctx, nullptr, Win("Images\\BIG.IMG"), nullptr, 1, &low, &high, &fits).ok());
  // 4 GiB is 2^32, so the low half is 0 and the high half 1. Code that looked at the low half
  // alone would take this file for an empty one, which is what fits = 0 warns of.
  EXPECT_EQ(high, 1u);
  EXPECT_EQ(low, 0u);
  EXPECT_EQ(fits, 0);

  {
    // Opened with r+b because wb would cut the file back to nothing before the marker is written.
    FILE* f = std::fopen(host.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fseeko(f, 4294967296LL + 16, SEEK_SET), 0);
    std::fputs("MARK", f);
    std::fclose(f);
  }
  std::vector<std::uint8_t> buffer(4);
  // The offsets need 64 bits: cut to 32 they would become 16 to 19, which reads zeros from the
  // start of the sparse file instead of the marker.
  ASSERT_TRUE(ReadFileRange(ctx, kImageTypeNone, Win("Images\\BIG.IMG"), nullptr, 4294967296ull + 16,
                            4294967296ull + 19, buffer)
                  .ok());
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "MARK");

  // A location names the file when the path is not used.
  LocationRecord loc = NewLocation(ctx);
  loc.imageType = kImageTypeNone;
  loc.fullPath = Win("Images\\DATA.BIN");
  loc.name = "DATA.BIN";
  // The fifth argument chooses the source: 1 takes the path, as above, and 0 takes the location,
  // so the text "ignored" is never looked up.
  ASSERT_TRUE(GetFileSizeChecked(ctx, &loc, "ignored", nullptr, 0, &low, &high, &fits).ok());
  EXPECT_EQ(low, 40u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(fits, 1);
}

TEST_F(HostReadTest, SizeFailures) {
  std::uint32_t low = 7;
  std::uint32_t high = 7;
  int fits = 7;
  ResultRecord r =
      GetFileSizeChecked(ctx, nullptr, Win("Images\\NONE.IMG"), nullptr, 1, &low, &high, &fits);
  // A missing file has severity F, a locked one only E, and each has its own code. On the missing
  // file all three out values are set to 0.
  EXPECT_EQ(r.code, 1821);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Size of file can not be determined because file " + Win("Images\\NONE.IMG") +
                        " can not be found. QORV can not continue.");
  EXPECT_EQ(low, 0u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(fits, 0);

  // A file that is there but cannot be opened is no fatal matter.
  const plat::HANDLE locker = plat::CreateFileA(Win("Images\\DATA.BIN"), plat::GENERIC_READ, 0,
                                                nullptr, plat::OPEN_EXISTING, 0, 0);
  ASSERT_NE(locker, plat::INVALID_HANDLE_VALUE);
  r = GetFileSizeChecked(ctx, nullptr, Win("Images\\DATA.BIN"), nullptr, 1, &low, &high, &fits);
  plat::CloseHandle(locker);
  EXPECT_EQ(r.code, kSizeFileNotOpened.code);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "Problem opening file " + Win("Images\\DATA.BIN") + ". Reasoncode is 32.");
}

TEST_F(HostReadTest, PartitionsOfAnImage) {
  constexpr std::uint64_t kMiB = 1u << 20;
  const AddressScheme s = MakeCardImage("Images/CARD.IMG");

  std::vector<std::uint8_t> buffer(4);
  // The address scheme confines the read to one partition; the earlier tests pass nullptr and read
  // the file as a whole.
  ASSERT_TRUE(ReadFileRange(ctx, kImageTypeEmaxIHardDiskImage, Win("Images\\CARD.IMG"), &s, 2, 5, buffer).ok());
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "ART2");

  LocationRecord loc = NewLocation(ctx);
  loc.imageType = kImageTypeEmaxIHardDiskImage;
  loc.fullPath = Win("Images\\CARD.IMG");
  loc.name = "CARD.IMG";
  loc.addressScheme = s;
  std::uint32_t low = 0;
  std::uint32_t high = 9;
  int fits = 0;
  // The scheme inside the location is enough to get the partition's size, 1048576 bytes, instead
  // of that of the whole image.
  ASSERT_TRUE(GetFileSizeChecked(ctx, &loc, "", nullptr, 0, &low, &high, &fits).ok());
  EXPECT_EQ(low, kMiB) << "the partition's size";
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(fits, 1);
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

class ListFolderTest : public testing::ProgramDriveTest {
protected:
  // Lists a folder with the wanted special entries; names in list order.
  std::vector<std::string> List(std::string_view folder, const FolderKindArray& wanted, int rescan,
                                int previous, int drop, LocationList& list, int* count,
                                ResultRecord* result = nullptr) {
    // The returned strings are full paths, not the name fields. The image type is fixed, which
    // matters when the folder is empty: its working folder is then used.
    DeviceRecord device;
    device.path = "\\\\.\\P:";
    FolderKindArray slots{}, exists{}, listed{};
    ResultRecord r = ListFolder(ctx,
                                {.rescan = rescan,
                                 .previousCount = previous,
                                 .dropCount = drop,
                                 .wantedKinds = &wanted,
                                 .folder = folder,
                                 .device = device,
                                 .imageType = kImageTypeEmaxIBank,
                                 .progressShare = 1000,
                                 .progressFlag = 1},
                                list, count, &slots, &exists, &listed);
    // A caller that expects a failure passes result and judges it there; without it, a failure is
    // reported here.
    if (result != nullptr) *result = r;
    else EXPECT_TRUE(r.ok()) << r.text;
    std::vector<std::string> names;
    for (const LocationRecord& l : list) names.push_back(l.fullPath);
    return names;
  }
  static FolderKindArray Wanted(std::initializer_list<int> kinds) {
    FolderKindArray w{};
    for (int k : kinds) w[static_cast<std::size_t>(k)] = 1;
    return w;
  }
};

TEST_F(ListFolderTest, SpecialEntriesThenSortedSubfolders) {
  for (const char* d : {"Images/b", "Images/A", "Images/.hid"}) ASSERT_TRUE(drive_->MakeHostFolder(std::string("QORV/") + d));
  Touch("Images/FILE.EB1");
  LocationList list;
  int count = -1;
  const auto names = List(Win("Images"), Wanted({kFolderEntryUse, kFolderEntryParent}), 0, 0, 0, list, &count);
  EXPECT_EQ(names, (std::vector<std::string>{Win("Images\\"), Win(""), Win("Images\\.hid\\"),
                                             Win("Images\\A\\"), Win("Images\\b\\")}));
  // Has to stop the test when it fails, since the loop below indexes the list up to count.
  ASSERT_EQ(count, 5);
  // Special entries and subfolders share one numbering from 0. FILE.EB1 gets no entry, as only
  // folders are listed, while the hidden folder is kept and marked by its status.
  for (int i = 0; i < count; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)].slot, i);
  EXPECT_EQ(list[2].status, kEntryHidden);
  EXPECT_EQ(list[3].status, kEntryUsable);
  EXPECT_EQ(list[3].name, "A");
  EXPECT_EQ(list[3].imageType, kImageTypeNone);
  EXPECT_EQ(list[3].device.path, "\\\\.\\P:");
}

TEST_F(ListFolderTest, EmptyAndMissingFolders) {
  // Three old entries to begin with: a fresh listing must replace them, not add to them.
  LocationList list(3, NewLocation(ctx));
  int count = -1;
  EXPECT_EQ(List(Win("Images\\"), Wanted({}), 0, 0, 0, list, &count), std::vector<std::string>{});
  EXPECT_EQ(count, 0);
  EXPECT_EQ(List(Win("Images\\"), Wanted({kFolderEntryUse}), 0, 0, 0, list, &count),
            std::vector<std::string>{Win("Images\\")});
  EXPECT_EQ(count, 1);

  // No folder: the image type's working folder.
  FolderPrefs().typeFolders[1] = Win("Images\\");
  EXPECT_EQ(List("", Wanted({kFolderEntryUse}), 0, 0, 0, list, &count),
            std::vector<std::string>{Win("Images\\")});

  ResultRecord r;
  List(Win("Gone"), Wanted({}), 0, 0, 0, list, &count, &r);
  // The sentence matches the one from CollectFolderEntries, but the code is 1663 instead of 2332,
  // so the code tells which call refused.
  EXPECT_EQ(r.code, 1663);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Path " + Win("Gone\\") + " is not valid or does not exist.");
}

TEST_F(ListFolderTest, RescanKeepsTheSubfoldersOfThePreviousList) {
  LocationList list;
  // The first three stand for the old special entries, the last two for subfolders, in unsorted
  // order.
  for (const char* name : {"e1", "e2", "e3", "Z\\", "Y\\"}) {
    LocationRecord l = NewLocation(ctx);
    l.name = name;
    l.fullPath = Win(name);
    list.push_back(l);
  }
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Images/New")); // not read again
  int count = -1;
  // Of 5 previous entries the first 3 are dropped, leaving Z and Y. These are sorted, the newly
  // built folder entry goes in front, and all are numbered again from 0.
  EXPECT_EQ(List(Win("Images"), Wanted({kFolderEntryUse}), 1, 5, 3, list, &count),
            (std::vector<std::string>{Win("Images\\"), Win("Y\\"), Win("Z\\")}));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(list[2].slot, 2);

  // Nothing left of the old list, or no previous listing: no old entry stays.
  LocationList few(2, NewLocation(ctx));
  EXPECT_EQ(List(Win("Images"), Wanted({}), 1, 2, 2, few, &count), std::vector<std::string>{});
  EXPECT_EQ(count, 0);
  LocationList old(2, NewLocation(ctx));
  // A previous count of 0 discards both old entries even though the list holds them. The folder
  // New is on the disk but does not appear, so a rescan does not fall back to reading the folder.
  EXPECT_EQ(List(Win("Images"), Wanted({}), 1, 0, 0, old, &count), std::vector<std::string>{});
}

} // namespace
} // namespace qorv
