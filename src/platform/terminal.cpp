/*
 * Shows a console model on a terminal through escape sequences and reads key bytes from a
 * descriptor. StartTerminalConsole saves the terminal's modes, switches to raw input and the
 * alternate screen, and installs the device and signal handlers; StopTerminalConsole withdraws the
 * device and restores the terminal. Console calls change the model, and Flush sends just the cells
 * that differ from what the renderer last sent. A window change only sets a flag in its handler,
 * which TakeResize acts on during a later ordinary call.
 */
#include "platform/terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <memory>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "base/format.h"
#include "platform/time.h"

namespace qorv::plat {

// ---- drawing and sizes, without a terminal ---------------------------

Coord TerminalSizeOrDefault(int columns, int rows) {
  // One missing side discards both: 0 by 50 gives 80 by 25, not 80 by 50.
  if (columns <= 0 || rows <= 0) return Coord{80, 25};
  return Coord{static_cast<SHORT>(std::min(columns, kMaxConsoleSide)),
               static_cast<SHORT>(std::min(rows, kMaxConsoleSide))};
}

// The buffer may be larger than the terminal: 60 by 40 gets a buffer of 80 by 40, seen through a
// window 60 columns wide.
Coord TerminalBufferSize(Coord terminal) {
  return Coord{std::max<SHORT>(terminal.X, 80), std::max<SHORT>(terminal.Y, 25)};
}

std::string WindowSizeRequest(int columns, int rows) {
  return Format("\x1b[8;%d;%dt", rows, columns);
}

TerminalRenderer::TerminalRenderer(int columns, int rows) { Resize(columns, rows); }

void TerminalRenderer::Resize(int columns, int rows) {
  columns_ = std::max(1, columns);
  rows_ = std::max(1, rows);
  shown_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), ' ');
  // Makes the next Render clear the terminal, which is what makes the blanks in shown_ true.
  full_ = true;
}

// Returns the output that brings the terminal from shown_ to the model's window. The cells are
// recorded as shown at once, so the caller must write the whole string: after a dropped one, later
// calls would skip cells the terminal never received.
std::string TerminalRenderer::Render(const ConsoleModel& model) {
  std::string out;
  if (full_) {
    out += "\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
    std::fill(shown_.begin(), shown_.end(), static_cast<ConsoleCell>(' '));
    cursorX_ = 0;
    cursorY_ = 0;
    // 0 means the cursor is hidden, as the sequence above leaves it, and 1 means it is visible.
    cursorState_ = 0;
    full_ = false;
  }
  auto moveTo = [&](int x, int y) {
    // Terminal positions count from 1 with the row first: x 4, y 2 becomes "\x1b[3;5H".
    // Neighbouring changed cells need no move, because the cursor has already advanced.
    if (x != cursorX_ || y != cursorY_) out += Format("\x1b[%d;%dH", y + 1, x + 1);
    cursorX_ = x;
    cursorY_ = y;
  };
  const SmallRect& w = model.Window();
  const int shownColumns = std::min(columns_, model.WindowWidth());
  const int shownRows = std::min(rows_, model.WindowHeight());
  for (int y = 0; y < rows_; ++y) {
    for (int x = 0; x < columns_; ++x) {
      // Cells beyond the window stay blank on the terminal.
      ConsoleCell want = ' ';
      if (x < shownColumns && y < shownRows) want = model.RawCell(w.Left + x, w.Top + y);
      if (want == 0) want = ' ';
      ConsoleCell& shown = shown_[static_cast<std::size_t>(y) * columns_ + x];
      if (shown == want) continue;
      // Hidden before the first changed cell, so that the cursor is not seen jumping about while
      // cells are drawn.
      if (cursorState_ != 0) {
        out += "\x1b[?25l";
        cursorState_ = 0;
      }
      moveTo(x, y);
      out += ConsoleCellToUtf8(want);
      shown = want;
      // Never trust the terminal's cursor after the last column.
      if (++cursorX_ >= columns_) cursorX_ = -1;
    }
  }
  const Coord c = model.Cursor();
  const int cx = c.X - w.Left;
  const int cy = c.Y - w.Top;
  // A cursor outside the visible part is hidden, not moved to the nearest edge.
  if (model.CursorVisible() && cx >= 0 && cy >= 0 && cx < shownColumns && cy < shownRows) {
    moveTo(cx, cy);
    if (cursorState_ != 1) {
      out += "\x1b[?25h";
      cursorState_ = 1;
    }
  } else if (cursorState_ != 0) {
    out += "\x1b[?25l";
    cursorState_ = 0;
  }
  return out;
}

