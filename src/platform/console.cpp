/*
 * Holds a text console as a grid of cells with a cursor and a visible window, and offers
 * Windows-style calls on it. A call typically looks up the current device, lets BeginCall count it
 * or make it fail, checks its arguments, reads or changes the device's ConsoleModel and reports a
 * change through Changed. A cell is either a code page 437 byte or a Unicode character marked with
 * kUnicodeCell; the tables at the end convert between the two. The current device is shared state
 * set from outside; without one, handle calls fail and ConsoleWrite goes to the standard output.
 */
#include "platform/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "base/text_cells.h"

namespace qorv::plat {

// ---- ConsoleModel -------------------------------------------------------

ConsoleModel::ConsoleModel(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), ' ') {
  // The window starts as the whole buffer. Its right and bottom edges are inclusive, so 80x25
  // gives 0, 0, 79, 24.
  window_ = SmallRect{0, 0, static_cast<SHORT>(width_ - 1), static_cast<SHORT>(height_ - 1)};
}

namespace {
// A cell's byte: its own, or the code-page byte of its character ('?' when
// the code page has none).
BYTE CellByte(ConsoleCell c) {
  // An unmarked cell is the code-page byte itself. For a marked one, 0 from the conversion means
  // there is no such byte.
  if ((c & kUnicodeCell) == 0) return static_cast<BYTE>(c);
  const BYTE b = UnicodeToCp437(c & ~kUnicodeCell);
  return b != 0 ? b : static_cast<BYTE>('?');
}
} // namespace

// Cells lie row after row: with 80 columns, (5, 2) is index 165. A position outside reads as a
// blank, so callers may ask for any row or column.
ConsoleCell ConsoleModel::RawCell(int x, int y) const {
  if (!Contains(x, y)) return ' ';
  return cells_[static_cast<std::size_t>(y) * width_ + x];
}

void ConsoleModel::SetRawCell(int x, int y, ConsoleCell c) {
  if (!Contains(x, y)) return;
  ConsoleCell& cell = cells_[static_cast<std::size_t>(y) * width_ + x];
  // Writing the same value again does not raise the version, so a repeated identical write does
  // not look like a change.
  if (cell != c) {
    cell = c;
    ++version_;
  }
}

BYTE ConsoleModel::Cell(int x, int y) const { return CellByte(RawCell(x, y)); }

void ConsoleModel::SetCell(int x, int y, BYTE c) { SetRawCell(x, y, c); }

// The row has exactly width_ bytes, blanks when y is outside, and characters outside the code page
// appear as '?'. ShownRow keeps those characters.
std::string ConsoleModel::Row(int y) const {
  std::string row(static_cast<std::size_t>(width_), ' ');
  if (y < 0 || y >= height_) return row;
  for (int x = 0; x < width_; ++x) row[static_cast<std::size_t>(x)] = static_cast<char>(Cell(x, y));
  return row;
}

// The result is UTF-8, so its length in bytes can exceed the number of columns.
std::string ConsoleModel::ShownRow(int y) const {
  std::string row;
  for (int x = 0; x < width_; ++x) row += ConsoleCellToUtf8(RawCell(x, y));
  return row;
}

void ConsoleModel::SetWindow(const SmallRect& window) {
  SmallRect w = window;
  w.Left = static_cast<SHORT>(std::clamp<int>(w.Left, 0, width_ - 1));
  w.Top = static_cast<SHORT>(std::clamp<int>(w.Top, 0, height_ - 1));
  // The right and bottom edges are clamped after the left and top because those are their lower
  // limits; the window thus keeps at least one cell. In 80 columns, Left 90 and Right 100 both
  // become 79.
  w.Right = static_cast<SHORT>(std::clamp<int>(w.Right, w.Left, width_ - 1));
  w.Bottom = static_cast<SHORT>(std::clamp<int>(w.Bottom, w.Top, height_ - 1));
  window_ = w;
  ++version_;
}

// Clamping keeps the cursor inside the buffer, which PutGlyph relies on when it indexes cells_
// directly. The window does not follow; that takes ScrollWindowToCursor.
void ConsoleModel::SetCursor(Coord position) {
  cursor_.X = static_cast<SHORT>(std::clamp<int>(position.X, 0, width_ - 1));
  cursor_.Y = static_cast<SHORT>(std::clamp<int>(position.Y, 0, height_ - 1));
  ++version_;
}

