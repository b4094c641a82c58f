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
#include "screen/event_types.h"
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

namespace {

// One editing of a profile: the check that it is not in use, then per pass
// the editor's lines, the menu, the check on leaving and each marked line's
// change, each a step.
class ProfileEditing {
public:
  ProfileEditing(CallContext& ctx, int* depth, int partitionType, int currentProfileId, const PartitionProfile& opening)
      : ctx_(ctx), depth_(depth), partitionType_(partitionType), currentProfileId_(currentProfileId),
        opening_(opening), work_(opening) {}

  EventObject* Run(EventObject* current) {
    r_ = GetPartitionTypeInfo(ctx_, partitionType_, info_);
    bool leave = !r_.ok();
    if (!r_.ok()) st_ = 2;
    if (r_.ok()) leave = IsInUse();
    redo_ = work_;
    while (!leave) leave = EditOnce(current);
    if (st_ == 2 && !r_.ok()) current = ShowResultScreen(ctx_, r_, current, 0, depth_);
    return current;
  }

  int Status() const { return st_; }
  const PartitionProfile& Work() const { return work_; }

private:
  // A profile a previous list still shows can not be changed now.
  bool IsInUse() {
    const int use = IsProfileInUse(ctx_, partitionType_, currentProfileId_, work_.id);
    if (use == 1) {
      TemporaryScreen warning(ctx_, depth_);
      SetScreenLine(*warning, 1,
                    Format("%s %d %s is currently in use", info_.title.c_str(), work_.id,
                           ProfileNameSuffix(work_, 0).c_str()));
      SetScreenLine(*warning, 2, "by one of the previous QORV selection list screens");
      SetScreenLine(*warning, 3, "It can't be updated at this moment to avoid inconsistencies...");
      SetScreenLine(*warning, 4, " ");
      SetScreenLine(*warning, 5, "Press any key...");
      ShowWarningPrompt(ctx_, warning.get());
      return true;
    }
    if (use == 2) {
      r_ = MakeResult(2199, 'F',
                      Format("Internal error. The %s does not exist and can not be changed. Reasoncode is %d/%d. "
                             "QORV can not continue",
                             info_.title.c_str(), work_.id, partitionType_));
      st_ = 2;
      return true;
    }
    return false;
  }

  std::vector<std::string> EditorLines() {
    const char* noun = info_.configWordLong.c_str();
    const char* entry = info_.entryNoun.c_str();
    auto fitted = [&](const std::string& label) { return FitTextToWidth(ctx_, label, 35, 0, 1); };
    std::vector<std::string> lines = {
        Format("Copy from another %s", noun),
        Format("Initialize/Reset %s", noun),
        "Undo All Changes",
        "Redo All Changes",
        work_.name.empty() ? fitted(Format("Change %s Name", noun)) + "(NO NAME ASSIGNED YET)"
                           : fitted(Format("Change %s Name", noun)) + "(" + work_.name + ")",
        fitted(Format("Change #Required Enabled %ss", entry)) +
            (work_.requiredEnabled == 1 ? "(AT LEAST ONE)" : "(ALL)"),
        fitted(Format("Change Min. Physical %s Size", entry)) +
            (work_.minPhysicalSize == 1 ? "(<= DEFINED SIZE)" : "(EQUAL TO DEFINED SIZE)"),
        fitted(Format("Change Max. Logical %s Size", entry)) +
            (work_.maxLogicalSize == 1 ? "(<= DEFINED SIZE)"
                                       : (work_.maxLogicalSize == 0 ? "(ANY)" : "(ANY IN CASE OF EMU FILE SYSTEM)"))};
    for (const std::string& line : EntryLines(ctx_, work_, info_)) lines.push_back(line);
    return lines;
  }

  // One pass of the editor's menu; true when the editing ends.
  bool EditOnce(EventObject*& current) {
    work_.partitionType = partitionType_;
    const std::string suffix = ProfileNameSuffix(work_, 1);
    const std::string title = UpperCaseCopy(
        Format(work_.validMarker == kMarkerYes ? "DEFINE %s %d%s" : "DEFINE %s %d%s (NOT DEFINED YET)",
               info_.title.c_str(), work_.id, suffix.c_str()));
    const std::vector<std::string> lines = EditorLines();
    EventObject* screen = PushEventObject(ctx_, current, depth_, kScreenPage);
    for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*screen, static_cast<int>(i) + 1, lines[i]);
    screen->selectedCount = 0;
    screen->columnCount = 0;
    std::vector<ScreenLine> groups = EditorGroupLines();
    const std::string prompt = "-";
    r_ = ShowChoiceMenu(ctx_, screen,
                        {.title = &title, .singleChoice = 0, .layout = 3, .prompt = &prompt,
                         .selectionMode = kSelectOneGroup},
                        &groups);
    if (!r_.ok()) {
      st_ = 2;
      current = PopEventObject(ctx_, screen, depth_);
      return true;
    }
    if (screen->key == 'Z') {
      current = PopEventObject(ctx_, screen, depth_);
      return Leave();
    }
    std::vector<int> marked;
    for (int i = 1; i <= screen->lineCount; ++i)
      if (screen->lines[static_cast<std::size_t>(i - 1)].selected == 1) marked.push_back(i);
    for (const int line : marked) {
      int sub = 1;
      current = ChangeLine(screen, line, &sub);
      if (sub == 2) {
        st_ = 2;
        r_ = InitResultRecord();
        break;
      }
    }
    current = PopEventObject(ctx_, screen, depth_);
    return st_ == 2;
  }

