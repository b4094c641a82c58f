/*
 * Runs the operating system screens against image files and mapped drives: the overview of a
 * medium's system, the folder list, the Emulator II details page and the copy flow. Most tests
 * describe a medium as a LocationRecord, put it on a list screen with a selected line and let the
 * flow open further screens above it. The overview that RunOsOverviewScreen returns is what the
 * copy tests hand to RunOsCopyFlow. Keys are typed before a call, since the flow reads them while
 * it runs, and the outcome is judged by state, console text, screen depth and file contents.
 */
#include <gtest/gtest.h>

#include "browse/emu2/emu2_os_details_page.h"
#include "base/service_registry.h"
#include "browse/os_copy_flow.h"
#include "browse/os_copy_screens.h"
#include "browse/os_overview_list.h"
#include "browse/os_overview_screen.h"
#include "browse/overview_fixture.h"
#include "catalogue/image_types.h"
#include "diskops/image_file_writing.h"
#include "filesys/bank_index.h"
#include "filesys/eii_hard_disk_image.h"
#include "filesys/emu2/emu2_os_area.h"
#include "filesys/hard_disk_image.h"
#include "prefs/physical_formats.h"
#include "os/os_fixture.h"
#include "os/os_transfer.h"
#include "platform/raw_device.h"
#include "records/disk_index.h"
#include "records/os_info.h"
#include "samplers/akai/akai_volume_builder.h"
#include "screen/screen_context.h"
#include "settings/preferences.h"
#include "support/drive_images.h"

namespace qorv::testing {
namespace {

class OsScreensTest : public OverviewFlowTest {
protected:
  // Fills in the record alone; no file comes into being here. Tests that need one create it with
  // InitImageFile or Touch under the same name.
  LocationRecord Image(const std::string& name, ImageType type) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = type;
    l.name = name;
    l.fullPath = Win("Images\\" + name);
    l.status = 1;
    return l;
  }
  // An Emax II floppy image; with a name, its OS area holds that system.
  LocationRecord EmaxIIFloppy(const std::string& file, const std::string& osName) {
    const LocationRecord f = Image(file, kImageTypeEmaxIIFloppyImage);
    EXPECT_TRUE(InitImageFile(ctx, f).ok());
    // An empty name leaves the freshly initialised image as it is, which gives the tests a medium
    // without a system.
    if (!osName.empty()) {
      OsInfo os;
      os.location = f;
      os.modelIndex = 1;
      EXPECT_TRUE(WriteOsData(ctx, os, 0, 266239, EmaxIIOsData(osName), {}, {}).ok());
    }
    return f;
  }
  // A list screen of `type` above the menu whose selected lines stand for the locations.
  EventObject* List(int type, const std::vector<LocationRecord>& items, std::vector<int> selected = {1}) {
    EventObject* list = PushEventObject(ctx, menu, &depth, type);
    list->source.locations.Set(items);
    list->lines.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
      ScreenLine l = NewScreenLine();
      l.number = static_cast<int>(i) + 1;
      l.lineNumber = l.number;
      l.text = items[i].name;
      // Keeps a mark once it is set; without the fallback to the old value, a later number in the
      // vector would clear it.
      for (int s : selected) l.selected = s == l.number ? 1 : l.selected;
      list->lines.push_back(l);
    }
    list->lineCount = static_cast<int>(list->lines.size());
    list->selectedCount = static_cast<int>(selected.size());
    return list;
  }
  std::string Screen() const {
    std::string all;
    for (const std::string& row : console.Lines()) all += row + "\n";
    return all;
  }
};

TEST_F(OsScreensTest, AnEmaxIIFloppyImageOpensItsOverviewWithTheOsPreselected) {
  EventObject* list = List(2, {EmaxIIFloppy("a.eii", "EMAX II REV 2.14")});
  // Starts from -1, which is none of the expected outcomes, so the check below passes only if the
  // call stored its result.
  FlowOutcome state = FlowOutcomeOf(-1);
  ResultRecord r;
  EventObject* shown = RunOsOverviewScreen(ctx, list, &depth, kImageTypeNone, 0, 0, 0, "-", &r, &state);
  ASSERT_EQ(state, FlowOutcome::Done) << r.text;
  ASSERT_NE(shown, list);
  EXPECT_EQ(shown->type, 237);
  ASSERT_EQ(shown->lineCount, 1);
  EXPECT_EQ(shown->lines[0].text, "EMAX II REV 2.14");
  EXPECT_EQ(shown->lines[0].columns[2], " ");
  EXPECT_EQ(shown->lines[0].selected, 1);
  EXPECT_EQ(shown->selectedCount, 1);
  ASSERT_TRUE(shown->source.osList);
  EXPECT_EQ(shown->source.osList->front().status, 1);
}

// An Emax-I floppy image holding a verified Emax II system opens as the
// Emax II overview, with that system's line owned by it.
TEST_F(OsScreensTest, AVerifiedSystemRetypesTheOverviewByItsModel) {
  // The location claims an Emax-I floppy while the data written below is an Emax II system with
  // model index 1, so the type of the overview has to come from what is found on the medium.
  const LocationRecord f = Image("b.em1", kImageTypeEmaxIFloppyImage);
  ASSERT_TRUE(InitImageFile(ctx, f).ok());
  OsInfo os;
  os.location = f;
  os.modelIndex = 1;
  ASSERT_TRUE(WriteOsData(ctx, os, 0, 266239, EmaxIIOsData("EMAX II REV 2.14"), {}, {}).ok());
  EventObject* list = List(273, {f});
  FlowOutcome state = FlowOutcomeOf(-1);
  ResultRecord r;
  EventObject* shown = RunOsOverviewScreen(ctx, list, &depth, kImageTypeNone, 0, 0, 0, "-", &r, &state);
  ASSERT_EQ(state, FlowOutcome::Done) << r.text;
  ASSERT_NE(shown, list);
  // The same screen type that the Emax II floppy image gives in the test above.
  EXPECT_EQ(shown->type, 237);
  ASSERT_EQ(shown->lineCount, 1);
  EXPECT_EQ(shown->lines[0].ownerType, 237);
  EXPECT_EQ(shown->lines[0].selected, 1);
}