// ---- file descriptor input ----------------------------------------------

namespace {
std::int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
} // namespace

FdByteSource::FdByteSource(int fd, void (*onInterrupt)()) : fd_(fd), onInterrupt_(onInterrupt) {}

// Buffered bytes are served before any wait. A negative timeout waits without limit, 0 only looks,
// and kNoByte means the time ran out. Once ended_ is set, each later call answers kEndOfInput
// without touching the descriptor.
int FdByteSource::Next(int timeoutMs) {
  if (position_ < length_) return buffer_[position_++];
  if (ended_) return kEndOfInput;
  // Fixed once, so that interruptions do not lengthen the wait: with 500 ms asked for and a signal
  // after 200, the next poll gets about 300.
  const std::int64_t deadline = MonotonicMs() + std::max(0, timeoutMs);
  for (;;) {
    int wait = -1;
    if (timeoutMs >= 0)
      wait = static_cast<int>(std::max<std::int64_t>(0, deadline - MonotonicMs()));
    // A signal noted before the wait began would not interrupt it: the
    // wake descriptor stays readable until it is looked at.
    pollfd p[2] = {{fd_, POLLIN, 0}, {InterruptWakeDescriptor(), POLLIN, 0}};
    const int r = poll(p, p[1].fd >= 0 ? 2 : 1, wait);
    if (r < 0) {
      if (errno == EINTR) {
        if (onInterrupt_ != nullptr) onInterrupt_();
        continue;
      }
      ended_ = true;
      return kEndOfInput;
    }
    if (r == 0) return kNoByte;
    if (p[1].fd >= 0 && (p[1].revents & POLLIN) != 0) {
      // Left undrained, the descriptor would make each following poll return at once.
      DrainInterruptWake();
      if (onInterrupt_ != nullptr) onInterrupt_();
      // Only the wake descriptor was ready; a read now could block beyond the timeout.
      if (p[0].revents == 0) continue;
    }
    const ssize_t n = read(fd_, buffer_, sizeof buffer_);
    if (n > 0) {
      length_ = static_cast<int>(n);
      // Byte 0 is returned now; the others wait for later calls, so a key that arrives as several
      // bytes needs one read.
      position_ = 1;
      return buffer_[0];
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      if (errno == EINTR && onInterrupt_ != nullptr) onInterrupt_();
      continue;
    }
    // End of file, or the terminal has gone (EIO).
    ended_ = true;
    return kEndOfInput;
  }
}

namespace {
void OnInputInterrupt();
} // namespace

FdKeySource::FdKeySource(int fd, BYTE erase, bool lineFeedIsEnter)
    : bytes_(fd, &OnInputInterrupt), decoder_(bytes_, erase, lineFeedIsEnter), script_(lineFeedIsEnter) {}

// Flushes first, because changes made within 50 ms of the last output may not be on the screen
// yet. When the input ends, the console is stopped before the message is written, so that it
// appears on the normal screen and not on the alternate one that is about to vanish.
int FdKeySource::ReadKeyByte() {
  FlushConsole();
  const int b = decoder_.ReadKeyByte();
  if (b >= 0) return b;
  StopTerminalConsole();
  std::fputs("qorv: the keyboard input has ended.\n", stderr);
  std::fflush(stderr);
  ExitProcess(3);
}

bool FdKeySource::IsKeyWaiting() {
  FlushConsole();
  return decoder_.IsKeyWaiting();
}

// Drops at most 4096 key bytes, so that input which keeps arriving cannot hold the caller here.
// Script input is kept, since its later keys are already waiting and would be lost.
bool FdKeySource::DiscardTypedAhead() {
  if (script_) return false;
  // The end of the input stays for the next read to find.
  for (int n = 0; n < 4096 && decoder_.IsKeyWaiting(); ++n)
    if (decoder_.ReadKeyByte() < 0) break;
  return true;
}

// ---- the terminal console -----------------------------------------------

namespace {

volatile std::sig_atomic_t g_resized = 0;
// The saved terminal state, for restoring it from a signal handler too.
termios g_savedTermios{};
bool g_haveSavedTermios = false;
// Set while the terminal is switched over. RestoreRaw clears it before doing its work, so a
// further call does nothing.
volatile std::sig_atomic_t g_active = 0;
// Shows the cursor, turns line wrap on and leaves the alternate screen.
constexpr char kRestoreSequence[] = "\x1b[?25h\x1b[?7h\x1b[?1049l";
// Enters the alternate screen with line wrap off, so that a character in the bottom right cell
// does not scroll it.
constexpr char kEnterSequence[] = "\x1b[?1049h\x1b[?7l";
// SIGINT and SIGTERM are the program's own (WatchInterruptSignals).
constexpr int kFatalSignals[] = {SIGHUP, SIGQUIT, SIGABRT,
                                 SIGSEGV, SIGBUS, SIGFPE,  SIGILL};
struct sigaction g_oldActions[std::size(kFatalSignals)];
struct sigaction g_oldWinch;

// Continues after a short write from the first unsent byte. When the descriptor is full it waits
// up to 100 ms at a time and tries again.
void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return; // the terminal has gone; nothing more to show
    }
  }
}

