#include "screen/list_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/display_names.h"
#include "media/partition.h"
#include "prefs/preference_table_checks.h"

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
  OverviewViewState state = GetOverviewViewState(ctx, screen);
  EXPECT_EQ(state.view, 0);
  EXPECT_EQ(state.sortKey, -1);
  EXPECT_EQ(state.direction, 0);
  SetOverviewViewState(ctx, screen, 0, 3, -1, 1);
  EXPECT_EQ(screen->viewState[kViewValue], 4);
  EXPECT_EQ(screen->viewState[kViewSortKey], 1);
  EXPECT_EQ(screen->viewState[kViewSortDirection], 2);
  state = GetOverviewViewState(ctx, screen);
  EXPECT_EQ(state.view, 3);
  EXPECT_EQ(state.sortKey, -1);
  EXPECT_EQ(state.direction, 1);
  // Out of range leaves a byte alone; clear with -2 empties it.
  SetOverviewViewState(ctx, screen, 0, -1, -2, -2);
  EXPECT_EQ(screen->viewState[kViewValue], 4);
  EXPECT_EQ(screen->viewState[kViewSortKey], 1);
  SetOverviewViewState(ctx, screen, 1, -2, 2, -2);
  EXPECT_EQ(screen->viewState[kViewValue], 0);
  EXPECT_EQ(screen->viewState[kViewSortKey], 4);
  EXPECT_EQ(screen->viewState[kViewSortDirection], 0);
  EXPECT_EQ(GetOverviewViewState(ctx, nullptr).sortKey, -1);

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

// --- Partition scan choice and profile use ---

class PartitionChoiceTest : public ListViewTest {
protected:
  void SetUp() override {
    ListViewTest::SetUp();
    ResetPartitionPreferenceState(ctx);
  }
  void TearDown() override {
    ResetPartitionPreferenceState(ctx);
    ListViewTest::TearDown();
  }
  // The exact use count of a type-0 profile: only a count of 1 reads as in
  // use by others but free for the screen that holds it.
  int UseCount(int id) {
    for (int n = -3; n <= 5; ++n) {
      AddProfileUsage(ctx, 0, id, 1 - n);
      const bool one = IsProfileInUse(ctx, 0, -1, id) == 1 && IsProfileInUse(ctx, 0, id, id) == 0;
      AddProfileUsage(ctx, 0, id, n - 1);
      if (one) return n;
    }
    return 99;
  }
  // Type 0, mode 0, no disk listing.
  int Choose(int scanOn, int profile, int ask) {
    return SetScreenPartitionChoice(ctx, screen, 0, 3, 0, scanOn, profile, ask, 0, 0);
  }
};

TEST_F(PartitionChoiceTest, StoresTheBytesWithTheirOffsets) {
  EXPECT_EQ(SetScreenPartitionChoice(ctx, screen, 0, 3, 0, 1, 3, 0, 2, 1), 1);
  const ViewState& v = screen->viewState;
  EXPECT_EQ((std::vector<int>{v[0], v[1], v[2], v[3], v[4], v[5]}), (std::vector<int>{1, 2, 4, 1, 3, 2}));
  // Reset 2 keeps the disk listing flag and releases the count.
  EXPECT_EQ(SetScreenPartitionChoice(ctx, screen, 2, 3, 0, 1, 3, 0, 2, 1), 1);
  EXPECT_EQ((std::vector<int>{v[0], v[1], v[2], v[3], v[4], v[5]}), (std::vector<int>{0, 0, 0, 0, 0, 2}));
  EXPECT_EQ(UseCount(3), 0);
}

