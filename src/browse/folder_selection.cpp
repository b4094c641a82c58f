/*
 * Lets the user walk through host folders on a list screen and writes the folder taken into the
 * request. SelectFolder builds one FolderSelectionRun, whose Run prepares the texts and legend
 * keys, loops over passes and stores the outcome. A pass checks target_, makes it currentFolder_,
 * lists it and handles keys until pass_ leaves kList. The key handlers list nothing themselves:
 * they set target_, history_ and pass_, and the next pass does the work. st_ carries the outcome
 * (1 taken, 0 left, 2 failed) and r_ the result record that goes with it.
 */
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
#include "screen/event_types.h"
#include "screen/list_screen.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

constexpr int kFolderScreenType = kScreenFolderOverview;
// The legend keys of the special entries 0..6.
constexpr FolderEntryKeys kEntryKeys{'U', 'D', 'T', '<', '>', 'F', 'O'};


// The history of visited folders with the position of the current one.
class History {
public:
  bool empty() const { return nodes_.empty(); }
  // Current and Previous index nodes_ directly, so the history must not be empty; KeepHistory
  // tests empty() or refills the history before it calls them.
  const std::string& Current() const { return nodes_[current_].location.fullPath; }
  // The folder of the node before the current one, or the current one's.
  const std::string& Previous() const { return nodes_[current_ > 0 ? current_ - 1 : current_].location.fullPath; }
  // The folder must not refer to a string inside nodes_, because the nodes are destroyed before
  // Add reads it.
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
    // The index runs from current_ down to 0, so the current node itself can match. With [A, B, C]
    // and folder A the loop compares C, B and A, then cuts the list to [A]. An empty history
    // starts at 0, skips the loop and falls through to Replace.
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
  // Index of the current node, meaningful only while nodes_ has one. Free leaves it untouched; Add
  // sets it again.
  std::size_t current_ = 0;
};

// State of a pass: kList keeps reading keys, kAgain asks RunPasses for another pass, and the other
// three end the loop.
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

// Overwrites the whole record, texts included, so a caller has to set its own name, title or flags
// after this call. A null selection is left alone.
void InitFolderSelection(CallContext& ctx, ImageType imageType, FolderSelection* selection) {
  if (selection == nullptr) return;
  *selection = *NewFolderSelection(ctx);
  selection->imageType = imageType;
  selection->originalFolder = GetTypeFolder(ctx, imageType);
  selection->markOnEntry = 1;
  selection->markMode = 2;
}

// The copy includes the result fields of an earlier run; a null selection gives a null copy.
std::unique_ptr<FolderSelection> CopyFolderSelection(CallContext&, const FolderSelection* selection) {
  return selection != nullptr ? std::make_unique<FolderSelection>(*selection) : nullptr;
}

namespace {

// What a key asks for: taking a folder, an entry's action, or opening a subfolder.
struct KeyChoice {
  bool ignored = false;
  // Stays -1 without an entry. It can still hold the Use entry's number while take is set, which
  // is why HandleNextKey tests take first.
  int action = -1; // entry number
  bool take = false;
  bool openSubfolder = false;
  std::string chosen;
};

// One call of the folder selection: each pass lists the folder the user is
// in and reads keys until a folder is taken, the user leaves, or a key moves
// to another folder (or only changes the view).
class FolderSelectionRun {
public:
  // The selection is dereferenced here and must not be null. The run keeps a reference, so results
  // are written straight into the caller's record.
  FolderSelectionRun(CallContext& ctx, int* depth, FolderSelection* selection, int progressLevelBase)
      : ctx_(ctx), depth_(depth), sel_(*selection), level_(progressLevelBase + 1) {}

