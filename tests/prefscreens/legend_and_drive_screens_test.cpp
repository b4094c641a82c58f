/*
 * Runs four single-question screens through one table, which works because they share the
 * signature named by Screen. Each case pairs a screen with the address of its preference, so the
 * same steps can check the default mark, a choice dropped with ESC and a choice stored with Enter.
 * The second test looks at the notes that two of the screens print around their options.
 */
#include "prefscreens/legend_and_drive_screens.h"

#include <string>

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

using Screen = EventObject* (*)(CallContext&, EventObject*, int*, FlowOutcome*);

class LegendAndDriveScreensTest : public preftest::PreferenceScreenTest {
protected:
  FlowOutcome Run(Screen screen, const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(screen(ctx, menu, &depth, &proceed));
    return proceed;
  }
};

// Factory marks, a change by number and ESC, for every screen.
TEST_F(LegendAndDriveScreensTest, EachScreenMarksTheStoredValueAndStoresTheAnswer) {
  struct Case {
    Screen screen;
    const char* defaultLine;
    const char* other; // the key of another option
    int* value;
    int otherValue;
  };
  const Case cases[] = {
      {&ChooseKeyLegendMode, "Always show control keys", "2", &Prefs().LegendKeyMode, 1},
      {&ChooseFolderResetAtStartup, "KEEP the current default folders", "2", &Prefs().ResetUnavailableFolders, 1},
      {&ChooseHdSizeWarnings, "Always show warnings", "3", &Prefs().InconsistentSizeWarnings, 2},
      {&ChooseUsbFloppyDrives, "No, don't allow USB floppy drives", "2", &Prefs().AllowUsbFloppyDrives, 1},
  };
  for (const Case& c : cases) {
    // The value is read before the first run, so the ESC check compares against what was really
    // there rather than a constant.
    const int before = *c.value;
    EXPECT_EQ(Run(c.screen, "\r"), FlowOutcome::Done);
    EXPECT_TRUE(Marked(c.defaultLine)) << console.Dump();
    EXPECT_EQ(MarkedRows(), 1);
    EXPECT_EQ(Run(c.screen, std::string(c.other) + "\x1b"), FlowOutcome::Cancelled);
    EXPECT_EQ(*c.value, before);
    // The stored value is the option number less one: key "3" on the size warnings screen stores
    // 2.
    EXPECT_EQ(Run(c.screen, std::string(c.other) + "\r"), FlowOutcome::Done);
    EXPECT_EQ(*c.value, c.otherValue) << c.defaultLine;
  }
}

TEST_F(LegendAndDriveScreensTest, TheNotesCannotBeMarkedAndShowWhole) {
  EXPECT_EQ(Run(&ChooseFolderResetAtStartup, "\r"), FlowOutcome::Done);
  // The last line of the note must stand six rows below its first, so a missing or additional row
  // in between would show up.
  EXPECT_EQ(RowOf("      In that case ALL default folders will be reset.") -
                RowOf("NOTE: when selecting RESET, only the preferred/default folders"),
            6)
      << console.Dump();
  EXPECT_TRUE(Shows("except if more than 5 unavailable folders (or drives)"));
  EXPECT_EQ(Run(&ChooseUsbFloppyDrives, "3\r"), FlowOutcome::Done); // no third option: refused, then kept
  EXPECT_EQ(Prefs().AllowUsbFloppyDrives, 0);
  EXPECT_TRUE(Shows("(E.G. EMAX-I, AKAI S1000)")) << console.Dump();
}

} // namespace
} // namespace qorv
