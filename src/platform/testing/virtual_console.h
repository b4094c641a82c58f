// A console for tests: a ConsoleModel of a given size that every console call
// uses while it is installed. Tests read its rows, count its calls and cell
// writes, and make chosen calls fail.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/console.h"

namespace qorv::plat::testing {

class VirtualConsole : public ConsoleDevice {
public:
  // A buffer of width x height whose window is all of it; the display (the
  // largest window possible) is the buffer's size unless set otherwise.
  // Installs itself.
  VirtualConsole(int width = 80, int height = 25);
  VirtualConsole(int width, int height, int displayColumns, int displayRows);
  ~VirtualConsole() override;
  VirtualConsole(const VirtualConsole&) = delete;
  VirtualConsole& operator=(const VirtualConsole&) = delete;

  // Makes this the console of all calls (replacing another virtual console),
  // or gives the calls back to the terminal, or to no console at all.
  void Install();
  void Uninstall();
  bool Installed() const;
  // The installed virtual console, or nullptr.
  static VirtualConsole* Current();

  ConsoleModel& Model() override { return model_; }
  const ConsoleModel& model() const { return model_; }

  // Rows as text: Row gives all Width() bytes, Text drops trailing blanks.
  std::string Row(int y) const { return model_.Row(y); }
  std::string Text(int y) const;
  std::vector<std::string> Lines() const; // Text of every row
  // A row as the terminal shows it, in UTF-8 (trailing blanks dropped), and
  // every row so.
  std::string Shown(int y) const;
  std::vector<std::string> ShownLines() const;
  // Every row that is not blank with its number, and the cursor: what a
  // failing test shows.
  std::string Dump() const;

  // The display: window sizes beyond it fail with 87. With `followRequests`
  // the display takes any size asked for, like a terminal that can resize.
  void SetDisplaySize(int columns, int rows);
  void SetDisplayFollowsRequests(bool followRequests) { followRequests_ = followRequests; }

  // The `nth` call of this kind from now on (1 = the next) fails with
  // `error`, and so do the `times` - 1 calls after it (times 0: all of them).
  void FailCall(ConsoleCall call, DWORD error, int nth = 1, int times = 1);
  void ClearFailures();

  // Calls made since installation or the last ResetCounts (failed ones too),
  // and cells written by successful WriteConsoleOutputCharacterA calls.
  int Calls(ConsoleCall call) const { return calls_[static_cast<int>(call)]; }
  long CellWrites() const { return cellWrites_; }
  void ResetCounts();

  // ConsoleDevice
  DWORD BeginCall(ConsoleCall call) override;
  Coord DisplaySize() override { return display_; }
  Coord RequestDisplaySize(int columns, int rows) override;
  void Changed(ConsoleCall call, DWORD cells) override;

private:
  struct Failure {
    ConsoleCall call;
    DWORD error;
    int from; // call number (1-based, counted since the failure was set)
    int to;   // last failing call number; 0 for no end
    int seen = 0;
  };

  ConsoleModel model_;
  Coord display_;
  bool followRequests_ = false;
  std::array<int, kConsoleCallCount> calls_{};
  long cellWrites_ = 0;
  std::vector<Failure> failures_;
};

} // namespace qorv::plat::testing
