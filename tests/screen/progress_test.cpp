/*
 * Drives a progress display through its levels and steps and reads the marks back from the
 * console. A level is begun and shown first; steps are then begun with a total and a share, and
 * AdvanceProgress reports the amount done. Shares are thousandths of the full bar, and barPosition
 * is a thousand times finer, so a first share of 300 ends at 300000. SetUp initialises the table
 * that GetProgressLevel reads, so a test does not start from another's levels.
 */
#include "screen/progress.h"

#include <algorithm>
#include <string>

#include "flow_test_support.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

class ProgressTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    InitProgressBarTable(ctx);
  }
  void Open(int level = 0) {
    BeginProgressLevel(ctx, "COPYING BANKS", "Copying bank 1", "to the disk", 1, level);
    ShowProgressLevel(ctx, level);
  }
  // Marks on the bar row: the bars after the start line's five.
  int MarksOnScreen() const {
    // The prefix is 11 blanks and 5 bars, so a row of 42 characters gives 42 - 16 = 26 marks, and
    // -1 means that no bar row was found. The count holds only if nothing follows the marks in the
    // row.
    for (const std::string& row : console.Lines())
      if (row.rfind("           |||||", 0) == 0) return static_cast<int>(row.size()) - 16;
    return -1;
  }
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ProgressTest, ScreenShowsTitlesAndBarStart) {
  Open();
  EXPECT_TRUE(ScreenShows("COPYING BANKS")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Copying bank 1")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Please wait...")) << console.Dump();
  EXPECT_TRUE(ScreenShows("PLEASE WAIT")) << console.Dump();
  EXPECT_EQ(MarksOnScreen(), 0) << console.Dump();
}

TEST_F(ProgressTest, MarksOfOneFullStep) {
  Open();
  BeginProgressStep(ctx, 0, 0, 400, 1000);
  AdvanceProgress(ctx, 0, 0, 0, 0);
  EXPECT_EQ(MarksOnScreen(), 0);
  // 4 of 400 is 1 percent of the bar and already shows a mark; the full 400 gives 51.
  AdvanceProgress(ctx, 0, 0, 0, 4);
  EXPECT_EQ(MarksOnScreen(), 1) << console.Dump();
  AdvanceProgress(ctx, 0, 0, 0, 2); // never back
  EXPECT_EQ(MarksOnScreen(), 1);
  AdvanceProgress(ctx, 0, 0, 0, 400);
  EXPECT_EQ(MarksOnScreen(), 51) << console.Dump();
  AdvanceProgress(ctx, 0, 0, 0, 900); // beyond the total stays at the end
  EXPECT_EQ(MarksOnScreen(), 51);
  EXPECT_EQ(GetProgressLevel(0).marksShown, 51);
}

TEST_F(ProgressTest, TwoHalves) {
  Open();
  BeginProgressStep(ctx, 0, 0, 10, 500);
  AdvanceProgress(ctx, 0, 0, 0, 10);
  EXPECT_EQ(MarksOnScreen(), 26);
  // Step 1 begins where step 0 ended, so its own share of 500 carries the bar from 26 marks to the
  // full 51.
  BeginProgressStep(ctx, 0, 1, 10, 500);
  AdvanceProgress(ctx, 0, 0, 1, 10);
  EXPECT_EQ(MarksOnScreen(), 51);
}

TEST_F(ProgressTest, StepBegunAgainContinuesBehindItself) {
  Open();
  BeginProgressStep(ctx, 0, 1, 10, 300);
  AdvanceProgress(ctx, 0, 0, 1, 10);
  // The second begin moves the step's start to the end of its first run, 300 * 1000 = 300000, and
  // finishing it again reaches 600000.
  BeginProgressStep(ctx, 0, 1, 10, 300);
  const ProgressStep& st = GetProgressLevel(0).steps[1];
  EXPECT_DOUBLE_EQ(st.start, 300000.0);
  AdvanceProgress(ctx, 0, 0, 1, 10);
  EXPECT_DOUBLE_EQ(GetProgressLevel(0).barPosition, 600000.0);
}

