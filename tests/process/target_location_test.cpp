/*
 * Covers the choice of where a target is written: title prefixes, the folder screen, the automatic
 * folder and the list of operating systems. Each screen test works below the screen pushed in
 * SetUp and passes on the shared depth counter. Where a test wants to see an open screen, it
 * queues no keys and reads the picture from the exception thrown at the first key read. Screens
 * left behind by such an exception are freed by the test, because the interrupted call cannot do
 * it.
 */
#include "catalogue/image_types.h"
#include "process/target_location.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/sampler_type_names.h"
#include "platform/base.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "prefs/working_folders.h"
#include "process/target_os.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class TargetLocationTest : public flowtest::FlowTest {
protected:
  int depth = 0;
  EventObject* screen = nullptr;
  void SetUp() override {
    FlowTest::SetUp();
    screen = PushEventObject(ctx, nullptr, &depth, 273);
  }
  void TearDown() override {
    FreeEventObjectChain(ctx, screen);
    FlowTest::TearDown();
  }
  // True only if the call exits with status 99 and the console names the given code. Both parts
  // are needed, since another refusal could end with the same status.
  bool EndsWith(const std::string& code, const std::function<void()>& call) {
    keys.Clear();
    keys.Type("x");
    bool ended = false;
    try {
      call();
    } catch (const plat::ProcessExit& e) {
      ended = e.status == 99;
    }
    // Frees what the interrupted call left below the fixture's screen, then unlinks it so that
    // TearDown does not meet it again.
    if (screen->child != nullptr) FreeEventObjectChain(ctx, screen->child);
    screen->child = nullptr;
    return ended && console.Dump().find("Errorcode " + code) != std::string::npos;
  }
};

TEST_F(TargetLocationTest, TheTitlePrefixOfAnItemName) {
  // A lone dash counts as no name, just like the empty string, so neither puts a separator before
  // the title.
  EXPECT_EQ(MakeTargetTitlePrefix(ctx, "-"), "");
  EXPECT_EQ(MakeTargetTitlePrefix(ctx, ""), "");
  EXPECT_EQ(MakeTargetTitlePrefix(ctx, "piano"), "PIANO - ");
  // The name is cut to 76 characters before the separator is added: 90 letters become 76 capitals
  // plus three characters, 79 in all.
  const std::string cut = MakeTargetTitlePrefix(ctx, std::string(90, 'a'));
  EXPECT_EQ(cut, std::string(76, 'A') + " - ");
  EXPECT_EQ(JoinTargetTitle("AB - ", "TITLE"), "AB - TITLE");
  // The short prefix and title share one line of 10 characters. Here 79 plus 20 would make 99, so
  // the title moves to a line of its own, and the prefix keeps its trailing separator.
  EXPECT_EQ(JoinTargetTitle(cut, "SELECT TARGET FOLDER"), cut + "\nSELECT TARGET FOLDER");
}

// The folder screen puts the item's name before its title once.
TEST_F(TargetLocationTest, TheFolderScreenNamesTheItemOnce) {
  // No key is queued, so the folder screen is drawn and then stops at its first read. If it
  // returned without reading, shown would stay empty and the first assertion would fail.
  keys.Clear();
  std::string shown;
  try {
    int seen = 0, direction = 0;
    SelectTargetLocation(ctx, screen, &depth,
                         {.imageType = kImageTypeSoundFontBank,
                          .samplerType = kSamplerSoundFont,
                          .userChoosesFolders = 1,
                          .itemName = "piano"},
                         nullptr, nullptr, &seen, &direction);
  } catch (const plat::testing::ScriptExhausted& e) {
    shown = e.screen();
  }
  if (screen->child != nullptr) FreeEventObjectChain(ctx, screen->child);
  screen->child = nullptr;
  ASSERT_NE(shown.find("SELECT TARGET FOLDER FOR"), std::string::npos) << shown;
  const std::size_t first = shown.find("PIANO - ");
  EXPECT_NE(first, std::string::npos) << shown;
  // The search starts one past the first hit, so it finds a second prefix but not the first one
  // again.
  EXPECT_EQ(shown.find("PIANO - ", first + 1), std::string::npos) << shown;
  EXPECT_NE(shown.find("PIANO - SELECT TARGET FOLDER FOR"), std::string::npos) << shown;
}

