// The shell's upkeep of the preferences file: the check for another copy of
// the program writing the same file, and the save of every turn, with what
// the user is asked and shown on the way.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/config_image.h"

namespace qorv {

// The check of every main-loop turn (turn 0 first) and of the exit: on turn
// 0, every 30th turn, when the preferences changed and at exit, reads the
// file again; when another copy has written it, asks whether to leave
// (continueRun 0, nothing saved) or to write this copy's preferences over it
// (saved 1). A file with invalid bytes is reported once and left alone.
ResultRecord CheckOtherInstance(CallContext& ctx, int& compatibilityMode, int atExit, int turn,
                                DefaultDeviceTable& devices, PortSettingsTable& ports, int* saved,
                                int* continueRun);

// One turn's upkeep of the file by the main loop (and with atExit 1 after
// it): CheckOtherInstance, then, when nothing was saved and the run goes on,
// WriteConfigFile without force. A failed write is shown on a result screen
// once for each image that failed, and retried on the next turns.
// continueRun 0: the run ends without saving.
void KeepConfigFileSaved(CallContext& ctx, int& compatibilityMode, int atExit, int turn,
                         DefaultDeviceTable& devices, PortSettingsTable& ports, int* continueRun);

} // namespace qorv
