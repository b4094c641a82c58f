/*
 * Runs the drive selection and its helpers against drive letters that are mapped to image files in
 * a temporary folder, so no real hardware is read. A test queues its key presses first and then
 * makes the call, because the call itself consumes them. It then checks the returned status, the
 * returned event object, the shared depth counter and the text left on a virtual console. The
 * fixture's context, menu object and depth are shared by the pushes, the pops and the selection,
 * so they must balance by the end of a test. Formatting, list building and screen realignment are
 * also tested by direct calls.
 */
#include "app/program_wiring.h"
#include "browse/drive_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "support/drive_images.h"
#include "base/service_registry.h"
#include "browse/disk_details.h"
#include "browse/drive_list.h"
#include "browse/drive_open.h"
#include "base/call_context.h"
#include "platform/base.h"
#include "platform/config.h"
#include "platform/raw_device.h"
#include "platform/testing/faults.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "prefs/folder_prefs.h"
#include "media/address_scheme.h"
#include "media/partition.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "screen/event_object.h"
#include "screen/screen_context.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

using plat::Key;

// Gives each test a menu object at depth 1 and two mapped floppy letters: A points at an image
// file that is never created, B at one holding 819200 zero bytes. Tests that need more drives add
// them with Map before they start a scan.
class DriveSelectionTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetPreferencesForTest();
    ResetPreferenceTablesForTest();
    // The scans read the disks as the program's root context hands down its services.
    ctx.services = &ProgramServices();
    // Set after the two resets so that they cannot overwrite it.
    Prefs().ShortcutsAcrossScreens = 0;
    plat::testing::ThrowOnExit(true);
    plat::InstallRawDeviceHooks();
    // Must be read before the folder changes below, because TearDown returns to it.
    plat::GetCurrentDirectoryA(savedFolder);
    ASSERT_TRUE(plat::SetCurrentDirectoryA(drive.Win("")));
    Map('A', "floppy:" + drive.Host("missing.img") + ",driver");
    ASSERT_TRUE(drive.WriteHostFile("b.img", std::string(819200, '\0')));
    Map('B', "floppy:" + drive.Host("b.img") + ",driver");
    menu = PushEventObject(ctx, nullptr, &depth, kMainMenuType);
  }
  // Leaves the temporary folder while it still exists: the drive member is destroyed after
  // TearDown has run, together with the rest of the fixture. The menu is popped first, so a test
  // must already have popped whatever it pushed above the menu.
  void TearDown() override {
    PopEventObject(ctx, menu, &depth);
    plat::testing::ResetFaults();
    plat::SetCurrentDirectoryA(savedFolder);
    plat::testing::ThrowOnExit(false);
  }
  // The assertion macros return from the function they stand in, which is why this returns void.
  // If the value does not parse, the failure is recorded and nothing is mapped for the letter.
  void Map(char letter, const std::string& value) {
    plat::DriveMapping m;
    std::vector<std::string> problems;
    ASSERT_TRUE(plat::ParseDriveValue(letter, value, "/", m, problems));
    plat::testing::MapDrive(m);
  }
  // Searches row by row, so a text that wraps onto a second console row is not found. Expected
  // texts must therefore fit within one row.
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // Builds the selection as a drive screen would and then clears two of its flags. The result is
  // returned by value, so a test can adjust further fields before it passes the address to
  // SelectDrive.
  DriveSelection Request(ImageType imageType) {
    DriveSelection s;
    InitDriveScreenSelection(ctx, imageType, &s);
    s.fromDriveScreen = 0;
    s.warnUnavailable = 0;
    return s;
  }

  CallContext ctx;
  std::string savedFolder;
  plat::testing::TempDrive drive{'T'};
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  EventObject* menu = nullptr;
  // Passed by address to the pushes and pops. It reads 1 with the menu alone and 2 with one screen
  // above it.
  int depth = 0;
};

