/*
 * Builds a table of image types and lets the user change the default folder or drive of the marked
 * ones. SetDefaultFoldersScreen has BuildFolderTypeTable collect the rows once, then redraws the
 * list from that table on each pass, reading the current paths anew. The marked rows go one by one
 * through the folder or drive selection, and a change that other rows share brings up the text of
 * FolderChangeWarningLines. Row i of the screen belongs to table[i] throughout, so the table must
 * keep its order and size while the list is in use.
 */
#include "prefscreens/type_folder_list.h"

#include <algorithm>
#include <array>

#include "base/format.h"
#include "browse/drive_selection.h"
#include "browse/folder_selection.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/extensions.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefs/extension_prefs.h"
#include "prefs/folder_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "prefscreens/preference_screen.h"
#include "screen/choice_menu.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_lines.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kFolderColumnWidth = 33;
constexpr int kFolderPathWidth = 36;
// An image type number compared in BuildFolderTypeTable; it has nothing to do with the column
// width of the same value.
constexpr int kAnyReport = 36;

ResultRecord FolderFamilyMissing(SamplerType samplerType) {
  return MakeResult(1683, 'F',
                    Format("Internal error. Sampler type not recognized. Reason code is %d. QORV can not continue.",
                           samplerType.value()));
}

// Needs e.imageType and e.objectKind to be set, since the plural endings depend on
// IsDiskTypeEntry.
ResultRecord FillFolderNouns(CallContext& ctx, FolderTypeEntry& e) {
  if (e.imageType == kImageTypeAkaiAnyFile) {
    e.shortNoun = e.longNoun = "any";
  } else {
    ResultRecord r = GetImageTypeLabel(ctx, e.imageType, kMediumName, kAsWritten, kAsWritten, kKeepPunctuation,
                                       kWithoutFamily, kFirstFamilyVariant, e.shortNoun);
    if (!r.ok()) return r;
    r = GetImageTypeLabel(ctx, e.imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithoutFamily,
                          kFirstFamilyVariant, e.longNoun);
    if (!r.ok()) return r;
  }
  // The ending is appended to the noun later. A file type gets " files" and a disk noun such as
  // "floppy" gets " disks". A disk noun that already ends in "disk" gets an empty ending, which
  // the name builders take as the sign to add a bare "S". The size test keeps noun.size() - 4 from
  // wrapping on short nouns.
  auto plural = [&](const std::string& noun) -> std::string {
    if (!IsDiskTypeEntry(e)) return " files";
    const bool endsInDisk = noun.size() >= 4 && noun.compare(noun.size() - 4, 4, "disk") == 0;
    return endsInDisk ? "" : " disks";
  };
  e.shortPlural = plural(e.shortNoun);
  e.longPlural = plural(e.longNoun);
  return InitResultRecord();
}

// ".EXT" or ".EXT,..." of a file type; *preferred the extension itself.
ResultRecord FolderExtensionText(CallContext& ctx, ImageType imageType, std::string& out, std::string* preferred) {
  // Cleared first, so a type without extensions and a failed lookup both leave an empty text.
  // *preferred is not touched in those cases, so callers start with an empty string.
  out.clear();
  if (GetFileExtensionCount(ctx, imageType) == 0) return InitResultRecord();
  std::string ext;
  const ResultRecord r = GetFileExtensions(ctx, imageType, 0, -1, ext);
  if (!r.ok()) return r;
  ext = UpperCaseCopy(ext);
  if (preferred != nullptr) *preferred = ext;
  // Only one extension is spelled out: a type with the single extension ABC gives ".ABC", one with
  // two or more gives ".ABC,...".
  out = Format(GetFileExtensionCount(ctx, imageType) >= 2 ? ".%s,..." : ".%s", ext.c_str());
  return InitResultRecord();
}

