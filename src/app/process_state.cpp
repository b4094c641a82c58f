#include "app/process_state.h"

#include "app/app_state.h"
#include "app/program_entry.h"
#include "app/program_wiring.h"
#include "base/call_context.h"
#include "base/stand_in_answers.h"
#include "media/partition.h"
#include "platform/base.h"
#include "platform/raw_device.h"
#include "platform/testing/platform_state.h"
#include "platform/time.h"
#include "platform/work_spread.h"
#include "ports/link_timing.h"
#include "prefs/config_image.h"
#include "prefs/folder_prefs.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"
#include "screen/console_writer.h"
#include "screen/line_editor.h"
#include "screen/progress.h"

namespace qorv {

void ResetProcessStateForTest() {
  CallContext ctx;

  plat::testing::ResetPlatformState();
  plat::testing::ResetRawDevices();
  plat::testing::ThrowOnExit(false);
  plat::SetExitCleanup(nullptr);
  plat::SetSleepHook(nullptr);
  plat::SetClock(nullptr);
  plat::SetLastError(0);
  plat::SetWorkerLimit(0);
  ResetLinkTimerCalibration();
  ResetStandInAnswersForTest();

  ResetPreferencesForTest();
  ResetPreferenceTablesForTest();
  // The folder preferences sit inside PrefTables() today; reset them by name
  // so that moving them out cannot leave them behind.
  ResetFolderPreferenceState();
  ScreenPrefs() = ScreenPreferenceTables{};
  ResetConfigImageState();
  ResetProfileUsage(ctx);
  ResetProgressForTest();
  ResetDefaultEditLengthForTest();
  WireProgramServices();

  CompatibilityMode = 2;
  NoSizingFlag = 0;
  ScreenRefreshFlag = 0;
  FolderLengthAllowance = 128;
  ScreenRefreshMode = kRefreshNormal;
  ConsoleSizingDisabled = 0;
  ConsoleSizeNoteGiven = 0;
  ForgetConsoleSizeNote();
}

} // namespace qorv
