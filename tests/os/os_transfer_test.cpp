/*
 * Moves whole operating systems between buffers and hard disks, floppy images and plain files, and
 * checks where each byte lands. On some media a system is split into pieces that lie in another
 * order than in the buffer, so the tests write through one route and look at the raw bank or image
 * through another. The remaining tests make writes fail or ask for something unsupported, and
 * check that the old contents survive or that no part of the new system stays behind. Ranges are
 * given by their first and last byte, both included.
 */
#include "os/os_transfer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/format.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "os/os_fixture.h"
#include "platform/files.h"
#include "files/file_ops.h"
#include "platform/testing/faults.h"
#include "prefs/working_folders.h"
#include "support/image_fault_tables.h"

namespace qorv::testing {
namespace {

using OsTransferTest = OsTest;

// The value expected at a bank offset: the number of its 65536-byte cluster, counted from 1.
// Offset 0x2DFFF lies in the third cluster and gives 3, so data taken from a wrong cluster shows
// up.
std::uint8_t ClusterByte(std::size_t bankByte) { return static_cast<std::uint8_t>(bankByte / 65536 + 1); }

TEST_F(OsTransferTest, AWholeEmaxIISystemIsReadFromItsBankWithTheFillerAsZeros) {
  const LocationRecord hd = EmaxIIHardDisk();
  // Filled with 0xEE so that a filler byte the read sets to zero differs from one it never
  // touched.
  std::vector<std::uint8_t> buffer(266240, 0xEE);
  std::uint32_t count = 0;
  OsTransferRequest req;
  req.os = Os(hd, 1);
  req.end = 266239;
  req.buffer = buffer;
  ASSERT_TRUE(TransferOsData(ctx, req, {.count = &count}).ok());
  // The count leaves out the filler: 0x1200 bytes from 0x30000 and 0xE00 bytes from 0x40200 make
  // 8192, and 266240 - 8192 is 258048.
  EXPECT_EQ(count, 258048u);
  // The first piece at 0, the third's kept data behind it in the bank, the second last.
  for (std::size_t a : {0x0u, 0x2DFFFu}) EXPECT_EQ(buffer[a], ClusterByte(a)) << a;
  // This piece moves down by 0x3200 in the bank. For example, 0x33200 in the system is 0x30000 in
  // the bank, the start of the fourth cluster.
  for (std::size_t a = 0x31200; a <= 0x401FF; a += 0x1000) EXPECT_EQ(buffer[a], ClusterByte(a - 0x31200 + 0x2E000));
  // The last 0x2000 bytes of the bank, 0x3D000 to 0x3EFFF, which belong at 0x2E000 in the system.
  for (std::size_t a = 0x2E000; a <= 0x2FFFF; a += 0x800) EXPECT_EQ(buffer[a], ClusterByte(a - 0x2E000 + 0x3D000));
  for (std::size_t a : {0x30000u, 0x311FFu, 0x40200u, 0x40FFFu}) EXPECT_EQ(buffer[a], 0) << a;
}

TEST_F(OsTransferTest, WritingTheSystemBackStoresItsKeptBytesInBankOrder) {
  const LocationRecord hd = EmaxIIHardDisk();
  std::vector<std::uint8_t> data(266240);
  // The value changes every 4096 bytes and runs from 3 to 67 without repeating, so pieces stored
  // in the wrong order cannot compare equal.
  for (std::size_t a = 0; a < data.size(); ++a) data[a] = static_cast<std::uint8_t>(a / 4096 + 3);
  ASSERT_TRUE(WriteOsData(ctx, Os(hd, 1), 0, 266239, data, {}, {}).ok());
  std::vector<std::uint8_t> bank(258048);
  // Reads the bank directly, without the rearranging that a system transfer does, so the stored
  // order itself is visible.
  ASSERT_TRUE(ReadBankClusters(ctx, 120, hd, {.first = 0, .last = 258047, .buffer = bank}, nullptr).ok());
  EXPECT_TRUE(std::equal(bank.begin(), bank.begin() + 0x2E000, data.begin()));
  EXPECT_TRUE(std::equal(bank.begin() + 0x2E000, bank.begin() + 0x3D000, data.begin() + 0x31200));
  EXPECT_TRUE(std::equal(bank.begin() + 0x3D000, bank.end(), data.begin() + 0x2E000));
  // The other bank stays as it was.
  std::vector<std::uint8_t> other(100);
  ASSERT_TRUE(ReadBankClusters(ctx, 2, hd, {.first = 0, .last = 99, .buffer = other}, nullptr).ok());
  EXPECT_EQ(other, std::vector<std::uint8_t>(100, 5));
}

TEST_F(OsTransferTest, AnEmulatorIIISystemMovesInTwoRunsFromItsTwoBanks) {
  const LocationRecord hd = EmuIIIHardDisk(3 * 65536);
  std::vector<std::uint8_t> buffer(3 * 65536, 0xEE);
  std::uint32_t count = 0;
  OsTransferRequest req;
  req.os = Os(hd, 5, 3 * 65536);
  req.end = 3 * 65536 - 1;
  req.buffer = buffer;
  ASSERT_TRUE(TransferOsData(ctx, req, {.count = &count}).ok());
  EXPECT_EQ(count, 3u * 65536);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[0xFFFF], 1);
  EXPECT_EQ(buffer[0x10000], 2); // byte 0 of the overlay bank
  EXPECT_EQ(buffer[0x20000], 3);
}

TEST_F(OsTransferTest, RemovalRecordsNameTheBankOfTheSystem) {
  const LocationRecord hd = EmuIIIHardDisk(3 * 65536);
  BankHeader bank;
  ASSERT_TRUE(RemoveOsData(ctx, Os(hd, 5, 819200), 108, -1, &bank).ok());
  EXPECT_EQ(bank.bankNumber, 108);
  EXPECT_EQ(bank.name, "Overlay Bank");
  // The overlay bank holds what is left after the first 65536 bytes: 819200 - 65536 is 753664.
  EXPECT_EQ(bank.osPartSize, 753664);
  ASSERT_EQ(bank.locations.size(), 1u);
  EXPECT_EQ(bank.locations.front().fullPath, hd.fullPath);

  // Bank 120 is not one of the banks of model 5. The reason code gives the model and then the
  // bank.
  const ResultRecord r = RemoveOsData(ctx, Os(hd, 5, 819200), 120, -1, &bank);
  EXPECT_EQ(r.code, 2315);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text,
            "Inconsistency error. Bank number does not belong to operating system. Reasoncode is 5/120. QORV can not "
            "continue");
}

