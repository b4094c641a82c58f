#include "prefscreens/name_display_preferences.h"

#include <vector>

#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "prefscreens/preference_screen.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/list_screen.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_descriptors.h"
#include "screen/screen_header.h"
#include "screen/screen_lines.h"
#include "screen/value_entry.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kFileNameOverviewType = kScreenFileNameOverviewAppearancePreferencesOverview;
constexpr int kFolderNameOverviewType = kScreenFolderNameOverviewAppearancePreferencesOverview;

std::int32_t& NameSettingField(NameDisplaySettings& s, int setting) {
  switch (setting) {
  case 0: return s.UniqueNames;
  case 1: return s.PlaceholderAtEnd;
  case 2: return s.UpperCase;
  case 3: return s.LeadPercent;
  case 4: return s.PlaceholderLength;
  case 5: return s.PlaceholderCharacter;
  default: return s.ShowExtension;
  }
}

// The description of a setting on the overview.
std::string NameSettingDescription(int setting, const char* noun, int maxSize) {
  switch (setting) {
  case 0: return Format("Displayed %ss should be unique in an Overview", noun);
  case 1: return Format("Put Placeholder at end if %s Size exceeds %d", noun, maxSize);
  case 2: return Format("%ss should be displayed in Upper Case", noun);
  case 3: return Format("Show at least the first X%% of Chars of a %s", noun);
  case 4: return "Length of Placeholder for hidden Characters";
  case 5: return "Placeholder Character";
  default: return Format("File Extensions of %ss should be displayed", noun);
  }
}

EventObject* EditNameNumber(CallContext& ctx, EventObject* current, int* depth, int mode, int setting,
                            NameDisplaySettings& record, FlowOutcome& st) {
  NameDisplaySettings low, standard, high;
  GetNameDisplayBound(ctx, 0, mode, low);
  GetNameDisplayBound(ctx, 1, mode, standard);
  GetNameDisplayBound(ctx, 2, mode, high);
  const char* noun = mode == kFolderNameDisplayMode ? "folder name" : "file name";
  const char* place = mode == kFolderNameDisplayMode ? "folder overview" : "file overview";
  const bool lead = setting == 3;
  const std::string title =
      lead ? "CHANGE MINIMUM NUMBER OF LEADING CHARACTERS" : "CHANGE NUMBER OF PLACEHOLDER CHARACTERS";
  const std::string first = lead ? "Please provide a new value for the number of leading characters (in pct %)"
                                 : "Please provide a new value for the length of the placeholder string";
  const std::string second = lead ? Format("of each %s that should at least be displayed in a %s", noun, place)
                                  : Format("that will be used to replace \"hidden\" parts of each %s", noun);
  const char* unit = lead ? "%" : "";
  const int minimum = NameSettingField(low, setting);
  const int maximum = NameSettingField(high, setting);
  const int standardValue = NameSettingField(standard, setting);
  const int digits = static_cast<int>(Format("%d", maximum).size());
  std::int32_t& field = NameSettingField(record, setting);
  bool wrong = false;
  for (;;) {
    EventObject* screen = PushEventObject(ctx, current, depth, kPreferenceScreenType);
    SetScreenLine(*screen, 1, first);
    SetScreenLine(*screen, 2, second);
    SetScreenLine(*screen, 3,
                  Format("Value should be in the range %d%s - %d%s (default: %d%s)", minimum, unit, maximum, unit,
                         standardValue, unit));
    SetScreenLine(*screen, 4, Format("Current value for this parameter is [%d%s]", field, unit));
    if (wrong) {
      SetScreenLine(*screen, 5, " ");
      SetScreenLine(*screen, 6, "Wrong value ! Value should be within specified range.");
    }
    const std::int32_t value = EnterNumber(ctx, screen, title, field, digits, 0, 0, nullptr, nullptr);
    const char key = screen->key;
    PopEventObject(ctx, screen, depth);
    if (key == 'Z') {
      st = FlowOutcome::Cancelled;
      return current;
    }
    st = FlowOutcome::Done;
    if (value >= minimum && value <= maximum) {
      field = value;
      return current;
    }
    wrong = true;
  }
}

} // namespace

