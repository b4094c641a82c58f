/*
 * Runs the overview screen end to end on a temporary drive with scripted keys, then checks what it
 * leaves behind. A test sets up an OverviewRequest, changes the fields it is about, queues keys
 * and runs. A run that ends by itself is judged by status, the result record, the returned screen
 * and the output fields of the request. A run that uses up its keys leaves its screens above the
 * menu, where their lines can be inspected. Those screens have to be dropped before the next run
 * in the same test, because the lookup finds the lowest screen of a type.
 */
#include "browse/overview_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "base/service_registry.h"
#include "browse/drive_check.h"
#include "browse/drive_check_calls.h"
#include "browse/overview_fixture.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "wav/wav_test_support.h"
#include "prefs/preference_tables.h"
#include "prefs/screen_prefs.h"
#include "catalogue/text_utils.h"
#include "internal/construction_file.h"
#include "internal/construction_history.h"
#include "os/os_fixture.h"
#include "platform/testing/temp_drive.h"
#include "records/construction_record.h"
#include "records/bank_record.h"
#include "samplers/emax/bank_parameters.h"
#include "screen/list_view.h"
#include "screen/overview_request.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class OverviewScreenTest : public testing::OverviewFlowTest {
protected:
  // Resets the result and sets status to -1, a value the tests never expect, so an outcome left by
  // an earlier run cannot pass for this one. The return value is the screen that is current
  // afterwards: the menu after a cancel, the overview itself after an accepted line.
  EventObject* Run(OverviewRequest& request) {
    result = InitResultRecord();
    status = -1;
    return RunOverviewScreen(ctx, menu, &depth, &request, nullptr, 0, {}, &result, &status);
  }
  // Runs until the keys run out; the overview screen stays for a look.
  std::string RunUntilKeysRunOut(OverviewRequest& request) {
    // ScriptExhausted is the normal way out: it is thrown when the screen wants a key and none is
    // queued, and it carries the screen text of that moment. If the overview returns by itself,
    // the failure is recorded but the test goes on with an empty string.
    std::string screen;
    try {
      Run(request);
      ADD_FAILURE() << "the overview ended";
    } catch (const plat::testing::ScriptExhausted& e) {
      screen = e.screen();
    }
    return screen;
  }
  // The overview screen above the menu (the lowest screen of its type).
  EventObject* Overview(int type) const {
    // Starts at the child of the menu, so the menu itself is never a match. The pointer is good
    // until DropScreensAboveMenu frees the chain.
    for (EventObject* s = menu->child; s != nullptr; s = s->child)
      if (s->type == type) return s;
    return nullptr;
  }
  // A choice request offers the new-file line above the change-folder line. A request from
  // SetupFileOverviewRequest has just the change-folder line, so the same file sits one line lower
  // here.
  OverviewRequest Choice(ImageType imageType) {
    OverviewRequest r;
    SetupFileChoiceRequest(ctx, imageType, &r);
    return r;
  }
  ResultRecord result;
  // The runs below end with 0 when the user cancels or goes back, 1 when a line or an action is
  // accepted, and 2 when the Akai overview has no drive list to work from.
  int status = -1;
};

