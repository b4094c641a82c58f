/*
 * Draws event objects on a virtual console and checks cells, cursor, call counts and log text. In
 * normal mode a flush compares the screen with the console and writes the cells that differ; a
 * failing console call is logged and switches the process to full refresh, where screens are
 * printed instead. Further tests cover the message for a console that is too small, the gate that
 * holds keys back meanwhile, and the fitting of window and buffer. The refresh mode, the size note
 * flag and the preferences are process-wide, so the fixture resets them around each test.
 */
#include "screen/console_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/process_state.h"
#include "platform/console.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "platform/text_file.h"
#include "platform/time.h"
#include "settings/preferences.h"
#include "screen/event_object.h"
#include "screen/screen_lines.h"

namespace qorv {
namespace {

using plat::ConsoleCall;
using plat::testing::VirtualConsole;

class ConsoleWriterTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Tests change the refresh mode and the preferences, which outlive a fixture object; without
    // the reset here and in TearDown one test would decide the drawing mode of the next.
    ResetProcessStateForTest();
    log = plat::TextFile::InMemory();
    ctx.logFile = log.get();
  }
  void TearDown() override {
    for (EventObject* s : screens) PopEventObject(ctx, s, &depth);
    ResetProcessStateForTest();
  }

  // Pushes a further event object and keeps it until TearDown, so that a test can still read a
  // screen after drawing it. Screen lines are numbered from 1, the vector from 0.
  EventObject* Screen(const std::vector<std::string>& lines) {
    EventObject* s = PushEventObject(ctx, nullptr, &depth, 50);
    for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*s, static_cast<int>(i + 1), lines[i]);
    screens.push_back(s);
    return s;
  }

  // Puts old content straight into the console's model, without going through the writer under
  // test.
  static void Scribble(VirtualConsole& vc, int row, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      vc.Model().SetCell(static_cast<int>(i), row, static_cast<plat::BYTE>(text[i]));
  }

  CallContext ctx;
  std::unique_ptr<plat::TextFile> log;
  std::vector<EventObject*> screens;
  int depth = 0;
};

// The count is worked out cell by cell from the old rows. "Hello world" and "Hello there" differ
// in 5 cells, "stale" and "new" in 5 because two cells turn blank, and "bottom" is wiped with 6,
// which makes 16.
TEST_F(ConsoleWriterTest, RewritesExactlyTheDifferingCells) {
  VirtualConsole vc(80, 25);
  Scribble(vc, 0, "Hello world");
  Scribble(vc, 3, "stale");
  Scribble(vc, 24, "bottom");
  EventObject* s = Screen({"Hello there", "", "", "new"});
  long expected = 0;
  for (int r = 0; r < 25; ++r) {
    const std::string old = vc.Row(r);
    std::string want(80, ' ');
    // Rows past the screen's four lines are expected blank, so old text there counts as a
    // difference.
    if (r < 4) want.replace(0, s->lines[static_cast<std::size_t>(r)].text.size(), s->lines[static_cast<std::size_t>(r)].text);
    for (int c = 0; c < 80; ++c) expected += old[static_cast<std::size_t>(c)] != want[static_cast<std::size_t>(c)];
  }
  vc.ResetCounts();
  FlushScreen(ctx, 0, s);
  EXPECT_EQ(vc.CellWrites(), expected);
  // As many calls as cells: a differing cell is written by a call of its own.
  EXPECT_EQ(vc.Calls(ConsoleCall::WriteOutputCharacter), expected);
  EXPECT_EQ(vc.Text(0), "Hello there");
  EXPECT_EQ(vc.Text(3), "new");
  EXPECT_EQ(vc.Text(24), "");
  // The same screen again writes nothing.
  vc.ResetCounts();
  FlushScreen(ctx, 0, s);
  EXPECT_EQ(vc.CellWrites(), 0);
  EXPECT_EQ(log->memory(), "");
  EXPECT_EQ(ScreenRefreshMode, kRefreshNormal);
}

