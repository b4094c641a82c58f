/*
 * Shows three preference dialogs and writes the answers straight into the settings that Prefs()
 * returns. Each dialog first fetches the WAV type name for its texts, then pushes a screen of its
 * own on the caller's, reads the marks or the number left there and pops the screen again. The
 * event object that comes back is the one the caller must go on with, since a failure path hands
 * back what ShowResultScreen returned. In the two choice menus a stored value is tied to its
 * option by line number alone, so the order of the rows and the offsets used to mark and read them
 * have to change together.
 */
#include "audio/player/player_preferences.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefs/preference_catalogue.h"
#include "screen/choice_menu.h"
#include "screen/event_types.h"
#include "screen/list_screen.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/value_entry.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kPlayerChoiceScreen = kScreenPage;
constexpr int kPlayerNoticeScreen = kPromptScreenType;
constexpr std::size_t kHeadingWidth = 72;

// The name of WAV files in the texts; a failure is shown and ends the screen.
bool WavTypeName(CallContext& ctx, EventObject** current, int* depth, FlowOutcome* status, std::string* name) {
  const ResultRecord r = GetSamplerTypeName(ctx, kSamplerWav,
                                            {.wording = kLongCapitalsWording},
                                            nullptr, name, nullptr);
  if (r.ok()) return true;
  *current = ShowResultScreen(ctx, r, *current, 0, depth);
  // The cache size dialog reports no outcome and passes null here, hence the test.
  if (status != nullptr) *status = FlowOutcome::Failed;
  return false;
}

// Fills the text up with dashes to 72 characters; a longer text is kept whole, so a long type name
// is never cut.
std::string Heading(const std::string& text) {
  std::string line = text;
  if (line.size() < kHeadingWidth) line.append(kHeadingWidth - line.size(), '-');
  return line;
}

// One entry of the group list: group number, selectable flag, place in the group.
ScreenLine GroupLine(int group, int selectable, int place) {
  ScreenLine line = NewScreenLine();
  line.columns[0] = Format("%d", group);
  line.columns[1] = selectable == 1 ? "1" : "0";
  // The place travels as a small number in the selection byte: 1 for the first row of a group, 0
  // for rows in between, 2 for the last and 3 for a row that forms a group alone.
  line.selected = static_cast<char>(place);
  return line;
}

// Lines count from 1. A line the screen does not have is simply not marked, and both 1 and 3 count
// as a mark.
bool Marked(const EventObject& screen, int line) {
  if (line < 1 || static_cast<std::size_t>(line) > screen.lines.size()) return false;
  const char flag = screen.lines[static_cast<std::size_t>(line - 1)].selected;
  return flag == 1 || flag == 3;
}

// A line without an entry is ignored, so a stored value that matches no row leaves the screen
// unmarked.
void Mark(EventObject& screen, int line) {
  if (line >= 1 && static_cast<std::size_t>(line) <= screen.lines.size())
    screen.lines[static_cast<std::size_t>(line - 1)].selected = 1;
}

} // namespace

