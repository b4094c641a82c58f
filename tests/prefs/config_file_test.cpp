/*
 * Pins down the byte layout of the configuration image: the offset, bias and bit width of stored
 * values, and which file version carries them. The tests set values in the process-wide
 * preferences and in the fixture's port and device tables, encode them, look at single bytes, then
 * reset or spoil the values and decode. That step in between matters, because decoding writes into
 * the same objects that were encoded.
 */
#include "prefs/config_file.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "prefs/working_folders.h"
#include "app/process_state.h"
#include "platform/testing/platform_state.h"
#include "prefs/preference_catalogue.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"
#include "screen/screen_header.h"

namespace qorv {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ConfigFileTest : public ::testing::Test {
protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
  // The process reset comes first, since the device table is copied from the folder preferences it
  // restores.
  void ResetAll() {
    ResetProcessStateForTest();
    devices = FolderPrefs().defaultDevices;
    ports = PortSettingsTable{};
    // As after any read: only COM entries keep a port number.
    for (int e = 0; e < kPortTableSize; ++e)
      if (e != 0 && e != 1 && e != 3 && e != 7) ports[static_cast<std::size_t>(e)].portNumber = 0;
  }
  // Gives -1 for equal images, -2 for different sizes, otherwise the offset of the first differing
  // byte. The size check keeps mismatch from running past the end of b.
  static long FirstDifference(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) return -2;
    const auto d = std::mismatch(a.begin(), a.end(), b.begin());
    return d.first == a.end() ? -1 : d.first - a.begin();
  }
  Bytes Encode(int compatibilityMode = 2) {
    // Starting from 0xFF makes bytes that no field writes recognisable after encoding.
    Bytes image(kConfigImageSize, 0xFF);
    EncodeConfigFields(ctx, compatibilityMode, devices, ports, image.data());
    return image;
  }
  int Decode(const Bytes& image, int version, int* storedVersion = nullptr) {
    int compatibilityMode = -1;
    DecodeConfigFields(ctx, compatibilityMode, version, devices, ports, image.data(), storedVersion);
    return compatibilityMode;
  }
  CallContext ctx;
  DefaultDeviceTable devices;
  PortSettingsTable ports;
};

// A size must match exactly: 4832, one byte more than version 2, gives 0. 102400 + 2^32 would pass
// for version 5 if it were cut to 32 bits. The known length can be shorter than the file: version
// 3 has 5831 bytes, of which 5055 are used.
TEST_F(ConfigFileTest, VersionsAreToldApartBySize) {
  EXPECT_EQ(GetConfigVersionBySize(1231), 1);
  EXPECT_EQ(GetConfigVersionBySize(4831), 2);
  EXPECT_EQ(GetConfigVersionBySize(5831), 3);
  EXPECT_EQ(GetConfigVersionBySize(35831), 4);
  EXPECT_EQ(GetConfigVersionBySize(102400), 5);
  EXPECT_EQ(GetConfigVersionBySize(4832), 0);
  EXPECT_EQ(GetConfigVersionBySize(0), 0);
  EXPECT_EQ(GetConfigVersionBySize(102400ull + (1ull << 32)), 0);
  const std::uint32_t known[] = {0, 1231, 4831, 5055, 31976, 48745, 0};
  for (int v = 0; v <= 6; ++v) EXPECT_EQ(GetConfigKnownLength(v), known[v]) << v;
}