// Collects the two kinds of sharing that FolderSharers looks up later. e.samplerType must be set
// before the call, because the entry's own family is left out of the affiliated list.
ResultRecord FillFolderRelations(CallContext& ctx, FolderTypeEntry& e) {
  ImageTypeInfo info;
  int present = 0;
  ResultRecord r = GetImageTypeInfo(ctx, e.imageType, info, present);
  if (!r.ok()) return r;
  // A type without a regular record is looked up among the OS types. If neither lookup finds it,
  // the affiliated list stays empty and this is no failure.
  if (present != 1) {
    r = GetImageTypeOsInfo(ctx, e.imageType, info, present);
    if (!r.ok()) return r;
  }
  if (present == 1)
    for (int i = 0; i < info.CompatibleSamplerCount && i < static_cast<int>(info.CompatibleSamplerTypes.size()); ++i) {
      const int t = info.CompatibleSamplerTypes[static_cast<std::size_t>(i)];
      if (t != e.samplerType && e.affiliated.size() < 30) e.affiliated.push_back(t);
    }
  FolderPrefVariant shared;
  // The index -2 is used here to obtain the number of variants. The count is copied because the
  // loop below reuses the same record for each variant.
  r = GetFolderPrefIndex(ctx, e.imageType, -2, shared);
  if (!r.ok()) return r;
  const int count = shared.count;
  for (int i = 0; i < count && i < 59; ++i) {
    // An index below the reported count must resolve to a type. A gap ends the build with a
    // failure, as a sharer would otherwise be missing from the warning.
    if (!GetFolderPrefIndex(ctx, e.imageType, i, shared).ok() || shared.relatedType < 0)
      return MakeResult(1682, 'F',
                        Format("Internal error. Related image type of type %d can not be found. Reason code is %d. "
                               "QORV can not continue.",
                               e.imageType.value(), i));
    e.related.push_back(shared.relatedType);
  }
  return InitResultRecord();
}

// Full name for titles and warnings. An entry without a noun, such as a program folder, yields
// just the family and the plural ending.
std::string FolderEntryName(const FolderTypeEntry& e) {
  const std::string nounPart = e.longNoun.empty() ? "" : " " + e.longNoun + (e.longPlural.empty() ? "S" : "");
  return e.longFamily + nounPart + e.longPlural;
}

std::string FolderPathColumn(CallContext& ctx, const FolderTypeEntry& e) {
  std::string text;
  if (IsDiskTypeEntry(e)) {
    const DeviceRecord device = GetDefaultDeviceRecord(e.imageType);
    // In a Windows device path of the form \\.\C: the drive letter is at index 4. A shorter path
    // shows a blank in place of the letter.
    text = Format("DRIVE %c:", device.path.size() > 4 ? device.path[4] : ' ');
  } else {
    text = GetTypeFolder(ctx, e.imageType);
  }
  // Only a text longer than the column is shortened, in the way the folder name display preference
  // asks for.
  if (static_cast<int>(text.size()) <= kFolderPathWidth) return text;
  const NameDisplaySettings& s = PrefTables().FolderNameDisplay;
  return ShortenWithDisplayMode(ctx, s, text, kFolderPathWidth);
}

// The other entries that a change of entry e also applies to.
std::vector<std::size_t> FolderSharers(const std::vector<FolderTypeEntry>& table, std::size_t at) {
  const FolderTypeEntry& e = table[at];
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i == at) continue;
    const FolderTypeEntry& o = table[i];
    // The same image type can be listed under several families, so an equal type alone is not
    // enough: the other row's family must also be among the affiliated ones. Related types match
    // by image type whatever their family. For example, an entry of type 5 with affiliated {7} and
    // related {9} matches the type 5 row of family 7 and every row of type 9.
    const bool sameType = o.imageType == e.imageType &&
                          std::find(e.affiliated.begin(), e.affiliated.end(), o.samplerType) != e.affiliated.end();
    const bool related = std::find(e.related.begin(), e.related.end(), o.imageType) != e.related.end();
    if (sameType || related) out.push_back(i);
  }
  return out;
}

} // namespace

// Expects index to be a valid row of table. Related types that have no row of their own are
// neither counted nor named.
std::vector<std::string> FolderChangeWarningLines(const std::vector<FolderTypeEntry>& table, std::size_t index) {
  const FolderTypeEntry& e = table[index];
  const std::vector<std::size_t> sharers = FolderSharers(table, index);
  if (sharers.empty()) return {};
  const bool disk = IsDiskTypeEntry(e);
  const int count = static_cast<int>(sharers.size());
  std::vector<std::string> lines = {
      Format("The default %s that you have just defined for", disk ? "drive" : "folder"), FolderEntryName(e),
      Format("is automatically applicable for %d other %s%s:", count, disk ? "disk type" : "image type",
             count >= 2 ? "s" : "")};
  // At most five names are printed, while the count above them covers all sharers. With 3 sharers
  // the first two end in a comma and the third stands bare; with 7 the first four end in a comma
  // and the fifth in ", ...".
  for (int i = 0; i < count && i < 5; ++i) {
    const std::string name = FolderEntryName(table[sharers[static_cast<std::size_t>(i)]]);
    if (i == 4 && count > 5) lines.push_back(name + ", ...");
    else if (i == count - 1 || i == 4) lines.push_back(name);
    else lines.push_back(name + ",");
  }
  lines.push_back("Press any key...");
  return lines;
}