TEST_F(PartitionChoiceTest, CountsFollowTheScreensChoice) {
  struct Step {
    int scanOn, profile, ask, changed, count2, count3;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"scan turned on with a fixed profile claims", {{0, 3, 0, 1, 0, 0}, {1, 3, 0, 1, 0, 1}}},
      {"scan on from the start claims", {{1, 3, 0, 1, 0, 1}}},
      {"scan turned off releases exactly one", {{1, 3, 0, 1, 0, 1}, {0, 3, 0, 1, 0, 0}}},
      {"profile change moves the count", {{1, 2, 0, 1, 1, 0}, {1, 3, 0, 1, 0, 1}}},
      {"on with profile 2 to off with 3 releases 2 only", {{1, 2, 0, 1, 1, 0}, {0, 3, 0, 1, 0, 0}}},
      {"the same choice twice answers 0", {{1, 3, 0, 1, 0, 1}, {1, 3, 0, 0, 0, 1}}},
      {"ask-profile choices do not count", {{1, 3, 1, 1, 0, 0}, {1, 2, 1, 1, 0, 0}, {0, 2, 1, 1, 0, 0}}},
      {"turning to ask releases", {{1, 3, 0, 1, 0, 1}, {1, 3, 1, 1, 0, 0}}},
      {"off with a profile from nothing holds nothing", {{0, 3, 0, 1, 0, 0}, {0, 2, 0, 1, 0, 0}}},
      {"invalid profile resets and releases", {{1, 3, 0, 1, 0, 1}, {1, 11, 0, 1, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen->viewState = ViewState{};
    ResetProfileUsage(ctx);
    for (const Step& s : c.steps) {
      EXPECT_EQ(Choose(s.scanOn, s.profile, s.ask), s.changed);
      EXPECT_EQ(UseCount(2), s.count2);
      EXPECT_EQ(UseCount(3), s.count3);
    }
  }
}

TEST_F(PartitionChoiceTest, ModeChangeOfAHeldChoiceKeepsOneCount) {
  EXPECT_EQ(SetScreenPartitionChoice(ctx, screen, 0, 3, 0, 1, 3, 0, 0, 0), 1);
  EXPECT_EQ(SetScreenPartitionChoice(ctx, screen, 0, 3, 0, 1, 3, 0, 2, 1), 1);
  EXPECT_EQ(UseCount(3), 1);
}

TEST_F(PartitionChoiceTest, UndescribedTypeResetsTheChoice) {
  EXPECT_EQ(Choose(1, 3, 0), 1);
  EXPECT_EQ(SetScreenPartitionChoice(ctx, screen, 0, 3, 1, 1, 3, 0, 0, 1), 1);
  EXPECT_EQ(screen->viewState[kViewPartitionType], 0);
  EXPECT_EQ(screen->viewState[kViewScanOn], 0);
  EXPECT_EQ(screen->viewState[kViewListDisks], 2); // no profile range: invalid, so reset 2
  EXPECT_EQ(UseCount(3), 0);
  EXPECT_EQ(SetScreenPartitionChoice(ctx, nullptr, 0, 3, 0, 1, 3, 0, 0, 0), 0);
}

TEST_F(PartitionChoiceTest, UpdateOperations) {
  ViewState state{};
  state[kViewPartitionType] = 1;
  state[kViewScanOn] = 2;
  state[kViewProfile] = 5; // profile 4
  state[kViewAskProfile] = 1;
  const struct {
    int operation, scanOn, expected;
  } cases[] = {{0, 1, -1}, {1, 0, 1}, {2, 0, -1}, {2, 1, 1}, {3, 0, 0}, {3, 1, -1},
               {4, 0, 0},  {4, 1, 1}, {5, 1, 0},  {2, 7, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.operation << "/" << c.scanOn);
    ResetProfileUsage(ctx);
    UpdatePartitionProfileUse(ctx, c.operation, 0, nullptr, 0, c.scanOn, 4, 0);
    EXPECT_EQ(UseCount(4), c.expected);
  }
  ResetProfileUsage(ctx);
  UpdatePartitionProfileUse(ctx, 1, 1, &state, -1, -1, -1, 1);
  EXPECT_EQ(UseCount(4), 1);
  UpdatePartitionProfileUse(ctx, 1, 0, nullptr, 0, 1, 4, 1); // ask profile
  UpdatePartitionProfileUse(ctx, 1, 0, nullptr, 0, 1, 0, 0); // out of range
  UpdatePartitionProfileUse(ctx, 1, 0, nullptr, 2, 1, 4, 0); // no such type
  EXPECT_EQ(UseCount(4), 1);
  EXPECT_EQ(UseCount(1), 0);
}

} // namespace
} // namespace qorv
