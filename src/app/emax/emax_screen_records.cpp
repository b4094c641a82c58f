/*
 * Holds, as compile-time tables, what each Emax screen shows and does. The table at the end ties a
 * screen type to a key handler if the screen is a list, or to an array of menu lines if it is a
 * menu; a line in turn carries its key, its text, the names for the text and an action. Actions
 * receive only the application state, so image types, target codes and modes are fixed in template
 * arguments or small lambdas. Many arrays are put together from shared lines, by joining them or
 * by giving a shared line an action, and the key digits must stay distinct after joining.
 * EmaxScreenRecords is the only way out of the unnamed namespace.
 */
#include "app/emax/emax_screen_records.h"

#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "app/shared_menu_lines.h"
#include "browse/flow_calls.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"

namespace qorv {
namespace {

// The drive menus realign their drive screen's location on the drawing turn.
void AlignEmaxFloppyDiskMenu(ApplicationState& app, const EventObject& turn) {
  // Key 0 marks the drawing turn, so a pressed key leaves the location as it is. The table has a
  // single floppy-drive screen, named for the Emax I, and the Emax II reaches its floppy disks
  // through the same image type.
  if (turn.key == 0) flow::AlignDriveLocation(app, kScreenEmaxIFloppyDiskOverview);
}

// Each drive menu needs a step function of its own, because turnStep is called with the state and
// the turn only and the drive screen to align to has to be fixed inside.
void AlignEmaxIHardDiskMenu(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 0) flow::AlignDriveLocation(app, kScreenEmaxIHardDiskOverview);
}

void AlignEmaxIIHardDiskMenu(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 0) flow::AlignDriveLocation(app, kScreenEmaxIIHardDiskOverview);
}

// Receives a file of the image type from the Emax I over RS422.
void UnloadToFile(ApplicationState& app, ImageType imageType) {
  // The flow returns the event to go on with, which replaces app.current; the depth and the first
  // port are passed by address so that the flow can work on the application's own values.
  app.current = Flows(app.ctx).UnloadBankToFile(app.ctx, app.current, &app.depth, &app.ports[0], 0, imageType, 0);
}

// The operating-system menus list their last keys by the medium of the
// screen they were opened from; each action asks the same question.
bool UnderHardDisk(ApplicationState& app) { return IsBankScreenContext(app.ctx, app.current) == 1; }

// The erase line is shown only under a hard disk, and the action asks again, so it does nothing
// when the menu was opened from another medium.
void EraseUnderHardDisk(ApplicationState& app) {
  if (UnderHardDisk(app)) flow::EraseSelected(app);
}

void EmaxIIOsKey7(ApplicationState& app) {
  // The submenu offers both the plain and the HxC image; without a hard disk key 7 makes the plain
  // one at once and key 8 takes the HxC one.
  if (UnderHardDisk(app)) flow::PushWithLists(app, kScreenEmaxIIBootableFloppyImageGenerationMenu, flow::kOsList);
  else flow::OsCopy(app, kImageTypeEmaxIIFloppyImage, flow::OsCopyMode::kNewBootableImage);
}

void EmaxIIOsKey8(ApplicationState& app) {
  if (UnderHardDisk(app)) flow::PushWithLists(app, kScreenEmaxIIOperatingSystemToFloppyImageMenu, flow::kOsList);
  else flow::OsCopy(app, kImageTypeEmaxIIHxcImage, flow::OsCopyMode::kNewBootableImage);
}

void EmaxIIOsKey9(ApplicationState& app) {
  if (UnderHardDisk(app)) flow::EraseSelected(app);
  else flow::PushWithLists(app, kScreenEmaxIIOperatingSystemToFloppyImageMenu, flow::kOsList);
}

// All nine digits are in use, so the SoundDesigner files and the floppy disks are reached through
// the submenu of key 8. Key 3 passes the sampler type besides the image type, because
// kImageTypeEmaxOs is shared with the Emax II and could not tell the two lists apart.
constexpr MenuLine kEmaxISamplerMenuLines[] = {
    OnKey('1', kManageBankFilesLine, flow::Files<kImageTypeEmaxIBank>),
    {.key = '2',
     .text = "Manage %s EMX Files",
     .names = {&MenuNames::emaxI},
     .action = flow::Files<kImageTypeEmaxIEmx>},
    OnKey('3', kManageOsFilesLine, flow::Files<kImageTypeEmaxOs, kSamplerEmaxI>),
    OnKey('4', kManageHardDiskImagesLine, flow::Open<kScreenEmaxIHardDiskImageMenu>),
    OnKey('5', kManageHardDisksLine, flow::Drives<kImageTypeEmaxIHardDisk, 2>),
    OnKey('6', kManageFloppyImagesLine, flow::Files<kImageTypeEmaxIFloppyImage>),
    OnKey('7', kManageHxcImagesLine, flow::Files<kImageTypeEmaxIHxcImage>),
    {.key = '8',
     .text = "Manage other %s Files and Disks",
     .names = {&MenuNames::emaxI},
     .action = flow::Open<kScreenEmaxIAdditionalSamplerMenu>},
    {.key = '9',
     .text = "Receive Banks or Samples from %s via RS422/MIDI",
     .names = {&MenuNames::emaxI},
     .action = flow::Open<kScreenEmaxIRs422OrMidiDownloadMenu>},
};

// Keys 1 to 4 and 6 are plain lines, while the three show lines at the end go through
// OnKeyOneSelected, as they deal with one file. Key 5 sends nothing itself: it opens the submenu
// where the receiving machine is chosen, hence the general name in its text.
constexpr MenuLine kEmaxISounddesignerForEmaxFileMenuLines[] = {
    OnKey('1', kCopyToOtherFileOrDiskLine),
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    {.key = '5',
     .text = "Send SoundDesigner for %s File(s) to %s via RS422",
     .names = {&MenuNames::emax, &MenuNames::emax},
     .action = flow::Open<kScreenEmaxIRs422SounddesignerForEmaxFileUploadMenu>},
    OnKey('6', kReportLine),
    OnKeyOneSelected('7', kShowPresetsLine),
    OnKeyOneSelected('8', kShowSamplesLine),
    OnKeyOneSelected('9', kShowBankDetailsLine),
};

