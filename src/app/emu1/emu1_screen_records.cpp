#include "app/emu1/emu1_screen_records.h"

#include "app/flow_handlers.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr ScreenRecord kEmulatorIScreens[] = {
    {.type = kScreenEmulatorISamplerMenu, .handler = HandleEmuIMenu},
    {.type = kScreenEmulatorIBankFileOverview, .handler = HandleEmuIFileList},
    {.type = kScreenEmulatorIBankFileMenu, .handler = HandleEmuIFileMenu},
    {.type = kScreenEmulatorILowerUpperSoundFileOverview, .handler = HandleEmuIFileList},
    {.type = kScreenEmulatorILowerUpperSoundFileMenu, .handler = HandleEmuIFileMenu},
    {.type = kScreenEmulatorIFloppyDiskImageFileOverview, .handler = HandleEmuIFileList},
    {.type = kScreenEmulatorIFloppyDiskImageFileMenu, .handler = HandleEmuIFileMenu},
    {.type = kScreenEmulatorIOperatingSystemFileOverview, .handler = HandleEmuIOsList},
    {.type = kScreenEmulatorIOperatingSystemFileMenu, .handler = HandleEmuIOsMenu},
    {.type = kScreenEmulatorILowerUpperSoundOverview, .handler = HandleEmuIItemList},
    {.type = kScreenEmulatorILowerUpperSoundMenu, .handler = HandleEmuIItemMenu},
    {.type = kScreenEmulatorISingleLowerUpperSoundOverview, .handler = HandleEmuIItemList},
    {.type = kScreenEmulatorIKeyAreaOverview, .handler = HandleEmuIItemList},
    {.type = kScreenEmulatorIKeyAreaMenu, .handler = HandleEmuIItemMenu},
    {.type = kScreenEmulatorISampleOverview, .handler = HandleEmuIItemList},
    {.type = kScreenEmulatorISampleMenu, .handler = HandleEmuIItemMenu},
    {.type = kScreenEmulatorIOperatingSystemOverview, .handler = HandleEmuIOsList},
    {.type = kScreenEmulatorIOperatingSystemMenu, .handler = HandleEmuIOsMenu},
    {.type = kScreenEmulatorIFloppyImageDetailsMenu, .handler = HandleEmuIImageDetailsMenu},
    {.type = kScreenEmulatorIHxcFloppyImageFileOverview, .handler = HandleEmuIFileList},
    {.type = kScreenEmulatorIHxcFloppyImageFileMenu, .handler = HandleEmuIFileMenu},
    {.type = kScreenEmulatorIHxcFloppyImageDetailsMenu, .handler = HandleEmuIImageDetailsMenu},
    {.type = kScreenEmulatorIFloppyDiskImageCopyMenu, .handler = HandleEmuIImageCopyMenu},
    {.type = kScreenEmulatorIHxcFloppyImageCopyMenu, .handler = HandleEmuIImageCopyMenu},
};

} // namespace

std::span<const ScreenRecord> EmulatorIScreenRecords() { return kEmulatorIScreens; }

} // namespace qorv
