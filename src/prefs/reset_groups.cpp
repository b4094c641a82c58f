#include "prefs/preference_table_checks.h"
#include "prefs/reset_groups.h"

#include "prefs/working_folders.h"
#include "prefs/folder_prefs.h"
#include "prefs/port_settings.h"
#include "prefs/preference_catalogue.h"
#include "prefs/preference_tables.h"
#include "prefs/screen_prefs.h"

namespace qorv {

void ResetPreferences(CallContext& ctx, int group, PortSettingsTable& ports) {
  if (group < kPrefGroupAll || group > kPrefGroupAudio) return;
  auto includes = [group](int g) {
    return group == kPrefGroupAll || group == g ||
           (group == kPrefGroupAllButLocations && g >= kPrefGroupFileDrive && g != kPrefGroupAllButLocations);
  };
  // The single values of the groups, with the values only the full reset
  // touches (cursor-style mark, fixed hard-disk values, edit history).
  ResetPreferenceGroup(ctx, group);
  if (group == kPrefGroupAll || group == kPrefGroupLocations) {
    ResetDefaultDevices(ctx);
    ResetFoldersToProgramFolder(ctx);
  }
  // The tables keep their own order where one follows another.
  ResetPreferenceTableGroup(ctx, group);
  if (includes(kPrefGroupLookAndFeel)) ResetScreenTables(ctx);
  if (includes(kPrefGroupCommunication)) ResetPortTables(ctx, kPortResetCommunication, ports);
  if (includes(kPrefGroupAudio)) ResetPortTables(ctx, kPortResetAudio, ports);
}

} // namespace qorv
