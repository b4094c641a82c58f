#include "app/program_entry.h"

#include "app/drive_map_warnings.h"
#include "app/main_loop.h"
#include "app/program_wiring.h"
#include "bank/parameter_value_labels.h"
#include "bank/sample_codec_tables.h"
#include "browse/folder_checks.h"
#include "browse/working_folder_check.h"
#include "catalogue/image_types.h"
#include "prefs/default_folders.h"
#include "base/format.h"
#include "catalogue/text_utils.h"
#include "prefs/working_folders.h"
#include "platform/base.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "platform/pending_files.h"
#include "prefs/config_image.h"
#include "prefs/folder_prefs.h"
#include "settings/preferences.h"
#include "prefs/reset_groups.h"
#include "prefs/run_environment.h"
#include "prefscreens/program_folder_move.h"
#include "screen/console_writer.h"
#include "screen/progress.h"
#include "screen/screen_print.h"
#include "screen/temporary_screen.h"

namespace qorv {
namespace {

constexpr plat::DWORD kErrorAlreadyExists = 183;
constexpr unsigned kFailCriticalErrors = 0x0001;

// One key; the second byte of an extended key goes with it.
void WaitForKey() {
  const int c = plat::ReadKeyByte();
  if (c == 0 || c == 0xE0) plat::ReadKeyByte();
}

// The checks of the start-up run on a temporary screen of their own.
template <class Check> int OnTemporaryScreen(ApplicationState& app, Check check) {
  int depth = 1;
  TemporaryScreen temporary(app.ctx, &depth);
  int status = 0;
  temporary.Follow(check(temporary.get(), &depth, &status));
  return status;
}

// Creates the six working folders below the program folder; false after the
// fatal message (the folders after the failing one are not tried).
bool CreateStartUpFolders(ApplicationState& app) {
  for (const StartUpFolder& folder : StartUpFolders()) {
    const std::string path = GetDefaultFolder(app.ctx, folder.id, app.folderText.c_str());
    if (plat::CreateDirectoryA(path, nullptr)) continue;
    const plat::DWORD error = plat::GetLastError();
    if (error == kErrorAlreadyExists) continue;
    plat::ConsoleWrite(Format("\nFATAL ERROR: QORV can not create the %s folder (errorcode %d)\n", folder.name,
                              static_cast<int>(error)));
    app.folderText.clear();
    WaitForKey();
    app.result = MakeResult(4990, 'F', Format("QORV can not create the %s folder (errorcode %d)", folder.name,
                                              static_cast<int>(error)));
    return false;
  }
  return true;
}

void OpenLogFile(ApplicationState& app) {
  app.folderText = GetTypeFolder(app.ctx, kImageTypeLog);
  app.log = plat::TextFile::Open(Format("%slog2qorv.txt", app.folderText.c_str()), false);
  if (app.log != nullptr) {
    app.ctx.logFile = app.log.get();
    return;
  }
  // Without a log the run cannot go on; it ends as a fatal end does.
  app.folderText.clear();
  plat::ConsoleWrite("\n  ERROR 0001: FATAL: Cannot open log file.\n");
  plat::ConsoleWrite("\n-------------------------- Press any key ----------------------------\n");
  WaitForKey();
  plat::ExitProcess(kFatalExit);
}

}  // namespace

bool StartUpFindings::empty() const {
  const plat::PendingFilesCleanup& p = pending;
  return p.restored.empty() && p.undoLeft.empty() && p.removedFiles.empty() && p.finishedFiles.empty() &&
         p.emptyUndoRemoved.empty() && p.left.empty() && p.cutDiskWrites.empty() && driveMap.empty();
}

namespace {

// A host path as the user knows it: by its drive, where one holds it.
std::string ShownPath(const std::string& host) {
  std::string path = host;
  if (!plat::HostPathToWindowsPath(host, path)) path = host;
  return path;
}

void PrintUndoLeft(const plat::PendingFilesCleanup::UndoLeft& u) {
  const std::string file = ShownPath(u.fileHost.empty() ? u.undoHost : u.fileHost), undo = ShownPath(u.undoHost);
  switch (u.outcome) {
  case plat::UndoOutcome::InUse:
    plat::ConsoleWrite(Format("* The file %s\n"
                              "  is being changed by another program: QORV left it as it is.\n"
                              "  The bytes it held before that change are kept in %s.\n",
                              file.c_str(), undo.c_str()));
    return;
  case plat::UndoOutcome::NotThatFile:
    plat::ConsoleWrite(Format("* The last change of file %s\n"
                              "  did not finish when QORV stopped, but the file that stands there now is\n"
                              "  not the one that change was made to: QORV left it as it is,\n"
                              "  and the undo file %s too.\n",
                              file.c_str(), undo.c_str()));
    return;
  case plat::UndoOutcome::WrittenSince:
    plat::ConsoleWrite(Format("* The last change of file %s\n"
                              "  did not finish when QORV stopped, but the file was written since (a backup\n"
                              "  copied over it, say): QORV left it as it is, and the undo file %s too.\n",
                              file.c_str(), undo.c_str()));
    return;
  case plat::UndoOutcome::NotOwn:
    plat::ConsoleWrite(Format("* The undo file %s\n"
                              "  beside file %s was not made by QORV for that file's owner\n"
                              "  (another user's, or one others may write): QORV left both as they are.\n",
                              undo.c_str(), file.c_str()));
    return;
  case plat::UndoOutcome::NotPlainFile:
    plat::ConsoleWrite(Format("* The last change of file %s\n"
                              "  did not finish when QORV stopped, but a link, a device or a pipe stands\n"
                              "  there now: QORV left it as it is, and the undo file %s too.\n",
                              file.c_str(), undo.c_str()));
    return;
  case plat::UndoOutcome::Unreadable:
    plat::ConsoleWrite(Format("* QORV can not use the undo file %s\n"
                              "  (an earlier version of QORV wrote it, or it was cut short):\n"
                              "  QORV left it, and the file %s, as they are.\n",
                              undo.c_str(), file.c_str()));
    return;
  default:
    plat::ConsoleWrite(Format("* The last change of file %s\n"
                              "  did not finish when QORV stopped, and the file could not be put back yet.\n"
                              "  The bytes it held before are kept in %s.\n",
                              file.c_str(), undo.c_str()));
  }
}

void PrintLeft(const plat::PendingFilesCleanup::Left& l) {
  const std::string path = ShownPath(l.host);
  const std::string kept =
      l.other.empty() ? std::string() : Format("  Its new contents are kept in %s.\n", ShownPath(l.other).c_str());
  switch (l.reason) {
  case plat::LeftReason::NotMade:
    plat::ConsoleWrite(Format("* A run of QORV that did not finish names the file %s,\n"
                              "  but it is not a file that run made: QORV left it as it is.\n",
                              path.c_str()));
    return;
  case plat::LeftReason::NotPlainFile:
    plat::ConsoleWrite(Format("* A run of QORV that did not finish names %s,\n"
                              "  a link, a device, a pipe or a folder: QORV left it as it is.\n",
                              path.c_str()));
    return;
  case plat::LeftReason::Changed:
    plat::ConsoleWrite(Format("* The file %s\n"
                              "  was being replaced when QORV stopped, but it changed since:\n"
                              "  QORV left it as it is.\n%s",
                              path.c_str(), kept.c_str()));
    return;
  case plat::LeftReason::Unproven:
    plat::ConsoleWrite(Format("* The file %s\n"
                              "  was being replaced when QORV stopped, by an earlier version of QORV that\n"
                              "  did not note what stood there: QORV left it as it is.\n%s",
                              path.c_str(), kept.c_str()));
    return;
  case plat::LeftReason::NotOnDrive:
    plat::ConsoleWrite(Format("* A run of QORV that did not finish names the file %s,\n"
                              "  which lies outside every drive QORV uses: QORV left it as it is.\n",
                              path.c_str()));
    return;
  case plat::LeftReason::SetNotWhole:
    plat::ConsoleWrite(Format("* The file %s\n"
                              "  was being replaced with other files as one set when QORV stopped, but\n"
                              "  another file of that set changed since: QORV left the set as it is.\n%s",
                              path.c_str(), kept.c_str()));
    return;
  case plat::LeftReason::OtherFolder:
    plat::ConsoleWrite(Format("* The journal %s\n"
                              "  was copied from another program folder: QORV left it, and the files\n"
                              "  it names, as they are.\n",
                              path.c_str()));
    return;
  }
}

// What the start did with what runs that did not finish left, and what it left.
void PrintPendingFindings(const plat::PendingFilesCleanup& p) {
  for (const std::string& host : p.restored)
    plat::ConsoleWrite(Format("* The last change of file %s\n"
                              "  did not finish when QORV stopped.\n"
                              "  The file was put back as it was before that change.\n",
                              ShownPath(host).c_str()));
  for (const plat::PendingFilesCleanup::UndoLeft& u : p.undoLeft) PrintUndoLeft(u);
  for (const std::string& host : p.emptyUndoRemoved)
    plat::ConsoleWrite(Format("* QORV removed the undo file %s:\n"
                              "  the change it was made for had not written anything.\n",
                              ShownPath(host).c_str()));
  for (const std::string& host : p.finishedFiles)
    plat::ConsoleWrite(Format("* The file %s\n"
                              "  was being replaced when QORV stopped: QORV finished that.\n",
                              ShownPath(host).c_str()));
  for (const std::string& host : p.removedFiles)
    plat::ConsoleWrite(Format("* QORV removed the file %s,\n"
                              "  a working file of a run of QORV that did not finish.\n",
                              ShownPath(host).c_str()));
  for (const plat::PendingFilesCleanup::Left& l : p.left) PrintLeft(l);
  for (const plat::PendingFilesCleanup::DiskWrite& w : p.cutDiskWrites)
    plat::ConsoleWrite(Format("* The %s onto %s\n"
                              "  did not finish when QORV stopped. The disk holds part of what was written\n"
                              "  and part of what it held before: its banks may not be whole.\n",
                              w.what.c_str(), w.target.c_str()));
}

} // namespace

void ShowStartUpWarnings(const StartUpFindings& found) {
  const int refresh = ScreenRefreshMode;
  if (NoSizingFlag != 1 && refresh == kRefreshNormal && found.empty()) return;
  ClearConsole(1);
  plat::ConsoleWrite("*** WARNING ***\n\n");
  for (const std::string& line : found.driveMap) plat::ConsoleWrite(line + "\n");
  PrintPendingFindings(found.pending);
  if (NoSizingFlag == 1) {
    plat::ConsoleWrite("* You started QORV with the -NoSizing flag.\n"
                       "  As a result QORV will not adapt the Command Prompt Window size\n"
                       "  to the screen size configured in the Look & Feel preferences.\n"
                       "  If you NEVER want QORV to adapt the Command Prompt Window size\n"
                       "  you should change the 'Fit Command Prompt Window Size to QORV\n"
                       "  Screen Size' preference and start QORV without this flag.\n");
  }
  if (refresh == kRefreshForced) {
    plat::ConsoleWrite("* You started QORV with the -ScreenRefresh flag.\n"
                       "  As a result QORV will always perform a full screen refresh\n"
                       "  instead of a positional refresh (meant for less flickering).\n"
                       "  The screen refresh mode configured in the Look & Feel preferences\n"
                       "  will be ignored.\n"
                       "  If you NEVER want QORV to perform a positional screen refresh\n"
                       "  you should change the 'QORV Screen Update and Refresh Mode'\n"
                       "  preference and start QORV without this flag.\n");
  } else if (refresh == kRefreshAfterFailure) {
    plat::ConsoleWrite("* The buffer size of the Command Prompt Window (console) is too large.\n"
                       "  As a result QORV will always perform a full screen refresh\n"
                       "  instead of a positional refresh (meant for less flickering).\n"
                       "  The screen refresh mode configured in the Look & Feel preferences\n"
                       "  will be ignored.\n"
                       "  If you don't want QORV to perform a positional screen refresh\n"
                       "  you should lower the number of buffer lines (e.g. smaller than 300)\n"
                       "  and make sure that the 'QORV Screen Update and Refresh Mode'\n"
                       "  preference is set to 'Positional Update'.\n");
  }
  plat::ConsoleWrite("\nPress a key to continue...\n");
  WaitForKey();
}

namespace {

// The tables and global settings the rest of the program relies on.
void InitProcessTables() {
  BuildDeltaTables();
  BuildDeltaTable51();
  BuildMuLawTable();
  InitParameterValueLabels();
  WireProgramServices();
  CompatibilityMode = 2;
}

} // namespace

ProgramFlags ParseProgramArguments(const std::vector<std::string>& arguments) {
  ProgramFlags flags;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string upper = UpperCaseCopy(arguments[i]);
    if (upper == "-NOSIZING")
      flags.noSizing = 1;
    else if (upper == "-SCREENREFRESH")
      flags.screenRefresh = 1;
  }
  return flags;
}

