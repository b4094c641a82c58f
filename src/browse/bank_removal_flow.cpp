/*
 * Deletes the banks or operating systems selected on a list screen from a hard disk or hard disk
 * image. RunBankRemovalFlow turns the selected lines into RemovalItems, describes their medium,
 * asks for confirmation, collects one bank record per item and hands the records to
 * RemoveBanksInTurn. Its stages are chained by one outcome value: each runs only while that is
 * still Done, and the closing part runs on every path to report the result and choose the screen
 * to return to. Items and records stay in the same order, since a failed record is named through
 * the item at its index.
 */
#include "browse/bank_removal_flow.h"

#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/display_names.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "filesys/bank_removal.h"
#include "media/location_text.h"
#include "os/os_transfer.h"
#include "prefs/preference_tables.h"
#include "records/bank_record.h"
#include "records/os_info.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// List screens a removal may start from. The types IsOsRemovalScreen accepts must also stand here,
// or the selection check would not look for them.
constexpr std::array<std::int32_t, 13> kRemovalListTypes = {65, 67, 222, 223, 332, 333, 18,
                                                            19, 68, 237, 192, 314, 315};
// Disk and image lists below the bank list. After a removal the flow returns to one of these.
constexpr std::array<std::int32_t, 8> kRemovalDiskTypes = {90, 73, 217, 219, 330, 331, 17, 27};

// Decides for the whole flow whether the items come from the screen's operating system list or its
// bank list, and which noun the messages use.
bool IsOsRemovalScreen(std::int32_t type) {
  return type == 68 || type == 237 || type == 192 || type == 314 || type == 315;
}

// The dots count towards the width: at width 36 a name of 40 characters keeps 33 and gets "...",
// while one of exactly 36 stays whole. The width must be at least 3, as the subtraction is
// unsigned.
std::string CutRemovalName(const std::string& name, std::size_t width) {
  return name.size() > width ? name.substr(0, width - 3) + "..." : name;
}

// What the messages say of one item: "B05" and " MYBANK", or the system's
// name and " (MODEL version)".
struct RemovalItem {
  std::string first;
  std::string second;
  BankHeader bank;
  // Points into the list screen's own operating system list, so that screen must stay in place
  // until the records are collected. Null marks a bank.
  const OsInfo* os = nullptr;
  // Starts at 0, so an item that was never filled in is refused as invalid.
  int valid = 0;
  LocationRecord location;
};

// The second text brings its own leading blank, which lets the messages join both texts with
// nothing between them. Only the first location of the bank is kept; a bank without one leaves the
// item's location at its default.
RemovalItem DescribeRemovalBank(CallContext& ctx, const BankListNode& bank) {
  RemovalItem item;
  item.first = StripCharacter(ctx, Format("B%s", FormatZeroPaddedNumber(ctx, bank.bankNumber, 2).c_str()), ' ', 1);
  item.second = StripCharacter(ctx, Format(" %s", CutRemovalName(bank.name, 36).c_str()), ' ', 1);
  item.bank = bank;
  item.valid = bank.status == kStatusValid ? 1 : 0;
  if (!bank.locations.empty()) item.location = bank.locations.front();
  return item;
}

RemovalItem DescribeRemovalOs(CallContext& ctx, const OsInfo& os) {
  RemovalItem item;
  item.first = StripCharacter(ctx, CutRemovalName(os.name, 16), ' ', 1);
  // Model and version are added for status 2 only. Status 1 also counts as valid below, but is
  // shown by its name alone.
  if (os.status == 2) {
    int found = 0;
    const SamplerType samplerType{ConvertSamplerMenuIndex(ctx, os.modelIndex, 0, &found)};
    std::string model;
    int ok = 0;
    GetSamplerTypeShortNameUpper(ctx, samplerType, 0, &model, &ok);
    item.second = StripCharacter(ctx, Format(" (%s %s)", model.c_str(), os.version.c_str()), ' ', 1);
  }
  item.os = &os;
  item.valid = os.status == 1 || os.status == 2 ? 1 : 0;
  item.location = os.location;
  return item;
}

// Pops from `from` down to the first screen of the type; `from` when there is
// none below it.
EventObject* PopToScreen(CallContext& ctx, EventObject* from, const EventObject* target, int* depth) {
  // The target is compared by address, and `from` itself counts as a match. Looking first matters:
  // popping towards a screen that is not in the chain would take away every screen down to the
  // last.
  bool below = false;
  for (const EventObject* s = from; s != nullptr; s = s->parent)
    if (s == target) below = true;
  if (!below) return from;
  while (from != nullptr && from != target) from = PopEventObject(ctx, from, depth);
  return from;
}