TEST_F(ProgressTest, LaterStepResetsFollowingStepsAndDeeperLevels) {
  Open();
  BeginProgressStep(ctx, 0, 1, 10, 300);
  BeginProgressStep(ctx, 1, 0, 10, 1000);
  BeginProgressLevel(ctx, "INNER", "a", "b", 1, 1);
  BeginProgressStep(ctx, 0, 3, 5, 100);
  AdvanceProgress(ctx, 0, 0, 3, 5);
  EXPECT_EQ(GetProgressLevel(0).steps[3].share, 100);
  BeginProgressStep(ctx, 0, 2, 10, 200);
  EXPECT_EQ(GetCurrentProgressStep(), 2);
  // Not greater than the current step (3): nothing reset, bar kept.
  EXPECT_EQ(GetProgressLevel(0).steps[3].share, 100);
  // The call for step 2 made 2 the current step, so 4 is greater and the reset runs. Level 1,
  // opened as INNER, has no heading afterwards, while the bar keeps its position.
  BeginProgressStep(ctx, 0, 4, 10, 200);
  EXPECT_EQ(GetProgressLevel(0).steps[5].share, 0);
  EXPECT_TRUE(GetProgressLevel(1).heading.empty());
  EXPECT_GT(GetProgressLevel(0).barPosition, 0.0);
}

TEST_F(ProgressTest, ZeroTotal) {
  Open();
  BeginProgressStep(ctx, 0, 0, 0, 500);
  AdvanceProgress(ctx, 0, 0, 0, 0);
  EXPECT_EQ(MarksOnScreen(), 0);
  EXPECT_DOUBLE_EQ(GetProgressLevel(0).barPosition, 0.0);
  // 1 done of a total of 0 counts as the whole step: 26 marks, the same as a finished share of
  // 500.
  AdvanceProgress(ctx, 0, 0, 0, 1);
  EXPECT_EQ(MarksOnScreen(), 26);
}

TEST_F(ProgressTest, Shares) {
  // 600 over 4 gives 150, 1000 over 3 is cut to 333, and a divisor of 0 returns the share
  // undivided.
  EXPECT_EQ(ComputeProgressShare(600, 4, 1, 2), 150);
  EXPECT_EQ(ComputeProgressShare(600, 0, 0, 1), 600);
  EXPECT_EQ(ComputeProgressShare(1000, 3, 0, 1), 333);
  Open();
  BeginProgressStep(ctx, 0, 0, 4, 600);
  AdvanceProgress(ctx, 0, 0, 0, 1);
  EXPECT_EQ(GetProgressShare(ctx, 0, 0, 2), 150);
  EXPECT_EQ(CountProgressCells(ctx, 0, 0, 2), 150);
}

TEST_F(ProgressTest, RedrawShowsTheSameMarks) {
  Open();
  BeginProgressStep(ctx, 0, 0, 100, 1000);
  AdvanceProgress(ctx, 0, 0, 0, 30);
  const int before = MarksOnScreen();
  EXPECT_GT(before, 0);
  // The 1 asks for a redraw with the amount unchanged at 30, so the marks must neither vanish nor
  // be added twice.
  AdvanceProgress(ctx, 1, 0, 0, 30);
  EXPECT_EQ(MarksOnScreen(), before) << console.Dump();
}

TEST_F(ProgressTest, WaitScreenForms) {
  int depth = 0;
  EventObject* screen = PushEventObject(ctx, nullptr, &depth, 40);
  SetScreenLine(*screen, 1, "LIST");
  // Without a screen object the call draws a wait screen of its own; with one, the scanning text
  // goes to console row 24.
  ShowWaitScreen(ctx, nullptr, "READING", "Reading disk", "in drive A", "", 1, 2);
  EXPECT_TRUE(ScreenShows("READING"));
  EXPECT_TRUE(ScreenShows("Reading disk"));
  EXPECT_TRUE(ScreenShows("Please wait..."));
  EXPECT_EQ(GetCurrentProgressLevel(), 2);
  ShowWaitScreen(ctx, screen, "READING", "x", "y", "Scanning folder", 0, 2);
  EXPECT_TRUE(ScreenShows("READING"));
  EXPECT_NE(console.Text(24).find("Scanning folder"), std::string::npos) << console.Dump();
  PopEventObject(ctx, screen, &depth);
}

} // namespace
} // namespace qorv