constexpr MenuLine kEmaxIRs422OrMidiDownloadMenuLines[] = {
    {.key = '1',
     .text = "Receive Bank File from %s via RS422",
     .names = {&MenuNames::emaxI},
     .folderCheck = true,
     .action = [](ApplicationState& app) { UnloadToFile(app, kImageTypeEmaxIBank); }},
    {.key = '2',
     .text = "Receive EMX File from %s via RS422",
     .names = {&MenuNames::emaxI},
     .folderCheck = true,
     .action = [](ApplicationState& app) { UnloadToFile(app, kImageTypeEmaxIEmx); }},
    {.key = '3',
     .text = "Receive SoundDesigner for %s File from %s via RS422",
     .names = {&MenuNames::emax, &MenuNames::emaxI},
     .folderCheck = true,
     .action = [](ApplicationState& app) { UnloadToFile(app, kImageTypeEmaxISounddesigner); }},
    {.key = '4',
     .text = "Receive Samples from %s via RS422",
     .names = {&MenuNames::emaxI},
     .action = [](ApplicationState& app) { EnterUnloadKeyMap(app, 0, 0); }},
    {.key = '5',
     .text = "Receive Samples from %s via MIDI",
     .names = {&MenuNames::emaxI},
     .action = [](ApplicationState& app) { EnterUnloadKeyMap(app, 2, 1); }},
};

constexpr MenuLine kEmaxIRs422OrMidiSampleUploadMenuLines[] = {
    {.key = '1',
     .text = "Send %s File(s) to %s via RS422",
     .names = {&MenuNames::wav, &MenuNames::emaxI},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::SendWav(app, 0, kSamplerEmaxI, 0); }},
    {.key = '2',
     .text = "Send %s File(s) to %s via RS422",
     .names = {&MenuNames::wav, &MenuNames::emaxII},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::SendWav(app, 3, kSamplerEmaxI, 0); }},
    {.key = '3',
     .text = "Send %s File(s) to %s via MIDI",
     .names = {&MenuNames::wav, &MenuNames::emaxI},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::SendWav(app, 2, kSamplerEmaxI, 1); }},
    {.key = '4',
     .text = "Send %s File(s) to %s via MIDI",
     .names = {&MenuNames::wav, &MenuNames::emaxII},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::SendWav(app, 4, kSamplerEmaxI, 1); }},
};

constexpr MenuLine kEmaxIRs422BankFileUploadMenuLines[] = {
    {.key = '1',
     .text = "Send %s Bank File(s) to %s via RS422",
     .names = {&MenuNames::emaxI, &MenuNames::emaxI},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::Upload(app, 0); }},
    {.key = '2',
     .text = "Send %s Bank File(s) to %s via RS422",
     .names = {&MenuNames::emaxI, &MenuNames::emaxII},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::Upload(app, 3); }},
};

// Takes the same two upload codes as the bank file menu. Upload gets no file type here, so what is
// sent depends on the list the menu was opened from.
constexpr MenuLine kEmaxIRs422SounddesignerForEmaxFileUploadMenuLines[] = {
    {.key = '1',
     .text = "Send SoundDesigner for %s File(s) to %s via RS422",
     .names = {&MenuNames::emax, &MenuNames::emaxI},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::Upload(app, 0); }},
    {.key = '2',
     .text = "Send SoundDesigner for %s File(s) to %s via RS422",
     .names = {&MenuNames::emax, &MenuNames::emaxII},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::Upload(app, 3); }},
};

constexpr auto kEmaxIHardDiskMenuLines = HardDiskMenuLines<kImageTypeEmaxIHardDisk>();

// The same lines bound to Emax II hard disks. The machine's name does not come from here but from
// the own member of the screen record.
constexpr auto kEmaxIIHardDiskMenuLines = HardDiskMenuLines<kImageTypeEmaxIIHardDisk>();

constexpr MenuLine kEmaxIIFileMenuLines[] = {
    OnKey('1', kCopyToOtherFileOrDiskLine),
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    OnKey('5', kReportLine),
    OnKeyOneSelected('6', kShowPresetsLine),
    OnKeyOneSelected('7', kShowSamplesLine),
    OnKeyOneSelected('8', kShowBankDetailsLine),
};

// Shared by the floppy bank menus of both families. Here the show lines on 6 to 8 use OnKey, so
// unlike in the file menus they are not tied to exactly one selected entry.
constexpr MenuLine kEmaxFloppyDiskBankMenuLines[] = {
    OnKey('1', kCopyToOtherFileOrDiskLine),
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    OnKey('5', kReportLine),
    OnKey('6', kShowPresetsLine),
    OnKey('7', kShowSamplesLine),
    OnKey('8', kShowBankDetailsLine),
};

constexpr MenuLine kEmaxIISamplerMenuLines[] = {
    OnKey('1', kManageBankFilesLine, flow::Files<kImageTypeEmaxIIBank>),
    {.key = '2',
     .text = "Manage %s EMX Files",
     .names = {&MenuNames::emaxII},
     .action = flow::Files<kImageTypeEmaxIIEmx>},
    OnKey('3', kManageOsFilesLine, flow::Files<kImageTypeEmaxOs, kSamplerEmaxII>),
    OnKey('4', kManageHardDiskImagesLine, flow::Open<kScreenEmaxIIHardDiskImageMenu>),
    OnKey('5', kManageHardDisksLine, flow::Drives<kImageTypeEmaxIIHardDisk, 2>),
    OnKey('6', kManageFloppyImagesLine, flow::Files<kImageTypeEmaxIIFloppyImage>),
    OnKey('7', kManageHxcImagesLine, flow::Files<kImageTypeEmaxIIHxcImage>),
    {.key = '8',
     .text = "Manage %s Floppy Disks",
     .names = {&MenuNames::emaxIAndII},
     .action = flow::Drives<kImageTypeEmaxFloppyDisk, 0>},
    {.key = '9',
     .text = "Receive Samples from %s via RS422/MIDI",
     .names = {&MenuNames::emaxII},
     .action = flow::Open<kScreenEmaxIIRs422OrMidiSampleDownloadMenu>},
};

// The copies of an Emax operating system to a file, an Emax floppy disk and a
// hard disk and hard-disk image of the types, keys 1 to 4.
template <std::int32_t hardDiskType, std::int32_t hardDiskImageType>
constexpr std::array<MenuLine, 4> EmaxOsToFileAndDiskLines() {
  // The outer braces are the std::array, the inner ones its elements. Only the two hard-disk
  // targets vary. The floppy line gets the general Emax name through Naming, because both families
  // write to the one type kImageTypeEmaxFloppyDisk.
  return {{
      OnKey('1', kOsToOsFileLine, flow::OsCopyTo<kImageTypeEmaxOs>),
      OnKey('2', Naming(kOsToFloppyDiskLine, &MenuNames::emax), flow::OsCopyTo<kImageTypeEmaxFloppyDisk>),
      OnKey('3', kOsToHardDiskLine, flow::OsCopyTo<hardDiskType>),
      OnKey('4', kOsToHardDiskImageLine, flow::OsCopyTo<hardDiskImageType>),
  }};
}

// Keys 1 to 8 of the operating-system menus of each family.
constexpr auto kEmaxIOsCopyLines =
    JoinLines(EmaxOsToFileAndDiskLines<kImageTypeEmaxIHardDisk, kImageTypeEmaxIHardDiskImage>(),
              OsToFloppyImageLines<kImageTypeEmaxIFloppyImage, kImageTypeEmaxIHxcImage>('5'));
