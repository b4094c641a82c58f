// The disk access context, the formatted size, bank address ranges and the
// file-system details of hard disks and hard-disk images.
#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "filesys/check/check_fixture.h"
#include "filesys/check/check_images.h"
#include "filesys/fs_details.h"
#include "filesys/hard_disk_image.h"
#include "media/disk_access.h"

namespace qorv::testing {
namespace {

// Supplies the two starting points of these tests: a details record with only its location set,
// and a small disk with known contents. GetFileSystemDetails takes the location from the record
// and writes its findings into the same record, so a test that calls it twice makes a new record
// in between.
class FsDetailsTest : public CheckTest {
protected:
  ImageDetails Details(const LocationRecord& l) {
    ImageDetails d;
    d.location = l;
    return d;
  }
  // A consistent Emax II image with the operating system and banks 0 and 5.
  static HardDiskImageBuilder EmaxIiDisk() {
    HardDiskImageBuilder b;
    // The clusters are 128 blocks, or 65536 bytes, and 16 of them follow the 8 blocks in front: 8
    // + 16 x 128 = 2056 blocks in total.
    b.dataSector = 8;
    b.totalSectors = 8 + 16 * 128;
    // The three entries take 4, 1 and 2 clusters. Clusters 1 to 5, 7 and 8 are in use, which
    // leaves 9 free; the usage test below depends on that number.
    b.AddEntry(120, "EMAX2 Software", {1, 2, 3, 4}, 65536);
    b.AddEntry(0, "Zero", {5}, 100);
    b.AddEntry(5, "Five", {7, 8}, 1000);
    return b;
  }
};

TEST_F(FsDetailsTest, AccessContextAndFormattedSizeAreWide) {
  DiskIndexData d;
  // A low half of 0 with a high half of 1 is 4294967296, so a context that dropped the high half
  // would show a data size of 0.
  d.dataSizeLow = 0;
  d.dataSizeHigh = 1;
  // The largest 32-bit value must arrive unchanged; widened through a signed type it would come
  // out negative.
  d.clusterSize = 4294967295u;
  d.mediumSize = 77;
  d.bankSlots = 100;
  const DiskAccessContext c = MakeDiskAccessContext(ctx, d);
  EXPECT_EQ(c.dataSize, 4294967296ull);
  EXPECT_EQ(c.clusterSize, 4294967295ull);
  EXPECT_EQ(c.mediumSize, 77u);
  EXPECT_EQ(c.bankSlots, 100u);

  DiskIndexData e1;
  e1.clusterSize = 4096;
  e1.clusterCount = 4858;
  e1.dataStart = 17408;
  EXPECT_EQ(ComputeByteAddress(ctx, e1), 19915776u);
  DiskIndexData big;
  // 65536 x 65536 is 4294967296, which is 0 in 32 bits. If the product were not widened before the
  // multiplication, only the 512 of the data start would remain.
  big.clusterSize = 65536;
  big.clusterCount = 65536;
  big.dataStart = 512;
  EXPECT_EQ(ComputeByteAddress(ctx, big), 4294967296ull + 512);
}

TEST_F(FsDetailsTest, BankAddressRangesFollowTheChain) {
  DiskIndexData d;
  // With round clusters of 1000 bytes and no data start set, cluster n covers (n - 1) x 1000 up to
  // n x 1000, and the expected ranges can be read off the cluster numbers.
  d.clusterSize = 1000;
  d.mediumSize = 7000;
  // Clusters count from 1 and the chain from 0, so element n - 1 holds the successor of cluster n.
  ClusterChain chain(8);
  chain[2].value = kChainEnd; // cluster 3 ends its chain
  chain[6].value = 4;         // 7 -> 4
  chain[3].value = kChainEnd;
  chain[0].value = 2;         // 1 -> 2 -> 1: a circle
  chain[1].value = 1;
  // Builds an index with bank 5 as its only entry, so the case decides just where its chain starts
  // and how many clusters it claims.
  auto entries = [](std::uint32_t first, std::uint32_t count) {
    DiskIndexEntry e;
    e.number = 5;
    e.firstCluster = first;
    e.clusterCount = count;
    e.state = kSlotBackedUp;
    return DiskIndexEntryList{e};
  };
  struct Case {
    std::uint32_t first, count;
    std::int32_t code;
    const char* reason;
    std::int64_t lowest, highest;
    std::int32_t fits;
  };
  const Case cases[] = {
      {3, 1, 0, "", 2000, 3000, 1},
      {3, 2, 2401, "Reasoncode is 5.0.1.2", 2000, 3000, 0},
      {10, 1, 2401, "Reasoncode is 5.1.1.1", 9000, 10000, 0},
      {7, 2, 0, "", 3000, 7000, 1},
      {1, 1000000000, 2401, "Reasoncode is 5.1.2.1000000000", 0, 2000, 0},
  };
  for (const Case& c : cases) {
    const DiskIndexEntryList list = entries(c.first, c.count);
    std::int64_t lowest = -1, highest = -1;
    std::int32_t fits = -1;
    const ResultRecord r = ComputeBankAddressRange(ctx, d, &chain, &list, 5, &lowest, &highest, &fits);
    EXPECT_EQ(r.code, c.code) << c.first << ": " << r.text;
    EXPECT_NE(r.text.find(c.reason), std::string::npos) << r.text;
    EXPECT_EQ(lowest, c.lowest) << c.first;
    EXPECT_EQ(highest, c.highest) << c.first;
    // The fits flag is 0 for every broken chain, even where the part that was covered lies well
    // inside the medium.
    EXPECT_EQ(fits, c.fits) << c.first;
  }
  // The end of the range is exclusive, so 7000 fits a medium of 7000 bytes and no longer one of
  // 6999. A bank that does not fit is reported by the flag and not as an error, and the two range
  // pointers may be null.
  d.mediumSize = 6999;
  const DiskIndexEntryList backwards = entries(7, 2);
  std::int32_t fits = -1;
  EXPECT_TRUE(ComputeBankAddressRange(ctx, d, &chain, &backwards, 5, nullptr, nullptr, &fits).ok());
  EXPECT_EQ(fits, 0);

  ResultRecord r = ComputeBankAddressRange(ctx, d, nullptr, &backwards, 5, nullptr, nullptr, nullptr);
  EXPECT_EQ(r.code, 2388);
  EXPECT_EQ(r.severity, 'F');
  // Bank 6 is not in the index, which must fail instead of giving an empty range.
  r = ComputeBankAddressRange(ctx, d, &chain, &backwards, 6, nullptr, nullptr, nullptr);
  EXPECT_NE(r.code, 0);
}

// The usage is worked out in whole numbers: 1048576 / 100 is 10485, the 589824 free bytes divided
// by that are 56, and 100 - 56 leaves 44. The operating system's four clusters count as used here.
TEST_F(FsDetailsTest, ConsistentEmaxIiImageListsItsBanks) {
  WriteBytes("hd.img", EmaxIiDisk().Build());
  ImageDetails d = Details(FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage));
  const ResultRecord r = GetFileSystemDetails(ctx, 0, &d);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(d.location.status, 1);
  EXPECT_EQ(d.bankCount, 2); // the operating system's slot 120 is no bank
  EXPECT_EQ(d.bank.bankNumber, 0);
  EXPECT_EQ(d.bank.name, "Zero          ");
  // The index keeps all three entries, the operating system included; only the bank count leaves
  // it out.
  EXPECT_EQ(d.indexEntries.size(), 3u);
  EXPECT_EQ(d.indexData.clusterCount, 16u);
  // 9 of 16 clusters free: 100 - 589824 / (1048576 / 100).
  EXPECT_EQ(d.usedPercent, 44);
}

TEST_F(FsDetailsTest, VerdictsBecomeStatusesWithoutReading) {
  struct Case {
    const char* what;
    SignatureImage image;
    std::int32_t status;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, auto change, std::int32_t status) {
    SignatureImage s;
    change(s);
    cases.push_back({what, s, status});
  };
  // The check codes become statuses of the location: 3 becomes 21, 4 becomes 22, 2 becomes 20, 17
  // becomes 18 and an unrecognised disk becomes 19.
  add("bad checksum", [](SignatureImage& s) { s.checksum = false; }, 21);
  add("map 80 00", [](SignatureImage& s) { s.map0 = 0x80, s.map1 = 0; }, 22);
  add("no clusters", [](SignatureImage& s) { s.n = 0; }, 20);
  add("data at 4 GiB", [](SignatureImage& s) { s.d = 8388608; }, 18);
  add("no file system", [](SignatureImage& s) { s.signature = "NONE"; }, 19);
  for (const Case& c : cases) {
    WriteBytes("hd.img", c.image.Build());
    ImageDetails d = Details(FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage));
    // Old values are planted first to tell what a refused disk resets. The entries, the bank count
    // and the usage must be cleared, while the index data keeps its 77 because no index was read
    // over it.
    d.indexData.clusterCount = 77;
    d.indexEntries.resize(2);
    d.usedPercent = 9;
    const ResultRecord r = GetFileSystemDetails(ctx, 0, &d);
    // A refused disk is still a successful call, so a caller must look at the status and not only
    // at the result.
    EXPECT_TRUE(r.ok()) << c.what << r.text;
    EXPECT_EQ(d.location.status, c.status) << c.what;
    EXPECT_EQ(d.bank.name, "(no bank)") << c.what;
    EXPECT_EQ(d.bankCount, 0) << c.what;
    EXPECT_EQ(d.usedPercent, 0) << c.what;
    EXPECT_TRUE(d.indexEntries.empty()) << c.what;
    EXPECT_EQ(d.indexData.clusterCount, 77u) << c.what;
  }
  // Physically smaller: status 25, and the disk is still read.
  std::vector<std::uint8_t> bytes = EmaxIiDisk().Build();
  bytes.resize(bytes.size() - 1);
  WriteBytes("hd.img", bytes);
  // The missing byte lies behind the clusters in use, the highest of which is 8 of 16, so both
  // banks can still be listed.
  ImageDetails d = Details(FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage));
  EXPECT_TRUE(GetFileSystemDetails(ctx, 0, &d).ok());
  EXPECT_EQ(d.location.status, 25);
  EXPECT_EQ(d.bankCount, 2);
}