// Without a given position the cursor goes right behind the last line, so "Enter a name: " with
// its 14 characters gives column 14. Where no such cell exists, because the line is full, there
// are too many lines or there are none, it goes to row 24, column 78.
TEST_F(ConsoleWriterTest, CursorPlacement) {
  struct Case {
    std::vector<std::string> lines;
    int row, column;
  };
  std::vector<std::string> many(30, "x");
  const Case cases[] = {
      {{"Title", "Enter a name: "}, 1, 14},  // just after the trailing blank
      {{"abc"}, 0, 3},
      {{"a", ""}, 1, 0},
      {{std::string(80, 'z')}, 24, 78},       // the line fills the row
      {many, 24, 78},                          // more lines than rows
      {{}, 24, 78},
  };
  for (const Case& c : cases) {
    VirtualConsole vc(80, 25);
    FlushScreen(ctx, 1, Screen(c.lines));
    EXPECT_EQ(vc.model().Cursor().Y, c.row) << vc.Dump();
    EXPECT_EQ(vc.model().Cursor().X, c.column) << vc.Dump();
    EXPECT_TRUE(vc.model().CursorVisible());
  }
  VirtualConsole vc(80, 25);
  // An explicit position, row before column, wins over the end of the text, and the 0 behind it
  // hides the cursor.
  WriteScreenToConsole(ctx, kWriteWholeScreen, 0, 0, 5, 7, 0, Screen({"abc"}));
  EXPECT_EQ(vc.model().Cursor().X, 7);
  EXPECT_EQ(vc.model().Cursor().Y, 5);
  EXPECT_FALSE(vc.model().CursorVisible());
}

TEST_F(ConsoleWriterTest, ManyLinesWriteOnlyTheRowsThatFit) {
  VirtualConsole vc(80, 25);
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) lines.push_back("line " + std::to_string(i));
  FlushScreen(ctx, 0, Screen(lines));
  EXPECT_EQ(vc.Text(24), "line 24");
  EXPECT_EQ(vc.model().Cursor().X, 78);
}

TEST_F(ConsoleWriterTest, TallerBufferIsBlankedBelowTheScreen) {
  VirtualConsole vc(80, 50);
  Scribble(vc, 40, "left over");
  FlushScreen(ctx, 0, Screen({"one", "two"}));
  EXPECT_EQ(vc.Text(40), "");
  EXPECT_EQ(vc.Text(1), "two");
}

