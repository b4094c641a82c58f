/*
 * Checks how six columns of width and text are joined into one line, with blanks or underscores as
 * filling. A width of 0 leaves its column out together with its text, and the reported length must
 * match the line built.
 */
#include "screen/column_line.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv {
namespace {

// Because it resizes, this also cuts a text longer than n.
std::string Pad(const std::string& s, std::size_t n, char c = ' ') {
  std::string out = s;
  out.resize(n, c);
  return out;
}

// The widths add up to 20 + 4 * 12 + 11 = 79. With underscores a column gives its last cell to a
// blank, so A gets 19 cells and a separator, while F as the last column is filled over its whole
// 11 cells.
TEST(ColumnLineTest, LegendWidthsWithAndWithoutUnderscores) {
  int length = 0;
  std::string line;
  const std::array<ColumnField, 6> legend{{{20, "A"}, {12, "B"}, {12, "C"}, {12, "D"}, {12, "E"}, {11, "F"}}};
  ComposeColumnLine(legend, 0, &length, &line);
  EXPECT_EQ(length, 79);
  EXPECT_EQ(line, Pad("A", 20) + Pad("B", 12) + Pad("C", 12) + Pad("D", 12) + Pad("E", 12) + Pad("F", 11));

  ComposeColumnLine(legend, 1, &length, &line);
  EXPECT_EQ(length, 79);
  EXPECT_EQ(line, Pad("A", 19, '_') + " " + Pad("B", 11, '_') + " " + Pad("C", 11, '_') + " " +
                      Pad("D", 11, '_') + " " + Pad("E", 11, '_') + " " + "F" + std::string(10, '_'));
}

// In the fifth case "ab" of width 4 becomes "ab_" and a blank, then "z" of width 3 becomes "z__".
// In the sixth the cut "abcd" takes all 4 cells, which leaves no separator before "q__".
TEST(ColumnLineTest, CutsPadsAndLeavesOutColumns) {
  struct Case {
    int w0;
    const char* t0;
    int w1;
    const char* t1;
    int w5;
    const char* t5;
    int fill;
    const char* want;
  } cases[] = {
      {3, "abcdef", 2, "x", 0, "ignored", 0, "abcx "},
      {0, "gone", 4, "ab", 0, " ", 0, "ab  "},
      {0, "a", 0, "b", 0, "c", 0, ""},
      {0, "a", 0, "b", 0, "c", 1, ""},
      {4, "ab", 0, "", 3, "z", 1, "ab_ z__"},     // the last used column is filled to its end
      {4, "abcdef", 3, "q", 0, "", 1, "abcdq__"},  // a long text stays cut, not underscored
  };
  for (const Case& c : cases) {
    // These start values show that both outputs are overwritten, even when no column is used.
    int length = -1;
    std::string line = "old";
    ComposeColumnLine({{{c.w0, c.t0}, {c.w1, c.t1}, {0, "x"}, {0, "x"}, {0, "x"}, {c.w5, c.t5}}}, c.fill, &length,
                      &line);
    EXPECT_EQ(line, c.want);
    EXPECT_EQ(length, static_cast<int>(std::string(c.want).size()));
  }
  ComposeColumnLine({{{1, "a"}}}, 0, nullptr, nullptr);
}

} // namespace
} // namespace qorv