ResultRecord FormatNameDisplaySetting(CallContext&, int setting, NameDisplaySettings record, std::string& out) {
  switch (setting) {
  case 0: case 1: case 2: case 6:
    out = NameSettingField(record, setting) == 1 ? "YES" : "NO";
    return InitResultRecord();
  case 3: out = Format("X = %d%%", record.LeadPercent); return InitResultRecord();
  case 4: out = Format("%d", record.PlaceholderLength); return InitResultRecord();
  case 5: out = record.PlaceholderCharacter == 1 ? "\"_\"" : "\".\""; return InitResultRecord();
  default:
    out.clear();
    return MakeResult(1453, 'F',
                      Format("Setting %d for string appearance is not supported. QORV can not continue.", setting));
  }
}

EventObject* EditNameDisplaySetting(CallContext& ctx, EventObject* current, int* depth, int mode, int setting,
                                    NameDisplaySettings& record, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  if (setting == 3 || setting == 4) return EditNameNumber(ctx, current, depth, mode, setting, record, st);
  const char* noun = mode == kFolderNameDisplayMode ? "folder name" : "file name";
  const std::string upper = UpperCaseCopy(noun);
  const int maxSize = record.MaxSize;
  std::string title;
  std::vector<std::string> options;
  switch (setting) {
  case 0:
    title = Format("SHOULD THE DISPLAYED PART OF %sS IN OVERVIEWS BE UNIQUE ?", upper.c_str());
    options = {Format("NO   Simply display the first %d characters of each %s", maxSize, noun),
               Format("YES  Displayed part of %ss in overviews should be unique", noun)};
    break;
  case 1:
    title = Format("SHOULD A TRAILING PLACEHOLDER BE USED IF THE %s LENGTH EXCEEDS %d ?\n"
                   "(ONLY APPLICABLE IF DISPLAYED %sS SHOULD NOT BE UNIQUE IN OVERVIEWS)",
                   upper.c_str(), maxSize, upper.c_str());
    options = {Format("NO   Simply cut off the %s after character %d", noun, maxSize),
               Format("YES  If %s size exceeds %d, put a placeholder at the end", noun, maxSize)};
    break;
  case 2:
    title = Format("SHOULD %sS BE DISPLAYED IN UPPER CASE ?", upper.c_str());
    options = {Format("NO   Display %ss in their original case", noun), Format("YES  Display %ss in upper case", noun)};
    break;
  case 5:
    title = "SELECTION OF PLACEHOLDER CHARACTER";
    options = {"Use a  dot        [\".\"] as a placeholder character",
               "Use an underscore [\"_\"] as a placeholder character"};
    break;
  case 6:
    title = Format("SHOULD FILE EXTENSIONS BE DISPLAYED AS PART OF THE %sS ?", upper.c_str());
    options = {Format("NO   Display %ss without their file extension", noun),
               Format("YES  Display %ss including their file extension", noun)};
    break;
  default: {
    std::string unused;
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, FormatNameDisplaySetting(ctx, setting, record, unused), current, 0, depth);
  }
  }
  std::int32_t& field = NameSettingField(record, setting);
  int chosen = 0;
  EventObject* after = RunPlainPreferenceList(ctx, current, depth, kSimplePreferenceScreenType, title, options,
                                              field == 1 ? 2 : 1, &chosen, &st, {.withFields = true, .numbering = 1});
  if (st != FlowOutcome::Done) return after;
  if (chosen == 0) {
    st = FlowOutcome::Cancelled;
    return after;
  }
  field = chosen == 1 ? 0 : 1;
  // The extension is either shown whole or taken apart and hidden.
  if (setting == 6) record.IgnoreExtension = field == 1 ? 0 : 1;
  return after;
}

