/*
 * Checks which settings ResetPreferences restores for a given group number and which it must leave
 * alone. A test first calls Disturb to move the state away from its defaults, resets one group,
 * and then tells restored values from kept ones by comparing with what Disturb wrote. Most of that
 * state is process-wide and reached through Prefs, FolderPrefs, PrefTables and ScreenPrefs, while
 * the port table belongs to the fixture and is passed in. The fixture therefore clears the process
 * state before and after each test.
 */
#include "prefs/reset_groups.h"

#include <vector>

#include <gtest/gtest.h>

#include "prefs/working_folders.h"
#include "app/process_state.h"
#include "platform/paths.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "prefs/config_file.h"
#include "prefs/port_settings.h"
#include "prefs/preference_catalogue.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"
#include "screen/screen_header.h"

namespace qorv {
namespace {

class ResetGroupsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    drive_ = std::make_unique<plat::testing::TempDrive>('P');
    drive_->MakeHostFolder("qorv");
    // The default folders expected below start with P:\qorv\, so the current directory has to be
    // in place before a test resets anything.
    ASSERT_TRUE(plat::SetCurrentDirectoryA("P:\\qorv"));
  }
  void TearDown() override {
    ResetProcessStateForTest();
    drive_.reset();
  }

  // Everything away from its default.
  void Disturb() {
    // A value goes to its maximum, or to its minimum when the maximum is already the default.
    // UndoBufferSize, for example, becomes 99, while a value whose minimum and maximum are equal
    // cannot be moved at all.
    for (const PreferenceInfo& info : GetPreferenceCatalogue())
      SetPreferenceValue(info, info.maximum != info.defaultValue ? info.maximum : info.minimum);
    for (std::string& f : FolderPrefs().typeFolders) f = "X:\\elsewhere\\";
    for (std::string& f : FolderPrefs().extraFolders) f = "X:\\elsewhere\\";
    for (DeviceRecord& d : FolderPrefs().defaultDevices) d.path = "\\\\.\\X:";
    PreferenceTables& t = PrefTables();
    t.SiblingCopyTarget.fill(29);
    t.SiblingCopyMode.fill(2);
    t.FileNameDisplay.MaxSize = 77;
    t.DefaultExtensionIndex.fill(5);
    t.LoopSelection.fill(1);
    t.AlwaysAskPort.fill(1);
    ScreenPrefs().ScreenViewState.fill(4);
    // The -7 and 99 act as markers: a port entry that still shows them after a reset was not
    // touched by that group.
    for (PortSettings& e : ports) {
      e.portNumber = 99;
      e.settings.fill(-7);
    }
  }

  // The state a group reset may change, as bytes: the file image of it plus
  // the values the file does not hold.
  std::vector<std::uint8_t> Snapshot() {
    // The 0xFF fill gives bytes that the encoder leaves unwritten the same value in two snapshots,
    // so they cannot cause a false difference.
    std::vector<std::uint8_t> image(kConfigImageSize, 0xFF);
    EncodeConfigFields(ctx, 2, FolderPrefs().defaultDevices, ports, image.data());
    for (const PreferenceInfo& info : GetPreferenceCatalogue()) {
      const int v = GetPreferenceValue(info);
      for (int b = 0; b < 4; ++b) image.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    }
    for (const DeviceRecord& d : FolderPrefs().defaultDevices) image.insert(image.end(), d.path.begin(), d.path.end());
    return image;
  }

  CallContext ctx;
  PortSettingsTable ports;
  std::unique_ptr<plat::testing::TempDrive> drive_;
};

TEST_F(ResetGroupsTest, FullResetGivesEveryDefault) {
  Disturb();
  ResetPreferences(ctx, 0, ports);
  for (const PreferenceInfo& info : GetPreferenceCatalogue()) {
    // Values in kPrefGroupNone belong to no group, so a full reset is not required to bring them
    // to their default.
    if (info.group == kPrefGroupNone) continue;
    EXPECT_EQ(GetPreferenceValue(info), GetPreferenceDefault(ctx, info)) << info.name;
  }
  EXPECT_EQ(FolderPrefs().typeFolders[7], "P:\\qorv\\Wav\\");
  EXPECT_EQ(FolderPrefs().extraFolders[0], "P:\\qorv\\");
  EXPECT_EQ(FolderPrefs().defaultDevices[7].path, "\\\\.\\P:");
  EXPECT_EQ(PrefTables().FileNameDisplay.MaxSize, DefaultFileNameDisplay().MaxSize);
  EXPECT_EQ(ScreenPrefs().ScreenViewState[3], 0);
  EXPECT_EQ(ports[0].settings[0], 500000);
  EXPECT_EQ(ports[6].settings[1], 32);
  EXPECT_EQ(ports[20].settings[0], -7); // unused entries belong to neither class
  EXPECT_EQ(PrefTables().AlwaysAskPort[2], 0);
  EXPECT_EQ(PrefTables().AlwaysAskPort[5], 1); // no group resets it
}

