#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/bank_record.h"
#include "base/byte_access.h"
#include "catalogue/image_types.h"
#include "filesys/bank_index.h"
#include "diskops/bank_rename.h"
#include "filesys/bank_writing.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "filesys/hd_save.h"
#include "filesys/index_summary.h"
#include "media/disk_access.h"
#include "platform/testing/faults.h"

namespace qorv::testing {
namespace {

class HdSaveTest : public FilesysTest {
protected:
  // The image goes into the same hd.img each time, so a second call replaces the first disk, and a
  // location from an earlier call then names the new one.
  LocationRecord Disk(const HardDiskImageBuilder& b, ImageType type = kImageTypeEmaxIIHardDiskImage) {
    WriteBytes("hd.img", b.Build());
    return FileLocation("hd.img", type);
  }
  std::vector<std::uint8_t> Bytes() { return ReadAll("hd.img"); }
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
  // Registers the bank from offset 0 with a new reading context, so the disk's index is not taken
  // from an earlier call. No bank data is passed, which is why the tests that use it look at the
  // index and not at the clusters' content.
  ResultRecord Prepare(const BankHeader& bank, const LocationRecord& l, BankReadingContext* fill = nullptr) {
    BankReadingContext given = NewBankReadingContext(ctx);
    return WriteBankToDisk(ctx, bank, l, 0, &given, 0, SavingArgs{}, {.fill = fill});
  }
  static std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) { return ByteReader(b).GetLe16(at); }
  // Copies n bytes from offset at. The caller keeps at + n within the vector, as nothing checks it
  // here.
  static std::vector<std::uint8_t> Part(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t n) {
    return std::vector<std::uint8_t>(b.begin() + static_cast<std::ptrdiff_t>(at),
                                     b.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  // An Emulator III disk of two folders: the first lists sector 4 (bank 1
  // "Strings" on cluster 5), "Drums" lists sector 5 (bank 1 "Kick" on 6,
  // bank 2 "Snare" on 7 -> 8); sector 6 is listed by neither, data from 7.
  static HardDiskImageBuilder TwoFolders() {
    // Clusters count from 1 and hold 128 sectors, or 65536 bytes, so cluster k begins at sector 7
    // + (k - 1) * 128. Number 1 is used in both folders on purpose: there a bank is told by its
    // number and name together.
    HardDiskImageBuilder b;
    b.signature = "EMU3";
    b.clusters = 40;
    b.bankIndexSectors = 3;
    b.dataSector = 7;
    b.totalSectors = 7 + 40 * 128;
    b.AddEntry(1, "Strings", {5}, 1000);
    b.folders.push_back(ExtraFolder{"Drums", 0x41, {5}, {}});
    b.AddFolderEntry(0, 1, "Kick", {6}, 2000);
    b.AddFolderEntry(0, 2, "Snare", {7, 8}, 3000);
    return b;
  }
  // A failed read is reported but does not stop the test, so the context may come back without
  // entries.
  BankReadingContext ReadIndex(const LocationRecord& l) {
    BankReadingContext c = NewBankReadingContext(ctx);
    EXPECT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
    return c;
  }
  // Compares the beginning of the name, so padding behind it does not matter, and the first match
  // wins. The pointer leads into the context's own list: it ends with the context and must not be
  // used after the list has changed.
  static const DiskIndexEntry* Entry(const BankReadingContext& c, const std::string& name) {
    for (const DiskIndexEntry& e : c.entries)
      if (e.name.rfind(name, 0) == 0) return &e;
    return nullptr;
  }
};

TEST_F(HdSaveTest, SaveOnEmptyDiskTakesFirstFreeClustersOutsideTheSystemArea) {
  const LocationRecord l = Disk(HardDiskImageBuilder{});
  // 131073 bytes are two clusters of 65536 and one byte more, so the bank needs three.
  ASSERT_TRUE(Prepare(Bank(7, "Choir", 131073), l).ok());
  const std::vector<std::uint8_t> img = Bytes();
  // The map holds one 16-bit value for each cluster, that of cluster k at 1024 + 2 * k. A value
  // names the next cluster of the bank, 0x7FFF ends the chain and 0 means free: here 5 -> 6 -> 7
  // -> end, with cluster 4 left free though it comes before them.
  const std::size_t map = 1024;
  EXPECT_EQ(Le16(img, map + 10), 6);
  EXPECT_EQ(Le16(img, map + 12), 7);
  EXPECT_EQ(Le16(img, map + 14), 0x7FFF);
  EXPECT_EQ(Le16(img, map + 8), 0);
  // Records take 32 bytes. Behind the name come the number at 17, the first cluster at 18, the
  // count of clusters at 20 and what the last one holds at 22 and 24: one sector with one byte in
  // it. That gives the size back as 2 * 65536 + 0 * 512 + 1 = 131073.
  const std::size_t rec = 4 * 512;
  EXPECT_EQ(std::string(img.begin() + rec, img.begin() + rec + 14), "Choir         ");
  EXPECT_EQ(img[rec + 17], 7);
  EXPECT_EQ(Le16(img, rec + 18), 5);
  EXPECT_EQ(Le16(img, rec + 20), 3);
  EXPECT_EQ(Le16(img, rec + 22), 1);
  EXPECT_EQ(Le16(img, rec + 24), 1);
  EXPECT_EQ(img[rec + 26], 0x81);
  // A name-table entry has 16 bytes of name, two more bytes and from 18 on the list of its index
  // sectors, closed by 0xFFFF. This list is sector 4 alone, so the master index at 512 gives 5,
  // the first sector behind it.
  const std::size_t table = 3 * 512;
  EXPECT_EQ(std::string(img.begin() + table, img.begin() + table + 16), "Designed by K&T.");
  EXPECT_EQ(img[table + 16], 0x00);
  EXPECT_EQ(img[table + 17], 0x40);
  EXPECT_EQ(Le16(img, table + 18), 4);
  EXPECT_EQ(Le16(img, table + 20), 0xFFFF);
  EXPECT_EQ(Le16(img, 512), 5);

  BankReadingContext c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
  ASSERT_EQ(c.entries.size(), 1u);
  EXPECT_EQ(c.entries[0].number, 7);
  EXPECT_EQ(c.entries[0].size, 131073u);
}

TEST_F(HdSaveTest, BackedUpFlagSavesWithState80) {
  const LocationRecord l = Disk(HardDiskImageBuilder{});
  BankReadingContext given = NewBankReadingContext(ctx);
  SavingArgs args;
  args.backedUp = 1;
  ASSERT_TRUE(WriteBankToDisk(ctx, Bank(7, "Choir", 1000), l, 0, &given, 0, args).ok());
  // The same byte is 0x81 after a save without the flag.
  EXPECT_EQ(Bytes()[4 * 512 + 26], 0x80);
}

TEST_F(HdSaveTest, SeventeenEntriesUseTwoIndexSectors) {
  HardDiskImageBuilder b;
  b.clusters = 40;
  b.totalSectors = 6 + 40 * 128;
  b.fillData = false;
  // Sixteen records of 32 bytes fill sector 4 to its last byte, so the next one has to open sector
  // 5. The banks lie on clusters 5 to 20, which leaves room among the 40.
  for (int n = 1; n <= 16; ++n) b.AddEntry(static_cast<std::uint8_t>(n), "B", {static_cast<std::uint16_t>(4 + n)}, 100);
  const LocationRecord l = Disk(b);
  ASSERT_TRUE(Prepare(Bank(30, "New", 100), l).ok());
  const std::vector<std::uint8_t> img = Bytes();
  EXPECT_EQ(Le16(img, 512), 6);
  EXPECT_EQ(Le16(img, 3 * 512 + 18), 4);
  EXPECT_EQ(Le16(img, 3 * 512 + 20), 5);
  // The new record is the first of sector 5, and the master index moves from 5 to 6 with it.
  EXPECT_EQ(img[5 * 512 + 17], 30);
}

TEST_F(HdSaveTest, ReplacingKeepsTheOldClustersWhileOthersSuffice) {
  HardDiskImageBuilder b;
  b.AddEntry(7, "Old", {5, 6}, 65536);
  const LocationRecord l = Disk(b);
  // The new bank needs two clusters and takes 7 and 8. The old ones are passed over while it
  // chooses and are freed by the same save, so the old data is not overwritten as long as other
  // clusters are free.
  ASSERT_TRUE(Prepare(Bank(7, "New", 65536 * 2), l).ok());
  BankReadingContext c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
  ASSERT_EQ(c.entries.size(), 1u);
  EXPECT_EQ(c.entries[0].name.substr(0, 3), "New");
  EXPECT_EQ(c.entries[0].firstCluster, 7u);
  // The list in memory counts from 0, so elements 4 and 5 are clusters 5 and 6.
  EXPECT_EQ(c.clusters[4].value, 0);
  EXPECT_EQ(c.clusters[5].value, 0);
}

TEST_F(HdSaveTest, RefusalsLeaveTheImageUnchanged) {
  struct Case {
    const char* what;
    BankHeader bank;
    ImageType type;
    std::uint32_t imageSectors;
    std::int32_t code;
  };
  HardDiskImageBuilder occupied;
  occupied.AddEntry(7, "Old", {5, 6}, 65536);
  // In the second case the image ends after cluster 5, while a replacement of two clusters would
  // go to 7 and 8. The map alone would allow it, so the length of the image has to be checked
  // before the index is written.
  const std::vector<Case> cases = {
      {"13 clusters where 12 fit", Bank(7, "Big", 65536 * 13), kImageTypeEmaxIIHardDiskImage, 0, 55},
      {"image shorter than its clusters", Bank(7, "Small", 65536 * 2), kImageTypeEmaxIIHardDiskImage, 6 + 128 * 5, 482},
      {"Emax II bank on an Emulator III disk", Bank(7, "Emax", 1000, 1), kImageTypeEmuIIIHardDiskImage, 0, 51},
  };
  for (const Case& c : cases) {
    HardDiskImageBuilder b = occupied;
    b.imageSectors = c.imageSectors;
    if (c.type == 20) b.signature = "EMU3";
    const LocationRecord l = Disk(b, c.type);
    // Read after the image was built for this case, since each case replaces hd.img.
    const std::vector<std::uint8_t> before = Bytes();
    BankReadingContext fill;
    const ResultRecord r = Prepare(c.bank, l, &fill);
    EXPECT_EQ(r.code, c.code) << c.what << ": " << r.text;
    EXPECT_EQ(r.severity, 'E') << c.what;
    EXPECT_EQ(Bytes(), before) << c.what;
    if (c.code == 51) {
      EXPECT_NE(r.text.find("Reasoncode is 4/2."), std::string::npos) << r.text;
    }
  }
}

TEST_F(HdSaveTest, FailedSaveLeavesTheContextAsItWas) {
  HardDiskImageBuilder b;
  // The image holds five clusters. Three clusters for the new bank would be 5, 6 and 7, and the
  // last two lie behind its end.
  b.imageSectors = 6 + 128 * 5;
  const LocationRecord l = Disk(b);
  BankReadingContext c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
  // Copies, not references: the save works on the same context, and a caller may go on with it
  // after a failure only if the lists still match the disk.
  const ClusterChain clusters = c.clusters;
  const DiskIndexEntryList entries = c.entries;
  EXPECT_EQ(SaveBankToHdFileSystem(ctx, kHdSave, Bank(7, "X", 65536 * 3), &c, 0, nullptr, 0, 0).code, 482);
  EXPECT_EQ(c.clusters.size(), clusters.size());
  for (std::size_t i = 0; i < clusters.size(); ++i) EXPECT_EQ(c.clusters[i].value, clusters[i].value);
  EXPECT_EQ(c.entries.size(), entries.size());
}

TEST_F(HdSaveTest, LaterPartsMustMatchTheRegistration) {
  HardDiskImageBuilder b;
  b.AddEntry(7, "Old", {5, 6}, 65536);
  const LocationRecord l = Disk(b);
  BankReadingContext given = NewBankReadingContext(ctx);
  // An offset other than 0 means that the bank was registered by its first part. The call then
  // looks the bank up instead of choosing clusters: an unknown number gives 53, a known number
  // with another name 54, and a match gives the first cluster of the registered chain, 5.
  EXPECT_EQ(WriteBankToDisk(ctx, Bank(8, "Old", 65536 * 2), l, 4096, &given, 0, {}).code, 53);
  EXPECT_EQ(WriteBankToDisk(ctx, Bank(7, "Other", 65536 * 2), l, 4096, &given, 0, {}).code, 54);
  std::int64_t first = 0;
  EXPECT_TRUE(
      WriteBankToDisk(ctx, Bank(7, "Old", 65536 * 2), l, 4096, &given, 0, {}, {.firstCluster = &first}).ok());
  EXPECT_EQ(first, 5);
}

TEST_F(HdSaveTest, RawDiskWithLargeSectorsIsRefused) {
  HardDiskImageBuilder b;
  const LocationRecord raw = MapRawDisk('R', b.Build(), 1024, kImageTypeEmaxIIHardDisk);
  // The layout counts in sectors of 512 bytes, and this disk has 1024. Reading its index still
  // works, so both ways of saving must refuse on their own, each with its own code.
  EXPECT_EQ(Prepare(Bank(7, "X", 1000), raw).code, 478);
  BankReadingContext c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, raw, 1, 0, &c).ok());
  EXPECT_EQ(SaveBankToHdFileSystem(ctx, kHdSave, Bank(7, "X", 1000), &c, 0, nullptr, 0, 0).code, 474);
}

TEST_F(HdSaveTest, RemoveFreesEntryAndClustersButKeepsTheName) {
  const LocationRecord l = Disk(HardDiskImageBuilder::Example());
  BankReadingContext c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
  ASSERT_TRUE(SaveBankToHdFileSystem(ctx, kHdRemove, Bank(5, "Piano", 0), &c, 0, nullptr, 0, 0).ok());
  const std::vector<std::uint8_t> img = Bytes();
  // Piano's clusters are not all neighbours, so the chain has to be followed through the map;
  // freeing a run of three from 7 on would miss 12.
  for (int k : {7, 8, 12}) EXPECT_EQ(Le16(img, 1024 + 2 * k), 0) << k;
  // The third record of sector 4. The state byte at 26 alone marks it as free, and the name stays
  // readable.
  const std::size_t rec = 4 * 512 + 2 * 32;
  EXPECT_EQ(std::string(img.begin() + rec, img.begin() + rec + 5), "Piano");
  EXPECT_EQ(img[rec + 26], 0);
  EXPECT_EQ(SaveBankToHdFileSystem(ctx, kHdRemove, Bank(9, "None", 0), &c, 0, nullptr, 0, 0).code, 56);
}

TEST_F(HdSaveTest, EmuIIIRemovingTheIIIXMainCodeClearsItsSector) {
  HardDiskImageBuilder b;
  b.signature = "EMU3";
  b.AddEntry(107, "E3X Main Code", {3, 4}, 65536);
  std::vector<std::uint8_t> img = b.Build();
  ByteWriter w(img);
  // The first sector of cluster 3, where this bank begins: 6 + (3 - 1) * 128 = 262. The field at
  // 0x4C points at the bank, so it may not outlive it.
  w.PutLe32(0x4C, 6 + 2 * 128);
  WriteBytes("hd.img", img);
  const LocationRecord l = FileLocation("hd.img", kImageTypeEmuIIIHardDiskImage);
  BankReadingContext c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
  ASSERT_TRUE(SaveBankToHdFileSystem(ctx, kHdRemove, Bank(107, "E3X Main Code", 0, 4), &c, 0, nullptr, 0, 0).ok());
  const std::vector<std::uint8_t> after = Bytes();
  EXPECT_EQ(ByteReader(after).GetLe32(0x4C), 0u);
  // The last word of sector 0 is the sum of the 255 words before it, cut to 16 bits. Clearing the
  // field changes the sum, so it has to be written anew in the same step.
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < 510; i += 2) sum += Le16(after, i);
  EXPECT_EQ(Le16(after, 510), sum & 0xFFFF);
}

