/*
 * Describes the Emulator II screens as constant tables. Arrays of menu lines pair keys with texts
 * and actions, and the record table at the end joins each screen type to its lines or to its list
 * handler. A few small functions adapt flows that need a further argument, such as an upload port.
 * Menus that open further menus hand on copies of the lists they were given, so a deeper action
 * still finds the chosen files and banks. Several arrays serve more than one screen and take the
 * differing name from the record.
 */
#include "app/emu2/emu2_screen_records.h"

#include "app/emu2/emu2_flows.h"
#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "app/shared_menu_lines.h"
#include "catalogue/image_types.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

// A menu action takes only the application state, so each of these two functions binds one port.
// The port is the only difference between them.
void UploadToEii(ApplicationState& app) { flow::Upload(app, emu2flow::kEiiUploadPort); }
void UploadToEiiDpx(ApplicationState& app) { flow::Upload(app, emu2flow::kDpxUploadPort); }

// With one image marked on the list below, an image menu offers the
// configuration too; with more the operating system is replaced at once.
void ReplaceEiiOsOrOpenOptions(ApplicationState& app, int optionsMenu) {
  // The current screen is the menu, and its parent is the list it was opened from, which holds the
  // selection. The null test has to come first: a menu without a parent goes straight to the
  // update. A count of 1 opens the options menu, while a count of 0 or 3 replaces the operating
  // system at once.
  const EventObject* list = app.current->parent;
  if (list != nullptr && list->selectedCount == 1) flow::PushWithLists(app, optionsMenu, emu2flow::kImageMenuLists);
  else flow::OsUpdate(app);
}

// The drawing turn of the hard disk menu keeps the drive list's location.
void AlignEiiHardDiskMenu(ApplicationState& app, const EventObject& turn) {
  // Only the turn without a key is handled here. Real keys are left to the menu's lines, so this
  // step can run beside them as the turnStep of the record.
  if (turn.key == 0) flow::AlignDriveLocation(app, kScreenEmulatorIIHardDiskOverview);
}

// Most keys open a file list by image type. Key 4 goes to a menu in between, because hard-disk
// images can be created blank as well as listed. Key 5 lists drives instead of files, and keys 7
// and 8 receive from the sampler and need no list first.
constexpr MenuLine kEmulatorIISamplerMenuLines[] = {
    OnKey('1', kManageBankFilesLine, flow::Files<kImageTypeEmuIIBank>),
    OnKey('2', kManageFloppyImagesLine, flow::Files<kImageTypeEmuIIFloppyImage>),
    OnKey('3', kManageHxcImagesLine, flow::Files<kImageTypeEmuIIHxcImage>),
    {.key = '4',
     .text = "Manage %s Hard Disk Images (e.g. DREM)",
     .names = {&MenuNames::emulatorII},
     .folderCheck = true,
     .action = flow::Open<kScreenEmulatorIIHardDiskImageMenu>},
    OnKey('5', kManageHardDisksLine, flow::Drives<kImageTypeEmuIIHardDisk, 2>),
    OnKey('6', kManageOsFilesLine, flow::Files<kImageTypeEmuIIOs>),
    {.key = '7',
     .text = "Receive Banks from %s via RS422",
     .names = {&MenuNames::emulatorII},
     .action = emu2flow::ReceiveBanks},
    {.key = '8',
     .text = "Receive Samples from %s via RS422",
     .names = {&MenuNames::emulatorII},
     .action = emu2flow::ReceiveSamples},
};

// Keys 5 and 6 share one text and differ in the second name, which has to agree with the peer
// their action sends to: the first goes to port 1 and the second to port 7. Key 9 passes the lists
// on when it pushes the details menu, because the lines there act on the same selected bank files.
constexpr MenuLine kEmulatorIIBankFileMenuLines[] = {
    OnKey('1', kCopyToOtherFileOrDiskLine),
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    {.key = '5',
     .text = "Send %s Bank File(s) to %s via RS422",
     .names = {&MenuNames::emulatorII, &MenuNames::emulatorII},
     .folderCheck = true,
     .action = UploadToEii},
    {.key = '6',
     .text = "Send %s Bank File(s) to %s via RS422",
     .names = {&MenuNames::emulatorII, &MenuNames::dpx1},
     .folderCheck = true,
     .action = UploadToEiiDpx},
    OnKey('7', kReportLine),
    OnKeyOneSelected('8', kShowBankDetailsLine),
    OnKey('9', kShowMoreDetailsLine, [](ApplicationState& app) { flow::PushWithLists(app, kScreenEmulatorIIBankImageDetailsMenu, emu2flow::kImageMenuLists); }),
};

