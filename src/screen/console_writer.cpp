/*
 * Brings screens to the console in one of two ways. In positional mode the console's cells are
 * read, compared with the wanted ones and rewritten where they differ; after the first console
 * failure ScreenRefreshMode changes and screens are printed as plain text instead. A second part
 * handles a console too small for the screens: it covers the display with a size message, keeps
 * the covered cells in g_sizeMessage and gives them back later. ConsoleSizeGate sits in front of
 * the keyboard, so keys pressed meanwhile do not reach the program.
 */
#include "screen/console_writer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/format.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/text_file.h"
#include "platform/time.h"
#include "screen/event_types.h"
#include "settings/preferences.h"
#include "prefs/run_environment.h"
#include "screen/event_object.h"
#include "screen/list_keys.h"
#include "screen/screen_lines.h"
#include "screen/temporary_screen.h"

namespace qorv {
namespace {

// The error code and log text of a failed console step. WriteToConsole returns one instead of
// acting on it, so the decision to fall back lies with WriteScreenToConsole.
struct ConsoleFailure {
  int code = 0;
  std::string message;
};

int LastError() { return static_cast<int>(plat::GetLastError()); }

// The console layer answers cell places as 16-bit coordinates.
plat::Coord CoordAt(long column, long row) {
  return plat::Coord{static_cast<plat::SHORT>(column), static_cast<plat::SHORT>(row)};
}

// No line feed follows the last line: it would scroll a screen that fills the window and push its
// first line out.
void PrintScreenLines(const EventObject& screen) {
  const std::size_t n = screen.lines.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 < n)
      plat::ConsolePrintf("%s\n", screen.lines[i].text.c_str());
    else
      plat::ConsolePrintf("%s", screen.lines[i].text.c_str());
  }
}

void FallBackToFullRefresh(CallContext& ctx, const ConsoleFailure& failure, int mode,
                           const EventObject* screen) {
  // Must come before ClearConsole, which looks at the mode: still in normal mode it would clear
  // and return without putting out the size note. The screen that failed is then printed again as
  // text, so its content is not lost.
  ScreenRefreshMode = kRefreshAfterFailure;
  if (ctx.logFile != nullptr) ctx.logFile->WriteLine(Format("CONSOLE ERROR %d: %s", failure.code, failure.message.c_str()));
  ClearConsole(1);
  if (mode != kWriteBlank && screen != nullptr) PrintScreenLines(*screen);
}