void ConsoleModel::SetCursorShape(DWORD size, bool visible) {
  cursorSize_ = std::clamp<DWORD>(size, 1, 100);
  cursorVisible_ = visible;
  ++version_;
}

void ConsoleModel::Resize(int width, int height) {
  width = std::clamp(width, 1, kMaxConsoleSide);
  height = std::clamp(height, 1, kMaxConsoleSide);
  std::vector<ConsoleCell> cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), ' ');
  // Must run before width_ and height_ change, since RawCell computes its index with the old
  // width. Only the part common to both sizes is copied; the rest stays blank.
  for (int y = 0; y < std::min(height, height_); ++y)
    for (int x = 0; x < std::min(width, width_); ++x)
      cells[static_cast<std::size_t>(y) * width + x] = RawCell(x, y);
  // The window shrinks only if the buffer has become smaller than it, then slides back inside.
  // With rows 200..224 shown and a new height of 100, winH is 25 and top is min(200, 75), giving
  // rows 75..99.
  const int winW = std::min(WindowWidth(), width);
  const int winH = std::min(WindowHeight(), height);
  const int left = std::min<int>(window_.Left, width - winW);
  const int top = std::min<int>(window_.Top, height - winH);
  width_ = width;
  height_ = height;
  cells_.swap(cells);
  window_ = SmallRect{static_cast<SHORT>(left), static_cast<SHORT>(top),
                      static_cast<SHORT>(left + winW - 1), static_cast<SHORT>(top + winH - 1)};
  // Brings the cursor inside the new size and also raises the version for the whole resize.
  SetCursor(cursor_);
}

// Moves down only; the column is set by the callers. The version is not raised here, as Write does
// that once for the whole text.
void ConsoleModel::LineFeed() {
  if (cursor_.Y + 1 < height_) {
    ++cursor_.Y;
    return;
  }
  // Past the last row the whole buffer moves up by one row.
  std::copy(cells_.begin() + width_, cells_.end(), cells_.begin());
  // The old last row is still there after the move and must be blanked. With a single row nothing
  // is moved and that row is just cleared.
  std::fill(cells_.end() - width_, cells_.end(), ' ');
}

void ConsoleModel::PutGlyph(ConsoleCell c) {
  cells_[static_cast<std::size_t>(cursor_.Y) * width_ + cursor_.X] = c;
  // Wraps as soon as the last column is filled: after the 80th glyph in an 80-column row the
  // cursor is already at column 0 of the next one.
  if (++cursor_.X >= width_) {
    cursor_.X = 0;
    LineFeed();
  }
}

void ConsoleModel::Write(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    char32_t cp = 0;
    if (DecodeCell(text, at, &cp)) {
      PutGlyph(kUnicodeCell | cp);
      // The loop adds one itself, so only the remaining bytes are skipped here: 2 for a character
      // of three bytes.
      at += CellLength(text, at) - 1;
      continue;
    }
    // A byte that does not decode as part of a character is taken as a code-page byte. Control
    // bytes without a case below, such as 0x01, are stored as glyphs.
    const auto c = static_cast<BYTE>(text[at]);
    switch (c) {
    case '\n':
      // A line feed also returns to column 0, so "\n" alone starts a new line.
      cursor_.X = 0;
      LineFeed();
      break;
    case '\r': cursor_.X = 0; break;
    case '\b':
      // Only moves the cursor; the cell keeps its glyph, and at column 0 nothing happens.
      if (cursor_.X > 0) --cursor_.X;
      break;
    case '\a': break;
    case '\t':
      // Blanks up to the next stop; a stop at the row's end wraps like a glyph.
      do {
        // At least one blank is written, so a tab at column 8 goes on to 16 and one at column 6
        // writes two. The blanks replace what was in those cells.
        PutGlyph(' ');
      } while (cursor_.X % 8 != 0);
      break;
    default: PutGlyph(c); break;
    }
  }
  // One version step covers the whole text, because PutGlyph and LineFeed change cells and cursor
  // without raising it.
  ++version_;
  ScrollWindowToCursor();
}

