/*
 * Puts questions on a newly pushed event object as numbered lines, hands it to the choice menu and
 * reads the answer back from the object's key and its lines' selected flags. A plain list goes
 * straight from strings to lines. A question list is first built with the Add methods, whose
 * returned line numbers the caller keeps, because the run reports bare line numbers that
 * MarkedOption turns back into option indexes. The toggle helpers translate between a stored
 * preference and a mark, before and after the run.
 */
#include "prefscreens/preference_screen.h"

#include <algorithm>

#include "base/format.h"
#include "base/result_record.h"
#include "screen/choice_menu.h"
#include "screen/event_object.h"
#include "screen/result_screen.h"
#include "screen/screen_lines.h"

namespace qorv {

namespace {

const ChoiceKey kNoKey{'-', " "};

// Both runners come through here. kinds is null for a plain list, while a question list passes one
// attribute line per screen line.
ResultRecord RunChoice(CallContext& ctx, EventObject* obj, const std::string& title, int layout, int mode,
                       int numbering, std::vector<ScreenLine>* kinds, int singleChoice = 1) {
  const std::string prompt = "-";
  return ShowChoiceMenu(ctx, obj,
                        {.title = &title,
                         .key1 = kNoKey,
                         .key2 = kNoKey,
                         .singleChoice = singleChoice,
                         .layout = layout,
                         .prompt = &prompt,
                         .selectionMode = mode,
                         .lineStyle = numbering,
                         .altKey1 = kNoKey,
                         .altKey2 = kNoKey},
                        kinds);
}

} // namespace

// *chosen can still be 0 with status Done, when no line was marked or the menu ended with a key
// other than 'D' or 'Z', so callers must check both.
EventObject* RunPlainPreferenceList(CallContext& ctx, EventObject* parent, int* depth, int eventType,
                                    const std::string& title, const std::vector<std::string>& options,
                                    int markedLine, int* chosen, FlowOutcome* status, const PlainListOptions& shown) {
  const int failureLevels = shown.failureLevels;
  const int fieldWidth = shown.fieldWidth;
  ResultRecord* const failure = shown.failure;
  *status = FlowOutcome::Done;
  *chosen = 0;
  EventObject* obj = PushEventObject(ctx, parent, depth, eventType);
  for (std::size_t i = 0; i < options.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    if (shown.withFields) {
      std::array<ColumnField, 6> fields{};
      fields[0] = ColumnField{fieldWidth, options[i]};
      SetScreenLineFields(*obj, n, fields);
    } else {
      SetScreenLine(*obj, n, options[i]);
    }
  }
  // A markedLine without a line yields null here, and the list then opens with nothing marked.
  if (ScreenLine* line = GetScreenLine(*obj, markedLine)) {
    line->selected = 1;
    obj->selectedCount = 1;
  }
  const ResultRecord r = RunChoice(ctx, obj, title, shown.layout, 0, shown.numbering, nullptr);
  if (r.code != 0) {
    *status = FlowOutcome::Failed;
    // The record is copied out and the screen popped without a result screen; this takes
    // precedence over failureLevels.
    if (failure != nullptr) {
      *failure = r;
      return PopEventObject(ctx, obj, depth);
    }
    // With extra levels the result screen gets the list's object as current, so the list must not
    // be popped first. With 0 it is popped here and the object below becomes current.
    if (failureLevels > 0) return ShowResultScreen(ctx, r, obj, failureLevels, depth);
    EventObject* below = PopEventObject(ctx, obj, depth);
    return ShowResultScreen(ctx, r, below, 0, depth);
  }
  if (obj->key == 'D') {
    for (const ScreenLine& line : obj->lines) {
      if (line.selected == 1) {
        *chosen = line.number;
        break;
      }
    }
  } else if (obj->key == 'Z') {
    *status = FlowOutcome::Cancelled;
  }
  return PopEventObject(ctx, obj, depth);
}

int LineOfValue(int value, int lineCount) { return value >= 0 && value < lineCount ? value + 1 : 1; }

int QuestionList::AddText(const std::string& text) {
  lines_.push_back(QuestionLine{text, kNotSelectable, NextGroup(), 0, false});
  return Count();
}

int QuestionList::AddQuestion(const std::vector<std::string>& options, int marked, int required) {
  const int group = NextGroup();
  const int first = Count() + 1;
  for (std::size_t i = 0; i < options.size(); ++i) {
    int kind = kFurtherOption;
    // A single option is also the first one, so its size has to be tested before the index.
    if (options.size() == 1) kind = kOnlyOption;
    else if (i == 0) kind = kFirstOption;
    else if (i + 1 == options.size()) kind = kLastOption;
    lines_.push_back(QuestionLine{options[i], kind, group, required, static_cast<int>(i) == marked});
  }
  return first;
}

// Takes the group of whatever line is last, so it must directly follow its question; in an empty
// list it opens a group instead.
int QuestionList::AddContinuation(const std::string& text) {
  const int group = lines_.empty() ? NextGroup() : lines_.back().group;
  lines_.push_back(QuestionLine{text, kNotSelectable, group, 1, false});
  return Count();
}

int QuestionList::AddLine(const std::string& text, int kind, bool newGroup, bool marked) {
  const int group = newGroup || lines_.empty() ? NextGroup() : lines_.back().group;
  lines_.push_back(QuestionLine{text, kind, group, 1, marked});
  return Count();
}

int QuestionList::AddToggle(const std::string& text, bool marked) {
  lines_.push_back(QuestionLine{text, kOnlyOption, NextGroup(), 0, marked});
  return Count();
}

void QuestionList::FillTo(int count) {
  while (Count() < count) AddBlank();
}

// Line numbers start at 1; numbers outside the list are ignored.
void QuestionList::SetMarked(int line, bool marked) {
  if (line >= 1 && line <= Count()) lines_[static_cast<std::size_t>(line - 1)].marked = marked;
}

EventObject* RunQuestionList(CallContext& ctx, EventObject* parent, int* depth, const std::string& title,
                             const QuestionList& list, const QuestionListOptions& options,
                             std::vector<int>* marked, FlowOutcome* status) {
  // Stands in for a null status, so the code below can write st unconditionally.
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  if (marked != nullptr) marked->clear();
  EventObject* obj = PushEventObject(ctx, parent, depth, options.eventType);
  std::vector<ScreenLine> kinds;
  int selected = 0;
  for (int i = 1; i <= list.Count(); ++i) {
    const QuestionLine& q = list.Lines()[static_cast<std::size_t>(i - 1)];
    ScreenLine main = NewScreenLine();
    main.number = i;
    main.lineNumber = i;
    main.ownerType = obj->type;
    main.text = q.text;
    main.selected = q.marked ? 1 : 0;
    if (q.marked) ++selected;
    if (i == 1 && !obj->lines.empty()) CopyScreenLine(main, obj->lines[0]);
    else obj->lines.push_back(main);
    // The attribute line reuses ordinary screen line fields: the kind sits in selected, the group
    // and the required flag are text in the first two columns. The first of several options in
    // required group 2 carries 1, "2" and "1".
    ScreenLine attribute = NewScreenLine();
    InitScreenLine(attribute);
    attribute.number = i;
    attribute.lineNumber = i;
    attribute.ownerType = obj->type;
    attribute.selected = static_cast<char>(q.kind);
    attribute.columns[0] = Format("%d", q.group);
    attribute.columns[1] = q.required != 0 ? "1" : "0";
    kinds.push_back(attribute);
  }
  obj->lineCount = static_cast<int>(obj->lines.size());
  obj->selectedCount = selected;
  obj->columnCount = 0;
  const ResultRecord r =
      RunChoice(ctx, obj, title, options.layout, options.selectionMode, options.numbering, &kinds,
                options.singleChoice);
  // Freed before the result is examined, so none of the returns below has to do it.
  FreeScreenLines(ctx, kinds);
  // Without a failure record, severity 'F' is shown even if showFailure is off; other failures
  // then leave only the status Failed.
  if (r.code != 0) {
    st = FlowOutcome::Failed;
    if (options.failure != nullptr) {
      *options.failure = r;
      return PopEventObject(ctx, obj, depth);
    }
    // The result screen takes this screen with it: the caller is back on
    // its own screen.
    if (options.showFailure || r.severity == 'F') return ShowResultScreen(ctx, r, obj, 1, depth);
    return PopEventObject(ctx, obj, depth);
  }
  // Unlike in the plain list, each key but 'Z' counts as an answer here. After ESC or a failure
  // *marked stays empty, as it was cleared at the start.
  if (obj->key == 'Z') {
    st = FlowOutcome::Cancelled;
  } else if (marked != nullptr) {
    for (const ScreenLine& line : obj->lines)
      if (line.selected == 1) marked->push_back(line.number);
  }
  return PopEventObject(ctx, obj, depth);
}

bool IsLineMarked(const std::vector<int>& marked, int line) {
  return std::find(marked.begin(), marked.end(), line) != marked.end();
}

int MarkedOption(const std::vector<int>& marked, int first, int count) {
  for (int i = 0; i < count; ++i)
    if (IsLineMarked(marked, first + i)) return i;
  return -1;
}

// A preference other than 0 or 1 shows as unmarked in both cases.
bool ToggleMarked(bool fromProcess, int showPreference) {
  return fromProcess ? showPreference == 0 : showPreference == 1;
}

// Undoes ToggleMarked for 0 and 1: from a process, preference 0 shows marked and a mark gives 0
// again. Any other preference comes back as 1 from a process and 0 from a menu if the mark is left
// alone.
int ToggleValue(bool fromProcess, bool marked) {
  if (fromProcess) return marked ? 0 : 1;
  return marked ? 1 : 0;
}

} // namespace qorv