// The file menu of an Emulator II floppy disk image, HxC or plain: `image`
// names which in its texts; its keys open the copy, upload, options and
// details menus of the image.
template <std::int32_t copyMenu, std::int32_t uploadMenu, std::int32_t optionsMenu, std::int32_t detailsMenu>
constexpr auto EmulatorIIImageFileMenuLines(MenuName image) {
  // The joined lines start at '5', so the shared bank lines have to stay within keys 1 to 4. Key 8
  // appears twice on purpose: the two conditions exclude each other, so just one of the lines is
  // offered at a time. Both call the same helper, which counts the selection again and so does
  // what the visible text says. The menus are template parameters, which lets the lambdas use them
  // without a capture; a lambda with a capture could not become a plain function pointer.
  return JoinLines(
      kImageBankJobLines,
      {
          {.key = '5',
           .text = "Copy %sFloppy Disk Image to %s (HxC) Floppy Disk Image",
           .names = {image, &MenuNames::emulatorII},
           .folderCheck = true,
           .action = [](ApplicationState& app) { flow::PushWithLists(app, copyMenu, emu2flow::kImageMenuLists); }},
          {.key = '6',
           .text = "Send %s Bank to %s or %s via RS422",
           .names = {&MenuNames::emulatorII, &MenuNames::emulatorII, &MenuNames::dpx1},
           .action = flow::Open<uploadMenu>},
          {.key = '7', .text = "Create Bank/Preset Overview Report", .folderCheck = true, .action = flow::ReportMenu},
          {.key = '8',
           .text = "Replace Operating System or assign Filesystem to HD Configuration",
           .shown = MenuLineShown::kOneSelected,
           .folderCheck = true,
           .action = [](ApplicationState& app) { ReplaceEiiOsOrOpenOptions(app, optionsMenu); }},
          {.key = '8',
           .text = "Replace Operating System",
           .shown = MenuLineShown::kNotOneSelected,
           .folderCheck = true,
           .action = [](ApplicationState& app) { ReplaceEiiOsOrOpenOptions(app, optionsMenu); }},
          OnKey('9', kShowDetailsLine,
                [](ApplicationState& app) { flow::PushWithLists(app, detailsMenu, emu2flow::kImageMenuLists); }),
      });
}

// The plain instance. Its four menus are in the order of the template parameters: copy, upload,
// options, details. All four are plain integers, so the compiler would not notice if two were
// exchanged.
constexpr auto kEmulatorIIFloppyDiskImageFileMenuLines =
    EmulatorIIImageFileMenuLines<kScreenEmulatorIIFloppyDiskImageCopyMenu,
                                 kScreenEmulatorIIRs422FloppyImageFileUploadMenu,
                                 kScreenEmulatorIIFloppyImageAdditionalOptionsMenu,
                                 kScreenEmulatorIIFloppyImageDetailsMenu>(&MenuNames::plain);

// Keys 1 to 7 of both operating-system menus: the copies of the operating
// system and new bootable images.
constexpr MenuLine kEmulatorIIOsCopyLines[] = {
    OnKey('1', kOsToOsFileLine, flow::OsCopyTo<kImageTypeEmuIIOs>),
    OnKey('2', kOsToHardDiskLine, flow::OsCopyTo<kImageTypeEmuIIHardDisk>),
    OnKey('3', kOsToHardDiskImageLine, flow::OsCopyTo<kImageTypeEmuIIHardDiskImage>),
    OnKey('4', kOsToFloppyImageLine, flow::OsCopyTo<kImageTypeEmuIIFloppyImage>),
    OnKey('5', kOsToHxcImageLine, flow::OsCopyTo<kImageTypeEmuIIHxcImage>),
    {.key = '6',
     .text = "Generate Empty Bootable %s Floppy Disk Image (Overlay file)",
     .names = {&MenuNames::emulatorII},
     .folderCheck = true,
     .action = flow::OsCopyTo<kImageTypeEmuIIFloppyImage, flow::OsCopyMode::kNewBootableImage>},
    OnKey('7', kNewBootableHxcImageLine, flow::OsCopyTo<kImageTypeEmuIIHxcImage, flow::OsCopyMode::kNewBootableImage>),
};

