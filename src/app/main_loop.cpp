#include "app/main_loop.h"

#include <memory>

#include "app/folder_check_keys.h"
#include "app/menu_texts.h"
#include "screen/event_types.h"
#include "screen/screen_descriptors.h"
#include "app/screen_flow.h"
#include "browse/working_folder_check.h"
#include "base/format.h"
#include "browse/drive_list.h"
#include "browse/drive_selection.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "screen/overview_return.h"
#include "prefs/folder_prefs.h"
#include "prefs/working_folders.h"
#include "media/partition.h"
#include "app/config_saving.h"
#include "prefs/config_image.h"
#include "prefs/preference_catalogue.h"
#include "screen/list_screen.h"
#include "screen/menu_reader.h"
#include "screen/temporary_screen.h"
#include "browse/overview_screen.h"
#include "screen/overview_request.h"

namespace qorv {
namespace {

bool IsMenuType(int type) { return type < 0 || (type >= 'a' && type <= 'z'); }

// A screen the user came back to after a pending overview or drive
// selection: whether it is one of the lists that the overview or selection
// shows (by its noun classes).
bool IsPendingList(ApplicationState& app, const EventObject& turn, std::initializer_list<int> classes) {
  int nounClass = -1, listFlag = 0, menuFlag = 0;
  const ResultRecord r = DescribeEventType(app.ctx, nullptr, turn.type, {},
                                           {.nounClass = &nounClass, .listFlag = &listFlag, .menuFlag = &menuFlag});
  if (!r.ok()) {
    app.running = 0;
    app.ShowResult(r);
    return false;
  }
  bool listed = false;
  for (const int c : classes) listed = listed || c == nounClass;
  return listed && listFlag == 1 && menuFlag == 0;
}

// A shown overview or selection ends when the user leaves its list with
// ESC, and runs again when the user comes back to the list otherwise.
void FollowShownRequest(ApplicationState& app, const EventObject& turn, int& state,
                        std::initializer_list<int> classes) {
  if (!IsPendingList(app, turn, classes)) return;
  state = turn.key == 'Z' ? kPendingNone : kPendingAgain;
}

// The requested file overview: the files of the image type on its overview
// screen, with the pressed key in it for the next turn.
void RunPendingFileOverview(ApplicationState& app) {
  OverviewRequest request;
  SetupFileOverviewRequest(app.ctx, app.fileOverview.imageType, &request);
  // The menus' contents flag asks for the item catalogue of what is listed
  // (the Akai files); the detail columns are the setup's and stay read.
  request.readItemCatalogue = app.fileOverview.contentsFlag;
  request.samplerType = app.fileOverview.samplerType;
  if (!app.fileOverview.title.empty()) request.title = app.fileOverview.title;
  request.screenType = app.fileOverview.screenOverride;
  int status = 0;
  app.current = RunOverviewScreen(app.ctx, app.current, &app.depth, &request, &app.ports[6], 0, {}, nullptr, &status);
  app.fileOverview.state = status == 1 ? kPendingShown : kPendingNone;
}

// The pending drive selection: after an operation on a drive that ended
// with outcome 0 or 2 the screens up to the drive list are left; otherwise
// the drive list of the image type is shown on the drive screen's place.
void RunPendingDriveSelection(ApplicationState& app, int inDriveMenu) {
  const int request = GetOverviewReturnRequest(app.ctx);
  if (request == 1 || request == 3 || request == 4 || request == 6) {
    app.current = PopThroughOverview(app.ctx, app.current, &app.depth);
    app.driveSelection.state = kPendingNone;
  } else if (inDriveMenu == 0) {
    FlowOutcome realigned = FlowOutcome::Done;
    if (app.driveSelection.state == kPendingAgain && app.current != nullptr)
      app.current =
          RealignDriveScreenLocation(app.ctx, app.current, &app.depth, app.current->type, nullptr, &realigned);
    const std::unique_ptr<DriveSelection> owned = NewDriveSelection(app.ctx);
    DriveSelection* selection = owned.get();
    InitDriveScreenSelection(app.ctx, app.driveSelection.imageType, selection);
    selection->samplerType = app.driveSelection.samplerType;
    // A type that two samplers share (the Emax floppy) is named by their
    // family, whichever of their menus asks.
    ImageTypeInfo info;
    int present = 0;
    int variant = kFirstFamilyVariant;
    if (GetImageTypeInfo(app.ctx, app.driveSelection.imageType, info, present).ok() && present == 1 &&
        info.SamplerTypeCount > 1)
      variant = info.FamilyVariant;
    std::string label;
    const ResultRecord labelled = GetImageTypeLabel(app.ctx, app.driveSelection.imageType, kLongName, kAsWritten,
                                                    kAllCapitals, kKeepPunctuation, kWithFamily, variant, label);
    if (labelled.ok()) {
      label = UpperCaseCopy(label);
      selection->title = Format("PLEASE SELECT %s %s DRIVE", GetIndefiniteArticle(app.ctx, label, 1).c_str(),
                                label.c_str());
    } else {
      selection->title = "PLEASE SELECT A SAMPLER DRIVE";
    }
    int status = 0;
    app.current = SelectDrive(app.ctx, app.current, &app.depth, selection, {}, nullptr, &status);
    app.driveSelection.state = status == 1 ? kPendingShown : kPendingNone;
  }
  SetOverviewReturnRequest(app.ctx, -1);
}

// Screens that are shown by the operations that push them or by their own
// handlers, never by the loop.
bool DrawnByTheirOwners(int type) {
  switch (type) {
  case kScreenAkaiFloppyDiskOverview: case kScreenUnloadSampleKeyMapOverview: case kScreenUploadSampleKeyMapOverview:
  case kScreenEmulatorISingleLowerUpperSoundOverview:
  case kScreenPresetSelectionForBankConstructionOverview:
  case kScreenKeySelectionForKeyAreaConstructionOverview:
    return true;
  default: return false;
  }
}

void DrawCurrentScreen(ApplicationState& app, const EventObject& turn) {
  ScreenHeader header;
  InitScreenHeader(app.ctx, header);
  const ResultRecord described = DescribeEventType(app.ctx, app.current, turn.type, {.form = 1, .samplerCaseMode = 1},
                                                   {.samplerName = &app.folderText, .header = &header});
  if (!described.ok()) {
    app.running = 0;
    app.ShowResult(described);
    return;
  }
  app.screenSamplerName = app.folderText;
  ResultRecord r = InitResultRecord();
  if (IsMenuType(turn.type)) {
    BuildMenuItems(app.ctx, app.current);
    r = ReadMenuOption(app.ctx, app.current, header.menuTitle);
  } else if (DrawnByTheirOwners(turn.type)) {
    return;
  } else if (turn.type == kScreenSp12MixOverview) {
    r = RunListScreen(app.ctx, app.current, header, nullptr, {.layout = 6}, nullptr);
  } else {
    r = RunDefaultListScreen(app.ctx, app.current, header);
  }
  if (!r.ok()) app.ShowResult(r);
}

// The working-folder check on a temporary screen of its own.
void CheckFoldersOfTheRun(ApplicationState& app) {
  int depth = 0;
  int status = 0;
  {
    TemporaryScreen temporary(app.ctx, &depth);
    temporary.Follow(CheckWorkingFolders(app.ctx, temporary.get(), &depth, 1, nullptr, &status));
  }
  if (status != 1) app.running = 0;
}

} // namespace

EventObject TakeTurnCopy(const EventObject* current) {
  EventObject copy;
  if (current == nullptr) return copy;
  copy.type = current->type;
  copy.key = current->key;
  copy.item = current->item;
  copy.selectedCount = current->selectedCount;
  copy.lineCount = current->lineCount;
  copy.savedKey = current->savedKey;
  copy.savedItem = current->savedItem;
  copy.state = current->state;
  copy.viewState = current->viewState;
  return copy;
}

bool IsFolderCheckDue(CallContext& ctx, int turn, const EventObject& turnCopy) {
  return turn % 30 == 0 || NeedsFolderCheck(ctx, turnCopy) == 1;
}

namespace {

bool RunOneTurn(ApplicationState& app) {
  if (app.running != 1) return false;
  if (app.current == nullptr) {
    app.running = 0;
    return false;
  }
  app.ctx.compressedMode = CompatibilityMode;
  InitScreenHeader(app.ctx, app.spareHeader);
  if (app.fileOverview.state == kPendingNone && app.driveSelection.state == kPendingNone)
    ResetProfileUsage(app.ctx);
  KeepCursorStyle(app.ctx, 0);
  EventObject turn = TakeTurnCopy(app.current);

  // Preferences: noticing another running copy, and saving after a change.
  // A failed check or write is shown by the store, not dropped.
  app.outcome = FlowOutcome::Done;
  app.saveState = kMaySave;
  int goOn = 1;
  KeepConfigFileSaved(app.ctx, CompatibilityMode, 0, app.turn, FolderPrefs().defaultDevices, app.ports, &goOn);
  app.ctx.compressedMode = CompatibilityMode;
  if (goOn == 0) {
    app.saveState = kLeaveUnsaved;
    app.running = 0;
    return false;
  }

  if (app.fileOverview.state == kPendingShown) {
    FollowShownRequest(app, turn, app.fileOverview.state, {kNounClassFile, kNounClassVolume});
  } else if (app.driveSelection.state == kPendingShown && app.fileOverview.state != kPendingRequested) {
    FollowShownRequest(app, turn, app.driveSelection.state,
                       {kNounClassDisk, kNounClassHardDisk, kNounClassDrive});
  }
  // A shown drive list whose menus the user is in.
  const int inDriveMenu = app.running == 1 && app.driveSelection.state == kPendingShown
                              ? AreMenusUpToOverview(app.ctx, app.current)
                              : 0;

  if (app.running == 1 &&
      (app.fileOverview.state == kPendingRequested || app.fileOverview.state == kPendingAgain)) {
    RunPendingFileOverview(app);
    turn = TakeTurnCopy(app.current);
  } else if (app.running == 1 && (app.driveSelection.state == kPendingRequested ||
                                  app.driveSelection.state == kPendingAgain || inDriveMenu == 1)) {
    RunPendingDriveSelection(app, inDriveMenu);
    turn = TakeTurnCopy(app.current);
  }

  if (app.running == 1 && app.current != nullptr && app.fileOverview.state != kPendingRequested &&
      app.driveSelection.state != kPendingRequested) {
    if (turn.key == 0) {
      DrawCurrentScreen(app, turn);
    } else if (turn.key == 'Z' && turn.type != kMainMenuType &&
               turn.type != kScreenPresetSelectionForBankConstructionOverview &&
               turn.type != kScreenKeySelectionForKeyAreaConstructionOverview) {
      app.Pop();
      turn = TakeTurnCopy(app.current);
    }
  }
  if (app.running != 1 || app.current == nullptr) {
    app.running = 0;
    return false;
  }

  if (IsFolderCheckDue(app.ctx, app.turn, turn)) {
    CheckFoldersOfTheRun(app);
    if (app.running != 1) return false;
  }

  DispatchTurn(app, turn);
  ++app.turn;
  return true;
}

} // namespace

bool RunTurn(ApplicationState& app) {
  EventObject* bottom = app.current;
  while (bottom != nullptr && bottom->parent != nullptr) bottom = bottom->parent;
  try {
    return RunOneTurn(app);
  } catch (...) {
    // A turn cut short may have popped the screen that current still names;
    // the top is found again from the bottom screen, which no turn pops.
    if (bottom != nullptr) {
      app.current = bottom;
      while (app.current->child != nullptr) app.current = app.current->child;
    }
    throw;
  }
}

void RunMainLoop(ApplicationState& app) {
  while (RunTurn(app)) {
  }
}

void RunExitSequence(ApplicationState& app) {
  if (app.saveState != kLeaveUnsaved) {
    app.saveState = kMaySave;
    int goOn = 1;
    KeepConfigFileSaved(app.ctx, CompatibilityMode, 1, app.turn, FolderPrefs().defaultDevices, app.ports, &goOn);
  }
  app.folderText.clear();
  if (app.log != nullptr) app.log->Close();
  app.ctx.logFile = nullptr;
  app.log.reset();
}

} // namespace qorv
