#include "process/generation_targets.h"

#include <gtest/gtest.h>

#include <optional>

#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "prefs/physical_formats.h"
#include "settings/preferences.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "process/generation_run.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class GenerationTargetsTest : public flowtest::FlowTest {
protected:
  int depth = 0;
};

TEST_F(GenerationTargetsTest, APreparationPassesEveryStepWithoutAScreenAndTargetsTemp) {
  SetTypeFolder(ctx, kImageTypeTemporary, 0, "P:\\QORV\\Temp\\");
  GenerationCountTable counts{};
  counts[kSamplerEmaxII] = {1, 0, 0, 1};
  RunTargetSpecs specs;
  int types = -1, state = -1;
  AutomationFlags automation{.targetLocations = 0, .partialFiles = 0, .problems = 0};
  GenerationTargetRequest request;
  request.preparation = 1;
  request.selectedCount = 1;
  EventObject* after =
      SelectTargetFileDiskType(ctx, nullptr, &depth, request, counts, specs, &types, &automation, &state);
  EXPECT_EQ(after, nullptr);
  EXPECT_EQ(depth, 0);
  ASSERT_EQ(state, 1);
  EXPECT_EQ(types, 1);
  ASSERT_EQ(specs.size(), static_cast<std::size_t>(kRunSamplerTypes));
  const TargetImageSpec& s = specs[kSamplerEmaxII];
  EXPECT_EQ(s.format.samplerType, kSamplerEmaxII);
  EXPECT_EQ(s.location.slot, -2);
  EXPECT_EQ(s.location.status, 1);
  if (s.format.objectKind != 2 && s.format.objectKind != 3 && s.format.objectKind != 4) {
    EXPECT_EQ(s.location.fullPath, "P:\\QORV\\Temp\\") << "file targets of a preparation go to Temp";
  }
  EXPECT_EQ(s.physicalConfig, -1);
  EXPECT_TRUE(console.Lines().empty() || console.Dump().find("SELECT") == std::string::npos) << console.Dump();
}

TEST_F(GenerationTargetsTest, AFixedTargetShowsNoTypeMenuAndTheSpecTakesIt) {
  GenerationCountTable counts{};
  counts[kSamplerEmaxII] = {1, 0, 0, 1};
  RunTargetSpecs specs;
  int types = -1, state = -1;
  AutomationFlags automation{.targetLocations = 1, .partialFiles = 1, .problems = 1};
  GenerationTargetRequest request;
  request.preparation = 1;
  request.fixedTarget = 1;
  request.fixedImageType = kImageTypeEmaxIIBank;
  request.fixedObjectKind = 0;
  (void)SelectTargetFileDiskType(ctx, nullptr, &depth, request, counts, specs, &types, &automation, &state);
  ASSERT_EQ(state, 1);
  EXPECT_EQ(specs[kSamplerEmaxII].format.imageType, kImageTypeEmaxIIBank);
  EXPECT_EQ(specs[kSamplerEmaxII].format.objectKind, 0);
}

