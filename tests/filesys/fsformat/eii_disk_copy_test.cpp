/*
 * Checks how CopyDiskViaTempImage treats disks that carry a file system described by an
 * EiiFileSystemMeta. Equal descriptions for source and target give a raw copy; descriptions that
 * differ, but agree in their number of slots, give a copy of the system area followed by the banks
 * one by one. Each test builds its metadata with Meta, turns it into a disk image with
 * BuildEiiTestDisk, copies it and compares the result by raw bytes or by reading single banks
 * back. The last test leaves the copy aside and calls the retry of a bank transfer directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/bank_retry.h"
#include "filesys/block_retry.h"
#include "filesys/disk_copy.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "filesys/eii_hard_disk_image.h"
#include "filesys/emu2/emu2_physical_config.h"
#include "filesys/filesys_fixture.h"
#include "media/medium.h"
#include "platform/testing/faults.h"
#include "platform/time.h"
#include "prefs/physical_formats.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "settings/preferences.h"

namespace qorv::testing {
namespace {

// A clock that counts the sleeps asked of it.
class EiiSleepCounter : public plat::IClock {
public:
  std::int64_t NowFileTime() override { return now_ += 10; }
  std::int64_t MonotonicTicks() override { return now_ += 10; }
  void SleepMs(plat::DWORD ms) override {
    sleeps.push_back(ms);
    // Time is kept in units of 100 ns, so retries move the clock forward without any real waiting.
    now_ += static_cast<std::int64_t>(ms) * 10000;
  }
  std::vector<plat::DWORD> sleeps;

private:
  std::int64_t now_ = 0;
};

class EiiDiskCopyTest : public FilesysTest {
protected:
  // The base fixture comes first because drive_ and ctx are needed here. TearDown goes the other
  // way and takes the clock out while clock_ still exists.
  void SetUp() override {
    FilesysTest::SetUp();
    plat::SetClock(&clock_);
    ASSERT_TRUE(drive_->MakeHostFolder("Temp"));
    SetTypeFolder(ctx, kImageTypeTemporary, 0, drive_->Win("Temp\\").c_str());
  }
  void TearDown() override {
    plat::SetClock(nullptr);
    FilesysTest::TearDown();
  }
  // A file system of the disk model with a bank in every slot, numbered
  // from 0 as the sampler numbers them; `unavailable` (a slot) has none.
  EiiFileSystemMeta Meta(int slots, int unavailable = -1) {
    EiiFileSystemMeta m;
    InitFileSystemInfo(ctx, &m);
    m.Kind = 0;
    m.SlotCount = slots;
    // The format goes with the size: 5 for 23 slots and 4 for the other size used here, 46. Two
    // tests below pair 46 slots with format 5 to get a target that is too small.
    EXPECT_TRUE(GetPhysicalFormat(ctx, slots == 23 ? 5 : 4, &m.Format).ok());
    for (int i = 0; i < slots; ++i) {
      EiiBankEntry& e = m.BankEntries[static_cast<std::size_t>(i)];
      e.bankNumber = i;
      // An unavailable bank keeps its number but has slot -1. The entry stays in the table, so
      // index and bank number remain equal.
      e.slot = i == unavailable ? -1 : i;
      e.status = 0;
      // Starting at 10 keeps the number at two digits up to BANK55, so each name is 12 characters
      // long with its six blanks.
      e.name = "BANK" + std::to_string(10 + i) + "      ";
    }
    // The two counts have to agree with the entries: 23 slots with one unavailable give 1 free and
    // 22 used.
    m.FreeSlotCount = unavailable >= 0 ? 1 : 0;
    m.UsedBankCount = slots - m.FreeSlotCount;
    return m;
  }
  // The metadata is passed on by address, so both objects must live until the copy returns.
  // Passing the same object twice is the simplest way to get equal file systems.
  ResultRecord Copy(int sizeMode, const LocationRecord& from, const EiiFileSystemMeta& fromMeta,
                    const LocationRecord& to, const EiiFileSystemMeta& toMeta, std::int64_t size) {
    return CopyDiskViaTempImage(ctx,
                                {.sizeMode = sizeMode,
                                 .source = from,
                                 .sourceMeta = &fromMeta,
                                 .target = to,
                                 .targetMeta = &toMeta,
                                 .size = size,
                                 .progress = {.progressShare = 1000}},
                                nullptr);
  }
  std::vector<std::uint8_t> HostBytes(const std::string& name) {
    const std::string s = drive_->ReadHostFile(name);
    return {s.begin(), s.end()};
  }
  // The bank of a number as the file system of the image gives it.
  std::vector<std::uint8_t> Bank(const std::string& name, int number) {
    // The buffer starts as 0xAA, so bytes that the read leaves out do not pass for zeros. The
    // checks here are EXPECT because a function that returns a value cannot use ASSERT.
    std::vector<std::uint8_t> out(kEiiTestSlot, 0xAA);
    const ResultRecord r = ReadBankClusters(ctx, number, FileLocation(name, kImageTypeEmuIIHardDiskImage),
                                            {.first = 0, .last = kEiiTestSlot - 1, .buffer = out}, nullptr);
    EXPECT_TRUE(r.ok()) << r.text;
    return out;
  }
  // Works out the size an image should have from the metadata, once with the additional cylinder
  // and once without it, so that the tests need no fixed figures.
  PhysicalDiskSize Sizes(const EiiFileSystemMeta& m) {
    PhysicalConfiguration config;
    EXPECT_TRUE(BuildInternalPhysicalConfig(ctx, 1, m, &config).ok());
    PhysicalDiskSize s;
    EXPECT_TRUE(ComputePhysicalDiskSize(ctx, {.bankSlots = m.SlotCount, .imageType = kImageTypeEmuIIHardDiskImage, .additionalCylinder = 1},
                                        config, &s)
                    .ok());
    return s;
  }
  EiiSleepCounter clock_;
};

TEST_F(EiiDiskCopyTest, ARawCopyIntoANewImageIsFilledUpToItsAdditionalCylinder) {
  Prefs().AddExtraCylinder = 1;
  // The source has errors listed but no additional cylinder, while the preference asks for one.
  // The copy therefore has to create the cylinder itself.
  EiiFileSystemMeta m = Meta(23);
  m.BadSectorCount = 2;
  m.BadSectors[0] = 512 * 4000;
  m.BadSectors[1] = 512 * 9000;
  m.AdditionalCylinder = 0;
  const EiiTestDisk disk = BuildEiiTestDisk(ctx, m, false);
  WriteBytes("e2.img", disk.bytes);
  const PhysicalDiskSize sizes = Sizes(m);
  // Makes sure that the cylinder takes up room; otherwise the checks at its offset would look past
  // the end of the image.
  ASSERT_GT(sizes.size, sizes.sizeWithoutCylinder);
  const std::int64_t size = 3 * 1048576;
  const ResultRecord r = Copy(3, FileLocation("e2.img", kImageTypeEmuIIHardDiskImage), m,
                              FileLocation("copy.img", kImageTypeEmuIIHardDiskImage), m, size);
  ASSERT_TRUE(r.ok()) << r.text;
  const std::vector<std::uint8_t> out = HostBytes("copy.img");
  // Only 3 MiB are copied, but the image has its full size. It consists of the copied bytes, zeros
  // up to sizeWithoutCylinder, and then the cylinder, which begins with the block of bad sectors.
  ASSERT_EQ(out.size(), sizes.size);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + size, disk.bytes.begin()));
  EXPECT_TRUE(std::all_of(out.begin() + size, out.begin() + static_cast<std::ptrdiff_t>(sizes.sizeWithoutCylinder),
                          [](std::uint8_t b) { return b == 0; }));
  std::vector<std::uint8_t> block(512, 0);
  ASSERT_TRUE(BuildBadSectorBlock(ctx, 0, m, nullptr, nullptr, block).ok());
  EXPECT_TRUE(std::equal(block.begin(), block.end(),
                         out.begin() + static_cast<std::ptrdiff_t>(sizes.sizeWithoutCylinder)));
  // A block of zeros would equal plain filling, and the comparison above would prove nothing.
  EXPECT_TRUE(std::any_of(block.begin(), block.end(), [](std::uint8_t b) { return b != 0; })); // the error list
}

TEST_F(EiiDiskCopyTest, AnImageThatHoldsItsCylinderIsCopiedWhole) {
  Prefs().AddExtraCylinder = 1;
  EiiFileSystemMeta m = Meta(23);
  m.AdditionalCylinder = 1;
  const EiiTestDisk disk = BuildEiiTestDisk(ctx, m, true);
  WriteBytes("e2.img", disk.bytes);
  // Only 1 MiB is asked for, but the result must equal the entire source. An image that already
  // has its cylinder is not cut to the size given, and no second cylinder is added.
  const ResultRecord r = Copy(3, FileLocation("e2.img", kImageTypeEmuIIHardDiskImage), m,
                              FileLocation("copy.img", kImageTypeEmuIIHardDiskImage), m, 1048576);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(HostBytes("copy.img") == disk.bytes);
}

TEST_F(EiiDiskCopyTest, FileSystemsOfOtherBankCountsAreRefusedBeforeAnythingIsOpened) {
  const EiiFileSystemMeta small = Meta(23), large = Meta(46);
  // The file is no file system at all, just 4096 equal bytes. That is enough, since the refusal
  // rests on the two metadata records and their counts of 23 and 46.
  WriteBytes("e2.img", std::vector<std::uint8_t>(4096, 1));
  const ResultRecord r = Copy(3, FileLocation("e2.img", kImageTypeEmuIIHardDiskImage), small,
                              FileLocation("copy.img", kImageTypeEmuIIHardDiskImage), large, 4096);
  EXPECT_EQ(r.code, 2512);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Internal error. Target file system is incompatible with source file system. Reasoncode is "
                    "23/46/23/46. QORV can not continue");
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("copy.img")));
  // Without metadata for either side the copy cannot compare the file systems, so it stops with a
  // message of its own and again creates no target.
  const ResultRecord missing = CopyDiskViaTempImage(ctx,
                                                    {.sizeMode = 3,
                                                     .source = FileLocation("e2.img", kImageTypeEmuIIHardDiskImage),
                                                     .target = FileLocation("copy.img", kImageTypeEmuIIHardDiskImage),
                                                     .size = 4096},
                                                    nullptr);
  EXPECT_EQ(missing.code, 2471);
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("copy.img")));
}

TEST_F(EiiDiskCopyTest, EqualFileSystemsWithoutErrorsAreCopiedRaw) {
  // With the preference on, an additional cylinder could be appended. It is off so that the copy
  // can be compared with the source byte for byte, length included.
  Prefs().AddExtraCylinder = 0;
  const EiiFileSystemMeta m = Meta(23, 6);
  const EiiTestDisk disk = BuildEiiTestDisk(ctx, m, false);
  WriteBytes("e2.img", disk.bytes);
  for (const int included : {0, 1}) {
    // The setting concerns bad sectors and this disk has none, so the result has to be the same
    // with 0 and with 1. The second round also replaces the copy.img of the first.
    for (auto& row : PrefTables().BadSectorDataIncluded) row[0] = included;
    const ResultRecord r =
        Copy(3, FileLocation("e2.img", kImageTypeEmuIIHardDiskImage), m,
             FileLocation("copy.img", kImageTypeEmuIIHardDiskImage), m, static_cast<std::int64_t>(disk.bytes.size()));
    ASSERT_TRUE(r.ok()) << r.text;
    // Raw: even the slot without a bank comes along.
    EXPECT_TRUE(HostBytes("copy.img") == disk.bytes) << included;
  }
}

TEST_F(EiiDiskCopyTest, DifferentFileSystemsAreCopiedBankByBankFromSlotOne) {
  Prefs().FormattedSizeModeB = 1;
  const EiiFileSystemMeta source = Meta(23, 6);
  EiiFileSystemMeta target = source;
  // One changed byte in the configuration table is enough to make the file systems differ. The
  // number of slots stays the same, so the copy is not refused.
  target.ConfigTable[0] = 0x5A;
  const EiiTestDisk disk = BuildEiiTestDisk(ctx, source, false);
  WriteBytes("e2.img", disk.bytes);
  const ResultRecord r = Copy(3, FileLocation("e2.img", kImageTypeEmuIIHardDiskImage), source,
                              FileLocation("copy.img", kImageTypeEmuIIHardDiskImage), target,
                              static_cast<std::int64_t>(disk.bytes.size()));
  ASSERT_TRUE(r.ok()) << r.text;
  // The preference has to hold after the copy the value it had before. The next check makes sure
  // that the working file beside the target is gone too.
  EXPECT_EQ(Prefs().FormattedSizeModeB, 1);
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("copy.img.qorvcopy")));
  // The operating-system area comes with the file system.
  const std::vector<std::uint8_t> out = HostBytes("copy.img");
  // The length is checked first because the comparison reads 68096 bytes, or 133 sectors of 512,
  // from the copy.
  ASSERT_GE(out.size(), 68096u);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 68096, disk.bytes.begin()));
  // The first slot's bank and the last one's come along too.
  for (const int number : {0, 1, 22}) EXPECT_TRUE(Bank("copy.img", number) == disk.banks[number]) << number;
  // The slot without a bank is not copied.
  BankReadingContext index = NewBankReadingContext(ctx);
  // Reads the index back from the copy itself, so the state of bank 6 is what the copy wrote and
  // not what the metadata says.
  ASSERT_TRUE(ReadDiskIndex(ctx, FileLocation("copy.img", kImageTypeEmuIIHardDiskImage), 1, 0, &index).ok());
  for (const DiskIndexEntry& e : index.entries)
    if (e.number == 6) {
      EXPECT_EQ(e.state, kSlotUnavailable);
    }
  FreeBankReadingContext(ctx, &index);
}

// A disk is written where it lies: a copy through the file systems whose
// writes keep failing, in the system area or at a bank, says how far the
// new data got.
TEST_F(EiiDiskCopyTest, AFailedCopyOntoADiskSaysHowFarItGot) {
  Prefs().FormattedSizeModeB = 1;
  const EiiFileSystemMeta source = Meta(23);
  EiiFileSystemMeta target = source;
  target.ConfigTable[0] = 0x5A;
  const EiiTestDisk disk = BuildEiiTestDisk(ctx, source, false);
  WriteBytes("e2.img", disk.bytes);
  int inSystemArea = 0, atABank = 0;
  // Moves the failure through the copy in growing steps: writes 1, 4, 16, 64, 256 and 1024. Small
  // values fall in the system area, larger ones among the banks, and once a value lies behind the
  // last write the copy succeeds and the loop ends.
  for (int nth = 1; nth < 4096; nth *= 4) {
    SCOPED_TRACE(nth);
    const LocationRecord raw = MapRawDisk('E', disk.bytes, 512, kImageTypeEmuIIHardDisk);
    // Four writes in a row fail, one for the first try and one for each of its three retries, so
    // the copy has to give up.
    for (int attempt = 0; attempt < 4; ++attempt)
      plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "E:", nth + attempt, 23);
    const ResultRecord r = Copy(3, FileLocation("e2.img", kImageTypeEmuIIHardDiskImage), source, raw, target,
                                static_cast<std::int64_t>(disk.bytes.size()));
    plat::testing::ResetFaults();
    if (r.ok()) break;
    EXPECT_NE(r.text.find("drive E"), std::string::npos) << r.text;
    // The two texts tell the places apart. No byte count is given while the system area is
    // incomplete; from the first bank on the message says how many bytes were done.
    if (r.text.find(" Writing stopped before the first of ") != std::string::npos) ++inSystemArea;
    else if (r.text.find(" bytes: the disk now holds part of the new data.") != std::string::npos) ++atABank;
    else ADD_FAILURE() << "no word of how far it got: " << r.text;
  }
  // Both places must have been hit, or the steps of the loop no longer suit the number of writes
  // the copy makes.
  EXPECT_GT(inSystemArea, 0);
  EXPECT_GT(atABank, 0);
}

TEST_F(EiiDiskCopyTest, AFailedFileSystemCopyLeavesNoImageAndGivesThePreferenceBack) {
  Prefs().FormattedSizeModeB = 1;
  const EiiFileSystemMeta source = Meta(23);
  EiiFileSystemMeta target = source;
  target.ConfigTable[0] = 0x5A;
  const EiiTestDisk disk = BuildEiiTestDisk(ctx, source, false);
  WriteBytes("e2.img", disk.bytes);
  // Three bytes stand for an older image. They must survive, which shows that the copy is built
  // under another name and takes the target's place only when it is complete.
  WriteBytes("copy.img", {1, 2, 3});
  // 1000 failing reads outlast the retries, so the source cannot be read at all.
  plat::testing::FailNextCalls(plat::testing::FaultCall::ReadFile, drive_->Win("e2.img"), 1000, 23);
  const ResultRecord r = Copy(3, FileLocation("e2.img", kImageTypeEmuIIHardDiskImage), source,
                              FileLocation("copy.img", kImageTypeEmuIIHardDiskImage), target,
                              static_cast<std::int64_t>(disk.bytes.size()));
  EXPECT_FALSE(r.ok());
  plat::testing::ResetFaults();
  EXPECT_EQ(Prefs().FormattedSizeModeB, 1);
  EXPECT_TRUE(HostBytes("copy.img") == std::vector<std::uint8_t>({1, 2, 3}));
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("copy.img.qorvcopy")));
}

TEST_F(EiiDiskCopyTest, ATargetWithRoomForFewerBanksFailsOrTakesOnlyThoseThatFit) {
  const EiiFileSystemMeta source = Meta(46);
  EiiFileSystemMeta target = source;
  // The target still claims 46 slots and so passes the check of bank counts. Only its geometry is
  // too small, which is the case wanted here.
  ASSERT_TRUE(GetPhysicalFormat(ctx, 5, &target.Format).ok()); // the geometry of the smaller model
  const EiiTestDisk disk = BuildEiiTestDisk(ctx, source, false);
  WriteBytes("e2.img", disk.bytes);
  // Mode 0 does not allow a cut, so the copy is refused with reason 3 and no target is created.
  const ResultRecord refused = Copy(0, FileLocation("e2.img", kImageTypeEmuIIHardDiskImage), source,
                                    FileLocation("copy.img", kImageTypeEmuIIHardDiskImage), target,
                                    static_cast<std::int64_t>(disk.bytes.size()));
  EXPECT_EQ(refused.code, 2472);
  EXPECT_NE(refused.text.find("Reasoncode is 3/"), std::string::npos) << refused.text;
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("copy.img")));
}

TEST_F(EiiDiskCopyTest, ATargetWithRoomForFewerBanksTakesOnlyThoseThatFitWhenAllowed) {
  const EiiFileSystemMeta source = Meta(46);
  EiiFileSystemMeta target = source;
  ASSERT_TRUE(GetPhysicalFormat(ctx, 5, &target.Format).ok());
  const EiiTestDisk disk = BuildEiiTestDisk(ctx, source, false);
  WriteBytes("e2.img", disk.bytes);
  const ResultRecord r = Copy(3, FileLocation("e2.img", kImageTypeEmuIIHardDiskImage), source,
                              FileLocation("copy.img", kImageTypeEmuIIHardDiskImage), target,
                              static_cast<std::int64_t>(disk.bytes.size()));
  ASSERT_TRUE(r.ok()) << r.text;
  // The number of banks that fit is computed from the target's geometry. It must be below 46, or
  // nothing would be cut and the test would show nothing.
  int fit = 0;
  ASSERT_TRUE(ComputeEiiBankSlotCount(ctx, {.imageType = kImageTypeEmuIIHardDiskImage, .meta = &target}, &fit).ok());
  ASSERT_LT(fit, 46);
  EXPECT_TRUE(Bank("copy.img", 0) == disk.banks[0]);
  // The bank with number fit - 1 is the last one with room, so it shows whether the cut comes one
  // bank too early.
  EXPECT_TRUE(Bank("copy.img", fit - 1) == disk.banks[static_cast<std::size_t>(fit - 1)]);
}

TEST_F(EiiDiskCopyTest, ABankTransferIsRetriedThreeTimesOnACleanBuffer) {
  const EiiFileSystemMeta m = Meta(23);
  const EiiTestDisk disk = BuildEiiTestDisk(ctx, m, false);
  WriteBytes("e2.img", disk.bytes);
  const LocationRecord loc = FileLocation("e2.img", kImageTypeEmuIIHardDiskImage);
  struct Case {
    int failures;
    bool ok;
  };
  // Three failures are just survived by the fourth try; four are one too many. Both cases wait
  // three times, as the final failure is not followed by a wait.
  for (const Case c : {Case{3, true}, Case{4, false}}) {
    BankReadingContext held = NewBankReadingContext(ctx);
    // The transfer works on a context that is ready for use: the index is read first, then the
    // image is opened and its handle kept, and indexLoaded is set by hand.
    ASSERT_TRUE(ReadDiskIndex(ctx, loc, 1, 0, &held).ok());
    held.medium.imageType = kImageTypeEmuIIHardDiskImage;
    held.osHandle = OpenMedium(ctx, loc.fullPath, plat::GENERIC_READ, 1, nullptr, plat::OPEN_EXISTING,
                               plat::FILE_ATTRIBUTE_NORMAL, 0, &held.medium);
    held.indexLoaded = 1;
    clock_.sleeps.clear();
    std::vector<std::uint8_t> buffer(kEiiTestSlot, 0xAA);
    // Armed only now, so that reading the index and opening the image do not use up the failures
    // meant for the transfer.
    plat::testing::FailNextCalls(plat::testing::FaultCall::ReadFile, drive_->Win("e2.img"), c.failures, 23);
    const ResultRecord r = TransferBankWithRetry(ctx, 0, 3, loc,
                                                 {.bankNumber = 0, .first = 0, .last = kEiiTestSlot - 1,
                                                  .buffer = buffer, .context = &held});
    plat::testing::ResetFaults();
    // The context holds the open image, so it is freed in each round, before the checks.
    FreeBankReadingContext(ctx, &held);
    EXPECT_EQ(r.ok(), c.ok) << c.failures << " " << r.text;
    EXPECT_EQ(clock_.sleeps, std::vector<plat::DWORD>(3, 150)) << c.failures;
    if (c.ok) {
      EXPECT_TRUE(buffer == disk.banks[0]);
    } else {
      // The 0xAA bytes are gone even though no read succeeded: the buffer is zeroed for the
      // transfer, so a caller never finds old contents in it after a failure.
      EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0; }));
      EXPECT_EQ(r.severity, 'E');
    }
  }
}

} // namespace
} // namespace qorv::testing
