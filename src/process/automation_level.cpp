/*
 * Builds a screen with three automation choices, an explanation worded for the process kind and a
 * switch at the bottom, then stores the user's answer in the preferences. WordsOf supplies the
 * wording, and ChoiceLine and LevelLabel shape the choice lines. The role list runs parallel to
 * the screen lines and must be filled in the same order. Line numbers 1 to 3 stand for the levels
 * 0 to 2, both when marks are set and when they are read back. Preferences are assigned only after
 * the key D.
 */
#include "process/automation_level.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "screen/choice_menu.h"
#include "screen/event_types.h"
#include "screen/list_screen.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kAutomationScreenType = kScreenPage;
constexpr std::size_t kChoiceLineWidth = 68;

struct KindWords {
  std::string item, done, verb, process, namesExample, secondExample;
};

// Kind 1 has no case of its own and takes the default wording. An empty secondExample, as for
// kinds 3 and 5, makes the caller choose the shorter BATCH explanation.
KindWords WordsOf(int kind, const std::string& wavName) {
  switch (kind) {
  case 0: return {"item", "copied/converted/unloaded", "copy/convert/unload", "copy/conversion/unload",
                  "target file names", "sample rates"};
  case 2: return {"sampler bank", "generated", "generate", "generation", "target file names", "sample rates"};
  case 3: return {"sample", "extracted", "extract", "extraction", Format("target %s names", wavName.c_str()), ""};
  case 4: return {Format("%s file", wavName.c_str()), "converted", "convert", "conversion", "target file names",
                  "chorus"};
  case 5: return {"sample", "unloaded", "unload", "unload", Format("target %s names", wavName.c_str()), ""};
  default: return {"item", "copied/converted", "copy/convert", "copy/conversion", "target file names",
                   "sample rates"};
  }
}

// Pads so that the label ends at column 68. "No, user should have maximum control" has 36
// characters and "(MANUAL)" has 8, so 24 blanks go between them. A text too long for that still
// gets one blank.
std::string ChoiceLine(const std::string& text, const char* label) {
  const std::string tail(label);
  const std::size_t used = text.size() + tail.size();
  const std::string blanks(used < kChoiceLineWidth ? kChoiceLineWidth - used : 1, ' ');
  return Format("%s%s%s", text.c_str(), blanks.c_str(), tail.c_str());
}

const char* LevelLabel(int level) {
  return level == 0 ? "(BATCH)" : level == 1 ? "(MANUAL)" : "(SEMI-MANUAL)";
}

// One line of the list screen's role list: kind, group, one-marked flag.
ScreenLine RoleLine(int kind, const char* group, const char* single) {
  ScreenLine line = NewScreenLine();
  line.selected = static_cast<char>(kind);
  line.columns[0] = group;
  line.columns[1] = single;
  return line;
}

} // namespace

