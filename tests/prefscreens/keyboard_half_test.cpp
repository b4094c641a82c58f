/*
 * Checks which line ChooseKeyboardHalf marks and where it stores the answer. The kind argument
 * separates two preferences, KeyboardHalfChoice for 0 and KeyboardHalfChoiceFiles for 1. Run feeds
 * the keys, confirms the returned object with ExpectBack and hands back the outcome, while the
 * chosen value comes out through the pointer.
 */
#include "catalogue/sampler_type_names.h"
#include "prefscreens/keyboard_half.h"

#include <string>

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class KeyboardHalfTest : public preftest::PreferenceScreenTest {
protected:
  FlowOutcome Run(const std::string& typed, int usePassed, int kind, int* value, int nameTarget = 0) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(ChooseKeyboardHalf(ctx, menu, &depth, usePassed, kind, nameTarget, kSamplerEmulatorIII, -1, value,
                                  &proceed));
    return proceed;
  }
};

TEST_F(KeyboardHalfTest, TheStoredOrPassedValueIsMarkedAndAValueWithoutALineMarksLineOne) {
  struct Case {
    int kind, stored, usePassed, passed;
    const char* marked;
  };
  // With usePassed set, the passed value decides even when it has no line: in the last case 1 is
  // stored and -1 passed, and line one is marked, not the stored one.
  const Case cases[] = {
      {0, 3, 0, 0, "Save LOWER sounds in UPPER half and UPPER sounds in LOWER half"},
      {0, 0, 1, 2, "Save LOWER sounds in LOWER half and UPPER sounds in UPPER half"},
      {1, 1, 1, 5, "Save lower/upper files in target's LOWER keyboard half"},
      {1, 0, 1, -1, "Save lower/upper files in target's LOWER keyboard half"},
      {0, 1, 1, -1, "Save selected EMULATOR-I sounds in target's LOWER keyboard half"},
  };
  for (const Case& c : cases) {
    Prefs().KeyboardHalfChoice = c.kind == 0 ? c.stored : 0;
    Prefs().KeyboardHalfChoiceFiles = c.kind == 1 ? c.stored : 0;
    int value = c.passed;
    EXPECT_EQ(Run("\x1b", c.usePassed, c.kind, &value), FlowOutcome::Cancelled) << c.marked;
    EXPECT_TRUE(Marked(c.marked)) << c.marked << console.Dump();
    EXPECT_EQ(MarkedRows(), 1) << c.marked;
    // ESC must leave the caller's variable as it was, even when a fallback line was marked.
    EXPECT_EQ(value, c.passed);
  }
}

TEST_F(KeyboardHalfTest, EnterStoresTheLineAndEscStoresNothing) {
  int value = 0;
  EXPECT_EQ(Run("4\x1b", 0, 0, &value), FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().KeyboardHalfChoice, 0);
  EXPECT_EQ(Run("4\r", 0, 0, &value), FlowOutcome::Done);
  EXPECT_TRUE(Shows("WHERE MUST EMULATOR-I LOWER/UPPER SOUNDS BE SAVED IN THE TARGET SAMPLER PRESET ?"))
      << console.Dump();
  EXPECT_EQ(value, 3);
  EXPECT_EQ(Prefs().KeyboardHalfChoice, 3);
  // The low four bits carry this choice, so the value 3 is found there as 4.
  EXPECT_EQ(PreferencesImage()[5053] & 15, 4); // the file holds the value plus one
  EXPECT_EQ(Run("2\r", 0, 1, &value, 1), FlowOutcome::Done);
  EXPECT_TRUE(Shows("FILES BE SAVED IN THE TARGET EMULATOR-III PRES")) << console.Dump();
  EXPECT_EQ(value, 1);
  EXPECT_EQ(Prefs().KeyboardHalfChoiceFiles, 1);
  // The second answer was given for kind 1, so the 3 stored earlier for kind 0 must survive.
  EXPECT_EQ(Prefs().KeyboardHalfChoice, 3);
}

} // namespace
} // namespace qorv
