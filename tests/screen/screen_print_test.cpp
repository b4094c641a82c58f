#include "screen/screen_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/process_state.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "settings/preferences.h"
#include "screen/console_writer.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

using plat::testing::ScriptedKeys;
using plat::testing::VirtualConsole;

class ScreenPrintTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    screen = PushEventObject(ctx, nullptr, &depth, 50);
  }
  void TearDown() override {
    PopEventObject(ctx, screen, &depth);
    ResetProcessStateForTest();
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const ScreenLine& l : screen->lines) out.push_back(l.text);
    return out;
  }
  static std::string C(const std::string& text) { return std::string((79 - text.size()) / 2, ' ') + text; }

  CallContext ctx;
  EventObject* screen = nullptr;
  int depth = 0;
};

TEST_F(ScreenPrintTest, LineNumbersContinueTheScreen) {
  EXPECT_EQ(NextScreenLineNumber(nullptr), 1);
  EXPECT_EQ(NextScreenLineNumber(screen), 1);
  screen->lines.emplace_back(); // a fresh screen's placeholder line
  EXPECT_EQ(NextScreenLineNumber(screen), 1);
  PrintBlankLines(0, 2, screen);
  EXPECT_EQ(NextScreenLineNumber(screen), 3);
  PrintBlankLines(5, 5, screen);
  PrintBlankLines(5, 3, screen);
  EXPECT_EQ(Lines(), (std::vector<std::string>{" ", " "}));
  EXPECT_EQ(screen->lines[1].number, 2);
}

TEST_F(ScreenPrintTest, TextBlockLayouts) {
  const std::string B = " ";
  struct Case {
    const char* what;
    TextBlock rows;
    int count, align, compact, centre, used, gap;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"three rows spaced with a top gap", {"one", "two", "six"}, 10, 'C', 0, 0, 0, 1,
       {B, C("one"), B, C("two"), B, C("six"), B, B, B, B}},
      {"more rows than half follow each other", {"a", "b", "c", "d", "e", "f"}, 10, 'C', 0, 0, 0, 1,
       {B, C("a"), C("b"), C("c"), C("d"), C("e"), C("f"), B, B, B}},
      {"compact without a gap", {"a", "b"}, 4, 'C', 1, 0, 0, 0, {C("a"), C("b"), B, B}},
      {"an empty row ends the text", {"first", "", "hidden"}, 4, 'C', 1, 0, 0, 0, {C("first"), B, B, B}},
      {"left aligned block centred as a whole", {"ab", "abcdef"}, 3, 'L', 1, 0, 0, 0,
       {std::string(36, ' ') + "ab", std::string(36, ' ') + "abcdef", B}},
      {"vertical centring puts at most three lines in front", {"x"}, 20, 'C', 1, 1, 2, 1,
       {B, B, B, C("x"), B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B}},
      {"unbounded centring", {"x"}, 12, 'C', 1, 2, 9, 0, {B, B, B, B, B, C("x"), B, B, B, B, B, B}},
  };
  for (const Case& c : cases) {
    screen->lines.clear();
    screen->lineCount = 0;
    PrintTextBlock(c.rows, c.count, c.align, c.compact, c.centre, c.used, c.gap, screen);
    EXPECT_EQ(Lines(), c.want) << c.what;
  }
}

TEST_F(ScreenPrintTest, TextBlockLeavesTheRowsAsTheyWere) {
  const TextBlock rows = {"keep", "me"};
  TextBlock copy = rows;
  PrintTextBlock(copy, 5, 'C', 0, 1, 3, 1, screen);
  EXPECT_EQ(copy, rows);
}

TEST_F(ScreenPrintTest, LabelledLine) {
  int label = 0, line = 0;
  const std::string value(100, 'v');
  std::string out = PrintLabelledLine("Name", value.c_str(), 3, 0, screen, &label, &line);
  EXPECT_EQ(label, 9);
  EXPECT_EQ(line, 79);
  EXPECT_EQ(out, "   Name: " + std::string(70, 'v'));
  EXPECT_TRUE(screen->lines.empty()); // print 0 adds nothing
  out = PrintLabelledLine("Name", nullptr, 'L', 1, screen, &label, nullptr);
  EXPECT_EQ(out, "        Name: ");
  EXPECT_EQ(label, 14);
  PrintPromptLine("Choose", 'C', screen);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"        Name: ", C("Choose") + ": "}));
}

