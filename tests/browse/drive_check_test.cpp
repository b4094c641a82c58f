/*
 * Tests the check of a drive and its disk at two levels. The DriveVerdictTest cases hand made-up
 * DriveInfo values to the functions that decide and word a verdict, with no drive behind them. The
 * fixture tests put an image file or folder behind a drive letter where a disk is needed, fill a
 * DriveState, queue the keys and run CheckDriveAndDisk, then look at the status, the state and the
 * screen. A status of 0 means that the drive was not accepted, 1 that it was. Mappings and keys
 * have to be in place before the call.
 */
#include "app/program_wiring.h"
#include "browse/drive_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/format.h"
#include "browse/drive_selection.h"
#include "catalogue/image_types.h"
#include "filesys/check/check_images.h"
#include "filesys/hard_disk_image.h"
#include "platform/base.h"
#include "platform/config.h"
#include "platform/raw_device.h"
#include "platform/volumes.h"
#include "platform/testing/faults.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "prefs/preference_tables.h"
#include "screen/event_object.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {
namespace {

// A usable drive of a kind with a readable disk: the disk's facts as the
// disk information gives them for a sampler disk of the found type.
DriveInfo Drive(int kind, int removable, ImageType foundType = kImageTypeEmaxFloppyDisk) {
  // InitDriveInfo sets the base, and the lines below turn it into a drive and disk that pass.
  // Tests then spoil a few fields of the result, so a new field that the verdicts depend on needs
  // a passing value here. Of the kinds used, 1 is a hard disk, 2 a floppy drive and 3 a CD drive.
  CallContext ctx;
  DriveInfo d;
  InitDriveInfo(ctx, 0, &d);
  d.letter = 'A';
  d.probeStatus = 1;
  d.driveType = 2;
  d.driveKind = kind;
  d.removable = removable;
  d.mediaPresent = 1;
  d.optical = kind == 3 ? 1 : 0;
  d.busType = 1;
  d.vendorState = d.productState = 1;
  // For a floppy drive 1 lets the check pass, while the cases below get verdict 7 from a value of
  // 2 and verdict 8 from 0.
  d.samplerMediaState = kind == 2 ? 1 : -2;
  d.diskInfoDone = 1;
  d.volumeState = 1;
  d.writeProtected = 0;
  d.accessMode = 0;
  d.diskStatus = 1;
  // A class of 4 passes. The disk cases set 2 for an unformatted disk and 5 for the one judged too
  // large.
  d.diskClass = 4;
  d.foundImageType = foundType;
  d.foundSamplerType = kSamplerEmaxI;
  return d;
}

DriveCheckRequest Request(ImageType imageType, int objectKind, int expected, std::vector<int> related) {
  DriveCheckRequest q;
  q.imageType = imageType;
  q.objectKind = objectKind;
  // The tests use 2 for a floppy of the type, 3 for a formatted hard disk, 4 for a disk with banks
  // and 0 when no content is asked for.
  q.expectedContent = expected;
  q.relatedTypes = std::move(related);
  return q;
}

// Each case departs from a passing pair of request and drive just enough to reach its verdict,
// from 0 for the usable drive up to 8 for the missing driver.
TEST(DriveVerdictTest, DriveVerdictsComeInTheirOrder) {
  CallContext ctx;
  const DriveCheckRequest floppy = Request(kImageTypeEmaxFloppyDisk, 3, 2, {kImageTypeEmaxFloppyDisk});
  const DriveCheckRequest hardDisk = Request(kImageTypeEmaxIIHardDisk, 4, 3, {kImageTypeEmaxIIHardDisk});
  struct Case {
    const char* what;
    DriveCheckRequest request;
    DriveInfo drive;
    int verdict;
    int reason;
  };
  std::vector<Case> cases;
  cases.push_back({"usable floppy drive", floppy, Drive(2, 1), 0, 0});
  DriveInfo gone = Drive(2, 1);
  gone.probeStatus = 2;
  cases.push_back({"not available", floppy, gone, 2, 0});
  DriveInfo unknown = Drive(2, 1);
  unknown.probeStatus = 0;
  unknown.busType = -2;
  unknown.vendorState = 0;
  // The reason is a set of bits: a bus type of -2 and a vendor state of 0 are reported together as
  // 0x40 | 0x80, which is 0xC0.
  cases.push_back({"not supported with its reasons", floppy, unknown, 3, 0x40 | 0x80});
  cases.push_back({"floppy type on a CD drive", floppy, Drive(3, 1), 4, 0});
  cases.push_back({"hard disk type on a floppy drive", hardDisk, Drive(2, 1), 5, 0});
  DriveCheckRequest write = hardDisk;
  write.writeAccess = 1;
  cases.push_back({"write access on a CD drive", write, Drive(3, 1), 6, 0});
  DriveInfo noAccess = Drive(2, 1);
  noAccess.samplerMediaState = 2;
  cases.push_back({"no floppy access", floppy, noAccess, 7, 0});
  DriveInfo noDriver = Drive(2, 1);
  noDriver.samplerMediaState = 0;
  cases.push_back({"no floppy driver", floppy, noDriver, 8, 0});
  for (const Case& c : cases) {
    // Starts at -1 so that the cases expecting 0 prove the reason is written and not merely left
    // alone.
    int reason = -1;
    EXPECT_EQ(DecideDriveVerdict(ctx, c.request, c.drive, 0, &reason), c.verdict) << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
  }
}

// Takes the drive as usable and varies the disk or the request. The last argument of
// DecideDiskVerdict may be null when no reason is wanted, as in the loop at the end.
TEST(DriveVerdictTest, DiskVerdictsComeInTheirOrder) {
  CallContext ctx;
  const DriveCheckRequest floppy = Request(kImageTypeEmaxFloppyDisk, 3, 2, {kImageTypeEmaxFloppyDisk});
  const DriveCheckRequest formatted = Request(kImageTypeEmaxIIHardDisk, 4, 3, {kImageTypeEmaxIIHardDisk});
  struct Case {
    const char* what;
    DriveCheckRequest request;
    DriveInfo drive;
    int verdict;
  };
  std::vector<Case> cases;
  cases.push_back({"a disk of the type", floppy, Drive(2, 1), 0});
  DriveInfo empty = Drive(2, 1);
  empty.diskStatus = 2;
  cases.push_back({"no disk", floppy, empty, 9});
  DriveInfo unread = Drive(2, 1);
  unread.diskInfoDone = 0;
  cases.push_back({"not recognised", floppy, unread, 10});
  DriveCheckRequest write = formatted;
  write.writeAccess = 1;
  DriveInfo protectedDisk = Drive(1, 0, kImageTypeEmaxIIHardDisk);
  protectedDisk.writeProtected = 1;
  cases.push_back({"write access on a read-only disk", write, protectedDisk, 15});
  DriveInfo pc = Drive(2, 1);
  pc.volumeState = 0;
  cases.push_back({"a PC disk", floppy, pc, 11});
  DriveInfo unknownFormat = Drive(2, 1);
  unknownFormat.volumeState = 2;
  cases.push_back({"unknown format", floppy, unknownFormat, 12});
  DriveCheckRequest eiii = Request(kImageTypeEmuIIIOsFloppyDisk, 3, 2, {kImageTypeEmuIIIOsFloppyDisk});
  eiii.allowRelatedType = 1;
  cases.push_back({"an interchangeable floppy", eiii, Drive(2, 1, kImageTypeEmaxFloppyDisk), 24});
  // The case just added holds its own copy of the request, so clearing the flag here leaves it
  // alone. The same disk now turns from an offer, 24, into a refusal, 14.
  eiii.allowRelatedType = 0;
  cases.push_back({"the same without related types", eiii, Drive(2, 1, kImageTypeEmaxFloppyDisk), 14});
  DriveInfo small = Drive(1, 0, kImageTypeEmaxIIHardDisk);
  small.diskClass = 5;
  cases.push_back({"too large", formatted, small, 23});
  DriveInfo unformatted = Drive(1, 0, kImageTypeEmaxIIHardDisk);
  unformatted.diskClass = 2;
  cases.push_back({"not formatted on a hard disk", formatted, unformatted, 18});
  // Uses the unformatted disk of the case above again, but asks for banks instead of a formatted
  // disk, which moves the verdict from 18 to 19.
  DriveCheckRequest banks = Request(kImageTypeEmaxIIHardDisk, 4, 4, {kImageTypeEmaxIIHardDisk});
  cases.push_back({"no banks", banks, unformatted, 19});
  DriveCheckRequest inUse = Request(kImageTypeEmaxIIHardDisk, 4, 0, {kImageTypeEmaxIIHardDisk});
  inUse.inUseCheck = 1;
  DriveInfo busy = Drive(1, 0, kImageTypeEmaxIIHardDisk);
  busy.accessMode = 1;
  cases.push_back({"in use", inUse, busy, 21});
  inUse.inUseCheck = 2;
  busy.accessMode = 2;
  cases.push_back({"possibly in use", inUse, busy, 22});
  // This request is for files, so a sampler disk is now the wrong one, and an unknown format gets
  // verdict 20 instead of the 12 it has for a floppy request.
  DriveCheckRequest files = Request(kImageTypeEmaxIBank, 0, 0, {kImageTypeEmaxIBank});
  cases.push_back({"a sampler disk for files", files, Drive(1, 0, kImageTypeEmaxIIHardDisk), 13});
  DriveInfo foreign = Drive(1, 0, kImageTypeEmaxIIHardDisk);
  foreign.volumeState = 2;
  cases.push_back({"an unknown disk for files", files, foreign, 20});
  for (const Case& c : cases) EXPECT_EQ(DecideDiskVerdict(ctx, c.request, c.drive, nullptr), c.verdict) << c.what;
}

class DriveCheckTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetPreferencesForTest();
    ResetPreferenceTablesForTest();
    // The checks read the disks as the program's root context hands down its services.
    ctx.services = &ProgramServices();
    plat::testing::ThrowOnExit(true);
    plat::InstallRawDeviceHooks();
    menu = PushEventObject(ctx, nullptr, &depth, kMainMenuType);
  }
  void TearDown() override {
    PopEventObject(ctx, menu, &depth);
    plat::testing::ResetFaults();
    plat::testing::ThrowOnExit(false);
  }
  // Puts an image behind a drive letter from a value such as floppy:path,driver, cdrom:path or
  // disk:path. A value that does not parse fails the test and returns before MapDrive, but
  // ASSERT_TRUE leaves just this function, so the calling test goes on.
  void Map(char letter, const std::string& value) {
    plat::DriveMapping m;
    std::vector<std::string> problems;
    ASSERT_TRUE(plat::ParseDriveValue(letter, value, "/", m, problems));
    plat::testing::MapDrive(m);
  }
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }

  CallContext ctx;
  plat::testing::TempDrive drive{'T'};
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  EventObject* menu = nullptr;
  int depth = 0;
};

