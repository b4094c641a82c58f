#include "app/emu1/emu1_screen_records.h"

#include "app/flow_handlers.h"
#include "app/shared_menu_lines.h"
#include "catalogue/image_types.h"
#include "app/emu1/emu1_flows.h"
#include "app/flow_actions.h"
#include "browse/flow_calls.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

// Each key opens the list of the files of one image type. Most texts come from shared lines; key 2
// spells out its own, and its %s is filled from names. The names stand in the order of the
// placeholders, so a text with two %s needs two entries.
constexpr MenuLine kEmulatorISamplerMenuLines[] = {
    OnKey('1', kManageBankFilesLine, flow::Files<kImageTypeEmuIBank>),
    {.key = '2',
     .text = "Manage %s Lower/Upper Sound Files",
     .names = {&MenuNames::emulatorI},
     .action = flow::Files<kImageTypeEmuIHalfBank>},
    OnKey('3', kManageFloppyImagesLine, flow::Files<kImageTypeEmuIFloppyImage>),
    OnKey('4', kManageHxcImagesLine, flow::Files<kImageTypeEmuIHxcImage>),
    OnKey('5', kManageOsFilesLine, flow::Files<kImageTypeEmuIOs>),
};

// Keys 2 to 4 name no action here and rely on what the shared line brings. Keys 5 to 7 work on one
// object, so they are offered only while exactly one line is selected. The letter given to
// EmuIList is the kind of object to list, 'P' for the lower/upper sounds and 'S' for the samples;
// it is not the menu key.
constexpr MenuLine kEmulatorIBankFileMenuLines[] = {
    {.key = '1',
     .text = "Copy to other %s File",
     .names = {&MenuNames::emulatorI},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kCopy>},
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    {.key = '5',
     .text = "Show Lower/Upper Sounds",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { emu1flow::EmuIList(app, 'P'); }},
    OnKeyOneSelected('6', kShowSamplesLine, [](ApplicationState& app) { emu1flow::EmuIList(app, 'S'); }),
    OnKeyOneSelected('7', kShowBankDetailsLine, [](ApplicationState& app) { emu1flow::EmuIDetails(app, Flows(app.ctx).ShowEmuIBankDetails); }),
};

// A file of this kind holds one sound, so key areas, samples and sound details go through the
// relay instead of a list with a single line. 'W' and 'Y' are keys of the relay screen, run at the
// next turn, and must not be mistaken for the object kinds 'K' and 'S' that EmuIList takes. A
// relay key of 0 shows the sound's details at once. Key 8 skips the relay because the bank page
// belongs to the file itself.
constexpr MenuLine kEmulatorILowerUpperSoundFileMenuLines[] = {
    {.key = '1',
     .text = "Copy to other %s File",
     .names = {&MenuNames::emulatorI},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kCopy>},
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    {.key = '5',
     .text = "Show Key Areas",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { emu1flow::ThroughRelay(app, 'W'); }},
    OnKeyOneSelected('6', kShowSamplesLine, [](ApplicationState& app) { emu1flow::ThroughRelay(app, 'Y'); }),
    {.key = '7',
     .text = "Show Lower/Upper Details",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { emu1flow::ThroughRelay(app, 0); }},
    OnKeyOneSelected('8', kShowBankDetailsLine, [](ApplicationState& app) { emu1flow::EmuIDetails(app, Flows(app.ctx).ShowEmuIBankDetails); }),
};