// Continues the shared copy lines at key 8. Both added lines work on a single file and are hidden
// unless exactly one is selected. Assigning to a configuration is offered here only, in line with
// HandleEiiOsList, where the same key assigns a file but erases an operating system of the other
// list.
constexpr auto kEmulatorIIOperatingSystemFileMenuLines = JoinLines(
    kEmulatorIIOsCopyLines,
    {
        {.key = '8',
         .text = "Assign Filesystem to %s Hard Disk Physical Configuration",
         .names = {&MenuNames::emulatorII},
         .shown = MenuLineShown::kOneSelected,
         .action = flow::AssignToConfiguration},
        {.key = '9',
         .text = "Show Operating System Details",
         .shown = MenuLineShown::kOneSelected,
         .action = flow::OsDetails},
    });

// Keys 8 and 9 have other meanings here than in the file menu: 8 shows the details and 9 erases.
// The erase line is shown only when the list lies under a hard disk, so for an operating system
// inside a floppy image the menu ends at key 8.
constexpr auto kEmulatorIIOperatingSystemMenuLines = JoinLines(
    kEmulatorIIOsCopyLines,
    {
        {.key = '8', .text = "Show Operating System Details", .action = flow::OsDetails},
        {.key = '9',
         .text = "Erase Operating System",
         .shown = MenuLineShown::kUnderHardDisk,
         .folderCheck = true,
         .action = flow::EraseOnHardDisk},
    });

// The HxC instance differs from the plain one in the four menus and the name. Its upload and
// options menus are screens of their own, although their records use the same lines as the plain
// ones.
constexpr auto kEmulatorIIHxcFloppyImageFileMenuLines =
    EmulatorIIImageFileMenuLines<kScreenEmulatorIIHxcFloppyImageCopyMenu,
                                 kScreenEmulatorIIRs422HxcFloppyImageFileUploadMenu,
                                 kScreenEmulatorIIHxcFloppyImageAdditionalOptionsMenu,
                                 kScreenEmulatorIIHxcFloppyImageDetailsMenu>(&MenuNames::hxc);

// Shared by the plain and the HxC details menu. Key 4 takes its image name from the record through
// MenuNames::own. The letters given to FileDetailsKey are the kinds of object to list, 'V' for
// voices and 'O' for the operating system, the same letters the list handlers pass.
constexpr MenuLine kEmulatorIIFloppyImageDetailsMenuLines[] = {
    OnKey('1', kShowPresetsLine),
    OnKey('2', kShowSamplesLine),
    {.key = '3', .text = "Show Voices", .action = [](ApplicationState& app) { flow::FileDetailsKey(app, 'V'); }},
    {.key = '4', .text = "Show %sFloppy Disk Image Details", .names = {&MenuNames::own}, .action = flow::BankDetails},
    {.key = '5',
     .text = "Show Operating System Details",
     .action = [](ApplicationState& app) { flow::FileDetailsKey(app, 'O'); }},
};

// Both upload menus for floppy images, plain and HxC, use these lines. They write out both names
// in each text, so their records need neither an own nor an other name, unlike the upload menus
// for hard-disk banks.
constexpr MenuLine kEmulatorIIRs422FloppyImageFileUploadMenuLines[] = {
    {.key = '1',
     .text = "Send %s Bank to %s via RS422",
     .names = {&MenuNames::emulatorII, &MenuNames::emulatorII},
     .folderCheck = true,
     .action = UploadToEii},
    {.key = '2',
     .text = "Send %s Bank to %s via RS422",
     .names = {&MenuNames::emulatorII, &MenuNames::dpx1},
     .folderCheck = true,
     .action = UploadToEiiDpx},
};

// The shared hard disk lines are expected to end at key 6, since the line added here takes 7. A
// further shared line would collide with it.
constexpr auto kEmulatorIIHardDiskMenuLines =
    JoinLines(HardDiskMenuLines<kImageTypeEmuIIHardDisk>(),
              {
                  {.key = '7',
                   .text = "Add Hard Disk to list of default %s HD Configurations",
                   .names = {&MenuNames::emulatorII},
                   .action = flow::AssignToConfiguration},
              });

