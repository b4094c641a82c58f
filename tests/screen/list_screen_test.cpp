#include "screen/list_screen.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "flow_test_support.h"
#include "screen/event_object.h"
#include "screen/list_view.h"

namespace qorv {
namespace {

using namespace std::string_literals;

const std::string kEnd = "\xe0O"s;
const std::string kHome = "\xe0G"s;
const std::string kDown = "\xe0P"s;
const std::string kUp = "\xe0H"s;
const std::string kPageDown = "\xe0Q"s;
const std::string kRight = "\xe0M"s;
const std::string kEsc = "\x1b";

class ListScreenTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    // 26 lines leave pages of 20 for a header without keys.
    Prefs().ScreenLineCount = 26;
    tall.Install();
    InitScreenHeader(ctx, header);
    header.title = "ITEMS";
    header.descriptorType = 40;
    obj = PushEventObject(ctx, nullptr, &depth, 40);
  }
  void TearDown() override {
    if (obj != nullptr) PopEventObject(ctx, obj, &depth);
    tall.Uninstall();
    FlowTest::TearDown();
  }
  void Fill(int n) {
    for (int i = 1; i <= n; ++i) SetScreenLine(*obj, i, Format("Line %02d", i));
  }
  ResultRecord Run(const std::string& typed, int mode = 0, std::vector<ScreenLine>* kinds = nullptr,
                   int layout = 0, int acceptEmpty = 0, int lineStyle = 1) {
    keys.Clear();
    keys.Type(typed);
    return RunListScreen(
        ctx, obj, header, nullptr,
        {.layout = layout, .selectionMode = mode, .lineStyle = lineStyle, .acceptEmpty = acceptEmpty, .goWording = 1},
        kinds);
  }
  // The list rows as drawn last: rows 2 .. 2 + page - 1.
  std::string RowOf(const std::string& text) const {
    for (const std::string& row : tall.Lines())
      if (row.find(text) != std::string::npos) return row;
    return std::string();
  }
  std::string FirstListRow() const { return tall.Text(2); }
  bool CursorOn(const std::string& text) const { return RowOf(text).find("] [") != std::string::npos ||
                                                        RowOf(text).find("]X[") != std::string::npos ||
                                                        RowOf(text).find("]M[") != std::string::npos; }
  std::vector<int> Selected() const {
    std::vector<int> s;
    for (const ScreenLine& l : obj->lines)
      if (l.selected == 1) s.push_back(l.number);
    return s;
  }
  bool ScreenShows(const std::string& text) const { return !RowOf(text).empty(); }

  plat::testing::VirtualConsole tall{80, 26};
  ScreenHeader header;
  int depth = 0;
  EventObject* obj = nullptr;
};

TEST_F(ListScreenTest, PagingWithTwentyFiveLines) {
  Fill(25);
  ASSERT_EQ(Run(kEnd + kEsc).code, 0);
  EXPECT_EQ(obj->key, 'Z');
  EXPECT_EQ(obj->item, 0);
  EXPECT_NE(FirstListRow().find("06. Line 06"), std::string::npos) << tall.Dump();
  EXPECT_TRUE(CursorOn("25. Line 25")) << tall.Dump();

  Run(kEnd + kHome + kEsc);
  EXPECT_NE(FirstListRow().find("01. Line 01"), std::string::npos) << tall.Dump();
  EXPECT_TRUE(CursorOn("01. Line 01")) << tall.Dump();

  std::string downs;
  for (int i = 0; i < 20; ++i) downs += kDown;
  Run(downs + kEsc);
  EXPECT_NE(FirstListRow().find("02. Line 02"), std::string::npos) << tall.Dump();
  EXPECT_TRUE(CursorOn("21. Line 21")) << tall.Dump();
  EXPECT_FALSE(ScreenShows("01. Line 01"));

  // Page Down on the last page: next item, then the last item of the page.
  Run(kEnd + kUp + kUp + kUp + kPageDown + kEsc);
  EXPECT_TRUE(CursorOn("23. Line 23")) << tall.Dump();
  Run(kEnd + kUp + kUp + kUp + kPageDown + kPageDown + kEsc);
  EXPECT_TRUE(CursorOn("25. Line 25")) << tall.Dump();
}

