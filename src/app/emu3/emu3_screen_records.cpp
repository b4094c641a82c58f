#include "app/emu3/emu3_screen_records.h"

#include "app/family_menus.h"
#include "app/flow_handlers.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr ScreenRecord kEmulatorIIIScreens[] = {
    {.type = kScreenEmulatorIIISamplerMenu, .handler = HandleEmulatorIIIMenu},
    {.type = kScreenEmulatorIIIHardDiskOverview, .handler = HandleEiiiHardDiskList},
    {.type = kScreenEmulatorIIIHardDiskMenu, .handler = HandleEiiiHardDiskMenu},
    {.type = kScreenEmulatorIIIHardDiskBankOverview, .handler = HandleEiiiBankList},
    {.type = kScreenEmulatorIIIHardDiskBankMenu, .handler = HandleEiiiBankMenu},
    {.type = kScreenEmulatorIIIHardDiskImageBankOverview, .handler = HandleEiiiBankList},
    {.type = kScreenEmulatorIIIHardDiskImageBankMenu, .handler = HandleEiiiBankMenu},
    {.type = kScreenEmulatorIIISampleOverview, .handler = HandleEiiiSampleList},
    {.type = kScreenEmulatorIIISampleMenu, .handler = HandleEiiiSampleMenu},
    {.type = kScreenEmulatorIIIBankFileOverview, .handler = HandleEiiiBankFileList},
    {.type = kScreenEmulatorIIIBankFileMenu, .handler = HandleEiiiBankFileMenu},
    {.type = kScreenEmulatorIIIHardDiskImageFileOverview, .handler = HandleEiiiImageList},
    {.type = kScreenEmulatorIIIHardDiskImageFileMenu, .handler = HandleEiiiImageMenu},
    {.type = kScreenEmulatorIIIHardDiskImageMenu, .handler = HandleEmulatorIIIHardDiskImageMenu},
    {.type = kScreenEmulatorIIIPresetOverview, .handler = HandleEiiiPresetList},
    {.type = kScreenEmulatorIIIPresetMenu, .handler = HandleEiiiPresetMenu},
    {.type = kScreenEmulatorIIIKeyAreaOverview, .handler = HandleEiiiKeyAreaList},
    {.type = kScreenEmulatorIIIKeyAreaMenu, .handler = HandleEiiiKeyAreaMenu},
    {.type = kScreenEmulatorIIIVoiceOverview, .handler = HandleEiiiVoiceList},
    {.type = kScreenEmulatorIIIVoiceMenu, .handler = HandleEiiiVoiceMenu},
    {.type = kScreenEmulatorIIIXBankFileOverview, .handler = HandleEiiiBankFileList},
    {.type = kScreenEmulatorIIIXBankFileMenu, .handler = HandleEiiiBankFileMenu},
    {.type = kScreenEmulatorIIIXSampleOverview, .handler = HandleEiiiSampleList},
    {.type = kScreenEmulatorIIIXSampleMenu, .handler = HandleEiiiSampleMenu},
    {.type = kScreenEmulatorIIIXPresetOverview, .handler = HandleEiiiPresetList},
    {.type = kScreenEmulatorIIIXPresetMenu, .handler = HandleEiiiPresetMenu},
    {.type = kScreenEmulatorIIIXKeyAreaOverview, .handler = HandleEiiiKeyAreaList},
    {.type = kScreenEmulatorIIIXKeyAreaMenu, .handler = HandleEiiiKeyAreaMenu},
    {.type = kScreenEmulatorIIIXVoiceOverview, .handler = HandleEiiiVoiceList},
    {.type = kScreenEmulatorIIIXVoiceMenu, .handler = HandleEiiiVoiceMenu},
    {.type = kScreenEmulatorIIIOperatingSystemFileOverview, .handler = HandleEiiiOsList},
    {.type = kScreenEmulatorIIIOperatingSystemFileMenu, .handler = HandleEiiiOsListMenu},
    {.type = kScreenEmulatorIIIXOperatingSystemFileOverview, .handler = HandleEiiiOsList},
    {.type = kScreenEmulatorIIIXOperatingSystemFileMenu, .handler = HandleEiiiOsListMenu},
    {.type = kScreenEmulatorIIIOperatingSystemItemOverview, .handler = HandleEiiiOsList},
    {.type = kScreenEmulatorIIIOperatingSystemItemMenu, .handler = HandleEiiiOsListMenu},
    {.type = kScreenEmulatorIIIXOperatingSystemItemOverview, .handler = HandleEiiiOsList},
    {.type = kScreenEmulatorIIIXOperatingSystemItemMenu, .handler = HandleEiiiOsListMenu},
    {.type = kScreenEmulatorIIIFloppyDiskOverview, .handler = HandleEiiiOsFloppyDriveList},
    {.type = kScreenEmulatorIIIFloppyDiskMenu, .handler = HandleEiiiOsFloppyDriveMenu},
    {.type = kScreenEmulatorIIIOsFloppyImageFileOverview, .handler = HandleEiiiOsImageList},
    {.type = kScreenEmulatorIIIOsFloppyImageFileMenu, .handler = HandleEiiiOsImageMenu},
    {.type = kScreenEmulatorIIIOsHxcFloppyImageFileOverview, .handler = HandleEiiiOsImageList},
    {.type = kScreenEmulatorIIIOsHxcFloppyImageFileMenu, .handler = HandleEiiiOsImageMenu},
    {.type = kScreenEmulatorIIIOperatingSystemMenu, .handler = HandleEiiiOsMenu},
    {.type = kScreenEmulatorIIIXOperatingSystemMenu, .handler = HandleEiiiOsMenu},
    {.type = kScreenEmulatorIIIXOsFloppyImageFileOverview, .handler = HandleEiiiOsImageList},
    {.type = kScreenEmulatorIIIXOsFloppyImageFileMenu, .handler = HandleEiiiOsImageMenu},
    {.type = kScreenEmulatorIIIXOsHxcFloppyImageFileOverview, .handler = HandleEiiiOsImageList},
    {.type = kScreenEmulatorIIIXOsHxcFloppyImageFileMenu, .handler = HandleEiiiOsImageMenu},
    {.type = kScreenEsiBankFileOverview, .handler = HandleEiiiBankFileList},
    {.type = kScreenEsiBankFileMenu, .handler = HandleEiiiBankFileMenu},
    {.type = kScreenEsiSampleOverview, .handler = HandleEiiiSampleList},
    {.type = kScreenEsiSampleMenu, .handler = HandleEiiiSampleMenu},
    {.type = kScreenEsiPresetOverview, .handler = HandleEiiiPresetList},
    {.type = kScreenEsiPresetMenu, .handler = HandleEiiiPresetMenu},
    {.type = kScreenEsiKeyAreaOverview, .handler = HandleEiiiKeyAreaList},
    {.type = kScreenEsiKeyAreaMenu, .handler = HandleEiiiKeyAreaMenu},
    {.type = kScreenEsiVoiceOverview, .handler = HandleEiiiVoiceList},
    {.type = kScreenEsiVoiceMenu, .handler = HandleEiiiVoiceMenu},
    {.type = kScreenEmulatorIIIHardDiskBankDetailsMenu, .handler = HandleEiiiBankDetailsMenu},
    {.type = kScreenEmulatorIIIHardDiskImageBankDetailsMenu, .handler = HandleEiiiBankDetailsMenu},
};

} // namespace

std::span<const ScreenRecord> EmulatorIIIScreenRecords() { return kEmulatorIIIScreens; }

} // namespace qorv
