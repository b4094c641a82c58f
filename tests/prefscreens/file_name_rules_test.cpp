/*
 * Checks the screen that sets how file names are derived from source names, and the number entry
 * it uses for M, N and P. The marks are chosen first; on Enter the screen asks one after another
 * for the values that the chosen rules need. Fields and texts are passed by reference, so a test
 * sees exactly what was handed back, and ESC has a different effect on the screen itself than on a
 * later question.
 */
#include "prefscreens/file_name_rules.h"

#include <string>

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

// Defaults: first characters, both rules off, M = N = P = 12.
FileNameRuleFields Defaults() { return {0, 0, 0, 12, 12, 12, 0, 0, 0, 0, 0}; }

class FileNameRulesTest : public preftest::PreferenceScreenTest {
protected:
  // Fields and texts belong to the caller and are changed in place. The returned event must have
  // key 0, so the key that closed the dialogue isn't passed on to the menu.
  FlowOutcome Run(const std::string& typed, FileNameRuleFields& fields, FileNameRuleTexts& texts,
          const std::string& target = "EMULATOR-III") {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    FileNameRulesRequest request{1, 0, "FILE NAME RULES", kSamplerEmulatorIII, target};
    EventObject* after = EditFileNameRules(ctx, menu, &depth, request, fields, texts, nullptr, &status);
    ExpectBack(after);
    EXPECT_EQ(after->key, 0);
    return status;
  }
  // A null current value is allowed; the entry then falls back to the default, 12 for the number
  // asked here.
  FlowOutcome Number(const std::string& typed, const int* current, FileNameRuleEntry* entry) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(EnterFileNameRuleValue(ctx, menu, &depth, 0, 1, 0, current, entry, &proceed));
    return proceed;
  }
  FileNameRuleTexts texts{"", "", "", ""};
};

TEST_F(FileNameRulesTest, RulesWithoutARuleOnWarnAndKeepTheMarks) {
  FileNameRuleFields fields = Defaults();
  // Option 2 alone: the warning, then the same screen with option 2 marked.
  EXPECT_EQ(Run("02\r \x1b", fields, texts), FlowOutcome::Cancelled);
  EXPECT_TRUE(Marked("is based on the rules below")) << console.Dump();
  // The mark on option 2 is kept on the screen after the warning, but leaving with ESC must not
  // copy it into the caller's fields.
  EXPECT_EQ(fields, Defaults());
  EXPECT_TRUE(Shows("    DERIVING EMULATOR-III FILE NAMES FROM SOURCE FILE NAMES")) << console.Dump();
}