// The screen type depends on both image type and sampler: kImageTypeEmaxOs gives 79 without a
// sampler and 236 for the Emax II. An event type of 0 means that the table has no overview for the
// type, and running one is then fatal unless the request names a screen type itself.
TEST_F(OverviewScreenTest, OverviewScreensOfTheImageTypes) {
  struct Case { ImageType imageType; SamplerType samplerType; int eventType; };
  const Case cases[] = {
      {kImageTypeWav, kSamplerNone, 87},
      {kImageTypeEmaxOs, kSamplerNone, 79},
      {kImageTypeEmaxOs, kSamplerEmaxII, 236},
      {kImageTypeEmaxIIHardDiskImage, kSamplerNone, 219},
      {kImageTypeEmaxIHardDiskImage, kSamplerNone, 73},
      {kImageTypeEmuIIIHardDiskImage, kSamplerNone, 27},
      {kImageTypeEmuIIHardDiskImage, kSamplerNone, 331},
      {kImageTypeEmuIIIOs, kSamplerEmulatorIIIX, 313},
      {kImageTypeAkaiFloppyDisk, kSamplerNone, 8},
      {kImageTypeEmaxIIHardDisk, kSamplerNone, 0},
      {kImageTypePartitionedHardDisk, kSamplerNone, 0},
      {ImageType{59}, kSamplerNone, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetOverviewTableEntry(c.imageType, c.samplerType).eventType, c.eventType) << c.imageType;
  EXPECT_TRUE(GetOverviewTableEntry(kImageTypeEmaxIBank, kSamplerNone).keepsBanks);
  EXPECT_FALSE(GetOverviewTableEntry(kImageTypeEmaxIIHardDiskImage, kSamplerNone).keepsBanks);
}

// A file of the fixtures, whole; empty when it is missing.
std::string FixtureBytes(const std::string& relative) {
  // A stream that failed to open yields no characters, so a missing fixture comes back as an empty
  // string instead of an error. Callers have to test for that.
  std::ifstream in(std::string(QORV_SOURCE_DIR) + "/tests/fixtures/" + relative, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An empty Emax II construction file, as the editor saves it.
std::string ConstructionBytes() {
  // Works with its own context and its own drive, which is gone when the function returns, so the
  // saved file is read back into the return value first. A failed step returns an empty string,
  // which the sorting test catches before it writes files.
  CallContext ctx;
  plat::testing::TempDrive folder('C');
  auto record = NewConstructionRecord(ctx);
  if (!InitConstructionFileHeader(ctx, 1, 0, kSamplerEmaxII, &record->header).ok()) return {};
  record->bank = NewInternalBank(ctx);
  record->header.fileName = "A.QORV";
  record->header.filePath = folder.Win("A.QORV");
  if (!WriteConstructionFile(ctx, 0, record.get()).ok()) return {};
  return folder.ReadHostFile("A.QORV");
}

std::string OsBytes(const std::string& name) {
  const std::vector<std::uint8_t> d = testing::EmaxIIOsData(name);
  return std::string(d.begin(), d.end());
}

// Each sort key re-sorts the files below the change-folder line, which
// stays first, on the overview of every builder.
TEST_F(OverviewScreenTest, SortingKeepsTheChangeFolderLine) {
  // 882 data bytes of 16-bit mono at 44100 Hz are 441 samples, or 10 ms: little sound, but a
  // complete WAV for a case that reads the contents.
  const testing::Bytes wave = testing::RiffWave(
      {testing::Chunk("fmt ", testing::FmtPayload(1, 1, 44100, 16)), testing::Chunk("data", testing::Bytes(882, 0))});
  struct Case {
    ImageType imageType;
    int eventType;
    std::string extension, first, second;
    bool readContents;
  };
  // A bank file: the overview keeps its bank beside its line.
  BankRecord bank;
  ASSERT_TRUE(ResetToEmptyBank(ctx, 1, &bank).ok());
  std::vector<std::uint8_t> bankBytes(28672, 0);
  ASSERT_TRUE(EncodeBankParameters(ctx, bank, bankBytes).ok());
  const std::string bankFile(bankBytes.begin(), bankBytes.end());
  const Case cases[] = {
      {kImageTypeReportText, 207, "TXT", "report a", "report b", false},
      {kImageTypeEmaxIBank, 66, "EB1", bankFile, bankFile, true},
      {kImageTypeWav, 87, "WAV", std::string(wave.begin(), wave.end()), std::string(wave.begin(), wave.end()), true},
      {kImageTypeSoundFontBank, 132, "SF2", FixtureBytes("sf2/sine.sf2"), FixtureBytes("sf2/click.sf2"), true},
      {kImageTypeConstruction, 188, "QORV", ConstructionBytes(), ConstructionBytes(), true},
      {kImageTypeEmaxOs, 79, "EMX", OsBytes("EMAX II REV 2.14"), OsBytes("EMAX II REV 2.12"), true},
  };
  for (const Case& c : cases) {
    // Empty contents mean that a fixture or a construction file could not be made. Stopping here
    // keeps that apart from a sorting failure.
    ASSERT_FALSE(c.first.empty() || c.second.empty()) << "a fixture of sf2/ is missing";
    SetTypeFolder(ctx, c.imageType, 0, Win("Other\\").c_str());
    // Two files, then one, whose re-sort changes nothing.
    for (const int files : {2, 1}) {
      Touch("Other/A." + c.extension, c.first);
      if (files == 2) Touch("Other/B." + c.extension, c.second);
      else std::remove(drive_->Host("QORV/Other/B." + c.extension).c_str());
      // By name down (the first run: ascending by name before it), then by
      // time, by size, and by both; each key a run of the overview of its own.
      for (const char* key : {"n", "t", "z", "tz"}) {
        OverviewRequest r;
        SetupFileOverviewRequest(ctx, c.imageType, &r);
        r.readContents = c.readContents ? 1 : 0;
        // The keys re-sort the list, then the script runs dry and the sorted overview stays in
        // place for the checks.
        keys.Type(key);
        const std::string screen = RunUntilKeysRunOut(r);
        const EventObject* overview = Overview(c.eventType);
        ASSERT_NE(overview, nullptr) << c.extension << " " << key << "\n" << screen;
        std::string shown;
        for (const ScreenLine& l : overview->lines) shown += l.text + "|";
        // The change-folder line counts as a line: two files give three lines numbered 1 to 3, one
        // file gives two. The numbers have to follow the new positions, not travel with the files.
        ASSERT_EQ(overview->lineCount, files + 1) << c.extension << " " << key << "\n" << shown;
        EXPECT_EQ(overview->lines[0].text, "-- CHANGE FOLDER --") << c.extension << " " << key << "\n" << shown;
        for (int i = 0; i <= files; ++i)
          EXPECT_EQ(overview->lines[static_cast<std::size_t>(i)].number, i + 1) << shown;
        // The list starts by name ascending, so pressing n once more turns it round and B comes
        // first. The order by time or size is not checked; the bank and WAV cases, for example,
        // write the same contents to both files.
        if (std::string(key) == "n") {
          EXPECT_EQ(overview->lines[1].text.substr(0, 1), files == 2 ? "B" : "A") << c.extension << "\n" << shown;
        }
        // Without this the next lookup would find the overview of the previous key, which lies
        // lower in the chain.
        DropScreensAboveMenu();
      }
    }
    // B was removed in the one-file round, so removing A leaves the folder empty for the next
    // case.
    std::remove(drive_->Host("QORV/Other/A." + c.extension).c_str());
  }
}

TEST_F(OverviewScreenTest, AnImageTypeWithoutOverviewIsFatal) {
  OverviewRequest r;
  SetupFileOverviewRequest(ctx, kImageTypeEmaxIIHardDisk, &r);
  keys.Type("x");
  // SetUp has turned process exit into an exception, which lets the test catch the fatal end and
  // still read the result record filled in before it.
  try {
    Run(r);
    ADD_FAILURE() << "returned";
  } catch (const plat::ProcessExit& e) {
    EXPECT_EQ(e.status, 99);
  }
  EXPECT_EQ(result.code, 1393);
  EXPECT_EQ(result.severity, 'F');
  EXPECT_EQ(result.text, "Image type 3 not supported for image overviews. QORV can not continue.");
  DropScreensAboveMenu();

  // A screen type of its own serves the type.
  SetupFileOverviewRequest(ctx, kImageTypeEmaxIIHardDisk, &r);
  // The table has event type 0 for this image type. The screen type in the request takes the place
  // of that entry, so the run that was fatal above now reaches its list.
  r.screenType = 219;
  r.listFiles = 0;
  r.emptyPolicy = 1;
  const std::string screen = RunUntilKeysRunOut(r);
  EXPECT_TRUE(Shows(screen, "-- CHANGE FOLDER --")) << screen;
  EXPECT_NE(Overview(219), nullptr);
}

TEST_F(OverviewScreenTest, WavFilesAreListedByTheirBuilder) {
  SetTypeFolder(ctx, kImageTypeWav, 0, Win("Other\\").c_str());
  // The expected length follows from the data size: 44100 samples a second, 2 channels and 2 bytes
  // a sample make 176400 bytes a second, so this file lasts 1000 ms.
  const testing::Bytes wav = testing::RiffWave(
      {testing::Chunk("fmt ", testing::FmtPayload(1, 2, 44100, 16)), testing::Chunk("data", testing::Bytes(176400, 0))});
  Touch("Other/SONG.WAV", std::string(wav.begin(), wav.end()));
  OverviewRequest r;
  SetupFileOverviewRequest(ctx, kImageTypeWav, &r);
  // Changed after the setup, so the request keeps what was prepared for kImageTypeWav while the
  // run itself sees the alias. The length and rate columns show that the alias gets the WAV
  // listing too.
  r.imageType = kImageTypeWavAlias;
  const std::string screen = RunUntilKeysRunOut(r);
  EXPECT_TRUE(Shows(screen, "SONG")) << screen;
  EXPECT_TRUE(Shows(screen, "1000 ms")) << screen;
  EXPECT_TRUE(Shows(screen, "44100 Hz")) << screen;
}

TEST_F(OverviewScreenTest, ChoiceWithoutTheExistingFilesOffersTheSpecialLines) {
  Prefs().ShowExistingFilesOverview = 0;
  OverviewRequest r = Choice(kImageTypeEmaxIBank);
  const std::string screen = RunUntilKeysRunOut(r);
  EXPECT_TRUE(Shows(screen, "-- NEW FILE --")) << screen;
  EXPECT_TRUE(Shows(screen, "-- CHANGE FOLDER --")) << screen;
  EventObject* overview = Overview(66);
  ASSERT_NE(overview, nullptr);
  ASSERT_EQ(overview->lineCount, 2);
  EXPECT_EQ(overview->lines[0].selected, 1);  // the new-file line is preselected
  DropScreensAboveMenu();

  r = Choice(kImageTypeEmaxIBank);
  keys.Type("\r");
  EventObject* current = Run(r);
  // A new file is reported by newFileChosen together with chosenIndex -1 and no chosenFile. A
  // caller has to look at newFileChosen before it uses the index or the file.
  EXPECT_EQ(status, 1);
  EXPECT_EQ(r.newFileChosen, 1);
  EXPECT_EQ(r.chosenIndex, -1);
  EXPECT_FALSE(r.chosenFile);
  EXPECT_EQ(r.resultFolder, Win("Images\\"));
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->type, 66);  // the caller pops it
  EXPECT_EQ(current->lineCount, 0);  // the special lines are gone
}

TEST_F(OverviewScreenTest, EscWithConfirmation) {
  Prefs().ShowExistingFilesOverview = 0;
  OverviewRequest r = Choice(kImageTypeEmaxIBank);
  r.confirmCancel = 1;
  // The first ESC is refused with n and the second confirmed with y. All four keys being used
  // proves that the question came up both times and that the refusal returned to the list.
  keys.Type("\x1b").Type("n").Type("\x1b").Type("y");
  EXPECT_EQ(Run(r), menu);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(depth, 1);
  // The ESC must not be left in the menu, where it could be taken for a key of the menu's own.
  EXPECT_EQ(menu->key, 0);
}

TEST_F(OverviewScreenTest, ACancelledFolderSelectionReselectsTheChangeFolderLine) {
  Prefs().ShowExistingFilesOverview = 0;
  OverviewRequest r = Choice(kImageTypeEmaxIBank);
  keys.Type("2\r").Type("\x1b");  // the change-folder line, then ESC in the folder selection
  RunUntilKeysRunOut(r);
  EventObject* overview = Overview(66);
  ASSERT_NE(overview, nullptr);
  ASSERT_EQ(overview->lineCount, 2);
  // The new-file line is the usual preselection of a choice. After the cancelled folder selection
  // it has to give way to the line the user came from.
  EXPECT_EQ(overview->lines[0].selected, 0);
  EXPECT_EQ(overview->lines[1].selected, 1);
  EXPECT_EQ(overview->child, nullptr);  // one overview screen: the first was popped for the rescan
}

TEST_F(OverviewScreenTest, AnAkaiFloppyNeedsADriveFromTheDriveList) {
  OverviewRequest r;
  SetupFileOverviewRequest(ctx, kImageTypeAkaiFloppyDisk, &r);
  keys.Type("x");
  // The screen below is the menu, not a drive list, so there is no drive to take. The run reports
  // 1400 and returns to the menu, using up the x on the way.
  EXPECT_EQ(Run(r), menu);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(result.code, 1400);
  EXPECT_EQ(keys.Remaining(), 0u);

  // A drive list with a selected line but no locations behind it. Unlike the missing drive list
  // above, this ends the program, with error 1675 on the console.
  EventObject* drives = PushEventObject(ctx, menu, &depth, 4);
  SetScreenLine(*drives, 1, "A:");
  drives->lines[0].selected = 1;
  // A selected line without its drive's location is an inconsistency.
  keys.Type("x");
  bool ended = false;
  try {
    RunOverviewScreen(ctx, drives, &depth, &r, nullptr, 0, {}, &result, &status);
  } catch (const plat::ProcessExit&) {
    ended = true;
  }
  EXPECT_TRUE(ended);
  EXPECT_NE(console.Dump().find("Errorcode 1675"), std::string::npos) << console.Dump();
  // The fatal end leaves its screens above the drive list. They are freed from there up and the
  // link cleared, while the drive list stays in the chain that TearDown frees from the menu.
  if (drives->child != nullptr) FreeEventObjectChain(ctx, drives->child);
  drives->child = nullptr;
}

// The texts the drive check of an Akai floppy is asked with.
struct AkaiDriveAsked {
  int calls = 0;
  std::string title, name, nounPrefix;
};
// The drive check is reached through a plain function pointer, which cannot carry a reference to
// the test, so the record lives in a static. It outlasts a test and has to be cleared before use.
AkaiDriveAsked& Asked() {
  static AkaiDriveAsked a;
  return a;
}
// Notes the texts and answers as if the user had gone back: status 0 and the current screen
// unchanged. No device is opened, so the overview ends right after the check.
EventObject* RecordAkaiDriveCheck(CallContext&, EventObject* current, int*, EventObject*, int, DriveState* state,
                                  const ProgressPart&, ResultRecord*, int*, int* status) {
  ++Asked().calls;
  Asked().title = state->promptTitle;
  Asked().name = state->name;
  Asked().nounPrefix = state->nounPrefix;
  *status = 0;  // the user went back
  return current;
}
int IgnoreDriveOutcome(CallContext&, EventObject*, int, int, int) { return 0; }

TEST_F(OverviewScreenTest, TheAkaiFloppyDriveIsCheckedWithThePurposeAndQualifier) {
  Asked() = AkaiDriveAsked{};
  // The overview reaches the recording drive check through the context.
  DriveCheckCalls checks = RealDriveCheckCalls();
  checks.OpenDriveDevice = &RecordAkaiDriveCheck;
  checks.UpdateOverviewReturnRequest = &IgnoreDriveOutcome;
  ServiceRegistry services;
  services.Put(checks);
  ctx.services = &services;
  EventObject* drives = PushEventObject(ctx, menu, &depth, 4);
  SetScreenLine(*drives, 1, "A:");
  drives->lines[0].selected = 1;
  drives->selectedCount = 1;
  LocationRecord floppy;
  floppy.imageType = kImageTypeAkaiFloppyDisk;
  floppy.device.path = "\\\\.\\A:";
  drives->source.locations.Set(LocationList{floppy});
  OverviewRequest r;
  SetupFileOverviewRequest(ctx, kImageTypeAkaiFloppyDisk, &r);
  r.purposeText = "Copy Akai files";
  r.qualifierText = "source";
  r.driveTitle = "PLEASE INSERT THE SOURCE DISK";
  RunOverviewScreen(ctx, drives, &depth, &r, nullptr, 0, {}, &result, &status);
  // The registry is local to this test, but ctx belongs to the fixture and is used again in
  // TearDown. The pointer is cleared before the registry goes out of scope.
  ctx.services = nullptr;
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Asked().calls, 1);
  // Each text has its own place in the drive state: driveTitle becomes the prompt title,
  // purposeText the name and qualifierText the noun prefix.
  EXPECT_EQ(Asked().title, "PLEASE INSERT THE SOURCE DISK");
  EXPECT_EQ(Asked().name, "Copy Akai files");
  EXPECT_EQ(Asked().nounPrefix, "source");
  PopEventObject(ctx, drives, &depth);
}

TEST_F(OverviewScreenTest, APartitionedImageTypeShowsItsScanTagAndKeys) {
  // Keeps the empty folder from raising its warning first, so the script can run out on the list
  // with its tag and keys. It has to be set before the request is set up.
  Prefs().InvalidFileWarnings = 0;
  OverviewRequest r;
  SetupFileOverviewRequest(ctx, kImageTypeEmaxIIHardDiskImage, &r);
  r.folder = Win("Other\\");
  // With a profile mode but no saved profile the scan stays off.
  std::string screen = RunUntilKeysRunOut(r);
  EXPECT_FALSE(Shows(screen, "SCAN ON")) << screen;
  EXPECT_TRUE(Shows(screen, "[C]SCSI2SD")) << screen;
  EXPECT_TRUE(Shows(screen, "[G]SDConfig")) << screen;
  DropScreensAboveMenu();

  r.partitionMode = 0;  // scanning without a profile
  screen = RunUntilKeysRunOut(r);
  EXPECT_TRUE(Shows(screen, "[SCSI2SD SCAN ON]")) << screen;
  EXPECT_TRUE(Shows(screen, "[R]Refresh")) << screen;
  EXPECT_TRUE(Shows(screen, "SortName")) << screen;
  EXPECT_NE(Overview(219), nullptr);
}

TEST_F(OverviewScreenTest, GroupMarkersOfSpecialLinesAndItems) {
  // Two special lines in a list of five leave three items. Each special line is a group of its
  // own, marked 4; the items share group 3 and are marked 1 for the first, 0 for the middle and 2
  // for the last. The third column is 0 for special lines and 1 for items.
  const std::vector<ScreenLine> g = BuildOverviewGroupList(2, 5);
  ASSERT_EQ(g.size(), 5u);
  const char markers[] = {4, 4, 1, 0, 2};
  const char* groups[] = {"1", "2", "3", "3", "3"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(g[i].selected, markers[i]) << i;
    EXPECT_EQ(g[i].columns[0], groups[i]) << i;
    EXPECT_EQ(g[i].columns[1], "0");
    EXPECT_EQ(g[i].columns[2], i < 2 ? "0" : "1");
  }
  // One special line and one item: the item is first and last of its group at once, so it gets 4
  // instead of 1 or 2.
  const std::vector<ScreenLine> single = BuildOverviewGroupList(1, 2);
  EXPECT_EQ(single[1].selected, 4);  // a single item is a group of its own
}

// The bank column of an overview keeps the banks of one source apart: a
// long name keeps its sequence number, and a cut leaves no bracket open.
TEST_F(OverviewScreenTest, CutBankNamesStayApartAndBalanced) {
  // The expected names have at most ten characters. LONGSOUND#12 has twelve: #12 takes three,
  // which leaves seven for LONGSOU. PIANO (GR)#3 would be cut to PIANO (G before its number, so
  // the open bracket and what follows it are dropped, giving PIANO#3.
  const struct {
    const char* file;
    const char* bank;
    const char* shown;
  } cases[] = {
      {"A", "TIMGM6MB1#1", "TIMGM6MB#1"}, {"B", "TIMGM6MB1#2", "TIMGM6MB#2"}, {"C", "LONGSOUND#12", "LONGSOU#12"},
      {"D", "PIANO (GR)#3", "PIANO#3"},   {"E", "BRASS (SOFT)", "BRASS"},     {"F", "ORCHESTRA HI", "ORCHESTRA"},
      {"G", "STRINGS 2", "STRINGS 2"},    {"H", "ORGAN    S 2", "ORGAN 2"},
  };
  for (const auto& c : cases) {
    BankRecord bank;
    ASSERT_TRUE(ResetToEmptyBank(ctx, 1, &bank).ok());
    // An Emax bank is named by its start-up preset.
    bank.presets.front().name = c.bank;
    std::vector<std::uint8_t> bytes(28672, 0);
    ASSERT_TRUE(EncodeBankParameters(ctx, bank, bytes).ok());
    // The files are named A to H in the order of the cases. The list is sorted by name, so the
    // bank at position i belongs to case i.
    Touch(std::string("Images/") + c.file + ".EB1", std::string(bytes.begin(), bytes.end()));
  }
  OverviewRequest r;
  SetupFileOverviewRequest(ctx, kImageTypeEmaxIBank, &r);
  const std::string screen = RunUntilKeysRunOut(r);
  const EventObject* overview = Overview(66);
  ASSERT_NE(overview, nullptr) << screen;
  std::vector<std::string> shown;
  // Lines starting with "-- " are special lines and have no bank. Expected and shown names go
  // through the same StripCharacter call, so the blanks it strips do not count as a difference.
  for (const ScreenLine& l : overview->lines)
    if (l.text.rfind("-- ", 0) != 0) shown.push_back(StripCharacter(ctx, l.columns[0], ' ', 1));
  ASSERT_EQ(shown.size(), std::size(cases)) << screen;
  for (std::size_t i = 0; i < shown.size(); ++i)
    EXPECT_EQ(shown[i], StripCharacter(ctx, cases[i].shown, ' ', 1)) << cases[i].bank << "\n" << screen;
  EXPECT_TRUE(Shows(screen, "TIMGM6MB#2")) << screen;
}

// Overviews of bank files in the Images folder, names only.
class OverviewOfFilesTest : public OverviewScreenTest {
protected:
  // The base SetUp comes first because it makes the drive that Touch writes to. The files hold a
  // single x and are no real banks, which is why Browse and Pick turn off reading the contents.
  void SetUp() override {
    OverviewScreenTest::SetUp();
    Touch("Images/A.EB1");
    Touch("Images/B.EB1");
    Touch("Images/C.EB1");
  }
  OverviewRequest Browse() {
    OverviewRequest r;
    SetupFileOverviewRequest(ctx, kImageTypeEmaxIBank, &r);
    r.readContents = 0;
    return r;
  }
  OverviewRequest Pick() {
    OverviewRequest r = Choice(kImageTypeEmaxIBank);
    r.readContents = 0;
    return r;
  }
};

TEST_F(OverviewOfFilesTest, EmptyFolders) {
  Prefs().InvalidFileWarnings = 0;  // empty policy 2: the change-folder line alone
  OverviewRequest r = Browse();
  r.folder = Win("Other\\");
  ASSERT_EQ(r.emptyPolicy, 2);
  std::string screen = RunUntilKeysRunOut(r);
  EXPECT_TRUE(Shows(screen, "-- CHANGE FOLDER --")) << screen;
  EXPECT_FALSE(Shows(screen, "could be found")) << screen;
  DropScreensAboveMenu();

  // The setup turns this preference into the empty policy, 0 into 2 and 2 into 3, so the request
  // has to be built again after the change.
  Prefs().InvalidFileWarnings = 2;  // empty policy 3: the warning first
  r = Browse();
  r.folder = Win("Other\\");
  ASSERT_EQ(r.emptyPolicy, 3);
  screen = RunUntilKeysRunOut(r);
  EXPECT_TRUE(Shows(screen, "could be found")) << screen;
  EXPECT_TRUE(Shows(screen, "in the current folder.")) << screen;
  DropScreensAboveMenu();

  keys.Type("x");  // past the warning: the list with its change-folder line
  r = Browse();
  r.folder = Win("Other\\");
  screen = RunUntilKeysRunOut(r);
  EXPECT_TRUE(Shows(screen, "-- CHANGE FOLDER --")) << screen;
}

TEST_F(OverviewOfFilesTest, ChoiceNumbersItemsAfterTheSpecialLines) {
  OverviewRequest r = Pick();
  const std::string screen = RunUntilKeysRunOut(r);
  EventObject* overview = Overview(66);
  ASSERT_NE(overview, nullptr);
  ASSERT_EQ(overview->lineCount, 5) << screen;
  EXPECT_EQ(overview->lines[2].number, 3);
  EXPECT_EQ(overview->source.locations->size(), 5u);
  EXPECT_EQ((*overview->source.locations)[0].name, "PC HD");
  EXPECT_EQ((*overview->source.locations)[3].name, "B.EB1");
  DropScreensAboveMenu();

  r = Pick();
  keys.Type("4\r");
  EventObject* current = Run(r);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(r.chosenIndex, 2);
  EXPECT_EQ(r.selectedCount, 1);
  EXPECT_EQ(r.newFileChosen, 0);
  ASSERT_TRUE(r.chosenFile);
  EXPECT_EQ(r.chosenFile->location.fullPath, Win("Images\\B.EB1"));
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->lineCount, 3);  // the special lines are removed on acceptance
  EXPECT_EQ(current->lines[0].number, 1);
}