char AskRemovalQuestion(CallContext& ctx, int* depth, const std::vector<std::string>& lines, int always) {
  TemporaryScreen question(ctx, depth);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*question, static_cast<int>(i) + 1, lines[i]);
  if (always == 1)
    ConfirmWithAlways(ctx, question.get());
  else
    ConfirmYesNo(ctx, question.get());
  return question->key;
}

// The names the messages give the medium of the items.
struct RemovalMediumWords {
  LocationRecord medium;
  std::string withFamily;
  std::string withoutFamily;
  std::string familyName;
  std::string kindName;
  // Carries its own trailing blank, so a message can put it straight before the kind name; it is
  // empty when there is no kind name.
  std::string articleBlank;
  std::string mediumName;
  DetailTextRecord where;
  int kind = -1;
};

// Each lookup runs only if those before it succeeded, so the result returned is that of the first
// failure. The words may then be partly filled, and the caller must not use them.
ResultRecord DescribeRemovalMedium(CallContext& ctx, const LocationRecord& medium, bool osItems,
                                   RemovalMediumWords& w) {
  w.medium = medium;
  ImageTypeInfo meta;
  int present = 0;
  ResultRecord r = GetImageTypeInfo(ctx, medium.imageType, meta, present);
  // Operating-system files carry their meta information apart from the
  // bank types; without it their removal would end the program instead of
  // being refused below.
  if (r.ok() && present == 0 && osItems) r = GetImageTypeOsInfo(ctx, medium.imageType, meta, present);
  if (r.ok() && present == 0)
    r = MakeResult(1703, 'F',
                   Format("Internal error. No meta information can be found for image type %d. QORV can not "
                          "continue.",
                          medium.imageType.value()));
  // The variant matters only for an image type shared by several sampler types; otherwise 0 is
  // passed to the label lookups.
  const int variant = meta.SamplerTypeCount > 1 ? meta.FamilyVariant : 0;
  if (r.ok())
    r = GetImageTypeLabel(ctx, medium.imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithFamily,
                          variant, w.withFamily);
  if (r.ok())
    r = GetImageTypeLabel(ctx, medium.imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                          kWithoutFamily, variant, w.withoutFamily);
  // Needed only as an output of the call; the flow uses just the family name that comes with it.
  SamplerType samplerType = kSamplerNotChosen;
  if (r.ok())
    r = GetImageTypeSamplerType(ctx, medium.imageType, kLongName, kAsWritten, kKeepPunctuation, variant,
                                samplerType, &w.familyName);
  if (r.ok()) r = GetImageTypeObjectKind(ctx, medium.imageType, w.kind);
  if (r.ok()) r = GetObjectKindNameEx(ctx, w.kind, kLongName, kAsWritten, kKeepPunctuation, 0, w.kindName);
  w.articleBlank = w.kindName.empty() ? "" : GetIndefiniteArticle(ctx, w.kindName, 0) + " ";
  DescribeLocation(ctx, medium, &w.where);
  w.mediumName = ShortenForDisplay(ctx, PrefTables().FileNameDisplay, w.where.name, 70);
  return r;
}

void WarnNotHardDiskRemoval(CallContext& ctx, int* depth, const RemovalMediumWords& w, const std::string& noun) {
  TemporaryScreen notice(ctx, depth);
  SetScreenLine(*notice, 1, Format("%s %s", w.where.noun.c_str(), w.mediumName.c_str()));
  SetScreenLine(*notice, 2,
                Format("is %s %s.", GetIndefiniteArticle(ctx, w.withoutFamily, 0).c_str(), w.withoutFamily.c_str()));
  SetScreenLine(*notice, 3, Format("QORV only supports the removal of %ss", noun.c_str()));
  SetScreenLine(*notice, 4, "from hard disks or hard disk images.");
  SetScreenLine(*notice, 5, "Press any key...");
  ShowWarningPrompt(ctx, notice.get());
}