// Three independent choices share one menu, kept apart by the group numbers of the rows. The menu
// comes back after the notice about the bank setting, so the user sees the adjusted choice;
// without a notice one pass is enough.
EventObject* EditSequentialPlayPreferences(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  std::string wav;
  if (!WavTypeName(ctx, &current, depth, status, &wav)) return current;
  const std::string title = Format("DEFINE IF SAMPLES, %s FILES OR SOUND BANKS SHOULD AUTOMATICALLY\nBE PLAYED ONE "
                                   "AFTER ANOTHER IF MULTIPLE OF THEM HAVE BEEN SELECTED",
                                   wav.c_str());
  struct Row {
    std::string text;
    int selectable, group, place;
  };
  const std::vector<Row> rows = {
      {Heading(Format("----IF MULTIPLE SAMPLES/%s FILES HAVE BEEN SELECTED FOR AUDIO PLAY", wav.c_str())), 0, 1, 3},
      {Format("Don't automatically play the next sample/%s file", wav.c_str()), 1, 2, 1},
      {Format("Always automatically play the next sample/%s file", wav.c_str()), 1, 2, 0},
      {"Only play the next sample if a full bank is selected for audio play", 1, 2, 2},
      {" ", 0, 3, 3},
      {Heading("----IF MULTIPLE SOUND BANKS HAVE BEEN SELECTED FOR AUDIO PLAY"), 0, 4, 3},
      {"Don't automatically play the next sound bank", 1, 5, 1},
      {"Always automatically play the next sound bank", 1, 5, 2},
      {" ", 0, 6, 3},
      {Heading("----WHEN SHOULD THE ABOVE SEQUENTIAL PLAY MODES BE DISABLED ?"), 0, 7, 3},
      {"Never automatically disable sequential play mode", 1, 8, 1},
      {"Disable if PREV/FIRST/STOP is pressed & if auto-enabled by QORV", 1, 8, 0},
      {"Disable if PREV/FIRST/NEXT/STOP is pressed & if auto-enabled by QORV", 1, 8, 0},
      {"Always disable if PREV/FIRST/STOP is pressed", 1, 8, 0},
      {"Always disable if PREV/FIRST/NEXT/STOP is pressed", 1, 8, 2},
  };
  Preferences& prefs = Prefs();
  for (;;) {
    EventObject* screen = PushEventObject(ctx, current, depth, kPlayerChoiceScreen);
    // Holds one entry per row in the same order, and is rebuilt with the screen on each pass.
    std::vector<ScreenLine> groups;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SetScreenLine(*screen, static_cast<int>(i) + 1, rows[i].text);
      groups.push_back(GroupLine(rows[i].group, rows[i].selectable, rows[i].place));
    }
    Mark(*screen, prefs.PlayNextSample + 2);
    Mark(*screen, prefs.PlayNextBank + 7);
    Mark(*screen, prefs.SequentialPlayDisable + 11);
    // One mark for each of the three choices, which relies on the stored values being in their
    // ranges.
    screen->selectedCount = 3;
    const ResultRecord r =
        ShowChoiceMenu(ctx, screen, {.title = &title, .singleChoice = 1, .selectionMode = kSelectByKinds}, &groups);
    if (!r.ok()) {
      if (status != nullptr) *status = FlowOutcome::Failed;
      return ShowResultScreen(ctx, r, screen, 1, depth);
    }
    // ESC leaves before any mark is read, so this pass changes no preference.
    if (screen->key == 'Z') {
      if (status != nullptr) *status = FlowOutcome::Cancelled;
      return PopEventObject(ctx, screen, depth);
    }
    bool notice = false;
    // Lines are read from the top, so PlayNextSample already has its new value when the bank
    // choice is checked against it.
    for (int line = 1; line <= static_cast<int>(rows.size()); ++line) {
      if (!Marked(*screen, line)) continue;
      if (line >= 2 && line <= 4) prefs.PlayNextSample = line - 2;
      if (line == 7 || line == 8) {
        prefs.PlayNextBank = line - 7;
        // Banks in turn only make sense when each bank's samples play in turn.
        if (prefs.PlayNextBank == 1 && prefs.PlayNextSample == 0) {
          prefs.PlayNextSample = 2;
          notice = true;
        }
      }
      if (line >= 11 && line <= 15) prefs.SequentialPlayDisable = line - 11;
    }
    if (status != nullptr) *status = FlowOutcome::Done;
    current = PopEventObject(ctx, screen, depth);
    if (!notice) return current;
    EventObject* warning = PushEventObject(ctx, current, depth, kPlayerNoticeScreen);
    const char* lines[] = {"You selected the option to automatically start playing the next sound bank",
                           "if multiple sound banks have been selected for audio play.",
                           "This mode is only possible if automatically playing the next sample",
                           "within each of the selected sound banks is enabled as well.", " ",
                           "QORV has turned on the sequential play of samples in a bank."};
    for (int i = 0; i < 6; ++i) SetScreenLine(*warning, i + 1, lines[i]);
    ShowWarningPrompt(ctx, warning);
    current = PopEventObject(ctx, warning, depth);
  }
}