// Works in three stages: build the wanted cells, write those that changed, then place the cursor.
// An empty result means success or nothing to do. A failure returns at once, so the screen may be
// partly written and the cursor left hidden.
std::optional<ConsoleFailure> WriteToConsole(int mode, int line, int column, int cursorRow,
                                             int cursorColumn, int cursorVisible,
                                             const EventObject* screen) {
  const bool positional = IsPositionalMode(screen) == 1;
  // The cursor can need handling even when no cells are written: after a fallback the screen is
  // printed as text, yet the cursor is still placed unless the refresh mode is the forced one.
  const bool handleCursor =
      cursorVisible != 0 ||
      (Prefs().PositionalScreenUpdate == 1 && ScreenRefreshMode != kRefreshForced && screen != nullptr);
  if (!positional && mode != kWriteBlank && !handleCursor) return std::nullopt;

  const plat::HANDLE out = plat::GetStdHandle(plat::STD_OUTPUT_HANDLE);
  if (out == plat::INVALID_HANDLE_VALUE)
    return ConsoleFailure{kConsoleNoWindow, Format("No console window detected. Reasoncode is %d.", LastError())};
  plat::ConsoleScreenBufferInfo info;
  if (plat::GetConsoleScreenBufferInfo(out, &info) == plat::FALSE)
    return ConsoleFailure{kConsoleNoBufferSize,
                          Format("Console window buffer size can not be found. Reasoncode is %d.", LastError())};
  plat::ConsoleCursorInfo cursorInfo;
  if (plat::GetConsoleCursorInfo(out, &cursorInfo) == plat::FALSE)
    return ConsoleFailure{kConsoleNoCursorInfo,
                          Format("The console cursor characteristics can't be found. Reasoncode is %d.", LastError())};
  const long width = info.dwSize.X;
  const long height = info.dwSize.Y;
  // An empty buffer has no cells to write and would make the divisions by width below fail. Code 0
  // and an empty text go with this case.
  if (width <= 0 || height <= 0) return ConsoleFailure{};
  const long cells = width * height;
  const bool wholeScreen = positional && mode == kWriteWholeScreen && screen != nullptr;

  // The cell of the last character written, from which the cursor follows.
  std::optional<long> cursorCell;
  // Blanking passes even outside positional mode and without a screen.
  if (positional || mode == kWriteBlank) {
    // Cell by cell: a host name's UTF-8 character takes one cell.
    std::vector<plat::ConsoleCell> old(static_cast<std::size_t>(cells), ' ');
    plat::DWORD read = 0;
    if (plat::ReadConsoleOutputCells(out, old.data(), static_cast<plat::DWORD>(cells), CoordAt(0, 0), &read) ==
        plat::FALSE)
      return ConsoleFailure{kConsoleReadFailed, Format("Console window buffer can not be read. Reasoncode is %d-%d.",
                                                       LastError(), static_cast<int>(read))};
    // Starts all blank, so cells that the new screen does not cover are erased, and kWriteBlank
    // needs no branch of its own.
    std::vector<plat::ConsoleCell> fresh(static_cast<std::size_t>(cells), ' ');

    if (mode == kWriteWholeScreen && screen != nullptr) {
      const long lines = static_cast<long>(screen->lines.size());
      const long rows = std::min(lines, height);
      long lastLength = 0;
      for (long r = 0; r < rows; ++r) {
        const std::vector<plat::ConsoleCell> text =
            plat::TextToConsoleCells(screen->lines[static_cast<std::size_t>(r)].text);
        lastLength = std::min(static_cast<long>(text.size()), width);
        std::copy_n(text.begin(), lastLength, fresh.begin() + r * width);
      }
      // Set only if every line fits the buffer and the last one leaves room after it. In a buffer
      // 80 wide, three lines with 10 characters in the last give cell 169; the cursor then goes to
      // cell 170, which is row 2, column 10. An empty last line gives the cell before its row, so
      // the cursor lands in column 0.
      if (rows > 0 && lines <= height && lastLength < width) cursorCell = (rows - 1) * width + lastLength - 1;
    } else if (mode == kWriteOneLine) {
      // Starting from the current cells limits the differences to the one line.
      fresh = old;
      if (line >= 0 && line < height) {
        const long start = std::clamp<long>(column, 0, width - 1);
        const std::vector<plat::ConsoleCell> text = plat::TextToConsoleCells(
            screen != nullptr && !screen->lines.empty() ? screen->lines.front().text : std::string());
        const long length = std::min(static_cast<long>(text.size()), width - start);
        std::copy_n(text.begin(), length, fresh.begin() + line * width + start);
        // Only text on the last screen line draws the cursor after it; for other rows the fallback
        // position further down applies.
        if (start + length < width && line == Prefs().ScreenLineCount - 1) cursorCell = line * width + start + length - 1;
      }
    } else if (mode != kWriteBlank) {
      fresh = old;
    }

    // Cells go out one by one and unchanged ones are skipped, so redrawing the same screen writes
    // nothing. Cell i lies in row i / width and column i % width.
    for (long i = 0; i < cells; ++i) {
      if (fresh[static_cast<std::size_t>(i)] == old[static_cast<std::size_t>(i)]) continue;
      plat::DWORD written = 0;
      if (plat::WriteConsoleOutputCells(out, &fresh[static_cast<std::size_t>(i)], 1, CoordAt(i % width, i / width),
                                        &written) == plat::FALSE)
        return ConsoleFailure{kConsoleWriteFailed,
                              Format("Console window buffer can not be written. Reasoncode is %d-%d.", LastError(),
                                     static_cast<int>(written))};
    }
  }

  if (!handleCursor) return std::nullopt;
  plat::Coord target;
  // A position given by the caller wins if it is inside the buffer. Callers pass -1 for both to
  // let the cursor follow the text.
  if (cursorRow >= 0 && cursorRow < height && cursorColumn >= 0 && cursorColumn < width) {
    target = CoordAt(cursorColumn, cursorRow);
  } else if (cursorCell.has_value()) {
    const long next = *cursorCell + 1;
    target = CoordAt(next % width, next / width);
  } else {
    // Column 78 of the last screen line, kept inside a smaller buffer.
    target = CoordAt(std::min(78L, width - 1), std::clamp<long>(Prefs().ScreenLineCount - 1, 0, height - 1));
  }
  // The cursor is hidden on every pass through here and shown again only for cursorVisible 1, so
  // any other value leaves it hidden. Its size is carried over from the one read at the start.
  plat::ConsoleCursorInfo hidden{cursorInfo.dwSize, plat::FALSE};
  if (plat::SetConsoleCursorInfo(out, &hidden) == plat::FALSE)
    return ConsoleFailure{kConsoleCursorHideFailed,
                          Format("The console cursor characteristics can't be set. Reasoncode is %d.", LastError())};
  if (plat::SetConsoleCursorPosition(out, CoordAt(0, 0)) == plat::FALSE)
    return ConsoleFailure{kConsoleCursorHomeFailed,
                          Format("The console cursor position can't be set. Reasoncode is %d.", LastError())};
  if (cursorVisible == 1) {
    plat::ConsoleCursorInfo shown{cursorInfo.dwSize, plat::TRUE};
    if (plat::SetConsoleCursorInfo(out, &shown) == plat::FALSE)
      return ConsoleFailure{kConsoleCursorShowFailed,
                            Format("The console cursor characteristics can't be set. Reasoncode is %d.", LastError())};
  }
  if (plat::SetConsoleCursorPosition(out, target) == plat::FALSE)
    return ConsoleFailure{kConsoleCursorMoveFailed,
                          Format("The console cursor position can't be set. Reasoncode is %d.", LastError())};

  // A window too small for the screen shows the size message alone, on its
  // first row as it stands now that the cursor is placed; the screen just
  // drawn is kept behind it to be shown when the window fits.
  if (wholeScreen) {
    // Read again, because the first reading was taken before the cursor moves and the window may
    // have changed since.
    plat::ConsoleScreenBufferInfo now;
    if (plat::GetConsoleScreenBufferInfo(out, &now) == plat::FALSE)
      return ConsoleFailure{kConsoleNoBufferSize,
                            Format("Console window buffer size can not be found. Reasoncode is %d.", LastError())};
    if (now.dwMaximumWindowSize.X < 80 || now.dwMaximumWindowSize.Y < Prefs().ScreenLineCount)
      ShowConsoleSizeMessageAlone(1);
    else
      GiveBackConsoleScreen();
  }
  return std::nullopt;
}

