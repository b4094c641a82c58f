#include "app/emu1/emu1_screen_records.h"

#include "app/flow_handlers.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr ScreenRecord kEmulatorIScreens[] = {
    {.type = kScreenEmulatorISamplerMenu, .handler = HandleEmuIMenu},
    {.type = kScreenEmulatorIBankFileOverview, .handler = HandleEmuIFileList, .checkKeys = {"WVBC"}},
    {.type = kScreenEmulatorIBankFileMenu, .handler = HandleEmuIFileMenu, .checkKeys = {"1234"}},
    {.type = kScreenEmulatorILowerUpperSoundFileOverview, .handler = HandleEmuIFileList, .checkKeys = {"WVBC"}},
    {.type = kScreenEmulatorILowerUpperSoundFileMenu, .handler = HandleEmuIFileMenu, .checkKeys = {"1234"}},
    {.type = kScreenEmulatorIFloppyDiskImageFileOverview, .handler = HandleEmuIFileList, .checkKeys = {"WVBC", "WVBC"}},
    {.type = kScreenEmulatorIFloppyDiskImageFileMenu, .handler = HandleEmuIFileMenu, .checkKeys = {"123467"}},
    {.type = kScreenEmulatorIOperatingSystemFileOverview, .handler = HandleEmuIOsList, .checkKeys = {"YWVBC"}},
    {.type = kScreenEmulatorIOperatingSystemFileMenu, .handler = HandleEmuIOsMenu, .checkKeys = {"12345"}},
    {.type = kScreenEmulatorILowerUpperSoundOverview, .handler = HandleEmuIItemList, .checkKeys = {"VB"}},
    {.type = kScreenEmulatorILowerUpperSoundMenu, .handler = HandleEmuIItemMenu, .checkKeys = {"12"}},
    {.type = kScreenEmulatorISingleLowerUpperSoundOverview, .handler = HandleEmuIItemList, .checkKeys = {"VB"}},
    {.type = kScreenEmulatorIKeyAreaOverview, .handler = HandleEmuIItemList},
    {.type = kScreenEmulatorIKeyAreaMenu, .handler = HandleEmuIItemMenu},
    {.type = kScreenEmulatorISampleOverview, .handler = HandleEmuIItemList, .checkKeys = {"YW"}},
    {.type = kScreenEmulatorISampleMenu, .handler = HandleEmuIItemMenu, .checkKeys = {"12"}},
    {.type = kScreenEmulatorIOperatingSystemOverview, .handler = HandleEmuIOsList, .checkKeys = {"YWVBC"}},
    {.type = kScreenEmulatorIOperatingSystemMenu, .handler = HandleEmuIOsMenu, .checkKeys = {"12345"}},
    {.type = kScreenEmulatorIFloppyImageDetailsMenu, .handler = HandleEmuIImageDetailsMenu},
    {.type = kScreenEmulatorIHxcFloppyImageFileOverview, .handler = HandleEmuIFileList, .checkKeys = {"WVBC", "WVBC"}},
    {.type = kScreenEmulatorIHxcFloppyImageFileMenu, .handler = HandleEmuIFileMenu, .checkKeys = {"123467"}},
    {.type = kScreenEmulatorIHxcFloppyImageDetailsMenu, .handler = HandleEmuIImageDetailsMenu},
    {.type = kScreenEmulatorIFloppyDiskImageCopyMenu, .handler = HandleEmuIImageCopyMenu, .checkKeys = {"12"}},
    {.type = kScreenEmulatorIHxcFloppyImageCopyMenu, .handler = HandleEmuIImageCopyMenu, .checkKeys = {"12"}},
};

} // namespace

std::span<const ScreenRecord> EmulatorIScreenRecords() { return kEmulatorIScreens; }

} // namespace qorv
