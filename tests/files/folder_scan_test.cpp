/*
 * Exercises CollectFolderEntries, which builds the special rows for a folder (the folder itself,
 * its drive root, its parent and so on), and the helpers that mark image types, match floppy types
 * and compare locations. Each folder test maps a temporary drive C, asks for entry kinds through
 * an array indexed by kind, and checks the list, the count and the per-kind arrays that come back.
 * The other tests work on records in memory. The fixture resets the process state around every
 * test, so none depends on another.
 */
#include <gtest/gtest.h>

#include "app/process_state.h"
#include "catalogue/image_types.h"
#include "files/folder_scan.h"
#include "media/location_compare.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"

namespace qorv {
namespace {

class FolderScan : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;
};

TEST_F(FolderScan, AllSevenEntriesInDisplayOrder) {
  plat::testing::TempDrive drive('C');
  ASSERT_TRUE(drive.MakeHostFolder("Data/Sub"));
  FolderKindArray wanted;
  wanted.fill(1);
  DeviceRecord device;
  device.path = "\\\\.\\C:";
  LocationList list, array;
  int count = 0;
  FolderKindArray slots{}, exists{}, listed{};
  const ResultRecord r = CollectFolderEntries(
      ctx, {.wanted = &wanted, .folder = "C:\\Data\\Sub", .device = device, .imageType = kImageTypeEmaxIFloppyImage},
      &list, &array, &count, &slots, &exists, &listed);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(count, 7);
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(list[0].fullPath, "C:\\Data\\Sub\\");
  EXPECT_EQ(list[3].fullPath, "C:\\Data\\Sub\\"); // previous: the folder itself
  EXPECT_EQ(list[4].status, 1);                  // change drive
  EXPECT_EQ(list[5].fullPath, "C:\\");
  EXPECT_EQ(list[6].fullPath, "C:\\Data\\");
  // With no numbering mode given, the slots run from -7 to -1, so the special entries lie just
  // before position 0.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(list[static_cast<std::size_t>(i)].slot, i - 7);
    EXPECT_EQ(list[static_cast<std::size_t>(i)].device.path, "\\\\.\\C:");
  }
  // Position numbering whatever exists: use 0, original 1, default 2, previous 3, drive 4, root 5, parent 6.
  const FolderKindArray expectedSlots{0, 4, 5, 6, 3, 2, 1};
  // Indexed by kind, while the list is in display order: the second kind, change drive, holds 4
  // because its row is list[4].
  EXPECT_EQ(slots, expectedSlots);
  EXPECT_EQ(exists[kFolderEntryRoot], 1); // a drive root counts although hidden and system
  EXPECT_EQ(exists[kFolderEntryParent], 1);
  EXPECT_EQ(array.size(), 7u);
}

TEST_F(FolderScan, NumberingSkipsMissingFoldersAndSuppressedKinds) {
  plat::testing::TempDrive drive('C');
  ASSERT_TRUE(drive.MakeHostFolder("Data"));
  // Original carries 2 instead of 1; with suppress set to 1 that kind is left out, while those
  // marked 1 stay.
  FolderKindArray wanted{1, 0, 1, 1, 1, 0, 2};
  int count = 0;
  FolderKindArray slots{}, exists{}, listed{};
  LocationList list;
  ASSERT_TRUE(CollectFolderEntries(ctx,
                                   {.wanted = &wanted, .suppress = 1, .folder = "C:\\Data\\",
                                    .previousFolder = "C:\\Gone\\", .imageType = kImageTypeEmaxIFloppyImage,
                                    .numberingMode = 1},
                                   &list, nullptr, &count, &slots, &exists, &listed)
                  .ok());
  ASSERT_EQ(count, 4); // use, previous, root, parent; original suppressed
  EXPECT_EQ(listed[kFolderEntryOriginal], 0);
  EXPECT_EQ(exists[kFolderEntryPrevious], 0);
  EXPECT_EQ(slots[kFolderEntryUse], 0);
  EXPECT_EQ(slots[kFolderEntryPrevious], -1);
  EXPECT_EQ(slots[kFolderEntryRoot], 1);
  EXPECT_EQ(slots[kFolderEntryParent], 2);
}

