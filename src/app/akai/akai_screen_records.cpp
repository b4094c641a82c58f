#include "app/akai/akai_screen_records.h"

#include "app/flow_handlers.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr MenuLine kAkaiFloppyDiskImageFileMenuLines[] = {
    {.key = '1', .text = "Copy %s Floppy Disk Image to Floppy Disk or (HxC) Floppy Image", .names = {&MenuNames::akai}},
    {.key = '2', .text = "Extract all Sample Files to %s Files", .names = {&MenuNames::wav}, .folderCheck = true},
    {.key = '3', .text = "Play all %s Samples", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '4',
     .text = "Show all %s Files on Floppy Disk Image",
     .names = {&MenuNames::akai},
     .shown = MenuLineShown::kOneSelected},
    {.key = '5',
     .text = "Show %s Program Files only",
     .names = {&MenuNames::akai},
     .shown = MenuLineShown::kOneSelected},
    {.key = '6',
     .text = "Show %s Sample Files only",
     .names = {&MenuNames::akai},
     .shown = MenuLineShown::kOneSelected},
    {.key = '7', .text = "Show %s Drums Files only", .names = {&MenuNames::akai}, .shown = MenuLineShown::kOneSelected},
    {.key = '8',
     .text = "Manage Operating System on %s Floppy Disk Image",
     .names = {&MenuNames::akai},
     .shown = MenuLineShown::kOneSelected},
    {.key = '9',
     .text = "Show %s Floppy Disk Image Details",
     .names = {&MenuNames::akai},
     .shown = MenuLineShown::kOneSelected},
};

constexpr MenuLine kAkaiVolumeFileMenuLines[] = {
    {.key = '1', .text = "Copy %s File(s) to Computer", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '2', .text = "Erase %s File(s)", .names = {&MenuNames::akai}, .folderCheck = true},
};

constexpr MenuLine kAkaiFloppyDiskMenuLines[] = {
    {.key = '1', .text = "Manage %s Files on Floppy Disk", .names = {&MenuNames::akai}},
    {.key = '2',
     .text = "Format %s Low Density Floppy Disk (unverified)",
     .names = {&MenuNames::akai},
     .folderCheck = true},
    {.key = '3', .text = "Format %s High Density Floppy Disk", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '4',
     .text = "Copy %s Floppy Disk(s) to Floppy Disk Image(s)",
     .names = {&MenuNames::akai},
     .folderCheck = true},
    {.key = '5',
     .text = "Copy %s Floppy Disk(s) to HxC Floppy Disk Image(s)",
     .names = {&MenuNames::akai},
     .folderCheck = true},
    {.key = '6',
     .text = "Copy %s Floppy Disk(s) to other Floppy Disk(s)",
     .names = {&MenuNames::akai},
     .folderCheck = true},
    {.key = '7',
     .text = "Extract all Samples from Floppy Disk(s) to %s Files",
     .names = {&MenuNames::wav},
     .folderCheck = true},
    {.key = '8', .text = "Play all Samples from %s Floppy Disk(s)", .names = {&MenuNames::akai}, .folderCheck = true},
};

constexpr MenuLine kAkaiVolumeProgramFileMenuLines[] = {
    {.key = '1', .text = "Copy %s Program File(s) to Computer", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '2', .text = "Erase %s Program File(s)", .names = {&MenuNames::akai}, .folderCheck = true},
};

constexpr MenuLine kAkaiVolumeSampleFileMenuLines[] = {
    {.key = '1', .text = "Copy %s Sample File(s) to Computer", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '2',
     .text = "Create %s File(s) from selected %s Sample File(s)",
     .names = {&MenuNames::wav, &MenuNames::akai},
     .folderCheck = true},
    {.key = '3', .text = "Play selected %s Sample File(s)", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '4', .text = "Erase %s Sample File(s)", .names = {&MenuNames::akai}, .folderCheck = true},
};

