#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "filesys/bank_index.h"
#include "filesys/cluster_chains.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/eii_hard_disk_image.h"
#include "prefs/physical_formats.h"
#include "filesys/index_summary.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "media/disk_access.h"
#include "media/medium.h"
#include "platform/files.h"
#include "platform/raw_device.h"
#include "platform/testing/faults.h"

namespace qorv::testing {
namespace {

class DiskIndexTest : public FilesysTest {
protected:
  LocationRecord Image(const HardDiskImageBuilder& b, ImageType type = kImageTypeEmaxIIHardDiskImage,
                       const std::string& name = "hd.img") {
    WriteBytes(name, b.Build());
    return FileLocation(name, type);
  }
  // The numbers of the entries in list order.
  static std::vector<int> Numbers(const DiskIndexEntryList& list) {
    std::vector<int> n;
    for (const DiskIndexEntry& e : list) n.push_back(e.number);
    return n;
  }
};

TEST_F(DiskIndexTest, ReadsSummaryIndexAndChainsOfAnEmaxIIDisk) {
  const LocationRecord hd = Image(HardDiskImageBuilder::Example());
  BankReadingContext context = NewBankReadingContext(ctx);
  const ResultRecord r = ReadDiskIndex(ctx, hd, 1, 0, &context);
  ASSERT_TRUE(r.ok()) << r.text;
  const DiskIndexData& d = context.indexData;
  EXPECT_EQ(d.mediumModel, kModelEmaxII);
  EXPECT_EQ(d.dataStart, 3072u);
  EXPECT_EQ(d.dataSizeLow, 1048576u);
  EXPECT_EQ(d.dataSizeHigh, 0u);
  EXPECT_EQ(d.clusterSize, 65536u);
  EXPECT_EQ(d.clusterCount, 16u);
  EXPECT_EQ(d.osAreaSize, 65536u);
  EXPECT_EQ(d.bankSlots, 100);
  EXPECT_EQ(d.mediumSize, 2054u * 512);
  EXPECT_EQ(d.nameTableStart, 1536u);
  EXPECT_EQ(d.bankIndexStart, 2048u);
  EXPECT_EQ(d.clusterMapStart, 1024u);
  EXPECT_EQ(Numbers(context.entries), (std::vector<int>{120, 2, 5}));
  EXPECT_EQ(context.entries[0].name, "EMAX2 Software");
  EXPECT_EQ(context.entries[2].name, "Piano         ");
  EXPECT_EQ(context.entries[2].size, 132072u);
  EXPECT_EQ(context.entries[2].lastClusterBytes, 1000u);
  EXPECT_EQ(context.entries[2].firstCluster, 7u);
  EXPECT_EQ(context.entries[1].size, 20000u);
  ASSERT_EQ(context.clusters.size(), 16u);
  EXPECT_EQ(context.clusters[6].value, 8);
  EXPECT_EQ(context.clusters[7].value, 12);
  EXPECT_EQ(context.clusters[11].value, kChainEnd);
  EXPECT_EQ(context.clusters[5].value, 0);
  EXPECT_EQ(context.indexLoaded, 0);
  // 16 clusters, 8 of them in chains.
  EXPECT_EQ(ComputeDiskUsage(ctx, d, context.clusters, context.entries), 8 * 65536);
}

TEST_F(DiskIndexTest, SkipsWhatIsNoEntryAndKeepsFreeSlots) {
  HardDiskImageBuilder b = HardDiskImageBuilder::Example();
  IndexRecordSpec bad;
  bad.name = "Bad state";
  bad.number = 9;
  bad.state = 0x52;
  b.records.push_back(bad);
  IndexRecordSpec zero;
  zero.raw = true;
  b.records.push_back(zero);
  IndexRecordSpec old;
  old.name = "Deleted";
  old.number = 7;
  old.firstCluster = 9;
  old.clusterCount = 1;
  old.state = 0;
  b.records.push_back(old);
  // Values before the bank index (2), in the data area (6) and the padding
  // (0xFFFF) are not bank-index sectors.
  b.listedSectors = {2, 4, 6};
  BankReadingContext context = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, Image(b), 1, 0, &context).ok());
  EXPECT_EQ(Numbers(context.entries), (std::vector<int>{120, 2, 5, 7}));
  EXPECT_EQ(context.entries[3].state, 0);
  EXPECT_EQ(context.entries[3].name, "Deleted       ");
}

