/*
 * Drives the Emulator-II disk preference screens with typed keys and checks the marked rows, the
 * texts and the values that end up in Prefs() and PrefTables(). The keys are queued before a
 * screen is called, so the whole dialogue is fixed in advance: an option number moves a mark,
 * Enter stores and ESC leaves. The screens write to preferences shared within a test, so a later
 * call in the same test starts from what an earlier one stored.
 */
#include "prefscreens/emu2/emu2_disk_preferences.h"

#include "prefscreens/preference_screen_test_support.h"
#include "prefs/fast_load_prefs.h"
#include "prefs/physical_formats.h"

namespace qorv {
namespace {

class EiiDiskPreferencesTest : public preftest::PreferenceScreenTest {
protected:
  using Screen = EventObject* (*)(CallContext&, EventObject*, int*, FlowOutcome*);
  // Works for the screens that share the plain signature; those needing one more argument get
  // their own runner. The status starts at -1, so a screen that returns without setting it can't
  // pass for Done or Cancelled.
  FlowOutcome Run(Screen screen, const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(screen(ctx, menu, &depth, &status));
    return status;
  }
  FlowOutcome Drem(int mode, const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(ChooseDremCreationOptions(ctx, menu, &depth, mode, &status));
    return status;
  }
};

// One mark is expected per group of options, so the row count also gives the number of groups:
// four for the location, three for the handling and two for fast load.
TEST_F(EiiDiskPreferencesTest, DefaultsAreMarked) {
  EXPECT_EQ(Run(ChooseBadSectorLocationMode, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(MarkedRows(), 4) << console.Dump();
  EXPECT_TRUE(Marked("Fully based on raw track structure"));
  EXPECT_TRUE(Shows("BAD SECTORS IN HARD DISK IMAGES WITH ADDITIONAL CYLINDER (DREM)..."));
  EXPECT_TRUE(Shows("ON EMULATOR-II HARD DISKS AND IN EMULATOR-II HARD DISK IMAGES"));
  EXPECT_EQ(Run(ChooseBadSectorHandling, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(MarkedRows(), 3) << console.Dump();
  EXPECT_TRUE(Marked("Use the errors registered in the additional cylinder"));
  EXPECT_EQ(Run(ChooseFastLoadMode, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_EQ(MarkedRows(), 2) << console.Dump();
  EXPECT_TRUE(Marked("Only in case of NULL PRESET banks, e.g. for boot disk       (DEFAULT)"));
  EXPECT_TRUE(Marked("The above rule does not apply"));
}

TEST_F(EiiDiskPreferencesTest, LogicalForImagesWithACylinderChangesOnlyThatEntry) {
  // Options: 1, 2 hard disks; 3, 4 without cylinder; 5, 6 with; 7, 8 estimation.
  EXPECT_EQ(Run(ChooseBadSectorLocationMode, "6\r"), FlowOutcome::Done);
  // The options come in pairs, one pair for each of the first table entries: option 6 is the
  // second of the third pair, so entry 2 becomes 1 while entries 0 and 1 stay 0. The estimation
  // pair has a field of its own, BadSectorLocationMode.
  EXPECT_EQ(PrefTables().BadSectorNumbering[0], 0);
  EXPECT_EQ(PrefTables().BadSectorNumbering[1], 0);
  EXPECT_EQ(PrefTables().BadSectorNumbering[2], 1);
  EXPECT_EQ(Prefs().BadSectorLocationMode, 0);
}

TEST_F(EiiDiskPreferencesTest, HandlingNeverTouchesRowOne) {
  // The four entries start at 1 because the key typed next stores a 0; a write to a wrong entry
  // would then show up as a second 0.
  PrefTables().BadSectorDataIncluded = {{{1, 1}, {1, 1}}};
  EXPECT_EQ(Run(ChooseBadSectorHandling, "3\r"), FlowOutcome::Done);
  EXPECT_EQ(PrefTables().BadSectorDataIncluded[1][0], 0);
  EXPECT_EQ(PrefTables().BadSectorDataIncluded[0][0], 1);
  EXPECT_EQ(PrefTables().BadSectorDataIncluded[0][1], 1);
  EXPECT_EQ(PrefTables().BadSectorDataIncluded[1][1], 1);
  // Option 5 belongs to another group than option 3 and lands in a plain preference field instead
  // of the table.
  EXPECT_EQ(Run(ChooseBadSectorHandling, "5\r"), FlowOutcome::Done);
  EXPECT_EQ(Prefs().FormatErrorListSource, 0);
}

// The mode changes the wording: mode 0 speaks of images in general ("never", "AN ... FILE"), mode
// 1 of the one image being made ("THE ... FILE"), where "never" must not appear.
TEST_F(EiiDiskPreferencesTest, DremTextsFromTheMenuAndFromAProcess) {
  EXPECT_EQ(Drem(0, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("No, never add a cylinder in EMU-II hard disk images")) << console.Dump();
  EXPECT_TRUE(Shows("Yes, always generate a DREM config file"));
  EXPECT_TRUE(Shows("WHEN CREATING AN EMULATOR-II HARD DISK IMAGE FILE ?"));
  EXPECT_EQ(MarkedRows(), 2);
  EXPECT_EQ(Drem(1, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("No, add a cylinder in EMU-II hard disk images")) << console.Dump();
  EXPECT_TRUE(Shows("WHEN CREATING THE EMULATOR-II HARD DISK IMAGE FILE ?"));
  EXPECT_FALSE(Shows("never"));
  // Storing works in mode 2 as well. Only the cylinder group gets a new mark, so Enter writes the
  // cylinder answer as 0 and GenerateDremFile is still 1.
  EXPECT_EQ(Drem(2, "1\r"), FlowOutcome::Done);
  EXPECT_EQ(Prefs().AddExtraCylinder, 0);
  EXPECT_EQ(Prefs().GenerateDremFile, 1);
}

// Options are numbered through both groups, but each group stores its own position from zero:
// option 3 gives mode 2, and option 5, the second line of the lower group, gives copy rule 1.
TEST_F(EiiDiskPreferencesTest, FastLoadStoresThroughTheClamps) {
  EXPECT_EQ(Run(ChooseFastLoadMode, "3\r"), FlowOutcome::Done);
  EXPECT_EQ(GetFastLoadMode(ctx), 2);
  EXPECT_EQ(Run(ChooseFastLoadMode, "5\r"), FlowOutcome::Done);
  EXPECT_EQ(GetFastLoadCopyRule(ctx), 1);
  Prefs().FastLoadMode = 7; // out of range: its default is marked
  EXPECT_EQ(Run(ChooseFastLoadMode, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_TRUE(Marked("Only in case of NULL PRESET banks")) << console.Dump();
}

// The third group refers back to the option marked in the first one, so its text depends on the
// stored selection: "see option 2" at first, "see option 1" once option 1 has been stored.
TEST_F(EiiDiskPreferencesTest, OsCopyDefaultsLabelAndNotes) {
  EXPECT_EQ(Run(ChooseOsCopyConfiguration, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_TRUE(Marked("No, always use the default configuration")) << console.Dump();
  EXPECT_TRUE(Marked("Yes, always ask for a physical configuration"));
  EXPECT_TRUE(Shows("No, always use the selection made above (see option 2)"));
  // The two notes on the last two lines of the list area.
  EXPECT_EQ(RowOf("    the File/Drive Preferences menu"), RowOf("[SPACE|") - 2) << console.Dump();
  // Rows are counted upwards from the key legend, so the two note lines must stay directly above
  // each other, with one row left between them and the legend.
  EXPECT_EQ(RowOf("(*) Note: the default physical configuration can be changed in"), RowOf("[SPACE|") - 3);
  EXPECT_EQ(Run(ChooseOsCopyConfiguration, "1\r"), FlowOutcome::Done);
  EXPECT_EQ(Prefs().UseSourceOsConfig, 0);
  EXPECT_EQ(Run(ChooseOsCopyConfiguration, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("(see option 1)"));
}

TEST_F(EiiDiskPreferencesTest, OsCopyNotesStayAtTheBottomOfATallScreen) {
  // Both the console and ScreenLineCount must say 96 lines: the first receives the output, the
  // second tells the screen how far down it may go.
  plat::testing::VirtualConsole tall(80, 96);
  Prefs().ScreenLineCount = 96;
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  ExpectBack(ChooseOsCopyConfiguration(ctx, menu, &depth, &status));
  // A text that isn't found leaves its index at -1, which then fails the check for a row beyond
  // 80.
  int note = -1, legend = -1;
  const auto lines = tall.Lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("    the File/Drive Preferences menu") != std::string::npos) note = static_cast<int>(i);
    if (lines[i].find("[SPACE|") != std::string::npos) legend = static_cast<int>(i);
  }
  // A row beyond 80 shows that the notes follow the height of the screen and aren't tied to a
  // fixed row.
  EXPECT_GT(note, 80) << tall.Dump();
  EXPECT_EQ(note, legend - 2) << tall.Dump();
  // Output has to go back to the fixture's console before the local one is destroyed at the end of
  // the scope.
  console.Install();
}

TEST_F(EiiDiskPreferencesTest, OsCopyNamesTheDefaultConfiguration) {
  PhysicalConfiguration config;
  ASSERT_TRUE(GetPhysicalConfig(ctx, 0, &config).ok());
  // Configuration 0 is shown as #1. An unnamed one must not leave a double space: "[#1 (*)]", but
  // "[#1 ABC (*)]" when the name is ABC.
  const std::string named = config.name.empty() ? "[#1 (*)]" : "[#1 " + config.name + " (*)]";
  EXPECT_EQ(Run(ChooseOsCopyConfiguration, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows(named)) << console.Dump();
}

} // namespace
} // namespace qorv
