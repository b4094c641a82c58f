#include "prefscreens/file_name_rules.h"

#include <vector>

#include "base/format.h"
#include "prefs/naming_prefs.h"
#include "prefscreens/name_pattern_entry.h"
#include "prefscreens/preference_screen.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_lines.h"
#include "screen/value_entry.h"

namespace qorv {

namespace {

std::string CapitalsOf(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The option text with its value text ending in column 67.
std::string WithValue(const std::string& text, const std::string& value) {
  std::string line = text;
  const std::size_t room = value.size() < 67 ? 67 - value.size() : 0;
  if (line.size() < room) line += std::string(room - line.size(), ' ');
  return line + value;
}

std::string PatternLine(const std::string& pattern) {
  const std::string value = " [current pattern:\"" + pattern + "\"]";
  const std::size_t room = value.size() < 71 ? 71 - value.size() : 0;
  return std::string(room, ' ') + value;
}

std::string ReplacementValue(const std::string& text) { return "[current:\"" + text + "\"]"; }

struct RuleLines {
  QuestionList list;
  int sourceFirst = 0, leadingOn = 0, leadingFirst = 0, leadingActionFirst = 0;
  int trailingOn = 0, trailingFirst = 0, trailingActionFirst = 0, order = 0;
};

int SectionMark(int value, int count) { return LineOfValue(value, count) - 1; }

RuleLines BuildRuleLines(const FileNameRulesRequest& request, const FileNameRuleFields& f,
                         const FileNameRuleTexts& t) {
  RuleLines r;
  const std::string target = request.targetName.size() < 20 ? request.targetName + " " : std::string();
  const char* noun = request.fileNames == 1 ? "file" : "bank";
  r.list.AddText("    " +
                 CapitalsOf(Format("Deriving %s%s%s names from source file names", target.c_str(), "", noun)));
  r.sourceFirst = r.list.AddQuestion({" is based on the first characters of the file names",
                                      " is based on the rules below (if not resulting in empty names)"},
                                     SectionMark(f[kRuleNameSource], 2));
  r.leadingOn = r.list.AddToggle(
      CapitalsOf("If option 2 is selected, use following rule on leading characters:"), f[kRuleLeadingOn] == 1);
  r.leadingFirst = r.list.AddQuestion(
      {WithValue(" Remove/replace the first M filename characters", Format("[current M:%d]", f[kRuleM])),
       " Remove/replace the characters matching the pattern below"},
      SectionMark(f[kRuleLeadingKind], 2));
  r.list.AddText(PatternLine(t[0]));
  r.leadingActionFirst = r.list.AddQuestion(
      {" Action = remove the characters", WithValue(" Action = replace characters by string", ReplacementValue(t[2]))},
      SectionMark(f[kRuleLeadingAction], 2));
  r.trailingOn = r.list.AddToggle(
      CapitalsOf("If option 2 is selected, use following rule on trailing characters:"), f[kRuleTrailingOn] == 1);
  r.trailingFirst = r.list.AddQuestion(
      {WithValue(" Remove/replace the last N filename characters", Format("[current N:%d]", f[kRuleN])),
       WithValue(" Remove/replace characters starting at position P", Format("[current P:%d]", f[kRuleP])),
       " Remove/replace the characters matching the pattern below"},
      SectionMark(f[kRuleTrailingKind], 3));
  r.list.AddText(PatternLine(t[1]));
  r.trailingActionFirst = r.list.AddQuestion(
      {" Action = remove the characters", WithValue(" Action = replace characters by string", ReplacementValue(t[3]))},
      SectionMark(f[kRuleTrailingAction], 2));
  r.order = r.list.AddToggle(CapitalsOf("If option 2 is selected apply trailing rule before leading rule"),
                             f[kRuleOrder] == 1);
  return r;
}

void ReadRuleMarks(const RuleLines& r, const std::vector<int>& marked, FileNameRuleFields& f) {
  auto take = [&](int field, int first, int count) {
    const int v = MarkedOption(marked, first, count);
    if (v >= 0) f[field] = v;
  };
  take(kRuleNameSource, r.sourceFirst, 2);
  take(kRuleLeadingKind, r.leadingFirst, 2);
  take(kRuleLeadingAction, r.leadingActionFirst, 2);
  take(kRuleTrailingKind, r.trailingFirst, 3);
  take(kRuleTrailingAction, r.trailingActionFirst, 2);
  f[kRuleLeadingOn] = IsLineMarked(marked, r.leadingOn) ? 1 : 0;
  f[kRuleTrailingOn] = IsLineMarked(marked, r.trailingOn) ? 1 : 0;
  f[kRuleOrder] = IsLineMarked(marked, r.order) ? 1 : 0;
}

void WarnNoRuleEnabled(CallContext& ctx, EventObject* parent, int* depth, const char* noun) {
  EventObject* warning = PushEventObject(ctx, parent, depth, kPromptScreenType);
  const std::string lines[] = {" ",
                               Format("You selected option 2 to derive %s%s names based on rules", "", noun),
                               "but the leading rule (option 3) nor the trailing rule (option 8)",
                               "have been enabled. Please correct.",
                               " ",
                               "Press any key to continue..."};
  int n = 0;
  for (const std::string& line : lines) SetScreenLine(*warning, ++n, line);
  ShowWarningPrompt(ctx, warning);
  PopEventObject(ctx, warning, depth);
}

// One value's screen after the rules: false when it was left without one.
bool AskRuleNumber(CallContext& ctx, EventObject* parent, int* depth, int mode, int fileNames, int direction,
                   int& field) {
  FileNameRuleEntry entry{.value = field};
  FlowOutcome proceed = FlowOutcome::Cancelled;
  EnterFileNameRuleValue(ctx, parent, depth, mode, fileNames, direction, &field, &entry, &proceed);
  if (proceed == FlowOutcome::Done && entry.changed == 1) field = entry.value;
  return proceed == FlowOutcome::Done;
}

bool AskRuleText(CallContext& ctx, EventObject* parent, int* depth, int mode, int fileNames, int direction,
                 SamplerType samplerType, std::string& text) {
  std::string entered;
  int changed = 0;
  FlowOutcome proceed = FlowOutcome::Cancelled;
  NamePatternRequest request{mode, fileNames, direction, samplerType, text.c_str()};
  EnterNamePattern(ctx, parent, depth, request, &entered, &changed, &proceed);
  if (proceed == FlowOutcome::Done && changed == 1) text = entered;
  return proceed == FlowOutcome::Done;
}

} // namespace

EventObject* EditFileNameRules(CallContext& ctx, EventObject* parent, int* depth, const FileNameRulesRequest& request,
                               FileNameRuleFields& fields, FileNameRuleTexts& texts, ResultRecord* result,
                               FlowOutcome* status) {
  FileNameRuleFields f = fields;
  FileNameRuleTexts t = texts;
  const char* noun = request.fileNames == 1 ? "file" : "bank";
  ResultRecord failure = InitResultRecord();
  FlowOutcome st = FlowOutcome::Done;
  EventObject* current = parent;
  for (;;) {
    RuleLines r = BuildRuleLines(request, f, t);
    QuestionListOptions options;
    options.layout = 3;
    options.failure = &failure;
    std::vector<int> marked;
    current = RunQuestionList(ctx, parent, depth, request.title, r.list, options, &marked, &st);
    if (st != FlowOutcome::Done) break;
    ReadRuleMarks(r, marked, f);
    if (f[kRuleNameSource] == 1 && f[kRuleLeadingOn] == 0 && f[kRuleTrailingOn] == 0) {
      WarnNoRuleEnabled(ctx, current, depth, noun);
      continue;
    }
    bool going = true;
    if (f[kRuleNameSource] == 1) {
      const SamplerType type = request.samplerType;
      const int fn = request.fileNames;
      if (going && f[kRuleLeadingOn] == 1)
        going = f[kRuleLeadingKind] == 0 ? AskRuleNumber(ctx, current, depth, 0, fn, 0, f[kRuleM])
                                         : AskRuleText(ctx, current, depth, kPatternEntryPattern, fn, 0, type, t[0]);
      if (going && f[kRuleLeadingOn] == 1 && f[kRuleLeadingAction] == 1)
        going = AskRuleText(ctx, current, depth, kPatternEntryReplacement, fn, 0, type, t[2]);
      if (going && f[kRuleTrailingOn] == 1) {
        if (f[kRuleTrailingKind] == 0) going = AskRuleNumber(ctx, current, depth, 0, fn, 1, f[kRuleN]);
        else if (f[kRuleTrailingKind] == 1) going = AskRuleNumber(ctx, current, depth, 1, fn, 1, f[kRuleP]);
        else going = AskRuleText(ctx, current, depth, kPatternEntryPattern, fn, 1, type, t[1]);
      }
      if (going && f[kRuleTrailingOn] == 1 && f[kRuleTrailingAction] == 1)
        going = AskRuleText(ctx, current, depth, kPatternEntryReplacement, fn, 1, type, t[3]);
    }
    st = going ? FlowOutcome::Done : FlowOutcome::Cancelled;
    // What was chosen before a value's screen was left comes back as well.
    fields = f;
    texts = t;
    break;
  }
  if (st == FlowOutcome::Failed && request.quiet != 1) current = ShowResultScreen(ctx, failure, current, 0, depth);
  if (result != nullptr) *result = failure;
  if (status != nullptr) *status = st;
  if (current != nullptr) current->key = 0;
  return current;
}

EventObject* EnterFileNameRuleValue(CallContext& ctx, EventObject* parent, int* depth, int mode, int fileNames,
                                    int direction, const int* current, FileNameRuleEntry* entry, FlowOutcome* proceed) {
  const int low = GetNameLengthLimit(ctx, 0, mode);
  const int high = GetNameLengthLimit(ctx, 1, mode);
  const int fallback = GetNameLengthLimit(ctx, 2, mode);
  const int width = static_cast<int>(Format("%d", high).size());
  const bool trailing = direction == 1;
  const char* noun = fileNames == 1 ? "FILE" : "BANK";
  const char* nounLower = fileNames == 1 ? "file" : "bank";
  const std::string title =
      mode == 1 ? Format("PLEASE SPECIFY THE START OF THE %s SECTION TO BE REMOVED OR REPLACED\nWHEN DERIVING "
                         "TARGET %s NAMES FROM SOURCE FILE NAMES",
                         trailing ? "TRAILING" : "LEADING", noun)
                : Format("PLEASE SPECIFY THE NUMBER OF %s CHARACTERS TO BE REMOVED OR REPLACED\nWHEN DERIVING "
                         "TARGET %s NAMES FROM SOURCE FILE NAMES",
                         trailing ? "TRAILING" : "LEADING", noun);
  const int called = current != nullptr ? *current : fallback;
  int shown = called;
  bool rejected = false;
  int result = called;
  int changedValue = 0;
  FlowOutcome proceedValue = FlowOutcome::Cancelled;
  EventObject* after = parent;
  for (;;) {
    EventObject* obj = PushEventObject(ctx, parent, depth, kPreferenceScreenType);
    std::vector<std::string> lines = {" "};
    if (mode == 1) {
      lines.push_back("Please enter the start position of the section");
      lines.push_back("in the source file name that should be removed or replaced");
    } else {
      lines.push_back("Please enter the number of characters that should be");
      lines.push_back(Format("removed or replaced at the %s of the source file name", trailing ? "end" : "start"));
    }
    lines.push_back(Format("when deriving target %s names from source file names.", nounLower));
    lines.push_back(" ");
    lines.push_back(Format("Value should be in the range %d - %d, default is %d", low, high, fallback));
    if (rejected) {
      lines.push_back(Format("Current value is [%d], but this value is out of range.", shown));
      lines.push_back(Format("Please correct, or press ESC to restore the previous value [%d]", called));
    } else {
      lines.push_back(Format("Current value is [%d]", shown));
    }
    int n = 0;
    for (const std::string& line : lines) SetScreenLine(*obj, ++n, line);
    const int entry = EnterNumber(ctx, obj, title, shown, width, 0, 0, nullptr, nullptr);
    const char key = obj->key;
    after = PopEventObject(ctx, obj, depth);
    if (key == 'Z') {
      proceedValue = rejected ? FlowOutcome::Done : FlowOutcome::Cancelled;
      result = called;
      changedValue = 0;
      break;
    }
    if (entry < low || entry > high) {
      shown = entry;
      rejected = true;
      continue;
    }
    proceedValue = FlowOutcome::Done;
    changedValue = entry != shown ? 1 : 0;
    result = entry;
    break;
  }
  if (entry != nullptr) *entry = {.value = result, .changed = changedValue};
  if (proceed != nullptr) *proceed = proceedValue;
  if (after != nullptr) after->key = 0;
  return after;
}

} // namespace qorv
