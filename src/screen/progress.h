// Nested progress levels with their wait screens and bars of 51 marks.
// Long operations open a level, divide its bar into steps (each owning a
// per-mille share) and advance through amounts of work; only the new marks
// are printed between two redraws, so every unit of work may advance.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/call_context.h"
#include "base/progress_sink.h"
#include "screen/screen_lines.h"

namespace qorv {

struct EventObject;

inline constexpr int kProgressLevels = 10;
inline constexpr int kProgressSteps = 10;
inline constexpr int kProgressMarks = 51;
inline constexpr int kProgressTextLines = 96;
// The full bar, in millionths.
inline constexpr double kProgressFullBar = 1000000.0;

struct ProgressStep {
  double start = 0;       // where the step begins on the bar, in millionths
  std::int32_t share = 0; // part of the full bar it may fill, in per-mille
  double total = 0;       // the amount of work that fills the share
  std::int32_t done = 0;  // amount reached so far (truncated)
};

struct ProgressLevel {
  std::string heading;
  TextBlock text = TextBlock(kProgressTextLines); // lines under the heading
  std::string legend;                             // under the ruler
  int style = 1;      // 1: the bar start line is printed under the legend
  int customText = 0; // 0: two title lines and "Please wait..."; 1: the whole block
  double barPosition = 0; // furthest position drawn, in millionths
  int marksShown = 0;     // 0..51
  std::array<ProgressStep, kProgressSteps> steps{};
};

// Resets a level from a step on, and all deeper levels entirely; with
// positionFlag 1 the level's bar starts afresh too.
void ResetProgressLevels(CallContext& ctx, int level, int firstStep, int positionFlag);
// Builds the bar boundaries (once at start-up).
void InitProgressBarTable(CallContext& ctx);
// Tests: every level and step as at program start.
void ResetProgressForTest();

// Prepares a level's screen: the heading, two title lines, "PLEASE WAIT".
void BeginProgressLevel(CallContext& ctx, std::string_view heading, std::string_view line1,
                        std::string_view line2, int style, int level);
// The same with a ready-made text block and legend (nullptr: "PLEASE WAIT").
void BeginProgressLevelText(CallContext& ctx, const std::string& heading, const TextBlock& text,
                            const std::string* legend, int style, int level, int resetFlag);
// Draws the level's screen and makes it the current level.
void ShowProgressLevel(CallContext& ctx, int level);
void ShowProgressLevelWithPrompt(CallContext& ctx, int level, const std::string& prompt);

// BeginProgressStep, AdvanceProgress and CountProgressCells (base/progress_sink)
// reach this engine through its sink, which InitProgressBarTable and
// ResetProgressForTest register; returning to an outer level redraws it.

// Per mille of the full bar that `amount` adds to the step beyond its done
// amount: the share a nested operation doing that work may fill.
int GetProgressShare(CallContext& ctx, int level, int step, double amount);
int ComputeProgressShare(int share, double total, double done, double amount);

// Draws a progress screen on a temporary screen.
void DrawProgressScreen(CallContext& ctx, const std::string& heading, const TextBlock& text,
                        const std::string* legend, int customText, int style,
                        const std::string* prompt);

// A wait notice: in positional update with a screen and style 0 one line at
// the bottom of the current screen; otherwise a progress level's screen.
void ShowWaitScreen(CallContext& ctx, EventObject* object, const std::string& heading,
                    const std::string& line1, const std::string& line2, const std::string& status,
                    int style, int level);

// The engine's state, for tests and diagnostics.
const ProgressLevel& GetProgressLevel(int level);
int GetCurrentProgressLevel();
int GetCurrentProgressStep();
// Number of bar boundaries b[0..50] below a position (the marks it shows).
int CountMarksForPosition(double position);

} // namespace qorv
