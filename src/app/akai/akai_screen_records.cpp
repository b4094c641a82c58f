#include "app/akai/akai_screen_records.h"

#include "app/family_menus.h"
#include "app/flow_handlers.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr ScreenRecord kAkaiScreens[] = {
    {.type = kScreenAkaiFloppyDiskImageFileOverview, .handler = HandleAkaiImageList},
    {.type = kScreenAkaiFloppyDiskImageFileMenu, .handler = HandleAkaiImageMenu},
    {.type = kScreenAkaiVolumeFileOverview, .handler = HandleAkaiVolumeFileList},
    {.type = kScreenAkaiVolumeFileMenu, .handler = HandleAkaiVolumeFileMenu},
    {.type = kScreenAkaiFloppyDiskOverview, .handler = HandleAkaiFloppyDriveList},
    {.type = kScreenAkaiFloppyDiskMenu, .handler = HandleAkaiFloppyMenu},
    {.type = kScreenAkaiHardDisk, .handler = HandleAkaiHardDiskList},
    {.type = kScreenAkaiHardDiskMenu, .handler = HandleAkaiHardDiskMenu},
    {.type = kScreenAkaiVolumeProgramFileOverview, .handler = HandleAkaiVolumeFileList},
    {.type = kScreenAkaiVolumeProgramFileMenu, .handler = HandleAkaiVolumeFileMenu},
    {.type = kScreenAkaiVolumeSampleFileOverview, .handler = HandleAkaiVolumeFileList},
    {.type = kScreenAkaiVolumeSampleFileMenu, .handler = HandleAkaiVolumeFileMenu},
    {.type = kScreenAkaiDiskVolumeOverview, .handler = HandleAkaiVolume},
    {.type = kScreenAkaiDiskVolumeMenu, .handler = HandleAkaiVolumeMenu},
    {.type = kScreenAkaiComputerProgramFileOverview, .handler = HandleAkaiComputerFileList},
    {.type = kScreenAkaiComputerProgramFileMenu, .handler = HandleAkaiComputerFileMenu},
    {.type = kScreenAkaiComputerSampleFileOverview, .handler = HandleAkaiComputerFileList},
    {.type = kScreenAkaiComputerSampleFileMenu, .handler = HandleAkaiComputerFileMenu},
    {.type = kScreenAkaiComputerOperatingSystemFileOverview, .handler = HandleAkaiComputerFileList},
    {.type = kScreenAkaiComputerOperatingSystemFileMenu, .handler = HandleAkaiComputerFileMenu},
    {.type = kScreenAkaiVolumeOperatingSystemFileOverview, .handler = HandleAkaiVolumeFileList},
    {.type = kScreenAkaiVolumeOperatingSystemFileMenu, .handler = HandleAkaiVolumeFileMenu},
    {.type = kScreenAkaiSamplerMenu, .handler = HandleAkaiMenu},
    {.type = kScreenAkaiVolumeDrumsFileOverview, .handler = HandleAkaiVolumeFileList},
    {.type = kScreenAkaiVolumeDrumsFileMenu, .handler = HandleAkaiVolumeFileMenu},
    {.type = kScreenAkaiComputerDrumsFileOverview, .handler = HandleAkaiComputerFileList},
    {.type = kScreenAkaiComputerDrumsFileMenu, .handler = HandleAkaiComputerFileMenu},
    {.type = kScreenAkaiComputerFileOverview, .handler = HandleAkaiComputerFileList},
    {.type = kScreenAkaiComputerFileMenu, .handler = HandleAkaiComputerFileMenu},
    {.type = kScreenAkaiFloppyDiskImageMenu, .handler = HandleAkaiImageEntryMenu},
    {.type = kScreenAkaiHxcFloppyImageFileOverview, .handler = HandleAkaiImageList},
    {.type = kScreenAkaiHxcFloppyImageFileMenu, .handler = HandleAkaiImageMenu},
    {.type = kScreenAkaiHxcFloppyImageMenu, .handler = HandleAkaiImageEntryMenu},
    {.type = kScreenAkaiFloppyDiskImageCopyMenu, .handler = HandleAkaiImageCopyMenu},
    {.type = kScreenAkaiHxcFloppyImageCopyMenu, .handler = HandleAkaiImageCopyMenu},
};

} // namespace

std::span<const ScreenRecord> AkaiScreenRecords() { return kAkaiScreens; }

} // namespace qorv
