/*
 * Exercises hard disk formats and the configurations that embed a copy of one, both held in six
 * slots of the shared PrefTables(). Slots are read, validated into numbered fault codes and
 * stored; storing a format also updates a configuration built on it and may reset a default. Other
 * tests derive the number of banks that fit and the byte address of a logged defect, or compare
 * defect lists. The tests change tables, preferences and default selections in place, so the
 * fixture resets the process state around each one.
 */
#include "catalogue/image_types.h"
#include "prefs/physical_formats.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/process_state.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class PhysicalFormatsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
  }
  void TearDown() override { SetUp(); }

  PhysicalFormat BuiltIn20() {
    PhysicalFormat f;
    EXPECT_TRUE(GetPhysicalFormat(ctx, 4, &f).ok());
    return f;
  }
  // A user format in slot 0 with the 20 MB geometry.
  PhysicalFormat UserFormat() {
    PhysicalFormat f = BuiltIn20();
    f.identifier = 0;
    f.type = 0;
    f.name = "Own";
    return f;
  }
  // Returns the fault code, where 0 means valid and -1 that none was written. d23 and d46 name the
  // formats to be treated as the 23-bank and 46-bank defaults.
  int FormatCode(int mode, const PhysicalFormat& f, int d23 = -1, int d46 = -1) {
    int code = -1;
    ValidatePhysicalFormat(ctx, mode, f, -1, d23, d46, -1, &code, nullptr, nullptr);
    return code;
  }
  // The configuration's own faults have codes from 50 up, and lower ones come from its embedded
  // format. h, d23 and d46 name configurations in roles that a disabled one may not fill.
  int ConfigCode(const PhysicalConfiguration& c, int h = -1, int d23 = -1, int d46 = -1) {
    int code = -1;
    ValidatePhysicalConfiguration(ctx, c, h, d23, d46, &code, nullptr, nullptr);
    return code;
  }

  CallContext ctx;
};

TEST_F(PhysicalFormatsTest, BuiltInSlotsAfterReset) {
  // The raw sizes fit together: 18 sectors x 566 plus a header of 10 make 10198 bytes, within the
  // raw track of 10416. The field checks further down break this sum from several sides.
  const PhysicalFormat f4 = BuiltIn20();
  EXPECT_EQ(f4.name, "Miniscribe 20MB");
  EXPECT_EQ(f4.cylinders, 612);
  EXPECT_EQ(f4.tracks, 4);
  EXPECT_EQ(f4.sectors, 18);
  EXPECT_EQ(f4.sectorSize, 512);
  EXPECT_EQ(f4.rawTrackSize, 10416);
  EXPECT_EQ(f4.rawTrackHeaderSize, 10);
  EXPECT_EQ(f4.rawSectorSize, 566);
  EXPECT_EQ(f4.interleave, 2);
  EXPECT_EQ(f4.enabled, 1);
  EXPECT_EQ(f4.type, 1);
  PhysicalFormat f5;
  ASSERT_TRUE(GetPhysicalFormat(ctx, 5, &f5).ok());
  EXPECT_EQ(f5.name, "Miniscribe 10MB");
  EXPECT_EQ(f5.tracks, 2);
  EXPECT_EQ(f5.identifier, 5);
  for (int s = 0; s < 4; ++s) {
    PhysicalFormat f;
    ASSERT_TRUE(GetPhysicalFormat(ctx, s, &f).ok());
    EXPECT_EQ(f.identifier, s);
    EXPECT_EQ(f.type, 0);
    EXPECT_EQ(f.enabled, 0);
    EXPECT_EQ(f.cylinders, 0);
    EXPECT_EQ(f.name, "");
  }
  // Configurations 0 and 1 are tied to the built-in formats 4 and 5 through 4 + s. The others have
  // format source 1 and an embedded format with identifier -1, and still pass validation as
  // disabled records.
  for (int s = 0; s < 6; ++s) {
    PhysicalConfiguration c;
    ASSERT_TRUE(GetPhysicalConfig(ctx, s, &c).ok());
    EXPECT_EQ(c.identifier, s);
    EXPECT_EQ(c.reserved, 1);
    EXPECT_EQ(c.errorCount, 0);
    EXPECT_EQ(c.configTable, (std::array<std::uint8_t, 32>{}));
    if (s < 2) {
      EXPECT_EQ(c.formatSource, 0);
      EXPECT_EQ(c.formatNumber, 4 + s);
      EXPECT_EQ(c.format.identifier, 4 + s);
      EXPECT_EQ(c.name, s == 0 ? "Miniscribe 20MB" : "Miniscribe 10MB");
      EXPECT_EQ(c.enabled, 1);
      EXPECT_EQ(c.type, 1);
    } else {
      EXPECT_EQ(c.formatSource, 1);
      EXPECT_EQ(c.formatNumber, 0);
      EXPECT_EQ(c.format.identifier, -1);
      EXPECT_EQ(c.format.type, -1);
      EXPECT_EQ(c.enabled, 0);
      EXPECT_EQ(c.type, 0);
    }
    EXPECT_EQ(ValidatePhysicalConfiguration(ctx, c, -1, -1, -1, nullptr, nullptr, nullptr), 1) << s;
  }
  // The record defaults are the records of no slot.
  PhysicalConfiguration none;
  InitPhysicalConfiguration(ctx, -1, &none);
  EXPECT_EQ(none.identifier, PhysicalConfiguration{}.identifier);
  EXPECT_EQ(none.formatSource, PhysicalConfiguration{}.formatSource);
}

