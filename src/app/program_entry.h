// The program entry and the start-up of the application: the process-wide
// tables, the command-line flags, the preferences, the console, the program
// and working folders, the log, the start-up warnings and the main menu.
#pragma once

#include <string>
#include <vector>

#include "app/app_state.h"
#include "catalogue/type_kinds.h"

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

// The warning page of "-NOSIZING", "-SCREENREFRESH" and of a console that
// already fell back to full refresh, of what the drive map did not take or
// names in vain (DriveMapWarningLines), and of the files whose change in
// place a killed run left unfinished: those put back (host paths) and those
// whose undo files (host paths) could not be used yet; printed directly to
// the console and closed with a key; nothing when none holds.
void ShowStartUpWarnings(const std::vector<std::string>& restored = {},
                         const std::vector<std::string>& notRestored = {});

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
