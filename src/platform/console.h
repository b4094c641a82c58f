// The console: one model of a Windows console screen buffer (cells of
// code-page-437 glyphs and of Unicode characters, a window, a cursor) and the
// Windows-style calls on it. The terminal
// backend and the test double both keep a ConsoleModel and hand it to the
// calls through a ConsoleDevice.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base.h"

namespace qorv::plat {

using SHORT = std::int16_t;

struct Coord {
  SHORT X = 0;
  SHORT Y = 0;
};

struct SmallRect {
  SHORT Left = 0;
  SHORT Top = 0;
  SHORT Right = 0;
  SHORT Bottom = 0;
};

struct ConsoleScreenBufferInfo {
  Coord dwSize;
  Coord dwCursorPosition;
  WORD wAttributes = 0;
  SmallRect srWindow;
  Coord dwMaximumWindowSize;
};

struct ConsoleCursorInfo {
  DWORD dwSize = 25;
  BOOL bVisible = TRUE;
};

inline constexpr DWORD STD_INPUT_HANDLE = static_cast<DWORD>(-10);
inline constexpr DWORD STD_OUTPUT_HANDLE = static_cast<DWORD>(-11);
inline constexpr DWORD STD_ERROR_HANDLE = static_cast<DWORD>(-12);

// Fixed values far above the handle table's small numbers.
inline constexpr HANDLE kConsoleInputHandle = 0x7FFF0010;
inline constexpr HANDLE kConsoleOutputHandle = 0x7FFF0011;

// Light grey on black: the only colours QORV uses.
inline constexpr WORD kConsoleAttributes = 0x07;

// One cell of the buffer: a code-page-437 byte (0..255), as the A calls and
// the console's own texts write it, or a Unicode character (kUnicodeCell
// with its code point), as a UTF-8 sequence of a text gives it.
using ConsoleCell = std::uint32_t;
inline constexpr ConsoleCell kUnicodeCell = 0x80000000u;

// Largest buffer the calls accept (each side, and cells in all).
inline constexpr int kMaxConsoleSide = 32766;
inline constexpr long kMaxConsoleCells = 4L * 1024 * 1024;

// A screen buffer: W x H cells, the window (the part shown), a cursor.
// Teletype output behaves like a Windows console with processed output and
// wrap at the end of a line; a UTF-8 sequence in it takes one cell.
class ConsoleModel {
public:
  ConsoleModel(int width = 80, int height = 25);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // A cell as its code-page byte ('?' for a character without one); a blank
  // outside the buffer.
  BYTE Cell(int x, int y) const;
  void SetCell(int x, int y, BYTE c); // ignored outside the buffer
  ConsoleCell RawCell(int x, int y) const;      // a blank outside the buffer
  void SetRawCell(int x, int y, ConsoleCell c); // ignored outside the buffer
  std::string Row(int y) const;      // exactly Width() bytes, as Cell gives them
  std::string ShownRow(int y) const; // Width() characters in UTF-8, as the terminal shows them

  const SmallRect& Window() const { return window_; }
  void SetWindow(const SmallRect& window); // the caller checked it
  int WindowWidth() const { return window_.Right - window_.Left + 1; }
  int WindowHeight() const { return window_.Bottom - window_.Top + 1; }

  Coord Cursor() const { return cursor_; }
  void SetCursor(Coord position); // clamped into the buffer
  DWORD CursorSize() const { return cursorSize_; }
  bool CursorVisible() const { return cursorVisible_; }
  void SetCursorShape(DWORD size, bool visible);

  // New size keeping the top-left contents; window and cursor are moved or
  // shrunk into the buffer.
  void Resize(int width, int height);
  // Teletype output at the cursor: CR, LF, BS, TAB (stops every 8), BEL
  // ignored, everything else a glyph; wraps after the last column and
  // scrolls the buffer after the last row.
  void Write(std::string_view text);
  // All blanks, cursor home, window at the top.
  void Clear();
  // Moves the window the least so that it shows the cursor, as the console
  // does after output and cursor moves.
  void ScrollWindowToCursor();

  // Grows with every change, so that a renderer can skip an unchanged model.
  std::uint64_t Version() const { return version_; }

private:
  void PutGlyph(ConsoleCell c);
  void LineFeed();