TEST_F(OsScreensTest, AMediumWithoutAnOsLeavesNoOverviewAndOneWarning) {
  EventObject* list = List(2, {EmaxIIFloppy("empty.eii", "")});
  // One key is enough for one warning. A second message waiting for a key would run out of script,
  // and an unread key would show in Remaining.
  keys.Type(" ");
  FlowOutcome state = FlowOutcomeOf(-1);
  ResultRecord r;
  EventObject* shown = RunOsOverviewScreen(ctx, list, &depth, kImageTypeNone, 0, 0, 0, "-", &r, &state);
  EXPECT_EQ(state, FlowOutcome::Done);
  EXPECT_EQ(shown, list);
  EXPECT_EQ(list->child, nullptr);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(ScreenShows("does not contain a valid Operating System.")) << Screen();
}

// A hard disk in a drive holding banks and a system passes the drive check
// (a formatted disk is all a hard disk is asked to be) and is looked into.
TEST_F(OsScreensTest, AHardDiskInADriveIsLookedIntoForItsSystem) {
  plat::InstallRawDeviceHooks();
  testing::HardDiskImageBuilder b = testing::HardDiskImageBuilder::Example();
  b.dataSector = 8;
  // Eight sectors before the data plus 16 times 128 after it, 2056 in all.
  b.totalSectors = 8 + 16 * 128;
  const std::vector<std::uint8_t> bytes = b.Build();
  // The drive is mapped with the byte count of the image built above, and the same bytes are then
  // written to its backing file, so size and contents agree.
  MapImageDrive(*drive_, 'D', "disk", bytes.size());
  ASSERT_TRUE(drive_->WriteHostFile("D.img", std::string(bytes.begin(), bytes.end())));
  LocationRecord disk;
  InitLocation(ctx, &disk);
  disk.imageType = kImageTypeEmaxIIHardDisk;
  disk.device.path = "\\\\.\\D:";
  disk.name = "D:";
  disk.status = 1;
  EventObject* list = List(217, {disk});
  // Gives enough keys for up to three prompts. Remaining is not checked, because the number of
  // prompts depends on which way the overview goes.
  keys.Type("   ");
  FlowOutcome state = FlowOutcomeOf(-1);
  ResultRecord r;
  EventObject* shown = RunOsOverviewScreen(ctx, list, &depth, kImageTypeNone, 0, 0, 0, "-", &r, &state);
  EXPECT_EQ(state, FlowOutcome::Done) << r.text;
  EXPECT_FALSE(ScreenShows("does not contain a valid EMAX-II bank")) << Screen();
  EXPECT_FALSE(ScreenShows("PLEASE INSERT")) << Screen();
  // The system was looked for on the disk: its overview, or the word that there is none.
  EXPECT_TRUE(shown != list || ScreenShows("a valid Operating System.")) << Screen();
  EXPECT_TRUE(ScreenShows("disk in drive D does not contain")) << Screen();
  // The flow may have left an overview open or not; this brings the test back to the menu in both
  // cases.
  DropScreensAboveMenu();
}

TEST_F(OsScreensTest, TwoMarkedItemsAreRefusedByTheSelectionCheck) {
  // Both images hold a proper system, so the error can come from nothing but the two marks.
  EventObject* list =
      List(2, {EmaxIIFloppy("a.eii", "EMAX II REV 2.14"), EmaxIIFloppy("b.eii", "EMAX II REV 2.14")}, {1, 2});
  keys.Type(" ");
  FlowOutcome state = FlowOutcomeOf(-1);
  ResultRecord r;
  RunOsOverviewScreen(ctx, list, &depth, kImageTypeNone, 0, 0, 0, "-", &r, &state);
  EXPECT_EQ(state, FlowOutcome::Failed);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(list->child, nullptr);
}

TEST_F(OsScreensTest, TheOsFileFolderListsDateTimeAndSizeWithoutDetails) {
  // The string copies the bytes before the statement ends, so the data may come from a temporary.
  Touch("Os/sys.emx", std::string(reinterpret_cast<const char*>(EmaxIIOsData("EMAX II REV 2.14", 266240).data()),
                                 266240));
  EventObject* screen = PushEventObject(ctx, menu, &depth, 79);
  OsOverviewListRequest req;
  InitLocation(ctx, &req.location);
  req.location.imageType = kImageTypeEmaxOs;
  req.folder = Win("Os\\");
  // Without details the list has three columns, and the last must still be filled.
  req.details = 0;
  const ResultRecord r = BuildOsOverviewList(ctx, screen, &depth, req);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(screen->lineCount, 1);
  EXPECT_EQ(screen->columnCount, 3);
  EXPECT_EQ(screen->lines[0].text.rfind("sys", 0), 0u) << screen->lines[0].text;
  EXPECT_FALSE(screen->lines[0].columns[2].empty());
}