// The file menu of an Emulator I floppy disk image, HxC or plain: `image`
// names which in its texts; its keys open the copy and details menus of the
// image.
template <std::int32_t copyMenu, std::int32_t detailsMenu>
constexpr std::array<MenuLine, 9> EmulatorIImageFileMenuLines(MenuName image) {
  // The outer braces are the std::array and the inner ones its elements. The return type fixes the
  // size at nine: a tenth line would not compile, while a missing one would leave an empty line at
  // the end. The two menus are template parameters because flow::Open needs them at compile time.
  // In "%sFloppy" there is no space after the placeholder, so the name put there has to bring its
  // own separator.
  return {{
      {.key = '1',
       .text = "Copy Sounds to other %s File",
       .names = {&MenuNames::emulatorI},
       .folderCheck = true,
       .action = flow::BankJob<BankActionMode::kCopy>},
      OnKey('2', kConvertLine),
      OnKey('3', kExtractSamplesLine),
      OnKey('4', kPlaySamplesLine),
      {.key = '5',
       .text = "Copy %sFloppy Disk Image to %s (HxC) Floppy Disk Image",
       .names = {image, &MenuNames::emulatorI},
       .action = flow::Open<copyMenu>},
      {.key = '6',
       .text = "Change Expected Boot Rom Version",
       .folderCheck = true,
       .action = [](ApplicationState& app) { emu1flow::BootRom(app); }},
      OnKey('7', kReplaceOsLine),
      {.key = '8',
       .text = "Show %sFloppy Disk Image Details",
       .names = {image},
       .shown = MenuLineShown::kOneSelected,
       .action = [](ApplicationState& app) { emu1flow::EmuIDetails(app, Flows(app.ctx).ShowEmuIBankDetails); }},
      OnKey('9', kShowMoreDetailsLine, flow::Open<detailsMenu>),
  }};
}

// The instance for plain images: key 5 leads to the plain copy menu and key 9 to the plain details
// menu. Any change to the template's lines shows up in the HxC menu too.
constexpr auto kEmulatorIFloppyDiskImageFileMenuLines =
    EmulatorIImageFileMenuLines<kScreenEmulatorIFloppyDiskImageCopyMenu, kScreenEmulatorIFloppyImageDetailsMenu>(
        &MenuNames::plain);

// Here the current object is already a sound from a list, so key areas and samples open directly
// with 'K' and 'S' and need no relay. Key 5 shows the sound's own page, where the file menus show
// the bank page under a similar key.
constexpr MenuLine kEmulatorILowerUpperSoundMenuLines[] = {
    {.key = '1',
     .text = "Copy to other %s File",
     .names = {&MenuNames::emulatorI},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kCopy>},
    OnKey('2', kConvertLine),
    {.key = '3',
     .text = "Show Key Areas",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { emu1flow::EmuIList(app, 'K'); }},
    OnKeyOneSelected('4', kShowSamplesLine, [](ApplicationState& app) { emu1flow::EmuIList(app, 'S'); }),
    {.key = '5',
     .text = "Show Lower/Upper Details",
     .shown = MenuLineShown::kOneSelected,
     .action = [](ApplicationState& app) { emu1flow::EmuIDetails(app, Flows(app.ctx).ShowEmuISoundDetails); }},
};

// Samples are the last level below a key area, so this menu offers only them and the page of the
// key area. Neither line sets a selection condition here, unlike the lines of the sound menu.
constexpr MenuLine kEmulatorIKeyAreaMenuLines[] = {
    OnKey('1', kShowSamplesLine, [](ApplicationState& app) { emu1flow::EmuIList(app, 'S'); }),
    {.key = '2',
     .text = "Show Key Area Details",
     .action = [](ApplicationState& app) { emu1flow::EmuIDetails(app, Flows(app.ctx).ShowEmuIKeyAreaDetails); }},
};

// The joined lines number themselves from '2' onwards, and the menu below continues at '6'. The
// floppy and HxC lines therefore have to stay within keys 2 to 5, or two lines would answer to the
// same key.
constexpr auto kEmulatorIOsCopyLines =
    JoinLines(std::array{OnKey('1', kOsToOsFileLine, flow::OsCopyTo<kImageTypeEmuIOs>)},
              OsToFloppyImageLines<kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage>('2'));

// One array serves two screens, the menu of operating system files and the menu of an operating
// system found inside an image; both records use it with the same menu number. A line added here
// appears in both.
constexpr auto kEmulatorIOperatingSystemMenuLines = JoinLines(
    kEmulatorIOsCopyLines,
    {
        {.key = '6',
         .text = "Change Expected Boot Rom Version",
         .action = [](ApplicationState& app) { emu1flow::BootRom(app); }},
        {.key = '7',
         .text = "Show Operating System Details",
         .shown = MenuLineShown::kOneSelected,
         .action = [](ApplicationState& app) { emu1flow::EmuIDetails(app, Flows(app.ctx).ShowEmuIOsDetails); }},
    });