  EventObject* Run(EventObject* current, ResultRecord* result, int* status) {
    current_ = current;
    sel_.changed = sel_.driveChanged = sel_.markFound = 0;
    // A run that is cancelled or fails therefore leaves the original folder as the chosen one.
    sel_.chosenFolder = sel_.originalFolder;
    // Only the run's own copy of the type is normalised; the request keeps the alias it came with.
    imageType_ = sel_.imageType == kImageTypeWavAlias ? kImageTypeWav : sel_.imageType;
    if (Prepare()) {
      RunPasses();
      if (st_ == 1) HandOverFolder();
    }
    history_.Free(ctx_);
    return Finish(result, status);
  }

private:
  // A failure that a called check has already displayed (shown_) is not displayed again, unless
  // its severity is 'F'. The key is cleared last, so that it is cleared on the screen really
  // returned, which may come from ShowResultScreen.
  EventObject* Finish(ResultRecord* result, int* status) {
    EventObject* screen = current_;
    if (st_ == 2 && (!shown_ || r_.severity == 'F')) screen = ShowResultScreen(ctx_, r_, screen, 0, depth_);
    if (result != nullptr) *result = r_;
    if (status != nullptr) *status = st_;
    if (st_ != 1 && screen != nullptr) screen->key = 0;
    return screen;
  }

  // Returns false so that Prepare can record the failure and stop in one statement.
  bool Fail(const ResultRecord& failure) {
    r_ = failure;
    st_ = 2;
    return false;
  }

  // The texts and the header of the request; disks in sampler formats have
  // no folders.
  bool Prepare() {
    int kind = 0;
    std::string noun;
    r_ = GetImageTypeObjectKind(ctx_, imageType_, kind);
    if (r_.ok()) r_ = DescribeFolderNoun(ctx_, imageType_, sel_.samplerType, noun);
    if (!r_.ok()) return Fail(r_);
    if (imageType_ >= 0 && imageType_ < static_cast<int>(kDefaultDeviceCount))
      device_ = FolderPrefs().defaultDevices[static_cast<std::size_t>(imageType_)];
    else
      InitDeviceRecord(ctx_, kImageTypeNone, &device_);
    // The name is cut to 52 characters, so with " - " the prefix has at most 55. ComposeTitle
    // relies on it being empty when no name is given.
    titlePrefix_ = IsGivenText(sel_.name) ? UpperCaseCopy(sel_.name.substr(0, 52)) + " - " : std::string();
    nounPrefix_ = IsGivenText(sel_.nounPrefix) ? sel_.nounPrefix.substr(0, 19) + " " : std::string();
    if (nounPrefix_.empty() && sel_.role == 1) nounPrefix_ = "target ";
    upperNounPrefix_ = UpperCaseCopy(nounPrefix_);
    article_ = UpperCaseCopy(nounPrefix_.empty() ? std::string("a") : GetIndefiniteArticle(ctx_, nounPrefix_, 0));

    InitScreenHeader(ctx_, header_);
    // The stored mode is forced into 0..2, the range that EntryFlags distinguishes.
    viewMode_ = std::clamp(GetScreenModeState(kFolderScreenType), 0, 2);
    r_ = DescribeEventType(ctx_, nullptr, kFolderScreenType, {.form = 1, .samplerCaseMode = 1}, {.header = &header_});
    if (!r_.ok())
      return Fail(MakeResult(1660, 'F',
                             Format("Event object type %d not supported by the QORV screen engine. QORV can not "
                                    "continue.",
                                    kFolderScreenType)));
    // Object kinds 3 and 4 end the run after a notice with status 0, the same as a cancelled
    // selection, and no folder is listed.
    if (kind == 3 || kind == 4) {
      AskOnTemporaryScreen(ctx_, current_, depth_,
                           {"It's not possible to change or select folders", Format("on %ss.", noun.c_str()),
                            "Folders are only supported on Windows compatible disks.", "Press any key to continue..."},
                           titlePrefix_, false);
      st_ = 0;
      return false;
    }
    // Which entries the legend carries.
    for (int k = 0; k < kFolderEntryKinds; ++k) {
      // An entry whose letter the legend lacks gets '-'. EntryFlags and CollectEntryLocations both
      // test for this mark, so such an entry is neither listed nor looked up.
      const char key = kEntryKeys[static_cast<std::size_t>(k)];
      keys_[static_cast<std::size_t>(k)] = FindLegendKey(header_, key, nullptr, nullptr, nullptr) == 1 ? key : '-';
    }
    // The path is completed before the first pass, since the history and the comparisons work on
    // the text of the folder.
    currentFolder_ = CompleteHostPath(ctx_, FolderWithBackslash(sel_.originalFolder));
    target_ = currentFolder_;
    return true;
  }

