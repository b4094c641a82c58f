#include "diskmgmt/bank_name_change.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "records/bank_record.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskops/bank_file_traits.h"
#include "diskops/bank_rename.h"
#include "media/location_text.h"
#include "prefs/naming_prefs.h"
#include "prefs/preference_tables.h"
#include "records/sf2/sf2_records.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/line_editor.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kNameScreenType = kScreenPage;
constexpr int kSoundFontListing = 132;
constexpr std::array<std::int32_t, 12> kBankListings = {65, 67, 222, 223, 18, 19, 332, 333, 26, 229, 340, 132};

enum class Next { Go, Again, Apply, Cancel };

std::string TrimRight(CallContext& ctx, std::string_view text) { return StripCharacter(ctx, text, ' ', 1); }

// The image type's label, with " file" for what is not a disk.
std::string LabelOf(CallContext& ctx, ImageType imageType) {
  std::string label;
  // A type that several samplers share is named for their family; an unknown
  // type has an empty label.
  (void)GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation, kWithFamily,
                          GetImageTypeLastFlag(ctx, imageType), label);
  int kind = -1;
  (void)GetImageTypeObjectKind(ctx, imageType, kind);
  if (kind != kKindFloppyDisk && kind != kKindHardDisk) label += " file";
  return label;
}

bool IsOnStack(EventObject* top, const EventObject* wanted) {
  for (EventObject* s = top; s != nullptr; s = s->parent)
    if (s == wanted) return true;
  return false;
}

// Asks whether the run should stop after ESC on a bank.
Next AskAfterEscape(CallContext& ctx, int changes, int toGo) {
  int depth = 0;
  if (changes == 0) {
    const int mode = Prefs().EscapeWithPendingRequests;
    if (mode == 0) return Next::Cancel;
    if (mode == 2) return Next::Again;
    TemporaryScreen q(ctx, &depth);
    SetScreenLine(*q, 1, Format("Do you want to cancel all remaining bank name changes (still %d to go) ?", toGo));
    SetScreenLine(*q, 2, "Press [Y]es to cancel or any other key to continue");
    ConfirmYesNo(ctx, q.get());
    return q->key == 'D' ? Next::Cancel : Next::Again;
  }
  TemporaryScreen q(ctx, &depth);
  SetScreenLine(*q, 1,
                changes == 1 ? Format("%d bank name change has already been requested.", changes)
                             : Format("%d bank name changes have already been requested.", changes));
  SetScreenLine(*q, 2, "Do you want QORV to ignore these changes ?");
  SetScreenLine(*q, 3, "Press [Y]es to ignore the changes and leave the process.");
  SetScreenLine(*q, 4, "Press [N]o to save the changes and leave the process.");
  SetScreenLine(*q, 5,
                toGo == 1 ? Format("Press ESC to continue (still %d bank to go).", toGo)
                          : Format("Press ESC to continue (still %d banks to go).", toGo));
  AskYesNoCancel(ctx, q.get(), "PLEASE CONFIRM");
  if (q->key == 'D') return Next::Cancel;
  if (q->key == 'N') return Next::Apply;
  return Next::Again;
}

// Where the banks of a listing are found, for the renaming requests.
struct RenameSources {
  const BankList* banks = nullptr;
  const Sf2FileInfoList* sf2Files = nullptr;
  ImageType imageType = kImageTypeNone;
  bool sameImage = false;
};

// The listed bank or SoundFont file of a selected line into its request; 0
// when it is not found.
int ReadRenamedBank(CallContext& ctx, const RenameSources& from, const ScreenLine& line, BankRenameRequest& q) {
  int found = 0;
  if (line.ownerType == kSoundFontListing) {
    const Sf2FileInfo* info =
        from.sf2Files != nullptr ? GetNthSf2FileInfo(ctx, *from.sf2Files, line.number, &found) : nullptr;
    if (info != nullptr) {
      SamplerType samplerType = kSamplerNotChosen;
      (void)GetImageTypeSamplerType(ctx, from.imageType, samplerType); // the type was checked above
      q.samplerType = samplerType;
      q.currentName = info->header.name;
      q.sf2Header = info->header;
    }
  } else {
    const BankListNode* bank = from.banks != nullptr ? GetNthBank(*from.banks, line.number, &found) : nullptr;
    if (bank != nullptr) {
      q.samplerType = SamplerTypeOfCode(ctx, bank->samplerCode);
      q.currentName = bank->name;
      q.bank = *bank;
      q.locations = CopyLocationList(ctx, bank->locations);
      q.bankNumber = from.sameImage ? bank->bankNumber : -1;
    }
  }
  return found;
}

