// Reviewing expanded lists of images and drives: per medium its own entry or
// its readable partitions, layouts that do not hold up, and the generic folds.
#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "filesys/drives/drive_fixture.h"
#include "filesys/partition_scan.h"

namespace qorv::testing {
namespace {

constexpr std::uint64_t kMiBBytes = 1u << 20;

// Status 1 marks a readable entry and 2 an unreadable one. Entries that share a scanReference
// belong to one medium, and ScanPartitions edits the list it is given, so the tests compare the
// list before and after.
class PartitionScan : public DriveTest {
protected:
  void SetUp() override {
    DriveTest::SetUp();
    profile_ = SaveProfile({{0, kMiB, 0}, {kMiB, kMiB, 1}, {2 * kMiB, kMiB, 2}});
  }
  // The image's own entry (slot 5) and partitions 1-3 with their statuses;
  // fileSystem gives a valid partition's file-system size in MiB (0: 1 MiB).
  ImageDetails Own(std::int32_t status) {
    ImageDetails d;
    d.location.imageType = kImageTypeEmaxIIHardDiskImage;
    d.location.status = status;
    d.location.addressScheme.scanReference = 5;
    return d;
  }
  ImageDetails Partition(int number, std::int32_t status, std::uint32_t fileSystemMiB = 1,
                         const PartitionProfile* profile = nullptr) {
    ImageDetails d = Own(status);
    d.location.addressScheme = PartitionScheme(profile != nullptr ? *profile : profile_, number);
    // The assignment above replaced the whole scheme, reference included, so it has to be set
    // again.
    d.location.addressScheme.scanReference = 5;
    d.indexData.clusterSize = static_cast<std::uint32_t>(kMiBBytes);
    // An unreadable partition has no file system to measure, so it gets no clusters. A readable
    // one with fileSystemMiB 2 gets 2 clusters of 1 MiB, too much for a partition of profile_.
    d.indexData.clusterCount = status == 1 ? fileSystemMiB : 0;
    return d;
  }
  struct Outcome {
    ResultRecord r;
    ImageDetailsList list;
    ImageDetailListNodes groups;
    // The -9 start values make an output that the scan did not write show up in the checks.
    int count = -9, partitions = -9;
  };
  // The list is moved into the outcome because the scan changes it in place. A negative count
  // stands for the list's size; 0 is passed on as it is.
  Outcome Scan(ImageDetailsList list, ImageType imageType = kImageTypeEmaxIIHardDiskImage, int partitionedList = 1, int count = -1) {
    Outcome o;
    o.list = std::move(list);
    o.r = ScanPartitions(ctx, partitionedList, 0, imageType, 1, {.details = &o.list, .detailGroups = &o.groups},
                         count < 0 ? static_cast<int>(o.list.size()) : count, &o.count, &o.partitions);
    return o;
  }
  static std::vector<int> Numbers(const ImageDetailsList& list) {
    std::vector<int> n;
    for (const ImageDetails& d : list) n.push_back(d.location.addressScheme.partitionNumber);
    return n;
  }
  PartitionProfile profile_;
};

TEST_F(PartitionScan, EachMediumKeepsItsOwnEntryOrItsPartitions) {
  Outcome readable = Scan({Own(1), Partition(1, 1), Partition(2, 1), Partition(3, 1)});
  ASSERT_TRUE(readable.r.ok()) << readable.r.text;
  EXPECT_EQ(readable.count, 3);
  EXPECT_EQ(readable.partitions, 3);
  EXPECT_EQ(Numbers(readable.list), (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(readable.groups.size(), 3u);
  EXPECT_EQ(readable.groups[1].size(), 1u);

  // The reverse case: none of the partitions can be read, so all three go and the medium's own
  // entry stays, counted as no partition.
  Outcome unreadable = Scan({Own(1), Partition(1, 2), Partition(2, 2), Partition(3, 2)});
  ASSERT_TRUE(unreadable.r.ok());
  EXPECT_EQ(unreadable.count, 1);
  EXPECT_EQ(unreadable.partitions, 0);
  EXPECT_EQ(unreadable.list[0].location.addressScheme.partitioned, 0);

  // Not expanded at all: every entry stays with a list of its own.
  Outcome plain = Scan({Own(1), Own(2)}, kImageTypeEmaxIIHardDiskImage, 0);
  ASSERT_TRUE(plain.r.ok());
  EXPECT_EQ(plain.count, 2);
  EXPECT_EQ(plain.partitions, 0);
  EXPECT_EQ(plain.groups.size(), 2u);
}

TEST_F(PartitionScan, LayoutsThatDoNotHoldUpCollapse) {
  // Partition 2's file system is larger than the partition.
  ImageDetailsList bigger{Partition(1, 1), Partition(2, 1, 2), Partition(3, 1)};
  // One bad partition spoils the layout: 2 MiB do not fit in partition 2, and partitions 1 and 3
  // go with it although they fit.
  Outcome o = Scan(bigger);
  ASSERT_TRUE(o.r.ok());
  ASSERT_EQ(o.count, 1);
  EXPECT_EQ(o.list[0].location.addressScheme.partitioned, 0); // the base partition, no longer one
  EXPECT_EQ(o.list[0].location.addressScheme.scanReference, 5);
  EXPECT_EQ(o.partitions, 0);
  // Behind the medium's own entry the group vanishes.
  bigger.insert(bigger.begin(), Own(1));
  o = Scan(bigger);
  ASSERT_EQ(o.count, 1);
  EXPECT_EQ(o.list[0].location.addressScheme.partitionNumber, -1);

  // An unreadable partition starting inside a readable one, or at its start.
  PartitionProfile overlapping = SaveProfile({{0, 2 * kMiB, 0}, {kMiB, kMiB, 1}, {0, kMiB, 2}});
  // Partition 1 covers 0 to 2 MiB and its file system fills exactly that, so its size is no reason
  // to collapse. Partition 2 starts at 1 MiB, inside it; partition 3 starts at 0 as well.
  for (int inner : {2, 3}) {
    o = Scan({Partition(1, 1, 2, &overlapping), Partition(inner, 2, 0, &overlapping)});
    ASSERT_TRUE(o.r.ok()) << o.r.text;
    ASSERT_EQ(o.count, 1) << inner;
    EXPECT_EQ(o.list[0].location.addressScheme.partitioned, 0);
  }

  // A profile with a free id is not checked.
  PartitionProfile free = SaveProfile({{0, kMiB, 0}, {kMiB, kMiB, 1}, {2 * kMiB, kMiB, 2}}, 1);
  // Partition 2 has the same misfit that collapsed the list above, 2 MiB in a 1 MiB partition, yet
  // both entries stay.
  o = Scan({Partition(1, 1, 1, &free), Partition(2, 1, 2, &free)});
  EXPECT_EQ(o.count, 2);
  EXPECT_EQ(o.partitions, 2);
}

TEST_F(PartitionScan, GenericListsFoldEachMedium) {
  // One readable partition is enough: the folded entry gets status 1 although the own entry and
  // two partitions came in with 2.
  Outcome folded =
      Scan({Own(2), Partition(1, 2), Partition(2, 1), Partition(3, 2)}, kImageTypePartitionedHardDiskImage);
  ASSERT_TRUE(folded.r.ok()) << folded.r.text;
  ASSERT_EQ(folded.count, 1);
  const LocationRecord& l = folded.list[0].location;
  EXPECT_EQ(l.imageType, kImageTypePartitionedHardDiskImage);
  EXPECT_EQ(l.status, 1);
  EXPECT_EQ(l.addressScheme.partitioned, kMarkerYes);
  EXPECT_EQ(l.addressScheme.partitionNumber, -1);
  EXPECT_EQ(l.addressScheme.partitionIndex, 0u);
  ASSERT_EQ(folded.groups.size(), 1u);
  // The group keeps the unreadable partitions too, but not the medium's own entry.
  EXPECT_EQ(Numbers(folded.groups[0]), (std::vector<int>{1, 2, 3}));

  // Readable only as a whole: its own entry, marked as not shown partitioned.
  Outcome whole = Scan({Own(1), Partition(1, 2), Partition(2, 2)}, kImageTypePartitionedHardDiskImage);
  ASSERT_EQ(whole.count, 1);
  EXPECT_EQ(whole.list[0].location.status, 28);
  EXPECT_EQ(whole.list[0].location.addressScheme.partitioned, 0);
  EXPECT_EQ(whole.list[0].location.addressScheme.scanReference, -1);

  // Nothing readable at all still folds.
  Outcome none = Scan({Own(2), Partition(1, 2), Partition(2, 2)}, kImageTypePartitionedHardDiskImage);
  // Unlike the case before, the own entry is unreadable too. There is no readable whole to fall
  // back on, so the medium folds and is reported with status 1.
  ASSERT_EQ(none.count, 1);
  EXPECT_EQ(none.list[0].location.status, 1);
  EXPECT_EQ(none.list[0].location.addressScheme.partitionNumber, -1);
}

TEST_F(PartitionScan, DriveListsOfPartitionedDisksAreFoldedWithoutMerging) {
  DriveInfoList drives(3);
  for (int i = 0; i < 3; ++i) {
    drives[i].letter = 'E';
    drives[i].location.status = i == 1 ? 1 : 2;
    drives[i].location.addressScheme = PartitionScheme(profile_, i + 1);
    drives[i].location.addressScheme.scanReference = 4;
  }
  DriveInfo other;
  other.letter = 'F';
  other.location.status = 1;
  // A reference other than 4 makes F a medium of its own, so it must not be drawn into E's fold.
  other.location.addressScheme.scanReference = 7;
  drives.push_back(other);
  DriveGroupList groups;
  int count = -1, partitions = -1;
  ASSERT_TRUE(
      ScanPartitions(ctx, 1, 0, kImageTypePartitionedHardDisk, 0, {.drives = &drives, .driveGroups = &groups}, 4,
                     &count, &partitions)
          .ok());
  // Four entries become two: E's three fold into the first, and F moves up from index 3 to 1. E's
  // three entries remain available in groups[0].
  ASSERT_EQ(count, 2);
  EXPECT_EQ(drives[0].location.addressScheme.partitionNumber, -1);
  EXPECT_EQ(drives[0].location.addressScheme.partitionIndex, 0u);
  EXPECT_EQ(drives[0].foundImageType, kImageTypePartitionedHardDisk);
  EXPECT_EQ(drives[1].letter, 'F');
  EXPECT_EQ(drives[1].location.status, 28);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].drives.size(), 3u);
}

TEST_F(PartitionScan, NothingToDoAndUnsupportedTypes) {
  ImageDetailsList two{Own(1), Own(1)};
  Outcome empty = Scan(two, kImageTypeEmaxIIHardDiskImage, 1, 0);
  ASSERT_TRUE(empty.r.ok());
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(empty.list.size(), 2u);
  int count = -1;
  // With no lists given the passed count comes back unchanged, and a null partition counter is
  // accepted.
  EXPECT_TRUE(ScanPartitions(ctx, 1, 0, kImageTypeEmaxIIHardDiskImage, 1, {}, 2, &count, nullptr).ok());
  EXPECT_EQ(count, 2);
  // The image type is refused, but the count is still set to the 2 passed in.
  Outcome floppy = Scan(two, kImageTypeEmaxFloppyDisk);
  EXPECT_EQ(floppy.r.code, 2226);
  EXPECT_EQ(floppy.r.severity, 'F');
  EXPECT_EQ(floppy.count, 2);
  EXPECT_EQ(Scan(two, kImageTypeEmaxIIHardDiskImage, 1).r.code, 0);
  Outcome badType = Outcome{};
  badType.list = two;
  // Called directly because Scan fixes the third argument at 0, and the 3 given here is what gets
  // refused.
  badType.r = ScanPartitions(ctx, 1, 3, kImageTypeEmaxIIHardDiskImage, 1, {.details = &badType.list}, 2, &count,
                             nullptr);
  EXPECT_EQ(badType.r.code, 2202);
}

} // namespace
} // namespace qorv::testing
