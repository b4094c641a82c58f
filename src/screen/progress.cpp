/*
 * Keeps progress bars for nested levels of work and prints them as rows of marks on the console. A
 * level is given its texts, then shown, and its steps are begun and advanced through a sink
 * registered for the process. One shared engine object holds the levels and knows which one was
 * drawn last, so an advance on an outer level can bring its screen back. Marks are only appended,
 * so a bar grows until its level is reset or drawn again.
 */
#include "screen/progress.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "catalogue/text_utils.h"
#include "platform/console.h"
#include "settings/preferences.h"
#include "screen/console_writer.h"
#include "screen/event_object.h"
#include "screen/screen_header.h"
#include "screen/screen_print.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

// The one state behind all functions here; bounds has one entry more than there are marks, because
// it holds both ends of the bar.
struct ProgressEngine {
  std::array<ProgressLevel, kProgressLevels> levels{};
  std::array<double, kProgressMarks + 1> bounds{};
  bool boundsBuilt = false;
  // The level whose screen was drawn last; only the two show functions move it.
  int currentLevel = 0;
  // The step begun last, set back to 0 whenever a level is shown.
  int currentStep = 0;
};

ProgressEngine& Engine() {
  static ProgressEngine engine;
  return engine;
}

bool ValidLevel(int level) { return level >= 0 && level < kProgressLevels; }
bool ValidStep(int step) { return step >= 0 && step < kProgressSteps; }

void BuildBounds() {
  ProgressEngine& e = Engine();
  // Summed, not multiplied: the last boundary ends a hair above the full bar,
  // so the full bar still counts all 51 marks.
  e.bounds[0] = 0;
  for (int i = 1; i <= kProgressMarks; ++i) e.bounds[i] = e.bounds[i - 1] + kProgressFullBar / kProgressMarks;
  e.boundsBuilt = true;
}

const std::array<double, kProgressMarks + 1>& Bounds() {
  if (!Engine().boundsBuilt) BuildBounds();
  return Engine().bounds;
}

// Writes at the cursor without positioning, so callers pass only the marks still lacking. The test
// also keeps a negative count from turning into a huge string length.
void PrintMarks(int count) {
  if (count > 0) plat::ConsoleWrite(std::string(static_cast<std::size_t>(count), '|'));
}

// Cuts towards zero (2.9 gives 2) and limits the value first, since converting a double outside
// the integer range is undefined in C++.
std::int32_t TruncateToInt(double value) {
  if (!(value == value)) return 0; // not a number
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// Moves the level's bar to the amount of the step and prints the new marks.
void DrawMarks(ProgressLevel& lv, const ProgressStep& st, double amount) {
  // The furthest point this step may reach; amounts beyond the total are held here, so they can't
  // run into the next step's part.
  const double end = st.start + st.share * 1000.0;
  double position;
  if (st.total == 0) {
    // No amount of work was named: any progress fills the step, none is none.
    if (!(amount > 0)) return;
    position = end;
  } else {
    // The amount is a running total for the step, not an increment: with total 200, an amount of
    // 50 covers a quarter of the step's share, counted from its start.
    position = amount / st.total * kProgressFullBar * st.share / 1000.0 + st.start;
  }
  if (!(position == position)) return;
  position = std::min(position, end);
  if (!(position > lv.barPosition)) return; // the bar never moves back
  lv.barPosition = position;
  if (position > Bounds()[kProgressMarks]) return;
  const int marks = CountMarksForPosition(position);
  if (marks > lv.marksShown) {
    // Earlier marks are already on the screen, so only the difference is printed: going from 12 to
    // 15 marks writes 3.
    PrintMarks(marks - lv.marksShown);
    lv.marksShown = marks;
  }
}

} // namespace

// Makes the engine the process's progress sink (defined below the engine).
static void RegisterEngineSink();

// Counts the boundaries strictly below the position, leaving out the last one. Position 0 gives no
// mark, while the smallest positive position already gives one because the first boundary is 0.
int CountMarksForPosition(double position) {
  const auto& b = Bounds();
  int n = 0;
  for (int i = 0; i < kProgressMarks; ++i)
    if (b[i] < position) ++n;
  return n;
}

void InitProgressBarTable(CallContext& ctx) {
  (void)ctx;
  BuildBounds();
  RegisterEngineSink();
}

void ResetProgressForTest() {
  // The fresh engine has no boundaries yet; Bounds() builds them again on first use.
  Engine() = ProgressEngine{};
  RegisterEngineSink();
}