// The key typed and the key stored in the new screen differ: typing W must leave slot letter X
// with item 1, and typing B must leave W with item 0. The pair of letter and row identifies the
// choice, since a slot letter alone can occur on more than one row.
TEST_F(DriveSelectionTest, ALegendKeyChoosesTheMarkedDriveForANewDriveScreen) {
  // A copy taken before any selection, so that the check at the end compares against the original
  // path.
  const DeviceRecord before = FolderPrefs().defaultDevices[2];
  const struct {
    const char* key;
    char slot;
    int row;
  } cases[] = {{"B", 'W', 0}, {"W", 'X', 1}}; // Banks; ToWav, whose slot letter is Refresh's on row 0
  for (const auto& c : cases) {
    DriveSelection s = Request(kImageTypeEmaxFloppyDisk);
    s.devicePath = "\\\\.\\B:";
    keys.Type(c.key);
    // Starts at a value that no expected result uses, so a call that left the status unwritten
    // would fail the check.
    int status = -1;
    EventObject* after = SelectDrive(ctx, menu, &depth, &s, {}, nullptr, &status);
    ASSERT_EQ(status, 1) << console.Dump();
    // Fatal on purpose: if the menu itself came back, the checks below would read the wrong object
    // and the pop at the end of the loop would remove the menu.
    ASSERT_NE(after, menu);
    EXPECT_EQ(after->type, 70);
    EXPECT_EQ(after->key, c.slot) << c.key;
    EXPECT_EQ(after->item, c.row) << c.key;
    ASSERT_EQ(after->lineCount, 1);
    EXPECT_EQ(after->lines[0].text, "DRIVE B");
    EXPECT_EQ(after->selectedCount, 1);
    EXPECT_EQ((*after->source.locations)[0].device.path, "\\\\.\\B:");
    // B was already the request's device, so choosing it counts as no change even though a new
    // screen is opened.
    EXPECT_EQ(s.driveChanged, 0);
    EXPECT_EQ(s.chosenDevicePath, "\\\\.\\B:");
    EXPECT_EQ(depth, 2);
    // Brings the depth back to 1, so that the second case starts from the same state as the first.
    PopEventObject(ctx, after, &depth);
  }
  // The drive current at the start, taken again, leaves the default devices.
  EXPECT_EQ(FolderPrefs().defaultDevices[2].path, before.path);
}