// The argument '5' is the first key of the image lines; it must follow the four lines before it,
// and their four lines then end at 8, so a menu that joins more can go on at '9'.
constexpr auto kEmaxIIOsCopyLines =
    JoinLines(EmaxOsToFileAndDiskLines<kImageTypeEmaxIIHardDisk, kImageTypeEmaxIIHardDiskImage>(),
              OsToFloppyImageLines<kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIIHxcImage>('5'));

constexpr auto kEmaxIIOperatingSystemFileMenuLines = JoinLines(
    kEmaxIIOsCopyLines,
    {
        {.key = '9',
         .text = "Copy OS to or Generate Empty Bootable %s Floppy Disk Image",
         .names = {&MenuNames::emaxI},
         .action = [](ApplicationState& app) { flow::PushWithLists(app, kScreenEmaxIIOsFileToFloppyImageMenu, flow::kOsList); }},
    });

constexpr auto kEmaxIIOperatingSystemMenuLines =
    JoinLines(EmaxOsToFileAndDiskLines<kImageTypeEmaxIIHardDisk, kImageTypeEmaxIIHardDiskImage>(),
              {
                  OnKey('5', kOsToFloppyImageLine, flow::OsCopyTo<kImageTypeEmaxIIFloppyImage>),
                  OnKey('6', kOsToHxcImageLine, flow::OsCopyTo<kImageTypeEmaxIIHxcImage>),
                  OnKey('7', kNewBootableFloppyImageLine, EmaxIIOsKey7),
                  {.key = '8',
                   .text = "Copy OS to or Generate Empty Bootable %s Floppy Disk Image",
                   .names = {&MenuNames::emaxI},
                   .shown = MenuLineShown::kUnderHardDisk,
                   .folderCheck = true,
                   .action = EmaxIIOsKey8},
                  {.key = '8',
                   .text = "Generate Empty Bootable %s HxC Floppy Disk Image",
                   .names = {&MenuNames::emaxII},
                   .shown = MenuLineShown::kNotUnderHardDisk,
                   .folderCheck = true,
                   .action = EmaxIIOsKey8},
                  {.key = '9',
                   .text = "Erase Operating System",
                   .shown = MenuLineShown::kUnderHardDisk,
                   .folderCheck = true,
                   .action = EmaxIIOsKey9},
                  {.key = '9',
                   .text = "Copy OS to or Generate Empty Bootable %s Floppy Disk Image",
                   .names = {&MenuNames::emaxI},
                   .shown = MenuLineShown::kNotUnderHardDisk,
                   .folderCheck = true,
                   .action = EmaxIIOsKey9},
              });

constexpr MenuLine kEmaxIIRs422OrMidiSampleDownloadMenuLines[] = {
    {.key = '1',
     .text = "Receive Samples from %s via RS422",
     .names = {&MenuNames::emaxII},
     .action = [](ApplicationState& app) { EnterUnloadKeyMap(app, 3, 0); }},
    {.key = '2',
     .text = "Receive Samples from %s via MIDI",
     .names = {&MenuNames::emaxII},
     .action = [](ApplicationState& app) { EnterUnloadKeyMap(app, 4, 1); }},
};

// The file menus of an Emax I and of an Emax II floppy disk image, HxC or
// plain: `image` names which in their texts; their keys open the upload,
// copy and details menus of the image.
template <std::int32_t uploadMenu, std::int32_t copyMenu, std::int32_t detailsMenu>
constexpr auto EmaxIImageFileMenuLines(MenuName image) {
  // The lines added here begin at '5', so the shared bank job lines must keep to the keys below
  // it. In the text of key 7 the first %s touches the word after it, so a name put there has to
  // bring its own space if it prints anything. Replacing the operating system takes its text and
  // action from the shared line.
  return JoinLines(kImageBankJobLines,
                   {
                       {.key = '5',
                        .text = "Send %s Bank(s) to %s via RS422",
                        .names = {&MenuNames::emaxI, &MenuNames::emax},
                        .action = flow::Open<uploadMenu>},
                       OnKey('6', kReportLine),
                       {.key = '7',
                        .text = "Copy %sFloppy Disk Image to %s Floppy Disk or %s (HxC) Floppy Image",
                        .names = {image, &MenuNames::emax, &MenuNames::emaxI},
                        .action = flow::Open<copyMenu>},
                       OnKey('8', kReplaceOsLine),
                       OnKey('9', kShowDetailsLine, flow::Open<detailsMenu>),
                   });
}

template <std::int32_t copyMenu, std::int32_t detailsMenu>
constexpr auto EmaxIIImageFileMenuLines(std::string_view copyText, MenuName image) {
  return JoinLines(kImageBankJobLines,
                   {
                       OnKey('5', kReportLine),
                       {.key = '6',
                        .text = copyText,
                        .names = {&MenuNames::emax, &MenuNames::emaxII},
                        .action = flow::Open<copyMenu>},
                       OnKey('7', kReplaceOsLine),
                       {.key = '8',
                        .text = "Show %sFloppy Disk Image Details",
                        .names = {image},
                        .shown = MenuLineShown::kOneSelected,
                        .action = flow::BankDetails},
                       OnKey('9', kShowMoreDetailsLine, flow::Open<detailsMenu>),
                   });
}

// The three screen numbers are upload, copy and details menu, in that order. They share one
// integer type, so swapping two would still compile and open the wrong menu.
constexpr auto kEmaxIFloppyDiskImageFileMenuLines =
    EmaxIImageFileMenuLines<kScreenEmaxIRs422FloppyImageFileUploadMenu, kScreenEmaxIFloppyDiskImageCopyMenu,
                            kScreenEmaxIFloppyImageDetailsMenu>(&MenuNames::plain);

// Only two screen numbers here, copy and details. The plain name reaches just the text of key 8,
// since the copy text already says which image is meant.
constexpr auto kEmaxIIFloppyDiskImageFileMenuLines =
    EmaxIIImageFileMenuLines<kScreenEmaxIIFloppyDiskImageCopyMenu, kScreenEmaxIIFloppyImageDetailsMenu>(
        "Copy Floppy Disk Image to %s Floppy Disk or %s (HxC) Floppy Image", &MenuNames::plain);

// Same lines as for the plain image, but each of the three submenus is the HxC one, so that
// copying offers the plain image as the other layout.
constexpr auto kEmaxIHxcFloppyImageFileMenuLines =
    EmaxIImageFileMenuLines<kScreenEmaxIRs422HxcFloppyImageFileUploadMenu, kScreenEmaxIHxcFloppyImageCopyMenu,
                            kScreenEmaxIHxcFloppyImageDetailsMenu>(&MenuNames::hxc);