// A line's UTF-8 characters (a host name's) take a column each: the list is
// laid out as for an ASCII text of as many characters.
TEST_F(ListScreenTest, LinesOutsideAsciiAreLaidOutByTheirCharacters) {
  const std::string name = "Fl\xC3\xBCgel \xE2\x80\x93 Gr\xC3\xB6\xC3\x9F" "e \xC3\xA9";
  const std::string twin = "Flugel - Grosse e";
  int columns[2] = {-1, -1};
  for (int pass = 0; pass < 2; ++pass) {
    obj->lines.clear();
    SetScreenLine(*obj, 1, pass == 0 ? name : twin);
    SetScreenLine(*obj, 2, "Short");
    ASSERT_EQ(Run(kEsc).code, 0);
    for (const std::string& row : tall.ShownLines())
      if (row.find("Short") != std::string::npos) columns[pass] = static_cast<int>(row.find("Short"));
  }
  EXPECT_NE(columns[0], -1) << tall.Dump();
  EXPECT_EQ(columns[0], columns[1]) << tall.Dump();
}

TEST_F(ListScreenTest, TypedNumbersSelectAndMoveThePage) {
  Fill(25);
  Run("22" + kEsc);
  EXPECT_EQ(Selected(), std::vector<int>{22});
  EXPECT_EQ(obj->selectedCount, 1);
  EXPECT_NE(FirstListRow().find("06. Line 06"), std::string::npos) << tall.Dump();
  EXPECT_TRUE(CursorOn("22. Line 22")) << tall.Dump();
  EXPECT_NE(RowOf("22. Line 22").find("]X["), std::string::npos);
  // The screen starts on the page of the first selected line; the same number
  // again, and Space on the cursor, unselect.
  Run("22" + kEsc);
  EXPECT_TRUE(Selected().empty());
  Run("03 " + kEsc);
  EXPECT_TRUE(Selected().empty());
  Run("99" + kEsc);
  EXPECT_TRUE(ScreenShows("Wrong choice. Please enter your choice again")) << tall.Dump();
  // Enter with a selection ends the screen with 'D'.
  Run("07\r");
  EXPECT_EQ(obj->key, 'D');
  EXPECT_EQ(Selected(), std::vector<int>{7});
}