// The Emulator II names the image of a clone "HD Image".
constexpr MenuLine kEmulatorIIHardDiskImageFileMenuLines[] = {
    kHardDiskImageFileMenuLines[0],
    kHardDiskImageFileMenuLines[1],
    kHardDiskImageFileMenuLines[2],
    {.key = '4',
     .text = "Copy %s Hard Disk Image to other %s HD Image (Clone)",
     .names = {&MenuNames::own, &MenuNames::own},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::BackupRestore(app, flow::BackupTarget::kImageFile); }},
    kHardDiskImageFileMenuLines[4],
    {.key = '6',
     .text = "Add Hard Disk Image to list of default %s HD Configurations",
     .names = {&MenuNames::emulatorII},
     .action = flow::AssignToConfiguration},
};

// Key 5 only opens a menu, where the receiving peer is chosen. Key 9 hands on the locations, banks
// and device, the same set HandleEiiHardDiskBankList gave this menu; without the device, the
// details menu would lack part of what tells where the banks lie.
constexpr MenuLine kEmulatorIIHardDiskBankMenuLines[] = {
    OnKey('1', kCopyToOtherFileOrDiskLine),
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    {.key = '5',
     .text = "Send %s Bank(s) to %s or %s via RS422",
     .names = {&MenuNames::emulatorII, &MenuNames::emulatorII, &MenuNames::dpx1},
     .folderCheck = true,
     .action = flow::Open<kScreenEmulatorIIRs422HardDiskBankUploadMenu>},
    OnKey('6', kReportLine),
    {.key = '7',
     .text = "Erase Bank(s) from %s Hard Disk",
     .names = {&MenuNames::emulatorII},
     .folderCheck = true,
     .action = flow::EraseSelected},
    {.key = '8', .text = "Change Bank Name(s)", .folderCheck = true, .action = flow::RenameBanks},
    OnKey('9', kShowDetailsLine, [](ApplicationState& app) { flow::PushWithLists(app, kScreenEmulatorIIHardDiskBankDetailsMenu, flow::kLocations | flow::kBanks | flow::kDevice); }),
};

// Repeats the menu for hard-disk banks line by line. Only the upload menu of key 5, the text of
// key 7 and the details menu of key 9 differ, so a change to one of the two arrays usually belongs
// in the other as well.
constexpr MenuLine kEmulatorIIHardDiskImageBankMenuLines[] = {
    OnKey('1', kCopyToOtherFileOrDiskLine),
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    {.key = '5',
     .text = "Send %s Bank(s) to %s or %s via RS422",
     .names = {&MenuNames::emulatorII, &MenuNames::emulatorII, &MenuNames::dpx1},
     .folderCheck = true,
     .action = flow::Open<kScreenEmulatorIIRs422HardDiskImageBankUploadMenu>},
    OnKey('6', kReportLine),
    {.key = '7',
     .text = "Erase Bank(s) from %s Hard Disk Image",
     .names = {&MenuNames::emulatorII},
     .folderCheck = true,
     .action = flow::EraseSelected},
    {.key = '8', .text = "Change Bank Name(s)", .folderCheck = true, .action = flow::RenameBanks},
    OnKey('9', kShowDetailsLine, [](ApplicationState& app) { flow::PushWithLists(app, kScreenEmulatorIIHardDiskImageBankDetailsMenu, flow::kLocations | flow::kBanks | flow::kDevice); }),
};

// Used by three screens: the details menus for bank files, for banks on a hard disk and for banks
// in a hard-disk image. The lines name no storage, so they suit all three. Those menus are pushed
// together with their lists, on which these actions depend.
constexpr MenuLine kEmulatorIIDetailsMenuLines[] = {
    OnKey('1', kShowPresetsLine),
    OnKey('2', kShowSamplesLine),
    {.key = '3', .text = "Show Voices", .action = [](ApplicationState& app) { flow::FileDetailsKey(app, 'V'); }},
    OnKey('4', kShowBankDetailsLine),
};