constexpr MenuLine kAkaiDiskVolumeMenuLines[] = {
    {.key = '1', .text = "Show all %s Files on Floppy Disk", .names = {&MenuNames::akai}},
    {.key = '2', .text = "Show %s Program Files only", .names = {&MenuNames::akai}},
    {.key = '3', .text = "Show %s Sample Files only", .names = {&MenuNames::akai}},
    {.key = '4', .text = "Show %s Drums Files only", .names = {&MenuNames::akai}},
    {.key = '5', .text = "Show %s Operating System Files", .names = {&MenuNames::akai}},
    {.key = '6', .text = "Show %s Floppy Disk Details", .names = {&MenuNames::akai}},
    {.key = '7', .text = "Extract all Sample Files to %s Files", .names = {&MenuNames::wav}, .folderCheck = true},
    {.key = '8', .text = "Play all %s Samples", .names = {&MenuNames::akai}, .folderCheck = true},
};

constexpr MenuLine kAkaiComputerProgramFileMenuLines[] = {
    {.key = '1', .text = "Copy %s Program File(s) to Floppy Disk", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '2',
     .text = "Copy %s Program File(s) to Floppy Disk Image",
     .names = {&MenuNames::akai},
     .folderCheck = true},
    {.key = '3',
     .text = "Copy %s Program File(s) to HxC Floppy Disk Image",
     .names = {&MenuNames::akai},
     .folderCheck = true},
};

constexpr MenuLine kAkaiComputerSampleFileMenuLines[] = {
    {.key = '1', .text = "Copy %s Sample File(s) to Floppy Disk", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '2',
     .text = "Copy %s Sample File(s) to Floppy Disk Image",
     .names = {&MenuNames::akai},
     .folderCheck = true},
    {.key = '3',
     .text = "Copy %s Sample File(s) to HxC Floppy Disk Image",
     .names = {&MenuNames::akai},
     .folderCheck = true},
    {.key = '4',
     .text = "Create %s File(s) from %s Sample File(s)",
     .names = {&MenuNames::wav, &MenuNames::akai},
     .folderCheck = true},
    {.key = '5', .text = "Play selected %s Sample File(s)", .names = {&MenuNames::akai}, .folderCheck = true},
};

constexpr MenuLine kAkaiComputerOperatingSystemFileMenuLines[] = {
    {.key = '1', .text = "Copy %s Operating System to Floppy Disk", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '2',
     .text = "Copy %s Operating System to Floppy Disk Image",
     .names = {&MenuNames::akai},
     .folderCheck = true},
    {.key = '3',
     .text = "Copy %s Operating System to HxC Floppy Disk Image",
     .names = {&MenuNames::akai},
     .folderCheck = true},
};

constexpr MenuLine kAkaiVolumeOperatingSystemFileMenuLines[] = {
    {.key = '1', .text = "Copy %s Operating System to Computer", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '2', .text = "Erase %s Operating System", .names = {&MenuNames::akai}, .folderCheck = true},
};

// The Akai overviews read the catalogue of what they list.
constexpr MenuLine kAkaiSamplerMenuLines[] = {
    {.key = '1',
     .text = "Manage %s Files (all Sample, Program, Drums)",
     .names = {&MenuNames::akai},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeAkaiAnyFile, kSamplerNone, 1); }},
    {.key = '2',
     .text = "Manage %s Program Files only",
     .names = {&MenuNames::akai},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeAkaiProgram, kSamplerNone, 1); }},
    {.key = '3',
     .text = "Manage %s Sample Files only",
     .names = {&MenuNames::akai},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeAkaiSample, kSamplerNone, 1); }},
    {.key = '4',
     .text = "Manage %s Drums Files only",
     .names = {&MenuNames::akai},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeAkaiDrums, kSamplerNone, 1); }},
    {.key = '5',
     .text = "Manage %s Operating System Files",
     .names = {&MenuNames::akai},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeAkaiOs, kSamplerNone, 1); }},
    {.key = '6',
     .text = "Manage %s Floppy Disk Images",
     .names = {&MenuNames::akai},
     .action = [](ApplicationState& app) { app.PushScreen(kScreenAkaiFloppyDiskImageMenu); }},
    {.key = '7',
     .text = "Manage %s HxC Floppy Disk Images",
     .names = {&MenuNames::akai},
     .action = [](ApplicationState& app) { app.PushScreen(kScreenAkaiHxcFloppyImageMenu); }},
    {.key = '8',
     .text = "Manage %s Floppy Disks",
     .names = {&MenuNames::akai},
     .action = [](ApplicationState& app) { app.RequestDriveSelection(kImageTypeAkaiFloppyDisk, 0); }},
};