  void RunPasses() {
    pass_ = Pass::kAgain;
    while (pass_ == Pass::kAgain) {
      RunPass();
      // A change of the view keeps the list screen for the next pass.
      if (!viewOnly_ && list_ != nullptr) {
        // Popping returns the screen that is current again. list_ is cleared with it so that the
        // same screen is not popped a second time after the loop.
        current_ = PopEventObject(ctx_, list_, depth_);
        list_ = nullptr;
      }
      if (pass_ == Pass::kFailed) break;
    }
    // Reached with a list when a pass that only changed the view failed before ListFolders:
    // viewOnly_ was still set then, so the loop kept the screen.
    if (list_ != nullptr) current_ = PopEventObject(ctx_, list_, depth_);
  }

  void RunPass() {
    pass_ = Pass::kList;
    if (!viewOnly_) {
      BeginProgressLevel(ctx_, Format("%sFINDING %sFOLDERS", titlePrefix_.c_str(), upperNounPrefix_.c_str()),
                         "QORV is looking for subfolders", "This can take a while...", 1, level_);
      ShowProgressLevel(ctx_, level_);
    }
    // The order matters: the folder must be settled before the history is matched to it, and the
    // history gives the previous folder that both the listing and the entry lookup need.
    if (!EnsureTargetAvailable()) return;
    KeepHistory();
    if (!ListFolders() || !CollectEntryLocations()) return;
    PlaceCursor();
    ComposeTitle();
    // A zero key makes the first HandleNextKey show the screen instead of acting on a key left in
    // it.
    list_->key = 0;
    while (pass_ == Pass::kList) HandleNextKey();
  }

  // The folder to list, or the one that stands in for it when it is gone.
  bool EnsureTargetAvailable() {
    int replaced = 0;
    std::string available;
    int ensureStatus = 1;
    current_ = EnsureFolderAvailable(ctx_, current_, depth_,
                                     {.showFlag = sel_.warnFallback,
                                      .forNow = 1,
                                      .name = sel_.name.c_str(),
                                      .imageType = imageType_,
                                      .samplerType = sel_.samplerType,
                                      .folder = target_,
                                      .previousFolder = moved_ ? previousDisplayed_.c_str() : nullptr},
                                     {.changed = &replaced,
                                      .folder = &available,
                                      .result = &r_,
                                      .status = &ensureStatus});
    if (ensureStatus != 1) {
      shown_ = true;
      st_ = 2;
      pass_ = Pass::kFailed;
      return false;
    }
    if (replaced == 1) target_ = FolderWithBackslash(available);
    currentFolder_ = target_;
    moved_ = false;
    return true;
  }

  // The history follows the listed folder; Previous is the folder before it.
  void KeepHistory() {
    // The key handlers have already put their target into the history. A mismatch means that
    // another folder stood in for it, so the recorded way no longer leads here and the history
    // starts afresh.
    if (!history_.empty() && CompareNamesNoCase(ctx_, history_.Current(), currentFolder_) != 0) history_.Free(ctx_);
    if (history_.empty()) history_.Replace(ctx_, currentFolder_);
    // This has to be a copy: it is later handed to GoBack, which may clear the nodes before it
    // stores the folder.
    previousFolder_ = history_.Previous();
  }

  // The special entries that the view mode shows.
  FolderKindArray EntryFlags() const {
    FolderKindArray flags{};
    for (int k = 0; k < kFolderEntryKinds; ++k) {
      int flag = 0;
      // Mode 0 shows Use and the entries up to Parent, mode 1 shows every entry of the legend, and
      // mode 2 shows Use alone, with flag 2 instead of 1.
      if (k == kFolderEntryUse) flag = viewMode_ == 2 ? 2 : 1;
      else if (k <= kFolderEntryParent) flag = viewMode_ <= 1 ? 1 : 0;
      else flag = viewMode_ == 1 ? 1 : 0;
      flags[static_cast<std::size_t>(k)] = keys_[static_cast<std::size_t>(k)] != '-' ? flag : 0;
    }
    return flags;
  }