// True only for a window exactly 80 columns wide and lines rows high at the buffer's top left
// corner; a larger window does not count as fitting.
bool WindowFits(const plat::ConsoleScreenBufferInfo& info, int lines) {
  return info.srWindow.Left == 0 && info.srWindow.Top == 0 && info.srWindow.Right == 79 &&
         info.srWindow.Bottom == lines - 1;
}

// The attempts of the fitting; false as soon as a console call fails.
bool FitConsoleWindow(CallContext& ctx, bool tested, EventObject& notice) {
  const int lines = Prefs().ScreenLineCount;
  const plat::HANDLE out = plat::GetStdHandle(plat::STD_OUTPUT_HANDLE);
  if (out == plat::INVALID_HANDLE_VALUE) return false;
  plat::ConsoleScreenBufferInfo info;
  if (plat::GetConsoleScreenBufferInfo(out, &info) == plat::FALSE) return false;
  plat::Coord size = info.dwSize;
  // The buffer is enlarged before the window is set, since a console window cannot be larger than
  // its buffer. A buffer already larger is left alone here; ConsoleSizingMode 1 cuts it to the
  // exact size after the window has been set.
  if (size.X < 80) size.X = 80;
  if (size.Y < lines) size.Y = static_cast<plat::SHORT>(lines);
  if ((size.X != info.dwSize.X || size.Y != info.dwSize.Y) && plat::SetConsoleScreenBufferSize(out, size) == plat::FALSE)
    return false;

  if (tested) {
    WriteScreenToConsole(ctx, kWriteBlank, 0, 0, -1, -1, 0, nullptr);
    WriteScreenToConsole(ctx, kWriteOneLine, 12, 18, -1, -1, 0, &notice);
  }
  const int limit = GetConsoleResizeAttempts(ctx, -1);
  // Without testing, one attempt is made and believed. With testing, each attempt waits 750 ms, so
  // that the window can settle, and then measures it. Running out of attempts still returns true:
  // false stands for a failed console call, not for a window that does not fit. At least one
  // attempt is made whatever the limit.
  for (int attempt = 1;; ++attempt) {
    const plat::SmallRect window{0, 0, 79, static_cast<plat::SHORT>(lines - 1)};
    if (plat::SetConsoleWindowInfo(out, plat::TRUE, &window) == plat::FALSE) return false;
    if (Prefs().ConsoleSizingMode == 1 &&
        plat::SetConsoleScreenBufferSize(out, CoordAt(80, lines)) == plat::FALSE)
      return false;
    if (!tested) return true;
    plat::Sleep(750);
    if (plat::GetConsoleScreenBufferInfo(out, &info) == plat::FALSE) return false;
    if (WindowFits(info, lines)) return true;
    if (attempt >= limit) return true;
  }
}

} // namespace