EventObject* DefineOverviewNamePreferences(CallContext& ctx, EventObject* current, int* depth, int mode,
                                           NameDisplaySettings& record, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  const bool folders = mode == kFolderNameDisplayMode;
  const int eventType = folders ? kFolderNameOverviewType : kFileNameOverviewType;
  ScreenHeader header;
  InitScreenHeader(ctx, header);
  if (const ResultRecord r = DescribeEventType(ctx, current, eventType, {}, {.header = &header}); !r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  const char* noun = folders ? "Folder Name" : "File Name";
  NameDisplaySettings high;
  GetNameDisplayBound(ctx, 2, mode, high);
  const std::vector<int> settings = folders ? std::vector<int>{0, 1, 2, 3, 4, 5} : std::vector<int>{0, 1, 2, 6, 3, 4, 5};
  std::vector<ScreenLine> saved;
  for (;;) {
    NameDisplaySettings working = record;
    EventObject* list = PushEventObject(ctx, current, depth, eventType);
    for (std::size_t i = 0; i < settings.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      std::string value;
      if (const ResultRecord r = FormatNameDisplaySetting(ctx, settings[i], record, value); !r.ok()) {
        st = FlowOutcome::Failed;
        FreeScreenLines(ctx, saved);
        EventObject* after = ShowResultScreen(ctx, r, list, 1, depth);
        if (after != nullptr) after->key = 0;
        return after;
      }
      SetScreenLine(*list, n, NameSettingDescription(settings[i], noun, high.MaxSize));
      ScreenLine* line = GetScreenLine(*list, n);
      line->columns[0] = value;
      line->ownerType = eventType;
    }
    list->columnCount = 1;
    list->selectedCount = 0;
    for (std::size_t i = 0; i < saved.size() && i < list->lines.size(); ++i) {
      list->lines[i].selected = saved[i].selected;
      if (saved[i].selected == 1) ++list->selectedCount;
    }
    FreeScreenLines(ctx, saved);
    if (const ResultRecord r = RunDefaultListScreen(ctx, list, header); !r.ok()) {
      // A failed list is a failure like any other.
      st = FlowOutcome::Failed;
      EventObject* after = ShowResultScreen(ctx, r, list, 1, depth);
      if (after != nullptr) after->key = 0;
      return after;
    }
    saved = CopyScreenLines(ctx, list->lines);
    const char key = list->key;
    if (key == 'D') {
      int count = 0;
      for (const ScreenLine& l : list->lines)
        if (l.selected == 1) ++count;
      int k = 0;
      bool stopped = false;
      for (std::size_t i = 0; i < list->lines.size() && !stopped; ++i) {
        if (list->lines[i].selected != 1) continue;
        ++k;
        FlowOutcome editStatus = FlowOutcome::Done;
        EditNameDisplaySetting(ctx, list, depth, mode, settings[i], working, &editStatus);
        if (editStatus == FlowOutcome::Done) continue;
        if (editStatus == FlowOutcome::Failed || count <= 1) {
          stopped = true;
          continue;
        }
        const int behaviour = Prefs().EscapeWithPendingRequests;
        if (behaviour == 2) continue;
        if (behaviour == 1) {
          std::vector<std::string> question;
          if (k == count) {
            question.push_back("Do you want QORV to ignore the changes that you have applied so far ?");
          } else if (k == 1) {
            question.push_back(
                Format("Do you want to stop changing the remaining selected parameters (%d to go) ?", count - 1));
          } else {
            question.push_back("Do you want QORV to ignore the changes that you have applied so far");
            question.push_back(
                Format("and stop changing the remaining selected parameters (still %d to go) ?", count - k));
          }
          question.push_back("Press [Y]es to cancel or any other key to continue.");
          if (AskOnTemporaryScreen(ctx, list, depth, question, "", true) != 'D') continue;
        }
        st = FlowOutcome::Cancelled;
        stopped = true;
      }
      // The edits of a pass take effect together or not at all.
      if (!stopped) record = working;
    }
    PopEventObject(ctx, list, depth);
    if (key == 'Z') {
      st = FlowOutcome::Cancelled;
      break;
    }
  }
  FreeScreenLines(ctx, saved);
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
