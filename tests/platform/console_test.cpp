/*
 * Drives the console calls against an in-memory screen and compares the cells, cursor, window and
 * error codes that result. Constructing a VirtualConsole makes it the device behind the console
 * functions, so it has to exist before the first call of a test. Text goes in through
 * ConsoleWrite, ConsolePrintf or the cell calls and is read back from the same object, which also
 * counts calls and cell writes and can make a chosen call fail. The last test needs no console and
 * checks the code page 437 tables alone.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/testing/virtual_console.h"

namespace qorv::plat {
namespace {

using testing::VirtualConsole;

HANDLE Out() { return GetStdHandle(STD_OUTPUT_HANDLE); }

// Writing the 80th character moves the cursor to column 0 of row 1 at once, without waiting for
// another character. The line feed then goes on from there to row 2, which is why row 1 stays
// blank.
TEST(ConsoleModel, FullRowThenLineFeedLeavesABlankLine) {
  VirtualConsole vc(80, 25);
  ConsolePrintf("%s\n%s", std::string(80, 'x').c_str(), "next");
  EXPECT_EQ(vc.Text(0), std::string(80, 'x'));
  EXPECT_EQ(vc.Text(1), "");
  EXPECT_EQ(vc.Text(2), "next");
  EXPECT_EQ(vc.model().Cursor().X, 4);
  EXPECT_EQ(vc.model().Cursor().Y, 2);
}

// A tab moves to the next multiple of 8: after "a" it goes from column 1 to 8, and after eight
// characters from 8 to 16. Carriage return and backspace move the cursor without erasing, so
// "abc\b\bX" replaces just the b; backspace in column 0 stays there, and the bell takes no cell.
TEST(ConsoleModel, TeletypeControlCharacters) {
  struct Case {
    const char* text;
    const char* row0;
    int cursorX, cursorY;
  } cases[] = {
      {"a\tb", "a       b", 9, 0},
      {"12345678\tX", "12345678        X", 17, 0},
      {"abc\rX", "Xbc", 1, 0},
      {"abc\b\bX", "aXc", 2, 0},
      {"\bA", "A", 1, 0},
      {"bell\a!", "bell!", 5, 0},
      {"\x01\xdb", "\x01\xdb", 2, 0}, // glyphs, not controls
  };
  for (const Case& c : cases) {
    VirtualConsole vc(80, 25);
    ConsoleWrite(c.text);
    EXPECT_EQ(vc.Text(0), c.row0) << c.text;
    EXPECT_EQ(vc.model().Cursor().X, c.cursorX) << c.text;
    EXPECT_EQ(vc.model().Cursor().Y, c.cursorY) << c.text;
  }
}

// A UTF-8 sequence (a host name's character) takes one cell; the cell reads
// back as its code-page byte, or '?' without one, and shows as the character.
TEST(ConsoleModel, AUtf8CharacterTakesOneCell) {
  VirtualConsole vc(20, 3);
  ConsoleWrite("Fl\xC3\xBCgel \xE2\x80\x93 \xDB|");
  // The eleven cells are six for the first word, then a blank, the dash, a blank, the block and
  // the bar. The byte DB followed by a bar is no UTF-8 sequence, so it is taken as a code-page
  // byte and shown as a full block.
  EXPECT_EQ(vc.model().Cursor().X, 11);
  EXPECT_EQ(vc.Text(0), "Fl\x81gel ? \xDB|");
  EXPECT_EQ(vc.Shown(0), "Fl\xC3\xBCgel \xE2\x80\x93 \xE2\x96\x88|");
  // The cell calls keep the character; the A call writes bytes as they are.
  const std::vector<ConsoleCell> cells = TextToConsoleCells("\xC3\xA9t\xC3\xA9");
  // Five bytes make three cells, since each accented letter is a two-byte sequence.
  ASSERT_EQ(cells.size(), 3u);
  DWORD written = 0;
  ASSERT_EQ(WriteConsoleOutputCells(GetStdHandle(STD_OUTPUT_HANDLE), cells.data(), 3, Coord{0, 1}, &written), TRUE);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(vc.Shown(1), "\xC3\xA9t\xC3\xA9");
  std::vector<ConsoleCell> back(3, 0);
  DWORD read = 0;
  ASSERT_EQ(ReadConsoleOutputCells(GetStdHandle(STD_OUTPUT_HANDLE), back.data(), 3, Coord{0, 1}, &read), TRUE);
  EXPECT_EQ(back, cells);
  // Just the three cells of the cell call are counted; the text written by ConsoleWrite before it
  // is not.
  EXPECT_EQ(vc.CellWrites(), 3);
}

// From column 17 the next tab stop would be 24, past the 20 columns, so the tab fills the three
// cells left and X starts the next row. Row is used here because it keeps the trailing blanks that
// Text drops.
TEST(ConsoleModel, TabAtTheRowEndWraps) {
  VirtualConsole vc(20, 3);
  ConsoleWrite(std::string(17, '-') + "\tX");
  EXPECT_EQ(vc.Row(0), std::string(17, '-') + "   ");
  EXPECT_EQ(vc.Text(1), "X");
}

TEST(ConsoleModel, ScrollsPastTheLastRow) {
  VirtualConsole vc(10, 3);
  ConsoleWrite("1\n2\n3\n4");
  EXPECT_EQ(vc.Lines(), (std::vector<std::string>{"2", "3", "4"}));
  EXPECT_EQ(vc.model().Cursor().Y, 2);
  // Filling the last cell of the last row scrolls at once.
  ConsoleClear();
  ConsoleWrite("aaaaaaaaaa"
               "bbbbbbbbbb"
               "cccccccccc");
  // The three literals join into one string of 30 characters, exactly the 3 rows of 10. The last
  // character therefore pushes the row of a's out and leaves an empty bottom row with the cursor
  // at its start.
  EXPECT_EQ(vc.Lines(), (std::vector<std::string>{"bbbbbbbbbb", "cccccccccc", ""}));
  EXPECT_EQ(vc.model().Cursor().X, 0);
  EXPECT_EQ(vc.model().Cursor().Y, 2);
}

TEST(ConsoleModel, ClearBlanksAndHomes) {
  VirtualConsole vc(10, 40, 10, 5);
  ConsoleWrite(std::string(30, '\n') + "end");
  // The window is 5 rows high and follows the cursor: with the cursor on row 30 it covers rows 26
  // to 30.
  EXPECT_EQ(vc.model().Window().Top, 26);
  ASSERT_TRUE(ConsoleClear());
  EXPECT_EQ(vc.Text(30), "");
  EXPECT_EQ(vc.model().Cursor().Y, 0);
  EXPECT_EQ(vc.model().Window().Top, 0);
  EXPECT_EQ(vc.model().Window().Bottom, 4);
}

TEST(ConsoleCalls, BufferInfoDescribesBufferWindowAndCursor) {
  VirtualConsole vc(80, 300, 80, 25);
  ASSERT_TRUE(SetConsoleCursorPosition(Out(), Coord{5, 7}));
  ConsoleScreenBufferInfo info;
  ASSERT_TRUE(GetConsoleScreenBufferInfo(Out(), &info));
  EXPECT_EQ(info.dwSize.X, 80);
  EXPECT_EQ(info.dwSize.Y, 300);
  EXPECT_EQ(info.dwCursorPosition.X, 5);
  EXPECT_EQ(info.dwCursorPosition.Y, 7);
  EXPECT_EQ(info.srWindow.Top, 0);
  // Window edges are inclusive, so 25 rows end at 24 and 80 columns at 79. The maximum window size
  // is bounded by the display, not by the 300 rows of the buffer.
  EXPECT_EQ(info.srWindow.Bottom, 24);
  EXPECT_EQ(info.srWindow.Right, 79);
  EXPECT_EQ(info.dwMaximumWindowSize.X, 80);
  EXPECT_EQ(info.dwMaximumWindowSize.Y, 25);
  EXPECT_EQ(info.wAttributes, 7);
}

// The buffer has 8 cells. A write from column 2 of row 0 finds 2 cells there and 4 in the next
// row, so 6 of 8 characters are stored and the call still succeeds with that count. The read from
// column 1 of the last row likewise returns 3 of the 16 requested.
TEST(ConsoleCalls, ReadAndWriteCellsRunOnAcrossRowsAndStopAtTheEnd) {
  VirtualConsole vc(4, 2);
  DWORD n = 99;
  ASSERT_TRUE(WriteConsoleOutputCharacterA(Out(), "abcdefgh", 8, Coord{2, 0}, &n));
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(vc.Row(0), "  ab");
  EXPECT_EQ(vc.Row(1), "cdef");
  EXPECT_EQ(vc.CellWrites(), 6);
  EXPECT_EQ(vc.model().Cursor().X, 0); // the cursor does not move
  char buf[16] = {};
  ASSERT_TRUE(ReadConsoleOutputCharacterA(Out(), buf, 16, Coord{1, 1}, &n));
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(std::string(buf, n), "def");
}

TEST(ConsoleCalls, FailuresOfEachCall) {
  VirtualConsole vc(80, 25);
  // The display is made larger than the buffer so that the window cases fail for the reason they
  // name: a window of 81 columns would fit a display of 100 but not the buffer of 80.
  vc.SetDisplaySize(100, 30);
  const HANDLE h = Out();
  char c = 'x';
  DWORD n = 0;
  struct Case {
    const char* what;
    std::function<BOOL()> call;
    DWORD error;
  } cases[] = {
      {"write right of the buffer",
       [&] {
         return WriteConsoleOutputCharacterA(h, &c, 1, Coord{80, 0}, &n);
       },
       87},
      {"write below the buffer",
       [&] {
         return WriteConsoleOutputCharacterA(h, &c, 1, Coord{0, 25}, &n);
       },
       87},
      {"write at a negative column",
       [&] {
         return WriteConsoleOutputCharacterA(h, &c, 1, Coord{-1, 0}, &n);
       },
       87},
      {"read below the buffer",
       [&] {
         return ReadConsoleOutputCharacterA(h, &c, 1, Coord{0, 25}, &n);
       },
       87},
      {"cursor size 0",
       [&] {
         ConsoleCursorInfo i{0, TRUE};
         return SetConsoleCursorInfo(h, &i);
       },
       87},
      {"cursor size 101",
       [&] {
         ConsoleCursorInfo i{101, TRUE};
         return SetConsoleCursorInfo(h, &i);
       },
       87},
      {"cursor outside",
       [&] {
         return SetConsoleCursorPosition(h, Coord{0, 25});
       },
       87},
      {"buffer narrower than the window",
       [&] {
         return SetConsoleScreenBufferSize(h, Coord{79, 25});
       },
       87},
      {"buffer lower than the window",
       [&] {
         return SetConsoleScreenBufferSize(h, Coord{80, 24});
       },
       87},
      {"window outside the buffer",
       [&] {
         SmallRect r{0, 0, 80, 24};
         return SetConsoleWindowInfo(h, TRUE, &r);
       },
       87},
      {"window inverted",
       [&] {
         SmallRect r{10, 0, 5, 24};
         return SetConsoleWindowInfo(h, TRUE, &r);
       },
       87},
      {"window at a negative row",
       [&] {
         // This rectangle has the right height of 25 rows, so its negative position is the one
         // thing wrong with it.
         SmallRect r{0, -1, 79, 23};
         return SetConsoleWindowInfo(h, TRUE, &r);
       },
       87},
      {"another handle",
       [&] {
         ConsoleCursorInfo i;
         return GetConsoleCursorInfo(12345, &i);
       },
       6},
  };
  for (const Case& t : cases) {
    // Clearing the last error first keeps a code left by the previous case from passing for this
    // one.
    SetLastError(0);
    EXPECT_EQ(t.call(), FALSE) << t.what;
    EXPECT_EQ(GetLastError(), t.error) << t.what;
  }
  // The limits themselves are fine, and the failures changed nothing.
  ConsoleCursorInfo one{1, FALSE}, hundred{100, TRUE}, got;
  EXPECT_TRUE(SetConsoleCursorInfo(h, &one));
  EXPECT_TRUE(SetConsoleCursorInfo(h, &hundred));
  ASSERT_TRUE(GetConsoleCursorInfo(h, &got));
  EXPECT_EQ(got.dwSize, 100u);
  EXPECT_EQ(got.bVisible, TRUE);
  EXPECT_EQ(vc.model().Width(), 80);
  EXPECT_EQ(vc.model().Window().Bottom, 24);
  EXPECT_EQ(vc.CellWrites(), 0);
}

// A window of 25 rows does not fit a display of 20 and the old window stays. Once the display
// follows requests, the same call succeeds.
TEST(ConsoleCalls, WindowLargerThanTheDisplayFailsUnlessTheDisplayFollows) {
  VirtualConsole vc(80, 300, 80, 20);
  const HANDLE h = Out();
  const SmallRect want{0, 0, 79, 24};
  EXPECT_FALSE(SetConsoleWindowInfo(h, TRUE, &want));
  EXPECT_EQ(GetLastError(), 87u);
  EXPECT_EQ(vc.model().Window().Bottom, 19);
  vc.SetDisplayFollowsRequests(true);
  ASSERT_TRUE(SetConsoleWindowInfo(h, TRUE, &want));
  EXPECT_EQ(vc.model().Window().Bottom, 24);
  // Relative coordinates move the window.
  const SmallRect down{0, 10, 0, 10};
  ASSERT_TRUE(SetConsoleWindowInfo(h, FALSE, &down));
  // With FALSE the rectangle holds offsets for each edge: 0 + 10 gives the top and 24 + 10 the
  // bottom, so the height is unchanged.
  EXPECT_EQ(vc.model().Window().Top, 10);
  EXPECT_EQ(vc.model().Window().Bottom, 34);
}

TEST(ConsoleCalls, BufferSizeKeepsContentAndMovesTheWindowInside) {
  VirtualConsole vc(80, 300, 80, 25);
  const HANDLE h = Out();
  ConsoleWrite("top line");
  ASSERT_TRUE(SetConsoleCursorPosition(h, Coord{0, 290}));
  EXPECT_EQ(vc.model().Window().Top, 266); // the window follows the cursor
  // The new buffer is as high as the window, so the window can only start at row 0, and the cursor
  // is brought from row 290 to the last row, 24.
  ASSERT_TRUE(SetConsoleScreenBufferSize(h, Coord{100, 25}));
  EXPECT_EQ(vc.model().Width(), 100);
  EXPECT_EQ(vc.Text(0), "top line");
  EXPECT_EQ(vc.model().Window().Top, 0);
  EXPECT_EQ(vc.model().Window().Bottom, 24);
  EXPECT_EQ(vc.model().Cursor().Y, 24);
}

TEST(ConsoleCalls, InjectedFailures) {
  VirtualConsole vc(80, 25);
  const HANDLE h = Out();
  // The third argument picks which call fails, counted from here: the third write gets error 31
  // and the fourth works again. The refused write leaves column 2 blank and adds nothing to
  // CellWrites, but Calls includes it.
  vc.FailCall(ConsoleCall::WriteOutputCharacter, 31, 3);
  DWORD n = 0;
  EXPECT_TRUE(WriteConsoleOutputCharacterA(h, "a", 1, Coord{0, 0}, &n));
  EXPECT_TRUE(WriteConsoleOutputCharacterA(h, "b", 1, Coord{1, 0}, &n));
  EXPECT_FALSE(WriteConsoleOutputCharacterA(h, "c", 1, Coord{2, 0}, &n));
  EXPECT_EQ(GetLastError(), 31u);
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(WriteConsoleOutputCharacterA(h, "d", 1, Coord{3, 0}, &n));
  EXPECT_EQ(vc.Text(0), "ab d");
  EXPECT_EQ(vc.CellWrites(), 3);
  EXPECT_EQ(vc.Calls(ConsoleCall::WriteOutputCharacter), 4);

  vc.FailCall(ConsoleCall::GetStdHandle, 6);
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 6u);
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), kConsoleOutputHandle);

  // times 0: every call from the nth on fails.
  vc.FailCall(ConsoleCall::GetScreenBufferInfo, 5, 2, 0);
  ConsoleScreenBufferInfo info;
  EXPECT_TRUE(GetConsoleScreenBufferInfo(h, &info));
  // The first call above passed because the failure was set to begin with the second; these three
  // fail until ClearFailures lifts it.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(GetConsoleScreenBufferInfo(h, &info));
  vc.ClearFailures();
  EXPECT_TRUE(GetConsoleScreenBufferInfo(h, &info));

  vc.FailCall(ConsoleCall::Clear, 31);
  EXPECT_FALSE(ConsoleClear());
  vc.FailCall(ConsoleCall::Write, 31);
  EXPECT_EQ(ConsolePrintf("%d", 5), -1);
  EXPECT_EQ(ConsolePrintf("%d", 5), 1);
}

TEST(ConsoleCalls, NoConsoleGivesHandleErrors) {
  {
    // The device is uninstalled before its scope ends, so its destructor runs with nothing
    // installed. The checks after the block rely on no console being current.
    VirtualConsole vc(80, 25);
    vc.Uninstall();
    EXPECT_FALSE(vc.Installed());
  }
  ASSERT_EQ(CurrentConsoleDevice(), nullptr);
  const HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
  // The handle is still given out without a console; it is the calls using it that fail with error
  // 6.
  EXPECT_EQ(h, kConsoleOutputHandle);
  ConsoleScreenBufferInfo info;
  SetLastError(0);
  EXPECT_FALSE(GetConsoleScreenBufferInfo(h, &info));
  EXPECT_EQ(GetLastError(), 6u);
  EXPECT_FALSE(ConsoleClear());
  EXPECT_EQ(GetLastError(), 6u);
  // Text still reaches the standard output.
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(ConsolePrintf("plain %s\n", "text"), 11);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "plain text\n");
}

TEST(ConsoleCalls, DumpShowsTheScreen) {
  VirtualConsole vc(20, 4);
  ConsoleWrite("Hello\n\nWorld");
  // Rows without text, here 1 and 3, are left out of the dump, so each printed row carries its
  // number.
  EXPECT_EQ(vc.Dump(), "console 20x4, cursor at column 5 row 2\n  0|Hello\n  2|World\n");
}

TEST(CodePage437, GlyphsAndUtf8) {
  EXPECT_EQ(Cp437ToUnicode(219), U'\u2588');
  EXPECT_EQ(Cp437ToUtf8(219), "\xe2\x96\x88");
  EXPECT_EQ(Cp437ToUtf8(0x82), "\xc3\xa9");
  EXPECT_EQ(Cp437ToUtf8('A'), "A");
  EXPECT_EQ(Cp437ToUtf8(0), " ");
  EXPECT_EQ(Cp437ToUnicode(0x01), U'\u263a');
  EXPECT_EQ(Cp437ToUnicode(0x7F), U'\u2302');
  // Each byte of the upper half must survive the trip to Unicode and back, which also shows that
  // no two of them share a character. The counter is an int because a BYTE could never exceed 0xFF
  // and the loop would not end.
  for (int c = 0x80; c <= 0xFF; ++c)
    EXPECT_EQ(UnicodeToCp437High(Cp437ToUnicode(static_cast<BYTE>(c))), c) << c;
  EXPECT_EQ(UnicodeToCp437High(U'\u20ac'), 0); // the euro sign has no byte
  // The reverse lookup covers the upper half alone, so 0 means "no such byte" even for a plain
  // letter.
  EXPECT_EQ(UnicodeToCp437High(U'A'), 0);
}

} // namespace
} // namespace qorv::plat