TEST_F(DiskIndexTest, EmulatorIIIDiskHasTwoOsClustersAndCutsItsMainCode) {
  HardDiskImageBuilder b;
  b.signature = "EMU3";
  b.AddEntry(109, "E3 Main Code", {1, 2, 3}, 65536);
  b.AddEntry(107, "E3X Main Code", {4, 5}, 65536);
  b.AddEntry(3, "Strings", {6}, 512);
  BankReadingContext context = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, Image(b), 1, 0, &context).ok());
  EXPECT_EQ(context.indexData.mediumModel, kModelEmuIII);
  EXPECT_EQ(context.indexData.osAreaSize, 131072u);
  EXPECT_EQ(Numbers(context.entries), (std::vector<int>{109, 107, 3}));
  EXPECT_EQ(context.entries[0].size, 65536u);
  EXPECT_EQ(context.entries[0].name, "E3 Main Code    ");
  EXPECT_EQ(context.entries[1].typeCode, 6);
  EXPECT_EQ(context.entries[2].typeCode, 5);
  // A last block of 512 bytes is a whole block.
  EXPECT_EQ(context.entries[2].size, 512u);
}

TEST_F(DiskIndexTest, ASlotOfNoClustersHoldsNothing) {
  HardDiskImageBuilder b = HardDiskImageBuilder::Example();
  IndexRecordSpec empty;
  empty.name = "Empty";
  empty.number = 8;
  empty.state = 0x80;
  b.records.push_back(empty);
  BankReadingContext context = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, Image(b), 1, 0, &context).ok());
  ASSERT_EQ(context.entries.back().number, 8);
  EXPECT_EQ(context.entries.back().size, 0u);
}

// Values of sector 0 that would size a buffer or bound a walk wrongly are
// refused before anything is read with them.
TEST_F(DiskIndexTest, RefusesImpossibleLayouts) {
  struct Row {
    const char* what;
    void (*change)(HardDiskImageBuilder&);
    int reason;
  };
  const Row rows[] = {
      {"cluster size code 9", [](HardDiskImageBuilder& b) { b.sizeCode = 9; }, 1},
      {"no clusters", [](HardDiskImageBuilder& b) { b.clusters = 0; }, 2},
      {"more clusters than a map names", [](HardDiskImageBuilder& b) { b.clusters = 0x7FFF; }, 2},
      {"map area too small", [](HardDiskImageBuilder& b) { b.clusters = 300; }, 4},
      {"areas out of order", [](HardDiskImageBuilder& b) { b.bankIndexSector = 3; }, 3},
      {"name table behind the bank index", [](HardDiskImageBuilder& b) { b.nameTableSector = 5; }, 3},
      {"total below the data start", [](HardDiskImageBuilder& b) { b.totalSectors = 5; }, 5},
  };
  for (const Row& row : rows) {
    HardDiskImageBuilder b = HardDiskImageBuilder::Example();
    b.fillData = false;
    row.change(b);
    std::vector<std::uint8_t> bytes = b.Build();
    if (bytes.size() < 2054 * 512) bytes.resize(2054 * 512);
    WriteBytes("bad.img", bytes);
    DiskIndexData d;
    const ResultRecord r = ReadDiskIndexData(ctx, FileLocation("bad.img", kImageTypeEmaxIIHardDiskImage), &d);
    EXPECT_EQ(r.code, 4701) << row.what;
    EXPECT_EQ(r.severity, 'E') << row.what;
    EXPECT_EQ(r.text, "The file system of file " + drive_->Win("bad.img") + " is invalid. Reasoncode is " +
                          std::to_string(row.reason))
        << row.what;
  }
  // A data area that begins past the end of the medium.
  HardDiskImageBuilder b = HardDiskImageBuilder::Example();
  b.dataSector = 4000;
  b.totalSectors = 5000;
  b.imageSectors = 3000;
  std::vector<std::uint8_t> bytes = b.Build();
  WriteBytes("short.img", bytes);
  DiskIndexData d;
  EXPECT_EQ(ReadDiskIndexData(ctx, FileLocation("short.img", kImageTypeEmaxIIHardDiskImage), &d).text,
            "The file system of file " + drive_->Win("short.img") + " is invalid. Reasoncode is 6");
  // A data area that begins behind every sector a 16-bit index sector number
  // can name, on a disk large enough to hold it: an Emulator III disk read
  // with the rules of its signature "EMU2".
  for (const std::uint32_t start : {65537u, 524403u}) {
    b = HardDiskImageBuilder::Example();
    b.signature = "EMU2";
    b.fillData = false;
    b.dataSector = start;
    b.totalSectors = start + 16 * 128;
    b.imageSectors = 8;
    WriteSparse("far.img", 512ull * b.totalSectors, b.Build());
    const ResultRecord r = ReadDiskIndexData(ctx, FileLocation("far.img", kImageTypeEmuIIIHardDiskImage), &d);
    EXPECT_EQ(r.code, 4701) << start;
    EXPECT_EQ(r.text, "The file system of file " + drive_->Win("far.img") + " is invalid. Reasoncode is 7");
  }
  // A data start that does not fit 32 bits.
  b = HardDiskImageBuilder::Example();
  b.fillData = false;
  b.dataSector = 0x800000;
  b.totalSectors = 0x800010;
  b.imageSectors = 8;
  bytes = b.Build();
  WriteBytes("huge.img", bytes);
  const ResultRecord r = ReadDiskIndexData(ctx, FileLocation("huge.img", kImageTypeEmaxIIHardDiskImage), &d);
  EXPECT_EQ(r.code, 1741);
  EXPECT_EQ(r.text, "The logical formatted size of file " + drive_->Win("huge.img") +
                        " is too large and not supported by QORV.");
}

