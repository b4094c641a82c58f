/*
 * Asks how file names made from presets should look and, if requested, whether the bank name goes
 * in front, both on one question list. The stored values are turned into marks before the run, and
 * the marked lines into stored values after it. values[0] holds a form code and values[1] a prefix
 * choice from 0 to 2; they change only when the list ends with Done.
 */
#include "prefscreens/preset_naming.h"

#include <vector>

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "prefscreens/preference_screen.h"
#include "screen/event_object.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

// The code is what gets stored; the entry's position in the table is its option index on screen.
struct PresetForm {
  int code;
  const char* form;
  const char* example;
};

// In screen order; the stored codes follow another order.
const PresetForm kPresetForms[] = {
    {1, "<source preset name>", "Piano"},
    {2, "P<source preset number> <source preset name>", "P01 Piano"},
    {6, "P<source preset number>_<source preset name>", "P01_Piano"},
    {3, "<source preset number> P<source preset name>", "Piano P01"},
    {5, "<source preset number>_P<source preset name>", "Piano_P01"},
    {4, "P<source preset number>", "P01"},
};

int DigitCount(int n) { return static_cast<int>(Format("%d", n).size()); }

// "<name> " for a name short enough to stand in a header, else nothing.
std::string ShortNameWord(const std::string& name) { return name.size() < 20 ? name + " " : std::string(); }

} // namespace

// The leading dashes number two more than the digits of optionCount. With 9 options and width 10,
// "ab" becomes "---AB-----"; text beyond the width is not cut.
std::string NamingHeaderLine(const std::string& text, int optionCount, int width) {
  std::string line(static_cast<std::size_t>(DigitCount(optionCount) + 2), '-');
  line += UpperCaseCopy(text);
  if (static_cast<int>(line.size()) < width) line += std::string(static_cast<std::size_t>(width) - line.size(), '-');
  return line;
}

EventObject* ChoosePresetBasedNaming(CallContext& ctx, EventObject* parent, int* depth,
                                     const PresetNamingRequest& request, std::array<int, 2>& values,
                                     ResultRecord* result, FlowOutcome* status) {
  // Six forms, plus three prefix choices when they are asked; the count only sets the dashes of
  // the headers.
  const bool prefix = request.showPrefix == 1;
  const int optionCount = prefix ? 9 : 6;
  std::vector<std::string> forms;
  int formMarked = 0; // a form without a line marks the first
  for (std::size_t i = 0; i < std::size(kPresetForms); ++i) {
    const PresetForm& f = kPresetForms[i];
    std::string quoted = Format("\"%s\"", f.form);
    // Padding to 50 characters lines up the examples; the longest form takes 46 with its quotes.
    if (quoted.size() < 50) quoted += std::string(50 - quoted.size(), ' ');
    forms.push_back(quoted + "e.g. " + f.example);
    if (f.code == values[0]) formMarked = static_cast<int>(i);
  }
  QuestionList list;
  list.AddText(NamingHeaderLine(
      Format("Target %s%s%s names should look like", ShortNameWord(request.targetNames).c_str(), "", "file"),
      optionCount, 71));
  const int formFirst = list.AddQuestion(forms, formMarked);
  int prefixFirst = 0;
  if (prefix) {
    list.AddText(NamingHeaderLine(
        Format("The original source %sbank name should", ShortNameWord(request.sourceName).c_str()), optionCount,
        71));
    // LineOfValue answers with a line from 1, AddQuestion wants an index from 0. A stored 2 marks
    // the third option, a value out of range the first.
    prefixFirst = list.AddQuestion({"not be added as a prefix to the file name",
                                    "be added as a prefix: \"<original bank name> <preset based name>\"",
                                    "be added as a prefix: \"<original bank name>_<preset based name>\""},
                                   LineOfValue(values[1], 3) - 1);
  }
  QuestionListOptions options;
  options.layout = 3;
  ResultRecord failure = InitResultRecord();
  // Taking the failure back here leaves it to request.quiet whether it is shown.
  options.failure = &failure;
  std::vector<int> marked;
  FlowOutcome st = FlowOutcome::Done;
  EventObject* after = RunQuestionList(ctx, parent, depth, request.title, list, options, &marked, &st);
  if (st == FlowOutcome::Done) {
    // The index leads back to the code through the table: the third line of the question is index
    // 2, code 6. With -1 the stored code is kept.
    const int form = MarkedOption(marked, formFirst, 6);
    if (form >= 0 && kPresetForms[form].code != values[0]) values[0] = kPresetForms[form].code;
    if (prefix) {
      const int p = MarkedOption(marked, prefixFirst, 3);
      if (p >= 0 && p != values[1]) values[1] = p;
    }
  } else if (st == FlowOutcome::Failed && request.quiet != 1) {
    after = ShowResultScreen(ctx, failure, after, 0, depth);
  }
  // Copied after every outcome; following Done or Cancelled it is the record as initialised.
  if (result != nullptr) *result = failure;
  if (status != nullptr) *status = st;
  // The key is cleared on the screen handed back, so the caller finds no earlier key press there.
  if (after != nullptr) after->key = 0;
  return after;
}

} // namespace qorv
