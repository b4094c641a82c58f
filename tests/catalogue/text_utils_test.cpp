/*
 * Pins the exact results of the text, number and byte-order helpers, edge cases included. Most
 * tests run a table of inputs through one helper or a small family and print the failing input.
 * The helpers that need a context share one file-wide CallContext, and there is no fixture, so
 * nothing is reset between tests. Output variables often start with a value the helper would not
 * produce, which shows whether it wrote them.
 */
#include "catalogue/text_utils.h"
#include "settings/preferences.h"

#include <gtest/gtest.h>

#include <cstring>
#include "base/endian.h"
#include <climits>

namespace qorv {
namespace {

CallContext textCtx;

TEST(FitTextToWidth, CutsPadsAndNeverExceedsTheWidth) {
  struct Case {
    const char* text;
    int width, ellipsis, pad;
    const char* expected;
  };
  // The dots count towards the width: 5 columns keep two letters and "...", and below 3 columns
  // the dots themselves are cut. Pad 1 fills on the right, pad 2 on the left, and 0 does not fill.
  // A text of exactly the width stays whole, and a width of zero or less gives an empty text, even
  // with padding on.
  const Case cases[] = {
      {"ABCDEFGH", 5, 1, 0, "AB..."}, {"ABCDEFGH", 5, 0, 0, "ABCDE"}, {"AB", 5, 0, 2, "   AB"},
      {"AB", 5, 0, 1, "AB   "},       {"AB", 5, 1, 0, "AB"},         {"ABCDE", 5, 1, 0, "ABCDE"},
      {"ABCDEFGH", 3, 1, 0, "..."},   {"ABCDEFGH", 2, 1, 0, ".."},   {"ABCDEFGH", 1, 1, 1, "."},
      {"ABCDEFGH", 0, 1, 1, ""},      {"ABCDEFGH", -4, 1, 1, ""},    {"AB", -1, 0, 1, ""},
  };
  for (const Case& c : cases) {
    const std::string out = FitTextToWidth(textCtx, c.text, c.width, c.ellipsis, c.pad);
    EXPECT_EQ(out, c.expected) << c.text << " " << c.width;
  }
  EXPECT_EQ(FitTextToWidthWithPad(textCtx, "7", 3, 0, 2, '0'), "007");
}

TEST(TextHelpers, CaseCutLengthAndFolderEnd) {
  // Only a-z change case; bytes of the code page above 127 stay.
  EXPECT_EQ(UpperCaseChar('q'), 'Q');
  EXPECT_EQ(UpperCaseChar('\xE9'), '\xE9');
  EXPECT_EQ(UpperCaseChar('_'), '_');
  EXPECT_EQ(UpperCaseFirst("emax-II"), "Emax-II");
  EXPECT_EQ(UpperCaseFirst(""), "");
  // Runs of blanks keep their length, as only the letter after a blank changes.
  EXPECT_EQ(UpperCaseWords("hard disk  image"), "Hard Disk  Image");
  EXPECT_EQ(UpperCaseWords(" lead"), " Lead");

  EXPECT_EQ(CutText("ABCDEF", 4), "ABCD");
  EXPECT_EQ(CutText("AB", 4), "AB");
  EXPECT_EQ(CutText("AB", 0), "");
  EXPECT_EQ(TextLength("ABC"), 3);

  EXPECT_EQ(FolderWithBackslash("T:\\A"), "T:\\A\\");
  EXPECT_EQ(FolderWithBackslash("T:\\A\\"), "T:\\A\\");
  EXPECT_EQ(FolderWithBackslash(""), "") << "no folder must not become the root";

  EXPECT_EQ(LeftAligned(textCtx, "AB", 4), "AB  ");
  EXPECT_EQ(RightAligned(textCtx, "AB", 4), "  AB");
  // Right alignment still cuts an overlong text at its end, so the head survives.
  EXPECT_EQ(RightAligned(textCtx, "ABCDEF", 4), "ABCD");
}

TEST(ShortenTextMiddle, KeepsHeadAndEndAtExactlyTheWidth) {
  // The first argument chooses where the fillers go: 0 puts them at the end, 1 between head and
  // end. The last one picks the filler, 0 for dots and 1 for underscores. In "AB__IJ" two head
  // letters, two fillers and two end letters make up the width of 6.
  EXPECT_EQ(ShortenTextMiddle(textCtx, 0, "ABCDEFGHIJ", 6, 0, 2, 0), "ABCD..");
  EXPECT_EQ(ShortenTextMiddle(textCtx, 1, "ABCDEFGHIJ", 6, 2, 2, 1), "AB__IJ");
  EXPECT_EQ(ShortenTextMiddle(textCtx, 1, "ABC", 6, 2, 2, 1), "ABC");
  // A head and fillers wider than the field are cut to it.
  EXPECT_EQ(ShortenTextMiddle(textCtx, 1, "ABCDEFGHIJ", 4, 9, 3, 0), "A...");
  EXPECT_EQ(ShortenTextMiddle(textCtx, 0, "ABCDEFGHIJ", 2, 0, 5, 0), "..");
}

// On the screen a host name's UTF-8 character is one column: the fitting
// and the shortening count it once and never cut it in two; ASCII texts
// fit as FitTextToWidth fits them.
TEST(FitTextToColumns, CountsCellsAndCutsCharactersWhole) {
  // This is 9 columns in 14 bytes, so counting bytes would cut it at width 12. The literal is
  // split before the "e" because a hex escape takes in every hex digit that follows, and "\x9Fe"
  // would be read as one character.
  const std::string name = "Gr\xC3\xB6\xC3\x9F" "e \xE2\x80\x93 \xC3\xA9"; // Größe – é
  EXPECT_EQ(FitTextToColumns(textCtx, name, 12, 0, 1), name + "   ");
  EXPECT_EQ(FitTextToColumns(textCtx, name, 12, 0, 2), "   " + name);
  EXPECT_EQ(FitTextToColumns(textCtx, name, 4, 0, 1), "Gr\xC3\xB6\xC3\x9F");
  // Four characters and three dots fill the 7 columns, though the result has 9 bytes.
  EXPECT_EQ(FitTextToColumns(textCtx, name, 7, 1, 1), "Gr\xC3\xB6\xC3\x9F...");
  for (const char* ascii : {"ABCDEFGH", "AB", ""})
    for (int width : {0, 2, 5, 9})
      for (int ellipsis : {0, 1})
        for (int pad : {0, 1, 2})
          EXPECT_EQ(FitTextToColumns(textCtx, ascii, width, ellipsis, pad),
                    FitTextToWidth(textCtx, ascii, width, ellipsis, pad))
              << ascii << " " << width;
  EXPECT_EQ(ShortenTextMiddle(textCtx, 1, name, 6, 2, 2, 0), "Gr.. \xC3\xA9");
  EXPECT_EQ(ShortenTextMiddle(textCtx, 0, name, 6, 0, 2, 0), "Gr\xC3\xB6\xC3\x9F..");
  EXPECT_EQ(ShortenTextMiddle(textCtx, 1, name, 9, 2, 2, 0), name);
}

TEST(GetWordWrappedLine, BreaksAtBlanksWithinTheWidth) {
  const char* text = "the quick brown fox";
  std::string out = "untouched";
  int count = 0;
  GetWordWrappedLine(textCtx, 1, 10, text, out, &count);
  EXPECT_EQ(out, "the quick");
  EXPECT_EQ(count, 2);
  GetWordWrappedLine(textCtx, 2, 10, text, out);
  EXPECT_EQ(out, " brown fox");
  GetWordWrappedLine(textCtx, 5, 10, text, out);
  EXPECT_EQ(out, " brown fox"); // past the end the last line stays
  out = "untouched";
  // An empty text writes no line at all, so a caller that reuses its string keeps the old content.
  GetWordWrappedLine(textCtx, 1, 10, "", out);
  EXPECT_EQ(out, "untouched");
  // A word longer than the width is cut at the width.
  GetWordWrappedLine(textCtx, 1, 4, "ABCDEFGHIJ", out, &count);
  EXPECT_EQ(out, "ABCD");
  EXPECT_EQ(count, 3);
  GetWordWrappedLine(textCtx, 3, 4, "ABCDEFGHIJ", out);
  EXPECT_EQ(out, "IJ");
}

TEST(StripCharacter, Modes) {
  // Mode 0 strips the front, 1 the end, 2 both and 3 every occurrence. Other modes, here 4 and -1,
  // return the text unchanged. The two tables go together by index.
  const char* expected[] = {"a b  ", "  a b", "a b", "ab", "  a b  ", "  a b  "};
  const int modes[] = {0, 1, 2, 3, 4, -1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(StripCharacter(textCtx, "  a b  ", ' ', modes[i]), expected[i]) << modes[i];
}

TEST(TextSearch, FindCompareCount) {
  // The last argument 1 makes the search case-sensitive. Positions count from 0, -1 means not
  // found, and an empty search text is found at 0.
  EXPECT_EQ(FindText(textCtx, "Hello World", "world", 0), 6);
  EXPECT_EQ(FindText(textCtx, "Hello World", "world", 1), -1);
  EXPECT_EQ(FindText(textCtx, "Hello", "", 0), 0);
  EXPECT_EQ(FindText(textCtx, "He", "Hello", 0), -1);
  // The result is 0 for a match, as with strcmp, and case is ignored. An empty ending counts as
  // different, and so does one longer than the text.
  EXPECT_EQ(CompareTextEnd("bank.E4B", ".e4b"), 0);
  EXPECT_EQ(CompareTextEnd("bank.E4B", ".e3b"), 1);
  EXPECT_EQ(CompareTextEnd("bank", ""), 1);
  EXPECT_EQ(CompareTextEnd("ab", "xab"), 1);
  // A null text has no lines but an empty one has one; each newline adds another, even with
  // nothing after it.
  EXPECT_EQ(CountTextLines(textCtx, nullptr), 0);
  EXPECT_EQ(CountTextLines(textCtx, ""), 1);
  EXPECT_EQ(CountTextLines(textCtx, "\n"), 2);
  EXPECT_EQ(CountTextLines(textCtx, "a\nb"), 2);
  EXPECT_EQ(IsRelativePath(""), 1);
  EXPECT_EQ(IsRelativePath("Images\\a.img"), 1);
  EXPECT_EQ(IsRelativePath("C:\\a"), 0);
}

TEST(MatchStereoPairNames, Cases) {
  struct Case {
    const char *a, *b;
    int paired;
    const char *baseA, *baseB;
  };
  // The side mark may stand at either end, in brackets or after a separator, and the two names may
  // come in either order. Mark, separator and trailing blanks are removed from the base names.
  // Without a pair both names come back unchanged, as with "_l" and "_r", where no base would
  // remain, or "Pia_L" and "Pib_R", whose bases differ.
  const Case cases[] = {
      {"Piano_L", "Piano_R", 1, "Piano", "Piano"},     {"L Piano", "R Piano", 1, "Piano", "Piano"},
      {"Piano_R", "Piano_L", 1, "Piano", "Piano"},     {"Piano_X", "Piano_L", 0, "Piano_X", "Piano_L"},
      {"Piano_L", "Piano_X", 0, "Piano_L", "Piano_X"}, {"Bass(l)  ", "Bass(r)", 1, "Bass", "Bass"},
      {"Pad_(L)", "Pad_(R)", 1, "Pad", "Pad"},         {"Pad l", "Pad r", 1, "Pad", "Pad"},
      {"l_Str", "r_Str", 1, "Str", "Str"},             {"_l", "_r", 0, "_l", "_r"},
      {"Piano_L", "Piano__R", 0, "Piano_L", "Piano__R"}, {"Pia_L", "Pib_R", 0, "Pia_L", "Pib_R"},
  };
  for (const Case& c : cases) {
    std::string a, b;
    int paired = -1;
    MatchStereoPairNames(textCtx, c.a, c.b, a, b, &paired);
    EXPECT_EQ(paired, c.paired) << c.a << "/" << c.b;
    EXPECT_EQ(a, c.baseA);
    EXPECT_EQ(b, c.baseB);
  }
}

TEST(GetIndefiniteArticle, Cases) {
  // The first letter alone does not decide: "HD" takes "an" and "Hard" takes "a". An empty word
  // gets "a".
  const std::pair<const char*, const char*> cases[] = {
      {"Emax", "an"}, {"HD", "an"}, {"Hard", "a"}, {"SP12", "a"}, {"SF2", "an"},
      {"X", "an"},    {"MY", "a"},  {"bank", "a"}, {"", "a"},     {"image", "an"}};
  for (const auto& c : cases) EXPECT_EQ(GetIndefiniteArticle(textCtx, c.first, 0), c.second) << c.first;
  EXPECT_EQ(GetIndefiniteArticle(textCtx, "HD", 1), "AN");
  EXPECT_EQ(GetIndefiniteArticle(textCtx, "Hard", 1), "A");
}

TEST(Extensions, LastDotOfTheWholeText) {
  int n = -1;
  EXPECT_EQ(GetExtensionLength("a.b.wav"), 4);
  EXPECT_EQ(GetExtensionLength("name"), 0);
  EXPECT_EQ(CopyFileExtension(textCtx, "a.b.wav", &n), ".wav");
  EXPECT_EQ(n, 4);
  // The dot is looked for in the whole text, folders included, so "dir.x\name" loses the 7
  // characters of ".x\name". Split off the folder first where its name may hold a dot. The length
  // counts the dot itself.
  EXPECT_EQ(CopyNameWithoutExtension(textCtx, "dir.x\\name", &n), "dir");
  EXPECT_EQ(n, 7);
  EXPECT_EQ(CopyNameWithoutExtension(textCtx, "name", &n), "name");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(UpperCaseCopy("abc_1z"), "ABC_1Z");
}

TEST(CharacterClasses, PathAndFileNameCharacters) {
  for (unsigned char c : std::string_view("><\"/?*|"))
    EXPECT_EQ(IsValidPathChar(textCtx, c), 0) << c;
  EXPECT_EQ(IsValidPathChar(textCtx, ':'), 1);
  EXPECT_EQ(IsValidPathChar(textCtx, '\\'), 1);
  // Colon and backslash separate the parts of a path, so they are valid there but not in a single
  // name.
  EXPECT_EQ(IsValidFileNameChar(textCtx, ':'), 0);
  EXPECT_EQ(IsValidFileNameChar(textCtx, '\\'), 0);
  EXPECT_EQ(IsValidFileNameChar(textCtx, 'a'), 1);
  EXPECT_EQ(IsValidPathChar(textCtx, 31), 0);
  EXPECT_EQ(IsValidPathChar(textCtx, 127), 0);
  EXPECT_EQ(IsValidPathChar(textCtx, 200), 0);
  EXPECT_EQ(IsValidPathText(textCtx, ""), 1);
  EXPECT_EQ(IsValidPathText(textCtx, "C:\\a b"), 1);
  EXPECT_EQ(IsValidPathText(textCtx, "a?"), 0);
  // A path of host names may hold their bytes from 128 up; nothing else changes.
  EXPECT_EQ(IsValidPathText(textCtx, "C:\\\xC3\x9C"), 0);
  EXPECT_EQ(IsValidHostPathText(textCtx, "C:\\\xC3\x9C"), 1);
  EXPECT_EQ(IsValidHostPathText(textCtx, "C:\\\xC3\x9C?"), 0);
  EXPECT_EQ(IsValidHostPathText(textCtx, "C:\\a\x7F"), 0);
  EXPECT_EQ(IsPrintableAscii(126), 1);
  EXPECT_EQ(IsPrintableAscii(127), 0);
  // The flag 1 admits codes above 127, yet 255 is still refused.
  EXPECT_EQ(IsPrintableChar(textCtx, 1, 200), 1);
  EXPECT_EQ(IsPrintableChar(textCtx, 1, 255), 0);
  EXPECT_EQ(IsPrintableChar(textCtx, 0, 200), 0);
}

TEST(PrintableTexts, ReplacementAndTrailingUnderscores) {
  // Each unprintable character becomes an underscore, giving "a_b__", and then the underscores at
  // the end go, the text's own one included.
  EXPECT_EQ(ReplaceNonPrintable("a\tb\x01_"), "a_b");
  // MakePrintableText also drops the replacement at the end of "ab\x01", but a text that ends in
  // its own underscore keeps it, together with the replacement before it.
  EXPECT_EQ(MakePrintableText(textCtx, 0, 1, "ab\x01"), "AB");
  EXPECT_EQ(MakePrintableText(textCtx, 0, 0, "a_\x01_"), "a___");
  EXPECT_EQ(MakePrintableText(textCtx, 0, 0, "a_"), "a_");
  EXPECT_EQ(MakePrintableText(textCtx, 1, 0, "a\xe9"), "a\xe9");
}

TEST(MakeSafeFileName, Cases) {
  struct Case {
    int upper, trim;
    const char *text, *expected;
  };
  // A bare device name loses its last character to an underscore, since Windows reserves it: "con"
  // becomes "co_". "COM0" and "nul.txt" pass unchanged. A bad character becomes an underscore
  // inside the name but vanishes at the end, so "?" leaves nothing. Trim modes 0 to 3 strip blanks
  // at the front, the end, both or everywhere, and 4 strips none; unlike in StripCharacter, an
  // unknown mode such as 9 still strips.
  const Case cases[] = {
      {0, 4, "con", "co_"},       {0, 4, "a?b", "a_b"},   {0, 4, "ab?", "ab"},
      {0, 4, "a_", "a_"},         {1, 4, "lpt1", "LPT_"}, {0, 4, "COM0", "COM0"},
      {0, 4, "nul.txt", "nul.txt"}, {0, 4, " a b ", " a b "}, {0, 2, " a b ", "a b"},
      {0, 0, " a ", "a "},        {0, 1, " a ", " a"},    {0, 3, " a b ", "ab"},
      {0, 9, " a ", "a"},         {1, 2, "my:bank", "MY_BANK"}, {0, 4, "", ""},
      {0, 4, "?", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeSafeFileNameEx(textCtx, c.upper, c.trim, c.text), c.expected) << c.text << " " << c.trim;
  // With its blank kept, " con" is no device name. The trimmed variant strips first and checks
  // afterwards, so it does find "con".
  EXPECT_EQ(MakeSafeFileName(textCtx, 0, " con"), " con");
  EXPECT_EQ(MakeSafeFileNameTrimmed(textCtx, 0, " con "), "co_");
}

TEST(Numbers, ZeroPaddedAndSizes) {
  EXPECT_EQ(FormatZeroPaddedNumber(textCtx, 7, 3), "007");
  // The width is a minimum; longer numbers are not cut.
  EXPECT_EQ(FormatZeroPaddedNumber(textCtx, 12345, 3), "12345");
  struct SizeCase {
    int force, use64;
    std::uint32_t high, low;
    std::int32_t size;
    const char* expected;
  };
  // Sizes round up to the next whole unit, so 1025 bytes are 2 KB. The force flag shows small
  // sizes in KB as well. With use64 the size comes from high and low: 1 and 0x40000000 are 4 GB +
  // 1 GB, or 5 GB. A negative size counts as 0.
  const SizeCase sizes[] = {
      {0, 0, 0, 0, 1024, "1 KB"},       {0, 0, 0, 0, 1025, "2 KB"},
      {0, 0, 0, 0, 1023, "1023 Bytes"}, {1, 0, 0, 0, 1023, "1 KB"},
      {1, 0, 0, 0, 0, "0 KB"},          {0, 0, 0, 0, -5, "0 Bytes"},
      {0, 1, 1, 0x40000000, 0, "5 GB"}, {0, 0, 0, 0, 1048577, "2 MB"},
      {0, 1, 256, 0, 0, "1 TB"},        {1, 0, 0, 0, 1048576, "1 MB"},
  };
  for (const SizeCase& c : sizes)
    EXPECT_EQ(FormatSizeText(textCtx, c.force, c.use64, c.high, c.low, c.size), c.expected) << c.size;
  // This form rounds down instead and always fills four characters. Bytes are shown up to 9999,
  // then KB below 100 KB, so 102400 already moves on to MB and reads "0 MB".
  const std::pair<std::uint32_t, const char*> shorts[] = {
      {9999, "9999"}, {5, "   5"},   {42, "  42"},  {123, " 123"},       {10000, "9 KB"},
      {101376, "99KB"}, {102400, "0 MB"}, {10485760, "10MB"}, {4294967295u, "3 GB"}};
  for (const auto& c : shorts) {
    EXPECT_EQ(FormatSizeShort(c.first), c.second) << c.first;
    EXPECT_EQ(FormatSizeShort(c.first).size(), 4u);
  }
}

TEST(ParseDecimalText, StrictAndLoose) {
  struct Case {
    const char* text;
    int strict, ok, integer, fraction;
  };
  // The fraction is read as a whole number without its place value, so "1.05" and "1.5x" both give
  // 5. Loose parsing skips what is not a digit: "V3.1" is 3 and 1, and "1.2.3" gives 1 and 23.
  // Strict parsing needs digits on both sides of the dot and takes the ones next to it, so "1x2.5"
  // gives 2 and 5. Too large a number stops at INT_MAX.
  const Case cases[] = {
      {"1.05", 0, 1, 1, 5}, {"V3.1", 0, 1, 3, 1}, {"12", 0, 1, 12, 0}, {"12.", 0, 1, 12, 0},
      {"", 0, 0, -1, -1},   {".5", 0, 1, 5, 0},   {"1.2.3", 0, 1, 1, 23},
      {"12", 1, 0, -1, -1}, {"12.", 1, 0, -1, -1}, {"x1.5", 1, 1, 1, 5}, {"1x2.5", 1, 1, 2, 5},
      {"1.5x", 1, 1, 1, 5}, {"99999999999.1", 0, 1, INT_MAX, 1},
  };
  for (const Case& c : cases) {
    // On failure only ok is set to 0; integer and fraction keep their -1.
    DecimalNumber number{.ok = -1, .integer = -1, .fraction = -1};
    ParseDecimalText(textCtx, c.text, c.strict, number);
    EXPECT_EQ(number.ok, c.ok) << c.text;
    EXPECT_EQ(number.integer, c.integer) << c.text;
    EXPECT_EQ(number.fraction, c.fraction) << c.text;
  }
}

TEST(ParseHexText, DigitsAndFailure) {
  std::uint32_t v = 7;
  EXPECT_TRUE(ParseHexText(textCtx, "ff", &v).ok());
  EXPECT_EQ(v, 255u);
  EXPECT_TRUE(ParseHexText(textCtx, "", &v).ok());
  EXPECT_EQ(v, 0u);
  v = 7;
  // A bad digit anywhere fails the whole text, and the output keeps its earlier value. An empty
  // text, by contrast, is a valid 0.
  const ResultRecord r = ParseHexText(textCtx, "1G", &v);
  EXPECT_EQ(r.code, 1155);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "The input value 1G is not hexadecimal");
  EXPECT_EQ(v, 7u);
  EXPECT_TRUE(ParseHexText(textCtx, "FFFFFFFF1", &v).ok()); // wraps in 32 bits
  EXPECT_EQ(v, 0xFFFFFFF1u);
}

TEST(Rounding, NearestDecimalsAndDecibels) {
  // RoundToNearest takes 2.5 to 2, while RoundToDecimals below takes it to 3, so the two cannot
  // replace each other. Values beyond the int range stop at its limit.
  const std::pair<double, int> nearest[] = {{2.5, 2}, {-2.5, -2}, {-2.7, -3}, {2.51, 3}, {0.2, 0}, {1e20, INT_MAX}};
  for (const auto& c : nearest) EXPECT_EQ(RoundToNearest(c.first), c.second) << c.first;
  EXPECT_DOUBLE_EQ(RoundToDecimals(2.5, 0), 3.0);
  EXPECT_DOUBLE_EQ(RoundToDecimals(-2.5, 0), -3.0);
  EXPECT_DOUBLE_EQ(RoundToDecimals(1.234, 2), 1.23);
  EXPECT_DOUBLE_EQ(LogBase(8, 2), 3.0);
  EXPECT_EQ(PercentToDecibels(textCtx, 100), 0);
  EXPECT_EQ(PercentToDecibels(textCtx, 10), 20);
  EXPECT_EQ(PercentToDecibels(textCtx, 1), 40);
  // Percentages are held to 1..100 before the logarithm, which has no value at zero or below. That
  // bounds the attenuation to 0..40 dB: 50 percent gives 20 * log10(2), about 6.02, rounded to 6.
  EXPECT_EQ(PercentToDecibels(textCtx, -3), 40);
  EXPECT_EQ(PercentToDecibels(textCtx, 500), 0);
  EXPECT_EQ(PercentToDecibels(textCtx, 50), 6);
  EXPECT_EQ(DecibelsToPercent(textCtx, 0), 100);
  EXPECT_EQ(DecibelsToPercent(textCtx, 20), 10);
  EXPECT_EQ(DecibelsToPercent(textCtx, 6), 50);
  EXPECT_EQ(DecibelsToPercent(textCtx, 40), 1);
  // The way back has the same floor: 90 dB still gives 1 percent, not 0.
  EXPECT_EQ(DecibelsToPercent(textCtx, 90), 1);
  EXPECT_EQ(DecibelsToPercent(textCtx, -5), 100);
}

TEST(Endian, RoundTrips) {
  std::uint8_t b[8] = {};
  PutLe32(b, 0x12345678u);
  EXPECT_EQ(b[0], 0x78);
  EXPECT_EQ(b[3], 0x12);
  EXPECT_EQ(GetLe32(b), 0x12345678u);
  PutLe16(b, 513);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 2);
  // Only the low 16 bits are stored. The same two bytes then read as 65535 unsigned or -1 signed,
  // so the choice of getter decides the sign.
  PutLe16(b, static_cast<std::uint32_t>(-1));
  EXPECT_EQ(GetLe16(b), 65535u);
  EXPECT_EQ(GetLeI16(b), -1);
  PutLe16(b, 32767);
  EXPECT_EQ(GetLeI16(b), 32767);
  PutLe16(b, 32768);
  EXPECT_EQ(GetLeI16(b), -32768);
  EXPECT_EQ(InvertByteBits(0x0F), 0xF0);
  PutLe16(b, 0xBEEF);
  EXPECT_EQ(GetLe16(b), 0xBEEF);
  PutLe32(b, 0xCAFEBABEu);
  EXPECT_EQ(GetLe32(b), 0xCAFEBABEu);
  // This write fills the whole 8-byte buffer; the narrower ones replace only its first bytes.
  PutLe64(b, 0x0123456789ABCDEFull);
  EXPECT_EQ(b[0], 0xEF);
  EXPECT_EQ(b[7], 0x01);
  EXPECT_EQ(GetLe64(b), 0x0123456789ABCDEFull);
  PutBe32(b, 0x89ABCDEFu);
  EXPECT_EQ(b[0], 0x89);
  // Big-endian order puts the high half first, so a 16-bit read at the same address gives 0x89AB.
  EXPECT_EQ(GetBe16(b), 0x89AB);
  EXPECT_EQ(GetBe32(b), 0x89ABCDEFu);
  PutBe24(b, 0x123456);
  EXPECT_EQ(GetBe24(b), 0x123456u);
  EXPECT_EQ(b[2], 0x56);
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

TEST(EndianNames, TextUtilityNamesPackLikeTheHelpers) {
  std::uint8_t a[4] = {}, b[4] = {};
  // The Store functions take the value first and the buffer second, the reverse of the Put
  // helpers. Comparing raw bytes shows that both families lay out the same number alike, which a
  // round trip within one family would not.
  StoreI32LE(-2, a);
  PutLe32(b, static_cast<std::uint32_t>(-2));
  EXPECT_EQ(0, std::memcmp(a, b, 4));
  EXPECT_EQ(LoadU32LE(a), 0xFFFFFFFEu);
  EXPECT_EQ(LoadU32LEAlt(a), 0xFFFFFFFEu);
  StoreU16LE(0x1234, a);
  EXPECT_EQ(a[0], 0x34);
  EXPECT_EQ(LoadU16LE(a), 0x1234);
  StoreI16LE(-3, a);
  EXPECT_EQ(LoadI16LE(a), -3);
  StoreU32LE(0x01020304u, a);
  EXPECT_EQ(a[3], 0x01);
}

} // namespace
} // namespace qorv
