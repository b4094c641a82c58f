#include "catalogue/sampler_types.h"
#include "process/target_walk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/stand_in_answers.h"
#include "catalogue/image_types.h"
#include "diskops/image_file_writing.h"
#include "os/os_fixture.h"
#include "os/os_transfer.h"
#include "platform/base.h"
#include "platform/raw_device.h"
#include "platform/testing/temp_drive.h"
#include "prefs/default_folders.h"
#include "prefs/physical_formats.h"
#include "prefs/working_folders.h"
#include "screen/flow_test_support.h"
#include "settings/preferences.h"
#include "support/drive_images.h"

namespace qorv {
namespace {

// The walk in BATCH mode: nothing asked, the stored preferences apply, and
// only the target folder could be chosen (automatic here).
class TargetWalkTest : public flowtest::FlowTest {
protected:
  SourceSamplerTable table{};
  RunTargetSpecs specs;
  int locations = 0, partial = 0, conflicts = 0, direction = -1;
  std::vector<OsInfo> osList;
  int osCount = -1, temporary = -1;
  TargetChoice target; // the run's
  TargetWalkRequest request;
  EventObject* screen = nullptr;
  int depth = 0;

  void SetUp() override {
    FlowTest::SetUp();
    Prefs().ReviewCopyConversion = 0;
    Prefs().ReviewAutomation = 0;
    Prefs().ReviewOs = 0;
    Prefs().OsOnTargetDisks = 1; // no operating system is added
    Prefs().OsFromFolder = 1;
    specs.assign(kRunSamplerTypes, TargetImageSpec{});
    for (int t = 0; t < kRunSamplerTypes; ++t) InitTargetImageSpec(ctx, SamplerType{t}, &specs[static_cast<std::size_t>(t)]);
    request.target = &target;
    request.sourceLocation.imageType = kImageTypeEmaxIFloppyImage;
    screen = PushEventObject(ctx, nullptr, &depth, 273);
  }
  void TearDown() override {
    FreeEventObjectChain(ctx, screen);
    FlowTest::TearDown();
  }
  void Items(SamplerType samplerType, int count) { table[static_cast<std::size_t>(samplerType)].itemCount = count; }