TEST_F(ScreenPrintTest, RuledTextAndCentredText) {
  PrintRuledText("Press a key", "TITLE", screen);
  EXPECT_EQ(Lines(), (std::vector<std::string>{std::string(71, '-') + "TITLE---", C("Press a key"),
                                               std::string(79, '-')}));
  screen->lines.clear();
  screen->lineCount = 0;
  PrintRuledTextWithFooter("a\nb\n", nullptr, "footer", screen);
  EXPECT_EQ(Lines(), (std::vector<std::string>{std::string(79, '-'), C("a"), C("b"), C(""), "footer"}));
  screen->lines.clear();
  screen->lineCount = 0;
  PrintRuledText(nullptr, std::string(90, 'T').c_str(), screen);
  EXPECT_EQ(screen->lines[0].text, "---" + std::string(73, 'T') + "---");
  EXPECT_EQ(screen->lines[1].text, " ");

  screen->lines.clear();
  screen->lineCount = 0;
  EXPECT_EQ(PrintCenteredText("THANK YOU\nBYE", screen), 3);
  EXPECT_EQ(Lines(), (std::vector<std::string>{C("THANK YOU"), C("BYE"), std::string(79, '-')}));
  EXPECT_EQ(PrintCenteredText(nullptr, screen), 2);
  EXPECT_EQ(screen->lines[3].text, " ");
}

TEST_F(ScreenPrintTest, BarsAndLevelBars) {
  PrintBarLine(screen);
  EXPECT_EQ(screen->lines[0].text, "           |||||");
  const std::string block(1, static_cast<char>(219));
  auto rep = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  EXPECT_EQ(FormatLevelBar(ctx, 0, 10, 0), rep(block, 3) + std::string(6, ' ') + "|");
  EXPECT_EQ(FormatLevelBar(ctx, 0, 10, 1), std::string(6, ' ') + rep(block, 3) + "|");
  EXPECT_EQ(FormatLevelBar(ctx, 1, 5, 0), rep(block, 4) + "|");
  EXPECT_EQ(FormatLevelBar(ctx, 0, 1, 0), "|");
  EXPECT_EQ(FormatLevelBar(ctx, 0, 20, 0).size(), 20u);
}

TEST_F(ScreenPrintTest, FullRefreshPrintsToTheConsole) {
  VirtualConsole vc(80, 25);
  ScreenRefreshMode = kRefreshForced;
  PrintCenteredText(nullptr, screen);
  PrintPromptLine("Go", 'L', screen);
  EXPECT_TRUE(screen->lines.empty());
  EXPECT_EQ(vc.Text(0), "");
  EXPECT_EQ(vc.Text(1), std::string(79, '-'));
  EXPECT_EQ(vc.Text(2), "        Go:");
  EXPECT_EQ(vc.model().Cursor().X, 12); // typing continues behind the prompt
}

TEST_F(ScreenPrintTest, AskEnterYesEscapeAnswers) {
  VirtualConsole vc(80, 25);
  ScriptedKeys keys;
  SetScreenLine(*screen, 1, "Apply the changes?");
  struct Case {
    std::string bytes;
    char key;
  } cases[] = {
      {"\r", 'D'}, {"\x1b", 'Z'}, {"Y", 'N'}, {"y", 'N'}, {"q7y", 'N'},
      {std::string("\0Y\r", 3), 'D'}, // an extended key's code is not a letter
  };
  for (const Case& c : cases) {
    screen->key = 0;
    keys.Type(c.bytes);
    AskEnterYesEscape(ctx, *screen, "PLEASE CONFIRM", nullptr, "Apply", nullptr);
    EXPECT_EQ(screen->key, c.key);
    EXPECT_EQ(keys.Remaining(), 0u);
  }
  EXPECT_EQ(vc.Text(0), C("PLEASE CONFIRM"));
  EXPECT_EQ(vc.Text(1), std::string(79, '-'));
  std::vector<std::string> lines = vc.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), C("Apply the changes?")), lines.end()) << vc.Dump();
  const std::string legend = C("[ENTER]: Continue          [Y]: Apply           [ESC]: Cancel ");
  EXPECT_EQ(vc.Row(22).substr(0, legend.size()), legend);
  EXPECT_EQ(vc.Text(24), C("Choose [ENTER], [Y]es or [ESC]ape") + ":");
  EXPECT_EQ(depth, 1);
}

} // namespace
} // namespace qorv
