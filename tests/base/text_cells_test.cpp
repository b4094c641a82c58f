#include "base/text_cells.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

// "Flügel – é": ü and é take two bytes, the dash three; each is one cell.
const std::string kName = "Fl\xC3\xBCgel \xE2\x80\x93 \xC3\xA9";

TEST(TextCells, AUtf8SequenceIsOneCellAndALoneByteOneOfItsOwn) {
  EXPECT_EQ(CountCells(kName), 10);
  EXPECT_EQ(CountCells("PLAIN"), 5);
  EXPECT_EQ(CountCells(""), 0);
  // Bytes that make no sequence: a code-page glyph, a cut sequence, an overlong form, a surrogate.
  EXPECT_EQ(CountCells("\xDB\xDB\xDB"), 3);
  EXPECT_EQ(CountCells("a\xC3"), 2);
  EXPECT_EQ(CountCells("\xC0\xAF"), 2);
  EXPECT_EQ(CountCells("\xED\xA0\x80"), 3);
  EXPECT_EQ(CountCells("\xF0\x9F\x8E\xB9"), 1); // a four-byte character
}

TEST(TextCells, CellsAreCutWhole) {
  EXPECT_EQ(FirstCells(kName, 3), "Fl\xC3\xBC");
  EXPECT_EQ(LastCells(kName, 3), "\xE2\x80\x93 \xC3\xA9");
  EXPECT_EQ(FirstCells(kName, 99), kName);
  EXPECT_EQ(LastCells("abc", 0), "");
  EXPECT_EQ(CellsToBytes(kName, 8), std::string("Fl\xC3\xBCgel \xE2\x80\x93").size());
}

TEST(TextCells, SplitAndJoinGiveTheBytesBack) {
  for (const std::string& text : {kName, std::string("\xDB\xC3 x\xE9"), std::string()}) {
    const std::u32string cells = SplitCells(text);
    EXPECT_EQ(static_cast<int>(cells.size()), CountCells(text));
    EXPECT_EQ(JoinCells(cells), text);
  }
  EXPECT_EQ(SplitCells(kName)[2], U'\u00FC');
}

} // namespace
} // namespace qorv
