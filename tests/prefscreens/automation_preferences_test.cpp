/*
 * Checks the screen that asks how far automatic processing may decide for itself, both when a
 * process opens it for a given target and when the menu edits the stored flags. Define passes the
 * target and the three question switches, and the results come back through answers, shown and
 * status. Questions that do not apply to the target are dropped before drawing; if none remains,
 * the call succeeds without a screen.
 */
#include "catalogue/image_types.h"
#include "prefscreens/automation_preferences.h"

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class AutomationPreferencesTest : public preftest::PreferenceScreenTest {
protected:
  // With codeGiven set to 1 the target kind is taken from code and the tests pass no image type;
  // with 0 it has to be found from imageType. The switches q1, q2 and q3 belong to targets,
  // partialFiles and conflicts in that order.
  EventObject* Define(ImageType imageType, int code, int codeGiven, int q1, int q2, int q3) {
    return DefineAutomationPreferences(ctx, menu, &depth,
                                       {.imageType = imageType,
                                        .targetCode = code,
                                        .codeGiven = codeGiven,
                                        .askTargets = q1,
                                        .askPartialFiles = q2,
                                        .askConflicts = q3},
                                       &answers, &shown, &status);
  }
  // The answers start at 1 and shown at -1, so a 0 found in either was written by the call under
  // test.
  AutomationAnswers answers{.targets = 1, .partialFiles = 1, .conflicts = 1};
  int shown = -1;
  FlowOutcome status = FlowOutcomeOf(-1);
};

constexpr int kFloppyDiskKind = 3;

TEST_F(AutomationPreferencesTest, AFloppyTargetDropsTheFirstQuestion) {
  keys.Type("\r");
  ExpectBack(Define(kImageTypeNone, kFloppyDiskKind, 1, 1, 1, 1));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(answers.targets, 0);
  // With the target question gone, the partial files caption moves up to row 2, where the screen's
  // first caption stands.
  EXPECT_EQ(RowOf("IF QORV DETECTS RELATED PARTIAL FILES (E.G. 2 EMX FILES FOR 1 BANK)"), 2) << console.Dump();
  EXPECT_EQ(RowOf("QORV can skip the item or decide itself how to solve the problem"), 8);
  EXPECT_FALSE(Shows("PLEASE SPECIFY"));

  // Set back to 1 to show that the answer is cleared even when the dropped question was the only
  // one. Nothing is left to ask then, so no key is needed and shown becomes 0.
  answers.targets = 1;
  keys.Clear();
  ExpectBack(Define(kImageTypeNone, kFloppyDiskKind, 1, 1, 0, 0));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(answers.targets, 0);
}

TEST_F(AutomationPreferencesTest, TheMenuEditsTheThreeBits) {
  // 5 is binary 101. The two set bits mark the lines that let QORV decide, and the clear middle
  // bit marks "Always ask for confirmation". Option 4 sets that bit, 5 + 2 = 7, and leaves the
  // other two alone.
  Prefs().AutomaticProcessingFlags = 5;
  FlowOutcome st = FlowOutcomeOf(-1);
  keys.Type("\x1b");
  ExpectBack(EditAutomationPreferences(ctx, menu, &depth, &st));
  EXPECT_EQ(st, FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().AutomaticProcessingFlags, 5);
  EXPECT_TRUE(Marked("Let QORV generate file names/store banks in empty bank locations")) << console.Dump();
  EXPECT_TRUE(Marked("QORV can skip the item or decide itself how to solve the problem"));
  EXPECT_TRUE(Marked("Always ask for confirmation that the correct file has been found"));
  EXPECT_EQ(MarkedRows(), 3);
  keys.Clear();
  keys.Type("4\r");
  ExpectBack(EditAutomationPreferences(ctx, menu, &depth, &st));
  EXPECT_EQ(st, FlowOutcome::Done);
  EXPECT_EQ(Prefs().AutomaticProcessingFlags, 7);
}

TEST_F(AutomationPreferencesTest, TargetCodesNameTheirItemsAndTargets) {
  struct Case {
    int code;
    const char* first;
  };
  const Case cases[] = {
      {kTargetBankFileShort, "Select target files and file names yourself"},
      {kTargetBankFile, "Select target files and file names for storing banks yourself"},
      {kTargetWavFiles, "Select target files and file names for storing WAV files yourself"},
      {kTargetAkaiSamples, "Select target files and file names for storing AKAI samples yourself"},
      {4, "Select locations for storing banks on target hard disk yourself"},
  };
  for (const Case& c : cases) {
    keys.Clear();
    keys.Type("\x1b");
    // Asking only the first question keeps the screen to the wording that depends on the target
    // code.
    ExpectBack(Define(kImageTypeNone, c.code, 1, 1, 0, 0));
    EXPECT_EQ(status, FlowOutcome::Cancelled);
    EXPECT_TRUE(Shows(c.first)) << c.code << console.Dump();
  }
  // Reads the screen left by the last case, so the hard disk code 4 has to stay at the end of the
  // table.
  EXPECT_TRUE(Shows("PLEASE SPECIFY HOW THE TARGET BANK LOCATIONS SHOULD BE CHOSEN"));
}

// An id that is no image type is a fatal catalogue failure: shown before
// anything is asked, and the program ends.
TEST_F(AutomationPreferencesTest, ATargetOfNoKnownKindEndsTheProgram) {
  keys.Type("x");
  EXPECT_THROW(Define(ImageType{200}, 0, 0, 1, 1, 1), plat::ProcessExit);
  EXPECT_EQ(shown, 0);
  // The answers began as 1 + 1 + 1, so a sum of 3 shows that the failure came before they were
  // changed, although shown had already been set to 0.
  EXPECT_EQ(answers.targets + answers.partialFiles + answers.conflicts, 3);
  EXPECT_TRUE(Shows("Errorcode 1389")) << console.Dump();
  // The exception skips the normal way back to the menu and can leave an object attached below it.
  // The chain is freed here and the pointer cleared, so that nothing reaches the freed object
  // through the menu.
  if (menu->child != nullptr) FreeEventObjectChain(ctx, menu->child);
  menu->child = nullptr;
}

} // namespace
} // namespace qorv