TEST_F(TargetLocationTest, InternalProcessingRefusesDiskTargets) {
  int shown = 0, direction = 0;
  EXPECT_TRUE(EndsWith("1887", [&] {
    SelectTargetLocation(ctx, screen, &depth,
                         {.internal = 1, .imageType = kImageTypeEmaxFloppyDisk, .samplerType = kSamplerEmaxI,
                          .itemName = "-"},
                         nullptr, nullptr, &shown, &direction);
  }));
}

TEST_F(TargetLocationTest, AnAutomaticFolderFallsBackToAUsableOne) {
  LocationRecord location;
  InitLocation(ctx, &location);
  // The record names a folder that does not exist, so leaving it untouched cannot pass: the path
  // has to change and the status has to become 1.
  location.fullPath = "Z:\\NO\\SUCH\\FOLDER\\";
  int shown = -1, direction = -1;
  ResultRecord result;
  SelectTargetLocation(ctx, screen, &depth,
                       {.imageType = kImageTypeSoundFontBank, .samplerType = kSamplerSoundFont, .itemName = "-"},
                       &location, &result, &shown, &direction);
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(shown, 0) << "nothing is asked";
  EXPECT_NE(location.fullPath, "Z:\\NO\\SUCH\\FOLDER\\");
  EXPECT_EQ(location.status, 1);
}

TEST_F(TargetLocationTest, SamplersWithoutOperatingSystemHaveNoOsToStore) {
  for (const SamplerType type : {kSamplerSoundFont, kSamplerSp12}) {
    // The image type is picked to go with the sampler type, a bank file for SoundFont and a floppy
    // image for SP-12. The refusal is expected for both.
    TargetOsChoiceRequest q;
    q.targetImageType = type == kSamplerSoundFont ? kImageTypeSoundFontBank : kImageTypeEmaxIFloppyImage;
    q.targetSamplerType = type;
    int status = 0;
    EXPECT_TRUE(EndsWith("1529", [&] { SelectTargetOs(ctx, screen, &depth, q, nullptr, nullptr, &status); })) << type;
  }
}