TEST_F(DiskIndexTest, ModelOfEmaxMedia) {
  struct Row {
    const char* what;
    ImageType type;
    std::uint64_t size;
    std::uint64_t markAt;
    std::uint8_t mark;
    std::uint8_t model;
  };
  const Row rows[] = {
      {"floppy image, Emax-I bank", kImageTypeEmaxIFloppyImage, 819200, 0x2E000, 0xAC, 0},
      {"floppy image, Emax II bank", kImageTypeEmaxIFloppyImage, 819200, 0x2E000, 0xAD, 1},
      {"HxC-less floppy image too short to hold a bank", kImageTypeEmaxIIFloppyImage, 188415, 0x2E000, 0, 0},
      {"emaxutil file, Emax-I", kImageTypeEmaxIEmx, 552999, 39, 0xAC, 0},
      {"emaxutil file, Emax II", kImageTypeEmaxIEmx, 552999, 0, 0xAC, 1},
      {"bank file", kImageTypeEmaxIIBank, 552960, 0, 0xAC, 0},
      {"sounddesigner file", kImageTypeEmaxISounddesigner, 553080, 0, 0x01, 1},
  };
  for (const Row& row : rows) {
    std::vector<std::uint8_t> start(row.markAt + 1, 0);
    start[row.markAt] = row.mark;
    WriteSparse("m.img", row.size, start);
    DiskIndexData d;
    const ResultRecord r = ReadDiskIndexData(ctx, FileLocation("m.img", row.type), &d);
    ASSERT_TRUE(r.ok()) << row.what << ": " << r.text;
    EXPECT_EQ(d.mediumModel, row.model) << row.what;
    EXPECT_EQ(d.clusterCount, 1u) << row.what;
  }
  DiskIndexData d;
  ASSERT_TRUE(ReadDiskIndexData(ctx, FileLocation("m.img", kImageTypeEmaxIEmx), &d).ok());
  EXPECT_EQ(d.dataStart, 39u);
  EXPECT_EQ(d.dataSizeLow, 553041u);

  // A floppy image shorter than the bank start is not read at all.
  WriteSparse("short.img", 188415);
  plat::testing::FailNthCall(plat::testing::FaultCall::ReadFile, drive_->Win("short.img"), 1,
                             plat::ERROR_GEN_FAILURE);
  ASSERT_TRUE(ReadDiskIndexData(ctx, FileLocation("short.img", kImageTypeEmaxIFloppyImage), &d).ok());
  EXPECT_EQ(d.mediumModel, 0);
  EXPECT_EQ(d.dataSizeLow, 188415u);
  EXPECT_EQ(d.osAreaSize, 266240u);
  EXPECT_EQ(plat::testing::PendingFaults(), 1u);
  plat::testing::ResetFaults();

  // A bank file shorter than the model block still has a defined model.
  WriteBytes("tiny.eb", {0xAC});
  ASSERT_TRUE(ReadDiskIndexData(ctx, FileLocation("tiny.eb", kImageTypeEmaxIBank), &d).ok());
  EXPECT_EQ(d.mediumModel, 0);
  // An emaxutil file shorter than its header holds no data.
  WriteBytes("tiny.emx", {1, 2, 3});
  ASSERT_TRUE(ReadDiskIndexData(ctx, FileLocation("tiny.emx", kImageTypeEmaxIEmx), &d).ok());
  EXPECT_EQ(d.dataSizeLow, 0u);
}

