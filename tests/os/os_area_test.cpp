/*
 * Checks whether an operating system of a given number and size finds room on a disk, at which
 * cluster it would start and what stands in its way. Most cases build a catalogue in memory: a
 * table of free clusters is made first, banks then claim clusters by chains, and the check reads
 * the result without changing it. The last case instead writes a disk image with a bad sector and
 * reads its catalogue back, so the check works on what the index reader delivers.
 */
#include "os/os_area.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "filesys/bank_index.h"
#include "filesys/eii_hard_disk_image.h"
#include "filesys/filesys_fixture.h"
#include "media/disk_access.h"
#include "prefs/physical_formats.h"

namespace qorv {
namespace {

class OsAreaTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }

  // A disk of the model with `clusters` clusters, every one in use by no one
  // until a bank is added.
  BankReadingContext Disk(std::uint8_t model, std::uint32_t clusterSize, std::uint32_t clusters) {
    BankReadingContext c = NewBankReadingContext(ctx);
    c.indexData.mediumModel = model;
    c.indexData.clusterSize = clusterSize;
    c.indexData.clusterCount = clusters;
    c.indexData.location.imageType = model == kModelEmaxI ? kImageTypeEmaxIHardDiskImage : model == kModelEmuIII ? kImageTypeEmuIIIHardDiskImage : kImageTypeEmaxIIHardDiskImage;
    // This path comes back in the text of the invalid catalogue error, which a test below compares
    // in full.
    c.indexData.location.fullPath = "T:\\hd.img";
    c.indexData.location.name = "hd.img";
    c.clusters.assign(clusters, ClusterChainNode{});
    return c;
  }
  // Cluster numbers start at 1, so cluster n is element n - 1, and each holds the number of the
  // next. The chain {1, 3} puts 3 into element 0 and the end mark into element 2. The chain must
  // not be empty and its numbers must lie within the disk.
  void AddBank(BankReadingContext& c, std::int32_t number, std::vector<std::uint32_t> chain, std::uint32_t size,
               std::uint8_t state = 0x80) {
    for (std::size_t i = 0; i < chain.size(); ++i)
      c.clusters[chain[i] - 1].value = i + 1 < chain.size() ? static_cast<std::int32_t>(chain[i + 1]) : kChainEnd;
    DiskIndexEntry e;
    e.number = number;
    e.name = "Bank";
    e.firstCluster = chain.front();
    e.clusterCount = static_cast<std::uint32_t>(chain.size());
    e.size = size;
    e.state = state;
    c.entries.push_back(e);
  }
  // The starting values -1 and 99 are no results the tests expect, so an expected 0 proves that
  // the check wrote it.
  struct Outcome {
    ResultRecord r;
    int canPlace = -1;
    std::uint32_t start = 99;
    OsAreaFindings f;
  };
  Outcome Check(int bank, std::uint32_t size, const BankReadingContext& c) {
    Outcome o;
    o.r = CheckOsAreaBanks(ctx, bank, size, c, &o.canPlace, &o.start, &o.f);
    return o;
  }
  CallContext ctx;
};

// Clusters 1 to 46, 54 to 55 and 184 to 200 stay free: 46 + 2 + 17 = 65. The system needs 266240 /
// 4096 = 65, so it fits exactly, although its clusters are not in one run.
TEST_F(OsAreaTest, AnEmaxIDiskOffersOnlyItsOsArea) {
  BankReadingContext c = Disk(kModelEmaxI, 4096, 400);
  // Everything outside the OS area is taken.
  for (std::uint32_t k = 47; k <= 53; ++k) c.clusters[k - 1].value = kChainEnd;
  for (std::uint32_t k = 56; k <= 183; ++k) c.clusters[k - 1].value = kChainEnd;
  for (std::uint32_t k = 201; k <= 400; ++k) c.clusters[k - 1].value = kChainEnd;
  Outcome o = Check(120, 266240, c);
  ASSERT_TRUE(o.r.ok()) << o.r.text;
  EXPECT_EQ(o.canPlace, 1);
  EXPECT_EQ(o.start, 1u);
  EXPECT_EQ(o.f.clusterCount, 65u);

  // A bank on a cluster of the area leaves too few.
  AddBank(c, 3, {10}, 4096);
  // One cluster less leaves 64 for the 65 needed. The reason is the lack of room, so the bank is
  // not listed as occupying.
  o = Check(120, 266240, c);
  ASSERT_TRUE(o.r.ok());
  EXPECT_EQ(o.canPlace, 0);
  EXPECT_EQ(o.f.reason, kOsAreaTooFewClusters);
  EXPECT_TRUE(o.f.occupying.empty());
  EXPECT_EQ(o.start, 0u);
}