TEST_F(OverviewOfFilesTest, SortKeys) {
  OverviewRequest r = Browse();
  // The first t sorts by time, sort key 0, and the second turns the direction, leaving 1.
  keys.Type("t").Type("t");
  RunUntilKeysRunOut(r);
  EventObject* overview = Overview(66);
  ASSERT_NE(overview, nullptr);
  const OverviewViewState state = GetOverviewViewState(ctx, overview);
  EXPECT_EQ(state.sortKey, 0);
  EXPECT_EQ(state.direction, 1);
  DropScreensAboveMenu();

  r = Browse();
  // Coming from another sort key, n starts ascending, whereas pressed on a list already sorted by
  // name it turns the order round. The sort is remembered even though the run ends with ESC.
  keys.Type("t").Type("n").Type("\x1b");
  Run(r);
  EXPECT_EQ(status, 0);
  // A start value that is no direction, so the 0 below proves that the call filled it in.
  int flag = -9;
  EXPECT_EQ(GetScreenSortState(66, &flag), -1);  // remembered: by name, ascending
  EXPECT_EQ(flag, 0);
}

TEST_F(OverviewOfFilesTest, TheExcludedFileWarnsAndTheListStays) {
  OverviewRequest r = Pick();
  RunUntilKeysRunOut(r);
  ASSERT_NE(Overview(66), nullptr);
  // The first run exists to get A's location exactly as the overview builds it; A is at index 2,
  // after the two special lines. It is copied because the next line frees the screen that holds
  // it.
  const LocationRecord a = (*Overview(66)->source.locations)[2];
  DropScreensAboveMenu();

  r = Pick();
  r.allowExcluded = 0;
  r.excludedLocation = a;
  r.excludedWarning1 = "This bank is the source of the copy.";
  keys.Type("3\r");
  const std::string screen = RunUntilKeysRunOut(r);
  EXPECT_TRUE(Shows(screen, "This bank is the source of the copy.")) << screen;
  DropScreensAboveMenu();

  r = Pick();
  r.allowExcluded = 0;
  r.excludedLocation = a;
  keys.Type("3\r").Type("x").Type("4\r");
  Run(r);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(r.chosenIndex, 2);
}

