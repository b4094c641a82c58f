#include <algorithm>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "diskmgmt/partition_entry_editor.h"
#include "diskmgmt/partition_profile_screens.h"
#include "diskmgmt/partition_profile_texts.h"
#include "diskmgmt/profile_confirmations.h"
#include "media/address_scheme.h"
#include "media/partition.h"
#include "prefs/partition_prefs.h"
#include "screen/choice_menu.h"
#include "screen/event_object.h"
#include "screen/line_editor.h"
#include "screen/list_screen.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

constexpr int kProfileMenuLines = 15;
constexpr int kShownEntries = 7;
constexpr int kEditorLineWidth = 65;

int DigitCount(std::uint32_t value) { return static_cast<int>(Format("%u", value).size()); }

std::string PadLeft(const std::string& text, int width) {
  return static_cast<int>(text.size()) >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The seven entry lines, laid out together so that their columns align.
std::vector<std::string> EntryLines(CallContext& ctx, const PartitionProfile& work, const PartitionTypeInfo& info) {
  int sectorsWidth = 0, sizeWidth = 0, startWidth = 0;
  for (int i = 0; i < kShownEntries; ++i) {
    const PartitionEntry& e = work.entries[static_cast<std::size_t>(i)];
    sectorsWidth = std::max(sectorsWidth, DigitCount(e.sectorCount));
    sizeWidth = std::max(sizeWidth, DigitCount(e.sectorSize));
    startWidth = std::max(startWidth, DigitCount(e.startSector));
  }
  std::vector<std::string> labels;
  int labelWidth = 0, free = 0;
  for (int form = 0; form < 2; ++form) {
    labels.clear();
    labelWidth = 0;
    for (int i = 1; i <= kShownEntries; ++i) {
      labels.push_back(Format(form == 0 ? "Define %s %d" : "%s %d", info.entryNoun.c_str(), i));
      labelWidth = std::max(labelWidth, static_cast<int>(labels.back().size()));
    }
    free = kEditorLineWidth - (labelWidth + sectorsWidth + sizeWidth + 23 + startWidth);
    if (free >= 4) break;
  }
  free = std::max(free, 0);
  std::string gaps[4];
  for (int g = 0; g < 4; ++g) gaps[g] = std::string(static_cast<std::size_t>(free / 4 + (g < free % 4 ? 1 : 0)), ' ');
  const std::string idLabel = GetPartitionIdLabel(ctx, 1, 0, work.partitionType, 0);
  std::vector<std::string> lines;
  for (int i = 0; i < kShownEntries; ++i) {
    const PartitionEntry& e = work.entries[static_cast<std::size_t>(i)];
    std::string number, unit;
    FormatByteSize(1, &e.sizeBytes, nullptr, nullptr, &number, &unit);
    lines.push_back(FitTextToWidth(ctx, labels[static_cast<std::size_t>(i)], labelWidth, 0, 1) + gaps[0] +
                    (e.enabled == kMarkerYes ? "(ON " : "(OFF") + gaps[1] +
                    PadLeft(Format("%s%d", idLabel.c_str(), PickByIdKind(ctx, 1, 0, work.partitionType, e)), 4) +
                    gaps[2] + PadLeft(Format("%u", e.sectorCount), sectorsWidth) + "*" +
                    PadLeft(Format("%u", e.sectorSize), sizeWidth) + "=" + number + unit + gaps[3] + "at " +
                    PadLeft(Format("%u", e.startSector), startWidth) + "*512)");
  }
  return lines;
}

std::vector<ScreenLine> EditorGroupLines() {
  std::vector<ScreenLine> groups;
  for (int line = 1; line <= 4; ++line) groups.push_back(ProfileGroupLine(line, false, false, 4));
  for (int line = 5; line <= kProfileMenuLines; ++line)
    groups.push_back(ProfileGroupLine(4, true, true, line == kProfileMenuLines ? 2 : 0));
  return groups;
}

} // namespace

