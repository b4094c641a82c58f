// The disk in a probed drive: volumes, sizes, floppy media and the sampler
// disk found, for whole disks and for partitions described from the disk's
// record.
#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "filesys/check/check_images.h"
#include "filesys/drives/drive_fixture.h"
#include "filesys/disk_information.h"
#include "settings/preferences.h"

namespace qorv::testing {
namespace {

// Each case probes a drive first and hands the same record to GetDiskInformation, which adds the
// disk's facts to what the probe found. Cases for partitions start from a copy of the whole disk's
// record.
class DiskInformation : public DriveTest {
protected:
  // With its defaults this asks about the whole disk, with no reuse of earlier facts, no size
  // check and no image type. The status pointer may be null when a case reads its answer from the
  // record.
  ResultRecord Describe(DriveInfo& d, const AddressScheme& scheme = {}, int reuse = 0, int checkSize = 0,
                        ImageType imageType = kImageTypeNone, std::int32_t* status = nullptr) {
    return GetDiskInformation(
        ctx, {.imageType = imageType, .addressScheme = scheme, .reuse = reuse, .checkSize = checkSize}, &d, status);
  }
};

TEST_F(DiskInformation, RemovableDiskWithAVolume) {
  MapDrive('E', "disk", 1 << 20, {}, ", removable" + MountOption("STICK"));
  DriveInfo d = Probed('E');
  // The start value -1 is none of the expected answers, so the 1 below shows that the call wrote
  // the status.
  std::int32_t status = -1;
  ASSERT_TRUE(Describe(d, {}, 0, 0, kImageTypeNone, &status).ok());
  EXPECT_EQ(status, 1);
  EXPECT_EQ(d.diskInfoDone, 1);
  EXPECT_EQ(d.volumeState, 0);
  EXPECT_FALSE(d.volumeLabel.empty());
  // The label names the volume; its file system is the format it is in.
  EXPECT_EQ(d.volumeLabel, "STICK");
  EXPECT_FALSE(d.fileSystemName.empty());
  EXPECT_NE(d.fileSystemName, d.volumeLabel);
  EXPECT_EQ(d.sizeSource, 1);
  EXPECT_GT(d.totalBytes, 0);
  EXPECT_EQ(d.diskSize, 1 << 20);
  EXPECT_EQ(d.diskSizeKind, 1);
  EXPECT_EQ(d.samplerDiskState, 999); // not validated
  EXPECT_EQ(d.writeProtected, 0);
  EXPECT_EQ(d.location.status, 1);
  EXPECT_EQ(d.location.device.unusable, 0);
}

TEST_F(DiskInformation, EmaxFloppyInADriverFloppyDrive) {
  MapDrive('A', "floppy", 819200, EmaxFloppy{}.Build(), ", driver");
  DriveInfo d = Probed('A');
  ASSERT_TRUE(Describe(d).ok());
  // volumeState tells what the disk turned out to hold: 1 here for a sampler disk, 0 for an
  // ordinary volume as on the stick, and 2 where neither is found, as in the second partition
  // further down.
  EXPECT_EQ(d.volumeState, 1);
  EXPECT_EQ(d.samplerMediaState, 1);
  EXPECT_EQ(d.foundImageType, kImageTypeEmaxFloppyDisk);
  EXPECT_EQ(d.diskClass, 4);
  EXPECT_EQ(d.samplerDiskState, 0);
  EXPECT_EQ(d.location.status, 1);
  EXPECT_FALSE(d.volumeLabel.empty());
  EXPECT_EQ(d.diskStatus, 1);

  // The same floppy in a USB drive while such drives are not allowed.
  MapDrive('B', "floppy", 819200, EmaxFloppy{}.Build(), ", driver, usb");
  DriveInfo b = Probed('B');
  // The count is taken after the probe, so the comparison at the end covers the disk information
  // step alone: the refused USB drive must not be asked for its media types.
  const int queries = plat::testing::CountMediaTypeQueries();
  ASSERT_TRUE(Describe(b).ok());
  EXPECT_EQ(b.samplerMediaState, 2);
  EXPECT_EQ(b.samplerDiskState, 999);
  EXPECT_EQ(b.foundImageType, kImageTypeNone);
  EXPECT_EQ(plat::testing::CountMediaTypeQueries(), queries);
}

TEST_F(DiskInformation, PartitionLargerThanTheCardIsNotUsable) {
  MapDrive('E', "disk", 60u << 20, {}, ", removable");
  // The partition is 100 * 2048 sectors of 512 bytes, or 100 MiB, on a card of 60 MiB.
  const PartitionProfile p = SaveProfile({{0, 100u * 2048, 0}});
  DriveInfo whole = Probed('E');
  ASSERT_TRUE(Describe(whole).ok());
  DriveInfo part = whole;
  std::int32_t status = -1;
  // A partition that doesn't fit is not an error of the call. The result stays ok, and the refusal
  // shows as 2 in the status and as the unusable mark on the device.
  ASSERT_TRUE(Describe(part, PartitionScheme(p, 1), 1, 1, kImageTypeNone, &status).ok());
  EXPECT_EQ(part.diskStatus, 2);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(part.location.status, 2);
  EXPECT_EQ(part.location.device.unusable, 1);
  // Without the size check the part on the card is taken.
  part = whole;
  ASSERT_TRUE(Describe(part, PartitionScheme(p, 1), 1, 0).ok());
  EXPECT_EQ(part.diskStatus, 1);
  // The size is cut to what the card has: 60 MiB, not the 100 MiB of the profile.
  EXPECT_EQ(part.diskSize, 60 << 20);
}

TEST_F(DiskInformation, FolderDriveIsAVolumeOnly) {
  DriveInfo t = Probed('T');
  ASSERT_TRUE(Describe(t).ok());
  EXPECT_EQ(t.diskStatus, 1);
  EXPECT_EQ(t.volumeState, 0);
  EXPECT_EQ(t.accessMode, 0);
  EXPECT_EQ(t.sizeSource, 3);
  EXPECT_EQ(t.bytesPerSector, 512);
  EXPECT_EQ(t.diskSizeKind, 2);
  // A folder has no disk beneath it to measure, so the disk size is the total of its volume.
  EXPECT_EQ(t.diskSize, t.totalBytes);
}

TEST_F(DiskInformation, PartitionsTakeTheVolumeFactsOnlyFromByteZero) {
  MapDrive('E', "disk", 4u << 20, {}, ", removable" + MountOption("CARD"));
  // Partition 1 covers the first 1 MiB. Partition 2 starts at sector 4096, which is byte 2 MiB,
  // and is 1 MiB long too.
  const PartitionProfile p = SaveProfile({{0, 2048, 0}, {4096, 2048, 1}});
  DriveInfo whole = Probed('E');
  ASSERT_TRUE(Describe(whole).ok());
  ASSERT_EQ(whole.volumeState, 0);
  ASSERT_GT(whole.totalBytes, 0);

  DriveInfo first = whole;
  ASSERT_TRUE(Describe(first, PartitionScheme(p, 1), 1, 1).ok());
  EXPECT_EQ(first.totalBytes, whole.totalBytes);
  EXPECT_EQ(first.volumeLabel, whole.volumeLabel);
  EXPECT_EQ(first.diskSize, 1 << 20);
  EXPECT_EQ(first.volumeState, 0); // no sampler disk in it: the volume it starts

  DriveInfo second = whole;
  ASSERT_TRUE(Describe(second, PartitionScheme(p, 2), 1, 1).ok());
  // The record began as a copy of the whole disk's, with its label and total. Both must be cleared
  // here, or the partition would show the facts of a volume that it doesn't start.
  EXPECT_EQ(second.totalBytes, 0);
  EXPECT_TRUE(second.volumeLabel.empty());
  EXPECT_EQ(second.diskSize, 1 << 20);
  EXPECT_EQ(second.volumeState, 2);
  EXPECT_EQ(second.location.addressScheme.partitionNumber, 2);
}

TEST_F(DiskInformation, InternalErrorsLeaveTheRecord) {
  std::int32_t status = -1;
  // Without a record there is nothing to fill, yet the status is still written.
  ResultRecord r = GetDiskInformation(ctx, {}, nullptr, &status);
  EXPECT_EQ(r.code, 1668);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(status, 2);
  DriveInfo t = Probed('T');
  BankReadingContext open = NewBankReadingContext(ctx);
  // A nonzero handle makes the context count as already open, which the call refuses before it
  // touches the record: diskInfoDone stays 0.
  open.osHandle = static_cast<plat::HANDLE>(1);
  r = GetDiskInformation(ctx, {.readingContext = &open}, &t, &status);
  EXPECT_EQ(r.code, 1680);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(t.diskInfoDone, 0);
  // The handle value was made up, so it is taken out of the context again before the case ends.
  open.osHandle = 0;
}

} // namespace
} // namespace qorv::testing