// The HxC instance has the same nine lines and differs only in the copy and details menus it opens
// and in the name its texts show.
constexpr auto kEmulatorIHxcFloppyImageFileMenuLines =
    EmulatorIImageFileMenuLines<kScreenEmulatorIHxcFloppyImageCopyMenu, kScreenEmulatorIHxcFloppyImageDetailsMenu>(
        &MenuNames::hxc);

// The plain and the HxC details menu share these lines. MenuNames::own in key 4 stands for the
// name in the screen's record, which is the plain name for one and the HxC name for the other, so
// the text fits both without a second array. 'P', 'S' and 'O' select sounds, samples and the
// operating system.
constexpr MenuLine kEmulatorIFloppyImageDetailsMenuLines[] = {
    {.key = '1',
     .text = "Show Lower/Upper Sounds",
     .action = [](ApplicationState& app) { emu1flow::EmuIList(app, 'P'); }},
    OnKey('2', kShowSamplesLine, [](ApplicationState& app) { emu1flow::EmuIList(app, 'S'); }),
    {.key = '3',
     .text = "Show Operating System",
     .action = [](ApplicationState& app) { emu1flow::EmuIList(app, 'O'); }},
    {.key = '4',
     .text = "Show %sFloppy Disk Image Details",
     .names = {&MenuNames::own},
     .action = [](ApplicationState& app) { emu1flow::EmuIDetails(app, Flows(app.ctx).ShowEmuIBankDetails); }},
};

// WithAction takes the text of a shared line and gives it the action of this sampler. The binding
// is by index alone: 0 extracts to WAV, 1 plays and 2 shows details. If the shared array changed
// its order, the texts would move but these actions would not.
constexpr MenuLine kEmulatorISampleMenuLines[] = {
    WithAction(kSampleMenuLines[0], flow::BankJob<BankActionMode::kSamplesToWav>),
    WithAction(kSampleMenuLines[1], flow::BankJob<BankActionMode::kPlay>),
    WithAction(kSampleMenuLines[2],
               [](ApplicationState& app) { emu1flow::EmuIDetails(app, Flows(app.ctx).ShowEmuISampleDetails); }),
};

// Copies of an image to the other layout, then to the same one.
constexpr MenuLine kEmulatorIFloppyDiskImageCopyMenuLines[] = {
    WithAction(kFloppyDiskImageCopyMenuLines[0],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmuIHxcImage); }),
    WithAction(kFloppyDiskImageCopyMenuLines[1],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmuIFloppyImage); }),
};

constexpr MenuLine kEmulatorIHxcFloppyImageCopyMenuLines[] = {
    WithAction(kHxcFloppyImageCopyMenuLines[0],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmuIFloppyImage); }),
    WithAction(kHxcFloppyImageCopyMenuLines[1],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmuIHxcImage); }),
};

