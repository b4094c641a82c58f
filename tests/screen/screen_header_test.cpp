#include "screen/screen_header.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/preferences.h"
#include "app/process_state.h"

namespace qorv {
namespace {

class ScreenHeaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    InitScreenHeader(ctx, header);
  }
  void TearDown() override {
    ResetProcessStateForTest();
  }

  void Put(int row, int position, char key, int minSel = 0, int maxSel = 2, int kind = 0, char alt = '-') {
    LegendSlot& s = header.legend[row][position];
    s.key = key;
    s.keyKind = kind;
    s.altKey = alt;
    s.label = std::string("L") + key;
    s.minSelected = minSel;
    s.maxSelected = maxSel;
  }
  void FillRow(int row) {
    for (int p = 0; p < kLegendSlotsPerRow; ++p) Put(row, p, static_cast<char>('a' + row * 6 + p));
  }

  CallContext ctx;
  ScreenHeader header;
};

TEST_F(ScreenHeaderTest, InitLeavesTheDocumentedDefaults) {
  header.title = "X";
  header.legend[2][3].key = 'q';
  header.legendRowCount = 4;
  InitScreenHeader(ctx, header);
  EXPECT_EQ(header.prompt, "-");
  EXPECT_EQ(header.descriptorType, -1);
  EXPECT_EQ(header.legendPageCount, 1);
  EXPECT_EQ(header.legendRowCount, 0);
  EXPECT_EQ(header.title, "");
  for (int r = 0; r < kLegendRows; ++r)
    for (int p = 0; p < kLegendSlotsPerRow; ++p) {
      const LegendSlot& s = header.legend[r][p];
      EXPECT_EQ(s.key, '-');
      EXPECT_EQ(s.label, " ");
      EXPECT_EQ(s.altKey, '-');
      EXPECT_EQ(s.keyKind, 0);
      EXPECT_EQ(s.minSelected, 1);
      EXPECT_EQ(s.maxSelected, p < 2 ? 1 : 2);
    }
  // The default member values are the initialised header.
  const ScreenHeader fresh;
  EXPECT_EQ(fresh.legend[0][4].maxSelected, 2);
  EXPECT_EQ(fresh.prompt, "-");
}

TEST_F(ScreenHeaderTest, InitWithGivenBoundsOnlyWhenBothInRange) {
  InitScreenHeaderWith(ctx, header, 1, 0, 2);
  EXPECT_EQ(header.legend[4][0].minSelected, 0);
  EXPECT_EQ(header.legend[4][0].maxSelected, 2);
  LegendSlot slot;
  InitLegendSlot(ctx, slot, 3, 1, 0, 3);
  EXPECT_EQ(slot.minSelected, 1);
  EXPECT_EQ(slot.maxSelected, 2);
  InitLegendSlot(ctx, slot, 1, 0, 0, 0);
  EXPECT_EQ(slot.minSelected, 1);
  EXPECT_EQ(slot.maxSelected, 1);
}

TEST_F(ScreenHeaderTest, SlotLettersBothWays) {
  const char letters[] = {'X', 'Y', 'W', 'V', 'B', 'C'};
  for (int p = 0; p < 6; ++p) {
    char l = 0;
    int pos = p;
    ConvertSlotLetter(0, &l, &pos);
    EXPECT_EQ(l, letters[p]);
    pos = 99;
    ConvertSlotLetter(1, &l, &pos);
    EXPECT_EQ(pos, p);
  }
  char l = 0;
  int pos = 6;
  ConvertSlotLetter(0, &l, &pos);
  EXPECT_EQ(l, ' ');
  l = 'Q';
  ConvertSlotLetter(1, &l, &pos);
  EXPECT_EQ(pos, -1);
  ConvertSlotLetter(0, nullptr, &pos); // nothing happens
}

