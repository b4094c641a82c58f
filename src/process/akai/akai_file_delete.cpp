/*
 * Deletes the Akai files selected in a list screen, either as entries of a volume's catalogue or
 * as single files on the computer. DeleteSelectedAkaiFiles checks the selection and hands the
 * found list to AkaiFileDeletion, which names the files, pairs the lines with items, asks once and
 * then deletes. The steps share the selected field of the list's lines: 1 is selected, 2 is
 * confirmed for deletion. Nothing is marked before every selected line has its item and the user
 * has agreed. The status starts at 1, becomes 0 when the user declines and 2 on failure.
 */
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
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_lines.h"

namespace qorv {

namespace {

constexpr std::int32_t kAkaiDeleteScreens[] = {2, 3, 6, 7, 9, 10, 12, 21, 22, 23, 11, 284};
// Kept apart from the plain selection value 1, so the delete steps touch only confirmed lines. A
// line whose file could not be deleted goes back to 1; the others keep 2 after the run.
constexpr char kMarkedForDeletion = 2;

// Turns the list's event type into the code AkaiEntryMatchesKindCode understands; the two
// functions have to change together. Type 7, for example, gives 14, which picks entries with kind
// byte 2. The default 11 matches no entry, so on a volume a selected line of such a list is
// reported as out of step.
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

// These types are deleted through the volume's catalogue; every other type is treated as separate
// files on the computer.
bool IsVolumeImageType(int t) {
  return t == kImageTypeAkaiFloppyImage || t == kImageTypeAkaiFloppyDisk || t == kImageTypeAkaiHxcImage;
}

// Changes only a to z, whatever the locale; other bytes stay as they are. The text is taken by
// value, so the caller's noun keeps its case for the message below the title.
std::string CapitalText(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

ResultRecord DeleteOutOfStep(int eventType) {
  return MakeResult(kAkaiDeleteLinesOutOfStep,
                    Format(kAkaiDeleteLinesOutOfStepText,
                           eventType));
}

// One deletion of DeleteSelectedAkaiFiles from the list found.
class AkaiFileDeletion {
public:
  // found must not be null, as its locations are read here. Without locations the image type
  // becomes -2.
  AkaiFileDeletion(CallContext& ctx, EventObject* current, int* depth, EventObject* found)
      : ctx_(ctx), current_(current), depth_(depth), found_(found), locations_(found->source.locations.get()),
        imageType_(locations_ != nullptr && !locations_->empty() ? locations_->front().imageType : ImageType{-2}) {}

  EventObject* Run(int* removed, int* status);

private:
  ResultRecord Describe();
  ResultRecord MatchItems();
  void Confirm();
  void DeleteFromVolume(int* status);
  void DeleteFromComputer(int* status);

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  EventObject* found_;
  // Has to stay declared before imageType_: members are initialised in this order, and imageType_
  // reads the list through this pointer.
  const std::vector<LocationRecord>* locations_;
  const ImageType imageType_;
  std::string noun_, family_;
  bool volume_ = false;
  const DiskIndexRecord* catalogue_ = nullptr;
  // Points into catalogue_->entries, so that list must not change while these pointers are in use.
  std::vector<const DiskIndexEntry*> entryOf_;
  // count_ is first the number of selected lines and later the number of files really removed.
  // first_ is the first selected line, -1 when there is none.
  int count_ = 0, first_ = -1;
  bool asked_ = false;
};

EventObject* AkaiFileDeletion::Run(int* removed, int* status) {
  ResultRecord r = Describe();
  if (!r.ok()) {
    *status = 2;
    return ShowResultScreen(ctx_, r, current_, 0, depth_);
  }
  r = MatchItems();
  if (!r.ok()) {
    *status = 2;
    return ShowResultScreen(ctx_, r, current_, 0, depth_);
  }
  // Confirm relies on MatchItems: a count above 0 means first_ is a valid item index.
  if (count_ > 0) Confirm();
  if (count_ == 0) {
    // A count of 0 has two meanings: without a question nothing was selected, which is an error;
    // after one the user declined, which is status 0.
    if (!asked_) {
      *status = 2;
      current_ = ShowResultScreen(
          ctx_, MakeResult(420, 'E', Format("There are no %s files to be deleted.", family_.c_str())), current_, 0,
          depth_);
    } else {
      *status = 0;
    }
    current_->key = 0;
    return current_;
  }
  if (volume_) DeleteFromVolume(status);
  else DeleteFromComputer(status);
  EventObject* notice = PushEventObject(ctx_, current_, depth_, kScreenPage);
  notice->lines.clear();
  SetScreenLine(*notice, 1, Format("%d %s files have been removed.", count_, family_.c_str()));
  SetScreenLine(*notice, 2, "Press any key to continue.");
  ShowProcessCompleted(ctx_, notice);
  current_ = PopEventObject(ctx_, notice, depth_);
  *removed = count_;
  current_->key = 0;
  return current_;
}

// The files' noun and family, and a volume's catalogue.
ResultRecord AkaiFileDeletion::Describe() {
  int kind = 0;
  SamplerType samplerType = kSamplerNone;
  ResultRecord r = GetImageTypeLabel(ctx_, imageType_, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                                     kWithFamily, kFirstFamilyVariant, noun_);
  if (r.ok()) r = GetImageTypeObjectKind(ctx_, imageType_, kind);
  if (r.ok()) r = GetImageTypeSamplerType(ctx_, imageType_, samplerType);
  if (r.ok())
    r = GetSamplerTypeName(ctx_, samplerType, {.wording = kLongCapitalsWording}, nullptr, &family_, nullptr);
  if (!r.ok()) return r;
  if (kind != 3 && kind != 4) noun_ += " file";
  volume_ = IsVolumeImageType(imageType_);
  catalogue_ = found_->source.contexts ? found_->source.contexts->akaiIndex.get() : nullptr;
  // A volume's lines can be paired only through its catalogue; files on the computer are reached
  // by their locations and need none.
  if (volume_ && catalogue_ == nullptr)
    r = MakeResult(kAkaiEventInfoMissing);
  return r;
}

// The items of the lines, in step: the matching catalogue entries of a
// volume, the locations of files on the computer.
ResultRecord AkaiFileDeletion::MatchItems() {
  const int code = DeleteKindCode(found_->type);
  if (volume_) {
    for (const DiskIndexEntry& e : catalogue_->entries)
      if (AkaiEntryMatchesKindCode(e.typeCode, code)) entryOf_.push_back(&e);
  }
  const std::size_t items = volume_ ? entryOf_.size() : (locations_ != nullptr ? locations_->size() : 0);
  for (std::size_t i = 0; i < found_->lines.size(); ++i) {
    if (found_->lines[i].selected != 1) continue;
    // Stops before any line is marked, so a list that no longer fits its items deletes nothing.
    // Surplus lines that are not selected do no harm.
    if (i >= items) return DeleteOutOfStep(found_->type);
    if (first_ < 0) first_ = static_cast<int>(i);
    ++count_;
  }
  return InitResultRecord();
}

// The question; on yes the selected lines are marked, else nothing is deleted.
void AkaiFileDeletion::Confirm() {
  asked_ = true;
  std::string name;
  if (volume_) {
    name = entryOf_[static_cast<std::size_t>(first_)]->name;
  } else {
    DetailTextRecord texts;
    DescribeLocation(ctx_, (*locations_)[static_cast<std::size_t>(first_)], &texts);
    const NameDisplaySettings& look = PrefTables().FileNameDisplay;
    // The lead is a share of the 40 characters, rounded down: 33 percent gives 13.
    name = ShortenTextMiddle(ctx_, 1, texts.shortName, 40, look.LeadPercent * 40 / 100, look.PlaceholderLength,
                             look.PlaceholderCharacter);
  }
  EventObject* question = PushEventObject(ctx_, current_, depth_, kPromptScreenType);
  question->lines.clear();
  if (count_ == 1) {
    SetScreenLine(*question, 1, Format("You have selected one %s file to be deleted.", family_.c_str()));
    SetScreenLine(*question, 2, Format("Are you sure you want to delete file %s ?", name.c_str()));
  } else {
    SetScreenLine(*question, 1, Format("You have selected %d %s files to be deleted.", count_, family_.c_str()));
    SetScreenLine(*question, 2, Format("Are you sure you want to delete these %d files ?", count_));
  }
  SetScreenLine(*question, 3, "Press [Y]es to delete or any other key to cancel.");
  ConfirmYesNo(ctx_, question);
  // Read before question is given to PopEventObject.
  const bool yes = question->key == 'D';
  current_ = PopEventObject(ctx_, question, depth_);
  if (yes) {
    for (ScreenLine& line : found_->lines)
      if (line.selected == 1) line.selected = kMarkedForDeletion;
  } else {
    // Together with asked_ this tells Run that the user declined.
    count_ = 0;
  }
}

// The marked entries go from the volume in one pass.
void AkaiFileDeletion::DeleteFromVolume(int* status) {
  // Collected first, so that DeleteAkaiVolumeFiles gets all entries in a single call.
  DiskIndexEntryList doomed;
  for (std::size_t i = 0; i < found_->lines.size() && i < entryOf_.size(); ++i)
    if (found_->lines[i].selected == kMarkedForDeletion) doomed.push_back(*entryOf_[i]);
  // The context is filled from the catalogue already held by the list and flagged as loaded, so
  // the deletion works on the same index the lines were matched with.
  BankReadingContext shown = NewBankReadingContext(ctx_);
  shown.indexLoaded = 1;
  shown.medium.imageType = imageType_;
  shown.indexData = catalogue_->indexData;
  shown.entries = catalogue_->entries;
  shown.clusters = catalogue_->clusters;
  shown.medium.addressScheme = catalogue_->indexData.location.addressScheme;
  BeginProgressLevel(ctx_, Format("DELETING FILES FROM %s", CapitalText(noun_).c_str()),
                     Format("QORV is deleting the selected files from the %s.", noun_.c_str()),
                     "This can take a few seconds", 0, 0);
  ShowProgressLevel(ctx_, 0);
  const ResultRecord r = DeleteAkaiVolumeFiles(ctx_, doomed, &shown);
  // Released before the result is looked at, so success and failure both free it.
  FreeBankReadingContext(ctx_, &shown);
  if (!r.ok()) {
    *status = 2;
    current_ = ShowResultScreen(ctx_, r, current_, 0, depth_);
    // A failed call counts as nothing removed, and the marks return to plain selections.
    count_ = 0;
    for (ScreenLine& line : found_->lines)
      if (line.selected == kMarkedForDeletion) line.selected = 1;
  }
}

// The marked files of the computer one by one; a file that stays is shown.
void AkaiFileDeletion::DeleteFromComputer(int* status) {
  BeginProgressLevel(ctx_, Format("DELETING %s FILES", family_.c_str()),
                     Format("QORV is deleting the selected %s files.", family_.c_str()), "This can take a few seconds",
                     0, 0);
  ShowProgressLevel(ctx_, 0);
  for (std::size_t i = 0; i < found_->lines.size() && i < locations_->size(); ++i) {
    if (found_->lines[i].selected != kMarkedForDeletion) continue;
    const ResultRecord gone = DeleteLocationFile(ctx_, (*locations_)[i]);
    if (!gone.ok()) {
      // The file is still there, so its line stays selected and leaves the count; the loop goes on
      // with the next file.
      found_->lines[i].selected = 1;
      current_ = ShowResultScreen(ctx_, gone, current_, 0, depth_);
      --count_;
    }
  }
  // Only a run that removed nothing has failed. With three marked files and one that stays, the
  // count is 2 and the status remains 1.
  if (count_ == 0) *status = 2;
}

} // namespace

// Code 3 accepts every entry; the other codes accept one kind byte each. The order is not
// parallel: byte 3 goes with 17 and byte 4 with 16.
bool AkaiEntryMatchesKindCode(int kindByte, int code) {
  if (code == 3) return true;
  return (kindByte == 1 && code == 13) || (kindByte == 2 && code == 14) || (kindByte == 3 && code == 17) ||
         (kindByte == 4 && code == 16);
}

EventObject* DeleteSelectedAkaiFiles(CallContext& ctx, EventObject* current, int* depth, int* removed,
                                     FlowOutcome* outcome) {
  // Has to live until Run returns, since all steps write the status through the pointer taken from
  // it.
  OutcomeAsNumber number(outcome);
  int* status = number.get();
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
  // The outcome of the check is passed on as the status, and removed stays 0.
  if (checked != 1) {
    *status = checked;
    current->key = 0;
    return current;
  }
  // The lines and items come from found, while the screens shown on the way are stacked on
  // current.
  AkaiFileDeletion deletion(ctx, current, depth, found);
  return deletion.Run(removed, status);
}

} // namespace qorv
