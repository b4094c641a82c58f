// The drive scan over the drive map: probes, disk information, and the
// partitions of the disks that are searched.
#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "filesys/drives/drive_fixture.h"
#include "filesys/drive_scan.h"

namespace qorv::testing {
namespace {

// The cases share one set of drives from MapCards and compare the list that comes back, looking
// entries up by drive letter because one drive can have several.
class DriveScan : public DriveTest {
protected:
  struct Outcome {
    ResultRecord r;
    DriveInfoList drives;
    DriveGroupList groups;
    int count = -9;
  };
  // The scan runs with disk information and partitions switched on, using profile id 1, the id
  // under which SaveProfile stores. A partitionLetter of 0 chooses no particular drive, so the
  // search covers the drives that qualify.
  Outcome Scan(char partitionLetter, int single = 0, char letter = 0, ImageType imageType = kImageTypeEmaxIIHardDisk) {
    Outcome o;
    o.r = ScanDrives(ctx,
                     {.singleDrive = single,
                      .letter = letter,
                      .withDiskInfo = 1,
                      .imageType = imageType,
                      .samplerType = kSamplerEmaxII,
                      .partitionedList = 1,
                      .partitionLetter = partitionLetter,
                      .profileId = 1,
                      .partitionImageType = kImageTypeNotChosen,
                      .progressShare = 100},
                     &o.drives, &o.groups, &o.count);
    return o;
  }
  void MapCards() {
    MapDrive('A', "floppy", 819200);
    plat::testing::SetMediumPresent('A', false);
    MapDrive('E', "disk", 8u << 20, {}, ", removable");
    MapDrive('F', "disk", 8u << 20, {}, ", removable");
    // Three partitions of 1 MiB start at 0, 1 and 2 MiB, so they fit well within the 8 MiB cards.
    PartitionProfile p = SaveProfile({{0, kMiB, 0}, {kMiB, kMiB, 1}, {2 * kMiB, kMiB, 2}});
    p.requiredEnabled = 1;
    // SaveProfile stored the profile before requiredEnabled was changed, so it has to be saved
    // again into the same slot.
    ASSERT_TRUE(SetPartitionProfile(ctx, 0, 0, p).ok());
  }
  // The pointer leads into the list that was passed in, so it is good only while that list lives
  // unchanged. With several entries for a letter, the first one is returned.
  static const DriveInfo* Find(const DriveInfoList& list, char letter) {
    for (const DriveInfo& d : list)
      if (d.letter == letter) return &d;
    return nullptr;
  }
  static int CountOf(const DriveInfoList& list, char letter) {
    int n = 0;
    for (const DriveInfo& d : list) n += d.letter == letter ? 1 : 0;
    return n;
  }
};

TEST_F(DriveScan, OnlyTheChosenDriveIsSearchedForPartitions) {
  MapCards();
  // The letter is given in lower case and still selects drive E.
  Outcome o = Scan('e');
  ASSERT_TRUE(o.r.ok()) << o.r.text;
  EXPECT_EQ(o.count, static_cast<int>(o.drives.size()));
  // A, E's three partitions (its own entry gives way to them), F, T and Z.
  EXPECT_EQ(CountOf(o.drives, 'E'), 3);
  EXPECT_EQ(CountOf(o.drives, 'F'), 1);
  EXPECT_EQ(CountOf(o.drives, 'Z'), 1);
  const DriveInfo* a = Find(o.drives, 'A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->mediaPresent, 0);
  EXPECT_EQ(a->location.slot, 0);
  // Slots are given out in scan order: A takes 0, E's own entry 1, its partitions 2 to 4 and F 5.
  // The slot of the replaced entry is not used again; the partitions keep it as their
  // scanReference.
  std::vector<int> slots;
  for (const DriveInfo& d : o.drives)
    if (d.letter == 'E') {
      slots.push_back(d.location.slot);
      EXPECT_EQ(d.location.addressScheme.scanReference, 1);
      EXPECT_EQ(d.location.addressScheme.partitioned, kMarkerYes);
    }
  EXPECT_EQ(slots, (std::vector<int>{2, 3, 4})); // slot 1 was E's own entry
  EXPECT_EQ(Find(o.drives, 'F')->location.slot, 5);
  EXPECT_EQ(Find(o.drives, 'F')->location.addressScheme.partitioned, 0);
  EXPECT_EQ(o.groups.size(), o.drives.size());
}

TEST_F(DriveScan, TheSystemDriveIsNeverSearched) {
  MapCards();
  plat::Configuration cfg = plat::GetConfiguration();
  cfg.windowsFolder = "E:\\WINDOWS";
  plat::testing::SetConfiguration(cfg);
  int which = 0;
  // The second answer says why a drive counts: 1 when the Windows folder is on it, 4 when C is
  // assumed for want of a folder, and 0 when it isn't a system drive.
  EXPECT_EQ(IsSystemDrive(ctx, 'e', &which), 1);
  EXPECT_EQ(which, 1);
  EXPECT_EQ(IsSystemDrive(ctx, 'F', &which), 0);
  EXPECT_EQ(which, 0);
  {
    // No system folder at all: drive C is taken for the system drive.
    plat::Configuration none = cfg;
    none.windowsFolder = "";
    plat::testing::SetConfiguration(none);
    EXPECT_EQ(IsSystemDrive(ctx, 'c', &which), 1);
    EXPECT_EQ(which, 4);
    EXPECT_EQ(IsSystemDrive(ctx, 'E', &which), 0);
    // A folder that is no drive path counts for no drive, and C is not assumed.
    none.windowsFolder = "\\\\server\\WINDOWS";
    plat::testing::SetConfiguration(none);
    EXPECT_EQ(IsSystemDrive(ctx, 'C', &which), 0);
    // The configuration with the folder on E must be back before the scan, which would otherwise
    // have no reason to pass over E.
    plat::testing::SetConfiguration(cfg);
  }
  // No drive is chosen, so both cards could be searched. E keeps its single entry as the system
  // drive, while F gives way to its three partitions.
  Outcome o = Scan(0);
  ASSERT_TRUE(o.r.ok()) << o.r.text;
  EXPECT_EQ(CountOf(o.drives, 'E'), 1);
  EXPECT_EQ(CountOf(o.drives, 'F'), 3);
}

TEST_F(DriveScan, NoDriveFound) {
  // A letter with no drive behind it is an empty result, not an error.
  Outcome absent = Scan(0, 1, 'q');
  ASSERT_TRUE(absent.r.ok());
  EXPECT_EQ(absent.count, 0);
  Outcome single = Scan(0, 1, 't', kImageTypeEmaxIIHardDisk);
  ASSERT_TRUE(single.r.ok());
  ASSERT_EQ(single.count, 1);
  EXPECT_EQ(single.drives[0].letter, 'T');

  plat::Configuration cfg = plat::GetConfiguration();
  cfg.drives.clear();
  plat::testing::SetConfiguration(cfg);
  Outcome empty;
  // The list goes in with two old entries to show what an empty scan leaves: it is cut to one
  // node, which keeps its old content. Callers must therefore go by the count and not by the size
  // of the list.
  empty.drives.resize(2);
  empty.drives[0].letter = 'K';
  empty.r = ScanDrives(ctx,
                       {.imageType = kImageTypeNone,
                        .samplerType = kSamplerEmaxII,
                        .profileId = 1,
                        .partitionImageType = kImageTypeNotChosen,
                        .progressShare = 100,
                        .withProgress = 1},
                       &empty.drives, &empty.groups, &empty.count);
  ASSERT_TRUE(empty.r.ok());
  EXPECT_EQ(empty.count, 0);
  ASSERT_EQ(empty.drives.size(), 1u);
  EXPECT_EQ(empty.drives[0].letter, 'K');
}

} // namespace
} // namespace qorv::testing