  // The special entries and the subfolders on the list screen; a change of
  // the view lists them again on the same screen. No subfolder is no failure.
  bool ListFolders() {
    // A view change reuses the screen, its device and its locations, and tells BuildFolderList
    // through listedNow how many special lines the old view had.
    if (!viewOnly_) {
      list_ = PushEventObject(ctx_, current_, depth_, kFolderScreenType);
      list_->source.device.Set(device_);
      list_->source.locations.Set(LocationList());
    }
    lines_ = avail_ = listed_ = FolderKindArray{};
    r_ = BuildFolderList(ctx_, list_, depth_,
                         {.keep = viewOnly_ ? 1 : 0,
                          .imageType = imageType_,
                          .listedNow = specialListed_,
                          .flags = EntryFlags(),
                          .keys = keys_,
                          .nounPrefix = nounPrefix_.c_str(),
                          .titlePrefix = titlePrefix_.c_str(),
                          .displayed = currentFolder_,
                          .previous = previousFolder_.c_str(),
                          .warn = sel_.warnUnavailable,
                          .progressAmount = 1000,
                          .progressFlag = viewOnly_ ? 0 : 1,
                          .progressLevel = level_},
                         {.lineNumbers = &lines_, .available = &avail_, .listed = &listed_});
    // Cleared only after the call above has read it, and before the failure test, so that
    // RunPasses removes the screen if listing failed.
    viewOnly_ = false;
    if (!r_.ok() && r_.code != 1662 && r_.code != 1666) {
      st_ = 2;
      pass_ = Pass::kFailed;
      return false;
    }
    // Drops the tolerated codes 1662 and 1666, which would otherwise remain in r_ as the result of
    // the run.
    r_ = InitResultRecord();
    specialListed_ = 0;
    for (int k = 0; k < kFolderEntryKinds; ++k) specialListed_ += listed_[static_cast<std::size_t>(k)];
    return true;
  }

  // The folders of all seven entries, for the legend keys.
  bool CollectEntryLocations() {
    // Independent of the view mode on purpose of the legend: an entry that the present view hides
    // can still be reached by its key.
    FolderKindArray wantAll{};
    for (int k = 0; k < kFolderEntryKinds; ++k)
      wantAll[static_cast<std::size_t>(k)] = keys_[static_cast<std::size_t>(k)] != '-' ? 1 : 0;
    entries_.clear();
    entrySlots_ = entryExists_ = entryMade_ = FolderKindArray{};
    int entryCount = 0;
    r_ = CollectFolderEntries(ctx_,
                              {.wanted = &wantAll, .folder = currentFolder_.c_str(),
                               .previousFolder = previousFolder_.c_str(), .device = device_, .imageType = imageType_},
                              &entries_, nullptr, &entryCount, &entrySlots_, &entryExists_, &entryMade_);
    if (!r_.ok()) {
      st_ = 2;
      pass_ = Pass::kFailed;
      return false;
    }
    return true;
  }

  // The pointer goes into entries_ and is valid until the next pass collects them again. Null
  // means that the entry was not made or its slot is out of range.
  const LocationRecord* EntryLocation(int k) const {
    const auto i = static_cast<std::size_t>(k);
    const int slot = entrySlots_[i];
    return entryMade_[i] == 1 && slot >= 0 && slot < static_cast<int>(entries_.size())
               ? &entries_[static_cast<std::size_t>(slot)]
               : nullptr;
  }

  bool EntryAvailable(int k) const {
    const auto i = static_cast<std::size_t>(k);
    return entryMade_[i] == 1 && entryExists_[i] == 1;
  }

  // The cursor goes where the request marks it, or back onto the drive entry
  // after a drive change the user cancelled.
  void PlaceCursor() {
    // Without a mark request the selection stays as the listing left it, except after a cancelled
    // drive change.
    if (sel_.markOnEntry == 0 && !driveCancelled_) return;
    const int mode = driveCancelled_ ? 3 : sel_.markMode;
    // Earlier selections are removed even if no line is found for the mark; the screen then has no
    // cursor, and Enter takes the current folder.
    for (ScreenLine& line : list_->lines) line.selected = 0;
    list_->selectedCount = 0;
    const int mark = MarkedLine(mode);
    if (mark > 0 && mark <= list_->lineCount) {
      list_->lines[static_cast<std::size_t>(mark - 1)].selected = 1;
      list_->selectedCount = 1;
      if (!driveCancelled_) sel_.markFound = 1;
    }
    driveCancelled_ = false;
  }

