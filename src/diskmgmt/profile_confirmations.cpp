/*
 * Asks one of six questions about a profile in a choice menu and applies the answer to a copy.
 * ConfirmProfileChange picks the heading, the answer lines and the preselected line by question
 * number, runs the menu on a pushed screen, and changes the copy by the line left marked. The copy
 * reaches the caller's profile only with status 1, so ESC and failures leave that profile as it
 * was. A further question needs a case in both switches and a wider range check.
 */
#include "diskmgmt/profile_confirmations.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "diskmgmt/partition_profile_texts.h"
#include "prefs/partition_prefs.h"
#include "screen/choice_menu.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/list_screen.h"
#include "screen/result_screen.h"

namespace qorv {

EventObject* ConfirmProfileChange(CallContext& ctx, EventObject* current, int* depth, int question,
                                  const PartitionProfile* snapshot, PartitionProfile* profile, int* status) {
  // Having nothing to ask counts as answered: no menu opens, and profile and screen stay
  // untouched.
  if (profile == nullptr || question < 1 || question > 6) {
    if (status != nullptr) *status = 1;
    return current;
  }
  PartitionProfile work = *profile;
  PartitionProfile before;
  // Undo and redo both replace the profile with `before`, so for redo it has to hold the later
  // state, despite its name.
  if (snapshot != nullptr)
    before = *snapshot;
  else
    InitPartitionProfile(ctx, work.id, work.partitionType, &before);
  PartitionTypeInfo info;
  ResultRecord r = GetPartitionTypeInfo(ctx, work.partitionType, info);
  int st = 1;
  if (r.ok()) {
    // The suffix brings its own leading blank, so "%d%s" gives "3 NAME" for a named profile 3 and
    // plain "3" for one without a name.
    const std::string suffix = ProfileNameSuffix(work, 0);
    const char* title = info.title.c_str();
    const char* noun = info.configWordLong.c_str();
    const char* entry = info.entryNoun.c_str();
    const int id = work.id;
    std::string heading;
    std::vector<std::string> lines;
    int preselected = 1;
    switch (question) {
    case 1:
      heading = Format("SHOULD ALL CHANGES TO %s %d%s BE UNDONE ?", title, id, suffix.c_str());
      lines = {Format("No. Keep the Changes to %s %d%s", noun, id, suffix.c_str()),
               Format("Yes. Undo all Changes to %s %d%s", noun, id, suffix.c_str())};
      break;
    case 2:
      heading = Format("SHOULD ALL CHANGES TO %s %d%s BE REDONE ?", title, id, suffix.c_str());
      lines = {Format("No. Keep the Current %s %d%s", noun, id, suffix.c_str()),
               Format("Yes. Re-apply all Changes to %s %d%s", noun, id, suffix.c_str())};
      break;
    case 3:
      heading = Format("SHOULD ALL PARAMETERS OF %s %d%s BE RESET ?", title, id, suffix.c_str());
      lines = {Format("No. Keep the Current %s %d%s", noun, id, suffix.c_str()),
               Format("Yes. Initialize %s %d%s", noun, id, suffix.c_str())};
      break;
    case 4:
      heading = Format("SHOULD HARD DISKS AND HARD DISK IMAGES\nOF %s %d%s BE ACCEPTED\nIF THEY DON'T HAVE ROOM FOR "
                       "ALL ENABLED %sS ?",
                       title, id, suffix.c_str(), entry);
      lines = {Format("No. Only accept Disks/Images with Room for all Enabled %ss", entry),
               Format("Yes. Accept Disks/Images with Room for at least one Enabled %s", entry)};
      preselected = work.requiredEnabled == 1 ? 2 : 1;
      break;
    case 5:
      heading = Format("SHOULD %sS ON A HARD DISK OR HARD DISK IMAGE\nOF %s %d%s BE ACCEPTED\nIF THEIR PHYSICAL SIZE "
                       "IS SMALLER THAN THE DEFINED SIZE ?",
                       entry, title, id, suffix.c_str());
      lines = {Format("No. Only accept %ss with a Size matching the Defined Size", entry),
               Format("Yes. Accept %ss with a Size smaller than the Defined Size", entry)};
      preselected = work.minPhysicalSize == 1 ? 2 : 1;
      break;
    default:
      heading = Format("SHOULD HARD DISKS AND HARD DISK IMAGES\nOF %s %d%s BE ACCEPTED IF THEY CONTAIN\n%sS WITH A "
                       "LOGICAL FORMATTED SIZE LARGER THAN THE DEFINED SIZE ?",
                       title, id, suffix.c_str(), entry);
      lines = {Format("No. All %ss must have a Logical Formatted Size <= Defined Size", entry),
               Format("Yes. %ss can have a Logical Formatted Size > Defined Size", entry),
               Format("Yes. %ss can have a Logical Formatted Size > Defined Size", entry),
               "        but only if the Logical File System is an EMU File System"};
      preselected = work.maxLogicalSize == 1 ? 1 : (work.maxLogicalSize == 0 ? 2 : 3);
      break;
    }
    const std::string upper = UpperCaseCopy(heading);
    EventObject* screen = PushEventObject(ctx, current, depth, kScreenPage);
    for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*screen, static_cast<int>(i) + 1, lines[i]);
    std::vector<ScreenLine> groups = SingleGroupLines(question == 6 ? 3 : static_cast<int>(lines.size()));
    // The fourth line only continues the third.
    if (question == 6) groups.push_back(ProfileGroupLine(1, false, false, 3));
    screen->columnCount = 0;
    // Answers are numbered from 1 and the vector from 0. selectedCount has to agree with the
    // single mark set here.
    screen->lines[static_cast<std::size_t>(preselected - 1)].selected = 1;
    screen->selectedCount = 1;
    const std::string prompt = "-";
    r = ShowChoiceMenu(ctx, screen,
                       {.title = &upper, .singleChoice = 1, .layout = 3, .prompt = &prompt,
                        .selectionMode = kSelectByKinds},
                       &groups);
    // Key and mark are read before the pop, since the menu's screen must not be used after it.
    const char key = screen->key;
    int chosen = FirstMarkedLine(*screen);
    current = PopEventObject(ctx, screen, depth);
    if (!r.ok()) {
      st = 2;
    } else if (key == 'Z') {
      // 'Z' is ESC: the copy is dropped and the profile keeps its values.
      st = 0;
    } else {
      // A mark on the continuation line counts for the answer it continues.
      if (question == 6 && chosen == 4) chosen = 3;
      switch (question) {
      case 1:
      case 2:
        // "No" leaves the copy as it is, yet the status is still 1, because the question was
        // answered.
        if (chosen == 2) work = before;
        break;
      case 3:
        // The profile starts afresh but keeps its id and partition type.
        if (chosen == 2) InitPartitionProfile(ctx, work.id, work.partitionType, &work);
        break;
      case 4:
        // With no line marked `chosen` is 0, and the rule keeps its value; the next two cases do
        // the same.
        if (chosen != 0) work.requiredEnabled = chosen == 2 ? 1 : 0;
        break;
      case 5:
        if (chosen != 0) work.minPhysicalSize = chosen == 2 ? 1 : 0;
        break;
      default:
        if (chosen != 0) work.maxLogicalSize = chosen == 1 ? 1 : (chosen == 2 ? 0 : 2);
        break;
      }
    }
  } else {
    st = 2;
  }
  // A failed type lookup and a failed menu both end here, after any menu screen has been popped,
  // so the message appears over the caller's screen.
  if (st == 2 && !r.ok()) current = ShowResultScreen(ctx, r, current, 0, depth);
  if (st == 1) *profile = work;
  if (status != nullptr) *status = st;
  return current;
}

} // namespace qorv