// Nothing to change: none entered, or none differs.
void ShowNoNameChanges(CallContext& ctx, int processed, bool sameImage, const std::string& listingLabel) {
  int d = 0;
  TemporaryScreen note(ctx, &d);
  SetScreenLine(*note, 1,
                processed == 0 ? "No banks have been selected for changing their bank names."
                               : "None of the provided bank names differ from the existing bank names.");
  std::string second;
  if (sameImage || processed == 1)
    second = Format("No changes have been made to the %s.", listingLabel.c_str());
  else if (processed == 0)
    second = Format("No changes have been made to the %s(s).", listingLabel.c_str());
  else
    second = Format("No changes have been made to %ss.", listingLabel.c_str());
  SetScreenLine(*note, 2, second);
  SetScreenLine(*note, 3, "Press any key...");
  ShowWarningPrompt(ctx, note.get());
}

// How the listing is worded in the progress and completion texts.
struct RenameWords {
  const std::string& preposition;
  const std::string& listingLabel;
  bool sameImage = false;
};

// The counts of the entered names.
struct RenameCounts {
  int processed = 0;
  int changes = 0;
};

// The changed names written under a progress level, then the completion
// notice; *r the outcome of the writes.
EventObject* ApplyNameChanges(CallContext& ctx, EventObject* current, int* depth, const RenameWords& words,
                              const RenameCounts& counts, std::vector<BankRenameRequest>& requests, int* appliedOut,
                              ResultRecord* r) {
  const std::string& preposition = words.preposition;
  const std::string& listingLabel = words.listingLabel;
  const bool sameImage = words.sameImage;
  const int processed = counts.processed;
  const int changes = counts.changes;
  int& applied = *appliedOut;
  std::string heading;
  if (processed == 1)
    heading = Format("changing bank name %s %s", preposition.c_str(), listingLabel.c_str());
  else if (sameImage)
    heading = Format("changing bank names %s %s", preposition.c_str(), listingLabel.c_str());
  else
    heading = Format("changing bank names %s %ss", preposition.c_str(), listingLabel.c_str());
  const std::string first = processed == 1
                                ? std::string("QORV is updating the name of the selected bank")
                                : Format("QORV is updating the names of %d of the %d selected banks", changes,
                                         processed);
  BeginProgressLevel(ctx, UpperCaseCopy(heading), first, "This can take a while", 1, 0);
  ShowProgressLevel(ctx, 0);
  *r = RenameBanks(ctx, sameImage ? 1 : 0, processed, requests.data(), &applied, {.progressOn = 1, .progressShare = 1000});
  if (r->ok()) {
    EventObject* done = PushEventObject(ctx, current, depth, kNameScreenType);
    if (applied == 1) {
      SetScreenLine(*done, 1, "The bank name has been changed");
      SetScreenLine(*done, 2, Format("%s the %s.", preposition.c_str(), listingLabel.c_str()));
    } else {
      SetScreenLine(*done, 1, Format("%d bank names have been changed", applied));
      SetScreenLine(*done, 2,
                    sameImage ? Format("%s the %s.", preposition.c_str(), listingLabel.c_str())
                              : Format("%s %ss.", preposition.c_str(), listingLabel.c_str()));
    }
    SetScreenLine(*done, 3, "Press any key to continue.");
    ShowProcessCompleted(ctx, done);
    current = PopEventObject(ctx, done, depth);
  }
  return current;
}

// The texts of one bank's name entry: the bank, where it lies, its current
// name and, for several banks, when the names are saved.
struct NameEntryTexts {
  const std::string& prompt;
  const std::string& quoted;
  const std::string& preposition;
  const LocationRecord& location;
  const std::string& listed;
  int count = 0;
};