  // The line of the mark mode: 0 the marked name, 1 the first subfolder,
  // 2 to 8 the special entries; 0 none.
  int MarkedLine(int mode) const {
    if (mode == 0) {
      for (int n = 1; n <= list_->lineCount; ++n) {
        // The drive entry's line is passed over, so a marked name cannot put the cursor on it.
        if (lines_[kFolderEntryDrive] == n - 1 && listed_[kFolderEntryDrive] == 1) continue;
        if (CompareNamesNoCase(ctx_, (*list_->source.locations)[static_cast<std::size_t>(n - 1)].fullPath,
                               FolderWithBackslash(sel_.markName)) == 0)
          return n;
      }
      return 0;
    }
    // With 3 special entries and 10 lines the result is 4; with 3 lines in total there is no
    // subfolder and it is 0.
    if (mode == 1) return specialListed_ < list_->lineCount ? specialListed_ + 1 : 0;
    if (mode >= 2 && mode <= 8) {
      const auto e = static_cast<std::size_t>(mode - 2);
      if (listed_[e] == 1 && avail_[e] == 1) return lines_[e] + 1;
    }
    return 0;
  }

  // The title with the current folder under it.
  void ComposeTitle() {
    // Without a title, role or noun prefix this gives "PLEASE SELECT A FOLDER". The name prefix
    // shares the line only while both together stay below 80 characters: 30 and 49 fit, 30 and 50
    // are split.
    std::string title = IsGivenText(sel_.title)
                            ? sel_.title
                            : Format("PLEASE SELECT %s %sFOLDER", article_.c_str(), upperNounPrefix_.c_str());
    if (!titlePrefix_.empty())
      title = titlePrefix_.size() + title.size() < 80 ? titlePrefix_ + title : titlePrefix_ + "\n" + title;
    header_.title = title + "\n" + FormatCurrentFolderLine(ctx_, sel_.role == 2 ? 1 : 0, currentFolder_.c_str());
  }

  // One key of the list screen (a key left by a check is taken without
  // showing the screen again).
  void HandleNextKey() {
    if (list_->key == 0) {
      r_ = RunListScreen(ctx_, list_, header_, nullptr, {.acceptEmpty = 1}, nullptr);
      if (!r_.ok()) {
        st_ = 2;
        pass_ = Pass::kFailed;
        return;
      }
    }
    const char key = list_->key;
    const int row = list_->item;
    // Cleared before the key is handled, so that a handler that returns without moving on leads
    // back to the screen, while a key that a check puts there afterwards is kept.
    list_->key = 0;
    if (key == 'Z') {
      LeaveWhenConfirmed();
      return;
    }
    const KeyChoice choice = key == 'D' ? ChoiceOfEnter() : ChoiceOfLegendKey(key, row);
    if (choice.ignored) return;
    if (choice.take)
      TakeFolder(choice.chosen);
    else if (choice.action == kFolderEntryDrive)
      ChangeDrive();
    else if (choice.openSubfolder)
      OpenSubfolder(choice.chosen);
    else if (choice.action >= 0)
      GoToEntry(choice.action);
  }

  // Lines count from 1 and 0 means that none is selected. If several were selected, the last one
  // would count.
  int CursorLine() const {
    int cursor = 0;
    for (int n = 1; n <= list_->lineCount; ++n)
      if (list_->lines[static_cast<std::size_t>(n - 1)].selected == 1) cursor = n;
    return cursor;
  }

  // The special entry on the cursor's line, or -1.
  int EntryOfLine(int cursor) const {
    int entry = -1;
    for (int k = 0; k < kFolderEntryKinds; ++k) {
      const auto i = static_cast<std::size_t>(k);
      if (cursor > 0 && listed_[i] == 1 && avail_[i] == 1 && lines_[i] == cursor - 1) entry = k;
    }
    return entry;
  }

