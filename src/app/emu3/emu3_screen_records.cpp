#include "app/emu3/emu3_screen_records.h"

#include "app/emu3/emu3_object_flows.h"
#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "app/shared_menu_lines.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

using emu3flow::EiiiDetails;
using emu3flow::EiiiObjectList;

// The copies of an operating system into existing targets, options 4 to 6 of
// every operating-system menu.
void CopyEiiiOsToFile(ApplicationState& app) { flow::OsCopy(app, kImageTypeEmuIIIOs, flow::OsCopyMode::kCopy); }
void CopyEiiiOsToHardDisk(ApplicationState& app) {
  flow::OsCopy(app, kImageTypeEmuIIIHardDisk, flow::OsCopyMode::kCopy);
}
void CopyEiiiOsToHardDiskImage(ApplicationState& app) {
  flow::OsCopy(app, kImageTypeEmuIIIHardDiskImage, flow::OsCopyMode::kCopy);
}

// The member whose operating systems an operating-system menu manages.
SamplerType EiiiOsMenuSampler(const ApplicationState& app) {
  return app.current->type == kScreenEmulatorIIIOperatingSystemMenu ? kSamplerEmulatorIII : kSamplerEmulatorIIIX;
}

// The drawing turn of the OS floppy disk menu keeps the drive list's location.
void AlignEiiiFloppyDiskMenu(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 0) flow::AlignDriveLocation(app, kScreenEmulatorIIIFloppyDiskOverview);
}

void AlignEiiiHardDiskMenu(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 0) flow::AlignDriveLocation(app, kScreenEmulatorIIIHardDiskOverview);
}

// A bank file menu lists six options, or eight with one bank file selected
// below it; option 9 is served all the same.
void EiiiBankFileMenuDetails(ApplicationState& app, const EventObject& turn) {
  if (turn.key == '9') flow::BankDetails(app);
}

constexpr MenuLine kEmulatorIIISamplerMenuLines[] = {
    {.key = '1',
     .text = "Manage %s Bank Files",
     .names = {&MenuNames::emulatorIII},
     .action = flow::Files<kImageTypeEmuIIIBank>},
    {.key = '2',
     .text = "Manage %s Bank Files",
     .names = {&MenuNames::emulatorIIIX},
     .action = flow::Files<kImageTypeEmuIIIXBank>},
    {.key = '3', .text = "Manage %s Bank Files", .names = {&MenuNames::esi}, .action = flow::Files<kImageTypeEsiBank>},
    {.key = '4',
     .text = "Manage %s Hard Disk Images",
     .names = {&MenuNames::emulatorIIIFamily},
     .action = flow::Open<kScreenEmulatorIIIHardDiskImageMenu>},
    {.key = '5',
     .text = "Manage %s Hard Disks",
     .names = {&MenuNames::emulatorIIIFamily},
     .action = flow::Drives<kImageTypeEmuIIIHardDisk, 2>},
    {.key = '6',
     .text = "Manage %s Operating System Files and Disks",
     .names = {&MenuNames::emulatorIII},
     .action = flow::Open<kScreenEmulatorIIIOperatingSystemMenu>},
    {.key = '7',
     .text = "Manage %s Operating System Files and Disks",
     .names = {&MenuNames::emulatorIIIX},
     .action = flow::Open<kScreenEmulatorIIIXOperatingSystemMenu>},
};

