// Expanding lists of card images and disks by a saved partition profile.
#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "filesys/drives/drive_fixture.h"
#include "filesys/partition_opening.h"
#include "prefs/preference_tables.h"

namespace qorv::testing {
namespace {

// The cases save a profile, make locations for card images or disks, and let
// OpenPartitionOfLocation rewrite the list in place, replacing a medium with one entry for each
// partition that can be used.
class PartitionOpening : public DriveTest {
protected:
  // Seven 1 MiB partitions from 1 MiB on, SCSI ids in the reverse order.
  PartitionProfile SevenParts(int minPhysicalSize = 1, int requiredEnabled = 1, int freeId = 0) {
    std::vector<Part> parts;
    // Entry 0 starts at 1 MiB with SCSI id 6 and entry 6 at 7 MiB with id 0, so the seven end at 8
    // MiB, exactly the size of the card images.
    for (std::uint32_t i = 0; i < 7; ++i) parts.push_back({(i + 1) * kMiB, kMiB, 6 - i});
    PartitionProfile p = SaveProfile(parts, freeId);
    p.minPhysicalSize = minPhysicalSize;
    p.requiredEnabled = requiredEnabled;
    // The size and room rules are set after SaveProfile has stored the profile, so it is saved
    // again for the call to see them.
    EXPECT_TRUE(SetPartitionProfile(ctx, 0, 0, p).ok());
    return p;
  }
  struct Outcome {
    ResultRecord r;
    LocationList list;
    int count = -9, expanded = -9;
  };
  // A negative count stands for the whole list. Zero is passed on as it is, which lets a case ask
  // for no entries at all while the list has some.
  Outcome Open(LocationList list, int keepMode, int extraEntry, ImageType imageType = kImageTypeEmaxIIHardDiskImage, int count = -1,
               const LocationRecord* match = nullptr, const std::uint64_t* sizes = nullptr,
               const std::uint32_t* sectors = nullptr, int partitionedList = 1) {
    Outcome o;
    // The list must be moved in before the call, because the count is taken from it there and the
    // expansion changes it in place.
    o.list = std::move(list);
    o.r = OpenPartitionOfLocation(ctx,
                                  {.keepMode = keepMode,
                                   .extraEntry = extraEntry,
                                   .imageType = imageType,
                                   .partitionImageType = kImageTypeNotChosen,
                                   .firstSlot = 10,
                                   .matchLocation = match,
                                   .mediumSizes = sizes,
                                   .sectorSizes = sectors,
                                   .count = count < 0 ? static_cast<int>(o.list.size()) : count,
                                   .partitionedList = partitionedList,
                                   .profileId = 1},
                                  o.list, &o.count, &o.expanded);
    return o;
  }
  // The slot given here turns up as the scanReference of the entries made from the image, which
  // ties them back to it.
  LocationRecord Image(const std::string& name, std::uint64_t size, std::int32_t slot = 5) {
    WriteSparse(name, size);
    LocationRecord l = FileLocation(name, kImageTypeEmaxIIHardDiskImage);
    l.slot = slot;
    return l;
  }
};

TEST_F(PartitionOpening, CardImageGivesOneEntryPerPartition) {
  SevenParts();
  const LocationRecord card = Image("card.img", 8u << 20);
  for (int idKind : {0, 1}) {
    // Kind 0 lists by SCSI id, so id 0 comes first, which is partition 7; kind 1 lists by entry
    // number, starting with partition 1.
    PrefTables().PartitionIdKind[0] = idKind;
    Outcome o = Open({card}, 0, 0);
    ASSERT_TRUE(o.r.ok()) << o.r.text;
    EXPECT_EQ(o.expanded, 1);
    ASSERT_EQ(o.count, 7);
    ASSERT_EQ(o.list.size(), 7u);
    for (int i = 0; i < 7; ++i) {
      const LocationRecord& l = o.list[static_cast<std::size_t>(i)];
      const int number = idKind == 0 ? 7 - i : i + 1; // by SCSI id, or by entry number
      EXPECT_EQ(l.addressScheme.partitionNumber, number) << idKind;
      EXPECT_EQ(l.addressScheme.partitionIndex, static_cast<std::uint32_t>(number - 1));
      EXPECT_EQ(l.addressScheme.partitioned, kMarkerYes);
      EXPECT_EQ(l.addressScheme.scanReference, 5);
      // New entries are numbered from firstSlot, 10 here, whatever slot their image had.
      EXPECT_EQ(l.slot, 10 + i);
      EXPECT_EQ(l.fullPath, card.fullPath);
    }
  }
  // extraEntry 2 keeps the image itself first; 1 gives its whole-medium entry.
  Outcome kept = Open({card}, 0, 2);
  ASSERT_EQ(kept.count, 8);
  EXPECT_EQ(kept.list[0].addressScheme.partitioned, 0);
  EXPECT_EQ(kept.list[0].addressScheme.scanReference, 5);
  Outcome whole = Open({card}, 0, 1);
  ASSERT_EQ(whole.count, 8);
  EXPECT_EQ(whole.list[0].addressScheme.partitioned, kMarkerYes);
  EXPECT_EQ(whole.list[0].addressScheme.partitionNumber, -1);
  // keepMode 2 leaves the whole-medium entry alone, marked by partition number -1, with no
  // partitions after it.
  Outcome alone = Open({card}, 2, 2);
  ASSERT_EQ(alone.count, 1);
  EXPECT_EQ(alone.list[0].addressScheme.partitionNumber, -1);
}

TEST_F(PartitionOpening, OnlyTheGenericExtensionsAreExpanded) {
  SevenParts();
  const LocationRecord ez2 = Image("bank.EZ2", 8u << 20);
  const LocationRecord iso = Image("card.iso", 8u << 20, 6);
  Outcome kept = Open({ez2, iso}, 0, 0);
  ASSERT_TRUE(kept.r.ok());
  // The EZ2 file stays as one plain entry, and the ISO image gives seven.
  ASSERT_EQ(kept.count, 8);
  EXPECT_EQ(kept.list[0].fullPath, ez2.fullPath);
  EXPECT_EQ(kept.list[0].addressScheme.partitioned, 0);
  EXPECT_EQ(kept.list[1].addressScheme.scanReference, 6);
  // keepMode 1 drops what is not expanded, so the count is 0. Expanded is still 1: it tells that
  // the list was worked on, not that partitions came out of it.
  Outcome dropped = Open({ez2}, 1, 0);
  ASSERT_TRUE(dropped.r.ok());
  EXPECT_EQ(dropped.count, 0);
  EXPECT_EQ(dropped.expanded, 1);
  ASSERT_EQ(dropped.list.size(), 1u); // the first node keeps its content
  EXPECT_EQ(dropped.list[0].fullPath, ez2.fullPath);
}

TEST_F(PartitionOpening, ImageEndingInsideItsLastPartition) {
  struct Row {
    std::uint64_t size;
    int sizeRule, roomRule, count;
    std::uint32_t lastSectors; // of partition 7 in its entries' profile
  };
  // Partition 7 starts at byte 7 MiB. In the first row 1636 bytes of it are present, which hold 3
  // whole sectors; the 100 bytes left over are not counted. In the second row only those 100 bytes
  // are there, so partitions 1 to 6 remain.
  const Row rows[] = {
      {(7u << 20) + 3 * 512 + 100, 1, 1, 7, 3}, // cut to the whole sectors present
      {(7u << 20) + 100, 1, 1, 6, 0},           // less than one sector: rejected
      {(7u << 20) + 3 * 512, 0, 1, 6, 0},       // no smaller partitions allowed
      {(7u << 20) + 3 * 512, 0, 0, 0, 0},       // and every partition must fit
  };
  PrefTables().PartitionIdKind[0] = 1;
  for (const Row& row : rows) {
    SevenParts(row.sizeRule, row.roomRule);
    Outcome o = Open({Image("short.img", row.size)}, 1, 0);
    ASSERT_TRUE(o.r.ok()) << o.r.text;
    EXPECT_EQ(o.count, row.count) << row.size;
    // With no entries the first node still holds the old location, so there is no adjusted profile
    // to look at.
    if (row.count == 0) continue;
    // Each entry carries the profile as adjusted to its image, so the first entry is enough to see
    // what became of partition 7.
    const PartitionProfile& adjusted = o.list[0].addressScheme.profile;
    EXPECT_EQ(adjusted.entries[6].sectorCount, row.lastSectors == 0 ? kMiB : row.lastSectors) << row.size;
    // A rejected partition is only switched off. It keeps its full size and its valid marker, so
    // the entry numbers of the others don't move.
    EXPECT_EQ(adjusted.entries[6].enabled, row.lastSectors == 0 ? 0 : kMarkerYes) << row.size;
    EXPECT_EQ(adjusted.entries[6].validMarker, kMarkerYes);
  }
}

TEST_F(PartitionOpening, PlainImageOverTheFirstPartitionStaysPlain) {
  // The 1 MiB image holds exactly the first partition, and the second would start where the file
  // ends. That looks the same as an ordinary image, so it stays one until freeId is set.
  PartitionProfile p = SaveProfile({{0, kMiB, 0}, {kMiB, kMiB, 1}});
  p.minPhysicalSize = 0;
  p.requiredEnabled = 1;
  ASSERT_TRUE(SetPartitionProfile(ctx, 0, 0, p).ok());
  const LocationRecord plain = Image("plain.img", 1u << 20);
  Outcome o = Open({plain}, 0, 0);
  ASSERT_TRUE(o.r.ok());
  ASSERT_EQ(o.count, 1);
  EXPECT_EQ(o.list[0].addressScheme.partitioned, 0);
  p.freeId = 1;
  ASSERT_TRUE(SetPartitionProfile(ctx, 0, 0, p).ok());
  o = Open({plain}, 0, 0);
  ASSERT_EQ(o.count, 1);
  EXPECT_EQ(o.list[0].addressScheme.partitionNumber, 1);
}

TEST_F(PartitionOpening, DiskSectorsMatchLocationAndNothingToDo) {
  SevenParts();
  // A disk of 2048-byte sectors: a partition starting at byte 512 is misaligned.
  PartitionProfile p = SaveProfile({{0, kMiB, 0}, {1, kMiB, 1}});
  p.requiredEnabled = 1;
  ASSERT_TRUE(SetPartitionProfile(ctx, 0, 0, p).ok());
  LocationRecord disk;
  InitLocation(ctx, &disk);
  disk.imageType = kImageTypeEmaxIIHardDisk;
  disk.device.path = "\\\\.\\E:";
  disk.slot = 2;
  // Sizes and sector sizes run in step with the list, one value for each location.
  const std::uint64_t sizes[] = {8u << 20};
  const std::uint32_t sectors[] = {2048};
  Outcome o = Open({disk}, 0, 0, kImageTypeEmaxIIHardDisk, -1, nullptr, sizes, sectors);
  ASSERT_TRUE(o.r.ok()) << o.r.text;
  ASSERT_EQ(o.count, 2);
  EXPECT_EQ(o.list[0].status, 0);
  // The misaligned partition stays in the list with status 27 and is not dropped. Byte 512 is not
  // a multiple of 2048, while partition 1 at byte 0 is.
  EXPECT_EQ(o.list[1].status, 27);

  // Only the first location that is the match is expanded.
  SevenParts();
  const LocationRecord card = Image("card.img", 8u << 20);
  Outcome matched = Open({card, card}, 0, 0, kImageTypeEmaxIIHardDiskImage, -1, &card);
  // Seven partitions replace the first card, and the second, though equal to the match, follows as
  // a plain entry at index 7.
  ASSERT_EQ(matched.count, 8);
  EXPECT_EQ(matched.list[7].addressScheme.partitioned, 0);

  // Nothing to do: the list is left as it is.
  const LocationList two{card, card};
  // Each of the three calls lacks one condition: the first has a count of 0, the second an image
  // type that has no partitions, and the third the partitioned list switched off. keepMode 1 would
  // drop plain entries, so two left over show that the list was not worked on.
  for (Outcome none : {Open(two, 1, 0, kImageTypeEmaxIIHardDiskImage, 0), Open(two, 1, 0, kImageTypeEmaxFloppyDisk),
                       Open(two, 1, 0, kImageTypeEmaxIIHardDiskImage, -1, nullptr, nullptr, nullptr, 0)}) {
    ASSERT_TRUE(none.r.ok());
    EXPECT_EQ(none.expanded, 0);
    EXPECT_EQ(none.list.size(), 2u);
    EXPECT_EQ(none.list[0].slot, 5);
  }
  // A profile that is not saved is an internal error.
  LocationList list{card};
  // Profile id 99 was never saved. The call reports the count it was given and no expansion.
  int count = -1, expanded = -1;
  ResultRecord r = OpenPartitionOfLocation(
      ctx, {.imageType = kImageTypeEmaxIIHardDiskImage, .partitionImageType = kImageTypeNotChosen, .count = 1, .partitionedList = 1, .profileId = 99}, list, &count,
      &expanded);
  EXPECT_EQ(r.code, 2203);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(expanded, 0);
}

} // namespace
} // namespace qorv::testing