EventObject* EditPartitionProfile(CallContext& ctx, EventObject* current, int* depth, int partitionType,
                                  int currentProfileId, PartitionProfile* profile, int* status) {
  if (profile == nullptr) {
    if (status != nullptr) *status = 1;
    return current;
  }
  int st = 1;
  PartitionTypeInfo info;
  ResultRecord r = GetPartitionTypeInfo(ctx, partitionType, info);
  const PartitionProfile opening = *profile;
  PartitionProfile work = opening;
  bool leave = !r.ok();
  if (!r.ok()) st = 2;
  if (r.ok()) {
    const int use = IsProfileInUse(ctx, partitionType, currentProfileId, work.id);
    if (use == 1) {
      TemporaryScreen warning(ctx, depth);
      SetScreenLine(*warning, 1,
                    Format("%s %d %s is currently in use", info.title.c_str(), work.id,
                           ProfileNameSuffix(work, 0).c_str()));
      SetScreenLine(*warning, 2, "by one of the previous QORV selection list screens");
      SetScreenLine(*warning, 3, "It can't be updated at this moment to avoid inconsistencies...");
      SetScreenLine(*warning, 4, " ");
      SetScreenLine(*warning, 5, "Press any key...");
      ShowWarningPrompt(ctx, warning.get());
      leave = true;
    } else if (use == 2) {
      r = MakeResult(2199, 'F',
                     Format("Internal error. The %s does not exist and can not be changed. Reasoncode is %d/%d. "
                            "QORV can not continue",
                            info.title.c_str(), work.id, partitionType));
      st = 2;
      leave = true;
    }
  }
  PartitionProfile redo = work;

  while (!leave) {
    work.partitionType = partitionType;
    const std::string suffix = ProfileNameSuffix(work, 1);
    const std::string title = UpperCaseCopy(
        Format(work.validMarker == kMarkerYes ? "DEFINE %s %d%s" : "DEFINE %s %d%s (NOT DEFINED YET)",
               info.title.c_str(), work.id, suffix.c_str()));
    const char* noun = info.configWordLong.c_str();
    const char* entry = info.entryNoun.c_str();
    auto fitted = [&](const std::string& label) { return FitTextToWidth(ctx, label, 35, 0, 1); };
    std::vector<std::string> lines = {
        Format("Copy from another %s", noun),
        Format("Initialize/Reset %s", noun),
        "Undo All Changes",
        "Redo All Changes",
        work.name.empty() ? fitted(Format("Change %s Name", noun)) + "(NO NAME ASSIGNED YET)"
                          : fitted(Format("Change %s Name", noun)) + "(" + work.name + ")",
        fitted(Format("Change #Required Enabled %ss", entry)) +
            (work.requiredEnabled == 1 ? "(AT LEAST ONE)" : "(ALL)"),
        fitted(Format("Change Min. Physical %s Size", entry)) +
            (work.minPhysicalSize == 1 ? "(<= DEFINED SIZE)" : "(EQUAL TO DEFINED SIZE)"),
        fitted(Format("Change Max. Logical %s Size", entry)) +
            (work.maxLogicalSize == 1 ? "(<= DEFINED SIZE)"
                                      : (work.maxLogicalSize == 0 ? "(ANY)" : "(ANY IN CASE OF EMU FILE SYSTEM)"))};
    for (const std::string& line : EntryLines(ctx, work, info)) lines.push_back(line);
    EventObject* screen = PushEventObject(ctx, current, depth, 113);
    for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*screen, static_cast<int>(i) + 1, lines[i]);
    screen->selectedCount = 0;
    screen->columnCount = 0;
    std::vector<ScreenLine> groups = EditorGroupLines();
    const std::string prompt = "-";
    r = ShowChoiceMenu(ctx, screen,
                       {.title = &title, .singleChoice = 0, .layout = 3, .prompt = &prompt,
                        .selectionMode = kSelectOneGroup},
                       &groups);
    if (!r.ok()) {
      st = 2;
      current = PopEventObject(ctx, screen, depth);
      break;
    }
    if (screen->key == 'Z') {
      current = PopEventObject(ctx, screen, depth);
      std::string parameter, reason;
      std::int32_t own = 0, plural = 0, code = 0;
      r = ValidatePartitionProfile(ctx, 0, 0, 1, partitionType, work.id, &work, &parameter, &reason, &own, &plural,
                                   &code);
      if (!r.ok()) {
        st = 2;
        break;
      }
      if (code == 1) break;
      TemporaryScreen warning(ctx, depth);
      const std::string head = Format("%s%s", own == 1 ? "The " : "", parameter.c_str());
      const std::string tail = Format("of %s %d%s", info.title.c_str(), work.id, ProfileNameSuffix(work, 0).c_str());
      int n = 0;
      if (head.size() + 1 + tail.size() >= 77) {
        SetScreenLine(*warning, ++n, head);
        SetScreenLine(*warning, ++n, tail);
      } else {
        SetScreenLine(*warning, ++n, head + " " + tail);
      }
      SetScreenLine(*warning, ++n,
                    reason.empty() ? Format("%s invalid.", plural == 1 ? "are" : "is")
                                   : Format("%s invalid. Reason: %s.", plural == 1 ? "are" : "is", reason.c_str()));
      SetScreenLine(*warning, ++n, " ");
      SetScreenLine(*warning, ++n, Format("Please correct the %s. Press any key...", info.title.c_str()));
      ShowWarningPrompt(ctx, warning.get());
      continue;
    }
    std::vector<int> marked;
    for (int i = 1; i <= screen->lineCount; ++i)
      if (screen->lines[static_cast<std::size_t>(i - 1)].selected == 1) marked.push_back(i);
    for (const int line : marked) {
      int sub = 1;
      if (line == 1) {
        int chosen = -1;
        current = ShowPartitionProfileList(ctx, screen, depth, 2, 1, partitionType, -1, -1, &work, &chosen, nullptr,
                                           &sub);
        current = screen;
        if (sub == 1 && chosen != work.id) {
          for (int slot = 0; slot < info.profileCount; ++slot) {
            PartitionProfile source;
            if (!GetPartitionProfile(ctx, partitionType, slot, &source).ok() || source.id != chosen) continue;
            const std::int32_t id = work.id;
            work = source;
            work.id = id;
            redo = work;
            break;
          }
        }
      } else if (line >= 2 && line <= 4) {
        static const int kQuestions[] = {3, 1, 2};
        const PartitionProfile* snapshot = line == 4 ? &redo : &opening;
        current = ConfirmProfileChange(ctx, screen, depth, kQuestions[line - 2], snapshot, &work, &sub);
        if (sub == 1 && line == 4) redo = work;
      } else if (line == 5) {
        EventObject* entryScreen = PushEventObject(ctx, screen, depth, 113);
        SetScreenLine(*entryScreen, 1, Format("Please specify a name for %s %d", info.title.c_str(), work.id));
        SetScreenLine(*entryScreen, 2, "    ");
        SetScreenLine(*entryScreen, 3, Format("Current name is [%s]", work.name.c_str()));
        const std::string text =
            EnterText(ctx, entryScreen, UpperCaseCopy(Format("CHANGE NAME FOR %s %d", info.title.c_str(), work.id)),
                      work.name, "name", static_cast<int>(kProfileNameMax), 5, 1);
        if (entryScreen->key != 'Z') {
          work.name = text.substr(0, kProfileNameMax);
          redo = work;
        }
        current = PopEventObject(ctx, entryScreen, depth);
      } else if (line >= 6 && line <= 8) {
        current = ConfirmProfileChange(ctx, screen, depth, line - 2, &redo, &work, &sub);
        if (sub == 1) redo = work;
      } else {
        current = EditPartitionEntry(ctx, screen, depth, static_cast<std::uint32_t>(line - 8), &work, &sub);
        if (sub != 2) redo = work;
      }
      if (sub == 2) {
        st = 2;
        r = InitResultRecord();
        break;
      }
    }
    current = PopEventObject(ctx, screen, depth);
    if (st == 2) break;
  }

  if (st == 2 && !r.ok()) current = ShowResultScreen(ctx, r, current, 0, depth);
  if (st == 1) *profile = work;
  if (status != nullptr) *status = st;
  return current;
}

} // namespace qorv