// The copy text spells out HxC itself, and the name passed beside it serves the details line; both
// have to name the same layout.
constexpr auto kEmaxIIHxcFloppyImageFileMenuLines =
    EmaxIIImageFileMenuLines<kScreenEmaxIIHxcFloppyImageCopyMenu, kScreenEmaxIIHxcFloppyImageDetailsMenu>(
        "Copy HxC Floppy Image to %s Floppy Disk or %s (HxC) Floppy Image", &MenuNames::hxc);

constexpr MenuLine kEmaxIAdditionalSamplerMenuLines[] = {
    {.key = '1',
     .text = "Manage SoundDesigner for %s Files",
     .names = {&MenuNames::emax},
     .action = flow::Files<kImageTypeEmaxISounddesigner>},
    {.key = '2',
     .text = "Manage %s Floppy Disks",
     .names = {&MenuNames::emaxIAndII},
     .action = flow::Drives<kImageTypeEmaxFloppyDisk, 0>},
};

// Shared by four menus: plain and HxC, for each of the two families. The last text takes
// MenuNames::own, which stands for the name in the screen's record: there it is the layout, plain
// or hxc, and not the machine as in most other records of the table.
constexpr MenuLine kEmaxFloppyImageDetailsMenuLines[] = {
    OnKey('1', kShowPresetsLine),
    OnKey('2', kShowSamplesLine),
    {.key = '3',
     .text = "Show Operating System Details",
     .action = [](ApplicationState& app) { flow::FileDetailsKey(app, 'O'); }},
    {.key = '4', .text = "Show %sFloppy Disk Image Details", .names = {&MenuNames::own}, .action = flow::BankDetails},
};

constexpr MenuLine kEmaxIFloppyDiskCopyMenuLines[] = {
    {.key = '1',
     .text = "Copy Floppy Disk(s) to %s Floppy Disk Image(s)",
     .names = {&MenuNames::emax},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeEmaxIFloppyImage>},
    {.key = '2',
     .text = "Copy Floppy Disk(s) to %s HxC Floppy Disk Image(s)",
     .names = {&MenuNames::emax},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeEmaxIHxcImage>},
    {.key = '3',
     .text = "Copy Floppy Disk(s) to other %s Floppy Disk(s)",
     .names = {&MenuNames::emax},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeEmaxFloppyDisk>},
};

// The lines of the image copy menus of both families; each menu's record
// gives them the actions of its own image types below.
constexpr MenuLine kEmaxFloppyDiskImageCopyMenuLines[] = {
    {.key = '1', .text = "Copy Floppy Disk Image to %s Floppy Disk", .names = {&MenuNames::emax}, .folderCheck = true},
    {.key = '2',
     .text = "Copy Floppy Disk Image to %s HxC Floppy Disk Image",
     .names = {&MenuNames::own},
     .folderCheck = true},
    {.key = '3',
     .text = "Copy Floppy Disk Image to other %s Floppy Disk Image",
     .names = {&MenuNames::own},
     .folderCheck = true},
};

constexpr MenuLine kEmaxHxcFloppyImageCopyMenuLines[] = {
    {.key = '1',
     .text = "Copy HxC Floppy Disk Image to %s Floppy Disk",
     .names = {&MenuNames::emax},
     .folderCheck = true},
    {.key = '2',
     .text = "Copy HxC Floppy Disk Image to %s Floppy Disk Image",
     .names = {&MenuNames::own},
     .folderCheck = true},
    {.key = '3',
     .text = "Copy HxC Floppy Disk Image to other HxC %s Floppy Image",
     .names = {&MenuNames::own},
     .folderCheck = true},
};

constexpr MenuLine kEmaxIRs422EmxFileUploadMenuLines[] = {
    {.key = '1',
     .text = "Send %s EMX File(s) to %s via RS422",
     .names = {&MenuNames::emaxI, &MenuNames::emaxI},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::Upload(app, 0); }},
    {.key = '2',
     .text = "Send %s EMX File(s) to %s via RS422",
     .names = {&MenuNames::emaxI, &MenuNames::emaxII},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::Upload(app, 3); }},
};

constexpr auto kEmaxIIToFloppyImageMenuLines =
    OsToFloppyImageLines<kImageTypeEmaxIFloppyImage, kImageTypeEmaxIHxcImage>('1');

// Opened by EmaxIIOsKey7 under a hard disk. The mode kNewBootableImage has to be given: the copy
// lines of the other menus leave it out and copy the operating system, while these two generate an
// empty bootable image.
constexpr MenuLine kEmaxIIBootableFloppyImageGenerationMenuLines[] = {
    OnKey('1', kNewBootableFloppyImageLine, flow::OsCopyTo<kImageTypeEmaxIIFloppyImage, flow::OsCopyMode::kNewBootableImage>),
    OnKey('2', kNewBootableHxcImageLine, flow::OsCopyTo<kImageTypeEmaxIIHxcImage, flow::OsCopyMode::kNewBootableImage>),
};

// Erasing and renaming take keys 7 and 8, so presets, samples and bank details cannot each have a
// digit; key 9 gathers them in a submenu. Both changing lines ask for the folder check, whereas
// keys 5 and 9 only open further menus and do not.
constexpr MenuLine kEmaxIHardDiskBankMenuLines[] = {
    OnKey('1', kCopyToOtherFileOrDiskLine),
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    {.key = '5',
     .text = "Send %s Bank(s) to %s via RS422",
     .names = {&MenuNames::emaxI, &MenuNames::emax},
     .action = flow::Open<kScreenEmaxIRs422HardDiskBankUploadMenu>},
    OnKey('6', kReportLine),
    {.key = '7',
     .text = "Erase Bank(s) from %s Hard Disk",
     .names = {&MenuNames::emaxI},
     .folderCheck = true,
     .action = flow::EraseSelected},
    {.key = '8', .text = "Change Bank Name(s)", .folderCheck = true, .action = flow::RenameBanks},
    OnKey('9', kShowDetailsLine, flow::Open<kScreenEmaxIHardDiskBankDetailsMenu>),
};

// Files are neither erased nor renamed from this menu, so keys 7 to 9 show presets, samples and
// bank details directly, each for one selected file.
constexpr MenuLine kEmaxIBankFileMenuLines[] = {
    OnKey('1', kCopyToOtherFileOrDiskLine),
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    {.key = '5',
     .text = "Send %s Bank File(s) to %s via RS422",
     .names = {&MenuNames::emaxI, &MenuNames::emax},
     .action = flow::Open<kScreenEmaxIRs422BankFileUploadMenu>},
    OnKey('6', kReportLine),
    OnKeyOneSelected('7', kShowPresetsLine),
    OnKeyOneSelected('8', kShowSamplesLine),
    OnKeyOneSelected('9', kShowBankDetailsLine),
};

