/*
 * Lets the user choose, for each sampler type, what its bank overview screens display.
 * DefineBankOverviewMode asks for one type and stores the choice at once through
 * SetBankOverviewModePref. DefineBankOverviewModes lists the types that have a choice, runs the
 * first function for each marked line in turn, and shows the list again with fresh values. Both
 * begin with the status Cancelled and report Done only when a mode was reported as changed.
 */
#include "prefscreens/bank_overview_preferences.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefs/bank_overview_mode.h"
#include "prefs/preference_table_checks.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

constexpr int kBankModeLineWidth = 65;

ResultRecord BankModeSamplerName(CallContext& ctx, SamplerType samplerType, std::string& out) {
  return GetSamplerTypeName(ctx, samplerType,
                            {.wording = {.form = kLongName, .caseMode = kFirstCapital,
                                         .keepPunctuation = kKeepPunctuation}},
                            nullptr, &out, nullptr);
}

// The text with the tail right-aligned so that the line is 65 wide.
std::string BankModeLine(CallContext& ctx, const std::string& head, const std::string& tail) {
  // A head of 40 characters leaves 25 for the tail. A head of 65 or more leaves no room, so the
  // tail is appended unfitted and the line runs over the width.
  const int room = kBankModeLineWidth - static_cast<int>(head.size());
  return head + (room > 0 ? FitTextToWidth(ctx, tail, room, 0, 2) : tail);
}

std::string BankModeShortName(CallContext& ctx, SamplerType samplerType, int value) {
  std::string name;
  GetBankOverviewModeName(ctx, value, 0, 1, samplerType, &name);
  return name;
}

const QuestionListOptions kBankModeOptions{.layout = 3, .numbering = 2};

} // namespace

