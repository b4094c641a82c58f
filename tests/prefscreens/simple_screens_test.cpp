/*
 * Runs one set of checks over four small option screens that share a signature. The kCases table
 * pairs each screen with the preference it edits, its default and one alternative, and Run calls
 * the screen through the table's function pointer. The shared tests cover accepting, changing,
 * cancelling and retyping the marked number; the last two tests take single entries for their
 * special values.
 */
#include "prefscreens/simple_screens.h"

#include <string>

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

using Screen = EventObject* (*)(CallContext&, EventObject*, int*, FlowOutcome*);

// A new screen with this signature needs just a row in the table to be covered by the shared
// tests.
struct Case {
  const char* name;
  Screen screen;
  // A pointer to member and not an address, so it is applied to Prefs() anew at each use.
  int Preferences::*field;
  int defaultValue;
  const char* markedText; // the option of the default value
  char otherLine;         // typed to choose another option
  int otherValue;         // what that option stores
};

// The order matters to the later tests, which take the update screen as kCases[0] and the escape
// screen as kCases[3].
const Case kCases[] = {
    {"update", DefineScreenUpdateMode, &Preferences::PositionalScreenUpdate, 1,
     "Perform a positional update and refresh only (less flickering)", '1', 0},
    {"octave", DefineOctaveNotation, &Preferences::NoteOctaveConvention, 1,
     "Display Notes using the Yamaha/EMU Pitch Notation (Middle C = C3)", '1', 0},
    {"prefill", DefinePrefillResponse, &Preferences::PrefillResponse, 1,
     "Yes, always pre-fill the suggested value/name in the response area", '2', 0},
    {"escape", DefineEscapePreference, &Preferences::EscapeWithPendingRequests, 1,
     "Always ask for confirmation to cancel remaining requests", '3', 2},
};

class SimpleScreensTest : public preftest::PreferenceScreenTest {
protected:
  FlowOutcome Run(const Case& c, const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(c.screen(ctx, menu, &depth, &status));
    return status;
  }
};

TEST_F(SimpleScreensTest, TheCurrentValueIsMarkedAndEnterStoresItAgain) {
  for (const Case& c : kCases) {
    // Stops the test when the fixture did not start from the defaults, as the marks checked below
    // depend on them.
    ASSERT_EQ(Prefs().*c.field, c.defaultValue) << c.name;
    EXPECT_EQ(Run(c, "\r"), FlowOutcome::Done) << c.name;
    EXPECT_TRUE(Marked(c.markedText)) << c.name << console.Dump();
    EXPECT_EQ(MarkedRows(), 1) << c.name;
    EXPECT_EQ(Prefs().*c.field, c.defaultValue) << c.name;
  }
}

TEST_F(SimpleScreensTest, AnotherOptionIsStoredAndEscChangesNothing) {
  for (const Case& c : kCases) {
    // ESC comes first, while the default is still stored; the same line followed by Enter then
    // changes it. The character is wrapped in a string because adding a char to a literal would
    // move the pointer instead of joining the text.
    EXPECT_EQ(Run(c, std::string(1, c.otherLine) + "\x1b"), FlowOutcome::Cancelled) << c.name;
    EXPECT_EQ(Prefs().*c.field, c.defaultValue) << c.name;
    EXPECT_EQ(Run(c, std::string(1, c.otherLine) + "\r"), FlowOutcome::Done) << c.name;
    EXPECT_EQ(Prefs().*c.field, c.otherValue) << c.name;
  }
}

TEST_F(SimpleScreensTest, TheNumberOfTheMarkedOptionKeepsItForEnter) {
  for (const Case& c : kCases) {
    // The default is line 2 for all but the pre-fill screen (line 1).
    const std::string line = c.field == &Preferences::PrefillResponse ? "1" : "2";
    // Typing the number of the line that is already marked must neither count as a wrong choice
    // nor remove the mark.
    EXPECT_EQ(Run(c, line + "\r"), FlowOutcome::Done) << c.name;
    EXPECT_FALSE(Shows("Wrong choice. Please enter your choice again")) << c.name << console.Dump();
    EXPECT_EQ(Prefs().*c.field, c.defaultValue) << c.name;
  }
}

TEST_F(SimpleScreensTest, EscapeScreenMapsItsThreeValues) {
  // Starts from 2 so that both the moved mark and the stored 0 come from the typed 1.
  Prefs().EscapeWithPendingRequests = 2;
  EXPECT_EQ(Run(kCases[3], "1\r"), FlowOutcome::Done);
  EXPECT_TRUE(Shows("]X[  1. Don't ask for any confirmation, cancel all")) << console.Dump();
  EXPECT_EQ(Prefs().EscapeWithPendingRequests, 0);
  Prefs().EscapeWithPendingRequests = 2;
  // Run again just for its drawing: value 2 marks the third of the options, and ESC leaves the
  // screen.
  Run(kCases[3], "\x1b");
  EXPECT_TRUE(Marked("Don't ask for any confirmation, process the next request"));
}

TEST_F(SimpleScreensTest, AValueWithoutAnOptionMarksNothing) {
  // No option stands for 5, so nothing is marked and Enter has nothing to accept. The screen
  // reports a wrong choice and waits, which is why ESC must follow in the keys.
  Prefs().PositionalScreenUpdate = 5;
  EXPECT_EQ(Run(kCases[0], "\r\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(MarkedRows(), 0);
  EXPECT_TRUE(Shows("Wrong choice. Please enter your choice again"));
  // The odd value is kept as it is, not replaced by a default.
  EXPECT_EQ(Prefs().PositionalScreenUpdate, 5);
}

} // namespace
} // namespace qorv
