/*
 * Runs the paged list and the message screen against scripted keys, then checks what the console
 * shows and what the event object reports back. Keys have to be typed before the call, because the
 * call reads them itself until one of them ends it. The result is read from the event object: 'Z'
 * after ESC, 'X' after an action key. Text is looked for in the console's rows as they stand once
 * the call has returned.
 */
#include "screen/choice_list.h"

#include <gtest/gtest.h>

#include <string>

#include "base/format.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"
#include "screen/screen_lines.h"

namespace qorv {
namespace {

using namespace std::string_literals;

// Extended keys come as two bytes, the prefix 0xE0 and a code: 'O' for End, 'G' for Home, 'P' for
// Down. The hex escape ends here because neither letter is a hex digit; a code from A to F would
// be swallowed by it.
const std::string kChoiceEnd = "\xe0O"s;
const std::string kChoiceHome = "\xe0G"s;
const std::string kChoiceDown = "\xe0P"s;
const std::string kChoiceEsc = "\x1b";

class ChoiceListTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    obj = PushEventObject(ctx, nullptr, &depth, 40);
  }
  void TearDown() override {
    PopEventObject(ctx, obj, &depth);
    FlowTest::TearDown();
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  int depth = 0;
  EventObject* obj = nullptr;
};

TEST_F(ChoiceListTest, ScrollsPageWise) {
  // 25 screen lines leave a page of 19 under a title and its ruler.
  for (int i = 1; i <= 30; ++i) SetScreenLine(*obj, i, Format("report line %02d", i));
  keys.Type(kChoiceEnd + kChoiceEsc);
  ChooseFromList(ctx, obj, "REPORT");
  EXPECT_EQ(obj->key, 'Z');
  EXPECT_TRUE(Shows("report line 20")) << console.Dump();
  EXPECT_TRUE(Shows("report line 30"));
  EXPECT_FALSE(Shows("report line 19"));
  EXPECT_TRUE(Shows("[UP/DOWN]          [PGUP/PGDN]          [HOME/END]          [ESC]"));

  // Down on the last page has nowhere to go and must leave that page standing.
  keys.Type(kChoiceEnd + kChoiceDown + kChoiceEsc);
  ChooseFromList(ctx, obj, "REPORT");
  EXPECT_TRUE(Shows("report line 20")) << console.Dump();

  keys.Type(kChoiceEnd + kChoiceHome + kChoiceEsc);
  ChooseFromList(ctx, obj, "REPORT");
  EXPECT_TRUE(Shows("report line 01")) << console.Dump();
  EXPECT_FALSE(Shows("report line 20"));
}

TEST_F(ChoiceListTest, OtherKeysAreWrongChoices) {
  SetScreenLine(*obj, 1, "only line");
  // Both '5' and Enter must be consumed without ending the list; the ESC typed after them does
  // that.
  keys.Type("5\r");
  keys.Type(kChoiceEsc);
  ChooseFromList(ctx, obj, "TEXT");
  EXPECT_EQ(obj->key, 'Z');
  EXPECT_EQ(keys.Remaining(), 0u);
  // The last drawing, after Enter, tells so and keeps the page.
  EXPECT_TRUE(Shows("Wrong choice. Please enter your choice again")) << console.Dump();
  EXPECT_TRUE(Shows("only line"));
}

TEST_F(ChoiceListTest, MessageScreenWithoutExtraKeys) {
  SetScreenLine(*obj, 1, "first message");
  SetScreenLine(*obj, 2, "second message");
  keys.Type(kChoiceEsc);
  const ResultRecord r = ShowMessageScreen(ctx, obj, "MESSAGES", '-', nullptr, '-', nullptr, nullptr, 1, nullptr);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(obj->key, 'Z');
  EXPECT_TRUE(Shows("MESSAGES")) << console.Dump();
  EXPECT_TRUE(Shows("first message"));
}

TEST_F(ChoiceListTest, MessageScreenWithAnActionKey) {
  SetScreenLine(*obj, 1, "first message");
  // The selection is set by hand, so the flag of the line and the count have to agree.
  obj->lines[0].selected = 1;
  obj->selectedCount = 1;
  keys.Type("r");
  const ResultRecord r =
      ShowMessageScreen(ctx, obj, "MESSAGES", 'R', "Retry", '-', nullptr, nullptr, 1, nullptr);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(obj->key, 'X');
  EXPECT_EQ(obj->item, 0);
}

} // namespace
} // namespace qorv
