/*
 * Checks the preference tables: their defaults, the repair of stored values, the reset by entry
 * and by group, and the limits handed to the screens. The tests take a reference to the live
 * tables from PrefTables(), damage entries directly, call a validator or reset, and read the same
 * entries again. Several tables depend on each other, such as the sibling target on the copy mode,
 * so the order of repair and reset matters. The fixture resets the process state around each test
 * because the tables are shared by the whole process.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "prefs/preference_table_checks.h"
#include "prefs/preference_tables.h"

#include <gtest/gtest.h>

#include "settings/preferences.h"
#include "app/process_state.h"

namespace qorv {
namespace {

class PreferenceTablesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
  }
  void TearDown() override { SetUp(); }
  CallContext ctx;
};

// Every value table as one flat list, to compare whole states.
std::vector<int> Flatten(const PreferenceTables& t) {
  std::vector<int> v;
  // Generic because the tables differ in length and type; entries are appended as int in a fixed
  // order, so two results can be compared position by position.
  const auto add = [&v](const auto& table) {
    for (int x : table) v.push_back(x);
  };
  for (const SamplerTable* s :
       {&t.UnloadTruncatedSamples, &t.ExtractLinkedAsStereo, &t.SiblingCopyMode, &t.SiblingCopyOption,
        &t.SiblingCopyTarget, &t.StereoSampleHandling, &t.ChorusToDetunedVoices, &t.MinSampleRateIndex,
        &t.MaxSampleRateIndex, &t.SamplerMemoryOption, &t.BankOverviewMode, &t.AttenuationLevel,
        &t.AttenuationEnabled, &t.AmplificationLevel, &t.AmplificationEnabled, &t.AmplificationScope})
    add(*s);
  add(t.TargetFileType);
  add(t.TargetTypeAffiliated);
  add(t.DefaultExtensionIndex);
  add(t.GenericExtensionExcluded);
  add(t.GenericExtensionReportInvalid);
  add(t.FormatSamplerChoice);
  for (const ImagePartitionTable* p :
       {&t.PartitionScanEnabled, &t.PartitionScanFlagB, &t.PartitionScanFlagC, &t.DefaultPartitionProfile})
    for (const auto& row : *p) add(row);
  add(t.PartitionRoomCheck);
  add(t.PartitionSizeCheckB);
  add(t.PartitionSizeCheckA);
  add(t.AlwaysAskPort);
  add(t.LoopSelection);
  add(t.BadSectorNumbering);
  for (const auto& row : t.BadSectorDataIncluded) add(row);
  add(t.BuiltInConfigValues);
  for (const auto& p : t.PartitionProfiles) {
    v.push_back(p.id);
    v.push_back(p.partitionType);
  }
  // Of the records only the fields listed here are compared; names, cylinders and error counts are
  // checked separately in the tests below.
  for (const auto& c : t.PhysicalConfigurations) {
    v.push_back(c.identifier);
    v.push_back(c.enabled);
    v.push_back(c.formatNumber);
  }
  for (const auto& f : t.PhysicalFormats) {
    v.push_back(f.identifier);
    v.push_back(f.enabled);
    v.push_back(f.tracks);
  }
  return v;
}

TEST_F(PreferenceTablesTest, Defaults) {
  const PreferenceTables& t = PrefTables();
  EXPECT_EQ(t.UnloadTruncatedSamples[2], 1);
  EXPECT_EQ(t.UnloadTruncatedSamples[3], 0);
  EXPECT_EQ(t.ExtractLinkedAsStereo[5], 1);
  EXPECT_EQ(t.ExtractLinkedAsStereo[0], 0);
  // With copy mode 0 every target is the sibling (or the type itself).
  const int siblings[][2] = {{kSamplerEmaxI, kSamplerEmaxII},
                             {kSamplerEmaxII, kSamplerEmaxI},
                             {kSamplerEmulatorII, kSamplerEmulatorII},
                             {kSamplerEmulatorIII, kSamplerEmulatorIIIX},
                             {kSamplerEmulatorIIIX, kSamplerEmulatorIII},
                             {kSamplerEsi, kSamplerEmulatorIII},
                             {29, 29}};
  // The relation is not symmetric: kSamplerEsi points to kSamplerEmulatorIII, which itself points
  // to kSamplerEmulatorIIIX. A type without a sibling, such as 29, names itself.
  for (const auto& s : siblings) EXPECT_EQ(t.SiblingCopyTarget[static_cast<std::size_t>(s[0])], s[1]);
  const int rates[][2] = {{kSamplerEmaxI, 7},         {kSamplerEmaxII, 7},       {kSamplerEmulatorII, 0},
                          {kSamplerEmulatorIII, 13},  {kSamplerEmulatorIIIX, 13}, {kSamplerEsi, 13},
                          {kSamplerAkai, 1},          {kSamplerSp12, 0}};
  // Minimum and maximum start out equal, so by default each of these samplers is limited to a
  // single rate index.
  for (const auto& r : rates) {
    EXPECT_EQ(t.MinSampleRateIndex[static_cast<std::size_t>(r[0])], r[1]);
    EXPECT_EQ(t.MaxSampleRateIndex[static_cast<std::size_t>(r[0])], r[1]);
  }
  const int memory[][2] = {{kSamplerEmaxII, 8}, {kSamplerEmulatorIII, 2}, {kSamplerEmulatorIIIX, 4}, {kSamplerEsi, 4},
                           {kSamplerSp12, 2},   {kSamplerEmaxI, 0},       {kSamplerAkai, 0}};
  for (const auto& m : memory) EXPECT_EQ(t.SamplerMemoryOption[static_cast<std::size_t>(m[0])], m[1]);
  EXPECT_EQ(t.AttenuationLevel[6], 70);
  EXPECT_EQ(t.AmplificationLevel[6], 90);
  EXPECT_EQ(t.AttenuationEnabled[6], 1);
  EXPECT_EQ(t.AmplificationEnabled[6], 1);
  EXPECT_EQ(t.AmplificationScope[6], 1);
  EXPECT_EQ(t.AttenuationLevel[0], 0);
  EXPECT_EQ(t.AmplificationScope[0], 1);
  // Target file types: the bank file of each target sampler.
  const int targets[][2] = {{0, kImageTypeConstruction}, {1, kImageTypeWav},        {2, kImageTypeEmaxIBank},
                            {3, kImageTypeEmaxIIBank},   {4, kImageTypeEmuIIBank},  {8, kImageTypeEmuIBank},
                            {9, kImageTypeAkaiAnyFile},  {10, -1},                  {12, kImageTypeEsiBank}};
  // The first number is a target index, not a sampler type: target 2 holds kImageTypeEmaxIBank,
  // while sampler type 2 is kSamplerEmulatorII. Target 10 has no file type and holds -1.
  for (const auto& x : targets) EXPECT_EQ(t.TargetFileType[static_cast<std::size_t>(x[0])], x[1]) << x[0];
  EXPECT_EQ(t.TargetTypeAffiliated[2], 1);
  EXPECT_EQ(t.TargetTypeAffiliated[5], 0); // two affiliated types
  EXPECT_EQ(t.GenericExtensionExcluded[4], 4);
  EXPECT_EQ(t.GenericExtensionExcluded[20], 4);
  EXPECT_EQ(t.GenericExtensionExcluded[56], 8);
  EXPECT_EQ(t.GenericExtensionExcluded[5], 0);
  EXPECT_EQ(t.PartitionScanEnabled[55][3], 1);
  EXPECT_EQ(t.DefaultPartitionProfile[0][0], -1);
  for (int s = 0; s < kPartitionProfileSlots; ++s) {
    // Profile ids count from 1, so slot 0 holds id 1. An id stored elsewhere therefore refers to
    // the slot one below it.
    EXPECT_EQ(t.PartitionProfiles[static_cast<std::size_t>(s)].id, s + 1);
    EXPECT_EQ(t.PartitionProfiles[static_cast<std::size_t>(s)].partitionType, 0);
  }
  EXPECT_EQ(t.LoopSelection[2], 255);
  EXPECT_EQ(t.BuiltInConfigValues[0], 4);
  EXPECT_EQ(t.BuiltInConfigValues[1], 5);
  EXPECT_EQ(t.FileNameDisplay.MaxSize, 30);
  EXPECT_EQ(t.FolderNameDisplay.MaxSize, 60);
  // The defaults pass every validator unchanged, and a full reset gives them.
  const std::vector<int> before = Flatten(t);
  ValidatePreferenceTables(ctx);
  EXPECT_EQ(Flatten(PrefTables()), before);
  // Two entries are changed first; without that the comparison below would hold even if the reset
  // did nothing.
  PrefTables().LoopSelection[0] = 3;
  PrefTables().PhysicalFormats[0].enabled = 1;
  ResetPreferenceTableGroup(ctx, 0);
  EXPECT_EQ(Flatten(PrefTables()), before);
}

TEST_F(PreferenceTablesTest, ValidatorsOnTheirEdges) {
  // All the damage is done first and repaired by one call, so checks that read several tables meet
  // the other tables damaged as well.
  PreferenceTables& t = PrefTables();
  t.SiblingCopyTarget[0] = kSamplerEmaxI;       // itself: kept
  t.SiblingCopyTarget[1] = kSamplerEmulatorIII; // not its sibling
  t.SiblingCopyTarget[3] = kSamplerEsi;         // the ESI is a sibling of the Emulator III
  // With mode 1 the default target is the type itself, so the bad target in entry 1 becomes
  // kSamplerEmaxII; with mode 0 it would become kSamplerEmaxI.
  t.SiblingCopyMode[1] = 1;
  // Rate indexes are not in order of rate, so a range must be compared by the rates behind them.
  // Here the upper limit is the lower rate, and the maximum is moved to 7, the index of the
  // minimum.
  t.MinSampleRateIndex[1] = 7; // 44100 above 39063 though 7 < 8
  t.MaxSampleRateIndex[1] = 8;
  t.MinSampleRateIndex[0] = 7;
  t.MaxSampleRateIndex[0] = 6;
  // Any valid pair in the right order is kept, even when it is not the default: 2 stays, although
  // the default minimum of this sampler is 13.
  t.MinSampleRateIndex[3] = 2;
  t.MaxSampleRateIndex[3] = 13;
  t.MinSampleRateIndex[2] = 1;
  // The allowed options differ by sampler: 11 is kept for entry 4, while 3 in entry 3 falls back
  // to its default 2 and 1 in entry 0 falls back to 0.
  t.SamplerMemoryOption[4] = 11;
  t.SamplerMemoryOption[3] = 3;
  t.SamplerMemoryOption[0] = 1;
  // The allowed values do not form one range: 240 and 254 are kept, but 250, which lies between
  // them, becomes 255.
  t.LoopSelection = {250, 240, 254};
  // 101 is the highest legal level, so 102 is replaced by the default of its entry, 90, while the
  // 101 in entry 0 stays.
  t.AmplificationLevel[6] = 102;
  t.AmplificationLevel[0] = 101;
  t.AttenuationLevel[6] = -1;
  t.AmplificationScope[2] = 3;
  t.AttenuationEnabled[0] = 2;
  // Mode 1 exists only for some samplers: entry 2 keeps it and entry 3 goes back to 0.
  t.BankOverviewMode[2] = 1;
  t.BankOverviewMode[3] = 1;
  // The three flags have different rules: a 0 in the first table is replaced by 1, a 0 in the
  // second is kept, and the 2 in the third becomes 1.
  t.PartitionScanEnabled[7][2] = 0;
  t.PartitionScanFlagB[7][2] = 0;
  t.PartitionScanFlagC[7][2] = 2;
  // A file type must belong to the sampler of its target index. Any type of that sampler is
  // accepted, not just the default bank file, which is why the floppy image in entry 3 stays.
  t.TargetFileType[2] = kImageTypeEmuIIBank;         // an Emulator II type for the Emax-I
  t.TargetFileType[3] = kImageTypeEmaxIIFloppyImage; // an Emax II floppy image: valid
  t.TargetFileType[9] = kImageTypeEmuIIBank;         // an Emulator II bank for the Akai S1000
  // Whether this flag may be 1 depends on the file type in the same entry. The floppy image allows
  // it, the bank file in entry 4 does not.
  t.TargetTypeAffiliated[3] = 1;
  t.TargetFileType[13] = kImageTypeEmaxIBank; // no sampler type at this index
  t.TargetTypeAffiliated[4] = 1; // the Emulator II bank file has no affiliated type
  // The upper bound depends on the entry or the sampler: 2 is valid in entry 4, and 3 in entry 6
  // is replaced by 0.
  t.DefaultExtensionIndex[4] = 2;
  t.DefaultExtensionIndex[6] = 3;
  t.GenericExtensionExcluded[0] = 128;
  // The replacement is the default of this table, 3, and not 0 as in the table above.
  t.GenericExtensionReportInvalid[13] = -1;
  // The number of choices depends on the format: 2 is kept in entry 19, 3 in entry 20 is too high,
  // and entry 59 does not even accept 1.
  t.FormatSamplerChoice[19] = 2;
  t.FormatSamplerChoice[20] = 3;
  t.FormatSamplerChoice[59] = 1;
  t.PartitionSizeCheckA[1] = 2;
  t.PartitionSizeCheckA[2] = 3;
  t.AlwaysAskPort[9] = 2;
  t.BadSectorDataIncluded[1][1] = 5;
  t.BuiltInConfigValues[0] = 7;
  t.FileNameDisplay.MaxSize = 31;
  t.FolderNameDisplay.Alignment = 3;
  PrefTables().PartitionIdKind[1] = 4;
  ValidatePreferenceTables(ctx);
  EXPECT_EQ(t.SiblingCopyTarget[0], kSamplerEmaxI);
  EXPECT_EQ(t.SiblingCopyTarget[1], kSamplerEmaxII); // mode 1: the type itself
  EXPECT_EQ(t.SiblingCopyTarget[3], kSamplerEsi);
  EXPECT_EQ(t.MinSampleRateIndex[1], 7);
  EXPECT_EQ(t.MaxSampleRateIndex[1], 7);
  EXPECT_EQ(t.MaxSampleRateIndex[0], 7);
  EXPECT_EQ(t.MinSampleRateIndex[3], 2);
  EXPECT_EQ(t.MinSampleRateIndex[2], 0);
  EXPECT_EQ(t.SamplerMemoryOption[4], 11);
  EXPECT_EQ(t.SamplerMemoryOption[3], 2);
  EXPECT_EQ(t.SamplerMemoryOption[0], 0);
  EXPECT_EQ(t.LoopSelection, (std::array<std::int32_t, 3>{255, 240, 254}));
  EXPECT_EQ(t.AmplificationLevel[6], 90);
  EXPECT_EQ(t.AmplificationLevel[0], 101);
  EXPECT_EQ(t.AttenuationLevel[6], 70);
  EXPECT_EQ(t.AmplificationScope[2], 1);
  EXPECT_EQ(t.AttenuationEnabled[0], 0);
  EXPECT_EQ(t.BankOverviewMode[2], 1);
  EXPECT_EQ(t.BankOverviewMode[3], 0);
  EXPECT_EQ(t.PartitionScanEnabled[7][2], 1);
  EXPECT_EQ(t.PartitionScanFlagB[7][2], 0);
  EXPECT_EQ(t.PartitionScanFlagC[7][2], 1);
  EXPECT_EQ(t.TargetFileType[2], kImageTypeEmaxIBank);
  EXPECT_EQ(t.TargetFileType[3], kImageTypeEmaxIIFloppyImage);
  EXPECT_EQ(t.TargetFileType[9], kImageTypeAkaiAnyFile); // the Akai family's bank file type, not its lowest file type
  EXPECT_EQ(t.TargetTypeAffiliated[3], 1);
  EXPECT_EQ(t.TargetFileType[13], -1);
  EXPECT_EQ(t.TargetTypeAffiliated[4], 0);
  EXPECT_EQ(t.DefaultExtensionIndex[4], 2);
  EXPECT_EQ(t.DefaultExtensionIndex[6], 0);
  EXPECT_EQ(t.GenericExtensionExcluded[0], 0);
  EXPECT_EQ(t.GenericExtensionReportInvalid[13], 3);
  EXPECT_EQ(t.FormatSamplerChoice[19], 2);
  EXPECT_EQ(t.FormatSamplerChoice[20], 0);
  EXPECT_EQ(t.FormatSamplerChoice[59], 0);
  EXPECT_EQ(t.PartitionSizeCheckA[1], 2);
  EXPECT_EQ(t.PartitionSizeCheckA[2], 0);
  EXPECT_EQ(t.AlwaysAskPort[9], 0);
  EXPECT_EQ(t.BadSectorDataIncluded[1][1], 1);
  EXPECT_EQ(t.BuiltInConfigValues[0], 4);
  EXPECT_EQ(t.FileNameDisplay.MaxSize, 30);
  EXPECT_EQ(t.FolderNameDisplay.Alignment, 1);
  EXPECT_EQ(PrefTables().PartitionIdKind[1], 0);
}

TEST_F(PreferenceTablesTest, DefaultProfilesNameValidStoredProfilesByInternalId) {
  PreferenceTables& t = PrefTables();
  // Profile 3 is not marked valid at this point, so the 3 is dropped to -1; 0 is dropped too,
  // because ids start at 1.
  t.DefaultPartitionProfile[55] = {-2, 3, 0, -1};
  t.DefaultPartitionProfile[56] = {10, -3, 9, 9};
  ValidatePreferenceTables(ctx);
  // -2 (older files' "always ask") is kept; types without a descriptor keep none.
  EXPECT_EQ(t.DefaultPartitionProfile[55], (std::array<std::int32_t, 4>{-2, -1, -1, -1}));
  EXPECT_EQ(t.DefaultPartitionProfile[56], (std::array<std::int32_t, 4>{10, -1, -1, -1}));
  struct Case {
    std::int32_t value;
    std::int32_t validity; // of the profile with internal id 3
    std::int32_t kept;
  } cases[] = {{3, kMarkerYes, 3}, {3, 0, -1}, {0, kMarkerYes, -1}, {11, kMarkerYes, -1}, {-1, 0, -1}};
  for (const Case& c : cases) {
    // Slot 2 holds the profile with id 3, the one the first two cases refer to. Id 3 is kept only
    // with the valid mark, while 0 and 11 are dropped even though that mark is set.
    t.PartitionProfiles[2].validMarker = c.validity;
    // Written anew for each case, because the validator has overwritten the entry in the case
    // before.
    t.DefaultPartitionProfile[55][0] = c.value;
    ValidatePrefTable(ctx, PrefTable::DefaultPartitionProfile);
    EXPECT_EQ(t.DefaultPartitionProfile[55][0], c.kept) << c.value << " " << c.validity;
  }
}

TEST_F(PreferenceTablesTest, StoredRecordsAreRepairedOrReinitialised) {
  PreferenceTables& t = PrefTables();
  // The id has to match the slot: slot 3 holds id 4, so 9 is replaced.
  t.PartitionProfiles[3].id = 9;
  t.PhysicalFormats[1].enabled = 1; // an empty geometry cannot be enabled
  // Formats count from 0, unlike the profiles, so slot 2 must hold identifier 2. A wrong
  // identifier discards the whole record, and the 5 cylinders become 0 as well.
  t.PhysicalFormats[2].identifier = 3;
  t.PhysicalFormats[2].cylinders = 5;
  t.PhysicalConfigurations[3].errorCount = 200;
  // This record is valid, so its name must survive while its neighbour in slot 3 is repaired.
  t.PhysicalConfigurations[4].name = "Kept";
  ValidatePreferenceTables(ctx);
  EXPECT_EQ(t.PartitionProfiles[3].id, 4);
  EXPECT_EQ(t.PhysicalFormats[1].enabled, 0);
  EXPECT_EQ(t.PhysicalFormats[2].identifier, 2);
  EXPECT_EQ(t.PhysicalFormats[2].cylinders, 0);
  EXPECT_EQ(t.PhysicalConfigurations[3].errorCount, 0);
  EXPECT_EQ(t.PhysicalConfigurations[4].name, "Kept");
  // A built-in configuration follows the format slot of the fixed table.
  t.BuiltInConfigValues[1] = 4;
  // The entry reset reads the fixed table at the moment of the call and therefore takes over the 4
  // just written.
  ResetPrefTableEntry(ctx, PrefTable::PhysicalConfigurations, 1);
  EXPECT_EQ(t.PhysicalConfigurations[1].formatNumber, 4);
  // First the fixed table goes back to 5, then the configuration is reset again to pick the value
  // up. The other way round it would read the 4 once more.
  ResetBuiltInConfigValue(ctx, 1);
  ResetPrefTableEntry(ctx, PrefTable::PhysicalConfigurations, 1);
  EXPECT_EQ(t.PhysicalConfigurations[1].formatNumber, 5);
  EXPECT_EQ(t.PhysicalConfigurations[1].name, "Miniscribe 10MB");
}

TEST_F(PreferenceTablesTest, EntryResetsAndTheOrderOfSiblingTargets) {
  PreferenceTables& t = PrefTables();
  t.SiblingCopyMode[0] = 1;
  ResetPrefTableEntry(ctx, PrefTable::SiblingCopyTarget, 0);
  EXPECT_EQ(t.SiblingCopyTarget[0], kSamplerEmaxI);
  t.SiblingCopyMode[0] = 0;
  ResetPrefTableEntry(ctx, PrefTable::SiblingCopyTarget, 0);
  EXPECT_EQ(t.SiblingCopyTarget[0], kSamplerEmaxII);
  // Group 4 resets the mode before the target.
  t.SiblingCopyMode[0] = 1;
  t.SiblingCopyTarget[0] = kSamplerEmaxI;
  // If the target were reset first, it would still see mode 1 and stay at kSamplerEmaxI. Reaching
  // kSamplerEmaxII proves that mode 0 was in place by then.
  ResetPreferenceTableGroup(ctx, 4);
  EXPECT_EQ(t.SiblingCopyTarget[0], kSamplerEmaxII);
  t.AmplificationLevel[6] = 3;
  t.AmplificationScope[6] = 0;
  // One table name covers several arrays: the level and the scope of the entry are both restored
  // by this call.
  ResetPrefTableEntry(ctx, PrefTable::Amplification, 6);
  EXPECT_EQ(t.AmplificationLevel[6], 90);
  EXPECT_EQ(t.AmplificationScope[6], 1);
  t.MinSampleRateIndex[3] = 1;
  ResetPrefTableEntry(ctx, PrefTable::SampleRateLimits, 3);
  EXPECT_EQ(t.MinSampleRateIndex[3], 13);
  // Indexes outside a table change nothing.
  ResetPrefTableEntry(ctx, PrefTable::SiblingCopyTarget, 30);
  // No expectation follows these calls; the check is that they return normally.
  ResetPrefTableEntry(ctx, PrefTable::TargetFileType, -1);
  ResetPrefTableEntry(ctx, PrefTable::PhysicalFormats, 6);
}

TEST_F(PreferenceTablesTest, GroupResets) {
  PreferenceTables& t = PrefTables();
  // Each value set here differs from its default, so the result tells for each table whether the
  // group reset reached it.
  const auto scramble = [&t] {
    t.AlwaysAskPort.fill(1);
    t.UnloadTruncatedSamples[2] = 0;
    t.LoopSelection[1] = 7;
    t.FileNameDisplay.MaxSize = 0;
    t.BankOverviewMode[0] = 1;
    t.PartitionRoomCheck[0] = 0;
    t.PhysicalFormats[0].cylinders = 9;
    t.NamingRuleTens[1] = 0;
    PrefTables().PartitionIdKind[0] = 1;
  };
  const struct {
    int group;
    // The flags are filled with 1 and reset to 0. Group 6 resets entries 0 and 1, group 10 resets
    // entry 2, and entries from 3 up keep their 1 even in the full reset.
    int ask[10];
    // Each column holds either the value from scramble or the default. Group 4, for instance,
    // turns loop from 7 into 255 and tens from 0 into 2 and leaves the others alone; groups 3, 11
    // and -1 change nothing here.
    int unload, loop, fileMax, overview, room, cylinders, tens, idKind;
  } cases[] = {
      {2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 7, 0, 1, 1, 0, 0, 0},
      {4, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 255, 0, 1, 0, 9, 2, 1},
      {5, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 7, 30, 0, 0, 9, 0, 1},
      {6, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 7, 0, 1, 0, 9, 0, 1},
      {10, {1, 1, 0, 1, 1, 1, 1, 1, 1, 1}, 0, 7, 0, 1, 0, 9, 0, 1},
      {9, {0, 0, 0, 1, 1, 1, 1, 1, 1, 1}, 1, 255, 30, 0, 1, 0, 2, 0},
      {0, {0, 0, 0, 1, 1, 1, 1, 1, 1, 1}, 1, 255, 30, 0, 1, 0, 2, 0},
      {3, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 7, 0, 1, 0, 9, 0, 1},
      {11, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 7, 0, 1, 0, 9, 0, 1},
      {-1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 7, 0, 1, 0, 9, 0, 1},
  };
  for (const auto& c : cases) {
    // Repeated for each group, since the reset before it has restored part of the values.
    scramble();
    ResetPreferenceTableGroup(ctx, c.group);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(t.AlwaysAskPort[static_cast<std::size_t>(i)], c.ask[i]) << c.group;
    EXPECT_EQ(t.UnloadTruncatedSamples[2], c.unload) << c.group;
    EXPECT_EQ(t.LoopSelection[1], c.loop) << c.group;
    EXPECT_EQ(t.FileNameDisplay.MaxSize, c.fileMax) << c.group;
    EXPECT_EQ(t.BankOverviewMode[0], c.overview) << c.group;
    EXPECT_EQ(t.PartitionRoomCheck[0], c.room) << c.group;
    EXPECT_EQ(t.PhysicalFormats[0].cylinders, c.cylinders) << c.group;
    EXPECT_EQ(t.NamingRuleTens[1], c.tens) << c.group;
    EXPECT_EQ(PrefTables().PartitionIdKind[0], c.idKind) << c.group;
  }
  // The number of listed tables is fixed here, so adding or removing one means changing this
  // count.
  EXPECT_EQ(ListPrefTables().size(), 36u);
}

TEST_F(PreferenceTablesTest, LimitsOfferedToTheScreens) {
  // Both numbers lie outside the sampler tables, whose last index is 29, so the functions must
  // answer without reading an entry.
  constexpr SamplerType kNoSuchSampler = SamplerType{40};
  constexpr SamplerType kUnknownSampler = SamplerType{30};
  // The last argument selects the table: 0 gives the attenuation level with its own enabled flag,
  // 2 the amplification scope with the amplification flag.
  AmplificationLimits a = GetAmplificationLimits(ctx, kSamplerEmulatorI, 0);
  EXPECT_EQ(a.minimum, 0);
  EXPECT_EQ(a.maximum, 101);
  EXPECT_EQ(a.defaultValue, 70);
  EXPECT_EQ(a.currentValue, 70);
  EXPECT_EQ(a.currentFlag, 1);
  EXPECT_EQ(a.defaultFlag, 1);
  PrefTables().AmplificationScope[6] = 2;
  PrefTables().AmplificationEnabled[6] = 0;
  // Current values follow the live tables, here 2 and 0, while the defaults stay at 1 whatever is
  // stored.
  a = GetAmplificationLimits(ctx, kSamplerEmulatorI, 2);
  EXPECT_EQ(a.maximum, 2);
  EXPECT_EQ(a.defaultValue, 1);
  EXPECT_EQ(a.currentValue, 2);
  EXPECT_EQ(a.currentFlag, 0);
  EXPECT_EQ(a.defaultFlag, 1);
  a = GetAmplificationLimits(ctx, kSamplerEmaxI, 1);
  EXPECT_EQ(a.maximum, 101);
  EXPECT_EQ(a.defaultValue, 0);
  EXPECT_EQ(a.defaultFlag, 0);
  // A sampler outside the tables gets zeros for the current value and flag.
  a = GetAmplificationLimits(ctx, kNoSuchSampler, 1);
  EXPECT_EQ(a.currentValue, 0);
  EXPECT_EQ(a.currentFlag, 0);
  EXPECT_EQ(GetBankOverviewModePref(ctx, kSamplerEmulatorII).exists, 1);
  EXPECT_EQ(GetBankOverviewModePref(ctx, kSamplerEmulatorII).maximum, 1);
  // A maximum of 0 leaves only mode 0 to choose. That differs from exists being 0, which is the
  // answer for a sampler outside the table.
  EXPECT_EQ(GetBankOverviewModePref(ctx, kSamplerSoundFont).maximum, 0);
  EXPECT_EQ(GetBankOverviewModePref(ctx, kUnknownSampler).exists, 0);
  // Translates a target index into a sampler type, as the two are numbered differently; 32 has no
  // sampler and gives kSamplerNone.
  EXPECT_EQ(GetTargetIndexSamplerType(ctx, 12), kSamplerEsi);
  EXPECT_EQ(GetTargetIndexSamplerType(ctx, 32), kSamplerNone);
}

} // namespace
} // namespace qorv