// The system of 258048 bytes rounds up to 4 clusters of 65536 and has to lie on clusters 1 to 4.
// Bank 7 holds two of them but is listed once; bank 8 on cluster 9 is not in the way.
TEST_F(OsAreaTest, BanksInTheFixedPlaceAreListedOnce) {
  BankReadingContext c = Disk(kModelEmaxII, 65536, 16);
  AddBank(c, 7, {1, 3}, 100000);
  AddBank(c, 8, {9}, 1000);
  const Outcome o = Check(120, 258048, c);
  ASSERT_TRUE(o.r.ok()) << o.r.text;
  EXPECT_EQ(o.canPlace, 0);
  EXPECT_EQ(o.f.reason, kOsAreaFixedStartTaken);
  ASSERT_EQ(o.f.occupying.size(), 1u);
  EXPECT_EQ(o.f.occupying.front().number, 7);
}

// Clusters held by the system's own entry count as available to it, so a rewrite of the same size
// fits even with another bank directly behind it on cluster 5.
TEST_F(OsAreaTest, TheSystemInPlaceFitsAgain) {
  BankReadingContext c = Disk(kModelEmaxII, 65536, 16);
  AddBank(c, 120, {1, 2, 3, 4}, 258048);
  AddBank(c, 2, {5}, 1000);
  const Outcome o = Check(120, 258048, c);
  ASSERT_TRUE(o.r.ok()) << o.r.text;
  EXPECT_EQ(o.canPlace, 1);
  EXPECT_EQ(o.start, 1u);
  EXPECT_EQ(o.f.clusterCount, 4u);
  EXPECT_EQ(o.f.currentSize, 258048u);
}

TEST_F(OsAreaTest, AUsedClusterOfNoBankIsAnInvalidCatalogue) {
  BankReadingContext c = Disk(kModelEmaxII, 65536, 16);
  // Element 1 is cluster 2, inside the fixed place. It is marked as used but no entry's chain
  // reaches it, so there is no bank to name and the catalogue itself is reported.
  c.clusters[1].value = kChainEnd;
  const Outcome o = Check(120, 258048, c);
  EXPECT_EQ(o.r.code, 202);
  EXPECT_EQ(o.r.text, "The HD catalog of file T:\\hd.img is invalid. ");
  EXPECT_EQ(o.f.reason, kOsAreaFixedStartTaken);
  EXPECT_TRUE(o.f.occupying.empty());
}

TEST_F(OsAreaTest, ACyclicChainOwnsNothingAndEndsTheSearch) {
  BankReadingContext c = Disk(kModelEmaxII, 65536, 16);
  AddBank(c, 7, {2, 3}, 100000);
  // The chain now runs 2, 3, 2 and so on without an end mark. The search must stop there, and the
  // clusters then count as used by no bank, which gives the same error as above.
  c.clusters[2].value = 2; // 3 leads back to 2
  const Outcome o = Check(120, 258048, c);
  EXPECT_EQ(o.r.code, 202);
}

TEST_F(OsAreaTest, NumbersThatAreNoSystemAreRefused) {
  const BankReadingContext c = Disk(kModelEmaxII, 65536, 16);
  const Outcome o = Check(122, 1000, c);
  EXPECT_EQ(o.r.code, 2309);
  EXPECT_EQ(o.r.severity, 'F');
  EXPECT_EQ(o.r.text,
            "Internal error. Bank number can not be used for operating systems. Reasoncode is 122/2. QORV can not "
            "continue");
  EXPECT_EQ(o.canPlace, 0);
  EXPECT_EQ(o.start, 0u);
}