TEST_F(PhysicalFormatsTest, SlotsOutOfRangeAreFatal) {
  for (int index : {6, -1}) {
    // The record starts out filled, so identifier -1 and cylinders 0 afterwards show that a failed
    // read clears the output and leaves no stale format behind.
    PhysicalFormat f = BuiltIn20();
    ResultRecord r = GetPhysicalFormat(ctx, index, &f);
    EXPECT_EQ(r.code, 2422);
    EXPECT_EQ(r.severity, 'F');
    EXPECT_EQ(f.identifier, -1);
    EXPECT_EQ(f.cylinders, 0);
    PhysicalConfiguration c;
    r = GetPhysicalConfig(ctx, index, &c);
    EXPECT_EQ(r.code, 2427);
    EXPECT_EQ(c.identifier, -1);
  }
  EXPECT_EQ(GetPhysicalFormat(ctx, 1, nullptr).code, 0);
  EXPECT_EQ(SetPhysicalConfig(ctx, 6, PhysicalConfiguration{}).code, 2428);
  EXPECT_EQ(SetPhysicalFormat(ctx, -1, BuiltIn20(), -1).code, 2423);
}

TEST_F(PhysicalFormatsTest, FormatFieldChecks) {
  // Each case changes a fresh copy of the 20 MB format. Its sectors take 18 x 566 = 10188 raw
  // bytes, so a raw track of 9000 gives 24, and a header of 500 gives 25 because 10688 exceeds
  // 10416. With 200 sectors the track needs 200 x 512 = 102400 bytes, above the limit of 100000,
  // which gives 6. A type of -1 gives 9 in mode 1 but 10 in mode 0.
  const struct {
    const char* what;
    std::function<void(PhysicalFormat&)> change;
    int mode;
    int code;
  } cases[] = {
      {"built-in", [](PhysicalFormat&) {}, 1, 0},
      {"enabled 2", [](PhysicalFormat& f) { f.enabled = 2; }, 1, 1},
      {"cylinders", [](PhysicalFormat& f) { f.cylinders = 1001; }, 1, 2},
      {"sector size 513", [](PhysicalFormat& f) { f.sectorSize = 513; }, 1, 5},
      {"track size", [](PhysicalFormat& f) { f.sectors = 200; f.rawTrackSize = 100000; }, 1, 6},
      {"raw sector small", [](PhysicalFormat& f) { f.rawSectorSize = 500; }, 1, 21},
      {"raw track below raw sector", [](PhysicalFormat& f) { f.rawTrackSize = 500; }, 1, 22},
      {"raw track 9000", [](PhysicalFormat& f) { f.rawTrackSize = 9000; }, 1, 24},
      {"header", [](PhysicalFormat& f) { f.rawTrackHeaderSize = 500; }, 1, 25},
      {"interleave above sectors", [](PhysicalFormat& f) { f.interleave = 19; }, 1, 34},
      {"name", [](PhysicalFormat& f) { f.name = "Bad\x01"; }, 1, 7},
      {"type 1 slot 2", [](PhysicalFormat& f) { f.identifier = 2; }, 1, 11},
      {"identifier none", [](PhysicalFormat& f) { f.identifier = -1; }, 1, 8},
      {"type none", [](PhysicalFormat& f) { f.type = -1; }, 1, 9},
      {"half none", [](PhysicalFormat& f) { f.type = -1; }, 0, 10},
      {"header 0", [](PhysicalFormat& f) { f.rawTrackHeaderSize = 0; }, 1, 0},
      {"interleave 0", [](PhysicalFormat& f) { f.interleave = 0; }, 1, 35},
      {"cylinders 0", [](PhysicalFormat& f) { f.cylinders = 0; }, 1, 13},
      {"256 enabled", [](PhysicalFormat& f) { f.sectorSize = 256; }, 1, 12},
      {"256 disabled", [](PhysicalFormat& f) { f.sectorSize = 256; f.enabled = 0; }, 1, 0},
      {"empty disabled", [](PhysicalFormat& f) { f = PhysicalFormat{}; f.identifier = 3; f.type = 0; }, 1, 0},
  };
  for (const auto& c : cases) {
    PhysicalFormat f = BuiltIn20();
    c.change(f);
    EXPECT_EQ(FormatCode(c.mode, f), c.code) << c.what;
  }
  PhysicalFormat f = BuiltIn20();
  f.sectorSize = 256;
  int code = 0;
  std::string field, reason;
  EXPECT_EQ(ValidatePhysicalFormat(ctx, 1, f, -1, -1, -1, -1, &code, &field, &reason), 0);
  EXPECT_EQ(field, "Sector Size");
  EXPECT_EQ(reason, "invalid, it's not a multiple of 512");
  // A disabled format may not be one of the bank-count defaults.
  PhysicalFormat f5;
  GetPhysicalFormat(ctx, 5, &f5);
  f5.enabled = 0;
  // Being named in either default role is enough for code 30; with format 4 in both roles, format
  // 5 may be disabled. Mode 0 does not apply this check.
  EXPECT_EQ(FormatCode(1, f5, 5, 4), 30);
  EXPECT_EQ(FormatCode(1, f5, 4, 5), 30);
  EXPECT_EQ(FormatCode(1, f5, 4, 4), 0);
  EXPECT_EQ(FormatCode(0, f5, 5, 5), 0);
}

