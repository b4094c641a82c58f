#include "prefscreens/preference_screen.h"

#include <string>
#include <vector>

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class PreferenceScreenPatternTest : public preftest::PreferenceScreenTest {};

// Two questions keep a mark each; the toggle counts as a question of its own
// that may stay unanswered.
TEST_F(PreferenceScreenPatternTest, QuestionsKeepTheirOwnMarksAndTheToggleIsOptional) {
  QuestionList list;
  list.AddText("FIRST ?");
  const int a = list.AddQuestion({"a0", "a1"}, 0);
  list.AddBlank();
  list.AddText("SECOND ?");
  const int b = list.AddQuestion({"b0", "b1", "b2"}, 2);
  const int toggle = list.AddToggle("Always show this screen", true);
  keys.Type("36\r"); // b0, then the toggle off
  FlowOutcome status = FlowOutcomeOf(-1);
  std::vector<int> marked;
  ExpectBack(RunQuestionList(ctx, menu, &depth, "TITLE", list, QuestionListOptions{}, &marked, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(MarkedOption(marked, a, 2), 0);
  EXPECT_EQ(MarkedOption(marked, b, 3), 0);
  EXPECT_FALSE(IsLineMarked(marked, toggle));
  EXPECT_EQ(ToggleValue(false, false), 0);
  EXPECT_EQ(ToggleValue(true, true), 0);
  EXPECT_TRUE(ToggleMarked(true, 0));
  EXPECT_FALSE(ToggleMarked(false, 0));
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

class QuestionListFailureTest : public preftest::PreferenceScreenTest {};

// A list that cannot be shown takes its screen with it, so the caller is
// back on its own screen.
TEST_F(QuestionListFailureTest, AListThatCannotBeShownLeavesNoScreenBehind) {
  QuestionList list;
  // Six-digit option numbers leave no room for the 65 columns of text.
  list.AddQuestion(std::vector<std::string>(100000, "a"), 0);
  keys.Type("x");
  FlowOutcome status = FlowOutcomeOf(-1);
  std::vector<int> marked;
  ExpectBack(RunQuestionList(ctx, menu, &depth, "TITLE", list, {.layout = 3, .numbering = 2}, &marked, &status));
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_TRUE(Shows("There are too many items. The list can not be shown.")) << console.Dump();
}

} // namespace
} // namespace qorv
