/*
 * Drives the Akai preference screens with scripted keystrokes and compares the reported outcome,
 * the stored preferences and the console text. A test queues keys, calls a screen, then reads the
 * console, which still holds what that screen drew. A choice is stored as its option number less
 * one, so "2\r" stores 1, while the toggle at option 3 has a field of its own. The queued keys,
 * depth and status are shared by the calls of one test, so a script has to be used up or cleared
 * before the next one is typed.
 */
#include "catalogue/image_types.h"
#include "prefscreens/akai/akai_name_preferences.h"

#include "prefscreens/preference_screen_test_support.h"

namespace qorv {
namespace {

class AkaiNamePreferencesTest : public preftest::PreferenceScreenTest {
protected:
  FlowOutcome status = FlowOutcomeOf(-1);
};

TEST_F(AkaiNamePreferencesTest, NameSizeDefaultsAndStores) {
  // Escape leaves without choosing, so the mark seen afterwards is that of the preset value,
  // before the second call changes it.
  keys.Type("\x1b");
  ExpectBack(ChooseAkaiFileNameSize(ctx, menu, &depth, &status));
  EXPECT_TRUE(Marked("2. File name size is max. 10 characters (S950 compatible, default)")) << console.Dump();
  keys.Type("1\r");
  ExpectBack(ChooseAkaiFileNameSize(ctx, menu, &depth, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(Prefs().AkaiNameLength, 0);
  EXPECT_TRUE(Shows("DEFINE THE MAXIMUM SIZE OF AKAI S1000 FILE NAMES CREATED BY QORV")) << console.Dump();
  EXPECT_TRUE(Shows("ON AKAI S1000 FLOPPY DISKS, FLOPPY DISK IMAGES AND HXC FLOPPY IMAGES"));
}

TEST_F(AkaiNamePreferencesTest, EachOverwriteModeChangesOnlyItsField) {
  keys.Type("2\r");
  // The fourth argument picks the screen and its field: 1 asks about hard disk image files and
  // stores in ConfirmOverwrite, 0 asks about Akai floppy and HXC images and stores in
  // ConfirmDelete.
  ExpectBack(ChooseOverwriteConfirmation(ctx, menu, &depth, 1, &status));
  EXPECT_EQ(Prefs().ConfirmOverwrite, 1);
  EXPECT_EQ(Prefs().ConfirmDelete, 0);
  EXPECT_TRUE(Shows("COPYING TO OR DELETING FROM EXISTING HARD DISK IMAGE FILES")) << console.Dump();
  keys.Clear();
  keys.Type("2\r");
  ExpectBack(ChooseOverwriteConfirmation(ctx, menu, &depth, 0, &status));
  EXPECT_EQ(Prefs().ConfirmDelete, 1);
  EXPECT_TRUE(Shows("EXISTING AKAI S1000 FLOPPY DISK IMAGE FILES OR AKAI S1000 HXC FLOPPY IMAGE FILES")) << console.Dump();
}

TEST_F(AkaiNamePreferencesTest, AssignmentFromTheMenuWithItsToggle) {
  Prefs().FileNameAssignmentC = 0; // the screen of copies to Akai media is off
  // Typing 3 flips the toggle without touching the two options. For copies to Akai media the
  // toggle is FileNameAssignmentC, which goes from 0 to 1; FileNameAssignmentD serves the other
  // direction and has to stay at 1.
  keys.Type("3\r");
  ExpectBack(ChooseFileNameAssignment(ctx, menu, &depth, 0, 1, kImageTypeNone, 1, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(Prefs().FileNameAssignmentC, 1);
  EXPECT_EQ(Prefs().FileNameAssignmentD, 1);
  EXPECT_TRUE(Shows("FILES TO A FLOPPY DISK, FLOPPY DISK IMAGE FILE OR HXC FLOPPY IMAGE FILE")) << console.Dump();
  EXPECT_TRUE(Shows("Derive the file names automatically, unless there's a conflict"));
  // Two options, fifteen blanks and the toggle on the bottom line of the list.
  EXPECT_EQ(RowOf("Always show this screen when copying AKAI S1000 files"), 20);

  keys.Clear();
  keys.Type("23\r"); // from Akai media: derive, and unmark the toggle
  // A fifth argument of 0 means copies from Akai media, so option 2 lands in FileNameAssignmentB
  // as 1 and FileNameAssignment, the choice for the other direction, keeps its 0.
  ExpectBack(ChooseFileNameAssignment(ctx, menu, &depth, 0, 0, kImageTypeNone, 1, &status));
  EXPECT_EQ(Prefs().FileNameAssignmentB, 1);
  EXPECT_EQ(Prefs().FileNameAssignmentD, 0);
  EXPECT_EQ(Prefs().FileNameAssignment, 0);
}

TEST_F(AkaiNamePreferencesTest, FromAProcessTheToggleSaysDontShow) {
  keys.Type("3\r");
  // With a fourth argument of 1 the toggle is worded as a refusal, so marking it stores 0, whereas
  // marking the menu's "Always show" toggle stores 1.
  ExpectBack(ChooseFileNameAssignment(ctx, menu, &depth, 1, 0, kImageTypeAkaiFloppyImage, 1, &status));
  EXPECT_EQ(Prefs().FileNameAssignmentD, 0);
  EXPECT_TRUE(Shows("Don't show this screen anymore"));
  EXPECT_TRUE(Shows("FILES FROM A FLOPPY DISK IMAGE FILE")) << console.Dump();
}

TEST_F(AkaiNamePreferencesTest, CopiedNameFormat) {
  keys.Type("\x1b");
  ExpectBack(ChooseCopiedFileNameFormat(ctx, menu, &depth, 0, kImageTypeAny, 0, nullptr, &status));
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("DEFINE FORMAT OF AKAI S1000 FILE NAMES COPIED FROM")) << console.Dump();
  EXPECT_TRUE(Shows("AKAI S1000 FLOPPY DISK IMAGE FILES, FLOPPY DISKS OR HXC FLOPPY IMAGE FILES"));
  EXPECT_TRUE(Shows("<floppy img file name | floppy volume name>_<AKAI file name>"));
  EXPECT_TRUE(Marked("2. <AKAI file name>"));
  EXPECT_TRUE(Marked("Always show this screen when copying AKAI S1000 files"));

  // From a process for an Emax type nothing is shown and the value returned.
  Prefs().CopiedNameFormat = 0;
  // 7 matches no option, so reading 0 afterwards proves that the stored format was written to the
  // caller's variable. No key is queued for this call, as no screen should wait for one.
  int value = 7;
  keys.Clear();
  ExpectBack(ChooseCopiedFileNameFormat(ctx, menu, &depth, 1, kImageTypeEmaxFloppyDisk, 0, &value, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(value, 0);

  // From a process for a floppy disk, the passed value marked and stored.
  value = 1;
  // The stored format is still 0 here, so a mark on option 2 can only come from the passed 1.
  // Plain Enter accepts it and replaces the stored 0.
  keys.Type("\r");
  ExpectBack(ChooseCopiedFileNameFormat(ctx, menu, &depth, 1, kImageTypeAkaiFloppyDisk, 1, &value, &status));
  EXPECT_TRUE(Marked("2. <AKAI file name>")) << console.Dump();
  EXPECT_TRUE(Shows("<floppy volume name>_<AKAI file name>"));
  EXPECT_EQ(Prefs().CopiedNameFormat, 1);
  EXPECT_EQ(Prefs().CopiedNameFormatB, 1);
  EXPECT_EQ(value, 1);
}

} // namespace
} // namespace qorv