  // The cursor must be a line number from 1 upwards; 0 would index before the first location.
  const std::string& FolderOfLine(int cursor) const {
    return (*list_->source.locations)[static_cast<std::size_t>(cursor - 1)].fullPath;
  }

  void LeaveWhenConfirmed() {
    if (sel_.confirmCancel != 0) {
      const std::string question = IsGivenText(sel_.cancelQuestion)
                                       ? sel_.cancelQuestion
                                       : std::string("Are you sure you want to cancel the selection process ?");
      // The confirming key arrives as 'D', the same code as Enter on the list. Another answer
      // leaves pass_ at kList, so the list is shown again.
      if (AskOnTemporaryScreen(ctx_, list_, depth_, {question, "Press [Y]es to cancel or any other key to continue."},
                               titlePrefix_, true) != 'D')
        return;
    }
    pass_ = Pass::kCancelled;
    st_ = 0;
  }

  // Enter takes the current folder without a marked line, runs the marked
  // special entry, or opens the marked subfolder.
  KeyChoice ChoiceOfEnter() const {
    KeyChoice c;
    const int cursor = CursorLine();
    // A cursor on a special line whose entry is not available matches no branch below. The choice
    // then stays empty, and HandleNextKey does nothing with it.
    const int entry = EntryOfLine(cursor);
    if (cursor == 0) {
      c.take = true;
      c.chosen = currentFolder_;
    } else if (entry >= 0) {
      c.action = entry;
    } else if (cursor > specialListed_) {
      c.openSubfolder = true;
      c.chosen = FolderOfLine(cursor);
    }
    TakeTheUseEntry(&c);
    return c;
  }

  // A legend key runs its entry; Use takes the folder of the marked line.
  // The two keys without an entry list again, the second in the next view.
  KeyChoice ChoiceOfLegendKey(char key, int row) {
    KeyChoice c;
    // Assumed until a usable choice is found. The relisting keys return with it still set, which
    // does no harm to them: pass_ is already kAgain and ends the key loop.
    c.ignored = true;
    LegendSlot slot;
    char letter = key;
    int position = 0;
    if (GetLegendSlot(1, header_, row, &position, &letter, slot) != 1) return c;
    const char slotKey = static_cast<char>(std::toupper(static_cast<unsigned char>(slot.key)));
    for (int k = 0; k < kFolderEntryKinds; ++k)
      if (keys_[static_cast<std::size_t>(k)] == slotKey) c.action = k;
    if (c.action < 0) {
      if (row == 0 && key == 'Y') {
        pass_ = Pass::kAgain;
      } else if (row == 1 && key == 'W') {
        viewMode_ = NextLegendPage(header_, viewMode_);
        SetScreenModeState(kFolderScreenType, viewMode_);
        // Tells the next pass to keep the list screen and skip the progress display. The other
        // relisting key leaves this unset and so gets a new screen.
        viewOnly_ = true;
        pass_ = Pass::kAgain;
      }
      return c;
    }
    if (c.action == kFolderEntryUse) {
      // Use follows the cursor: no line means the current folder, the drive entry means a drive
      // change, and another line means the folder of that line, even a subfolder that was not
      // opened.
      const int cursor = CursorLine();
      if (cursor == 0) {
        c.take = true;
        c.chosen = currentFolder_;
      } else if (EntryOfLine(cursor) == kFolderEntryDrive) {
        c.action = kFolderEntryDrive;
      } else {
        c.take = true;
        c.chosen = FolderOfLine(cursor);
      }
    } else if (!EntryAvailable(c.action) || EntryLocation(c.action) == nullptr) {
      return c; // a special entry whose folder is not there
    }
    // Reached with a folder to take, a drive change, or an entry whose location was checked, which
    // GoToEntry dereferences.
    c.ignored = false;
    TakeTheUseEntry(&c);
    return c;
  }

  // The Use entry takes the current folder.
  void TakeTheUseEntry(KeyChoice* c) const {
    if (c->action == kFolderEntryUse && !c->take) {
      c->take = true;
      c->chosen = currentFolder_;
    }
  }

