/*
 * Puts a ConsoleModel behind the process's current console device, so that code under test draws
 * into memory. Construction sizes the display and window and then installs the object; destruction
 * uninstalls it. BeginCall counts a call and decides whether it fails, and Changed adds up the
 * cells written. The text functions read the model's rows without changing it.
 */
#include "platform/testing/virtual_console.h"

#include <algorithm>

#include "base/format.h"

namespace qorv::plat::testing {

VirtualConsole::VirtualConsole(int width, int height)
    : VirtualConsole(width, height, width, height) {}

VirtualConsole::VirtualConsole(int width, int height, int displayColumns, int displayRows)
    : model_(width, height) {
  SetDisplaySize(displayColumns, displayRows);
  // Window corners are inclusive: an 80 x 25 buffer on a display at least that large gets right 79
  // and bottom 24. A smaller display limits the window instead.
  model_.SetWindow(SmallRect{0, 0, static_cast<SHORT>(std::min(width, displayColumns) - 1),
                             static_cast<SHORT>(std::min(height, displayRows) - 1)});
  Install();
}

VirtualConsole::~VirtualConsole() { Uninstall(); }

void VirtualConsole::Install() { SetConsoleDevice(this); }

void VirtualConsole::Uninstall() {
  // If another console has been installed since, it stays in place when this one is destroyed.
  if (CurrentConsoleDevice() == this) SetConsoleDevice(BaseConsoleDevice());
}

bool VirtualConsole::Installed() const { return CurrentConsoleDevice() == this; }

VirtualConsole* VirtualConsole::Current() {
  return dynamic_cast<VirtualConsole*>(CurrentConsoleDevice());
}

std::string VirtualConsole::Text(int y) const {
  std::string row = model_.Row(y);
  const std::size_t end = row.find_last_not_of(' ');
  // "ab" followed by blanks has its last non-blank at 1 and is cut to 2 bytes; a wholly blank row
  // gives npos and becomes empty.
  row.resize(end == std::string::npos ? 0 : end + 1);
  return row;
}

std::string VirtualConsole::Shown(int y) const {
  std::string row = model_.ShownRow(y);
  const std::size_t end = row.find_last_not_of(' ');
  row.resize(end == std::string::npos ? 0 : end + 1);
  return row;
}

std::vector<std::string> VirtualConsole::ShownLines() const {
  std::vector<std::string> lines;
  for (int y = 0; y < model_.Height(); ++y) lines.push_back(Shown(y));
  return lines;
}

std::vector<std::string> VirtualConsole::Lines() const {
  std::vector<std::string> lines;
  for (int y = 0; y < model_.Height(); ++y) lines.push_back(Text(y));
  return lines;
}

std::string VirtualConsole::Dump() const {
  std::string out =
      Format("console %dx%d, cursor at column %d row %d%s\n", model_.Width(), model_.Height(),
             model_.Cursor().X, model_.Cursor().Y, model_.CursorVisible() ? "" : " (hidden)");
  for (int y = 0; y < model_.Height(); ++y) {
    const std::string text = Text(y);
    if (!text.empty()) out += Format("%3d|%s\n", y, text.c_str());
  }
  return out;
}

void VirtualConsole::SetDisplaySize(int columns, int rows) {
  // The clamp comes before the narrowing cast, so zero or negative sizes become 1.
  display_ = Coord{static_cast<SHORT>(std::clamp(columns, 1, kMaxConsoleSide)),
                   static_cast<SHORT>(std::clamp(rows, 1, kMaxConsoleSide))};
}

void VirtualConsole::FailCall(ConsoleCall call, DWORD error, int nth, int times) {
  const int from = std::max(1, nth);
  // nth 3 with times 2 gives from 3 and to 4; times 0 gives to 0, which BeginCall takes as no end.
  failures_.push_back(Failure{call, error, from, times <= 0 ? 0 : from + times - 1});
}

void VirtualConsole::ClearFailures() { failures_.clear(); }

// Pending failures keep their own `seen` counts, so a reset here does not shift which call fails.
void VirtualConsole::ResetCounts() {
  calls_.fill(0);
  cellWrites_ = 0;
}

DWORD VirtualConsole::BeginCall(ConsoleCall call) {
  ++calls_[static_cast<int>(call)];
  DWORD error = 0;
  for (Failure& f : failures_) {
    if (f.call != call) continue;
    // Each matching failure counts the call, even when an earlier one has already supplied the
    // error. When several apply at once, the one set first wins.
    ++f.seen;
    if (error == 0 && f.seen >= f.from && (f.to == 0 || f.seen <= f.to)) error = f.error;
  }
  return error;
}

Coord VirtualConsole::RequestDisplaySize(int columns, int rows) {
  if (followRequests_) SetDisplaySize(columns, rows);
  return display_;
}

void VirtualConsole::Changed(ConsoleCall call, DWORD cells) {
  if (call == ConsoleCall::WriteOutputCharacter) cellWrites_ += cells;
}

} // namespace qorv::plat::testing
