/*
 * Feeds typed keys to the choice menu and checks the key code, the selection flags and the drawn
 * text it leaves behind. The fixture fills one event object with three lines, and Run shows the
 * menu on that object with fixed extra keys, varying the single-choice and alternative-legend
 * switches. In the results 'D' stands for Enter, 'X' for an extra or alternative key and 'Z' for
 * ESC.
 */
#include "screen/choice_menu.h"

#include <string>

#include "flow_test_support.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

class ChoiceMenuTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    obj = PushEventObject(ctx, nullptr, &depth, 120);
    SetScreenLine(*obj, 1, "Emax");
    SetScreenLine(*obj, 2, "Emax II");
    SetScreenLine(*obj, 3, "SoundFont 2");
  }
  void TearDown() override {
    PopEventObject(ctx, obj, &depth);
    FlowTest::TearDown();
  }
  // Keys left from an earlier run are dropped first, so that a test can call this several times
  // and each run sees just its own input.
  ResultRecord Run(const std::string& typed, int single, int altOn) {
    keys.Clear();
    keys.Type(typed);
    // The options hold the address of the title, so it needs a name and must live until the call
    // returns.
    const std::string title = "TARGET FORMAT";
    return ShowChoiceMenu(ctx, obj,
                          {.title = &title,
                           .key1 = ChoiceKey{'D', "Details"},
                           .singleChoice = single,
                           .altLegendA = altOn,
                           .altLegendB = altOn,
                           .altKey1 = ChoiceKey{'N', "New"},
                           .goWording = 1},
                          nullptr);
  }
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  int depth = 0;
  EventObject* obj = nullptr;
};

TEST_F(ChoiceMenuTest, SingleChoiceWithEnter) {
  ASSERT_EQ(Run("13\r", 1, 0).code, 0);
  EXPECT_EQ(obj->key, 'D');
  EXPECT_EQ(obj->lines[0].selected, 0);
  EXPECT_EQ(obj->lines[2].selected, 1);
  EXPECT_TRUE(ScreenShows("TARGET FORMAT"));
  EXPECT_TRUE(ScreenShows("Please enter your choice")) << console.Dump();
}

TEST_F(ChoiceMenuTest, ExtraKeyOnlyWithOneSelected) {
  Run("d\x1b", 1, 0); // nothing selected: 'd' is a wrong choice
  EXPECT_EQ(obj->key, 'Z');
  Run("2d", 1, 0);
  EXPECT_EQ(obj->key, 'X');
  EXPECT_EQ(obj->item, 0);
}

TEST_F(ChoiceMenuTest, AlternativeKeyOnlyWhileNothingSelected) {
  Run("n", 0, 1);
  EXPECT_EQ(obj->key, 'X');
  EXPECT_TRUE(ScreenShows("[N]New")) << console.Dump();
  Run("1n\x1b", 0, 1); // with line 1 selected the alternative key is off
  EXPECT_EQ(obj->key, 'Z');
  Run("n\x1b", 0, 0); // alternative legend switched off
  EXPECT_EQ(obj->key, 'Z');
}

} // namespace
} // namespace qorv
