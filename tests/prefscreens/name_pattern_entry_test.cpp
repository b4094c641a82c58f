/*
 * Tests entering a name pattern, trying it out on a sample name, and the list of earlier texts
 * offered for recall. EnterNamePattern validates the text on Enter and on PgDn, and PgDn on a
 * valid pattern leads into the same kind of trial that TestNamePattern runs directly. The name
 * used in a trial is stored per sampler type and proposed the next time. MarkPatternRegions and
 * FillPatternRecallList are also called directly, without keys.
 */
#include "prefscreens/name_pattern_entry.h"

#include <string>
#include <vector>

#include "catalogue/name_patterns.h"
#include "catalogue/sampler_type_names.h"
#include "preference_screen_test_support.h"
#include "prefs/naming_prefs.h"
#include "screen/line_editor.h"

namespace qorv {
namespace {

// The key arrives as two characters, the extended key prefix 0xE0 and then its code.
const std::string kPageDown = "\xE0\x51";

class NamePatternEntryTest : public preftest::PreferenceScreenTest {
protected:
  // Runs the entry on the typed keys; the answer, changed and proceed.
  FlowOutcome Enter(const std::string& typed, NamePatternRequest request, std::string* text, int* changed = nullptr) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(EnterNamePattern(ctx, menu, &depth, request, text, changed, &proceed));
    return proceed;
  }
  std::vector<std::string> Recall(SamplerType samplerType, int mode, int what, int direction) {
    // Test names may be much longer than patterns, so their list gets entries of 260 characters
    // instead of 40.
    InputHistory list = NewInputHistory(20, what == 1 ? 260 : 40);
    FillPatternRecallList(ctx, samplerType, mode, what, direction, &list);
    std::vector<std::string> out; // newest first
    // Walks from the last stored entry down to the first. An empty list skips the loop and gives
    // an empty vector.
    for (int i = list.entriesStored - 1; i >= 0; --i) {
      std::string t;
      int found = 0;
      RecallHistoryEntry(3, i, list, t, found);
      if (found == 1) out.push_back(t);
    }
    return out;
  }
};

TEST_F(NamePatternEntryTest, TextsStopAtTheirLongestLength) {
  const struct {
    int mode;
    std::size_t length;
  } cases[] = {{kPatternEntryPattern, 40}, {kPatternEntryReplacement, 12}};
  for (const auto& c : cases) {
    std::string text;
    int changed = -1;
    // Ctrl-Backspace clears a pre-filled proposal first.
    EXPECT_EQ(Enter("\x7f" + std::string(c.length + 1, 'a') + "\r", {.mode = c.mode, .current = "x"}, &text,
                    &changed), FlowOutcome::Done);
    // One character too many was typed, so 41 become 40 for a pattern and 13 become 12 for a
    // replacement. The surplus is dropped and the rest still accepted.
    EXPECT_EQ(text, std::string(c.length, 'a')) << c.mode;
    EXPECT_EQ(changed, 1);
  }
}

TEST_F(NamePatternEntryTest, EscKeepsTheCurrentTextAndAnInvalidPatternIsAskedAgain) {
  std::string text;
  int changed = -1;
  EXPECT_EQ(Enter("\x1b", {.current = "x"}, &text, &changed), FlowOutcome::Cancelled);
  // The outcome is Cancelled, yet the text is filled with the current pattern rather than left
  // empty.
  EXPECT_EQ(text, "x");
  // An invalid pattern: its message, then ESC restores the previous one.
  EXPECT_EQ(Enter("\x7f$Q\r \x1b", {.current = "x"}, &text, &changed), FlowOutcome::Done);
  // The space dismisses the message. ESC in the repeated entry then ends with Done, not Cancelled,
  // and as the previous text is back, changed is 0.
  EXPECT_EQ(text, "x");
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(Shows("but this pattern is invalid. Please correct, or press ESC to restore")) << console.Dump();
  EXPECT_TRUE(Shows("The current pattern is [$Q]"));
}

TEST_F(NamePatternEntryTest, PageDownTestsAValidPatternWithTheStoredTestName) {
  // The name has to be stored before the entry starts, because the trial proposes it and the
  // script accepts it with a bare Enter.
  SetPatternTestName(ctx, kSamplerEmulatorIII, "ABCD.EIII");
  std::string text;
  // PgDn: the test proposes the stored name; Enter takes it, N ends the
  // tests, and Enter takes the tested pattern.
  EXPECT_EQ(Enter("\x7f"
                  "AB" +
                      kPageDown + "\rn\r",
                  {.fileNames = 1, .samplerType = kSamplerEmulatorIII}, &text),
            FlowOutcome::Done);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(keys.Remaining(), 0u); // the test took its keys
  EXPECT_TRUE(Shows("PLEASE SPECIFY A LEADING PATTERN")) << console.Dump();
  std::string kept;
  EXPECT_EQ(GetPatternTestName(ctx, kSamplerEmulatorIII, &kept), 1);
  EXPECT_EQ(kept, "ABCD.EIII");
}

TEST_F(NamePatternEntryTest, PageDownOnAnInvalidPatternShowsItsMessageAndNoTest) {
  SetPatternTestName(ctx, kSamplerEmulatorIII, "ABCD");
  std::string text;
  // The space answers the message about the pattern. ESC then restores the previous text, so the
  // outcome is Done.
  EXPECT_EQ(Enter("\x7f$Q" + kPageDown + " \x1b", {.samplerType = kSamplerEmulatorIII}, &text), FlowOutcome::Done);
  EXPECT_FALSE(Shows("PLEASE ENTER A TEST SOURCE FILE NAME")) << console.Dump();
  EXPECT_TRUE(Shows("but this pattern is invalid."));
}

TEST_F(NamePatternEntryTest, TheTestShowsTheMatchInTheName) {
  InputHistory names = NewInputHistory(20, 260);
  keys.Type("xxABCDyy\rn");
  FlowOutcome status = FlowOutcomeOf(-1);
  ExpectBack(TestNamePattern(ctx, menu, &depth, 1, 0, kSamplerSoundFont, "$#AB", &names, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  // The section markers [=>] and [<=] enclose xxAB, and the match markers [->] and [<-] enclose
  // AB. Both regions end at the same character, where the section is closed first.
  EXPECT_TRUE(Shows("[=>]xx[->]AB[<=][<-]CDyy")) << console.Dump();
  std::string kept;
  EXPECT_EQ(GetPatternTestName(ctx, kSamplerSoundFont, &kept), 1);
  EXPECT_EQ(kept, "xxABCDyy");
}

TEST_F(NamePatternEntryTest, TestingAnInvalidPatternFails) {
  InputHistory names = NewInputHistory(20, 260);
  keys.Type(" ");
  FlowOutcome status = FlowOutcomeOf(-1);
  ExpectBack(TestNamePattern(ctx, menu, &depth, 1, 0, kSamplerSoundFont, "$Q", &names, &status));
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_TRUE(Shows("Errorcode 2603")) << console.Dump();
  EXPECT_TRUE(Shows("Testing an invalid pattern is not possible."));
}

// Positions count from 0 and both ends belong to the region. In the first case the match 2 to 5
// covers CDEF and the section 3 to 4 covers DE inside it. The second case fixes the order of
// markers that share a position, and the third has a section that ends right before the match.
TEST_F(NamePatternEntryTest, MarkersSitAroundTheirCharacters) {
  const struct {
    int match[2];
    int section[2];
    const char* shown;
  } cases[] = {
      {{2, 5}, {3, 4}, "AB[->]C[=>]DE[<=]F[<-]GH"},
      {{0, 7}, {0, 7}, "[->][=>]ABCDEFGH[<=][<-]"},
      {{2, 5}, {0, 1}, "[=>]AB[<=][->]CDEF[<-]GH"},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkPatternRegions("ABCDEFGH", c.match, c.section), c.shown);
}

TEST_F(NamePatternEntryTest, RecallOffersOtherTypesTextsOnceAndNotTheOwnOne) {
  SetNamePatternPref(ctx, kNamePatternLeading, kSamplerEmulatorIII, "own");
  SetNamePatternPref(ctx, kNamePatternLeading, kSamplerEmaxI, "own"); // equal to the own text
  SetNamePatternPref(ctx, kNamePatternLeading, kSamplerEmaxII, "shared");
  SetNamePatternPref(ctx, kNamePatternLeading, kSamplerEsi, "shared");
  SetNamePatternPref(ctx, kNamePatternLeading, kSamplerAny, "common");
  SetNamePatternPref(ctx, kNamePatternTrailing, kSamplerEmulatorII, "tail");
  SetNamePatternPref(ctx, kNameReplacementLeading, kSamplerEmulatorII, "new");
  // "own" is left out because it equals the type's own text, and "shared" appears once although
  // two types hold it. "common", stored for kSamplerAny, comes last as the oldest entry.
  EXPECT_EQ(Recall(kSamplerEmulatorIII, 0, 0, 0), (std::vector<std::string>{"shared", "common"}));
  // A direction of 1 switches to the trailing patterns, so none of the leading texts appear.
  EXPECT_EQ(Recall(kSamplerEmulatorIII, 0, 0, 1), (std::vector<std::string>{"tail"}));
  EXPECT_EQ(Recall(kSamplerEmulatorIII, 1, 0, 0), (std::vector<std::string>{"new"}));
  SetPatternTestName(ctx, kSamplerSp12, "TEST.WAV");
  // With what set to 1 the list holds test names instead, here the one stored for another sampler
  // type.
  EXPECT_EQ(Recall(kSamplerEmulatorIII, 0, 1, 0), (std::vector<std::string>{"TEST.WAV"}));
  // Mode 2 has nothing to recall, so the list stays empty.
  EXPECT_TRUE(Recall(kSamplerEmulatorIII, 2, 0, 0).empty());
}

} // namespace
} // namespace qorv