TEST_F(FolderScan, MissingFolderAndNoWantedKinds) {
  plat::testing::TempDrive drive('C');
  // Start values that a failed call must treat differently: the count is cleared to 0, the list
  // entry is left alone.
  int count = 9;
  LocationList list(1);
  list[0].name = "kept";
  const ResultRecord r =
      CollectFolderEntries(ctx, {.folder = "C:\\Nope", .imageType = kImageTypeEmaxIFloppyImage}, &list, nullptr,
                           &count, nullptr, nullptr, nullptr);
  EXPECT_EQ(r.code, 2332);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Path C:\\Nope\\ is not valid or does not exist.");
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list[0].name, "kept");
  // Leaving out the wanted array is a valid request: with an existing folder the call succeeds and
  // counts nothing.
  EXPECT_TRUE(CollectFolderEntries(ctx, {.folder = "C:\\", .imageType = kImageTypeEmaxIFloppyImage}, &list, nullptr,
                                   &count, nullptr, nullptr, nullptr)
                  .ok());
  EXPECT_EQ(count, 0);
}

// MarkUnlistedImageTypes needs no more of its element type than a location member.
struct Details {
  LocationRecord location;
};

TEST_F(FolderScan, MarkUnlistedImageTypes) {
  std::vector<Details> list(5);
  const ImageType types[] = {kImageTypeAkaiProgram, kImageTypeAkaiSample, kImageTypeAkaiDrums, kImageTypeEmaxIFloppyImage,
                       kImageTypeEmaxIFloppyImage};
  for (std::size_t i = 0; i < 5; ++i) {
    list[i].location.imageType = types[i];
    list[i].location.status = 1;
  }
  // Same image type as list[3], but with another status and a partition, so the two end up
  // different: 18, the number passed in, against 29.
  list[4].location.status = 3;
  list[4].location.addressScheme.partitioned = kMarkerYes;
  list[4].location.addressScheme.partitionNumber = 2;
  EXPECT_TRUE(MarkUnlistedImageTypes(ctx, 18, 1, list).ok());
  EXPECT_EQ(list[0].location.status, 1);
  EXPECT_EQ(list[2].location.status, 1);
  EXPECT_EQ(list[3].location.status, 18);
  EXPECT_EQ(list[4].location.status, 29);
}

// The match is not plain equality: it accepts the two disk types in either order, while an image
// type fails even against itself, as does the number 8.
TEST_F(FolderScan, FloppyTypeMatch) {
  EXPECT_EQ(IsMatchingFloppyType(ctx, kImageTypeEmaxFloppyDisk, kImageTypeEmuIIIOsFloppyDisk), 1);
  EXPECT_EQ(IsMatchingFloppyType(ctx, kImageTypeEmuIIIOsFloppyDisk, kImageTypeEmaxFloppyDisk), 1);
  EXPECT_EQ(IsMatchingFloppyType(ctx, kImageTypeEmaxFloppyDisk, kImageTypeEmaxIFloppyImage), 0);
  EXPECT_EQ(IsMatchingFloppyType(ctx, kImageTypeEmaxIFloppyImage, kImageTypeEmaxIFloppyImage), 0);
  EXPECT_EQ(IsMatchingFloppyType(ctx, 8, 8), 0);
}

TEST_F(FolderScan, SameLocation) {
  LocationRecord a, b;
  a.imageType = b.imageType = kImageTypeEmaxIFloppyImage;
  a.fullPath = "C:\\x.img";
  b.fullPath = "c:\\X.IMG";
  int same = 0;
  ASSERT_TRUE(IsSameLocation(ctx, a, b, &same).ok());
  EXPECT_EQ(same, 1);
  // For hard disks the device path decides, again without regard to case: the drives A: and a:
  // count as the same although only one record names a partition.
  LocationRecord d1, d2;
  d1.imageType = d2.imageType = kImageTypeEmaxIIHardDisk;
  d1.device.path = "\\\\.\\A:";
  d2.device.path = "\\\\.\\B:";
  IsSameLocation(ctx, d1, d2, &same);
  EXPECT_EQ(same, 0);
  d2.device.path = "\\\\.\\a:";
  d2.addressScheme.partitioned = kMarkerYes;
  d2.addressScheme.partitionNumber = 3;
  IsSameLocation(ctx, d1, d2, &same);
  EXPECT_EQ(same, 1);
  IsSameLocation(ctx, d1, a, &same);
  EXPECT_EQ(same, 0);
  b.imageType = ImageType{8}; // an unassigned image type
  EXPECT_FALSE(IsSameLocation(ctx, a, b, &same).ok());
  EXPECT_EQ(same, 0);
}

} // namespace
} // namespace qorv
