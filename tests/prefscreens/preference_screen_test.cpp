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
  int status = -1;
  std::vector<int> marked;
  ExpectBack(RunQuestionList(ctx, menu, &depth, "TITLE", list, QuestionListOptions{}, &marked, &status));
  EXPECT_EQ(status, 1);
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