TEST_F(ResetGroupsTest, GroupNineKeepsTheLocationsAndTheFixedValues) {
  Disturb();
  ResetPreferences(ctx, 9, ports);
  EXPECT_EQ(FolderPrefs().typeFolders[7], "X:\\elsewhere\\");
  EXPECT_EQ(FolderPrefs().extraFolders[2], "X:\\elsewhere\\");
  EXPECT_EQ(FolderPrefs().defaultDevices[2].path, "\\\\.\\X:");
  EXPECT_EQ(Prefs().EditHistorySize, 20); // its only value
  EXPECT_EQ(Prefs().EiiHdConstant1, 23);
  EXPECT_EQ(Prefs().EiiHardDiskParamB, 6);
  EXPECT_EQ(Prefs().CursorStyleInitialised, 1);
  // Disturb had put 99 here, so unlike EditHistorySize this value shows that the group really
  // writes.
  EXPECT_EQ(Prefs().UndoBufferSize, 10);
  EXPECT_EQ(Prefs().AudioCacheSize, 128);
  EXPECT_EQ(PrefTables().DefaultExtensionIndex[3], 0);
}

TEST_F(ResetGroupsTest, GroupOneOnlyLocations) {
  Disturb();
  ResetPreferences(ctx, 1, ports);
  EXPECT_EQ(FolderPrefs().typeFolders[0], "P:\\qorv\\Images\\");
  // Still the value from Disturb; group 1 moves folders but no ordinary preference.
  EXPECT_EQ(Prefs().UndoBufferSize, 99);
  EXPECT_EQ(PrefTables().DefaultExtensionIndex[3], 5);
  EXPECT_EQ(ports[0].portNumber, 99);
}

TEST_F(ResetGroupsTest, GroupFourSiblingTargets) {
  Disturb();
  ResetPreferences(ctx, 4, ports);
  // A default-constructed PreferenceTables supplies the expected table, so this test follows a
  // change of the defaults.
  const PreferenceTables defaults;
  EXPECT_EQ(PrefTables().SiblingCopyTarget, defaults.SiblingCopyTarget);
  EXPECT_EQ(PrefTables().LoopSelection[0], 255);
  EXPECT_EQ(Prefs().ScreenLineCount, 96); // look and feel untouched
}

TEST_F(ResetGroupsTest, PortClassesApart) {
  Disturb();
  ResetPreferences(ctx, 6, ports);
  EXPECT_EQ(ports[6].settings[1], -7);
  EXPECT_EQ(ports[1].settings[2], 25);
  EXPECT_EQ(PrefTables().AlwaysAskPort[0], 0);
  EXPECT_EQ(PrefTables().AlwaysAskPort[2], 1);
  // The first half restored ports[1] and AlwaysAskPort[0]. They need their markers back, or the
  // second half could not show that group 10 leaves them alone.
  Disturb();
  ResetPreferences(ctx, 10, ports);
  EXPECT_EQ(ports[6].settings[1], 32);
  EXPECT_EQ(ports[1].settings[2], -7);
  EXPECT_EQ(PrefTables().AlwaysAskPort[2], 0);
  EXPECT_EQ(PrefTables().AlwaysAskPort[0], 1);
}

TEST_F(ResetGroupsTest, UnknownGroupsChangeNothing) {
  Disturb();
  const std::vector<std::uint8_t> before = Snapshot();
  // -1 and 11 are the neighbours of 0 and 10, the lowest and highest groups used in these tests.
  // One snapshot serves all three calls because none may change anything.
  for (int group : {-1, 11, 1000}) {
    ResetPreferences(ctx, group, ports);
    EXPECT_EQ(Snapshot(), before) << group;
  }
}

} // namespace
} // namespace qorv
