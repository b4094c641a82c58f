/*
 * Traces how bad sectors shift the positions of data on a hard disk. Defects become a list of bad
 * byte addresses, the sector table leads around such addresses, and file system values and cluster
 * numbers move accordingly. Disk() supplies the record that tests extend with defects or bad
 * sectors, while DefectAt() and Address() express one sector number as a defect entry and as the
 * byte address expected for it.
 */
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_sectors.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "prefs/preference_tables.h"

namespace qorv {
namespace {

class EiiSectorsTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }

  // A 46-slot record on the built-in 20 MB format.
  EiiFileSystemMeta Disk() {
    EiiFileSystemMeta m;
    InitFileSystemInfo(ctx, &m);
    m.Kind = 0;
    m.SlotCount = 46;
    m.Format = {612, 4, 18, 512, 10416, 10, 566, 2, "Miniscribe 20MB", 1, 4, 1};
    return m;
  }
  // A defect whose sector is physical sector `s` of cylinder 0, head 1 on.
  static EiiDefectEntry DefectAt(int s) {
    // Sector 20 gives track 20 / 18 + 1 = 2, so cylinder 0, head 2 and byte position 10 + 566 * 2
    // = 1142. Address(20) gives (2 * 18 + 2) * 512 = 19456 for the same sector.
    const int track = s / 18 + 1; // head 0 of cylinder 0 cannot be listed
    return {1, track / 4, track % 4, 10 + 566 * (s % 18)};
  }
  static std::uint64_t Address(int s) { return (std::uint64_t(s / 18 + 1) * 18 + s % 18) * 512; }

  CallContext ctx;
};

TEST_F(EiiSectorsTest, SystemTableSkipsBadSectors) {
  EiiSectorTable t;
  ASSERT_TRUE(MapLogicalSectorsAroundDefects(ctx, 0, kImageTypeEmuIIHardDisk, nullptr, 512, {}, &t).ok());
  ASSERT_EQ(t.entries.size(), 148u);
  for (std::uint32_t i = 0; i < 148; ++i) EXPECT_EQ(t.entries[i], i);
  // With sector 10 bad, entries 0 to 9 stay and the later ones move up by one, so the last leads
  // to 148 instead of 147.
  ASSERT_TRUE(MapLogicalSectorsAroundDefects(ctx, 0, kImageTypeEmuIIHardDisk, nullptr, 512, {10 * 512}, &t).ok());
  EXPECT_EQ(t.entries[9], 9u);
  EXPECT_EQ(t.entries[10], 11u);
  EXPECT_EQ(t.entries[146], 147u);
  EXPECT_EQ(t.entries[147], 148u);
  EXPECT_EQ(t.badBelow, 1);
  EXPECT_EQ(t.badFrom, 0);
  std::vector<std::uint64_t> many;
  // Every second sector from 0 to 252 is bad, 127 in all, which is refused with 2493.
  for (int i = 0; i < 127; ++i) many.push_back(std::uint64_t(i) * 2 * 512);
  EXPECT_EQ(MapLogicalSectorsAroundDefects(ctx, 0, kImageTypeEmuIIHardDisk, nullptr, 512, many, &t).code, 2493);
  EXPECT_EQ(MapLogicalSectorsAroundDefects(ctx, 0, kImageTypeEmuIIHardDisk, nullptr, 0, {}, &t).code, 2491);
}

TEST_F(EiiSectorsTest, PhysicalValuesMoveBehindABadSector) {
  EiiFileSystemMeta m = Disk();
  m.AdditionalCylinder = 1;
  m.BadSectorCount = 1;
  m.BadSectors[0] = 10 * 512;
  EiiFileSystemValues v{};
  ASSERT_TRUE(DerivePhysicalFileSystemValues(ctx, 0, kImageTypeEmuIIHardDiskImage, nullptr, m, &v).ok());
  // These values lie behind bad sector 10 and move by one sector: 68096 becomes 68608 and 75264
  // becomes 75776.
  EXPECT_EQ(v[0], 68608u);
  EXPECT_EQ(v[5], 75776u);
  EXPECT_EQ(v[16], 75776u);
  EXPECT_EQ(v[4], 68096u + 512u);
  // Without bad-sector data on the medium the values stay logical.
  PrefTables().BadSectorDataIncluded[1][0] = 0;
  ASSERT_TRUE(DerivePhysicalFileSystemValues(ctx, 0, kImageTypeEmuIIHardDiskImage, nullptr, m, &v).ok());
  EXPECT_EQ(v[0], 68096u);
  EXPECT_EQ(v[5], 75264u);
}

TEST_F(EiiSectorsTest, BadSectorListFiltersAndMergesDefects) {
  EiiFileSystemMeta m = Disk();
  m.DefectCount = 4;
  m.Defects[0] = DefectAt(200);
  m.Defects[1] = DefectAt(20);
  m.Defects[2] = DefectAt(200); // listed twice
  m.Defects[3] = {1, 611, 3, 10}; // beyond the used area
  EiiBadSectorList l;
  // Four defects leave two addresses, in ascending order although 200 is listed first. Two entries
  // went, but dropped counts only one of them.
  ASSERT_TRUE(ComputeEiiBadSectorAddresses(ctx, 1, 0, 1, m, &l).ok());
  ASSERT_EQ(l.count, 2);
  EXPECT_EQ(l.addresses[0], Address(20)); // below the first bank, kept by filter 1
  EXPECT_EQ(l.addresses[1], Address(200));
  EXPECT_EQ(l.dropped, 1);
  // Filter 3 also drops sector 20, so only Address(200) is left.
  ASSERT_TRUE(ComputeEiiBadSectorAddresses(ctx, 3, 0, 1, m, &l).ok());
  EXPECT_EQ(l.count, 1);
  EXPECT_EQ(l.dropped, 2);
}

TEST_F(EiiSectorsTest, ClusterMapLeavesOutAnEndMarkOnABadCluster) {
  EiiFileSystemMeta m = Disk();
  m.AdditionalCylinder = 1;
  m.BadSectorCount = 1;
  m.BadSectors[0] = 3 * 512; // cluster 4
  ClusterChain chain(10);
  // This makes two chains, clusters 1 to 4 and 5 to 10. The first ends on the bad cluster 4, which
  // therefore gets 0 in the map, and cluster 5 takes over logical number 4.
  for (int i = 0; i < 10; ++i) chain[static_cast<std::size_t>(i)].value = i + 2;
  chain[3].value = kChainEnd;
  chain[9].value = kChainEnd;
  EiiClusterMap map;
  ASSERT_TRUE(GetEiiClusterMap(ctx, kImageTypeEmuIIHardDiskImage, 0, 1, m, chain, 512, &map).ok());
  EXPECT_EQ(map.physicalToLogical, (std::vector<std::int32_t>{1, 2, 3, 0, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(map.logicalCount, 10);
  EXPECT_EQ(map.clusterCount, 10);
  EXPECT_EQ(map.logicalToPhysical[4], 5);
  EXPECT_EQ(GetEiiClusterMap(ctx, kImageTypeEmuIIFloppyImage, 0, 1, m, chain, 512, &map).code, 2501);
}

} // namespace
} // namespace qorv