  // A folder is taken once it is no temporary folder of the program (or
  // the user accepts that) and, when asked for, is usable.
  void TakeFolder(const std::string& chosen) {
    int conflict = 0, accepted = 0, conflictStatus = 1;
    // The checks may return another screen or leave a key in it, so list_ has to take over what
    // they return.
    list_ = CheckTempFolderConflict(ctx_, list_, depth_, sel_.name.c_str(), 1, imageType_, chosen.c_str(),
                                    {&conflict, &accepted, &r_, &conflictStatus});
    if (conflictStatus != 1) {
      shown_ = true;
      st_ = 2;
      pass_ = Pass::kFailed;
      return;
    }
    // The user declined the folder. pass_ remains kList, and another one can be chosen from the
    // same list.
    if (conflict == 1 && accepted == 0) return;
    if (sel_.checkUsable != 0) {
      int unusable = 0, usableStatus = 1;
      list_ = CheckFolderUsable(ctx_, list_, depth_, imageType_, 1, chosen, sel_.name.c_str(), sel_.nounPrefix.c_str(),
                                &unusable, &usableStatus);
      // Unlike the check before it, a failed usability check does not end the run; it is treated
      // like an unusable folder and the list goes on.
      if (usableStatus != 1 || unusable == 1) return;
    }
    currentFolder_ = target_ = FolderWithBackslash(chosen);
    // The original is completed the same way as in Prepare, so that taking the starting folder
    // again counts as unchanged.
    const std::string original = CompleteHostPath(ctx_, FolderWithBackslash(sel_.originalFolder));
    sel_.changed = CompareNamesNoCase(ctx_, currentFolder_, original) != 0 ? 1 : 0;
    pass_ = Pass::kTaken;
  }

  // The drive selection for the image type; a chosen drive is listed from
  // its root.
  void ChangeDrive() {
    const std::unique_ptr<DriveSelection> drive = NewDriveSelection(ctx_);
    InitDriveSelection(ctx_, imageType_, drive.get());
    int found = 0;
    // The selection starts on the drive of the listed folder, or on C: when the path yields no
    // letter.
    const char letter = GetPathDriveLetter(ctx_, 1, currentFolder_, &found);
    drive->devicePath = Format("\\\\.\\%c:", found != 0 && letter != 0 ? letter : 'C');
    drive->samplerType = sel_.samplerType;
    drive->role = sel_.role;
    drive->name = sel_.name;
    drive->nounPrefix = sel_.nounPrefix;
    drive->confirmCancel = sel_.confirmCancel;
    drive->warnUnavailable = sel_.warnUnavailable;
    drive->writeAccess = sel_.checkUsable;
    drive->diskRequired = 1;
    drive->nameByImageType = 1;
    drive->rememberDrive = 0;
    drive->title.clear();
    drive->checkTitle.clear();
    drive->inUseCheck = 0;
    drive->expectedContent = -2;
    drive->allowRelatedType = 0;
    // Set before the outcome is known; HandOverFolder takes it back if no drive was confirmed
    // during the run.
    sel_.driveChanged = 1;
    int driveStatus = 0;
    ResultRecord driveResult;
    list_ = SelectDrive(ctx_, list_, depth_, drive.get(), {.progressLevel = level_}, &driveResult, &driveStatus);
    if (driveStatus == 1) {
      driveChosen_ = true;
      const char chosenLetter = plat::RawDriveLetter(drive->chosenDevicePath);
      if (chosenLetter != 0 && chosenLetter != letter) {
        target_ = Format("%c:\\", chosenLetter);
        history_.Replace(ctx_, target_);
      }
      moved_ = true;
      previousDisplayed_ = currentFolder_;
    } else if (driveStatus == 0) {
      // The next pass lists the same folder, and PlaceCursor uses this flag once to return to the
      // drive entry.
      driveCancelled_ = true;
    } else {
      r_ = driveResult;
      shown_ = true;
      st_ = 2;
      pass_ = Pass::kFailed;
      return;
    }
    pass_ = Pass::kAgain;
  }