// The same keys as in the hard disk bank menu. What differs is the upload menu of key 5, the
// wording of key 7 and the details menu of key 9; a change to the keys of one menu should be made
// in both, or the two drift apart.
constexpr MenuLine kEmaxIHardDiskImageBankMenuLines[] = {
    OnKey('1', kCopyToOtherFileOrDiskLine),
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    {.key = '5',
     .text = "Send %s Bank(s) to %s via RS422",
     .names = {&MenuNames::emaxI, &MenuNames::emax},
     .action = flow::Open<kScreenEmaxIRs422HardDiskImageBankUploadMenu>},
    OnKey('6', kReportLine),
    {.key = '7',
     .text = "Erase Bank(s) from %s Hard Disk Image",
     .names = {&MenuNames::emaxI},
     .folderCheck = true,
     .action = flow::EraseSelected},
    {.key = '8', .text = "Change Bank Name(s)", .folderCheck = true, .action = flow::RenameBanks},
    OnKey('9', kShowDetailsLine, flow::Open<kScreenEmaxIHardDiskImageBankDetailsMenu>),
};

// Joins one line to the eight copy lines. The erase line shows only under a hard disk, so opened
// from another medium the menu ends at key 8. The action goes through EraseUnderHardDisk, which
// checks the medium once more.
constexpr auto kEmaxIOperatingSystemMenuLines = JoinLines(
    kEmaxIOsCopyLines,
    {
        {.key = '9',
         .text = "Erase Operating System",
         .shown = MenuLineShown::kUnderHardDisk,
         .folderCheck = true,
         .action = [](ApplicationState& app) { EraseUnderHardDisk(app); }},
    });

constexpr MenuLine kEmaxIEmxFileMenuLines[] = {
    OnKey('1', kCopyToOtherFileOrDiskLine),
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    {.key = '5',
     .text = "Send %s EMX File(s) to %s via RS422",
     .names = {&MenuNames::emaxI, &MenuNames::emax},
     .action = flow::Open<kScreenEmaxIRs422EmxFileUploadMenu>},
    OnKey('6', kReportLine),
    OnKeyOneSelected('7', kShowPresetsLine),
    OnKeyOneSelected('8', kShowSamplesLine),
    OnKeyOneSelected('9', kShowBankDetailsLine),
};

// These lines work on drives, not on single banks: the bank jobs on keys 4, 6, 7 and 8 cover the
// banks of the selected disks. The actions without a lambda already take the state alone;
// formatting needs the disk type as well and is wrapped. Keys 1, 3 and 5 only lead to other
// screens and carry no folder check.
constexpr MenuLine kEmaxIFloppyDiskMenuLines[] = {
    {.key = '1',
     .text = "Manage Banks on Floppy Disk",
     .action = [](ApplicationState& app) { flow::BankOverview(app); }},
    {.key = '2',
     .text = "Format %s Floppy Disk",
     .names = {&MenuNames::emax},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::FormatDisk(app, kImageTypeEmaxFloppyDisk); }},
    {.key = '3', .text = "Manage Operating System on Floppy Disk", .action = flow::OsOverview},
    {.key = '4',
     .text = "Copy Banks of Floppy Disk(s) to Other %s File(s) or Disk(s)",
     .names = {&MenuNames::emax},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kCopy>},
    {.key = '5',
     .text = "Copy Floppy Disk(s) to %s Floppy Disk Image(s) or Other Disk(s)",
     .names = {&MenuNames::emax},
     .action = flow::Open<kScreenEmaxIFloppyDiskCopyMenu>},
    {.key = '6',
     .text = "Convert Banks of Floppy Disk(s) to Other Sampler Format",
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kConvert>},
    {.key = '7',
     .text = "Extract all Samples from Floppy Disk(s) to %s Files",
     .names = {&MenuNames::wav},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kSamplesToWav>},
    {.key = '8',
     .text = "Play all Samples from %s Floppy Disk(s)",
     .names = {&MenuNames::emax},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kPlay>},
    {.key = '9', .text = "Replace Operating System on Floppy Disk(s)", .folderCheck = true, .action = flow::OsUpdate},
};

// A file of an operating system offers only the eight copies; the erase line of key 9 belongs to
// kEmaxIOperatingSystemMenuLines. This is a copy of the array, so both menus follow any change to
// the shared lines when compiled.
constexpr auto kEmaxIOperatingSystemFileMenuLines = kEmaxIOsCopyLines;

constexpr MenuLine kEmaxIHardDiskImageMenuLines[] = {
    WithAction(kHardDiskImageMenuLines[0],
               [](ApplicationState& app) { app.RequestFileOverview(kImageTypeEmaxIHardDiskImage); }),
    WithAction(kHardDiskImageMenuLines[1],
               [](ApplicationState& app) { flow::CreateBlankImage(app, kImageTypeEmaxIHardDiskImage); }),
};

// Must use the Emax II image type in both actions; the texts are the same as for the Emax I, so a
// wrong type would not show in the menu.
constexpr MenuLine kEmaxIIHardDiskImageMenuLines[] = {
    WithAction(kHardDiskImageMenuLines[0],
               [](ApplicationState& app) { app.RequestFileOverview(kImageTypeEmaxIIHardDiskImage); }),
    WithAction(kHardDiskImageMenuLines[1],
               [](ApplicationState& app) { flow::CreateBlankImage(app, kImageTypeEmaxIIHardDiskImage); }),
};

// The letters name kinds of items, as the four item menus show together: P preset, K key area, V
// voice, S sample. ItemList opens the items of that kind below the selection, and ItemDetails
// shows the selected item itself. From a preset the way leads either straight to voices or by way
// of key areas.
constexpr MenuLine kEmaxPresetMenuLines[] = {
    WithAction(kPresetMenuLines[0], [](ApplicationState& app) { flow::ItemList(app, 'V'); }),
    WithAction(kPresetMenuLines[1], [](ApplicationState& app) { flow::ItemList(app, 'K'); }),
    WithAction(kPresetMenuLines[2], [](ApplicationState& app) { flow::ItemDetails(app, 'P'); }),
};

// One level below the presets: the list leads on to voices, and the details letter is the menu's
// own kind, K.
constexpr MenuLine kEmaxKeyAreaMenuLines[] = {
    WithAction(kKeyAreaMenuLines[0], [](ApplicationState& app) { flow::ItemList(app, 'V'); }),
    WithAction(kKeyAreaMenuLines[1], [](ApplicationState& app) { flow::ItemDetails(app, 'K'); }),
};