constexpr MenuLine kEmulatorIIIHardDiskMenuLines[] = {
    {.key = '1',
     .text = "Manage all Banks on %s Hard Disk",
     .names = {&MenuNames::emulatorIIIFamily},
     .action = [](ApplicationState& app) { flow::BankOverview(app, kSamplerNone); }},
    {.key = '2',
     .text = "Manage %s Banks only on Hard Disk",
     .names = {&MenuNames::emulatorIII},
     .action = [](ApplicationState& app) { flow::BankOverview(app, kSamplerEmulatorIII); }},
    {.key = '3',
     .text = "Manage %s Banks only on Hard Disk",
     .names = {&MenuNames::emulatorIIIX},
     .action = [](ApplicationState& app) { flow::BankOverview(app, kSamplerEmulatorIIIX); }},
    {.key = '4',
     .text = "Manage %s Banks only on Hard Disk",
     .names = {&MenuNames::esi},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::BankOverview(app, kSamplerEsi); }},
    {.key = '5',
     .text = "Manage Operating System(s) on %s Hard Disk",
     .names = {&MenuNames::emulatorIIIFamily},
     .folderCheck = true,
     .action = flow::OsOverview},
    {.key = '6',
     .text = "Format %s Hard Disk",
     .names = {&MenuNames::emulatorIIIFamily},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::FormatDisk(app, kImageTypeEmuIIIHardDisk); }},
    {.key = '7',
     .text = "Copy %s Hard Disk to %s Hard Disk Image (Backup)",
     .names = {&MenuNames::eIIIFamily, &MenuNames::eIIIFamily},
     .action = [](ApplicationState& app) { flow::BackupRestore(app, flow::BackupTarget::kImageFile); }},
    {.key = '8',
     .text = "Copy %s Hard Disk to other %s Hard Disk (Clone)",
     .names = {&MenuNames::eIIIFamily, &MenuNames::eIIIFamily},
     .action = [](ApplicationState& app) { flow::BackupRestore(app, flow::BackupTarget::kDisk); }},
    {.key = '9',
     .text = "Show Details of %s Hard Disk",
     .names = {&MenuNames::emulatorIIIFamily},
     .action = flow::DiskDetails},
};

constexpr MenuLine kEmulatorIIIHardDiskImageFileMenuLines[] = {
    {.key = '1',
     .text = "Manage all Banks on %s Hard Disk Image",
     .names = {&MenuNames::emulatorIIIFamily},
     .action = [](ApplicationState& app) { flow::BankOverview(app, kSamplerNone); }},
    {.key = '2',
     .text = "Manage %s Banks only on Hard Disk Image",
     .names = {&MenuNames::emulatorIII},
     .action = [](ApplicationState& app) { flow::BankOverview(app, kSamplerEmulatorIII); }},
    {.key = '3',
     .text = "Manage %s Banks only on Hard Disk Image",
     .names = {&MenuNames::emulatorIIIX},
     .action = [](ApplicationState& app) { flow::BankOverview(app, kSamplerEmulatorIIIX); }},
    {.key = '4',
     .text = "Manage %s Banks only on Hard Disk Image",
     .names = {&MenuNames::esi},
     .action = [](ApplicationState& app) { flow::BankOverview(app, kSamplerEsi); }},
    {.key = '5',
     .text = "Manage Operating System(s) on %s Hard Disk Image",
     .names = {&MenuNames::emulatorIIIFamily},
     .action = flow::OsOverview},
    {.key = '6',
     .text = "Copy %s Hard Disk Image to %s Hard Disk (Restore)",
     .names = {&MenuNames::eIIIFamily, &MenuNames::eIIIFamily},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::BackupRestore(app, flow::BackupTarget::kDisk); }},
    {.key = '7',
     .text = "Copy %s Hard Disk Image to other %s Hard Disk Image (Clone)",
     .names = {&MenuNames::eIIIFamily, &MenuNames::eIIIFamily},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::BackupRestore(app, flow::BackupTarget::kImageFile); }},
    {.key = '8',
     .text = "Show Details of %s Hard Disk Image",
     .names = {&MenuNames::emulatorIIIFamily},
     .action = flow::DiskDetails},
};