TEST_F(ConsoleWriterTest, AWindowTooSmallShowsTheSizeMessageAloneAndTheScreenWhenItFits) {
  // A buffer that holds the screen, seen through a window of 60 x 20.
  VirtualConsole vc(80, 25, 60, 20);
  const auto screen = [&](const std::string& tag) {
    std::vector<std::string> lines;
    for (int i = 0; i < 24; ++i) lines.push_back(tag + " line " + std::to_string(i));
    lines.push_back("Please enter your choice:");
    return Screen(lines);
  };
  const auto shows = [&](const EventObject* s) {
    for (int r = 0; r < 25; ++r) EXPECT_EQ(vc.Text(r), s->lines[static_cast<std::size_t>(r)].text) << vc.Dump();
  };
  const auto alone = [&](int row, const std::string& note) {
    for (int r = 0; r < 25; ++r) EXPECT_EQ(vc.Text(r), r == row ? note : "") << vc.Dump();
  };
  const std::string note = "QORV needs 80 x 25 characters; this window shows 60 x 20.";

  // Each screen drawn goes into the buffer, the window where the cursor is
  // (the last 20 rows) shows the message on its first row and nothing else.
  FlushScreen(ctx, 1, screen("A"));
  // A reference to the live window, not a copy: the checks at the end of the test read the same
  // name after the window has moved.
  const plat::SmallRect& w = vc.model().Window();
  // The cursor stands on row 24 and the window has 20 rows, so its top is 24 - 19 = 5.
  EXPECT_EQ(w.Top, 5);
  EXPECT_EQ(w.Bottom, 24);
  EXPECT_EQ(vc.model().Cursor().Y, 24);
  alone(5, note);
  EXPECT_EQ(ConsoleSizeNoteGiven, 1);
  EventObject* second = screen("B");
  FlushScreen(ctx, 1, second);
  alone(5, note);

  // The terminal grows to the screen's size: the last screen comes back
  // whole, and the next ones are drawn normally.
  vc.SetDisplaySize(80, 25);
  vc.Model().SetWindow(plat::SmallRect{0, 0, 79, 24});
  // This redraws without a new flush, and it is the last flushed screen, B, that has to return,
  // not A.
  CheckConsoleSizeNow();
  shows(second);
  EventObject* third = screen("C");
  FlushScreen(ctx, 1, third);
  shows(third);
  EXPECT_EQ(ConsoleSizeNoteGiven, 0);
  // Smaller again: told again, shortly where the window is narrow.
  vc.SetDisplaySize(20, 25);
  vc.Model().SetWindow(plat::SmallRect{0, 0, 19, 24});
  FlushScreen(ctx, 1, screen("E"));
  EXPECT_EQ(w.Top, 0);
  // The prompt is 25 characters long, so the cursor is in column 25 and a window of 20 columns
  // starts at 6. The short message is cut at those 20 columns.
  EXPECT_EQ(w.Left, 25 - 19); // the cursor follows the prompt
  EXPECT_EQ(vc.Row(0).substr(static_cast<std::size_t>(w.Left), 20), "Needs 80x25, shows 2");
  EXPECT_EQ(vc.Text(1), "");
  EXPECT_EQ(log->memory(), "");
  EXPECT_EQ(ScreenRefreshMode, kRefreshNormal);
}

TEST_F(ConsoleWriterTest, AConsoleShrunkWhileAKeyIsAwaitedIsToldAndDrawnWholeWhenLargeAgain) {
  VirtualConsole vc(80, 25);
  // The size is checked from within the key wait, so the watch must be set up before the keys are
  // read.
  WatchConsoleSize();
  std::vector<std::string> lines;
  for (int i = 0; i < 24; ++i) lines.push_back("line " + std::to_string(i));
  lines.push_back("Please enter your choice:");
  const EventObject* s = Screen(lines);
  FlushScreen(ctx, 1, s);
  plat::testing::ScriptedKeys keys;
  keys.Type("ab");

  // Shrunk while the screen waits: the key wait shows the size needed, alone.
  vc.SetDisplaySize(60, 20);
  vc.Model().SetWindow(plat::SmallRect{0, 5, 59, 24});
  // Nothing is flushed between shrinking and reading: the message can only come from the wait
  // itself. It lies on row 5 because the window begins there.
  EXPECT_EQ(plat::ReadKeyByte(), 'a');
  for (int r = 0; r < 25; ++r)
    EXPECT_EQ(vc.Text(r), r == 5 ? "QORV needs 80 x 25 characters; this window shows 60 x 20." : "") << vc.Dump();

  // Large enough again: the screen as it was.
  vc.SetDisplaySize(80, 25);
  vc.Model().SetWindow(plat::SmallRect{0, 0, 79, 24});
  EXPECT_EQ(plat::ReadKeyByte(), 'b');
  for (int r = 0; r < 25; ++r) EXPECT_EQ(vc.Text(r), lines[static_cast<std::size_t>(r)]) << vc.Dump();
  EXPECT_EQ(ConsoleSizeNoteGiven, 0);
}

