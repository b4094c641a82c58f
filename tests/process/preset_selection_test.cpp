/*
 * Drives ResolvePresetSelection with a two-level chain of screens: a file screen of type 167 whose
 * second line is selected, and below it a sound screen of type 171, over a two-sound bank written
 * to the test drive. A success yields a separate, parentless screen of type 167 with one line per
 * selected sound; a refused selection or another screen type hands the sound screen back. The
 * tests alter the shared screens and then call Resolve, which keeps the outcome for TearDown to
 * release.
 */
#include "process/preset_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/sample_codec_tables.h"
#include "filesys/filesys_fixture.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "records/bank_record.h"
#include "samplers/emu1_image.h"

namespace qorv::testing {
namespace {

class PresetSelectionTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    plat::testing::ThrowOnExit(true);
    BuildMuLawTable();
    Emu1Sound lower = Emu1Sound::Multi(1);
    lower.SetBlock(0, MakeEmu1Header(0, 200, 300, 500));
    Emu1Sound upper = Emu1Sound::Multi(1);
    upper.SetBlock(0, MakeEmu1Header(0, 50, 60, 70));
    WriteBytes("PIANO.EIB", MakeEmu1Bank(lower, upper));
    // The file screen: a second file listed, PIANO.EIB selected on line 2.
    ObjectLists lists;
    LocationRecord other = FileLocation("OTHER.EIB", kImageTypeEmuIBank);
    lists.locations.Set(LocationList{other, FileLocation("PIANO.EIB", kImageTypeEmuIBank)});
    BankListNode first, second;
    first.bankNumber = 1;
    second.bankNumber = 2;
    lists.banks.Set(BankList{first, second});
    files = PushEventObject(ctx, nullptr, &depth, 167, &lists);
    SetScreenLine(*files, 1, "OTHER.EIB");
    SetScreenLine(*files, 2, "PIANO.EIB");
    files->lines[1].selected = 1;
    files->selectedCount = 1;
    sounds = PushEventObject(ctx, files, &depth, 171);
    SetScreenLine(*sounds, 1, "LOWER");
    SetScreenLine(*sounds, 2, "UPPER");
    sounds->lines[0].ownerType = 171;
    sounds->lines[1].ownerType = 171;
    sounds->item = 4;
    sounds->key = 'C';
  }
  void TearDown() override {
    // A built screen has no parent, so freeing the file chain does not reach it. When the call
    // handed back `sounds`, that object already hangs below `files`, and freeing it here as well
    // would free it twice.
    if (made != nullptr && made != sounds) FreeEventObjectChain(ctx, made);
    FreeEventObjectChain(ctx, files);
    FilesysTest::TearDown();
  }
  EventObject* Resolve(EventObject* screen, const PresetSelectionRequest& request = {.subcode = 1501,
                                                                                       .showFailures = 1}) {
    made = ResolvePresetSelection(ctx, sounds, &depth, screen, request, &replaced, &count, &numbers, &status,
                                  &result);
    return made;
  }
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  EventObject* files = nullptr;
  EventObject* sounds = nullptr;
  EventObject* made = nullptr;
  // The outputs start at -1, a value no test expects, so an output the call left unwritten cannot
  // pass for a 0.
  int depth = 0, replaced = -1, count = -1, status = -1;
  std::vector<int> numbers;
  ResultRecord result;
};

