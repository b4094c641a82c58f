#include "app/emu1/emu1_screen_records.h"

#include "app/flow_handlers.h"
#include "app/shared_menu_lines.h"
#include "catalogue/image_types.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr MenuLine kEmulatorISamplerMenuLines[] = {
    {.key = '1',
     .text = "Manage %s Bank Files",
     .names = {&MenuNames::emulatorI},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeEmuIBank); }},
    {.key = '2',
     .text = "Manage %s Lower/Upper Sound Files",
     .names = {&MenuNames::emulatorI},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeEmuIHalfBank); }},
    {.key = '3',
     .text = "Manage %s Floppy Disk Images",
     .names = {&MenuNames::emulatorI},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeEmuIFloppyImage); }},
    {.key = '4',
     .text = "Manage %s HxC Floppy Disk Images",
     .names = {&MenuNames::emulatorI},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeEmuIHxcImage); }},
    {.key = '5',
     .text = "Manage %s Operating System Files",
     .names = {&MenuNames::emulatorI},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeEmuIOs); }},
};

constexpr MenuLine kEmulatorIBankFileMenuLines[] = {
    {.key = '1', .text = "Copy to other %s File", .names = {&MenuNames::emulatorI}, .folderCheck = true},
    {.key = '2', .text = "Convert to Other Sampler Format", .folderCheck = true},
    {.key = '3', .text = "Extract all Samples to %s Files", .names = {&MenuNames::wav}, .folderCheck = true},
    {.key = '4', .text = "Play all %s Samples", .names = {&MenuNames::emulatorI}, .folderCheck = true},
    {.key = '5', .text = "Show Lower/Upper Sounds", .shown = MenuLineShown::kOneSelected},
    {.key = '6', .text = "Show Samples", .shown = MenuLineShown::kOneSelected},
    {.key = '7', .text = "Show Bank Details", .shown = MenuLineShown::kOneSelected},
};

constexpr MenuLine kEmulatorILowerUpperSoundFileMenuLines[] = {
    {.key = '1', .text = "Copy to other %s File", .names = {&MenuNames::emulatorI}, .folderCheck = true},
    {.key = '2', .text = "Convert to Other Sampler Format", .folderCheck = true},
    {.key = '3', .text = "Extract all Samples to %s Files", .names = {&MenuNames::wav}, .folderCheck = true},
    {.key = '4', .text = "Play all %s Samples", .names = {&MenuNames::emulatorI}, .folderCheck = true},
    {.key = '5', .text = "Show Key Areas", .shown = MenuLineShown::kOneSelected},
    {.key = '6', .text = "Show Samples", .shown = MenuLineShown::kOneSelected},
    {.key = '7', .text = "Show Lower/Upper Details", .shown = MenuLineShown::kOneSelected},
    {.key = '8', .text = "Show Bank Details", .shown = MenuLineShown::kOneSelected},
};

constexpr MenuLine kEmulatorIFloppyDiskImageFileMenuLines[] = {
    {.key = '1', .text = "Copy Sounds to other %s File", .names = {&MenuNames::emulatorI}, .folderCheck = true},
    {.key = '2', .text = "Convert to Other Sampler Format", .folderCheck = true},
    {.key = '3', .text = "Extract all Samples to %s Files", .names = {&MenuNames::wav}, .folderCheck = true},
    {.key = '4', .text = "Play all %s Samples", .names = {&MenuNames::emulatorI}, .folderCheck = true},
    {.key = '5', .text = "Copy Floppy Disk Image to %s (HxC) Floppy Disk Image", .names = {&MenuNames::emulatorI}},
    {.key = '6', .text = "Change Expected Boot Rom Version", .folderCheck = true},
    {.key = '7', .text = "Replace Operating System", .folderCheck = true},
    {.key = '8', .text = "Show Floppy Disk Image Details", .shown = MenuLineShown::kOneSelected},
    {.key = '9', .text = "Show More Details", .shown = MenuLineShown::kOneSelected},
};