constexpr MenuLine kEmulatorIIIOperatingSystemFileMenuLines[] = {
    {.key = '1',
     .text = "Create Bootable %s OS Floppy Disk",
     .names = {&MenuNames::own},
     .folderCheck = true,
     .action = flow::OsCopyTo<kImageTypeEmuIIIOsFloppyDisk>},
    {.key = '2',
     .text = "Generate Bootable %s OS Floppy Disk Image",
     .names = {&MenuNames::own},
     .folderCheck = true,
     .action = flow::OsCopyTo<kImageTypeEmuIIIOsFloppyImage, flow::OsCopyMode::kNewBootableImage>},
    {.key = '3',
     .text = "Generate Bootable %s HxC OS Floppy Disk Image",
     .names = {&MenuNames::own},
     .folderCheck = true,
     .action = flow::OsCopyTo<kImageTypeEmuIIIOsHxcImage, flow::OsCopyMode::kNewBootableImage>},
    OnKey('4', kOsToOsFileLine, CopyEiiiOsToFile),
    OnKey('5', Naming(kOsToHardDiskLine, &MenuNames::emulatorIIIFamily), CopyEiiiOsToHardDisk),
    OnKey('6', Naming(kOsToHardDiskImageLine, &MenuNames::emulatorIIIFamily), CopyEiiiOsToHardDiskImage),
};

// The item menu of an operating system adds the erase to the lines of its file menu.
constexpr auto kEmulatorIIIOperatingSystemItemMenuLines = JoinLines(
    kEmulatorIIIOperatingSystemFileMenuLines,
    {
        {.key = '7',
         .text = "Erase Operating System",
         .shown = MenuLineShown::kUnderHardDisk,
         .folderCheck = true,
         .action = flow::EraseOnHardDisk},
    });

constexpr MenuLine kEmulatorIIIFloppyDiskMenuLines[] = {
    {.key = '1', .text = "Manage Operating System on Floppy Disk", .action = flow::OsOverview},
    {.key = '2',
     .text = "Format %s OS Floppy Disk",
     .names = {&MenuNames::emulatorIIIAndX},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::FormatDisk(app, kImageTypeEmuIIIOsFloppyDisk); }},
    {.key = '3',
     .text = "Copy OS Floppy Disk(s) to %s OS Floppy Disk Image(s)",
     .names = {&MenuNames::emulatorIIIAndX},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeEmuIIIOsFloppyImage>},
    {.key = '4',
     .text = "Copy OS Floppy Disk(s) to %s HxC OS Floppy Disk Image(s)",
     .names = {&MenuNames::emulatorIIIAndX},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeEmuIIIOsHxcImage>},
    {.key = '5',
     .text = "Copy OS Floppy Disk(s) to %s OS Floppy Disk(s)",
     .names = {&MenuNames::emulatorIIIAndX},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeEmuIIIOsFloppyDisk>},
};

constexpr MenuLine kEmulatorIIIOperatingSystemMenuLines[] = {
    {.key = '1',
     .text = "Manage %s Operating System Files",
     .names = {&MenuNames::own},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeEmuIIIOs, EiiiOsMenuSampler(app)); }},
    {.key = '2',
     .text = "Manage %s Operating System Floppy Disk Images",
     .names = {&MenuNames::own},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeEmuIIIOsFloppyImage, EiiiOsMenuSampler(app)); }},
    {.key = '3',
     .text = "Manage %s Operating System HxC Floppy Disk Images",
     .names = {&MenuNames::own},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeEmuIIIOsHxcImage, EiiiOsMenuSampler(app)); }},
    {.key = '4',
     .text = "Manage %s Operating System Floppy Disks",
     .names = {&MenuNames::emulatorIIIAndX},
     .action = flow::Drives<kImageTypeEmuIIIOsFloppyDisk, 0>},
};

constexpr MenuLine kEmulatorIIIOsFloppyImageFileMenuLines[] = {
    {.key = '1',
     .text = "Copy OS Floppy Disk Image to %s HxC OS Floppy Disk Image",
     .names = {&MenuNames::own},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeEmuIIIOsHxcImage>},
    {.key = '2',
     .text = "Copy OS Floppy Disk Image to %s OS Floppy Disk Image",
     .names = {&MenuNames::own},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeEmuIIIOsFloppyImage>},
    {.key = '3',
     .text = "Copy OS Floppy Disk Image to %s OS Floppy Disk",
     .names = {&MenuNames::own},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeEmuIIIOsFloppyDisk>},
    OnKeyOneSelected('4', kOsToOsFileLine, CopyEiiiOsToFile),
    OnKeyOneSelected('5', Naming(kOsToHardDiskLine, &MenuNames::emulatorIIIFamily), CopyEiiiOsToHardDisk),
    OnKeyOneSelected('6', Naming(kOsToHardDiskImageLine, &MenuNames::emulatorIIIFamily), CopyEiiiOsToHardDiskImage),
};