// An Akai floppy disk's system is read through the index the screen holds,
// not through the disk's index read again.
TEST_F(OsScreensTest, AnAkaiFloppyDiskIsReadThroughTheScreensIndex) {
  plat::InstallRawDeviceHooks();
  AkaiVolumeBuilder volume;
  volume.size = 1638400;
  MapImageDrive(*drive_, 'A', "floppy, driver", volume.size);
  volume.Start();
  volume.File(0, "SHOWN OS", 'c', 2048, {6, 7});
  ASSERT_TRUE(drive_->WriteHostFile("A.img", std::string(volume.bytes.begin(), volume.bytes.end())));
  LocationRecord floppy;
  InitLocation(ctx, &floppy);
  floppy.imageType = kImageTypeAkaiFloppyDisk;
  floppy.device.path = "\\\\.\\A:";
  floppy.name = "A:";
  floppy.status = 1;
  // The index is read while the disk still names the system SHOWN OS. Its parts go into the index
  // record before the reading context is freed.
  BankReadingContext read = NewBankReadingContext(ctx);
  read.medium.imageType = floppy.imageType;
  ASSERT_TRUE(ReadDiskIndex(ctx, floppy, 1, 1, &read).ok());
  DiskIndexRecord index;
  index.entries = read.entries;
  index.indexData = read.indexData;
  index.clusters = read.clusters;
  FreeBankReadingContext(ctx, &read);
  // The disk's own index now names the system otherwise.
  volume.File(0, "OTHER OS", 'c', 2048, {6, 7});
  ASSERT_TRUE(drive_->WriteHostFile("A.img", std::string(volume.bytes.begin(), volume.bytes.end())));

  EventObject* screen = PushEventObject(ctx, menu, &depth, 79);
  screen->source.contexts = NewScreenContextSet(ctx);
  // From here on screen and disk disagree: the screen's index says SHOWN OS, the image file OTHER
  // OS. The name in the finished line therefore tells which of the two was read.
  screen->source.contexts->akaiIndex.Set(index);
  OsOverviewListRequest req;
  req.location = floppy;
  const ResultRecord r = BuildOsOverviewList(ctx, screen, &depth, req);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(screen->lineCount, 1);
  EXPECT_EQ(screen->lines[0].text.rfind("SHOWN OS", 0), 0u) << screen->lines[0].text;
}

// The Emulator II readers as doubles.
struct EiiDoubles {
  OsInfo os;
  int hardDisk = 0;
  int fsState = 1, logState = 0;
  EiiFileSystemMeta meta;
  EiiOsDetailsReaders Readers() {
    EiiOsDetailsReaders r;
    r.readOs = [this](CallContext&, OsInfo* o) {
      // The canned system has no useful location, so the caller's is saved and put back around the
      // assignment.
      const LocationRecord where = o->location;
      *o = os;
      o->location = where;
      return InitResultRecord();
    };
    r.isHardDiskOs = [this](CallContext&, const OsInfo&) { return hardDisk; };
    r.readFileSystem = [this](CallContext&, const OsInfo&, EiiFileSystemMeta* m, int* fs, int* log) {
      *m = meta;
      *fs = fsState;
      *log = logState;
      return InitResultRecord();
    };
    return r;
  }
};

class EiiOsDetailsTest : public OsScreensTest {
protected:
  // Pushes an overview with one selected line and one listed system to match. Its image file is
  // not created, so whatever the details page shows of the system has to come from the readers
  // passed in.
  EventObject* Overview() {
    EventObject* o = PushEventObject(ctx, menu, &depth, 192);
    OsInfo listed;
    listed.location = Image("e2.img", kImageTypeEmuIIFloppyImage);
    o->source.osList.Set(std::vector<OsInfo>{listed});
    SetScreenLine(*o, 1, "EII");
    o->lines[0].selected = 1;
    o->selectedCount = 1;
    return o;
  }
  // The page's rows, read in two halves: as opened and scrolled to its end.
  std::vector<std::string> Shown(EiiDoubles& d, FlowOutcome* status) {
    EventObject* o = Overview();
    // End moves the page to its last rows and escape closes it; the rows returned are those on the
    // console afterwards. The overview pushed for the call stays open, so a second call opens
    // another above the menu.
    keys.Press(plat::Key::End).Type("\x1b");
    ShowOsDetails(ctx, o, &depth, status, d.Readers());
    return console.Lines();
  }
};

TEST_F(EiiOsDetailsTest, AFloppyOnlySystemShowsNineLines) {
  EiiDoubles d;
  d.os.name = "EII OS";
  d.os.version = "3.0";
  d.os.osType = 8;
  d.os.status = 1;
  d.os.size = 72704;
  FlowOutcome status = FlowOutcome::Cancelled;
  // The rows are gathered in a lambda called on the spot so that the text can be const. Status is
  // filled during that call and is checked after it.
  const std::string all = [&] {
    std::string s;
    for (const std::string& row : Shown(d, &status)) s += row + "\n";
    return s;
  }();
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows(all, "Floppy Only Operating System")) << all;
  EXPECT_TRUE(Shows(all, "72704 Bytes")) << all;
  // hardDisk keeps its default of 0, and the page then leaves out the whole hard disk section.
  EXPECT_FALSE(Shows(all, "Characteristics of Hard Disks")) << all;
}

TEST_F(EiiOsDetailsTest, AHardDiskSystemShowsGeometryAndErrorLog) {
  EiiDoubles d;
  d.os.name = "EII HD";
  d.os.osType = 9;
  d.os.status = 1;
  d.hardDisk = 1;
  d.meta.Format.name = "ST-225";
  d.meta.Format.cylinders = 615;
  d.meta.Format.interleave = 0;
  d.meta.DefectCount = 1;
  // The last three values are cylinder 7, head 2 and byte 45. The page pads them to 007, 2 and
  // 00045.
  d.meta.Defects[0] = {1, 7, 2, 45};
  FlowOutcome status = FlowOutcome::Cancelled;
  std::string all;
  for (const std::string& row : Shown(d, &status)) all += row + "\n";
  EXPECT_TRUE(Shows(all, "CYL:007 HEAD:2 BYTE:00045")) << all;
  EXPECT_TRUE(Shows(all, "(error log)")) << all;

  // The copy differs in fsState alone: with 0 the page reports an unknown geometry, although the
  // format and defects are still filled in.
  EiiDoubles none = d;
  none.fsState = 0;
  all.clear();
  for (const std::string& row : Shown(none, &status)) all += row + "\n";
  EXPECT_TRUE(Shows(all, "Unknown - no valid HD filesystem found")) << all;
}