  void OpenSubfolder(const std::string& folder) {
    target_ = folder;
    if (CompareNamesNoCase(ctx_, target_, previousFolder_) == 0)
      history_.GoBack(ctx_, target_);
    else
      history_.Replace(ctx_, target_);
    MoveOn();
  }

  // A special entry's folder; the history records the way there.
  void GoToEntry(int action) {
    target_ = FolderWithBackslash(EntryLocation(action)->fullPath);
    switch (action) {
    case kFolderEntryParent:
    case kFolderEntryRoot:
      // At the root the target can be the current folder itself. Adding it again would make
      // Previous lead to the folder already shown.
      if (CompareNamesNoCase(ctx_, target_, currentFolder_) != 0) history_.AddAfter(ctx_, target_);
      break;
    case kFolderEntryDefault:
    case kFolderEntryOriginal: {
      int which = 0;
      if (CompareNames(ctx_, target_.c_str(), currentFolder_.c_str(), 0, 1, -1, &which) != 0)
        history_.Replace(ctx_, target_);
      else if (which == 1)
        history_.AddAfter(ctx_, target_);
      else
        history_.GoBack(ctx_, target_);
      break;
    }
    // Uses the text taken from the history, which GoBack can find there. With a single node it
    // finds the current one and changes nothing.
    case kFolderEntryPrevious: history_.GoBack(ctx_, previousFolder_); break;
    default: break;
    }
    MoveOn();
  }

  // Callers must have set target_ and the history first; currentFolder_ still names the folder
  // being left.
  void MoveOn() {
    previousDisplayed_ = currentFolder_;
    moved_ = true;
    pass_ = Pass::kAgain;
  }

  // The taken folder goes into the request and may become the image type's
  // working folder.
  void HandOverFolder() {
    // driveChosen_ lasts for the whole run, so a drive confirmed once still counts if a later
    // drive selection is cancelled.
    if (!driveChosen_) sel_.driveChanged = 0;
    if (sel_.driveChanged == 1) sel_.changed = 1;
    sel_.chosenFolder = FolderWithBackslash(currentFolder_);
    // Runs after driveChanged has been folded into changed, so a confirmed drive is also
    // remembered as the working folder.
    if (sel_.changed == 1 && sel_.remember == 1) SetTypeFolder(ctx_, imageType_, 1, sel_.chosenFolder.c_str());
  }

  CallContext& ctx_;
  int* depth_;
  FolderSelection& sel_;
  const int level_;
  EventObject* current_ = nullptr;
  ResultRecord r_ = InitResultRecord();
  // Starts as taken; leaving, a refusal or a failure overwrites it, and TakeFolder leaves it alone
  // on success.
  int st_ = 1;
  bool shown_ = false;

  ImageType imageType_{};
  DeviceRecord device_;
  std::string titlePrefix_, nounPrefix_, upperNounPrefix_, article_;
  ScreenHeader header_;
  int viewMode_ = 0;
  FolderEntryKeys keys_{};

  // Where the user is, and the way there.
  std::string currentFolder_;
  // The folder wanted next. It becomes currentFolder_ only after EnsureTargetAvailable has
  // accepted or replaced it.
  std::string target_;
  // The folder shown before the last move, offered as a fallback. It differs from previousFolder_,
  // which comes from the history and serves the Previous entry.
  std::string previousDisplayed_;
  std::string previousFolder_;
  History history_;
  bool moved_ = false;
  bool viewOnly_ = false;
  bool driveCancelled_ = false;
  bool driveChosen_ = false;

  // The pass.
  Pass pass_ = Pass::kAgain;
  EventObject* list_ = nullptr;
  int specialListed_ = 0;
  FolderKindArray lines_{}, avail_{}, listed_{};
  LocationList entries_;
  FolderKindArray entrySlots_{}, entryExists_{}, entryMade_{};
};

} // namespace

EventObject* SelectFolder(CallContext& ctx, EventObject* current, int* depth, FolderSelection* selection,
                          const ProgressPart& progress, ResultRecord* result, int* status) {
  return FolderSelectionRun(ctx, depth, selection, progress.progressLevel).Run(current, result, status);
}

} // namespace qorv
