#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/text_utils.h"
#include "diskmgmt/partition_profile_screens.h"
#include "diskmgmt/partition_profile_texts.h"
#include "media/address_scheme.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "screen/event_object.h"
#include "screen/list_screen.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

constexpr int kProfileListScreenType = 113;
constexpr int kProfileNameField = 28;

// The two "for" texts: F1 for titles, F2 for the toggle line.
ResultRecord ComposeProfileListFor(CallContext& ctx, int mode, int imageType, std::string& f1, std::string& f2) {
  ResultRecord r = InitResultRecord();
  if (mode == 1 || mode == 3) {
    if (imageType < 0)
      return MakeResult(2200, 'F', "Internal error. Image type is missing. QORV can not continue");
    const bool generic = IsImageType49Or50(ctx, imageType, 0) == 1;
    if (!generic) {
      ImageTypeInfo info;
      int present = 0;
      r = GetImageTypeInfo(ctx, imageType, info, present);
      if (r.ok() && present == 0)
        r = MakeResult(2196, 'F',
                       Format("Internal error. No meta information can be found for the requested image type. "
                              "Reasoncode is %d. QORV can not continue.",
                              imageType));
      if (!r.ok()) return r;
    }
    std::string longLabel, shortLabel;
    int kind = -1;
    r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                          generic ? kWithoutFamily : kWithFamily, kFirstFamilyVariant, longLabel);
    if (r.ok()) r = GetImageTypeObjectKind(ctx, imageType, kind);
    if (r.ok())
      r = GetImageTypeLabel(ctx, imageType, kMediumName, kTitleCase, kAsWritten, kKeepPunctuation,
                            generic ? kWithoutFamily : kWithFamily, kFirstFamilyVariant, shortLabel);
    if (!r.ok()) return r;
    const bool disk = kind == kKindHardDisk || kind == 3;
    if (generic) {
      f1 = Format(disk ? "partitioned %s" : "partitioned %s files", longLabel.c_str());
      f2 = Format("partitioned %ss", shortLabel.c_str());
    } else {
      f1 = Format(disk ? "%ss" : "%s files", longLabel.c_str());
      f2 = Format("%ss", shortLabel.c_str());
    }
    return r;
  }
  std::string disk, image;
  r = GetObjectKindNameEx(ctx, kKindHardDisk, kLongName, kAsWritten, kKeepPunctuation, 0, disk);
  if (r.ok()) r = GetObjectKindNameEx(ctx, kKindHardDiskImage, kLongName, kAsWritten, kKeepPunctuation, 0, image);
  f1 = Format("%ss or %s files", disk.c_str(), image.c_str());
  f2 = Format("%ss or %ss", disk.c_str(), image.c_str());
  return r;
}

std::string ProfileLineText(CallContext& ctx, const PartitionProfile& p, int defaultId, int partitionType) {
  const bool valid = p.validMarker == kMarkerYes;
  const std::string state = !valid ? "N/A" : (p.id == defaultId && defaultId != -1 ? "DEFAULT" : "");
  const std::string name = p.name.empty() ? "(no name)" : p.name;
  std::string text =
      FitTextToWidth(ctx, name, kProfileNameField - static_cast<int>(state.size()), 0, 1) + state + " ";
  for (int i = 0; i < 4; ++i) {
    const PartitionEntry& e = p.entries[static_cast<std::size_t>(i)];
    std::string column = Format("No dev%d ", i + 1);
    if (valid && TakesPart(e)) {
      std::string number, unit;
      FormatByteSize(1, &e.sizeBytes, nullptr, nullptr, &number, &unit);
      column = Format("#%d:%s%s", PickByIdKind(ctx, 0, 0, partitionType, e), number.c_str(), unit.c_str());
    }
    text += " " + column;
  }
  return text;
}

bool IsUsableProfile(const PartitionProfile& p) {
  if (p.validMarker != kMarkerYes) return false;
  for (int i = 0; i < ClampProfileEntryCount(p.entryCount); ++i)
    if (TakesPart(p.entries[static_cast<std::size_t>(i)])) return true;
  return false;
}

} // namespace

