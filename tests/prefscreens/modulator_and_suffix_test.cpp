/*
 * Tests the modulator screen, which has two sections, and the suffix rule screen, which has one.
 * The number of a marked option takes its mark away, and a section without a mark keeps its stored
 * value when Enter is pressed. Modulators and Suffix each replace the key queue, run their screen
 * once and return its outcome, so consecutive calls in a test build on the preferences left by the
 * one before.
 */
#include "prefscreens/modulator_and_suffix.h"

#include <string>

#include "preference_screen_test_support.h"
#include "prefs/preference_catalogue.h"

namespace qorv {
namespace {

class ModulatorAndSuffixTest : public preftest::PreferenceScreenTest {
protected:
  // The tests tell the two values of menuForm apart by the heading: 1 speaks of converting
  // SoundFont2 banks, 0 of the conversion under way.
  FlowOutcome Modulators(const std::string& typed, int menuForm = 1) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(ChooseModulatorConversion(ctx, menu, &depth, menuForm, &proceed));
    return proceed;
  }
  FlowOutcome Suffix(const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(ChooseXSuffixNamingRule(ctx, menu, &depth, &proceed));
    return proceed;
  }
};

const char* const kAllButCc = "All default modulators should be converted, except for MIDI CC";
const char* const kAllExplicit = "All explicitly defined modulators should be converted";

TEST_F(ModulatorAndSuffixTest, TheDefaultsAreMarkedAndHeadersAreNotNumbered) {
  EXPECT_EQ(Modulators("\r"), FlowOutcome::Done);
  EXPECT_TRUE(Marked(kAllButCc)) << console.Dump();
  EXPECT_TRUE(Marked(kAllExplicit));
  EXPECT_EQ(MarkedRows(), 2);
  EXPECT_TRUE(Shows("SHOULD BE TAKEN INTO ACCOUNT WHEN CONVERTING SOUNDFONT2 BANKS")) << console.Dump();
  const std::string header = Row("TO WHAT EXTENT SHOULD DEFAULT (IMPLICIT) MODULATORS BE CONVERTED ?");
  // Only options take numbers. A numbered header would shift the keys used in the other tests.
  EXPECT_EQ(header.find("1."), std::string::npos) << header;
  EXPECT_EQ(Prefs().DefaultModulatorConversion, 2);
  EXPECT_EQ(Prefs().ExplicitModulatorConversion, 0);
}

TEST_F(ModulatorAndSuffixTest, AMarkUnmarksOnlyItsSectionAndAnUnmarkedSectionKeepsItsValue) {
  // Options are numbered 1..5 over both sections.
  EXPECT_EQ(Modulators("1\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().DefaultModulatorConversion, 2);
  // Key 1 picks value 0 in the first section. The second section begins at option 4, so key 5
  // picks value 1 there.
  EXPECT_EQ(Modulators("15\r"), FlowOutcome::Done);
  EXPECT_EQ(Prefs().DefaultModulatorConversion, 0);
  EXPECT_EQ(Prefs().ExplicitModulatorConversion, 1);
  // The marked explicit option unmarked: Enter is taken, the value kept.
  EXPECT_EQ(Modulators("5\r", 0), FlowOutcome::Done);
  EXPECT_TRUE(Shows("SHOULD BE TAKEN INTO ACCOUNT DURING THE CONVERSION")) << console.Dump();
  EXPECT_EQ(Prefs().ExplicitModulatorConversion, 1);
  EXPECT_EQ(Prefs().DefaultModulatorConversion, 0);
}

TEST_F(ModulatorAndSuffixTest, AStoredValueWithoutAnOptionMarksTheFirst) {
  // Neither -1 nor 7 has an option, one lying below the range and the other above, and each
  // section falls back on its own.
  Prefs().DefaultModulatorConversion = -1;
  Prefs().ExplicitModulatorConversion = 7;
  EXPECT_EQ(Modulators("\x1b"), FlowOutcome::Cancelled);
  EXPECT_TRUE(Marked("None of the default (implicit) modulators should be converted")) << console.Dump();
  EXPECT_TRUE(Marked(kAllExplicit));
}

TEST_F(ModulatorAndSuffixTest, TheSuffixRuleIsMarkedAndStored) {
  EXPECT_EQ(Suffix("\x1b"), FlowOutcome::Cancelled);
  EXPECT_FALSE(Marked("Add suffix 'X' for EIIIX banks, remove it")) << console.Dump();
  EXPECT_TRUE(Marked("don't remove it for")) << console.Dump();
  EXPECT_EQ(MarkedRows(), 1);
  EXPECT_EQ(Suffix("2\r"), FlowOutcome::Done); // unmarked: the rule stays
  EXPECT_EQ(AccessXSuffixNamingRule(ctx, 2, 0), 1);
  EXPECT_EQ(Suffix("1\r"), FlowOutcome::Done);
  EXPECT_EQ(AccessXSuffixNamingRule(ctx, 2, 0), 0);
  // The rule sits in the top three bits of the byte, hence the shift by five. Rule 0 is found
  // there as 1.
  EXPECT_EQ((PreferencesImage()[31975] >> 5) & 7, 1); // the file holds the rule plus one
}

} // namespace
} // namespace qorv