// Keys for the gate: each read keeps the console's rows; the key 'g' makes
// the display grow to 100 x 40, as a terminal window made larger.
class GrowingKeys : public plat::testing::ScriptedKeys {
public:
  explicit GrowingKeys(VirtualConsole& vc) : vc_(vc) {}
  // The rows are kept after the key is taken but before the display grows, so an entry shows what
  // the user saw when pressing that key.
  int ReadKeyByte() override {
    const int key = ScriptedKeys::ReadKeyByte();
    seen.push_back(vc_.Lines());
    if (key == 'g') {
      vc_.SetDisplaySize(100, 40);
      // The window stays at the screen's 80 x 25 although the display is now larger.
      vc_.Model().SetWindow(plat::SmallRect{0, 0, 79, 24});
    }
    return key;
  }
  std::vector<std::vector<std::string>> seen;

private:
  // Not owned: the console must outlive the keys.
  VirtualConsole& vc_;
};

TEST_F(ConsoleWriterTest, WhileTheConsoleIsTooSmallOnlyTheMessageShowsAndNoKeyGetsThrough) {
  VirtualConsole vc(80, 25);
  WatchConsoleSize();
  std::vector<std::string> lines;
  for (int i = 0; i < 24; ++i) lines.push_back("line " + std::to_string(i));
  lines.push_back("Please enter your choice:");
  FlushScreen(ctx, 1, Screen(lines));
  GrowingKeys keys(vc);
  // The gate reads from the scripted keys and passes a key on once the console is large enough.
  ConsoleSizeGate gate(&keys);
  const auto shrink = [&] {
    vc.SetDisplaySize(70, 20);
    vc.Model().SetWindow(plat::SmallRect{0, 5, 69, 24});
  };
  const std::string message = "QORV needs 80 x 25 characters; this window shows 70 x 20.";

  // Letters and extended keys go unseen; the screen comes back whole with
  // the key read once the console has grown.
  shrink();
  // The 'a' and both bytes of the Up key are swallowed. Reading 'g' enlarges the display, so when
  // the gate looks again the size is sufficient and that same key is handed on.
  keys.Type("a").Press(plat::Key::Up).Type("g");
  EXPECT_EQ(gate.ReadKeyByte(), 'g');
  ASSERT_FALSE(keys.seen.empty());
  for (int r = 0; r < 25; ++r)
    EXPECT_EQ(keys.seen.front()[static_cast<std::size_t>(r)], r == 5 ? message : "") << r;
  for (int r = 0; r < 25; ++r) EXPECT_EQ(vc.Text(r), lines[static_cast<std::size_t>(r)]) << vc.Dump();

  // ESC goes unanswered too, read or asked for: it would leave a screen
  // the user does not see.
  shrink();
  keys.Type("z\x1bq");
  // Asking for a key also has to take the unseen ones away, or they would be answered once the
  // screen is back. All three are consumed and none is reported.
  EXPECT_FALSE(gate.IsKeyWaiting());
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(vc.Text(5), message);
  EXPECT_EQ(vc.Text(6), "");
  keys.Type("\x1bg");
  EXPECT_EQ(gate.ReadKeyByte(), 'g');
}

// The window is one row short. With positional update off, clearing prints the note on the first
// row and the text printed next lands below it; the second clearing leaves the note out, so the
// text starts on row 0.
TEST_F(ConsoleWriterTest, FullRefreshPrintsTheSizeNoteOnce) {
  VirtualConsole vc(80, 25, 80, 24);
  Prefs().PositionalScreenUpdate = 0;
  ClearConsole(0);
  plat::ConsolePrintf("%s", "first screen");
  EXPECT_EQ(vc.Text(0), "QORV needs 80 x 25 characters; this window shows 80 x 24.");
  EXPECT_EQ(vc.Text(1), "first screen");
  ClearConsole(0);
  plat::ConsolePrintf("%s", "second screen");
  EXPECT_EQ(vc.Text(0), "second screen");
}