// The refusal rests on the kind of drive and not on the content of the CD image. With driveChange
// set, the message also offers another drive and changeRequested comes back as 1; without it the
// offer is missing and the flag stays 0. The warning counts as shown either way.
TEST_F(DriveCheckTest, AFloppyTypeOnACdDriveAsksForAnotherDrive) {
  ASSERT_TRUE(drive.WriteHostFile("cd.iso", std::string(1 << 20, '\0')));
  Map('F', "cdrom:" + drive.Host("cd.iso"));
  for (const int change : {0, 1}) {
    DriveState* s = NewDriveState(ctx);
    s->driveLetter = 'F';
    s->imageType = kImageTypeEmaxFloppyDisk;
    s->diskCheck = 1;
    s->diskRequired = 1;
    s->driveChange = change;
    s->escAllowed = 1;
    keys.Type("x");
    int status = -1, shown = -1;
    EventObject* after = CheckDriveAndDisk(ctx, menu, &depth, s, {}, nullptr, &shown, &status);
    EXPECT_EQ(after, menu);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(s->changeRequested, change);
    EXPECT_EQ(s->driveAccepted, 0);
    EXPECT_TRUE(ScreenShows("WARNING"));
    EXPECT_TRUE(ScreenShows("Drive F is not a Floppy Drive.")) << console.Dump();
    EXPECT_TRUE(ScreenShows(change == 1 ? "Please select another drive. Press any key or press ESC to leave..."
                                        : "Press any key or press ESC to leave..."));
    FreeDriveState(ctx, s);
  }
}