// Answers 1 only while the setting is on, no failure or forced refresh has changed the mode, and
// there is a screen. A null screen therefore counts as not positional.
int IsPositionalMode(const EventObject* screen) {
  return Prefs().PositionalScreenUpdate == 1 && ScreenRefreshMode == kRefreshNormal && screen != nullptr ? 1 : 0;
}

void WriteScreenToConsole(CallContext& ctx, int mode, int line, int column, int cursorRow,
                          int cursorColumn, int cursorVisible, const EventObject* screen) {
  const int before = ScreenRefreshMode;
  const std::optional<ConsoleFailure> failure =
      WriteToConsole(mode, line, column, cursorRow, cursorColumn, cursorVisible, screen);
  // Only the first failure falls back. In full refresh the screen was printed
  // already: a failing cursor call then must neither clear it nor log again.
  if (failure.has_value() && before == kRefreshNormal) FallBackToFullRefresh(ctx, *failure, mode, screen);
}

void FlushScreen(CallContext& ctx, int cursorVisible, const EventObject* screen) {
  // Row and column -1 leave the cursor to follow the last text written.
  WriteScreenToConsole(ctx, kWriteWholeScreen, 0, 0, -1, -1, cursorVisible, screen);
}

void ClearConsole(int force) {
  const bool positional = Prefs().PositionalScreenUpdate == 1 && ScreenRefreshMode == kRefreshNormal;
  // In positional mode the next whole screen overwrites every differing cell anyway, so clearing
  // first would only add flicker. Force 1 clears all the same.
  if (positional && force != 1) return;
  plat::ConsoleClear();
  if (positional) return;
  // In full refresh the screen is printed from here on: the note goes first.
  plat::ConsoleScreenBufferInfo info;
  if (plat::GetConsoleScreenBufferInfo(plat::GetStdHandle(plat::STD_OUTPUT_HANDLE), &info) == plat::FALSE) return;
  // One column less, so that the line feed does not follow a wrap.
  const std::string note = TakeConsoleSizeNote(info, info.srWindow.Right - info.srWindow.Left);
  if (!note.empty()) plat::ConsolePrintf("%s\n", note.c_str());
}

// Gives the note once per period of being too small. A console large enough clears
// ConsoleSizeNoteGiven, so the next time it becomes too small the note is given again. An empty
// result means there is nothing to print.
std::string TakeConsoleSizeNote(const plat::ConsoleScreenBufferInfo& info, int width) {
  const int lines = Prefs().ScreenLineCount;
  const int columns = info.dwMaximumWindowSize.X;
  const int rows = info.dwMaximumWindowSize.Y;
  if (columns >= 80 && rows >= lines) {
    ConsoleSizeNoteGiven = 0;
    return "";
  }
  if (ConsoleSizeNoteGiven == 1) return "";
  ConsoleSizeNoteGiven = 1;
  return ConsoleSizeMessage(columns, rows, width);
}

