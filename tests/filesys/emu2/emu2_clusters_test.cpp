#include "filesys/emu2/emu2_clusters.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "catalogue/image_types.h"
#include "settings/preferences.h"
#include "filesys/eii_hard_disk_image.h"

namespace qorv {
namespace {

using testing::BuildEiiTestDisk;
using testing::EiiTestDisk;

class EiiClustersTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }

  EiiFileSystemMeta Disk(int slots, int heads) {
    EiiFileSystemMeta m;
    InitFileSystemInfo(ctx, &m);
    m.Kind = 0;
    m.SlotCount = slots;
    m.UsedBankCount = slots;
    m.FreeSlotCount = 0;
    for (int i = 0; i < slots; ++i) {
      m.BankEntries[static_cast<std::size_t>(i)].bankNumber = i;
      m.BankEntries[static_cast<std::size_t>(i)].slot = i;
    }
    m.Format = {612, heads, 18, 512, 10416, 10, 566, 2, "Miniscribe", 1, 4, 1};
    return m;
  }
  LocationRecord Location(ImageType type) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = type;
    l.name = "hd.img";
    return l;
  }
  DiskIndexData Summary(std::uint64_t size) {
    DiskIndexData d;
    d.clusterSize = 512;
    d.mediumSize = size;
    return d;
  }

  CallContext ctx;
};

TEST_F(EiiClustersTest, FormattedSizeAndFitVerdict) {
  EiiFileSystemMeta m = Disk(46, 4);
  std::uint64_t size = 0;
  std::int32_t fit = -1;
  ASSERT_TRUE(DeriveFormattedSize(ctx, 0, 0, m, 0, &size, &fit).ok());
  EXPECT_EQ(size, 22426112u);
  EXPECT_EQ(fit, 0);
  for (int i = 10; i < 46; ++i) m.BankEntries[static_cast<std::size_t>(i)].slot = -1;
  const std::uint64_t medium = 75264 + 10 * 485888;
  ASSERT_TRUE(DeriveFormattedSize(ctx, 0, 0, m, medium, &size, &fit).ok());
  EXPECT_EQ(fit, 1);
  m.BankEntries[10].slot = 10;
  ASSERT_TRUE(DeriveFormattedSize(ctx, 0, 0, m, medium, &size, &fit).ok());
  EXPECT_EQ(fit, 2);
  EiiFileSystemMeta floppy;
  floppy.Kind = 1;
  ASSERT_TRUE(DeriveFormattedSize(ctx, 0, 0, floppy, 0, &size, &fit).ok());
  EXPECT_EQ(size, 573440u);
  EXPECT_EQ(fit, 2);
  // Bad sectors without a geometry: counted they are sized by 512 bytes;
  // listed ones cannot be placed.
  m.Format.enabled = 0;
  m.DefectCount = 2;
  m.AdditionalCylinder = 1;
  m.BadSectorCount = 1;
  m.BadSectors[0] = 100 * 512;
  ASSERT_TRUE(DeriveFormattedSize(ctx, 3, 1, m, 0, &size, &fit).ok());
  EXPECT_EQ(size, 22426112u + 1024u);
  ASSERT_TRUE(DeriveFormattedSize(ctx, 3, 0, m, 0, &size, &fit).ok());
  EXPECT_EQ(size, 22426112u + 512u);
  EXPECT_EQ(DeriveFormattedSize(ctx, 0, 0, m, 0, &size, &fit).code, 2443);
}

TEST_F(EiiClustersTest, SlotsStoreEachBlocksLastPartFirst) {
  const EiiFileSystemMeta m = Disk(46, 4);
  ClusterChain chain;
  std::vector<std::uint32_t> starts;
  ASSERT_TRUE(ComputeFormattedSize(ctx, Location(kImageTypeEmuIIHardDiskImage), Summary(0), m, chain, &starts).ok());
  ASSERT_EQ(chain.size(), 43801u);
  EXPECT_EQ(starts[0], 1u);
  EXPECT_EQ(starts[1], 148u);
  // Stream positions 147..199, 200..274 and 275..327 of the first slot.
  EXPECT_EQ(chain[146].value, kChainEnd); // the system area ends
  // Element k is medium cluster k (cluster number k + 1).
  EXPECT_EQ(chain[199].value, 253 + 1); // stream 199 -> 200 on medium cluster 253
  EXPECT_EQ(chain[327].value, 200 + 1); // stream 274 -> 275 on medium cluster 200
  EXPECT_EQ(chain[252].value, 381 + 1); // stream 327 -> 328, the next block
  EXPECT_EQ(ComputeFormattedSize(ctx, Location(kImageTypeEmuIIFloppyImage), Summary(0), m, chain, &starts).code, 2386);
  // Without the slot order a slot is read in medium order.
  Prefs().FormattedSizeModeB = 2;
  ASSERT_TRUE(ComputeFormattedSize(ctx, Location(kImageTypeEmuIIHardDiskImage), Summary(0), m, chain, &starts).ok());
  EXPECT_EQ(chain[199].value, 200 + 1);
}

