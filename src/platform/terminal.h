// The real console: a terminal in raw mode on its alternate screen, showing
// the window of a ConsoleModel. Drawing is deferred: changes reach the terminal
// when the program reads a key or sleeps (and now and then during long work).
#pragma once

#include <string>
#include <vector>

#include "platform/base.h"
#include "platform/console.h"
#include "platform/keyboard.h"

namespace qorv::plat {

// Takes over the terminal: raw keyboard (no ICANON, ECHO, ISIG, IEXTEN,
// IXON, ICRNL), alternate screen, a buffer of the terminal's size (80 x 25
// when it reports none, at least 80 x 25 in any case) whose window is the
// terminal. FALSE with 6 when the standard output is no
// terminal; the console calls then fail with 6 too. Restored by
// StopTerminalConsole, at exit, and on SIGTERM, SIGHUP and fatal signals.
BOOL StartTerminalConsole();
void StopTerminalConsole(); // idempotent
bool TerminalConsoleActive();

// The keyboard that serves when no script is installed: the standard input.
KeySource& TerminalKeySource();

// The terminal size as the buffer takes it: 80 x 25 for a zero report.
Coord TerminalSizeOrDefault(int columns, int rows);
// The buffer of a terminal of that size: at least 80 x 25, so that a screen
// is kept whole in it however small the terminal is; the window shows what
// fits, and all of it again once the terminal is large enough.
Coord TerminalBufferSize(Coord terminal);
// The request that asks a terminal to take a size (CSI 8 ; rows ; columns t).
std::string WindowSizeRequest(int columns, int rows);

// Turns a model's window into terminal output: cursor moves and UTF-8 for the
// cells that differ from what the terminal shows, then the cursor. Keeps its
// own copy of the terminal's screen; needs no terminal itself.
class TerminalRenderer {
public:
  TerminalRenderer(int columns = 80, int rows = 25);
  // A new terminal size; the next render repaints everything.
  void Resize(int columns, int rows);
  // The next render clears the terminal and repaints everything.
  void Invalidate() { full_ = true; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  std::string Render(const ConsoleModel& model);

private:
  int columns_;
  int rows_;
  std::vector<ConsoleCell> shown_;
  bool full_ = true;
  int cursorX_ = -1; // where the terminal's cursor is; -1 unknown
  int cursorY_ = -1;
  int cursorState_ = -1; // -1 unknown, 0 hidden, 1 shown
};

// Bytes of a file descriptor with a time limit per byte (poll). A signal
// during the wait calls `onInterrupt` and the wait goes on.
class FdByteSource : public ByteSource {
public:
  explicit FdByteSource(int fd, void (*onInterrupt)() = nullptr);
  int Next(int timeoutMs) override;

private:
  int fd_;
  void (*onInterrupt_)();
  unsigned char buffer_[256];
  int length_ = 0;
  int position_ = 0;
  bool ended_ = false;
};

// Keys from a file descriptor: draws pending output before every read; the
// end of the input restores the terminal, says so on stderr and ends the
// process with status 3.
class FdKeySource : public KeySource {
public:
  FdKeySource(int fd, BYTE erase, bool lineFeedIsEnter);
  int ReadKeyByte() override;
  bool IsKeyWaiting() override;
  // A keyboard's keys typed ahead; keys from a pipe or file are a script and stay.
  bool DiscardTypedAhead() override;

private:
  FdByteSource bytes_;
  KeyDecoder decoder_;
  bool script_;
};

} // namespace qorv::plat