// Neither R nor S may end the selection. The Escape after them is what returns status 0 and the
// unchanged menu, and the empty key queue proves that all three keys were taken.
TEST_F(DriveSelectionTest, RefreshAndScanTypeKeepTheList) {
  DriveSelection s = Request(kImageTypeEmaxFloppyDisk);
  s.devicePath = "\\\\.\\B:";
  keys.Type("RS");
  keys.Press(Key::Escape);
  int status = -1;
  EventObject* after = SelectDrive(ctx, menu, &depth, &s, {}, nullptr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(after, menu);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(menu->key, 0);
  EXPECT_EQ(keys.Remaining(), 0u);
  // The disks scan of "ScanType" names what the disk holds.
  EXPECT_TRUE(ScreenShows("B:  Removable Floppy")) << console.Dump();
  EXPECT_TRUE(ScreenShows("CURRENT DRIVE = B"));
}

TEST_F(DriveSelectionTest, ARememberedDriveTheMapDoesNotHaveIsNotCurrent) {
  DriveSelection s = Request(kImageTypeEmaxFloppyDisk);
  // Only A and B are mapped here, so this remembered path matches no line of the list.
  s.devicePath = "\\\\.\\H:";
  keys.Press(Key::Escape);
  int status = -1;
  SelectDrive(ctx, menu, &depth, &s, {}, nullptr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(ScreenShows("CURRENT DRIVE = H")) << console.Dump();
  EXPECT_TRUE(ScreenShows("CURRENT DRIVE = (NONE)")) << console.Dump();
}

TEST_F(DriveSelectionTest, EscapeAsksTheDefaultQuestionWhenConfirmIsSet) {
  DriveSelection s = Request(kImageTypeEmaxFloppyDisk);
  s.confirmCancel = 1;
  // The first Escape raises the question and "n" returns to the list; the second raises it again
  // and "y" leaves. If "n" already ended the selection, two keys would remain in the queue.
  keys.Press(Key::Escape).Type("n").Press(Key::Escape).Type("y");
  int status = -1;
  SelectDrive(ctx, menu, &depth, &s, {}, nullptr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ScreenShows("Are you sure you want to cancel the selection process ?"));
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(DriveSelectionTest, EnterWithoutAMarkedLineKeepsTheList) {
  DriveSelection s = Request(kImageTypeEmaxFloppyDisk);
  // With this mode off no line starts out marked, so Enter has nothing to take and the list must
  // wait for the next key, the Escape.
  s.markMode = 0;
  keys.Press(Key::Enter).Press(Key::Escape);
  int status = -1;
  SelectDrive(ctx, menu, &depth, &s, {}, nullptr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(DriveSelectionTest, NoUsableDriveAsksToSearchAgain) {
  // Replaces the whole configuration, which drops the A and B mappings made in SetUp.
  plat::testing::SetConfiguration(plat::Configuration{}); // no drive at all
  DriveSelection s = Request(kImageTypeEmaxFloppyDisk);
  // "y" repeats the search, which again finds nothing, and "n" answers the second question and
  // ends with status 0.
  keys.Type("yn");
  int status = -1;
  EventObject* after = SelectDrive(ctx, menu, &depth, &s, {}, nullptr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(after, menu);
  EXPECT_TRUE(ScreenShows("No available drives were found by QORV."));
  EXPECT_FALSE(ScreenShows("Wine"));
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(DriveSelectionTest, TheExcludedDriveShowsItsLinesAndIsNotTaken) {
  DriveSelection s = Request(kImageTypeEmaxFloppyDisk);
  s.devicePath = "\\\\.\\B:";
  s.noExclusion = 0;
  s.excludedDevicePath = "\\\\.\\B:";
  s.exclusionLines = {"The source drive can not be the target drive.", "", ""};
  // Enter on the excluded drive shows the exclusion lines, "x" dismisses them and Escape leaves
  // the list. Had Enter taken the drive, the status would be 1 and keys would be left over.
  keys.Press(Key::Enter).Type("x").Press(Key::Escape);
  int status = -1;
  SelectDrive(ctx, menu, &depth, &s, {}, nullptr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys.Remaining(), 0u);
}

// Formats lines directly, without a scan or a screen. The text part is 20 characters wide: "E:
// Removable Disk" has 18, so two blanks follow. The lower-case letter and the file system name
// both come out in upper case.
TEST_F(DriveSelectionTest, DriveLinesShowTheirColumns) {
  CallContext c;
  DriveInfo d;
  InitDriveInfo(c, 0, &d);
  d.letter = 'e';
  d.kindText = "Removable Disk";
  d.busType = -2;
  d.mediaPresent = 1;
  d.diskStatus = 1;
  d.volumeState = 1;
  d.fileSystemName = "Emax II";
  const struct {
    int disksMode;
    // The same drive gives a general status in mode 0 and the name of its file system in mode 1.
    const char* status;
  } cases[] = {{0, "DISK FOUND"}, {1, "EMAX II"}};
  for (const auto& k : cases) {
    const ScreenLine line = FormatDriveLine(c, d, k.disksMode, 3, 70);
    EXPECT_EQ(line.text, "E:  Removable Disk  ");
    EXPECT_EQ(line.columns[0], "    -");
    EXPECT_EQ(line.columns[1], "    -");
    // Compares only the leading part, because the status column is padded with blanks.
    EXPECT_EQ(line.columns[3].substr(0, std::string(k.status).size()), k.status);
    EXPECT_EQ(line.number, 3);
  }
  // In mode 1 a disk without a file system name is reported as unsupported.
  d.fileSystemName.clear();
  EXPECT_EQ(FormatDriveLine(c, d, 1, 1, 70).columns[3].substr(0, 10), "NO SUPPORT");
  // A sampler's name too long for the column is given in its shorter form,
  // never cut into another sampler's name.
  const struct {
    SamplerType samplerType;
    const char* label;
    const char* status;
  } long_names[] = {{kSamplerEmulatorIII, "EMULATOR-III", "EMU-III"},
                    {kSamplerEmulatorIIIX, "EMULATOR-IIIX", "EMU-IIIX"},
                    {kSamplerEmulatorII, "EMULATOR-II", "EMU-II"}};
  // The status column holds 10 characters. Cutting "EMULATOR-II", "EMULATOR-III" and
  // "EMULATOR-IIIX" there would give "EMULATOR-I" for all three, so the short forms are expected,
  // filled with blanks: "EMU-III" has 7 characters and gets 3.
  for (const auto& k : long_names) {
    d.fileSystemName = k.label;
    d.foundSamplerType = k.samplerType;
    d.foundVariant = 0;
    EXPECT_EQ(FormatDriveLine(c, d, 1, 1, 70).columns[3], std::string(k.status) + std::string(10 - std::string(k.status).size(), ' ')) << k.label;
  }
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// Stacks four screens above the menu. From bottom to top they show F, F, T and F, so a change of
// drive can be seen to reach screens by their location and not merely by their position.
class OpenDriveDeviceTest : public DriveSelectionTest {
protected:
  void SetUp() override {
    DriveSelectionTest::SetUp();
    ASSERT_TRUE(drive.WriteHostFile("cd.iso", std::string(1 << 20, '\0')));
    Map('F', "cdrom:" + drive.Host("cd.iso"));
    LocationRecord cd;
    cd.device.path = "\\\\.\\F:";
    cd.imageType = kImageTypeEmaxFloppyDisk;
    cd.name = "FLOPPY DISK";
    LocationRecord other = cd;
    other.device.path = "\\\\.\\T:";
    driveScreen = PushScreen(menu, 70, cd);
    sameChild = PushScreen(driveScreen, 71, cd);
    otherChild = PushScreen(sameChild, 80, other);
    top = PushScreen(otherChild, 83, cd);
  }
  // Pops from the top down, relying on PopEventObject to return the parent. The menu is left for
  // the base TearDown, which pops it itself.
  void TearDown() override {
    EventObject* s = top;
    while (s != menu) s = PopEventObject(ctx, s, &depth);
    DriveSelectionTest::TearDown();
  }
  // Stores the device both in the single location and as the screen's own device, so the two agree
  // before an update is tried.
  EventObject* PushScreen(EventObject* parent, int type, const LocationRecord& location) {
    EventObject* s = PushEventObject(ctx, parent, &depth, type);
    s->source.locations.Set(LocationList{location});
    s->source.device.Set(location.device);
    SetScreenLine(*s, 1, "DRIVE F");
    return s;
  }
  // Reads the first location without a check, so it may only be used on screens that have one.
  static std::string DeviceOf(const EventObject* s) { return (*s->source.locations)[0].device.path; }
  // Runs one open of drive F from the top screen, with driveScreen as the screen to update. The
  // top object must come back whether or not a drive was chosen.
  int Open(int updateMode) {
    DriveState* state = NewDriveState(ctx);
    state->driveLetter = 'F';
    state->imageType = kImageTypeEmaxFloppyDisk;
    state->diskCheck = 1;
    state->diskRequired = 1;
    state->driveChange = 1;
    state->escAllowed = 1;
    int status = -1;
    EventObject* after = OpenDriveDevice(ctx, top, &depth, driveScreen, updateMode, state, {}, nullptr, nullptr, &status);
    EXPECT_EQ(after, top);
    // Copied out before the state is freed on the next line.
    changeRequested = state->changeRequested;
    FreeDriveState(ctx, state);
    return status;
  }

  EventObject* driveScreen = nullptr;
  EventObject* sameChild = nullptr;
  EventObject* otherChild = nullptr;
  EventObject* top = nullptr;
  int changeRequested = -1;
};

TEST_F(OpenDriveDeviceTest, AChangedDriveReachesTheScreensOfTheOldLocation) {
  // The refusal of the CD drive, then line 2 (drive B) taken in the selection.
  keys.Type("x2").Press(Key::Enter);
  ASSERT_EQ(Open(4), 1) << console.Dump();
  EXPECT_EQ(changeRequested, 1);
  EXPECT_EQ(DeviceOf(driveScreen), "\\\\.\\B:");
  EXPECT_EQ(driveScreen->lines[0].text, "DRIVE B");
  EXPECT_EQ(DeviceOf(sameChild), "\\\\.\\B:");
  EXPECT_EQ(DeviceOf(otherChild), "\\\\.\\T:");
  EXPECT_EQ(DeviceOf(top), "\\\\.\\F:"); // mode 4 leaves the current screen
}

TEST_F(OpenDriveDeviceTest, NoUpdateWithoutAModeOrAChoice) {
  // With mode 0 drive B is chosen and status 1 returned, yet the screens keep F. The second call
  // therefore starts from the same screens as the first and checks the opposite case: a mode that
  // updates, but an Escape instead of a choice.
  keys.Type("x2").Press(Key::Enter);
  EXPECT_EQ(Open(0), 1);
  keys.Type("x").Press(Key::Escape);
  EXPECT_EQ(Open(5), 0);
  // otherChild is left out because it showed T from the start.
  for (const EventObject* s : {driveScreen, sameChild, top}) EXPECT_EQ(DeviceOf(s), "\\\\.\\F:");
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// A rescan must not lose the partition profile. After R and S the ruler still has to name profile
// 2, with "My card" in upper case, and the drive being scanned.
TEST_F(DriveSelectionTest, WithScanOnRefreshAndScanTypeKeepTheProfileInTheRuler) {
  ASSERT_TRUE(drive.WriteHostFile("e.img", std::string(4u << 20, '\0')));
  Map('E', "disk:" + drive.Host("e.img") + ", removable");
  PartitionProfile p = testing::MakeCardProfile(ctx, 2, testing::EqualCardParts(2, 2048));
  p.name = "My card";
  ASSERT_TRUE(SetPartitionProfile(ctx, 0, 0, p).ok());
  // Selects the profile stored above as the default; its 2 is the number that appears in the
  // ruler.
  PrefTables().DefaultPartitionProfile[3][0] = 2;
  DriveSelection s = Request(kImageTypeEmaxIIHardDisk);
  s.devicePath = "\\\\.\\E:";
  keys.Type("R").Type("S").Press(Key::Escape);
  int status = -1;
  SelectDrive(ctx, menu, &depth, &s, {}, nullptr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(ScreenShows("[SCSI2SD #2-MY CARD SCAN ON DRIVE E]")) << console.Dump();
  EXPECT_TRUE(ScreenShows("[C]SCSI2SD"));
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// Both E and F are mapped to files that do not exist, so each could raise a warning. One Escape at
// the warning for E must silence the one for F as well, but only until the scan ends: the second
// pass has to warn again.
TEST_F(DriveSelectionTest, EscapeOnADriveWarningSilencesOnlyThisScan) {
  Map('E', "disk:" + drive.Host("gone-e.img"));
  Map('F', "disk:" + drive.Host("gone-f.img"));
  for (int scan = 0; scan < 2; ++scan) {
    EventObject* list = PushEventObject(ctx, menu, &depth, 217);
    // Needed before the build, since the drives found are read back from this context set below.
    list->source.contexts = NewScreenContextSet(ctx);
    keys.Press(Key::Escape);
    // The counter runs on across both passes, so each pass compares against its own starting
    // value. Queueing a key does not consume it.
    const std::size_t before = keys.Consumed();
    const ResultRecord r = BuildDriveList(
        ctx, list, &depth,
        {.disksMode = 1, .imageType = kImageTypeEmaxIIHardDisk, .warn = 1, .currentLetter = 'E', .progressAmount = 1000, .progressLevel = 1});
    // Either outcome is accepted, because the point here is the number of warnings and not whether
    // a usable drive was found.
    EXPECT_TRUE(r.ok() || r.code == 1672) << r.text;
    EXPECT_EQ(keys.Consumed(), before + 1) << scan;
    EXPECT_TRUE(ScreenShows("QORV detected that the disk in drive E is not available.")) << console.Dump();
    for (const DriveInfo& d : *list->source.contexts->drives) {
      EXPECT_NE(d.letter, 'E');
      EXPECT_NE(d.letter, 'F');
    }
    PopEventObject(ctx, list, &depth);
  }
}

TEST_F(DriveSelectionTest, TargetDetailsCheckTheDiskBeforeTheyShowIt) {
  ASSERT_TRUE(drive.WriteHostFile("e.img", std::string(1 << 20, '\0')));
  Map('E', "disk:" + drive.Host("e.img") + ", removable");
  DriveSelection s;
  ResetDriveSelection(ctx, kImageTypeEmaxIIHardDisk, &s);
  s.devicePath = "\\\\.\\E:";
  s.warnUnavailable = 0;
  // The selection reaches the disk details through the context.
  ServiceRegistry services = ProgramServices();
  services.Put(TargetDriveDetailsService{.show = &ShowDiskDetails});
  ctx.services = &services;
  // Details: the disk in E is checked first, and leaving its prompt leaves.
  keys.Type("D").Press(Key::Escape);
  int status = -1;
  EventObject* after = SelectDrive(ctx, menu, &depth, &s, {}, nullptr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(after, menu);
  EXPECT_EQ(depth, 1);
  EXPECT_TRUE(ScreenShows("PLEASE INSERT ANOTHER DISK IN DRIVE E")) << console.Dump();
  EXPECT_TRUE(ScreenShows("The disk in drive E is in an unknown format"));
  EXPECT_EQ(keys.Remaining(), 0u);
  // The registry is local to this test while the context lives on into TearDown, so the pointer is
  // cleared before the registry goes out of scope.
  ctx.services = nullptr;
}

// With a matching image type the screen keeps "T:\BANK.EI" and reports 0. With a foreign type it
// gets the default location's type and path back and reports 1.
TEST_F(DriveSelectionTest, RealignmentPutsTheDefaultDriveBackOnlyWhenNeeded) {
  LocationRecord own;
  InitLocationForImageType(ctx, kImageTypeEmaxFloppyDisk, &own);
  for (const ImageType foreignType : {kImageTypeEmaxFloppyDisk, kImageTypeEmaxIBank}) {
    EventObject* screen = PushEventObject(ctx, menu, &depth, 70);
    LocationRecord shown = own;
    shown.imageType = foreignType;
    shown.fullPath = "T:\\BANK.EI";
    screen->source.locations.Set(LocationList{shown});
    screen->source.device.Set(shown.device);
    SetScreenLine(*screen, 1, "DRIVE A");
    screen->lines[0].selected = 1;
    // The flag and the status both start at values the checks reject, so the call has to write
    // them in both passes.
    int changed = -1;
    FlowOutcome status = FlowOutcomeOf(-1);
    RealignDriveScreenLocation(ctx, screen, &depth, 70, &changed, &status);
    EXPECT_EQ(status, FlowOutcome::Done);
    EXPECT_EQ(changed, foreignType == kImageTypeEmaxFloppyDisk ? 0 : 1);
    EXPECT_EQ((*screen->source.locations)[0].imageType, kImageTypeEmaxFloppyDisk);
    EXPECT_EQ((*screen->source.locations)[0].fullPath, foreignType == kImageTypeEmaxFloppyDisk ? "T:\\BANK.EI" : own.fullPath);
    PopEventObject(ctx, screen, &depth);
  }
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// The id takes its room from the 20-character text: "E:  " uses 4 and "ID#3: " uses 6, so
// "RemovableDisk" is cut to its first 10 characters. The 3 comes from entry 0, which the partition
// index selects.
TEST_F(DriveSelectionTest, APartitionLineShowsItsIdAndShortKind) {
  CallContext c;
  PartitionProfile p;
  InitPartitionProfile(c, 1, 0, &p);
  p.entries[0].enabled = kMarkerYes;
  p.entries[0].scsiId = 3;
  DriveInfo d;
  InitDriveInfo(c, 0, &d);
  d.letter = 'E';
  d.kindShortText = "RemovableDisk";
  d.location.addressScheme.partitioned = kMarkerYes;
  d.location.addressScheme.profile = p;
  d.location.addressScheme.partitionNumber = 0;
  d.location.addressScheme.partitionIndex = 0;
  const ScreenLine line = FormatDriveLine(c, d, 0, 1, 217);
  EXPECT_EQ(line.text, "E:  ID#3: RemovableD");
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// The hard disk of the Emulator III family serves every member: the drive
// warning names the family.
TEST_F(DriveSelectionTest, TheDriveWarningNamesTheFamilyOfASharedDiskType) {
  Map('E', "disk:" + drive.Host("gone-e.img"));
  EventObject* list = PushEventObject(ctx, menu, &depth, 217);
  list->source.contexts = NewScreenContextSet(ctx);
  // Answers the single warning, since E is the only drive added to the fixture's two floppies.
  keys.Press(Key::Escape);
  const ResultRecord r = BuildDriveList(
      ctx, list, &depth,
      {.disksMode = 1, .imageType = kImageTypeEmuIIIHardDisk, .warn = 1, .currentLetter = 'E', .progressAmount = 1000, .progressLevel = 1});
  EXPECT_TRUE(r.ok() || r.code == 1672) << r.text;
  EXPECT_TRUE(ScreenShows("While looking for EMULATOR-III/X/ESI hard disk drives")) << console.Dump();
  PopEventObject(ctx, list, &depth);
}

} // namespace
} // namespace qorv