TEST_F(OsTransferTest, WhicheverWriteFailsNoPartOfTheNewSystemStaysOnTheDisk) {
  const LocationRecord hd = EmuIIIHardDisk(3 * 65536, false);
  const std::vector<std::uint8_t> image = ReadHost("e3.img");
  const std::vector<std::uint8_t> data(3 * 65536, 0x44);
  int failures = 0;
  // Each round makes the nth write to the image fail. The rounds end when a run finishes before
  // its fault is reached, and that run has to succeed.
  for (int n = 1; n < 80; ++n) {
    // Puts the old image back, so no round builds on what an earlier failure left.
    WriteBytes("e3.img", image);
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, hd.fullPath, n, plat::ERROR_GEN_FAILURE);
    const ResultRecord r = WriteOsData(ctx, Os(hd, 5, 3 * 65536), 0, 3 * 65536 - 1, data, {}, {});
    // Has to be read before ResetFaults, which clears the faults still waiting.
    const bool fired = plat::testing::PendingFaults() == 0;
    plat::testing::ResetFaults();
    if (!fired) {
      ASSERT_TRUE(r.ok()) << r.text;
      break;
    }
    ASSERT_FALSE(r.ok()) << n;
    ++failures;
    BankReadingContext c = NewBankReadingContext(ctx);
    ASSERT_TRUE(ReadDiskIndex(ctx, hd, 1, 0, &c).ok()) << n;
    // What was written is blanked again.
    for (const DiskIndexEntry& e : c.entries) {
      // An entry of size 0 has no last byte, so e.size - 1 would not be a valid end for the read
      // below.
      if (e.state == 0 || (e.number != 109 && e.number != 108) || e.size == 0) continue;
      std::vector<std::uint8_t> bank(e.size, 0xEE);
      ASSERT_TRUE(ReadBankClusters(ctx, e.number, hd, {.first = 0, .last = e.size - 1, .buffer = bank}, nullptr).ok());
      EXPECT_EQ(std::count(bank.begin(), bank.end(), 0x44), 0) << "write " << n << ", bank " << e.number;
    }
    FreeBankReadingContext(ctx, &c);
  }
  // Both runs wrote: there were failures to try in each.
  EXPECT_GT(failures, 2);
  // The image is now the one written by the round without a fault, so both banks must be in the
  // index.
  BankReadingContext c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, hd, 1, 0, &c).ok());
  DiskIndexEntry e;
  EXPECT_TRUE(FindDiskIndexEntry(ctx, 108, c.entries, &e).ok());
  EXPECT_TRUE(FindDiskIndexEntry(ctx, 109, c.entries, &e).ok());
  FreeBankReadingContext(ctx, &c);
}

