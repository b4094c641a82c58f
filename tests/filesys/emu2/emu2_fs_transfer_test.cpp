/*
 * Moves the file system area between a buffer and an image, and checks byte positions in the
 * result. Write opens an image, sends a buffer through the transfer and hands back the whole file,
 * so tests can see both what was written and what was left alone. Reading is checked on a floppy
 * image, with and without the retry option. The remaining tests cover refusals, the comparison of
 * two meta records and the choice of the bad sector rule.
 */
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_fs_transfer.h"

#include <vector>

#include <gtest/gtest.h>

#include "filesys/filesys_fixture.h"
#include "media/medium.h"
#include "platform/files.h"
#include "prefs/physical_formats.h"
#include "prefs/preference_tables.h"

namespace qorv {
namespace {

class EiiTransferTest : public testing::FilesysTest {
protected:
  // The bad sector list stays empty, so a transfer with this record goes straight through until a
  // test adds an entry.
  EiiFileSystemMeta HardDisk() {
    EiiFileSystemMeta m;
    InitFileSystemInfo(ctx, &m);
    m.Kind = 0;
    m.SlotCount = 46;
    EXPECT_TRUE(GetPhysicalFormat(ctx, 4, &m.Format).ok());
    return m;
  }
  // Writes the buffer through the transfer into a zero image and gives the
  // image back.
  std::vector<std::uint8_t> Write(const LocationRecord& l, int part, const EiiFileSystemMeta& m,
                                  std::vector<std::uint8_t>& buffer, ResultRecord* result) {
    MediumHandle medium;
    InitMediumHandle(ctx, &medium);
    medium.imageType = l.imageType;
    const plat::HANDLE h = OpenMedium(ctx, l.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, 7, nullptr,
                                      plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this helper
    // returns a vector.
    EXPECT_NE(h, plat::INVALID_HANDLE_VALUE);
    *result = TransferEiiFileSystem(ctx, {.direction = 1, .part = part}, l, h, &medium, m, buffer);
    // Closed before the host file is read back, so that the bytes are those left once the medium
    // is finished with.
    EXPECT_TRUE(CloseMedium(ctx, h, &medium));
    const std::string bytes = drive_->ReadHostFile(l.name);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }
};

TEST_F(EiiTransferTest, DirectoryOfAHardDiskAroundItsBadSector) {
  WriteBytes("hd.img", std::vector<std::uint8_t>(200000, 0));
  const LocationRecord l = FileLocation("hd.img", kImageTypeEmuIIHardDiskImage);
  EiiFileSystemMeta m = HardDisk();
  // Seven sectors of a value the zero image does not contain, so each written byte can be counted.
  std::vector<std::uint8_t> buffer(3584, 0x5A);
  ResultRecord r;
  std::vector<std::uint8_t> image = Write(l, 3, m, buffer, &r);
  ASSERT_TRUE(r.ok()) << r.text;
  // The exact count together with the first and last position shows one unbroken run from 68096 to
  // 71679.
  EXPECT_EQ(std::count(image.begin(), image.end(), 0x5A), 3584);
  EXPECT_EQ(image[68096], 0x5A);
  EXPECT_EQ(image[68096 + 3583], 0x5A);

  // The bad sector at 69120 moves logical sector 135 one sector on.
  WriteBytes("hd.img", std::vector<std::uint8_t>(200000, 0));
  m.AdditionalCylinder = 1;
  m.BadSectorCount = 1;
  m.BadSectors[0] = 69120;
  image = Write(l, 3, m, buffer, &r);
  ASSERT_TRUE(r.ok()) << r.text;
  // Sectors 133 and 134 are written up to 69119, sector 135 is skipped, and the other five follow
  // from 69632 to 72191. The run therefore ends one sector later than before.
  EXPECT_EQ(image[69119], 0x5A);
  EXPECT_EQ(image[69120], 0);
  EXPECT_EQ(image[69631], 0);
  EXPECT_EQ(image[69632], 0x5A);
  EXPECT_EQ(image[72191], 0x5A);
  EXPECT_EQ(image[72192], 0);
}

TEST_F(EiiTransferTest, FloppyImagePartTwoLeavesTheTableOut) {
  std::vector<std::uint8_t> floppy(573440);
  for (std::size_t i = 0; i < floppy.size(); ++i) floppy[i] = static_cast<std::uint8_t>(i * 13);
  WriteBytes("fd.img", floppy);
  const LocationRecord l = FileLocation("fd.img", kImageTypeEmuIIFloppyImage);
  EiiFileSystemMeta m;
  InitFileSystemInfo(ctx, &m);
  m.Kind = 1;
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = kImageTypeEmuIIFloppyImage;
  const plat::HANDLE h = OpenMedium(ctx, l.fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING,
                                    plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
  ASSERT_NE(h, plat::INVALID_HANDLE_VALUE);
  // 72704 bytes from the start of the image plus 3584 from the directory.
  std::vector<std::uint8_t> buffer(76288, 0);
  EXPECT_TRUE(TransferEiiFileSystem(ctx, {.direction = 0, .part = 2}, l, h, &medium, m, buffer).ok());
  // Retrying with no retries left is the plain read.
  std::vector<std::uint8_t> again(76288, 0);
  EXPECT_TRUE(TransferEiiFileSystem(ctx, {.direction = 0, .part = 2, .retry = 1, .retryCount = 0}, l, h, &medium, m,
                                    again)
                  .ok());
  EXPECT_TRUE(CloseMedium(ctx, h, &medium));
  // The 2560 image bytes from 72704 to 75263 are left out, so the directory at 75264 lands at
  // 72704 in the buffer.
  EXPECT_TRUE(std::equal(floppy.begin(), floppy.begin() + 72704, buffer.begin()));
  EXPECT_TRUE(std::equal(floppy.begin() + 75264, floppy.begin() + 78848, buffer.begin() + 72704));
  EXPECT_EQ(again, buffer);
}

TEST_F(EiiTransferTest, RefusalsBeforeAnyTransfer) {
  WriteBytes("other.img", std::vector<std::uint8_t>(100000, 0x11));
  const LocationRecord l = FileLocation("other.img", kImageTypeEmaxIIHardDiskImage);
  std::vector<std::uint8_t> buffer(3584, 0);
  ResultRecord r;
  const std::vector<std::uint8_t> image = Write(l, 3, HardDisk(), buffer, &r);
  // An image type of another family is refused, and the full count of 0x11 shows that nothing was
  // written first.
  EXPECT_EQ(r.code, 2505);
  EXPECT_EQ(std::count(image.begin(), image.end(), 0x11), 100000);
  MediumHandle medium;
  EXPECT_EQ(TransferEiiFileSystem(ctx, {.direction = 1}, FileLocation("x.img", kImageTypeEmuIIHardDiskImage),
                                  plat::INVALID_HANDLE_VALUE, &medium, HardDisk(), buffer)
                .code,
            2504);
  // Neither this file nor the next one is created here. The codes differ, so the bank type is
  // turned down before a missing file could matter.
  EXPECT_EQ(WriteEiiFileSystemToImage(ctx, 0, 0, FileLocation("bank.eii", kImageTypeEmuIIBank), 0, nullptr, {}).code,
            2519);
  EXPECT_EQ(
      WriteEiiFileSystemToImage(ctx, 0, 0, FileLocation("missing.img", kImageTypeEmuIIFloppyImage), 0, nullptr, {})
          .code,
      2518);
}

TEST_F(EiiTransferTest, MetaRecordsCompareByWhatTheDiskHolds) {
  EiiFileSystemMeta a = HardDisk(), b = HardDisk();
  // With 23 slots, entries from 23 up do not take part: a changed name at 40 passes, while the one
  // at 3 further down makes the records differ.
  a.SlotCount = b.SlotCount = 23;
  b.BankEntries[40].name = "OTHER       ";
  EXPECT_EQ(EiiFileSystemMetasEqual(ctx, a, b), 1) << "beyond the slot count";
  a.DefectCount = b.DefectCount = 2;
  a.Defects[0] = {1, 5, 1, 100};
  a.Defects[1] = {1, 9, 2, 300};
  b.Defects[0] = a.Defects[1];
  b.Defects[1] = a.Defects[0];
  EXPECT_EQ(EiiFileSystemMetasEqual(ctx, a, b), 1) << "defects in another order";
  b.BankEntries[3].name = "OTHER       ";
  EXPECT_EQ(EiiFileSystemMetasEqual(ctx, a, b), 0);
  EXPECT_EQ(GetMediumBadSectorLocationRule(ctx, kImageTypeEmuIIHardDiskImage, 0), GetBadSectorLocationRule(ctx, 1));
  PrefTables().BadSectorDataIncluded[1][0] = 0;
  EXPECT_EQ(GetMediumBadSectorLocationRule(ctx, kImageTypeEmuIIHardDiskImage, 0), 2);
}

} // namespace
} // namespace qorv
