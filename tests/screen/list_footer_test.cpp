#include "screen/list_footer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/preferences.h"
#include "app/process_state.h"

namespace qorv {
namespace {

class ListFooterTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    InitScreenHeader(ctx, header);
  }
  void TearDown() override { ResetProcessStateForTest(); }

  void Key(int row, int position, char key, const std::string& label, int minSel = 0, int maxSel = 2) {
    LegendSlot& s = header.legend[static_cast<std::size_t>(row)][static_cast<std::size_t>(position)];
    s.key = key;
    s.label = label;
    s.minSelected = minSel;
    s.maxSelected = maxSel;
    header.legendRowCount = std::max(header.legendRowCount, row + 1);
  }

  // The footer with every key available, Enter proceeding.
  std::string Footer(const std::string& first, const std::string& last, int selected = 0, int* lines = nullptr,
                     int keepControl = 0, int legendRow = 0) {
    std::string text;
    int count = 0;
    ComposeListFooter(ctx,
                      {.firstItemText = first,
                       .lastItemText = last,
                       .header = header,
                       .enterProceeds = 1,
                       .allKey = 1,
                       .rangeKey = 1,
                       .returnKey = 1,
                       .legendEnabled = 1,
                       .selectedCount = selected,
                       .keepControlLine = keepControl,
                       .legendRow = legendRow,
                       .leftRightScroll = 1,
                       .spaceSelect = 1,
                       .upDownScroll = 1,
                       .escBack = 1},
                      &text, &count);
    if (lines != nullptr) *lines = count;
    return text;
  }

  static std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
      if (c == '\n')
        out.emplace_back();
      else
        out.back() += c;
    }
    return out;
  }

  CallContext ctx;
  ScreenHeader header;
};

TEST_F(ListFooterTest, ControlKeysLineAlone) {
  int lines = 0;
  const std::string text = Footer("1", "9", 0, &lines);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(text, "[SPACE|1-9]Select__ [A]All_____ [M]Range___ [ARW]Scroll [ESC]Back__ [RET]Go____");
  EXPECT_EQ(text.size(), 79u);
  EXPECT_EQ(Footer("100", "1000").substr(0, 20), "[SPACE|Item No]Slct ");
  EXPECT_EQ(Footer("10", "125").substr(0, 20), "[SPACE|10-125]Slct_ ");

  std::string other;
  ComposeListFooter(ctx,
                    {.firstItemText = "1",
                     .lastItemText = "5",
                     .header = header,
                     .returnKey = 1,
                     .legendEnabled = 1,
                     .leftRightScroll = 1},
                    &other, &lines);
  EXPECT_EQ(other, std::string(19, '_') + " " + std::string(11, '_') + " " + std::string(11, '_') + " " +
                       "[L/R]Scroll " + std::string(11, '_') + " [RET]Menu__");
  ComposeListFooter(ctx,
                    {.firstItemText = "1",
                     .lastItemText = "5",
                     .header = header,
                     .enterProceeds = 1,
                     .legendEnabled = 1,
                     .upDownScroll = 1},
                    &other, &lines);
  EXPECT_EQ(other.substr(44, 12), "[U/D]Scroll ");
  EXPECT_EQ(other.substr(68), std::string(11, '_'));
}

TEST_F(ListFooterTest, LegendKeysAreCentred) {
  const std::string A = "A", B = "B", C = "C", D = "D", E = "E", F = "F";
  struct Case {
    int keys;
    std::vector<int> columns; // where the keys land
  } cases[] = {{2, {2, 3}}, {4, {1, 2, 3, 4}}, {5, {1, 2, 3, 4, 5}}, {6, {0, 1, 2, 3, 4, 5}}, {1, {2}}};
  const int starts[6] = {0, 20, 32, 44, 56, 68};
  for (const Case& c : cases) {
    InitScreenHeader(ctx, header);
    for (int p = 0; p < c.keys; ++p) Key(0, p, static_cast<char>('a' + p), "Lbl" + std::to_string(p));
    int lines = 0;
    const std::vector<std::string> parts = Split(Footer("1", "9", 1, &lines));
    ASSERT_EQ(lines, 2);
    ASSERT_EQ(parts.size(), 2u);
    const std::string& legend = parts[1];
    EXPECT_EQ(legend.size(), 79u) << legend;
    for (int i = 0; i < c.keys; ++i) {
      const std::string want = std::string("[") + static_cast<char>('A' + i) + "]Lbl" + std::to_string(i);
      EXPECT_EQ(legend.substr(static_cast<std::size_t>(starts[c.columns[static_cast<std::size_t>(i)]]), want.size()),
                want)
          << c.keys << " keys: " << legend;
    }
  }
}