TEST_F(ScreenHeaderTest, GetLegendSlotOnlyOnRowsInUse) {
  Put(0, 2, 'p');
  Put(1, 0, 'q');
  header.legendRowCount = 1;
  LegendSlot out;
  int pos = 2;
  char letter = 0;
  EXPECT_EQ(GetLegendSlot(0, header, 0, &pos, &letter, out), 1);
  EXPECT_EQ(out.key, 'p');
  EXPECT_EQ(letter, 'W');
  // Row 1 holds a key but lies beyond legendRowCount.
  letter = 'X';
  EXPECT_EQ(GetLegendSlot(1, header, 1, &pos, &letter, out), 0);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(out.key, '-');
  EXPECT_EQ(out.label, " ");
  // An empty slot of a row in use.
  pos = 5;
  EXPECT_EQ(GetLegendSlot(0, header, 0, &pos, &letter, out), 0);
  EXPECT_EQ(letter, 'C');
}

TEST_F(ScreenHeaderTest, FindLegendKeyIgnoresCase) {
  Put(0, 1, 'p');
  Put(1, 4, 'Q');
  header.legendRowCount = 2;
  int row = -1, pos = -1;
  char letter = 0;
  EXPECT_EQ(FindLegendKey(header, 'q', &row, &pos, &letter), 1);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(letter, 'B');
  EXPECT_EQ(FindLegendKey(header, 'z', &row, &pos, &letter), 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(letter, 'X');
}

TEST_F(ScreenHeaderTest, FindFreeLegendSlotCases) {
  // Two rows in use, row 0 full, a free slot in row 1.
  FillRow(0);
  Put(1, 0, 'z');
  header.legendRowCount = 2;
  FreeLegendPlace place = FindFreeLegendSlot(header);
  EXPECT_EQ(place.found, 1);
  EXPECT_EQ(place.row, 1);
  EXPECT_EQ(place.position, 1);
  EXPECT_EQ(place.letter, 'Y');
  EXPECT_EQ(place.newRowCount, 2);
  // Rows 0 and 1 full: row 2, three rows now.
  FillRow(1);
  place = FindFreeLegendSlot(header);
  EXPECT_EQ(place.found, 1);
  EXPECT_EQ(place.row, 2);
  EXPECT_EQ(place.position, 0);
  EXPECT_EQ(place.newRowCount, 3);
  // All five full: none, count unchanged.
  for (int r = 2; r < 5; ++r) FillRow(r);
  place = FindFreeLegendSlot(header);
  EXPECT_EQ(place.found, 0);
  EXPECT_EQ(place.newRowCount, 2);
  EXPECT_EQ(place.letter, 'X');
}

TEST_F(ScreenHeaderTest, SlotUsableBySelectionBounds) {
  struct Case {
    int minSel, maxSel, enabled, selected, usable;
  } cases[] = {
      {1, 1, 1, 0, 0}, // needs a selection
      {1, 1, 1, 1, 1},
      {1, 1, 1, 2, 0}, // one item only
      {1, 2, 1, 7, 1}, // any number
      {0, 1, 1, 0, 1},
      {0, 2, 0, 1, 0}, // legend disabled
  };
  for (const Case& c : cases) {
    LegendSlot s;
    s.key = 'k';
    s.minSelected = c.minSel;
    s.maxSelected = c.maxSel;
    EXPECT_EQ(IsLegendSlotUsable(s, c.enabled, c.selected), c.usable)
        << c.minSel << c.maxSel << c.enabled << c.selected;
  }
  LegendSlot empty;
  EXPECT_EQ(IsLegendSlotUsable(empty, 1, 1), 0);
}

TEST_F(ScreenHeaderTest, NextUsableLegendRowCycles) {
  header.legendRowCount = 4;
  for (int start = 0; start < 4; ++start) EXPECT_EQ(NextUsableLegendRow(header, 1, 0, start), 0);
  Put(2, 3, 'k');
  for (int start = 0; start < 4; ++start) EXPECT_EQ(NextUsableLegendRow(header, 1, 0, start), 2) << start;
  Put(0, 0, 'j');
  EXPECT_EQ(NextUsableLegendRow(header, 1, 0, 0), 2);
  EXPECT_EQ(NextUsableLegendRow(header, 1, 0, 2), 0);
  EXPECT_EQ(CountUsableLegendRows(header, 1, 0), 2);
  EXPECT_EQ(CountUsableLegendRows(header, 0, 0), 0);
}

TEST_F(ScreenHeaderTest, CountsOfRowsAndKeys) {
  Put(0, 0, 'a');
  Put(0, 5, 'b');
  Put(3, 1, 'c');
  header.legendRowCount = 2;
  EXPECT_EQ(CountLegendKeys(header), 2);
  EXPECT_EQ(CountFilledLegendRows(header), 2);
}

TEST_F(ScreenHeaderTest, NextLegendPageCyclesAtMostThreePages) {
  header.legendPageCount = 5;
  EXPECT_EQ(NextLegendPage(header, 0), 1);
  EXPECT_EQ(NextLegendPage(header, 1), 2);
  EXPECT_EQ(NextLegendPage(header, 2), 0);
  header.legendPageCount = 1;
  EXPECT_EQ(NextLegendPage(header, 0), 0);
  header.legendPageCount = 2;
  EXPECT_EQ(NextLegendPage(header, 0), 1);
  EXPECT_EQ(NextLegendPage(header, 1), 0);
}

TEST_F(ScreenHeaderTest, MatchLegendKeyOrdinaryAndExtended) {
  // The folder screen's '<' Parent answers only to the Left arrow.
  Put(0, 0, '<', 0, 2, kSlotKeyExtended, 'K');
  Put(0, 1, 'd', 1, 1);
  Put(1, 2, 'e', 0, 2);
  header.legendRowCount = 2;
  LegendSlot out;
  int row = -1, pos = -1;
  char letter = 0;
  EXPECT_EQ(MatchLegendKey(header, 1, 0, 0, '<', kKeyOrdinary, out, &row, &pos, &letter), 0);
  EXPECT_EQ(MatchLegendKey(header, 1, 0, 0, 'K', kKeyOrdinary, out, &row, &pos, &letter), 0);
  EXPECT_EQ(MatchLegendKey(header, 1, 0, 0, 'K', kKeyExtended, out, &row, &pos, &letter), 1);
  EXPECT_EQ(out.key, '<');
  EXPECT_EQ(letter, 'X');
  // 'd' needs a selection.
  EXPECT_EQ(MatchLegendKey(header, 1, 0, 0, 'D', kKeyOrdinary, out, &row, &pos, &letter), 0);
  EXPECT_EQ(MatchLegendKey(header, 1, 1, 0, 'D', kKeyOrdinary, out, &row, &pos, &letter), 1);
  EXPECT_EQ(letter, 'Y');
  // Another row's key, unless only the displayed shortcuts count.
  EXPECT_EQ(MatchLegendKey(header, 1, 0, 0, 'e', kKeyOrdinary, out, &row, &pos, &letter), 1);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(letter, 'W');
  Prefs().ShortcutsAcrossScreens = 1;
  EXPECT_EQ(MatchLegendKey(header, 1, 0, 0, 'e', kKeyOrdinary, out, &row, &pos, &letter), 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(out.key, '-');
  EXPECT_EQ(MatchLegendKey(header, 1, 0, 1, 'e', kKeyOrdinary, out, &row, &pos, &letter), 1);
}

TEST_F(ScreenHeaderTest, HeaderLinesAndFreeLines) {
  EXPECT_EQ(CountHeaderLines(header, 0), 3);
  Put(0, 0, 'a');
  header.legendRowCount = 1;
  EXPECT_EQ(CountHeaderLines(header, 0), 4);
  Prefs().LegendKeyMode = 1;
  EXPECT_EQ(CountHeaderLines(header, 0), 3);
  EXPECT_EQ(CountHeaderLines(header, 1), 4);
  Prefs().ScreenLineCount = 40;
  EXPECT_EQ(CountFreeScreenLines(2), 34);
  EXPECT_EQ(CountListLinesForHeader(header, 2, 0), 40 - 3 - 1 - 2);
}

// Values are stored for the whole table (0..499) but read back only for the
// screen types that exist (0..354); beyond that the getters answer empty.
TEST_F(ScreenHeaderTest, RememberedValuesAreReadForScreenTypesOnly) {
  SetScreenViewState(354, 4);
  EXPECT_EQ(GetScreenViewState(354), 4);
  SetScreenViewState(400, 5);
  EXPECT_EQ(ScreenPrefs().ScreenViewState[400], 5);
  EXPECT_EQ(GetScreenViewState(400), 0);
  SetScreenViewState(500, 3);
  EXPECT_EQ(GetScreenViewState(500), 0);
  SetScreenViewState(10, 7); // out of range: nothing happens
  EXPECT_EQ(GetScreenViewState(10), 0);

  int flag = -5;
  EXPECT_EQ(GetScreenSortState(3, &flag), -1);
  EXPECT_EQ(flag, 0);
  SetScreenSortState(300, 6, 1);
  EXPECT_EQ(GetScreenSortState(300, &flag), 6);
  EXPECT_EQ(flag, 1);
  SetScreenSortState(300, 2, 2); // flag out of range
  EXPECT_EQ(GetScreenSortState(300, &flag), 6);
  SetScreenSortState(450, 6, 1);
  EXPECT_EQ(ScreenPrefs().ScreenSortState[450].value, 6);
  EXPECT_EQ(GetScreenSortState(450, &flag), -1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(GetScreenSortState(-1, &flag), -1);
  EXPECT_EQ(flag, 0);

  SetScreenModeState(354, 2);
  SetScreenModeState(355, 2);
  EXPECT_EQ(GetScreenModeState(354), 2);
  EXPECT_EQ(ScreenPrefs().ScreenModeState[355], 2);
  EXPECT_EQ(GetScreenModeState(355), 0);

  SetScreenListOptions(320, 1, 4);
  SetScreenListOptions(320, 2, 1);
  EXPECT_EQ(GetScreenListOptions(320, 1), 4);
  EXPECT_EQ(GetScreenListOptions(320, 0), 0);
  EXPECT_EQ(GetScreenListOptions(320, 2), 0);
  SetScreenListOptions(420, 1, 4);
  EXPECT_EQ(GetScreenListOptions(420, 1), 0);
}

TEST_F(ScreenHeaderTest, TableDefaultsAreTheResetValues) {
  const ScreenPreferenceTables fresh;
  EXPECT_EQ(fresh.ScreenSortState[0].value, -1);
  EXPECT_EQ(fresh.ScreenSortState[499].flag, 0);
  EXPECT_EQ(fresh.ScreenListOptions[499][1], 0);
}

TEST_F(ScreenHeaderTest, ValidatorsResetFailingEntriesOnly) {
  ScreenPrefs().ScreenSortState[1] = {7, 0};
  ScreenPrefs().ScreenSortState[2] = {3, 1};
  ScreenPrefs().ScreenViewState[3] = 9;
  ScreenPrefs().ScreenViewState[4] = 6;
  ScreenPrefs().ScreenModeState[5] = -1;
  ScreenPrefs().ScreenListOptions[6] = {2, 5};
  ScreenPrefs().ScreenListOptions[7] = {2, 3};
  ValidateScreenTables(ctx);
  EXPECT_EQ(ScreenPrefs().ScreenSortState[1].value, -1);
  EXPECT_EQ(ScreenPrefs().ScreenSortState[2].value, 3);
  EXPECT_EQ(ScreenPrefs().ScreenViewState[3], 0);
  EXPECT_EQ(ScreenPrefs().ScreenViewState[4], 6);
  EXPECT_EQ(ScreenPrefs().ScreenModeState[5], 0);
  EXPECT_EQ(ScreenPrefs().ScreenListOptions[6][0], 0);
  EXPECT_EQ(ScreenPrefs().ScreenListOptions[7][1], 3);
  ResetScreenTables(ctx);
  EXPECT_EQ(ScreenPrefs().ScreenSortState[2].value, -1);
  EXPECT_EQ(ScreenPrefs().ScreenSortState[2].flag, 0);
  EXPECT_EQ(ScreenPrefs().ScreenViewState[4], 0);
  EXPECT_EQ(ScreenPrefs().ScreenListOptions[7][1], 0);
}

} // namespace
} // namespace qorv
