/*
 * Lets the user pick the source family's own naming rules or the common ones, with example names
 * shown below each choice. ChooseNamingRules first calls EditNamingRules in caller mode 2 for both
 * scopes, which gives the examples without a screen. Its loop then shows the list, where a "use"
 * line ends it and a "change" line opens the editor for that scope and returns to the list. The
 * common-rules flag is written only after the loop has ended with a "use" line.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "prefs/naming_prefs.h"
#include "prefscreens/naming_rules.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

// What one scope (0 the family's rules, 1 the common ones) shows.
struct EntryScope {
  std::array<std::string, 2> examples;
  std::array<int, 2> kinds{};
  // A scope gets its "change" line only if one of its example kinds is 2 or more; kinds {0, 1}
  // give just the "use" line.
  int optionLines() const { return std::max(kinds[0], kinds[1]) >= 2 ? 2 : 1; }
};

// The ids are a base of 0 for own or 10 for common rules, plus 0 for use and 1 for change. Example
// lines share 99, as they cannot be chosen.
enum EntryLineId { kUseOwn = 0, kChangeOwn = 1, kUseCommon = 10, kChangeCommon = 11, kEntryExample = 99 };

// Mode 2 asks for the examples only and is quiet, so ChooseNamingRules shows such a failure
// itself. Mode 1 runs the editor, which shows its own failures.
NamingRulesRequest EntryRequest(const NamingRulesChoice& c, int callerMode, int common) {
  NamingRulesRequest q;
  q.callerMode = callerMode;
  q.common = common;
  q.operation = c.operation;
  q.sourceType = c.sourceType;
  q.sourceImageType = c.sourceImageType;
  q.soundFlag = c.soundFlag;
  q.targets = {c.targetType};
  q.targetImageType = c.targetImageType;
  q.target = c.target;
  q.quiet = callerMode == 2 ? 1 : 0;
  return q;
}

} // namespace

EventObject* ChooseNamingRules(CallContext& ctx, EventObject* parent, int* depth, const NamingRulesChoice& choice,
                               int* shown, ResultRecord* result, FlowOutcome* status) {
  std::array<EntryScope, 2> scopes;
  std::string title;
  int onlyX = 0;
  FlowOutcome st = FlowOutcome::Done;
  bool failureShown = false;
  ResultRecord failure = InitResultRecord();
  EventObject* current = parent;
  if (shown != nullptr) *shown = 0;
  for (int k = 0; k < 2 && st == FlowOutcome::Done; ++k) {
    NamingRulesOutcome o;
    current = EditNamingRules(ctx, current, depth, EntryRequest(choice, 2, k), &o);
    if (o.status != 1) {
      st = FlowOutcome::Failed;
      failure = o.result;
      break;
    }
    if (k == 0) {
      title = o.entryTitle;
      onlyX = o.onlyX;
    }
    scopes[static_cast<std::size_t>(k)].examples = o.examples;
    scopes[static_cast<std::size_t>(k)].kinds = o.exampleKinds;
  }
  // If onlyX is set, just the scope with index 0 is listed, and the stored flag is neither read
  // nor changed.
  const bool both = onlyX == 0;
  int markedId = kUseOwn;
  if (both && AccessCommonRulesFlag(ctx, 2, SamplerType{choice.sourceType}, 0) == 1) markedId = kUseCommon;
  int remembered = -1;
  std::string family;
  if (st == FlowOutcome::Done) {
    // A failed name lookup does not stop the choice; the lines then simply carry no family name.
    if (!GetSamplerTypeName(ctx, SamplerType{choice.sourceType},
                            {.wording = kLongCapitalsWording},
                            nullptr, &family, nullptr).ok()) family.clear();
    if (shown != nullptr) *shown = 1;
  }
  while (st == FlowOutcome::Done) {
    // The lines: the common scope first when both are shown.
    std::vector<int> order = both ? std::vector<int>{1, 0} : std::vector<int>{0};
    int optionCount = 0;
    for (int k : order) optionCount += scopes[static_cast<std::size_t>(k)].optionLines();
    // Indents the examples by the width of the option number plus two: up to 4 options give 3
    // blanks.
    const std::string pad(Format("%d", optionCount).size() + 2, ' ');
    struct Line {
      int id;
      std::string text;
    };
    std::vector<Line> lines;
    for (int k : order) {
      const EntryScope& sc = scopes[static_cast<std::size_t>(k)];
      const int base = k == 0 ? 0 : 10;
      std::string use, change;
      if (onlyX == 1) {
        use = Format("Use %snaming rules%s", "the following ", "");
        change = Format("Change the above %snaming rules", "");
      } else if (k == 0) {
        use = Format("Use %snaming rules%s", "",
                     Format(" which are specific for %s as source sampler", family.c_str()).c_str());
        change = Format("Change the above %snaming rules", Format("%s-specific ", family.c_str()).c_str());
      } else {
        use = Format("Use %snaming rules%s", "", " which are common for all source sampler formats");
        change = Format("Change the above %snaming rules", "common ");
      }
      lines.push_back({base + 0, use});
      if (sc.kinds[0] != 0) lines.push_back({kEntryExample, Format("%s Bank: %s", pad.c_str(), sc.examples[0].c_str())});
      if (sc.kinds[1] != 0) lines.push_back({kEntryExample, Format("%s File: %s", pad.c_str(), sc.examples[1].c_str())});
      if (sc.optionLines() == 2) lines.push_back({base + 1, change});
    }
    QuestionList list;
    int optionsSeen = 0;
    // Examples are continuation lines and don't count as options, yet they take a place in lines,
    // so the index there still matches the line number. With three options the kinds are first,
    // further and last.
    for (const Line& l : lines) {
      if (l.id == kEntryExample) {
        list.AddContinuation(l.text);
        continue;
      }
      ++optionsSeen;
      int kind = kFurtherOption;
      if (optionCount == 1) kind = kOnlyOption;
      else if (optionsSeen == 1) kind = kFirstOption;
      else if (optionsSeen == optionCount) kind = kLastOption;
      list.AddLine(l.text, kind, optionsSeen == 1, l.id == markedId);
    }
    QuestionListOptions options;
    options.layout = 3;
    options.failure = &failure;
    std::vector<int> marked;
    FlowOutcome pass = FlowOutcome::Done;
    current = RunQuestionList(ctx, parent, depth, title, list, options, &marked, &pass);
    if (pass != FlowOutcome::Done) {
      st = pass;
      break;
    }
    // Stays -1 if no option line is marked; neither branch below applies then and the list is
    // shown again.
    int chosen = -1;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].id != kEntryExample && IsLineMarked(marked, static_cast<int>(i) + 1)) chosen = lines[i].id;
    if (chosen == kUseOwn || chosen == kUseCommon) {
      if (both) remembered = chosen == kUseCommon ? 1 : 0;
      break;
    }
    if (chosen == kChangeOwn || chosen == kChangeCommon) {
      const int k = chosen == kChangeCommon ? 1 : 0;
      NamingRulesOutcome o;
      current = EditNamingRules(ctx, current, depth, EntryRequest(choice, 1, k), &o);
      // Changed rules also move the mark to their scope, without storing that choice yet. After a
      // discard the examples and the mark stay as they were.
      if (o.status == 1) {
        scopes[static_cast<std::size_t>(k)].examples = o.examples;
        markedId = k == 1 ? kUseCommon : kUseOwn;
      } else if (o.status == 2) {
        failureShown = true;
        failure = o.result;
      }
    }
  }
  // ESC leaves the flag alone, but rules changed through the editor have been stored by then and
  // stay changed.
  if (st == FlowOutcome::Done && remembered != -1) SetCommonRulesFlag(ctx, SamplerType{choice.sourceType}, remembered);
  if (st == FlowOutcome::Failed && !failureShown) current = ShowResultScreen(ctx, failure, current, 0, depth);
  if (result != nullptr) *result = failure;
  if (status != nullptr) *status = st;
  return current;
}

} // namespace qorv
