// The one shape of every preference screen: the question as the title,
// numbered options with the current value marked, Enter takes the marks and
// ESC leaves without a change. Two layouts: the plain list of one question,
// and the question list of several questions with captions, explanations and
// the show-this-screen toggle, described beside the screen by attribute
// lines. Status: Done, Cancelled when left with ESC, Failed after a failure was shown on a result
// screen.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "screen/event_types.h"

namespace qorv {

struct EventObject;

// Event types of preference screens.
inline constexpr int kSimplePreferenceScreenType = 84;
inline constexpr int kPreferenceScreenType = kScreenPage;

// Kinds of the attribute lines.
inline constexpr int kFirstOption = 1;
inline constexpr int kFurtherOption = 0;
inline constexpr int kLastOption = 2;
inline constexpr int kNotSelectable = 3;
inline constexpr int kOnlyOption = 4;

// ---- Plain list ----

// How a plain list shows its options and its failure. A failure is shown
// with `failureLevels` extra levels: 0 after the screen was popped, 1 with
// the screen still pushed (the same screens are left behind). withFields
// appends the options as one column of width fieldWidth. With `failure`
// given, a failure is handed back there instead of being shown (the screen
// is popped all the same), for screens that return their results.
struct PlainListOptions {
  int failureLevels = 0;
  bool withFields = false;
  int numbering = 0;
  ResultRecord* failure = nullptr;
  int layout = 3;
  int fieldWidth = 65;
};

// Runs one question: the options as lines 1..k, line `markedLine` marked (a
// line outside 1..k marks nothing). Returns the screen current afterwards
// and, on Enter, the first marked line in *chosen (0 otherwise).
EventObject* RunPlainPreferenceList(CallContext& ctx, EventObject* parent, int* depth, int eventType,
                                    const std::string& title, const std::vector<std::string>& options, int markedLine,
                                    int* chosen, FlowOutcome* status, const PlainListOptions& shown = {});

// The line that shows a value whose options are lines 1..lineCount, option n
// standing for value n - 1; a value without a line marks line 1.
int LineOfValue(int value, int lineCount);

// ---- Question list ----

struct QuestionLine {
  std::string text;
  int kind = kNotSelectable;
  int group = 0;
  int required = 0; // 1: the group must be answered before Enter
  bool marked = false;
};

// The lines of a question list, built top down. Group numbers count up: each
// question, each not-selectable line and the toggle get one of their own.
class QuestionList {
public:
  // A not-selectable line (caption, explanation, note or " " filler).
  int AddText(const std::string& text);
  int AddBlank() { return AddText(" "); }
  // A question's options, the one of index `marked` marked (none when out of
  // range). Returns the line number of the first option.
  // An optional question (required 0) may be left unanswered on Enter.
  int AddQuestion(const std::vector<std::string>& options, int marked, int required = 1);
  // A not-selectable line that belongs to the question before it (the
  // continuation of a long option).
  int AddContinuation(const std::string& text);
  // One line of a question laid out by hand (options between explanation
  // lines): its kind, whether it starts a new group, required 1.
  int AddLine(const std::string& text, int kind, bool newGroup, bool marked = false);
  // The optional one-line question of the toggle.
  int AddToggle(const std::string& text, bool marked);
  // Blank lines up to `count` lines.
  void FillTo(int count);

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::vector<QuestionLine>& Lines() const { return lines_; }
  void SetMarked(int line, bool marked);

private:
  int NextGroup() { return ++group_; }
  std::vector<QuestionLine> lines_;
  int group_ = 0;
};

struct QuestionListOptions {
  int eventType = kPreferenceScreenType;
  int layout = 3;
  int numbering = 0;
  int singleChoice = 1;       // 0: any number of lines may be marked
  int selectionMode = 1;      // 2: every option its own group, one answer on the whole screen
  bool showFailure = true;
  ResultRecord* failure = nullptr; // given: a failure is handed back here, not shown
};

// Runs the question list under the title. On Enter: status Done and, in
// *marked, the line numbers that are marked after the list (ascending); ESC:
// status Cancelled; a failure: status Failed, shown on a result screen. status may be
// null. Returns the screen current afterwards; the list's screen is gone.
EventObject* RunQuestionList(CallContext& ctx, EventObject* parent, int* depth, const std::string& title,
                             const QuestionList& list, const QuestionListOptions& options,
                             std::vector<int>* marked, FlowOutcome* status);

// Whether the line is among the marked ones.
bool IsLineMarked(const std::vector<int>& marked, int line);
// The index of the marked option among `count` options from line `first`,
// or -1 when none of them is marked.
int MarkedOption(const std::vector<int>& marked, int first, int count);

// ---- The show-this-screen toggle ----

// The toggle's mark: from a menu it shows the preference being 1, from a
// process ("Don't show this screen anymore") it being 0.
bool ToggleMarked(bool fromProcess, int showPreference);
// The preference after Enter.
int ToggleValue(bool fromProcess, bool marked);

inline constexpr const char* kDontShowAgain = "Don't show this screen anymore";

} // namespace qorv