void WriteNameEntryLines(CallContext& ctx, EventObject& screen, const NameEntryTexts& t) {
  const std::string& prompt = t.prompt;
  const std::string& quoted = t.quoted;
  const std::string& preposition = t.preposition;
  const std::string& listed = t.listed;
  const int count = t.count;
  int n = 1;
  if (prompt.size() + 1 + quoted.size() < 78) {
    SetScreenLine(screen, n++, prompt + " " + quoted);
  } else {
    SetScreenLine(screen, n++, prompt);
    SetScreenLine(screen, n++, quoted);
  }
  const std::string where = preposition + " " + LabelOf(ctx, t.location.imageType) + " ";
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocationToWidth(ctx, 0, 0, t.location, 77 - static_cast<int>(where.size()), &words);
  SetScreenLine(screen, n++, where + words.taggedShortName);
  const std::string current1 = Format("The current bank name is [%s]", listed.c_str());
  if (current1.size() < 78) {
    SetScreenLine(screen, n++, current1);
  } else {
    SetScreenLine(screen, n++, "The current bank name is");
    for (std::size_t at = 0; at < listed.size(); at += 76) {
      std::string piece = listed.substr(at, 76);
      if (at == 0) piece = "[" + piece;
      if (at + 76 >= listed.size()) piece += "]";
      SetScreenLine(screen, n++, piece);
    }
  }
  if (count > 1) {
    SetScreenLine(screen, n++, " ");
    SetScreenLine(screen, n++, "(please note that the changes will only be saved after the new names");
    SetScreenLine(screen, n++, Format("for all (%d) selected banks have been entered)", count));
  }
}

// The image type of the listing and the kind of object it lists; 2582 or
// 2598 when its banks' names can not be changed.
ResultRecord ListingTypeToRename(CallContext& ctx, const EventObject& listing, ImageType& imageType,
                                 int& listingKind) {
  imageType = GetScreenImageType(ctx, listing.type);
  ImageTypeInfo typeInfo;
  int present = 0;
  if (imageType == kImageTypeNone)
    return MakeResult(2582, 'F',
                      Format("Internal error. Image type not supported for changing bank names. Reasoncode is %d. QORV "
                             "can not continue",
                             listing.type));
  if (!GetImageTypeInfo(ctx, imageType, typeInfo, present).ok() || present == 0 ||
      !GetImageTypeObjectKind(ctx, imageType, listingKind).ok())
    return MakeResult(2598, 'F',
                      Format("Internal error. Invalid image type for updating bank names. Reasoncode is %d. QORV can not "
                             "continue",
                             imageType.value()));
  return InitResultRecord();
}

} // namespace