TEST_F(DiskIndexTest, EmaxIDiskReadsItsFixedLayout) {
  std::vector<std::uint8_t> head(1536, 0);
  head[0] = 'Q';
  head[512] = 1; // the operating system
  head[513] = 1;
  head[514] = 2; // needs a backup
  head[515] = 1;
  const std::string name = "Brass";
  std::copy(name.begin(), name.end(), head.begin() + 1024 + 13 * 2);
  WriteSparse("e1.img", 19915776, head);
  BankReadingContext context = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, FileLocation("e1.img", kImageTypeEmaxIHardDiskImage), 1, 0, &context).ok());
  const DiskIndexData& d = context.indexData;
  EXPECT_EQ(d.mediumModel, kModelEmaxI);
  EXPECT_EQ(d.dataStart, 17408u);
  EXPECT_EQ(d.clusterCount, 4858u);
  EXPECT_EQ(d.bankSlots, 35);
  EXPECT_EQ(Numbers(context.entries), (std::vector<int>{120, 1, 2, 3}));
  EXPECT_EQ(context.entries[0].name, "EMAX1 Software");
  EXPECT_EQ(context.entries[2].name, "Brass       ");
  EXPECT_EQ(context.entries[2].state, kSlotNeedsBackup);
  EXPECT_EQ(context.entries[2].firstCluster, 201u);
  EXPECT_EQ(context.entries[3].firstCluster, 338u);
  EXPECT_EQ(context.entries[1].state, kSlotBackedUp);

  // The fixed map: from cluster 1 and from 47.
  auto walk = [&](std::int32_t c, std::int32_t& last) {
    int n = 0;
    while (true) {
      ++n;
      last = c;
      const std::int32_t next = context.clusters[static_cast<std::size_t>(c - 1)].value;
      if (next == kChainEnd) return n;
      c = next;
    }
  };
  std::int32_t end = 0;
  EXPECT_EQ(walk(1, end), 65);
  EXPECT_EQ(end, 200);
  EXPECT_EQ(walk(47, end), 135);
  EXPECT_EQ(end, 183);
  EXPECT_EQ(walk(4722, end), 135);
  EXPECT_EQ(end, 4858);
  EXPECT_EQ(ComputeDiskUsage(ctx, d, context.clusters, context.entries), 32 * 561152);

  // Holding "EMX2", the same image is an Emax II one.
  head[0] = 'E', head[1] = 'M', head[2] = 'X', head[3] = '2';
  WriteSparse("e2.img", 19915776, head);
  ASSERT_TRUE(ReadDiskIndexData(ctx, FileLocation("e2.img", kImageTypeEmaxIHardDiskImage), &context.indexData).ok());
  EXPECT_EQ(context.indexData.mediumModel, kModelEmaxII);
}

TEST_F(DiskIndexTest, TypesWithoutIndexOrCluster) {
  WriteBytes("a.wav", {1, 2, 3});
  DiskIndexData d;
  ResultRecord r = ReadDiskIndexData(ctx, FileLocation("a.wav", kImageTypeWav), &d);
  EXPECT_EQ(r.code, 2112);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Internal error. Index information can not be obtained for file " + drive_->Win("a.wav") +
                        ". Reasoncode is 7. QORV can not continue.");
  ClusterChain chain;
  r = ReadClusterChains(ctx, chain, FileLocation("a.wav", kImageTypeEmuIHalfBank), d, nullptr, 0);
  EXPECT_EQ(r.code, 2119);
  // A file of a type that needs no reading, with its size given, is not opened.
  const std::uint64_t size = 1234;
  ASSERT_TRUE(ReadDiskIndexData(ctx, FileLocation("nowhere.sf2", kImageTypeSoundFontBank), &d, &size).ok());
  EXPECT_EQ(d.mediumModel, kModelSoundFont);
  EXPECT_EQ(d.dataSizeLow, 1234u);
  EXPECT_EQ(d.bankSlots, 0);
  // A single Akai file goes to the Akai reader.
  ASSERT_TRUE(ReadDiskIndexData(ctx, FileLocation("a.wav", kImageTypeAkaiProgram), &d).ok());
  EXPECT_EQ(d.mediumModel, kModelAkai);
}