TEST_F(FsDetailsTest, EmaxIUsageLeavesOutTheOperatingSystem) {
  std::vector<std::uint8_t> head = EmaxIStart(1536);
  // Clears the slot bytes from 512 to 548 and then marks four of them. The first is the operating
  // system; the three others are banks, whether they hold 1 or 2.
  std::fill(head.begin() + 512, head.begin() + 549, 0);
  head[512] = 1; // the operating system
  head[513] = 1;
  head[514] = 2;
  head[515] = 1;
  // The file has the full formatted length although only its head has content; a shorter one would
  // give status 25 instead of 1.
  WriteSparse("e1.img", 19915776, head);
  ImageDetails d = Details(FileLocation("e1.img", kImageTypeEmaxIHardDiskImage));
  const ResultRecord r = GetFileSystemDetails(ctx, 0, &d);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(d.location.status, 1);
  // The usage below comes to 9 percent: (19915776 - 283648) / 100 is 196321, the free 17956864
  // bytes divided by that are 91, and 100 - 91 is 9.
  EXPECT_EQ(d.bankCount, 3);
  // 32 free slots of 561152 bytes on 19915776 - 283648.
  EXPECT_EQ(d.usedPercent, 100 - 32 * 561152 / ((19915776 - 283648) / 100));
}

