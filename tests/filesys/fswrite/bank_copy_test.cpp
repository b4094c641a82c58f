/*
 * Copies whole banks between bank files and hard disk images or a mapped raw drive, then checks
 * the bytes of the target and its index, read again after the copy. ToDisk runs the copy, Entries
 * lists what the target's index holds, and ReadAll fetches the host file behind it. EmuIIICopyTest
 * adds a bank large enough to be written in more than one piece. The write-failure tests keep one
 * order: put the target in a known state, arm the fault, copy, disarm, compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "base/byte_access.h"
#include "diskops/bank_copy.h"
#include "filesys/bank_index.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "media/disk_access.h"
#include "platform/files.h"
#include "platform/raw_device.h"
#include "platform/testing/faults.h"

namespace qorv::testing {
namespace {

class BankCopyTest : public FilesysTest {
protected:
  std::vector<std::uint8_t> ReadAll(const std::string& name) {
    const std::string s = drive_->ReadHostFile(name);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
  BankHeader Bank(int number, const std::string& name, int size, int code) {
    BankHeader b;
    b.bankNumber = number;
    b.name = name;
    b.bankSize = size;
    b.samplerCode = static_cast<std::int8_t>(code);
    return b;
  }
  // Since 13 * 256 is 0 modulo 256, the first term alone would repeat every 256 bytes; i / 251
  // shifts each repeat. Byte 0 is 0, byte 256 is 3329 modulo 256 = 1, and bytes a whole cluster
  // apart differ by 5 or 6, so exchanged sectors or clusters show up in a comparison.
  static std::vector<std::uint8_t> Pattern(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 13 + i / 251);
    return v;
  }
  // The count and name that the copy reports are dropped here; the tests judge it by its result
  // record and by what stands on the target.
  ResultRecord ToDisk(const BankHeader& source, const LocationRecord& from, const LocationRecord& to,
                      const BankHeader& target) {
    int changed = -1;
    std::string name;
    return CopyBanksToTarget(ctx, source, from, to, target, &changed, &name);
  }
  DiskIndexEntryList Entries(const LocationRecord& l) {
    // A new context for each call makes the index come from the disk as it is now, not from a
    // state held before the copy.
    BankReadingContext c = NewBankReadingContext(ctx);
    EXPECT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
    return c.entries;
  }
};

TEST_F(BankCopyTest, EmaxIIBankFileToASlotAndBack) {
  const std::vector<std::uint8_t> bank = Pattern(552960);
  WriteBytes("b.eb2", bank);
  WriteBytes("hd.img", HardDiskImageBuilder{}.Build());
  const LocationRecord file = FileLocation("b.eb2", kImageTypeEmaxIIBank);
  const LocationRecord disk = FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  // 552960 bytes fill eight clusters of 65536 and 28672 bytes of a ninth, hence a clusterCount of
  // 9. Those 28672 bytes are 56 full sectors of 512, which is what the two fields of the index
  // record must say.
  const ResultRecord r = ToDisk(Bank(1, "Piano", 552960, 1), file, disk, Bank(7, "Piano", 552960, 1));
  ASSERT_TRUE(r.ok()) << r.text;
  const DiskIndexEntryList entries = Entries(disk);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].firstCluster, 5u);
  EXPECT_EQ(entries[0].clusterCount, 9u);
  const std::vector<std::uint8_t> img = ReadAll("hd.img");
  const std::size_t rec = 4 * 512;
  EXPECT_EQ(ByteReader(img).GetLe16(rec + 22), 56);
  EXPECT_EQ(ByteReader(img).GetLe16(rec + 24), 512);
  // Cluster k starts at 3072 + (k - 1) * 65536, so first cluster 5 lies at 265216. Comparing the
  // bank as one run also proves that its nine clusters follow each other.
  EXPECT_TRUE(std::equal(bank.begin(), bank.end(), img.begin() + 265216));

  const LocationRecord back = FileLocation("back.eb2", kImageTypeEmaxIIBank);
  // The way back starts from bank number 7, the number given on the disk. Equality of the whole
  // file covers its length too, so the unused rest of the ninth cluster must not come along.
  ASSERT_TRUE(CopyBankToBankFile(ctx, Bank(7, "Piano", 552960, 1), disk, back, nullptr, 0, {}).ok());
  EXPECT_EQ(ReadAll("back.eb2"), bank);
}

// The copy writes the bank's data into free clusters, then its registration
// in one write of the index. Whichever write fails, the image is as before
// and no cluster is left marked for a bank the index does not list.
TEST_F(BankCopyTest, AFailedRegistrationLeavesTheHardDiskImageAsItWas) {
  WriteBytes("b.eb", Pattern(200000));
  HardDiskImageBuilder emu3;
  emu3.signature = "EMU3";
  struct Disk {
    ImageType type;
    std::vector<std::uint8_t> bytes;
    int samplerCode;
    int writes; // the bank's data in one write, then its registration
  };
  for (const Disk& d : {Disk{kImageTypeEmaxIIHardDiskImage, HardDiskImageBuilder{}.Build(), 1, 2},
                        Disk{kImageTypeEmuIIIHardDiskImage, emu3.Build(), 3, 2}}) {
    SCOPED_TRACE(d.type);
    const LocationRecord file = FileLocation("b.eb", d.type == kImageTypeEmuIIIHardDiskImage ? kImageTypeEmuIIIBank
                                                                                            : kImageTypeEmaxIIBank);
    const LocationRecord disk = FileLocation("hd.img", d.type);
    // Round nth lets the nth write to the image fail. Rounds 1 and 2 hit the two writes; in round
    // 3 no third write comes, the copy succeeds, and nth - 1 = 2 is the number of writes it made.
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(nth);
      ASSERT_LT(nth, 20);
      // The image is written afresh before the fault is armed, so each round starts from the same
      // bytes.
      WriteBytes("hd.img", d.bytes);
      plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, disk.fullPath, nth, plat::ERROR_IO_DEVICE);
      const ResultRecord r =
          ToDisk(Bank(1, "Piano", 200000, d.samplerCode), file, disk, Bank(7, "Piano", 200000, d.samplerCode));
      // Must be read before ResetFaults, which would drop a fault that is still pending and make
      // it look as if it had fired.
      const bool fired = plat::testing::PendingFaults() == 0;
      plat::testing::ResetFaults();
      if (!fired) {
        EXPECT_TRUE(r.ok()) << r.text;
        EXPECT_EQ(nth - 1, d.writes);
        break;
      }
      EXPECT_FALSE(r.ok());
      EXPECT_NE(r.text.find(disk.fullPath), std::string::npos) << r.text;
      EXPECT_TRUE(ReadAll("hd.img") == d.bytes) << r.text;
    }
  }
}

TEST_F(BankCopyTest, RefusedKindsAndEmptySources) {
  WriteBytes("b.eb2", Pattern(1000));
  WriteBytes("t.eb2", Pattern(10));
  const LocationRecord file = FileLocation("b.eb2", kImageTypeEmaxIIBank);
  // A bank file is no target for this copy: the call ends with severity F, and the ten bytes
  // already in the file stay.
  const ResultRecord r =
      ToDisk(Bank(1, "B", 1000, 1), file, FileLocation("t.eb2", kImageTypeEmaxIIBank), Bank(7, "B", 1000, 1));
  EXPECT_EQ(r.code, 2398);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(ReadAll("t.eb2"), Pattern(10));

  WriteBytes("hd.img", HardDiskImageBuilder{}.Build());
  // The image is empty, so there is no bank 7 to copy out. The existing target file must survive
  // that, which means it may not be emptied before the bank is found.
  const ResultRecord e =
      CopyBankToBankFile(ctx, Bank(7, "B", 1000, 1), FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage),
                         FileLocation("t.eb2", kImageTypeEmaxIIBank), nullptr, 0, {});
  EXPECT_EQ(e.code, 495);
  EXPECT_EQ(e.text, "No banks found on source file.");
  EXPECT_EQ(ReadAll("t.eb2"), Pattern(10));
}

class EmuIIICopyTest : public BankCopyTest {
protected:
  // 600000 bytes need ten clusters: nine full ones hold 589824, and the tenth takes the rest.
  static constexpr std::size_t kSize = 600000;
  // An Emulator III hard disk as raw drive R, slot 12 free or holding a bank on clusters 2 and 3.
  LocationRecord Disk(bool occupied) {
    HardDiskImageBuilder b;
    b.signature = "EMU3";
    if (occupied) b.AddEntry(12, "OLD", {2, 3}, 65536);
    return MapRawDisk('R', b.Build(), 512, kImageTypeEmuIIIHardDisk);
  }
  LocationRecord Source() {
    WriteBytes("e3.eb", Pattern(kSize));
    return FileLocation("e3.eb", kImageTypeEmuIIIBank);
  }
};

TEST_F(EmuIIICopyTest, TheTargetNameAndNumberGoIntoTheFirstPiece) {
  const LocationRecord disk = Disk(false);
  const ResultRecord r = ToDisk(Bank(3, "Orig", kSize, 3), Source(), disk, Bank(12, "NEW", kSize, 3));
  ASSERT_TRUE(r.ok()) << r.text;
  const DiskIndexEntryList entries = Entries(disk);
  ASSERT_EQ(entries.size(), 1u);
  const std::vector<std::uint8_t> img = ReadAll("raw_R.img");
  // firstCluster counts from 1, and the first cluster starts at byte 3072 of the disk.
  const std::size_t at = 3072 + (entries[0].firstCluster - 1) * 65536;
  // The source holds only pattern bytes, so the number 12 and both names, padded with blanks to
  // 16, can only come from the target header.
  EXPECT_EQ(img[at + 32], 12);
  EXPECT_EQ(std::string(img.begin() + at + 16, img.begin() + at + 32), "NEW             ");
  EXPECT_EQ(std::string(img.begin() + at + 76, img.begin() + at + 92), "NEW             ");
  const std::vector<std::uint8_t> source = Pattern(kSize);
  // The comparison starts at byte 92, just behind the second name field, because the bytes before
  // it include fields the copy replaces. From there to the end the data must be the source's,
  // across the piece boundary as well.
  EXPECT_TRUE(std::equal(source.begin() + 92, source.end(), img.begin() + at + 92));
}

TEST_F(EmuIIICopyTest, AFailedSecondPieceLeavesTheSlotAsItWas) {
  for (const bool occupied : {false, true}) {
    const LocationRecord disk = Disk(occupied);
    const DiskIndexEntryList before = Entries(disk);
    // The new bank takes ten clusters from 2 (from 4 beside the old bank);
    // its second piece starts in the ninth.
    const std::size_t firstNew = occupied ? 4 : 2;
    // The ninth cluster of the new bank is number firstNew + 8, and cluster k starts at (k - 1) *
    // 65536 behind the 3072 bytes, hence + 7. With a free slot that is 3072 + 9 * 65536 = 592896.
    const std::uint64_t second = 3072 + (firstNew + 7) * 65536;
    plat::testing::InjectWriteError('R', second, plat::ERROR_GEN_FAILURE);
    const ResultRecord r = ToDisk(Bank(3, "Orig", kSize, 3), Source(), disk, Bank(12, "NEW", kSize, 3));
    // Error 0 takes the fault away again, before the disk is read back and before the next round
    // maps it anew.
    plat::testing::InjectWriteError('R', second, 0);
    EXPECT_EQ(r.code, 70) << r.text;
    // The old bank is still in its slot, so the message may not speak of a loss.
    EXPECT_EQ(r.text.find("lost"), std::string::npos) << r.text;
    const DiskIndexEntryList after = Entries(disk);
    ASSERT_EQ(after.size(), before.size()) << occupied;
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].name, before[i].name);
      EXPECT_EQ(after[i].firstCluster, before[i].firstCluster);
      EXPECT_EQ(after[i].state, before[i].state);
    }
    const std::vector<std::uint8_t> img = ReadAll("raw_R.img");
    if (occupied) {
      // Cluster 2 belongs to the old bank and still starts with the fill value 2: the new data
      // went beside it, not over it.
      EXPECT_EQ(img[3072 + 65536], 2);
    }
    BankReadingContext c = NewBankReadingContext(ctx);
    ASSERT_TRUE(ReadDiskIndex(ctx, disk, 1, 0, &c).ok());
    // All ten clusters meant for the new bank must be free again in the cluster table, which is
    // indexed from 0 while clusters count from 1. Beside the old bank these are 4 to 13.
    for (std::size_t k = firstNew; k < firstNew + 10; ++k) EXPECT_EQ(c.clusters[k - 1].value, 0) << k;
  }
}

} // namespace
} // namespace qorv::testing