// Clears deeper levels completely, but on the given level only the steps from firstStep on, and
// its bar only with positionFlag 1. With firstStep 3 and flag 0, steps 0 to 2, the texts and the
// bar stay. A negative level clears everything, as each level then counts as deeper.
void ResetProgressLevels(CallContext& ctx, int level, int firstStep, int positionFlag) {
  (void)ctx;
  ProgressEngine& e = Engine();
  for (int l = std::max(level, 0); l < kProgressLevels; ++l) {
    ProgressLevel& lv = e.levels[static_cast<std::size_t>(l)];
    const bool deeper = l > level;
    if (deeper) {
      lv.heading.clear();
      lv.text.assign(kProgressTextLines, std::string());
      lv.legend.clear();
      lv.style = 1;
      lv.customText = 0;
    }
    if (deeper || positionFlag == 1) {
      lv.barPosition = 0;
      lv.marksShown = 0;
    }
    for (int s = deeper ? 0 : std::max(firstStep, 0); s < kProgressSteps; ++s)
      lv.steps[static_cast<std::size_t>(s)] = ProgressStep{};
  }
}

// Only prepares the level; nothing appears until it is shown. An invalid level is ignored.
void BeginProgressLevel(CallContext& ctx, std::string_view heading, std::string_view line1,
                        std::string_view line2, int style, int level) {
  if (!ValidLevel(level)) return;
  ProgressLevel& lv = Engine().levels[static_cast<std::size_t>(level)];
  lv.text.assign(kProgressTextLines, std::string());
  lv.text[0] = std::string(line1.substr(0, kTextBlockWidth));
  lv.text[1] = std::string(line2.substr(0, kTextBlockWidth));
  lv.heading = std::string(heading.substr(0, 499));
  lv.legend = "PLEASE WAIT";
  lv.style = style;
  lv.customText = 0;
  // The texts just set survive this, because the reset wipes texts only on deeper levels.
  ResetProgressLevels(ctx, level, 0, 1);
}

void BeginProgressLevelText(CallContext& ctx, const std::string& heading, const TextBlock& text,
                            const std::string* legend, int style, int level, int resetFlag) {
  if (!ValidLevel(level)) return;
  ProgressLevel& lv = Engine().levels[static_cast<std::size_t>(level)];
  lv.text.assign(kProgressTextLines, std::string());
  for (std::size_t i = 0; i < text.size() && i < lv.text.size(); ++i)
    lv.text[i] = text[i].substr(0, kTextBlockWidth);
  lv.heading = heading.substr(0, 499);
  lv.legend = legend != nullptr ? legend->substr(0, kTextBlockWidth) : std::string("PLEASE WAIT");
  lv.style = style;
  lv.customText = 1;
  // Without the flag the bar and steps carry on under the new texts.
  if (resetFlag == 1) ResetProgressLevels(ctx, level, 0, 1);
}

void ShowProgressLevel(CallContext& ctx, int level) {
  if (!ValidLevel(level)) return;
  const ProgressLevel& lv = Engine().levels[static_cast<std::size_t>(level)];
  DrawProgressScreen(ctx, lv.heading, lv.text, &lv.legend, lv.customText, lv.style, nullptr);
  Engine().currentLevel = level;
  Engine().currentStep = 0;
}

// Draws the prompt in place of the bar line and otherwise leaves the same state as
// ShowProgressLevel.
void ShowProgressLevelWithPrompt(CallContext& ctx, int level, const std::string& prompt) {
  if (!ValidLevel(level)) return;
  const ProgressLevel& lv = Engine().levels[static_cast<std::size_t>(level)];
  DrawProgressScreen(ctx, lv.heading, lv.text, &lv.legend, lv.customText, lv.style, &prompt);
  Engine().currentLevel = level;
  Engine().currentStep = 0;
}

static void EngineBeginStep(CallContext& ctx, int level, int step, double total, int share) {
  if (!ValidLevel(level) || !ValidStep(step)) return;
  ProgressEngine& e = Engine();
  // Moving on to a later step clears it, the steps after it and the deeper levels, but not the
  // bar, so the new step starts where the bar stands.
  if (level == e.currentLevel && step > e.currentStep) ResetProgressLevels(ctx, level, step, 0);
  e.currentStep = step;
  ProgressLevel& lv = e.levels[static_cast<std::size_t>(level)];
  ProgressStep& st = lv.steps[static_cast<std::size_t>(step)];
  // A step begun again without a reset continues behind its previous extent.
  st.start = std::max(lv.barPosition, st.start + st.share * 1000.0);
  // May change only after the start is computed, which needs the old share: start 0, share 400 and
  // a bar at 250000 give a new start of 400000.
  st.share = share;
  st.total = total;
  st.done = 0;
}

