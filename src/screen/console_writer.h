// Drawing screens on the console: by positional update (only the cells that
// differ from what the console shows are rewritten) or by full refresh
// (clear and print); the fall-back to full refresh after a console failure;
// a status line for wait messages; a key read with echo; fitting the console
// window to 80 columns by the preferred number of lines.
#pragma once

#include <string>

#include "base/call_context.h"
#include "platform/console.h"
#include "platform/keyboard.h"

namespace qorv {

struct EventObject;

// ScreenRefreshMode values.
inline constexpr int kRefreshNormal = 0;       // positional when PositionalScreenUpdate is 1
inline constexpr int kRefreshForced = 1;       // full refresh for the whole run ("-SCREENREFRESH")
inline constexpr int kRefreshAfterFailure = 2; // full refresh after a console failure

// One value for the process; it only moves from 0 to 2, or starts at 1.
inline int ScreenRefreshMode = kRefreshNormal;

// 1 when "-NOSIZING" was given: ResizeConsoleWindow then leaves the console
// as it is. Set by the program entry.
inline int ConsoleSizingDisabled = 0;

// 1 while a console window too small for the screens (fewer than 80 columns
// or ScreenLineCount lines) shows which size is needed; back to 0 when the
// screen is given back. Screens are drawn whole into the console's buffer
// all the same, and kept behind the message.
inline int ConsoleSizeNoteGiven = 0;

// Modes of WriteScreenToConsole.
inline constexpr int kWriteWholeScreen = 0; // all lines of the screen
inline constexpr int kWriteOneLine = 1;     // the first line at (line, column), other cells kept
inline constexpr int kWriteBlank = 2;       // blank the whole console

// Console failure codes, logged as "CONSOLE ERROR %d: %s".
inline constexpr int kConsoleNoWindow = 20000;
inline constexpr int kConsoleNoBufferSize = 20001;
inline constexpr int kConsoleReadFailed = 20002;
inline constexpr int kConsoleWriteFailed = 20003;
inline constexpr int kConsoleNoCursorInfo = 20004;
inline constexpr int kConsoleCursorHideFailed = 20005;
inline constexpr int kConsoleCursorHomeFailed = 20006;
inline constexpr int kConsoleCursorShowFailed = 20007;
inline constexpr int kConsoleCursorMoveFailed = 20008;

// 1 when screens are drawn by positional update: PositionalScreenUpdate 1,
// ScreenRefreshMode 0 and a screen given.
int IsPositionalMode(const EventObject* screen);

// Writes a screen (or blanks the console, mode 2). cursorRow and cursorColumn
// place the cursor, -1 for automatic (after the last character written, else
// column 78 of the last screen line); cursorVisible 1 shows it. A console
// failure never reaches the caller: it is logged, drawing falls back to full
// refresh for the rest of the run and the screen is printed in full.
void WriteScreenToConsole(CallContext& ctx, int mode, int line, int column, int cursorRow,
                          int cursorColumn, int cursorVisible, const EventObject* screen);

// The whole screen with the cursor placed automatically.
void FlushScreen(CallContext& ctx, int cursorVisible, const EventObject* screen);

// Clears the console through the console layer, except in positional mode
// when force is not 1 (the writer then blanks what the new screen leaves).
// In full refresh the size note, when due, is printed first.
void ClearConsole(int force);

// The note that tells a console window too small for the screens which size
// is needed, in `width` columns at most, when it is due (it is then taken as
// given); empty otherwise. info is the console's buffer information.
std::string TakeConsoleSizeNote(const plat::ConsoleScreenBufferInfo& info, int width);

// "QORV needs 80 x %d characters; this window shows %d x %d." for a window
// of columns x rows, in `width` columns at most (a short form when it does
// not fit).
std::string ConsoleSizeMessage(int columns, int rows, int width);

// Whether the console's window is too small for the screens: fewer than 80
// columns or ScreenLineCount lines. False without a console.
bool ConsoleTooSmallForScreens();

// The console shows the size message alone, on the first row of its window;
// the screen it showed is kept. With screenDrawnWhole 1 the console holds a
// screen just drawn whole, which replaces the kept one; otherwise what was
// written over the message goes into it.
void ShowConsoleSizeMessageAlone(int screenDrawnWhole = 0);
// Gives back the kept screen whole, unless a screen was drawn over the
// message; nothing when the message is not shown.
void GiveBackConsoleScreen();

// Makes every flush after a change of the console's size check it: a console
// too small for the screens shows the size message alone at once; once it
// shows the screens whole again, the screen is given back. The program entry
// installs it.
void WatchConsoleSize();
// The check itself, for the console's size as it is now.
void CheckConsoleSizeNow();
// Forgets the kept screen of the size message (a test's fresh start).
void ForgetConsoleSizeNote();

// The keys while the console is too small for the screens: the console then
// shows the size message alone and every key goes unanswered (none acts on
// a screen the user can not see); the screen is given back whole when the
// console is large enough again.
class ConsoleSizeGate : public plat::KeySource {
public:
  // The keys come from `inner`, which stays the caller's.
  explicit ConsoleSizeGate(plat::KeySource* inner) : inner_(inner) {}

  int ReadKeyByte() override;
  bool IsKeyWaiting() override;
  bool DiscardTypedAhead() override { return inner_->DiscardTypedAhead(); }

private:
  // One key read while the console is too small goes, with its second byte.
  void DropKeyWhileTooSmall(int key);

  plat::KeySource* inner_;
};

// Puts the gate before the keyboard that the program reads when no other
// key source is set (the terminal's); nothing without one. The program
// entry calls it.
void GuardKeysByConsoleSize();

// Writes one line at a place of the console without redrawing the screen;
// mode 1 centres it on the last line. Only in positional mode and for a text
// that is not empty.
void ShowStatusLine(CallContext& ctx, int mode, int row, int column, const std::string& text);

// Reads one key byte; with echo 1 a letter or digit is printed. An extended
// key is read whole and answers with its prefix byte.
int ReadKeyWithEcho(int echo);
// Reads one key as an answer: an extended key (the cursor block, a function
// key) is read whole, both of its bytes, and answers with its prefix byte, so
// that its code can not pass for the next key.
int ReadAnswerKey();

// Whether the user pressed ESC while a job ran: a waiting key is looked at
// without waiting; any other key is given back for the next read.
bool TakeEscapeKey();

// Fits the console to 80 columns by ScreenLineCount. `unchanged` is 1 at
// start-up and when the number of lines was not changed. Fails silently.
void ResizeConsoleWindow(CallContext& ctx, int unchanged);

} // namespace qorv
