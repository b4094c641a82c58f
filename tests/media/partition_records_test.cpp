/*
 * Checks the partition records as plain data: the descriptor of a partition type, the initialisers
 * for entries, profiles and address schemes, the size arithmetic and the comparison functions.
 * Initialised records are compared with literal values and also with default-constructed ones, so
 * both ways of getting an empty record have to stay in step. The tests share no fixture; what
 * connects them is the global preference table, which one test changes and puts back.
 */
#include <gtest/gtest.h>

#include <utility>

#include "media/address_scheme.h"
#include "media/partition.h"
#include "prefs/preference_tables.h"
#include "records/partition_records.h"

namespace qorv {
namespace {

TEST(PartitionRecords, NumberedPartitionsAndEntryCounts) {
  // The marker and the number are both needed: the marker must equal kMarkerYes and a number must
  // be set. Number 0 already counts.
  AddressScheme s;
  EXPECT_FALSE(IsNumberedPartition(s));
  s.partitioned = kMarkerYes;
  EXPECT_FALSE(IsNumberedPartition(s)) << "the whole partitioned medium";
  s.partitionNumber = 0;
  EXPECT_TRUE(IsNumberedPartition(s));
  s.partitioned = 1; // any other marker is no
  EXPECT_FALSE(IsNumberedPartition(s));
  // Counts are forced into 0..10, the number of entry slots in a profile, so a damaged count such
  // as 1 << 30 cannot lead a loop past the array.
  const std::pair<int, int> counts[] = {{-3, 0}, {0, 0}, {7, 7}, {10, 10}, {11, 10}, {1 << 30, 10}};
  for (const auto& [count, clamped] : counts) EXPECT_EQ(ClampProfileEntryCount(count), clamped) << count;
}

TEST(PartitionRecords, TypeZeroDescriptor) {
  CallContext ctx;
  PartitionTypeInfo info;
  ASSERT_TRUE(GetPartitionTypeInfo(ctx, 0, info).ok());
  EXPECT_EQ(info.name, "SCSI2SD");
  EXPECT_EQ(info.configWord, "Config");
  EXPECT_EQ(info.configWordLong, "Configuration");
  EXPECT_EQ(info.shortName, "SCSI2SD");
  EXPECT_EQ(info.configName, "SDConfig");
  EXPECT_EQ(info.entryNoun, "Device");
  EXPECT_EQ(info.idLabel, "SCSIID#");
  EXPECT_EQ(info.idName, "SCSI ID#");
  EXPECT_EQ(info.title, "SCSI2SD Configuration");
  EXPECT_EQ(info.titleUpper, "SCSI2SD CONFIGURATION");
  EXPECT_EQ(info.utilityName, "SCSI2SD-Util Config");
  // Ten profiles exist per type, but just seven of a profile's ten entry slots are in use. Profile
  // ids and entry numbers both start at 1.
  EXPECT_EQ(info.profileCount, 10);
  EXPECT_EQ(info.entryCount, 7);
  EXPECT_EQ(info.minProfileId, 1);
  EXPECT_EQ(info.maxProfileId, 10);
  EXPECT_EQ(info.minEntryNumber, 1);
  EXPECT_EQ(info.maxEntryNumber, 7);
}

TEST(PartitionRecords, UndefinedTypesFailWithEmptyDescriptor) {
  CallContext ctx;
  for (int type : {-1, 1, 2, 3, 4}) {
    PartitionTypeInfo info;
    // The old name shows that a failing call clears the caller's record: counts become 0 and the
    // range limits -1.
    info.name = "stale";
    const ResultRecord r = GetPartitionTypeInfo(ctx, type, info);
    EXPECT_EQ(r.code, 2202);
    EXPECT_EQ(r.severity, 'F');
    EXPECT_EQ(r.text, "Internal error. Partition type is not supported. Reasoncode is " +
                          std::to_string(type) + ". QORV can not continue");
    EXPECT_TRUE(info.name.empty());
    EXPECT_EQ(info.entryCount, 0);
    EXPECT_EQ(info.minProfileId, -1);
    EXPECT_EQ(info.maxEntryNumber, -1);
  }
}

TEST(PartitionRecords, IdLabelsByKind) {
  CallContext ctx;
  // The argument after the context says whether the kind that follows is explicit; the last one
  // selects the long or the short label.
  EXPECT_EQ(GetPartitionIdLabel(ctx, 1, 1, 0, 1), "Device#");
  EXPECT_EQ(GetPartitionIdLabel(ctx, 1, 1, 0, 0), "#");
  EXPECT_EQ(GetPartitionIdLabel(ctx, 1, 0, 0, 1), "SCSIID#");
  // Any kind but 1 counts as 0.
  EXPECT_EQ(GetPartitionIdLabel(ctx, 1, 2, 0, 1), "SCSIID#");
  EXPECT_EQ(GetPartitionIdLabel(ctx, 1, 2, 0, 0), "ID#");
  // Without an explicit kind the preference of the type decides.
  PrefTables().PartitionIdKind[0] = 1;
  EXPECT_EQ(GetPartitionIdLabel(ctx, 0, 0, 0, 1), "Device#");
  PartitionTypeInfo info;
  ASSERT_TRUE(GetPartitionTypeInfo(ctx, 0, info).ok());
  EXPECT_EQ(info.idLabel, "Device#");
  // The table is global, so the preference has to return to 0 or a later descriptor test would
  // read "Device#". The explicit flag is 0 below, so the kind 1 passed there is ignored.
  PrefTables().PartitionIdKind[0] = 0;
  EXPECT_EQ(GetPartitionIdLabel(ctx, 0, 1, 0, 0), "ID#");
  EXPECT_EQ(GetPartitionIdLabel(ctx, 0, 1, 7, 0), "ID#");
  PartitionEntry e;
  e.number = 3;
  e.scsiId = 6;
  // The value follows the same choice as the label: kind 1 gives the entry number, kind 0 the SCSI
  // id.
  EXPECT_EQ(PickByIdKind(ctx, 1, 1, 0, e), 3);
  EXPECT_EQ(PickByIdKind(ctx, 1, 0, 0, e), 6);
}

TEST(PartitionRecords, EntryInit) {
  CallContext ctx;
  PartitionEntry e;
  e.enabled = 99;
  e.sizeBytes = 7;
  InitPartitionEntry(ctx, 5, &e);
  EXPECT_EQ(e.number, 5);
  // Entry numbers start at 1 and SCSI ids at 0, so entry 5 gets id 4.
  EXPECT_EQ(e.scsiId, 4u);
  EXPECT_EQ(e.validMarker, 99);
  EXPECT_EQ(e.enabled, 0);
  EXPECT_EQ(e.sectorSize, 512u);
  EXPECT_EQ(e.sizeBytes, 0u);
  // Number -1 gives the neutral entry. Its unsigned SCSI id becomes 0 instead of wrapping around.
  InitPartitionEntry(ctx, -1, &e);
  EXPECT_EQ(e.number, 0);
  EXPECT_EQ(e.scsiId, 0u);
  EXPECT_EQ(IsSamePartitionEntry(ctx, e, PartitionEntry{}), 1);
  InitPartitionEntry(ctx, 0, nullptr);
}

TEST(PartitionRecords, ProfileInit) {
  CallContext ctx;
  PartitionProfile p;
  p.name = "old";
  InitPartitionProfile(ctx, -1, 0, &p);
  EXPECT_EQ(p.id, 0);
  EXPECT_EQ(p.validMarker, 99);
  EXPECT_EQ(p.partitionType, 0);
  EXPECT_EQ(p.entryCount, 7);
  EXPECT_EQ(p.maxLogicalSize, 1);
  EXPECT_EQ(p.requiredEnabled, 0);
  EXPECT_EQ(p.freeId, 0);
  EXPECT_EQ(p.minPhysicalSize, 0);
  EXPECT_TRUE(p.name.empty());
  // All ten slots are filled, including the three beyond entryCount.
  for (int i = 0; i < 10; ++i) {
    const PartitionEntry& e = p.entries[static_cast<std::size_t>(i)];
    EXPECT_EQ(e.number, i + 1);
    EXPECT_EQ(e.scsiId, static_cast<std::uint32_t>(i));
    EXPECT_EQ(e.enabled, 0);
    EXPECT_EQ(e.sectorSize, 512u);
  }
  // Type 2 has no descriptor, so the type becomes -1 and no entries are in use, while the id is
  // still taken.
  InitPartitionProfile(ctx, 3, 2, &p);
  EXPECT_EQ(p.id, 3);
  EXPECT_EQ(p.partitionType, -1);
  EXPECT_EQ(p.entryCount, 0);
  // The record's defaults are the profile of no type.
  InitPartitionProfile(ctx, -1, -1, &p);
  EXPECT_EQ(IsSamePartitionProfile(ctx, p, PartitionProfile{}), 1);
}

TEST(PartitionRecords, EntrySizeIsSixtyFourBit) {
  CallContext ctx;
  PartitionEntry e;
  e.sectorSize = 8192;
  e.sectorCount = 4294967295u;
  e.startSector = 4294967295u;
  ComputeEntrySize(ctx, &e);
  EXPECT_EQ(e.sizeBytes, 8192ull * 4294967295ull);
  // Start sectors count in units of 512 bytes whatever the entry's own sector size is, hence 512
  // and not 8192 here.
  EXPECT_EQ(e.startAddress, 512ull * 4294967295ull);
  EXPECT_EQ(e.endAddress, e.startAddress + e.sizeBytes);
}

TEST(AddressSchemes, FreshSchemesCompareEqual) {
  CallContext ctx;
  AddressScheme a, b;
  InitAddressScheme(ctx, &a);
  EXPECT_EQ(a.partitioned, 0);
  EXPECT_EQ(a.partitionNumber, -1);
  EXPECT_EQ(a.partitionIndex, 0u);
  EXPECT_EQ(a.scanReference, -1);
  EXPECT_EQ(a.profile.partitionType, -1);
  EXPECT_EQ(a.profile.entryCount, 0);
  EXPECT_EQ(IsSameAddressScheme(ctx, a, b), 1);

  b.scanReference = 4; // never compared
  EXPECT_EQ(IsSameAddressScheme(ctx, a, b), 1);
  // Copying a back before each change leaves exactly one differing field per comparison.
  b = a;
  b.partitionIndex = 1;
  EXPECT_EQ(IsSameAddressScheme(ctx, a, b), 0);
  b = a;
  b.profile.maxLogicalSize = 2;
  EXPECT_EQ(IsSameAddressScheme(ctx, a, b), 0);
  b = a;
  b.partitioned = 99;
  EXPECT_EQ(IsSameAddressScheme(ctx, a, b), 0);
  b = a;
  b.partitionNumber = 2;
  EXPECT_EQ(IsSameAddressScheme(ctx, a, b), 0);
}

TEST(AddressSchemes, ProfilesCompareOnlyTheirEntriesInUse) {
  CallContext ctx;
  PartitionProfile a;
  InitPartitionProfile(ctx, 1, 0, &a);
  PartitionProfile b = a;
  b.entries[8].sectorCount = 100; // entry 9 is beyond the seven in use
  EXPECT_EQ(IsSamePartitionProfile(ctx, a, b), 1);
  b = a;
  b.entries[6].sectorCount = 100;
  EXPECT_EQ(IsSamePartitionProfile(ctx, a, b), 0);
  b = a;
  b.name = "X";
  EXPECT_EQ(IsSamePartitionProfile(ctx, a, b), 0);
  // A damaged entry count stops at the ten entries.
  a.entryCount = b.entryCount = 1000;
  // The names still differ from the case above and must match again, or they would decide the
  // result instead of the count.
  b.name = a.name;
  EXPECT_EQ(IsSamePartitionProfile(ctx, a, b), 1);
}

} // namespace
} // namespace qorv