constexpr MenuLine kEmulatorIIIOsHxcFloppyImageFileMenuLines[] = {
    {.key = '1',
     .text = "Copy HxC OS Floppy Disk Image to %s OS Floppy Disk Image",
     .names = {&MenuNames::own},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeEmuIIIOsFloppyImage>},
    {.key = '2',
     .text = "Copy HxC OS Floppy Disk Image to %s HxC OS Floppy Disk Image",
     .names = {&MenuNames::own},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeEmuIIIOsHxcImage>},
    {.key = '3',
     .text = "Copy HxC OS Floppy Disk Image to %s OS Floppy Disk",
     .names = {&MenuNames::own},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeEmuIIIOsFloppyDisk>},
    OnKeyOneSelected('4', kOsToOsFileLine, CopyEiiiOsToFile),
    OnKeyOneSelected('5', Naming(kOsToHardDiskLine, &MenuNames::emulatorIIIFamily), CopyEiiiOsToHardDisk),
    OnKeyOneSelected('6', Naming(kOsToHardDiskImageLine, &MenuNames::emulatorIIIFamily), CopyEiiiOsToHardDiskImage),
};

constexpr MenuLine kEmulatorIIIBankFileMenuLines[] = {
    OnKey('1', kCopyToOtherFileOrDiskLine),
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    OnKey('5', kReportLine),
    {.key = '6', .text = "Change Bank Name", .folderCheck = true, .action = flow::RenameBanks},
    OnKeyOneSelected('7', kShowPresetsLine, [](ApplicationState& app) { flow::BankItemList(app, 'P'); }),
    OnKeyOneSelected('8', kShowSamplesLine, [](ApplicationState& app) { flow::BankItemList(app, 'S'); }),
};

constexpr auto kEmulatorIIIHardDiskBankMenuLines =
    JoinLines(kHardDiskBankMenuLines, {OnKey('9', kShowMoreDetailsLine, flow::Open<kScreenEmulatorIIIHardDiskBankDetailsMenu>)});

constexpr auto kEmulatorIIIHardDiskImageBankMenuLines =
    JoinLines(kHardDiskImageBankMenuLines, {OnKey('9', kShowMoreDetailsLine, flow::Open<kScreenEmulatorIIIHardDiskImageBankDetailsMenu>)});

constexpr MenuLine kEmulatorIIIBankDetailsMenuLines[] = {
    WithAction(kHardDiskBankDetailsMenuLines[0], [](ApplicationState& app) { flow::BankItemList(app, 'P'); }),
    WithAction(kHardDiskBankDetailsMenuLines[1], [](ApplicationState& app) { flow::BankItemList(app, 'S'); }),
    WithAction(kHardDiskBankDetailsMenuLines[2], flow::BankDetails),
};

constexpr MenuLine kEmulatorIIISampleMenuLines[] = {
    WithAction(kSampleMenuLines[0], flow::BankJob<BankActionMode::kSamplesToWav>),
    WithAction(kSampleMenuLines[1], flow::BankJob<BankActionMode::kPlay>),
    WithAction(kSampleMenuLines[2], [](ApplicationState& app) { EiiiDetails(app, 'S'); }),
};

constexpr MenuLine kEmulatorIIIPresetMenuLines[] = {
    WithAction(kPresetMenuLines[0], [](ApplicationState& app) { EiiiObjectList(app, 'V'); }),
    WithAction(kPresetMenuLines[1], [](ApplicationState& app) { EiiiObjectList(app, 'K'); }),
    WithAction(kPresetMenuLines[2], [](ApplicationState& app) { EiiiDetails(app, 'P'); }),
};

constexpr MenuLine kEmulatorIIIKeyAreaMenuLines[] = {
    WithAction(kKeyAreaMenuLines[0], [](ApplicationState& app) { EiiiObjectList(app, 'V'); }),
    WithAction(kKeyAreaMenuLines[1], [](ApplicationState& app) { EiiiDetails(app, 'K'); }),
};