// Here V asks for the details of the voice itself, while in the two menus above it the same letter
// opens the list of voices; the function called makes the difference.
constexpr MenuLine kEmaxVoiceMenuLines[] = {
    WithAction(kVoiceMenuLines[0], [](ApplicationState& app) { flow::ItemList(app, 'S'); }),
    WithAction(kVoiceMenuLines[1], [](ApplicationState& app) { flow::ItemDetails(app, 'V'); }),
};

// Samples are the last level, so there is no further list. Export and playing use the same job
// functions as the floppy disk menu. The lines serve the stored and the unstored sample menus of
// both families.
constexpr MenuLine kEmaxSampleMenuLines[] = {
    WithAction(kSampleMenuLines[0], flow::BankJob<BankActionMode::kSamplesToWav>),
    WithAction(kSampleMenuLines[1], flow::BankJob<BankActionMode::kPlay>),
    WithAction(kSampleMenuLines[2], [](ApplicationState& app) { flow::ItemDetails(app, 'S'); }),
};

// Shared by four details menus: banks on hard disks and on hard disk images, for each family. The
// first two pass the letters that X and Y send in the file lists, so a key in the list and a line
// in the menu end in the same call.
constexpr MenuLine kEmaxBankDetailsMenuLines[] = {
    WithAction(kHardDiskBankDetailsMenuLines[0], [](ApplicationState& app) { flow::FileDetailsKey(app, 'P'); }),
    WithAction(kHardDiskBankDetailsMenuLines[1], [](ApplicationState& app) { flow::FileDetailsKey(app, 'S'); }),
    WithAction(kHardDiskBankDetailsMenuLines[2], [](ApplicationState& app) { flow::BankDetails(app); }),
};

constexpr MenuLine kEmaxRs422UploadMenuLines[] = {
    WithAction(kRs422UploadMenuLines[0], [](ApplicationState& app) { flow::Upload(app, 0); }),
    WithAction(kRs422UploadMenuLines[1], [](ApplicationState& app) { flow::Upload(app, 3); }),
};

constexpr auto kEmaxIIHardDiskBankMenuLines =
    JoinLines(kHardDiskBankMenuLines, {OnKey('9', kShowMoreDetailsLine, flow::Open<kScreenEmaxIIHardDiskBankDetailsMenu>)});

// Differs from the hard disk menu in its shared lines and in the details screen of key 9, which
// has to be the one for images.
constexpr auto kEmaxIIHardDiskImageBankMenuLines =
    JoinLines(kHardDiskImageBankMenuLines, {OnKey('9', kShowMoreDetailsLine, flow::Open<kScreenEmaxIIHardDiskImageBankDetailsMenu>)});

// The copies of an image: to a floppy disk, to the family's other image
// layout, to the same one.
constexpr MenuLine kEmaxIFloppyDiskImageCopyMenuLines[] = {
    WithAction(kEmaxFloppyDiskImageCopyMenuLines[0],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmaxFloppyDisk); }),
    WithAction(kEmaxFloppyDiskImageCopyMenuLines[1],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmaxIHxcImage); }),
    WithAction(kEmaxFloppyDiskImageCopyMenuLines[2],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmaxIFloppyImage); }),
};

// Against the plain menu the second and third targets change places: for an HxC image the other
// layout is the plain image and the same layout is HxC. Copying the plain menu's actions here
// would reverse what the texts promise.
constexpr MenuLine kEmaxIHxcFloppyImageCopyMenuLines[] = {
    WithAction(kEmaxHxcFloppyImageCopyMenuLines[0],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmaxFloppyDisk); }),
    WithAction(kEmaxHxcFloppyImageCopyMenuLines[1],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmaxIFloppyImage); }),
    WithAction(kEmaxHxcFloppyImageCopyMenuLines[2],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmaxIHxcImage); }),
};

// The disk target stays the type common to both families; only the two image targets become Emax
// II types.
constexpr MenuLine kEmaxIIFloppyDiskImageCopyMenuLines[] = {
    WithAction(kEmaxFloppyDiskImageCopyMenuLines[0],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmaxFloppyDisk); }),
    WithAction(kEmaxFloppyDiskImageCopyMenuLines[1],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmaxIIHxcImage); }),
    WithAction(kEmaxFloppyDiskImageCopyMenuLines[2],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmaxIIFloppyImage); }),
};

constexpr MenuLine kEmaxIIHxcFloppyImageCopyMenuLines[] = {
    WithAction(kEmaxHxcFloppyImageCopyMenuLines[0],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmaxFloppyDisk); }),
    WithAction(kEmaxHxcFloppyImageCopyMenuLines[1],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmaxIIFloppyImage); }),
    WithAction(kEmaxHxcFloppyImageCopyMenuLines[2],
               [](ApplicationState& app) { flow::DiskCopy(app, kImageTypeEmaxIIHxcImage); }),
};