TEST_F(ListFooterTest, LegendLineExactText) {
  Key(0, 0, 'p', "Presets");
  Key(0, 1, 's', "Samples");
  Key(0, 2, 'c', "Copy");
  Key(0, 3, 'v', "Convert");
  const std::vector<std::string> parts = Split(Footer("1", "9", 1));
  EXPECT_EQ(parts[1], std::string(19, '_') + " [P]Presets_ [S]Samples_ [C]Copy____ [V]Convert_ " + std::string(11, '_'));
}

TEST_F(ListFooterTest, ShortcutKeysOnlyMode) {
  Prefs().LegendKeyMode = 1;
  Key(0, 0, 'd', "Details");
  Key(0, 1, 'x', "Delete");
  int lines = 0;
  std::string text = Footer("1", "9", 1, &lines);
  EXPECT_EQ(lines, 1);
  // Wider columns without the control-keys line: 14, 13, 13, 13, 13, 13.
  EXPECT_EQ(text, std::string(13, '_') + " " + std::string(12, '_') + " [D]Details__ [X]Delete___ " +
                      std::string(12, '_') + " " + std::string(13, '_'));
  // The hard-disk editors keep the control line.
  text = Footer("1", "9", 1, &lines, 1);
  EXPECT_EQ(lines, 2);
  // Nothing usable: the hint.
  Key(0, 0, 'd', "Details", 1, 1);
  Key(0, 1, 'x', "Delete", 1, 1);
  text = Footer("1", "9", 0, &lines);
  EXPECT_EQ(text, "(press ENTER to proceed)");
  std::string other;
  ComposeListFooter(ctx,
                    {.firstItemText = "1",
                     .lastItemText = "9",
                     .header = header,
                     .enterProceeds = 1,
                     .allKey = 1,
                     .rangeKey = 1,
                     .legendEnabled = 1,
                     .leftRightScroll = 1,
                     .spaceSelect = 1,
                     .upDownScroll = 1,
                     .escBack = 1},
                    &other, &lines);
  EXPECT_EQ(other, "(please make a selection)");
}

TEST_F(ListFooterTest, SeveralUsableRowsArePagedWithMore) {
  Key(0, 0, 'a', "Alpha");
  Key(1, 0, 'b', "Beta");
  Key(1, 1, 'c', "Gamma");
  const std::vector<std::string> parts = Split(Footer("1", "9", 1, nullptr, 0, 1));
  ASSERT_EQ(parts.size(), 2u);
  // Two keys start at column 2; column 0 names the paging.
  EXPECT_EQ(parts[1].substr(0, 20), "[+]More ___________ ");
  EXPECT_EQ(parts[1].substr(32, 12), "[B]Beta____ ");
  EXPECT_EQ(parts[1].substr(44, 12), "[C]Gamma___ ");
  // A row with nothing to show gives way to the next usable one.
  Key(2, 0, 'z', "Zeta", 5, 5);
  const std::vector<std::string> next = Split(Footer("1", "9", 1, nullptr, 0, 2));
  EXPECT_EQ(next[1].substr(32, 12), "[A]Alpha___ ");
  // Six keys with paging: column 0 holds the paging and the first key.
  InitScreenHeader(ctx, header);
  for (int p = 0; p < 6; ++p) Key(0, p, static_cast<char>('k' + p), "LongLabel" + std::to_string(p));
  Key(1, 0, 'z', "Other");
  const std::vector<std::string> six = Split(Footer("1", "9", 1));
  // Labels are cut to the column width (less "[+]More "), the key picture
  // not counted, so a long label runs up to the next column.
  EXPECT_EQ(six[1].substr(0, 20), "[+]More [K]LongLabel");
  EXPECT_EQ(six[1].substr(20, 12), "[L]LongLabel");
}

TEST_F(ListFooterTest, ForcedLegendLineWithoutKeys) {
  std::string text;
  int lines = 0;
  ComposeListFooter(ctx,
                    {.firstItemText = "1",
                     .lastItemText = "2",
                     .header = header,
                     .enterProceeds = 1,
                     .allKey = 1,
                     .rangeKey = 1,
                     .returnKey = 1,
                     .legendEnabled = 1,
                     .forceLegendLine = 1,
                     .leftRightScroll = 1,
                     .spaceSelect = 1,
                     .upDownScroll = 1,
                     .escBack = 1},
                    &text, &lines);
  EXPECT_EQ(lines, 2);
  const std::vector<std::string> parts = Split(text);
  EXPECT_EQ(parts[1], std::string(19, '_') + " " + std::string(11, '_') + " " + std::string(11, '_') + " " +
                          std::string(11, '_') + " " + std::string(11, '_') + " " + std::string(11, '_'));
}

} // namespace
} // namespace qorv