const std::vector<StartUpFolder>& StartUpFolders() {
  static const std::vector<StartUpFolder> folders = {
      {kImageTypeLog, kLogsFolderName},  {kImageTypeEmaxIEmx, kImagesFolderName},
      {kImageTypeTemporary, kTempFolderName}, {kImageTypeWav, kWavFolderName},
      {kImageTypeEmaxOs, kOsFolderName}, {kImageTypeAkaiFloppyImage, kAkaiFolderName}};
  return folders;
}

StartOutcome StartApplication(ApplicationState& app) {
  plat::KeepFreedMemoryForReuse();
  CallContext& ctx = app.ctx;
  app.depth = 0;
  app.running = 1;
  ResetPreferences(ctx, 0, app.ports);
  app.fileOverview = PendingFileOverview{};
  app.driveSelection = PendingDriveSelection{};
  app.askMidiPort = 1;
  DetectWine(ctx, nullptr);
  ResetProgressLevels(ctx, 0, 0, 1);
  InitProgressBarTable(ctx);
  // A missing or unreadable preferences file leaves the defaults in force.
  ReadConfigFileAtStartUp(ctx, ctx.compressedMode, FolderPrefs().defaultDevices, app.ports);
  app.unloadAskSettings = 1;
  InitLocation(ctx, &app.unloadTarget);
  app.folderText.clear();
  app.result = InitResultRecord();

  ResizeConsoleWindow(ctx, 1);
  WatchConsoleSize();
  GuardKeysByConsoleSize();
  ValidateFolderPreferences(ctx, 0);
  int status = OnTemporaryScreen(app, [&](EventObject* screen, int* depth, int* out) {
    return CheckProgramFolderMoved(ctx, screen, depth, out);
  });
  if (status != 1) {
    app.folderText.clear();
    return StartOutcome::kStopped;
  }
  ValidateFolderPreferences(ctx, Prefs().ResetUnavailableFolders);
  SetDefaultDevicesFromFolders(ctx);

  GetProgramFolder(ctx, app.folderText);
  int unusable = 0;
  status = OnTemporaryScreen(app, [&](EventObject* screen, int* depth, int* out) {
    return CheckFolderUsable(ctx, screen, depth, kImageTypeSoftware, 1, app.folderText, nullptr, nullptr, &unusable,
                             out);
  });
  if (status != 1 || unusable != 0) {
    app.folderText.clear();
    return StartOutcome::kStopped;
  }
  SetTypeFolder(ctx, kImageTypeSoftware, 0, app.folderText.c_str());
  std::string programFolder;
  FolderLengthAllowance = GetProgramFolder(ctx, programFolder);

  if (!CreateStartUpFolders(app)) return StartOutcome::kFatal;

  status = OnTemporaryScreen(app, [&](EventObject* screen, int* depth, int* out) {
    return CheckWorkingFolders(ctx, screen, depth, 0, nullptr, out);
  });
  if (status != 1) {
    app.folderText.clear();
    return StartOutcome::kStopped;
  }
  // What a run that was killed left of its own: the temporary files of its
  // replacements beside the user's files and its scratch files (from its
  // journal in the program folder), and the temporary files in Temp.
  StartUpFindings found;
  found.pending =
      plat::OpenPendingFileJournal(GetTypeFolder(ctx, kImageTypeSoftware), GetTypeFolder(ctx, kImageTypeTemporary));
  OpenLogFile(app);
  LogDriveMapFindings(ctx);
  found.driveMap = DriveMapWarningLines();
  ShowStartUpWarnings(found);
  // The link timer calibrates when a wait or the link preferences first
  // need it (GetLinkTimerCalibration): its busy wait of 150 ms here would
  // hold up every start.
  app.result = InitResultRecord();

  app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
  app.current->state = kScreenActive;
  app.turn = 0;
  CompatibilityMode = ctx.compressedMode;
  return StartOutcome::kReady;
}