constexpr MenuLine kAkaiVolumeDrumsFileMenuLines[] = {
    {.key = '1', .text = "Copy %s Drums File(s) to Computer", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '2', .text = "Erase %s Drums File(s)", .names = {&MenuNames::akai}, .folderCheck = true},
};

constexpr MenuLine kAkaiComputerDrumsFileMenuLines[] = {
    {.key = '1', .text = "Copy %s Drums File(s) to Floppy Disk", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '2',
     .text = "Copy %s Drums File(s) to Floppy Disk Image",
     .names = {&MenuNames::akai},
     .folderCheck = true},
    {.key = '3',
     .text = "Copy %s Drums File(s) to HxC Floppy Disk Image",
     .names = {&MenuNames::akai},
     .folderCheck = true},
};

constexpr MenuLine kAkaiComputerFileMenuLines[] = {
    {.key = '1', .text = "Copy %s File(s) to Floppy Disk", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '2', .text = "Copy %s File(s) to Floppy Disk Image", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '3', .text = "Copy %s File(s) to HxC Floppy Disk Image", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '4',
     .text = "Create %s File(s) from %s Sample File(s)",
     .names = {&MenuNames::wav, &MenuNames::akai},
     .folderCheck = true},
    {.key = '5', .text = "Play selected %s Sample File(s)", .names = {&MenuNames::akai}, .folderCheck = true},
};

constexpr MenuLine kAkaiHxcFloppyImageFileMenuLines[] = {
    {.key = '1', .text = "Copy %s HxC Floppy Image to Floppy Disk or (HxC) Floppy Image", .names = {&MenuNames::akai}},
    {.key = '2', .text = "Extract all Sample Files to %s Files", .names = {&MenuNames::wav}, .folderCheck = true},
    {.key = '3', .text = "Play all %s Samples", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '4',
     .text = "Show all %s Files on HxC Floppy Disk Image",
     .names = {&MenuNames::akai},
     .shown = MenuLineShown::kOneSelected},
    {.key = '5',
     .text = "Show %s Program Files only",
     .names = {&MenuNames::akai},
     .shown = MenuLineShown::kOneSelected},
    {.key = '6',
     .text = "Show %s Sample Files only",
     .names = {&MenuNames::akai},
     .shown = MenuLineShown::kOneSelected},
    {.key = '7', .text = "Show %s Drums Files only", .names = {&MenuNames::akai}, .shown = MenuLineShown::kOneSelected},
    {.key = '8',
     .text = "Manage Operating System on %s HxC Floppy Disk Image",
     .names = {&MenuNames::akai},
     .shown = MenuLineShown::kOneSelected},
    {.key = '9',
     .text = "Show %s HxC Floppy Disk Image Details",
     .names = {&MenuNames::akai},
     .shown = MenuLineShown::kOneSelected},
};

constexpr MenuLine kAkaiImageMenuLines[] = {
    {.key = '1', .text = "Manage existing %s %sFloppy Disk Images", .names = {&MenuNames::akai, &MenuNames::own}},
    {.key = '2',
     .text = "Create new (blank) %s %sFloppy Disk Image",
     .names = {&MenuNames::akai, &MenuNames::own},
     .folderCheck = true},
};