// Opened through ReplaceEiiOsOrOpenOptions only when one image is selected, so the lines need no
// selection condition of their own. Key 1 offers the replacement that would otherwise have started
// at once. The plain and the HxC options menu both use this array.
constexpr MenuLine kEmulatorIIFloppyImageAdditionalOptionsMenuLines[] = {
    OnKey('1', kReplaceOsLine),
    {.key = '2',
     .text = "Assign Filesystem to %s Hard Disk Physical Configuration",
     .names = {&MenuNames::emulatorII},
     .action = flow::AssignToConfiguration},
};

// Texts come from the shared sample lines, and actions are bound by index: 0 extracts, 1 plays and
// 2 shows details. The order of the shared array is therefore part of what this table relies on.
constexpr MenuLine kEmulatorIISampleMenuLines[] = {
    WithAction(kSampleMenuLines[0], flow::BankJob<BankActionMode::kSamplesToWav>),
    WithAction(kSampleMenuLines[1], flow::BankJob<BankActionMode::kPlay>),
    WithAction(kSampleMenuLines[2], [](ApplicationState& app) { flow::ItemDetails(app, 'S'); }),
};

// From a preset the user can go down to its voices or its key areas, or open its own page.
// ItemList takes the kind to list, and ItemDetails the kind of the current object, hence 'P' in
// the last line.
constexpr MenuLine kEmulatorIIPresetMenuLines[] = {
    WithAction(kPresetMenuLines[0], [](ApplicationState& app) { flow::ItemList(app, 'V'); }),
    WithAction(kPresetMenuLines[1], [](ApplicationState& app) { flow::ItemList(app, 'K'); }),
    WithAction(kPresetMenuLines[2], [](ApplicationState& app) { flow::ItemDetails(app, 'P'); }),
};

// One level below the preset: the only list to go down to is that of the voices, and 'K' names the
// current object for its details page.
constexpr MenuLine kEmulatorIIKeyAreaMenuLines[] = {
    WithAction(kKeyAreaMenuLines[0], [](ApplicationState& app) { flow::ItemList(app, 'V'); }),
    WithAction(kKeyAreaMenuLines[1], [](ApplicationState& app) { flow::ItemDetails(app, 'K'); }),
};

// The last step before the samples: a voice leads to the sample list with 'S', and from there the
// sample menu takes over.
constexpr MenuLine kEmulatorIIVoiceMenuLines[] = {
    WithAction(kVoiceMenuLines[0], [](ApplicationState& app) { flow::ItemList(app, 'S'); }),
    WithAction(kVoiceMenuLines[1], [](ApplicationState& app) { flow::ItemDetails(app, 'V'); }),
};

// Each image copy menu offers the other layout first.
constexpr MenuLine kEmulatorIIFloppyDiskImageCopyMenuLines[] = {
    WithAction(kFloppyDiskImageCopyMenuLines[0],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmuIIHxcImage); }),
    WithAction(kFloppyDiskImageCopyMenuLines[1],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmuIIFloppyImage); }),
};

// With an HxC source the other layout is the plain image, so the two targets are swapped against
// the menu above. The position has to match the shared text, since nothing else links a text to
// its target.
constexpr MenuLine kEmulatorIIHxcFloppyImageCopyMenuLines[] = {
    WithAction(kHxcFloppyImageCopyMenuLines[0],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmuIIFloppyImage); }),
    WithAction(kHxcFloppyImageCopyMenuLines[1],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmuIIHxcImage); }),
};

// The submenu behind key 4 of the sampler menu. The first line asks for the list of existing
// images and the second creates a blank one; both use the same image type, so a new image is of
// the kind the list shows.
constexpr MenuLine kEmulatorIIHardDiskImageMenuLines[] = {
    WithAction(kHardDiskImageMenuLines[0],
               [](ApplicationState& app) { app.RequestFileOverview(kImageTypeEmuIIHardDiskImage); }),
    WithAction(kHardDiskImageMenuLines[1],
               [](ApplicationState& app) { flow::CreateBlankImage(app, kImageTypeEmuIIHardDiskImage); }),
};

constexpr MenuLine kEmulatorIIRs422UploadMenuLines[] = {
    WithAction(kRs422UploadMenuLines[0], UploadToEii),
    WithAction(kRs422UploadMenuLines[1], UploadToEiiDpx),
};

