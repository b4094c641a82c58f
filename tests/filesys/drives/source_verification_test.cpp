// Whether a chosen source disk, partition or image is still the one chosen.
#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "filesys/check/check_images.h"
#include "filesys/drives/drive_fixture.h"
#include "filesys/drive_scan.h"
#include "filesys/fs_details.h"
#include "filesys/index_summary.h"
#include "platform/testing/faults.h"
#include "diskops/source_verification.h"
#include "catalogue/sampler_type_names.h"

namespace qorv::testing {
namespace {

class SourceVerification : public DriveTest {
protected:
  struct Outcome {
    ResultRecord r;
    // Outcome 1 means the source is still the same, 0 that it changed or is gone, 2 that it could
    // not be verified.
    int outcome = -9, same = -9;
  };
  Outcome Verify(ImageType type, const LocationRecord& recorded, const SourceFingerprint& f,
                 const LocationRecord* other = nullptr) {
    Outcome o;
    o.r = VerifySourceLocation(ctx, type, recorded, f, recorded, other, &o.outcome, &o.same);
    return o;
  }
  // The floppy in A as the drive scan records it.
  DriveInfo ScannedFloppy() {
    DriveInfoList drives;
    int count = 0;
    // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
    // value. A failed scan can therefore yield a default DriveInfo, which is why the caller
    // asserts the found type first.
    EXPECT_TRUE(ScanDrives(ctx,
                           {.singleDrive = 1,
                            .letter = 'A',
                            .withDiskInfo = 1,
                            .imageType = kImageTypeEmaxFloppyDisk,
                            .samplerType = kSamplerEmaxII,
                            .partitionImageType = kImageTypeNotChosen},
                           &drives, nullptr, &count)
                    .ok());
    EXPECT_EQ(count, 1);
    return drives.empty() ? DriveInfo{} : drives[0];
  }
};

TEST_F(SourceVerification, FloppySwappedAndPutBack) {
  MapDrive('A', "floppy", 819200, EmaxFloppy{}.Build(), ", driver");
  const DriveInfo chosen = ScannedFloppy();
  ASSERT_EQ(chosen.foundImageType, kImageTypeEmaxFloppyDisk);
  // The fingerprint comes from the scan, so it describes the disk that was in the drive when it
  // was chosen.
  SourceFingerprint f;
  f.size = chosen.diskSize;
  f.checkSize = 1;
  f.sectorSize = static_cast<std::uint32_t>(chosen.bytesPerSector);
  Outcome same = Verify(kImageTypeEmaxFloppyDisk, chosen.location, f);
  ASSERT_TRUE(same.r.ok()) << same.r.text;
  EXPECT_EQ(same.outcome, 1);

  // Same drive letter, other medium: 1474560 bytes instead of 819200. The call still succeeds; a
  // swapped disk is reported through outcome, not as an error.
  MapDrive('A', "floppy", 1474560, {}, ", driver");
  Outcome swapped = Verify(kImageTypeEmaxFloppyDisk, chosen.location, f);
  ASSERT_TRUE(swapped.r.ok()) << swapped.r.text;
  EXPECT_EQ(swapped.outcome, 0);

  // With an identical disk back in the drive the old fingerprint matches again, so the mismatch
  // leaves nothing behind.
  MapDrive('A', "floppy", 819200, EmaxFloppy{}.Build(), ", driver");
  EXPECT_EQ(Verify(kImageTypeEmaxFloppyDisk, chosen.location, f).outcome, 1);

  // The other location: the target in another drive is not the source.
  LocationRecord target = chosen.location;
  // The device path is all that differs, and it is enough to clear same; outcome still judges the
  // source and stays 1.
  target.device.path = "\\\\.\\B:";
  Outcome other = Verify(kImageTypeEmaxFloppyDisk, chosen.location, f, &target);
  EXPECT_EQ(other.outcome, 1);
  EXPECT_EQ(other.same, 0);
  other = Verify(kImageTypeEmaxFloppyDisk, chosen.location, f, &chosen.location);
  EXPECT_EQ(other.same, 1);

  // A drive letter that is gone.
  LocationRecord gone = chosen.location;
  gone.device.path = "\\\\.\\Q:";
  Outcome missing = Verify(kImageTypeEmaxFloppyDisk, gone, f);
  ASSERT_TRUE(missing.r.ok()) << missing.r.text;
  EXPECT_EQ(missing.outcome, 0);
}

TEST_F(SourceVerification, ImageFiles) {
  // A consistent Emax II hard-disk image of 544 blocks.
  SignatureImage good;
  good.e = 1;
  good.a = 2;
  good.c = 4;
  // 32 + 4 x 128 = 544 blocks, and 544 x 512 = 278528 bytes, so block total and length agree.
  good.t = 32 + 4 * 128;
  good.n = 4;
  good.size = static_cast<std::uint64_t>(good.t) * 512;
  WriteBytes("card.ez2", good.Build());
  const LocationRecord image = FileLocation("card.ez2", kImageTypeEmaxIIHardDiskImage);
  DiskIndexData index;
  ASSERT_TRUE(ReadDiskIndexData(ctx, image, &index).ok());
  SourceFingerprint f;
  f.size = static_cast<std::int64_t>(good.size);
  f.checkSize = 1;
  f.formattedSize = static_cast<std::int64_t>(ComputeByteAddress(ctx, index));
  f.checkFormattedSize = 1;
  Outcome o = Verify(kImageTypeEmaxIIHardDiskImage, image, f);
  ASSERT_TRUE(o.r.ok()) << o.r.text;
  EXPECT_EQ(o.outcome, 1);
  // The file stays as it is and the fingerprint is altered instead: 512 bytes more in the size, or
  // a single byte in the formatted size, gives outcome 0.
  SourceFingerprint bigger = f;
  bigger.size += 512;
  EXPECT_EQ(Verify(kImageTypeEmaxIIHardDiskImage, image, bigger).outcome, 0);
  SourceFingerprint reformatted = f;
  reformatted.formattedSize += 1;
  EXPECT_EQ(Verify(kImageTypeEmaxIIHardDiskImage, image, reformatted).outcome, 0);

  // The index can not be read once the image was found: the formatted size
  // can not be compared, the size still can.
  int unverifiable = 0;
  // The test does not assume which read belongs to the index: it fails one after another until the
  // outcome is 2 and passes over the rest.
  for (int nth = 1; nth <= 40 && unverifiable == 0; ++nth) {
    plat::testing::FailNthCall(plat::testing::FaultCall::ReadFile, image.fullPath, nth, plat::ERROR_GEN_FAILURE);
    if (Verify(kImageTypeEmaxIIHardDiskImage, image, f).outcome != 2) continue;
    unverifiable = nth;
    SourceFingerprint sizeOnly = f;
    sizeOnly.checkFormattedSize = 0;
    // Armed anew so that the second run meets the same failing read; with the size alone to
    // compare, the outcome is 1.
    plat::testing::FailNthCall(plat::testing::FaultCall::ReadFile, image.fullPath, nth, plat::ERROR_GEN_FAILURE);
    EXPECT_EQ(Verify(kImageTypeEmaxIIHardDiskImage, image, sizeOnly).outcome, 1);
  }
  // Has to come before the deletion check, which a fault still armed could disturb.
  plat::testing::ResetFaults();
  EXPECT_GT(unverifiable, 0);

  std::filesystem::remove(drive_->Host("card.ez2"));
  Outcome deleted = Verify(kImageTypeEmaxIIHardDiskImage, image, f);
  ASSERT_TRUE(deleted.r.ok()) << deleted.r.text;
  EXPECT_EQ(deleted.outcome, 0);
}

TEST_F(SourceVerification, AkaiFloppyNeedsItsInputData) {
  LocationRecord akai;
  InitLocation(ctx, &akai);
  akai.imageType = kImageTypeAkaiFloppyDisk;
  akai.device.path = "\\\\.\\A:";
  // Here the call itself fails, and outcome is still written as 0 instead of staying at -9.
  Outcome o = Verify(kImageTypeAkaiFloppyDisk, akai, SourceFingerprint{});
  EXPECT_EQ(o.r.code, 2273);
  EXPECT_EQ(o.r.severity, 'F');
  EXPECT_NE(o.r.text.find("AKAI S1000 input data is missing"), std::string::npos) << o.r.text;
  EXPECT_EQ(o.outcome, 0);
}

} // namespace
} // namespace qorv::testing
