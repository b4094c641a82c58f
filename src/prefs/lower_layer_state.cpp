#include "prefs/lower_layer_state.h"

#include "base/call_context.h"
#include "base/stand_in_answers.h"
#include "platform/base.h"
#include "platform/raw_device.h"
#include "platform/testing/platform_state.h"
#include "platform/time.h"
#include "platform/work_spread.h"
#include "prefs/config_image.h"
#include "prefs/folder_prefs.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"

namespace qorv {

void ResetLowerLayerStateForTest() {
  CallContext ctx;

  plat::testing::ResetPlatformState();
  plat::testing::ResetRawDevices();
  plat::testing::ThrowOnExit(false);
  plat::SetExitCleanup(nullptr);
  plat::SetSleepHook(nullptr);
  plat::SetClock(nullptr);
  plat::SetLastError(0);
  plat::SetWorkerLimit(0);
  ResetStandInAnswersForTest();

  ResetPreferencesForTest();
  ResetPreferenceTablesForTest();
  // The folder preferences sit inside PrefTables() today; reset them by name
  // so that moving them out cannot leave them behind.
  ResetFolderPreferenceState();
  ScreenPrefs() = ScreenPreferenceTables{};
  ResetConfigImageState();
  ResetProfileUsage(ctx);
  CompatibilityMode = 2;
}

} // namespace qorv