static void EngineAdvance(CallContext& ctx, int redraw, int level, int step, double amount) {
  if (!ValidLevel(level) || !ValidStep(step)) return;
  ProgressEngine& e = Engine();
  ProgressLevel& lv = e.levels[static_cast<std::size_t>(level)];
  // A lower level than the one shown means that inner work has replaced this level's screen, so it
  // is drawn again.
  if (level < e.currentLevel || redraw == 1) {
    ShowProgressLevel(ctx, level);
    // The redrawn screen has an empty bar; the marks counted so far must return first, as
    // DrawMarks adds only new ones.
    PrintMarks(lv.marksShown);
    // The next level keeps its texts but starts its bar at zero for the next piece of inner work;
    // levels below that are cleared.
    ResetProgressLevels(ctx, level + 1, step + 1, 1);
  }
  ProgressStep& st = lv.steps[static_cast<std::size_t>(step)];
  DrawMarks(lv, st, amount);
  st.done = TruncateToInt(amount);
}

// Subtracts two rounded running totals instead of rounding each increment, so the parts add up to
// the share. Share 10 over total 3 gives 3, 4 and 3 for the amounts 1, 2 and 3. With total 0, an
// amount of 1 stands for the whole share.
int ComputeProgressShare(int share, double total, double done, double amount) {
  const double factor = total != 0 ? share / total : static_cast<double>(share);
  return TruncateToInt(RoundToDecimals(amount * factor, 0)) - TruncateToInt(RoundToDecimals(done * factor, 0));
}

// Measures from the amount stored by the last advance and changes nothing itself, so ask before
// advancing to the same amount; afterwards the difference is gone.
int GetProgressShare(CallContext& ctx, int level, int step, double amount) {
  (void)ctx;
  if (!ValidLevel(level) || !ValidStep(step)) return 0;
  const ProgressStep& st = Engine().levels[static_cast<std::size_t>(level)].steps[static_cast<std::size_t>(step)];
  return ComputeProgressShare(st.share, st.total, st.done, amount);
}


namespace {
// The engine as the sink of the formats' and files' progress reports.
class EngineSink final : public ProgressSink {
public:
  void BeginStep(CallContext& ctx, int level, int step, double total, int share) override {
    EngineBeginStep(ctx, level, step, total, share);
  }
  void Advance(CallContext& ctx, int redraw, int level, int step, double amount) override {
    EngineAdvance(ctx, redraw, level, step, amount);
  }
  int CountCells(CallContext& ctx, int level, int step, double amount) override {
    return GetProgressShare(ctx, level, step, amount);
  }
};

// Registered by address, so it has static storage and lasts as long as the process.
EngineSink engineSink;
} // namespace

static void RegisterEngineSink() { SetProcessProgressSink(&engineSink); }

void DrawProgressScreen(CallContext& ctx, const std::string& heading, const TextBlock& text,
                        const std::string* legend, int customText, int style, const std::string* prompt) {
  TextBlock block;
  ClearTextBlock(block, Prefs().ScreenLineCount);
  int depth = 1;
  TemporaryScreen screen(ctx, &depth);
  EventObject* tmp = screen.get();
  ClearConsole(0);
  const int used = PrintCenteredText(heading.c_str(), tmp);
  const int free = CountFreeScreenLines(used);
  if (customText == 1) {
    PrintTextBlock(text, free, 'C', 1, 0, used, 0, tmp);
  } else {
    // Standard layout: two text lines at most, padded with empty ones, and a fixed third line;
    // further lines of the text are not shown.
    TextBlock lines(3);
    lines[0] = text.size() > 0 ? text[0] : std::string();
    lines[1] = text.size() > 1 ? text[1] : std::string();
    lines[2] = "Please wait...";
    PrintTextBlock(lines, free, 'C', 0, 0, used, 1, tmp);
  }
  PrintRuledText(legend != nullptr ? legend->c_str() : "PLEASE WAIT", nullptr, tmp);
  // A prompt takes the place of the bar, whatever the style.
  if (prompt != nullptr) PrintPromptLine(*prompt, 'C', tmp);
  else if (style == 1) PrintBarLine(tmp);
  FlushScreen(ctx, 0, tmp);
}

void ShowWaitScreen(CallContext& ctx, EventObject* object, const std::string& heading, const std::string& line1,
                    const std::string& line2, const std::string& status, int style, int level) {
  // Here a status line is enough: no level is begun or shown, so the engine's state stays as it
  // was.
  if (object != nullptr && style == 0 && IsPositionalMode(object) == 1) {
    ShowStatusLine(ctx, 1, 0, 0, status);
    return;
  }
  BeginProgressLevel(ctx, heading, line1, line2, style, level);
  ShowProgressLevel(ctx, level);
}

const ProgressLevel& GetProgressLevel(int level) {
  // An index out of range is moved to the nearest level, -1 to 0 for example. The reference points
  // into the live engine, so later progress shows through it.
  return Engine().levels[static_cast<std::size_t>(std::clamp(level, 0, kProgressLevels - 1))];
}
int GetCurrentProgressLevel() { return Engine().currentLevel; }
int GetCurrentProgressStep() { return Engine().currentStep; }

} // namespace qorv