EventObject* EditPlayerAutoStart(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  std::string wav;
  if (!WavTypeName(ctx, &current, depth, status, &wav)) return current;
  // Upper-casing comes after the type name is filled in, so the name is changed as well.
  const std::string title = UpperCaseCopy(Format("DEFINE IF AUDIO PLAYER SHOULD IMMEDIATELY START AFTER SELECTING\n"
                                                 "THE PLAY ACTION/MENU ITEM FOR SAMPLES OR %s-FILES",
                                                 wav.c_str()));
  Preferences& prefs = Prefs();
  EventObject* screen = PushEventObject(ctx, current, depth, kPlayerChoiceScreen);
  SetScreenLine(*screen, 1, "No, start the audio player manually");
  SetScreenLine(*screen, 2, "Yes, start the audio player automatically");
  Mark(*screen, prefs.AutoStartPlayer + 1);
  // Counts the mark only if it was really set: a stored value other than 0 or 1 has no row and
  // gives 0.
  screen->selectedCount = Marked(*screen, prefs.AutoStartPlayer + 1) ? 1 : 0;
  const ResultRecord r = ShowChoiceMenu(ctx, screen, {.title = &title, .singleChoice = 1}, nullptr);
  if (!r.ok()) {
    if (status != nullptr) *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, screen, 1, depth);
  }
  if (screen->key == 'Z') {
    if (status != nullptr) *status = FlowOutcome::Cancelled;
  } else {
    // If neither line is marked the old value stays, and the outcome is still Done.
    for (int line = 1; line <= 2; ++line)
      if (Marked(*screen, line)) prefs.AutoStartPlayer = line - 1;
    if (status != nullptr) *status = FlowOutcome::Done;
  }
  return PopEventObject(ctx, screen, depth);
}

// Asks until the number is in range or ESC is pressed, and confirms a stored value on a second
// screen.
EventObject* EditAudioCacheSize(CallContext& ctx, EventObject* current, int* depth) {
  std::string wav;
  if (!WavTypeName(ctx, &current, depth, nullptr, &wav)) return current;
  const PreferenceValueLimits limits = GetAudioCacheSizeLimits(ctx);
  const int minimum = limits.minimum, maximum = limits.maximum, fallback = limits.defaultValue;
  // The entry field is as wide as the largest allowed number; a maximum of 2000, for example,
  // gives 4 digits.
  const int width = static_cast<int>(Format("%d", maximum).size());
  const std::string title = "CHANGE AUDIO PLAY DISK CACHE SIZE";
  Preferences& prefs = Prefs();
  // Once set it stays set, so each later question carries the error text too.
  bool wrong = false;
  for (;;) {
    EventObject* question = PushEventObject(ctx, current, depth, kPlayerChoiceScreen);
    const std::vector<std::string> lines = {
        "Please provide a new value for the size of the disk cache that will be",
        Format("used by QORV if multiple %s files, or samples from multiple", wav.c_str()),
        "sampler files/disks have been selected for audio play.",
        "This parameter defines the maximum size that will be used for storing",
        Format("temporary %s files belonging to the samples that have already been", wav.c_str()),
        "played by QORV. If this limit is reached, QORV will start flushing",
        Format("the oldest temporary %s files.", wav.c_str()),
        "Note that this cache is cleared when leaving the Audio Player.",
        " ",
        Format("Value should be in the range %d - %d MegaBytes", minimum, maximum),
        Format("Current value for this parameter is [%d], default is [%d]", prefs.AudioCacheSize, fallback)};
    // Runs on past the fixed lines, so the error text lands directly below them.
    int n = 0;
    for (const std::string& line : lines) SetScreenLine(*question, ++n, line);
    if (wrong) {
      SetScreenLine(*question, ++n, " ");
      SetScreenLine(*question, ++n, "Wrong value ! Value should be within specified range.");
    }
    const std::int32_t value = EnterNumber(ctx, question, title, prefs.AudioCacheSize, width, 0, 0, nullptr, nullptr);
    // The key has to be read before the pop, which ends the use of this screen.
    const bool escaped = question->key == 'Z';
    current = PopEventObject(ctx, question, depth);
    if (escaped) return current;
    // Both limits are themselves allowed. A refused number is not stored, so the next question
    // still shows the old value as the current one.
    if (value < minimum || value > maximum) {
      wrong = true;
      continue;
    }
    prefs.AudioCacheSize = value;
    break;
  }
  EventObject* done = PushEventObject(ctx, current, depth, kPlayerChoiceScreen);
  SetScreenLine(*done, 1, Format("The audio play disk cache size has been changed into [%d]", prefs.AudioCacheSize));
  SetScreenLine(*done, 2, Format("It will be used by QORV when playing multiple selected %s files,", wav.c_str()));
  SetScreenLine(*done, 3, "or when playing samples from multiple selected sampler files/disks.");
  ShowProcessCompleted(ctx, done);
  return PopEventObject(ctx, done, depth);
}

} // namespace qorv