  // Leaving checks the profile; an invalid one is told and the editing
  // goes on. True when the editing ends.
  bool Leave() {
    std::string parameter, reason;
    std::int32_t own = 0, plural = 0, code = 0;
    r_ = ValidatePartitionProfile(ctx_, {.updateMarker = 1}, partitionType_, work_.id, &work_, &parameter, &reason,
                                  &own, &plural, &code);
    if (!r_.ok()) {
      st_ = 2;
      return true;
    }
    if (code == 1) return true;
    TemporaryScreen warning(ctx_, depth_);
    const std::string head = Format("%s%s", own == 1 ? "The " : "", parameter.c_str());
    const std::string tail = Format("of %s %d%s", info_.title.c_str(), work_.id, ProfileNameSuffix(work_, 0).c_str());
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
    SetScreenLine(*warning, ++n, Format("Please correct the %s. Press any key...", info_.title.c_str()));
    ShowWarningPrompt(ctx_, warning.get());
    return false;
  }

  // The change a marked line stands for; *sub 2 after a failure.
  EventObject* ChangeLine(EventObject* screen, int line, int* sub) {
    if (line == 1) {
      CopyFromAnotherProfile(screen, sub);
      return screen;
    }
    if (line >= 2 && line <= 4) {
      static const int kQuestions[] = {3, 1, 2};
      const PartitionProfile* snapshot = line == 4 ? &redo_ : &opening_;
      EventObject* current = ConfirmProfileChange(ctx_, screen, depth_, kQuestions[line - 2], snapshot, &work_, sub);
      if (*sub == 1 && line == 4) redo_ = work_;
      return current;
    }
    if (line == 5) return ChangeName(screen);
    if (line >= 6 && line <= 8) {
      EventObject* current = ConfirmProfileChange(ctx_, screen, depth_, line - 2, &redo_, &work_, sub);
      if (*sub == 1) redo_ = work_;
      return current;
    }
    EventObject* current = EditPartitionEntry(ctx_, screen, depth_, static_cast<std::uint32_t>(line - 8), &work_, sub);
    if (*sub != 2) redo_ = work_;
    return current;
  }

  void CopyFromAnotherProfile(EventObject* screen, int* sub) {
    int chosen = -1;
    (void)ShowPartitionProfileList(
        ctx_, screen, depth_,
        {.mode = 2, .noUpdate = 1, .partitionType = partitionType_, .imageType = kImageTypeNotChosen}, &work_,
        &chosen, nullptr, sub);
    if (*sub != 1 || chosen == work_.id) return;
    for (int slot = 0; slot < info_.profileCount; ++slot) {
      PartitionProfile source;
      if (!GetPartitionProfile(ctx_, partitionType_, slot, &source).ok() || source.id != chosen) continue;
      const std::int32_t id = work_.id;
      work_ = source;
      work_.id = id;
      redo_ = work_;
      break;
    }
  }

  EventObject* ChangeName(EventObject* screen) {
    EventObject* entryScreen = PushEventObject(ctx_, screen, depth_, kScreenPage);
    SetScreenLine(*entryScreen, 1, Format("Please specify a name for %s %d", info_.title.c_str(), work_.id));
    SetScreenLine(*entryScreen, 2, "    ");
    SetScreenLine(*entryScreen, 3, Format("Current name is [%s]", work_.name.c_str()));
    const std::string text =
        EnterText(ctx_, entryScreen, UpperCaseCopy(Format("CHANGE NAME FOR %s %d", info_.title.c_str(), work_.id)),
                  work_.name, "name", static_cast<int>(kProfileNameMax), 5, 1);
    if (entryScreen->key != 'Z') {
      work_.name = text.substr(0, kProfileNameMax);
      redo_ = work_;
    }
    return PopEventObject(ctx_, entryScreen, depth_);
  }

  CallContext& ctx_;
  int* depth_;
  const int partitionType_;
  const int currentProfileId_;
  ResultRecord r_ = InitResultRecord();
  PartitionTypeInfo info_;
  const PartitionProfile opening_;
  PartitionProfile work_;
  PartitionProfile redo_;
  int st_ = 1;
};

} // namespace

EventObject* EditPartitionProfile(CallContext& ctx, EventObject* current, int* depth, int partitionType,
                                  int currentProfileId, PartitionProfile* profile, int* status) {
  if (profile == nullptr) {
    if (status != nullptr) *status = 1;
    return current;
  }
  ProfileEditing editing(ctx, depth, partitionType, currentProfileId, *profile);
  current = editing.Run(current);
  if (editing.Status() == 1) *profile = editing.Work();
  if (status != nullptr) *status = editing.Status();
  return current;
}

} // namespace qorv