namespace {
// While the console is too small for the screens it shows the size message
// alone; what it showed before is kept to be given back whole.
struct SizeMessageShown {
  bool shown = false;
  plat::Coord size{0, 0};
  std::vector<plat::ConsoleCell> saved; // every cell of the buffer, row after row
  std::vector<plat::ConsoleCell> frame; // the cells as the message left them
};
// Shared by the drawing, the key gate and the display change hook. saved and frame have a meaning
// only while shown is true, and both have one entry for each cell of a buffer of the stored size.
SizeMessageShown g_sizeMessage;

// A failed read gives an empty vector and a short one a shorter vector, so callers detect both by
// comparing the size or the contents.
std::vector<plat::ConsoleCell> ReadCells(plat::HANDLE out, plat::Coord at, std::size_t n) {
  std::vector<plat::ConsoleCell> cells(n, ' ');
  plat::DWORD read = 0;
  if (plat::ReadConsoleOutputCells(out, cells.data(), static_cast<plat::DWORD>(n), at, &read) == plat::FALSE)
    return {};
  cells.resize(read);
  return cells;
}

void WriteCells(plat::HANDLE out, plat::Coord at, const std::vector<plat::ConsoleCell>& cells) {
  plat::DWORD written = 0;
  (void)plat::WriteConsoleOutputCells(out, cells.data(), static_cast<plat::DWORD>(cells.size()), at, &written);
}

// Judged by the largest window the console allows, not by the present one: a small window that
// could still be enlarged passes.
bool TooSmall(const plat::ConsoleScreenBufferInfo& info) {
  return info.dwMaximumWindowSize.X < 80 || info.dwMaximumWindowSize.Y < Prefs().ScreenLineCount;
}
} // namespace

std::string ConsoleSizeMessage(int columns, int rows, int width) {
  const int lines = Prefs().ScreenLineCount;
  std::string note = Format("QORV needs 80 x %d characters; this window shows %d x %d.", lines, columns, rows);
  // For 80 x 25 needed and 50 x 20 shown, the long wording has 57 characters and does not fit a
  // width of 50; the short one has 24. What is still too long is cut, and a width of 0 or less
  // gives an empty text.
  if (static_cast<int>(note.size()) > width) note = Format("Needs 80x%d, shows %dx%d", lines, columns, rows);
  return note.substr(0, static_cast<std::size_t>(std::max(width, 0)));
}

// Without a console, or when it cannot be measured, the answer is false, so the key gate does not
// hold back keys for a size nobody knows.
bool ConsoleTooSmallForScreens() {
  const plat::HANDLE out = plat::GetStdHandle(plat::STD_OUTPUT_HANDLE);
  if (out == plat::INVALID_HANDLE_VALUE) return false;
  plat::ConsoleScreenBufferInfo info;
  if (plat::GetConsoleScreenBufferInfo(out, &info) == plat::FALSE) return false;
  return TooSmall(info);
}

// Can be called repeatedly while the message stands. The current cells are read and either become
// the kept screen or are merged into it, then the message goes out on an otherwise blank buffer.
// An incomplete read ends the call before the kept state is touched.
void ShowConsoleSizeMessageAlone(int screenDrawnWhole) {
  // A console failure here stays unseen: the next screen drawn meets it.
  const plat::HANDLE out = plat::GetStdHandle(plat::STD_OUTPUT_HANDLE);
  if (out == plat::INVALID_HANDLE_VALUE) return;
  plat::ConsoleScreenBufferInfo info;
  if (plat::GetConsoleScreenBufferInfo(out, &info) == plat::FALSE) return;
  const std::size_t n = static_cast<std::size_t>(info.dwSize.X) * static_cast<std::size_t>(info.dwSize.Y);
  const std::vector<plat::ConsoleCell> now = ReadCells(out, CoordAt(0, 0), n);
  if (now.size() != n) return;
  // A screen drawn whole is the screen to give back; what was written over
  // the message since (a line of a screen) goes into the kept screen.
  if (!g_sizeMessage.shown || screenDrawnWhole == 1 || g_sizeMessage.size.X != info.dwSize.X ||
      g_sizeMessage.size.Y != info.dwSize.Y) {
    g_sizeMessage.saved = now;
  } else {
    // A cell that differs from the message frame was written after it. Cells equal to the frame
    // keep their saved value, so repeated calls do not replace the kept screen with the message.
    for (std::size_t i = 0; i < n; ++i)
      if (now[i] != g_sizeMessage.frame[i]) g_sizeMessage.saved[i] = now[i];
  }
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  const std::string note = ConsoleSizeMessage(info.dwMaximumWindowSize.X, info.dwMaximumWindowSize.Y, width);
  std::vector<plat::ConsoleCell> frame(n, ' ');
  // The message starts at the window's corner, not the buffer's, to be seen in a scrolled window:
  // with Top 3, Left 0 and a buffer 80 wide it begins at cell 240.
  const std::size_t at = static_cast<std::size_t>(info.srWindow.Top) * static_cast<std::size_t>(info.dwSize.X) +
                         static_cast<std::size_t>(info.srWindow.Left);
  if (at < n) std::copy_n(note.begin(), std::min(note.size(), n - at), frame.begin() + static_cast<std::ptrdiff_t>(at));
  // Skipped when the message already stands there, so repeated calls from the key polling write
  // nothing.
  if (now != frame) WriteCells(out, CoordAt(0, 0), frame);
  g_sizeMessage.shown = true;
  g_sizeMessage.size = info.dwSize;
  g_sizeMessage.frame = frame;
  // Marks the note as given, so that ClearConsole does not print it as well.
  ConsoleSizeNoteGiven = 1;
}