// A bank saved onto a disk of two folders goes into the first folder; the
// other folder's entry, its sectors and its banks' data stay as they were.
TEST_F(HdSaveTest, SavingKeepsTheOtherFoldersOfAnEmulatorIIIDisk) {
  const LocationRecord l = Disk(TwoFolders(), kImageTypeEmuIIIHardDiskImage);
  const std::vector<std::uint8_t> before = Bytes();
  const std::size_t table = 3 * 512, other = 5 * 512, data = 7 * 512;
  // 100 bytes more than one cluster, so the bank takes two, and its data is written along with the
  // index.
  std::vector<std::uint8_t> bank(65536 + 100, 0x5A);
  BankReadingContext given = NewBankReadingContext(ctx);
  const ResultRecord r =
      WriteBankClusters(ctx, Bank(3, "Choir", static_cast<int>(bank.size()), 3), l,
                        {.last = static_cast<std::uint32_t>(bank.size() - 1), .data = bank}, &given, {});
  ASSERT_TRUE(r.ok()) << r.text;
  const std::vector<std::uint8_t> after = Bytes();
  EXPECT_EQ(Part(after, table, 512), Part(before, table, 512)) << "both folders list what they listed";
  EXPECT_EQ(Part(after, other, 1024), Part(before, other, 1024)) << "the other folder's sector, the unlisted one";
  // Five clusters into the data area is cluster 6, so the three compared are those of Kick and
  // Snare.
  EXPECT_EQ(Part(after, data + 5 * 65536, 3 * 65536), Part(before, data + 5 * 65536, 3 * 65536))
      << "the other folder's banks";
  // The second record of sector 4, behind that of Strings. The sector had room, so neither the
  // folder's list nor the master index has to grow.
  const std::size_t rec = 4 * 512 + 32;
  EXPECT_EQ(std::string(after.begin() + rec, after.begin() + rec + 16), "Choir           ");
  EXPECT_EQ(after[rec + 17], 3);
  EXPECT_EQ(Le16(after, rec + 18), 2);
  EXPECT_EQ(Le16(after, 512), Le16(before, 512)) << "the listed sectors are as before";

  const BankReadingContext c = ReadIndex(l);
  ASSERT_EQ(c.entries.size(), 4u);
  ASSERT_NE(Entry(c, "Kick"), nullptr);
  ASSERT_NE(Entry(c, "Snare"), nullptr);
  EXPECT_EQ(Entry(c, "Snare")->firstCluster, 7u);
  ASSERT_NE(Entry(c, "Choir"), nullptr);
}