Coord QueryTerminalSize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return Coord{80, 25};
  return TerminalSizeOrDefault(ws.ws_col, ws.ws_row);
}

// Async-signal-safe: only write and tcsetattr.
void RestoreRaw() {
  if (!g_active) return;
  g_active = 0;
  WriteAll(STDOUT_FILENO, kRestoreSequence, sizeof kRestoreSequence - 1);
  // TCSADRAIN lets the restore sequence go out before the modes change.
  if (g_haveSavedTermios) tcsetattr(STDIN_FILENO, TCSADRAIN, &g_savedTermios);
}

// The signal stays blocked while this handler runs, so the raised one takes effect on return.
void OnFatalSignal(int sig) {
  RestoreRaw();
  // The handler was reset on entry: the signal now does what it would have.
  raise(sig);
}

void OnWindowChange(int) { g_resized = 1; }

class TerminalConsole : public ConsoleDevice {
public:
  explicit TerminalConsole(Coord size)
      : model_(TerminalBufferSize(size).X, TerminalBufferSize(size).Y), renderer_(size.X, size.Y), size_(size) {
    // Window edges are inclusive: a terminal of 100 by 30 gets 0,0 to 99,29.
    model_.SetWindow(SmallRect{0, 0, static_cast<SHORT>(size.X - 1), static_cast<SHORT>(size.Y - 1)});
  }

  ConsoleModel& Model() override { return model_; }

  DWORD BeginCall(ConsoleCall) override {
    TakeResize();
    return 0;
  }

  Coord DisplaySize() override {
    TakeResize();
    return size_;
  }

  // Checks the size up to ten times, 10 ms apart, and then adopts whatever the terminal reports,
  // so the result can differ from the request.
  Coord RequestDisplaySize(int columns, int rows) override {
    Flush();
    const std::string request = WindowSizeRequest(columns, rows);
    WriteAll(STDOUT_FILENO, request.data(), request.size());
    // Terminals that honour the request answer within a moment.
    for (int i = 0; i < 10; ++i) {
      const Coord now = QueryTerminalSize();
      if (now.X == columns && now.Y == rows) break;
      timespec ts{0, 10 * 1000000L};
      nanosleep(&ts, nullptr);
    }
    FitToTerminal(QueryTerminalSize());
    return size_;
  }

  void Changed(ConsoleCall, DWORD) override {
    // Long work without key reads still shows its progress.
    if (MonotonicMs() - lastFlushMs_ >= 50) Flush();
  }

  void Flush() override {
    TakeResize();
    lastFlushMs_ = MonotonicMs();
    // dirty_ forces drawing where the model's version has not moved but the terminal's contents
    // can no longer be relied on.
    if (model_.Version() == renderedVersion_ && !dirty_) return;
    const std::string out = renderer_.Render(model_);
    renderedVersion_ = model_.Version();
    dirty_ = false;
    WriteAll(STDOUT_FILENO, out.data(), out.size());
  }

  void Repaint() {
    renderer_.Invalidate();
    dirty_ = true;
  }

  // After SIGWINCH: the new size, the window fitted to it, a full repaint.
  void TakeResize() {
    if (!g_resized) return;
    // Cleared before the size is queried: a signal arriving in between sets it again, and the
    // newer size is taken next time.
    g_resized = 0;
    FitToTerminal(QueryTerminalSize());
    // Needed even when the size ends up the same, where FitToTerminal does nothing although the
    // terminal may have disturbed its contents meanwhile.
    Repaint();
  }