EventObject* ShowPartitionProfileList(CallContext& ctx, EventObject* current, int* depth, int mode, int noUpdate,
                                      int partitionType, int imageType, int currentProfileId,
                                      PartitionProfile* edited, int* selectedId, int* changed, int* status) {
  int st = 1;
  int selected = -1;
  int changedFlag = 0;
  ResultRecord r = InitResultRecord();
  const bool toggle = mode == 1 || mode == 3;
  const bool update = mode != 0 && mode != 2 && noUpdate == 0;
  if (mode == 4) mode = 1;

  ScreenHeader header;
  InitScreenHeader(ctx, header);
  header.selectionStyle = 1;
  if (update) {
    LegendSlot& slot = header.legend[0][0];
    slot.key = 'U';
    slot.label = "Update";
    slot.minSelected = 0;
    slot.maxSelected = 2;
    header.legendRowCount = 1;
    header.legendSwitch = 1;
  }
  PartitionTypeInfo info;
  r = GetPartitionTypeInfo(ctx, partitionType, info);
  std::string f1, f2;
  if (r.ok()) r = ComposeProfileListFor(ctx, mode, imageType, f1, f2);
  std::string title;
  if (mode == 0) title = Format("DEFINE %sS\nFOR %s", info.title.c_str(), f1.c_str());
  if (mode == 1) title = Format("PLEASE SELECT %s %s\nFOR %s", "a", info.title.c_str(), f1.c_str());
  if (mode == 3) title = Format("PLEASE SELECT THE DEFAULT %s\nFOR %s", info.title.c_str(), f1.c_str());
  if (mode == 2) title = Format("PLEASE SELECT A SOURCE %s", info.title.c_str());
  header.title = UpperCaseCopy(title);
  const int profiles = info.profileCount;
  const int p = profiles + (mode == 3 ? 1 : 0);
  int t = profiles;
  if (toggle) {
    const int titleLines = CountTextLines(ctx, header.title.c_str());
    t = std::max(CountListLinesForHeader(header, titleLines + 1, header.legendSwitch), p + 1);
  }
  const auto image = static_cast<std::size_t>(toggle || mode == 1 ? std::max(imageType, 0) : 0);
  const auto type = static_cast<std::size_t>(std::max(partitionType, 0));

  std::vector<char> saved;
  bool first = true;
  while (r.ok()) {
    std::vector<PartitionProfile> work(static_cast<std::size_t>(profiles));
    for (int i = 0; i < profiles && r.ok(); ++i) {
      r = GetPartitionProfile(ctx, partitionType, i, &work[static_cast<std::size_t>(i)]);
      if (mode == 2 && edited != nullptr && work[static_cast<std::size_t>(i)].id == edited->id)
        work[static_cast<std::size_t>(i)] = *edited;
    }
    if (!r.ok()) break;
    int defaultId = -1, alwaysAsk = 1;
    if (mode == 1 || mode == 3) defaultId = PrefTables().DefaultPartitionProfile[image][type];
    if (toggle) alwaysAsk = PrefTables().PartitionScanFlagC[image][type];

    EventObject* screen = PushEventObject(ctx, current, depth, kProfileListScreenType);
    std::vector<ScreenLine> groups;
    int group = 0;
    for (int n = 1; n <= t; ++n) {
      if (n == 1 || (n == p + 1 && n != t) || (toggle && n == t)) ++group;
      std::string text = " ";
      if (n <= profiles)
        text = ProfileLineText(ctx, work[static_cast<std::size_t>(n - 1)], defaultId, partitionType);
      else if (mode == 3 && n == p)
        text = Format("-- No Default %s --", info.configWordLong.c_str());
      else if (toggle && n == t)
        text = mode == 1 ? "Don't show this screen anymore"
                         : Format("Always show this screen when selecting %s", f2.c_str());
      SetScreenLine(*screen, n, text);
      if (n <= p)
        groups.push_back(ProfileGroupLine(group, true, false, p < 2 ? 4 : (n == 1 ? 1 : (n == p ? 2 : 0))));
      else if (toggle && n == t)
        groups.push_back(ProfileGroupLine(group, false, false, 1));
      else
        groups.push_back(ProfileGroupLine(group, false, false, 3));
    }
    if (first) {
      saved.assign(static_cast<std::size_t>(t), 0);
      std::vector<int> candidates;
      if (mode == 1 || mode == 3) candidates = {currentProfileId, defaultId};
      if (mode == 2 && edited != nullptr) candidates = {edited->id};
      int marked = 0;
      for (const int candidate : candidates) {
        for (int i = 0; i < profiles && marked == 0 && candidate != -1; ++i) {
          const PartitionProfile& pr = work[static_cast<std::size_t>(i)];
          if (pr.validMarker == kMarkerYes && pr.id == candidate) marked = i + 1;
        }
        if (marked != 0) break;
      }
      if (marked == 0 && mode == 1) marked = 1;
      if (marked == 0 && mode == 3) marked = p;
      if (marked != 0) saved[static_cast<std::size_t>(marked - 1)] = 1;
      if (toggle && ((mode == 1 && alwaysAsk == 0) || (mode == 3 && alwaysAsk == 1)))
        saved[static_cast<std::size_t>(t - 1)] = 1;
      first = false;
    }
    int count = 0;
    for (int n = 1; n <= t; ++n) {
      screen->lines[static_cast<std::size_t>(n - 1)].selected = saved[static_cast<std::size_t>(n - 1)];
      count += saved[static_cast<std::size_t>(n - 1)] == 1 ? 1 : 0;
    }
    screen->selectedCount = count;
    screen->columnCount = 0;
    r = RunListScreen(ctx, screen, header, nullptr,
                      {.layout = 3, .selectionMode = kSelectByKinds, .acceptEmpty = 1}, &groups);
    if (!r.ok()) {
      current = PopEventObject(ctx, screen, depth);
      break;
    }
    const char key = screen->key;
    const bool byUpdate = update && key == 'X' && screen->item == 0;
    bool done = false;
    if (key == 'Z') {
      st = 0;
      done = true;
    } else if (key == 'D' || byUpdate) {
      for (int n = 1; n <= t; ++n) saved[static_cast<std::size_t>(n - 1)] = screen->lines[static_cast<std::size_t>(n - 1)].selected == 1 ? 1 : 0;
      int ask = alwaysAsk;
      if (toggle) {
        const bool on = saved[static_cast<std::size_t>(t - 1)] == 1;
        ask = mode == 3 ? (on ? 1 : 0) : (on ? 0 : 1);
      }
      bool stopped = false;
      for (int n = 1; n <= p && !stopped && r.ok(); ++n) {
        if (saved[static_cast<std::size_t>(n - 1)] != 1) continue;
        if (mode == 3 && n == p) {
          selected = -1;
          defaultId = -1;
          PrefTables().DefaultPartitionProfile[image][type] = -1;
          continue;
        }
        PartitionProfile& chosen = work[static_cast<std::size_t>(n - 1)];
        if (mode == 0 || ((mode == 1 || mode == 3) && (chosen.validMarker != kMarkerYes || byUpdate))) {
          int editor = 1;
          current = EditPartitionProfile(ctx, screen, depth, partitionType, currentProfileId, &chosen, &editor);
          current = screen;
          if (editor == 2) {
            st = 2;
            stopped = true;
            break;
          }
          if (editor == 1) changedFlag = 1;
        }
        if (mode != 2)
          for (int i = 0; i < profiles && r.ok(); ++i)
            r = SetPartitionProfile(ctx, partitionType, i, work[static_cast<std::size_t>(i)]);
        if (!r.ok()) break;
        if ((mode == 1 || mode == 3) && !IsUsableProfile(chosen)) {
          if (chosen.id == defaultId) {
            defaultId = -1;
            PrefTables().DefaultPartitionProfile[image][type] = -1;
          }
          TemporaryScreen warning(ctx, depth);
          SetScreenLine(*warning, 1,
                        Format("The selected %s %d%s", info.title.c_str(), chosen.id,
                               ProfileNameSuffix(chosen, 0).c_str()));
          SetScreenLine(*warning, 2,
                        chosen.validMarker != kMarkerYes
                            ? std::string("is invalid.")
                            : Format("does not contain any enabled %ss.", info.entryNoun.c_str()));
          SetScreenLine(*warning, 3, " ");
          SetScreenLine(*warning, 4, Format("Please select another %s. Press any key...", info.title.c_str()));
          ShowWarningPrompt(ctx, warning.get());
          stopped = true;
          break;
        }
        selected = chosen.id;
        if (mode == 1 || mode == 3) {
          defaultId = chosen.id;
          PrefTables().DefaultPartitionProfile[image][type] = chosen.id;
        }
      }
      if (st != 2 && r.ok() && !stopped) {
        if (toggle) PrefTables().PartitionScanFlagC[image][type] = ask;
        if (mode != 2) ValidateDefaultPartitionProfiles(ctx);
        if (mode != 0 && !byUpdate) done = true;
      }
    }
    current = PopEventObject(ctx, screen, depth);
    if (st == 2 || !r.ok() || done) break;
  }

  if (!r.ok()) {
    st = 2;
    current = ShowResultScreen(ctx, r, current, 0, depth);
  }
  if (selectedId != nullptr) *selectedId = st == 1 ? selected : -1;
  if (changed != nullptr) *changed = changedFlag;
  if (status != nullptr) *status = st;
  return current;
}

} // namespace qorv
