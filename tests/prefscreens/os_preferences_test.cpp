#include "prefscreens/os_preferences.h"

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class OsPreferencesTest : public preftest::PreferenceScreenTest {
protected:
  EventObject* Define(int kind, int form, int split, int source, int usePassed, int files, int disks) {
    return DefineOsPreferences(ctx, menu, &depth,
                               {.objectKind = kind,
                                .form = form,
                                .split = split,
                                .sourceQuestion = source,
                                .usePassed = usePassed,
                                .fileFlag = files,
                                .diskFlag = disks},
                               &answers, &status);
  }
  OsPreferenceAnswers answers;
  FlowOutcome status = FlowOutcomeOf(-1);
};

TEST_F(OsPreferencesTest, TheMenuFormMarksTheDefaults) {
  keys.Type("\x1b");
  FlowOutcome st = FlowOutcomeOf(-1);
  ExpectBack(EditOsPreferences(ctx, menu, &depth, &st));
  EXPECT_EQ(st, FlowOutcome::Cancelled);
  EXPECT_TRUE(Marked("Reuse it, otherwise use an OS to be selected from a folder")) << console.Dump();
  EXPECT_TRUE(Marked("Add operating system on the file(s)"));
  EXPECT_TRUE(Marked("Add OS only if no OS exists yet on the floppy disk(s)/file(s)"));
  EXPECT_EQ(MarkedRows(), 3);
  EXPECT_EQ(RowOf("WHAT MUST BE DONE WITH THE OS ON TARGET FILE(S)[MANUAL MODE] OR DISK(S):"), 10); // line 9
}

TEST_F(OsPreferencesTest, OneFloppyImageQuestion) {
  keys.Type("\r");
  ExpectBack(Define(1, 1, 0, 0, 0, 1, 1));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("WHAT MUST BE DONE WITH THE OS ON THE TARGET DISK(S)/FILE(S):"));
  EXPECT_EQ(RowOf("Add OS only if no OS exists yet or if the OS is unverified"), 6) << console.Dump(); // line 5
  EXPECT_TRUE(Shows("Add or replace operating system on the floppy disk image(s)"));
  EXPECT_TRUE(Shows("PLEASE SPECIFY IF/HOW THE OPERATING SYSTEM SHOULD SHOULD BE ADDED OR REPLACED"));
}

TEST_F(OsPreferencesTest, SplitWithFilesDisksAndSource) {
  keys.Type("\x1b");
  ExpectBack(Define(3, 1, 1, 1, 0, 1, 1));
  EXPECT_EQ(RowOf("WHAT MUST BE DONE WITH THE OS ON THE TARGET FILE(S):"), 6) << console.Dump();
  EXPECT_EQ(RowOf("WHAT MUST BE DONE WITH THE OS ON THE TARGET DISK(S):"), 10);
  EXPECT_EQ(RowOf("Add OS only if no OS exists yet or if the OS is unverified"), 14); // line 13
  EXPECT_TRUE(Shows("Reuse it, otherwise use the OS selected in the next screen"));
  EXPECT_TRUE(Shows("Don't add or replace OS on the floppy disk(s)"));
}

TEST_F(OsPreferencesTest, APassedFileAnswerOfThreeMarksDontAdd) {
  answers.file = 3;
  keys.Type("\x1b");
  ExpectBack(Define(3, 1, 1, 0, 1, 1, 0));
  EXPECT_TRUE(Marked("Don't add operating system on the file(s)")) << console.Dump();
}

TEST_F(OsPreferencesTest, DisksOnlyStoresBothAnswers) {
  keys.Type("2\r");
  ExpectBack(Define(3, 1, 1, 0, 0, 0, 1));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(answers.file, 1);
  EXPECT_EQ(answers.disk, 1);
  EXPECT_EQ(Prefs().OsOnTargetDisks, 1);
  EXPECT_EQ(Prefs().OsOnTargetFiles, 1);
  EXPECT_EQ(Prefs().OsOnTargetFilesManual, 1);
  Prefs().OsOnTargetFiles = 0;
  keys.Clear();
  keys.Type("4\r");
  ExpectBack(Define(3, 1, 1, 0, 0, 0, 1));
  EXPECT_EQ(answers.file, 3);
  EXPECT_EQ(answers.disk, 3);
  EXPECT_EQ(Prefs().OsOnTargetFiles, 3);
  EXPECT_EQ(Prefs().OsOnTargetFilesManual, 3);
  EXPECT_EQ(Prefs().OsOnTargetDisks, 3);
}

TEST_F(OsPreferencesTest, SeveralTargetTypesAskNoSourceQuestion) {
  keys.Type("\x1b");
  ExpectBack(Define(-2, 2, 0, 1, 0, 1, 1));
  EXPECT_FALSE(Shows("IF THE SELECTED SOURCE ITEM"));
  EXPECT_EQ(RowOf("Add OS only if no OS exists yet or if the OS is unverified"), 6) << console.Dump();
  EXPECT_TRUE(Marked("Add OS only if no OS exists yet on the floppy disk(s)/file(s)"));
}

TEST_F(OsPreferencesTest, AHardDiskEndsTheProgram) {
  keys.Type("x");
  EXPECT_THROW(Define(4, 1, 0, 0, 0, 1, 1), plat::ProcessExit);
  EXPECT_TRUE(Shows("Errorcode 1456")) << console.Dump();
  EXPECT_TRUE(Shows("(images). Reasoncode is 4. QORV can not continue"));
  // The program would end here: the error screen is left on the stack.
  if (menu->child != nullptr) FreeEventObjectChain(ctx, menu->child);
  menu->child = nullptr;
}

} // namespace
} // namespace qorv
