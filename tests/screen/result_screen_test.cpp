/*
 * Tests the splitting of long messages into lines and the screens that report a result.
 * ShowResultScreen pushes a screen, waits for a key, pops the screen together with the requested
 * number of extra levels and returns the object then on top. Callers must go on with the returned
 * pointer, since the one they passed may have been popped. A fatal result ends the program instead
 * of returning.
 */
#include "screen/result_screen.h"

#include <string>

#include "flow_test_support.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

TEST(ResultWrap, Table) {
  std::string blank65(90, 'a');
  blank65[65] = ' ';
  // A line holds up to 71 characters, so 100 split into 71 and 29. blank65 breaks before its blank
  // at index 65, giving 65 and 90 - 65 = 25, and the blank is kept at the start of the second
  // line. An empty text gives no lines.
  struct Case {
    std::string text;
    std::vector<std::size_t> lengths;
  } cases[] = {
      {std::string(70, 'a'), {70}},
      {std::string(71, 'a'), {71}},
      {std::string(100, 'a'), {71, 29}},
      {blank65, {65, 25}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = WrapResultMessage(c.text);
    ASSERT_EQ(lines.size(), c.lengths.size()) << c.text;
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), c.lengths[i]) << c.text;
  }
  EXPECT_EQ(WrapResultMessage(blank65)[1][0], ' ');
}

class ResultScreenTest : public flowtest::FlowTest {
protected:
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  int depth = 0;
};

TEST_F(ResultScreenTest, ErrorShowsCodeAndLiteralPercent) {
  EventObject* bottom = PushEventObject(ctx, nullptr, &depth, kMainMenuType);
  // An old menu answer, set to show that the returned object has its key reset to 0.
  bottom->key = '2';
  keys.Type("x");
  // The percent signs must reach the screen as they stand, so the message may not be used as a
  // format string.
  EventObject* now = ShowResultScreen(ctx, MakeResult(618, 'E', "Disk 100%s full %d"), bottom, 0, &depth);
  EXPECT_EQ(now, bottom);
  EXPECT_EQ(now->key, 0);
  EXPECT_EQ(depth, 1);
  EXPECT_TRUE(ScreenShows("ERROR")) << console.Dump();
  EXPECT_TRUE(ScreenShows("E R R O R   !")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Errorcode 618")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Disk 100%s full %d")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Press any key...")) << console.Dump();
  PopEventObject(ctx, bottom, &depth);
}

TEST_F(ResultScreenTest, WarningForms) {
  keys.Type("x");
  // With no object below the result screen, null comes back and the depth returns to 0.
  EXPECT_EQ(ShowResultScreen(ctx, MakeResult(5, 'W', "careful"), nullptr, 0, &depth), nullptr);
  EXPECT_TRUE(ScreenShows("W A R N I N G"));
  EXPECT_TRUE(ScreenShows("Warningcode 5"));
  EXPECT_EQ(depth, 0);
}

TEST_F(ResultScreenTest, ExtraLevelsStopAtTheBottom) {
  EventObject* a = PushEventObject(ctx, nullptr, &depth, 1);
  EventObject* b = PushEventObject(ctx, a, &depth, 2);
  EventObject* c = PushEventObject(ctx, b, &depth, 3);
  keys.Type("x");
  // One extra level pops c along with the result screen. The 9 further down exceeds the stack, so
  // popping stops at a, whose child link is then null.
  EventObject* now = ShowResultScreen(ctx, MakeResult(1, 'E', "m"), c, 1, &depth);
  EXPECT_EQ(now, b);
  EXPECT_EQ(depth, 2);
  EventObject* c2 = PushEventObject(ctx, b, &depth, 3);
  keys.Type("x");
  now = ShowResultScreen(ctx, MakeResult(1, 'E', "m"), c2, 9, &depth);
  EXPECT_EQ(now, a);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(a->child, nullptr);
  PopEventObject(ctx, a, &depth);
}

TEST_F(ResultScreenTest, ValidationNotes) {
  EventObject* a = PushEventObject(ctx, nullptr, &depth, 1);
  keys.Type("x");
  ShowValidationResult(ctx, MakeResult(7, 'E', "bad"), a, 0, 0, &depth);
  EXPECT_TRUE(ScreenShows("VALIDATION ERROR"));
  EXPECT_TRUE(ScreenShows("V A L I D A T I O N   E R R O R   !"));
  EXPECT_TRUE(ScreenShows("The attempted change has been undone by QORV."));
  keys.Type("x");
  ShowValidationResult(ctx, MakeResult(7, 'W', "meh"), a, 0, 0, &depth);
  EXPECT_TRUE(ScreenShows("VALIDATION WARNING"));
  // The undo note belongs to the error form; its absence also shows that the earlier screen is no
  // longer displayed.
  EXPECT_FALSE(ScreenShows("The attempted change"));
  PopEventObject(ctx, a, &depth);
}

TEST_F(ResultScreenTest, FatalExitsWith99AfterKey) {
  EventObject* a = PushEventObject(ctx, nullptr, &depth, 1);
  keys.Type("x");
  try {
    // The program's end arrives here as a thrown ProcessExit, so the next line is reached only if
    // the call returns. The 3 extra levels are not popped.
    ShowResultScreen(ctx, MakeResult(2574, 'F', "Internal error."), a, 3, &depth);
    ADD_FAILURE() << "returned";
  } catch (const plat::ProcessExit& e) {
    EXPECT_EQ(e.status, 99);
  }
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(ScreenShows("F A T A L   E R R O R   !"));
  // The error screen is still on the stack when the program ends.
  ASSERT_NE(a->child, nullptr);
  // The child is freed and unlinked by hand before a is popped; a link left in place would point
  // at freed memory.
  FreeEventObjectChain(ctx, a->child);
  a->child = nullptr;
  PopEventObject(ctx, a, &depth);
}

} // namespace
} // namespace qorv