// Does nothing unless the message is up, so it can be called on every key. The state is cleared
// before the console is touched, which means one attempt only: if the read fails or the cells
// differ from the frame, the kept screen is not written later.
void GiveBackConsoleScreen() {
  if (!g_sizeMessage.shown) return;
  g_sizeMessage.shown = false;
  ConsoleSizeNoteGiven = 0;
  const plat::HANDLE out = plat::GetStdHandle(plat::STD_OUTPUT_HANDLE);
  if (out == plat::INVALID_HANDLE_VALUE) return;
  // A screen drawn over the message stays as it is.
  if (ReadCells(out, CoordAt(0, 0), g_sizeMessage.frame.size()) == g_sizeMessage.frame)
    WriteCells(out, CoordAt(0, 0), g_sizeMessage.saved);
}

void CheckConsoleSizeNow() {
  if (ConsoleTooSmallForScreens()) ShowConsoleSizeMessageAlone();
  else GiveBackConsoleScreen();
}

// Has the size checked on a display change too, so the message can come and go without waiting for
// a key or a new screen.
void WatchConsoleSize() { plat::SetDisplayChangeHook(&CheckConsoleSizeNow); }

// Drops the kept cells without writing them back; the console stays as it is.
void ForgetConsoleSizeNote() { g_sizeMessage = SizeMessageShown{}; }

// Writes a single line over the current screen, and only in positional mode, as printed text could
// not be placed there. Mode 1 centres the text on the last line and ignores the given row and
// column; other modes use them, moved inside the screen.
void ShowStatusLine(CallContext& ctx, int mode, int row, int column, const std::string& text) {
  if (Prefs().PositionalScreenUpdate != 1 || ScreenRefreshMode != kRefreshNormal || text.empty()) return;
  const int lastRow = std::max(Prefs().ScreenLineCount - 1, 0);
  int cursorRow = -1;
  int cursorColumn = -1;
  std::string shown;
  if (mode == 1) {
    row = lastRow;
    column = 0;
    shown = text.substr(0, 79);
    // A text of 9 characters gets 35 blanks before it and puts the cursor in column 44, right
    // behind it. Filling up to 79 wipes what an earlier, longer text left.
    const std::size_t blanks = (79 - shown.size()) / 2;
    cursorRow = row;
    cursorColumn = static_cast<int>(blanks + shown.size());
    shown = std::string(blanks, ' ') + shown;
    shown.resize(79, ' ');
  } else {
    row = std::clamp(row, 0, lastRow);
    // At most 78, so at least one character has room: column 70 leaves 9, column 78 leaves 1.
    column = std::clamp(column, 0, 78);
    shown = text.substr(0, static_cast<std::size_t>(79 - column));
  }
  int depth = 0;
  TemporaryScreen status(ctx, &depth);
  SetScreenLine(*status, 1, shown);
  WriteScreenToConsole(ctx, kWriteOneLine, row, column, cursorRow, cursorColumn, 0, status.get());
}