// Both calls pass the whole size of 165536 bytes. Number 109 takes the first 65536, one cluster at
// 1; number 108 takes the other 100000, two clusters, and starts at 3 because bank 3 sits on
// cluster 2.
TEST_F(OsAreaTest, AnEmulatorIIISystemTakesItsTwoParts) {
  BankReadingContext c = Disk(kModelEmuIII, 65536, 16);
  AddBank(c, 3, {2}, 1000);
  Outcome o = Check(109, 65536 + 100000, c);
  ASSERT_TRUE(o.r.ok()) << o.r.text;
  EXPECT_EQ(o.canPlace, 1);
  EXPECT_EQ(o.start, 1u);
  EXPECT_EQ(o.f.clusterCount, 1u);
  o = Check(108, 65536 + 100000, c);
  ASSERT_TRUE(o.r.ok());
  EXPECT_EQ(o.start, 3u);
  EXPECT_EQ(o.f.clusterCount, 2u);
}

// Cluster 1 is left out even on an empty disk, so the two clusters for 131072 bytes begin at 2.
TEST_F(OsAreaTest, AnEmulatorIIIXSystemStartsBehindTheMainCodeArea) {
  const BankReadingContext c = Disk(kModelEmuIII, 65536, 16);
  const Outcome o = Check(107, 131072, c);
  ASSERT_TRUE(o.r.ok()) << o.r.text;
  EXPECT_EQ(o.canPlace, 1);
  EXPECT_EQ(o.start, 2u);
  EXPECT_EQ(o.f.clusterCount, 2u);
}

class OsAreaEiiTest : public testing::FilesysTest {};

TEST_F(OsAreaEiiTest, ClustersWithBadSectorsAreSkippedInTheSystemArea) {
  // A bad sector inside the operating-system area: its cluster is passed over,
  // so the system still has its run of cluster numbers from 1.
  EiiFileSystemMeta m;
  InitFileSystemInfo(ctx, &m);
  m.Kind = 0;
  m.SlotCount = 23;
  m.UsedBankCount = 23;
  m.FreeSlotCount = 0;
  for (int i = 0; i < 23; ++i) {
    EiiBankEntry& e = m.BankEntries[static_cast<std::size_t>(i)];
    e.bankNumber = i;
    e.slot = i;
    e.status = 0;
    e.name = "BANK        ";
  }
  ASSERT_TRUE(GetPhysicalFormat(ctx, 5, &m.Format).ok());
  m.AdditionalCylinder = 1;
  m.BadSectorCount = 1;
  m.BadSectors[0] = 2 * testing::kEiiTestSector;
  WriteBytes("e2.img", testing::BuildEiiTestDisk(ctx, m, true).bytes);
  BankReadingContext c = NewBankReadingContext(ctx);
  ResultRecord r = ReadDiskIndex(ctx, FileLocation("e2.img", kImageTypeEmuIIHardDiskImage), 1, 0, &c);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_GT(c.indexData.clusterSize, 0u);
  // Makes sure the bad sector really marked cluster 3 as taken; otherwise the start at 1 expected
  // below would prove nothing. A table that is too short gives 0 here instead of a read past its
  // end.
  ASSERT_EQ(c.clusters.size() > 3 ? c.clusters[2].value : 0, kChainEnd) << "the bad cluster is taken";
  int canPlace = -1;
  std::uint32_t start = 0;
  OsAreaFindings f;
  r = CheckOsAreaBanks(ctx, kEntryEiiOs, 72704, c, &canPlace, &start, &f);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(canPlace, 1);
  EXPECT_EQ(start, 1u);
  // Rounded up, so a partly filled last cluster counts as a whole one.
  EXPECT_EQ(f.clusterCount, (72704 + c.indexData.clusterSize - 1) / c.indexData.clusterSize);
  EXPECT_EQ(f.currentSize, 72704u);
  FreeBankReadingContext(ctx, &c);
}

} // namespace
} // namespace qorv
