#include "app/emu2/emu2_screen_records.h"

#include "app/flow_handlers.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr ScreenRecord kEmulatorIIScreens[] = {
    {.type = kScreenEmulatorIISamplerMenu, .handler = HandleEmulatorIISamplerMenu},
    {.type = kScreenEmulatorIIBankFileOverview, .handler = HandleEiiBankFileList},
    {.type = kScreenEmulatorIIBankFileMenu, .handler = HandleEiiBankFileMenu},
    {.type = kScreenEmulatorIISampleOverview, .handler = HandleSampleList},
    {.type = kScreenEmulatorIISampleMenu, .handler = HandleSampleMenu},
    {.type = kScreenEmulatorIIPresetOverview, .handler = HandlePresetList},
    {.type = kScreenEmulatorIIPresetMenu, .handler = HandlePresetMenu},
    {.type = kScreenEmulatorIIKeyAreaOverview, .handler = HandleKeyAreaList},
    {.type = kScreenEmulatorIIKeyAreaMenu, .handler = HandleKeyAreaMenu},
    {.type = kScreenEmulatorIIVoiceOverview, .handler = HandleVoiceList},
    {.type = kScreenEmulatorIIVoiceMenu, .handler = HandleVoiceMenu},
    {.type = kScreenEmulatorIIFloppyDiskImageFileOverview, .handler = HandleEiiFloppyImageList},
    {.type = kScreenEmulatorIIFloppyDiskImageFileMenu, .handler = HandleEiiFloppyImageMenu},
    {.type = kScreenEmulatorIIOperatingSystemFileOverview, .handler = HandleEiiOsList},
    {.type = kScreenEmulatorIIOperatingSystemFileMenu, .handler = HandleEiiOsMenu},
    {.type = kScreenEmulatorIIOperatingSystemOverview, .handler = HandleEiiOsList},
    {.type = kScreenEmulatorIIOperatingSystemMenu, .handler = HandleEiiOsMenu},
    {.type = kScreenEmulatorIIFloppyImageDetailsMenu, .handler = HandleEiiDetailsMenu},
    {.type = kScreenEmulatorIIBankImageDetailsMenu, .handler = HandleEiiDetailsMenu},
    {.type = kScreenEmulatorIIHxcFloppyImageFileOverview, .handler = HandleEiiFloppyImageList},
    {.type = kScreenEmulatorIIHxcFloppyImageFileMenu, .handler = HandleEiiFloppyImageMenu},
    {.type = kScreenEmulatorIIHxcFloppyImageDetailsMenu, .handler = HandleEiiDetailsMenu},
    {.type = kScreenEmulatorIIRs422FloppyImageFileUploadMenu, .handler = HandleEiiUploadMenu},
    {.type = kScreenEmulatorIIRs422HxcFloppyImageFileUploadMenu, .handler = HandleEiiUploadMenu},
    {.type = kScreenEmulatorIIFloppyDiskImageCopyMenu, .handler = HandleEiiImageCopyMenu},
    {.type = kScreenEmulatorIIHxcFloppyImageCopyMenu, .handler = HandleEiiImageCopyMenu},
    {.type = kScreenEmulatorIIHardDiskOverview, .handler = HandleEiiHardDiskList},
    {.type = kScreenEmulatorIIHardDiskMenu, .handler = HandleEiiHardDiskMenu},
    {.type = kScreenEmulatorIIHardDiskImageFileOverview, .handler = HandleEiiHardDiskImageList},
    {.type = kScreenEmulatorIIHardDiskImageFileMenu, .handler = HandleEiiHardDiskImageMenu},
    {.type = kScreenEmulatorIIHardDiskBankOverview, .handler = HandleEiiHardDiskBankList},
    {.type = kScreenEmulatorIIHardDiskBankMenu, .handler = HandleEiiHardDiskBankMenu},
    {.type = kScreenEmulatorIIHardDiskImageBankOverview, .handler = HandleEiiHardDiskBankList},
    {.type = kScreenEmulatorIIHardDiskImageBankMenu, .handler = HandleEiiHardDiskBankMenu},
    {.type = kScreenEmulatorIIHardDiskBankDetailsMenu, .handler = HandleEiiDetailsMenu},
    {.type = kScreenEmulatorIIHardDiskImageBankDetailsMenu, .handler = HandleEiiDetailsMenu},
    {.type = kScreenEmulatorIIFloppyImageAdditionalOptionsMenu, .handler = HandleEiiImageOptionsMenu},
    {.type = kScreenEmulatorIIHxcFloppyImageAdditionalOptionsMenu, .handler = HandleEiiImageOptionsMenu},
    {.type = kScreenEmulatorIIHardDiskImageMenu, .handler = HandleEiiHardDiskImagesMenu},
    {.type = kScreenEmulatorIIRs422HardDiskBankUploadMenu, .handler = HandleEiiUploadMenu},
    {.type = kScreenEmulatorIIRs422HardDiskImageBankUploadMenu, .handler = HandleEiiUploadMenu},
};

} // namespace

std::span<const ScreenRecord> EmulatorIIScreenRecords() { return kEmulatorIIScreens; }

} // namespace qorv