// A special key arrives as a prefix and a second byte. The second is read and dropped, or it would
// be taken for the next answer; the caller gets the prefix.
int ReadAnswerKey() {
  const int key = plat::ReadKeyByte();
  if (IsKeyPrefix(key)) (void)plat::ReadKeyByte();
  return key;
}

// The echo is limited to ASCII letters and digits, so control bytes and prefixes do not disturb
// the screen. The key is returned whether or not it was shown.
int ReadKeyWithEcho(int echo) {
  const int key = ReadAnswerKey();
  const bool letterOrDigit = (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
  if (echo == 1 && letterOrDigit) plat::ConsolePrintf("%c", key);
  return key;
}

// Does not wait. A key other than ESC is put back for the next reader, so an ESC queued behind it
// goes unnoticed until that key has been read.
bool TakeEscapeKey() {
  if (!plat::IsKeyWaiting()) return false;
  const int key = plat::ReadKeyByte();
  if (key == 0x1B) return true;
  plat::UnreadKeyByte(key);
  return false;
}

void ResizeConsoleWindow(CallContext& ctx, int unchanged) {
  if (ConsoleSizingDisabled == 1 || Prefs().ConsoleSizingMode == 0) return;
  // Testing costs at least 750 ms, so it is left out for an unchanged screen of 25 lines.
  const bool tested = IsConsoleResizeRetryOn(ctx) == 1 && !(Prefs().ScreenLineCount == 25 && unchanged == 1);
  int depth = 0;
  TemporaryScreen notice(ctx, &depth, kScreenPage);
  SetScreenLine(*notice, 1, "RESIZING THE CONSOLE WINDOW... PLEASE WAIT");
  // The console is blanked only after success, which also removes the notice; after a failed call
  // it stays as it is.
  if (FitConsoleWindow(ctx, tested, *notice)) WriteScreenToConsole(ctx, kWriteBlank, 0, 0, -1, -1, 0, nullptr);
}

// Removes the second byte of a special key as well, so half a key does not pass once the console
// is large enough. It reads from inner_ directly, as the gate's own ReadKeyByte would start
// another round of size checks.
void ConsoleSizeGate::DropKeyWhileTooSmall(int key) {
  if (IsKeyPrefix(key)) (void)inner_->ReadKeyByte();
}

// Returns only a key after which the console is large enough; others are dropped and the wait
// starts again. The kept screen is back before the caller sees the key, so whatever the caller
// draws next goes onto the right screen.
int ConsoleSizeGate::ReadKeyByte() {
  for (;;) {
    if (ConsoleTooSmallForScreens()) ShowConsoleSizeMessageAlone();
    const int key = inner_->ReadKeyByte();
    // The console may have grown while the key was awaited: the key counts.
    if (!ConsoleTooSmallForScreens()) {
      GiveBackConsoleScreen();
      return key;
    }
    DropKeyWhileTooSmall(key);
  }
}

// Reports no key while the console is too small, but empties the queue as it goes, so old keys do
// not act on the returning screen. It does not wait for a first byte: one is read only after
// inner_ has reported it.
bool ConsoleSizeGate::IsKeyWaiting() {
  for (;;) {
    if (!ConsoleTooSmallForScreens()) {
      GiveBackConsoleScreen();
      return inner_->IsKeyWaiting();
    }
    ShowConsoleSizeMessageAlone();
    if (!inner_->IsKeyWaiting()) return false;
    // Keys pressed while the console is too small are dropped.
    if (!ConsoleTooSmallForScreens()) continue;
    DropKeyWhileTooSmall(inner_->ReadKeyByte());
  }
}

void GuardKeysByConsoleSize() {
  // Kept for the run, like the keyboard it guards.
  static ConsoleSizeGate gate(nullptr);
  plat::KeySource* keyboard = plat::DefaultKeySource();
  // A second call finds the gate already installed and stops; wrapping it again would make the
  // gate its own inner source and every read would call itself without end.
  if (keyboard == nullptr || keyboard == &gate) return;
  gate = ConsoleSizeGate(keyboard);
  plat::SetDefaultKeySource(&gate);
}

} // namespace qorv