TEST_F(OverviewOfFilesTest, ActionKeysOnFilesAndOnSpecialLines) {
  OverviewRequest r = Browse();
  keys.Type("1p");  // Presets on the change-folder line
  const std::string screen = RunUntilKeysRunOut(r);
  EXPECT_TRUE(Shows(screen, "This action is only available when selecting a file.")) << screen;
  DropScreensAboveMenu();

  r = Browse();
  keys.Type("2p");  // Presets on the first file: the key goes to the caller
  EventObject* current = Run(r);
  EXPECT_EQ(status, 1);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->type, 66);
  EXPECT_EQ(current->key, 'X');
  EXPECT_EQ(current->item, 0);
  EXPECT_EQ(current->lineCount, 3);
  EXPECT_EQ(current->lines[0].selected, 1);
}

TEST_F(OverviewOfFilesTest, AVanishedFolderFallsBackAndCountsAsChanged) {
  OverviewRequest r = Pick();
  r.folder = Win("Gone\\");
  // The new-file line is preselected, so Enter alone accepts it. The user never picked a folder,
  // yet folderChanged is set, because the folder in use is no longer the one requested.
  keys.Type("x").Type("\r");  // past the notice of the replaced folder, then the new-file line
  Run(r);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(r.folderChanged, 1);
  EXPECT_NE(r.resultFolder, Win("Gone\\"));
  EXPECT_EQ(r.newFileChosen, 1);
}

