/*
 * Checks the screens that put a group of preferences back to factory defaults: options,
 * confirmation and result. Run plays a complete dialogue and returns its outcome, while
 * ScreenWhenKeysRunOut cuts the dialogue short to capture a prompt that the next key would remove.
 * The group number selects both the wording and the preferences affected, and the port table is
 * passed separately by pointer. Values planted in Prefs() and in that table show what a reset
 * reached.
 */
#include "prefscreens/reset_preferences.h"

#include "preference_screen_test_support.h"
#include "screen_at_end_of_keys.h"

namespace qorv {
namespace {

class ResetPreferencesTest : public preftest::PreferenceScreenTest {
protected:
  // The table defaults to null, which the declining test uses; the other tests pass the fixture's
  // ports.
  FlowOutcome Run(int group, const std::string& typed, PortSettingsTable* table = nullptr) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(ResetPreferencesScreen(ctx, menu, &depth, group, table, &status));
    return status;
  }
  PortSettingsTable ports{};
};

TEST_F(ResetPreferencesTest, GroupTextsInOptionsConfirmationAndResult) {
  // Group 8 covers a single preference, so its texts are singular (value, has, default) where
  // groups 5 and 9 use the plural. The strings pin that grammar down on each of the three screens.
  const struct {
    int group;
    const char* title;
    const char* keep;
    const char* reset;
    const char* question;
    const char* result;
    const char* outcome;
  } cases[] = {
      {5, "RESET LOOK AND FEEL PREFERENCES TO FACTORY DEFAULTS", "Keep current values of look and feel preferences",
       "Reset values of look and feel preferences", "of look and feel preferences to factory defaults ?",
       "The values of look and feel preferences", "have successfully been reset to the factory default values."},
      {8, "RESET CONSTRUCTION UNDO BUFFERSIZE PREFERENCE TO FACTORY DEFAULT",
       "Keep current value of construction Undo buffersize preference",
       "Reset value of construction Undo buffersize preference",
       "of the construction Undo buffersize preference to the factory default ?",
       "The value of the construction Undo buffersize preference",
       "has successfully been reset to the factory default value."},
      {9, "RESET ALL PREFERENCES EXCEPT FILE/DRIVE LOCATIONS TO FACTORY DEFAULTS",
       "Keep current values of all preferences except file/drive locations",
       "Reset values of all preferences except file/drive locations",
       "of all preferences except file/drive locations to factory defaults ?",
       "The values of all preferences except file/drive locations",
       "have successfully been reset to the factory default values."},
  };
  for (const auto& c : cases) {
    // Option 2, then N: the screen again with option 2 marked; ESC.
    EXPECT_EQ(Run(c.group, "2\rn\x1b", &ports), FlowOutcome::Cancelled) << c.group;
    EXPECT_TRUE(Shows(c.title)) << c.group << console.Dump();
    EXPECT_TRUE(Shows(c.keep)) << c.group;
    // After N the options return with the reset line still marked, not the keep line the screen
    // starts on.
    EXPECT_TRUE(Marked(c.reset)) << c.group;
    // The confirmation, then the result.
    keys.Clear();
    // The keys stop after option 2 is entered, so the script runs out while the confirmation waits
    // for its answer and that screen is returned.
    keys.Type("2\r");
    FlowOutcome status = FlowOutcomeOf(-1);
    const std::string asked = preftest::ScreenWhenKeysRunOut(
        ctx, menu, &depth, [&] { ResetPreferencesScreen(ctx, menu, &depth, c.group, &ports, &status); });
    EXPECT_NE(asked.find(c.question), std::string::npos) << c.group << asked;
    keys.Clear();
    // One key more answers the confirmation, and the script now runs out on the result screen.
    keys.Type("2\ry");
    const std::string done = preftest::ScreenWhenKeysRunOut(
        ctx, menu, &depth, [&] { ResetPreferencesScreen(ctx, menu, &depth, c.group, &ports, &status); });
    EXPECT_NE(done.find(c.result), std::string::npos) << c.group << done;
    EXPECT_NE(done.find(c.outcome), std::string::npos) << c.group;
  }
}

TEST_F(ResetPreferencesTest, DecliningResetsNothing) {
  // A value other than the default 0, so that an unwanted reset would be noticed.
  Prefs().CursorStyle = 3;
  EXPECT_EQ(Run(5, "2\rn\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().CursorStyle, 3);
  // Keeping the values counts as Cancelled, the same outcome as leaving with ESC.
  EXPECT_EQ(Run(5, "\r"), FlowOutcome::Cancelled); // Enter on "Keep"
  EXPECT_EQ(Prefs().CursorStyle, 3);
}

TEST_F(ResetPreferencesTest, YesResetsTheGroupAndThePortsOnlyWhenTheyAreGiven) {
  Prefs().CursorStyle = 3;
  Prefs().UndoBufferSize = 50;
  ports[1].portNumber = 77;
  // The keys are option 2, Enter, Y to confirm, and a space to leave the result screen.
  EXPECT_EQ(Run(5, "2\ry ", &ports), FlowOutcome::Done);
  EXPECT_EQ(Prefs().CursorStyle, 0);
  // The undo buffer size belongs to another group, so the planted 50 stays although the cursor
  // style went back to 0.
  EXPECT_EQ(Prefs().UndoBufferSize, 50);
  // Passing the table is not enough to reset it: group 5 leaves the 77 in place, while group 6
  // below replaces it.
  EXPECT_EQ(ports[1].portNumber, 77);
  EXPECT_EQ(Run(6, "2\ry ", &ports), FlowOutcome::Done);
  EXPECT_NE(ports[1].portNumber, 77);
}

} // namespace
} // namespace qorv
