/*
 * Exercises the checking, repair, address computation and lookup of partition profiles and their
 * entries, and then the 64-bit calculator and the byte size text. A typical case starts from a
 * fresh profile, changes a few fields, lets ComputeProfileAddresses bring sizes and addresses in
 * line and then calls the function under test. For entries and profiles a status of 1 means valid
 * and a higher one names the failed check, while the returned ResultRecord stays ok unless the
 * arguments themselves are unusable. ValidatePartitionData differs, as it reports bad data through
 * the ResultRecord. Tests that edit the global preference tables rely on the fixture to reset
 * them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "catalogue/image_types.h"
#include "media/address_scheme.h"
#include "media/partition.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_table_checks.h"
#include "prefs/preference_tables.h"

namespace qorv {
namespace {

// Several tests write straight into PrefTables(), which outlives a test. Resetting before each
// test removes what others left behind, and resetting afterwards keeps this test's edits away from
// the next one.
class PartitionValidation : public ::testing::Test {
protected:
  void SetUp() override { ResetPartitionPreferenceState(ctx); }
  void TearDown() override { ResetPartitionPreferenceState(ctx); }
  // Returns a type 0 profile by value, with seven entries in use and all of them disabled, so each
  // case can damage its own copy. Valid ids run from 1 to 10.
  PartitionProfile Fresh(int id = 1) {
    PartitionProfile p;
    InitPartitionProfile(ctx, id, 0, &p);
    return p;
  }
  CallContext ctx;
};

TEST_F(PartitionValidation, EntryReasonsAndRepairModes) {
  struct Row {
    const char* what;
    std::function<void(PartitionEntry&)> damage;
    // Mode 0 only reports. Mode 1 repairs every field that the table tries it on. Mode 2 repairs
    // the SCSI id but leaves the sector size and the device size as they are, so those still fail
    // with 6 and 9.
    int repair;
    int status;
    const char* field;
    std::function<bool(const PartitionEntry&)> after;
  };
  // Used where the row says nothing about the entry's contents after the call.
  auto any = [](const PartitionEntry&) { return true; };
  // Entry 3 starts with SCSI id 2, and the repair of id 8 sets 3. The size rows change sectors
  // without recomputing: 4096 * 1000 is 4096000, but sizeBytes is still 0, so check 9 fails until
  // mode 1 stores the product. An enabled entry of size 0 fails the same check. Start sector 2
  // calls for address 1024 where 0 is stored, giving 10, and an end of 7 does not equal start plus
  // size, giving 11.
  const Row rows[] = {
      {"number", [](PartitionEntry& e) { e.number = 5; }, 0, 2, "Internal ID", any},
      {"number repaired", [](PartitionEntry& e) { e.number = 5; }, 1, 1, "",
       [](const PartitionEntry& e) { return e.number == 3; }},
      {"scsi id", [](PartitionEntry& e) { e.scsiId = 8; }, 0, 3, "SCSI ID#", any},
      {"scsi id repaired", [](PartitionEntry& e) { e.scsiId = 8; }, 2, 1, "",
       [](const PartitionEntry& e) { return e.scsiId == 3; }},
      {"enabled", [](PartitionEntry& e) { e.enabled = 5; }, 0, 4, "Enabled Flag", any},
      {"auto start", [](PartitionEntry& e) { e.autoStart = 1; }, 0, 5, "Start Sector Auto Flag", any},
      {"sector size", [](PartitionEntry& e) { e.sectorSize = 63; }, 0, 6, "Sector Size", any},
      {"sector size kept in mode 2", [](PartitionEntry& e) { e.sectorSize = 63; }, 2, 6, "Sector Size", any},
      {"sector size repaired", [](PartitionEntry& e) { e.sectorSize = 63; }, 1, 1, "",
       [](const PartitionEntry& e) { return e.sectorSize == 512; }},
      {"largest sector", [](PartitionEntry& e) { e.sectorSize = 8192; }, 0, 1, "", any},
      {"size", [](PartitionEntry& e) { e.sectorSize = 4096; e.sectorCount = 1000; }, 0, 9,
       "Device Size", any},
      {"size kept in mode 2", [](PartitionEntry& e) { e.sectorSize = 4096; e.sectorCount = 1000; },
       2, 9, "Device Size", any},
      {"size repaired", [](PartitionEntry& e) { e.sectorSize = 4096; e.sectorCount = 1000; }, 1, 1,
       "", [](const PartitionEntry& e) { return e.sizeBytes == 4096000; }},
      {"empty enabled", [](PartitionEntry& e) { e.enabled = 99; }, 0, 9, "Device Size", any},
      {"empty enabled repaired", [](PartitionEntry& e) { e.enabled = 99; }, 1, 1, "", any},
      {"start", [](PartitionEntry& e) { e.startSector = 2; }, 0, 10, "Device Start Address", any},
      {"end", [](PartitionEntry& e) { e.endAddress = 7; }, 0, 11, "Device End Address", any},
  };
  for (const Row& row : rows) {
    PartitionEntry e;
    InitPartitionEntry(ctx, 3, &e);
    row.damage(e);
    // The old text must be replaced even when the entry is valid, since those rows expect an empty
    // field name.
    std::string field = "stale";
    std::int32_t status = -1;
    // The arguments after the context are reset, repair mode, marker update, partition type and
    // expected entry number. The expected number 3 is what exposes a damaged number of 5.
    const ResultRecord r = ValidatePartition(ctx, 0, row.repair, 1, 0, 3, &e, &field, &status);
    ASSERT_TRUE(r.ok()) << row.what;
    EXPECT_EQ(status, row.status) << row.what;
    EXPECT_EQ(field, row.field) << row.what;
    // With the marker update on, validMarker follows the verdict: 99 for valid, 0 for a failed
    // check.
    EXPECT_EQ(e.validMarker, row.status == 1 ? 99 : 0) << row.what;
    EXPECT_TRUE(row.after(e)) << row.what;
  }
}

TEST_F(PartitionValidation, EntryResetAndInputFailure) {
  PartitionEntry e;
  InitPartitionEntry(ctx, 2, &e);
  e.enabled = 7;
  e.sectorCount = 55;
  std::int32_t status = 0;
  // Reset together with repair rebuilds the whole entry instead of mending the bad enabled flag
  // alone, so the harmless sector count of 55 is lost too.
  ASSERT_TRUE(ValidatePartition(ctx, 1, 1, 0, 0, 2, &e, nullptr, &status).ok());
  EXPECT_EQ(status, 1);
  EXPECT_EQ(e.sectorCount, 0u); // re-initialised
  // Repair mode 3, the undefined type 1 and a null entry all end in code 2197. Status falls to 0,
  // which is no verdict, as verdicts start at 1.
  const ResultRecord r = ValidatePartition(ctx, 0, 3, 0, 0, 2, &e, nullptr, &status);
  EXPECT_EQ(r.code, 2197);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ValidatePartition(ctx, 0, 0, 0, 1, 2, &e, nullptr, &status).code, 2197);
  EXPECT_EQ(ValidatePartition(ctx, 0, 0, 0, 0, 2, nullptr, nullptr, &status).code, 2197);
}

TEST_F(PartitionValidation, ProfileReasonsWithTheirTexts) {
  struct Row {
    const char* what;
    std::function<void(PartitionProfile&)> damage;
    int status;
    const char* field;
    const char* message;
    int level;
    int overlap;
  };
  // Fills in the derived fields by hand, so the entry passes its own size and address checks and
  // the overlap is the one thing left to find. Start 2 with count 3 gives bytes 1024 up to 2560.
  auto enable = [](PartitionEntry& e, std::uint32_t start, std::uint32_t count) {
    e.enabled = 99;
    e.startSector = start;
    e.sectorCount = count;
    e.startAddress = 512ull * start;
    e.sizeBytes = 512ull * count;
    e.endAddress = e.startAddress + e.sizeBytes;
  };
  // Statuses 2 to 10 concern the profile as a whole and come with level 1; a faulty entry gives 10
  // plus its number and level 0, so entry 3 gives 13. The overlap flag is set for 7 and 8 alone.
  // Sectors 0 to 2 collide with a device starting at sector 2, but one starting at 3 merely
  // touches the end and is accepted.
  const Row rows[] = {
      {"id", [](PartitionProfile& p) { p.id = 11; }, 2, "Internal ID", "", 1, 0},
      {"type", [](PartitionProfile& p) { p.partitionType = 2; }, 3, "Partition Type", "", 1, 0},
      {"count", [](PartitionProfile& p) { p.entryCount = 6; }, 4, "Number of Devices", "", 1, 0},
      {"name", [](PartitionProfile& p) { p.name = std::string("a\x7f"); }, 5, "Device Name", "", 1, 0},
      {"required", [](PartitionProfile& p) { p.requiredEnabled = 2; }, 6,
       "All Enabled Devices Required parameter", "", 1, 0},
      {"overlap",
       [&](PartitionProfile& p) { enable(p.entries[0], 0, 3); enable(p.entries[1], 2, 3); }, 7,
       "Device Start Sectors", "Devices are overlapping", 1, 1},
      {"ids",
       [&](PartitionProfile& p) {
         enable(p.entries[0], 0, 3);
         enable(p.entries[1], 3, 3);
         // The two devices lie side by side without sharing a sector, so the common SCSI id is the
         // fault that remains.
         p.entries[0].scsiId = p.entries[1].scsiId = 3;
       },
       8, "Device SCSI ID#s", "SCSI ID#s are overlapping", 1, 1},
      {"min physical", [](PartitionProfile& p) { p.minPhysicalSize = 3; }, 9,
       "Minimum Required Physical Device Size parameter", "", 1, 0},
      {"max logical", [](PartitionProfile& p) { p.maxLogicalSize = 3; }, 10,
       "Maximum Allowed Logical Device Size parameter", "", 1, 0},
      {"entry 1", [](PartitionProfile& p) { p.entries[0].number = 4; }, 11, "Device 1",
       "Invalid Internal ID Parameter", 0, 0},
      {"entry 3", [](PartitionProfile& p) { p.entries[2].enabled = 5; }, 13, "Device 3",
       "Invalid Enabled Flag Parameter", 0, 0},
      {"entry 7", [](PartitionProfile& p) { p.entries[6].sectorSize = 63; }, 17, "Device 7",
       "Invalid Sector Size Parameter", 0, 0},
      {"entry 8 never looked at", [](PartitionProfile& p) { p.entries[7].enabled = 5; }, 1, "", "", 1, 0},
      {"not overlapping",
       [&](PartitionProfile& p) { enable(p.entries[0], 0, 3); enable(p.entries[1], 3, 3); }, 1, "",
       "", 1, 0},
  };
  for (const Row& row : rows) {
    PartitionProfile p = Fresh(1);
    row.damage(p);
    // Every output starts with a value no row expects, so an output left unwritten shows up as a
    // failure.
    std::string field = "x", message = "x";
    std::int32_t level = -1, overlap = -1, status = -1;
    const ResultRecord r =
        ValidatePartitionProfile(ctx, {.updateMarker = 1}, 0, -1, &p, &field, &message, &level, &overlap, &status);
    ASSERT_TRUE(r.ok()) << row.what;
    EXPECT_EQ(status, row.status) << row.what;
    EXPECT_EQ(field, row.field) << row.what;
    EXPECT_EQ(message, row.message) << row.what;
    EXPECT_EQ(level, row.level) << row.what;
    EXPECT_EQ(overlap, row.overlap) << row.what;
    EXPECT_EQ(p.validMarker, row.status == 1 ? 99 : 0) << row.what;
  }
}

TEST_F(PartitionValidation, ProfileRepairs) {
  PartitionProfile p;
  // Id -1 is stored as 0, which lies outside 1..10. The first call therefore reports 2, and the
  // repair takes over the expected id 4 from the argument. Elsewhere -1 is passed for it, meaning
  // that no particular id is expected.
  InitPartitionProfile(ctx, -1, 0, &p);
  std::int32_t status = 0;
  ValidatePartitionProfile(ctx, {}, 0, 4, &p, nullptr, nullptr, nullptr, nullptr, &status);
  EXPECT_EQ(status, 2);
  ValidatePartitionProfile(ctx, {.repair = 1}, 0, 4, &p, nullptr, nullptr, nullptr, nullptr, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(p.id, 4);

  // An overlap repair disables the first entry of the pair.
  p = Fresh();
  for (int i : {0, 1}) {
    p.entries[static_cast<std::size_t>(i)].enabled = 99;
    p.entries[static_cast<std::size_t>(i)].sectorCount = 3;
  }
  // Entry 1 covers sectors 0 to 2, so a start at sector 2 overlaps it by one sector. The addresses
  // must be computed before validating, because the entries would otherwise fail on their sizes.
  p.entries[1].startSector = 2;
  ComputeProfileAddresses(ctx, &p);
  ValidatePartitionProfile(ctx, {.repair = 1}, 0, -1, &p, nullptr, nullptr, nullptr, nullptr, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(p.entries[0].enabled, 0);
  EXPECT_EQ(p.entries[1].enabled, 99);

  // A repaired SCSI id takes an id no other device uses.
  p = Fresh();
  // Four devices of eight sectors lie end to end and keep the ids 0 to 3 from the initialiser, so
  // the profile is valid until one id is changed.
  for (int i = 0; i < 4; ++i) {
    auto& e = p.entries[static_cast<std::size_t>(i)];
    e.enabled = 99;
    e.sectorCount = 8;
    e.startSector = static_cast<std::uint32_t>(8 * i);
  }
  ComputeProfileAddresses(ctx, &p);
  p.entries[2].scsiId = 9; // entry 3; entry 4 carries id 3
  ValidatePartitionProfile(ctx, {.repair = 1, .updateMarker = 1}, 0, -1, &p, nullptr, nullptr, nullptr, nullptr,
                           &status);
  EXPECT_EQ(status, 1);
  EXPECT_LE(p.entries[2].scsiId, 7u);
  // Id 3, which a lone entry 3 is repaired to, already belongs to entry 4. The profile repair has
  // to look at the other devices, and the checks below make sure it does not solve the clash by
  // disabling one of them.
  for (int i : {0, 1, 3}) EXPECT_NE(p.entries[2].scsiId, p.entries[static_cast<std::size_t>(i)].scsiId);
  EXPECT_EQ(p.entries[2].enabled, 99);
  EXPECT_EQ(p.entries[3].enabled, 99);

  // Reset: an unreadable saved profile comes back fresh.
  p = Fresh(3);
  p.maxLogicalSize = 9;
  p.name = "kept?";
  ValidatePartitionProfile(ctx, {.reset = 1, .repair = 1, .updateMarker = 1}, 0, 3, &p, nullptr, nullptr, nullptr,
                           nullptr, &status);
  EXPECT_EQ(status, 1);
  // The name is gone along with the bad size parameter, so reset rebuilt the whole record and not
  // just the failing field.
  EXPECT_EQ(p.name, "");
  EXPECT_EQ(p.maxLogicalSize, 1);
  // The undefined type 1 is an argument error, here with code 2198 where a single entry gives
  // 2197.
  EXPECT_EQ(ValidatePartitionProfile(ctx, {}, 1, -1, &p, nullptr, nullptr, nullptr, nullptr, &status).code, 2198);
}

TEST_F(PartitionValidation, AutomaticStartSectors) {
  PartitionProfile p = Fresh();
  p.entries[0].enabled = 99;
  // Two sectors of 500 bytes end at byte 1000, inside the second 512-byte unit. The automatic
  // start is rounded up to unit 2, byte 1024; rounding down would give byte 512, in the middle of
  // the first device.
  p.entries[0].sectorSize = 500;
  p.entries[0].sectorCount = 2; // ends at 1000 bytes
  p.entries[1].autoStart = 99;
  ASSERT_TRUE(ComputeProfileAddresses(ctx, &p).ok());
  EXPECT_EQ(p.entries[1].startSector, 2u);
  EXPECT_EQ(p.entries[1].startAddress, 1024u);

  p = Fresh();
  p.entries[0].enabled = 99;
  // 1000 * 512 is 512000, an exact boundary, so rounding up must not add another sector.
  p.entries[0].sectorCount = 1000;
  p.entries[1].autoStart = 99;
  ComputeProfileAddresses(ctx, &p);
  EXPECT_EQ(p.entries[1].startSector, 1000u);
  EXPECT_EQ(p.entries[1].startAddress, 512000u);
  // A disabled device takes up no room. The automatic start is worked out again on each call, so
  // entry 2 moves back to 0.
  p.entries[0].enabled = 0;
  ComputeProfileAddresses(ctx, &p);
  EXPECT_EQ(p.entries[1].startSector, 0u);

  // Beyond 2 TiB the start does not fit: reported, the profile kept as it was.
  p = Fresh();
  p.entries[0].enabled = 99;
  // The first device needs 16 * 4294967295 units of 512 bytes, about sixteen times what the 32-bit
  // start sector of the next one can hold.
  p.entries[0].sectorSize = 8192;
  p.entries[0].sectorCount = 0xFFFFFFFFu;
  p.entries[1].autoStart = 99;
  p.entries[1].startSector = 77;
  const ResultRecord r = ComputeProfileAddresses(ctx, &p);
  EXPECT_EQ(r.code, 2285);
  EXPECT_EQ(r.text, "The SCSI2SD Configuration does not fit: Device 2 would start beyond 2 TiB.");
  EXPECT_EQ(p.entries[1].startSector, 77u);
  // Entry 1 could have been computed by itself, yet its size stays 0: a failure in a later entry
  // means that no earlier result is stored either.
  EXPECT_EQ(p.entries[0].sizeBytes, 0u);
}

TEST_F(PartitionValidation, FieldLimitsAndEntryChoice) {
  std::uint32_t v = 99;
  std::uint64_t v64 = 0;
  // Selector 2 keeps the 5 but turns the 9 into 1. Selector 3 leaves the output alone, which the
  // preset 42 proves. Selector 1 delivers the largest device size through the 64-bit pointer,
  // since 8192 * 4294967295 does not fit into 32 bits.
  GetPartitionFieldLimits(ctx, 2, 0, 9, 0, nullptr, &v);
  EXPECT_EQ(v, 1u);
  GetPartitionFieldLimits(ctx, 2, 0, 5, 0, nullptr, &v);
  EXPECT_EQ(v, 5u);
  v = 42;
  GetPartitionFieldLimits(ctx, 3, 0, 5, 0, nullptr, &v);
  EXPECT_EQ(v, 42u);
  GetPartitionFieldLimits(ctx, 1, 0, 1, 4, &v64, nullptr);
  EXPECT_EQ(v64, 8192ull * 4294967295ull);

  PartitionProfile p = Fresh();
  p.entries[0].enabled = 99;
  // 4194304 sectors of 512 bytes end at 2 GiB, beyond the 1 GiB passed to the search, so it
  // settles on entry 2, which ends at byte 4096. The index counts from 0 and the number from 1.
  // With the next argument at 1 the search finds nothing.
  p.entries[0].sectorCount = 4u << 20; // ends at 2 GiB
  p.entries[1].enabled = 99;
  p.entries[1].sectorCount = 8;
  ComputeProfileAddresses(ctx, &p);
  PartitionEntry e;
  std::int32_t index = -1, small = -1;
  EXPECT_EQ(FindPartitionEntry(ctx, 1, 1ll << 30, 0, 0, p, &e, &index, &small), 1);
  EXPECT_EQ(small, 1);
  EXPECT_EQ(e.number, 2);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(FindPartitionEntry(ctx, 1, 1ll << 30, 1, 0, p, &e, &index, &small), 0);
}

TEST_F(PartitionValidation, AllowedTypesDefaultsAndUsage) {
  constexpr ImageType kNoSuchImageType = ImageType{70};
  // The same image type is refused with 0, 0 and accepted once the last argument is 1.
  EXPECT_EQ(IsPartitionTypeAllowed(ctx, 0, kImageTypeEmuIIHardDiskImage, 0, 0), 0);
  EXPECT_EQ(IsPartitionTypeAllowed(ctx, 0, kImageTypeEmuIIHardDiskImage, 0, 1), 1);
  EXPECT_EQ(IsPartitionTypeAllowed(ctx, 0, kImageTypeNone, 1, 0), 1);
  EXPECT_EQ(IsPartitionTypeAllowed(ctx, 1, kImageTypeEmaxIIHardDiskImage, 0, 0), 0);
  EXPECT_EQ(GetDefaultPartitionProfile(ctx, 0, 3, kNoSuchImageType, 1), -1);
  EXPECT_EQ(GetDefaultPartitionProfile(ctx, 0, -1, kImageTypeEmaxIHardDisk, 0), -1);
  EXPECT_EQ(GetDefaultPartitionProfile(ctx, 0, 3, kImageTypeEmaxIHardDisk, 0), -1); // every entry disabled
  // Slots count from 0 and profile ids from 1, so id 3 is in slot 2. One enabled entry is enough
  // to turn the answer from -1 into 3.
  PrefTables().PartitionProfiles[2].entries[0].enabled = 99;
  EXPECT_EQ(GetDefaultPartitionProfile(ctx, 0, 3, kImageTypeEmaxIHardDisk, 0), 3);
  // The table is indexed by image type and then by partition type, and holds a profile id. Passing
  // -1 as the wanted profile makes the call use this stored default.
  PrefTables().DefaultPartitionProfile[5][0] = 3;
  EXPECT_EQ(GetDefaultPartitionProfile(ctx, 0, -1, kImageTypeEmaxIHardDisk, 1), 3);
  std::int32_t valid = -1;
  EXPECT_EQ(IsDefaultProfileValid(ctx, kImageTypeEmaxIHardDisk, 0, &valid), 3);
  EXPECT_EQ(valid, 1);
  // When the last argument names the profile itself, one use is left out: one use gives 0 and two
  // give 1. With the unrelated value 11 both uses count.
  AddProfileUsage(ctx, 0, 4, 1);
  EXPECT_EQ(IsProfileInUse(ctx, 0, 4, 4), 0);
  AddProfileUsage(ctx, 0, 4, 1);
  EXPECT_EQ(IsProfileInUse(ctx, 0, 4, 4), 1);
  EXPECT_EQ(IsProfileInUse(ctx, 0, 4, 11), 2);
}

TEST_F(PartitionValidation, ValidatingDefaultProfilesDropsRefusedOnes) {
  struct Case {
    int image;
    std::int32_t stored;
    std::int32_t kept;
  };
  // The negative values -1 and -2 are kept as stored, while 9999 and 0 lie outside the ids 1..10
  // and become -1. Id 3 stays although its profile has no enabled entry after the reset;
  // GetDefaultPartitionProfile answers -1 for such a profile in the test above.
  const Case cases[] = {{5, 3, 3}, {6, -1, -1}, {7, -2, -2}, {8, 9999, -1}, {9, 0, -1}};
  for (const Case& c : cases) PrefTables().DefaultPartitionProfile[static_cast<std::size_t>(c.image)][0] = c.stored;
  ValidateDefaultPartitionProfiles(ctx);
  for (const Case& c : cases)
    EXPECT_EQ(PrefTables().DefaultPartitionProfile[static_cast<std::size_t>(c.image)][0], c.kept) << c.stored;
}

TEST_F(PartitionValidation, AccessorsOutOfRange) {
  struct Row {
    int code;
    std::function<ResultRecord()> call;
    const char* text;
  };
  PartitionProfile p = Fresh();
  // Each accessor has its own code, so a report tells which call was refused even where the texts
  // agree. Some take an index from 0, so profile 10 and entry 7 are just past the end; others take
  // an id or number from 1, so profile id 0 and entry number 8 are refused.
  const Row rows[] = {
      {2205, [&] { PartitionProfile out; return GetPartitionProfile(ctx, 0, 10, &out); },
       "Internal error. Requested SCSI2SD Configuration is out of range. Reasoncode is 10. QORV can not continue"},
      {2206, [&] { return SetPartitionProfile(ctx, 0, -1, p); },
       "Internal error. Requested SCSI2SD Configuration is out of range. Reasoncode is -1. QORV can not continue"},
      {2207, [&] { return GetPartitionProfileForType(ctx, 0, 0, nullptr, nullptr); },
       "Internal error. Requested SCSI2SD Configuration is out of range. Reasoncode is 0. QORV can not continue"},
      {2211, [&] { return GetPartitionEntryByNumber(ctx, p, 8, nullptr, nullptr); },
       "Internal error. Requested SCSI2SD Configuration Device is out of range. Reasoncode is 8. QORV can not continue"},
      {2212, [&] { PartitionEntry e; return GetPartitionEntryAt(ctx, p, 9, &e); },
       "Internal error. Requested SCSI2SD Configuration Device is out of range. Reasoncode is 9. QORV can not continue"},
      {2225, [&] { return UpdatePartitionEntryField(ctx, 7, 0, 0, 0, &p); },
       "Internal error. Requested SCSI2SD Configuration Device is out of range. Reasoncode is 7. QORV can not continue"},
      {2226, [&] { return UpdatePartitionEntryField(ctx, 0, 3, 0, 0, &p); },
       "Internal error. Requested update of SCSI2SD Configuration Device is not supported. Reasoncode is 3. QORV can not continue"},
  };
  for (const Row& row : rows) {
    const ResultRecord r = row.call();
    EXPECT_EQ(r.code, row.code);
    EXPECT_EQ(r.severity, 'F');
    EXPECT_EQ(r.text, row.text);
  }
  int slot = 9;
  EXPECT_TRUE(GetPartitionProfileForType(ctx, 0, 5, nullptr, &slot).ok());
  EXPECT_EQ(slot, 4);
  // Slots are found by the id stored in them, not by counting. Once slot 4 holds id 6, no slot has
  // id 5, and the call still succeeds but answers slot 0.
  PrefTables().PartitionProfiles[4].id = 6;
  EXPECT_TRUE(GetPartitionProfileForType(ctx, 0, 5, nullptr, &slot).ok());
  EXPECT_EQ(slot, 0);
}

TEST_F(PartitionValidation, PartitionData) {
  // A saved profile with id 3 that is not valid.
  PrefTables().PartitionProfiles[2].validMarker = 0;
  AddressScheme s;
  InitAddressScheme(ctx, &s);
  ResultRecord r = ValidatePartitionData(ctx, 1, 1, 1, 0, &s, {.partitioned = 99, .type = 0, .profileId = 3}, 1);
  EXPECT_EQ(r.code, 2203);
  EXPECT_EQ(r.severity, 'E');
  // The reason reads check/type.profile.number.index: check 3 failed for type 0 and profile 3,
  // with no partition number (-1) and index 0.
  EXPECT_EQ(r.text, "Internal error. Wrong partitioning data. Reasoncode is 3/0.3.-1.0");
  // The values passed in are written to the scheme even though the check fails. The next call
  // passes none and still reports profile 3.
  EXPECT_EQ(s.partitioned, 99);
  r = ValidatePartitionData(ctx, 1, 1, 1, 1, &s, {}, 1);
  EXPECT_EQ(r.text, "Internal error. Wrong partitioning data. Reasoncode is 3/0.3.-1.0 QORV can not continue");
  // The fourth flag changes nothing about the check; it raises the severity from 'E' to 'F' and
  // adds the closing words to the text.
  EXPECT_EQ(r.severity, 'F');

  EXPECT_TRUE(
      ValidatePartitionData(ctx, 0, 1, 1, 1, nullptr, {.partitioned = 99, .type = 0, .profileId = 3, .number = 2}, 1)
          .ok());
  InitAddressScheme(ctx, &s);
  // With the check argument at 0, an id outside 1..10 is stored without complaint.
  EXPECT_TRUE(ValidatePartitionData(ctx, 1, 0, 0, 1, &s, {.partitioned = 99, .type = 0, .profileId = 50}, 1).ok());
  EXPECT_EQ(s.profile.id, 50);

  AddressScheme v;
  InitAddressScheme(ctx, &v);
  InitPartitionProfile(ctx, 2, 0, &v.profile);
  v.partitioned = 99;
  v.profile.entries[1].sectorSize = 10000;
  r = ValidatePartitionData(ctx, 1, 1, 0, 0, &v, {}, 1);
  // A profile fault is reported as 100 plus the profile's own status: entry 2 has a bad sector
  // size, status 12, which gives 112.
  EXPECT_EQ(r.text.substr(0, r.text.find('/')), "Internal error. Wrong partitioning data. Reasoncode is 112");

  v.profile.entries[1].sectorSize = 512;
  v.profile.entries[1].enabled = 99;
  v.profile.entries[1].sectorCount = 4;
  ComputeProfileAddresses(ctx, &v.profile);
  v.partitionNumber = 5;
  EXPECT_TRUE(ValidatePartitionData(ctx, 1, 0, 0, 0, &v, {.number = 8}, 1).ok());
  EXPECT_EQ(v.partitionNumber, 5); // 8 is outside 1..7
  // Number 5 is within 1..7, but entry 2 is the only one enabled, so reason 5 is returned.
  r = ValidatePartitionData(ctx, 1, 1, 0, 0, &v, {}, 1);
  EXPECT_EQ(r.text, "Internal error. Wrong partitioning data. Reasoncode is 5/0.2.5.0");
  v.partitionNumber = 2;
  // The index must be the number less 1, so number 2 needs index 1. The last argument decides what
  // happens otherwise: 0 reports reason 8, 1 corrects the index silently.
  v.partitionIndex = 4;
  r = ValidatePartitionData(ctx, 1, 2, 0, 0, &v, {}, 0);
  EXPECT_EQ(r.text, "Internal error. Wrong partitioning data. Reasoncode is 8/0.2.2.4");
  EXPECT_TRUE(ValidatePartitionData(ctx, 1, 2, 0, 0, &v, {}, 1).ok());
  EXPECT_EQ(v.partitionIndex, 1u);

  AddressScheme m;
  InitAddressScheme(ctx, &m); // type -1: no descriptor
  // Without a descriptor there is no range to hold the number against, so 0 is stored here, unlike
  // the 8 above.
  r = ValidatePartitionData(ctx, 1, 1, 0, 0, &m, {.number = 0}, 1);
  EXPECT_EQ(m.partitionNumber, 0);
  EXPECT_EQ(r.text.substr(0, r.text.find('/')), "Internal error. Wrong partitioning data. Reasoncode is 1");
}

TEST_F(PartitionValidation, SpansSizesAndSorting) {
  PartitionProfile p = Fresh();
  // Works on whatever p currently holds, as p is captured by reference and assigned anew further
  // down. It sets the inputs alone, so ComputeProfileAddresses has to follow before sizes or
  // addresses are used.
  auto set = [&](int i, bool on, std::uint32_t start, std::uint32_t count) {
    auto& e = p.entries[static_cast<std::size_t>(i)];
    e.enabled = on ? 99 : 0;
    e.startSector = start;
    e.sectorCount = count;
  };
  set(0, true, 0, 2048);
  set(1, true, 4096, 2048);
  ComputeProfileAddresses(ctx, &p);
  std::int64_t span = 0;
  ASSERT_TRUE(GetPartitionSpan(ctx, p, -1, &span).ok());
  // With -1 the span reaches to the end of the last enabled device: (4096 + 2048) * 512 is 3 MiB,
  // with the unused 1 MiB between the devices included. With a number it is that device's own
  // size.
  EXPECT_EQ(span, 3 << 20);
  ASSERT_TRUE(GetPartitionSpan(ctx, p, 2, &span).ok());
  EXPECT_EQ(span, 1 << 20);
  PartitionProfile none = Fresh();
  GetPartitionSpan(ctx, none, -1, &span);
  EXPECT_EQ(span, 0);

  PartitionEntry e = p.entries[1];
  e.startAddress = 1 << 20;
  e.sizeBytes = 2 << 20;
  std::int64_t size = 0;
  std::int32_t complete = -1;
  // The device occupies 1 MiB to 3 MiB. A medium of 2.5 MiB holds 1.5 MiB of it, one of exactly 3
  // MiB holds it completely, and one of 0.5 MiB ends before it starts, which gives 0 and not a
  // negative size.
  GetPartitionSizeOnMedium(ctx, e, (5 << 20) / 2, &size, &complete);
  EXPECT_EQ(size, (3 << 20) / 2);
  EXPECT_EQ(complete, 0);
  GetPartitionSizeOnMedium(ctx, e, 3 << 20, &size, &complete);
  EXPECT_EQ(size, 2 << 20);
  EXPECT_EQ(complete, 1);
  GetPartitionSizeOnMedium(ctx, e, 1 << 19, &size, &complete);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(complete, 0);

  p = Fresh();
  set(0, false, 0, 1);
  set(1, true, 200, 1);
  set(2, true, 100, 1);
  ComputeProfileAddresses(ctx, &p);
  PartitionProfile sorted;
  SortPartitionEntries(ctx, 1, 3, p, &sorted);
  // Enabled devices come first in order of their start. Entry 1 has the lowest start of all but is
  // disabled, so it moves behind them, and entry 8 keeps its place.
  EXPECT_EQ(sorted.entries[0].startSector, 100u);
  EXPECT_EQ(sorted.entries[1].startSector, 200u);
  EXPECT_EQ(sorted.entries[2].enabled, 0);
  EXPECT_EQ(sorted.entries[7].number, 8);
}

TEST_F(PartitionValidation, SchemeComparison) {
  AddressScheme a, b;
  InitAddressScheme(ctx, &a);
  InitAddressScheme(ctx, &b);
  EXPECT_EQ(IsSameAddressScheme(ctx, a, b), 1);
  b.scanReference = 4;
  EXPECT_EQ(IsSameAddressScheme(ctx, a, b), 1);
  b.partitionIndex = 1;
  EXPECT_EQ(IsSameAddressScheme(ctx, a, b), 0);
  b = a;
  b.profile.maxLogicalSize = 2;
  EXPECT_EQ(IsSameAddressScheme(ctx, a, b), 0);
  PartitionProfile x = Fresh(), y = Fresh();
  y.entries[8].enabled = 99;
  EXPECT_EQ(IsSamePartitionProfile(ctx, x, y), 1);
}

TEST(Calc64, Table) {
  // Each operand is given twice, as the unsigned and the signed reading of the same 32 bits. The
  // type letter picks one: D the unsigned, L the signed.
  struct Row {
    char sa, sb, op;
    std::uint32_t a;
    std::int32_t as;
    std::uint32_t b;
    std::int32_t bs;
    std::int64_t expected;
  };
  // L reads 4294967295 as -1, so adding 1 gives 0, while D keeps the large value and the sums and
  // products run on in 64 bits. Signed division cuts towards zero: -7 / 2 is -3 with remainder -1.
  // The operator '^' is not supported and gives 0.
  const Row rows[] = {
      {'D', 'D', '*', 4294967295u, -1, 512, 512, 2199023255040ll},
      {'L', 'D', '+', 4294967295u, -1, 1, 1, 0},
      {'D', 'D', '^', 5, 5, 6, 6, 0},
      {'d', 'd', '*', 4294967295u, -1, 2, 2, 8589934590ll},
      {'D', 'D', '+', 4294967295u, -1, 4294967295u, -1, 8589934590ll},
      {'D', 'L', '-', 0, 0, 1, 1, -1},
      {'L', 'L', '/', 7, -7, 2, 2, -3},
      {'L', 'L', '%', 7, -7, 2, 2, -1},
      {'D', 'D', '/', 4294967295u, -1, 2, 2, 2147483647},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Calc64(r.sa, r.sb, r.op, r.a, r.as, r.b, r.bs), r.expected) << r.op;
  ResultRecord error;
  // Division by zero also returns 0, which is a normal result elsewhere, so a caller has to look
  // at the error record to tell them apart. That record is optional, and a later success clears
  // it.
  EXPECT_EQ(Calc64('D', 'D', '/', 5, 5, 0, 0, &error), 0);
  EXPECT_EQ(error.code, 2282);
  EXPECT_EQ(error.severity, 'F');
  EXPECT_EQ(Calc64('L', 'L', '%', 5, 5, 0, 0), 0);
  EXPECT_EQ(Calc64('D', 'D', '*', 3, 3, 4, 4, &error), 12);
  EXPECT_EQ(error.code, 0);
}

TEST(FormatByteSize, Table) {
  struct Row {
    std::uint64_t value;
    const char* number;
    const char* unit;
  };
  // A unit is left at 1000, not at 1024, so that the number fits three characters: 1000 bytes are
  // 0.98 KB, shown as "1.0". Below 10 one decimal is kept; above it the value is rounded, so 10751
  // (10.499 KB) gives 10 and 10752 (10.5 KB) gives 11. 1023488 is 999.5 KB, would round to 1000
  // and therefore moves on to MB.
  const Row rows[] = {{0, "  0", "KB"},        {5, "5.0", " B"},         {999, "999", " B"},
                      {1000, "1.0", "KB"},     {1076, "1.1", "KB"},      {10751, " 10", "KB"},
                      {10752, " 11", "KB"},    {1023488, "1.0", "MB"},   {536870912, "512", "MB"},
                      {~0ull, " 16", "?B"}};
  for (const Row& r : rows) {
    std::string number, unit;
    FormatByteSize(1, &r.value, nullptr, nullptr, &number, &unit);
    EXPECT_EQ(number, r.number) << r.value;
    EXPECT_EQ(unit, r.unit) << r.value;
  }
  const std::uint32_t v32 = 1076;
  std::string number, unit;
  std::int32_t n = -1;
  // Selector 0 reads the 32-bit source and 1 the 64-bit one. If the selected source is missing,
  // the text is that of 0; the other pointer is not used in its place.
  FormatByteSize(0, nullptr, &v32, &n, &number, &unit);
  EXPECT_EQ(number, "1.1");
  EXPECT_EQ(n, 1);
  FormatByteSize(2, nullptr, &v32, nullptr, &number, &unit);
  EXPECT_EQ(number, "  0");
  FormatByteSize(1, nullptr, &v32, nullptr, &number, &unit); // no 64-bit source
  EXPECT_EQ(number, "  0");
}

} // namespace
} // namespace qorv
