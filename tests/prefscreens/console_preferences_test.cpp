/*
 * Tests the screens for console height, window sizing, resize retries, Wine detection and cursor
 * look, including their effect on the virtual console. A fake clock and a replaceable platform
 * configuration let the tests control time and the presence of Wine. Both are set outside the
 * fixture, so TearDown has to put them back. Option numbers start at 1 and the stored values of
 * the mode, limit and cursor screens at 0, while the height is stored as the number of lines
 * itself.
 */
#include "prefscreens/console_preferences.h"

#include <string>

#include "platform/config.h"
#include "platform/time.h"
#include "preference_screen_test_support.h"
#include "prefs/run_environment.h"
#include "screen/console_writer.h"

namespace qorv {
namespace {

class ConsolePreferencesTest : public preftest::PreferenceScreenTest {
protected:
  void SetUp() override {
    PreferenceScreenTest::SetUp();
    plat::SetClock(&clock);
  }
  void TearDown() override {
    // The clock is a member of this fixture, so the platform has to let go of its address before
    // the fixture is destroyed.
    plat::SetClock(nullptr);
    plat::testing::SetConfiguration(plat::DefaultConfiguration());
    PreferenceScreenTest::TearDown();
  }
  void UnderWine(bool wine) {
    plat::Configuration cfg = plat::GetConfiguration();
    cfg.wineVersion = wine ? "8.0" : "";
    plat::testing::SetConfiguration(cfg);
    // Detection has to run after the configuration is replaced, because the screens go by what it
    // records in the context.
    DetectWine(ctx, nullptr);
  }
  plat::testing::FakeClock clock;
};

TEST_F(ConsolePreferencesTest, HeightOptionsCarryTheirNotesAtExactlyTheseHeights) {
  const struct {
    int height;
    const char* text;
  } noted[] = {{25, "  25 Lines   (default and minimum setting)"},
               {28, "  28 Lines   (in file overview screens you will see +/- 20 files)"},
               {30, "  30 Lines   (in keyboard map screens you will see 2 octaves)"},
               {42, "  42 Lines   (in keyboard map screens you will see 3 octaves)"},
               {48, "  48 Lines   (in file overview screens you will see +/- 40 files)"},
               {54, "  54 Lines   (in keyboard map screens you will see 4 octaves)"},
               {66, "  66 Lines   (in keyboard map screens you will see 5 octaves)"},
               {68, "  68 Lines   (in file overview screens you will see +/- 60 files)"},
               {78, "  78 Lines   (in keyboard map screens you will see 6 octaves)"},
               {88, "  88 Lines   (in file overview screens you will see +/- 80 files)"},
               {90, "  90 Lines   (in keyboard map screens you will see 7 octaves)"},
               {96, "  96 Lines   (maximum setting)"}};
  int notes = 0;
  // The loop tries 72 heights, 12 with a note and 60 without, such as "  26 Lines". Going through
  // the whole range also catches a note that turns up at a height outside the table.
  for (int h = 25; h <= 96; ++h) {
    const std::string option = ScreenHeightOption(h);
    bool expected = false;
    for (const auto& n : noted)
      if (n.height == h) {
        EXPECT_EQ(option, n.text);
        expected = true;
      }
    if (!expected) {
      EXPECT_EQ(option, "  " + std::to_string(h) + " Lines") << h;
    }
    // Counted from the option text alone, independently of the table, so the total of 12 is a
    // second check.
    if (option.find('(') != std::string::npos) ++notes;
  }
  EXPECT_EQ(notes, 12);
}

TEST_F(ConsolePreferencesTest, HeightEnterResizesAtOnceAndComesBackUntilEsc) {
  // Enter applies the marked height and the screen opens again, so Escape is needed to leave. The
  // outcome is still Done, since a height had been accepted before.
  keys.Type("\r\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  // Clears the calls made while the fixture was set up, so that the count below covers this screen
  // alone.
  console.ResetCounts();
  ExpectBack(DefineScreenHeight(ctx, menu, &depth, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(Prefs().ScreenLineCount, 25);
  // 25 at 25: one attempt, no retry.
  EXPECT_EQ(console.Calls(plat::ConsoleCall::SetWindowInfo), 1);
  EXPECT_TRUE(Shows("DEFINE SIZE OF QORV SCREENS BY NUMBER OF SCREEN LINES")) << console.Dump();
  EXPECT_TRUE(Marked("25 Lines   (default and minimum setting)"));
}

TEST_F(ConsolePreferencesTest, HeightChoiceIsStored) {
  // Option 1 stands for 25 lines, so option 6 gives 25 + 6 - 1 = 30. The list has 72 options,
  // hence the number typed with two digits.
  keys.Type("06\r\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  ExpectBack(DefineScreenHeight(ctx, menu, &depth, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(Prefs().ScreenLineCount, 30);
}

TEST_F(ConsolePreferencesTest, WindowSizingZeroLeavesTheConsoleAlone) {
  keys.Type("1\r");
  FlowOutcome status = FlowOutcomeOf(-1);
  ExpectBack(DefineWindowSizing(ctx, menu, &depth, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(Prefs().ConsoleSizingMode, 0);
  // This second console takes over from the fixture's one. Its 60 by 20 size differs from the 30
  // lines requested, so a resize that ignored mode 0 would show.
  plat::testing::VirtualConsole other(60, 20);
  Prefs().ScreenLineCount = 30;
  ResizeConsoleWindow(ctx, 0);
  EXPECT_EQ(other.model().Width(), 60);
  EXPECT_EQ(other.model().Height(), 20);
  // Makes the fixture's console current again before the local one goes out of scope.
  console.Install();
}

TEST_F(ConsolePreferencesTest, RetryLimitTextsAndMark) {
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  ExpectBack(DefineResizeRetryLimit(ctx, menu, &depth, &status));
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  // The singular line is padded with blanks to keep its words in line with those of "attempts
  // are".
  EXPECT_TRUE(Shows("No more than  1 attempt  is  allowed")) << console.Dump();
  EXPECT_TRUE(Shows("No more than 25 attempts are allowed"));
  EXPECT_TRUE(Marked("No more than  4 attempts are allowed"));
  // The last of the screen's lines, one above the end of the list area.
  EXPECT_EQ(RowOf("useful if QORV is used in Wine."), RowOf("[SPACE|") - 3) << console.Dump();
  keys.Type("10\r");
  // Option 10 allows ten attempts and is stored as 9. The outcome pointer may be null when the
  // caller has no use for it.
  ExpectBack(DefineResizeRetryLimit(ctx, menu, &depth, nullptr));
  EXPECT_EQ(Prefs().ConsoleResizeAttempts, 9);
}

TEST_F(ConsolePreferencesTest, RetryModeTellsWhatTheSystemWouldDecide) {
  for (const bool wine : {false, true}) {
    UnderWine(wine);
    keys.Type("1\r");
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(DefineResizeRetryMode(ctx, menu, &depth, &status));
    EXPECT_EQ(status, FlowOutcome::Done);
    EXPECT_TRUE(Shows(wine ? "Let QORV decide (current mode would be: YES)"
                           : "Let QORV decide (current mode would be: NO)"))
        << console.Dump();
    EXPECT_EQ(Prefs().ConsoleResizeRetry, 0);
    // The explicit choice wins over the system's own decision: under Wine the screen says that
    // QORV would decide YES, but the stored 0 still turns retries off.
    EXPECT_EQ(IsConsoleResizeRetryOn(ctx), 0);
    // Keeps the Wine round from starting with the 0 that this round has just stored.
    Prefs().ConsoleResizeRetry = 2;
  }
}

TEST_F(ConsolePreferencesTest, WineScreenBothWays) {
  UnderWine(false);
  keys.Type(" ");
  EXPECT_EQ(ShowWineVersion(ctx, menu, &depth), menu);
  EXPECT_TRUE(Shows("QORV did not detect any version of WINE...")) << console.Dump();
  EXPECT_TRUE(Shows("It is assumed that QORV is running under native Windows."));
  UnderWine(true);
  keys.Type(" ");
  EXPECT_EQ(ShowWineVersion(ctx, menu, &depth), menu);
  EXPECT_TRUE(Shows("QORV detected that it is running under WINE.")) << console.Dump();
  EXPECT_TRUE(Shows("The version of WINE used by QORV is 8.0"));
  EXPECT_EQ(depth, 1);
}

TEST_F(ConsolePreferencesTest, CursorDefaultNoteFollowsWine) {
  for (const bool wine : {false, true}) {
    UnderWine(wine);
    keys.Type("\x1b");
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(DefineCursorLook(ctx, menu, &depth, &status));
    EXPECT_EQ(status, FlowOutcome::Cancelled);
    EXPECT_TRUE(Shows(wine ? "The cursor is displayed as:   > <   (default)" : "The cursor is displayed as:   ] [   (default)"))
        << console.Dump();
    // The default note must appear on one style only, so the other style is checked to be without
    // it.
    EXPECT_FALSE(Shows(wine ? "] [   (default)" : "> <   (default)"));
  }
}

TEST_F(ConsolePreferencesTest, CursorChoiceFramesTheNextList) {
  keys.Type("4\r");
  FlowOutcome status = FlowOutcomeOf(-1);
  ExpectBack(DefineCursorLook(ctx, menu, &depth, &status));
  EXPECT_EQ(Prefs().CursorStyle, 3);
  // The new style is seen only in a list drawn after the choice, so the screen is opened a second
  // time and left with Escape.
  keys.Type("\x1b");
  DefineCursorLook(ctx, menu, &depth, &status);
  // The cursor sits on the marked fourth option.
  EXPECT_NE(Row("The cursor is displayed as:   - -").find("-X-"), std::string::npos) << console.Dump();
}

} // namespace
} // namespace qorv
