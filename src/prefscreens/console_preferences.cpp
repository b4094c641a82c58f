/*
 * Runs the preference screens for the console window and the list cursor, and writes each answer
 * to Prefs(). Simple choices go through RunPlainPreferenceList, whose options count from 1 while
 * the stored values count from 0; screens with an explanatory note build a QuestionList and read
 * the answer back with MarkedOption. Values are stored only after the list reports a choice, and
 * the height and sizing screens then call ResizeConsoleWindow so that the change takes effect at
 * once. Except in ShowWineVersion, which asks nothing, a null status is replaced by a local one.
 */
#include "prefscreens/console_preferences.h"

#include <vector>

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "prefs/run_environment.h"
#include "prefscreens/preference_screen.h"
#include "screen/console_writer.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "screen/screen_header.h"
#include "screen/screen_lines.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// The first option of the height list is this height, so list position and height differ by
// kLowestHeight - 1 = 24. DefineScreenHeight relies on that offset in both directions.
constexpr int kLowestHeight = 25;
constexpr int kHighestHeight = 96;

// The list lines below a title of `titleLines` lines, less the line the
// question list keeps free.
int QuestionLinesUnder(int titleLines) { return CountFreeScreenLines(titleLines + 1) - 1; }

} // namespace

// Picks at most one note, with the two limits tested first. 54 lines give (54 - 6) / 12 = 4
// octaves, and 48 lines give 48 - 8 = 40 files. No height meets both remainder tests: the first
// needs a remainder of 2 when divided by 4, the second a remainder of 0. A height such as 26 gets
// no note.
std::string ScreenHeightOption(int height) {
  std::string note;
  if (height == kLowestHeight) note = "(default and minimum setting)";
  else if (height == kHighestHeight) note = "(maximum setting)";
  else if ((height - 6) % 12 == 0) note = Format("(in keyboard map screens you will see %d octaves)", (height - 6) / 12);
  else if ((height - 8) % 20 == 0) note = Format("(in file overview screens you will see +/- %d files)", height - 8);
  if (note.empty()) return Format("  %d Lines", height);
  return Format("  %d Lines   %s", height, note.c_str());
}

// Stays in a loop so that several heights can be tried in a row; only ESC or a failure ends it.
// Each round starts again from parent, not from the screen just left.
EventObject* DefineScreenHeight(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  const std::string ruler = FillRuler();
  const std::string title =
      Format("DEFINE SIZE OF QORV SCREENS BY NUMBER OF SCREEN LINES\n%s\n"
             "If not controlled by QORV you may first have to change the properties of the\n"
             "Command Prompt Window to see the effect of the changed QORV screen size !\n%s\n"
             "PRESS [ENTER] TO ACTIVATE THE SELECTED SIZE, PRESS [ESC] TO LEAVE",
             ruler.c_str(), ruler.c_str());
  std::vector<std::string> options;
  // One option per height without gaps, in rising order; the position arithmetic below depends on
  // this.
  for (int h = kLowestHeight; h <= kHighestHeight; ++h) options.push_back(ScreenHeightOption(h));
  EventObject* current = parent;
  for (;;) {
    int chosen = 0;
    // The marked line is computed anew each round, so it follows the height just stored: 25 lines
    // mark option 1, 50 lines mark option 26.
    current = RunPlainPreferenceList(ctx, parent, depth, kPreferenceScreenType, title, options,
                                     Prefs().ScreenLineCount - (kLowestHeight - 1), &chosen, &st, {.layout = 2});
    if (st == FlowOutcome::Failed) return current;
    // Every outcome but a failure becomes Done, so leaving with ESC also reports Done, whether or
    // not an earlier round changed the height.
    st = FlowOutcome::Done;
    if (chosen == 0) return current; // ESC
    const int height = chosen + kLowestHeight - 1;
    // Must be worked out before the new height is stored, or the comparison would be true every
    // time. Choosing the marked height again still calls the resize, with the flag set to 1.
    const int unchanged = height == Prefs().ScreenLineCount ? 1 : 0;
    Prefs().ScreenLineCount = height;
    ResizeConsoleWindow(ctx, unchanged);
  }
}

// Modes 0, 1 and 2 are options 1, 2 and 3, in the order of the texts; reordering the texts would
// change the meaning of stored preferences.
EventObject* DefineWindowSizing(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  int chosen = 0;
  EventObject* current = RunPlainPreferenceList(
      ctx, parent, depth, kSimplePreferenceScreenType,
      "DEFINE IF THE COMMAND PROMPT WINDOW AND BUFFER SIZES SHOULD AUTOMATICALLY\n"
      "BE ADJUSTED TO THE QORV SCREEN SIZE (NUMBER OF SCREEN LINES)",
      {"Both Command Prompt Window Size and Buffer Size are set by the User",
       "Both Command Prompt Window Size and Buffer Size are set by QORV",
       "Only the Command Prompt Window Size is set by QORV"},
      Prefs().ConsoleSizingMode + 1, &chosen, &st);
  if (st == FlowOutcome::Done && chosen > 0) {
    Prefs().ConsoleSizingMode = chosen - 1;
    // The number of screen lines is the same as before, hence the 1 that DefineScreenHeight also
    // passes for an unchanged height. The mode has to be stored before this call for the resize to
    // find it.
    ResizeConsoleWindow(ctx, 1);
  }
  return current;
}

