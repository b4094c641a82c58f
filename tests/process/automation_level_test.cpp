/*
 * Scripted keys drive the automation level screen, and the tests check what a choice leaves in the
 * preferences and in the caller's flags. Run types the keys, calls SelectAutomationLevel and
 * returns its state: 1 after a choice, 0 after Esc. Shows then searches the console, which still
 * holds the screen of the last Run. Preferences must be set before Run, because the screen is
 * drawn from them.
 */
#include "process/automation_level.h"

#include <string>

#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class AutomationLevelTest : public flowtest::FlowTest {
protected:
  int Run(const std::string& typed, int kind = 1) {
    keys.Clear();
    keys.Type(typed);
    // Both start at -1, so an output the call leaves unset cannot pass for a 0 or 1.
    int state = -1, level = -1;
    EventObject* after = SelectAutomationLevel(ctx, nullptr, &depth, kind, &flags, &level, &state);
    EXPECT_EQ(after, nullptr);
    EXPECT_EQ(depth, 0);
    // The level handed back must match the stored preference after Esc too, not only after a
    // choice.
    EXPECT_EQ(level, Prefs().AutomationLevel);
    return state;
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  int depth = 0;
  AutomationFlags flags{.targetLocations = -1, .partialFiles = -1, .problems = -1};
};

TEST_F(AutomationLevelTest, RunScreenOffersTheThreeLevelsAndTheSwitch) {
  EXPECT_EQ(Run("\x1b"), 0);
  EXPECT_TRUE(Shows("DEFINE WHETHER QORV SHOULD COPY/CONVERT ITEMS AUTOMATICALLY OR NOT")) << console.Dump();
  const std::string first = "Yes, copy/convert items as automated as possible";
  // Labels end at column 68: the 48 characters of text and the 7 of "(BATCH)" leave 13 spaces
  // between them.
  const std::string padded = first + std::string(68 - first.size() - 7, ' ') + "(BATCH)";
  EXPECT_TRUE(Shows(padded)) << console.Dump();
  EXPECT_TRUE(Shows("(MANUAL)"));
}

TEST_F(AutomationLevelTest, ChoicesStoreTheLevelAndItsPreferences) {
  struct Case {
    const char* typed;
    int level, reviews, flags;
  } cases[] = {{"01\r", 0, 0, 7}, {"02\r", 1, 1, 0}};
  for (const Case& c : cases) {
    // The starting values differ from the expected ones, so the checks on these three fail unless
    // the choice writes them: for "01", level 2 must become 0, the copy review 1 must become 0 and
    // the flags 3 must become 7.
    Prefs().AutomationLevel = 2;
    Prefs().ReviewCopyConversion = 1 - c.reviews;
    Prefs().AutomaticProcessingFlags = 3;
    EXPECT_EQ(Run(c.typed), 1) << c.typed;
    EXPECT_EQ(Prefs().AutomationLevel, c.level) << c.typed;
    EXPECT_EQ(Prefs().ReviewCopyConversion, c.reviews) << c.typed;
    EXPECT_EQ(Prefs().ReviewAutomation, c.reviews) << c.typed;
    EXPECT_EQ(Prefs().ReviewOs, c.reviews) << c.typed;
    EXPECT_EQ(Prefs().AutomaticProcessingFlags, c.flags) << c.typed;
    EXPECT_EQ(flags.problems, c.flags != 0 ? 1 : 0) << c.typed;
  }
}

TEST_F(AutomationLevelTest, CustomKeepsTheMixAndEscapeChangesNothing) {
  Prefs().AutomationLevel = 1;
  Prefs().ReviewAutomation = 0;
  Prefs().AutomaticProcessingFlags = 2;
  EXPECT_EQ(Run("\x1b"), 0);
  EXPECT_EQ(Prefs().AutomationLevel, 1);
  EXPECT_EQ(Prefs().AskAutomationLevel, 1);
  EXPECT_EQ(Run("03\r"), 1);
  EXPECT_EQ(Prefs().AutomationLevel, 2);
  EXPECT_EQ(Prefs().ReviewAutomation, 0);
  EXPECT_EQ(Prefs().ReviewCopyConversion, 1);
  EXPECT_EQ(Prefs().AutomaticProcessingFlags, 2);
  // The kept value 2 reaches the caller as partialFiles 1.
  EXPECT_EQ(flags.partialFiles, 1);
}

// The custom line is labelled with the level the current preferences make:
// a pure mix reads as BATCH or MANUAL, any other as SEMI-MANUAL, whatever
// level was stored.
TEST_F(AutomationLevelTest, TheCustomLineShowsTheLevelTheCurrentMixMakes) {
  const std::string custom = "Use custom automation level";
  struct Case {
    int stored, reviews, reviewOs, flags;
    const char* label;
  } cases[] = {{2, 0, 0, 7, "(BATCH)"},       {2, 1, 1, 0, "(MANUAL)"},      {1, 1, 1, 0, "(MANUAL)"},
               {1, 1, 0, 0, "(SEMI-MANUAL)"}, {0, 0, 0, 3, "(SEMI-MANUAL)"}, {2, 1, 1, 4, "(SEMI-MANUAL)"}};
  for (const Case& c : cases) {
    Prefs().AutomationLevel = c.stored;
    Prefs().ReviewCopyConversion = c.reviews;
    Prefs().ReviewAutomation = c.reviews;
    Prefs().ReviewOs = c.reviewOs;
    Prefs().AutomaticProcessingFlags = c.flags;
    EXPECT_EQ(Run("\x1b"), 0);
    // The padding depends on the label: 28 spaces before "(SEMI-MANUAL)", 34 before "(BATCH)".
    const std::string line = custom + std::string(68 - custom.size() - std::string(c.label).size(), ' ') + c.label;
    EXPECT_TRUE(Shows(line)) << c.label << console.Dump();
  }
}

TEST_F(AutomationLevelTest, TheLastLineTurnsTheScreenOff) {
  // Turning the screen off counts as a choice, so the state is 1 and not the 0 of Esc.
  EXPECT_EQ(Run("19\r"), 1);
  EXPECT_TRUE(Shows("Don't show this screen anymore"));
  EXPECT_EQ(Prefs().AskAutomationLevel, 0);
}

} // namespace
} // namespace qorv
