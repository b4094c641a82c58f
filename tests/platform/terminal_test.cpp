#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/terminal.h"

namespace qorv::plat {
namespace {

const std::string kRepaint = "\x1b[?25l\x1b[0m\x1b[H\x1b[2J";

TEST(TerminalRenderer, FirstRenderRepaintsThenOnlyChangedCells) {
  ConsoleModel model(10, 3);
  TerminalRenderer r(10, 3);
  model.Write("AB");
  EXPECT_EQ(r.Render(model), kRepaint + "AB\x1b[?25h");
  EXPECT_EQ(r.Render(model), ""); // nothing changed

  model.SetCell(5, 1, 'X');
  model.SetCell(6, 1, 'Y');
  model.SetCell(2, 2, 219);
  model.SetCursorShape(25, false);
  EXPECT_EQ(r.Render(model), "\x1b[?25l\x1b[2;6HXY\x1b[3;3H\xe2\x96\x88");

  model.SetCursor(Coord{7, 0});
  model.SetCursorShape(25, true);
  EXPECT_EQ(r.Render(model), "\x1b[1;8H\x1b[?25h");
}

TEST(TerminalRenderer, AUnicodeCellIsDrawnAsItsCharacter) {
  ConsoleModel model(6, 1);
  model.SetCursorShape(25, false);
  TerminalRenderer r(6, 1);
  model.Write("\xC3\xBC\xE2\x80\x93x");
  EXPECT_EQ(r.Render(model), kRepaint + "\xC3\xBC\xE2\x80\x93x");
}

TEST(TerminalRenderer, BlankingACellRewritesIt) {
  ConsoleModel model(4, 1);
  TerminalRenderer r(4, 1);
  model.SetCursorShape(25, false);
  model.SetCell(1, 0, 'q');
  r.Render(model);
  model.SetCell(1, 0, ' ');
  EXPECT_EQ(r.Render(model), "\x1b[1;2H ");
}

TEST(TerminalRenderer, ShowsTheWindowAndBlanksBeyondIt) {
  // A buffer taller and narrower than the terminal: rows 3..5 are shown.
  ConsoleModel model(3, 6);
  model.SetCursorShape(25, false);
  for (int y = 0; y < 6; ++y) model.SetCell(0, y, static_cast<BYTE>('0' + y));
  model.SetWindow(SmallRect{0, 3, 2, 5});
  TerminalRenderer r(5, 3);
  EXPECT_EQ(r.Render(model), kRepaint + "3\x1b[2;1H4\x1b[3;1H5");
  // The cursor outside the window stays hidden.
  model.SetCursor(Coord{0, 0});
  model.SetCursorShape(25, true);
  EXPECT_EQ(r.Render(model), "");
}

TEST(TerminalRenderer, ResizeRepaintsEverything) {
  ConsoleModel model(4, 2);
  model.SetCursorShape(25, false);
  model.Write("ab");
  TerminalRenderer r(4, 2);
  r.Render(model);
  r.Resize(6, 2);
  EXPECT_EQ(r.Render(model), kRepaint + "ab");
}

TEST(TerminalRenderer, NeverReliesOnTheTerminalsWrapping) {
  ConsoleModel model(3, 2);
  model.SetCursorShape(25, false);
  model.Write("abcd");
  TerminalRenderer r(3, 2);
  EXPECT_EQ(r.Render(model), kRepaint + "abc\x1b[2;1Hd");
}

TEST(Terminal, SizesAndResizeRequest) {
  EXPECT_EQ(TerminalSizeOrDefault(0, 0).X, 80);
  EXPECT_EQ(TerminalSizeOrDefault(0, 0).Y, 25);
  EXPECT_EQ(TerminalSizeOrDefault(132, 50).X, 132);
  // A buffer keeps a whole screen of 80 x 25 when the terminal is smaller.
  const std::pair<Coord, Coord> buffers[] = {
      {{60, 20}, {80, 25}}, {{80, 24}, {80, 25}}, {{40, 50}, {80, 50}}, {{132, 50}, {132, 50}}};
  for (const auto& [terminal, buffer] : buffers) {
    EXPECT_EQ(TerminalBufferSize(terminal).X, buffer.X) << terminal.X << "x" << terminal.Y;
    EXPECT_EQ(TerminalBufferSize(terminal).Y, buffer.Y) << terminal.X << "x" << terminal.Y;
  }
  EXPECT_EQ(WindowSizeRequest(80, 25), "\x1b[8;25;80t");
}

TEST(Terminal, StartFailsWithoutATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int saved = dup(STDOUT_FILENO);
  dup2(fds[1], STDOUT_FILENO);
  SetLastError(0);
  const BOOL ok = StartTerminalConsole();
  const DWORD error = GetLastError();
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(fds[0]);
  close(fds[1]);
  EXPECT_EQ(ok, FALSE);
  EXPECT_EQ(error, 6u);
  EXPECT_FALSE(TerminalConsoleActive());
  ConsoleScreenBufferInfo info;
  EXPECT_FALSE(GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info));
  EXPECT_EQ(GetLastError(), 6u);
}

TEST(Terminal, KeysFromAPipeAndTheEndOfInput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string input = "\x1b[Bq\x7f\n";
  ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(fds[1]);
  FdKeySource keys(fds[0], 0x7F, true);
  EXPECT_TRUE(keys.IsKeyWaiting());
  EXPECT_EQ(keys.ReadKeyByte(), 0xE0);
  EXPECT_EQ(keys.ReadKeyByte(), 0x50);
  EXPECT_EQ(keys.ReadKeyByte(), 'q');
  EXPECT_EQ(keys.ReadKeyByte(), 8);
  EXPECT_EQ(keys.ReadKeyByte(), 13);
  testing::ThrowOnExit(true);
  ::testing::internal::CaptureStderr();
  int status = -1;
  try {
    keys.ReadKeyByte();
  } catch (const ProcessExit& e) {
    status = e.status;
  }
  const std::string message = ::testing::internal::GetCapturedStderr();
  testing::ThrowOnExit(false);
  close(fds[0]);
  EXPECT_EQ(status, 3);
  EXPECT_NE(message.find("keyboard input has ended"), std::string::npos);
}

TEST(Terminal, ByteSourceTimesOut) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  FdByteSource bytes(fds[0]);
  EXPECT_EQ(bytes.Next(0), ByteSource::kNoByte);
  EXPECT_EQ(bytes.Next(5), ByteSource::kNoByte);
  ASSERT_EQ(write(fds[1], "z", 1), 1);
  EXPECT_EQ(bytes.Next(5), 'z');
  close(fds[1]);
  EXPECT_EQ(bytes.Next(-1), ByteSource::kEndOfInput);
  close(fds[0]);
}

} // namespace
} // namespace qorv::plat