TEST_F(FsDetailsTest, AdoptedFamilyAndRefusedTypes) {
  HardDiskImageBuilder emu3 = EmaxIiDisk();
  emu3.signature = "EMU3";
  WriteBytes("hd.img", emu3.Build());
  ImageDetails d = Details(FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage));
  EXPECT_TRUE(GetFileSystemDetails(ctx, 0, &d).ok());
  // Without adoption a foreign family gets the same status 19 as a disk with no file system at
  // all.
  EXPECT_EQ(d.location.status, 19);
  d = Details(FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage));
  // With adoption the location takes over the Emulator III type first, and the banks are then read
  // as on a matching disk.
  const ResultRecord adopted = GetFileSystemDetails(ctx, 1, &d);
  EXPECT_TRUE(adopted.ok()) << adopted.text;
  EXPECT_EQ(d.location.imageType, kImageTypeEmuIIIHardDiskImage);
  EXPECT_EQ(d.location.status, 1);
  EXPECT_EQ(d.bankCount, 2);

  // No such file was written, yet the code is 2223 and not the 220 of the missing image below: the
  // type is refused before the file is opened. The reason 42 is the number of the type.
  d = Details(FileLocation("floppy.img", kImageTypeEmaxIFloppyImage));
  ResultRecord r = GetFileSystemDetails(ctx, 0, &d);
  EXPECT_EQ(r.code, 2223);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_NE(r.text.find("Reasoncode is 42."), std::string::npos) << r.text;
  EXPECT_EQ(GetFileSystemDetails(ctx, 0, nullptr).code, 2222);
  d = Details(FileLocation("missing.img", kImageTypeEmaxIIHardDiskImage));
  EXPECT_EQ(GetFileSystemDetails(ctx, 0, &d).code, 220);
}

} // namespace
} // namespace qorv::testing