// The bank records to remove; a system's data is taken out of it first.
ResultRecord CollectRemovalRecords(CallContext& ctx, const std::vector<RemovalItem>& items,
                                   std::vector<BankHeader>& records) {
  for (const RemovalItem& item : items) {
    // Works on a copy, because RemoveOsData is given the record to write to while the items are
    // const.
    BankHeader bank = item.bank;
    if (item.os != nullptr) {
      // The first failure ends the collection, and the caller then never reaches RemoveBanks.
      const ResultRecord r = RemoveOsData(ctx, *item.os, item.os->number, -1, &bank);
      if (!r.ok()) return r;
      // A record that still has no location takes the one of its operating system.
      if (bank.locations.empty()) bank.locations.push_back(item.os->location);
    }
    records.push_back(bank);
  }
  return InitResultRecord();
}

// Removes the records, as many at a time as the disk allows; after a failure
// the preference or the user decides whether the rest goes on.
EventObject* RemoveBanksInTurn(CallContext& ctx, EventObject* current, int* depth, const LocationRecord& medium,
                               const std::vector<RemovalItem>& items, std::vector<BankHeader>& records,
                               const std::string& noun, int* removed, FlowOutcome* st) {
  // There must be at least one record, as the progress share below divides by the total.
  const int total = static_cast<int>(records.size());
  int done = 0;
  // Progress runs over 1000 parts, split evenly over the records. With 4 records each is worth
  // 250; after a call that handled 2, partDone is 500, partLeft is 500 and the remaining 2 are
  // again worth 250 each.
  double partDone = 0, partLeft = 1000, worth = 1000.0 / total;
  int handledBefore = 0;
  while (done < total && *st == FlowOutcome::Done) {
    partDone += worth * handledBefore;
    partLeft -= worth * handledBefore;
    worth = partLeft / (total - done);
    int now = 0;
    // The call gets the first unhandled record and the number left, and reports in `now` how many
    // it removed. The loop relies on a successful call removing at least one, since `done` moves
    // on by that number alone.
    const ResultRecord step =
        RemoveBanks(ctx, 0, medium, total - done, &records[static_cast<std::size_t>(done)], &now,
                    {.progressOn = 1, .progressShare = static_cast<int>(partLeft),
                     .progressStart = static_cast<int>(partDone)});
    *removed += now;
    done += now;
    handledBefore = now;
    if (!step.ok()) {
      // With `done` already moved past the removed records, it is the index of the one that
      // failed. That holds as long as records are handled in order and a failing call leaves at
      // least one over.
      const RemovalItem& failed = items[static_cast<std::size_t>(done)];
      // The failed record is skipped, not retried: it counts as handled but not as removed. From
      // here `done` and `*removed` differ.
      ++done;
      ++handledBefore;
      current = ShowResultScreen(ctx, step, current, 0, depth);
      if (done >= total) {
        *st = FlowOutcome::Failed;
      } else if (Prefs().EscapeWithPendingRequests == 1) {
        // Preference value 1 asks, 2 goes on silently, and other values end the run as Failed. If
        // the third of 5 records fails, `done` is 3 and the question speaks of 2 still to go. A
        // failure that is passed over leaves the outcome at Done, so only the removed count shows
        // it.
        const char answer = AskRemovalQuestion(
            ctx, depth,
            {Format("The removal of %s %s%s failed.", noun.c_str(), failed.first.c_str(), failed.second.c_str()),
             Format("Do you want to cancel all remaining removals (still %d to go) ?", total - done),
             "Press [Y]es to cancel or any other key to continue"},
            0);
        if (answer == 'D') *st = FlowOutcome::Cancelled;
      } else if (Prefs().EscapeWithPendingRequests != 2) {
        *st = FlowOutcome::Failed;
      }
      AdvanceProgress(ctx, 1, 0, 0, done);
    } else {
      AdvanceProgress(ctx, 0, 0, 0, done);
    }
  }
  // Brings the progress to its end even when the loop stopped early.
  AdvanceProgress(ctx, 0, 0, 0, total);
  return current;
}

EventObject* ShowRemovalDone(CallContext& ctx, EventObject* current, int* depth, const std::vector<RemovalItem>& items,
                             int removed, const std::string& capNoun, const std::string& noun,
                             const std::string& withFamily) {
  // The wording follows the number of items selected, the figure the number removed. The caller
  // shows this only after a removal, so a single item is known to be gone.
  const bool one = items.size() == 1;
  EventObject* notice = PushEventObject(ctx, current, depth, kScreenPage);
  SetScreenLine(*notice, 1,
                one ? Format("%s %s%s has been removed", capNoun.c_str(), items.front().first.c_str(),
                             items.front().second.c_str())
                    : Format("%d %ss have been removed", removed, noun.c_str()));
  SetScreenLine(*notice, 2, Format("from the %s.", withFamily.c_str()));
  SetScreenLine(*notice, 3, "Press any key to continue.");
  ShowProcessCompleted(ctx, notice);
  return PopEventObject(ctx, notice, depth);
}

} // namespace