// Stores 0 for no, 1 for yes and 2 for letting the program decide. The third text shows what that
// decision would be now, taken from RunningUnderWine.
EventObject* DefineResizeRetryMode(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  const std::string title = "DEFINE WHETHER QORV SHOULD RETRY SETTING THE COMMAND PROMPT\n"
                            "WINDOW SIZE UNTIL IT MATCHES THE QORV SCREEN SIZE";
  // The title height decides how many list lines remain, so the list is filled according to the
  // title text instead of a fixed number.
  const int n = QuestionLinesUnder(CountTextLines(ctx, title.c_str()));
  QuestionList list;
  const int first =
      list.AddQuestion({"No, never retry setting the Command Prompt Window Size",
                        "Yes, retry setting the Command Prompt Window Size if it's not correct",
                        Format("Let QORV decide (current mode would be: %s)", RunningUnderWine == 1 ? "YES" : "NO")},
                       Prefs().ConsoleResizeRetry);
  // Filling stops one line short of n, which leaves the last line for the single note.
  list.FillTo(n - 1);
  list.AddText("This preference is only relevant when QORV is used in Wine.");
  std::vector<int> marked;
  EventObject* current =
      RunQuestionList(ctx, parent, depth, title, list, {.layout = 2, .numbering = 2},
                      &marked, &st);
  if (st == FlowOutcome::Done) {
    // The answer is a position within the question's 3 options, counted from 0; a negative value
    // means none is marked, and the stored mode then stays.
    const int chosen = MarkedOption(marked, first, 3);
    if (chosen >= 0) Prefs().ConsoleResizeRetry = chosen;
    (void)IsConsoleResizeRetryOn(ctx); // the switch follows the stored mode
  }
  return current;
}

// The preference holds an index from 0 to 9, not a number of attempts; GetConsoleResizeAttempts
// turns the index into the count shown.
EventObject* DefineResizeRetryLimit(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  const std::string title = "DEFINE THE MAXIMUM NUMBER OF TIMES QORV CAN RETRY SETTING THE\n"
                            "COMMAND PROMPT WINDOW SIZE UNTIL IT MATCHES THE QORV SCREEN SIZE";
  const int n = QuestionLinesUnder(CountTextLines(ctx, title.c_str()));
  std::vector<std::string> options;
  for (int i = 0; i < 10; ++i) {
    const int count = GetConsoleResizeAttempts(ctx, i);
    // Two places for the number, and extra blanks in the singular text, keep the words of all ten
    // lines in the same columns.
    const std::string number = Format("%2d", count);
    options.push_back(count == 1 ? Format("No more than %s attempt  is  allowed", number.c_str())
                                 : Format("No more than %s attempts are allowed", number.c_str()));
  }
  QuestionList list;
  const int first = list.AddQuestion(options, Prefs().ConsoleResizeAttempts);
  // Four note lines follow, so the filling stops at n - 4. Adding or removing a note line means
  // changing this number too.
  list.FillTo(n - 4);
  list.AddText("This preference is only applicable if the");
  list.AddText("Command Prompt Window Size Detection mode");
  list.AddText("is enabled.  In practice this is only");
  list.AddText("useful if QORV is used in Wine.");
  std::vector<int> marked;
  EventObject* current =
      RunQuestionList(ctx, parent, depth, title, list, {.layout = 2, .numbering = 2},
                      &marked, &st);
  if (st == FlowOutcome::Done) {
    const int chosen = MarkedOption(marked, first, 10);
    if (chosen >= 0) Prefs().ConsoleResizeAttempts = chosen;
  }
  return current;
}

// Detection runs before the screen is pushed, and the pushed screen is popped again after the
// prompt, so the event stack ends as it began.
EventObject* ShowWineVersion(CallContext& ctx, EventObject* parent, int* depth) {
  std::string version;
  const int wine = DetectWine(ctx, &version);
  EventObject* screen = PushEventObject(ctx, parent, depth, kPreferenceScreenType);
  if (wine == 0) {
    SetScreenLine(*screen, 1, "QORV did not detect any version of WINE...");
    SetScreenLine(*screen, 2, "It is assumed that QORV is running under native Windows.");
  } else {
    SetScreenLine(*screen, 1, "QORV detected that it is running under WINE.");
    // The version text comes from outside the program and has no fixed length, so the line is
    // fitted to 77 columns.
    SetScreenLine(*screen, 2,
                  FitTextToWidth(ctx, Format("The version of WINE used by QORV is %s", version.c_str()), 77, 0, 0));
  }
  ShowContinuePrompt(ctx, screen, "VERSION OF WINE USED BY QORV");
  return PopEventObject(ctx, screen, depth);
}

EventObject* DefineCursorLook(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  static const char* const kFrames[] = {"] [", "< >", "> <", "- -", "( )"};
  // Index of the frame labelled as default: "> <" under Wine, "] [" otherwise. It only places the
  // label; the marked line comes from the stored CursorStyle.
  const int noted = DetectWine(ctx, nullptr) == 1 ? 2 : 0;
  std::vector<std::string> options;
  for (int i = 0; i < 5; ++i)
    options.push_back(
        Format("The cursor is displayed as:   %s%s", kFrames[i], i == noted ? "   (default)" : ""));
  int chosen = 0;
  EventObject* current = RunPlainPreferenceList(
      ctx, parent, depth, kSimplePreferenceScreenType,
      UpperCaseCopy("DEFINE HOW THE CURSOR IN OVERVIEW SCREENS SHOULD LOOK LIKE"), options, Prefs().CursorStyle + 1,
      &chosen, &st);
  if (st == FlowOutcome::Done && chosen > 0) Prefs().CursorStyle = chosen - 1;
  return current;
}

} // namespace qorv
