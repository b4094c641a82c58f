#include "app/akai/akai_screen_records.h"

#include "app/family_menus.h"
#include "app/flow_handlers.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr ScreenRecord kAkaiScreens[] = {
    {.type = kScreenAkaiFloppyDiskImageFileOverview, .handler = HandleAkaiImageList, .checkKeys = {"VBC", "VB"}},
    {.type = kScreenAkaiFloppyDiskImageFileMenu, .handler = HandleAkaiImageMenu, .checkKeys = {"23"}},
    {.type = kScreenAkaiVolumeFileOverview, .handler = HandleAkaiVolumeFileList, .checkKeys = {"XY"}},
    {.type = kScreenAkaiVolumeFileMenu, .handler = HandleAkaiVolumeFileMenu, .checkKeys = {"12"}},
    {.type = kScreenAkaiFloppyDiskOverview, .handler = HandleAkaiFloppyDriveList, .checkKeys = {"VBC", "XYWV"}},
    {.type = kScreenAkaiFloppyDiskMenu, .handler = HandleAkaiFloppyMenu, .checkKeys = {"2345678"}},
    {.type = kScreenAkaiHardDisk, .handler = HandleAkaiHardDiskList},
    {.type = kScreenAkaiHardDiskMenu, .handler = HandleAkaiHardDiskMenu},
    {.type = kScreenAkaiVolumeProgramFileOverview, .handler = HandleAkaiVolumeFileList, .checkKeys = {"XY"}},
    {.type = kScreenAkaiVolumeProgramFileMenu, .handler = HandleAkaiVolumeFileMenu, .checkKeys = {"12"}},
    {.type = kScreenAkaiVolumeSampleFileOverview, .handler = HandleAkaiVolumeFileList, .checkKeys = {"XYWV"}},
    {.type = kScreenAkaiVolumeSampleFileMenu, .handler = HandleAkaiVolumeFileMenu, .checkKeys = {"1234"}},
    {.type = kScreenAkaiDiskVolumeOverview, .handler = HandleAkaiVolume, .checkKeys = {"BC"}},
    {.type = kScreenAkaiDiskVolumeMenu, .handler = HandleAkaiVolumeMenu, .checkKeys = {"78"}},
    {.type = kScreenAkaiComputerProgramFileOverview, .handler = HandleAkaiComputerFileList, .checkKeys = {"XYW"}},
    {.type = kScreenAkaiComputerProgramFileMenu, .handler = HandleAkaiComputerFileMenu, .checkKeys = {"123"}},
    {.type = kScreenAkaiComputerSampleFileOverview, .handler = HandleAkaiComputerFileList, .checkKeys = {"XYWVB"}},
    {.type = kScreenAkaiComputerSampleFileMenu, .handler = HandleAkaiComputerFileMenu, .checkKeys = {"12345"}},
    {.type = kScreenAkaiComputerOperatingSystemFileOverview,
     .handler = HandleAkaiComputerFileList,
     .checkKeys = {"XYW"}},
    {.type = kScreenAkaiComputerOperatingSystemFileMenu, .handler = HandleAkaiComputerFileMenu, .checkKeys = {"123"}},
    {.type = kScreenAkaiVolumeOperatingSystemFileOverview, .handler = HandleAkaiVolumeFileList, .checkKeys = {"XY"}},
    {.type = kScreenAkaiVolumeOperatingSystemFileMenu, .handler = HandleAkaiVolumeFileMenu, .checkKeys = {"12"}},
    {.type = kScreenAkaiSamplerMenu, .handler = HandleAkaiMenu},
    {.type = kScreenAkaiVolumeDrumsFileOverview, .handler = HandleAkaiVolumeFileList, .checkKeys = {"XY"}},
    {.type = kScreenAkaiVolumeDrumsFileMenu, .handler = HandleAkaiVolumeFileMenu, .checkKeys = {"12"}},
    {.type = kScreenAkaiComputerDrumsFileOverview, .handler = HandleAkaiComputerFileList, .checkKeys = {"XYW"}},
    {.type = kScreenAkaiComputerDrumsFileMenu, .handler = HandleAkaiComputerFileMenu, .checkKeys = {"123"}},
    {.type = kScreenAkaiComputerFileOverview, .handler = HandleAkaiComputerFileList, .checkKeys = {"XYWVB"}},
    {.type = kScreenAkaiComputerFileMenu, .handler = HandleAkaiComputerFileMenu, .checkKeys = {"12345"}},
    {.type = kScreenAkaiFloppyDiskImageMenu, .handler = HandleAkaiImageEntryMenu, .checkKeys = {"2"}},
    {.type = kScreenAkaiHxcFloppyImageFileOverview, .handler = HandleAkaiImageList, .checkKeys = {"VBC", "VB"}},
    {.type = kScreenAkaiHxcFloppyImageFileMenu, .handler = HandleAkaiImageMenu, .checkKeys = {"23"}},
    {.type = kScreenAkaiHxcFloppyImageMenu, .handler = HandleAkaiImageEntryMenu, .checkKeys = {"2"}},
    {.type = kScreenAkaiFloppyDiskImageCopyMenu, .handler = HandleAkaiImageCopyMenu, .checkKeys = {"12"}},
    {.type = kScreenAkaiHxcFloppyImageCopyMenu, .handler = HandleAkaiImageCopyMenu, .checkKeys = {"12"}},
};

} // namespace

std::span<const ScreenRecord> AkaiScreenRecords() { return kAkaiScreens; }

} // namespace qorv