// A failure while a row is being filled ends the build and leaves the rows gathered so far in
// table, so the caller must test the result before using it.
ResultRecord BuildFolderTypeTable(CallContext& ctx, std::vector<FolderTypeEntry>& table) {
  table.clear();
  for (int index = 0; index < 30; ++index) {
    const SamplerType samplerType{GetSamplerTypeOfIndex(ctx, index)};
    // Indexes without a sampler type are gaps and are skipped; the entries of no family are
    // gathered in the second half.
    if (samplerType == kSamplerNone) continue;
    SupportedImageTypes supported;
    ResultRecord r = GetSupportedImageTypes(ctx, samplerType, {.os = 1, .kinds = 1}, supported);
    if (!r.ok()) return r;
    const std::vector<ImageType>& types = supported.imageTypes;
    const std::vector<int>& kinds = supported.objectKinds;
    std::string shortFamily, longFamily;
    int ok = 0;
    GetSamplerTypeShortNameUpper(ctx, samplerType, kFirstFamilyVariant, &shortFamily, &ok);
    if (ok != 1) return FolderFamilyMissing(samplerType);
    GetSamplerTypeNameUpper(ctx, samplerType, kFirstFamilyVariant, &longFamily, &ok);
    if (ok != 1) return FolderFamilyMissing(samplerType);
    for (std::size_t i = 0; i < types.size(); ++i) {
      FolderTypeEntry e;
      e.imageType = types[i];
      // If the list of kinds is shorter than that of the types, the kind falls back to 0, and the
      // entry is then treated as a file type.
      e.objectKind = i < kinds.size() ? kinds[i] : 0;
      e.samplerType = samplerType;
      e.shortFamily = shortFamily;
      e.longFamily = longFamily;
      // The relations and nouns rely on the type, kind and family assigned above, so these calls
      // come after the assignments.
      if (r = FillFolderRelations(ctx, e); !r.ok()) return r;
      if (r = FillFolderNouns(ctx, e); !r.ok()) return r;
      if (!IsDiskTypeEntry(e))
        if (r = FolderExtensionText(ctx, e.imageType, e.extension, nullptr); !r.ok()) return r;
      table.push_back(std::move(e));
    }
  }
  std::vector<ImageType> ids;
  for (int t = 0; t < kImageTypeCount; ++t) ids.push_back(ImageType{t});
  ids.push_back(kImageTypeTemporary);
  ids.push_back(kImageTypeLog);
  for (ImageType t : ids) {
    int kind = -2;
    // An id whose kind or family can't be found is passed over instead of failing the build. Types
    // that do belong to a family are dropped here too, since the first half handles the families.
    if (!GetImageTypeObjectKind(ctx, t, kind).ok()) continue;
    SamplerType samplerType = kSamplerNone;
    if (!GetImageTypeSamplerType(ctx, t, samplerType).ok() || samplerType != kSamplerNone) continue;
    FolderTypeEntry e;
    e.imageType = t;
    e.objectKind = kind;
    e.neutral = 1;
    ResultRecord r = FillFolderRelations(ctx, e);
    if (r.ok()) r = FillFolderNouns(ctx, e);
    if (!r.ok()) return r;
    // A program folder has no family to show, so its noun takes that place and the noun is cleared
    // to keep it from appearing twice. This must follow FillFolderNouns, which works out the
    // plural from the noun; the ending is kept.
    if (IsProgramFolderId(t)) {
      e.shortFamily = e.shortNoun;
      e.longFamily = e.longNoun;
      e.shortNoun.clear();
      e.longNoun.clear();
    }
    std::string preferred;
    // The first matching case wins, so the order matters: a partitioned disk is headed
    // "partitioned" and not "Disk", and the extension serves as heading only for types that none
    // of the earlier cases claim.
    if (IsPartitionedType(t)) {
      e.shortFamily = "part.";
      e.longFamily = "partitioned";
      // The result can be ignored because a failed lookup leaves the extension empty, and the
      // column then shows just a colon.
      if (!IsDiskTypeEntry(e)) (void)FolderExtensionText(ctx, t, e.extension, nullptr);
    } else if (IsProgramFolderId(t)) {
      if (FolderExtensionText(ctx, t, e.extension, nullptr).ok() && e.extension.empty()) e.extension = "(ANY)";
    } else if (IsDiskTypeEntry(e)) {
      e.shortFamily = e.longFamily = "Disk";
    } else if (t == kAnyReport) {
      e.shortFamily = e.longFamily = "Other";
      e.extension = "(ANY)";
    } else if (FolderExtensionText(ctx, t, e.extension, &preferred).ok() && !preferred.empty()) {
      e.shortFamily = e.longFamily = preferred;
    } else {
      e.shortFamily = e.longFamily = "Any";
      e.extension = "(ANY)";
    }
    table.push_back(std::move(e));
  }
  return InitResultRecord();
}