TEST_F(EiiClustersTest, ABadSystemClusterMovesEverySlotStart) {
  EiiFileSystemMeta m = Disk(46, 4);
  m.AdditionalCylinder = 1;
  m.BadSectorCount = 1;
  m.BadSectors[0] = 20 * 512;
  ClusterChain chain;
  std::vector<std::uint32_t> starts;
  ASSERT_TRUE(ComputeFormattedSize(ctx, Location(kImageTypeEmuIIHardDiskImage), Summary(0), m, chain, &starts).ok());
  EXPECT_EQ(starts[1], 149u);
  EXPECT_EQ(starts[46], 148u + 45u * 949u + 1u);
  EXPECT_EQ(chain[19].value, 22); // cluster 20 is followed by 22
  EXPECT_EQ(chain[20].value, kChainEnd);
}

// With shifting method 1 the slot order is laid over the medium first and the
// bad clusters are left out afterwards; the slot takes one cluster more.
TEST_F(EiiClustersTest, MethodOneOrdersTheMediumAndThenSkipsTheBadClusters) {
  EiiFileSystemMeta m = Disk(46, 4);
  m.AdditionalCylinder = 1;
  m.BadSectorCount = 1;
  m.BadSectors[0] = 150 * 512;
  ClusterChain chain;
  std::vector<std::uint32_t> starts;
  ASSERT_TRUE(ComputeFormattedSize(ctx, Location(kImageTypeEmuIIHardDiskImage), Summary(0), m, chain, &starts).ok());
  EXPECT_EQ(chain[199].value, 201); // method 0: the head takes cluster 200 for the bad one
  Prefs().FormattedSizeModeB = 1;
  ASSERT_TRUE(ComputeFormattedSize(ctx, Location(kImageTypeEmuIIHardDiskImage), Summary(0), m, chain, &starts).ok());
  EXPECT_EQ(starts[1], 148u);
  EXPECT_EQ(chain[149].value, 152);       // 150 is skipped
  EXPECT_EQ(chain[199].value, 253 + 1);   // the block order of the medium stays
  EXPECT_EQ(chain[327].value, 200 + 1);
  EXPECT_EQ(chain[1020].value, 1096 + 1); // the slot's nominal end, then one more
  EXPECT_EQ(chain[1096].value, kChainEnd);
  EXPECT_EQ(starts[2], 1098u);
}

TEST_F(EiiClustersTest, EverySlotsChainReadsBackItsBank) {
  EiiFileSystemMeta m = Disk(23, 2);
  m.AdditionalCylinder = 1;
  // Bad sectors in the operating-system area, the meta area, and inside the
  // slots: two with a good sector between them, one at a block boundary.
  const std::uint32_t bad[] = {10, 140, 147 + 60, 147 + 62, 147 + 949 * 5 + 53, 147 + 949 * 22 + 948};
  for (std::uint32_t s : bad) m.BadSectors[static_cast<std::size_t>(m.BadSectorCount++)] = s * 512;
  const EiiTestDisk disk = BuildEiiTestDisk(ctx, m, true);
  ClusterChain chain;
  std::vector<std::uint32_t> starts;
  ASSERT_TRUE(ComputeFormattedSize(ctx, Location(kImageTypeEmuIIHardDiskImage), Summary(disk.bytes.size()), m, chain, &starts).ok());
  ASSERT_EQ(starts.size(), 24u);
  for (int s = 0; s < 23; ++s) {
    std::vector<std::uint8_t> read;
    std::uint32_t c = starts[static_cast<std::size_t>(s) + 1];
    for (int guard = 0; c != 0 && guard < 2000; ++guard) {
      ASSERT_LE(c, chain.size()) << s;
      const auto at = static_cast<std::ptrdiff_t>((c - 1) * 512);
      read.insert(read.end(), disk.bytes.begin() + at, disk.bytes.begin() + at + 512);
      const std::int32_t next = chain[c - 1].value;
      c = next == kChainEnd ? 0 : static_cast<std::uint32_t>(next);
    }
    EXPECT_TRUE(read == disk.banks[static_cast<std::size_t>(s)]) << "slot " << s << " read " << read.size();
  }
}

} // namespace
} // namespace qorv