TEST_F(DiskIndexTest, EmulatorIiSlotsComeFromTheFileSystemRecord) {
  // Two banks of their own, the other slots NULL PRESET banks (free) and
  // one slot without an entry (not available).
  EiiFileSystemMeta m;
  InitFileSystemInfo(ctx, &m);
  m.Kind = 0;
  m.SlotCount = 23;
  ASSERT_TRUE(GetPhysicalFormat(ctx, 5, &m.Format).ok());
  std::vector<std::uint8_t> null;
  std::int32_t nullSize = 0;
  ASSERT_TRUE(CallBuildNullPresetBankImage(ctx, &null, &nullSize).ok());
  std::map<int, std::vector<std::uint8_t>> given;
  for (int i = 0; i < 23; ++i) {
    EiiBankEntry& e = m.BankEntries[static_cast<std::size_t>(i)];
    e.bankNumber = i;
    e.slot = i == 7 ? -1 : i;
    e.status = 0;
    e.name = i == 0 ? "STRINGS     " : i == 4 ? "CHOIR       " : "Null Preset ";
    if (i != 0 && i != 4) given[i] = null;
  }
  m.UsedBankCount = 22;
  m.FreeSlotCount = 1;
  WriteBytes("e2.img", BuildEiiTestDisk(ctx, m, false, given).bytes);
  BankReadingContext context = NewBankReadingContext(ctx);
  const ResultRecord r = ReadDiskIndex(ctx, FileLocation("e2.img", kImageTypeEmuIIHardDiskImage), 1, 0, &context);
  ASSERT_TRUE(r.ok()) << r.text;
  const DiskIndexEntryList& list = context.entries;
  ASSERT_EQ(list.size(), 24u);
  EXPECT_EQ(list[0].number, kEntryEiiOs);
  EXPECT_EQ(list[0].name, "EII Software");
  EXPECT_EQ(list[0].state, kSlotNeedsBackup);
  EXPECT_EQ(list[0].size, 72704u);
  for (std::size_t i = 1; i < list.size(); ++i) {
    const DiskIndexEntry& e = list[i];
    EXPECT_EQ(e.number, static_cast<int>(i) - 1); // the record's bank numbers, from 0
    EXPECT_EQ(e.typeCode, 7);
    EXPECT_EQ(e.size, kEiiTestSlot);
    EXPECT_EQ(e.clusterCount, (kEiiTestSlot + context.indexData.clusterSize - 1) / context.indexData.clusterSize);
    const std::uint8_t state = i == 1 || i == 5 ? kSlotBackedUp : i == 8 ? kSlotUnavailable : kSlotFree;
    EXPECT_EQ(e.state, state) << i;
  }
  EXPECT_EQ(list[1].name, "STRINGS     ");
  EXPECT_EQ(list[5].name, "CHOIR       ");
  EXPECT_EQ(list[8].name, "UNAVAILABLE!");
  EXPECT_LT(list[1].firstCluster, list[2].firstCluster);
  FreeBankReadingContext(ctx, &context);

  // A record handed in is taken as it is; a broken medium is not listed empty.
  WriteBytes("blank.img", std::vector<std::uint8_t>(4 * 1024 * 1024, 0));
  DiskIndexData d;
  d.location = FileLocation("blank.img", kImageTypeEmuIIHardDiskImage);
  DiskIndexEntryList entries(2);
  int found = -1;
  const ResultRecord bad = ReadBankIndex(ctx, d, entries, &found, 0, nullptr, 0);
  EXPECT_EQ(bad.code, 2365) << bad.text;
  EXPECT_EQ(found, 0);
}