TEST_F(ConsoleWriterTest, OneLineModeKeepsOtherCells) {
  VirtualConsole vc(80, 25);
  Scribble(vc, 5, "0123456789");
  Scribble(vc, 6, "keep");
  // Row 5, column 3: "ab" replaces the 3 and the 4, and the rest of the row stays.
  WriteScreenToConsole(ctx, kWriteOneLine, 5, 3, -1, -1, 0, Screen({"ab"}));
  EXPECT_EQ(vc.Text(5), "012ab56789");
  EXPECT_EQ(vc.Text(6), "keep");
  // A column beyond the row starts at its last cell and keeps one character.
  WriteScreenToConsole(ctx, kWriteOneLine, 6, 200, -1, -1, 0, Screen({"XYZ"}));
  // Column 200 is brought back to 79, the last cell, where just the X has room: 4 + 75 + 1 = 80.
  EXPECT_EQ(vc.Row(6), "keep" + std::string(75, ' ') + "X");
}

TEST_F(ConsoleWriterTest, BlankModeClearsEverything) {
  VirtualConsole vc(80, 25);
  Scribble(vc, 0, "abc");
  Scribble(vc, 24, "xyz");
  vc.ResetCounts();
  // Blank mode needs no screen, hence the null pointer.
  WriteScreenToConsole(ctx, kWriteBlank, 0, 0, -1, -1, 0, nullptr);
  EXPECT_EQ(vc.Text(0), "");
  EXPECT_EQ(vc.Text(24), "");
  // Just the 3 + 3 cells that held text are written; cells already blank are left alone.
  EXPECT_EQ(vc.CellWrites(), 6);
}

// The first number of the reason code is the system's error, 5 for access denied. After the
// failure the console is cleared once and the same screen is printed whole, so the user still gets
// it.
TEST_F(ConsoleWriterTest, WriteFailureLogsOnceAndFallsBackToFullRefresh) {
  VirtualConsole vc(80, 25);
  vc.FailCall(ConsoleCall::WriteOutputCharacter, plat::ERROR_ACCESS_DENIED);
  FlushScreen(ctx, 0, Screen({"TITLE", "", "first item", "Choose: "}));
  EXPECT_EQ(log->memory(), "CONSOLE ERROR 20003: Console window buffer can not be written. Reasoncode is 5-0.\r\n");
  EXPECT_EQ(ScreenRefreshMode, kRefreshAfterFailure);
  EXPECT_EQ(vc.Calls(ConsoleCall::Clear), 1);
  EXPECT_EQ(vc.Text(0), "TITLE");
  EXPECT_EQ(vc.Text(2), "first item");
  EXPECT_EQ(vc.Text(3), "Choose:");
  // The last line is printed without a line end: typing continues behind it.
  EXPECT_EQ(vc.model().Cursor().Y, 3);
  // "Choose: " has 8 characters with its trailing blank, and the cursor must stay behind that
  // blank.
  EXPECT_EQ(vc.model().Cursor().X, 8);

  // Later screens are not written cell by cell and nothing more is logged.
  vc.ResetCounts();
  FlushScreen(ctx, 0, Screen({"other"}));
  EXPECT_EQ(vc.CellWrites(), 0);
  EXPECT_EQ(IsPositionalMode(screens.back()), 0);
  EXPECT_EQ(log->memory(), "CONSOLE ERROR 20003: Console window buffer can not be written. Reasoncode is 5-0.\r\n");
  // Clearing now always clears.
  ClearConsole(0);
  // The counts were reset before the last flush, so this one clearing is the one just asked for;
  // the flush itself did not clear.
  EXPECT_EQ(vc.Calls(ConsoleCall::Clear), 1);
}

TEST_F(ConsoleWriterTest, LaterCursorFailuresLeaveAPrintedScreenAlone) {
  VirtualConsole vc(80, 25);
  vc.FailCall(ConsoleCall::GetScreenBufferInfo, plat::ERROR_INVALID_HANDLE, 1, 0); // always
  FlushScreen(ctx, 0, Screen({"first"}));
  EXPECT_EQ(ScreenRefreshMode, kRefreshAfterFailure);
  EXPECT_EQ(vc.Calls(ConsoleCall::Clear), 1);
  // What the print functions printed in full-refresh mode stays.
  plat::ConsolePrintf("\nprinted");
  // The query would fail again here. A second fallback would clear the console and lose the
  // printed text, so the number of clearings has to stay at 1 and the log at one line.
  FlushScreen(ctx, 1, Screen({}));
  EXPECT_EQ(vc.Calls(ConsoleCall::Clear), 1);
  EXPECT_EQ(vc.Text(1), "printed");
  EXPECT_EQ(log->memory(),
            "CONSOLE ERROR 20001: Console window buffer size can not be found. Reasoncode is 6.\r\n");
}