ResultRecord RunApplication(ApplicationState& app) {
  const StartOutcome outcome = StartApplication(app);
  if (outcome == StartOutcome::kFatal) return app.result;
  if (outcome == StartOutcome::kStopped) return InitResultRecord();
  try {
    RunMainLoop(app);
  } catch (const plat::ProcessInterrupted& interrupted) {
    // Ended from outside (SIGINT, SIGTERM): the screens' work is unwound,
    // then the program leaves as it does from the main menu.
    app.interruptSignal = interrupted.signal;
  }
  RunExitSequence(app);
  plat::ClosePendingFileJournal();
  return app.result;
}

int RunProgram(const std::vector<std::string>& arguments) {
  const unsigned errorMode = plat::SetErrorMode(0);
  plat::SetErrorMode(errorMode | kFailCriticalErrors);
  InitProcessTables();
  ResetConfigImageState();
  Prefs().ProgramVersion = kProgramVersion;
  const ProgramFlags flags = ParseProgramArguments(arguments);
  NoSizingFlag = flags.noSizing;
  ScreenRefreshFlag = flags.screenRefresh;
  ConsoleSizingDisabled = flags.noSizing;
  if (flags.screenRefresh == 1) ScreenRefreshMode = kRefreshForced;

  ResultRecord result;
  int interruptSignal = 0;
  {
    // Its context carries the program's services down to every call.
    ApplicationState app;
    result = RunApplication(app);
    interruptSignal = app.interruptSignal;
  }
  // An interrupted run says so by its status, without waiting for a key.
  if (interruptSignal != 0) {
    plat::SetErrorMode(0);
    return 128 + interruptSignal;
  }
  ClearConsole(1);
  PrintCenteredText("Thank you for using QORV !", nullptr);
  plat::ConsoleWrite("\n\nPress a key...\n");
  WaitForKey();
  plat::ConsoleWrite("\n\n");
  plat::SetErrorMode(0);
  // A start-up that ended on a fatal message is no success.
  return result.severity == 'F' ? kFatalExit : 0;
}

} // namespace qorv