TEST_F(OsTransferTest, ASystemThatDoesNotFitLeavesTheOldOneInPlace) {
  const LocationRecord hd = EmuIIIHardDisk(3 * 65536, false, true, 8);
  const std::vector<std::uint8_t> before = ReadHost("e3.img");
  // 107 may take at most 819200 bytes: more clusters than the disk has.
  const ResultRecord r =
      WriteOsData(ctx, Os(hd, 6, 819200), 0, 819199, std::vector<std::uint8_t>(819200, 0x55), {}, {});
  EXPECT_EQ(r.code, 55) << r.text;
  // 819200 / 65536 is 12.5, so thirteen clusters are needed. Comparing the whole file shows that
  // neither the old system nor the index was changed.
  EXPECT_EQ(ReadHost("e3.img"), before);
}

TEST_F(OsTransferTest, AnEmaxFloppyImageTakesTheSystemInItsThreeAreasAndKeepsItsBanks) {
  std::vector<std::uint8_t> image(819200, 0xAB);
  WriteBytes("f.img", image);
  const LocationRecord f = FileLocation("f.img", kImageTypeEmaxIIFloppyImage);
  std::vector<std::uint8_t> data(266240);
  // 251 does not divide the piece sizes or offsets, so a shifted piece shows. The piece from
  // 0x2E000 starts with 166, not 0.
  for (std::size_t a = 0; a < data.size(); ++a) data[a] = static_cast<std::uint8_t>(a % 251);
  const ResultRecord written = WriteOsData(ctx, Os(f, 1), 0, 266239, data, {}, {});
  ASSERT_TRUE(written.ok()) << written.text;
  const std::vector<std::uint8_t> after = ReadHost("f.img");
  ASSERT_EQ(after.size(), 819200u);
  // The three areas hold 0x2E000, 0x2000 and 0x11000 bytes, together 0x41000 or 266240. The last
  // one ends at 0xC8000, the end of the image.
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + 0x2E000, data.begin()));
  EXPECT_TRUE(std::equal(after.begin() + 0x35000, after.begin() + 0x37000, data.begin() + 0x2E000));
  EXPECT_TRUE(std::equal(after.begin() + 0xB7000, after.begin() + 0xC8000, data.begin() + 0x30000));
  // The first and last bytes of the two stretches between the areas, which must keep their old
  // value.
  for (std::size_t a : {0x2E000u, 0x34FFFu, 0x37000u, 0xB6FFFu}) EXPECT_EQ(after[a], 0xAB) << a;

  // Read back whole, whatever range is asked.
  std::vector<std::uint8_t> back(266240, 0);
  // The buffer needs room for all 266240 bytes although the range names only 100, because this
  // flag makes the read fill the whole system.
  ASSERT_TRUE(ReadOsData(ctx, Os(f, 1), 100, 199, back, {}, kOsFloppyOsArea, nullptr).ok());
  EXPECT_EQ(back, data);
}

// A system written into an existing floppy or HxC image goes in pieces into
// a working copy that takes the image's place whole: under every failing
// write, sync, close or rename, once or from then on, and a run killed
// before any of them, the image is the old one or the new one.
TEST_F(OsTransferTest, ASystemWrittenIntoAnImageFileLeavesTheOldImageOrTheNewOne) {
  std::vector<std::uint8_t> image(819200);
  // The a / 1000 term keeps the pattern from repeating every 256 bytes.
  for (std::size_t a = 0; a < image.size(); ++a) image[a] = static_cast<std::uint8_t>(a * 3 + a / 1000);
  WriteBytes("f.img", image);
  // The HxC image is made from the same bytes as the plain one, so both rounds below start from
  // equal contents.
  ASSERT_TRUE(WriteBufferToFile(ctx, kImageTypeEmaxIIHxcImage, drive_->Win("f.hfe"), nullptr, 0, image.size() - 1, 0,
                                image)
                  .ok());
  // The folder for the journal has to exist before the tables run.
  ASSERT_TRUE(drive_->MakeHostFolder("prog"));
  std::vector<std::uint8_t> data(266240);
  for (std::size_t a = 0; a < data.size(); ++a) data[a] = static_cast<std::uint8_t>(a % 251);
  for (const auto& [name, type] : {std::pair{"f.img", kImageTypeEmaxIIFloppyImage}, std::pair{"f.hfe", kImageTypeEmaxIIHxcImage}}) {
    const LocationRecord f = FileLocation(name, type);
    WriterTables t{.writer = name,
                   .write = [&] { return WriteOsData(ctx, Os(f, 1), 0, 266239, data, {}, {}); },
                   .journalFolder = drive_->Win("prog\\"),
                   .tempFolder = GetTypeFolder(ctx, kImageTypeTemporary),
                   .writeStride = 25};
    RunWriterTables(*drive_, t);
    // Lower bounds, so that tables which met hardly any fault or kill do not pass as a success.
    EXPECT_GT(t.faulted, 6) << name;
    EXPECT_GT(t.kills, 2) << name;
  }
}

