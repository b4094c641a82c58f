#include "app/emu2/emu2_screen_records.h"

#include "app/flow_handlers.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr ScreenRecord kEmulatorIIScreens[] = {
    {.type = kScreenEmulatorIISamplerMenu, .handler = HandleEmulatorIISamplerMenu, .checkKeys = {"4"}},
    {.type = kScreenEmulatorIIBankFileOverview, .handler = HandleEiiBankFileList, .checkKeys = {"WVBC", "WV"}},
    {.type = kScreenEmulatorIIBankFileMenu, .handler = HandleEiiBankFileMenu, .checkKeys = {"123456"}},
    {.type = kScreenEmulatorIISampleOverview, .handler = HandleSampleList, .checkKeys = {"YW"}},
    {.type = kScreenEmulatorIISampleMenu, .handler = HandleSampleMenu, .checkKeys = {"12"}},
    {.type = kScreenEmulatorIIPresetOverview, .handler = HandlePresetList},
    {.type = kScreenEmulatorIIPresetMenu, .handler = HandlePresetMenu},
    {.type = kScreenEmulatorIIKeyAreaOverview, .handler = HandleKeyAreaList},
    {.type = kScreenEmulatorIIKeyAreaMenu, .handler = HandleKeyAreaMenu},
    {.type = kScreenEmulatorIIVoiceOverview, .handler = HandleVoiceList},
    {.type = kScreenEmulatorIIVoiceMenu, .handler = HandleVoiceMenu},
    {.type = kScreenEmulatorIIFloppyDiskImageFileOverview,
     .handler = HandleEiiFloppyImageList,
     .checkKeys = {"YWVBC", "VBC", "W"}},
    {.type = kScreenEmulatorIIFloppyDiskImageFileMenu, .handler = HandleEiiFloppyImageMenu, .checkKeys = {"1234578"}},
    {.type = kScreenEmulatorIIOperatingSystemFileOverview, .handler = HandleEiiOsList, .checkKeys = {"YWVBC", "XY"}},
    {.type = kScreenEmulatorIIOperatingSystemFileMenu, .handler = HandleEiiOsMenu, .checkKeys = {"1234567"}},
    {.type = kScreenEmulatorIIOperatingSystemOverview, .handler = HandleEiiOsList, .checkKeys = {"YWVBC", "XYW"}},
    {.type = kScreenEmulatorIIOperatingSystemMenu, .handler = HandleEiiOsMenu, .checkKeys = {"12345679"}},
    {.type = kScreenEmulatorIIFloppyImageDetailsMenu, .handler = HandleEiiDetailsMenu},
    {.type = kScreenEmulatorIIBankImageDetailsMenu, .handler = HandleEiiDetailsMenu},
    {.type = kScreenEmulatorIIHxcFloppyImageFileOverview,
     .handler = HandleEiiFloppyImageList,
     .checkKeys = {"YWVBC", "VBC", "W"}},
    {.type = kScreenEmulatorIIHxcFloppyImageFileMenu, .handler = HandleEiiFloppyImageMenu, .checkKeys = {"1234578"}},
    {.type = kScreenEmulatorIIHxcFloppyImageDetailsMenu, .handler = HandleEiiDetailsMenu},
    {.type = kScreenEmulatorIIRs422FloppyImageFileUploadMenu, .handler = HandleEiiUploadMenu, .checkKeys = {"12"}},
    {.type = kScreenEmulatorIIRs422HxcFloppyImageFileUploadMenu, .handler = HandleEiiUploadMenu, .checkKeys = {"12"}},
    {.type = kScreenEmulatorIIFloppyDiskImageCopyMenu, .handler = HandleEiiImageCopyMenu, .checkKeys = {"12"}},
    {.type = kScreenEmulatorIIHxcFloppyImageCopyMenu, .handler = HandleEiiImageCopyMenu, .checkKeys = {"12"}},
    {.type = kScreenEmulatorIIHardDiskOverview, .handler = HandleEiiHardDiskList, .checkKeys = {nullptr, "YWV"}},
    {.type = kScreenEmulatorIIHardDiskMenu, .handler = HandleEiiHardDiskMenu, .checkKeys = {"245"}},
    {.type = kScreenEmulatorIIHardDiskImageFileOverview, .handler = HandleEiiHardDiskImageList, .checkKeys = {"VB"}},
    {.type = kScreenEmulatorIIHardDiskImageFileMenu, .handler = HandleEiiHardDiskImageMenu, .checkKeys = {"34"}},
    {.type = kScreenEmulatorIIHardDiskBankOverview,
     .handler = HandleEiiHardDiskBankList,
     .checkKeys = {"WVBC", "WVB", "X"}},
    {.type = kScreenEmulatorIIHardDiskBankMenu, .handler = HandleEiiHardDiskBankMenu, .checkKeys = {"1234578"}},
    {.type = kScreenEmulatorIIHardDiskImageBankOverview,
     .handler = HandleEiiHardDiskBankList,
     .checkKeys = {"WVBC", "WVB", "X"}},
    {.type = kScreenEmulatorIIHardDiskImageBankMenu, .handler = HandleEiiHardDiskBankMenu, .checkKeys = {"1234578"}},
    {.type = kScreenEmulatorIIHardDiskBankDetailsMenu, .handler = HandleEiiDetailsMenu},
    {.type = kScreenEmulatorIIHardDiskImageBankDetailsMenu, .handler = HandleEiiDetailsMenu},
    {.type = kScreenEmulatorIIFloppyImageAdditionalOptionsMenu,
     .handler = HandleEiiImageOptionsMenu,
     .checkKeys = {"1"}},
    {.type = kScreenEmulatorIIHxcFloppyImageAdditionalOptionsMenu,
     .handler = HandleEiiImageOptionsMenu,
     .checkKeys = {"1"}},
    {.type = kScreenEmulatorIIHardDiskImageMenu, .handler = HandleEiiHardDiskImagesMenu, .checkKeys = {"2"}},
    {.type = kScreenEmulatorIIRs422HardDiskBankUploadMenu, .handler = HandleEiiUploadMenu, .checkKeys = {"12"}},
    {.type = kScreenEmulatorIIRs422HardDiskImageBankUploadMenu, .handler = HandleEiiUploadMenu, .checkKeys = {"12"}},
};

} // namespace

std::span<const ScreenRecord> EmulatorIIScreenRecords() { return kEmulatorIIScreens; }

} // namespace qorv