EventObject* SelectAutomationLevel(CallContext& ctx, EventObject* current, int* depth, int processKind,
                                   AutomationFlags* flags, int* level, int* state) {
  *state = 1;
  Preferences& prefs = Prefs();
  if (level != nullptr) *level = prefs.AutomationLevel;
  std::string wavName;
  ResultRecord r = GetSamplerTypeName(ctx, kSamplerWav, {.wording = kLongCapitalsWording}, nullptr, &wavName, nullptr);
  if (!r.ok()) {
    current = ShowResultScreen(ctx, r, current, 0, depth);
    *state = 2;
    return current;
  }
  const KindWords w = WordsOf(processKind, wavName);
  const std::string title =
      UpperCaseCopy(Format("DEFINE WHETHER QORV SHOULD %s %sS AUTOMATICALLY OR NOT", w.verb.c_str(), w.item.c_str()));
  const int lineCount = CountFreeScreenLines(CountTextLines(ctx, title.c_str()) + 1);
  // The label of the custom choice depends on the level reported for 2, so that line can also read
  // BATCH or MANUAL.
  const int effective = SetAutomationLevel(ctx, 2).level;

  std::vector<std::string> texts;
  texts.push_back(ChoiceLine(Format("Yes, %s %ss as automated as possible", w.verb.c_str(), w.item.c_str()),
                             "(BATCH)"));
  texts.push_back(ChoiceLine("No, user should have maximum control", "(MANUAL)"));
  texts.push_back(ChoiceLine("Use custom automation level", LevelLabel(effective)));
  texts.push_back(" ");
  texts.push_back(" ");
  texts.push_back(Format(" BATCH: All selected %ss will be %s", w.item.c_str(), w.done.c_str()));
  if (!w.secondExample.empty()) {
    texts.push_back(Format("   automatically using the %s preferences, e.g.", w.process.c_str()));
    texts.push_back(
        Format("   for %s. You only have to specify the folder/disk where", w.secondExample.c_str()));
  } else {
    texts.push_back(Format("   automatically using the %s preferences.", w.process.c_str()));
    texts.push_back("   You only have to specify the folder/disk where");
  }
  texts.push_back(Format("   the %s %ss should be saved.", w.done.c_str(), w.item.c_str()));
  texts.push_back(Format(" MANUAL: You can define all %s parameters and", w.process.c_str()));
  texts.push_back(Format("   you can specify the destination (e.g. %s) for each", w.namesExample.c_str()));
  texts.push_back(Format("   %s %s. Define which parts of", w.done.c_str(), w.item.c_str()));
  texts.push_back(Format("   the %s process should be manual or automated.", w.process.c_str()));
  texts.push_back(Format(" SEMI-MANUAL: The current %s settings can be a", w.process.c_str()));
  texts.push_back("   mix of manual and automated processing, as has been configured");
  texts.push_back("   previously in MANUAL or SEMI-MANUAL mode.");
  while (static_cast<int>(texts.size()) < lineCount - 1) texts.push_back(" ");
  const std::string toggle =
      processKind == 0 ? Format("Always show this screen when doing %s %s",
                                GetIndefiniteArticle(ctx, w.process, 0).c_str(), w.process.c_str())
                       : std::string("Don't show this screen anymore");
  texts.push_back(toggle);
  const int n = static_cast<int>(texts.size());

  EventObject* screen = PushEventObject(ctx, current, depth, kAutomationScreenType);
  // The three levels share group 1 with the one-marked flag set. The switch has group 3 to itself,
  // so its mark is independent of the chosen level.
  std::vector<ScreenLine> roles;
  for (int i = 1; i <= n; ++i) {
    SetScreenLine(*screen, i, texts[static_cast<std::size_t>(i - 1)]);
    if (i == 1) roles.push_back(RoleLine(1, "1", "1"));
    else if (i == 2) roles.push_back(RoleLine(0, "1", "1"));
    else if (i == 3) roles.push_back(RoleLine(2, "1", "1"));
    else if (i == n) roles.push_back(RoleLine(4, "3", "0"));
    else roles.push_back(RoleLine(3, "2", "0"));
  }
  // A stored level outside 0 to 2 marks no line, and the check keeps it from indexing a wrong one.
  const int levelLine = prefs.AutomationLevel + 1;
  if (levelLine >= 1 && levelLine <= 3) screen->lines[static_cast<std::size_t>(levelLine - 1)].selected = 1;
  // The switch reads the other way round in the preferences menu: there a mark means ask,
  // elsewhere it means stop asking. The same reversal is needed when the mark is stored below.
  const bool toggleOn = processKind == 0 ? prefs.AskAutomationLevel == 1 : prefs.AskAutomationLevel == 0;
  if (toggleOn) screen->lines[static_cast<std::size_t>(n - 1)].selected = 1;

  r = ShowChoiceMenu(ctx, screen, {.title = &title, .singleChoice = 1, .selectionMode = kSelectByKinds}, &roles);
  if (!r.ok()) {
    // The pushed screen goes to ShowResultScreen with 1 here, and this path has no PopEventObject.
    // The earlier failure passes 0 because nothing had been pushed yet.
    current = ShowResultScreen(ctx, r, screen, 1, depth);
    *state = 2;
    if (level != nullptr) *level = prefs.AutomationLevel;
    return current;
  }
  if (screen->key == 'D') {
    // Without a marked level, the stored level and the flags keep their values, while the switch
    // is still saved.
    for (int i = 1; i <= 3; ++i) {
      if (screen->lines[static_cast<std::size_t>(i - 1)].selected != 1) continue;
      prefs.AutomationLevel = i - 1;
      const AutomationLevelState state = SetAutomationLevel(ctx, i - 1);
      if (flags != nullptr) *flags = {.targetLocations = state.bit0, .partialFiles = state.bit1, .problems = state.bit2};
    }
    const bool marked = screen->lines[static_cast<std::size_t>(n - 1)].selected == 1;
    prefs.AskAutomationLevel = processKind == 0 ? (marked ? 1 : 0) : (marked ? 0 : 1);
  } else {
    *state = 0;
  }
  current = PopEventObject(ctx, screen, depth);
  if (level != nullptr) *level = prefs.AutomationLevel;
  return current;
}

} // namespace qorv
