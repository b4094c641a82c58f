/*
 * Drives the preset-based file naming screen with scripted keystrokes and checks its text, its
 * marked lines, its outcome and the two numbers it edits. The tests go through Run, which replaces
 * the queued keys, builds the request, calls the screen and returns the outcome; the console keeps
 * the last drawing for the checks that follow. The caller's array carries data both ways: its
 * first element picks the name form, its second the bank prefix choice, and ESC must leave both
 * untouched.
 */
#include "prefscreens/preset_naming.h"

#include <string>

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class PresetNamingTest : public preftest::PreferenceScreenTest {
protected:
  // The screen writes straight into the caller's values, so a second Run on the same array starts
  // from what the first one left there.
  FlowOutcome Run(const std::string& typed, int showPrefix, std::array<int, 2>& values,
          const std::string& targets = "EMULATOR-I") {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    PresetNamingRequest request{showPrefix, 0, "PRESET NAMES", "EMAX-I", targets};
    EventObject* after = ChoosePresetBasedNaming(ctx, menu, &depth, request, values, nullptr, &status);
    ExpectBack(after);
    EXPECT_EQ(after->key, 0);
    return status;
  }
  int ConsoleRowCount() const {
    int n = 0;
    for (const std::string& row : console.Lines())
      if (row.find("e.g. ") != std::string::npos || row.find("----") != std::string::npos) ++n;
    return n;
  }
};

TEST_F(PresetNamingTest, WithoutThePrefixSectionSevenLinesAndThePrefixIsNotWritten) {
  std::array<int, 2> values{4, 9};
  // Enter alone accepts form 4 as marked. The 9 beside it must survive, because showPrefix 0
  // leaves out the section that edits it.
  EXPECT_EQ(Run("\r", 0, values), FlowOutcome::Done);
  EXPECT_TRUE(Shows("---TARGET EMULATOR-I FILE NAMES SHOULD LOOK LIKE----")) << console.Dump();
  EXPECT_FALSE(Shows("THE ORIGINAL SOURCE"));
  EXPECT_TRUE(Marked("\"P<source preset number>\"")) << console.Dump();
  EXPECT_EQ(MarkedRows(), 1);
  EXPECT_EQ(values, (std::array<int, 2>{4, 9}));
}

TEST_F(PresetNamingTest, FormsAreMarkedInScreenOrderAndTheChoiceIsHandedBack) {
  // The second element stays 2 in the loop, so the same prefix row is expected to be marked beside
  // each form. Form 0 has no line of its own, yet ESC must hand back the 0 and not the number of
  // the line marked in its place.
  const struct {
    int form;
    const char* marked;
  } cases[] = {
      {6, "\"P<source preset number>_<source preset name>\""},
      {3, "\"<source preset number> P<source preset name>\""},
      {1, "\"<source preset name>\"                            e.g. Piano"},
      {0, "\"<source preset name>\""}, // no line: the first
  };
  for (const auto& c : cases) {
    std::array<int, 2> values{c.form, 2};
    EXPECT_EQ(Run("\x1b", 1, values), FlowOutcome::Cancelled);
    EXPECT_TRUE(Marked(c.marked)) << c.form << console.Dump();
    EXPECT_TRUE(Marked("be added as a prefix: \"<original bank name>_<preset based name>\""));
    EXPECT_EQ(values, (std::array<int, 2>{c.form, 2}));
  }
  std::array<int, 2> values{1, 2};
  EXPECT_EQ(Run("57\x1b", 1, values), FlowOutcome::Cancelled); // ESC after moving the marks
  EXPECT_EQ(values, (std::array<int, 2>{1, 2}));
  // One number runs through both sections: 5 is the fifth form and stores 5, while 8 is the first
  // prefix line after the seven forms and stores 1.
  EXPECT_EQ(Run("58\r", 1, values), FlowOutcome::Done);
  EXPECT_EQ(values, (std::array<int, 2>{5, 1}));
  EXPECT_TRUE(Shows("---THE ORIGINAL SOURCE EMAX-I BANK NAME SHOULD")) << console.Dump();
}

TEST_F(PresetNamingTest, ALongTargetListIsLeftOutOfTheHeader) {
  std::array<int, 2> values{1, 0};
  // Twenty characters are too many for the header, so the title drops the target name; the ten of
  // EMULATOR-I still fit in the first test.
  EXPECT_EQ(Run("\x1b", 0, values, std::string(20, 'A')), FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("---TARGET FILE NAMES SHOULD LOOK LIKE---")) << console.Dump();
}

} // namespace
} // namespace qorv