TEST_F(PhysicalFormatsTest, ConfigurationFieldChecks) {
  PhysicalConfiguration base;
  ASSERT_TRUE(GetPhysicalConfig(ctx, 0, &base).ok());
  // A fault inside the embedded format keeps its format code, as interleave 0 gives 35 here too,
  // whereas a disabled format in an enabled configuration has the separate code 62.
  const struct {
    const char* what;
    std::function<void(PhysicalConfiguration&)> change;
    int code;
  } cases[] = {
      {"built-in", [](PhysicalConfiguration&) {}, 0},
      {"enabled", [](PhysicalConfiguration& c) { c.enabled = -1; }, 50},
      {"source", [](PhysicalConfiguration& c) { c.formatSource = 2; }, 51},
      {"number", [](PhysicalConfiguration& c) { c.formatNumber = 6; }, 52},
      {"errors", [](PhysicalConfiguration& c) { c.errorCount = 126; }, 53},
      {"cylinder flag", [](PhysicalConfiguration& c) { c.additionalCylinder = 2; }, 68},
      {"error sectors", [](PhysicalConfiguration& c) { c.errorSectorCount = 126; }, 69},
      {"sectors without cylinder", [](PhysicalConfiguration& c) { c.errorSectorCount = 3; }, 70},
      {"identifier", [](PhysicalConfiguration& c) { c.identifier = 6; }, 54},
      {"type", [](PhysicalConfiguration& c) { c.type = 2; }, 55},
      {"built-in user type", [](PhysicalConfiguration& c) { c.type = 0; }, 56},
      {"half none", [](PhysicalConfiguration& c) { c.identifier = -1; }, 57},
      {"name", [](PhysicalConfiguration& c) { c.name = "\x7f"; }, 58},
      {"error entry", [](PhysicalConfiguration& c) { c.errorCount = 1; }, 59},
      {"error sector 0",
       [](PhysicalConfiguration& c) { c.additionalCylinder = 1; c.errorSectorCount = 1; }, 71},
      {"error sector max",
       [](PhysicalConfiguration& c) {
         c.additionalCylinder = 1;
         c.errorSectorCount = 2;
         // This is 2^24 - 1, the largest sector accepted, so the expected 71 comes from the entry
         // after it.
         c.errorSectors[0] = 16777215;
         c.errorSectors[1] = 16777216;
       },
       71},
      {"format", [](PhysicalConfiguration& c) { c.format.interleave = 0; }, 35},
      {"disabled format", [](PhysicalConfiguration& c) { c.format.enabled = 0; }, 62},
  };
  for (const auto& c : cases) {
    PhysicalConfiguration config = base;
    c.change(config);
    EXPECT_EQ(ConfigCode(config), c.code) << c.what;
  }
  PhysicalConfiguration config = base;
  config.additionalCylinder = 1;
  config.errorSectorCount = 2;
  // The field text counts entries from 0, so the bad 0 in second place is reported as #1.
  config.errorSectors = {5, 0};
  int code = 0;
  std::string field, reason;
  ValidatePhysicalConfiguration(ctx, config, -1, -1, -1, &code, &field, &reason);
  EXPECT_EQ(field, "Error Sector #1");
  EXPECT_EQ(reason, "invalid");
  config = base;
  config.enabled = 0;
  // The disabled configuration has identifier 0, so naming 0 in one of the three roles gives the
  // code of that role; naming 1 in all three leaves it valid.
  EXPECT_EQ(ConfigCode(config, 0), 60);
  EXPECT_EQ(ConfigCode(config, -1, 0), 64);
  EXPECT_EQ(ConfigCode(config, -1, -1, 0), 65);
  EXPECT_EQ(ConfigCode(config, 1, 1, 1), 0);
}

