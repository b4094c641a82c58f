/*
 * Tests the screen that asks whether to use the existing preferences or review them first. A mode
 * number selects the form of the screen, such as the one shown before a run, the one from the menu
 * or the one for playing. Answers end up as 0 or 1 in the review preferences, and a last toggle
 * line decides whether the screen is shown again.
 */
#include "prefscreens/use_preferences.h"

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class UsePreferencesTest : public preftest::PreferenceScreenTest {
protected:
  FlowOutcome Ask(int mode, const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(AskUsePreferences(ctx, mode, menu, &depth, &status));
    return status;
  }
};

TEST_F(UsePreferencesTest, TheRunFormMarksTheReviewsAndNotTheToggle) {
  EXPECT_EQ(Ask(1, "\r"), FlowOutcome::Done);
  EXPECT_TRUE(Marked("No, review or change the copy/conversion preferences now")) << console.Dump();
  EXPECT_EQ(RowOf("No, review or change the copy/conversion preferences now"), 4); // line 3
  EXPECT_EQ(RowOf("No, review or change the automatic processing preferences now"), 8);
  EXPECT_EQ(RowOf("No, review or change the preferences about copying the OS now"), 12);
  // The toggle is worded in opposite ways: marking this line means hiding the screen, while the
  // menu form's \"Always show\" line is marked when it is to be shown.
  EXPECT_FALSE(Marked("Don't show this screen anymore"));
  EXPECT_EQ(RowOf("Don't show this screen anymore"), 20); // line 19, the last one
  EXPECT_EQ(MarkedRows(), 3);
  const Preferences& p = Prefs();
  // Enter on the untouched screen stores the three marked reviews as 1 and keeps the screen shown,
  // so the four flags add up to 4.
  EXPECT_EQ(p.ReviewCopyConversion + p.ReviewAutomation + p.ReviewOs + p.ShowUsePreferencesScreen, 4);
}

TEST_F(UsePreferencesTest, TheMenuFormStoresItsAnswersAndTheToggle) {
  // Line 2 "Yes, always use ...", the toggle unmarked.
  EXPECT_EQ(Ask(0, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_TRUE(Marked("Always show this screen when doing a semi-manual copy/conversion")) << console.Dump();
  EXPECT_TRUE(Shows("Yes, always use the existing copy/conversion/unload preferences"));
  EXPECT_EQ(Ask(0, "17\r"), FlowOutcome::Done);
  const Preferences& p = Prefs();
  EXPECT_EQ(p.ReviewCopyConversion, 0);
  EXPECT_EQ(p.ReviewAutomation, 1);
  EXPECT_EQ(p.ReviewOs, 1);
  EXPECT_EQ(p.ShowUsePreferencesScreen, 0);
}

TEST_F(UsePreferencesTest, ModesShowTheirScreens) {
  EXPECT_EQ(Ask(2, "\x1b"), FlowOutcome::Cancelled);
  const std::vector<std::string> two = console.Lines();
  EXPECT_EQ(Ask(5, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(console.Lines(), two);
  EXPECT_TRUE(Shows("No, review or change the automatic processing preferences now"));

  EXPECT_EQ(Ask(10, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("----USE WAV-TO-SAMPLE & LOOP CONVERSION PREFERENCES------")) << console.Dump();
  EXPECT_FALSE(Shows("AUTOMATIC PROCESSING"));
  EXPECT_TRUE(Marked("Yes, always use the existing conversion preferences"));

  const std::vector<std::string> before = console.Lines();
  // These modes draw nothing: with no keys queued they report Done, and the console still holds
  // the previous screen.
  for (const int mode : {11, -1}) {
    EXPECT_EQ(Ask(mode, ""), FlowOutcome::Done);
    EXPECT_EQ(console.Lines(), before) << mode;
  }
}

TEST_F(UsePreferencesTest, PlayingFromTheMenuChangesOnlyThePlayPreferences) {
  EXPECT_EQ(Ask(9, "2\r"), FlowOutcome::Done);
  EXPECT_TRUE(Shows("Always show this screen when playing samples or WAV files"));
  const Preferences& p = Prefs();
  EXPECT_EQ(p.ReviewPlayConversion, 1);
  EXPECT_EQ(p.ReviewPlayAutomation, 0);
  EXPECT_EQ(p.ShowUsePreferencesOnPlay, 0);
  EXPECT_EQ(p.ReviewCopyConversion, 1);
  EXPECT_EQ(p.ShowUsePreferencesScreen, 1);
}

TEST_F(UsePreferencesTest, ATallScreenPutsTheToggleOnItsLastLine) {
  plat::testing::VirtualConsole tall{80, 96};
  // The fixture's console no longer receives the output after this, so the rows are read from the
  // tall one.
  tall.Install();
  Prefs().ScreenLineCount = 96;
  EXPECT_EQ(Ask(1, "\x1b"), FlowOutcome::Cancelled);
  const std::vector<std::string> rows = tall.Lines();
  ASSERT_GT(rows.size(), 91u) << tall.Dump();
  EXPECT_NE(rows[91].find("Don't show this screen anymore"), std::string::npos) << tall.Dump(); // line 90
  // Numbered lines contain a dot, so its absence shows that nothing selectable lies between the
  // sections and the toggle.
  for (int row = 14; row < 91; ++row) EXPECT_EQ(rows[static_cast<std::size_t>(row)].find('.'), std::string::npos) << row;
}

} // namespace
} // namespace qorv