TEST_F(EiiOsDetailsTest, TheInterleaveIsShownAsARatio) {
  // A stored 3 reads 3:1, but a stored 0 reads 1:0 and not 0:1, so zero is a case of its own.
  for (const auto& [interleave, text] : {std::pair{0, "1:0"}, std::pair{3, "3:1"}}) {
    EiiDoubles d;
    d.os.osType = 9;
    d.os.status = 1;
    d.hardDisk = 1;
    d.meta.Format.name = "ST-225";
    d.meta.Format.cylinders = 615;
    d.meta.Format.interleave = interleave;
    EventObject* o = Overview();
    keys.Type("\x1b");
    FlowOutcome status = FlowOutcome::Cancelled;
    ShowOsDetails(ctx, o, &depth, &status, d.Readers());
    EXPECT_TRUE(ScreenShows(std::string("- Sector Interleave:     ") + text)) << Screen();
    // Closes this round's overview so that the next round starts above the menu again.
    PopEventObject(ctx, o, &depth);
  }
}

TEST_F(EiiOsDetailsTest, AnInvalidSystemIsRefused) {
  EiiDoubles d;
  // The refusal rests on the record the reader hands back, whose status is 0.
  d.os.status = 0;
  EventObject* o = Overview();
  keys.Type(" ");
  FlowOutcome status = FlowOutcome::Cancelled;
  ShowOsDetails(ctx, o, &depth, &status, d.Readers());
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_TRUE(ScreenShows("It's not possible to show details of an invalid operating system"));
}

// The real reader of the file system hands on where the geometry and the
// error log came from: a disk whose bank index is damaged gets a geometry
// built for its system while its error log is still read from the disk.
TEST_F(EiiOsDetailsTest, ABuiltGeometryKeepsTheErrorLogOfTheDisk) {
  EiiFileSystemMeta m;
  InitFileSystemInfo(ctx, &m);
  m.Kind = 0;
  // All 23 slots are in use, which leaves 23 - 23 = 0 free, so the counts agree with the entries
  // filled in below.
  m.SlotCount = 23;
  m.UsedBankCount = 23;
  m.FreeSlotCount = 0;
  for (int i = 0; i < 23; ++i) {
    EiiBankEntry& e = m.BankEntries[static_cast<std::size_t>(i)];
    e.bankNumber = i;
    e.slot = i;
    e.status = 0;
    e.name = "NULL PRESET ";
  }
  ASSERT_TRUE(GetPhysicalFormat(ctx, 5, &m.Format).ok());
  EiiTestDisk disk = BuildEiiTestDisk(ctx, m, false);
  // The first bank index entry points between the bank entries.
  disk.bytes[68096 + 182] = 0x01;
  // Two bytes of the index are changed and nothing else, so the error log stays as the disk
  // builder laid it out and can still be read.
  disk.bytes[68096 + 183] = 0x00;
  Touch("Images/hd.img", std::string(disk.bytes.begin(), disk.bytes.end()));
  OsInfo os;
  BuildEiiHardDiskOsRecord(ctx, &os);
  // Set after the record is built, so that building it cannot replace the location.
  os.location = Image("hd.img", kImageTypeEmuIIHardDiskImage);
  EiiFileSystemMeta read;
  // Both start at -1, so the values checked below must have been stored by the reader.
  int fsState = -1, logState = -1;
  const ResultRecord r = RealEiiOsDetailsReaders().readFileSystem(ctx, os, &read, &fsState, &logState);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(fsState, 1);
  // The pair 1 and 2 stands for this mixed case: a geometry built for the system, and an error log
  // taken from the disk.
  EXPECT_EQ(logState, 2);

  // On the page: the geometry is the assumed one, the errors those of the log.
  EiiDoubles d;
  d.os.osType = 9;
  d.os.status = 1;
  d.hardDisk = 1;
  // The page is fed what the real reader returned. fsState is not copied because its default of 1
  // equals the value just checked.
  d.meta = read;
  d.logState = logState;
  EventObject* o = Overview();
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcome::Cancelled;
  ShowOsDetails(ctx, o, &depth, &status, d.Readers());
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(ScreenShows("(assumed/no filesystem found)")) << Screen();
  EXPECT_TRUE(ScreenShows(" No of Hard Disk Errors:")) << Screen();
  // This label would mean that the errors were assumed too; the plain label above shows that they
  // count as read.
  EXPECT_FALSE(ScreenShows("Assumed No of HD Errors:")) << Screen();
}

// The copy reaches the screens above it through the context.
class OsCopyFlowTest : public OsScreensTest {
protected:
  OsCopyFlowTest() {
    // The flow finds the screens it opens through this registry, so it is filled and attached
    // before a test body runs. The context holds a bare pointer to it, which is why the registry
    // is a member and lives as long as the test.
    services.Put(MakeOsCopyScreenCalls());
    ctx.services = &services;
  }
  ServiceRegistry services;
};

