#include "app/program_wiring.h"

#include "app/live_sampler_entries.h"
#include "app/medium_copy_wiring.h"
#include "app/preference_calls.h"
#include "audio/extract/play_selected.h"
#include "audio/extract/sample_play_entry.h"
#include "audio/player/device_caps.h"
#include "browse/disk_details.h"
#include "browse/drive_check_calls.h"
#include "browse/drive_selection.h"
#include "browse/flow_calls.h"
#include "browse/os_copy_flow.h"
#include "browse/os_copy_screens.h"
#include "browse/partition_profile_entry.h"
#include "diskmgmt/bank_name_change.h"
#include "diskmgmt/copy_process.h"
#include "diskmgmt/disk_backup.h"
#include "diskmgmt/format_or_create.h"
#include "diskmgmt/format_run.h"
#include "diskmgmt/os_copy_process.h"
#include "diskmgmt/partition_profile_screens.h"
#include "filesys/akai/akai_volume_services.h"
#include "filesys/construction_file_services.h"
#include "filesys/emu2/eii_bank_services.h"
#include "filesys/os_services.h"
#include "internal/construction_file.h"
#include "internal/emu1/emu1_limits.h"
#include "internal/emu1_area_fit_service.h"
#include "link/key_details_screen.h"
#include "link/key_unload_flow.h"
#include "link/sp12/sp12_item_upload.h"
#include "link/sp12/sp12_link_calls.h"
#include "os/os_copy.h"
#include "os/os_scan.h"
#include "ports/audio_device_services.h"
#include "prefscreens/emu2/eii_config_screens.h"
#include "process/akai/akai_file_copy.h"
#include "process/akai/akai_file_delete.h"
#include "process/copy_convert_entry.h"
#include "process/generation_run.h"
#include "reports/bank_overview_report.h"
#include "samplers/akai/akai_writing.h"
#include "samplers/emu2/eii_bank_rules.h"

namespace qorv {

void WireProgramServices() {
  // The file systems reach the families' bank code, the operating systems
  // and the construction files above them.
  SetEiiBankServices(MakeEiiBankServices());
  SetAkaiVolumeServices(MakeAkaiVolumeServices());
  SetOsServices(MakeOsServices());
  SetConstructionFileDetailsService(&ConstructionDetailsService);
  // The internal bank's key-area rules reach the Emulator I's fit.
  SetEmuIKeyAreaFit(&CheckEmuIAreaTuning);
  // The port checks reach the audio player's device test.
  SetAudioDeviceFormatTest(&TestAudioDeviceFormats);
  // The operating-system copy shows the screens of the browse layer.
  SetOsCopyScreenCalls(MakeOsCopyScreenCalls());
  // The screen flows reach the processes, reports and link screens above them.
  TargetDriveDetails() = &ShowDiskDetails;
  SetCopyConvertEntry(&StartCopyConvert);
  SetBankOverviewReportEntry(&CreateBankOverviewReport);
  SetAkaiFileEntries(&CopySelectedAkaiFiles, &DeleteSelectedAkaiFiles);
  SetSp12ItemUploadEntry(&UploadSp12Files);
  SetConvertSelectedFilesEntry(&ConvertSelectedFiles);
  SetBankNameChangeEntry(&ChangeBankNamesInImages);
  SetDiskBackupRestoreEntry(&RunDiskBackupRestore);
  SetMediumCopyEntries(&RunCopyProcess, &RunOsCopyProcess);
  SetPartitionProfileListEntry(&ShowPartitionProfileList);
  SetFormatOrCreateEntry(&RunFormatOrCreate);
  SetPlaySelectedItemsEntry(&PlaySelectedItems);
  SetPrepareSamplePlayEntry(&PrepareSamplePlay);
  SetConfigurationAssignEntry(&AssignSelectionToConfiguration);
  SetPhysicalConfigChoiceEntry(&ChoosePhysicalConfiguration);
  SetSamplerKeyEntries(&ShowSamplerKeyDetails, &UnloadKeySamplesToWav);
  InstallLiveSamplerEntries();
  // The tables that tests replace with recording doubles.
  MediumCopyCalls() = RealMediumCopyServices();
  FormatCalls() = RealFormatCalls();
  Flows() = RealFlowCalls();
  Sp12Link() = RealSp12LinkCalls();
  DriveChecks() = RealDriveCheckCalls();
  PreferenceScreens() = RealPreferenceCalls();
}

std::vector<std::string> ListUnwiredServices() {
  std::vector<std::string> missing;
  const auto need = [&missing](bool wired, const char* name) {
    if (!wired) missing.emplace_back(name);
  };
  const EiiBankServices& eii = GetEiiBankServices();
  need(eii.checkFastLoad && eii.buildNullPresetImage && eii.checkCurrentPreset && eii.emptyBankMode &&
           eii.detectEmptyBank,
       "Emulator II bank services");
  const AkaiVolumeServices& akai = GetAkaiVolumeServices();
  need(akai.readIndexMap && akai.readIndex && akai.readClusters && akai.validateImage && akai.computeLayout &&
           akai.initVolume,
       "Akai volume services");
  const OsServices& os = GetOsServices();
  need(os.checkOsAreaBanks && os.writeOsData && os.measureOsData && os.getOsDataSize && os.removeOsData &&
           os.makeOsFileEntry && os.readOsListDetails && os.readImageOsInfo,
       "operating-system services");
  need(GetConstructionFileDetailsService() != nullptr, "construction file details");
  need(GetEmuIKeyAreaFit() != nullptr, "Emulator I key-area fit");
  need(GetAudioDeviceFormatTest() != nullptr, "audio device test");
  const OsCopyScreenCalls& screens = GetOsCopyScreenCalls();
  need(screens.clearKey && screens.beginProgress && screens.showCompletion && screens.showResult &&
           screens.listMediumOs,
       "operating-system copy screens");
  need(TargetDriveDetails() != nullptr, "drive details");
  need(GetPartitionProfileListEntry() != nullptr, "partition profile list");
  need(GetPhysicalConfigChoiceEntry() != nullptr, "physical configuration choice");
  const FlowCalls& f = Flows();
  need(f.StartCopyConvert && f.ConvertSelectedFiles && f.PlaySelectedItems && f.PrepareSamplePlay &&
           f.UploadItemsToSampler && f.UploadWavToSamplerKey && f.ChangeBankNamesInImages && f.RunCopyProcess &&
           f.RunOsCopyProcess && f.RunDiskBackupRestore && f.RunFormatOrCreate && f.CreateBankOverviewReport &&
           f.AssignSelectionToConfiguration && f.CopySelectedAkaiFiles && f.DeleteSelectedAkaiFiles &&
           f.UploadSp12Files && f.UnloadBankToFile && f.ShowSamplerKeyDetails && f.UnloadKeySamplesToWav &&
           f.PlaySamplerKey,
       "flow entries");
  return missing;
}

} // namespace qorv