EventObject* DefineBankOverviewMode(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType,
                                    int* changed, FlowOutcome* status) {
  FlowOutcome ownStatus = FlowOutcome::Cancelled;
  int ownChanged = 0;
  FlowOutcome& st = status != nullptr ? *status : ownStatus;
  int& ch = changed != nullptr ? *changed : ownChanged;
  st = FlowOutcome::Cancelled;
  ch = 0;
  std::string name;
  if (const ResultRecord r = BankModeSamplerName(ctx, samplerType, name); !r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  const BankOverviewModeSetting setting = GetBankOverviewModePref(ctx, samplerType);
  const int value = setting.value, minimum = setting.minimum, maximum = setting.maximum;
  const int defaultValue = setting.defaultValue;
  const std::string title = UpperCaseCopy(
      Format("DEFINE WHICH SOUND BANK CHARACTERISTICS SHOULD BE DISPLAYED\nIN %s BANK OVERVIEW SCREENS", name.c_str()));
  std::vector<std::string> options;
  // Option 0 stands for minimum, so positions and stored values differ by that amount. With a
  // range of 1 to 2, marking the second option gives position 1 and stores 1 + 1 = 2.
  for (int v = minimum; v <= maximum; ++v) {
    std::string longName;
    GetBankOverviewModeName(ctx, v, 1, 0, samplerType, &longName);
    options.push_back(BankModeLine(ctx, Format("Show %s", longName.c_str()),
                                   Format("(=%s)", BankModeShortName(ctx, samplerType, v).c_str())));
  }
  // A stored value outside the range would mark a line that doesn't exist, so the default is
  // marked in its place.
  const int current = value < minimum || value > maximum ? defaultValue : value;
  for (;;) {
    QuestionList list;
    const int first = list.AddQuestion(options, current - minimum, 0);
    std::vector<int> marked;
    FlowOutcome listStatus = FlowOutcome::Done;
    EventObject* after = RunQuestionList(ctx, parent, depth, title, list, kBankModeOptions, &marked, &listStatus);
    if (listStatus == FlowOutcome::Failed) {
      st = FlowOutcome::Failed;
      return after;
    }
    if (listStatus == FlowOutcome::Cancelled) return after;
    const int chosen = MarkedOption(marked, first, static_cast<int>(options.size()));
    if (chosen < 0) continue; // the mark was taken away: ask again
    // The setter's result decides the status: anything but 1 is reported as Cancelled, which by
    // status alone looks the same as backing out of the list.
    ch = SetBankOverviewModePref(ctx, samplerType, chosen + minimum);
    st = ch == 1 ? FlowOutcome::Done : FlowOutcome::Cancelled;
    return after;
  }
}

EventObject* DefineBankOverviewModes(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Cancelled;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Cancelled;
  std::vector<int> all;
  ListBankOverviewSamplerTypes(ctx, 0, &all);
  // types and names are filled together, so one index serves both, and line i of the list below
  // stands for types[i].
  std::vector<SamplerType> types;
  std::vector<std::string> names;
  for (int n : all) {
    const SamplerType t{n};
    const BankOverviewModeSetting setting = GetBankOverviewModePref(ctx, t);
    // Only the types with two modes have a choice.
    if (setting.exists != 1 || setting.maximum <= setting.minimum) continue;
    std::string name;
    if (const ResultRecord r = BankModeSamplerName(ctx, t, name); !r.ok()) {
      st = FlowOutcome::Failed;
      return ShowResultScreen(ctx, r, parent, 0, depth);
    }
    types.push_back(t);
    names.push_back(name);
  }
  // With no type to choose for, the parent goes back and the status remains Cancelled.
  if (types.empty()) return parent;
  const std::string title = UpperCaseCopy("DEFINE WHICH SOUND BANK CHARACTERISTICS SHOULD BE DISPLAYED\n"
                                          "IN THE BANK OVERVIEW SCREENS FOR SOME SAMPLER TYPES");
  QuestionListOptions options = kBankModeOptions;
  // Changed on a copy, so several types can be marked here while the screen for a single type
  // keeps the shared options.
  options.singleChoice = 0;
  bool anyChange = false;
  EventObject* current = parent;
  for (;;) {
    // Rebuilt on every pass so that a mode changed a moment ago appears with its new name.
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < types.size(); ++i) {
      const int value = GetBankOverviewModePref(ctx, types[i]).value;
      lines.push_back(BankModeLine(ctx, Format("%s Bank Overview Screen Mode", names[i].c_str()),
                                   Format("(%s)", BankModeShortName(ctx, types[i], value).c_str())));
    }
    QuestionList list;
    const int first = list.AddQuestion(lines, -1, 0);
    std::vector<int> marked;
    FlowOutcome listStatus = FlowOutcome::Done;
    current = RunQuestionList(ctx, parent, depth, title, list, options, &marked, &listStatus);
    if (listStatus == FlowOutcome::Failed) {
      st = FlowOutcome::Failed;
      return current;
    }
    if (listStatus == FlowOutcome::Cancelled) break;
    // Stays true when no line is marked, in which case the list is simply shown again.
    bool allChanged = true;
    for (std::size_t i = 0; i < types.size() && allChanged; ++i) {
      if (!IsLineMarked(marked, first + static_cast<int>(i))) continue;
      FlowOutcome typeStatus = FlowOutcome::Cancelled;
      // Each type's screen takes the event object left by the one before it as its parent.
      current = DefineBankOverviewMode(ctx, current, depth, types[i], nullptr, &typeStatus);
      if (typeStatus == FlowOutcome::Failed) {
        // Failed wins over earlier successes, though modes already set for previous types stay
        // set.
        st = FlowOutcome::Failed;
        return current;
      }
      // The first type that ends without a change stops the round and closes the list. With three
      // types marked and the second cancelled, the third is not asked, yet the final status is
      // Done because the first was changed.
      if (typeStatus == FlowOutcome::Done) anyChange = true;
      else allChanged = false;
    }
    if (!allChanged) break;
  }
  st = anyChange ? FlowOutcome::Done : FlowOutcome::Cancelled;
  return current;
}

} // namespace qorv