// The bias is added before a setting is stored, so that values below zero can be kept. It depends
// on entry and setting together: setting 21 has 2000 in entry 2 but 0 in entry 3. A changed bias
// would shift the values read from existing files.
TEST_F(ConfigFileTest, PortRecordBiases) {
  struct Case {
    int entry, setting;
    std::int32_t bias;
  };
  const Case cases[] = {
      {6, 0, 2097152}, {7, 38, 2097152}, {5, 0, 1000},    {5, 32, 1000},     {5, 33, 10000},
      {0, 2, 6000},    {1, 2, 0},        {4, 6, 6000},    {0, 24, 1000},     {4, 32, 1000},
      {2, 21, 2000},   {3, 21, 0},       {1, 23, 2000},   {0, 23, 0},        {3, 18, 130000},
      {8, 33, 10000},  {29, 34, 10000},  {6, 33, 2097152}, {3, 36, 2097152}, {2, 36, 0},
      {1, 38, 10},     {0, 38, 0},       {9, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetPortRecordBias(c.entry, c.setting), c.bias) << c.entry << "/" << c.setting;
}

// A folder field has 261 bytes: up to 260 characters and a NUL. Type folders follow one another
// from 5055, so type 1 starts at 5316. Type 50 would come to 5055 + 50 * 261 = 18105, but the
// extra folders start there, so it has its own place at 24170.
TEST_F(ConfigFileTest, FolderFields) {
  FolderPreferenceState& folders = FolderPrefs();
  folders.typeFolders[0] = std::string(260, 'x');
  folders.typeFolders[1] = "C:\\";
  folders.typeFolders[2] = "";
  folders.typeFolders[50] = "D:\\late\\";
  folders.extraFolders[9] = "E:\\";
  const Bytes image = Encode();
  EXPECT_EQ(image[5055 + 259], 'x');
  EXPECT_EQ(image[5055 + 260], 0);
  EXPECT_EQ(image[5316 + 3], 0);
  for (int i = 4; i < 261; ++i) ASSERT_EQ(image[5316 + i], 0xFF) << i;
  EXPECT_EQ(image[5577], 0);
  for (int i = 1; i < 261; ++i) ASSERT_EQ(image[5577 + i], 0xFF) << i;
  EXPECT_EQ(image[24170], 'D');
  EXPECT_EQ(image[18105 + 9 * 261], 'E');

  ResetFolderPreferenceState();
  Decode(image, 5);
  EXPECT_EQ(folders.typeFolders[0], std::string(260, 'x'));
  EXPECT_EQ(folders.typeFolders[1], "C:\\");
  EXPECT_EQ(folders.typeFolders[2], "");
  EXPECT_EQ(folders.typeFolders[50], "D:\\late\\");
  EXPECT_EQ(folders.extraFolders[9], "E:\\");

  // A field without a NUL gives its first 260 characters.
  Bytes full = image;
  // The fill covers the NUL's place too, so a reader that searched for the NUL would run into the
  // next folder.
  std::fill(full.begin() + 5055, full.begin() + 5055 + 261, 'y');
  Decode(full, 4);
  EXPECT_EQ(folders.typeFolders[0], std::string(260, 'y'));
}

// A port entry is split over two blocks. Block 1 has 40 bytes per entry from 31: the port number,
// then settings 0 to 8. Block 2 has 120 bytes per entry from 1231, with setting s at 4 * (s - 9),
// so setting 38 lies at 116 and setting 10 at 4.
TEST_F(ConfigFileTest, PortRecords) {
  ports[6].settings[0] = -2097152;
  ports[6].settings[39] = 55;
  ports[0].portNumber = 4;
  ports[2].portNumber = 3;
  ports[1].settings[38] = 1;
  ports[5].settings[10] = 2;
  Bytes image = Encode();
  EXPECT_EQ(image[31 + 40 * 6 + 4], 0);
  EXPECT_EQ(image[31 + 0], 4);
  // Setting 38 of entry 1 is stored as 11 at block 2.
  EXPECT_EQ(image[1231 + 120 + 4 * 29], 11);
  // Setting 10 of entry 5 (bias 1000) as 1002, little-endian.
  EXPECT_EQ(image[1231 + 120 * 5 + 4], 0xEA);
  EXPECT_EQ(image[1231 + 120 * 5 + 5], 0x03);

  ports[6].settings[39] = 77;
  ports[2].portNumber = 9;
  ports[6].settings[0] = 1;
  Decode(image, 5);
  EXPECT_EQ(ports[6].settings[0], -2097152);
  EXPECT_EQ(ports[6].settings[39], 77); // never stored
  EXPECT_EQ(ports[0].portNumber, 4);
  EXPECT_EQ(ports[2].portNumber, 0);    // MIDI entries keep no port number
  EXPECT_EQ(ports[1].settings[38], 1);
  EXPECT_EQ(ports[5].settings[10], 2);
}

// Slot n is byte 1 + n: type 2 uses byte 1, type 15 byte 6. A path is reduced to its upper-case
// drive letter, and an empty one leaves 0xFF. Byte 9, which would be slot 8, carries the CSV
// delimiter.
TEST_F(ConfigFileTest, DriveSlotsAndDelimiter) {
  devices[15].path = "\\\\.\\q:";
  devices[2].path = "";
  Prefs().CsvDelimiter = ';';
  Bytes image = Encode();
  EXPECT_EQ(image[6], 'Q');
  EXPECT_EQ(image[1], 0xFF);
  EXPECT_EQ(image[9], ';');
  EXPECT_EQ(image[4], 0xFF); // slot 3: no image type

  // 0x44 is 'D' and is taken. The other slots hold no upper-case letter, so types 2, 5 and 19 keep
  // the paths set below. An unset delimiter behaves differently: it gives the comma, not the ';'
  // still in force.
  image[6] = 0x44;
  image[1] = 0xFF;
  image[3] = 'a';  // not a drive letter
  image[7] = 0x01;
  image[9] = 0xFF;
  devices[2].path = "\\\\.\\A:";
  devices[5].path = "\\\\.\\B:";
  devices[19].path = "\\\\.\\C:";
  Decode(image, 1);
  EXPECT_EQ(devices[15].path, "\\\\.\\D:");
  EXPECT_EQ(devices[2].path, "\\\\.\\A:");
  EXPECT_EQ(devices[5].path, "\\\\.\\B:");
  EXPECT_EQ(devices[19].path, "\\\\.\\C:");
  EXPECT_EQ(Prefs().CsvDelimiter, ',');
}

// A version 1 file ends after block 1, at 1231. Padding it with 0xFF gives the decoder a full-size
// buffer whose later blocks hold nothing.
TEST_F(ConfigFileTest, VersionOneFile) {
  ports[0].settings[7] = 9;
  ports[3].settings[0] = 1234;
  Bytes image = Encode(0);
  image.resize(1231);
  image.resize(kConfigImageSize, 0xFF);
  ports[0].settings[7] = 0;
  ports[3].settings[0] = 99;
  ports[3].portNumber = 8;
  EXPECT_EQ(Decode(image, 1), 2); // byte 0 says 0
  // The stored 9 reads as 1 from a version 1 file. Version 5 keeps the number, as
  // EveryStoredValueReadsBack shows with -7.
  EXPECT_EQ(ports[0].settings[7], 1);
  EXPECT_EQ(ports[3].settings[0], 99); // entries 2..29 are not taken
  EXPECT_EQ(ports[3].portNumber, 8);
  EXPECT_EQ(Decode(image, 2), 0);
}

// OsFromFolder is kept twice as value + 1 in two bits: bits 2 and 3 of byte 5054, bits 6 and 7 of
// byte 20935. Here the first copy says 0 and the second 1, and the second must decide.
TEST_F(ConfigFileTest, OsFromFolderSecondCopyWins) {
  Prefs().OsFromFolder = 1;
  Bytes image = Encode();
  EXPECT_EQ(Prefs().OsOnTargetFilesAuto, 1);
  EXPECT_EQ((image[20935] >> 6) & 3, 2);
  image[5054] = static_cast<std::uint8_t>((image[5054] & ~0x0C) | (1 << 2)); // OsFromFolder 0
  Prefs().OsFromFolder = 0;
  Prefs().OsOnTargetFilesAuto = 0;
  Decode(image, 5);
  EXPECT_EQ(Prefs().OsFromFolder, 1);
  EXPECT_EQ(Prefs().OsOnTargetFilesAuto, 1);
}

// The version is stored + 1 in three bytes, lowest first. Decoding reports the file's number but
// leaves the preference at this program's own. A version 4 file is known up to 31976, short of
// these bytes, so it reports -1.
TEST_F(ConfigFileTest, ProgramVersionIsWrittenNotTaken) {
  Bytes image = Encode();
  EXPECT_EQ(image[40673] | image[40674] << 8 | image[40675] << 16, 31106);
  image[40673] = static_cast<std::uint8_t>((31102 + 1) & 0xFF);
  image[40674] = static_cast<std::uint8_t>((31102 + 1) >> 8);
  int stored = 0;
  Decode(image, 5, &stored);
  EXPECT_EQ(stored, 31102);
  EXPECT_EQ(Prefs().ProgramVersion, kProgramVersion);
  Decode(image, 4, &stored);
  EXPECT_EQ(stored, -1);
}

// Every stored value away from its default, written and read back.
TEST_F(ConfigFileTest, EveryStoredValueReadsBack) {
  std::vector<std::pair<const PreferenceInfo*, int>> chosen;
  for (const PreferenceInfo& info : GetPreferenceCatalogue()) {
    if (info.kind != PreferenceKind::Stored) continue;
    // The maximum is used unless it is the default, so a field that is not stored would show up
    // after the reset.
    const int value = info.maximum != info.defaultValue ? info.maximum : info.minimum;
    SetPreferenceValue(info, value);
    chosen.emplace_back(&info, value);
  }
  ScreenPreferenceTables& screens = ScreenPrefs();
  screens.ScreenSortState[7] = ScreenSortPair{6, 1};
  screens.ScreenViewState[499] = 6;
  screens.ScreenModeState[0] = 2;
  screens.ScreenListOptions[12] = {4, 3};
  PrefTables().PartitionIdKind[3] = 1;
  // e * 1000 - s is different for each pair, for example 1962 for entry 2, setting 38, so two
  // settings sharing a place would be noticed.
  for (int e = 0; e < kPortTableSize; ++e)
    for (int s = 0; s <= 38; ++s) ports[static_cast<std::size_t>(e)].settings[static_cast<std::size_t>(s)] = e * 1000 - s;
  ports[7].portNumber = 256;

  const Bytes image = Encode(1);
  // ports is both source and target, so the expected values are copied before the reset.
  const PortSettingsTable written = ports;
  ResetAll();
  EXPECT_EQ(Decode(image, 5), 1);
  for (const auto& [info, value] : chosen) EXPECT_EQ(GetPreferenceValue(*info), value) << info->name;
  EXPECT_EQ(screens.ScreenSortState[7].value, 6);
  EXPECT_EQ(screens.ScreenSortState[7].flag, 1);
  EXPECT_EQ(screens.ScreenViewState[499], 6);
  EXPECT_EQ(screens.ScreenModeState[0], 2);
  EXPECT_EQ(screens.ScreenListOptions[12][1], 3);
  EXPECT_EQ(PrefTables().PartitionIdKind[3], 1);
  for (int e = 0; e < kPortTableSize; ++e)
    for (int s = 0; s <= 38; ++s)
      ASSERT_EQ(ports[static_cast<std::size_t>(e)].settings[static_cast<std::size_t>(s)],
                written[static_cast<std::size_t>(e)].settings[static_cast<std::size_t>(s)]);
  EXPECT_EQ(ports[7].portNumber, 256);

  // And what was read writes the same bytes again.
  EXPECT_EQ(FirstDifference(Encode(1), image), -1);
}

// Block 3 starts at 4831 with six bytes per sampler type, so type 10 lies at 60. With the bias of
// 20, -20 is stored as 0 and comes back. Without it, -20 is stored as 256 - 20 = 236 and reads as
// 236.
TEST_F(ConfigFileTest, SamplerTypeRecordsOfBlockThree) {
  PreferenceTables& t = PrefTables();
  t.AttenuationLevel[10] = -20;
  t.MaxSampleRateIndex[10] = -20;
  t.MinSampleRateIndex[1] = -20;
  t.AmplificationLevel[1] = -20; // only the rates of the Emax II record are biased
  t.AttenuationLevel[0] = -20;
  const Bytes image = Encode();
  EXPECT_EQ(image[4831 + 60], 0);
  EXPECT_EQ(image[4831 + 65], 0);
  EXPECT_EQ(image[4831 + 6 + 4], 0);
  EXPECT_EQ(image[4831 + 6 + 1], 236);
  EXPECT_EQ(image[4831], 236);
  ResetPreferenceTablesForTest();
  Decode(image, 3);
  EXPECT_EQ(t.AttenuationLevel[10], -20);
  EXPECT_EQ(t.MaxSampleRateIndex[10], -20);
  EXPECT_EQ(t.MinSampleRateIndex[1], -20);
  EXPECT_EQ(t.AmplificationLevel[1], 236);
  EXPECT_EQ(t.AttenuationLevel[0], 236);
}

// Default profiles take one byte each, four per type, stored + 2: -2, -1 and 9 become 0, 1 and 11.
// A profile record has 312 bytes, so profile 4 starts at 22298; its id is stored + 1.
TEST_F(ConfigFileTest, PartitionTablesAndProfiles) {
  PreferenceTables& t = PrefTables();
  t.DefaultPartitionProfile[3] = {-2, -1, 9, 0};
  PartitionProfile& profile = t.PartitionProfiles[4];
  profile.id = 5;
  profile.name = "TWENTY CHARACTERS!!!";
  profile.partitionType = 0;
  profile.entryCount = 7;
  profile.freeId = 1;
  profile.entries[6].startSector = 123456789;
  profile.entries[6].startAddress = 0x1122334455667788ull;
  profile.entries[6].sectorSize = 2048;
  profile.entries[6].enabled = kMarkerYes;
  profile.entries[8].startSector = 4242; // partition 9: no room in the file
  const Bytes image = Encode();
  EXPECT_EQ(image[29590 + 12], 0);
  EXPECT_EQ(image[29590 + 13], 1);
  EXPECT_EQ(image[29590 + 14], 11);
  const std::size_t record = 21050 + 312 * 4;
  EXPECT_EQ(image[record], 6);
  EXPECT_EQ(image[record + 5], 'T');
  EXPECT_EQ(image[record + 24], '!');

  ResetPreferenceTablesForTest();
  // Set after the reset, 777 shows that decoding leaves an entry alone when the record has no
  // bytes for it.
  t.PartitionProfiles[4].entries[8].startSector = 777;
  Decode(image, 4);
  const PartitionProfile& back = t.PartitionProfiles[4];
  EXPECT_EQ(t.DefaultPartitionProfile[3][0], -2);
  EXPECT_EQ(t.DefaultPartitionProfile[3][2], 9);
  EXPECT_EQ(back.id, 5);
  EXPECT_EQ(back.name, "TWENTY CHARACTERS!!!");
  EXPECT_EQ(back.entryCount, 7);
  EXPECT_EQ(back.freeId, 0); // not kept
  EXPECT_EQ(back.entries[6].startSector, 123456789u);
  EXPECT_EQ(back.entries[6].startAddress, 0x1122334455667788ull);
  EXPECT_EQ(back.entries[6].sectorSize, 2048u);
  EXPECT_EQ(back.entries[6].enabled, kMarkerYes);
  EXPECT_EQ(back.entries[8].startSector, 777u); // kept from before the read
}

// A record has 1233 bytes. Name characters are stored + 1, so unused places hold 1. The 32-byte
// table is stored back to front with its bits inverted: the last entry, 32, comes first as 0xDF
// and the first entry, 1, comes last as 0xFE.
TEST_F(ConfigFileTest, PhysicalConfigurationRecord) {
  PreferenceTables& t = PrefTables();
  PhysicalConfiguration& cfg = t.PhysicalConfigurations[2];
  cfg.name = "12345678901234567890";
  for (std::size_t i = 0; i < 32; ++i) cfg.configTable[i] = static_cast<std::uint8_t>(i + 1);
  cfg.errorCount = 1;
  cfg.errorLog[0] = {1, 611, 3, 70000};
  cfg.additionalCylinder = 1;
  cfg.format.cylinders = 612;
  cfg.errorSectorCount = 1;
  cfg.errorSectors[0] = 16777215;
  PhysicalConfiguration& short3 = t.PhysicalConfigurations[3];
  short3.name = "ABC";
  t.PhysicalFormats[1].name = "FMT";
  t.PhysicalFormats[1].rawTrackSize = 10416;
  const Bytes image = Encode();
  const std::size_t at = 32146;
  EXPECT_EQ(image[at], '1' + 1);
  EXPECT_EQ(image[at + 19], '0' + 1);
  EXPECT_EQ(image[at + 22], 0xDF);
  EXPECT_EQ(image[at + 53], 0xFE);
  // 612 = 2 * 256 + 100: the two high bits top one byte, the low eight fill the next.
  EXPECT_EQ(image[at + 97] >> 6, 2);
  EXPECT_EQ(image[at + 98], 100);
  EXPECT_EQ(image[at + 1233 + 3], 1); // behind a short name: bytes of value 1
  EXPECT_EQ(image[at + 1233 + 19], 1);
  for (std::size_t j = 0; j < 32; ++j) EXPECT_EQ(image[at + 1233 + 22 + j], 0xFF); // an all-zero table

  ResetPreferenceTablesForTest();
  Decode(image, 5);
  EXPECT_EQ(cfg.name, "12345678901234567890");
  EXPECT_EQ(cfg.configTable[31], 32);
  EXPECT_EQ(cfg.errorLog[0], (ErrorLogEntry{1, 611, 3, 70000}));
  EXPECT_EQ(cfg.additionalCylinder, 1);
  EXPECT_EQ(cfg.format.cylinders, 612);
  EXPECT_EQ(cfg.errorSectors[0], 16777215u);
  EXPECT_EQ(short3.name, "ABC");
  EXPECT_EQ(t.PhysicalFormats[1].name, "FMT");
  EXPECT_EQ(t.PhysicalFormats[1].rawTrackSize, 10416);
}

// Many of these values sit at the end of their table, where a wrong count or stride shows first.
// Those not checked singly are covered by the last comparison: encoding what was read must give
// the same bytes.
TEST_F(ConfigFileTest, TablesReadBackAndWriteTheSameBytes) {
  PreferenceTables& t = PrefTables();
  t.TargetFileType[31] = 40;
  t.ExtractLinkedAsStereo[29] = 1;
  t.UnloadTruncatedSamples[3] = 0;
  t.DefaultExtensionIndex[69] = 3;
  t.GenericExtensionExcluded[55] = 7;
  t.LoopSelection = {1, 2, 3};
  t.AlwaysAskPort[9] = 1;
  t.PartitionScanFlagB[68][3] = 0;
  t.BankOverviewMode[2] = 1;
  t.SiblingCopyTarget[0] = 1;
  t.FormatSamplerChoice[69] = 4;
  t.BadSectorNumbering[2] = 1;
  t.BadSectorDataIncluded[1][0] = 0;
  t.FileNameDisplay.MaxSize = 70;
  t.FolderNameDisplay.Alignment = 2;
  t.NamingRuleOption[8][30] = 1;
  t.NamingRuleFlagA[30] = 0;
  t.NameLengthLimit[2][0] = 250;
  t.LeadingNamePattern[5] = "[A-Z]";
  t.TrailingNameReplacement[30] = "123456789012";
  t.PatternTestName[1] = std::string(260, 'n');
  t.PatternTestNameSet[1] = 1;
  const Bytes image = Encode();
  const PreferenceTables written = t;
  ResetPreferenceTablesForTest();
  Decode(image, 5);
  EXPECT_EQ(t.TargetFileType[31], 40);
  EXPECT_EQ(t.ExtractLinkedAsStereo[29], 1);
  EXPECT_EQ(t.DefaultExtensionIndex[69], 3);
  EXPECT_EQ(t.GenericExtensionExcluded[55], 7);
  EXPECT_EQ(t.LoopSelection[2], 3);
  EXPECT_EQ(t.PartitionScanFlagB[68][3], 0);
  EXPECT_EQ(t.BadSectorDataIncluded[1][0], 0);
  EXPECT_EQ(t.FileNameDisplay.MaxSize, 70);
  EXPECT_EQ(t.FolderNameDisplay.Alignment, 2);
  EXPECT_EQ(t.NamingRuleOption[8][30], 1);
  EXPECT_EQ(t.NamingRuleFlagA[30], 0);
  EXPECT_EQ(t.NameLengthLimit[2][0], 250);
  EXPECT_EQ(t.LeadingNamePattern[5], "[A-Z]");
  EXPECT_EQ(t.TrailingNameReplacement[30], "123456789012");
  EXPECT_EQ(t.PatternTestName[1], written.PatternTestName[1]);
  EXPECT_EQ(FirstDifference(Encode(), image), -1);
}

// Stored + 1, the 3 becomes 4, binary 100, one bit too wide. Cut to two bits it is 0 and reads as
// -1; uncut, the third bit would change a neighbour.
TEST_F(ConfigFileTest, ValueTooLargeForItsBitsLeavesItsNeighbours) {
  Prefs().EmptyBankDetectionB = 3; // its two bits hold -1..2
  Prefs().EiiGeometrySource = 1;
  Prefs().EmptyBankDetectionMode = 2;
  const Bytes image = Encode();
  Decode(image, 5);
  EXPECT_EQ(Prefs().EiiGeometrySource, 1);
  EXPECT_EQ(Prefs().EmptyBankDetectionMode, 2);
  EXPECT_EQ(Prefs().EmptyBankDetectionB, -1); // out of range: the validator restores the default
}

// Seven partitions fill a profile's record. Encoding leaves further ones out silently, so this
// check is what names the profile concerned.
TEST_F(ConfigFileTest, ProfilesTheFileCannotHold) {
  PartitionProfile profile;
  profile.name = "BIG";
  profile.entryCount = 7;
  EXPECT_TRUE(CheckPartitionProfileStorable(ctx, profile).ok());
  profile.entryCount = 8;
  const ResultRecord r = CheckPartitionProfileStorable(ctx, profile);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_NE(r.text.find("BIG"), std::string::npos);
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// The modulator preferences once had each other's ranges: a file holding
// Explicit 2 was written by that store, and both go back to their defaults.
TEST_F(ConfigFileTest, ModulatorPreferencesOfTheSwappedStoreAreReset) {
  // The test rests on these ranges: 2 is valid for DefaultModulatorConversion but too high for
  // ExplicitModulatorConversion, which gives a swapped file away.
  const PreferenceInfo* implicit = FindPreference(&Preferences::DefaultModulatorConversion);
  const PreferenceInfo* explicitMods = FindPreference(&Preferences::ExplicitModulatorConversion);
  ASSERT_NE(implicit, nullptr);
  ASSERT_NE(explicitMods, nullptr);
  EXPECT_EQ(implicit->maximum, 2);
  EXPECT_EQ(implicit->defaultValue, 2);
  EXPECT_EQ(explicitMods->maximum, 1);
  EXPECT_EQ(explicitMods->defaultValue, 0);
  Prefs().DefaultModulatorConversion = 1;
  Prefs().ExplicitModulatorConversion = 2;
  const Bytes swapped = Encode();
  // 0 is neither the stored 1 nor the default 2, so the 2 below must come from decoding. The
  // stored 1 is in range, yet it is dropped with its partner.
  Prefs().DefaultModulatorConversion = 0;
  Decode(swapped, 5);
  EXPECT_EQ(Prefs().DefaultModulatorConversion, 2);
  EXPECT_EQ(Prefs().ExplicitModulatorConversion, 0);
  Prefs().DefaultModulatorConversion = 1;
  Prefs().ExplicitModulatorConversion = 1;
  const Bytes current = Encode();
  Decode(current, 5);
  EXPECT_EQ(Prefs().DefaultModulatorConversion, 1);
  EXPECT_EQ(Prefs().ExplicitModulatorConversion, 1);
}

} // namespace
} // namespace qorv