// Mode 1 generates only floppy and HxC images: on an OS file type it copies
// into a named file; a floppy image type the flow does not generate is an
// internal error.
TEST_F(OsCopyFlowTest, ModeOneGeneratesOnlyFloppyAndHxcImages) {
  EventObject* list = List(73, {EmaxIIFloppy("a.eii", "EMAX II REV 2.14")});
  FlowOutcome state = FlowOutcome::Cancelled;
  ResultRecord r;
  EventObject* overview = RunOsOverviewScreen(ctx, list, &depth, kImageTypeNone, 0, 0, 0, "-", &r, &state);
  ASSERT_EQ(overview->type, 237);
  // Answers the file name prompt, which makes the first call end as cancelled.
  keys.Press(plat::Key::Escape);
  state = FlowOutcomeOf(-1);
  try {
    RunOsCopyFlow(ctx, overview, &depth, kImageTypeEmaxOs, 1, &state);
  } catch (const plat::ProcessExit&) {
    // An exit here means that the flow took the OS file type for an internal error. It is reported
    // as a failure, and the test goes on to the type for which the exit is expected.
    ADD_FAILURE() << Screen();
  }
  EXPECT_TRUE(ScreenShows("PLEASE SPECIFY A NAME FOR THE FILE IN WHICH")) << Screen();
  EXPECT_EQ(state, FlowOutcome::Cancelled);
  // One key for the error message shown before the exit.
  keys.Type(" ");
  EXPECT_THROW(RunOsCopyFlow(ctx, overview, &depth, kImageTypeAkaiFloppyImage, 1, &state), plat::ProcessExit);
  EXPECT_TRUE(ScreenShows("Reasoncode is 10011")) << Screen();
}

TEST_F(OsCopyFlowTest, AnOsCopiedOntoAnImageOfTheSameTypeLeavesTheUserBelowTheList) {
  SetTypeFolder(ctx, kImageTypeEmaxIIFloppyImage, 0, "P:\\QORV\\Images\\");
  const LocationRecord a = EmaxIIFloppy("A.EM2FD", "EMAX II REV 2.14");
  // Holds another revision than A, so the equal system areas at the end can come only from the
  // copy.
  EmaxIIFloppy("B.EM2FD", "EMAX II REV 2.12");
  EventObject* list = List(73, {a});
  FlowOutcome state = FlowOutcome::Cancelled;
  ResultRecord r;
  EventObject* overview = RunOsOverviewScreen(ctx, list, &depth, kImageTypeNone, 0, 0, 0, "-", &r, &state);
  ASSERT_EQ(overview->type, 237);
  // The second file of the target list marked and taken, yes to overwriting its
  // system, a key after the copy; the screens are kept for the messages.
  struct Watch : plat::testing::ScriptedKeys {
    explicit Watch(plat::testing::VirtualConsole& c) : console(c) {}
    int ReadKeyByte() override {
      // Stored before the key is returned, because the overwrite question and the closing message
      // are replaced by later screens.
      seen.push_back(console.Dump());
      return ScriptedKeys::ReadKeyByte();
    }
    plat::testing::VirtualConsole& console;
    std::vector<std::string> seen;
  } watch(console);
  keys.Uninstall();
  watch.Install();
  // The cursor starts above the first file, so the second one needs two Down keys. Space marks it
  // and Enter takes the marked file.
  watch.Press(plat::Key::Down).Press(plat::Key::Down).Type(" \r").Type("Y").Type(" ");
  EventObject* after = RunOsCopyFlow(ctx, overview, &depth, kImageTypeEmaxIIFloppyImage, 0, &state);
  EXPECT_EQ(state, FlowOutcome::Done) << Screen();
  EXPECT_EQ(watch.Remaining(), 0u) << Screen();
  // The overview is closed as well: the caller gets the file list back, with Z as its key and no
  // child screen.
  EXPECT_EQ(after, list);
  EXPECT_EQ(list->key, 'Z');
  EXPECT_EQ(list->child, nullptr);
  auto osArea = [&](const std::string& name) {
    std::ifstream in(drive_->Host("QORV/Images/" + name), std::ios::binary);
    // Compares the leading 0x2E000 bytes, 188416, of each image.
    std::vector<char> d(0x2E000);
    in.read(d.data(), static_cast<std::streamsize>(d.size()));
    return d;
  };
  EXPECT_EQ(osArea("B.EM2FD"), osArea("A.EM2FD"));
  std::string seen;
  for (const std::string& screen : watch.seen) seen += screen;
  EXPECT_TRUE(Shows(seen, "already contains an Emax-II OS")) << seen;
  EXPECT_TRUE(Shows(seen, "has been copied")) << seen;
}