// Real disks hold either 0x00 or 0xFF in their unused name-table entries.
// A save onto either, of one folder or of two, changes no byte of the name
// table but the sector list of the folder saved into, and nothing of the
// other folder.
TEST_F(HdSaveTest, SavingKeepsTheNameTableOfEitherFill) {
  struct Case {
    const char* what;
    std::uint8_t fill;
    bool twoFolders;
    int moreBanks; // banks added to the first folder beforehand
    std::vector<std::uint16_t> listed; // the first folder's sector list after the save
  };
  // The 15 further banks and Strings make 16 records, so Choir needs a second sector. With one
  // folder that is 5; with two, 5 belongs to Drums and the list has to go on with 6.
  const std::vector<Case> cases = {
      {"0x00, one folder", 0x00, false, 0, {4}},        {"0xFF, one folder", 0xFF, false, 0, {4}},
      {"0x00, two folders", 0x00, true, 0, {4}},        {"0xFF, two folders", 0xFF, true, 0, {4}},
      {"0x00, one folder grows", 0x00, false, 15, {4, 5}}, {"0x00, two folders grow", 0x00, true, 15, {4, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HardDiskImageBuilder b = TwoFolders();
    if (!c.twoFolders) b.folders.clear();
    b.nameTableFill = c.fill;
    for (int n = 1; n <= c.moreBanks; ++n)
      b.AddEntry(static_cast<std::uint8_t>(n + 10), "B", {static_cast<std::uint16_t>(9 + n)}, 100);
    const LocationRecord l = Disk(b, kImageTypeEmuIIIHardDiskImage);
    const std::vector<std::uint8_t> before = Bytes();
    const ResultRecord r = Prepare(Bank(30, "Choir", 100, 3), l);
    ASSERT_TRUE(r.ok()) << r.text;
    const std::vector<std::uint8_t> after = Bytes();
    const std::size_t table = 3 * 512;
    // The expected table is the old one with the sector list laid over it. In the cases without
    // growth this writes the 4 that stood there, so the whole table has to be equal.
    std::vector<std::uint8_t> expected = Part(before, table, 512);
    for (std::size_t i = 0; i < c.listed.size(); ++i) ByteWriter(expected).PutLe16(18 + 2 * i, c.listed[i]);
    EXPECT_EQ(Part(after, table, 512), expected);
    if (c.twoFolders) {
      EXPECT_EQ(Part(after, 5 * 512, 512), Part(before, 5 * 512, 512)) << "the other folder's sector";
    }
    const BankReadingContext back = ReadIndex(l);
    // Strings and Choir make two, the other folder adds Kick and Snare.
    EXPECT_EQ(back.entries.size(), 2u + (c.twoFolders ? 2u : 0u) + static_cast<std::size_t>(c.moreBanks));
    ASSERT_NE(Entry(back, "Choir"), nullptr);
    EXPECT_EQ(Entry(back, "Choir")->number, 30);
  }
}

// A save onto an Emulator III disk writes only what it changes: the map
// entries of the bank's clusters and the index sectors its entries fill.
// Index sectors that no folder lists, the unused end of the cluster map and
// a first sector behind the index that the disk gives its own way stay as
// they are, and so they do when a write of the save fails.
TEST_F(HdSaveTest, ASaveChangesOnlyTheEntriesAndSectorsItConcerns) {
  struct Case {
    const char* what;
    int banks;                      // banks on the disk beforehand
    std::uint16_t cluster;          // the new bank's cluster
    std::vector<std::size_t> grows; // index sectors the new list takes, behind the first
  };
  const std::vector<Case> cases = {
      {"room in the listed sector", 3, 4, {}},
      {"the index grows into a second sector", 16, 17, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HardDiskImageBuilder b;
    b.signature = "EMU3";
    b.clusters = 40;
    b.bankIndexSectors = 6;
    b.dataSector = 10;
    b.totalSectors = 10 + 40 * 128;
    b.fillData = false;
    for (int n = 1; n <= c.banks; ++n)
      b.AddEntry(static_cast<std::uint8_t>(n), "B", {static_cast<std::uint16_t>(n)}, 100);
    std::vector<std::uint8_t> img = b.Build();
    ByteWriter w(img);
    // Each sector gets a value of its own, 0xA0 in sector 5 and 0xA3 in sector 6, so a sector that
    // was cleared, or copied from its neighbour, would show.
    for (std::size_t at = 5 * 512; at < 10 * 512; ++at) w.PutU8(at, static_cast<std::uint8_t>(0xA5 ^ (at / 512)));
    w.PutLe16(512, 10); // the disk's own value: the end of the whole index area
    w.Fill(1024 + 2 * 42, 512 - 2 * 42, 0x5C); // behind the map's entries
    WriteBytes("hd.img", img);
    const LocationRecord l = FileLocation("hd.img", kImageTypeEmuIIIHardDiskImage);
    const std::vector<std::uint8_t> before = Bytes();

    // What the save may change: its map entry, the records' sectors it fills.
    const std::size_t entry = 1024 + 2 * std::size_t{c.cluster};
    std::vector<std::size_t> changes = {entry, entry + 1};
    // With 16 banks this is 4 * 512 + 512, the start of sector 5, so the record lies in the sector
    // that the list grows into. With 3 banks it is the fourth record of sector 4.
    const std::size_t rec = 4 * 512 + 32 * static_cast<std::size_t>(c.banks);
    for (std::size_t i = rec; i < rec + 32; ++i) changes.push_back(i);
    for (const std::size_t sector : c.grows)
      for (std::size_t i = sector * 512; i < sector * 512 + 512; ++i) changes.push_back(i);
    // A longer list changes two more values: the master index at 512 and the second place of the
    // folder's list, at 20 in the name table.
    if (!c.grows.empty())
      for (const std::size_t i : {512u, 513u, 3u * 512 + 20, 3u * 512 + 21}) changes.push_back(i); // the list grew
    // Sets the allowed bytes to their old values and compares the rest of the first ten sectors.
    // The clusters behind them are left out.
    const auto unchangedBut = [&](const std::vector<std::uint8_t>& after, const std::vector<std::size_t>& allowed) {
      std::vector<std::uint8_t> a(after.begin(), after.begin() + 10 * 512), e(before.begin(), before.begin() + 10 * 512);
      for (const std::size_t i : allowed) a[i] = e[i];
      return a == e;
    };

    // Each write of the save failing in turn: the message names the disk's
    // file, and nothing outside what the save concerns has changed.
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(nth);
      WriteBytes("hd.img", before);
      plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, l.fullPath, nth, plat::ERROR_IO_DEVICE);
      const ResultRecord r = Prepare(Bank(30, "Choir", 100, 3), l);
      // The one fault armed is used up when it strikes. This must be read before ResetFaults,
      // which clears the faults left over.
      const bool fired = plat::testing::PendingFaults() == 0;
      plat::testing::ResetFaults();
      if (!fired) {
        ASSERT_TRUE(r.ok()) << r.text;
        break;
      }
      EXPECT_FALSE(r.ok());
      EXPECT_NE(r.text.find("hd.img"), std::string::npos) << r.text;
      EXPECT_TRUE(unchangedBut(Bytes(), changes));
      ASSERT_LT(nth, 10) << "a save has few writes";
    }
    const std::vector<std::uint8_t> after = Bytes();
    EXPECT_TRUE(unchangedBut(after, changes));
    EXPECT_EQ(Le16(after, 1024 + 2 * c.cluster), 0x7FFF);
    EXPECT_EQ(std::string(after.begin() + static_cast<std::ptrdiff_t>(rec),
                          after.begin() + static_cast<std::ptrdiff_t>(rec + 16)),
              "Choir           ");
    // Without growth the disk keeps its own value 10. With sector 5 added to the list the value
    // becomes 6, the first sector behind the list.
    EXPECT_EQ(Le16(after, 512), c.grows.empty() ? 10 : 6);
    const BankReadingContext back = ReadIndex(l);
    EXPECT_EQ(back.entries.size(), static_cast<std::size_t>(c.banks) + 1);
    ASSERT_NE(Entry(back, "Choir"), nullptr);
    EXPECT_EQ(Entry(back, "Choir")->firstCluster, c.cluster);
  }
}

// A first folder that outgrows its sector takes one that no folder lists.
TEST_F(HdSaveTest, TheFirstFolderGrowsIntoAnUnlistedSector) {
  HardDiskImageBuilder b = TwoFolders();
  // Fifteen banks on clusters 10 to 24, clear of the other folder's 6 to 8. With Strings the first
  // folder's sector is full.
  for (int n = 2; n <= 16; ++n) b.AddEntry(static_cast<std::uint8_t>(n + 10), "B", {static_cast<std::uint16_t>(8 + n)}, 100);
  const LocationRecord l = Disk(b, kImageTypeEmuIIIHardDiskImage);
  const std::vector<std::uint8_t> before = Bytes();
  ASSERT_TRUE(Prepare(Bank(30, "New", 100, 3), l).ok());
  const std::vector<std::uint8_t> after = Bytes();
  const std::size_t table = 3 * 512;
  EXPECT_EQ(Le16(after, table + 18), 4);
  EXPECT_EQ(Le16(after, table + 20), 6);
  EXPECT_EQ(Le16(after, table + 22), 0xFFFF);
  // The other folder's entry begins 32 bytes into the table, so this shows that the longer list of
  // the first entry did not reach it.
  EXPECT_EQ(Part(after, table + 32, 480), Part(before, table + 32, 480));
  EXPECT_EQ(Part(after, 5 * 512, 512), Part(before, 5 * 512, 512));
  EXPECT_EQ(after[6 * 512 + 17], 30);
  // The new sector 6 is the last of the index, which leaves the master index at 7. The 19 entries
  // are 16 old ones and the new one in the first folder, and two in the other.
  EXPECT_EQ(Le16(after, 512), 7);
  EXPECT_EQ(ReadIndex(l).entries.size(), 19u);
}

// Removing and renaming change the record of the bank in its own folder
// and nothing of the other folder.
TEST_F(HdSaveTest, RemovingAndRenamingStayInTheBanksFolder) {
  const LocationRecord l = Disk(TwoFolders(), kImageTypeEmuIIIHardDiskImage);
  const std::vector<std::uint8_t> before = Bytes();
  BankReadingContext c = ReadIndex(l);
  ASSERT_TRUE(SaveBankToHdFileSystem(ctx, kHdRemove, Bank(2, "Snare", 0, 3), &c, 0, nullptr, 0, 0).ok());
  std::vector<std::uint8_t> after = Bytes();
  EXPECT_EQ(Part(after, 3 * 512, 2 * 512), Part(before, 3 * 512, 2 * 512)) << "name table, first folder";
  std::vector<std::uint8_t> other = Part(before, 5 * 512, 512);
  // Snare's is the second record of the sector, with its state at 26.
  other[32 + 26] = 0;
  EXPECT_EQ(Part(after, 5 * 512, 512), other) << "only the state of Snare's record";
  for (int k : {7, 8}) EXPECT_EQ(Le16(after, 1024 + 2 * k), 0) << k;
  EXPECT_EQ(Le16(after, 1024 + 2 * 6), 0x7FFF);

  // Changes the index in memory; the rewrite below brings it to the disk. Strings has number 1 as
  // well, so the old name is needed to find the right record.
  ASSERT_TRUE(RenameIndexEntry(ctx, 1, 3, "Kick", "Tom", &c).ok());
  BankHeader none;
  InitBankRecord(ctx, &none);
  // The rewrite concerns no single bank, hence the empty record. It uses the context of the
  // removal, which has to know that Snare is gone, or the rewrite would list it again.
  ASSERT_TRUE(SaveBankToHdFileSystem(ctx, kHdRewrite, none, &c, 0, nullptr, 0, 0).ok());
  const std::vector<std::uint8_t> renamed = Bytes();
  EXPECT_EQ(Part(renamed, 0, 5 * 512), Part(after, 0, 5 * 512));
  EXPECT_EQ(std::string(renamed.begin() + 5 * 512, renamed.begin() + 5 * 512 + 16), "Tom             ");
  EXPECT_EQ(Part(renamed, 5 * 512 + 16, 496), Part(after, 5 * 512 + 16, 496));
  const BankReadingContext back = ReadIndex(l);
  ASSERT_NE(Entry(back, "Tom"), nullptr);
  EXPECT_EQ(Entry(back, "Tom")->firstCluster, 6u);
}

// What a change of a disk of several folders cannot do is refused before
// anything is written.
TEST_F(HdSaveTest, FolderRefusalsLeaveTheDiskUnchanged) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below may not capture anything.
    void (*shape)(HardDiskImageBuilder&);
    int number;
    std::int32_t code;
  };
  // Number 2 is Snare's. In the second case the first folder has 16 records and Drums lists
  // sectors 5 and 6, so none of the three index sectors is left. The name in the third case is
  // written as two literals because b, a and d are hexadecimal digits and would be read as part of
  // the escape.
  const std::vector<Case> cases = {
      {"a number the other folder holds", [](HardDiskImageBuilder&) {}, 2, 4732},
      {"the first folder full, no sector unlisted",
       [](HardDiskImageBuilder& b) {
         for (int n = 2; n <= 16; ++n)
           b.AddEntry(static_cast<std::uint8_t>(n + 10), "B", {static_cast<std::uint16_t>(8 + n)}, 100);
         b.folders[0].sectors = {5, 6};
       },
       30, 4733},
      {"an entry behind the folders that is none",
       [](HardDiskImageBuilder& b) { b.folders.push_back(ExtraFolder{"\x01" "bad", 0, {}, {}}); }, 30, 4731},
      {"a sector listed by both folders", [](HardDiskImageBuilder& b) { b.folders[0].sectors = {5, 4}; }, 30, 4731},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HardDiskImageBuilder b = TwoFolders();
    c.shape(b);
    const LocationRecord l = Disk(b, kImageTypeEmuIIIHardDiskImage);
    const std::vector<std::uint8_t> before = Bytes();
    const ResultRecord r = Prepare(Bank(c.number, "New", 100, 3), l);
    EXPECT_EQ(r.code, c.code) << r.text;
    EXPECT_EQ(r.severity, 'E');
    EXPECT_EQ(Bytes(), before);
  }
  // An index in memory that lost a bank of the other folder is not written.
  const LocationRecord l = Disk(TwoFolders(), kImageTypeEmuIIIHardDiskImage);
  const std::vector<std::uint8_t> before = Bytes();
  BankReadingContext c = ReadIndex(l);
  // The pointer minus the start of the list gives the place of the entry. Drums still has Kick on
  // the disk, and writing this index would drop the bank, so the save ends with 4734.
  c.entries.erase(c.entries.begin() + (Entry(c, "Kick") - c.entries.data()));
  EXPECT_EQ(SaveBankToHdFileSystem(ctx, kHdSave, Bank(30, "New", 100, 3), &c, 0, nullptr, 0, 0).code, 4734);
  EXPECT_EQ(Bytes(), before);
}