// The cursor call is set to fail, yet nothing is logged and the mode does not turn into the
// after-failure one, which would hide that full refresh was chosen on purpose.
TEST_F(ConsoleWriterTest, ForcedFullRefreshStaysForced) {
  VirtualConsole vc(80, 25);
  ScreenRefreshMode = kRefreshForced;
  vc.FailCall(ConsoleCall::SetCursorPosition, plat::ERROR_INVALID_HANDLE, 1, 0);
  FlushScreen(ctx, 1, Screen({"x"}));
  EXPECT_EQ(ScreenRefreshMode, kRefreshForced);
  EXPECT_EQ(log->memory(), "");
}

// A flush sets the cursor characteristics and the position twice, and the second call of each has
// a code of its own. The nth value picks which of the two fails.
TEST_F(ConsoleWriterTest, EachFailingStepHasItsCode) {
  struct Case {
    ConsoleCall call;
    int nth;
    const char* line;
  } cases[] = {
      {ConsoleCall::GetStdHandle, 1, "CONSOLE ERROR 20000: No console window detected. Reasoncode is 6.\r\n"},
      {ConsoleCall::GetScreenBufferInfo, 1,
       "CONSOLE ERROR 20001: Console window buffer size can not be found. Reasoncode is 6.\r\n"},
      {ConsoleCall::ReadOutputCharacter, 1,
       "CONSOLE ERROR 20002: Console window buffer can not be read. Reasoncode is 6-0.\r\n"},
      {ConsoleCall::GetCursorInfo, 1,
       "CONSOLE ERROR 20004: The console cursor characteristics can't be found. Reasoncode is 6.\r\n"},
      {ConsoleCall::SetCursorInfo, 1,
       "CONSOLE ERROR 20005: The console cursor characteristics can't be set. Reasoncode is 6.\r\n"},
      {ConsoleCall::SetCursorPosition, 1,
       "CONSOLE ERROR 20006: The console cursor position can't be set. Reasoncode is 6.\r\n"},
      {ConsoleCall::SetCursorInfo, 2,
       "CONSOLE ERROR 20007: The console cursor characteristics can't be set. Reasoncode is 6.\r\n"},
      {ConsoleCall::SetCursorPosition, 2,
       "CONSOLE ERROR 20008: The console cursor position can't be set. Reasoncode is 6.\r\n"},
  };
  for (const Case& c : cases) {
    // The first failure leaves the after-failure mode behind, in which a flush makes no positional
    // calls, so the next case would never reach its failing step.
    ScreenRefreshMode = kRefreshNormal;
    log = plat::TextFile::InMemory();
    // Assigning the new log destroyed the old one, so the context must be pointed at the new one
    // before the next flush.
    ctx.logFile = log.get();
    VirtualConsole vc(80, 25);
    vc.FailCall(c.call, plat::ERROR_INVALID_HANDLE, c.nth);
    FlushScreen(ctx, 1, Screen({"x"}));
    EXPECT_EQ(log->memory(), c.line);
    EXPECT_EQ(ScreenRefreshMode, kRefreshAfterFailure);
  }
}