void ConsoleModel::Clear() {
  std::fill(cells_.begin(), cells_.end(), ' ');
  cursor_ = Coord{0, 0};
  // The window keeps its size and returns to the top left corner; both sizes are read before
  // window_ is replaced.
  const int winW = WindowWidth();
  const int winH = WindowHeight();
  window_ = SmallRect{0, 0, static_cast<SHORT>(winW - 1), static_cast<SHORT>(winH - 1)};
  ++version_;
}

void ConsoleModel::ScrollWindowToCursor() {
  const int winW = WindowWidth();
  const int winH = WindowHeight();
  int left = window_.Left;
  int top = window_.Top;
  if (cursor_.X < left) left = cursor_.X;
  if (cursor_.X > left + winW - 1) left = cursor_.X - winW + 1;
  if (cursor_.Y < top) top = cursor_.Y;
  if (cursor_.Y > top + winH - 1) top = cursor_.Y - winH + 1;
  if (left == window_.Left && top == window_.Top) return;
  window_ = SmallRect{static_cast<SHORT>(left), static_cast<SHORT>(top),
                      static_cast<SHORT>(left + winW - 1), static_cast<SHORT>(top + winH - 1)};
  ++version_;
}

// ---- devices ------------------------------------------------------------

namespace {
// Held as a plain pointer and not deleted here, so whoever sets a device must keep it alive while
// it is installed. Null means there is no console.
ConsoleDevice* g_device = nullptr;
ConsoleDevice* g_baseDevice = nullptr;

// The device behind an output handle, after the call was counted and any
// injected failure applied; nullptr with the last error set otherwise.
ConsoleDevice* DeviceFor(HANDLE console, ConsoleCall call) {
  // A wrong handle, including the input handle, is refused before BeginCall and so is not counted.
  // Callers check their other arguments afterwards, so a call with bad arguments is counted.
  if (console != kConsoleOutputHandle || g_device == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (const DWORD error = g_device->BeginCall(call); error != 0) {
    SetLastError(error);
    return nullptr;
  }
  return g_device;
}

bool InsideBuffer(const ConsoleModel& m, Coord c) { return m.Contains(c.X, c.Y); }
} // namespace

ConsoleDevice* CurrentConsoleDevice() { return g_device; }
void SetConsoleDevice(ConsoleDevice* device) { g_device = device; }
void SetBaseConsoleDevice(ConsoleDevice* device) { g_baseDevice = device; }
ConsoleDevice* BaseConsoleDevice() { return g_baseDevice; }

namespace {
void (*g_displayChangeHook)() = nullptr;
Coord g_displaySeen{0, 0};
bool g_inDisplayChangeHook = false;
} // namespace

// Recording the present size makes the hook run only for a later change. If no device is set the
// size is 0 by 0, so the first flush with a device of any other size runs it.
void SetDisplayChangeHook(void (*hook)()) {
  g_displayChangeHook = hook;
  g_displaySeen = g_device != nullptr ? g_device->DisplaySize() : Coord{0, 0};
}

void FlushConsole() {
  if (g_device == nullptr) return;
  // The flag stops the hook from being entered again when it calls FlushConsole itself. A size
  // change during the hook is noticed at the next flush.
  if (g_displayChangeHook != nullptr && !g_inDisplayChangeHook) {
    const Coord now = g_device->DisplaySize();
    if (now.X != g_displaySeen.X || now.Y != g_displaySeen.Y) {
      // Stored before the hook runs so that one change is announced once. The flush comes after
      // the hook, so what it draws is included.
      g_displaySeen = now;
      g_inDisplayChangeHook = true;
      g_displayChangeHook();
      g_inDisplayChangeHook = false;
    }
  }
  g_device->Flush();
}

// ---- the calls ----------------------------------------------------------

HANDLE GetStdHandle(DWORD which) {
  // Output and error share one handle. Any other value of `which` fails with INVALID_HANDLE_VALUE,
  // as does a call that BeginCall rejects.
  if (which != STD_OUTPUT_HANDLE && which != STD_ERROR_HANDLE && which != STD_INPUT_HANDLE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
  }
  if (g_device != nullptr) {
    if (const DWORD error = g_device->BeginCall(ConsoleCall::GetStdHandle); error != 0) {
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
  }
  // Like a redirected standard output, the handle exists without a console;
  // the calls on it then fail with 6.
  return which == STD_INPUT_HANDLE ? kConsoleInputHandle : kConsoleOutputHandle;
}

BOOL GetConsoleScreenBufferInfo(HANDLE console, ConsoleScreenBufferInfo* info) {
  ConsoleDevice* dev = DeviceFor(console, ConsoleCall::GetScreenBufferInfo);
  if (dev == nullptr) return FALSE;
  if (info == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  const ConsoleModel& m = dev->Model();
  const Coord display = dev->DisplaySize();
  info->dwSize = Coord{static_cast<SHORT>(m.Width()), static_cast<SHORT>(m.Height())};
  info->dwCursorPosition = m.Cursor();
  info->wAttributes = kConsoleAttributes;
  info->srWindow = m.Window();
  // The largest window is limited by both buffer and display: a buffer of 80x300 on a display of
  // 100x40 gives 80x40.
  info->dwMaximumWindowSize = Coord{static_cast<SHORT>(std::min<int>(m.Width(), display.X)),
                                    static_cast<SHORT>(std::min<int>(m.Height(), display.Y))};
  return TRUE;
}

BOOL ReadConsoleOutputCharacterA(HANDLE console, char* characters, DWORD length, Coord readCoord,
                                 DWORD* numberRead) {
  // Cleared before any check so that each failing path reports 0 characters.
  if (numberRead != nullptr) *numberRead = 0;
  ConsoleDevice* dev = DeviceFor(console, ConsoleCall::ReadOutputCharacter);
  if (dev == nullptr) return FALSE;
  const ConsoleModel& m = dev->Model();
  if (!InsideBuffer(m, readCoord) || (characters == nullptr && length > 0))
    return FailWith(ERROR_INVALID_PARAMETER);
  // Cells follow each other row after row; reading stops at the buffer's end.
  const long total = static_cast<long>(m.Width()) * m.Height();
  // With 80 columns, (78, 1) is cell 158. Reading five goes through 162, and cell 160 is column 0
  // of row 2.
  const long start = static_cast<long>(readCoord.Y) * m.Width() + readCoord.X;
  // A length beyond the buffer is cut, not refused: the call succeeds and the count tells how much
  // was read.
  const long n = std::min<long>(static_cast<long>(length), total - start);
  for (long i = 0; i < n; ++i) {
    const long cell = start + i;
    characters[i] = static_cast<char>(
        m.Cell(static_cast<int>(cell % m.Width()), static_cast<int>(cell / m.Width())));
  }
  if (numberRead != nullptr) *numberRead = static_cast<DWORD>(n);
  return TRUE;
}

BOOL WriteConsoleOutputCharacterA(HANDLE console, const char* characters, DWORD length,
                                  Coord writeCoord, DWORD* numberWritten) {
  if (numberWritten != nullptr) *numberWritten = 0;
  ConsoleDevice* dev = DeviceFor(console, ConsoleCall::WriteOutputCharacter);
  if (dev == nullptr) return FALSE;
  ConsoleModel& m = dev->Model();
  if (!InsideBuffer(m, writeCoord) || (characters == nullptr && length > 0))
    return FailWith(ERROR_INVALID_PARAMETER);
  const long total = static_cast<long>(m.Width()) * m.Height();
  const long start = static_cast<long>(writeCoord.Y) * m.Width() + writeCoord.X;
  const long n = std::min<long>(static_cast<long>(length), total - start);
  for (long i = 0; i < n; ++i) {
    const long cell = start + i;
    // Control bytes are stored as cells here and the cursor does not move, unlike ConsoleWrite,
    // which interprets them.
    m.SetCell(static_cast<int>(cell % m.Width()), static_cast<int>(cell / m.Width()),
              static_cast<BYTE>(characters[i]));
  }
  if (numberWritten != nullptr) *numberWritten = static_cast<DWORD>(n);
  dev->Changed(ConsoleCall::WriteOutputCharacter, static_cast<DWORD>(n));
  return TRUE;
}

// Works like ReadConsoleOutputCharacterA but returns the stored cells, so Unicode characters
// survive instead of becoming '?'. It passes the same ConsoleCall, so the device sees both
// functions as one kind of call.
BOOL ReadConsoleOutputCells(HANDLE console, ConsoleCell* cells, DWORD length, Coord readCoord, DWORD* numberRead) {
  if (numberRead != nullptr) *numberRead = 0;
  ConsoleDevice* dev = DeviceFor(console, ConsoleCall::ReadOutputCharacter);
  if (dev == nullptr) return FALSE;
  const ConsoleModel& m = dev->Model();
  if (!InsideBuffer(m, readCoord) || (cells == nullptr && length > 0)) return FailWith(ERROR_INVALID_PARAMETER);
  const long total = static_cast<long>(m.Width()) * m.Height();
  const long start = static_cast<long>(readCoord.Y) * m.Width() + readCoord.X;
  const long n = std::min<long>(static_cast<long>(length), total - start);
  for (long i = 0; i < n; ++i) {
    const long cell = start + i;
    cells[i] = m.RawCell(static_cast<int>(cell % m.Width()), static_cast<int>(cell / m.Width()));
  }
  if (numberRead != nullptr) *numberRead = static_cast<DWORD>(n);
  return TRUE;
}

BOOL WriteConsoleOutputCells(HANDLE console, const ConsoleCell* cells, DWORD length, Coord writeCoord,
                             DWORD* numberWritten) {
  if (numberWritten != nullptr) *numberWritten = 0;
  ConsoleDevice* dev = DeviceFor(console, ConsoleCall::WriteOutputCharacter);
  if (dev == nullptr) return FALSE;
  ConsoleModel& m = dev->Model();
  if (!InsideBuffer(m, writeCoord) || (cells == nullptr && length > 0)) return FailWith(ERROR_INVALID_PARAMETER);
  const long total = static_cast<long>(m.Width()) * m.Height();
  const long start = static_cast<long>(writeCoord.Y) * m.Width() + writeCoord.X;
  const long n = std::min<long>(static_cast<long>(length), total - start);
  for (long i = 0; i < n; ++i) {
    const long cell = start + i;
    // Cells are stored as given, with their kUnicodeCell mark, so cells read by
    // ReadConsoleOutputCells can be put back unchanged.
    m.SetRawCell(static_cast<int>(cell % m.Width()), static_cast<int>(cell / m.Width()), cells[i]);
  }
  if (numberWritten != nullptr) *numberWritten = static_cast<DWORD>(n);
  dev->Changed(ConsoleCall::WriteOutputCharacter, static_cast<DWORD>(n));
  return TRUE;
}

// Decodes text the way ConsoleModel::Write does but gives control bytes no effect: '\n' becomes a
// cell. The byte count is reserved because it is at least the number of cells.
std::vector<ConsoleCell> TextToConsoleCells(std::string_view text) {
  std::vector<ConsoleCell> cells;
  cells.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    if (DecodeCell(text, at, &cp)) {
      cells.push_back(kUnicodeCell | cp);
      at += CellLength(text, at);
    } else {
      cells.push_back(static_cast<BYTE>(text[at]));
      ++at;
    }
  }
  return cells;
}

std::string ConsoleCellToUtf8(ConsoleCell cell) {
  if ((cell & kUnicodeCell) == 0) return Cp437ToUtf8(cell == 0 ? ' ' : static_cast<BYTE>(cell));
  return JoinCells(std::u32string(1, cell & ~kUnicodeCell));
}

BOOL GetConsoleCursorInfo(HANDLE console, ConsoleCursorInfo* info) {
  ConsoleDevice* dev = DeviceFor(console, ConsoleCall::GetCursorInfo);
  if (dev == nullptr) return FALSE;
  if (info == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  info->dwSize = dev->Model().CursorSize();
  info->bVisible = dev->Model().CursorVisible() ? TRUE : FALSE;
  return TRUE;
}

BOOL SetConsoleCursorInfo(HANDLE console, const ConsoleCursorInfo* info) {
  ConsoleDevice* dev = DeviceFor(console, ConsoleCall::SetCursorInfo);
  if (dev == nullptr) return FALSE;
  if (info == nullptr || info->dwSize < 1 || info->dwSize > 100)
    return FailWith(ERROR_INVALID_PARAMETER);
  // The range was checked above, so the clamp in SetCursorShape has no effect for this call: a
  // size of 0 is an error here, not 1.
  dev->Model().SetCursorShape(info->dwSize, info->bVisible != FALSE);
  dev->Changed(ConsoleCall::SetCursorInfo, 0);
  return TRUE;
}

BOOL SetConsoleCursorPosition(HANDLE console, Coord position) {
  ConsoleDevice* dev = DeviceFor(console, ConsoleCall::SetCursorPosition);
  if (dev == nullptr) return FALSE;
  ConsoleModel& m = dev->Model();
  if (!InsideBuffer(m, position)) return FailWith(ERROR_INVALID_PARAMETER);
  // The position lies inside the buffer, so it is taken unchanged; the window then follows to keep
  // the cursor visible.
  m.SetCursor(position);
  m.ScrollWindowToCursor();
  dev->Changed(ConsoleCall::SetCursorPosition, 0);
  return TRUE;
}

BOOL SetConsoleScreenBufferSize(HANDLE console, Coord size) {
  ConsoleDevice* dev = DeviceFor(console, ConsoleCall::SetScreenBufferSize);
  if (dev == nullptr) return FALSE;
  ConsoleModel& m = dev->Model();
  // The buffer never gets smaller than its window.
  if (size.X < m.WindowWidth() || size.Y < m.WindowHeight() || size.X > kMaxConsoleSide ||
      size.Y > kMaxConsoleSide || static_cast<long>(size.X) * size.Y > kMaxConsoleCells)
    return FailWith(ERROR_INVALID_PARAMETER);
  // Both sides are at least as large as the window, so Resize may slide the window but not shrink
  // it. With an 80x25 window, a request for 60x25 was refused above.
  m.Resize(size.X, size.Y);
  dev->Changed(ConsoleCall::SetScreenBufferSize, 0);
  return TRUE;
}

BOOL SetConsoleWindowInfo(HANDLE console, BOOL absolute, const SmallRect* window) {
  ConsoleDevice* dev = DeviceFor(console, ConsoleCall::SetWindowInfo);
  if (dev == nullptr) return FALSE;
  if (window == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  ConsoleModel& m = dev->Model();
  // Held as int so that adding offsets to edges cannot overflow a SHORT before the range check.
  int left = window->Left, top = window->Top, right = window->Right, bottom = window->Bottom;
  // Relative values are added edge by edge: 0, 5, 0, 5 turns the window 0, 0, 79, 24 into 0, 5,
  // 79, 29.
  if (absolute == FALSE) {
    left += m.Window().Left;
    top += m.Window().Top;
    right += m.Window().Right;
    bottom += m.Window().Bottom;
  }
  if (left < 0 || top < 0 || right < left || bottom < top || right >= m.Width() ||
      bottom >= m.Height())
    return FailWith(ERROR_INVALID_PARAMETER);
  const int columns = right - left + 1;
  const int rows = bottom - top + 1;
  Coord display = dev->DisplaySize();
  // The display is asked to change only when its size differs, and the size it returns decides, as
  // it may grant less than requested. The window itself is set only after that.
  if (display.X != columns || display.Y != rows) display = dev->RequestDisplaySize(columns, rows);
  // A window larger than the display cannot be shown.
  if (columns > display.X || rows > display.Y) return FailWith(ERROR_INVALID_PARAMETER);
  m.SetWindow(SmallRect{static_cast<SHORT>(left), static_cast<SHORT>(top),
                        static_cast<SHORT>(right), static_cast<SHORT>(bottom)});
  dev->Changed(ConsoleCall::SetWindowInfo, 0);
  return TRUE;
}

// Takes no handle, so the device is checked directly instead of through DeviceFor; ConsoleWrite
// does the same.
BOOL ConsoleClear() {
  if (g_device == nullptr) return FailWith(ERROR_INVALID_HANDLE);
  if (const DWORD error = g_device->BeginCall(ConsoleCall::Clear); error != 0)
    return FailWith(error);
  g_device->Model().Clear();
  g_device->Changed(ConsoleCall::Clear, 0);
  return TRUE;
}

BOOL ConsoleWrite(std::string_view text) {
  if (g_device == nullptr) {
    // No console: the text goes to the standard output, as printf would.
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
      return FailWith(ERROR_GEN_FAILURE);
    std::fflush(stdout);
    return TRUE;
  }
  if (const DWORD error = g_device->BeginCall(ConsoleCall::Write); error != 0)
    return FailWith(error);
  g_device->Model().Write(text);
  g_device->Changed(ConsoleCall::Write, 0);
  return TRUE;
}

int ConsolePrintf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  // Formatting uses up an argument list. The copy serves the first attempt and leaves `args`
  // intact for a second one.
  va_copy(copy, args);
  // Most texts fit a line; a longer one is formatted again into its room.
  char small[256];
  const int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) {
    va_end(args);
    return -1;
  }
  std::string text;
  // n does not count the terminating zero, so 255 characters still fit the buffer and 256 do not.
  if (static_cast<std::size_t>(n) < sizeof small) {
    text.assign(small, static_cast<std::size_t>(n));
  } else {
    // The extra character makes room for the zero that vsnprintf writes; the resize below removes
    // it again.
    text.assign(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), fmt, args);
    text.resize(static_cast<std::size_t>(n));
  }
  va_end(args);
  // The result counts formatted bytes, not cells, and is -1 when either the formatting or the
  // write failed.
  return ConsoleWrite(text) ? n : -1;
}

// ---- code page 437 ------------------------------------------------------

namespace {
// Glyphs of the bytes 0..31 and 127 as a console shows them in cells.
constexpr char16_t kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
// Indexed by the byte minus 0x80. UnicodeToCp437High searches the same table, so both directions
// stay in step.
constexpr char16_t kHighGlyphs[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};
} // namespace

// Each byte has a character: 0x00 gives a space, 0x20 to 0x7E stand for themselves, and 0xB0 gives
// kHighGlyphs[0x30], which is 0x2591.
char32_t Cp437ToUnicode(BYTE c) {
  if (c < 0x20) return kLowGlyphs[c];
  if (c < 0x7F) return c;
  if (c == 0x7F) return 0x2302;
  return kHighGlyphs[c - 0x80];
}

// Answers only for bytes from 0x80 up, with 0 for no match: 0x00E9 is at index 2 and gives 0x82.
// The look-alikes come after the table, so an exact match wins.
BYTE UnicodeToCp437High(char32_t u) {
  if (u < 0x80) return 0;
  for (int i = 0; i < 128; ++i)
    if (kHighGlyphs[i] == u) return static_cast<BYTE>(0x80 + i);
  // Look-alikes that keyboards produce for the same letters.
  switch (u) {
  case 0x03B2: return 0xE1; // beta for sharp s
  case 0x03BC: return 0xE6; // mu for micro
  case 0x2126: return 0xEA; // ohm for omega
  case 0x2211: return 0xE4; // n-ary sum for sigma
  default: return 0;
  }
}

BYTE UnicodeToCp437(char32_t u) {
  if (u >= 0x20 && u < 0x7F) return static_cast<BYTE>(u);
  if (u == 0x2302) return 0x7F;
  // Starts at 1 because entry 0 is the space, which has been answered as 0x20, and because 0 must
  // keep meaning no match. Control codes below 0x20 are not glyphs and give 0.
  for (int i = 1; i < 32; ++i)
    if (kLowGlyphs[i] == u) return static_cast<BYTE>(i);
  return UnicodeToCp437High(u);
}

// Three bytes are enough, since the table entries are 16 bits wide. Byte 0x82 is 0x00E9 and gives
// C3 A9; byte 0xB0 is 0x2591 and gives E2 96 91.
std::string Cp437ToUtf8(BYTE c) {
  const char32_t u = Cp437ToUnicode(c);
  std::string out;
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
  return out;
}

} // namespace qorv::plat
