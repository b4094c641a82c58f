#include "diskmgmt/partition_entry_editor.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "diskmgmt/partition_profile_texts.h"
#include "media/address_scheme.h"
#include "media/partition.h"
#include "prefs/partition_prefs.h"
#include "screen/choice_menu.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/list_screen.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"
#include "screen/value_entry.h"

namespace qorv {

namespace {

constexpr int kEntryMenuScreenType = kScreenPage;

std::size_t EntryAt(std::uint32_t number) { return static_cast<std::size_t>(number - 1); }

bool IsEntryNumberShown(std::uint32_t number) { return number >= 1 && number <= 7; }

// The start sectors only fit 32 bits: a profile whose automatic starts would
// not is refused and left as it was.
void RecomputeAddresses(CallContext& ctx, PartitionProfile& profile) {
  PartitionProfile trial = profile;
  if (ComputeProfileAddresses(ctx, &trial).ok()) profile = trial;
}

ResultRecord RunEntryChoice(CallContext& ctx, EventObject* screen, const std::string& title, int grouping) {
  std::vector<ScreenLine> groups = SingleGroupLines(screen->lineCount);
  const std::string prompt = "-";
  return ShowChoiceMenu(ctx, screen,
                        {.title = &title, .singleChoice = grouping, .layout = 3, .prompt = &prompt,
                         .selectionMode = kSelectByKinds},
                        &groups);
}

EventObject* EndEntryScreen(CallContext& ctx, const ResultRecord& r, int st, const PartitionProfile& work,
                            PartitionProfile* profile, EventObject* current, int* depth, int* status) {
  if (st == 2 && !r.ok()) current = ShowResultScreen(ctx, r, current, 0, depth);
  if (st == 1) *profile = work;
  if (status != nullptr) *status = st;
  return current;
}

} // namespace

EventObject* EnterPartitionEntryValue(CallContext& ctx, EventObject* current, int* depth,
                                      std::uint32_t entryNumber, int field, PartitionProfile* profile,
                                      int* status) {
  if (profile == nullptr || !IsEntryNumberShown(entryNumber) || field < 0 || field > 2) {
    if (status != nullptr) *status = 1;
    return current;
  }
  PartitionProfile work = *profile;
  PartitionTypeInfo info;
  ResultRecord r = GetPartitionTypeInfo(ctx, work.partitionType, info);
  if (!r.ok()) return EndEntryScreen(ctx, r, 2, work, profile, current, depth, status);

  static const char* const kFieldNames[] = {"Sector Size", "Number of Sectors", "Start Sector"};
  const char* fieldName = kFieldNames[field];
  std::uint32_t minimum = 0, maximum = 0, fallback = 0;
  GetPartitionFieldLimits(ctx, 0, work.partitionType, static_cast<int>(entryNumber), field + 1, nullptr, &minimum);
  GetPartitionFieldLimits(ctx, 1, work.partitionType, static_cast<int>(entryNumber), field + 1, nullptr, &maximum);
  GetPartitionFieldLimits(ctx, 2, work.partitionType, static_cast<int>(entryNumber), field + 1, nullptr, &fallback);
  const int width = static_cast<int>(Format("%u", maximum).size());
  const std::string title = UpperCaseCopy(
      Format("DEFINE THE %s OF %s %u\nIN %s %d%s", fieldName, info.entryNoun.c_str(), entryNumber,
             info.title.c_str(), work.id, ProfileNameSuffix(work, 1).c_str()));

  int st = 1;
  std::string refusal; // the lines of the pass after a refused value
  for (;;) {
    PartitionEntry& entry = work.entries[EntryAt(entryNumber)];
    std::uint32_t* stored = field == 0 ? &entry.sectorSize : (field == 1 ? &entry.sectorCount : &entry.startSector);
    EventObject* screen = PushEventObject(ctx, current, depth, kEntryMenuScreenType);
    int n = 0;
    SetScreenLine(*screen, ++n,
                  Format("Please provide a new value for the %s of %s %u", fieldName, info.entryNoun.c_str(),
                         entryNumber));
    SetScreenLine(*screen, ++n,
                  Format("in %s %d%s", info.title.c_str(), work.id, ProfileNameSuffix(work, 0).c_str()));
    SetScreenLine(*screen, ++n, " ");
    if (field == 1) {
      SetScreenLine(*screen, ++n,
                    Format("(the actual %s %s Size in bytes will be", info.name.c_str(), info.entryNoun.c_str()));
      SetScreenLine(*screen, ++n,
                    Format("the Sector Size of the %s (currently %d) times the provided value)",
                           info.entryNoun.c_str(), static_cast<int>(entry.sectorSize)));
      SetScreenLine(*screen, ++n, " ");
    } else if (field == 2) {
      SetScreenLine(*screen, ++n, "(the actual start location in bytes will be 512 times the provided value)");
      SetScreenLine(*screen, ++n, " ");
    }
    SetScreenLine(*screen, ++n, Format("Value should be in the range %u - %u Bytes", minimum, maximum));
    SetScreenLine(*screen, ++n,
                  Format("Current value for this parameter is [%u], default is [%u]", *stored, fallback));
    if (!refusal.empty()) {
      SetScreenLine(*screen, ++n, " ");
      SetScreenLine(*screen, ++n, refusal);
    }
    const std::uint32_t proposal = *stored;
    std::uint32_t value = 0;
    (void)EnterNumber(ctx, screen, title, 0, width, 0, 1, &proposal, &value);
    const char key = screen->key;
    current = PopEventObject(ctx, screen, depth);
    if (key == 'Z') {
      st = 0;
      break;
    }
    if (value < minimum || value > maximum) {
      refusal = "Wrong value ! Value should be within specified range.";
      continue;
    }
    PartitionProfile trial = work;
    PartitionEntry& changed = trial.entries[EntryAt(entryNumber)];
    (field == 0 ? changed.sectorSize : (field == 1 ? changed.sectorCount : changed.startSector)) = value;
    ComputeEntrySize(ctx, &changed);
    const ResultRecord fits = ComputeProfileAddresses(ctx, &trial);
    if (!fits.ok()) {
      // A later automatic start would not fit its 32-bit start sector.
      refusal = fits.text;
      continue;
    }
    work = trial;
    break;
  }
  return EndEntryScreen(ctx, r, st, work, profile, current, depth, status);
}

EventObject* ChoosePartitionEntryOption(CallContext& ctx, EventObject* current, int* depth,
                                        std::uint32_t entryNumber, int option, PartitionProfile* profile,
                                        int* status) {
  if (profile == nullptr || !IsEntryNumberShown(entryNumber) || option < 0 || option > 2) {
    if (status != nullptr) *status = 1;
    return current;
  }
  PartitionProfile work = *profile;
  PartitionTypeInfo info;
  ResultRecord r = GetPartitionTypeInfo(ctx, work.partitionType, info);
  if (!r.ok()) return EndEntryScreen(ctx, r, 2, work, profile, current, depth, status);
  const std::string noun = info.entryNoun;
  const std::string idLabel = info.idName;

  int st = 1;
  bool first = true;
  for (;;) {
    RecomputeAddresses(ctx, work);
    PartitionEntry& entry = work.entries[EntryAt(entryNumber)];
    const std::string suffix = ProfileNameSuffix(work, 1);
    std::string title;
    EventObject* screen = PushEventObject(ctx, current, depth, kEntryMenuScreenType);
    int preselected = 1;
    std::uint32_t lowest = 0, highest = 0, fallback = 0;
    if (option == 0) {
      title = Format("DEFINE WHETHER %s %u SHOULD BE ENABLED OR DISABLED\nIN %s %d%s", noun.c_str(), entryNumber,
                     info.title.c_str(), work.id, suffix.c_str());
      SetScreenLine(*screen, 1, Format("Disable %s %u", noun.c_str(), entryNumber));
      SetScreenLine(*screen, 2, Format("Enable %s %u", noun.c_str(), entryNumber));
      preselected = entry.enabled == kMarkerYes ? 2 : 1;
    } else if (option == 1) {
      title = Format("DEFINE IF THE START SECTOR OF %s %u SHOULD BE AUTOMATICALLY DERIVED\nFOR %s %d%s",
                     noun.c_str(), entryNumber, info.title.c_str(), work.id, suffix.c_str());
      SetScreenLine(*screen, 1, Format("Automatically derive Start Sector of %s %u", noun.c_str(), entryNumber));
      SetScreenLine(*screen, 2,
                    Format("Enter the Start Sector of %s %u manually in the next screen", noun.c_str(), entryNumber));
      preselected = entry.autoStart == kMarkerYes ? 1 : 2;
    } else {
      title = Format("DEFINE THE %s OF %s %u\nIN %s %d%s", idLabel.c_str(), noun.c_str(), entryNumber,
                     info.title.c_str(), work.id, suffix.c_str());
      GetPartitionFieldLimits(ctx, 0, work.partitionType, static_cast<int>(entryNumber), 0, nullptr, &lowest);
      GetPartitionFieldLimits(ctx, 1, work.partitionType, static_cast<int>(entryNumber), 0, nullptr, &highest);
      GetPartitionFieldLimits(ctx, 2, work.partitionType, static_cast<int>(entryNumber), 0, nullptr, &fallback);
      int n = 0;
      for (std::uint32_t v = lowest; v <= highest; ++v)
        SetScreenLine(*screen, ++n, Format("Set %s to %u", idLabel.c_str(), v));
      const std::uint32_t current_id = entry.scsiId >= lowest && entry.scsiId <= highest ? entry.scsiId : fallback;
      preselected = static_cast<int>(current_id - lowest) + 1;
    }
    screen->columnCount = 0;
    screen->selectedCount = 0;
    if (first && preselected >= 1 && preselected <= screen->lineCount) {
      screen->lines[static_cast<std::size_t>(preselected - 1)].selected = 1;
      screen->selectedCount = 1;
    }
    first = false;
    r = RunEntryChoice(ctx, screen, UpperCaseCopy(title), 1);
    const char key = screen->key;
    const int chosen = FirstMarkedLine(*screen);
    current = PopEventObject(ctx, screen, depth);
    if (!r.ok()) {
      st = 2;
      break;
    }
    if (key == 'Z') {
      st = 0;
      break;
    }
    PartitionProfile trial = work;
    PartitionEntry& changed = trial.entries[EntryAt(entryNumber)];
    if (option == 0 && chosen != 0) {
      changed.enabled = chosen == 2 ? kMarkerYes : 0;
    } else if (option == 1 && chosen == 1) {
      changed.autoStart = kMarkerYes;
    } else if (option == 1 && chosen == 2) {
      changed.autoStart = 0;
      int sub = 1;
      current = EnterPartitionEntryValue(ctx, current, depth, entryNumber, 2, &trial, &sub);
      if (sub == 2) {
        st = 2;
        r = InitResultRecord();
        break;
      }
      if (sub == 0) {
        // Back to the choice; the cleared flag stays until the screen ends.
        work.entries[EntryAt(entryNumber)].autoStart = 0;
        continue;
      }
    } else if (option == 2 && chosen != 0) {
      changed.scsiId = lowest + static_cast<std::uint32_t>(chosen - 1);
    }
    ComputeEntrySize(ctx, &changed);
    const ResultRecord fits = ComputeProfileAddresses(ctx, &trial);
    if (!fits.ok()) {
      // The change would push a later automatic start past its 32-bit start
      // sector: refused, and the choice comes back.
      TemporaryScreen warning(ctx, depth);
      SetScreenLine(*warning, 1, fits.text);
      SetScreenLine(*warning, 2, " ");
      SetScreenLine(*warning, 3, "Press any key...");
      ShowWarningPrompt(ctx, warning.get());
      continue;
    }
    work = trial;
    break;
  }
  return EndEntryScreen(ctx, r, st, work, profile, current, depth, status);
}

EventObject* EditPartitionEntry(CallContext& ctx, EventObject* current, int* depth, std::uint32_t entryNumber,
                                PartitionProfile* profile, int* status) {
  if (profile == nullptr || !IsEntryNumberShown(entryNumber)) {
    if (status != nullptr) *status = 1;
    return current;
  }
  PartitionProfile work = *profile;
  work.entries[EntryAt(entryNumber)].number = static_cast<std::int32_t>(entryNumber);
  PartitionTypeInfo info;
  ResultRecord r = GetPartitionTypeInfo(ctx, work.partitionType, info);
  if (!r.ok()) return EndEntryScreen(ctx, r, 2, work, profile, current, depth, status);
  const std::string noun = info.entryNoun;

  int st = 1;
  for (;;) {
    RecomputeAddresses(ctx, work);
    PartitionEntry& entry = work.entries[EntryAt(entryNumber)];
    const std::string suffix = ProfileNameSuffix(work, 1);
    const std::string title = UpperCaseCopy(
        entry.validMarker == kMarkerYes
            ? Format("DEFINE %s %u OF %s %d%s", noun.c_str(), entryNumber, info.title.c_str(), work.id,
                     suffix.c_str())
            : Format("DEFINE %s %u OF\n%s %d%s (NOT DEFINED YET)", noun.c_str(), entryNumber, info.title.c_str(),
                     work.id, suffix.c_str()));
    std::string sizeNumber, sizeUnit;
    FormatByteSize(1, &entry.sizeBytes, nullptr, nullptr, &sizeNumber, &sizeUnit);
    const std::string labels[5] = {
        Format("Enable or disable %s %u:", noun.c_str(), entryNumber),
        Format("Change %s:", info.idName.c_str()),
        "Change Sector Size:",
        Format("Change %s Size (%s%s):", noun.c_str(), sizeNumber.c_str(), sizeUnit.c_str()),
        entry.autoStart == kMarkerYes ? "Change Start Address [AUTO]:" : "Change Start Address:"};
    const std::string values[5] = {entry.enabled == kMarkerYes ? "ENABLED" : "DISABLED",
                                   Format("%d", static_cast<int>(entry.scsiId)),
                                   Format("%u Bytes", entry.sectorSize), Format("%u Sectors", entry.sectorCount),
                                   Format("%u*512 Bytes", entry.startSector)};
    EventObject* screen = PushEventObject(ctx, current, depth, kEntryMenuScreenType);
    for (int i = 0; i < 5; ++i)
      SetScreenLine(*screen, i + 1,
                    FitTextToWidth(ctx, labels[i], 45, 0, 1) + FitTextToWidth(ctx, values[i], 20, 0, 2));
    screen->columnCount = 0;
    screen->selectedCount = 0;
    r = RunEntryChoice(ctx, screen, title, 0);
    const char key = screen->key;
    const int chosen = FirstMarkedLine(*screen);
    current = PopEventObject(ctx, screen, depth);
    if (!r.ok()) {
      st = 2;
      break;
    }
    if (key == 'Z') {
      std::string fieldName;
      std::int32_t verdict = 0;
      r = ValidatePartition(ctx, 0, 2, 1, work.partitionType, static_cast<int>(entryNumber), &entry, &fieldName,
                            &verdict);
      if (!r.ok()) {
        st = 2;
        break;
      }
      if (verdict == 1) break;
      TemporaryScreen warning(ctx, depth);
      SetScreenLine(*warning, 1,
                    Format("The %s parameter value of %s %u in", fieldName.c_str(), noun.c_str(), entryNumber));
      SetScreenLine(*warning, 2,
                    Format("%s %d%s is invalid or out of range.", info.title.c_str(), work.id,
                           ProfileNameSuffix(work, 0).c_str()));
      SetScreenLine(*warning, 3, " ");
      SetScreenLine(*warning, 4, "Please correct the parameter value. Press any key...");
      ShowWarningPrompt(ctx, warning.get());
      continue;
    }
    int sub = 1;
    switch (chosen) {
    case 1: current = ChoosePartitionEntryOption(ctx, current, depth, entryNumber, 0, &work, &sub); break;
    case 2: current = ChoosePartitionEntryOption(ctx, current, depth, entryNumber, 2, &work, &sub); break;
    case 3: current = EnterPartitionEntryValue(ctx, current, depth, entryNumber, 0, &work, &sub); break;
    case 4: current = EnterPartitionEntryValue(ctx, current, depth, entryNumber, 1, &work, &sub); break;
    case 5: current = ChoosePartitionEntryOption(ctx, current, depth, entryNumber, 1, &work, &sub); break;
    default: break;
    }
    if (sub == 2) {
      st = 2;
      r = InitResultRecord();
      break;
    }
  }
  return EndEntryScreen(ctx, r, st, work, profile, current, depth, status);
}

} // namespace qorv