// The state borrows a pointer to open, which lives on the stack for the whole test. Both results
// are passed as null, as the exception leaves the call before they could be read.
TEST_F(DriveCheckTest, AnOpenCatalogueIsFatal) {
  DriveCatalogueLink open;
  open.open = 1;
  DriveState* s = NewDriveState(ctx);
  s->driveLetter = 'A';
  s->imageType = kImageTypeEmaxFloppyDisk;
  s->openCatalogue = &open;
  keys.Type("x");
  EXPECT_THROW(CheckDriveAndDisk(ctx, menu, &depth, s, {}, nullptr, nullptr, nullptr), plat::ProcessExit);
  EXPECT_TRUE(ScreenShows("No disk device should be open"));
  FreeDriveState(ctx, s);
}

} // namespace
} // namespace qorv
namespace qorv {
namespace {

using plat::Key;

TEST_F(DriveCheckTest, NoDiskAsksForADiskThenForAnother) {
  // The image file does not exist, which makes drive A a floppy drive without a disk.
  Map('A', "floppy:" + drive.Host("missing.img") + ",driver");
  const struct {
    std::vector<Key> script;
    const char* title;
  } cases[] = {
      {{Key::Escape}, "PLEASE INSERT A DISK IN DRIVE A"},
      {{Key::Enter, Key::Escape}, "PLEASE INSERT ANOTHER DISK IN DRIVE A"},
  };
  // Escape alone leaves the first prompt. Enter claims that a disk is in, so the check runs again,
  // finds none and asks for another, which Escape then leaves; that run ends with diskConfirmed at
  // 1. A leftover key would mean that a prompt was missing.
  for (const auto& c : cases) {
    DriveState* s = NewDriveState(ctx);
    s->driveLetter = 'A';
    s->imageType = kImageTypeEmaxFloppyDisk;
    s->diskCheck = 1;
    s->diskRequired = 1;
    s->floppyDensity = 2;
    s->escAllowed = 1;
    for (const Key k : c.script) keys.Press(k);
    int status = -1;
    CheckDriveAndDisk(ctx, menu, &depth, s, {}, nullptr, nullptr, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(s->diskConfirmed, c.script.size() > 1 ? 1 : 0);
    EXPECT_TRUE(ScreenShows(c.title)) << console.Dump();
    EXPECT_TRUE(ScreenShows("There's no disk in drive A or the disk is not available."));
    EXPECT_TRUE(ScreenShows("The disk should be a double sided, double density (DSDD) floppy disk"));
    EXPECT_TRUE(ScreenShows("or a double sided, high density (DSHD) floppy disk"));
    EXPECT_EQ(keys.Remaining(), 0u);
    FreeDriveState(ctx, s);
  }
}

// The disk in a fixed drive is not exchanged, so the check gives one message and refuses, without
// asking for another disk. An empty promptTitle falls back to the heading WARNING, and a given one
// replaces it.
TEST_F(DriveCheckTest, AWrongDiskInAFixedDriveRefusesTheDrive) {
  ASSERT_TRUE(drive.WriteHostFile("e.img", std::string(1 << 20, '\0')));
  Map('E', "disk:" + drive.Host("e.img"));
  for (const char* title : {"", "COPY - CHOOSE A DISK"}) {
    DriveState* s = NewDriveState(ctx);
    s->driveLetter = 'E';
    s->imageType = kImageTypeEmaxIIHardDisk;
    s->diskCheck = 1;
    s->diskRequired = 1;
    s->expectedContent = 3;
    s->promptTitle = title;
    keys.Type("x");
    int status = -1;
    CheckDriveAndDisk(ctx, menu, &depth, s, {}, nullptr, nullptr, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(s->diskState, 2);
    EXPECT_TRUE(ScreenShows(*title != '\0' ? title : "WARNING")) << console.Dump();
    EXPECT_TRUE(ScreenShows("The disk in drive E is in an unknown format"));
    EXPECT_TRUE(ScreenShows("while an EMAX-II hard disk is required."));
    FreeDriveState(ctx, s);
  }
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// With driveFirst set, the prompt comes ahead of any judgement. A disk is present, yet the screen
// says nothing about it and diskState stays 0; in other tests here an accepted disk gives 1 and a
// wrong one 2.
TEST_F(DriveCheckTest, DriveFirstAsksForTheDiskWithoutAVerdict) {
  ASSERT_TRUE(drive.WriteHostFile("b.img", std::string(819200, '\0')));
  Map('B', "floppy:" + drive.Host("b.img") + ",driver");
  DriveState* s = NewDriveState(ctx);
  s->driveLetter = 'B';
  s->imageType = kImageTypeEmaxFloppyDisk;
  s->diskCheck = 1;
  s->driveFirst = 1;
  s->escAllowed = 1;
  keys.Press(Key::Escape);
  int status = -1;
  CheckDriveAndDisk(ctx, menu, &depth, s, {}, nullptr, nullptr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ScreenShows("PLEASE INSERT A DISK IN DRIVE B")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Please insert a disk in drive B and press ENTER"));
  EXPECT_TRUE(ScreenShows("or simply press ENTER if the currently inserted disk is OK"));
  EXPECT_FALSE(ScreenShows("The disk in drive B"));
  EXPECT_EQ(s->diskState, 0);
  FreeDriveState(ctx, s);
}

} // namespace
} // namespace qorv


namespace qorv {
namespace {

// Y takes the disk although it is of another type, so detectedImageType names what is really in
// the drive and differs from the requested imageType. The offer depends on allowRelatedType:
// without it, DiskVerdictsComeInTheirOrder expects verdict 14 for the same pair of types.
TEST_F(DriveCheckTest, AnEmaxFloppyIsOfferedForAnOsFloppyAndYAcceptsIt) {
  const std::vector<std::uint8_t> image = testing::EmaxFloppy{}.Build();
  ASSERT_TRUE(drive.WriteHostFile("emax.img", std::string(image.begin(), image.end())));
  Map('B', "floppy:" + drive.Host("emax.img") + ",driver");
  DriveState* s = NewDriveState(ctx);
  s->driveLetter = 'B';
  s->imageType = kImageTypeEmuIIIOsFloppyDisk;
  s->diskCheck = 1;
  s->diskRequired = 1;
  s->expectedContent = 2;
  s->allowRelatedType = 1;
  s->escAllowed = 1;
  keys.Type("y");
  int status = -1;
  CheckDriveAndDisk(ctx, menu, &depth, s, {}, nullptr, nullptr, &status);
  EXPECT_EQ(status, 1) << console.Dump();
  EXPECT_EQ(s->driveAccepted, 1);
  EXPECT_EQ(s->detectedImageType, kImageTypeEmaxFloppyDisk);
  EXPECT_EQ(s->driveInfo.location.status, 1);
  EXPECT_TRUE(ScreenShows("PLEASE ACCEPT DISK OR INSERT ANOTHER DISK IN DRIVE B")) << console.Dump();
  EXPECT_TRUE(ScreenShows("or press [Y] if you want to use the current disk anyway"));
  // The system floppy serves the whole Emulator III family.
  EXPECT_TRUE(ScreenShows("while an EMULATOR-III/X OS floppy disk is requested.")) << console.Dump();
  FreeDriveState(ctx, s);
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// Drive T is the temporary folder that the fixture makes, so it needs no Map call. The name of its
// file system depends on the machine, which is why the text before it and the word after it are
// looked for separately.
TEST_F(DriveCheckTest, AWindowsDiskIsInAPcFormat) {
  DriveState* s = NewDriveState(ctx);
  s->driveLetter = 'T';
  s->imageType = kImageTypeEmaxIIHardDisk;
  s->diskCheck = 1;
  s->diskRequired = 1;
  s->expectedContent = 3;
  keys.Type("x");
  int status = -1;
  CheckDriveAndDisk(ctx, menu, &depth, s, {}, nullptr, nullptr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ScreenShows("The disk in drive T is in")) << console.Dump();
  EXPECT_TRUE(ScreenShows("format")) << console.Dump();
  EXPECT_TRUE(ScreenShows("while an EMAX-II hard disk is required."));
  EXPECT_EQ(s->diskState, 2);
  FreeDriveState(ctx, s);
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// An Emax II hard disk in drive E; the medium may be cut short of its file system.
class HardDiskCheckTest : public DriveCheckTest {
protected:
  // Lays out a file system of 8 + 16 * 128 = 2056 sectors but limits the image to the given
  // number. With 8 + 8 * 128 = 1032 sectors about half the disk is missing. The options are
  // appended to the mapping value as they are, so a non-empty text has to bring its own leading
  // comma.
  void MapDisk(std::uint32_t sectors, const std::string& options) {
    testing::HardDiskImageBuilder b = testing::HardDiskImageBuilder::Example();
    b.dataSector = 8;
    b.totalSectors = 8 + 16 * 128;
    b.imageSectors = sectors;
    const std::vector<std::uint8_t> bytes = b.Build();
    ASSERT_TRUE(drive.WriteHostFile("e.img", std::string(bytes.begin(), bytes.end())));
    Map('E', "disk:" + drive.Host("e.img") + options);
  }
  // Hides the free function Request inside the tests of this fixture. The caller owns the state
  // and gives it back with FreeDriveState.
  DriveState* Request() {
    DriveState* s = NewDriveState(ctx);
    s->driveLetter = 'E';
    s->imageType = kImageTypeEmaxIIHardDisk;
    s->diskCheck = 1;
    s->diskRequired = 1;
    s->expectedContent = 3;
    s->escAllowed = 1;
    return s;
  }
};

// The disk passes and a warning is shown as well, so status and shown are both 1, unlike a
// refusal, where status is 0. The typed x answers the warning.
TEST_F(HardDiskCheckTest, AShortDiskIsToleratedAndWarnedAboutAfterTheCheck) {
  MapDisk(8 + 8 * 128, "");
  DriveState* s = Request();
  keys.Type("x");
  int status = -1, shown = -1;
  CheckDriveAndDisk(ctx, menu, &depth, s, {}, nullptr, &shown, &status);
  EXPECT_EQ(status, 1) << console.Dump();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(s->diskState, 1);
  EXPECT_EQ(s->driveAccepted, 1);
  EXPECT_TRUE(ScreenShows("Warningcode 480")) << console.Dump();
  EXPECT_TRUE(ScreenShows("The physical size of the disk in drive E is smaller than the formatted"));
  FreeDriveState(ctx, s);
}

// The size-warning preference decides whether the check and the drive
// selection tolerate the short disk with a warning; at "never" nothing is
// shown and the disk passes. The remember-drive preference is copied too.
TEST_F(HardDiskCheckTest, TheWarningPreferencesSetUpTheChecks) {
  MapDisk(8 + 8 * 128, "");
  // The preferences are set before Request, since they are copied when the state is made and a
  // later change would not reach it. No key is queued, because with the value 0 nothing should
  // wait for one.
  Prefs().InconsistentSizeWarnings = 0;
  Prefs().UpdateLocationPrefs = 0;
  DriveState* s = Request();
  EXPECT_EQ(s->tolerateDiskError, 0);
  EXPECT_EQ(s->rememberDrive, 0);
  EXPECT_EQ(NewDriveSelection(ctx)->tolerateDiskError, 0);
  int status = -1, shown = -1;
  CheckDriveAndDisk(ctx, menu, &depth, s, {}, nullptr, &shown, &status);
  EXPECT_EQ(status, 1) << console.Dump();
  EXPECT_EQ(s->driveAccepted, 1);
  EXPECT_FALSE(ScreenShows("Warningcode 480")) << console.Dump();
  FreeDriveState(ctx, s);
  // Both other settings give a tolerance of 1, so the copied value tells just whether warnings are
  // on, not which of the two settings was chosen.
  for (const int value : {1, 2}) {
    Prefs().InconsistentSizeWarnings = value;
    Prefs().UpdateLocationPrefs = 1;
    DriveState* t = Request();
    EXPECT_EQ(t->tolerateDiskError, 1) << value;
    EXPECT_EQ(t->rememberDrive, 1) << value;
    EXPECT_EQ(NewDriveSelection(ctx)->tolerateDiskError, 1) << value;
    FreeDriveState(ctx, t);
  }
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

TEST_F(DriveCheckTest, AFolderDriveNamesTheFormatOfItsVolume) {
  // A folder of its own name and the root folder, which has no name: the
  // format told is the file system the volume is in, never the folder's name.
  plat::testing::MapFolderDrive('Z', "/");
  for (const char letter : {'T', 'Z'}) {
    std::string fileSystem;
    // Asks the platform for the name, as it differs between machines, and stops if it is empty,
    // since the message would then take another form.
    ASSERT_TRUE(plat::GetVolumeInformationA(Format("%c:\\", letter), nullptr, nullptr, nullptr, nullptr, &fileSystem));
    ASSERT_FALSE(fileSystem.empty());
    DriveState s;
    InitDriveState(ctx, &s);
    s.driveLetter = letter;
    s.imageType = kImageTypeEmaxIHardDisk;
    s.diskCheck = 1;
    s.diskRequired = 1;
    s.expectedContent = 3;
    keys.Type("x");
    int status = -1;
    CheckDriveAndDisk(ctx, menu, &depth, &s, {}, nullptr, nullptr, &status);
    EXPECT_EQ(status, 0) << letter;
    EXPECT_TRUE(ScreenShows(Format("The disk in drive %c is in %s format", letter, fileSystem.c_str())))
        << letter << console.Dump();
    EXPECT_TRUE(ScreenShows("while an EMAX-I hard disk is required.")) << letter;
  }
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// An empty name changes the wording in two ways. Verdict 11 falls back to saying what the disk is
// not, and verdict 14 drops the sentence on the format but keeps the reason, which is printed in
// hexadecimal: 0x1A as 1A.
TEST(DriveVerdictTest, AFormatIsNamedOnlyWhenItHasAName) {
  VerdictWords w;
  w.driveName = "Z";
  w.label = "EMAX-I hard disk";
  w.labelArticle = "an";
  const struct {
    int verdict;
    const char* formatName;
    std::vector<std::string> lines;
  } cases[] = {
      {11, "EXT4", {"The disk in drive Z is in EXT4 format", "while an EMAX-I hard disk is required."}},
      {11, "", {"The disk in drive Z is not an EMAX-I hard disk."}},
      {14, "EXT4", {"The disk in drive Z is not an EMAX-I hard disk.", "It's in EXT4 format. Reasoncode is 1A."}},
      {14, "", {"The disk in drive Z is not an EMAX-I hard disk.", "Reasoncode is 1A."}},
  };
  for (const auto& c : cases) {
    DriveInfo d = Drive(1, 0, kImageTypeEmaxIHardDisk);
    d.fileSystemName = c.formatName;
    EXPECT_EQ(DescribeVerdict(c.verdict, 0x1A, d, w), c.lines) << c.verdict << " " << c.formatName;
  }
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// The checked drive's location is what the copies and conversions open: a
// floppy of the type is reached through its drive, as the overviews read it.
TEST_F(DriveCheckTest, AnEmaxFloppyDriveComesBackAsAFloppyDrive) {
  const std::vector<std::uint8_t> image = testing::EmaxFloppy{}.Build();
  ASSERT_TRUE(drive.WriteHostFile("emax.img", std::string(image.begin(), image.end())));
  Map('A', "floppy:" + drive.Host("emax.img") + ",driver");
  DriveState* s = NewDriveState(ctx);
  s->driveLetter = 'A';
  s->imageType = kImageTypeEmaxFloppyDisk;
  s->diskCheck = 2; // as the drive selection asks when no disk is required
  s->escAllowed = 1;
  int status = -1;
  CheckDriveAndDisk(ctx, menu, &depth, s, {}, nullptr, nullptr, &status);
  ASSERT_EQ(status, 1) << console.Dump();
  // Refers into the state, so the checks on it come before FreeDriveState. Once the C++ escapes
  // are resolved, the expected path is \\.\A:, the Windows form for opening a drive as a device.
  const DeviceRecord& device = s->driveInfo.location.device;
  EXPECT_EQ(device.path, "\\\\.\\A:");
  EXPECT_EQ(device.driveClass, 1);
  EXPECT_EQ(device.kind, 1);
  EXPECT_EQ(device.mediaVariant, 1) << "served by the driver";
  FreeDriveState(ctx, s);
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// The Emax floppy type serves both Emax samplers: a disk of it that holds
// no bank is named for the family, whichever sampler's disk was wanted.
TEST_F(DriveCheckTest, AnEmaxFloppyWithoutABankIsNamedForTheFamily) {
  ASSERT_TRUE(drive.WriteHostFile("emax.img", std::string(819200, '\0')));
  Map('B', "floppy:" + drive.Host("emax.img") + ",driver");
  DriveState* s = NewDriveState(ctx);
  s->driveLetter = 'B';
  s->imageType = kImageTypeEmaxFloppyDisk;
  s->diskCheck = 1;
  s->diskRequired = 1;
  // A value of 4 asks for a bank, which the 819200 zero bytes (800 KB) do not hold. The disk is
  // therefore refused with a prompt, and Escape leaves it with a status of 0.
  s->expectedContent = 4;
  s->escAllowed = 1;
  keys.Press(plat::Key::Escape);
  int status = -1;
  CheckDriveAndDisk(ctx, menu, &depth, s, {}, nullptr, nullptr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ScreenShows("The disk in drive B does not contain a valid EMAX bank.")) << console.Dump();
  FreeDriveState(ctx, s);
}

} // namespace
} // namespace qorv
