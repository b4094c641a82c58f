// The program entry and the start-up of the application: the process-wide
// tables, the command-line flags, the preferences, the console, the program
// and working folders, the log, the start-up warnings and the main menu.
#pragma once

#include <string>
#include <vector>

#include "app/app_state.h"
#include "catalogue/type_kinds.h"
#include "platform/pending_files.h"

namespace qorv {

// The room that path-length limits elsewhere leave for the program folder:
// its length + 15, or 128 when it cannot be had. Set at start-up.
inline int FolderLengthAllowance = 128;

// Exit status after a fatal end.
inline constexpr int kFatalExit = 99;

// "-NOSIZING" and "-SCREENREFRESH", compared without regard to case; every
// other argument (the first, the program's name, included) is ignored.
struct ProgramFlags {
  int noSizing = 0;
  int screenRefresh = 0;
};
ProgramFlags ParseProgramArguments(const std::vector<std::string>& arguments);

// The working folders created at every start, in this order: the folder id
// and the name the messages give it.
struct StartUpFolder {
  ImageType id;
  const char* name;
};
const std::vector<StartUpFolder>& StartUpFolders();

// What the start found that the warning page tells: what it did with the
// files that runs which did not finish left (platform/pending_files.h).
struct StartUpFindings {
  plat::PendingFilesCleanup pending;
  // The lines about the drive map: what it did not take, the drives whose
  // host path is missing (DriveMapWarningLines).
  std::vector<std::string> driveMap;
  bool empty() const;
};

// The warning page of "-NOSIZING", "-SCREENREFRESH" and of a console that
// already fell back to full refresh, and of what the start found: every file
// it put back, removed or finished, and every one it left as it is and why;
// printed directly to the console and closed with a key; nothing when none
// holds.
void ShowStartUpWarnings(const StartUpFindings& found = {});

// How the start-up ended.
enum class StartOutcome {
  kReady,   // the main menu is current; the loop can run
  kStopped, // a check ended the start-up (the user chose to leave)
  kFatal,   // a working folder could not be created; the message was shown
};

// The start-up of the application up to the first turn of the main loop.
// A log that cannot be opened ends the process with status 99.
StartOutcome StartApplication(ApplicationState& app);

// Start-up, main loop and exit sequence. Returns the kept result; a fatal
// start-up gives severity 'F'.
ResultRecord RunApplication(ApplicationState& app);

// The whole program after the console is started: tables, flags, the
// application, the goodbye and the key. Returns the exit status: 0 after an
// orderly exit, 99 after a fatal start-up.
int RunProgram(const std::vector<std::string>& arguments);

} // namespace qorv
