/*
 * Checks the SoundFont 2 screens for exclusive class conversion and for sample name format. Each
 * has a menu form that shows two sections at once, and a conversion form whose questions and notes
 * depend on the sampler types involved. Those types arrive as an array of flags built by Types.
 * The fixture's shown and status are reused by successive calls, so they hold the result of the
 * latest one, and the console holds its text.
 */
#include "prefscreens/sf2/sf2_preferences.h"

#include <array>

#include "prefscreens/preference_screen_test_support.h"

namespace qorv {
namespace {

class Sf2PreferencesTest : public preftest::PreferenceScreenTest {
protected:
  // Turns a list of type numbers into one flag per type: {7, 9} gives an array of zeros with a 1
  // at 7 and at 9. A number must be below kInvolvedTypeCount, as the index is not checked.
  std::array<int, kInvolvedTypeCount> Types(std::initializer_list<int> types) {
    std::array<int, kInvolvedTypeCount> a{};
    for (int t : types) a[static_cast<std::size_t>(t)] = 1;
    return a;
  }
  // Starts at -1, which is neither of the two values the tests expect, so a call that failed to
  // set it would be noticed.
  int shown = -1;
  FlowOutcome status = FlowOutcomeOf(-1);
};

TEST_F(Sf2PreferencesTest, TheMenuFormsMarkTheDefaults) {
  keys.Type("\x1b");
  // The two zeros ask for the menu form with both directions, and the null pointer stands for no
  // list of types.
  ExpectBack(ChooseExclusiveClassConversion(ctx, menu, &depth, 0, 0, nullptr, 1, &shown, &status));
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Shows("4. Set Exclusive Class if either a single audio channel/voice is")) << console.Dump();
  EXPECT_TRUE(Marked("4. Set Exclusive Class if either"));
  EXPECT_TRUE(Marked("8. Assign a single audio channel/voice and enable a mono keyboard"));
  // One mark for each of the two sections, whose options are numbered in one run.
  EXPECT_EQ(MarkedRows(), 2);
  EXPECT_FALSE(Shows("Note:"));
  EXPECT_TRUE(Shows("EXCLUSIVE CLASS GENERATORS WHEN CONVERTING TO/FROM SOUNDFONT2 SOUND BANKS"));

  keys.Clear();
  keys.Type("\x1b");
  ExpectBack(ChooseSampleNameFormat(ctx, menu, &depth, 0, nullptr, 1, &shown, &status));
  EXPECT_TRUE(Marked("1. sample name = <source sample name>                        (DEFAULT)")) << console.Dump();
  EXPECT_TRUE(Marked("9. only if source sampler doesn't support sample names       (DEFAULT)"));
  EXPECT_EQ(MarkedRows(), 2);
}

TEST_F(Sf2PreferencesTest, EmaxIIToSoundFontAsksTheSourceQuestionWithANote) {
  // Flag 1 stands for EMAX-II, the name expected in the heading and in the note.
  const auto types = Types({1});
  keys.Type("1\r");
  // Belongs to the section that this form leaves out; it has to be 2 again at the end.
  Prefs().ExclusiveClassToTarget = 2;
  ExpectBack(ChooseExclusiveClassConversion(ctx, menu, &depth, 1, 0, types.data(), 1, &shown, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("DEFINE WHICH SOURCE EMAX-II SETTINGS SHOULD BE USED TO DEFINE THE")) << console.Dump();
  // The list area ends on row 20; the note is on the line above.
  EXPECT_EQ(RowOf("   Note: option 2 has no effect for EMAX-II"), 19);
  EXPECT_FALSE(Shows("TO WHICH TARGET"));
  EXPECT_EQ(Prefs().ExclusiveClassFromSource, 0);
  EXPECT_EQ(Prefs().ExclusiveClassToTarget, 2);
}

TEST_F(Sf2PreferencesTest, AkaiAndSp12NameTheFamilyAndJoinTheNote) {
  // The heading names the Akai type and the note lists both types, joined by a comma.
  const auto types = Types({7, 9});
  keys.Type("\x1b");
  ExpectBack(ChooseExclusiveClassConversion(ctx, menu, &depth, 1, 0, types.data(), 1, &shown, &status));
  EXPECT_TRUE(Shows("DEFINE WHICH SOURCE AKAI S1000 SETTINGS")) << console.Dump();
  EXPECT_TRUE(Shows("Note: option 3 has no effect for AKAI, SP-12"));
}

TEST_F(Sf2PreferencesTest, NothingInvolvedShowsNothingAndNoArrayNamesTheSampler) {
  // An array without a flag set differs from a null pointer. Here it means that no type is
  // concerned, so the call ends as Done without a key; below, null still shows the question, with
  // the word SAMPLER in place of a type name.
  const auto none = Types({});
  ExpectBack(ChooseExclusiveClassConversion(ctx, menu, &depth, 1, 0, none.data(), 1, &shown, &status));
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(status, FlowOutcome::Done);
  keys.Type("\x1b");
  // The second 1 turns the question round to the target settings.
  ExpectBack(ChooseExclusiveClassConversion(ctx, menu, &depth, 1, 1, nullptr, 1, &shown, &status));
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Shows("DEFINE WHICH TARGET SAMPLER SETTINGS ARE DEFINED BY THE EXCLUSIVE CLASS")) << console.Dump();
  EXPECT_FALSE(Shows("Note:"));
}

TEST_F(Sf2PreferencesTest, SampleNameSuffixesNameTheSources) {
  // Of the two types only EMAX-I is named as lacking sample names. With EMU-III alone, below, that
  // option reads as not applicable.
  const auto mixed = Types({0, 3});
  keys.Type("\x1b");
  ExpectBack(ChooseSampleNameFormat(ctx, menu, &depth, 1, mixed.data(), 1, &shown, &status));
  EXPECT_TRUE(Shows("only if source sampler doesn't support sample names (like EMAX-I)")) << console.Dump();
  const auto eiii = Types({3});
  keys.Clear();
  keys.Type("8\r");
  ExpectBack(ChooseSampleNameFormat(ctx, menu, &depth, 1, eiii.data(), 1, &shown, &status));
  EXPECT_TRUE(Shows("only if source sampler doesn't support sample names (not applicable)")) << console.Dump();
  EXPECT_TRUE(Shows("for any source sampler (including e.g. EMU-III)"));
  EXPECT_EQ(Prefs().SampleNameRuleScope, 0);
  EXPECT_EQ(Prefs().SampleNameRule, 0);
}

} // namespace
} // namespace qorv
