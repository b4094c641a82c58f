#include "app/emu3/emu3_screen_records.h"

#include "app/family_menus.h"
#include "app/flow_handlers.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr ScreenRecord kEmulatorIIIScreens[] = {
    {.type = kScreenEmulatorIIISamplerMenu, .handler = HandleEmulatorIIIMenu},
    {.type = kScreenEmulatorIIIHardDiskOverview, .handler = HandleEiiiHardDiskList, .checkKeys = {nullptr, "YWV"}},
    {.type = kScreenEmulatorIIIHardDiskMenu, .handler = HandleEiiiHardDiskMenu, .checkKeys = {"456"}},
    {.type = kScreenEmulatorIIIHardDiskBankOverview, .handler = HandleEiiiBankList, .checkKeys = {"WVBC", "YV"}},
    {.type = kScreenEmulatorIIIHardDiskBankMenu, .handler = HandleEiiiBankMenu, .checkKeys = {"123467"}},
    {.type = kScreenEmulatorIIIHardDiskImageBankOverview, .handler = HandleEiiiBankList, .checkKeys = {"WVBC", "YV"}},
    {.type = kScreenEmulatorIIIHardDiskImageBankMenu, .handler = HandleEiiiBankMenu, .checkKeys = {"123467"}},
    {.type = kScreenEmulatorIIISampleOverview, .handler = HandleEiiiSampleList, .checkKeys = {"YW"}},
    {.type = kScreenEmulatorIIISampleMenu, .handler = HandleEiiiSampleMenu, .checkKeys = {"12"}},
    {.type = kScreenEmulatorIIIBankFileOverview, .handler = HandleEiiiBankFileList, .checkKeys = {"WVBC", "Y"}},
    {.type = kScreenEmulatorIIIBankFileMenu, .handler = HandleEiiiBankFileMenu, .checkKeys = {"12346"}},
    {.type = kScreenEmulatorIIIHardDiskImageFileOverview, .handler = HandleEiiiImageList, .checkKeys = {"C", "X"}},
    {.type = kScreenEmulatorIIIHardDiskImageFileMenu, .handler = HandleEiiiImageMenu, .checkKeys = {"67"}},
    {.type = kScreenEmulatorIIIHardDiskImageMenu, .handler = HandleEmulatorIIIHardDiskImageMenu, .checkKeys = {"2"}},
    {.type = kScreenEmulatorIIIPresetOverview, .handler = HandleEiiiPresetList},
    {.type = kScreenEmulatorIIIPresetMenu, .handler = HandleEiiiPresetMenu},
    {.type = kScreenEmulatorIIIKeyAreaOverview, .handler = HandleEiiiKeyAreaList},
    {.type = kScreenEmulatorIIIKeyAreaMenu, .handler = HandleEiiiKeyAreaMenu},
    {.type = kScreenEmulatorIIIVoiceOverview, .handler = HandleEiiiVoiceList},
    {.type = kScreenEmulatorIIIVoiceMenu, .handler = HandleEiiiVoiceMenu},
    {.type = kScreenEmulatorIIIXBankFileOverview, .handler = HandleEiiiBankFileList, .checkKeys = {"WVBC", "Y"}},
    {.type = kScreenEmulatorIIIXBankFileMenu, .handler = HandleEiiiBankFileMenu, .checkKeys = {"12346"}},
    {.type = kScreenEmulatorIIIXSampleOverview, .handler = HandleEiiiSampleList, .checkKeys = {"YW"}},
    {.type = kScreenEmulatorIIIXSampleMenu, .handler = HandleEiiiSampleMenu, .checkKeys = {"12"}},
    {.type = kScreenEmulatorIIIXPresetOverview, .handler = HandleEiiiPresetList},
    {.type = kScreenEmulatorIIIXPresetMenu, .handler = HandleEiiiPresetMenu},
    {.type = kScreenEmulatorIIIXKeyAreaOverview, .handler = HandleEiiiKeyAreaList},
    {.type = kScreenEmulatorIIIXKeyAreaMenu, .handler = HandleEiiiKeyAreaMenu},
    {.type = kScreenEmulatorIIIXVoiceOverview, .handler = HandleEiiiVoiceList},
    {.type = kScreenEmulatorIIIXVoiceMenu, .handler = HandleEiiiVoiceMenu},
    {.type = kScreenEmulatorIIIOperatingSystemFileOverview, .handler = HandleEiiiOsList, .checkKeys = {"XYWVBC"}},
    {.type = kScreenEmulatorIIIOperatingSystemFileMenu, .handler = HandleEiiiOsListMenu, .checkKeys = {"123456"}},
    {.type = kScreenEmulatorIIIXOperatingSystemFileOverview, .handler = HandleEiiiOsList, .checkKeys = {"XYWVBC"}},
    {.type = kScreenEmulatorIIIXOperatingSystemFileMenu, .handler = HandleEiiiOsListMenu, .checkKeys = {"123456"}},
    {.type = kScreenEmulatorIIIOperatingSystemItemOverview, .handler = HandleEiiiOsList, .checkKeys = {"XYWVBC", "X"}},
    {.type = kScreenEmulatorIIIOperatingSystemItemMenu, .handler = HandleEiiiOsListMenu, .checkKeys = {"1234567"}},
    {.type = kScreenEmulatorIIIXOperatingSystemItemOverview, .handler = HandleEiiiOsList, .checkKeys = {"XYWVBC", "X"}},
    {.type = kScreenEmulatorIIIXOperatingSystemItemMenu, .handler = HandleEiiiOsListMenu, .checkKeys = {"1234567"}},
    {.type = kScreenEmulatorIIIFloppyDiskOverview, .handler = HandleEiiiOsFloppyDriveList, .checkKeys = {"VBC", "X"}},
    {.type = kScreenEmulatorIIIFloppyDiskMenu, .handler = HandleEiiiOsFloppyDriveMenu, .checkKeys = {"2345"}},
    {.type = kScreenEmulatorIIIOsFloppyImageFileOverview, .handler = HandleEiiiOsImageList, .checkKeys = {"XYWVBC"}},
    {.type = kScreenEmulatorIIIOsFloppyImageFileMenu, .handler = HandleEiiiOsImageMenu, .checkKeys = {"123456"}},
    {.type = kScreenEmulatorIIIOsHxcFloppyImageFileOverview, .handler = HandleEiiiOsImageList, .checkKeys = {"XYWVBC"}},
    {.type = kScreenEmulatorIIIOsHxcFloppyImageFileMenu, .handler = HandleEiiiOsImageMenu, .checkKeys = {"123456"}},
    {.type = kScreenEmulatorIIIOperatingSystemMenu, .handler = HandleEiiiOsMenu},
    {.type = kScreenEmulatorIIIXOperatingSystemMenu, .handler = HandleEiiiOsMenu},
    {.type = kScreenEmulatorIIIXOsFloppyImageFileOverview, .handler = HandleEiiiOsImageList, .checkKeys = {"XYWVBC"}},
    {.type = kScreenEmulatorIIIXOsFloppyImageFileMenu, .handler = HandleEiiiOsImageMenu, .checkKeys = {"123456"}},
    {.type = kScreenEmulatorIIIXOsHxcFloppyImageFileOverview,
     .handler = HandleEiiiOsImageList,
     .checkKeys = {"XYWVBC"}},
    {.type = kScreenEmulatorIIIXOsHxcFloppyImageFileMenu, .handler = HandleEiiiOsImageMenu, .checkKeys = {"123456"}},
    {.type = kScreenEsiBankFileOverview, .handler = HandleEiiiBankFileList, .checkKeys = {"WVBC", "Y"}},
    {.type = kScreenEsiBankFileMenu, .handler = HandleEiiiBankFileMenu, .checkKeys = {"12346"}},
    {.type = kScreenEsiSampleOverview, .handler = HandleEiiiSampleList, .checkKeys = {"YW"}},
    {.type = kScreenEsiSampleMenu, .handler = HandleEiiiSampleMenu, .checkKeys = {"12"}},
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
