/*
 * Tests the list of bank overview modes, one line per sampler type, and the screen behind a line
 * where the mode is chosen. Keys typed for Run pass through both levels in turn: first the list,
 * then the screen of a marked type, then the list again if a mode was changed. The outcome is Done
 * only if a change was made, even when Escape finally closes the list.
 */
#include "catalogue/sampler_type_names.h"
#include "prefscreens/bank_overview_preferences.h"

#include "prefs/preference_table_checks.h"
#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class BankOverviewPreferencesTest : public preftest::PreferenceScreenTest {
protected:
  FlowOutcome Run(const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(DefineBankOverviewModes(ctx, menu, &depth, &status));
    return status;
  }
  int LinesEndingWith(const std::string& tail) const {
    int n = 0;
    for (const std::string& row : console.Lines())
      if (row.find("Bank Overview Screen Mode") != std::string::npos && row.size() >= tail.size() &&
          row.compare(row.size() - tail.size(), tail.size(), tail) == 0)
        ++n;
    return n;
  }
};

// none
TEST_F(BankOverviewPreferencesTest, ThreeLinesEndingInDefault) {
  EXPECT_EQ(Run("\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(LinesEndingWith("(DEFAULT)"), 3) << console.Dump();
}

TEST_F(BankOverviewPreferencesTest, AChangeShowsInTheListAndCounts) {
  // Emax II is the second line; its screen's second option includes sequences.
  EXPECT_EQ(Run("2\r2\r\x1b"), FlowOutcome::Done);
  EXPECT_EQ(GetBankOverviewModePref(ctx, kSamplerEmaxII).value, 1);
  EXPECT_EQ(LinesEndingWith("(INCL.SEQ)"), 1) << console.Dump();
}

TEST_F(BankOverviewPreferencesTest, TheSameValueEndsTheListWithoutAChange) {
  // The second Enter accepts the mode already marked. That ends the list at once, so the script
  // needs no closing Escape.
  EXPECT_EQ(Run("2\r\r"), FlowOutcome::Cancelled);
  EXPECT_EQ(depth, 1);
}

TEST_F(BankOverviewPreferencesTest, EscOnTheFirstTypeSkipsTheNext) {
  // Emax-I (1) and Emulator II (3) marked; ESC on Emax-I's screen.
  EXPECT_EQ(Run("13\r\x1b"), FlowOutcome::Cancelled);
  EXPECT_FALSE(Shows("IN EMULATOR-II BANK OVERVIEW SCREENS")) << console.Dump();
  EXPECT_TRUE(Shows("BANK OVERVIEW SCREENS"));
}

TEST_F(BankOverviewPreferencesTest, UnmarkingTheOptionAsksAgain) {
  // Option 1 is marked at the start, so typing 1 unmarks it and Enter finds nothing chosen. The
  // screen stays open and takes the Escape, after which changed has gone from -1 to 0.
  keys.Type("1\r\x1b");
  int changed = -1;
  FlowOutcome status = FlowOutcomeOf(-1);
  ExpectBack(DefineBankOverviewMode(ctx, menu, &depth, kSamplerEmulatorII, &changed, &status));
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(Shows("bankname, #presets, #samples [,size]")) << console.Dump();
}

} // namespace
} // namespace qorv