constexpr MenuLine kEmulatorIIIVoiceMenuLines[] = {
    WithAction(kVoiceMenuLines[0], [](ApplicationState& app) { EiiiObjectList(app, 'S'); }),
    WithAction(kVoiceMenuLines[1], [](ApplicationState& app) { EiiiDetails(app, 'V'); }),
};

constexpr MenuLine kEmulatorIIIHardDiskImageMenuLines[] = {
    WithAction(kHardDiskImageMenuLines[0],
               [](ApplicationState& app) { app.RequestFileOverview(kImageTypeEmuIIIHardDiskImage); }),
    WithAction(kHardDiskImageMenuLines[1],
               [](ApplicationState& app) { flow::CreateBlankImage(app, kImageTypeEmuIIIHardDiskImage); }),
};

constexpr ScreenRecord kEmulatorIIIScreens[] = {
    {.type = kScreenEmulatorIIISamplerMenu, .menuNumber = -16, .lines = kEmulatorIIISamplerMenuLines},
    {.type = kScreenEmulatorIIIHardDiskOverview,
     .handler = HandleEiiiHardDiskList,
     .legendCheckKeys = {nullptr, "YWV"}},
    {.type = kScreenEmulatorIIIHardDiskMenu,
     .menuNumber = -17,
     .lines = kEmulatorIIIHardDiskMenuLines,
     .turnStep = AlignEiiiHardDiskMenu},
    {.type = kScreenEmulatorIIIHardDiskBankOverview, .handler = HandleEiiiBankList, .legendCheckKeys = {"WVBC", "YV"}},
    {.type = kScreenEmulatorIIIHardDiskBankMenu,
     .menuNumber = -222,
     .lines = kEmulatorIIIHardDiskBankMenuLines,
     .own = &MenuNames::emulatorIIIFamily},
    {.type = kScreenEmulatorIIIHardDiskImageBankOverview,
     .handler = HandleEiiiBankList,
     .legendCheckKeys = {"WVBC", "YV"}},
    {.type = kScreenEmulatorIIIHardDiskImageBankMenu,
     .menuNumber = -223,
     .lines = kEmulatorIIIHardDiskImageBankMenuLines,
     .own = &MenuNames::emulatorIIIFamily},
    {.type = kScreenEmulatorIIISampleOverview, .handler = HandleEiiiSampleList, .legendCheckKeys = {"YW"}},
    {.type = kScreenEmulatorIIISampleMenu,
     .menuNumber = -341,
     .lines = kEmulatorIIISampleMenuLines,
     .own = &MenuNames::emulatorIII},
    {.type = kScreenEmulatorIIIBankFileOverview, .handler = HandleEiiiBankFileList, .legendCheckKeys = {"WVBC", "Y"}},
    {.type = kScreenEmulatorIIIBankFileMenu,
     .menuNumber = -340,
     .lines = kEmulatorIIIBankFileMenuLines,
     .own = &MenuNames::emulatorIII,
     .turnStep = EiiiBankFileMenuDetails},
    {.type = kScreenEmulatorIIIHardDiskImageFileOverview,
     .handler = HandleEiiiImageList,
     .legendCheckKeys = {"C", "X"}},
    {.type = kScreenEmulatorIIIHardDiskImageFileMenu,
     .menuNumber = -27,
     .lines = kEmulatorIIIHardDiskImageFileMenuLines},
    {.type = kScreenEmulatorIIIHardDiskImageMenu,
     .menuNumber = -339,
     .lines = kEmulatorIIIHardDiskImageMenuLines,
     .own = &MenuNames::emulatorIIIFamily},
    {.type = kScreenEmulatorIIIPresetOverview, .handler = HandleEiiiPresetList},
    {.type = kScreenEmulatorIIIPresetMenu, .menuNumber = -343, .lines = kEmulatorIIIPresetMenuLines},
    {.type = kScreenEmulatorIIIKeyAreaOverview, .handler = HandleEiiiKeyAreaList},
    {.type = kScreenEmulatorIIIKeyAreaMenu, .menuNumber = -344, .lines = kEmulatorIIIKeyAreaMenuLines},
    {.type = kScreenEmulatorIIIVoiceOverview, .handler = HandleEiiiVoiceList},
    {.type = kScreenEmulatorIIIVoiceMenu, .menuNumber = -345, .lines = kEmulatorIIIVoiceMenuLines},
    {.type = kScreenEmulatorIIIXBankFileOverview, .handler = HandleEiiiBankFileList, .legendCheckKeys = {"WVBC", "Y"}},
    {.type = kScreenEmulatorIIIXBankFileMenu,
     .menuNumber = -340,
     .lines = kEmulatorIIIBankFileMenuLines,
     .own = &MenuNames::emulatorIIIX,
     .turnStep = EiiiBankFileMenuDetails},
    {.type = kScreenEmulatorIIIXSampleOverview, .handler = HandleEiiiSampleList, .legendCheckKeys = {"YW"}},
    {.type = kScreenEmulatorIIIXSampleMenu,
     .menuNumber = -341,
     .lines = kEmulatorIIISampleMenuLines,
     .own = &MenuNames::emulatorIIIX},
    {.type = kScreenEmulatorIIIXPresetOverview, .handler = HandleEiiiPresetList},
    {.type = kScreenEmulatorIIIXPresetMenu, .menuNumber = -343, .lines = kEmulatorIIIPresetMenuLines},
    {.type = kScreenEmulatorIIIXKeyAreaOverview, .handler = HandleEiiiKeyAreaList},
    {.type = kScreenEmulatorIIIXKeyAreaMenu, .menuNumber = -344, .lines = kEmulatorIIIKeyAreaMenuLines},
    {.type = kScreenEmulatorIIIXVoiceOverview, .handler = HandleEiiiVoiceList},
    {.type = kScreenEmulatorIIIXVoiceMenu, .menuNumber = -345, .lines = kEmulatorIIIVoiceMenuLines},
    {.type = kScreenEmulatorIIIOperatingSystemFileOverview, .handler = HandleEiiiOsList, .legendCheckKeys = {"XYWVBC"}},
    {.type = kScreenEmulatorIIIOperatingSystemFileMenu,
     .menuNumber = -313,
     .lines = kEmulatorIIIOperatingSystemFileMenuLines,
     .own = &MenuNames::emulatorIII},
    {.type = kScreenEmulatorIIIXOperatingSystemFileOverview,
     .handler = HandleEiiiOsList,
     .legendCheckKeys = {"XYWVBC"}},
    {.type = kScreenEmulatorIIIXOperatingSystemFileMenu,
     .menuNumber = -313,
     .lines = kEmulatorIIIOperatingSystemFileMenuLines,
     .own = &MenuNames::emulatorIIIX},
    {.type = kScreenEmulatorIIIOperatingSystemItemOverview,
     .handler = HandleEiiiOsList,
     .legendCheckKeys = {"XYWVBC", "X"}},
    {.type = kScreenEmulatorIIIOperatingSystemItemMenu,
     .menuNumber = -315,
     .lines = kEmulatorIIIOperatingSystemItemMenuLines,
     .own = &MenuNames::emulatorIII},
    {.type = kScreenEmulatorIIIXOperatingSystemItemOverview,
     .handler = HandleEiiiOsList,
     .legendCheckKeys = {"XYWVBC", "X"}},
    {.type = kScreenEmulatorIIIXOperatingSystemItemMenu,
     .menuNumber = -315,
     .lines = kEmulatorIIIOperatingSystemItemMenuLines,
     .own = &MenuNames::emulatorIIIX},
    {.type = kScreenEmulatorIIIFloppyDiskOverview,
     .handler = HandleEiiiOsFloppyDriveList,
     .legendCheckKeys = {"VBC", "X"}},
    {.type = kScreenEmulatorIIIFloppyDiskMenu,
     .menuNumber = -316,
     .lines = kEmulatorIIIFloppyDiskMenuLines,
     .turnStep = AlignEiiiFloppyDiskMenu},
    {.type = kScreenEmulatorIIIOsFloppyImageFileOverview,
     .handler = HandleEiiiOsImageList,
     .legendCheckKeys = {"XYWVBC"}},
    {.type = kScreenEmulatorIIIOsFloppyImageFileMenu,
     .menuNumber = -321,
     .lines = kEmulatorIIIOsFloppyImageFileMenuLines,
     .own = &MenuNames::emulatorIII},
    {.type = kScreenEmulatorIIIOsHxcFloppyImageFileOverview,
     .handler = HandleEiiiOsImageList,
     .legendCheckKeys = {"XYWVBC"}},
    {.type = kScreenEmulatorIIIOsHxcFloppyImageFileMenu,
     .menuNumber = -322,
     .lines = kEmulatorIIIOsHxcFloppyImageFileMenuLines,
     .own = &MenuNames::emulatorIII},
    {.type = kScreenEmulatorIIIOperatingSystemMenu,
     .menuNumber = -320,
     .lines = kEmulatorIIIOperatingSystemMenuLines,
     .own = &MenuNames::emulatorIII},
    {.type = kScreenEmulatorIIIXOperatingSystemMenu,
     .menuNumber = -320,
     .lines = kEmulatorIIIOperatingSystemMenuLines,
     .own = &MenuNames::emulatorIIIX},
    {.type = kScreenEmulatorIIIXOsFloppyImageFileOverview,
     .handler = HandleEiiiOsImageList,
     .legendCheckKeys = {"XYWVBC"}},
    {.type = kScreenEmulatorIIIXOsFloppyImageFileMenu,
     .menuNumber = -321,
     .lines = kEmulatorIIIOsFloppyImageFileMenuLines,
     .own = &MenuNames::emulatorIIIX},
    {.type = kScreenEmulatorIIIXOsHxcFloppyImageFileOverview,
     .handler = HandleEiiiOsImageList,
     .legendCheckKeys = {"XYWVBC"}},
    {.type = kScreenEmulatorIIIXOsHxcFloppyImageFileMenu,
     .menuNumber = -322,
     .lines = kEmulatorIIIOsHxcFloppyImageFileMenuLines,
     .own = &MenuNames::emulatorIIIX},
    {.type = kScreenEsiBankFileOverview, .handler = HandleEiiiBankFileList, .legendCheckKeys = {"WVBC", "Y"}},
    {.type = kScreenEsiBankFileMenu,
     .menuNumber = -340,
     .lines = kEmulatorIIIBankFileMenuLines,
     .own = &MenuNames::esi,
     .turnStep = EiiiBankFileMenuDetails},
    {.type = kScreenEsiSampleOverview, .handler = HandleEiiiSampleList, .legendCheckKeys = {"YW"}},
    {.type = kScreenEsiSampleMenu, .menuNumber = -341, .lines = kEmulatorIIISampleMenuLines, .own = &MenuNames::esi},
    {.type = kScreenEsiPresetOverview, .handler = HandleEiiiPresetList},
    {.type = kScreenEsiPresetMenu, .menuNumber = -343, .lines = kEmulatorIIIPresetMenuLines},
    {.type = kScreenEsiKeyAreaOverview, .handler = HandleEiiiKeyAreaList},
    {.type = kScreenEsiKeyAreaMenu, .menuNumber = -344, .lines = kEmulatorIIIKeyAreaMenuLines},
    {.type = kScreenEsiVoiceOverview, .handler = HandleEiiiVoiceList},
    {.type = kScreenEsiVoiceMenu, .menuNumber = -345, .lines = kEmulatorIIIVoiceMenuLines},
    {.type = kScreenEmulatorIIIHardDiskBankDetailsMenu, .menuNumber = -351, .lines = kEmulatorIIIBankDetailsMenuLines},
    {.type = kScreenEmulatorIIIHardDiskImageBankDetailsMenu,
     .menuNumber = -351,
     .lines = kEmulatorIIIBankDetailsMenuLines},
};

} // namespace

std::span<const ScreenRecord> EmulatorIIIScreenRecords() { return kEmulatorIIIScreens; }

} // namespace qorv