TEST_F(FileNameRulesTest, TheLeadingRuleAsksMAndThenItsReplacement) {
  FileNameRuleFields fields = Defaults();
  // 2 the rules, 3 leading on, 4 first M (marked already), 7 replace: M is
  // asked (20), then the replacement text.
  EXPECT_EQ(Run("020307\r" "\x7f" "20\r" "\x7f" "NEW\r", fields, texts), FlowOutcome::Done);
  // Starts from the defaults and changes just the four fields concerned, so comparing the whole
  // record also proves that N, P and the other rule were left alone.
  FileNameRuleFields expected = Defaults();
  expected[kRuleNameSource] = 1;
  expected[kRuleLeadingOn] = 1;
  expected[kRuleLeadingAction] = 1;
  expected[kRuleM] = 20;
  EXPECT_EQ(fields, expected);
  EXPECT_EQ(texts[2], "NEW");
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(FileNameRulesTest, TheLeadingRuleWithRemovalAsksOnlyM) {
  FileNameRuleFields fields = Defaults();
  // The delete character empties the field first, so 5 replaces the old 12. The literal is split
  // because a hex escape takes in the hex digits after it: "\x7f5" would be read as one character.
  EXPECT_EQ(Run("0203\r" "\x7f" "5\r", fields, texts), FlowOutcome::Done);
  EXPECT_EQ(fields[kRuleM], 5);
  EXPECT_EQ(texts[2], "");
  EXPECT_EQ(keys.Remaining(), 0u);
}

// Once Enter has accepted the marks they are handed back, even if ESC then ends the question for M
// and the outcome is Cancelled. M keeps its old 12.
TEST_F(FileNameRulesTest, EscOnMReturnsTheMarksWithStatusZero) {
  FileNameRuleFields fields = Defaults();
  EXPECT_EQ(Run("0203\r\x1b", fields, texts), FlowOutcome::Cancelled);
  EXPECT_EQ(fields[kRuleNameSource], 1);
  EXPECT_EQ(fields[kRuleLeadingOn], 1);
  EXPECT_EQ(fields[kRuleM], 12);
  // ESC on the screen itself hands nothing back.
  FileNameRuleFields untouched = Defaults();
  EXPECT_EQ(Run("0203\x1b", untouched, texts), FlowOutcome::Cancelled);
  EXPECT_EQ(untouched, Defaults());
}

TEST_F(FileNameRulesTest, CurrentValuesEndInTheirColumns) {
  FileNameRuleFields fields = Defaults();
  fields[kRuleM] = 7;
  texts[0] = "AB$#";
  EXPECT_EQ(Run("\x1b", fields, texts), FlowOutcome::Cancelled);
  const std::string m = Row("[current M:7]");
  const std::string p = Row("[current P:12]");
  const std::string pattern = Row("[current pattern:\"AB$#\"]");
  // Row gives the line holding the text; an empty pattern line would make the positions below
  // meaningless, so the test stops here.
  ASSERT_FALSE(pattern.empty()) << console.Dump();
  // The values end in one column; the pattern ends its line.
  EXPECT_EQ(m.find("[current M:7]") + 13, p.find("[current P:12]") + 14) << m << "\n" << p;
  // 24 is the length of [current pattern:"AB$#"]: 17 up to the colon, 6 for the quoted pattern and
  // 1 for the bracket. In the same way 13 and 14 above are the lengths of the M and P texts.
  EXPECT_EQ(pattern.find_last_not_of(' ') + 1, pattern.find("[current pattern:") + 24);
}

TEST_F(FileNameRulesTest, NumbersOutsideTheRangeAreAskedAgain) {
  // The accepted range is 1 to 250, tested at both ends and one step outside. ESC on an untouched
  // field cancels, but ESC after a rejected number restores the old value and counts as Done with
  // changed 0.
  const struct {
    std::string typed;
    FlowOutcome proceed;
    int value, changed;
  } cases[] = {
      {"\x7f" "1\r", FlowOutcome::Done, 1, 1},
      {"\x7f" "250\r", FlowOutcome::Done, 250, 1},
      {"\x7f" "0\r" "\x7f" "251\r\x1b", FlowOutcome::Done, 9, 0}, // both rejected, ESC restores
      {"\x1b", FlowOutcome::Cancelled, 9, 0},
  };
  for (const auto& c : cases) {
    const int current = 9;
    FileNameRuleEntry entry{.value = -1, .changed = -1};
    EXPECT_EQ(Number(c.typed, &current, &entry), c.proceed) << c.typed;
    EXPECT_EQ(entry.value, c.value) << c.typed;
    EXPECT_EQ(entry.changed, c.changed) << c.typed;
  }
  FileNameRuleEntry entry{.value = -1, .changed = -1};
  // 0 is rejected, and with no current value given the message offers 12 as the previous value,
  // which ESC then restores.
  EXPECT_EQ(Number("\x7f" "0\r\x1b", nullptr, &entry), FlowOutcome::Done);
  EXPECT_TRUE(Shows("Please correct, or press ESC to restore the previous value [12]")) << console.Dump();
  EXPECT_EQ(entry.value, 12);
}

} // namespace
} // namespace qorv