TEST_F(PhysicalFormatsTest, BankCountIsTheDerivedCountAndDrivesTheDefaultChecks) {
  PhysicalConfiguration big, small;
  ASSERT_TRUE(GetPhysicalConfig(ctx, 0, &big).ok());
  ASSERT_TRUE(GetPhysicalConfig(ctx, 1, &small).ok());
  int banks = -1;
  // Banks of 485888 bytes fill what remains after 75264 bytes: 612 x 4 x 18 x 512 = 22560768 bytes
  // leave room for 46 banks, and with half the tracks 11280384 bytes leave room for 23.
  ASSERT_TRUE(GetConfigurationBankCount(ctx, big, &banks).ok());
  EXPECT_EQ(banks, 46);
  ASSERT_TRUE(GetConfigurationBankCount(ctx, small, &banks).ok());
  EXPECT_EQ(banks, 23);
  // 75264 + 23 x 485888 + 4 x 512 bytes with five defects: 22 banks, which
  // no 23-bank default may use.
  PhysicalConfiguration tight = small;
  tight.format.cylinders = 99; // 99 x 6 x 37 sectors = 75264 + 23 x 485888 + 4 x 512 bytes
  tight.format.tracks = 6;
  tight.format.sectors = 37;
  tight.format.rawTrackSize = 21000;
  tight.errorCount = 5;
  // Five defects on different cylinders exceed the 4 spare sectors, which costs the 23rd bank.
  for (int i = 0; i < 5; ++i) tight.errorLog[static_cast<std::size_t>(i)] = {1, 1 + i, 0, 100};
  ASSERT_TRUE(GetConfigurationBankCount(ctx, tight, &banks).ok());
  EXPECT_EQ(banks, 22);
  EXPECT_EQ(ConfigCode(tight, -1, tight.identifier, -1), 66);
  EXPECT_EQ(ConfigCode(small, -1, -1, small.identifier), 67);
  EXPECT_EQ(ConfigCode(small, -1, small.identifier, -1), 0);
  PhysicalFormat f = UserFormat();
  // 10 x 4 x 18 x 512 = 368640 bytes is less than a single bank, so the format suits neither
  // default role.
  f.cylinders = 10;
  EXPECT_EQ(FormatCode(1, f, f.identifier, -1), 31);
  EXPECT_EQ(FormatCode(1, f, -1, f.identifier), 32);
  PhysicalConfiguration unusable = small;
  unusable.format.sectorSize = 0;
  // A sector size of 0 has to fail, and banks, still 22 from above, must be set to 0.
  EXPECT_FALSE(GetConfigurationBankCount(ctx, unusable, &banks).ok());
  EXPECT_EQ(banks, 0);
}