EventObject* ChangeBankNamesInImages(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  OutcomeAsNumber outcome(status);
  int localStatus = 1;
  int& st = outcome.get() != nullptr ? *outcome.get() : localStatus;
  st = 1;
  ResultRecord r = InitResultRecord();
  int selected = 0;
  int checkStatus = 1;
  EventObject* listing = CheckItemSelection(ctx, current,
                                            {.subcode = 2581,
                                             .wantedTypes = kBankListings,
                                             .noListMode = kReportError,
                                             .noneSelectedMode = kReportError,
                                             .showFlag = 1},
                                            &selected, &checkStatus, &r);
  if (checkStatus != 1 || listing == nullptr) {
    st = 2;
    if (current != nullptr) current->key = 0;
    return current;
  }

  auto fail = [&](const ResultRecord& failure) {
    st = 2;
    r = failure;
  };
  ImageType imageType = kImageTypeNone;
  int listingKind = -1;
  if (const ResultRecord typed = ListingTypeToRename(ctx, *listing, imageType, listingKind); !typed.ok()) fail(typed);
  const bool sameImage = listingKind == kKindHardDiskImage || listingKind == kKindHardDisk;
  const bool onDisk = listingKind == kKindFloppyDisk || listingKind == kKindHardDisk;
  const std::string preposition = onDisk ? "on" : "in";
  const std::string listingLabel = st == 1 ? LabelOf(ctx, imageType) : std::string();

  std::vector<const ScreenLine*> lines;
  for (const ScreenLine& line : listing->lines)
    if (line.selected == 1) lines.push_back(&line);
  const int count = static_cast<int>(lines.size());
  std::vector<BankRenameRequest> requests = NewBankRenameRequests(ctx, count);
  int processed = 0;
  int changes = 0;
  Next next = Next::Go;

  const LocationList* locations = listing->source.locations.get();
  const BankList* banks = listing->source.banks.get();
  const Sf2FileInfoList* sf2Files = nullptr;
  if (listing->source.contexts && listing->source.contexts->sf2File)
    sf2Files = &listing->source.contexts->sf2File->files;

  for (int i = 0; st == 1 && i < count && next != Next::Apply && next != Next::Cancel; ++i) {
    const ScreenLine& line = *lines[static_cast<std::size_t>(i)];
    BankRenameRequest& q = requests[static_cast<std::size_t>(i)];
    int found = 0;
    const LocationRecord* loc = nullptr;
    if (locations != nullptr) loc = GetNthLocation(*locations, sameImage ? 1 : line.number, &found);
    if (loc == nullptr) {
      fail(MakeResult(2584, 'F',
                      Format("Inconsistency problem. Selected image of item %d of type %d can not be found in the "
                             "internal memory. Reasoncode is %d. QORV can not continue.",
                             line.number, line.ownerType, found)));
      break;
    }
    q.location = *loc;
    found = ReadRenamedBank(ctx, {.banks = banks, .sf2Files = sf2Files, .imageType = imageType, .sameImage = sameImage},
                            line, q);
    if (found == 0) {
      fail(MakeResult(2583, 'F',
                      Format("Inconsistency problem. Selected bank of item %d of type %d can not be found in the "
                             "internal memory. Reasoncode is %d. QORV can not continue.",
                             line.number, line.ownerType, found)));
      break;
    }
    if (q.currentName.size() > 260) q.currentName.resize(260);
    processed = i + 1;

    // A name that the rename writes into the file itself is listed as it stands.
    const bool nameInFile = BankFileTraitsOf(static_cast<SamplerType>(q.samplerType)).renamedInFile;
    const std::string samplerName = SamplerLongName(ctx, q.samplerType);
    const std::string listed = nameInFile ? q.currentName : TrimRight(ctx, q.currentName);
    const std::string processing = count > 1 ? Format("PROCESSING ITEM %d OF %d - ", i + 1, count) : std::string();
    const std::string label = sameImage ? FormatHdBankLabel(ctx, q.samplerType, q.bank.bankNumber) : std::string();
    const std::string article = sameImage ? "" : "the ";
    const std::string prompt = Format("Please enter a new name for %s%s bank", article.c_str(), samplerName.c_str());
    const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
    const int width = 77 - static_cast<int>(label.size()) - 2;
    const std::string shortName =
        ShortenWithDisplayMode(ctx, shown, listed, width);
    const std::string quoted = label + "\"" + shortName + "\"";
    SamplerTypeInfo samplerInfo;
    (void)GetSamplerTypeInfo(ctx, q.samplerType, -1, &samplerInfo); // an unknown type edits 0 characters: the default

    next = Next::Again;
    while (next == Next::Again) {
      EventObject* screen = PushEventObject(ctx, current, depth, kNameScreenType);
      WriteNameEntryLines(ctx, *screen, {.prompt = prompt, .quoted = quoted, .preposition = preposition,
                                         .location = q.location, .listed = listed, .count = count});
      const std::string head = processing + UpperCaseCopy(prompt);
      const std::string title = head.size() + 1 + quoted.size() < 78 ? head + " " + quoted : head + "\n" + quoted;
      const std::string typed = EnterText(ctx, screen, title, listed, "name", samplerInfo.BankNameLength,
                                          GetNameCharsetId(ctx, q.samplerType), 0);
      const char key = screen->key;
      current = PopEventObject(ctx, screen, depth);
      if (key != 'Z') {
        q.newName = typed.substr(0, 260);
        const bool differs = nameInFile ? q.newName != listed : TrimRight(ctx, q.newName) != listed;
        if (differs) {
          q.changeRequested = 1;
          ++changes;
        }
        next = Next::Go;
      } else {
        next = AskAfterEscape(ctx, changes, count - i);
        if (next == Next::Apply) processed = i; // the banks before this one
      }
    }
  }

  int applied = 0;
  if (st == 1 && next == Next::Cancel) {
    st = 0;
  } else if (st == 1 && (changes == 0 || processed == 0)) {
    ShowNoNameChanges(ctx, processed, sameImage, listingLabel);
  } else if (st == 1) {
    current = ApplyNameChanges(ctx, current, depth,
                               {.preposition = preposition, .listingLabel = listingLabel, .sameImage = sameImage},
                               {.processed = processed, .changes = changes}, requests, &applied, &r);
    if (!r.ok()) st = 2;
  }

  FreeBankRenameRequests(ctx, requests, count);
  if (st == 2) current = ShowResultScreen(ctx, r, current, 0, depth);
  if (applied > 0 && IsOnStack(current, listing)) {
    while (current != nullptr && current != listing) current = PopEventObject(ctx, current, depth);
    listing->key = 'Z';
  } else if (current != nullptr) {
    current->key = 0;
  }
  return current;
}

} // namespace qorv
