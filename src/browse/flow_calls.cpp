/*
 * Builds the table of screen operations and picks which table a caller gets. RealFlowCalls pairs
 * fields with this folder's functions; Flows looks for a table among the context's services first
 * and falls back on one shared table that RealFlowCalls built. The choice is made for the table as
 * a whole, so an entry left null in a handed-down table is not filled from the fallback.
 */
#include "browse/flow_calls.h"

#include "base/service_registry.h"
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

namespace qorv {

FlowCalls RealFlowCalls() {
  // The empty braces set every pointer to null, and fields not assigned below stay null,
  // StartCopyConvert and RunFormatOrCreate for example. Without the braces they would hold
  // indeterminate values that a null test could not detect.
  FlowCalls f{};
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
  // The one entry whose function is named differently from its field.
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
  f.RunBankRemovalFlow = &qorv::RunBankRemovalFlow;
  f.RunOsCopyFlow = &qorv::RunOsCopyFlow;
  f.ShowOsDetails = &qorv::ShowOsDetails;
  f.BuildAkaiItemList = &qorv::BuildAkaiItemList;
  f.FindAkaiFiles = &qorv::FindAkaiFiles;
  f.ShowAkaiDiskInformation = &qorv::ShowAkaiDiskInformation;
  f.ChooseSp12FileMenu = &qorv::ChooseSp12FileMenu;
  f.RenameSp12Items = &qorv::RenameSp12Items;
  // Returned by value, so a caller can fill the null entries of its own copy without changing the
  // fallback table in Flows.
  return f;
}

const FlowCalls& Flows(const CallContext& ctx) {
  // Built once, on the first call, even if that call then finds a table in the context. Being
  // static, it outlives the call, so a reference to it can be returned.
  static const FlowCalls own = RealFlowCalls();
  const FlowCalls* calls = FindService<FlowCalls>(ctx);
  return calls != nullptr ? *calls : own;
}

} // namespace qorv