TEST_F(PhysicalFormatsTest, ErrorLogEntriesAndSectors) {
  // The first field must be 0 or 1, and the others may reach 999, 9 and 99999. An entry marked 1
  // with 0 in both the second and third fields is refused, while a 1 in the third makes it valid.
  const struct { ErrorLogEntry entry; int valid; } cases[] = {
      {{1, 0, 0, 10}, 0},  {{1, 0, 1, 10}, 1},  {{0, 3, 0, 0}, 1},     {{2, 3, 0, 0}, 0},
      {{1, 999, 9, 99999}, 1}, {{1, 1000, 0, 0}, 0}, {{1, 1, 10, 0}, 0}, {{1, 1, 0, 100000}, 0},
      {{1, -1, 2, 0}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidateErrorLogEntry(ctx, c.entry), c.valid);
  EXPECT_EQ(ValidateErrorSector(ctx, 0), 0);
  EXPECT_EQ(ValidateErrorSector(ctx, 1), 1);
  EXPECT_EQ(ValidateErrorSector(ctx, 16777215), 1);
  EXPECT_EQ(ValidateErrorSector(ctx, 16777216), 0);
}

TEST_F(PhysicalFormatsTest, DefectAddresses) {
  const PhysicalFormat f = BuiltIn20();
  // Entries 0 and 1 lie on cylinder 1, track 0, which starts at 4 x 18 x 512 = 36864. Offset 10 is
  // where the header ends, so it falls in sector 0; (700 - 10) / 566 rounds down to 1 and gives
  // 36864 + 512 = 37376. Location mode 1 stays at the track start, and numbering 1 moves entry 1
  // to 39936, six sectors in. Entry 2 is marked 0 and yields address 0.
  ErrorLog log{};
  log[0] = {1, 1, 0, 10};
  log[1] = {1, 1, 0, 700};
  log[2] = {0, 1, 0, 700};
  const struct { int estimation; int logical; int index; std::int64_t address; } cases[] = {
      {0, 0, 0, 36864}, {0, 0, 1, 37376}, {1, 0, 1, 36864}, {1, 0, 0, 36864},
      {0, 1, 1, 39936}, {0, 0, 2, 0},
  };
  for (const auto& c : cases) {
    Prefs().BadSectorLocationMode = c.estimation;
    PrefTables().BadSectorNumbering = {c.logical, 0, 0};
    std::int64_t address = -1;
    EXPECT_TRUE(ComputeDefectAddress(ctx, 0, f, log, 3, c.index, &address).ok());
    EXPECT_EQ(address, c.address) << c.index << " " << c.estimation << " " << c.logical;
  }
  // The logical rule of class 0 does not reach class 1.
  std::int64_t address = 0;
  ComputeDefectAddress(ctx, 1, f, log, 3, 1, &address);
  EXPECT_EQ(address, 37376);
  // The bound is the count of 3 passed in, not the length of the array, so index 3 is already
  // refused.
  EXPECT_EQ(ComputeDefectAddress(ctx, 0, f, log, 3, 3, &address).code, 2516);
  EXPECT_EQ(ComputeDefectAddress(ctx, 0, f, log, 3, -1, &address).code, 2516);
  PhysicalFormat disabled = f;
  disabled.enabled = 0;
  const ResultRecord r = ComputeDefectAddress(ctx, 0, disabled, log, 3, 0, &address);
  EXPECT_EQ(r.code, 2385);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(address, 0);
}

TEST_F(PhysicalFormatsTest, ErrorListComparison) {
  ErrorLog a{}, b{};
  a[0] = {1, 2, 0, 10};
  a[1] = {1, 3, 1, 20};
  b[0] = {1, 3, 1, 20};
  // Slot 5 lies beyond the count of 2, so in mode 0 the count says how many entries are in use,
  // not where they are. Mode 1 also requires the same order.
  b[5] = {1, 2, 0, 10};
  EXPECT_EQ(CompareErrorLists(ctx, 0, 2, a, 2, b), 1);
  EXPECT_EQ(CompareErrorLists(ctx, 1, 2, a, 2, b), 0);
  EXPECT_EQ(CompareErrorLists(ctx, 1, 2, a, 2, a), 1);
  EXPECT_EQ(CompareErrorLists(ctx, 0, 2, a, 1, b), 0);
  // Each entry matches once.
  ErrorLog twice{};
  twice[0] = twice[1] = {1, 2, 0, 10};
  EXPECT_EQ(CompareErrorLists(ctx, 0, 2, twice, 2, a), 0);
  // More entries claimed than the list holds in use.
  EXPECT_EQ(CompareErrorLists(ctx, 0, 3, a, 3, a), 0);
  // The fourth field ranks above the third: 0 against 1 decides before 5 against 0 is looked at.
  ErrorLogEntry low{0, 0, 5, 0}, high{0, 0, 0, 1};
  EXPECT_EQ(CompareDefectAddresses(low, high), -1);
  EXPECT_EQ(CompareDefectAddresses(high, low), 1);
  EXPECT_EQ(CompareDefectAddresses(low, low), 0);
  // As a signed number 0xFFFFFFFF would be -1 and sort below 1.
  EXPECT_EQ(CompareU32(0xFFFFFFFFu, 1), 1);
  EXPECT_EQ(CompareU32(1, 2), -1);
}

TEST_F(PhysicalFormatsTest, StoringSlots) {
  // A configuration that is invalid is refused and the slot kept.
  PhysicalConfiguration bad;
  InitPhysicalConfiguration(ctx, 2, &bad);
  bad.enabled = 5;
  EXPECT_EQ(SetPhysicalConfig(ctx, 2, bad).code, 2430);
  EXPECT_EQ(PrefTables().PhysicalConfigurations[2].enabled, 0);
  // A disabled format that a default format names is refused.
  PhysicalFormat f5;
  GetPhysicalFormat(ctx, 5, &f5);
  f5.enabled = 0;
  EXPECT_EQ(SetPhysicalFormat(ctx, 5, f5, -1).code, 2424);
  EXPECT_EQ(PrefTables().PhysicalFormats[5].enabled, 1);

  // A user format followed by a configuration with defects that is a default.
  PhysicalFormat own = UserFormat();
  ASSERT_TRUE(SetPhysicalFormat(ctx, 0, own, -1).ok());
  PhysicalConfiguration c;
  // The configuration refers back to format 0 through its source and number, which ties it to the
  // later stores of that format. Identifier and type are then set to match user slot 2, since
  // validation checks both.
  MakeConfigurationFromFormat(ctx, own, &c);
  EXPECT_EQ(c.formatSource, 0);
  EXPECT_EQ(c.formatNumber, 0);
  c.identifier = 2;
  c.type = 0;
  c.name = "Test";
  c.errorCount = 1;
  c.errorLog[0] = {1, 5, 1, 700};
  ASSERT_TRUE(SetPhysicalConfig(ctx, 2, c).ok());
  DefaultConfig23Banks() = 2;
  // A header of 20 still fits, as 10188 + 20 stays below 10416, so the store succeeds and renews
  // the copy inside configuration 2.
  own.rawTrackHeaderSize = 20;
  ASSERT_TRUE(SetPhysicalFormat(ctx, 0, own, -1).ok());
  EXPECT_EQ(PrefTables().PhysicalConfigurations[2].format.rawTrackHeaderSize, 20);
  own.enabled = 0;
  int code = 0;
  // Validation reports 17 for disabling a format whose configuration is a default, yet the store
  // below goes through: it disables configuration 2 along with its copy and puts the default back
  // to the built-in one.
  ValidatePhysicalFormat(ctx, 1, own, -1, -1, -1, -1, &code, nullptr, nullptr);
  EXPECT_EQ(code, 17);
  ASSERT_TRUE(SetPhysicalFormat(ctx, 0, own, -1).ok());
  EXPECT_EQ(PrefTables().PhysicalConfigurations[2].enabled, 0);
  EXPECT_EQ(PrefTables().PhysicalConfigurations[2].format.enabled, 0);
  EXPECT_EQ(DefaultConfig23Banks(), BuiltInConfig23Banks);
  // The exempt configuration is left alone.
  own.enabled = 1;
  ASSERT_TRUE(SetPhysicalFormat(ctx, 0, own, 2).ok());
  EXPECT_EQ(PrefTables().PhysicalConfigurations[2].format.enabled, 0);
}

TEST_F(PhysicalFormatsTest, FixedValuesAndFlags) {
  const HardDiskPreferences hd = GetHardDiskPreferences(ctx);
  EXPECT_EQ(hd.smallSlots, 23);
  EXPECT_EQ(hd.largeSlots, 46);
  EXPECT_EQ(hd.emptyBelow23, 5);
  EXPECT_EQ(hd.emptyFrom23, 5);
  EXPECT_EQ(hd.fifth, 0);
  EXPECT_EQ(GetEiiImageClassFlag(ctx, kImageTypeEmuIIHardDisk), 1);
  // This cell governs the hard disk; the hard disk image keeps its 1.
  PrefTables().BadSectorDataIncluded[0][0] = 0;
  EXPECT_EQ(GetEiiImageClassFlag(ctx, kImageTypeEmuIIHardDisk), 0);
  EXPECT_EQ(GetEiiImageClassFlag(ctx, kImageTypeEmuIIHardDiskImage), 1);
  PrefTables().BadSectorNumbering = {0, 1, 0};
  EXPECT_EQ(GetBadSectorLocationRule(ctx, 1), 1);
  // Class 7 has no entry among the three numbering values and gives 0.
  EXPECT_EQ(GetBadSectorLocationRule(ctx, 7), 0);
  EXPECT_EQ(GetBadSectorEstimationMode(ctx), 0);
  // Index 4 has the default 9216, which is 18 sectors x 512, the track size of the 20 MB format.
  const struct { int index, maximum, def; } limits[] = {
      {0, 1000, 612}, {1, 10, 4}, {3, 512, 512}, {4, 100000, 9216}, {6, 100000, 29}, {7, 100000, 571}, {8, 1000, 2}};
  for (const auto& l : limits) {
    PreferenceValueLimits found{.minimum = -1, .maximum = -1, .defaultValue = -1};
    GetPhysicalFormatFieldLimits(ctx, l.index, found);
    EXPECT_EQ(found.minimum, 0);
    EXPECT_EQ(found.maximum, l.maximum);
    EXPECT_EQ(found.defaultValue, l.def);
  }
  PreferenceValueLimits untouched{.minimum = 77, .maximum = 77, .defaultValue = 77};
  GetPhysicalFormatFieldLimits(ctx, 9, untouched);
  EXPECT_EQ(untouched.minimum, 77);
  EXPECT_EQ(untouched.maximum, 77);
  EXPECT_EQ(untouched.defaultValue, 77);
}

} // namespace
} // namespace qorv
