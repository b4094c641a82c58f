#include "browse/flow_calls.h"

#include "browse/akai/akai_catalogue.h"
#include "browse/bank_details.h"
#include "browse/bank_overview_screen.h"
#include "browse/bank_removal_flow.h"
#include "browse/emu2/emu2_os_details_page.h"
#include "browse/emu3/emu3_bank_browse.h"
#include "browse/emu3/emu3_key_area_details.h"
#include "browse/emu3/emu3_preset_details.h"
#include "browse/emu3/emu3_sample_details.h"
#include "browse/emu3/emu3_voice_details.h"
#include "browse/emu1/emu1_boot_rom.h"
#include "browse/emu1/emu1_detail_pages.h"
#include "browse/emu1/emu1_lists.h"
#include "browse/file_details.h"
#include "browse/sp12/sp12_file_menu.h"
#include "browse/sp12/sp12_rename.h"
#include "browse/item_details.h"
#include "browse/disk_details.h"
#include "browse/drive_check.h"
#include "browse/drive_list.h"
#include "browse/drive_open.h"
#include "browse/preset_details.h"
#include "browse/voice_details.h"
#include "filesys/drive_info.h"
#include "browse/os_copy_flow.h"
#include "browse/os_overview_screen.h"
#include "browse/overview_builder_args.h"
#include "browse/file_overview.h"
#include "browse/partition_profile_entry.h"
#include "browse/sf2/sf2_detail_pages.h"
#include "browse/sf2/sf2_lists.h"
#include "browse/sf2/sf2_zone_details.h"

#include "browse/play_entry.h"

