#include "screen/list_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/display_names.h"

namespace qorv {
namespace {

class ListViewTest : public ::testing::Test {
protected:
  void SetUp() override { screen = PushEventObject(ctx, nullptr, &depth, 70); }
  void TearDown() override { PopEventObject(ctx, screen, &depth); }

  static LocationRecord Loc(const std::string& name, std::uint32_t size = 0, int day = 1) {
    LocationRecord l;
    l.name = name;
    l.sizeLow = size;
    l.modified.wYear = 2000;
    l.modified.wMonth = 1;
    l.modified.wDay = static_cast<plat::WORD>(day);
    return l;
  }
  static std::vector<ScreenLine> Lines(const std::vector<std::string>& texts, std::int32_t owner = 70) {
    std::vector<ScreenLine> lines;
    for (const std::string& t : texts) {
      ScreenLine l;
      l.text = t;
      l.ownerType = owner;
      lines.push_back(l);
    }
    return lines;
  }
  static std::vector<std::string> Texts(const std::vector<ScreenLine>& lines) {
    std::vector<std::string> out;
    for (const ScreenLine& l : lines) out.push_back(l.text);
    return out;
  }

  CallContext ctx;
  EventObject* screen = nullptr;
  int depth = 0;
};

TEST_F(ListViewTest, ViewBytesReadBackWithTheirOffsets) {
  int view = 9, key = 9, dir = 9;
  GetOverviewViewState(ctx, screen, &view, &key, &dir);
  EXPECT_EQ(view, 0);
  EXPECT_EQ(key, -1);
  EXPECT_EQ(dir, 0);
  SetOverviewViewState(ctx, screen, 0, 3, -1, 1);
  EXPECT_EQ(screen->viewState[kViewValue], 4);
  EXPECT_EQ(screen->viewState[kViewSortKey], 1);
  EXPECT_EQ(screen->viewState[kViewSortDirection], 2);
  GetOverviewViewState(ctx, screen, &view, &key, &dir);
  EXPECT_EQ(view, 3);
  EXPECT_EQ(key, -1);
  EXPECT_EQ(dir, 1);
  // Out of range leaves a byte alone; clear with -2 empties it.
  SetOverviewViewState(ctx, screen, 0, -1, -2, -2);
  EXPECT_EQ(screen->viewState[kViewValue], 4);
  EXPECT_EQ(screen->viewState[kViewSortKey], 1);
  SetOverviewViewState(ctx, screen, 1, -2, 2, -2);
  EXPECT_EQ(screen->viewState[kViewValue], 0);
  EXPECT_EQ(screen->viewState[kViewSortKey], 4);
  EXPECT_EQ(screen->viewState[kViewSortDirection], 0);
  GetOverviewViewState(ctx, nullptr, &view, &key, &dir);
  EXPECT_EQ(key, -1);

  EXPECT_EQ(GetListViewMode(ctx, screen), 0);
  SetListViewMode(ctx, screen, 0, 2);
  SetListViewOption(ctx, screen, 0, 0);
  EXPECT_EQ(screen->viewState[kViewListMode], 3);
  EXPECT_EQ(GetListViewMode(ctx, screen), 2);
  EXPECT_EQ(screen->viewState[kViewListOption], 1);
  SetListViewMode(ctx, screen, 1, 5);
  EXPECT_EQ(GetListViewMode(ctx, screen), 0);
  SetListViewMode(ctx, nullptr, 0, 1);
  EXPECT_EQ(GetListViewOption(ctx, nullptr), 0);
}

TEST_F(ListViewTest, SortsLinesAndFlaggedListsTogether) {
  LocationList keys = {Loc("b", 30, 2), Loc("a", 10, 3), Loc("C", 20, 1)};
  keys[0].slot = 100;
  keys[1].slot = 101;
  keys[2].slot = 102;
  std::vector<ScreenLine> lines = Lines({"line b", "line a", "line c"});
  std::vector<int> ints = {2, 1, 3};
  DisplayNameList names(3);
  names[0].name = "B";
  names[1].name = "A";
  names[2].name = "C";
  std::vector<int> unflagged = {7, 8, 9};
  ParallelVector<int> intList(ints);
  ParallelVector<DisplayNameNode> nameList(names);
  ParallelVector<int> unflaggedList(unflagged);
  SortFlags flags{1, 0, 1, 0, 0, 1, 0, 0, 1};
  ScreenParallelLists lists{};
  lists[1] = &intList;
  lists[4] = &nameList;
  lists[3] = &unflaggedList; // given but not flagged

  ResultRecord r = SortScreenLists(ctx, 0, 0, 3, 77, &flags, &keys, &lines, 10, lists);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(Texts(lines), (std::vector<std::string>{"line a", "line b", "line c"}));
  EXPECT_EQ(lines[0].number, 11);
  EXPECT_EQ(lines[2].number, 13);
  EXPECT_EQ(ints, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(names[0].name, "A");
  EXPECT_EQ(names[2].name, "C");
  EXPECT_EQ(unflagged, (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(keys[0].name, "a");
  EXPECT_EQ(keys[0].slot, 101); // each key keeps its own first word

  // By size descending, then by time ascending.
  r = SortScreenLists(ctx, 2, 1, 3, 77, &flags, &keys, &lines, 0, lists);
  EXPECT_EQ(Texts(lines), (std::vector<std::string>{"line b", "line c", "line a"}));
  r = SortScreenLists(ctx, 1, 0, 3, 77, &flags, &keys, &lines, 0, lists);
  EXPECT_EQ(Texts(lines), (std::vector<std::string>{"line c", "line b", "line a"}));
  EXPECT_EQ(ints, (std::vector<int>{3, 2, 1}));
}

TEST_F(ListViewTest, CountMismatchFailsAndChangesNothing) {
  LocationList keys = {Loc("b"), Loc("a"), Loc("c")};
  std::vector<ScreenLine> lines = Lines({"b", "a", "c", "extra"});
  SortFlags flags{1, 0, 0, 0, 0, 0, 0, 0, 0};
  ResultRecord r = SortScreenLists(ctx, 0, 0, 3, 55, &flags, &keys, &lines, 0, ScreenParallelLists{});
  EXPECT_EQ(r.code, 2336);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text,
            "Inconsistency error. The number of related items to be sorted is wrong. Reasoncode is 55/1/4/3. "
            "QORV can not continue");
  EXPECT_EQ(keys[0].name, "b");
  EXPECT_EQ(lines[0].text, "b");

  // A flagged parallel list names itself by its place (list 2 is index 4).
  lines.pop_back();
  std::vector<int> ints = {1, 2};
  ParallelVector<int> intList(ints);
  ScreenParallelLists lists{};
  lists[1] = &intList;
  flags[2] = 1;
  r = SortScreenLists(ctx, 0, 0, 3, 55, &flags, &keys, &lines, 0, lists);
  EXPECT_EQ(r.code, 2336);
  EXPECT_NE(r.text.find("55/4/2/3"), std::string::npos) << r.text;
  // Not flagged: neither counted nor reordered.
  flags[2] = 0;
  r = SortScreenLists(ctx, 0, 0, 3, 55, &flags, &keys, &lines, 0, lists);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(ints, (std::vector<int>{1, 2}));
}

TEST_F(ListViewTest, NothingWithoutKeysFlagsOrCount) {
  LocationList keys = {Loc("b"), Loc("a")};
  std::vector<ScreenLine> lines = Lines({"b", "a"});
  SortFlags flags{1, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(SortScreenLists(ctx, 0, 0, 2, 1, nullptr, &keys, &lines, 0, {}).ok());
  EXPECT_TRUE(SortScreenLists(ctx, 0, 0, 2, 1, &flags, nullptr, &lines, 0, {}).ok());
  EXPECT_TRUE(SortScreenLists(ctx, 0, 0, 0, 1, &flags, &keys, &lines, 0, {}).ok());
  EXPECT_EQ(lines[0].text, "b");
}

TEST_F(ListViewTest, LinesOfEachOwnerTypeGetTheirOwnRunningNumbers) {
  LocationList keys = {Loc("a"), Loc("b"), Loc("c"), Loc("d"), Loc("e")};
  std::vector<ScreenLine> lines = Lines({"s1", "s2"}, 5);
  for (ScreenLine& l : Lines({"i1", "i2", "i3"}, 70)) lines.push_back(l);
  SortFlags flags{1, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(SortScreenLists(ctx, 0, 0, 5, 1, &flags, &keys, &lines, 0, {}).ok());
  std::vector<int> numbers, perKind;
  for (const ScreenLine& l : lines) {
    numbers.push_back(l.number);
    perKind.push_back(l.lineNumber);
    EXPECT_EQ(l.workWord, 0);
  }
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(perKind, (std::vector<int>{1, 2, 1, 2, 3}));
}

} // namespace
} // namespace qorv
