#include "app/process_state.h"

#include "app/app_state.h"
#include "app/medium_copy_wiring.h"
#include "app/live_sampler_entries.h"
#include "app/preference_calls.h"
#include "app/preference_menus.h"
#include "app/program_entry.h"
#include "base/call_context.h"
#include "browse/drive_check_calls.h"
#include "audio/extract/play_selected.h"
#include "audio/extract/sample_play_entry.h"
#include "browse/flow_calls.h"
#include "browse/partition_profile_entry.h"
#include "diskmgmt/bank_name_change.h"
#include "diskmgmt/copy_process.h"
#include "diskmgmt/disk_backup.h"
#include "diskmgmt/os_copy_process.h"
#include "diskmgmt/partition_profile_screens.h"
#include "diskmgmt/format_or_create.h"
#include "diskmgmt/format_run.h"
#include "reports/bank_overview_report.h"
#include "media/partition.h"
#include "platform/base.h"
#include "platform/raw_device.h"
#include "platform/testing/platform_state.h"
#include "platform/time.h"
#include "ports/link_timing.h"
#include "prefs/config_image.h"
#include "prefs/folder_prefs.h"
#include "browse/os_copy_flow.h"
#include "link/sp12_item_upload.h"
#include "link/sp12_link_calls.h"
#include "prefscreens/eii_config_screens.h"
#include "process/akai_file_copy.h"
#include "process/akai_file_delete.h"
#include "process/copy_convert_entry.h"
#include "process/generation_run.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"
#include "screen/console_writer.h"
#include "screen/line_editor.h"
#include "link/key_details_screen.h"
#include "link/key_unload_flow.h"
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
  ResetLinkTimerCalibration();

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
  SetCopyConvertEntry(&StartCopyConvert);
  SetBankOverviewReportEntry(&CreateBankOverviewReport);
  SetAkaiFileEntries(&CopySelectedAkaiFiles, &DeleteSelectedAkaiFiles);
  SetSp12ItemUploadEntry(&UploadSp12Files);
  SetConvertSelectedFilesEntry(&ConvertSelectedFiles);
  SetBankNameChangeEntry(&ChangeBankNamesInImages);
  SetDiskBackupRestoreEntry(&RunDiskBackupRestore);
  SetMediumCopyEntries(&RunCopyProcess, &RunOsCopyProcess);
  MediumCopyCalls() = RealMediumCopyServices();
  SetPartitionProfileListEntry(&ShowPartitionProfileList);
  SetFormatOrCreateEntry(&RunFormatOrCreate);
  FormatCalls() = RealFormatCalls();
  SetPlaySelectedItemsEntry(&PlaySelectedItems);
  SetPrepareSamplePlayEntry(&PrepareSamplePlay);
  SetConfigurationAssignEntry(&AssignSelectionToConfiguration);
  SetPhysicalConfigChoiceEntry(&ChoosePhysicalConfiguration);
  SetSamplerKeyEntries(&ShowSamplerKeyDetails, &UnloadKeySamplesToWav);
  InstallLiveSamplerEntries();
  Flows() = RealFlowCalls();
  Sp12Link() = RealSp12LinkCalls();
  DriveChecks() = RealDriveCheckCalls();
  PreferenceScreens() = RealPreferenceCalls();
  ResetPreferenceMenuRows();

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