// Returns the screen current afterwards. Both output pointers may be null. Done can come with
// fewer removals than selected items, so a caller that needs the exact number must read
// removedCount.
EventObject* RunBankRemovalFlow(CallContext& ctx, EventObject* current, int* depth, int* removedCount,
                                FlowOutcome* status) {
  FlowOutcome st = FlowOutcome::Done;
  int removed = 0;
  // Set when CheckItemSelection ended the flow: it was called with showFlag 1, so its result is
  // not shown a second time at the end.
  bool shown = false;
  ResultRecord r = InitResultRecord();

  int selectedCount = 0, check = 1;
  EventObject* list = CheckItemSelection(ctx, current,
                                         {.subcode = 1410, .wantedTypes = kRemovalListTypes, .noListMode = kReportFatal,
                                          .noneSelectedMode = kReportFatal, .showFlag = 1},
                                         &selectedCount, &check, &r);
  if (list == nullptr || check != 1) {
    st = FlowOutcome::Failed;
    shown = true;
  }
  const bool osItems = list != nullptr && IsOsRemovalScreen(list->type);
  const std::string noun = osItems ? "operating system" : "bank";
  const std::string capNoun = osItems ? "Operating system" : "Bank";
  std::vector<RemovalItem> items;
  if (st == FlowOutcome::Done) {
    // A line's index is also the index of its bank or operating system. A selected line with no
    // entry behind it gets an empty item, which the validity check below then refuses.
    for (std::size_t i = 0; i < list->lines.size(); ++i) {
      if (list->lines[i].selected != 1) continue;
      if (osItems && list->source.osList && i < list->source.osList->size())
        items.push_back(DescribeRemovalOs(ctx, (*list->source.osList)[i]));
      else if (!osItems && list->source.banks && i < list->source.banks->size())
        items.push_back(DescribeRemovalBank(ctx, (*list->source.banks)[i]));
      else
        items.push_back(RemovalItem{});
    }
    // One invalid item refuses the whole selection, before any question is asked or anything is
    // removed.
    for (const RemovalItem& item : items)
      if (item.valid != 1) {
        r = MakeResult(787, 'E', Format("Removing invalid %ss is not possible", noun.c_str()));
        st = FlowOutcome::Failed;
        break;
      }
  }

  RemovalMediumWords words;
  if (st == FlowOutcome::Done) {
    // The first item's location stands for all of them: the labels, the check of the medium's kind
    // and the removal itself use this one medium.
    r = DescribeRemovalMedium(ctx, items.front().location, osItems, words);
    if (!r.ok()) st = FlowOutcome::Failed;
  }
  const LocationRecord& medium = words.medium;
  const std::string& withFamily = words.withFamily;
  const std::string& withoutFamily = words.withoutFamily;
  const std::string& familyName = words.familyName;
  const std::string& kindName = words.kindName;
  const DetailTextRecord& where = words.where;
  const int kind = words.kind;

  // Other media are told so in a notice and end as Cancelled, not Failed; `r` stays good, so no
  // result screen follows.
  if (st == FlowOutcome::Done && kind != kKindHardDiskImage && kind != kKindHardDisk) {
    WarnNotHardDiskRemoval(ctx, depth, words, noun);
    st = FlowOutcome::Cancelled;
  }

  EventObject* diskScreen = nullptr;
  if (st == FlowOutcome::Done) {
    int diskCount = 0, diskCheck = 1;
    ResultRecord diskResult = InitResultRecord();
    // The search starts at the list, to find the disk screen it belongs to. This comes before the
    // questions, so a missing disk screen stops the flow while nothing has been deleted.
    diskScreen = CheckItemSelection(ctx, list,
                                    {.subcode = 2319, .wantedTypes = kRemovalDiskTypes, .noListMode = kReportFatal,
                                     .noneSelectedMode = kReportFatal, .showFlag = 1},
                                    &diskCount, &diskCheck, &diskResult);
    if (diskScreen == nullptr || diskCheck != 1) {
      st = FlowOutcome::Failed;
      shown = true;
    }
  }

  const bool one = items.size() == 1;
  // Only an image gets this extra question, and only while the preference is 0; a hard disk goes
  // straight to the next one.
  if (st == FlowOutcome::Done && kind == kKindHardDiskImage && Prefs().ConfirmOverwrite == 0) {
    const char answer = AskRemovalQuestion(
        ctx, depth,
        {Format("%s %s", where.capMediumNoun.c_str(), words.mediumName.c_str()), "may be an important backup of",
         Format("one of your %s disks.", familyName.c_str()),
         one ? Format("Are you sure you want to remove %s %s", GetIndefiniteArticle(ctx, noun, 0).c_str(),
                      noun.c_str())
             : Format("Are you sure you want to remove %ss", noun.c_str()),
         Format("from this %s %s ?", familyName.c_str(), kindName.c_str()),
         Format("Press [A] to always remove from %ss and never ask again,", kindName.c_str()),
         Format("or press [Y]es to remove from %s%s this time only,", words.articleBlank.c_str(), kindName.c_str()),
         "or press any other key to cancel."},
        1);
    // 'A' sets the preference so that this question is skipped from now on, yet the confirmation
    // below still follows. 'D' goes on without changing it.
    if (answer == 'A')
      Prefs().ConfirmOverwrite = 1;
    else if (answer != 'D')
      st = FlowOutcome::Cancelled;
  }
  // Asked for every removal, whatever the preferences say. It is the last point at which the user
  // can leave with the medium unchanged.
  if (st == FlowOutcome::Done) {
    const char answer = AskRemovalQuestion(
        ctx, depth,
        {one ? Format("You are about to delete %s %s%s", noun.c_str(), items.front().first.c_str(),
                      items.front().second.c_str())
             : Format("You are about to delete %d %ss", static_cast<int>(items.size()), noun.c_str()),
         Format("from the %s.", withFamily.c_str()), "Are you sure you want to continue ?",
         "Press [Y]es to delete or any other key to cancel."},
        0);
    if (answer != 'D') st = FlowOutcome::Cancelled;
  }

  std::vector<BankHeader> records;
  if (st == FlowOutcome::Done) {
    BeginProgressLevel(ctx,
                       UpperCaseCopy(Format(one ? "DELETING %s FROM %s" : "DELETING %sS FROM %s", noun.c_str(),
                                            withoutFamily.c_str())),
                       Format(one ? "QORV is removing the selected %s from the %s"
                                  : "QORV is removing the selected %ss from the %s",
                              noun.c_str(), withoutFamily.c_str()),
                       "This can take a while", 0, 0);
    ShowProgressLevel(ctx, 0);
    // The 1000 is the same scale on which RemoveBanksInTurn shares out its progress.
    BeginProgressStep(ctx, 0, 0, static_cast<double>(items.size()), 1000);
    r = CollectRemovalRecords(ctx, items, records);
    if (!r.ok()) st = FlowOutcome::Failed;
  }

  if (st == FlowOutcome::Done) {
    current = RemoveBanksInTurn(ctx, current, depth, medium, items, records, noun, &removed, &st);
    // Shown even when the run ended as Failed or Cancelled, as long as something was removed.
    if (removed > 0) current = ShowRemovalDone(ctx, current, depth, items, removed, capNoun, noun, withFamily);
  }

  if (removedCount != nullptr) *removedCount = removed;
  if (status != nullptr) *status = st;
  // Failures of RemoveBanks never reach `r`; they were shown as they happened. What is left here
  // are errors of the description, validity and collection stages.
  if (!r.ok() && !shown) current = ShowResultScreen(ctx, r, current, 0, depth);
  // After a removal the bank list no longer matches the disk, so it is popped as well. The key 'Z'
  // is the one ESC leaves, and the disk screen gets it as if pressed there.
  if (removed > 0 && diskScreen != nullptr) {
    current = PopToScreen(ctx, current, diskScreen, depth);
    current->key = 'Z';
  } else if (list != nullptr) {
    // With no bank removed the user returns to the list. Its key is cleared so that the one that
    // started the removal is not handled again.
    current = PopToScreen(ctx, current, list, depth);
    current->key = 0;
  } else if (current != nullptr) {
    current->key = 0;
  }
  return current;
}

} // namespace qorv