// A list screen has a handler and no lines; a menu screen has a menu number and lines and no
// handler. Menu numbers need not be unique: -286 serves both details menus and -175 both operating
// system menus, so a screen is told apart by its type. The strings of legendCheckKeys hold key
// letters, one string per row of keys, which is why the image lists with two rows give two. The
// own name is what MenuNames::own stands for in the lines of that screen.
constexpr ScreenRecord kEmulatorIScreens[] = {
    {.type = kScreenEmulatorISamplerMenu, .menuNumber = -166, .lines = kEmulatorISamplerMenuLines, .own = &MenuNames::emulatorI},
    {.type = kScreenEmulatorIBankFileOverview, .handler = HandleEmuIFileList, .legendCheckKeys = {"WVBC"}},
    {.type = kScreenEmulatorIBankFileMenu, .menuNumber = -167, .lines = kEmulatorIBankFileMenuLines, .own = &MenuNames::emulatorI},
    {.type = kScreenEmulatorILowerUpperSoundFileOverview, .handler = HandleEmuIFileList, .legendCheckKeys = {"WVBC"}},
    {.type = kScreenEmulatorILowerUpperSoundFileMenu,
     .menuNumber = -168,
     .lines = kEmulatorILowerUpperSoundFileMenuLines, .own = &MenuNames::emulatorI},
    {.type = kScreenEmulatorIFloppyDiskImageFileOverview,
     .handler = HandleEmuIFileList,
     .legendCheckKeys = {"WVBC", "WVBC"}},
    {.type = kScreenEmulatorIFloppyDiskImageFileMenu,
     .menuNumber = -169,
     .lines = kEmulatorIFloppyDiskImageFileMenuLines, .own = &MenuNames::emulatorI},
    {.type = kScreenEmulatorIOperatingSystemFileOverview, .handler = HandleEmuIOsList, .legendCheckKeys = {"YWVBC"}},
    {.type = kScreenEmulatorIOperatingSystemFileMenu, .menuNumber = -175, .lines = kEmulatorIOperatingSystemMenuLines, .own = &MenuNames::emulatorI},
    {.type = kScreenEmulatorILowerUpperSoundOverview, .handler = HandleEmuIItemList, .legendCheckKeys = {"VB"}},
    {.type = kScreenEmulatorILowerUpperSoundMenu, .menuNumber = -171, .lines = kEmulatorILowerUpperSoundMenuLines},
    {.type = kScreenEmulatorISingleLowerUpperSoundOverview, .handler = HandleEmuIItemList, .legendCheckKeys = {"VB"}},
    {.type = kScreenEmulatorIKeyAreaOverview, .handler = HandleEmuIItemList},
    {.type = kScreenEmulatorIKeyAreaMenu, .menuNumber = -173, .lines = kEmulatorIKeyAreaMenuLines},
    {.type = kScreenEmulatorISampleOverview, .handler = HandleEmuIItemList, .legendCheckKeys = {"YW"}},
    {.type = kScreenEmulatorISampleMenu,
     .menuNumber = -341,
     .lines = kEmulatorISampleMenuLines,
     .own = &MenuNames::emulatorI},
    {.type = kScreenEmulatorIOperatingSystemOverview, .handler = HandleEmuIOsList, .legendCheckKeys = {"YWVBC"}},
    {.type = kScreenEmulatorIOperatingSystemMenu, .menuNumber = -175, .lines = kEmulatorIOperatingSystemMenuLines, .own = &MenuNames::emulatorI},
    {.type = kScreenEmulatorIFloppyImageDetailsMenu,
     .menuNumber = -286,
     .lines = kEmulatorIFloppyImageDetailsMenuLines,
     .own = &MenuNames::plain},
    {.type = kScreenEmulatorIHxcFloppyImageFileOverview,
     .handler = HandleEmuIFileList,
     .legendCheckKeys = {"WVBC", "WVBC"}},
    {.type = kScreenEmulatorIHxcFloppyImageFileMenu,
     .menuNumber = -280,
     .lines = kEmulatorIHxcFloppyImageFileMenuLines, .own = &MenuNames::emulatorI},
    {.type = kScreenEmulatorIHxcFloppyImageDetailsMenu,
     .menuNumber = -286,
     .lines = kEmulatorIFloppyImageDetailsMenuLines,
     .own = &MenuNames::hxc},
    {.type = kScreenEmulatorIFloppyDiskImageCopyMenu,
     .menuNumber = -328,
     .lines = kEmulatorIFloppyDiskImageCopyMenuLines,
     .own = &MenuNames::emulatorI},
    {.type = kScreenEmulatorIHxcFloppyImageCopyMenu,
     .menuNumber = -329,
     .lines = kEmulatorIHxcFloppyImageCopyMenuLines,
     .own = &MenuNames::emulatorI},
};

} // namespace

// The span points into the constant table, which lives as long as the program, so callers may keep
// it without copying.
std::span<const ScreenRecord> EmulatorIScreenRecords() { return kEmulatorIScreens; }

} // namespace qorv