constexpr ScreenRecord kEmaxScreens[] = {
    {.type = kScreenEmaxISamplerMenu, .menuNumber = -14, .lines = kEmaxISamplerMenuLines, .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIHardDiskImageMenu,
     .menuNumber = -339,
     .lines = kEmaxIHardDiskImageMenuLines,
     .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIHardDiskBankOverview, .handler = HandleHardDiskBankList, .legendCheckKeys = {"WVBC", "YWVC"}},
    {.type = kScreenEmaxIHardDiskBankMenu, .menuNumber = 'a', .lines = kEmaxIHardDiskBankMenuLines, .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIBankFileOverview, .handler = HandleEmaxIFileList, .legendCheckKeys = {"WVBC", "YW"}},
    {.type = kScreenEmaxIBankFileMenu, .menuNumber = 'b', .lines = kEmaxIBankFileMenuLines, .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIHardDiskImageBankOverview,
     .handler = HandleHardDiskBankList,
     .legendCheckKeys = {"WVBC", "YWVC"}},
    {.type = kScreenEmaxIHardDiskImageBankMenu, .menuNumber = 'c', .lines = kEmaxIHardDiskImageBankMenuLines, .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIOperatingSystemOverview, .handler = HandleEmaxIOsScreen, .legendCheckKeys = {"XYWVBC", "XYW"}},
    {.type = kScreenEmaxIOperatingSystemMenu, .menuNumber = 'd', .lines = kEmaxIOperatingSystemMenuLines, .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIEmxFileOverview, .handler = HandleEmaxIFileList, .legendCheckKeys = {"WVBC", "YW"}},
    {.type = kScreenEmaxIEmxFileMenu, .menuNumber = 'e', .lines = kEmaxIEmxFileMenuLines, .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIFloppyDiskOverview,
     .handler = HandleFloppyDriveList,
     .legendCheckKeys = {"BC", "XYWVBC", "X"}},
    {.type = kScreenEmaxIFloppyDiskMenu,
     .menuNumber = 'f',
     .lines = kEmaxIFloppyDiskMenuLines,
     .turnStep = AlignEmaxFloppyDiskMenu},
    {.type = kScreenEmaxIKeyAreaOverview, .handler = HandleKeyAreaList},
    {.type = kScreenEmaxIKeyAreaMenu, .menuNumber = -344, .lines = kEmaxKeyAreaMenuLines},
    {.type = kScreenEmaxIHardDiskImageFileOverview, .handler = HandleHardDiskImageList, .legendCheckKeys = {"C", "X"}},
    {.type = kScreenEmaxIHardDiskImageFileMenu,
     .menuNumber = -219,
     .lines = kHardDiskImageFileMenuLines,
     .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIFloppyDiskBankOverview, .handler = HandleFloppyBankList, .legendCheckKeys = {"WVBC"}},
    {.type = kScreenEmaxIFloppyDiskBankMenu,
     .menuNumber = -221,
     .lines = kEmaxFloppyDiskBankMenuLines,
     .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIUnstoredSample, .legendCheckKeys = {"YW"}},
    {.type = kScreenEmaxIUnstoredSampleMenu,
     .menuNumber = -341,
     .lines = kEmaxSampleMenuLines,
     .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIOperatingSystemFileOverview, .handler = HandleOsFileList, .legendCheckKeys = {"XYWVBC", "XY"}},
    {.type = kScreenEmaxIOperatingSystemFileMenu, .menuNumber = 'o', .lines = kEmaxIOperatingSystemFileMenuLines, .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIPresetOverview, .handler = HandlePresetList},
    {.type = kScreenEmaxIPresetMenu, .menuNumber = -343, .lines = kEmaxPresetMenuLines},
    {.type = kScreenEmaxISampleOverview, .handler = HandleSampleList, .legendCheckKeys = {"YW"}},
    {.type = kScreenEmaxISampleMenu, .menuNumber = -341, .lines = kEmaxSampleMenuLines, .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIVoiceOverview, .handler = HandleVoiceList},
    {.type = kScreenEmaxIVoiceMenu, .menuNumber = -345, .lines = kEmaxVoiceMenuLines},
    {.type = kScreenEmaxIHardDiskOverview, .handler = HandleHardDiskList, .legendCheckKeys = {nullptr, "YWV"}},
    {.type = kScreenEmaxIHardDiskMenu,
     .menuNumber = -217,
     .lines = kEmaxIHardDiskMenuLines,
     .own = &MenuNames::emaxI,
     .turnStep = AlignEmaxIHardDiskMenu},
    {.type = kScreenEmaxISounddesignerForEmaxFileOverview,
     .handler = HandleEmaxIFileList,
     .legendCheckKeys = {"WVBC", "WV"}},
    {.type = kScreenEmaxISounddesignerForEmaxFileMenu,
     .menuNumber = -137,
     .lines = kEmaxISounddesignerForEmaxFileMenuLines, .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIRs422OrMidiDownloadMenu, .menuNumber = -153, .lines = kEmaxIRs422OrMidiDownloadMenuLines},
    {.type = kScreenEmaxIRs422OrMidiSampleUploadMenu,
     .menuNumber = -159,
     .lines = kEmaxIRs422OrMidiSampleUploadMenuLines},
    {.type = kScreenEmaxIRs422BankFileUploadMenu, .menuNumber = -161, .lines = kEmaxIRs422BankFileUploadMenuLines},
    {.type = kScreenEmaxIRs422SounddesignerForEmaxFileUploadMenu,
     .menuNumber = -162,
     .lines = kEmaxIRs422SounddesignerForEmaxFileUploadMenuLines},
    {.type = kScreenEmaxIIHardDiskOverview, .handler = HandleHardDiskList, .legendCheckKeys = {nullptr, "YWV"}},
    {.type = kScreenEmaxIIHardDiskMenu,
     .menuNumber = -217,
     .lines = kEmaxIIHardDiskMenuLines,
     .own = &MenuNames::emaxII,
     .turnStep = AlignEmaxIIHardDiskMenu},
    {.type = kScreenEmaxIIBankFileOverview, .handler = HandleEmaxIIFileList, .legendCheckKeys = {"WVBC"}},
    {.type = kScreenEmaxIIBankFileMenu, .menuNumber = -220, .lines = kEmaxIIFileMenuLines, .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIIHardDiskImageFileOverview, .handler = HandleHardDiskImageList, .legendCheckKeys = {"C", "X"}},
    {.type = kScreenEmaxIIHardDiskImageFileMenu,
     .menuNumber = -219,
     .lines = kHardDiskImageFileMenuLines,
     .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIIEmxFileOverview, .handler = HandleEmaxIIFileList, .legendCheckKeys = {"WVBC"}},
    {.type = kScreenEmaxIIEmxFileMenu, .menuNumber = -220, .lines = kEmaxIIFileMenuLines, .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIIFloppyDiskBankOverview, .handler = HandleFloppyBankList, .legendCheckKeys = {"WVBC"}},
    {.type = kScreenEmaxIIFloppyDiskBankMenu,
     .menuNumber = -221,
     .lines = kEmaxFloppyDiskBankMenuLines,
     .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIIHardDiskBankOverview, .handler = HandleHardDiskBankList, .legendCheckKeys = {"WVBC", "YV"}},
    {.type = kScreenEmaxIIHardDiskBankMenu,
     .menuNumber = -222,
     .lines = kEmaxIIHardDiskBankMenuLines,
     .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIIHardDiskImageBankOverview,
     .handler = HandleHardDiskBankList,
     .legendCheckKeys = {"WVBC", "YV"}},
    {.type = kScreenEmaxIIHardDiskImageBankMenu,
     .menuNumber = -223,
     .lines = kEmaxIIHardDiskImageBankMenuLines,
     .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIIPresetOverview, .handler = HandlePresetList},
    {.type = kScreenEmaxIIPresetMenu, .menuNumber = -343, .lines = kEmaxPresetMenuLines},
    {.type = kScreenEmaxIIKeyAreaOverview, .handler = HandleKeyAreaList},
    {.type = kScreenEmaxIIKeyAreaMenu, .menuNumber = -344, .lines = kEmaxKeyAreaMenuLines},
    {.type = kScreenEmaxIIVoiceOverview, .handler = HandleVoiceList},
    {.type = kScreenEmaxIIVoiceMenu, .menuNumber = -345, .lines = kEmaxVoiceMenuLines},
    {.type = kScreenEmaxIISampleOverview, .handler = HandleSampleList, .legendCheckKeys = {"YW"}},
    {.type = kScreenEmaxIISampleMenu, .menuNumber = -341, .lines = kEmaxSampleMenuLines, .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIIUnstoredSample, .legendCheckKeys = {"YW"}},
    {.type = kScreenEmaxIIUnstoredSampleMenu,
     .menuNumber = -341,
     .lines = kEmaxSampleMenuLines,
     .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIISamplerMenu, .menuNumber = -235, .lines = kEmaxIISamplerMenuLines, .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIIOperatingSystemFileOverview,
     .handler = HandleOsFileList,
     .legendCheckKeys = {"XYWVBC", "XYWVBC"}},
    {.type = kScreenEmaxIIOperatingSystemFileMenu, .menuNumber = -236, .lines = kEmaxIIOperatingSystemFileMenuLines, .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIIOperatingSystemOverview,
     .handler = HandleEmaxIIOsScreen,
     .legendCheckKeys = {"XYWVBC", "XYWVBC", "X"}},
    {.type = kScreenEmaxIIOperatingSystemMenu, .menuNumber = -237, .lines = kEmaxIIOperatingSystemMenuLines, .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIIHardDiskImageMenu,
     .menuNumber = -339,
     .lines = kEmaxIIHardDiskImageMenuLines,
     .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIIRs422OrMidiSampleDownloadMenu,
     .menuNumber = -240,
     .lines = kEmaxIIRs422OrMidiSampleDownloadMenuLines},
    {.type = kScreenEmaxIFloppyDiskImageFileOverview,
     .handler = HandleEmaxIImageList,
     .legendCheckKeys = {"WVBC", "WVBC", "X"}},
    {.type = kScreenEmaxIFloppyDiskImageFileMenu, .menuNumber = -273, .lines = kEmaxIFloppyDiskImageFileMenuLines, .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIIFloppyDiskImageFileOverview,
     .handler = HandleEmaxIIImageList,
     .legendCheckKeys = {"WVBC", "WVBC"}},
    {.type = kScreenEmaxIIFloppyDiskImageFileMenu, .menuNumber = -274, .lines = kEmaxIIFloppyDiskImageFileMenuLines, .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIFloppyImageDetailsMenu,
     .menuNumber = -289,
     .lines = kEmaxFloppyImageDetailsMenuLines,
     .own = &MenuNames::plain},
    {.type = kScreenEmaxIIFloppyImageDetailsMenu,
     .menuNumber = -289,
     .lines = kEmaxFloppyImageDetailsMenuLines,
     .own = &MenuNames::plain},
    {.type = kScreenEmaxIHxcFloppyImageFileOverview,
     .handler = HandleEmaxIImageList,
     .legendCheckKeys = {"WVBC", "WVBC", "X"}},
    {.type = kScreenEmaxIHxcFloppyImageFileMenu, .menuNumber = -282, .lines = kEmaxIHxcFloppyImageFileMenuLines, .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIIHxcFloppyImageFileOverview,
     .handler = HandleEmaxIIImageList,
     .legendCheckKeys = {"WVBC", "WVBC"}},
    {.type = kScreenEmaxIIHxcFloppyImageFileMenu, .menuNumber = -283, .lines = kEmaxIIHxcFloppyImageFileMenuLines, .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIAdditionalSamplerMenu, .menuNumber = -287, .lines = kEmaxIAdditionalSamplerMenuLines},
    {.type = kScreenEmaxIHxcFloppyImageDetailsMenu,
     .menuNumber = -289,
     .lines = kEmaxFloppyImageDetailsMenuLines,
     .own = &MenuNames::hxc},
    {.type = kScreenEmaxIIHxcFloppyImageDetailsMenu,
     .menuNumber = -289,
     .lines = kEmaxFloppyImageDetailsMenuLines,
     .own = &MenuNames::hxc},
    {.type = kScreenEmaxIFloppyDiskCopyMenu, .menuNumber = -290, .lines = kEmaxIFloppyDiskCopyMenuLines},
    {.type = kScreenEmaxIIOsFileToFloppyImageMenu, .menuNumber = -323, .lines = kEmaxIIToFloppyImageMenuLines, .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIFloppyDiskImageCopyMenu,
     .menuNumber = -297,
     .lines = kEmaxIFloppyDiskImageCopyMenuLines,
     .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIHxcFloppyImageCopyMenu,
     .menuNumber = -298,
     .lines = kEmaxIHxcFloppyImageCopyMenuLines,
     .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIIFloppyDiskImageCopyMenu,
     .menuNumber = -297,
     .lines = kEmaxIIFloppyDiskImageCopyMenuLines,
     .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIIHxcFloppyImageCopyMenu,
     .menuNumber = -298,
     .lines = kEmaxIIHxcFloppyImageCopyMenuLines,
     .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIRs422EmxFileUploadMenu, .menuNumber = -299, .lines = kEmaxIRs422EmxFileUploadMenuLines},
    {.type = kScreenEmaxIRs422HardDiskBankUploadMenu,
     .menuNumber = -354,
     .lines = kEmaxRs422UploadMenuLines,
     .own = &MenuNames::emaxI,
     .other = &MenuNames::emaxII},
    {.type = kScreenEmaxIRs422HardDiskImageBankUploadMenu,
     .menuNumber = -354,
     .lines = kEmaxRs422UploadMenuLines,
     .own = &MenuNames::emaxI,
     .other = &MenuNames::emaxII},
    {.type = kScreenEmaxIRs422FloppyImageFileUploadMenu,
     .menuNumber = -354,
     .lines = kEmaxRs422UploadMenuLines,
     .own = &MenuNames::emaxI,
     .other = &MenuNames::emaxII},
    {.type = kScreenEmaxIRs422HxcFloppyImageFileUploadMenu,
     .menuNumber = -354,
     .lines = kEmaxRs422UploadMenuLines,
     .own = &MenuNames::emaxI,
     .other = &MenuNames::emaxII},
    {.type = kScreenEmaxIHardDiskBankDetailsMenu, .menuNumber = -351, .lines = kEmaxBankDetailsMenuLines},
    {.type = kScreenEmaxIHardDiskImageBankDetailsMenu, .menuNumber = -351, .lines = kEmaxBankDetailsMenuLines},
    {.type = kScreenEmaxIIOperatingSystemToFloppyImageMenu, .menuNumber = -323, .lines = kEmaxIIToFloppyImageMenuLines, .own = &MenuNames::emaxI},
    {.type = kScreenEmaxIIBootableFloppyImageGenerationMenu,
     .menuNumber = -324,
     .lines = kEmaxIIBootableFloppyImageGenerationMenuLines, .own = &MenuNames::emaxII},
    {.type = kScreenEmaxIIHardDiskBankDetailsMenu, .menuNumber = -351, .lines = kEmaxBankDetailsMenuLines},
    {.type = kScreenEmaxIIHardDiskImageBankDetailsMenu, .menuNumber = -351, .lines = kEmaxBankDetailsMenuLines},
};

} // namespace

// The span refers to the table itself and copies nothing. The table has static storage, so the
// span stays valid for as long as the program runs, and its records are constant and cannot be
// changed through it.
std::span<const ScreenRecord> EmaxScreenRecords() { return kEmaxScreens; }

} // namespace qorv