TEST_F(PresetSelectionTest, BothSoundsBecomeTwoLinesOnTheSameFile) {
  sounds->lines[0].selected = 1;
  sounds->lines[1].selected = 1;
  sounds->selectedCount = 2;
  EventObject* items = Resolve(sounds);
  ASSERT_NE(items, sounds);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(numbers, (std::vector<int>{0, 1}));
  EXPECT_EQ(items->type, 167);
  EXPECT_EQ(items->parent, nullptr);
  EXPECT_EQ(items->lineCount, 2);
  EXPECT_EQ(items->selectedCount, 2);
  EXPECT_EQ(items->item, 4);
  EXPECT_EQ(items->key, 0);
  ASSERT_EQ(items->lines.size(), 2u);
  EXPECT_EQ(items->lines[0].text, "LOWER");
  EXPECT_EQ(items->lines[1].text, "UPPER");
  for (int k = 1; k <= 2; ++k) {
    const ScreenLine& line = items->lines[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(line.number, k);
    EXPECT_EQ(line.lineNumber, k);
    EXPECT_EQ(line.ownerType, 167);
    EXPECT_EQ(line.selected, 1);
  }
  ASSERT_TRUE(items->source.locations && items->source.banks);
  ASSERT_EQ(items->source.locations->size(), 2u);
  ASSERT_EQ(items->source.banks->size(), 2u);
  for (int k = 0; k < 2; ++k) {
    // Both sounds live in one bank file, so its location and bank entry are repeated for each
    // line; new line k finds its own at index k - 1.
    EXPECT_EQ((*items->source.locations)[static_cast<std::size_t>(k)].name, "PIANO.EIB");
    EXPECT_EQ((*items->source.banks)[static_cast<std::size_t>(k)].bankNumber, 2);
  }
}

TEST_F(PresetSelectionTest, TheUpperSoundAloneKeepsItsNumber) {
  sounds->lines[1].selected = 1;
  sounds->selectedCount = 1;
  EventObject* items = Resolve(sounds);
  ASSERT_NE(items, sounds);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(numbers, (std::vector<int>{1}));
  ASSERT_EQ(items->lines.size(), 1u);
  EXPECT_EQ(items->lines[0].text, "UPPER");
  EXPECT_EQ(items->lines[0].number, 1);
}

TEST_F(PresetSelectionTest, AnotherScreenTypeComesBackUnchanged) {
  // Type 173 is passed through with status 1 and no replacement. The count is still filled in: it
  // is 2, the number of lines, although one line is flagged.
  sounds->type = 173;
  sounds->lines[0].selected = 1;
  EXPECT_EQ(Resolve(sounds), sounds);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(numbers.empty());
  EXPECT_EQ(sounds->lines.size(), 2u);
  EXPECT_EQ(sounds->key, 'C');
}

TEST_F(PresetSelectionTest, ACountWithoutAFlaggedFileLineFailsWith1502AndShowsIt) {
  sounds->lines[0].selected = 1;
  files->lines[1].selected = 0;
  PresetSelectionRequest request{.subcode = 1501, .showFailures = 1};
  // A check that counts one selected line on a screen where none is flagged.
  request.calls.CheckItemSelection = [this](CallContext&, EventObject*, const ItemSelectionCheck&, int* n,
                                            int* s, ResultRecord*) {
    *n = 1;
    *s = 1;
    return files;
  };
  keys.Type(" ");
  EXPECT_THROW(Resolve(sounds, request), plat::ProcessExit);
  made = nullptr;
  EXPECT_EQ(status, 2);
  EXPECT_EQ(result.code, 1502);
  EXPECT_EQ(result.severity, 'F');
  bool shown = false;
  for (const std::string& row : console.Lines())
    if (row.find("No file found containing the selected preset.") != std::string::npos) shown = true;
  EXPECT_TRUE(shown);
  // The exit skips whatever would have taken down a screen pushed below `sounds`. Such a screen is
  // freed here and unlinked, because TearDown frees the same chain and would otherwise reach a
  // freed object.
  if (sounds->child != nullptr) {
    FreeEventObjectChain(ctx, sounds->child);
    sounds->child = nullptr;
  }
}

TEST_F(PresetSelectionTest, MissingFileOrBankOfTheSelectedLineFails) {
  struct Case {
    bool dropLocations;
    int code;
  };
  for (const Case c : {Case{true, 1503}, Case{false, 1504}}) {
    // The cases share one fixture and run in order: the first removes the locations and gets 1503.
    // The second has to put locations back before it drops the banks, or the call would meet the
    // missing locations again and not get as far as 1504.
    if (c.dropLocations) files->source.locations.reset();
    else {
      files->source.locations.Set(
          LocationList{FileLocation("PIANO.EIB", kImageTypeEmuIBank), FileLocation("PIANO.EIB", kImageTypeEmuIBank)});
      files->source.banks.reset();
    }
    sounds->lines[0].selected = 1;
    PresetSelectionRequest quiet{.subcode = 1501, .showFailures = 0};
    EXPECT_EQ(Resolve(sounds, quiet), sounds);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(replaced, 0);
  }
}

TEST_F(PresetSelectionTest, AnUnreadableFileFailsWithTheReadersResult) {
  files->source.locations.Set(
      LocationList{FileLocation("OTHER.EIB", kImageTypeEmuIBank), FileLocation("GONE.EIB", kImageTypeEmuIBank)});
  sounds->lines[0].selected = 1;
  EXPECT_EQ(Resolve(sounds, {.subcode = 1501, .showFailures = 0}), sounds);
  EXPECT_EQ(status, 2);
  EXPECT_NE(result.code, 0);
  EXPECT_EQ(replaced, 0);
}

TEST_F(PresetSelectionTest, ASelectedLinePastTheLastSoundBuildsNothing) {
  SetScreenLine(*sounds, 3, "EXTRA");
  sounds->lines[0].selected = 1;
  sounds->lines[2].selected = 1;
  EXPECT_EQ(Resolve(sounds, {.subcode = 1501, .showFailures = 0}), sounds);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(result.code, 1502);
  EXPECT_EQ(replaced, 0);
  EXPECT_TRUE(numbers.empty());
}

} // namespace
} // namespace qorv::testing