// Tries three forms of the name until name and extension fit the column: long noun, short noun,
// then short noun without its plural ending. With family "ABC", noun "sample", ending " files" and
// extension ".XYZ", the name takes 16 characters and the extension part 8, so the first form fits
// in 33 and leaves a room of 17.
std::string FolderTypeColumn(CallContext& ctx, const FolderTypeEntry& e) {
  const std::string extPart = e.extension.empty() ? ":  " : " " + e.extension + ":  ";
  auto nounPart = [](const std::string& noun, const std::string& plural) {
    return noun.empty() ? std::string() : " " + noun + (plural.empty() ? "S" : "");
  };
  std::string head = e.shortFamily + nounPart(e.longNoun, e.longPlural) + e.longPlural;
  if (head.size() + extPart.size() > kFolderColumnWidth) {
    head = e.shortFamily + nounPart(e.shortNoun, e.shortPlural) + e.shortPlural;
    if (head.size() + extPart.size() > kFolderColumnWidth) head = e.shortFamily + nounPart(e.shortNoun, e.shortPlural);
  }
  const int room = kFolderColumnWidth - static_cast<int>(head.size());
  // The extension part is fitted into what the name leaves free. It is dropped altogether when the
  // name alone fills the column.
  return UpperCaseCopy(head + (room > 0 ? FitTextToWidth(ctx, extPart, room, 0, 2) : std::string()));
}

