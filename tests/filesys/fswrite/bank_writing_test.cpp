/*
 * Writes address ranges of a bank into floppy images, bank files, hard disk images and a raw
 * drive, and checks which bytes of the target changed and which stayed. Most tests go through
 * WriteBankClusters, by the helper Write or directly; two use WriteBankToDisk to check its
 * refusals. A hard disk write needs the index in the BankReadingContext first, because the cluster
 * chain found there decides where a bank address lands. Tests that hold the medium open read the
 * index, set the image type, open the handle and set indexLoaded, in that order, and free the
 * context before they look at the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "base/byte_access.h"
#include "filesys/bank_index.h"
#include "filesys/bank_writing.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "media/disk_access.h"
#include "media/medium.h"
#include "base/progress_sink.h"
#include "platform/files.h"

namespace qorv::testing {
namespace {

class BankWritingTest : public FilesysTest {
protected:
  std::vector<std::uint8_t> ReadAll(const std::string& name) {
    const std::string s = drive_->ReadHostFile(name);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
  BankHeader Bank(int number, const std::string& name, int size, int code = 1) {
    BankHeader b;
    b.bankNumber = number;
    b.name = name;
    b.bankSize = size;
    b.samplerCode = static_cast<std::int8_t>(code);
    return b;
  }
  // Fills the bank addresses first to last, both included, with one value; 0 to 511 therefore
  // makes 512 bytes. Without a context from the caller the write gets a fresh one, with no index
  // and no open handle. The hard disk tests pass mode 1, the others leave it at 0.
  ResultRecord Write(const BankHeader& bank, const LocationRecord& l, std::uint32_t first, std::uint32_t last,
                     std::uint8_t value, BankReadingContext* c = nullptr, int mode = 0) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(last - first) + 1, value);
    BankReadingContext own = NewBankReadingContext(ctx);
    return WriteBankClusters(ctx, bank, l, {.first = first, .last = last, .data = data, .mode = mode},
                             c != nullptr ? c : &own, {});
  }
};

TEST_F(BankWritingTest, FloppyImageParameterBlockChangesOnlyItsBytes) {
  WriteBytes("f.img", std::vector<std::uint8_t>(819200, 0x11));
  const LocationRecord l = FileLocation("f.img", kImageTypeEmaxIFloppyImage);
  // A floppy image holds the bank from its first byte, so bank address and file offset are the
  // same: 0x2E000 is 188416 and 0x34FFF is 217087. The file keeps its length, although the bank is
  // smaller than the image.
  const ResultRecord r = Write(Bank(1, "B", 552960), l, 0x2E000, 0x34FFF, 0x99);
  ASSERT_TRUE(r.ok()) << r.code << r.text;
  const std::vector<std::uint8_t> img = ReadAll("f.img");
  ASSERT_EQ(img.size(), 819200u);
  for (std::size_t i = 0; i < img.size(); ++i)
    ASSERT_EQ(img[i], i >= 188416 && i <= 217087 ? 0x99 : 0x11) << i;
}

TEST_F(BankWritingTest, EmaxutilFileGetsItsTextAndTheBankBehindIt) {
  WriteBytes("e.em1", std::vector<std::uint8_t>(600000, 0x55));
  const LocationRecord l = FileLocation("e.em1", kImageTypeEmaxIEmx);
  ASSERT_TRUE(Write(Bank(1, "B", 552960), l, 0, 552959, 0x42).ok());
  const std::vector<std::uint8_t> img = ReadAll("e.em1");
  // 39 bytes of text and 552960 of the bank make 552999. The file had 600000 bytes before, so the
  // write must also cut off the old tail.
  ASSERT_EQ(img.size(), 552999u);
  EXPECT_EQ(std::string(img.begin(), img.begin() + 39), "emaxutil v1.1 Fri Mar 19 13:31:05 1993\n");
  EXPECT_EQ(img[39], 0x42);
  // The bank's last address, 552959, lies 39 bytes further on in the file.
  EXPECT_EQ(img[552998], 0x42);
}

TEST_F(BankWritingTest, AnEmaxutilFileThatCannotBeOpenedIsNamedWithTheSystemError) {
  WriteBytes("ro.em1", std::vector<std::uint8_t>(600000, 0x55));
  const LocationRecord l = FileLocation("ro.em1", kImageTypeEmaxIEmx);
  // The file exists but refuses to be opened for writing, which the system reports as error 5,
  // access denied.
  ASSERT_TRUE(plat::SetFileAttributesA(l.fullPath, plat::FILE_ATTRIBUTE_READONLY));
  BankReadingContext given = NewBankReadingContext(ctx);
  const ResultRecord r =
      WriteBankToDisk(ctx, Bank(1, "B", 552960), l, 0, &given, 0, SavingArgs{});
  // The attribute is taken back before the checks, so the file is an ordinary one again whatever
  // they find.
  ASSERT_TRUE(plat::SetFileAttributesA(l.fullPath, plat::FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(r.code, 71);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "Problem opening file " + l.fullPath + ". Error is 5.");
  EXPECT_EQ(ReadAll("ro.em1"), std::vector<std::uint8_t>(600000, 0x55));
}

TEST_F(BankWritingTest, FirstWriteMakesABankFileAndNeedsAnExistingImage) {
  const LocationRecord file = FileLocation("new.eb2", kImageTypeEmaxIIBank);
  // For a bank file, the write at address 0 creates the file, and it ends up exactly as long as
  // the data.
  ASSERT_TRUE(Write(Bank(1, "B", 1000), file, 0, 999, 0x33).ok());
  EXPECT_EQ(ReadAll("new.eb2"), std::vector<std::uint8_t>(1000, 0x33));
  const LocationRecord image = FileLocation("missing.img", kImageTypeEmaxIIFloppyImage);
  // An image has a layout that a write of one range can't supply, so a missing one is an error and
  // no file may be left behind.
  EXPECT_EQ(Write(Bank(1, "B", 552960), image, 0, 511, 0x33).code, 66);
  EXPECT_EQ(plat::GetFileAttributesA(image.fullPath), plat::INVALID_FILE_ATTRIBUTES);
}

TEST_F(BankWritingTest, HeldContextIsNeitherOpenedNorClosed) {
  WriteBytes("f.img", std::vector<std::uint8_t>(819200, 0));
  const LocationRecord l = FileLocation("f.img", kImageTypeEmaxIFloppyImage);
  BankReadingContext c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
  // The medium gets its type before OpenMedium, which is handed this same record.
  c.medium.imageType = kImageTypeEmaxIFloppyImage;
  c.osHandle = OpenMedium(ctx, l.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr, plat::OPEN_EXISTING,
                          0, 0, &c.medium);
  c.indexLoaded = 1;
  // Counted after the test's own open, so that handle is included. A write that left one of its
  // own open would raise the count, and one that closed the caller's would lower it.
  const std::size_t open = plat::CountOpenHandles();
  ASSERT_TRUE(Write(Bank(1, "B", 552960), l, 0, 511, 0x01, &c).ok());
  // A second write through the same context shows that the handle is still usable after the first.
  ASSERT_TRUE(Write(Bank(1, "B", 552960), l, 512, 1023, 0x02, &c).ok());
  EXPECT_EQ(plat::CountOpenHandles(), open);
  FreeBankReadingContext(ctx, &c);
  const std::vector<std::uint8_t> img = ReadAll("f.img");
  EXPECT_EQ(img[0], 0x01);
  EXPECT_EQ(img[1023], 0x02);
}

TEST_F(BankWritingTest, PartialSectorsKeepTheirBytesExceptBehindTheBank) {
  const LocationRecord raw = MapRawDisk('R', HardDiskImageBuilder::Example().Build(), 512, kImageTypeEmaxIIHardDisk);
  BankReadingContext c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, raw, 1, 0, &c).ok());
  c.medium.imageType = kImageTypeEmaxIIHardDisk;
  c.osHandle = OpenMedium(ctx, raw.device.path, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr,
                          plat::OPEN_EXISTING, 0, 0, &c.medium);
  ASSERT_NE(c.osHandle, plat::INVALID_HANDLE_VALUE);
  c.indexLoaded = 1;
  const BankHeader piano = Bank(5, "Piano", 132072);
  // Bytes 100 to 611 cover the end of the first 512-byte sector and the start of the second. A raw
  // drive takes whole sectors only, so the bytes around the range must be read and written back: 0
  // to 99 and 612 to 1023 keep the fill value 7.
  ASSERT_TRUE(Write(piano, raw, 100, 611, 0x22, &c, 1).ok());
  // These are the last 72 bytes of the bank. Two full clusters hold 131072 bytes, so they lie at
  // 928 to 999 of the chain's third cluster, number 12, within that cluster's second sector.
  ASSERT_TRUE(Write(piano, raw, 132000, 132071, 0x23, &c, 1).ok());
  FreeBankReadingContext(ctx, &c);
  const std::vector<std::uint8_t> img = ReadAll("raw_R.img");
  const std::size_t cluster7 = 3072 + 6 * 65536;
  for (std::size_t i = 0; i < 1024; ++i) ASSERT_EQ(img[cluster7 + i], i >= 100 && i < 612 ? 0x22 : 0x07) << i;
  const std::size_t cluster12 = 3072 + 11 * 65536;
  const std::size_t end = cluster12 + (132071 - 2 * 65536);
  EXPECT_EQ(img[end], 0x23);
  // Behind the bank's last byte, the rest of its sector is filled with 0x20 instead of being kept.
  // From byte 1024 on, a new sector, the cluster still has its old value 12.
  EXPECT_EQ(img[end + 1], 0x20);
  EXPECT_EQ(img[cluster12 + 1023], 0x20);
  EXPECT_EQ(img[cluster12 + 1024], 12);
}

// Bank 5 lies on 7 -> 8 -> 12: the runs are written by disk cluster, but
// every byte goes where the chain puts its bank address; clusters 9 to 11
// and the rest of cluster 12 behind the bank's last sector are not touched.
TEST_F(BankWritingTest, AChainWithAGapGetsItsBytesInBankOrder) {
  WriteBytes("hd.img", HardDiskImageBuilder::Example().Build());
  const LocationRecord l = FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  BankReadingContext c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
  c.medium.imageType = kImageTypeEmaxIIHardDiskImage;
  c.osHandle = OpenMedium(ctx, l.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr, plat::OPEN_EXISTING,
                          0, 0, &c.medium);
  c.indexLoaded = 1;
  std::vector<std::uint8_t> data(132072);
  // The period 251 does not divide the cluster size: the bank's three clusters start with 0, 25
  // and 50, so data put into the wrong cluster is noticed.
  for (std::size_t a = 0; a < data.size(); ++a) data[a] = static_cast<std::uint8_t>(a % 251);
  const ResultRecord r = WriteBankClusters(ctx, Bank(5, "Piano", 132072), l,
                                           {.first = 0, .last = 132071, .data = data, .mode = 1}, &c, {});
  FreeBankReadingContext(ctx, &c);
  ASSERT_TRUE(r.ok()) << r.code << r.text;
  const std::vector<std::uint8_t> img = ReadAll("hd.img");
  // Clusters count from 1; number 7 starts at 3072 + 6 * 65536 = 396288.
  const auto cluster = [](std::size_t k) { return 3072 + (k - 1) * 65536; };
  for (std::size_t i = 0; i < 65536; ++i) {
    ASSERT_EQ(img[cluster(7) + i], data[i]) << i;
    ASSERT_EQ(img[cluster(8) + i], data[65536 + i]) << i;
    // The bank has 1000 bytes left for its third cluster. They are followed by 24 bytes of 0x20 up
    // to the end of the sector at 1024, then by the untouched fill value.
    ASSERT_EQ(img[cluster(12) + i], i < 1000 ? data[131072 + i] : i < 1024 ? 0x20 : 12) << i;
  }
  for (std::size_t k = 9; k <= 11; ++k)
    for (std::size_t i = 0; i < 65536; ++i) ASSERT_EQ(img[cluster(k) + i], k) << k << " " << i;
}

// Records what the writer reports. Advance keeps the latest amount instead of adding up, because
// the amounts are positions within the total, not steps.
struct WriteProgress : ProgressSink {
  int begun = 0, reports = 0;
  double total = 0, reached = 0;
  void BeginStep(CallContext&, int, int, double t, int) override { ++begun, total = t; }
  void Advance(CallContext&, int, int, int, double amount) override { ++reports, reached = amount; }
  int CountCells(CallContext&, int, int, double) override { return 0; }
};

// Progress comes about every 100 units of the total: a range inside the one
// cluster of a floppy image is written in ten pieces, each reported.
TEST_F(BankWritingTest, ProgressIsReportedInTenthsOfItsTotal) {
  WriteBytes("f.img", std::vector<std::uint8_t>(819200, 0x11));
  const LocationRecord l = FileLocation("f.img", kImageTypeEmaxIFloppyImage);
  WriteProgress sink;
  ctx.progress = &sink;
  std::vector<std::uint8_t> data(28672, 0x99);
  BankReadingContext own = NewBankReadingContext(ctx);
  const ResultRecord r = WriteBankClusters(
      ctx, Bank(1, "B", 552960), l,
      {.first = 0x2E000, .last = 0x34FFF, .data = data, .progress = {.progressOn = 1, .progressShare = 1000}}, &own,
      {});
  // The sink lives on this test's stack, so the pointer is cleared before an ASSERT can leave the
  // function.
  ctx.progress = nullptr;
  ASSERT_TRUE(r.ok()) << r.code << r.text;
  EXPECT_EQ(sink.begun, 1);
  EXPECT_EQ(sink.total, 1000);
  EXPECT_EQ(sink.reports, 10);
  // The last position may go past the total, but it may not fall short of it.
  EXPECT_GE(sink.reached, 1000);
  const std::vector<std::uint8_t> img = ReadAll("f.img");
  for (std::size_t i = 0; i < img.size(); ++i) ASSERT_EQ(img[i], i >= 188416 && i <= 217087 ? 0x99 : 0x11) << i;
}

TEST_F(BankWritingTest, AWalkBeyondTheChainFails) {
  WriteBytes("hd.img", HardDiskImageBuilder::Example().Build());
  const LocationRecord l = FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  BankReadingContext c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
  // Address 65536 is the first one of a second cluster, which the chain of Strings, a bank of
  // 20000 bytes, does not have.
  EXPECT_EQ(Write(Bank(2, "Strings", 20000), l, 65536, 65536 + 10, 0x01, &c, 1).code, 2401);
  // The number is right but the name is not, so no index entry matches and the write fails with a
  // different code.
  EXPECT_EQ(Write(Bank(2, "Other", 20000), l, 0, 10, 0x01, &c, 1).code, 2595);

  // A chain that comes back to a cluster it passed takes no write: the image keeps every byte.
  HardDiskImageBuilder looped = HardDiskImageBuilder::Example();
  looped.map[7] = 7;
  WriteBytes("loop.img", looped.Build());
  const std::vector<std::uint8_t> before = ReadAll("loop.img");
  const LocationRecord ll = FileLocation("loop.img", kImageTypeEmaxIIHardDiskImage);
  BankReadingContext lc = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, ll, 1, 0, &lc).ok());
  // Address 2 * 65536 + 10 lies in the third cluster, so the walk has to follow the changed link.
  // The first two clusters could be reached, yet they must stay as they were: the chain has to be
  // followed to its end before the first byte is written.
  EXPECT_EQ(Write(Bank(5, "Piano", 1000), ll, 0, 2 * 65536 + 10, 0x01, &lc, 1).code, 2401);
  EXPECT_EQ(ReadAll("loop.img"), before);
}

TEST_F(BankWritingTest, NameFieldsAreFittedTo16) {
  std::vector<std::uint8_t> data(100, 0);
  // The name goes into two fields, at 16 and at 76, and a short one is padded with blanks to 16.
  WriteBankNameFields(ctx, data, "Flute");
  EXPECT_EQ(std::string(data.begin() + 16, data.begin() + 32), "Flute           ");
  EXPECT_EQ(std::string(data.begin() + 76, data.begin() + 92), "Flute           ");
  WriteBankNameFields(ctx, data, "A name of twenty ch");
  EXPECT_EQ(std::string(data.begin() + 16, data.begin() + 32), "A name of twenty");
  // The name of 19 characters is cut to 16, and neither the rest nor a terminating zero may run
  // on; byte 32 already belongs to the data behind the field.
  EXPECT_EQ(data[32], 0);
}

} // namespace
} // namespace qorv::testing

namespace qorv::testing {
namespace {

// A refusal names a disk type that several samplers share for their family:
// the image may be any member's.
TEST_F(BankWritingTest, ARefusalNamesTheFamilyOfASharedDiskType) {
  HardDiskImageBuilder b = HardDiskImageBuilder::Example();
  b.signature = "EMU3";
  const std::vector<std::uint8_t> image = b.Build();
  WriteBytes("e3.img", image);
  LocationRecord l = FileLocation("e3.img", kImageTypeEmuIIIHardDiskImage);
  // Only the location record says 1000; the image is an ordinary one. The refusal therefore
  // follows from the record, and must come before any write.
  l.device.sectorSize = 1000;
  BankReadingContext given = NewBankReadingContext(ctx);
  const ResultRecord r = WriteBankToDisk(ctx, Bank(3, "B", 20000), l, 0, &given, 0, SavingArgs{});
  EXPECT_EQ(r.code, 478) << r.text;
  EXPECT_EQ(r.text, "QORV can not write to EMULATOR-III/X/ESI hard disk image files having a sectorsize of 1000 Bytes");
  EXPECT_EQ(ReadAll("e3.img"), image);
}

} // namespace
} // namespace qorv::testing