  EventObject* Walk() {
    TargetWalkRecords records;
    records.table = &table;
    records.specs = &specs;
    records.locations = &locations;
    records.partialFiles = &partial;
    records.conflicts = &conflicts;
    records.osList = &osList;
    records.osCount = &osCount;
    records.temporaryOs = &temporary;
    records.direction = &direction;
    return DetermineTargetImageType(ctx, screen, &depth, request, records);
  }
};

TEST_F(TargetWalkTest, EmaxBanksCopiedToTheAffiliatedFloppyImagesKeepTheirModels) {
  Items(kSamplerEmaxI, 1);
  Items(kSamplerEmaxII, 2);
  target = ResolveTargetChoice(ctx, kImageTypeEmaxIFloppyImage, kSamplerNone, 1);
  Walk();
  ASSERT_EQ(direction, 1);
  EXPECT_EQ(table[0].convert, 0);
  EXPECT_EQ(table[1].convert, 0);
  EXPECT_EQ(table[0].targetSamplerType, 0);
  EXPECT_EQ(table[1].targetSamplerType, 1);
  EXPECT_EQ(specs[0].format.imageType, kImageTypeEmaxIFloppyImage);
  EXPECT_EQ(specs[1].format.imageType, kImageTypeEmaxIIFloppyImage);
}

TEST_F(TargetWalkTest, TheDecisionTableOfConversions) {
  struct Case {
    SamplerType source, requested;
    int sameFlag, convert, target;
  } cases[] = {
      // another family is converted
      {kSamplerEmaxI, kSamplerSoundFont, 0, 1, kSamplerSoundFont},
      // SoundFont 2 items are never converted to themselves
      {kSamplerSoundFont, kSamplerSoundFont, 1, 0, kSamplerSoundFont},
      // the same type without the convert flag stays
      {kSamplerEmaxI, kSamplerEmaxI, 0, 0, kSamplerEmaxI},
      // and is converted with it
      {kSamplerEmaxI, kSamplerEmaxI, 1, 1, kSamplerEmaxI},
      // Emax II to Emax-I
      {kSamplerEmaxII, kSamplerEmaxI, 0, 1, kSamplerEmaxI},
  };
  for (const Case& c : cases) {
    table = SourceSamplerTable{};
    Items(c.source, 1);
    target.imageType = c.requested == kSamplerSoundFont ? kImageTypeSoundFontBank : kImageTypeEmaxIIBank;
    target.samplerType = c.requested;
    request.convertSameType = c.sameFlag;
    target.affiliated = 0;
    request.sourceLocation.imageType = c.source == kSamplerSoundFont ? kImageTypeSoundFontBank : kImageTypeEmaxIIEmx;
    Walk();
    ASSERT_EQ(direction, 1) << c.source << "->" << c.requested;
    EXPECT_EQ(table[static_cast<std::size_t>(c.source)].convert, c.convert) << c.source << "->" << c.requested;
    EXPECT_EQ(table[static_cast<std::size_t>(c.source)].targetSamplerType, c.target) << c.source << "->" << c.requested;
  }
}

TEST_F(TargetWalkTest, ACopyToTheSiblingModelsImageTypeKeepsTheSourceModel) {
  Items(kSamplerEmaxII, 1);
  target.imageType = kImageTypeEmaxIBank; // an Emax-I bank file
  target.samplerType = kSamplerNone;
  target.affiliated = 0;
  request.sourceLocation.imageType = kImageTypeEmaxIIBank;
  Walk();
  ASSERT_EQ(direction, 1);
  EXPECT_EQ(table[1].convert, 0) << "a copy converts nothing";
  EXPECT_EQ(table[1].targetSamplerType, 1) << "Emax II banks stay Emax II banks";
  EXPECT_EQ(specs[1].format.imageType, kImageTypeEmaxIBank) << "written as the asked image type";
}

TEST_F(TargetWalkTest, FileTargetsWithoutAnOperatingSystemAddNone) {
  Items(kSamplerEmaxI, 1);
  target.imageType = kImageTypeSoundFontBank;
  target.samplerType = kSamplerSoundFont;
  Prefs().AutomaticProcessingFlags = 7;
  Walk();
  ASSERT_EQ(direction, 1);
  EXPECT_EQ(specs[5].format.osMode, 1);
  EXPECT_EQ(specs[5].physicalConfig, -1);
  EXPECT_EQ(specs[5].format.imageType, kImageTypeSoundFontBank);
  EXPECT_EQ(Prefs().AutomaticProcessingFlags, 0) << "written when the walk ends forward";
}

TEST_F(TargetWalkTest, BackFromTheFirstShownScreenWritesNothing) {
  Items(kSamplerEmaxI, 1);
  target.imageType = kImageTypeSoundFontBank;
  target.samplerType = kSamplerSoundFont;
  Prefs().ReviewCopyConversion = 1;
  Prefs().ReviewAutomation = 1;
  Prefs().ReviewOs = 1;
  Prefs().AutomaticProcessingFlags = 6;
  keys.Type("\x1b");
  EXPECT_EQ(Walk(), screen);
  EXPECT_EQ(direction, 0);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(table[0].convert, 0) << "nothing is written back";
  EXPECT_EQ(Prefs().AutomaticProcessingFlags, 6) << "written only when the walk ends forward";
}

TEST_F(TargetWalkTest, ForwardBackAndForwardAgain) {
  Items(kSamplerEmaxI, 1);
  target.imageType = kImageTypeSoundFontBank;
  target.samplerType = kSamplerSoundFont;
  Prefs().ReviewCopyConversion = 1;
  Prefs().ReviewAutomation = 1;
  Prefs().ReviewOs = 1;
  Prefs().AutomaticProcessingFlags = 6;
  // Forward from the automation screen, back from the next one to it, then
  // forward through every screen to the end.
  keys.Type("\r\x1b");
  keys.Type(std::string(12, '\r'));
  EXPECT_EQ(Walk(), screen);
  EXPECT_EQ(direction, 1);
  // Back from the second screen skipped none that was shown; five screens in all.
  EXPECT_EQ(keys.Remaining(), 7u);
  EXPECT_EQ(Prefs().AutomaticProcessingFlags, 0) << "the automation screen's answer, written going forward";
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(table[0].convert, 1) << "the Emax-I items are converted";
  EXPECT_EQ(table[0].targetSamplerType, 5);
}

TEST_F(TargetWalkTest, AnImageTypeWithoutInformationStopsBeforeAnyScreen) {
  Items(kSamplerEmaxI, 1);
  target.imageType = ImageType{9999}; // no such image type
  target.samplerType = kSamplerSoundFont;
  Prefs().AutomaticProcessingFlags = 6;
  keys.Type("x");
  bool ended = false;
  try {
    Walk();
  } catch (const plat::ProcessExit& e) {
    ended = e.status == 99;
  }
  EXPECT_TRUE(ended) << "a fatal result ends the program";
  EXPECT_TRUE(console.Dump().find("Errorcode") != std::string::npos) << console.Dump();
  if (screen->child != nullptr) FreeEventObjectChain(ctx, screen->child);
  screen->child = nullptr;
  EXPECT_EQ(table[0].convert, 0) << "nothing is written back";
  EXPECT_EQ(Prefs().AutomaticProcessingFlags, 6);
}

// The automation screen asks about related partial files also for copies to
// a type whose banks can come in parts.
TEST_F(TargetWalkTest, PartialFilesAreAskedForCopiesToATypeThatHoldsParts) {
  struct Case {
    ImageType targetImageType;
    bool asked;
  } cases[] = {{kImageTypeEmaxIIFloppyImage, true}, {kImageTypeEmaxIFloppyImage, false}};
  for (const Case& c : cases) {
    table = SourceSamplerTable{};
    Items(kSamplerEmaxII, 1);
    table[1].partialFiles = 1;
    target.imageType = c.targetImageType;
    target.samplerType = kSamplerNone;
    target.affiliated = 0;
    request.sourceLocation.imageType = kImageTypeEmaxIIEmx;
    Prefs().ReviewAutomation = 1;
    keys.Clear();
    keys.Type("\x1b");
    Walk();
    EXPECT_EQ(console.Dump().find("RELATED PARTIAL FILES") != std::string::npos, c.asked)
        << c.targetImageType << console.Dump();
  }
}

// The SP-12 layer screen stores its answers in the SP-12 layer preferences,
// and the SP-12 target takes them from there, not from the Emulator I's.
TEST_F(TargetWalkTest, AnSp12TargetTakesTheSp12LayerPreferences) {
  Items(kSamplerEmaxII, 1);
  target.imageType = kImageTypeSp12SoundBank;
  target.samplerType = kSamplerSp12;
  request.sourceLocation.imageType = kImageTypeEmaxIIEmx;
  Prefs().ReviewCopyConversion = 1;
  Prefs().SoundAssignmentB = 5;
  Prefs().SoundAssignmentMode = 0;
  Prefs().LayerSelectionA = 2;
  Prefs().StereoLayerToMonoA = 0;
  Prefs().LayerSelectionB = 1;
  Prefs().StereoLayerToMonoB = 1;
  keys.Type(std::string(40, '\r'));
  Walk();
  ASSERT_EQ(direction, 1) << console.Dump();
  EXPECT_EQ(specs[9].format.layerSelection, 2);
  EXPECT_EQ(specs[9].format.stereoLayerMode, 0);
}

// Screens reached by going back take a forward answer forward: the SP-12
// sound assignment (no screen of its own says it was shown), the Emulator I
// sample amplification, and the naming rules, asked again from the first entry.
TEST_F(TargetWalkTest, AScreenReachedBackwardsMovesForwardOnAForwardAnswer) {
  plat::testing::TempDrive drive('T');
  ASSERT_TRUE(drive.MakeHostFolder("Sf2"));
  SetTypeFolder(ctx, kImageTypeSoundFontBank, 0, drive.Win("Sf2\\").c_str());
  Prefs().ReviewCopyConversion = 1;
  Prefs().SoundAssignmentB = 5;
  struct Case {
    SamplerType source;
    ImageType sourceImageType, targetImageType;
    SamplerType targetType;
    int locationsValue;
    const char* keys; // ESC on the screen after the one looked at, then its answer and the rest forward
  } cases[] = {
      // SP-12 format, sound assignment, ESC on the layers; then the sound
      // assignment, layers, priority, output channels, tuning, naming rules.
      {kSamplerEmaxII, kImageTypeEmaxIIEmx, kImageTypeSp12SoundBank, kSamplerSp12, 0, "\r\r\x1b\r\r\r\r\r\r"},
      // Amplification and its levels, ESC on the exclusive classes; then the
      // amplification and its levels, exclusive classes, sample names, naming rules.
      {kSamplerEmulatorI, kImageTypeEmuIBank, kImageTypeSoundFontBank, kSamplerSoundFont, 0, "\r\r\x1b\r\r\r\r\r"},
      // Exclusive classes, sample names, effects, naming rules, ESC on the
      // target folder; then the naming rules and the folder.
      {kSamplerEmaxI, kImageTypeEmaxIIEmx, kImageTypeSoundFontBank, kSamplerSoundFont, 1, "\r\r\r\r\x1b\r\r"},
  };
  for (const Case& c : cases) {
    table = SourceSamplerTable{};
    Items(c.source, 1);
    target.imageType = c.targetImageType;
    target.samplerType = c.targetType;
    request.sourceLocation.imageType = c.sourceImageType;
    locations = c.locationsValue;
    keys.Clear();
    keys.Type(std::string(c.keys) + "\r\r\r");
    Walk();
    EXPECT_EQ(direction, 1) << c.source << console.Dump();
    EXPECT_EQ(keys.Remaining(), 3u) << c.source << ": no screen before the one gone back to is shown again";
  }
}

// Emax II banks copied to Emax floppy disks, with the copy choices answered
// once, left from the automation screen and answered again: only the later
// answer counts, and only the target it gives is listed and written.
class CopyChoicesAnsweredAgainTest : public TargetWalkTest {
protected:
  void SetUp() override {
    TargetWalkTest::SetUp();
    plat::InstallRawDeviceHooks();
    testing::MapImageDrive(drive, 'A', "floppy, driver", 819200);
    target.imageType = kImageTypeEmaxFloppyDisk;
    target.samplerType = kSamplerNone;
    request.sourceLocation.imageType = kImageTypeEmaxIIBank;
    Prefs().ReviewCopyConversion = 1;
    Prefs().ReviewAutomation = 1;
    Prefs().ConversionMethod = 1; // native, with stereo voices as pan settings
    Prefs().StereoVoiceHandling = 1;
  }
  plat::testing::TempDrive drive{'T'};
};

TEST_F(CopyChoicesAnsweredAgainTest, OnlyTheLaterAnswerCounts) {
  // Options: 1 copy as Emax II banks, 2 convert to Emax-I, 3 resize as Emax II.
  struct Case {
    const char *first, *second;
    int convert, target, method;
  } cases[] = {
      {"2", "3", 1, 1, 0}, // another target
      {"2", "1", 0, 1, 0}, // a copy after all
      {"3", "2", 1, 0, 2}, // now to Emax-I: the conversion method is asked
  };
  for (const Case& c : cases) {
    table = SourceSamplerTable{};
    Items(kSamplerEmaxII, 1);
    for (int t = 0; t < kRunSamplerTypes; ++t) InitTargetImageSpec(ctx, SamplerType{t}, &specs[static_cast<std::size_t>(t)]);
    const int untouched = specs[0].format.imageType;
    keys.Clear();
    keys.Type(std::string(c.first) + "\r\x1b" + c.second + "\r" + std::string(30, '\r'));
    Walk();
    const std::string at = std::string(c.first) + "," + c.second;
    ASSERT_EQ(direction, 1) << at << console.Dump();
    EXPECT_EQ(table[1].convert, c.convert) << at;
    EXPECT_EQ(table[1].targetSamplerType, c.target) << at;
    EXPECT_EQ(table[1].conversionMethod, c.method) << at;
    const std::size_t listed = static_cast<std::size_t>(c.convert == 1 ? c.target : 1);
    EXPECT_EQ(specs[listed].format.imageType, kImageTypeEmaxFloppyDisk) << at;
    EXPECT_EQ(specs[1 - listed].format.imageType, untouched) << at << ": a target no longer listed";
  }
}

// Back past the conversion method to a copy choice that no longer asks for
// it: the target formats are asked again, not taken as for the native method.
TEST_F(CopyChoicesAnsweredAgainTest, TheMethodAnswerOfAnEarlierChoiceIsForgotten) {
  Items(kSamplerEmaxII, 1);
  // To Emax-I, automation, the native method; back from the naming rules to
  // the copy choices; resized as Emax II, automation.
  keys.Type("2\r\r\r\x1b\x1b\x1b" "3\r\r");
  std::string next;
  try {
    Walk();
  } catch (const plat::testing::ScriptExhausted& e) {
    next = e.screen(); // the screen that waits for the next key
  }
  EXPECT_NE(next.find("SUPPORTED EMAX-II SAMPLERS"), std::string::npos) << next;
  if (screen->child != nullptr) FreeEventObjectChain(ctx, screen->child);
  screen->child = nullptr;
}

// An Emulator II floppy image target whose kept source system is the
// built-in hard-disk one (no other OS chosen): the configuration list is
// asked for only where the OS settings are asked, and its title says when
// the system is added.
class EiiConfigurationStepTest : public TargetWalkTest {
protected:
  void SetUp() override {
    TargetWalkTest::SetUp();
    Items(kSamplerEmulatorII, 1);
    target.imageType = kImageTypeEmuIIFloppyImage;
    target.samplerType = kSamplerEmulatorII;
    request.sourceLocation.imageType = kImageTypeEmuIIFloppyImage;
    request.osCarryMode = 1;
    Prefs().OsOnTargetDisks = 2;
    Prefs().OsFromFolder = 2;
    Prefs().OsReuseSource = 1;
    Prefs().AskPhysicalConfig = 1;
    Prefs().AutomaticProcessingFlags = 7;
    savedDefault = DefaultHdosCopyConfig();
    DefaultHdosCopyConfig() = 1;
  }
  void TearDown() override {
    DefaultHdosCopyConfig() = savedDefault;
    TargetWalkTest::TearDown();
  }
  int savedDefault = 0;
};

TEST_F(EiiConfigurationStepTest, WithoutOsSettingsTheDefaultConfigurationIsTakenUnasked) {
  keys.Type("\r"); // the OS to store: left blank
  Walk();
  ASSERT_EQ(direction, 1) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(console.Dump().find("PHYSICAL CONFIGURATION"), std::string::npos) << console.Dump();
  EXPECT_EQ(specs[2].format.osMode, 2);
  EXPECT_EQ(specs[2].format.osStored, 0);
  EXPECT_EQ(specs[2].physicalConfig, 1);
}

TEST_F(EiiConfigurationStepTest, WithOsSettingsTheListSaysWhenTheSystemIsAdded) {
  Prefs().ReviewOs = 1;
  // The OS settings as they are; the OS to store left blank; the
  // preselected configuration taken.
  keys.Type("\r\r\r");
  Walk();
  ASSERT_EQ(direction, 1) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  const std::string shown = console.Dump();
  EXPECT_NE(shown.find("PLEASE SELECT A PHYSICAL CONFIGURATION FOR BEING SAVED ON"), std::string::npos) << shown;
  EXPECT_NE(shown.find("THE TARGET EMULATOR-II FLOPPY DISK IMAGE FILES"), std::string::npos) << shown;
  EXPECT_NE(shown.find("IF QORV DETECTS THAT THE OPERATING SYSTEM BEING COPIED IS AN HARD DISK OS"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("IF THEY DON'T CONTAIN AN OPERATING SYSTEM YET"), std::string::npos) << shown;
  EXPECT_EQ(specs[2].physicalConfig, 1);
}

// ESC on the configuration list goes back to the OS to store, not on with
// no configuration.
TEST_F(EiiConfigurationStepTest, EscOnTheConfigurationListGoesBack) {
  Prefs().ReviewOs = 1;
  // The OS settings as they are; the OS left blank; ESC on the list, on the
  // OS list and on the OS settings.
  keys.Type("\r\r\x1b\x1b\x1b");
  Walk();
  EXPECT_EQ(direction, 0) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u) << console.Dump();
}

// A configuration confirmed after coming back from the target location is
// the one kept.
TEST_F(EiiConfigurationStepTest, AConfigurationChosenOnTheWayBackIsKept) {
  Prefs().ReviewOs = 1;
  locations = 1; // the target folder is chosen
  // The OS settings as they are; the OS left blank; the preselected
  // configuration (1); ESC at the target location; the list again, now
  // configuration 0 (not made the default); the folder as it is, risk taken.
  keys.Type("\r\r\r\x1b" "03\r" "n\ry");
  Walk();
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(specs[2].physicalConfig, 0) << "the first visit took configuration 1";
}

// Emax banks from an Emax II floppy image that holds a system, to Emax floppy
// disks with the source's system extracted for the targets.
class SourceOsExtractionTest : public TargetWalkTest {
protected:
  void SetUp() override {
    TargetWalkTest::SetUp();
    drive_ = std::make_unique<plat::testing::TempDrive>('T');
    plat::testing::TempDrive& drive = *drive_;
    plat::InstallRawDeviceHooks();
    testing::MapImageDrive(drive, 'A', "floppy, driver", 819200);
    ASSERT_TRUE(drive.MakeHostFolder("Images"));
    ASSERT_TRUE(drive.MakeHostFolder("Temp"));
    SetTypeFolder(ctx, kImageTypeTemporary, 1, drive.Win("Temp\\").c_str());
    LocationRecord& source = request.sourceLocation;
    InitLocation(ctx, &source);
    source.imageType = kImageTypeEmaxIIFloppyImage;
    source.name = "SOURCE.EII";
    source.fullPath = drive.Win("Images\\SOURCE.EII");
    source.status = 1;
    const ResultRecord made = InitImageFile(ctx, source);
    ASSERT_TRUE(made.ok()) << made.text;
    OsInfo os;
    os.location = source;
    os.modelIndex = 1;
    ASSERT_TRUE(WriteOsData(ctx, os, 0, 266239, testing::EmaxIIOsData("EMAX II REV 2.14"), {}, {}).ok());
    target.imageType = kImageTypeEmaxFloppyDisk;
    target.samplerType = kSamplerNone;
    request.osCarryMode = 2;
    Prefs().ReviewOs = 1;
    Prefs().OsOnTargetDisks = 0; // added or replaced
    Prefs().OsFromFolder = 0;
    Prefs().OsReuseSource = 1;
  }
  std::unique_ptr<plat::testing::TempDrive> drive_;
};

// The source's system is extracted once for each target that reuses it: also
// when "reuse" is answered after coming back from a "don't use it", and not
// again when the walk comes back to the OS settings and goes on. Two target
// types on one Emax floppy disk ask for the drive once.
TEST_F(SourceOsExtractionTest, TheSourceSystemIsExtractedOncePerTargetThatReusesIt) {
  struct Case {
    const char* what;
    std::vector<SamplerType> types;
    const char* keys;
    int extracted;
  } cases[] = {
      // Don't use it; ESC on the OS to store; reuse it; ESC on the drive;
      // the OS settings as they are; the drive.
      {"reused after coming back", {kSamplerEmaxII}, "1\r\x1b" "2\r\x1b" "\r\r", 1},
      // Reuse it; ESC on the drive; the OS settings as they are; the drive,
      // once for both.
      {"two types on one floppy", {kSamplerEmaxI, kSamplerEmaxII}, "\r\x1b" "\r\r", 2},
  };
  for (const Case& c : cases) {
    table = SourceSamplerTable{};
    for (SamplerType t : c.types) Items(t, 1);
    for (int t = 0; t < kRunSamplerTypes; ++t) InitTargetImageSpec(ctx, SamplerType{t}, &specs[static_cast<std::size_t>(t)]);
    Prefs().OsReuseSource = 1;
    osList.clear();
    osCount = temporary = direction = -1;
    keys.Clear();
    keys.Type(c.keys);
    std::string stuck;
    try {
      Walk();
    } catch (const plat::testing::ScriptExhausted& e) {
      stuck = e.screen();
      if (screen->child != nullptr) FreeEventObjectChain(ctx, screen->child);
      screen->child = nullptr;
      depth = 1;
    }
    ASSERT_EQ(direction, 1) << c.what << stuck;
    EXPECT_EQ(keys.Remaining(), 0u) << c.what;
    EXPECT_EQ(osCount, c.extracted) << c.what;
    EXPECT_EQ(osList.size(), static_cast<std::size_t>(c.extracted)) << c.what;
    EXPECT_EQ(temporary, 1) << c.what;
    for (int t : c.types) {
      const TargetImageSpec& s = specs[static_cast<std::size_t>(t)];
      EXPECT_EQ(s.os.name, "EMAX II REV 2.14") << c.what << " " << t;
      EXPECT_EQ(s.location.device.path, "\\\\.\\A:") << c.what << " " << t;
    }
  }
}

} // namespace
} // namespace qorv