  // Resizes the window, never the buffer, and shifts it back where it would pass the buffer's
  // edge. With a buffer 80 wide, a window starting at 20 and a terminal grown to 70 columns, left
  // becomes min(20, 10) = 10 and the window covers 10 to 79.
  void FitToTerminal(Coord size) {
    if (size.X != size_.X || size.Y != size_.Y) {
      size_ = size;
      renderer_.Resize(size.X, size.Y);
      const int width = std::min<int>(size.X, model_.Width());
      const int height = std::min<int>(size.Y, model_.Height());
      const int left = std::min<int>(model_.Window().Left, model_.Width() - width);
      const int top = std::min<int>(model_.Window().Top, model_.Height() - height);
      model_.SetWindow(SmallRect{static_cast<SHORT>(left), static_cast<SHORT>(top),
                                 static_cast<SHORT>(left + width - 1),
                                 static_cast<SHORT>(top + height - 1)});
      model_.ScrollWindowToCursor();
      Repaint();
    }
  }

private:
  ConsoleModel model_;
  TerminalRenderer renderer_;
  Coord size_;
  std::uint64_t renderedVersion_ = static_cast<std::uint64_t>(-1);
  bool dirty_ = true;
  std::int64_t lastFlushMs_ = 0;
};

std::unique_ptr<TerminalConsole> g_terminal;

// Called from FdByteSource::Next and not from a signal handler, so it may draw. The Flush behind
// it picks up the new size while the key read goes on waiting.
void OnInputInterrupt() {
  ThrowIfInterrupted(); // SIGINT or SIGTERM while a key is awaited
  if (g_resized && g_terminal != nullptr) FlushConsole();
}

void RestoreAtExit() { StopTerminalConsole(); }

BYTE EraseCharacter(int fd) {
  termios t{};
  if (isatty(fd) && tcgetattr(fd, &t) == 0 && t.c_cc[VERASE] != _POSIX_VDISABLE)
    return static_cast<BYTE>(t.c_cc[VERASE]);
  return 0x7F;
}

} // namespace

KeySource& TerminalKeySource() {
  static FdKeySource keys(STDIN_FILENO, EraseCharacter(STDIN_FILENO), isatty(STDIN_FILENO) == 0);
  return keys;
}

bool TerminalConsoleActive() { return g_terminal != nullptr; }

BOOL StartTerminalConsole() {
  // Set before the checks, so keys come from standard input even when the output is no terminal
  // and this call fails.
  SetDefaultKeySource(&TerminalKeySource());
  if (g_terminal != nullptr) return TRUE;
  if (isatty(STDOUT_FILENO) == 0) return FailWith(ERROR_INVALID_HANDLE);
  TerminalKeySource(); // learns the erase character before raw mode

  if (isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &g_savedTermios) == 0) {
    g_haveSavedTermios = true;
    termios raw = g_savedTermios;
    // Ctrl-C, Ctrl-V, Ctrl-S and Enter must reach the program as bytes.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT));
    // One byte is enough for a read to return; time limits are left to poll.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }

  g_resized = 0;
  g_terminal = std::make_unique<TerminalConsole>(QueryTerminalSize());
  g_active = 1;
  WriteAll(STDOUT_FILENO, kEnterSequence, sizeof kEnterSequence - 1);

  static bool registered = false;
  if (!registered) {
    // An atexit registration cannot be withdrawn, so it is made once however often the console
    // starts; without a running console it does nothing.
    std::atexit(&RestoreAtExit);
    registered = true;
  }
  SetExitCleanup(&RestoreAtExit);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction sa {};
    sa.sa_handler = &OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(kFatalSignals[i], &sa, &g_oldActions[i]);
  }
  WatchInterruptSignals(&RestoreRaw);
  struct sigaction winch {};
  winch.sa_handler = &OnWindowChange;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = 0; // no restart: a waiting key read wakes up and repaints
  sigaction(SIGWINCH, &winch, &g_oldWinch);

  SetBaseConsoleDevice(g_terminal.get());
  // A device that is already current stays in use, and the terminal is then only the base device.
  if (CurrentConsoleDevice() == nullptr) SetConsoleDevice(g_terminal.get());
  SetSleepHook(&FlushConsole);
  g_terminal->Flush();
  return TRUE;
}

// Does nothing when no console runs, so the explicit call and both exit hooks may each reach it.
// The hook and the device pointers are withdrawn before g_terminal is destroyed, as they would
// otherwise point to a dead object.
void StopTerminalConsole() {
  if (g_terminal == nullptr) return;
  SetSleepHook(nullptr);
  if (CurrentConsoleDevice() == g_terminal.get()) SetConsoleDevice(nullptr);
  if (BaseConsoleDevice() == g_terminal.get()) SetBaseConsoleDevice(nullptr);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &g_oldActions[i], nullptr);
  sigaction(SIGWINCH, &g_oldWinch, nullptr);
  RestoreRaw();
  // Cleared only after RestoreRaw, which needs it to put the saved modes back.
  g_haveSavedTermios = false;
  g_terminal.reset();
}

} // namespace qorv::plat
