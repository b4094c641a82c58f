/*
 * Checks the question put to the user when an item of a run was cancelled or failed, and the
 * decision that follows it. Some tests look at the composed lines alone, others go through Decide,
 * which scripts the keys and hands back the changed state. State 0 going in means ESC and 2 an
 * error; coming out, 1 lets the run go on.
 */
#include "process/item_cancel.h"

#include <string>

#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class ItemCancelTest : public flowtest::FlowTest {
protected:
  ItemTexts texts;
  CancelContext where;
  ItemCancelTest() {
    texts.sourceSamplerName = "EMAX-II";
    texts.sourceLabel = "Bank";
    texts.sourceFileSuffix = " file";
    texts.sourcePlace = "a bank file c:\\samples\\strings.eb2";
    texts.bankName = "STRINGS";
    texts.targetSamplerName = "EMAX-II";
    texts.targetLabel = "Floppy Disk";
    texts.targetPlace = "in drive a:";
    where.remainingAfter = 2;
  }
  // The state goes in as the item's outcome and comes back as the decision. A question screen left
  // open would show as a changed depth.
  int Decide(int state, const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    int depth = 0, sortFlag = 0;
    EXPECT_EQ(DecideAfterItem(ctx, nullptr, &depth, texts, where, &state, &sortFlag), nullptr);
    EXPECT_EQ(depth, 0);
    return state;
  }
};

TEST_F(ItemCancelTest, TheQuestionNamesTheItemAndWhatIsLeft) {
  const std::vector<std::string> lines = ComposeCancelQuestion(ctx, texts, where, 0);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "You have pressed ESC while copying EMAX-II bank STRINGS");
  EXPECT_EQ(lines[1], "from Bank file a bank file c:\\samples\\strings.eb2");
  EXPECT_EQ(lines[2], "to EMAX-II Floppy Disk in drive a:");
  EXPECT_EQ(lines[3], "Do you want to cancel the copy/conversion of");
  EXPECT_EQ(lines[4], "the remaining selected items (still 2 to go) ?");
  // The wording flag turns "copying" into "converting"; without a bank name the line says "the"
  // and ends after "bank".
  texts.conversionWording = 1;
  texts.bankName.clear();
  EXPECT_EQ(ComposeCancelQuestion(ctx, texts, where, 2)[0], "An error has occurred while converting the EMAX-II bank");
}

TEST_F(ItemCancelTest, ALongSourceIsShortenedToTheLine) {
  // Uncut, the line would have 15 + 12 + 120 = 147 characters.
  texts.sourcePlace = "a bank file " + std::string(120, 'x');
  EXPECT_EQ(ComposeCancelQuestion(ctx, texts, where, 0)[1].size(), 79u);
}

TEST_F(ItemCancelTest, YesStopsAndAnyOtherKeyGoesOn) {
  EXPECT_EQ(Decide(0, "y"), 0);
  EXPECT_TRUE(console.Dump().find("the remaining selected items (still 2 to go) ?") != std::string::npos)
      << console.Dump();
  EXPECT_EQ(Decide(2, "n"), 1);
}

TEST_F(ItemCancelTest, ThePreferenceAndTheProblemFlagDecideSilently) {
  struct Case {
    int preference, autoProblems, itemState, expected;
  } cases[] = {{2, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 2, 2}, {1, 1, 2, 1}, {0, 1, 2, 1}};
  for (const Case& c : cases) {
    Prefs().EscapeWithPendingRequests = c.preference;
    where.autoProblems = c.autoProblems;
    EXPECT_EQ(Decide(c.itemState, ""), c.expected) << c.preference << c.autoProblems << c.itemState;
  }
}

TEST_F(ItemCancelTest, NothingIsAskedAfterTheLastItem) {
  where.remainingAfter = 0;
  EXPECT_EQ(Decide(2, ""), 2);
}

} // namespace
} // namespace qorv