// In positional mode a plain request does nothing, since the next flush overwrites the old cells
// anyway. An argument of 1, the forced mode or the switched-off preference each make it clear; the
// counts add up from 0 to 3.
TEST_F(ConsoleWriterTest, ClearConsoleGoesThroughTheConsoleLayer) {
  VirtualConsole vc(80, 25);
  ClearConsole(0);
  EXPECT_EQ(vc.Calls(ConsoleCall::Clear), 0);
  ClearConsole(1);
  EXPECT_EQ(vc.Calls(ConsoleCall::Clear), 1);
  ScreenRefreshMode = kRefreshForced;
  Scribble(vc, 2, "text");
  ClearConsole(0);
  EXPECT_EQ(vc.Calls(ConsoleCall::Clear), 2);
  EXPECT_EQ(vc.Text(2), "");
  ScreenRefreshMode = kRefreshNormal;
  Prefs().PositionalScreenUpdate = 0;
  ClearConsole(0);
  EXPECT_EQ(vc.Calls(ConsoleCall::Clear), 3);
}

TEST_F(ConsoleWriterTest, FullRefreshWritesNoCells) {
  VirtualConsole vc(80, 25);
  ScreenRefreshMode = kRefreshForced;
  FlushScreen(ctx, 0, Screen({"abc"}));
  EXPECT_EQ(vc.CellWrites(), 0);
  // The console is not even asked for its size, as there is nothing to compare.
  EXPECT_EQ(vc.Calls(ConsoleCall::GetScreenBufferInfo), 0);
}

// With row and column 0 the text goes to the bottom row, centred: 37 blanks, 4 letters and 39
// blanks make 80, and the cursor follows at 37 + 4 = 41.
TEST_F(ConsoleWriterTest, StatusLine) {
  VirtualConsole vc(80, 25);
  Scribble(vc, 3, "keep this line");
  ShowStatusLine(ctx, 1, 0, 0, "WAIT");
  EXPECT_EQ(vc.Row(24), std::string(37, ' ') + "WAIT" + std::string(39, ' '));
  EXPECT_EQ(vc.model().Cursor().Y, 24);
  EXPECT_EQ(vc.model().Cursor().X, 41);
  EXPECT_FALSE(vc.model().CursorVisible());
  ShowStatusLine(ctx, 0, 99, 100, "abcdef");
  // Row 99 and column 100 are pulled back to row 24 and cell 78, where one letter is kept and the
  // last cell stays blank.
  EXPECT_EQ(vc.Row(24).substr(78), "a ");
  EXPECT_EQ(vc.Text(3), "keep this line");
  EXPECT_EQ(depth, 0);
  // Nothing for an empty text or outside positional mode.
  vc.ResetCounts();
  ShowStatusLine(ctx, 1, 0, 0, "");
  Prefs().PositionalScreenUpdate = 0;
  ShowStatusLine(ctx, 1, 0, 0, "WAIT");
  // No handle was requested, so both calls returned before touching the console.
  EXPECT_EQ(vc.Calls(ConsoleCall::GetStdHandle), 0);
}

// ESC and '+' are returned like the others but leave no trace on the screen. With argument 0 not
// even a letter is echoed.
TEST_F(ConsoleWriterTest, ReadKeyWithEchoEchoesLettersAndDigitsOnly) {
  VirtualConsole vc(80, 25);
  plat::testing::ScriptedKeys keys;
  keys.Type("7q\x1b+");
  EXPECT_EQ(ReadKeyWithEcho(1), '7');
  EXPECT_EQ(ReadKeyWithEcho(1), 'q');
  EXPECT_EQ(ReadKeyWithEcho(1), 27);
  EXPECT_EQ(ReadKeyWithEcho(1), '+');
  EXPECT_EQ(vc.Text(0), "7q");
  keys.Type("z");
  EXPECT_EQ(ReadKeyWithEcho(0), 'z');
  EXPECT_EQ(vc.Text(0), "7q");
}

// Puts a fake clock in place, so that the waits of the resizing can be measured in ticks.
class ResizeTest : public ConsoleWriterTest {
protected:
  void SetUp() override {
    ConsoleWriterTest::SetUp();
    plat::SetClock(&clock);
  }
  void TearDown() override {
    // The clock is a member of the fixture, so it has to be unhooked before the fixture goes away.
    plat::SetClock(nullptr);
    ConsoleWriterTest::TearDown();
  }
  plat::testing::FakeClock clock;
};