TEST_F(DiskIndexTest, SingleObjectMediaHaveOneClusterAndNoEntries) {
  WriteSparse("f.img", 819200);
  BankReadingContext context = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, FileLocation("f.img", kImageTypeEmaxIFloppyImage), 1, 0, &context).ok());
  EXPECT_TRUE(context.entries.empty());
  ASSERT_EQ(context.clusters.size(), 1u);
  EXPECT_EQ(context.clusters[0].value, kChainEnd);
  EXPECT_EQ(ReadDiskIndex(ctx, FileLocation("f.img", kImageTypeEmaxIFloppyImage), 1, 0, nullptr).code, 0);
}

TEST_F(DiskIndexTest, KeepsOrDropsTheContextsOpenMedium) {
  const LocationRecord hd = Image(HardDiskImageBuilder::Example());
  BankReadingContext context = NewBankReadingContext(ctx);
  context.osHandle = OpenMedium(ctx, hd.fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING, 0, 0,
                                &context.medium);
  ASSERT_NE(context.osHandle, plat::INVALID_HANDLE_VALUE);
  context.indexLoaded = 1;
  const plat::HANDLE held = context.osHandle;
  ASSERT_TRUE(ReadDiskIndex(ctx, hd, 0, 0, &context).ok());
  EXPECT_EQ(context.osHandle, held);
  EXPECT_EQ(context.indexLoaded, 1);
  // A reset drops it, closing it rather than leaving it open.
  const std::size_t open = plat::CountOpenHandles();
  ASSERT_TRUE(ReadDiskIndex(ctx, hd, 1, 0, &context).ok());
  EXPECT_EQ(context.osHandle, 0);
  EXPECT_EQ(context.indexLoaded, 0);
  EXPECT_EQ(plat::CountOpenHandles(), open - 1);
  // A failure leaves the context as it was.
  context.entries.clear();
  EXPECT_FALSE(ReadDiskIndex(ctx, FileLocation("missing.img", kImageTypeEmaxIIHardDiskImage), 1, 0, &context).ok());
  EXPECT_TRUE(context.entries.empty());
  EXPECT_EQ(context.indexData.dataStart, 3072u);
}

TEST_F(DiskIndexTest, OpenAndCloseMessages) {
  const LocationRecord hd = Image(HardDiskImageBuilder::Example());
  const plat::HANDLE holder =
      plat::CreateFileA(hd.fullPath, plat::GENERIC_READ, 0, nullptr, plat::OPEN_EXISTING, 0, 0);
  ASSERT_NE(holder, plat::INVALID_HANDLE_VALUE);
  DiskIndexData d;
  ResultRecord r = ReadDiskIndexData(ctx, hd, &d);
  plat::CloseHandle(holder);
  EXPECT_EQ(r.code, 2076);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "Problem opening file " + hd.fullPath +
                        ". The file is probably in use by another program. Reasoncode is 32.");

  // A failed read and a failed close: one message with both, the read's code.
  const LocationRecord raw = MapRawDisk('X', HardDiskImageBuilder::Example().Build(), 512, kImageTypeEmaxIIHardDisk);
  plat::testing::InjectReadError('X', 0, plat::ERROR_GEN_FAILURE);
  plat::testing::InjectCloseError('X', plat::ERROR_IO_DEVICE);
  r = ReadDiskIndexData(ctx, raw, &d);
  EXPECT_EQ(r.code, 18);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text,
            "Problem reading type of disk in drive X. Reasoncode is 31., Problem closing disk in drive X. "
            "Reasoncode is 1117. (additional errorcode 2075)");
}

TEST_F(DiskIndexTest, RawDiskMapIsOneAlignedRead) {
  HardDiskImageBuilder b;
  b.clusters = 3;
  b.Chain({1, 2});
  b.fillData = false;
  const LocationRecord raw = MapRawDisk('X', b.Build(), 2048, kImageTypeEmaxIIHardDisk);
  DiskIndexData d;
  ASSERT_TRUE(ReadDiskIndexData(ctx, raw, &d).ok());
  EXPECT_EQ(d.clusterMapStart, 1024u);
  // A second read of the drive would fail: the map is read in one.
  plat::testing::FailNthCall(plat::testing::FaultCall::ReadFile, "X:", 2, plat::ERROR_GEN_FAILURE);
  ClusterChain chain;
  ASSERT_TRUE(ReadClusterChains(ctx, chain, raw, d, nullptr, 0).ok());
  EXPECT_EQ(plat::testing::PendingFaults(), 1u);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[0].value, 2);
  EXPECT_EQ(chain[1].value, kChainEnd);
  EXPECT_EQ(chain[2].value, 0);
}