// The index areas read before a save put the disk back as it was, byte for
// byte; a disk that holds them already is only read.
TEST_F(HdSaveTest, IndexBytesPutBackUndoASave) {
  HardDiskImageBuilder emaxII;
  emaxII.AddEntry(7, "Old", {5}, 1000);
  std::vector<std::uint8_t> emaxI(17408 + 4096 * 4858, 0);
  ByteWriter(emaxI).PutText(0, 12, "QORVfieldkit");
  struct Case {
    ImageType type;
    std::vector<std::uint8_t> bytes;
    BankHeader bank;
  };
  for (const Case& k : {Case{kImageTypeEmaxIIHardDiskImage, emaxII.Build(), Bank(7, "New", 70000)},
                        Case{kImageTypeEmuIIIHardDiskImage, TwoFolders().Build(), Bank(3, "Choir", 70000, 3)},
                        Case{kImageTypeEmaxIHardDiskImage, emaxI, Bank(3, "Strings", 552960, 0)}}) {
    SCOPED_TRACE(k.type);
    WriteBytes("hd.img", k.bytes);
    const LocationRecord l = FileLocation("hd.img", k.type);
    BankReadingContext c = NewBankReadingContext(ctx);
    // Only the description of the disk is read; the bytes to be put back are fetched by the next
    // call, which must come before the save.
    ASSERT_TRUE(ReadDiskIndexData(ctx, l, &c.indexData).ok());
    HdIndexBytes saved;
    ASSERT_TRUE(ReadHdIndexBytes(ctx, &c, &saved).ok());
    ASSERT_TRUE(Prepare(k.bank, l).ok());
    // Makes sure that the save changed the image, as the comparison below would otherwise prove
    // nothing.
    ASSERT_NE(Bytes(), k.bytes);
    ResultRecord r = PutBackHdIndexBytes(ctx, &c, saved);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_TRUE(Bytes() == k.bytes);
    // The disk already holds these bytes, so the armed fault must still be pending after the call:
    // a single write would set it off and use it up.
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, l.fullPath, 1, plat::ERROR_GEN_FAILURE);
    r = PutBackHdIndexBytes(ctx, &c, saved);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(plat::testing::PendingFaults(), 1u);
    plat::testing::ResetFaults();
  }
}

