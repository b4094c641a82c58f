/*
 * Fills the folder selection screen with special entries followed by subfolders. BuildFolderList
 * lets ListFolder fill the screen's own location list, warns about unusable locations, drops them
 * and only then lays out the lines, because the column widths depend on the entries shown. Three
 * arrays indexed by entry kind run through these steps: slots with the line numbers from 0, exists
 * and made. Lines and locations must stay in step, as line n belongs to location n - 1.
 */
#include "browse/folder_list.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/display_names.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/text_utils.h"
#include "files/host_files.h"
#include "platform/paths.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "records/location.h"
#include "screen/display_name_lists.h"
#include "screen/event_object.h"
#include "screen/progress.h"
#include "screen/prompts.h"

namespace qorv {
namespace {

constexpr int kLineWidth = 68;
constexpr int kSubfolderWidth = 65;



// One warning per unusable location until the user presses ESC.
void WarnUnavailable(CallContext& ctx, EventObject* screen, int* depth, const LocationList& list,
                     const std::string& lookingFor, const std::string& titlePrefix) {
  for (const LocationRecord& loc : list) {
    if (loc.status == kEntryUsable) continue;
    EventObject* note = PushEventObject(ctx, screen, depth, kPromptScreenType);
    int n = 1;
    SetScreenLine(*note, n++, lookingFor);
    // With 68 columns for the path this text can reach 75. The lead has 18 characters, so both
    // share a line only while the folder text has at most 60: 18 + 1 + 60 = 79.
    const std::string folder = "folder " + ShortenForDisplay(ctx, PrefTables().FolderNameDisplay, plat::NameToConsoleText(loc.fullPath), 68);
    const std::string head = "QORV detected that";
    if (head.size() + 1 + folder.size() < 80) {
      SetScreenLine(*note, n++, head + " " + folder);
    } else {
      SetScreenLine(*note, n++, head);
      SetScreenLine(*note, n++, folder);
    }
    const char* reason = UnavailableEntryReason(loc.status, loc.fullPath);
    SetScreenLine(*note, n++, reason != nullptr ? std::string(reason)
                                                : Format("is not a valid folder. Errorcode = %d.", loc.status));
    SetScreenLine(*note, n++, "Press any key to continue or press ESC to skip these warnings...");
    SetScreenLine(*note, n, "(change Preferences if you never want to see these warnings)");
    if (titlePrefix.empty())
      ShowWarningPrompt(ctx, note);
    else
      ShowSkippablePrompt(ctx, note, titlePrefix + "WARNING");
    // The key is read before the pop, after which note is not used again. The pop comes before the
    // break, so that skipping leaves no warning screen behind.
    const bool skip = note->key == 'Z';
    PopEventObject(ctx, note, depth);
    if (skip) break;
  }
}

} // namespace

// Gives the text without any path; EntryLineText adds that when showsFolder is 1. LayOutEntries
// measures with the same method and indent, so widths and lines agree. An unknown entry gives an
// empty text.
void FormatFolderEntryText(CallContext& ctx, int entry, const std::string& displayed, const std::string& indent,
                           std::string* text, int* showsFolder) {
  std::string t;
  switch (entry) {
  case kFolderEntryUse: t = "[OK] >>> USE THE CURRENTLY DISPLAYED FOLDER"; break;
  case kFolderEntryDrive: {
    int found = 0;
    char letter = GetPathDriveLetter(ctx, 1, displayed, &found);
    if (found == 0 || letter == 0) letter = 'C';
    t = Format("[%c:] >%s CHANGE DRIVE", letter, indent.c_str());
    break;
  }
  case kFolderEntryRoot: t = Format("[. ] >%s GO TO ROOT FOLDER", indent.c_str()); break;
  case kFolderEntryParent: t = Format("[..] >%s GO TO PARENT FOLDER", indent.c_str()); break;
  case kFolderEntryPrevious: t = Format("[->] >%s GO TO PREVIOUS FOLDER", indent.c_str()); break;
  case kFolderEntryDefault: t = Format("[><] >%s GO TO FACTORY DEFAULT", indent.c_str()); break;
  case kFolderEntryOriginal: t = Format("[==] >%s GO TO ORIGINAL FOLDER", indent.c_str()); break;
  default: break;
  }
  if (text != nullptr) *text = t;
  // Relies on the entries from parent to original having consecutive numbers; an entry put between
  // them would show its folder too.
  if (showsFolder != nullptr) *showsFolder = entry >= kFolderEntryParent && entry <= kFolderEntryOriginal ? 1 : 0;
}

namespace {

// The entries on screen (listed and available), and the widths their lines
// are laid out by.
struct EntryLayout {
  FolderKindArray shown{};
  int shownCount = 0;
  std::string indent;
  int widest = 0; // the widest entry text that shows a folder
  bool keyColumn = false;
  int keyWidth = 0;
};

// Entries not shown lose their line numbers.
EntryLayout LayOutEntries(CallContext& ctx, const FolderKindArray& made, const FolderKindArray& exists,
                          const FolderEntryKeys& keys, const std::string& folder, FolderKindArray* slots) {
  EntryLayout layout;
  for (int k = 0; k < kFolderEntryKinds; ++k) {
    const auto i = static_cast<std::size_t>(k);
    layout.shown[i] = made[i] == 1 && exists[i] == 1 ? 1 : 0;
    layout.shownCount += layout.shown[i];
    // The line loop in BuildFolderList looks for n - 1, which is never negative, so -1 keeps a
    // hidden entry from claiming a line.
    if (layout.shown[i] == 0) (*slots)[i] = -1;
  }
  // The two blanks make up for the two extra ">" of the use entry: "[OK] >>> USE" and "[..] >
  // GO" then start their words in the same column.
  layout.indent = layout.shown[kFolderEntryUse] == 1 ? "  " : "";
  for (int k = 0; k < kFolderEntryKinds; ++k) {
    if (layout.shown[static_cast<std::size_t>(k)] == 0) continue;
    const char key = keys[static_cast<std::size_t>(k)];
    // Asked before the use entry is skipped, so a key on that entry alone also opens the key
    // column.
    if (key != 0 && key != '-') layout.keyColumn = true;
    // The use entry shows no path, and its 43 characters would leave the other entries only 68 -
    // 43 - 5 - 4 = 16 columns for theirs.
    if (k == kFolderEntryUse) continue;
    std::string text;
    FormatFolderEntryText(ctx, k, folder, layout.indent, &text, nullptr);
    layout.widest = std::max(layout.widest, static_cast<int>(text.size()));
  }
  layout.keyWidth = layout.keyColumn ? 5 : 0;
  return layout;
}

// Display names of the subfolders (the locations after the entries), unique
// among themselves.
ResultRecord NameSubfolders(CallContext& ctx, const LocationList& list, int shownCount, DisplayNameList* names) {
  // The lower count keeps the start from passing the end when the list is shorter than the number
  // of shown entries; the copy is then empty.
  LocationList subfolders(list.begin() + std::min<std::ptrdiff_t>(shownCount, static_cast<std::ptrdiff_t>(list.size())),
                          list.end());
  int nameCount = 0;
  ResultRecord r = MakeNameListFromLocations(ctx, subfolders, *names, &nameCount);
  if (!r.ok()) return r;
  // The names serve the display alone: they are shown as the console shows them.
  TakeHostNamesForDisplay(*names);
  if (!names->empty()) {
    r = MakeUniqueDisplayNames(ctx, 1, PrefTables().FolderNameDisplay, names, nullptr, {});
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

// An entry's line: its text, the folder it goes to where it shows one, and
// its key in the key column.
std::string EntryLineText(CallContext& ctx, int entry, const EntryLayout& layout, const FolderEntryKeys& keys,
                          const std::string& folder, const std::string& fullPath) {
  std::string text;
  int showsFolder = 0;
  FormatFolderEntryText(ctx, entry, folder, layout.indent, &text, &showsFolder);
  const char key = keys[static_cast<std::size_t>(entry)];
  const bool hasKey = key != 0 && key != '-';
  const std::string keyText = hasKey ? Format("  [%c]", UpperCaseCopy(std::string(1, key))[0]) : "";
  if (showsFolder == 1 || hasKey) {
    // Room is kept for the key text, two blanks and "[X]", which is 5 wide: 63 + 5 = 68.
    const int end = kLineWidth - (layout.keyColumn ? layout.keyWidth : 0);
    if (showsFolder == 0) {
      text = FitTextToColumns(ctx, text, end, 0, 1);
    } else {
      // The 4 stands for two blanks and two brackets. With widest 30 and a key column the path
      // gets 68 - 30 - 5 - 4 = 29 columns, and 30 + 3 + 29 + 1 = 63 is just end.
      const std::string path = ShortenForDisplay(ctx, PrefTables().FolderNameDisplay, plat::NameToConsoleText(fullPath),
                                                 kLineWidth - layout.widest - layout.keyWidth - 4);
      text = FitTextToColumns(ctx, text, layout.widest, 0, 1) + "  (" + path + ")";
      text = FitTextToColumns(ctx, text, end, 0, 1);
    }
    text += keyText;
  }
  return FitTextToColumns(ctx, text, kLineWidth, 0, 1);
}

} // namespace

// Works directly on the screen, so a failure after the listing can leave the location list changed
// without new lines to match. depth serves only the warning screens, and a null screen counts as
// success with nothing listed.
ResultRecord BuildFolderList(CallContext& ctx, EventObject* screen, int* depth, const FolderListRequest& req,
                             const FolderListOutputs& outputs) {
  FolderKindArray slots{}, exists{}, made{};
  slots.fill(-1);
  auto writeOut = [&]() {
    if (outputs.lineNumbers != nullptr) *outputs.lineNumbers = slots;
    if (outputs.available != nullptr) *outputs.available = exists;
    if (outputs.listed != nullptr) *outputs.listed = made;
  };
  // Written at once, so that an early return leaves -1 and 0 in the outputs and not values from an
  // earlier call.
  writeOut();
  if (screen == nullptr) return InitResultRecord();
  if (req.keep == 0) {
    screen->lineCount = 0;
    screen->lines.clear();
  }
  const int step = req.progressStep + 1;
  if (req.progressFlag != 0) BeginProgressStep(ctx, req.progressLevel, step, req.progressAmount, 1000);

  // A type that several samplers share is named for their family.
  std::string label;
  ResultRecord r = GetImageTypeLabel(ctx, req.imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation,
                                     kWithFamily, GetImageTypeLastFlag(ctx, req.imageType), label);
  if (!r.ok()) return r;
  const std::string labelText = label + " files";
  const std::string prefixText = IsGivenText(req.nounPrefix) ? std::string(req.nounPrefix) : std::string();
  const std::string titleText = IsGivenText(req.titlePrefix) ? std::string(req.titlePrefix) : std::string();

  std::string folder(req.displayed);
  // The empty test must come first, since back() needs at least one character. A displayed folder
  // "C:\Sounds" becomes "C:\Sounds\".
  if (folder.empty()) {
    folder = GetTypeFolder(ctx, req.imageType);
  } else if (folder.back() != '\\') {
    folder += '\\';
  }
  const std::string full = CompleteHostPath(ctx, folder);
  if (IsExistingFolder(ctx, full) != 1)
    return MakeResult(1661, 'E', Format("Path %s is not valid or does not exist.", full.c_str()));

  // An existing list is kept, because with keep 1 it holds the subfolders found before. The
  // reference below makes ListFolder and KeepValidLocations change the screen's own list.
  if (screen->source.locations.empty()) screen->source.locations.Set(LocationList());
  LocationList& list = *screen->source.locations;
  DeviceRecord device;
  if (screen->source.device) device = *screen->source.device;
  int count = 0;
  r = ListFolder(ctx,
                 {.rescan = req.keep != 0 ? 1 : 0,
                  .previousCount = static_cast<int>(list.size()),
                  .dropCount = req.listedNow,
                  .wantedKinds = &req.flags,
                  .folder = full,
                  .previousFolder = req.previous,
                  .device = device,
                  .imageType = req.imageType,
                  .numberingMode = 1,
                  .progressShare = req.progressAmount,
                  .progressLevel = req.progressLevel,
                  .progressStep = step},
                 list, &count, &slots, &exists, &made);
  if (!r.ok()) return r;
  // Leaves the screen without lines to match its empty list. The code tells the cases apart: 1662
  // when nothing was listed, 1666 when nothing remained after the unusable locations were dropped.
  const auto noFolders = [&](int code) {
    list.clear();
    screen->lines.clear();
    screen->lineCount = 0;
    writeOut();
    return MakeResult(code, 'E', Format("No folders%s%s found.", " for ", labelText.c_str()));
  };
  if (list.empty()) return noFolders(1662);

  // Must run before KeepValidLocations, as the warnings are about the very locations that it
  // drops.
  if (req.warn != 0) {
    const std::string lookingFor =
        Format("While looking for folders%s%s%s", " for ", prefixText.empty() ? "" : (prefixText + " ").c_str(),
               labelText.c_str());
    WarnUnavailable(ctx, screen, depth, list, lookingFor, titleText);
  }
  int left = 0;
  r = KeepValidLocations(ctx, list, &left);
  if (!r.ok()) return r;
  if (left == 0) return noFolders(1666);
  if (req.progressFlag != 0) AdvanceProgress(ctx, req.warn, req.progressLevel, step, req.progressAmount);

  // Also sets the slots of hidden entries to -1, so it has to come before the line loop and the
  // final output.
  const EntryLayout layout = LayOutEntries(ctx, made, exists, req.keys, folder, &slots);
  const FolderKindArray& shown = layout.shown;
  const int shownCount = layout.shownCount;

  DisplayNameList names;
  r = NameSubfolders(ctx, list, shownCount, &names);
  if (!r.ok()) return r;

  screen->lines.clear();
  screen->lineCount = 0;
  const int total = static_cast<int>(list.size());
  for (int n = 1; n <= total; ++n) {
    ScreenLine line = NewScreenLine();
    line.number = n;
    line.lineNumber = n;
    line.ownerType = screen->type;
    int entry = -1;
    for (int k = 0; k < kFolderEntryKinds; ++k)
      if (shown[static_cast<std::size_t>(k)] == 1 && slots[static_cast<std::size_t>(k)] == n - 1) entry = k;
    if (entry >= 0) {
      line.text = EntryLineText(ctx, entry, layout, req.keys, folder, list[static_cast<std::size_t>(n - 1)].fullPath);
    } else {
      const std::size_t index = static_cast<std::size_t>(n - 1 - shownCount);
      const std::string name = index < names.size() ? names[index].displayName
                                                    : plat::NameToConsoleText(list[static_cast<std::size_t>(n - 1)].name);
      line.text = FitTextToColumns(ctx, " |-> " + name, kSubfolderWidth, 0, 1);
    }
    screen->lines.push_back(line);
  }
  screen->lineCount = total;
  writeOut();
  if (outputs.lineNumbers != nullptr) *outputs.lineNumbers = slots;
  // Replaces the made flags that writeOut has just stored: an entry made but not available is
  // reported as not listed, which agrees with its line number of -1.
  if (outputs.listed != nullptr) *outputs.listed = shown;
  FreeNameList(ctx, names);
  return InitResultRecord();
}

} // namespace qorv
