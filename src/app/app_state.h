// What the screen flow keeps for the whole run, and the few idioms with
// which every handler acts on it.
#pragma once

#include <memory>
#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"
#include "records/location.h"
#include "prefs/link_settings.h"
#include "platform/text_file.h"
#include "screen/event_object.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {

// Global settings of the run, set by the program entry.
inline int NoSizingFlag = 0;      // 1 after "-NOSIZING"
inline int ScreenRefreshFlag = 0; // 1 after "-SCREENREFRESH"

// States of a pending file overview or drive selection.
inline constexpr int kPendingNone = 0;
inline constexpr int kPendingRequested = 1;
inline constexpr int kPendingShown = 2;
inline constexpr int kPendingAgain = 3;

inline constexpr int kNoScreenOverride = -99999;

// A file overview a handler asked for; it runs at the top of the next turn.
struct PendingFileOverview {
  int state = kPendingNone;
  ImageType imageType{};
  SamplerType samplerType = kSamplerNone;
  int contentsFlag = 0;
  std::string title; // empty for the overview's own title
  int screenOverride = kNoScreenOverride;
};

// A drive selection a handler asked for; it runs at the top of the next turn.
struct PendingDriveSelection {
  int state = kPendingNone;
  ImageType imageType{};
  SamplerType samplerType = kSamplerNone;
  int driveClass = 2; // 2 hard disks, 0 floppy disks
};

// SaveState values.
inline constexpr int kMaySave = 0;
inline constexpr int kAlreadySaved = 1;
inline constexpr int kLeaveUnsaved = 2;

struct ApplicationState {
  // Its context carries the program's services.
  ApplicationState();
  ApplicationState(const ApplicationState&) = delete;
  ApplicationState& operator=(const ApplicationState&) = delete;
  // Frees whatever is left on the screen stack and closes the log.
  ~ApplicationState();

  CallContext ctx;
  std::unique_ptr<plat::TextFile> log;
  EventObject* current = nullptr; // top of the screen stack
  int depth = 0;                  // screens on the stack
  int running = 1;
  int turn = 0;
  // The signal that ended the run from outside (SIGINT, SIGTERM); 0 none.
  int interruptSignal = 0;
  FlowOutcome outcome = FlowOutcome::Cancelled; // scratch outcome of the flow and screen calls of a turn
  // Words that some preference screens take as an extra out value or as an
  // in/out value; handed over and never read.
  int scratch = 0;
  int valueWord = 0;
  int saveState = kMaySave;
  PortSettingsTable ports{};
  PendingFileOverview fileOverview;
  PendingDriveSelection driveSelection;
  int askMidiPort = 1;
  int constructionLayers = 2; // voice layers of the last key selection screen drawn
  int unloadAskSettings = 1;
  LocationRecord unloadTarget;
  std::string folderText;        // the folder worked on; later the screen's sampler name
  std::string screenSamplerName; // copy of the sampler name of the last drawn screen
  ScreenHeader spareHeader;
  ResultRecord result; // the last failure the loop kept

  // --- Handler idioms ---
  void PushScreen(int type);
  void Pop();
  // Shows a result on the result screen and pops extraLevels screens more;
  // a fatal result ends the program there.
  void ShowResult(const ResultRecord& r, int extraLevels = 0);
  void RequestFileOverview(ImageType imageType, SamplerType samplerType = kSamplerNone, int contentsFlag = 0,
                           const std::string& title = std::string(), int screenOverride = kNoScreenOverride);
  void RequestDriveSelection(ImageType imageType, int driveClass);
  void ClearKey();
  void LeaveScreen();
  // Shows the answer of a stand-in (4991, not available yet) as a warning:
  // nothing went wrong, there is only nothing to do. The current screen is
  // drawn again afterwards.
  void ShowNotAvailable(ResultRecord r);
};

} // namespace qorv