constexpr MenuLine kEmulatorILowerUpperSoundMenuLines[] = {
    {.key = '1', .text = "Copy to other %s File", .names = {&MenuNames::emulatorI}, .folderCheck = true},
    {.key = '2', .text = "Convert to Other Sampler Format", .folderCheck = true},
    {.key = '3', .text = "Show Key Areas", .shown = MenuLineShown::kOneSelected},
    {.key = '4', .text = "Show Samples", .shown = MenuLineShown::kOneSelected},
    {.key = '5', .text = "Show Lower/Upper Details", .shown = MenuLineShown::kOneSelected},
};

constexpr MenuLine kEmulatorIKeyAreaMenuLines[] = {
    {.key = '1', .text = "Show Samples"},
    {.key = '2', .text = "Show Key Area Details"},
};

constexpr MenuLine kEmulatorIOperatingSystemMenuLines[] = {
    {.key = '1',
     .text = "Copy Operating System to %s Operating System File",
     .names = {&MenuNames::emulatorI},
     .folderCheck = true},
    {.key = '2',
     .text = "Copy Operating System to %s Floppy Disk Image",
     .names = {&MenuNames::emulatorI},
     .folderCheck = true},
    {.key = '3',
     .text = "Copy Operating System to %s HxC Floppy Disk Image",
     .names = {&MenuNames::emulatorI},
     .folderCheck = true},
    {.key = '4',
     .text = "Generate Empty Bootable %s Floppy Disk Image",
     .names = {&MenuNames::emulatorI},
     .folderCheck = true},
    {.key = '5',
     .text = "Generate Empty Bootable %s HxC Floppy Disk Image",
     .names = {&MenuNames::emulatorI},
     .folderCheck = true},
    {.key = '6', .text = "Change Expected Boot Rom Version"},
    {.key = '7', .text = "Show Operating System Details", .shown = MenuLineShown::kOneSelected},
};

constexpr MenuLine kEmulatorIHxcFloppyImageFileMenuLines[] = {
    {.key = '1', .text = "Copy Sounds to other %s File", .names = {&MenuNames::emulatorI}, .folderCheck = true},
    {.key = '2', .text = "Convert to Other Sampler Format", .folderCheck = true},
    {.key = '3', .text = "Extract all Samples to %s Files", .names = {&MenuNames::wav}, .folderCheck = true},
    {.key = '4', .text = "Play all %s Samples", .names = {&MenuNames::emulatorI}, .folderCheck = true},
    {.key = '5', .text = "Copy HxC Floppy Disk Image to %s (HxC) Floppy Disk Image", .names = {&MenuNames::emulatorI}},
    {.key = '6', .text = "Change Expected Boot Rom Version", .folderCheck = true},
    {.key = '7', .text = "Replace Operating System", .folderCheck = true},
    {.key = '8', .text = "Show HxC Floppy Disk Image Details", .shown = MenuLineShown::kOneSelected},
    {.key = '9', .text = "Show More Details", .shown = MenuLineShown::kOneSelected},
};

constexpr MenuLine kEmulatorIFloppyImageDetailsMenuLines[] = {
    {.key = '1', .text = "Show Lower/Upper Sounds"},
    {.key = '2', .text = "Show Samples"},
    {.key = '3', .text = "Show Operating System"},
    {.key = '4', .text = "Show %sFloppy Disk Image Details", .names = {&MenuNames::own}},
};