// The folder screen of a target has one title line that names the family.
TEST_F(GenerationTargetsTest, TheTargetFolderScreenHasOneTitleLine) {
  Prefs().ReviewCopyConversion = 0;
  Prefs().ReviewOs = 0;
  Prefs().ShowUsePreferencesScreen = 0;
  Prefs().ReviewAutomation = 0;
  GenerationCountTable counts{};
  counts[kSamplerEmaxII] = {1, 0, 0, 1};
  RunTargetSpecs specs;
  int types = -1, state = -1;
  AutomationFlags automation{.targetLocations = 1, .partialFiles = 0, .problems = 0};
  GenerationTargetRequest request;
  request.fixedTarget = 1;
  request.fixedImageType = kImageTypeEmaxIIBank;
  request.fixedObjectKind = 0;
  keys.Clear();
  std::string shown;
  EventObject* top = PushEventObject(ctx, nullptr, &depth, 273);
  try {
    (void)SelectTargetFileDiskType(ctx, top, &depth, request, counts, specs, &types, &automation, &state);
  } catch (const plat::testing::ScriptExhausted& e) {
    shown = e.screen();
  }
  FreeEventObjectChain(ctx, top);
  ASSERT_NE(shown.find("SELECT TARGET FOLDER FOR"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("LOCATION"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(" - "), std::string::npos) << shown;
}

TEST_F(GenerationTargetsTest, WithoutAConstructionScreenTheRunStopsQuietly) {
  int state = -1;
  EventObject* after = RunGenerationProcess(ctx, nullptr, &depth, {}, &state);
  EXPECT_EQ(after, nullptr);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(depth, 0);
}

// ESC on a preference screen goes back to the one shown before it, not past it.
TEST_F(GenerationTargetsTest, EscOnALoopScreenGoesBackToTheOneBefore) {
  Prefs().ReviewCopyConversion = 1;
  Prefs().ReviewAutomation = 0;
  Prefs().ConvertLoopsTo = 1;
  GenerationCountTable counts{};
  counts[kSamplerEmaxII] = {1, 0, 0, 1};
  RunTargetSpecs specs;
  int types = -1, state = -1;
  AutomationFlags automation{.targetLocations = 1, .partialFiles = 1, .problems = 1};
  GenerationTargetRequest request;
  request.selectedCount = 1;
  request.fixedTarget = 1;
  request.fixedImageType = kImageTypeEmaxIIBank;
  request.fixedObjectKind = 0;
  request.loopSummary = 2; // more than one loop kind: the loop screens and the priority
  keys.Type("\r\x1b\x1b"); // the loop screen, ESC on the priority, ESC on the loop screen again
  (void)SelectTargetFileDiskType(ctx, nullptr, &depth, request, counts, specs, &types, &automation, &state);
  EXPECT_EQ(state, 0) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u) << "the loop screen was shown again: " << console.Dump();
  EXPECT_EQ(depth, 0);
}

// Generated banks for Emulator II floppy images that get an Emulator II
// hard-disk system from the OS folder.
class GenerationEiiOsTest : public GenerationTargetsTest {
protected:
  std::optional<plat::testing::TempDrive> drive; // made after the platform is reset
  GenerationCountTable counts{};
  RunTargetSpecs specs;
  int types = -1, state = -1;
  AutomationFlags automation{.targetLocations = 1, .partialFiles = 0, .problems = 0}; // the target folder is asked
  GenerationTargetRequest request;
  int screensLeft = -1; // above the caller's screen

  void SetUp() override {
    GenerationTargetsTest::SetUp();
    drive.emplace('T');
    Prefs().ReviewCopyConversion = 0;
    Prefs().ReviewAutomation = 0;
    Prefs().ReviewOs = 0;
    Prefs().ShowUsePreferencesScreen = 0;
    Prefs().OsOnTargetFiles = 2; // stored when the target has no system yet
    Prefs().UseSourceOsConfig = 1;
    Prefs().AskPhysicalConfig = 1;
    DefaultHdosCopyConfig() = 3;
    // A hard-disk system: its name and the two marks of the hard-disk code.
    std::string os(72704, '\0');
    os.replace(544, 16, "HardDisk 20 R3.1");
    os.replace(2560, 4, "\x32\x87\x32\x8E");
    os.replace(3068, 4, "\x04\xFE\x05\x38");
    ASSERT_TRUE(drive->MakeHostFolder("Os"));
    ASSERT_TRUE(drive->MakeHostFolder("Images"));
    ASSERT_TRUE(drive->WriteHostFile("Os/HD31.E2O", os));
    SetTypeFolder(ctx, kImageTypeEmuIIOs, 0, drive->Win("Os\\").c_str());
    SetTypeFolder(ctx, kImageTypeEmuIIFloppyImage, 0, drive->Win("Images\\").c_str());
    counts[kSamplerEmulatorII] = {1, 0, 0, 1};
    request.selectedCount = 1;
    request.fixedTarget = 1;
    request.fixedImageType = kImageTypeEmuIIFloppyImage;
    request.fixedObjectKind = 1;
  }
  // Runs the dialogue; the text of a screen that asked for more keys than given.
  std::string Run() {
    EventObject* top = PushEventObject(ctx, nullptr, &depth, 273);
    std::string asked;
    try {
      (void)SelectTargetFileDiskType(ctx, top, &depth, request, counts, specs, &types, &automation, &state);
    } catch (const plat::testing::ScriptExhausted& e) {
      asked = e.screen();
    }
    screensLeft = depth - 1;
    FreeEventObjectChain(ctx, top);
    return asked;
  }
};

// The system chosen for the target decides its configuration: a hard-disk
// system on floppy images takes the default one unasked, and where the OS
// settings are asked the list says which system it is for and when it is
// stored.
TEST_F(GenerationEiiOsTest, TheChosenSystemDecidesThePhysicalConfiguration) {
  keys.Press(plat::Key::Down); // the system below the blank entry and the folder change
  keys.Press(plat::Key::Down);
  keys.Type(" \r\r");          // taken; the target folder as it is
  const std::string asked = Run();
  ASSERT_TRUE(asked.empty()) << asked;
  ASSERT_EQ(state, 1) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(console.Dump().find("PHYSICAL CONFIGURATION"), std::string::npos) << console.Dump();
  const TargetImageSpec& s = specs[kSamplerEmulatorII];
  EXPECT_EQ(s.format.osMode, 2);
  EXPECT_EQ(s.format.osStored, 1);
  EXPECT_EQ(s.os.name, "HardDisk 20 R3.1");
  EXPECT_EQ(s.physicalConfig, 3);
}

TEST_F(GenerationEiiOsTest, WithOsSettingsTheListNamesTheStoredSystem) {
  Prefs().ReviewOs = 1;
  keys.Type("\r");             // the OS settings as they are
  keys.Press(plat::Key::Down); // the system below the blank entry and the folder change
  keys.Press(plat::Key::Down);
  keys.Type(" \r");
  const std::string asked = Run();
  EXPECT_NE(asked.find("PLEASE SELECT A PHYSICAL CONFIGURATION FOR BEING SAVED ON"), std::string::npos) << asked;
  EXPECT_NE(asked.find("THE TARGET EMULATOR-II FLOPPY DISK IMAGE FILES"), std::string::npos) << asked;
  EXPECT_EQ(asked.find("IF QORV DETECTS"), std::string::npos) << "the system is no guess: " << asked;
  EXPECT_NE(asked.find("IF THEY DON'T CONTAIN AN OPERATING SYSTEM YET"), std::string::npos) << asked;
  EXPECT_NE(asked.find("Use Physical Configuration from Preselected Operating System"), std::string::npos) << asked;
}

// A configuration taken unasked is no stop on the way back: ESC on the
// target folder returns to the system's list.
TEST_F(GenerationEiiOsTest, EscOnTheTargetFolderGoesBackToTheSystemList) {
  keys.Press(plat::Key::Down);
  keys.Press(plat::Key::Down);
  keys.Type(" \r\x1b\x1b"); // the system taken; ESC on the folder, ESC on the list again
  const std::string asked = Run();
  ASSERT_TRUE(asked.empty()) << "asked again:\n" << asked;
  EXPECT_EQ(state, 0) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(screensLeft, 0);
}

} // namespace
} // namespace qorv