namespace qorv {

namespace {
EventObject* (*g_copyConvertEntry)(CallContext&, EventObject*, int*, int, PortSettings*, int*) = nullptr;
EventObject* (*g_bankOverviewReportEntry)(CallContext&, EventObject*, int*, int, int*) = nullptr;
EventObject* (*g_akaiCopyEntry)(CallContext&, EventObject*, int*, int) = nullptr;
EventObject* (*g_akaiDeleteEntry)(CallContext&, EventObject*, int*, int*, int*) = nullptr;
EventObject* (*g_sp12UploadEntry)(CallContext&, EventObject*, int*, PortSettings*, int, int, int*) = nullptr;
EventObject* (*g_convertSelectedFilesEntry)(CallContext&, EventObject*, int*, int*) = nullptr;
EventObject* (*g_bankNameChangeEntry)(CallContext&, EventObject*, int*, int*) = nullptr;
EventObject* (*g_diskBackupRestoreEntry)(CallContext&, EventObject*, int*, int, int*) = nullptr;
EventObject* (*g_mediumCopyEntry)(CallContext&, EventObject*, int*, int, int*) = nullptr;
EventObject* (*g_osMediumCopyEntry)(CallContext&, EventObject*, int*, int*) = nullptr;
EventObject* (*g_formatOrCreateEntry)(CallContext&, EventObject*, int*, int, int, int, const LocationRecord*, int, int,
                                      int, int*) = nullptr;
EventObject* (*g_configurationAssignEntry)(CallContext&, EventObject*, int*, int*) = nullptr;
EventObject* (*g_keyDetailsEntry)(CallContext&, EventObject*, int*, int*) = nullptr;
EventObject* (*g_keyUnloadEntry)(CallContext&, EventObject*, int*, PortSettings*, PortSettings*, int, int, int, int,
                                 LocationRecord*, int*) = nullptr;
LiveSamplerEntries g_liveSamplerEntries;
EventObject* (*g_prepareSamplePlayEntry)(CallContext&, EventObject*, int*, int, int, PortSettings*, int*, int*) = nullptr;
} // namespace

void SetSamplerKeyEntries(EventObject* (*details)(CallContext&, EventObject*, int*, int*),
                          EventObject* (*unload)(CallContext&, EventObject*, int*, PortSettings*, PortSettings*, int, int,
                                                 int, int, LocationRecord*, int*)) {
  g_keyDetailsEntry = details;
  g_keyUnloadEntry = unload;
  Flows().ShowSamplerKeyDetails = details;
  Flows().UnloadKeySamplesToWav = unload;
}

void SetPlaySelectedItemsEntry(PlaySelectedItemsCall entry) {
  StorePlaySelectedItemsEntry(entry);
  Flows().PlaySelectedItems = entry;
}

void SetPrepareSamplePlayEntry(EventObject* (*entry)(CallContext&, EventObject*, int*, int, int, PortSettings*, int*,
                                                    int*)) {
  g_prepareSamplePlayEntry = entry;
  Flows().PrepareSamplePlay = entry;
}

void SetConvertSelectedFilesEntry(EventObject* (*entry)(CallContext&, EventObject*, int*, int*)) {
  g_convertSelectedFilesEntry = entry;
  Flows().ConvertSelectedFiles = entry;
}

void SetCopyConvertEntry(EventObject* (*entry)(CallContext&, EventObject*, int*, int, PortSettings*, int*)) {
  g_copyConvertEntry = entry;
  Flows().StartCopyConvert = entry;
}

void SetBankOverviewReportEntry(EventObject* (*entry)(CallContext&, EventObject*, int*, int, int*)) {
  g_bankOverviewReportEntry = entry;
  Flows().CreateBankOverviewReport = entry;
}

void SetSp12ItemUploadEntry(EventObject* (*entry)(CallContext&, EventObject*, int*, PortSettings* port, int askPort,
                                                  int midi, int* portFailed)) {
  g_sp12UploadEntry = entry;
  Flows().UploadSp12Files = entry;
}

void SetAkaiFileEntries(EventObject* (*copy)(CallContext&, EventObject*, int*, int),
                        EventObject* (*erase)(CallContext&, EventObject*, int*, int*, int*)) {
  g_akaiCopyEntry = copy;
  g_akaiDeleteEntry = erase;
  Flows().CopySelectedAkaiFiles = copy;
  Flows().DeleteSelectedAkaiFiles = erase;
}

void SetBankNameChangeEntry(EventObject* (*entry)(CallContext&, EventObject*, int*, int*)) {
  g_bankNameChangeEntry = entry;
  Flows().ChangeBankNamesInImages = entry;
}

void SetDiskBackupRestoreEntry(EventObject* (*entry)(CallContext&, EventObject*, int*, int, int*)) {
  g_diskBackupRestoreEntry = entry;
  Flows().RunDiskBackupRestore = entry;
}

void SetMediumCopyEntries(EventObject* (*copy)(CallContext&, EventObject*, int*, int, int*),
                          EventObject* (*osCopy)(CallContext&, EventObject*, int*, int*)) {
  g_mediumCopyEntry = copy;
  g_osMediumCopyEntry = osCopy;
  Flows().RunCopyProcess = copy;
  Flows().RunOsCopyProcess = osCopy;
}

void SetFormatOrCreateEntry(EventObject* (*entry)(CallContext&, EventObject*, int*, int, int, int,
                                                  const LocationRecord*, int, int, int, int*)) {
  g_formatOrCreateEntry = entry;
  Flows().RunFormatOrCreate = entry;
}

void SetConfigurationAssignEntry(EventObject* (*entry)(CallContext&, EventObject*, int*, int*)) {
  g_configurationAssignEntry = entry;
  Flows().AssignSelectionToConfiguration = entry;
}

void SetLiveSamplerEntries(const LiveSamplerEntries& entries) {
  g_liveSamplerEntries = entries;
  Flows().PlaySamplerKey = entries.play;
  Flows().UploadItemsToSampler = entries.uploadItems;
  Flows().UploadWavToSamplerKey = entries.uploadWav;
  Flows().UnloadBankToFile = entries.unloadBank;
}

FlowCalls RealFlowCalls() {
  FlowCalls f;
  f.RunBankOverviewScreen = &qorv::RunBankOverviewScreen;
  f.RealignDriveScreenLocation = &qorv::RealignDriveScreenLocation;
  f.ShowDiskDetails = &qorv::ShowDiskDetails;
  f.ShowBankDetails = &qorv::ShowBankDetails;
  f.ShowPresetDetails = &qorv::ShowPresetDetails;
  f.ShowVoiceDetails = &qorv::ShowVoiceDetails;
  f.ShowKeyAreaDetails = &qorv::ShowKeyAreaDetails;
  f.ShowSampleDetails = &qorv::ShowSampleDetails;
  f.RunFileDetailsScreen = &qorv::RunFileDetailsScreen;
  f.DispatchFileDetailsKey = &qorv::DispatchFileDetailsKey;
  f.ShowBankItemList = &qorv::ShowBankPresetsOrSamples;
  f.ShowBankObjectList = &qorv::ShowBankObjectList;
  f.ShowEiiiPresetDetails = &qorv::ShowEiiiPresetDetails;
  f.ShowEiiiKeyAreaDetails = &qorv::ShowEiiiKeyAreaDetails;
  f.ShowEiiiVoiceDetails = &qorv::ShowEiiiVoiceDetails;
  f.ShowEiiiSampleDetails = &qorv::ShowEiiiSampleDetails;
  f.RunOsOverviewScreen = &qorv::RunOsOverviewScreen;
  f.DispatchDetailsKey = &qorv::DispatchDetailsKey;
  f.ShowEmuIBankDetails = &qorv::ShowEmuIBankDetails;
  f.ShowEmuISoundDetails = &qorv::ShowEmuISoundDetails;
  f.ShowEmuIKeyAreaDetails = &qorv::ShowEmuIKeyAreaDetails;
  f.ShowEmuISampleDetails = &qorv::ShowEmuISampleDetails;
  f.ShowEmuIOsDetails = &qorv::ShowEmuIOsDetails;
  f.ChangeExpectedBootRom = &qorv::ChangeExpectedBootRom;
  f.ShowSf2ObjectList = &qorv::ShowSf2ObjectList;
  f.ShowSf2BankDetails = &qorv::ShowSf2BankDetails;
  f.ShowSf2PresetDetails = &qorv::ShowSf2PresetDetails;
  f.ShowSf2SampleDetails = &qorv::ShowSf2SampleDetails;
  f.ShowSf2InstrumentDetails = &qorv::ShowSf2InstrumentDetails;
  f.ShowSf2ZoneDetails = &qorv::ShowSf2ZoneDetails;
  f.StartCopyConvert = g_copyConvertEntry;
  f.ConvertSelectedFiles = g_convertSelectedFilesEntry;
  f.PlaySelectedItems = PlaySelectedItemsEntry();
  f.PrepareSamplePlay = g_prepareSamplePlayEntry;
  f.UploadItemsToSampler = g_liveSamplerEntries.uploadItems;
  f.UploadWavToSamplerKey = g_liveSamplerEntries.uploadWav;
  f.RunBankRemovalFlow = &qorv::RunBankRemovalFlow;
  f.ChangeBankNamesInImages = g_bankNameChangeEntry;
  f.RunOsCopyFlow = &qorv::RunOsCopyFlow;
  f.RunCopyProcess = g_mediumCopyEntry;
  f.RunOsCopyProcess = g_osMediumCopyEntry;
  f.RunDiskBackupRestore = g_diskBackupRestoreEntry;
  f.RunFormatOrCreate = g_formatOrCreateEntry;
  f.CreateBankOverviewReport = g_bankOverviewReportEntry;
  f.ShowOsDetails = &qorv::ShowOsDetails;
  f.AssignSelectionToConfiguration = g_configurationAssignEntry;
  f.BuildAkaiItemList = &qorv::BuildAkaiItemList;
  f.FindAkaiFiles = &qorv::FindAkaiFiles;
  f.ShowAkaiDiskInformation = &qorv::ShowAkaiDiskInformation;
  f.CopySelectedAkaiFiles = g_akaiCopyEntry;
  f.DeleteSelectedAkaiFiles = g_akaiDeleteEntry;
  f.ChooseSp12FileMenu = &qorv::ChooseSp12FileMenu;
  f.RenameSp12Items = &qorv::RenameSp12Items;
  f.UploadSp12Files = g_sp12UploadEntry;
  f.UnloadBankToFile = g_liveSamplerEntries.unloadBank;
  f.ShowSamplerKeyDetails = g_keyDetailsEntry;
  f.UnloadKeySamplesToWav = g_keyUnloadEntry;
  f.PlaySamplerKey = g_liveSamplerEntries.play;
  return f;
}

FlowCalls& Flows() {
  static FlowCalls calls = RealFlowCalls();
  return calls;
}

} // namespace qorv
