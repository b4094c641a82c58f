#include "browse/folder_selection.h"

#include <algorithm>
#include <cctype>

#include "base/format.h"
#include "browse/drive_selection.h"
#include "browse/folder_checks.h"
#include "browse/folder_list.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "files/folder_scan.h"
#include "files/host_files.h"
#include "platform/paths.h"
#include "prefs/folder_prefs.h"
#include "prefs/pref_records.h"
#include "prefs/screen_prefs.h"
#include "prefs/working_folders.h"
#include "screen/event_object.h"
#include "screen/list_screen.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

constexpr int kFolderScreenType = 211;
// The legend keys of the special entries 0..6.
constexpr FolderEntryKeys kEntryKeys{'U', 'D', 'T', '<', '>', 'F', 'O'};


// The history of visited folders with the position of the current one.
class History {
public:
  bool empty() const { return nodes_.empty(); }
  const std::string& Current() const { return nodes_[current_].location.fullPath; }
  // The folder of the node before the current one, or the current one's.
  const std::string& Previous() const { return nodes_[current_ > 0 ? current_ - 1 : current_].location.fullPath; }
  void Replace(CallContext& ctx, const std::string& folder) {
    FreeFolderHistory(ctx, nodes_);
    Add(ctx, folder);
  }
  // A node after the current one, which it replaces as the current node.
  void AddAfter(CallContext& ctx, const std::string& folder) {
    if (!nodes_.empty()) nodes_.resize(current_ + 1);
    Add(ctx, folder);
  }
  // Back towards the first node until one has the folder; without one the
  // history becomes that folder alone.
  void GoBack(CallContext& ctx, const std::string& folder) {
    for (std::size_t i = nodes_.empty() ? 0 : current_ + 1; i-- > 0;) {
      if (CompareNamesNoCase(ctx, nodes_[i].location.fullPath, folder) == 0) {
        nodes_.resize(i + 1);
        current_ = i;
        return;
      }
    }
    Replace(ctx, folder);
  }
  void Free(CallContext& ctx) { FreeFolderHistory(ctx, nodes_); }

private:
  void Add(CallContext& ctx, const std::string& folder) {
    FolderHistoryNode node = NewFolderHistoryNode(ctx);
    node.location.fullPath = folder;
    nodes_.push_back(node);
    current_ = nodes_.size() - 1;
  }
  FolderHistory nodes_;
  std::size_t current_ = 0;
};

enum class Pass { kList, kTaken, kCancelled, kFailed, kAgain };

} // namespace

FolderHistoryNode NewFolderHistoryNode(CallContext& ctx) {
  FolderHistoryNode node;
  InitLocation(ctx, &node.location);
  return node;
}

void FreeFolderHistory(CallContext&, FolderHistory& history) { history.clear(); }

std::unique_ptr<FolderSelection> NewFolderSelection(CallContext&) {
  auto s = std::make_unique<FolderSelection>();
  s->remember = Prefs().UpdateLocationPrefs != 0 ? 1 : 0;
  s->warnUnavailable = Prefs().WarnUnavailableFolders != 0 ? 1 : 0;
  return s;
}

void InitFolderSelection(CallContext& ctx, int imageType, FolderSelection* selection) {
  if (selection == nullptr) return;
  *selection = *NewFolderSelection(ctx);
  selection->imageType = imageType;
  selection->originalFolder = GetTypeFolder(ctx, imageType);
  selection->markOnEntry = 1;
  selection->markMode = 2;
}

std::unique_ptr<FolderSelection> CopyFolderSelection(CallContext&, const FolderSelection* selection) {
  return selection != nullptr ? std::make_unique<FolderSelection>(*selection) : nullptr;
}