TEST_F(ResizeTest, UnchangedDefaultSizeMakesOneAttemptWithoutWaiting) {
  VirtualConsole vc(80, 25);
  Prefs().ConsoleResizeRetry = 1;
  const auto before = clock.ticks();
  ResizeConsoleWindow(ctx, 1);
  EXPECT_EQ(vc.Calls(ConsoleCall::SetWindowInfo), 1);
  // There are 10'000 ticks to a millisecond, so the limit is 100 ms, well below one wait.
  EXPECT_EQ(clock.ticks() - before < 10'000 * 100, true); // no 750 ms wait
  EXPECT_EQ(vc.model().Width(), 80);
  EXPECT_EQ(vc.model().Height(), 25);
}

// The buffer keeps its 300 rows; the window alone is set, to rows 0 to 24 and columns 0 to 79.
TEST_F(ResizeTest, WindowOnlyModeKeepsATallBuffer) {
  VirtualConsole vc(80, 300);
  Prefs().ConsoleSizingMode = 2;
  ResizeConsoleWindow(ctx, 1);
  EXPECT_EQ(vc.model().Height(), 300);
  EXPECT_EQ(vc.model().Window().Top, 0);
  EXPECT_EQ(vc.model().Window().Bottom, 24);
  EXPECT_EQ(vc.model().Window().Right, 79);
}

TEST_F(ResizeTest, SystemModeSetsTheBufferExactlyAndChecksTheOutcome) {
  VirtualConsole vc(60, 20);
  // The display has to grow with the request, otherwise a 60 x 20 console could not reach 80 x 30.
  vc.SetDisplayFollowsRequests(true);
  Prefs().ScreenLineCount = 30;
  Prefs().ConsoleResizeRetry = 1;
  Scribble(vc, 0, "old");
  const auto before = clock.ticks();
  ResizeConsoleWindow(ctx, 0);
  EXPECT_EQ(vc.model().Width(), 80);
  EXPECT_EQ(vc.model().Height(), 30);
  EXPECT_EQ(vc.model().WindowHeight(), 30);
  EXPECT_EQ(vc.Calls(ConsoleCall::SetWindowInfo), 1); // fitted at the first check
  // One wait of 750 ms passes before the outcome is checked, even when the first attempt fits.
  EXPECT_GE(clock.ticks() - before, 750 * 10'000);
  // The notice was blanked again.
  for (const std::string& line : vc.Lines()) EXPECT_EQ(line, "");
}

TEST_F(ResizeTest, NothingWithoutSizing) {
  VirtualConsole vc(60, 20);
  ConsoleSizingDisabled = 1;
  ResizeConsoleWindow(ctx, 0);
  // Switched back on so that the second call is stopped by the sizing mode alone.
  ConsoleSizingDisabled = 0;
  Prefs().ConsoleSizingMode = 0;
  ResizeConsoleWindow(ctx, 0);
  EXPECT_EQ(vc.Calls(ConsoleCall::GetScreenBufferInfo), 0);
  EXPECT_EQ(vc.model().Width(), 60);
}

// Unlike a failing flush, a failing resize writes no log line and keeps positional drawing.
// Retrying is switched on, yet the failed call is not repeated.
TEST_F(ResizeTest, AFailingCallEndsTheFittingSilently) {
  VirtualConsole vc(80, 25, 80, 25);
  Prefs().ScreenLineCount = 40; // the display cannot show 40 rows
  Prefs().ConsoleResizeRetry = 1;
  ResizeConsoleWindow(ctx, 0);
  EXPECT_EQ(vc.Calls(ConsoleCall::SetWindowInfo), 1);
  EXPECT_EQ(log->memory(), "");
  EXPECT_EQ(ScreenRefreshMode, kRefreshNormal);
}

} // namespace
} // namespace qorv