TEST_F(ListScreenTest, RangesAndSelectAll) {
  Fill(25);
  Run("M0307" + kEsc);
  EXPECT_EQ(Selected(), (std::vector<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(obj->selectedCount, 5);
  Run("M0307" + kEsc); // all selected already: cleared
  EXPECT_TRUE(Selected().empty());
  Run("M0703" + kEsc); // reversed: nothing but the mark goes
  EXPECT_TRUE(Selected().empty());
  for (const ScreenLine& l : obj->lines) EXPECT_EQ(l.selected, 0);
  Run("M05" + kEsc); // left during the range: the start mark goes
  for (const ScreenLine& l : obj->lines) EXPECT_EQ(l.selected, 0);
  EXPECT_TRUE(ScreenShows("Enter end number of selection area")) << tall.Dump();
  Run("A" + kEsc);
  EXPECT_EQ(obj->selectedCount, 25);
  Run("A" + kEsc);
  EXPECT_EQ(obj->selectedCount, 0);
  Run("01A" + kEsc); // not everything selected: everything
  EXPECT_EQ(obj->selectedCount, 25);
}

TEST_F(ListScreenTest, SingleChoiceReplacesTheSelection) {
  Fill(5);
  header.selectionStyle = 1;
  Run("2" "4" + kEsc);
  EXPECT_EQ(Selected(), std::vector<int>{4});
  keys.Clear();
}

std::vector<ScreenLine> Kinds(const std::vector<std::pair<char, std::string>>& entries) {
  std::vector<ScreenLine> kinds;
  for (const auto& [kind, group] : entries) {
    ScreenLine l;
    l.selected = kind;
    l.columns[0] = group;
    kinds.push_back(l);
  }
  return kinds;
}

TEST_F(ListScreenTest, SingleChoiceNumberOfTheMarkedEntryKeepsItMarked) {
  // The remembered choice is marked when the list opens; typing its number
  // again still chooses it, so Enter takes it.
  struct Case {
    const char* typed;
    std::vector<int> selected;
  } cases[] = {
      {"1\r", {1}},
      {"11\r", {1}},
      {"21\r", {1}},
      {"3\r", {3}},
  };
  Fill(3);
  header.selectionStyle = 1;
  for (const Case& c : cases) {
    for (ScreenLine& l : obj->lines) l.selected = 0;
    obj->lines[0].selected = 1;
    obj->selectedCount = 1;
    ASSERT_EQ(Run(c.typed).code, 0) << c.typed;
    EXPECT_EQ(obj->key, 'D') << c.typed;
    EXPECT_EQ(Selected(), c.selected) << c.typed;
    EXPECT_EQ(obj->selectedCount, 1) << c.typed;
  }
  // One choice per group, as the question lists ask: each group's remembered
  // answer stays when its number is typed.
  Fill(4);
  std::vector<ScreenLine> kinds = Kinds({{1, "1"}, {2, "1"}, {1, "2"}, {2, "2"}});
  for (ScreenLine& l : obj->lines) l.selected = 0;
  obj->lines[0].selected = 1;
  obj->lines[2].selected = 1;
  obj->selectedCount = 2;
  ASSERT_EQ(Run("13\r", kSelectByKinds, &kinds).code, 0);
  EXPECT_EQ(obj->key, 'D');
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
}

TEST_F(ListScreenTest, GroupsAreNormalisedAndExpanded) {
  Fill(6);
  // Groups: 1-3 (g1), 4 alone (g2), 5-6 (g3).
  std::vector<ScreenLine> kinds = Kinds({{1, "g1"}, {0, "g1"}, {0, "g1"}, {4, "g2"}, {1, "g3"}, {0, "g3"}});
  obj->lines[1].selected = 1; // part of g1 only
  obj->selectedCount = 1;
  Run("x" + kEsc, 2, &kinds); // the warning takes the first key
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(obj->selectedCount, 3);
  // Selecting any line of a group selects the group.
  for (ScreenLine& l : obj->lines) l.selected = 0;
  obj->selectedCount = 0;
  Run("6\r", 2, &kinds);
  EXPECT_EQ(obj->key, 'D');
  EXPECT_EQ(Selected(), (std::vector<int>{5, 6}));
}

TEST_F(ListScreenTest, OneGroupRangesKeepToTheStartsGroup) {
  Fill(6);
  // Two lines of their own (left out of select-all), then one group of four.
  std::vector<ScreenLine> kinds = Kinds({{4, "1"}, {4, "2"}, {1, "3"}, {0, "3"}, {0, "3"}, {2, "3"}});
  for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i].columns[2] = i < 2 ? "0" : "1";
  struct Case {
    const char* typed;
    std::vector<int> selected;
  } cases[] = {
      {"M12", {1}},          // a line left out of select-all still takes part in its own range
      {"M26", {2}},          // the other group's lines take no part
      {"M35", {3, 4, 5}},
      {"A", {3, 4, 5, 6}},   // select-all takes only the marked lines
  };
  for (const Case& c : cases) {
    for (ScreenLine& l : obj->lines) l.selected = 0;
    obj->selectedCount = 0;
    ASSERT_EQ(Run(c.typed + kEsc, 4, &kinds).code, 0) << c.typed;
    EXPECT_EQ(Selected(), c.selected) << c.typed;
    EXPECT_EQ(obj->selectedCount, static_cast<int>(c.selected.size())) << c.typed;
  }
}

TEST_F(ListScreenTest, CursorNeverRestsOnAHeading) {
  Fill(6);
  std::vector<ScreenLine> kinds = Kinds({{3, ""}, {0, "a"}, {0, "a"}, {3, ""}, {0, "b"}, {0, "b"}});
  Run(kEsc, 1, &kinds, 0, 0, 3);
  EXPECT_TRUE(CursorOn("1. Line 02")) << tall.Dump();
  EXPECT_NE(RowOf("Line 01").find("---"), std::string::npos) << tall.Dump();
  Run(kDown + kDown + kEsc, 1, &kinds, 0, 0, 3);
  EXPECT_TRUE(CursorOn("3. Line 05")) << tall.Dump();
  Run(kEnd + kUp + kUp + kEsc, 1, &kinds, 0, 0, 3);
  EXPECT_TRUE(CursorOn("2. Line 03")) << tall.Dump();
  // The heading's number cannot be typed.
  Run("4" + kEsc, 1, &kinds, 0, 0, 3);
  EXPECT_EQ(Selected(), std::vector<int>{6});
}

TEST_F(ListScreenTest, NoItemsStillReadsEscape) {
  Fill(3);
  std::vector<ScreenLine> kinds = Kinds({{3, ""}, {3, ""}, {3, ""}});
  ASSERT_EQ(Run("5" + kEsc, 1, &kinds, 0, 0, 0).code, 0);
  EXPECT_EQ(obj->key, 'Z');
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(ScreenShows("Wrong choice. Please enter your choice again")) << tall.Dump();
}

TEST_F(ListScreenTest, ColumnsThatDoNotFit) {
  for (int i = 1; i <= 1000; ++i) SetScreenLine(*obj, i, "x");
  obj->columnCount = 1;
  const ResultRecord r = Run("", 0, nullptr, 2);
  EXPECT_EQ(r.code, 1222);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "There are too many items. The list can not be shown.");
  EXPECT_EQ(obj->key, 0);
}