TEST_F(OsTransferTest, AReadOnlyFloppyImageIsRefused) {
  WriteBytes("f.img", std::vector<std::uint8_t>(819200, 0xAB));
  const LocationRecord f = FileLocation("f.img", kImageTypeEmaxIIFloppyImage);
  ASSERT_NE(plat::SetFileAttributesA(f.fullPath, plat::FILE_ATTRIBUTE_READONLY), plat::FALSE);
  const ResultRecord r = WriteOsData(ctx, Os(f, 1), 0, 266239, std::vector<std::uint8_t>(266240, 1), {}, {});
  EXPECT_EQ(r.code, 1967);
  EXPECT_EQ(r.text, "File f.img is read only. It's not possible to write an operating system to it.");
  plat::SetFileAttributesA(f.fullPath, 0);
  EXPECT_EQ(ReadHost("f.img"), std::vector<std::uint8_t>(819200, 0xAB));
}

TEST_F(OsTransferTest, AkaiSystemsAreNeverWritten) {
  // The file is left out on purpose: the refusal must come without creating it.
  const LocationRecord file = FileLocation("missing.os", kImageTypeAkaiOs);
  const ResultRecord r = WriteOsData(ctx, Os(file, 2, 100), 0, 99, std::vector<std::uint8_t>(100, 1), {}, {});
  EXPECT_EQ(r.code, 2308);
  EXPECT_EQ(r.text, "Writing operating system data to this type of image is not supported. Reasoncode is 16");
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("missing.os")));
}

TEST_F(OsTransferTest, OsFilesAreReadWhenLongEnoughAndReplacedWholeFromTheStart) {
  // One byte less than a full system.
  WriteBytes("short.emx", std::vector<std::uint8_t>(266239, 7));
  std::vector<std::uint8_t> buffer(266240);
  ResultRecord r =
      ReadOsData(ctx, Os(FileLocation("short.emx", kImageTypeEmaxOs), 0), 0, 266239, buffer, {}, 0, nullptr);
  EXPECT_EQ(r.code, 193);
  // Searching from position 0 for a match at 0 compares only the start of the message.
  EXPECT_EQ(r.text.rfind("File T:\\short.emx is not an operating system file, it's too small.", 0), 0u) << r.text;

  WriteBytes("os.emx", std::vector<std::uint8_t>(266240, 7));
  const LocationRecord os = FileLocation("os.emx", kImageTypeEmaxOs);
  ASSERT_TRUE(ReadOsData(ctx, Os(os, 0), 0, 266239, buffer, {}, 0, nullptr).ok());
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(266240, 7));

  // A range that starts at 0 replaces the file instead of patching it: 266240 bytes become 10.
  ASSERT_TRUE(WriteOsData(ctx, Os(os, 0), 0, 9, std::vector<std::uint8_t>(10, 9), {}, {}).ok());
  EXPECT_EQ(ReadHost("os.emx"), std::vector<std::uint8_t>(10, 9));
  // A later range needs the file to be there.
  EXPECT_FALSE(
      WriteOsData(ctx, Os(FileLocation("none.emx", kImageTypeEmaxOs), 0), 5, 9, std::vector<std::uint8_t>(5, 9), {}, {})
          .ok());
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("none.emx")));
}

TEST_F(OsTransferTest, MeasuringAndPlacesWithoutASystem) {
  std::uint32_t count = 99;
  // With a size of 0 the result is 0, even though this test creates no such image. The 99 shows
  // that the count was set.
  ASSERT_TRUE(MeasureOsData(ctx, Os(FileLocation("nowhere.img", kImageTypeEmaxIIHardDiskImage), 1, 0), &count).ok());
  EXPECT_EQ(count, 0u);
  ASSERT_TRUE(MeasureOsData(ctx, Os(EmaxIIHardDisk(), 1, 258048), &count).ok());
  EXPECT_EQ(count, 258048u);

  // The mode is the first number of the reason code, so each mode must be turned away under its
  // own number.
  for (int mode : {kOsRead, kOsWrite, kOsLocate, kOsWriteForRemoval}) {
    std::vector<std::uint8_t> buffer(10);
    OsTransferRequest req;
    req.mode = mode;
    req.os = Os(FileLocation("a.wav", kImageTypeWav), 0, 10);
    req.end = 9;
    req.buffer = buffer;
    const ResultRecord r = TransferOsData(ctx, req);
    EXPECT_EQ(r.code, 184) << mode;
    EXPECT_EQ(r.text, Format("This type of image does not contain Operating System data. Reasoncode is %d/7", mode));
  }
}

} // namespace
} // namespace qorv::testing