TEST_F(OverviewOfFilesTest, AcceptingAtOnceWithNothingSelectedCancels) {
  OverviewRequest r = Browse();  // overview mode preselects nothing
  // Accepts the preselection without waiting for a key. With nothing preselected there is nothing
  // to accept, so the run counts as cancelled and its screen is gone.
  r.showList = 0;
  EXPECT_EQ(Run(r), menu);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(depth, 1);

  r = Browse();
  r.selectionKind = 1;  // the first file preselected: taken at once
  r.showList = 0;
  EventObject* current = Run(r);
  EXPECT_EQ(status, 1);
  ASSERT_NE(current, nullptr);
  // The same key as after Enter on a file, so a caller need not tell a file taken at once from one
  // the user chose.
  EXPECT_EQ(current->key, 'D');
  EXPECT_EQ(current->lines[0].selected, 1);
  EXPECT_EQ(r.chosenIndex, 1);
  EXPECT_EQ(r.preselectionFound, 1);
}

TEST_F(OverviewOfFilesTest, InPlaceRefreshReusesTheOverviewScreen) {
  // A screen of the overview's own type with a stale line and location. Passing it as the current
  // screen makes the run refill it instead of pushing a second one, which the pointer comparison
  // below checks.
  EventObject* old = PushEventObject(ctx, menu, &depth, 66);
  SetScreenLine(*old, 1, "GONE.EB1");
  LocationRecord gone;
  InitLocation(ctx, &gone);
  gone.imageType = kImageTypeEmaxIBank;
  old->source.locations.Set(LocationList{gone});
  OverviewRequest r = Browse();
  keys.Type("2\r");  // the first file, after the change-folder line
  // Called directly because Run would start from the menu and push a new overview.
  EventObject* current = RunOverviewScreen(ctx, old, &depth, &r, nullptr, 0, {}, &result, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(current, old);
  EXPECT_EQ(current->lineCount, 3);
  EXPECT_EQ(current->key, 'D');
  EXPECT_EQ(current->lines[0].text.find("A"), 0u);

  keys.Type("\x1b");  // the key left in the screen is not taken for a new one
  current = RunOverviewScreen(ctx, old, &depth, &r, nullptr, 0, {}, &result, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(current, menu);  // a cancelled refresh leaves the screen
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// The hard-disk images of the Emulator III family serve every member: an
// empty folder of them names the family.
TEST_F(OverviewScreenTest, TheFilesOfASharedTypeAreNamedForTheFamily) {
  // Setting 2 gives the empty policy that warns first, and that warning carries the family name.
  // It is set before the request is built, which derives the policy from it.
  Prefs().InvalidFileWarnings = 2;
  OverviewRequest r;
  SetupFileOverviewRequest(ctx, kImageTypeEmuIIIHardDiskImage, &r);
  r.readContents = 0;
  r.folder = Win("Other\\");
  const std::string screen = RunUntilKeysRunOut(r);
  EXPECT_TRUE(Shows(screen, "No EMULATOR-III/X/ESI hard disk image files could be found")) << screen;
  DropScreensAboveMenu();
}

} // namespace
} // namespace qorv