// A record has either a handler, for a list, or a menu number with lines, for a menu. Several
// screens share a number and an array, such as the three details menus at -336, and remain
// distinct by type. In legendCheckKeys the position is the row of keys: the hard disk list puts
// nullptr first because it names no keys on row 0, and "YWV" then applies to row 1. The hard disk
// menu is the only one with a turnStep, which keeps its drive location aligned while it is drawn.
constexpr ScreenRecord kEmulatorIIScreens[] = {
    {.type = kScreenEmulatorIISamplerMenu, .menuNumber = -30, .lines = kEmulatorIISamplerMenuLines, .own = &MenuNames::emulatorII},
    {.type = kScreenEmulatorIIBankFileOverview, .handler = HandleEiiBankFileList, .legendCheckKeys = {"WVBC", "WV"}},
    {.type = kScreenEmulatorIIBankFileMenu, .menuNumber = -31, .lines = kEmulatorIIBankFileMenuLines, .own = &MenuNames::emulatorII},
    {.type = kScreenEmulatorIISampleOverview, .handler = HandleSampleList, .legendCheckKeys = {"YW"}},
    {.type = kScreenEmulatorIISampleMenu,
     .menuNumber = -341,
     .lines = kEmulatorIISampleMenuLines,
     .own = &MenuNames::emulatorII},
    {.type = kScreenEmulatorIIPresetOverview, .handler = HandlePresetList},
    {.type = kScreenEmulatorIIPresetMenu, .menuNumber = -343, .lines = kEmulatorIIPresetMenuLines},
    {.type = kScreenEmulatorIIKeyAreaOverview, .handler = HandleKeyAreaList},
    {.type = kScreenEmulatorIIKeyAreaMenu, .menuNumber = -344, .lines = kEmulatorIIKeyAreaMenuLines},
    {.type = kScreenEmulatorIIVoiceOverview, .handler = HandleVoiceList},
    {.type = kScreenEmulatorIIVoiceMenu, .menuNumber = -345, .lines = kEmulatorIIVoiceMenuLines},
    {.type = kScreenEmulatorIIFloppyDiskImageFileOverview,
     .handler = HandleEiiFloppyImageList,
     .legendCheckKeys = {"YWVBC", "VBC", "W"}},
    {.type = kScreenEmulatorIIFloppyDiskImageFileMenu,
     .menuNumber = -189,
     .lines = kEmulatorIIFloppyDiskImageFileMenuLines, .own = &MenuNames::emulatorII},
    {.type = kScreenEmulatorIIOperatingSystemFileOverview,
     .handler = HandleEiiOsList,
     .legendCheckKeys = {"YWVBC", "XY"}},
    {.type = kScreenEmulatorIIOperatingSystemFileMenu,
     .menuNumber = -190,
     .lines = kEmulatorIIOperatingSystemFileMenuLines, .own = &MenuNames::emulatorII},
    {.type = kScreenEmulatorIIOperatingSystemOverview, .handler = HandleEiiOsList, .legendCheckKeys = {"YWVBC", "XYW"}},
    {.type = kScreenEmulatorIIOperatingSystemMenu, .menuNumber = -192, .lines = kEmulatorIIOperatingSystemMenuLines, .own = &MenuNames::emulatorII},
    {.type = kScreenEmulatorIIFloppyImageDetailsMenu,
     .menuNumber = -285,
     .lines = kEmulatorIIFloppyImageDetailsMenuLines,
     .own = &MenuNames::plain},
    {.type = kScreenEmulatorIIBankImageDetailsMenu, .menuNumber = -336, .lines = kEmulatorIIDetailsMenuLines},
    {.type = kScreenEmulatorIIHxcFloppyImageFileOverview,
     .handler = HandleEiiFloppyImageList,
     .legendCheckKeys = {"YWVBC", "VBC", "W"}},
    {.type = kScreenEmulatorIIHxcFloppyImageFileMenu,
     .menuNumber = -281,
     .lines = kEmulatorIIHxcFloppyImageFileMenuLines, .own = &MenuNames::emulatorII},
    {.type = kScreenEmulatorIIHxcFloppyImageDetailsMenu,
     .menuNumber = -285,
     .lines = kEmulatorIIFloppyImageDetailsMenuLines,
     .own = &MenuNames::hxc},
    {.type = kScreenEmulatorIIRs422FloppyImageFileUploadMenu,
     .menuNumber = -311,
     .lines = kEmulatorIIRs422FloppyImageFileUploadMenuLines},
    {.type = kScreenEmulatorIIRs422HxcFloppyImageFileUploadMenu,
     .menuNumber = -311,
     .lines = kEmulatorIIRs422FloppyImageFileUploadMenuLines},
    {.type = kScreenEmulatorIIFloppyDiskImageCopyMenu,
     .menuNumber = -328,
     .lines = kEmulatorIIFloppyDiskImageCopyMenuLines,
     .own = &MenuNames::emulatorII},
    {.type = kScreenEmulatorIIHxcFloppyImageCopyMenu,
     .menuNumber = -329,
     .lines = kEmulatorIIHxcFloppyImageCopyMenuLines,
     .own = &MenuNames::emulatorII},
    {.type = kScreenEmulatorIIHardDiskOverview, .handler = HandleEiiHardDiskList, .legendCheckKeys = {nullptr, "YWV"}},
    {.type = kScreenEmulatorIIHardDiskMenu,
     .menuNumber = -330,
     .lines = kEmulatorIIHardDiskMenuLines,
     .own = &MenuNames::emulatorII,
     .turnStep = AlignEiiHardDiskMenu},
    {.type = kScreenEmulatorIIHardDiskImageFileOverview,
     .handler = HandleEiiHardDiskImageList,
     .legendCheckKeys = {"VB"}},
    {.type = kScreenEmulatorIIHardDiskImageFileMenu,
     .menuNumber = -331,
     .lines = kEmulatorIIHardDiskImageFileMenuLines,
     .own = &MenuNames::emulatorII},
    {.type = kScreenEmulatorIIHardDiskBankOverview,
     .handler = HandleEiiHardDiskBankList,
     .legendCheckKeys = {"WVBC", "WVB", "X"}},
    {.type = kScreenEmulatorIIHardDiskBankMenu, .menuNumber = -332, .lines = kEmulatorIIHardDiskBankMenuLines, .own = &MenuNames::emulatorII},
    {.type = kScreenEmulatorIIHardDiskImageBankOverview,
     .handler = HandleEiiHardDiskBankList,
     .legendCheckKeys = {"WVBC", "WVB", "X"}},
    {.type = kScreenEmulatorIIHardDiskImageBankMenu,
     .menuNumber = -333,
     .lines = kEmulatorIIHardDiskImageBankMenuLines, .own = &MenuNames::emulatorII},
    {.type = kScreenEmulatorIIHardDiskBankDetailsMenu, .menuNumber = -336, .lines = kEmulatorIIDetailsMenuLines},
    {.type = kScreenEmulatorIIHardDiskImageBankDetailsMenu, .menuNumber = -336, .lines = kEmulatorIIDetailsMenuLines},
    {.type = kScreenEmulatorIIFloppyImageAdditionalOptionsMenu,
     .menuNumber = -338,
     .lines = kEmulatorIIFloppyImageAdditionalOptionsMenuLines},
    {.type = kScreenEmulatorIIHxcFloppyImageAdditionalOptionsMenu,
     .menuNumber = -338,
     .lines = kEmulatorIIFloppyImageAdditionalOptionsMenuLines},
    {.type = kScreenEmulatorIIHardDiskImageMenu,
     .menuNumber = -339,
     .lines = kEmulatorIIHardDiskImageMenuLines,
     .own = &MenuNames::emulatorII},
    {.type = kScreenEmulatorIIRs422HardDiskBankUploadMenu,
     .menuNumber = -354,
     .lines = kEmulatorIIRs422UploadMenuLines,
     .own = &MenuNames::emulatorII,
     .other = &MenuNames::dpx1},
    {.type = kScreenEmulatorIIRs422HardDiskImageBankUploadMenu,
     .menuNumber = -354,
     .lines = kEmulatorIIRs422UploadMenuLines,
     .own = &MenuNames::emulatorII,
     .other = &MenuNames::dpx1},
};

} // namespace

// Returns a view of the static table, not a copy; it stays valid for the whole run of the program.
std::span<const ScreenRecord> EmulatorIIScreenRecords() { return kEmulatorIIScreens; }

} // namespace qorv