// A save whose master index, cluster map, bank map or bank index write fails
// (with a device error, a full disk or short) puts back what it had written:
// no cluster stays marked for a bank the index does not list, and the image
// is byte-identical. A device that keeps failing is told in the message.
TEST_F(HdSaveTest, AFailingIndexWritePutsBackWhatTheSaveWrote) {
  HardDiskImageBuilder emaxII;
  emaxII.AddEntry(7, "Old", {5}, 1000);
  // A save writes the sectors of its index that change, from the first to
  // the last of them, in one write.
  struct Disk {
    ImageType type;
    std::vector<std::uint8_t> bytes;
    BankHeader bank;
    int writes;
  };
  for (const Disk& d : {Disk{kImageTypeEmaxIIHardDiskImage, emaxII.Build(), Bank(8, "New", 70000), 1},
                        Disk{kImageTypeEmuIIIHardDiskImage, TwoFolders().Build(), Bank(3, "Choir", 70000, 3), 1}}) {
    SCOPED_TRACE(d.type);
    // The local struct hides the fixture's method of the same name, so the file is written and its
    // location made directly.
    const LocationRecord l = FileLocation("hd.img", d.type);
    int failures = 0;
    for (const int fault : {0, 1, 2, 3}) { // EIO, ENOSPC, short, torn and failing on
      SCOPED_TRACE(fault);
      for (int nth = 1;; ++nth) {
        SCOPED_TRACE(nth);
        ASSERT_LT(nth, 20);
        WriteBytes("hd.img", d.bytes);
        using plat::testing::FaultCall;
        if (fault == 0) plat::testing::FailNthCall(FaultCall::WriteFile, l.fullPath, nth, plat::ERROR_IO_DEVICE);
        if (fault == 1) plat::testing::FailNthCall(FaultCall::WriteFile, l.fullPath, nth, plat::ERROR_DISK_FULL);
        // The write stops after 100 bytes, so part of a sector may be new when the save learns of
        // it.
        if (fault >= 2) plat::testing::ShortenNthWrite(l.fullPath, nth, 100);
        if (fault == 3)
          for (int k = 1; k <= 10; ++k) plat::testing::FailNthCall(FaultCall::WriteFile, l.fullPath, nth + k, plat::ERROR_IO_DEVICE);
        // Fault 3 arms the short write and ten failing ones behind it, 11 in all; the others arm
        // one. Fewer pending than armed means that at least one has struck.
        const std::size_t armed = fault == 3 ? 11 : 1;
        const ResultRecord r = Prepare(d.bank, l);
        const bool fired = plat::testing::PendingFaults() < armed;
        plat::testing::ResetFaults();
        if (!fired) {
          ASSERT_TRUE(r.ok()) << r.text;
          break;
        }
        ++failures;
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.text.find(l.fullPath), std::string::npos) << r.text;
        // With a single fault the writes that put the image back succeed. When the device goes on
        // failing they fail too, and the message has to tell of both errors.
        if (fault < 3) {
          EXPECT_TRUE(Bytes() == d.bytes) << "write " << nth << ": " << r.text;
        } else {
          EXPECT_NE(r.text.find("additional errorcode"), std::string::npos) << "the failed putting back is told: " << r.text;
        }
      }
    }
    EXPECT_GE(failures, 4 * d.writes); // each write of the save, in each way
  }
}