constexpr ScreenRecord kEmulatorIScreens[] = {
    {.type = kScreenEmulatorISamplerMenu, .menuNumber = -166, .lines = kEmulatorISamplerMenuLines},
    {.type = kScreenEmulatorIBankFileOverview, .handler = HandleEmuIFileList, .legendCheckKeys = {"WVBC"}},
    {.type = kScreenEmulatorIBankFileMenu,
     .handler = HandleEmuIFileMenu,
     .menuNumber = -167,
     .lines = kEmulatorIBankFileMenuLines},
    {.type = kScreenEmulatorILowerUpperSoundFileOverview, .handler = HandleEmuIFileList, .legendCheckKeys = {"WVBC"}},
    {.type = kScreenEmulatorILowerUpperSoundFileMenu,
     .handler = HandleEmuIFileMenu,
     .menuNumber = -168,
     .lines = kEmulatorILowerUpperSoundFileMenuLines},
    {.type = kScreenEmulatorIFloppyDiskImageFileOverview,
     .handler = HandleEmuIFileList,
     .legendCheckKeys = {"WVBC", "WVBC"}},
    {.type = kScreenEmulatorIFloppyDiskImageFileMenu,
     .handler = HandleEmuIFileMenu,
     .menuNumber = -169,
     .lines = kEmulatorIFloppyDiskImageFileMenuLines},
    {.type = kScreenEmulatorIOperatingSystemFileOverview, .handler = HandleEmuIOsList, .legendCheckKeys = {"YWVBC"}},
    {.type = kScreenEmulatorIOperatingSystemFileMenu,
     .handler = HandleEmuIOsMenu,
     .menuNumber = -175,
     .lines = kEmulatorIOperatingSystemMenuLines},
    {.type = kScreenEmulatorILowerUpperSoundOverview, .handler = HandleEmuIItemList, .legendCheckKeys = {"VB"}},
    {.type = kScreenEmulatorILowerUpperSoundMenu,
     .handler = HandleEmuIItemMenu,
     .menuNumber = -171,
     .lines = kEmulatorILowerUpperSoundMenuLines},
    {.type = kScreenEmulatorISingleLowerUpperSoundOverview, .handler = HandleEmuIItemList, .legendCheckKeys = {"VB"}},
    {.type = kScreenEmulatorIKeyAreaOverview, .handler = HandleEmuIItemList},
    {.type = kScreenEmulatorIKeyAreaMenu,
     .handler = HandleEmuIItemMenu,
     .menuNumber = -173,
     .lines = kEmulatorIKeyAreaMenuLines},
    {.type = kScreenEmulatorISampleOverview, .handler = HandleEmuIItemList, .legendCheckKeys = {"YW"}},
    {.type = kScreenEmulatorISampleMenu,
     .handler = HandleEmuIItemMenu,
     .menuNumber = -341,
     .lines = kSampleMenuLines,
     .own = &MenuNames::emulatorI},
    {.type = kScreenEmulatorIOperatingSystemOverview, .handler = HandleEmuIOsList, .legendCheckKeys = {"YWVBC"}},
    {.type = kScreenEmulatorIOperatingSystemMenu,
     .handler = HandleEmuIOsMenu,
     .menuNumber = -175,
     .lines = kEmulatorIOperatingSystemMenuLines},
    {.type = kScreenEmulatorIFloppyImageDetailsMenu,
     .handler = HandleEmuIImageDetailsMenu,
     .menuNumber = -286,
     .lines = kEmulatorIFloppyImageDetailsMenuLines,
     .own = &MenuNames::plain},
    {.type = kScreenEmulatorIHxcFloppyImageFileOverview,
     .handler = HandleEmuIFileList,
     .legendCheckKeys = {"WVBC", "WVBC"}},
    {.type = kScreenEmulatorIHxcFloppyImageFileMenu,
     .handler = HandleEmuIFileMenu,
     .menuNumber = -280,
     .lines = kEmulatorIHxcFloppyImageFileMenuLines},
    {.type = kScreenEmulatorIHxcFloppyImageDetailsMenu,
     .handler = HandleEmuIImageDetailsMenu,
     .menuNumber = -286,
     .lines = kEmulatorIFloppyImageDetailsMenuLines,
     .own = &MenuNames::hxc},
    {.type = kScreenEmulatorIFloppyDiskImageCopyMenu,
     .handler = HandleEmuIImageCopyMenu,
     .menuNumber = -328,
     .lines = kFloppyDiskImageCopyMenuLines,
     .own = &MenuNames::emulatorI},
    {.type = kScreenEmulatorIHxcFloppyImageCopyMenu,
     .handler = HandleEmuIImageCopyMenu,
     .menuNumber = -329,
     .lines = kHxcFloppyImageCopyMenuLines,
     .own = &MenuNames::emulatorI},
};

} // namespace

std::span<const ScreenRecord> EmulatorIScreenRecords() { return kEmulatorIScreens; }

} // namespace qorv