  int width_;
  int height_;
  std::vector<ConsoleCell> cells_;
  SmallRect window_;
  Coord cursor_;
  DWORD cursorSize_ = 25;
  bool cursorVisible_ = true;
  std::uint64_t version_ = 0;
};

// The calls below, named for failure injection and call counting.
enum class ConsoleCall {
  GetStdHandle,
  GetScreenBufferInfo,
  ReadOutputCharacter,
  WriteOutputCharacter,
  GetCursorInfo,
  SetCursorInfo,
  SetCursorPosition,
  SetScreenBufferSize,
  SetWindowInfo,
  Clear,
  Write,
};
inline constexpr int kConsoleCallCount = 11;

// What the calls work on: the terminal backend or a test's virtual console.
class ConsoleDevice {
public:
  virtual ~ConsoleDevice() = default;
  virtual ConsoleModel& Model() = 0;
  // Counts the call; a non-zero value makes it fail with that last error.
  virtual DWORD BeginCall(ConsoleCall call) = 0;
  // Largest window the display can show now (columns, rows).
  virtual Coord DisplaySize() = 0;
  // Asks the display for this size; returns the display size afterwards.
  virtual Coord RequestDisplaySize(int columns, int rows) = 0;
  // After a call changed the model; `cells` is the number of cells written by
  // WriteConsoleOutputCharacterA, else 0.
  virtual void Changed(ConsoleCall call, DWORD cells) {
    (void)call;
    (void)cells;
  }
  // Brings the display up to date (before key reads and sleeps).
  virtual void Flush() {}
};

// The device in use; nullptr when there is none (no terminal, no test double).
ConsoleDevice* CurrentConsoleDevice();
void SetConsoleDevice(ConsoleDevice* device);
// The device that serves when no test double is installed (the terminal).
void SetBaseConsoleDevice(ConsoleDevice* device);
ConsoleDevice* BaseConsoleDevice();

// Draws pending changes on the display; the keyboard and Sleep call it.
// When the display's size differs from the one seen at the last flush (a
// terminal resized), the display-change hook runs first.
void FlushConsole();
// The hook that learns of a new display size; nullptr for none. Setting it
// takes the display's size now as seen.
void SetDisplayChangeHook(void (*hook)());

// The Windows-style calls. A failing call returns FALSE with the last error
// set: 6 for a handle that is not the console's or when there is no console,
// 87 for places outside the buffer and sizes out of range.
HANDLE GetStdHandle(DWORD which);
BOOL GetConsoleScreenBufferInfo(HANDLE console, ConsoleScreenBufferInfo* info);
BOOL ReadConsoleOutputCharacterA(HANDLE console, char* characters, DWORD length, Coord readCoord,
                                 DWORD* numberRead);
BOOL WriteConsoleOutputCharacterA(HANDLE console, const char* characters, DWORD length,
                                  Coord writeCoord, DWORD* numberWritten);
// The same cell by cell (as the W calls of Windows work in characters):
// counted, failed and reported as the two calls above.
BOOL ReadConsoleOutputCells(HANDLE console, ConsoleCell* cells, DWORD length, Coord readCoord, DWORD* numberRead);
BOOL WriteConsoleOutputCells(HANDLE console, const ConsoleCell* cells, DWORD length, Coord writeCoord,
                             DWORD* numberWritten);
// The cells a text takes: one per byte, but one for a whole UTF-8 sequence.
std::vector<ConsoleCell> TextToConsoleCells(std::string_view text);
// What the terminal shows for a cell, in UTF-8.
std::string ConsoleCellToUtf8(ConsoleCell cell);
BOOL GetConsoleCursorInfo(HANDLE console, ConsoleCursorInfo* info);
BOOL SetConsoleCursorInfo(HANDLE console, const ConsoleCursorInfo* info);
BOOL SetConsoleCursorPosition(HANDLE console, Coord position);
BOOL SetConsoleScreenBufferSize(HANDLE console, Coord size);
BOOL SetConsoleWindowInfo(HANDLE console, BOOL absolute, const SmallRect* window);

// Blanks the console and homes the cursor (what "cls" did). FALSE with 6 when
// there is no console.
BOOL ConsoleClear();
// Teletype output at the cursor. Without a console the text goes to the
// standard output as it is.
BOOL ConsoleWrite(std::string_view text);
// Formatted teletype output; the number of bytes written, or -1.
int ConsolePrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Code page 437: the Unicode character a byte shows (0 shows as a blank, the
// control bytes as their glyphs), and back for the bytes 128..255.
char32_t Cp437ToUnicode(BYTE c);
// 0 when the character has no byte in 128..255.
BYTE UnicodeToCp437High(char32_t u);
// A byte's glyph as UTF-8.
std::string Cp437ToUtf8(BYTE c);
// The byte whose glyph a character is (control glyphs and ASCII included),
// or 0 when there is none.
BYTE UnicodeToCp437(char32_t u);

} // namespace qorv::plat
