#include "app/program_wiring.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "prefscreens/emu2/emu2_config_screens.h"

#include <map>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/service_registry.h"
#include "browse/os_copy_screens.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/eii_hard_disk_image.h"
#include "platform/config.h"
#include "platform/raw_device.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "prefs/folder_prefs.h"
#include "prefs/physical_formats.h"
#include "prefscreens/preference_screen_test_support.h"
#include "prefscreens/screen_at_end_of_keys.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class EiiConfigScreensTest : public preftest::PreferenceScreenTest {
protected:
  // The import of a system reaches the copy's screens through the context.
  EiiConfigScreensTest() {
    services = ProgramServices();
    services.Put(MakeOsCopyScreenCalls());
    ctx.services = &services;
  }
  ServiceRegistry services;
  // An empty script keeps the keys of an enclosing At.
  void Script(const std::string& typed) {
    if (typed.empty()) return;
    keys.Clear();
    keys.Type(typed);
  }
  PhysicalConfiguration& Slot(int s) { return PrefTables().PhysicalConfigurations[static_cast<std::size_t>(s)]; }
  struct ListRun {
    int mode = 0;
    int skip = 0;
    int noUpdate = 0;
    LocationRecord* target = nullptr;
    ImageType titleType = kImageTypeNotChosen;
    int preselected = -1;
    PhysicalConfiguration* source = nullptr;
  };
  FlowOutcome List(const std::string& typed, const ListRun& run, PhysicalConfigurationListOutcome* outcome = nullptr) {
    Script(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(ShowPhysicalConfigurationList(ctx, menu, &depth,
                                             {.mode = run.mode,
                                              .noUpdate = run.noUpdate,
                                              .skip = run.skip,
                                              .target = run.target,
                                              .titleImageType = run.titleType,
                                              .sourceImageType = run.titleType,
                                              .preselectedId = run.preselected,
                                              .sourceConfiguration = run.source},
                                             outcome, &status));
    return status;
  }
  // An Emulator II hard disk of 23 null preset banks as drive D, with the
  // mapping's extra options.
  void MapEiiHardDiskOnD(const plat::testing::TempDrive& host, const std::string& options = "") {
    EiiFileSystemMeta meta;
    InitFileSystemInfo(ctx, &meta);
    meta.Kind = 0;
    meta.SlotCount = 23;
    meta.UsedBankCount = 23;
    meta.FreeSlotCount = 0;
    for (int i = 0; i < 23; ++i) {
      EiiBankEntry& e = meta.BankEntries[static_cast<std::size_t>(i)];
      e.bankNumber = i;
      e.slot = i;
      e.status = 0;
      e.name = "Null Preset ";
    }
    ASSERT_TRUE(GetPhysicalFormat(ctx, 5, &meta.Format).ok());
    std::vector<std::uint8_t> null;
    ASSERT_TRUE(CallBuildNullPresetBankImage(ctx, &null, nullptr).ok());
    std::map<int, std::vector<std::uint8_t>> banks;
    for (int i = 0; i < 23; ++i) banks[i] = null;
    const testing::EiiTestDisk disk = testing::BuildEiiTestDisk(ctx, meta, false, banks);
    ASSERT_TRUE(host.WriteHostFile("e2.img", std::string(disk.bytes.begin(), disk.bytes.end())));
    plat::DriveMapping m;
    std::vector<std::string> problems;
    ASSERT_TRUE(plat::ParseDriveValue('D', "disk:" + host.Host("e2.img") + options, "/", m, problems));
    ASSERT_TRUE(problems.empty());
    plat::testing::MapDrive(m);
    plat::InstallRawDeviceHooks();
    FolderPrefs().defaultDevices[55].path = "\\\\.\\D:";
  }
  template <typename Run> std::string At(const std::string& typed, Run run) {
    keys.Clear();
    keys.Type(typed);
    return preftest::ScreenWhenKeysRunOut(ctx, menu, &depth, run);
  }
  FlowOutcome Choice(const std::string& typed, int mode, const PhysicalConfiguration& c, ConfigChoiceValues* values,
             int useValues = 0) {
    Script(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(ShowConfigurationChoice(ctx, menu, &depth, mode, useValues, &c, values, &status));
    return status;
  }
  FlowOutcome Edit(const std::string& typed, PhysicalConfiguration* c, int assign = 0,
                   const LocationRecord* medium = nullptr, int* d23 = nullptr) {
    Script(typed);
    int shown = -1;
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(EditPhysicalConfiguration(ctx, menu, &depth, assign, medium, nullptr, c,
                                         {.default23Banks = d23, .shown = &shown, .status = &status}));
    return status;
  }
};

TEST_F(EiiConfigScreensTest, OneSlotForEveryDefaultCarriesTheFullTag) {
  DefaultHdosCopyConfig() = 1;
  DefaultConfig23Banks() = 1;
  DefaultConfig46Banks() = 1;
  EXPECT_EQ(List("\x1b", {.mode = 0}), FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("DEFINE PHYSICAL CONFIGURATIONS FOR EMULATOR-II")) << console.Dump();
  EXPECT_TRUE(Shows("DEFAULT FOR 23+46BANK-HD & FLOPPY")) << console.Dump();
  EXPECT_TRUE(Shows("FACTORY")) << console.Dump();
}

TEST_F(EiiConfigScreensTest, EnterWithoutAConfigurationStoresTheOptionsAndEscKeepsThem) {
  Prefs().PhysicalConfigOption4 = 1;
  // Line 14 is the first option line ("Always show this screen when formatting").
  EXPECT_EQ(List("14\r", {.mode = 0}), FlowOutcome::Done) << console.Dump();
  EXPECT_EQ(Prefs().PhysicalConfigOption4, 0);
  EXPECT_EQ(List("14\x1b", {.mode = 0}), FlowOutcome::Cancelled) << console.Dump();
  EXPECT_EQ(Prefs().PhysicalConfigOption4, 1);
}

TEST_F(EiiConfigScreensTest, ADisabledPickPromptsExceptWhenChoosingACopySource) {
  Slot(3).enabled = 0;
  LocationRecord target;
  target.imageType = kImageTypeEmuIIHardDiskImage;
  target.fullPath = "T:\\disk.img";
  // Slot 4's first line is line 9, below the source pair.
  const std::string warning = At("09\r", [&] { (void)List("", {.mode = 5, .target = &target, .titleType = kImageTypeEmuIIHardDiskImage}); });
  EXPECT_NE(warning.find("The selected configuration 4 is not enabled."), std::string::npos) << warning;
  EXPECT_NE(warning.find("Please select another configuration. Press any key..."), std::string::npos) << warning;

  PhysicalConfigurationListOutcome outcome{.chosen = -9};
  PhysicalConfiguration own = Slot(2);
  EXPECT_EQ(List("07\r", {.mode = 2, .noUpdate = 1, .source = &own}, &outcome), FlowOutcome::Done) << console.Dump();
  EXPECT_EQ(outcome.chosen, 3);
}

TEST_F(EiiConfigScreensTest, ARefusedPickKeepsTheUsersMarks) {
  Slot(3).enabled = 0;
  LocationRecord target;
  target.imageType = kImageTypeEmuIIHardDiskImage;
  target.fullPath = "T:\\disk.img";
  const std::string again = At("09\r ", [&] { (void)List("", {.mode = 5, .target = &target, .titleType = kImageTypeEmuIIHardDiskImage}); });
  // The list is back with slot 4's line marked, not the default's.
  std::string slot4, slot1;
  for (std::size_t at = 0, end = 0; at < again.size(); at = end + 1) {
    end = again.find('\n', at);
    if (end == std::string::npos) end = again.size();
    const std::string row = again.substr(at, end - at);
    if (row.find(" 09. ") != std::string::npos) slot4 = row;
    if (row.find(" 03. ") != std::string::npos) slot1 = row;
  }
  EXPECT_TRUE(slot4.find("X") != std::string::npos) << again;
  EXPECT_EQ(slot1.find("[X]"), std::string::npos) << again;
}

TEST_F(EiiConfigScreensTest, TheSkipFlagTakesTheDefaultWithoutTheList) {
  LocationRecord target;
  target.imageType = kImageTypeEmuIIHardDiskImage;
  target.fullPath = "T:\\disk.img";
  PhysicalConfigurationListOutcome outcome{.chosen = -9, .shown = -9};
  EXPECT_EQ(List("", {.mode = 5, .skip = 1, .target = &target, .titleType = kImageTypeEmuIIHardDiskImage}, &outcome),
            FlowOutcome::Done);
  EXPECT_EQ(outcome.chosen, DefaultHdosCopyConfig());
  EXPECT_EQ(outcome.shown, 0);
}

TEST_F(EiiConfigScreensTest, AssignmentChoosesOnlyUserSlots) {
  LocationRecord medium;
  medium.imageType = kImageTypeEmuIIHardDiskImage;
  medium.fullPath = "T:\\disk.img";
  DefaultHdosCopyConfig() = 0;
  EXPECT_EQ(List("\x1b", {.mode = 3, .target = &medium, .titleType = kImageTypeEmuIIHardDiskImage}),
            FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("SHOULD BE ASSIGNED")) << console.Dump();
  EXPECT_EQ(MarkedRows(), 0) << console.Dump(); // the default is a built-in slot
}

TEST_F(EiiConfigScreensTest, ImportSourceChoices) {
  PhysicalConfiguration c = Slot(2);
  c.name = "SEVENCH";
  ConfigChoiceValues mode{.value1 = 7};
  EXPECT_EQ(Choice("\r", 4, c, &mode, 1), FlowOutcome::Done);
  EXPECT_EQ(mode.value1, 7);
  mode.value1 = 7;
  EXPECT_EQ(Choice("05\r", 4, c, &mode, 1), FlowOutcome::Done) << console.Dump();
  EXPECT_EQ(mode.value1, 9);
  mode.value1 = 3;
  EXPECT_EQ(Choice("01\x1b", 4, c, &mode, 1), FlowOutcome::Cancelled);
  EXPECT_EQ(mode.value1, 3);

  ConfigChoiceValues yes;
  EXPECT_EQ(Choice("\x1b", 6, c, &yes), FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("SHOULD THE PHYSICAL FORMAT OF")) << console.Dump();
  EXPECT_TRUE(Shows("CONFIGURATION 3 (SEVENCH) BE RESET ?")) << console.Dump();
  c.name = "SIX";
  EXPECT_EQ(Choice("\x1b", 6, c, &yes), FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("SHOULD THE PHYSICAL FORMAT OF CONFIGURATION 3 (SIX) BE RESET ?")) << console.Dump();
}

TEST_F(EiiConfigScreensTest, TheDefaultChoiceOfABuiltInRoleHasNoFactoryLine) {
  DefaultHdosCopyConfig() = 1;
  DefaultConfig23Banks() = 0;
  PhysicalConfiguration c = Slot(1); // the built-in 23-bank configuration
  ConfigChoiceValues roles;
  EXPECT_EQ(Choice("\x1b", 1, c, &roles), FlowOutcome::Cancelled);
  // The floppy role may go back to configuration 1; the 23-bank role has no factory line.
  EXPECT_TRUE(Shows("Set Factory Configuration 1 (Miniscribe 20MB) as Default Config.")) << console.Dump();
  EXPECT_FALSE(Shows("Set Factory Configuration 2")) << console.Dump();
  EXPECT_EQ(roles.value1, 0); // ESC writes nothing
}

// Each role's question names its media by their labels alone.
TEST_F(EiiConfigScreensTest, TheDefaultChoiceAsksEachRoleByItsMedia) {
  PhysicalConfiguration c = Slot(2);
  ConfigChoiceValues roles;
  EXPECT_EQ(Choice("\x1b", 1, c, &roles), FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("...WHEN COPYING AN HD OPERATING SYSTEM TO FLOPPY DISK IMAGES ?")) << console.Dump();
  EXPECT_TRUE(Shows("...WHEN FORMATTING/COPYING 23 BANK HARD DISKS/HARD DISK IMAGES ?")) << console.Dump();
  EXPECT_TRUE(Shows("...WHEN FORMATTING/COPYING 46 BANK HARD DISKS/HARD DISK IMAGES ?")) << console.Dump();
}

TEST_F(EiiConfigScreensTest, TheEditorKeepsAnUnchangedConfiguration) {
  PhysicalConfiguration c = Slot(1);
  const PhysicalConfiguration before = c;
  EXPECT_EQ(Edit("\x1b", &c), FlowOutcome::Done);
  EXPECT_EQ(c.name, before.name);
  EXPECT_EQ(c.identifier, before.identifier);
  // A built-in configuration offers only the default line.
  EXPECT_TRUE(Shows("Set this Configuration as Default")) << console.Dump();
  EXPECT_FALSE(Shows("Copy Configuration from an existing Configuration")) << console.Dump();

  PhysicalConfiguration loose;
  InitPhysicalConfiguration(ctx, -1, &loose);
  loose.identifier = 4;
  const std::string page = At("", [&] { (void)Edit("", &loose); });
  EXPECT_NE(page.find("Enable this Configuration"), std::string::npos) << page;
  EXPECT_EQ(page.find("Set this Configuration as Default"), std::string::npos) << page;
}

TEST_F(EiiConfigScreensTest, ResettingThe23BankDefaultPendsTheBuiltInOne) {
  DefaultConfig23Banks() = 3;
  PhysicalConfiguration c = Slot(3);
  c.enabled = 0;
  int d23 = -1;
  // Item 3 is the reset; its choice's item 2 is yes.
  EXPECT_EQ(Edit("03\r2\r\x1b", &c, 0, nullptr, &d23), FlowOutcome::Done) << console.Dump();
  EXPECT_EQ(d23, BuiltInConfig23Banks);
  EXPECT_EQ(DefaultConfig23Banks(), 3); // pending only: the caller stores it
}

TEST_F(EiiConfigScreensTest, AssigningABankFileIsRefused) {
  PhysicalConfiguration c = Slot(2);
  LocationRecord bank;
  bank.imageType = kImageTypeEmuIIBank;
  // The fatal result ends the program after its key.
  keys.Clear();
  keys.Type("x");
  FlowOutcome status = FlowOutcomeOf(-1);
  EXPECT_THROW((void)EditPhysicalConfiguration(ctx, menu, &depth, 1, &bank, nullptr, &c, {.status = &status}),
               plat::ProcessExit);
  EXPECT_TRUE(Shows("Reasoncode is 22")) << console.Dump();
  if (menu->child != nullptr) FreeEventObjectChain(ctx, menu->child);
  menu->child = nullptr;
  depth = 1;
}

// An assigned medium's place among the sources is the import mode that reads
// it, with and without deriving.
TEST(EiiConfigImportSource, ModesReadTheSourcesInTheirOrder) {
  for (int mode = 0; mode < 10; ++mode) {
    ImageType type = ImageType{-9};
    int derive = -9;
    ASSERT_TRUE(GetConfigImportSource(mode, &type, &derive)) << mode;
    EXPECT_EQ(type, kEmuIIConfigSourceTypes[static_cast<std::size_t>(mode % 5)]) << mode;
    EXPECT_EQ(EmuIIConfigSourceIndex(type), mode % 5) << mode;
    EXPECT_EQ(derive, mode < 5 ? 1 : 0) << mode;
  }
  EXPECT_FALSE(GetConfigImportSource(10, nullptr, nullptr));
  EXPECT_FALSE(GetConfigImportSource(-1, nullptr, nullptr));
}

// Only the hard disk, its image, the operating system and the floppy images
// are media a configuration is assigned from.
TEST_F(EiiConfigScreensTest, AssigningAnyOtherTypeIsRefused) {
  for (ImageType type{0}; type < kImageTypeCount; type = ImageType{type + 1}) {
    if (type == kImageTypeEmuIIHardDisk || type == kImageTypeEmuIIHardDiskImage || type == kImageTypeEmuIIOs ||
        type == kImageTypeEmuIIFloppyImage || type == kImageTypeEmuIIHxcImage)
      continue;
    PhysicalConfiguration c = Slot(2);
    LocationRecord medium;
    medium.imageType = type;
    keys.Clear();
    keys.Type("x");
    FlowOutcome status = FlowOutcomeOf(-1);
    EXPECT_THROW((void)EditPhysicalConfiguration(ctx, menu, &depth, 1, &medium, nullptr, &c, {.status = &status}),
                 plat::ProcessExit)
        << type;
    EXPECT_TRUE(Shows(Format("Reasoncode is %d.", type.value()))) << type << console.Dump();
    if (menu->child != nullptr) FreeEventObjectChain(ctx, menu->child);
    menu->child = nullptr;
    depth = 1;
  }
}

TEST_F(EiiConfigScreensTest, AnAssignedFloppyWithoutTheHardDiskOsIsAbandoned) {
  plat::testing::TempDrive drive{'T'};
  ASSERT_TRUE(drive.WriteHostFile("plain.img", std::string(573440, '\0')));
  LocationRecord floppy;
  floppy.imageType = kImageTypeEmuIIFloppyImage;
  floppy.fullPath = drive.Win("plain.img");
  PhysicalConfiguration c = Slot(2);
  const std::string before = c.name;
  keys.Clear();
  keys.Type(" x x");
  int shown = -1;
  FlowOutcome status = FlowOutcomeOf(-1);
  (void)ImportPhysicalConfiguration(ctx, menu, &depth, 3, 1, &floppy, &c, &shown, &status);
  EXPECT_EQ(status, FlowOutcome::Cancelled) << console.Dump();
  EXPECT_EQ(c.name, before);
  EXPECT_EQ(shown, 1);
}


// A configuration imported from a hard disk in a drive: the drive's own
// location is read, with its sector size, and the configuration takes the
// disk's name.
TEST_F(EiiConfigScreensTest, AConfigurationIsImportedFromTheHardDiskInADrive) {
  for (const char* options : {"", ",sector=1024"}) {
    SCOPED_TRACE(options);
    plat::testing::TempDrive host{'T'};
    MapEiiHardDiskOnD(host, options);
    PhysicalConfiguration c = Slot(3);
    c.enabled = 0;
    c.name.clear();
    keys.Clear();
    keys.Type("\r");
    int shown = -1;
    FlowOutcome status = FlowOutcomeOf(-1);
    (void)ImportPhysicalConfiguration(ctx, menu, &depth, 5, 0, nullptr, &c, &shown, &status);
    EXPECT_EQ(status, FlowOutcome::Done) << console.Dump();
    EXPECT_EQ(c.enabled, 1);
    EXPECT_EQ(c.name, "Disk D") << console.Dump();
  }
}

// An enabled configuration is replaced only after a yes, and a name of its
// own is kept unless the user takes the derived one.
TEST_F(EiiConfigScreensTest, ImportingIntoAnEnabledConfigurationAsksBeforeReplacingItAndItsName) {
  plat::testing::TempDrive host{'T'};
  MapEiiHardDiskOnD(host);
  struct Case {
    const char* typed; // drive choice, replacement, name
    const char* name;
    FlowOutcome status;
    const char* nameAfter;
  };
  for (const Case& t :
       {Case{"\rn", "OLD NAME", FlowOutcome::Cancelled, "OLD NAME"},
        Case{"\ryn", "OLD NAME", FlowOutcome::Done, "OLD NAME"}, Case{"\ryy", "OLD NAME", FlowOutcome::Done, "Disk D"},
        Case{"\ry", "", FlowOutcome::Done, "Disk D"}, Case{"\ry", "Disk D", FlowOutcome::Done, "Disk D"}}) {
    SCOPED_TRACE(std::string(t.name) + " " + t.typed);
    PhysicalConfiguration c = Slot(3);
    c.enabled = 1;
    c.name = t.name;
    keys.Clear();
    keys.Type(t.typed);
    int shown = -1;
    FlowOutcome status = FlowOutcomeOf(-1);
    (void)ImportPhysicalConfiguration(ctx, menu, &depth, 5, 0, nullptr, &c, &shown, &status);
    EXPECT_EQ(status, t.status) << console.Dump();
    EXPECT_EQ(c.enabled, 1);
    EXPECT_EQ(c.name, t.nameAfter);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(keys.Remaining(), 0u);
  }
}

TEST_F(EiiConfigScreensTest, AnOsCopyOutsideTheEmulatorIINeedsNoConfiguration) {
  PhysicalConfigurationChoice choice;
  choice.sourceImageType = kImageTypeEmuIIOs;
  choice.targetImageType = kImageTypeEmuIIBank;
  int index = -9;
  FlowOutcome status = FlowOutcomeOf(-1);
  ResultRecord unshown = MakeResult(1, 'E', "stale");
  keys.Clear();
  ExpectBack(ChoosePhysicalConfiguration(ctx, menu, &depth, choice, &index, &unshown, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(unshown.ok());
}

// The choice says whether it put a screen up: the list where asking is
// allowed, nothing where the configuration follows from the target alone.
TEST_F(EiiConfigScreensTest, TheChoiceSaysWhetherItAsked) {
  Prefs().AskPhysicalConfig = 1;
  PhysicalConfigurationChoice choice;
  choice.sourceImageType = kImageTypeEmuIIOs;
  choice.targetImageType = kImageTypeEmuIIHardDiskImage;
  for (const int allowed : {0, 1}) {
    SCOPED_TRACE(allowed);
    choice.askAllowed = allowed;
    keys.Clear();
    keys.Type("\x1b"); // leaves the list
    int index = -9, asked = -1;
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(ChoosePhysicalConfiguration(ctx, menu, &depth, choice, &index, nullptr, &status, &asked));
    EXPECT_EQ(asked, allowed) << console.Dump();
    EXPECT_EQ(status, allowed == 1 ? FlowOutcome::Cancelled : FlowOutcome::Done);
    EXPECT_EQ(index, allowed == 1 ? -9 : -2);
    EXPECT_EQ(keys.Remaining(), allowed == 1 ? 0u : 1u);
  }
}

TEST_F(EiiConfigScreensTest, PackedOptionsRoundTrip) {
  ConfigChoiceOptions options{.targetFlag = 1, .detectionFlag = 0, .sourceValue = 2};
  int packed = -1;
  PackConfigChoiceOptions(ctx, 0, options, &packed);
  EXPECT_EQ(packed, 9);
  ConfigChoiceOptions unpacked{.targetFlag = -1, .detectionFlag = -1, .sourceValue = -1};
  PackConfigChoiceOptions(ctx, 1, unpacked, &packed);
  EXPECT_EQ(unpacked.targetFlag, 1);
  EXPECT_EQ(unpacked.detectionFlag, 0);
  EXPECT_EQ(unpacked.sourceValue, 2);
  options.sourceValue = 3;
  PackConfigChoiceOptions(ctx, 0, options, &packed);
  EXPECT_EQ(packed, 1);
}

} // namespace
} // namespace qorv