constexpr MenuLine kAkaiFloppyDiskImageCopyMenuLines[] = {
    {.key = '1', .text = "Copy %s Floppy Disk Image to Floppy Disk", .names = {&MenuNames::akai}, .folderCheck = true},
    {.key = '2',
     .text = "Copy %s Floppy Disk Image to HxC Floppy Disk Image",
     .names = {&MenuNames::akai},
     .folderCheck = true},
    {.key = '3', .text = "Copy %s Floppy Disk Image to other Floppy Disk Image", .names = {&MenuNames::akai}},
};

constexpr MenuLine kAkaiHxcFloppyImageCopyMenuLines[] = {
    {.key = '1',
     .text = "Copy %s HxC Floppy Disk Image to Floppy Disk",
     .names = {&MenuNames::akai},
     .folderCheck = true},
    {.key = '2',
     .text = "Copy %s HxC Floppy Disk Image to Floppy Disk Image",
     .names = {&MenuNames::akai},
     .folderCheck = true},
    {.key = '3', .text = "Copy %s HxC Floppy Disk Image to other HxC Floppy Disk Image", .names = {&MenuNames::akai}},
};

constexpr ScreenRecord kAkaiScreens[] = {
    {.type = kScreenAkaiFloppyDiskImageFileOverview, .handler = HandleAkaiImageList, .legendCheckKeys = {"VBC", "VB"}},
    {.type = kScreenAkaiFloppyDiskImageFileMenu,
     .handler = HandleAkaiImageMenu,
     .menuNumber = -2,
     .lines = kAkaiFloppyDiskImageFileMenuLines},
    {.type = kScreenAkaiVolumeFileOverview, .handler = HandleAkaiVolumeFileList, .legendCheckKeys = {"XY"}},
    {.type = kScreenAkaiVolumeFileMenu,
     .handler = HandleAkaiVolumeFileMenu,
     .menuNumber = -3,
     .lines = kAkaiVolumeFileMenuLines},
    {.type = kScreenAkaiFloppyDiskOverview, .handler = HandleAkaiFloppyDriveList, .legendCheckKeys = {"VBC", "XYWV"}},
    {.type = kScreenAkaiFloppyDiskMenu,
     .handler = HandleAkaiFloppyMenu,
     .menuNumber = -4,
     .lines = kAkaiFloppyDiskMenuLines},
    {.type = kScreenAkaiHardDisk, .handler = HandleAkaiHardDiskList},
    {.type = kScreenAkaiHardDiskMenu, .handler = HandleAkaiHardDiskMenu},
    {.type = kScreenAkaiVolumeProgramFileOverview, .handler = HandleAkaiVolumeFileList, .legendCheckKeys = {"XY"}},
    {.type = kScreenAkaiVolumeProgramFileMenu,
     .handler = HandleAkaiVolumeFileMenu,
     .menuNumber = -6,
     .lines = kAkaiVolumeProgramFileMenuLines},
    {.type = kScreenAkaiVolumeSampleFileOverview, .handler = HandleAkaiVolumeFileList, .legendCheckKeys = {"XYWV"}},
    {.type = kScreenAkaiVolumeSampleFileMenu,
     .handler = HandleAkaiVolumeFileMenu,
     .menuNumber = -7,
     .lines = kAkaiVolumeSampleFileMenuLines},
    {.type = kScreenAkaiDiskVolumeOverview, .handler = HandleAkaiVolume, .legendCheckKeys = {"BC"}},
    {.type = kScreenAkaiDiskVolumeMenu,
     .handler = HandleAkaiVolumeMenu,
     .menuNumber = -8,
     .lines = kAkaiDiskVolumeMenuLines},
    {.type = kScreenAkaiComputerProgramFileOverview, .handler = HandleAkaiComputerFileList, .legendCheckKeys = {"XYW"}},
    {.type = kScreenAkaiComputerProgramFileMenu,
     .handler = HandleAkaiComputerFileMenu,
     .menuNumber = -9,
     .lines = kAkaiComputerProgramFileMenuLines},
    {.type = kScreenAkaiComputerSampleFileOverview,
     .handler = HandleAkaiComputerFileList,
     .legendCheckKeys = {"XYWVB"}},
    {.type = kScreenAkaiComputerSampleFileMenu,
     .handler = HandleAkaiComputerFileMenu,
     .menuNumber = -10,
     .lines = kAkaiComputerSampleFileMenuLines},
    {.type = kScreenAkaiComputerOperatingSystemFileOverview,
     .handler = HandleAkaiComputerFileList,
     .legendCheckKeys = {"XYW"}},
    {.type = kScreenAkaiComputerOperatingSystemFileMenu,
     .handler = HandleAkaiComputerFileMenu,
     .menuNumber = -11,
     .lines = kAkaiComputerOperatingSystemFileMenuLines},
    {.type = kScreenAkaiVolumeOperatingSystemFileOverview,
     .handler = HandleAkaiVolumeFileList,
     .legendCheckKeys = {"XY"}},
    {.type = kScreenAkaiVolumeOperatingSystemFileMenu,
     .handler = HandleAkaiVolumeFileMenu,
     .menuNumber = -12,
     .lines = kAkaiVolumeOperatingSystemFileMenuLines},
    {.type = kScreenAkaiSamplerMenu, .menuNumber = -15, .lines = kAkaiSamplerMenuLines},
    {.type = kScreenAkaiVolumeDrumsFileOverview, .handler = HandleAkaiVolumeFileList, .legendCheckKeys = {"XY"}},
    {.type = kScreenAkaiVolumeDrumsFileMenu,
     .handler = HandleAkaiVolumeFileMenu,
     .menuNumber = -21,
     .lines = kAkaiVolumeDrumsFileMenuLines},
    {.type = kScreenAkaiComputerDrumsFileOverview, .handler = HandleAkaiComputerFileList, .legendCheckKeys = {"XYW"}},
    {.type = kScreenAkaiComputerDrumsFileMenu,
     .handler = HandleAkaiComputerFileMenu,
     .menuNumber = -22,
     .lines = kAkaiComputerDrumsFileMenuLines},
    {.type = kScreenAkaiComputerFileOverview, .handler = HandleAkaiComputerFileList, .legendCheckKeys = {"XYWVB"}},
    {.type = kScreenAkaiComputerFileMenu,
     .handler = HandleAkaiComputerFileMenu,
     .menuNumber = -23,
     .lines = kAkaiComputerFileMenuLines},
    {.type = kScreenAkaiFloppyDiskImageMenu,
     .handler = HandleAkaiImageEntryMenu,
     .menuNumber = -292,
     .lines = kAkaiImageMenuLines,
     .own = &MenuNames::plain},
    {.type = kScreenAkaiHxcFloppyImageFileOverview, .handler = HandleAkaiImageList, .legendCheckKeys = {"VBC", "VB"}},
    {.type = kScreenAkaiHxcFloppyImageFileMenu,
     .handler = HandleAkaiImageMenu,
     .menuNumber = -284,
     .lines = kAkaiHxcFloppyImageFileMenuLines},
    {.type = kScreenAkaiHxcFloppyImageMenu,
     .handler = HandleAkaiImageEntryMenu,
     .menuNumber = -292,
     .lines = kAkaiImageMenuLines,
     .own = &MenuNames::hxc},
    {.type = kScreenAkaiFloppyDiskImageCopyMenu,
     .handler = HandleAkaiImageCopyMenu,
     .menuNumber = -293,
     .lines = kAkaiFloppyDiskImageCopyMenuLines},
    {.type = kScreenAkaiHxcFloppyImageCopyMenu,
     .handler = HandleAkaiImageCopyMenu,
     .menuNumber = -294,
     .lines = kAkaiHxcFloppyImageCopyMenuLines},
};

} // namespace

std::span<const ScreenRecord> AkaiScreenRecords() { return kAkaiScreens; }

} // namespace qorv