TEST_F(HdSaveTest, EmaxIBanksHaveFixedSlots) {
  // A header of 17408 bytes and 4858 clusters of 4096. The file is made sparse, as nothing but the
  // header has content.
  std::vector<std::uint8_t> img(17408 + 4096 * 4858, 0);
  ByteWriter(img).PutText(0, 12, "QORVfieldkit");
  WriteSparse("e1.img", img.size(), std::vector<std::uint8_t>(img.begin(), img.begin() + 17408));
  const LocationRecord l = FileLocation("e1.img", kImageTypeEmaxIHardDiskImage);
  BankReadingContext fill;
  ASSERT_TRUE(Prepare(Bank(3, "Strings", 552960, 0), l, &fill).ok());
  std::int64_t first = 0;
  BankReadingContext given = NewBankReadingContext(ctx);
  // Bank 1 is saved after bank 3 and still gets its own place at cluster 47: the number decides,
  // not what is free or the order of the saves.
  ASSERT_TRUE(WriteBankToDisk(ctx, Bank(1, "Piano", 552960, 0), l, 0, &given, 0, {}, {.firstCluster = &first}).ok());
  EXPECT_EQ(first, 47);
  const std::vector<std::uint8_t> after = ReadAll("e1.img");
  // One byte for each bank number, from 512 on, tells that the slot is used. Names follow from
  // 1024 on in steps of 13 bytes, so that of bank 3 is at 3 * 13 = 39.
  EXPECT_EQ(after[512 + 3], 1);
  EXPECT_EQ(after[512 + 1], 1);
  EXPECT_EQ(std::string(after.begin() + 1024, after.begin() + 1030), "Floppy");
  EXPECT_EQ(std::string(after.begin() + 1024 + 39, after.begin() + 1024 + 46), "Strings");
  BankReadingContext c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
  DiskIndexEntry e;
  ASSERT_TRUE(FindDiskIndexEntry(ctx, 3, c.entries, &e).ok());
  EXPECT_EQ(e.firstCluster, 201u + 137u);
  // The slots are limited in number, so bank 36 is refused though the disk holds just two saved
  // banks.
  EXPECT_EQ(Prepare(Bank(36, "TooFar", 552960, 0), l).code, 4713);
}

} // namespace
} // namespace qorv::testing