// Passing a null status is allowed; the outcome then goes to a local variable.
EventObject* SetDefaultFoldersScreen(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Cancelled;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Cancelled;
  std::vector<FolderTypeEntry> table;
  if (const ResultRecord r = BuildFolderTypeTable(ctx, table); !r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  const std::string title = "PLEASE SELECT THE IMAGE TYPES OR DISK TYPES\n"
                            "FOR WHICH YOU WANT TO CHANGE THE DEFAULT FOLDERS OR DRIVES";
  const std::string prompt = "-";
  const ChoiceKey none{'-', " "};
  std::vector<ScreenLine> saved;
  EventObject* current = parent;
  for (;;) {
    // The list is built again on each pass so that its path column shows the folders and drives
    // changed in the pass before.
    EventObject* list = PushEventObject(ctx, parent, depth, kSimplePreferenceScreenType);
    for (std::size_t i = 0; i < table.size(); ++i) {
      std::array<ColumnField, 6> fields{};
      fields[0] = {kFolderColumnWidth, FolderTypeColumn(ctx, table[i])};
      fields[1] = {kFolderPathWidth, FolderPathColumn(ctx, table[i])};
      SetScreenLineFields(*list, static_cast<int>(i) + 1, fields);
    }
    list->selectedCount = 0;
    // Puts back the marks of the previous pass and recounts them, as the new list starts without
    // any. On the first pass saved is empty and nothing is marked.
    for (std::size_t i = 0; i < saved.size() && i < list->lines.size(); ++i) {
      list->lines[i].selected = saved[i].selected;
      if (saved[i].selected == 1) ++list->selectedCount;
    }
    FreeScreenLines(ctx, saved);
    const ResultRecord r = ShowChoiceMenu(ctx, list,
                                          {.title = &title,
                                           .key1 = none,
                                           .key2 = none,
                                           .singleChoice = 0,
                                           .layout = 3,
                                           .prompt = &prompt,
                                           .altKey1 = none,
                                           .altKey2 = none},
                                          nullptr);
    if (!r.ok()) {
      st = FlowOutcome::Failed;
      current = ShowResultScreen(ctx, r, list, 1, depth);
      break;
    }
    // 'Z' leaves the screen, and the status keeps the value Cancelled from the start.
    if (list->key == 'Z') {
      current = PopEventObject(ctx, list, depth);
      break;
    }
    saved = CopyScreenLines(ctx, list->lines);
    if (list->key == 'D') {
      int remaining = 0;
      for (const ScreenLine& l : list->lines)
        if (l.selected == 1) ++remaining;
      for (std::size_t i = 0; i < list->lines.size(); ++i) {
        if (list->lines[i].selected != 1) continue;
        // Lowered before the row is handled, so it holds the rows still to come. With 3 marked
        // rows, cancelling the first asks about 2 remaining ones.
        --remaining;
        const FolderTypeEntry& e = table[i];
        const bool disk = IsDiskTypeEntry(e);
        int stepStatus = 0;
        int changed = 0;
        if (disk) {
          auto selection = NewDriveSelection(ctx);
          InitDriveSelection(ctx, e.imageType, selection.get());
          selection->samplerType = e.samplerType;
          selection->rememberDrive = 1;
          // The word before "drive" in the selection's texts, not a name
          // that heads its titles.
          selection->nounPrefix = "default";
          selection->nameByImageType = e.neutral;
          selection->title = UpperCaseCopy(Format("SELECT A NEW DRIVE FOR %s", FolderEntryName(e).c_str()));
          SelectDrive(ctx, list, depth, selection.get(), {}, nullptr, &stepStatus);
          changed = selection->driveChanged;
        } else {
          auto selection = NewFolderSelection(ctx);
          InitFolderSelection(ctx, e.imageType, selection.get());
          selection->samplerType = e.samplerType;
          selection->remember = 1;
          selection->role = 2;
          selection->nounPrefix = "default";
          selection->title = UpperCaseCopy(
              Format("SELECT A NEW FOLDER FOR %s (%s)", FolderEntryName(e).c_str(), e.extension.c_str()));
          SelectFolder(ctx, list, depth, selection.get(), {}, nullptr, &stepStatus);
          changed = selection->changed;
        }
        if (stepStatus == 1) {
          // The entry may have relations and still give no lines, when none of them is in the
          // table; both tests are needed to avoid an empty message.
          if (changed == 1 && (!e.affiliated.empty() || !e.related.empty())) {
            const std::vector<std::string> lines = FolderChangeWarningLines(table, i);
            if (!lines.empty()) AskOnTemporaryScreen(ctx, list, depth, lines, "", false);
          }
          continue;
        }
        // Reached when the step was cancelled or failed. After the last marked row there is
        // nothing left to give up, so no question is asked.
        if (remaining <= 0) continue;
        const int behaviour = Prefs().EscapeWithPendingRequests;
        // The preference decides about the remaining rows: 2 goes on with them silently, 1 asks,
        // and any other value drops them.
        if (behaviour == 2) continue;
        if (behaviour == 1) {
          const char* word = disk ? "drive" : "folder";
          const char answer = AskOnTemporaryScreen(
              ctx, list, depth,
              {stepStatus == 2 ? Format("An error occurred while setting the default %s for", word)
                               : Format("You cancelled the process of setting the default %s for", word),
               FolderEntryName(e), "Do you want to cancel the process of setting the default folders/drives",
               Format("of the remaining selected image types/disk types (still %d to go) ?", remaining),
               "Press [Y]es to cancel or any other key to continue."},
              "", true);
          if (answer != 'D') continue;
        }
        // Leaves only the loop over the marked rows. The list then comes up again with its marks,
        // and changes already made stay.
        break;
      }
    }
    PopEventObject(ctx, list, depth);
  }
  FreeScreenLines(ctx, saved);
  // Clears the key that ended this screen, so that the caller does not take it for input of its
  // own.
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