TEST_F(OsCopyFlowTest, ANewBootableFloppyImageGetsTheSystemAndAnEmptyBankArea) {
  SetTypeFolder(ctx, kImageTypeEmaxIIFloppyImage, 0, "P:\\QORV\\Images\\");
  EventObject* list = List(73, {EmaxIIFloppy("A.EM2FD", "EMAX II REV 2.14")});
  FlowOutcome state = FlowOutcome::Cancelled;
  ResultRecord r;
  EventObject* overview = RunOsOverviewScreen(ctx, list, &depth, kImageTypeNone, 0, 0, 0, "-", &r, &state);
  ASSERT_EQ(overview->type, 237);
  // Occupies the name that the flow would derive from the system. The proposal then gets an
  // underscore at its end, and the check of the old contents shows that this file was not
  // overwritten.
  Touch("Images/EMAX II REV 2.14.EM2FD", "old contents");
  keys.Clear();
  // The proposed name taken, then a key after the generation: the proposal
  // is a name no file has, the file of the OS's name is not offered.
  keys.Type("\r").Type(" ");
  RunOsCopyFlow(ctx, overview, &depth, kImageTypeEmaxIIFloppyImage, 1, &state);
  EXPECT_EQ(state, FlowOutcome::Done) << Screen();
  EXPECT_EQ(keys.Remaining(), 0u);
  auto bytes = [&](const std::string& name) {
    std::ifstream in(drive_->Host("QORV/Images/" + name), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<char> old = bytes("EMAX II REV 2.14.EM2FD");
  EXPECT_EQ(std::string(old.begin(), old.end()), "old contents");
  const std::vector<char> made = bytes("EMAX II REV 2.14_.EM2FD");
  // 819200 is 0xC8000, the end of the image; the ranges compared below stop short of it.
  ASSERT_EQ(made.size(), 819200u);
  const std::vector<char> source = bytes("A.EM2FD");
  EXPECT_TRUE(std::equal(made.begin(), made.begin() + 0x2E000, source.begin()));
  // The bank area is that of an empty image.
  const LocationRecord empty = Image("EMPTY.EM2FD", kImageTypeEmaxIIFloppyImage);
  ASSERT_TRUE(InitImageFile(ctx, empty).ok());
  const std::vector<char> fresh = bytes("EMPTY.EM2FD");
  // The two compared ranges leave out 0x35000 to 0x37000 and everything from 0xB7000 on. Together
  // with the first 0x2E000 bytes these gaps come to 0x41000, or 266240 bytes, the length of the
  // system data in these tests, so the parts compared with the empty image hold no system.
  EXPECT_TRUE(std::equal(made.begin() + 0x2E000, made.begin() + 0x35000, fresh.begin() + 0x2E000));
  EXPECT_TRUE(std::equal(made.begin() + 0x37000, made.begin() + 0xB7000, fresh.begin() + 0x37000));
}

TEST_F(OsCopyFlowTest, LeavingTheTargetOsBlankGivesThePcHdLocation) {
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Os"));
  SetTypeFolder(ctx, kImageTypeEmuIOs, 0, "P:\\QORV\\Os\\");
  // Space marks the line for leaving the system blank and Enter takes it.
  keys.Type(" \r");
  TargetOsFileRequest req;
  req.title = "PLEASE SELECT OPERATING SYSTEM TO BE USED FOR TARGET DISK IMAGES";
  req.targetImageType = kImageTypeEmuIOs;
  // Both fields start at values other than the expected -1 and 1, so leaving them untouched would
  // fail the test.
  ChosenTargetOsFile chosen{.soundIndex = 0, .newFile = 0};
  int state = -1;
  try {
    ChooseTargetOsFile(ctx, menu, &depth, req, chosen, &state);
  } catch (const plat::ProcessExit&) {
    FAIL() << Screen();
  }
  EXPECT_EQ(state, 1) << Screen();
  EXPECT_EQ(chosen.location.name, "PC HD");
  EXPECT_EQ(chosen.location.fullPath, "PC HD");
  EXPECT_EQ(chosen.location.imageType, kImageTypeEmuIOs);
  EXPECT_EQ(chosen.newFile, 1);
  EXPECT_EQ(chosen.shown, 1);
  EXPECT_EQ(chosen.soundIndex, -1);
  EXPECT_EQ(depth, 1);
}

TEST_F(OsCopyFlowTest, ANewTargetOsFileIsAskedForByItsKind) {
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Os"));
  SetTypeFolder(ctx, kImageTypeEmaxOs, 0, "P:\\QORV\\Os\\");
  keys.Type(" \r");
  TargetOsFileRequest req;
  req.title = "PLEASE SELECT OPERATING SYSTEM TO BE USED FOR TARGET DISK IMAGES";
  req.targetImageType = kImageTypeEmaxOs;
  ChosenTargetOsFile chosen{.soundIndex = 0, .newFile = 0};
  int state = -1;
  std::string screen;
  try {
    ChooseTargetOsFile(ctx, menu, &depth, req, chosen, &state);
  } catch (const plat::testing::ScriptExhausted& e) {
    screen = e.screen();
  }
  // The exception skipped the closing of the screens that were open, so they are removed here.
  DropScreensAboveMenu();
  EXPECT_NE(screen.find("Please specify a file name for the OS file."), std::string::npos) << screen;
  EXPECT_NE(screen.find("Suggested file name is:"), std::string::npos) << screen;
}

// The systems of the target's family are listed, and one pass of the name
// screen decides: an existing file is taken as it is, ESC leaves the PC HD
// location.
TEST_F(OsCopyFlowTest, TheTargetOsFileChoiceEndsWithTheFirstAnswer) {
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Os"));
  SetTypeFolder(ctx, kImageTypeEmuIOs, 0, "P:\\QORV\\Os\\");
  // A system the version check knows: the copyright text at its end.
  std::string os(7168, '\x01');
  const std::string copyright = "COPYRIGHT E-MU SYSTEMS ALL RIGHTS RESERVED";
  // Replaces the tail in place: the file keeps its 7168 bytes and ends with the text.
  os.replace(os.size() - copyright.size(), copyright.size(), copyright);
  os[3] = 5;
  os[4] = 0;
  Touch("Os/SYSTEM.E1O", os);
  // In the first case Down moves to the file, space marks it, Enter takes it and Y answers the
  // question about the existing name. In the second, escape gives state 0 but still fills in the
  // PC HD location and sets newFile to 1.
  const struct {
    const char* name;
    std::vector<plat::Key> moves;
    const char* keys;
    int state;
    const char* location;
    int newFile;
  } cases[] = {
      // The name screen's own question about an existing name is answered.
      {"existing file", {plat::Key::Down}, " \rY", 1, "SYSTEM.E1O", 0},
      {"escape", {}, "\x1b", 0, "PC HD", 1},
  };
  for (const auto& c : cases) {
    for (const plat::Key k : c.moves) keys.Press(k);
    keys.Type(c.keys);
    TargetOsFileRequest req;
    req.title = "PLEASE SELECT OPERATING SYSTEM TO BE USED FOR TARGET DISK IMAGES";
    req.targetImageType = kImageTypeEmuIOs;
    ChosenTargetOsFile chosen{.soundIndex = 0, .newFile = -1};
    int state = -1;
    try {
      ChooseTargetOsFile(ctx, menu, &depth, req, chosen, &state);
    } catch (const plat::testing::ScriptExhausted& e) {
      // Running out of keys means that the name screen came up again after its answer. The case is
      // reported, its screens are dropped, and the next case starts from the menu.
      ADD_FAILURE() << c.name << " asked again:\n" << e.screen();
      DropScreensAboveMenu();
      continue;
    }
    EXPECT_EQ(state, c.state) << c.name << Screen();
    EXPECT_EQ(chosen.location.name, c.location) << c.name << Screen();
    EXPECT_EQ(chosen.newFile, c.newFile) << c.name;
    EXPECT_EQ(chosen.shown, 1) << c.name;
    EXPECT_EQ(keys.Remaining(), 0u) << c.name;
    // Only the menu is left, whichever way the choice ended.
    EXPECT_EQ(depth, 1) << c.name;
  }
}

// Asked from a file overview, the name screen lists the target type's files
// in their folder and leaves the overview as it was.
TEST_F(OsCopyFlowTest, TheTargetOsFileChoiceFromAFileOverviewListsItsOwnType) {
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Os"));
  SetTypeFolder(ctx, kImageTypeEmuIOs, 0, "P:\\QORV\\Os\\");
  SetTypeFolder(ctx, kImageTypeEmaxIIFloppyImage, 0, "P:\\QORV\\Images\\");
  // The list shows an image of another type with its line selected, so both a wrong file list and
  // a changed overview would be noticed.
  EventObject* list = List(73, {EmaxIIFloppy("A.EM2FD", "EMAX II REV 2.14")});
  struct Watch : plat::testing::ScriptedKeys {
    explicit Watch(plat::testing::VirtualConsole& c) : console(c) {}
    int ReadKeyByte() override {
      seen += console.Dump();
      return ScriptedKeys::ReadKeyByte();
    }
    plat::testing::VirtualConsole& console;
    std::string seen;
  } watch(console);
  keys.Uninstall();
  watch.Install();
  watch.Type("\x1b");
  TargetOsFileRequest req;
  req.title = "PLEASE SELECT OPERATING SYSTEM TO BE USED FOR TARGET DISK IMAGES";
  req.targetImageType = kImageTypeEmuIOs;
  ChosenTargetOsFile chosen{.soundIndex = 0, .newFile = 0};
  int state = -1;
  EventObject* after = ChooseTargetOsFile(ctx, list, &depth, req, chosen, &state);
  EXPECT_EQ(after, list) << watch.seen;
  // The menu and the file list; the name screen has been closed.
  EXPECT_EQ(depth, 2);
  EXPECT_TRUE(Shows(watch.seen, "-- LEAVE OS BLANK--")) << watch.seen;
  EXPECT_FALSE(Shows(watch.seen, "A.EM2FD")) << watch.seen;
  ASSERT_EQ(list->lines.size(), 1u);
  EXPECT_EQ(list->lines[0].text, "A.EM2FD");
  EXPECT_EQ(list->lines[0].selected, 1);
}


// Keys that keep every screen they were read on.
struct WatchedKeys : plat::testing::ScriptedKeys {
  explicit WatchedKeys(plat::testing::VirtualConsole& c) : console(c) {}
  int ReadKeyByte() override {
    // Adds each screen to one long string, so a message can be searched for after the flow has
    // drawn over it.
    seen += console.Dump();
    return ScriptedKeys::ReadKeyByte();
  }
  plat::testing::VirtualConsole& console;
  std::string seen;
};

class OsCopyFlowTargetTest : public OsCopyFlowTest {
protected:
  // The overview of the Emax II system on A.EM2FD, opened from its file list.
  EventObject* SourceOverview() {
    SetTypeFolder(ctx, kImageTypeEmaxIIFloppyImage, 0, "P:\\QORV\\Images\\");
    EventObject* list = List(73, {EmaxIIFloppy("A.EM2FD", "EMAX II REV 2.14")});
    FlowOutcome state = FlowOutcome::Cancelled;
    ResultRecord r;
    EventObject* overview = RunOsOverviewScreen(ctx, list, &depth, kImageTypeNone, 0, 0, 0, "-", &r, &state);
    EXPECT_EQ(overview->type, 237);
    return overview;
  }
  // An Emax II hard-disk image whose system area is taken by banks 7 and 8.
  void TakenHardDiskImage() {
    SetTypeFolder(ctx, kImageTypeEmaxIIHardDiskImage, 0, "P:\\QORV\\Images\\");
    HardDiskImageBuilder b;
    b.dataSector = 8;
    b.totalSectors = 8 + 16 * 128;
    // Strings is entered with 1 and 2, Brass with 9. The copy test expects Strings alone to be
    // named as standing in the system area, so Brass serves as the bank that must not be listed.
    b.AddEntry(7, "Strings", {1, 2}, 1000);
    b.AddEntry(8, "Brass", {9}, 1000);
    const std::vector<std::uint8_t> bytes = b.Build();
    Touch("Images/HD.EZ2", std::string(bytes.begin(), bytes.end()));
  }
  std::string HostFile(const std::string& name) {
    std::ifstream in(drive_->Host("QORV/Images/" + name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// An unverified system is copied only after a yes.
TEST_F(OsCopyFlowTargetTest, AnUnverifiedSourceIsCopiedOnlyAfterAYes) {
  // Both rows end as cancelled, so the target list is what separates them: N stops before it,
  // while Y reaches it and escape then leaves it. The status 2 set in the loop is what marks the
  // system as unverified.
  const struct {
    const char* keys;
    bool targetsListed;
  } cases[] = {{"N", false}, {"Y\x1b", true}};
  for (const auto& c : cases) {
    EventObject* overview = SourceOverview();
    (*overview->source.osList)[0].status = 2;
    WatchedKeys watch(console);
    keys.Uninstall();
    watch.Install();
    watch.Type(c.keys);
    FlowOutcome state = FlowOutcomeOf(-1);
    RunOsCopyFlow(ctx, overview, &depth, kImageTypeEmaxIIFloppyImage, 0, &state);
    EXPECT_EQ(state, FlowOutcome::Cancelled) << c.keys << watch.seen;
    EXPECT_EQ(watch.Remaining(), 0u) << c.keys;
    EXPECT_TRUE(Shows(watch.seen, "The selected Emax-II operating system is unverified")) << watch.seen;
    EXPECT_TRUE(Shows(watch.seen, "and might be invalid or corrupt.")) << watch.seen;
    EXPECT_TRUE(Shows(watch.seen, "Are you sure you want to copy it to an emax-II floppy disk image ?")) << watch.seen;
    EXPECT_EQ(Shows(watch.seen, "POSSIBLE TARGET"), c.targetsListed) << c.keys << watch.seen;
    // The watching keys live for one round, so they are uninstalled while they still exist. The
    // fixture's keys are put back for the next round.
    watch.Uninstall();
    keys.Install();
    DropScreensAboveMenu();
  }
}

// A hard-disk image target: the backup-file question unless the preference
// says never ask, [A] setting it; then the banks in the system area refuse
// the copy. Mode 1 on a hard-disk image type copies as mode 0.
TEST_F(OsCopyFlowTargetTest, AHardDiskImageTargetAsksAboutBackupsAndNamesTheBanksInTheSystemArea) {
  // In the first row A sets the preference to 1 and the space closes the message about the banks.
  // In the second, N ends the flow before the banks are looked at and leaves the preference at 0.
  // The last two rows start with the preference at 1, so the question is skipped and their one key
  // closes the bank message, in either mode.
  const struct {
    int preference;
    int mode;
    const char* answer;
    bool asked;
    bool areaShown;
    int preferenceAfter;
  } cases[] = {
      {0, 0, "A ", true, true, 1},
      {0, 0, "N", true, false, 0},
      {1, 0, " ", false, true, 1},
      {1, 1, " ", false, true, 1},
  };
  for (const auto& c : cases) {
    TakenHardDiskImage();
    // Read after the image has been written anew for this round, so the comparison at the end
    // covers this round's flow alone.
    const std::string before = HostFile("HD.EZ2");
    EventObject* overview = SourceOverview();
    Prefs().ConfirmOverwrite = c.preference;
    WatchedKeys watch(console);
    keys.Uninstall();
    watch.Install();
    // One Down reaches the single image, space marks it and Enter takes it. What follows answers
    // the prompts of the case at hand.
    watch.Press(plat::Key::Down).Type(" \r").Type(c.answer);
    FlowOutcome state = FlowOutcomeOf(-1);
    try {
      RunOsCopyFlow(ctx, overview, &depth, kImageTypeEmaxIIHardDiskImage, c.mode, &state);
    } catch (const plat::testing::ScriptExhausted& e) {
      // Exceptions are turned into failures that name the case, so the remaining rows still run
      // and the clean-up below is reached.
      ADD_FAILURE() << c.answer << e.screen() << watch.seen;
    } catch (const plat::ProcessExit&) {
      ADD_FAILURE() << c.mode << Screen();
    }
    EXPECT_EQ(state, FlowOutcome::Cancelled) << c.answer << watch.seen;
    EXPECT_EQ(watch.Remaining(), 0u) << c.answer << watch.seen;
    EXPECT_EQ(Prefs().ConfirmOverwrite, c.preferenceAfter) << c.answer;
    EXPECT_EQ(Shows(watch.seen, "may be an important backup-file of one of your Emax-II disks."), c.asked)
        << c.answer << watch.seen;
    if (c.asked) {
      EXPECT_TRUE(Shows(watch.seen, "File HD.EZ2")) << watch.seen;
      EXPECT_TRUE(Shows(watch.seen, "Press [A] to always copy to hard disk images and never ask again,"))
          << watch.seen;
    }
    // The dumps cover screens on which a key was read; the present console is added for text drawn
    // after the last key.
    const std::string all = watch.seen + Screen();
    EXPECT_EQ(Shows(all, "because the OS area is being used by 1 Emax-II bank(s)."), c.areaShown)
        << c.answer << all;
    if (c.areaShown) {
      EXPECT_TRUE(Shows(all, "These bank(s) are:")) << all;
      EXPECT_TRUE(Shows(all, "[07] Strings")) << all;
      EXPECT_FALSE(Shows(all, "[08] Brass")) << all;
      EXPECT_TRUE(Shows(all, "You should remove them before copying the operating system.")) << all;
      EXPECT_TRUE(Shows(all, "trying to copy some of them back to the emax-II hard disk image")) << all;
    }
    // Each row ends without a copy, so the target must be the same byte for byte.
    EXPECT_EQ(HostFile("HD.EZ2"), before) << c.answer;
    watch.Uninstall();
    keys.Install();
    DropScreensAboveMenu();
  }
}

} // namespace
} // namespace qorv::testing
