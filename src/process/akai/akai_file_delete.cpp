#include "process/akai/akai_file_delete.h"

#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/file_ops.h"
#include "media/location_text.h"
#include "prefs/preference_tables.h"
#include "records/disk_index.h"
#include "samplers/akai/akai_writing.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_lines.h"

namespace qorv {

namespace {

constexpr std::int32_t kAkaiDeleteScreens[] = {2, 3, 6, 7, 9, 10, 12, 21, 22, 23, 11, 284};
constexpr char kMarkedForDeletion = 2;

int DeleteKindCode(int eventType) {
  switch (eventType) {
  case 3: return 3;
  case 6: return 13;
  case 7: return 14;
  case 12: return 16;
  case 21: return 17;
  default: return 11;
  }
}

bool IsVolumeImageType(int t) {
  return t == kImageTypeAkaiFloppyImage || t == kImageTypeAkaiFloppyDisk || t == kImageTypeAkaiHxcImage;
}

std::string CapitalText(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

ResultRecord DeleteOutOfStep(int eventType) {
  return MakeResult(1399, 'F',
                    Format("Inconsistency error. The lines of screen %d and the files to delete are out of step. "
                           "QORV can not continue.",
                           eventType));
}

} // namespace

bool AkaiEntryMatchesKindCode(int kindByte, int code) {
  if (code == 3) return true;
  return (kindByte == 1 && code == 13) || (kindByte == 2 && code == 14) || (kindByte == 3 && code == 17) ||
         (kindByte == 4 && code == 16);
}

EventObject* DeleteSelectedAkaiFiles(CallContext& ctx, EventObject* current, int* depth, int* removed,
                                     int* status) {
  *status = 1;
  *removed = 0;
  int selected = 0, checked = 1;
  ResultRecord r = InitResultRecord();
  EventObject* found = CheckItemSelection(ctx, current,
                                          {.subcode = 426,
                                           .wantedTypes = kAkaiDeleteScreens,
                                           .noListMode = kReportFatal,
                                           .noneSelectedMode = kReportFatal,
                                           .showFlag = 1},
                                          &selected, &checked, &r);
  if (checked != 1) {
    *status = checked;
    current->key = 0;
    return current;
  }
  const int code = DeleteKindCode(found->type);
  const std::vector<LocationRecord>* locations = found->source.locations.get();
  const int imageType = locations != nullptr && !locations->empty() ? locations->front().imageType : -2;
  std::string noun, family;
  int kind = 0, samplerType = kSamplerNone;
  r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithFamily,
                        kFirstFamilyVariant, noun);
  if (r.ok()) r = GetImageTypeObjectKind(ctx, imageType, kind);
  if (r.ok()) r = GetImageTypeSamplerType(ctx, imageType, samplerType);
  if (r.ok())
    r = GetSamplerTypeName(ctx, samplerType, kNoOption, kValueIsOption, kWithNames, kLongName, kAllCapitals,
                           kKeepPunctuation, kFirstFamilyVariant, nullptr, &family, nullptr);
  if (!r.ok()) {
    *status = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  if (kind != 3 && kind != 4) noun += " file";
  const bool volume = IsVolumeImageType(imageType);
  const DiskIndexRecord* catalogue =
      found->source.contexts ? found->source.contexts->akaiIndex.get() : nullptr;
  if (volume && catalogue == nullptr)
    r = MakeResult(1423, 'F', "Extended sampler information is not available in event. QORV can not continue.");

  // The items of the lines, in step: the matching catalogue entries of a
  // volume, the locations of files on the computer.
  std::vector<const DiskIndexEntry*> entryOf;
  if (r.ok() && volume) {
    for (const DiskIndexEntry& e : catalogue->entries)
      if (AkaiEntryMatchesKindCode(e.typeCode, code)) entryOf.push_back(&e);
  }
  const std::size_t items = volume ? entryOf.size() : (locations != nullptr ? locations->size() : 0);
  int count = 0;
  int first = -1;
  if (r.ok()) {
    for (std::size_t i = 0; i < found->lines.size(); ++i) {
      if (found->lines[i].selected != 1) continue;
      if (i >= items) {
        r = DeleteOutOfStep(found->type);
        break;
      }
      if (first < 0) first = static_cast<int>(i);
      ++count;
    }
  }
  if (!r.ok()) {
    *status = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }

  bool asked = false;
  if (count > 0) {
    asked = true;
    std::string name;
    if (volume) {
      name = entryOf[static_cast<std::size_t>(first)]->name;
    } else {
      DetailTextRecord texts;
      DescribeLocation(ctx, (*locations)[static_cast<std::size_t>(first)], &texts);
      const NameDisplaySettings& look = PrefTables().FileNameDisplay;
      name = ShortenTextMiddle(ctx, 1, texts.shortName, 40, look.LeadPercent * 40 / 100, look.PlaceholderLength,
                               look.PlaceholderCharacter);
    }
    EventObject* question = PushEventObject(ctx, current, depth, kPromptScreenType);
    question->lines.clear();
    if (count == 1) {
      SetScreenLine(*question, 1, Format("You have selected one %s file to be deleted.", family.c_str()));
      SetScreenLine(*question, 2, Format("Are you sure you want to delete file %s ?", name.c_str()));
    } else {
      SetScreenLine(*question, 1, Format("You have selected %d %s files to be deleted.", count, family.c_str()));
      SetScreenLine(*question, 2, Format("Are you sure you want to delete these %d files ?", count));
    }
    SetScreenLine(*question, 3, "Press [Y]es to delete or any other key to cancel.");
    ConfirmYesNo(ctx, question);
    const bool yes = question->key == 'D';
    current = PopEventObject(ctx, question, depth);
    if (yes) {
      for (ScreenLine& line : found->lines)
        if (line.selected == 1) line.selected = kMarkedForDeletion;
    } else {
      count = 0;
    }
  }
  if (count == 0) {
    if (!asked) {
      *status = 2;
      current = ShowResultScreen(
          ctx, MakeResult(420, 'E', Format("There are no %s files to be deleted.", family.c_str())), current, 0, depth);
    } else {
      *status = 0;
    }
    current->key = 0;
    return current;
  }

  if (volume) {
    DiskIndexEntryList doomed;
    for (std::size_t i = 0; i < found->lines.size() && i < entryOf.size(); ++i)
      if (found->lines[i].selected == kMarkedForDeletion) doomed.push_back(*entryOf[i]);
    BankReadingContext shown = NewBankReadingContext(ctx);
    shown.indexLoaded = 1;
    shown.medium.imageType = imageType;
    shown.indexData = catalogue->indexData;
    shown.entries = catalogue->entries;
    shown.clusters = catalogue->clusters;
    shown.medium.addressScheme = catalogue->indexData.location.addressScheme;
    BeginProgressLevel(ctx, Format("DELETING FILES FROM %s", CapitalText(noun).c_str()),
                       Format("QORV is deleting the selected files from the %s.", noun.c_str()),
                       "This can take a few seconds", 0, 0);
    ShowProgressLevel(ctx, 0);
    r = DeleteAkaiVolumeFiles(ctx, doomed, &shown);
    FreeBankReadingContext(ctx, &shown);
    if (!r.ok()) {
      *status = 2;
      current = ShowResultScreen(ctx, r, current, 0, depth);
      count = 0;
      for (ScreenLine& line : found->lines)
        if (line.selected == kMarkedForDeletion) line.selected = 1;
    }
  } else {
    BeginProgressLevel(ctx, Format("DELETING %s FILES", family.c_str()),
                       Format("QORV is deleting the selected %s files.", family.c_str()), "This can take a few seconds",
                       0, 0);
    ShowProgressLevel(ctx, 0);
    for (std::size_t i = 0; i < found->lines.size() && i < locations->size(); ++i) {
      if (found->lines[i].selected != kMarkedForDeletion) continue;
      const ResultRecord gone = DeleteLocationFile(ctx, (*locations)[i]);
      if (!gone.ok()) {
        found->lines[i].selected = 1;
        current = ShowResultScreen(ctx, gone, current, 0, depth);
        --count;
      }
    }
    if (count == 0) *status = 2;
  }
  EventObject* notice = PushEventObject(ctx, current, depth, 113);
  notice->lines.clear();
  SetScreenLine(*notice, 1, Format("%d %s files have been removed.", count, family.c_str()));
  SetScreenLine(*notice, 2, "Press any key to continue.");
  ShowProcessCompleted(ctx, notice);
  current = PopEventObject(ctx, notice, depth);
  *removed = count;
  current->key = 0;
  return current;
}

} // namespace qorv
