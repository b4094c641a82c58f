/*
 * Tests the choice between three formats for compressed samples, which works on a mode variable of
 * the caller. The screen marks the line for that variable, and Enter writes the choice both there
 * and to the CompatibilityMode preference, while Escape leaves both as they were.
 */
#include "prefscreens/compatibility_mode.h"

#include <string>

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class CompatibilityModeTest : public preftest::PreferenceScreenTest {
protected:
  void TearDown() override {
    // One test stores other modes, and the first test expects to find 2, so the value is put back
    // whatever the order in which they run.
    CompatibilityMode = 2;
    PreferenceScreenTest::TearDown();
  }
  FlowOutcome Run(const std::string& typed, int* mode) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(ChooseCompatibilityMode(ctx, mode, menu, &depth, &proceed));
    return proceed;
  }
};

TEST_F(CompatibilityModeTest, TheModeMarksItsLineAndAnyOtherValueTheThird) {
  const struct {
    int mode;
    const char* marked;
  } cases[] = {
      {0, "EMAX-I Original Compressed Samples, not 100% EMAX-II compatible"},
      {1, "EMAX-II Optimized Compressed Samples, not 100% EMAX-I compatible"},
      {2, "EMAX-I and EMAX-II Compatible Compressed Samples"},
      {5, "EMAX-I and EMAX-II Compatible Compressed Samples"},
  };
  for (const auto& c : cases) {
    int mode = c.mode;
    EXPECT_EQ(Run("\x1b", &mode), FlowOutcome::Cancelled);
    EXPECT_TRUE(Marked(c.marked)) << c.mode << console.Dump();
    // Escape must not tidy up the caller's value: 5 marks the third line, yet it is still 5
    // afterwards and not 2.
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(CompatibilityMode, 2);
  }
}

TEST_F(CompatibilityModeTest, EnterWritesTheCallersModeAndThePreference) {
  int mode = 5;
  EXPECT_EQ(Run("1\r", &mode), FlowOutcome::Done);
  EXPECT_TRUE(Shows("SUPPORTED EMAX-I COMPATIBILITY MODES")) << console.Dump();
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(CompatibilityMode, 0);
  // The caller's variable may be the context's own field; option 2 then sets both that field and
  // the preference to 1.
  EXPECT_EQ(Run("2\r", &ctx.compressedMode), FlowOutcome::Done);
  EXPECT_EQ(ctx.compressedMode, 1);
  EXPECT_EQ(CompatibilityMode, 1);
}

TEST_F(CompatibilityModeTest, TheNumberOfTheMarkedLineKeepsItForEnter) {
  int mode = 2;
  // Typing the number of the line already marked must not unmark it, or Enter would find no choice
  // and bring up the "Wrong choice" message.
  EXPECT_EQ(Run("3\r", &mode), FlowOutcome::Done);
  EXPECT_FALSE(Shows("Wrong choice. Please enter your choice again")) << console.Dump();
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(CompatibilityMode, 2);
}

} // namespace
} // namespace qorv