EventObject* SelectFolder(CallContext& ctx, EventObject* current, int* depth, FolderSelection* selection,
                          int progressLevelBase, ResultRecord* result, int* status) {
  ResultRecord r = InitResultRecord();
  int st = 1;
  bool shown = false;
  FolderSelection& sel = *selection;
  sel.changed = sel.driveChanged = sel.markFound = 0;
  sel.chosenFolder = sel.originalFolder;
  const int imageType = sel.imageType == -1 ? 7 : sel.imageType;
  const int level = progressLevelBase + 1;

  auto finish = [&](EventObject* screen) {
    if (st == 2 && (!shown || r.severity == 'F')) screen = ShowResultScreen(ctx, r, screen, 0, depth);
    if (result != nullptr) *result = r;
    if (status != nullptr) *status = st;
    if (st != 1 && screen != nullptr) screen->key = 0;
    return screen;
  };

  // Texts of the request.
  int kind = 0;
  std::string noun;
  r = GetImageTypeObjectKind(ctx, imageType, kind);
  if (r.ok()) r = DescribeFolderNoun(ctx, imageType, sel.samplerType, noun);
  if (!r.ok()) {
    st = 2;
    return finish(current);
  }
  DeviceRecord device;
  if (imageType >= 0 && imageType < static_cast<int>(kDefaultDeviceCount))
    device = FolderPrefs().defaultDevices[static_cast<std::size_t>(imageType)];
  else
    InitDeviceRecord(ctx, -2, &device);
  const std::string titlePrefix =
      IsGivenText(sel.name) ? UpperCaseCopy(sel.name.substr(0, 52)) + " - " : std::string();
  std::string nounPrefix = IsGivenText(sel.nounPrefix) ? sel.nounPrefix.substr(0, 19) + " " : std::string();
  if (nounPrefix.empty() && sel.role == 1) nounPrefix = "target ";
  const std::string upperNounPrefix = UpperCaseCopy(nounPrefix);
  const std::string article =
      UpperCaseCopy(nounPrefix.empty() ? std::string("a") : GetIndefiniteArticle(ctx, nounPrefix, 0));

  ScreenHeader header;
  InitScreenHeader(ctx, header);
  int viewMode = std::clamp(GetScreenModeState(kFolderScreenType), 0, 2);
  r = DescribeEventType(ctx, nullptr, kFolderScreenType, {.form = 1, .samplerCaseMode = 1}, {.header = &header});
  if (!r.ok()) {
    r = MakeResult(1660, 'F',
                   Format("Event object type %d not supported by the QORV screen engine. QORV can not continue.",
                          kFolderScreenType));
    st = 2;
    return finish(current);
  }

  if (kind == 3 || kind == 4) {
    AskOnTemporaryScreen(ctx, current, depth,
                         {"It's not possible to change or select folders", Format("on %ss.", noun.c_str()),
                          "Folders are only supported on Windows compatible disks.", "Press any key to continue..."},
                         titlePrefix, false);
    st = 0;
    return finish(current);
  }

  // Which entries the legend carries.
  FolderEntryKeys keys{};
  for (int k = 0; k < kFolderEntryKinds; ++k) {
    const char key = kEntryKeys[static_cast<std::size_t>(k)];
    keys[static_cast<std::size_t>(k)] = FindLegendKey(header, key, nullptr, nullptr, nullptr) == 1 ? key : '-';
  }

  std::string currentFolder = CompleteHostPath(ctx, FolderWithBackslash(sel.originalFolder));
  std::string target = currentFolder;
  std::string previousDisplayed;
  bool moved = false;
  bool viewOnly = false;
  bool driveCancelled = false;
  bool driveChosen = false;
  History history;
  EventObject* list = nullptr;
  Pass pass = Pass::kAgain;
  int specialListed = 0;

  while (pass == Pass::kAgain) {
    pass = Pass::kList;
    if (!viewOnly) {
      BeginProgressLevel(ctx, Format("%sFINDING %sFOLDERS", titlePrefix.c_str(), upperNounPrefix.c_str()),
                         "QORV is looking for subfolders", "This can take a while...", 1, level);
      ShowProgressLevel(ctx, level);
    }
    int replaced = 0;
    std::string available;
    int ensureStatus = 1;
    current = EnsureFolderAvailable(ctx, current, depth, sel.warnFallback, 1, sel.name.c_str(), 0, imageType,
                                    sel.samplerType, target, moved ? previousDisplayed.c_str() : nullptr, nullptr,
                                    &replaced, &available, &r, &ensureStatus);
    if (ensureStatus != 1) {
      shown = true;
      st = 2;
      break;
    }
    if (replaced == 1) target = FolderWithBackslash(available);
    currentFolder = target;
    moved = false;

    FolderKindArray flags{};
    for (int k = 0; k < kFolderEntryKinds; ++k) {
      int flag = 0;
      if (k == kFolderEntryUse) flag = viewMode == 2 ? 2 : 1;
      else if (k <= kFolderEntryParent) flag = viewMode <= 1 ? 1 : 0;
      else flag = viewMode == 1 ? 1 : 0;
      flags[static_cast<std::size_t>(k)] = keys[static_cast<std::size_t>(k)] != '-' ? flag : 0;
    }

    if (!history.empty() && CompareNamesNoCase(ctx, history.Current(), currentFolder) != 0) history.Free(ctx);
    if (history.empty()) history.Replace(ctx, currentFolder);
    std::string previousFolder = history.Previous();

    if (!viewOnly) {
      list = PushEventObject(ctx, current, depth, kFolderScreenType);
      list->source.device.Set(device);
      list->source.locations.Set(LocationList());
    }
    FolderKindArray lines{}, avail{}, listed{};
    r = BuildFolderList(ctx, list, depth, viewOnly ? 1 : 0, imageType, specialListed, flags, keys,
                        nounPrefix.c_str(), titlePrefix.c_str(), currentFolder, previousFolder.c_str(),
                        sel.warnUnavailable, &lines, &avail, &listed, 1000, viewOnly ? 0 : 1, level, 0);
    viewOnly = false;
    if (!r.ok() && r.code != 1662 && r.code != 1666) {
      st = 2;
      pass = Pass::kFailed;
    }
    if (pass != Pass::kFailed) {
      r = InitResultRecord();
      specialListed = 0;
      for (int k = 0; k < kFolderEntryKinds; ++k) specialListed += listed[static_cast<std::size_t>(k)];
      // The locations of all seven entries for the legend keys.
      FolderKindArray wantAll{};
      for (int k = 0; k < kFolderEntryKinds; ++k) wantAll[static_cast<std::size_t>(k)] = keys[static_cast<std::size_t>(k)] != '-' ? 1 : 0;
      LocationList entries;
      FolderKindArray entrySlots{}, entryExists{}, entryMade{};
      int entryCount = 0;
      r = CollectFolderEntries(ctx, &wantAll, 0, currentFolder.c_str(), previousFolder.c_str(), device, imageType, 0,
                               &entries, nullptr, &entryCount, &entrySlots, &entryExists, &entryMade);
      if (!r.ok()) {
        st = 2;
        pass = Pass::kFailed;
      }
      std::array<const LocationRecord*, kFolderEntryKinds> entryLocation{};
      std::array<bool, kFolderEntryKinds> entryAvailable{};
      for (int k = 0; k < kFolderEntryKinds && pass != Pass::kFailed; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const int slot = entrySlots[i];
        if (entryMade[i] == 1 && slot >= 0 && slot < static_cast<int>(entries.size()))
          entryLocation[i] = &entries[static_cast<std::size_t>(slot)];
        entryAvailable[i] = entryMade[i] == 1 && entryExists[i] == 1;
      }

      // The cursor.
      if (pass != Pass::kFailed && (sel.markOnEntry != 0 || driveCancelled)) {
        const int mode = driveCancelled ? 3 : sel.markMode;
        for (ScreenLine& line : list->lines) line.selected = 0;
        list->selectedCount = 0;
        int mark = 0;
        const int specialCount = specialListed;
        if (mode == 0) {
          for (int n = 1; n <= list->lineCount; ++n) {
            if (lines[kFolderEntryDrive] == n - 1 && listed[kFolderEntryDrive] == 1) continue;
            if (CompareNamesNoCase(ctx, (*list->source.locations)[static_cast<std::size_t>(n - 1)].fullPath,
                                   FolderWithBackslash(sel.markName)) == 0) {
              mark = n;
              break;
            }
          }
        } else if (mode == 1) {
          if (specialCount < list->lineCount) mark = specialCount + 1;
        } else if (mode >= 2 && mode <= 8) {
          const auto e = static_cast<std::size_t>(mode - 2);
          if (listed[e] == 1 && avail[e] == 1) mark = lines[e] + 1;
        }
        if (mark > 0 && mark <= list->lineCount) {
          list->lines[static_cast<std::size_t>(mark - 1)].selected = 1;
          list->selectedCount = 1;
          if (!driveCancelled) sel.markFound = 1;
        }
      }
      driveCancelled = false;

      // The title with the current folder under it.
      std::string title = IsGivenText(sel.title) ? sel.title
                                           : Format("PLEASE SELECT %s %sFOLDER", article.c_str(), upperNounPrefix.c_str());
      if (!titlePrefix.empty())
        title = titlePrefix.size() + title.size() < 80 ? titlePrefix + title : titlePrefix + "\n" + title;
      header.title = title + "\n" + FormatCurrentFolderLine(ctx, sel.role == 2 ? 1 : 0, currentFolder.c_str());

      // The key loop.
      list->key = 0;
      while (pass == Pass::kList) {
        if (list->key == 0) {
          r = RunListScreen(ctx, list, header, nullptr, {.acceptEmpty = 1}, nullptr);
          if (!r.ok()) {
            st = 2;
            pass = Pass::kFailed;
            break;
          }
        }
        const char key = list->key;
        const int row = list->item;
        list->key = 0;
        int cursor = 0;
        for (int n = 1; n <= list->lineCount; ++n)
          if (list->lines[static_cast<std::size_t>(n - 1)].selected == 1) cursor = n;
        int entryOfCursor = -1;
        for (int k = 0; k < kFolderEntryKinds; ++k)
          if (cursor > 0 && listed[static_cast<std::size_t>(k)] == 1 && avail[static_cast<std::size_t>(k)] == 1 &&
              lines[static_cast<std::size_t>(k)] == cursor - 1)
            entryOfCursor = k;
        const LocationRecord* cursorLocation =
            cursor > 0 ? &(*list->source.locations)[static_cast<std::size_t>(cursor - 1)] : nullptr;

        // What the key asks for: an entry's action, taking a folder, or a
        // move to a folder.
        int action = -1; // entry number
        std::string chosen;
        bool take = false;
        bool openSubfolder = false;
        if (key == 'Z') {
          if (sel.confirmCancel != 0) {
            const std::string question =
                IsGivenText(sel.cancelQuestion) ? sel.cancelQuestion
                                          : std::string("Are you sure you want to cancel the selection process ?");
            if (AskOnTemporaryScreen(ctx, list, depth,
                                     {question, "Press [Y]es to cancel or any other key to continue."}, titlePrefix,
                                     true) != 'D')
              continue;
          }
          pass = Pass::kCancelled;
          st = 0;
          break;
        }
        if (key == 'D') {
          if (cursor == 0) {
            take = true;
            chosen = currentFolder;
          } else if (entryOfCursor >= 0) {
            action = entryOfCursor;
          } else if (cursor > specialListed) {
            openSubfolder = true;
            chosen = cursorLocation->fullPath;
          }
        } else {
          LegendSlot slot;
          char letter = key;
          int position = 0;
          if (GetLegendSlot(1, header, row, &position, &letter, slot) != 1) continue;
          const char slotKey = static_cast<char>(std::toupper(static_cast<unsigned char>(slot.key)));
          for (int k = 0; k < kFolderEntryKinds; ++k)
            if (keys[static_cast<std::size_t>(k)] == slotKey) action = k;
          if (action < 0) {
            if (row == 0 && key == 'Y') {
              pass = Pass::kAgain;
            } else if (row == 1 && key == 'W') {
              viewMode = NextLegendPage(header, viewMode);
              SetScreenModeState(kFolderScreenType, viewMode);
              viewOnly = true;
              pass = Pass::kAgain;
            }
            continue;
          }
          if (action == kFolderEntryUse) {
            if (cursor == 0) {
              take = true;
              chosen = currentFolder;
            } else if (entryOfCursor == kFolderEntryDrive) {
              action = kFolderEntryDrive;
            } else {
              take = true;
              chosen = cursorLocation->fullPath;
            }
          } else if (!entryAvailable[static_cast<std::size_t>(action)] ||
                     entryLocation[static_cast<std::size_t>(action)] == nullptr) {
            continue; // a special entry whose folder is not there
          }
        }
        if (action == kFolderEntryUse && !take) {
          take = true;
          chosen = currentFolder;
        }

        if (take) {
          int conflict = 0, accepted = 0, conflictStatus = 1;
          list = CheckTempFolderConflict(ctx, list, depth, sel.name.c_str(), 1, imageType, chosen.c_str(), &conflict,
                                         &accepted, &r, &conflictStatus);
          if (conflictStatus != 1) {
            shown = true;
            st = 2;
            pass = Pass::kFailed;
            break;
          }
          if (conflict == 1 && accepted == 0) continue;
          if (sel.checkUsable != 0) {
            int unusable = 0, usableStatus = 1;
            list = CheckFolderUsable(ctx, list, depth, imageType, sel.samplerType, 1, chosen, sel.name.c_str(),
                                     sel.nounPrefix.c_str(), &unusable, &usableStatus);
            if (usableStatus != 1 || unusable == 1) continue;
          }
          currentFolder = target = FolderWithBackslash(chosen);
          sel.changed = CompareNamesNoCase(ctx, currentFolder, CompleteHostPath(ctx, FolderWithBackslash(sel.originalFolder))) != 0 ? 1 : 0;
          pass = Pass::kTaken;
          break;
        }

        if (action == kFolderEntryDrive) {
          const std::unique_ptr<DriveSelection> owned = NewDriveSelection(ctx);
          DriveSelection* drive = owned.get();
          InitDriveSelection(ctx, imageType, drive);
          int found = 0;
          const char letter = GetPathDriveLetter(ctx, 1, currentFolder, &found);
          drive->devicePath = Format("\\\\.\\%c:", found != 0 && letter != 0 ? letter : 'C');
          drive->samplerType = sel.samplerType;
          drive->role = sel.role;
          drive->name = sel.name;
          drive->nounPrefix = sel.nounPrefix;
          drive->confirmCancel = sel.confirmCancel;
          drive->warnUnavailable = sel.warnUnavailable;
          drive->writeAccess = sel.checkUsable;
          drive->diskRequired = 1;
          drive->nameByImageType = 1;
          drive->rememberDrive = 0;
          drive->title.clear();
          drive->checkTitle.clear();
          drive->inUseCheck = 0;
          drive->expectedContent = -2;
          drive->allowRelatedType = 0;
          sel.driveChanged = 1;
          int driveStatus = 0;
          ResultRecord driveResult;
          list = SelectDrive(ctx, list, depth, drive, level, &driveResult, &driveStatus);
          if (driveStatus == 1) {
            driveChosen = true;
            const char chosenLetter = plat::RawDriveLetter(drive->chosenDevicePath);
            if (chosenLetter != 0 && chosenLetter != letter) {
              target = Format("%c:\\", chosenLetter);
              history.Replace(ctx, target);
            }
            moved = true;
            previousDisplayed = currentFolder;
          } else if (driveStatus == 0) {
            driveCancelled = true;
          } else {
            r = driveResult;
            shown = true;
            st = 2;
            pass = Pass::kFailed;
            break;
          }
          pass = Pass::kAgain;
          break;
        }

        // A move.
        if (openSubfolder) {
          target = chosen;
          if (CompareNamesNoCase(ctx, target, previousFolder) == 0)
            history.GoBack(ctx, target);
          else
            history.Replace(ctx, target);
        } else if (action >= 0) {
          target = FolderWithBackslash(entryLocation[static_cast<std::size_t>(action)]->fullPath);
          switch (action) {
          case kFolderEntryParent:
          case kFolderEntryRoot:
            if (CompareNamesNoCase(ctx, target, currentFolder) != 0) history.AddAfter(ctx, target);
            break;
          case kFolderEntryDefault:
          case kFolderEntryOriginal: {
            int which = 0;
            if (CompareNames(ctx, target.c_str(), currentFolder.c_str(), 0, 1, -1, &which) != 0)
              history.Replace(ctx, target);
            else if (which == 1)
              history.AddAfter(ctx, target);
            else
              history.GoBack(ctx, target);
            break;
          }
          case kFolderEntryPrevious: history.GoBack(ctx, previousFolder); break;
          default: break;
          }
        } else {
          continue;
        }
        previousDisplayed = currentFolder;
        moved = true;
        pass = Pass::kAgain;
      }
    }
    if (!viewOnly && list != nullptr) {
      current = PopEventObject(ctx, list, depth);
      list = nullptr;
    }
    if (pass == Pass::kFailed) break;
  }
  if (list != nullptr) current = PopEventObject(ctx, list, depth);

  if (st == 1) {
    if (!driveChosen) sel.driveChanged = 0;
    if (sel.driveChanged == 1) sel.changed = 1;
    sel.chosenFolder = FolderWithBackslash(currentFolder);
    if (sel.changed == 1 && sel.remember == 1) SetTypeFolder(ctx, imageType, 1, sel.chosenFolder.c_str());
  }
  history.Free(ctx);
  return finish(current);
}

} // namespace qorv