// Called from a file overview (a SoundFont file list, a construction), the
// list of operating systems shows the target's operating-system files in
// their folder and leaves the overview and its selection as they were.
TEST_F(TargetLocationTest, TheOsListOfAFileOverviewListsOperatingSystemsOnly) {
  plat::testing::TempDrive drive('T');
  ASSERT_TRUE(drive.MakeHostFolder("Os"));
  {
    // Puts a complete SoundFont file on the drive, so a list that wrongly showed SoundFont banks
    // would have one to show. The zones refer to the instrument and the sample by index 0, so
    // adding another one in front would change what they point to.
    sf2test::BankBuilder b;
    b.Sample("Piano", 4410, 100, 4000);
    b.Instrument("Keys");
    b.InstrumentZone({{43, 36, 96}, {53, 0}});
    b.Preset("PRESET 0", 0);
    b.PresetZone({{41, 0}});
    const std::vector<std::uint8_t> image = sf2test::Image(ctx, b.Finish(ctx));
    // The string is built from a range and not from a C string, because the binary image can hold
    // zero bytes that would end it early.
    ASSERT_TRUE(drive.WriteHostFile("Sf2/PRESET 0.SF2", std::string(image.begin(), image.end())));
  }
  // Both types get a folder of their own. The current folder shown later then tells which type the
  // list was opened for.
  SetTypeFolder(ctx, kImageTypeSoundFontBank, 0, drive.Win("Sf2\\").c_str());
  SetTypeFolder(ctx, kImageTypeEmaxOs, 0, drive.Win("Os\\").c_str());
  for (const int type : {132, 188}) {
    SCOPED_TRACE(type);
    EventObject* overview = PushEventObject(ctx, screen, &depth, type);
    // The overview gets one selected line, and both counters are set to match it. The checks after
    // the call compare against exactly this state.
    ScreenLine line = NewScreenLine();
    line.number = 1;
    line.selected = 1;
    line.text = "PRESET 0";
    overview->lines.push_back(line);
    overview->lineCount = 1;
    overview->selectedCount = 1;
    TargetOsChoiceRequest q;
    q.targetImageType = kImageTypeEmaxFloppyDisk;
    q.targetSamplerType = kSamplerEmaxI;
    q.nameVariant = 1;
    q.titleMode = 2;
    q.blankEntry = 1;
    keys.Clear();
    keys.Type("\r");
    int blank = 0, status = 0;
    OsInfo os;
    EventObject* after = SelectTargetOs(ctx, overview, &depth, q, &os, &blank, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(blank, 1);
    // Getting the overview back shows that the list removed its own screen and did not replace the
    // caller's.
    EXPECT_EQ(after, overview);
    EXPECT_NE(console.Dump().find("CURRENT FOLDER = " + drive.Win("Os\\")), std::string::npos) << console.Dump();
    // This text belongs to the columns of a SoundFont list, so finding it would mean that the
    // overview's type had decided what was listed.
    EXPECT_EQ(console.Dump().find("#Pres:"), std::string::npos) << console.Dump();
    ASSERT_EQ(overview->lines.size(), 1u) << "the overview keeps its lines";
    EXPECT_EQ(overview->lines[0].selected, 1);
    // Takes the overview off again, so the second type starts with the same chain and depth as the
    // first.
    PopEventObject(ctx, overview, &depth);
  }
}

// Without a stored system the list opens on the blank entry: Enter alone
// takes it.
TEST_F(TargetLocationTest, TheOsListOpensOnTheBlankEntryWithoutAStoredOs) {
  plat::testing::TempDrive drive('T');
  ASSERT_TRUE(drive.MakeHostFolder("Os"));
  SetTypeFolder(ctx, kImageTypeEmaxOs, 0, drive.Win("Os\\").c_str());
  TargetOsChoiceRequest q;
  q.targetImageType = kImageTypeEmaxFloppyDisk;
  q.targetSamplerType = kSamplerEmaxI;
  q.nameVariant = 1;
  q.titleMode = 2;
  q.blankEntry = 1;
  keys.Clear();
  keys.Type("\r");
  int blank = 0, status = 0;
  OsInfo os;
  EventObject* after = nullptr;
  try {
    // The single Enter is all the input there is. A list opening on another line would need more
    // keys or return with blank still 0.
    after = SelectTargetOs(ctx, screen, &depth, q, &os, &blank, &status);
  } catch (const std::exception&) {
    FAIL() << console.Dump();
  }
  EXPECT_EQ(after, screen);
  EXPECT_EQ(status, 1) << console.Dump();
  EXPECT_EQ(blank, 1) << console.Dump();
  // The Enter must have been read: a blank result with a key left over would mean that no list was
  // shown.
  EXPECT_EQ(keys.Remaining(), 0u);
  // Depth 1 is the fixture's own screen, so the list has taken itself off again.
  EXPECT_EQ(depth, 1);
}

// The blank entry reads as in every other choice of an operating system.
TEST_F(TargetLocationTest, TheBlankEntryOfTheOsListIsWhole) {
  plat::testing::TempDrive drive('T');
  ASSERT_TRUE(drive.MakeHostFolder("Os"));
  SetTypeFolder(ctx, kImageTypeEmaxOs, 0, drive.Win("Os\\").c_str());
  TargetOsChoiceRequest q;
  q.targetImageType = kImageTypeEmaxFloppyDisk;
  q.targetSamplerType = kSamplerEmaxI;
  q.nameVariant = 1;
  q.titleMode = 2;
  q.blankEntry = 1;
  keys.Clear();
  int blank = 0, status = 0;
  OsInfo os;
  std::string shown;
  try {
    SelectTargetOs(ctx, screen, &depth, q, &os, &blank, &status);
    // This records a failure without leaving the function, so the clean-up at the end still runs.
    ADD_FAILURE() << "the list read no key";
  } catch (const plat::testing::ScriptExhausted& e) {
    shown = e.screen();
  }
  EXPECT_NE(shown.find("-- LEAVE OS BLANK--"), std::string::npos) << shown;
  // The whole entry has no blank before its closing dashes. This second text has one, so it would
  // match an entry padded or cut at that place.
  EXPECT_EQ(shown.find("-- LEAVE OS BLANK -"), std::string::npos) << shown;
  if (screen->child != nullptr) FreeEventObjectChain(ctx, screen->child);
  screen->child = nullptr;
}

} // namespace
} // namespace qorv