TEST_F(ListScreenTest, SidewaysColumnsAreRemembered) {
  Fill(3);
  obj->columnCount = 6;
  for (ScreenLine& l : obj->lines)
    for (int c = 0; c < 6; ++c) l.columns[static_cast<std::size_t>(c)] = Format("c%d", c);
  Run(kRight + kRight + kRight + kEsc);
  EXPECT_EQ(GetOverviewViewState(ctx, obj).view, 2);
  Run(kEsc);
  EXPECT_NE(RowOf("Line 01").find("c2"), std::string::npos) << tall.Dump();
  EXPECT_EQ(RowOf("Line 01").find("c1"), std::string::npos) << tall.Dump();
}

TEST_F(ListScreenTest, LegendRowIsRememberedPerEventType) {
  Fill(3);
  auto put = [&](int row, int pos, char key, const char* label) {
    LegendSlot& s = header.legend[static_cast<std::size_t>(row)][static_cast<std::size_t>(pos)];
    s.key = key;
    s.label = label;
    s.minSelected = 0;
    s.maxSelected = 2;
  };
  put(0, 2, 'C', "Copy");
  put(1, 2, 'R', "Rename");
  header.legendRowCount = 2;
  Run("+" + kEsc);
  EXPECT_EQ(GetScreenListOptions(40, 0), 1);
  Run(kEsc);
  EXPECT_TRUE(ScreenShows("[R]Rename")) << tall.Dump();
  EXPECT_FALSE(ScreenShows("[C]Copy")) << tall.Dump();
  // A legend key ends the screen with its slot letter and row.
  Run("r");
  EXPECT_EQ(obj->key, 'W');
  EXPECT_EQ(obj->item, 1);
  header.descriptorType = 41;
  Run(kEsc);
  EXPECT_TRUE(ScreenShows("[C]Copy")) << tall.Dump();
}

TEST_F(ListScreenTest, FullRefreshDrawsTheSameList) {
  Prefs().PositionalScreenUpdate = 0;
  Fill(25);
  Run("03" + kEsc);
  EXPECT_EQ(Selected(), std::vector<int>{3});
  EXPECT_NE(RowOf("03. Line 03").find("]X["), std::string::npos) << tall.Dump();
  EXPECT_TRUE(ScreenShows("ITEMS")) << tall.Dump();
  EXPECT_TRUE(ScreenShows("Please enter your choice")) << tall.Dump();
}

TEST_F(ListScreenTest, EmptyList) {
  Run("1\r" + kEsc);
  EXPECT_EQ(obj->key, 'Z');
  Run("\r", 0, nullptr, 0, 1);
  EXPECT_EQ(obj->key, 'D');
}

TEST(ListScreenHelpers, Padding) {
  EXPECT_EQ(PadLeftWithZeros("7", 3), "007");
  EXPECT_EQ(PadLeftWithZeros("1234", 3), "1234");
  EXPECT_EQ(PadRightWithBlanks("ab", 4), "ab  ");
}

} // namespace
} // namespace qorv