TEST_F(DiskIndexTest, SortAndLookUp) {
  auto entry = [](int number, std::uint8_t state, const char* name = "") {
    DiskIndexEntry e;
    e.number = number;
    e.state = state;
    e.name = name;
    return e;
  };
  struct Row {
    const char* what;
    DiskIndexEntryList list;
    int byName;
    std::uint8_t kind;
    std::vector<int> expected;
  };
  const std::vector<Row> rows = {
      {"specials first, 108 absent", {entry(5, 0x80), entry(107, 0x80), entry(2, 0x80), entry(109, 0x80)}, 0, 3,
       {109, 107, 2, 5}},
      {"a free special sorts by number", {entry(5, 0x80), entry(109, 0), entry(2, 0x80)}, 0, 3, {2, 5, 109}},
      {"Emax operating system", {entry(7, 0x80), entry(120, 0x81), entry(1, 0x80)}, 0, 1, {120, 1, 7}},
      {"by name, capitals first", {entry(1, 0x80, "abc"), entry(2, 0x80, "Abc"), entry(3, 0x80, "Zed")}, 1, 2,
       {2, 3, 1}},
  };
  for (Row row : rows) {
    ASSERT_TRUE(SortDiskIndexEntries(ctx, row.list, row.byName, row.kind).ok());
    EXPECT_EQ(Numbers(row.list), row.expected) << row.what;
  }

  DiskIndexEntryList list = {entry(4, 0, "free"), entry(4, 0x80, "used"), entry(6, 0, "only free"),
                             entry(8, 0x82, "UNAVAILABLE!")};
  DiskIndexEntry found;
  ASSERT_TRUE(FindDiskIndexEntry(ctx, 4, list, &found).ok());
  EXPECT_EQ(found.name, "used");
  ASSERT_TRUE(FindDiskIndexEntry(ctx, 6, list, &found).ok());
  EXPECT_EQ(found.name, "only free");
  ResultRecord r = FindDiskIndexEntry(ctx, 8, list, &found);
  EXPECT_EQ(r.code, 2402);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Consistency problem. Banknumber 8 is not available.");
  EXPECT_EQ(found.name, "UNAVAILABLE!");
  r = FindDiskIndexEntry(ctx, 9, list, &found);
  EXPECT_EQ(r.code, 26);
  EXPECT_EQ(r.text, "Consistency problem. Banknumber 9 could not be found.");
}

TEST_F(DiskIndexTest, EntriesOfEqualKeysKeepTheirOrder) {
  auto entry = [](int number, const char* name) {
    DiskIndexEntry e;
    e.number = number;
    e.state = 0x80;
    e.name = name;
    return e;
  };
  struct Row {
    const char* what;
    DiskIndexEntryList list;
    int byName;
    std::vector<int> numbers;
    std::string names; // the entries' names in a row
  };
  const std::vector<Row> rows = {
      {"by number", {entry(5, "a"), entry(6, "b"), entry(2, "c"), entry(5, "d"), entry(5, "e")}, 0, {2, 5, 5, 5, 6},
       "cadeb"},
      {"by name", {entry(1, "B"), entry(2, "B"), entry(3, "A"), entry(4, "B"), entry(5, "A")}, 1, {3, 5, 1, 2, 4},
       "AABBB"},
  };
  for (Row row : rows) {
    ASSERT_TRUE(SortDiskIndexEntries(ctx, row.list, row.byName, 1).ok());
    EXPECT_EQ(Numbers(row.list), row.numbers) << row.what;
    std::string names;
    for (const DiskIndexEntry& e : row.list) names += e.name;
    EXPECT_EQ(names, row.names) << row.what;
  }
}

TEST_F(DiskIndexTest, DiskAccessContextWidensWithoutSign) {
  DiskIndexData d;
  d.dataSizeLow = 0;
  d.dataSizeHigh = 1;
  d.clusterSize = 0xFFFFFFFFu;
  d.bankSlots = 35;
  const DiskAccessContext c = MakeDiskAccessContext(ctx, d);
  EXPECT_EQ(c.dataSize, 4294967296ull);
  EXPECT_EQ(c.clusterSize, 4294967295ull);
  EXPECT_EQ(c.bankSlots, 35u);
}

} // namespace
} // namespace qorv::testing
