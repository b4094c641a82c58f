#include "screen/screen_lines.h"

#include <gtest/gtest.h>

#include "screen/event_object.h"

namespace qorv {
namespace {

class LinesTest : public ::testing::Test {
protected:
  void TearDown() override {
    if (obj != nullptr) PopEventObject(ctx, obj, &depth);
  }
  CallContext ctx;
  int depth = 0;
  EventObject* obj = PushEventObject(ctx, nullptr, &depth, 77);
};

TEST_F(LinesTest, SettingLinesInOrderAppends) {
  SetScreenLine(*obj, 1, "first");
  EXPECT_EQ(obj->lineCount, 1);
  SetScreenLine(*obj, 2, "second");
  ASSERT_EQ(obj->lineCount, 2);
  ASSERT_EQ(obj->lines.size(), 2u);
  const ScreenLine& l = obj->lines[1];
  EXPECT_EQ(l.number, 2);
  EXPECT_EQ(l.lineNumber, 2);
  EXPECT_EQ(l.ownerType, 77);
  EXPECT_EQ(l.text, "second");
  EXPECT_EQ(l.selected, 0);
}

TEST_F(LinesTest, SettingLineOneRestarts) {
  for (int i = 1; i <= 5; ++i) SetScreenLine(*obj, i, "x");
  obj->lines[0].selected = 1;
  SetScreenLine(*obj, 1, "again");
  EXPECT_EQ(obj->lineCount, 1);
  ASSERT_EQ(obj->lines.size(), 1u);
  EXPECT_EQ(obj->lines[0].text, "again");
  EXPECT_EQ(obj->lines[0].selected, 0);
  EXPECT_EQ(GetScreenLine(*obj, 2), nullptr);
  EXPECT_NE(GetScreenLine(*obj, 1), nullptr);
}

TEST_F(LinesTest, SettingPastTheEndLeavesNumberedEmptyLinesAndKeepsTheOthers) {
  SetScreenLine(*obj, 1, "first");
  obj->lines[0].selected = 1;
  SetScreenLine(*obj, 4, "fourth");
  ASSERT_EQ(obj->lineCount, 4);
  ASSERT_EQ(obj->lines.size(), 4u);
  EXPECT_EQ(obj->lines[0].text, "first");
  EXPECT_EQ(obj->lines[0].selected, 1);
  for (int i = 1; i <= 3; ++i) {
    const ScreenLine& l = obj->lines[static_cast<std::size_t>(i)];
    EXPECT_EQ(l.number, i + 1);
    EXPECT_EQ(l.lineNumber, i + 1);
    EXPECT_EQ(l.ownerType, 77);
  }
  EXPECT_EQ(obj->lines[1].text, "");
  EXPECT_EQ(obj->lines[3].text, "fourth");
  // Set again within: the lines before keep theirs, the later ones go.
  SetScreenLine(*obj, 3, "third");
  ASSERT_EQ(obj->lines.size(), 3u);
  EXPECT_EQ(obj->lines[0].selected, 1);
  EXPECT_EQ(obj->lines[1].number, 2);
  EXPECT_EQ(obj->lines[2].text, "third");
}

TEST_F(LinesTest, OverlongTextIsCut) {
  SetScreenLine(*obj, 1, std::string(600, 'a'));
  EXPECT_EQ(obj->lines[0].text.size(), kScreenLineTextMax);
}

TEST_F(LinesTest, ColumnsHaveFixedPositions) {
  SetScreenLineFields(*obj, 1, {{{27, "Name:"}, {40, "ABCD"}, {0, ""}, {0, ""}, {0, ""}, {0, ""}}});
  ASSERT_EQ(obj->lineCount, 1);
  EXPECT_EQ(obj->lines[0].text.size(), 67u);
  EXPECT_EQ(obj->lines[0].text.substr(27, 4), "ABCD");
  const std::string col0 = "report";
  SetScreenLineColumns(*obj, 2, {{{2, "  "}, {3, "toolong"}, {0, ""}, {0, ""}, {0, ""}, {0, ""}}}, &col0);
  EXPECT_EQ(obj->lines[1].text, "  too");
  EXPECT_EQ(obj->lines[1].columns[0], "report");
}

TEST(ScreenLineRecord, CopyKeepsDestinationDisplayNumber) {
  ScreenLine src = NewScreenLine();
  src.number = 4;
  src.text = "abc";
  src.columns[3] = "col";
  src.selected = 1;
  src.ownerType = 9;
  src.displayNumber = 11;
  ScreenLine dst;
  dst.displayNumber = 2;
  CopyScreenLine(src, dst);
  EXPECT_EQ(dst.number, 4);
  EXPECT_EQ(dst.text, "abc");
  EXPECT_EQ(dst.columns[3], "col");
  EXPECT_EQ(dst.ownerType, 9);
  EXPECT_EQ(dst.displayNumber, 2);
  InitScreenLine(dst);
  EXPECT_EQ(dst.number, 0);
  EXPECT_TRUE(dst.text.empty());
  EXPECT_EQ(dst.ownerType, -1);
  EXPECT_EQ(dst.displayNumber, 2);
}

TEST(TextBlock, Helpers) {
  EXPECT_EQ(CenterText(""), std::string(39, ' '));
  const std::string full(79, 'x');
  EXPECT_EQ(CenterText(full), full);
  EXPECT_EQ(CenterText("ab"), std::string(38, ' ') + "ab");
  EXPECT_EQ(FillRuler(), std::string(79, '-'));
  EXPECT_EQ(IndentText(3, "ab"), "   ab");
  TextBlock block{"a", "abcd", "ab", "abcdefg"};
  EXPECT_EQ(CountTextBlockWidth(block, 3), 4);
  ClearTextBlock(block, 2);
  EXPECT_TRUE(block[0].empty());
  EXPECT_TRUE(block[1].empty());
  EXPECT_EQ(block[2], "ab");
}

} // namespace
} // namespace qorv
