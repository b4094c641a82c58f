/*
 * Builds, at compile time, the table that ties Akai screen types to a handler or to a list of menu
 * lines, and hands it out as a span. The action of a menu line gets nothing but the application
 * state and leads on to the Akai flows, the shared flow actions or a pending file overview. Menus
 * that differ only in wording or target share two constexpr functions that build their lines. One
 * line table serves both the plain and the HxC image menu and tells them apart by app.current, so
 * it has to be evaluated while that menu is still on top of the stack.
 */
#include "app/akai/akai_screen_records.h"

#include "app/akai/akai_flows.h"
#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "app/shared_menu_lines.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

using akaiflow::AkaiDiskInformation;
using akaiflow::CopyAkaiFiles;
using akaiflow::CreateAkaiImage;
using akaiflow::EraseAkaiFiles;
using akaiflow::FormatAkaiFloppy;
using akaiflow::kListAll;
using akaiflow::kListDrums;
using akaiflow::kListPrograms;
using akaiflow::kListSamples;
using akaiflow::ListAkaiFiles;

// The copy menu of an image file menu gets the lists of the image screen.
void PushAkaiImageMenu(ApplicationState& app, int menu) {
  // The lines of the pushed menu receive only app, so what they copy has to travel with the push.
  // The four flags are joined into one mask. Contexts are part of it here, as for the Emulator III
  // bank menus, whereas the Emax hard disk menus are pushed without them.
  flow::PushWithLists(app, menu, flow::kLocations | flow::kBanks | flow::kDevice | flow::kContexts);
}

// The image type an image menu manages: its HxC images or its plain ones.
ImageType AkaiEntryImageType(const ApplicationState& app) {
  // Reads the screen on top of the stack, so app.current must be set and must still be the image
  // menu. Both callers keep to this: as an argument the type is computed before
  // RequestFileOverview or CreateAkaiImage starts. Only kScreenAkaiHxcFloppyImageMenu gives the
  // HxC type; every other screen falls to the plain one, so a further image menu would need its
  // own branch.
  return app.current->type == kScreenAkaiHxcFloppyImageMenu ? kImageTypeAkaiHxcImage : kImageTypeAkaiFloppyImage;
}

// The drawing turn of the floppy disk menu keeps the drive list's location.
void AlignAkaiFloppyDiskMenu(ApplicationState& app, const EventObject& turn) {
  // Key 0 marks the turn that only draws. A turn with a real key, such as '4', passes through here
  // unchanged, so this step does not move the location between drawing the menu and acting on the
  // key. The record of the floppy disk menu hooks it in as turnStep.
  if (turn.key == 0) flow::AlignDriveLocation(app, kScreenAkaiFloppyDiskOverview);
}

// Copies the selected files to a medium of the image type.
template <std::int32_t targetImageType>
void CopyAkaiFilesTo(ApplicationState& app) {
  // A menu action takes only app, so the target is fixed as a template argument and each target
  // gives a function of its own. The argument is a plain 32-bit number and becomes an ImageType
  // again here.
  CopyAkaiFiles(app, ImageType{targetImageType});
}

// The copies of the selected computer files to a floppy disk, a floppy disk
// image and an HxC floppy disk image, each text naming what the menu copies.
constexpr std::array<MenuLine, 3> AkaiCopyToMediaLines(std::string_view toFloppyDisk, std::string_view toFloppyImage,
                                                       std::string_view toHxcImage) {
  // The outer braces belong to std::array, the inner ones to the array inside it. The keys '1' to
  // '3' are fixed, so lines joined behind these must start at '4'. Each text needs exactly one %s,
  // because each line supplies one name. The callers pass string literals, whose characters live
  // as long as the program, so the tables can keep referring to them.
  return {{
      {.key = '1',
       .text = toFloppyDisk,
       .names = {&MenuNames::akai},
       .folderCheck = true,
       .action = CopyAkaiFilesTo<kImageTypeAkaiFloppyDisk>},
      {.key = '2',
       .text = toFloppyImage,
       .names = {&MenuNames::akai},
       .folderCheck = true,
       .action = CopyAkaiFilesTo<kImageTypeAkaiFloppyImage>},
      {.key = '3',
       .text = toHxcImage,
       .names = {&MenuNames::akai},
       .folderCheck = true,
       .action = CopyAkaiFilesTo<kImageTypeAkaiHxcImage>},
  }};
}

// What the menus of computer files holding samples do with them besides copying.
constexpr MenuLine kAkaiSampleFileJobLines[] = {
    {.key = '4',
     .text = "Create %s File(s) from %s Sample File(s)",
     .names = {&MenuNames::wav, &MenuNames::akai},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kSamplesToWav>},
    {.key = '5',
     .text = "Play selected %s Sample File(s)",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kPlay>},
};

// The file menu of an Akai floppy disk image, HxC or plain: `image` names
// which in its texts; its copy line opens the copy menu of the image.
template <std::int32_t copyMenu>
constexpr std::array<MenuLine, 9> AkaiImageFileMenuLines(std::string_view copyText, MenuName image) {
  // Keys and array size belong together: a line added or removed changes the 9 in the return type.
  // Where a line has two names, they fill the %s marks from left to right. The second mark stands
  // directly before "Floppy", so a name used as `image` has to bring its own trailing space or be
  // empty. Lines '4' to '9' are tied to a single selected image, while '1' to '3' set no such
  // condition here. The lambda on '1' can use copyMenu without a capture because it is a template
  // argument.
  return {{
      {.key = '1',
       .text = copyText,
       .names = {&MenuNames::akai},
       .action = [](ApplicationState& app) { PushAkaiImageMenu(app, copyMenu); }},
      {.key = '2',
       .text = "Extract all Sample Files to %s Files",
       .names = {&MenuNames::wav},
       .folderCheck = true,
       .action = flow::BankJob<BankActionMode::kSamplesToWav>},
      OnKey('3', kPlaySamplesLine),
      {.key = '4',
       .text = "Show all %s Files on %sFloppy Disk Image",
       .names = {&MenuNames::akai, image},
       .shown = MenuLineShown::kOneSelected,
       .action = [](ApplicationState& app) { ListAkaiFiles(app, kListAll); }},
      {.key = '5',
       .text = "Show %s Program Files only",
       .names = {&MenuNames::akai},
       .shown = MenuLineShown::kOneSelected,
       .action = [](ApplicationState& app) { ListAkaiFiles(app, kListPrograms); }},
      {.key = '6',
       .text = "Show %s Sample Files only",
       .names = {&MenuNames::akai},
       .shown = MenuLineShown::kOneSelected,
       .action = [](ApplicationState& app) { ListAkaiFiles(app, kListSamples); }},
      {.key = '7',
       .text = "Show %s Drums Files only",
       .names = {&MenuNames::akai},
       .shown = MenuLineShown::kOneSelected,
       .action = [](ApplicationState& app) { ListAkaiFiles(app, kListDrums); }},
      {.key = '8',
       .text = "Manage Operating System on %s %sFloppy Disk Image",
       .names = {&MenuNames::akai, image},
       .shown = MenuLineShown::kOneSelected,
       .action = flow::OsOverview},
      {.key = '9',
       .text = "Show %s %sFloppy Disk Image Details",
       .names = {&MenuNames::akai, image},
       .shown = MenuLineShown::kOneSelected,
       .action = AkaiDiskInformation},
  }};
}

// The copy menu and the image name must describe the same kind of image, since nothing checks one
// against the other. Here key '1' pushes kScreenAkaiFloppyDiskImageCopyMenu, and the texts of '4',
// '8' and '9' take the plain name.
constexpr auto kAkaiFloppyDiskImageFileMenuLines = AkaiImageFileMenuLines<kScreenAkaiFloppyDiskImageCopyMenu>(
    "Copy %s Floppy Disk Image to Floppy Disk or (HxC) Floppy Image", &MenuNames::plain);

// The erase line passes true because the menu itself lies on the stack above the file list: three
// levels are popped instead of two. With false the count would be one short. The same holds for
// the erase lines of the other volume file menus below.
constexpr MenuLine kAkaiVolumeFileMenuLines[] = {
    {.key = '1',
     .text = "Copy %s File(s) to Computer",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = [](ApplicationState& app) { CopyAkaiFiles(app, kImageTypeAkaiSample); }},
    {.key = '2',
     .text = "Erase %s File(s)",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = [](ApplicationState& app) { EraseAkaiFiles(app, true); }},
};

// Line '1' does not open the list itself; RequestFileOverview only leaves a request, which runs at
// the top of the next turn. Lines '2' and '3' share one flow and differ in the density argument
// alone, 0 for low and 1 for high. Lines '4' to '6' likewise differ only in the target type given
// to DiskCopyTo, so text and template argument have to be changed together.
constexpr MenuLine kAkaiFloppyDiskMenuLines[] = {
    {.key = '1',
     .text = "Manage %s Files on Floppy Disk",
     .names = {&MenuNames::akai},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeAkaiFloppyDisk, kSamplerNone, 1); }},
    {.key = '2',
     .text = "Format %s Low Density Floppy Disk (unverified)",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = [](ApplicationState& app) { FormatAkaiFloppy(app, 0); }},
    {.key = '3',
     .text = "Format %s High Density Floppy Disk",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = [](ApplicationState& app) { FormatAkaiFloppy(app, 1); }},
    {.key = '4',
     .text = "Copy %s Floppy Disk(s) to Floppy Disk Image(s)",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeAkaiFloppyImage>},
    {.key = '5',
     .text = "Copy %s Floppy Disk(s) to HxC Floppy Disk Image(s)",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeAkaiHxcImage>},
    {.key = '6',
     .text = "Copy %s Floppy Disk(s) to other Floppy Disk(s)",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeAkaiFloppyDisk>},
    {.key = '7',
     .text = "Extract all Samples from Floppy Disk(s) to %s Files",
     .names = {&MenuNames::wav},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kSamplesToWav>},
    {.key = '8',
     .text = "Play all Samples from %s Floppy Disk(s)",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kPlay>},
};

// The copy names the program type as its target, so this table cannot be exchanged for that of
// another file kind even though the erase line is the same. Creating WAV files and playing are
// offered by the sample file menu, not here.
constexpr MenuLine kAkaiVolumeProgramFileMenuLines[] = {
    {.key = '1',
     .text = "Copy %s Program File(s) to Computer",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = [](ApplicationState& app) { CopyAkaiFiles(app, kImageTypeAkaiProgram); }},
    {.key = '2',
     .text = "Erase %s Program File(s)",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = [](ApplicationState& app) { EraseAkaiFiles(app, true); }},
};

// Erasing is on '4' here, while the other volume file menus have it on '2', the key that creates
// WAV files in this one. Renumbering the lines would therefore change which key deletes files. In
// line '2' the names follow the order of the %s marks, first WAV, then Akai.
constexpr MenuLine kAkaiVolumeSampleFileMenuLines[] = {
    {.key = '1',
     .text = "Copy %s Sample File(s) to Computer",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = [](ApplicationState& app) { CopyAkaiFiles(app, kImageTypeAkaiSample); }},
    {.key = '2',
     .text = "Create %s File(s) from selected %s Sample File(s)",
     .names = {&MenuNames::wav, &MenuNames::akai},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kSamplesToWav>},
    {.key = '3',
     .text = "Play selected %s Sample File(s)",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kPlay>},
    {.key = '4',
     .text = "Erase %s Sample File(s)",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = [](ApplicationState& app) { EraseAkaiFiles(app, true); }},
};

// Offers nearly the same listings as the menu of an image file, but on other keys: all files are
// on '1' instead of '4', and playing is on '8' instead of '3'. None of the listing lines here asks
// for a single selection. OnKey gives the shared play line the key that fits this menu, so its
// text and action stay in one place.
constexpr MenuLine kAkaiDiskVolumeMenuLines[] = {
    {.key = '1',
     .text = "Show all %s Files on Floppy Disk",
     .names = {&MenuNames::akai},
     .action = [](ApplicationState& app) { ListAkaiFiles(app, kListAll); }},
    {.key = '2',
     .text = "Show %s Program Files only",
     .names = {&MenuNames::akai},
     .action = [](ApplicationState& app) { ListAkaiFiles(app, kListPrograms); }},
    {.key = '3',
     .text = "Show %s Sample Files only",
     .names = {&MenuNames::akai},
     .action = [](ApplicationState& app) { ListAkaiFiles(app, kListSamples); }},
    {.key = '4',
     .text = "Show %s Drums Files only",
     .names = {&MenuNames::akai},
     .action = [](ApplicationState& app) { ListAkaiFiles(app, kListDrums); }},
    {.key = '5', .text = "Show %s Operating System Files", .names = {&MenuNames::akai}, .action = flow::OsOverview},
    {.key = '6', .text = "Show %s Floppy Disk Details", .names = {&MenuNames::akai}, .action = AkaiDiskInformation},
    {.key = '7',
     .text = "Extract all Sample Files to %s Files",
     .names = {&MenuNames::wav},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kSamplesToWav>},
    OnKey('8', kPlaySamplesLine),
};

// The file kind appears only in the texts. The actions are the same three copies as in the other
// menus of computer files, so what is copied depends on the selection and not on this table.
constexpr auto kAkaiComputerProgramFileMenuLines =
    AkaiCopyToMediaLines("Copy %s Program File(s) to Floppy Disk", "Copy %s Program File(s) to Floppy Disk Image",
                         "Copy %s Program File(s) to HxC Floppy Disk Image");

// JoinLines puts the two sample jobs behind the three copies, which gives five lines with the keys
// '1' to '5'. The job lines carry fixed keys from '4' on, so a fourth copy line would collide with
// the WAV line.
constexpr auto kAkaiComputerSampleFileMenuLines = JoinLines(
    AkaiCopyToMediaLines("Copy %s Sample File(s) to Floppy Disk", "Copy %s Sample File(s) to Floppy Disk Image",
                         "Copy %s Sample File(s) to HxC Floppy Disk Image"),
    kAkaiSampleFileJobLines);

// Has no sample jobs joined to it, so the keys end at '3'.
constexpr auto kAkaiComputerOperatingSystemFileMenuLines =
    AkaiCopyToMediaLines("Copy %s Operating System to Floppy Disk", "Copy %s Operating System to Floppy Disk Image",
                         "Copy %s Operating System to HxC Floppy Disk Image");

// Copying to the computer takes the operating system type as its target; the erase line is the
// same call as for programs and drums, as EraseAkaiFiles is told no file type.
constexpr MenuLine kAkaiVolumeOperatingSystemFileMenuLines[] = {
    {.key = '1',
     .text = "Copy %s Operating System to Computer",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = [](ApplicationState& app) { CopyAkaiFiles(app, kImageTypeAkaiOs); }},
    {.key = '2',
     .text = "Erase %s Operating System",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = [](ApplicationState& app) { EraseAkaiFiles(app, true); }},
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
     .action = flow::Open<kScreenAkaiFloppyDiskImageMenu>},
    {.key = '7',
     .text = "Manage %s HxC Floppy Disk Images",
     .names = {&MenuNames::akai},
     .action = flow::Open<kScreenAkaiHxcFloppyImageMenu>},
    {.key = '8',
     .text = "Manage %s Floppy Disks",
     .names = {&MenuNames::akai},
     .action = flow::Drives<kImageTypeAkaiFloppyDisk, 0>},
};

// Follows the program file menu line by line, with the drums type as the copy target. A change to
// the keys or to the erase call of one usually concerns the other.
constexpr MenuLine kAkaiVolumeDrumsFileMenuLines[] = {
    {.key = '1',
     .text = "Copy %s Drums File(s) to Computer",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = [](ApplicationState& app) { CopyAkaiFiles(app, kImageTypeAkaiDrums); }},
    {.key = '2',
     .text = "Erase %s Drums File(s)",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = [](ApplicationState& app) { EraseAkaiFiles(app, true); }},
};

// Like programs, drums files get the copies only; WAV and play lines are joined for the sample
// menu and for the menu of all files.
constexpr auto kAkaiComputerDrumsFileMenuLines =
    AkaiCopyToMediaLines("Copy %s Drums File(s) to Floppy Disk", "Copy %s Drums File(s) to Floppy Disk Image",
                         "Copy %s Drums File(s) to HxC Floppy Disk Image");

// Uses the same job lines as the sample menu, so '4' and '5' mean the same in both and a change to
// kAkaiSampleFileJobLines reaches both menus.
constexpr auto kAkaiComputerFileMenuLines = JoinLines(
    AkaiCopyToMediaLines("Copy %s File(s) to Floppy Disk", "Copy %s File(s) to Floppy Disk Image",
                         "Copy %s File(s) to HxC Floppy Disk Image"),
    kAkaiSampleFileJobLines);

// The HxC counterpart of the plain table above: key '1' leads to kScreenAkaiHxcFloppyImageCopyMenu
// and the texts take the HxC name. The keys and all other actions come from the same function and
// cannot drift apart.
constexpr auto kAkaiHxcFloppyImageFileMenuLines = AkaiImageFileMenuLines<kScreenAkaiHxcFloppyImageCopyMenu>(
    "Copy %s HxC Floppy Image to Floppy Disk or (HxC) Floppy Image", &MenuNames::hxc);

// Two records use this table. MenuNames::own stands for the name each record sets in its own
// field, and AkaiEntryImageType picks the matching image type when the key is pressed. For the HxC
// menu, line '1' thus requests an overview of kImageTypeAkaiHxcImage, and for the plain menu one
// of kImageTypeAkaiFloppyImage. Text and type come from separate places, so a record's name and
// its screen type must agree.
constexpr MenuLine kAkaiImageMenuLines[] = {
    {.key = '1',
     .text = "Manage existing %s %sFloppy Disk Images",
     .names = {&MenuNames::akai, &MenuNames::own},
     .action = [](ApplicationState& app) { app.RequestFileOverview(AkaiEntryImageType(app), kSamplerNone, 1); }},
    {.key = '2',
     .text = "Create new (blank) %s %sFloppy Disk Image",
     .names = {&MenuNames::akai, &MenuNames::own},
     .folderCheck = true,
     .action = [](ApplicationState& app) { CreateAkaiImage(app, AkaiEntryImageType(app)); }},
};

// DiskCopyTo is given only the target; the source is the image selection that came along when this
// menu was pushed. The '3' line stays within the same image kind, so its target equals the kind of
// the source.
constexpr MenuLine kAkaiFloppyDiskImageCopyMenuLines[] = {
    {.key = '1',
     .text = "Copy %s Floppy Disk Image to Floppy Disk",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeAkaiFloppyDisk>},
    {.key = '2',
     .text = "Copy %s Floppy Disk Image to HxC Floppy Disk Image",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeAkaiHxcImage>},
    {.key = '3',
     .text = "Copy %s Floppy Disk Image to other Floppy Disk Image",
     .names = {&MenuNames::akai},
     .action = flow::DiskCopyTo<kImageTypeAkaiFloppyImage>},
};

// Mirrors the menu above with the image kinds exchanged: '2' now gives a plain image and '3' an
// HxC one. Copying the lines from one table to the other without swapping the targets would make
// the texts untrue.
constexpr MenuLine kAkaiHxcFloppyImageCopyMenuLines[] = {
    {.key = '1',
     .text = "Copy %s HxC Floppy Disk Image to Floppy Disk",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeAkaiFloppyDisk>},
    {.key = '2',
     .text = "Copy %s HxC Floppy Disk Image to Floppy Disk Image",
     .names = {&MenuNames::akai},
     .folderCheck = true,
     .action = flow::DiskCopyTo<kImageTypeAkaiFloppyImage>},
    {.key = '3',
     .text = "Copy %s HxC Floppy Disk Image to other HxC Floppy Disk Image",
     .names = {&MenuNames::akai},
     .action = flow::DiskCopyTo<kImageTypeAkaiHxcImage>},
};

// Lists are run by a handler, and most menus by a line table with a negative menu number; the hard
// disk menu is the exception, with a handler and no lines. Designated initializers must follow the
// order in which ScreenRecord declares its fields, and fields left out keep their defaults. Both
// image menus share the number -292, so the number alone does not identify a screen, but the type
// does. The three menus that include kPlaySamplesLine are also the ones that set own to the Akai
// name.
constexpr ScreenRecord kAkaiScreens[] = {
    {.type = kScreenAkaiFloppyDiskImageFileOverview, .handler = HandleAkaiImageList, .legendCheckKeys = {"VBC", "VB"}},
    {.type = kScreenAkaiFloppyDiskImageFileMenu, .menuNumber = -2, .lines = kAkaiFloppyDiskImageFileMenuLines, .own = &MenuNames::akai},
    {.type = kScreenAkaiVolumeFileOverview, .handler = HandleAkaiVolumeFileList, .legendCheckKeys = {"XY"}},
    {.type = kScreenAkaiVolumeFileMenu, .menuNumber = -3, .lines = kAkaiVolumeFileMenuLines},
    {.type = kScreenAkaiFloppyDiskOverview, .handler = HandleAkaiFloppyDriveList, .legendCheckKeys = {"VBC", "XYWV"}},
    {.type = kScreenAkaiFloppyDiskMenu,
     .menuNumber = -4,
     .lines = kAkaiFloppyDiskMenuLines,
     .turnStep = AlignAkaiFloppyDiskMenu},
    {.type = kScreenAkaiHardDisk, .handler = HandleAkaiHardDiskList},
    {.type = kScreenAkaiHardDiskMenu, .handler = HandleAkaiHardDiskMenu},
    {.type = kScreenAkaiVolumeProgramFileOverview, .handler = HandleAkaiVolumeFileList, .legendCheckKeys = {"XY"}},
    {.type = kScreenAkaiVolumeProgramFileMenu, .menuNumber = -6, .lines = kAkaiVolumeProgramFileMenuLines},
    {.type = kScreenAkaiVolumeSampleFileOverview, .handler = HandleAkaiVolumeFileList, .legendCheckKeys = {"XYWV"}},
    {.type = kScreenAkaiVolumeSampleFileMenu, .menuNumber = -7, .lines = kAkaiVolumeSampleFileMenuLines},
    {.type = kScreenAkaiDiskVolumeOverview, .handler = HandleAkaiVolume, .legendCheckKeys = {"BC"}},
    {.type = kScreenAkaiDiskVolumeMenu, .menuNumber = -8, .lines = kAkaiDiskVolumeMenuLines, .own = &MenuNames::akai},
    {.type = kScreenAkaiComputerProgramFileOverview, .handler = HandleAkaiComputerFileList, .legendCheckKeys = {"XYW"}},
    {.type = kScreenAkaiComputerProgramFileMenu, .menuNumber = -9, .lines = kAkaiComputerProgramFileMenuLines},
    {.type = kScreenAkaiComputerSampleFileOverview,
     .handler = HandleAkaiComputerFileList,
     .legendCheckKeys = {"XYWVB"}},
    {.type = kScreenAkaiComputerSampleFileMenu, .menuNumber = -10, .lines = kAkaiComputerSampleFileMenuLines},
    {.type = kScreenAkaiComputerOperatingSystemFileOverview,
     .handler = HandleAkaiComputerFileList,
     .legendCheckKeys = {"XYW"}},
    {.type = kScreenAkaiComputerOperatingSystemFileMenu,
     .menuNumber = -11,
     .lines = kAkaiComputerOperatingSystemFileMenuLines},
    {.type = kScreenAkaiVolumeOperatingSystemFileOverview,
     .handler = HandleAkaiVolumeFileList,
     .legendCheckKeys = {"XY"}},
    {.type = kScreenAkaiVolumeOperatingSystemFileMenu,
     .menuNumber = -12,
     .lines = kAkaiVolumeOperatingSystemFileMenuLines},
    {.type = kScreenAkaiSamplerMenu, .menuNumber = -15, .lines = kAkaiSamplerMenuLines},
    {.type = kScreenAkaiVolumeDrumsFileOverview, .handler = HandleAkaiVolumeFileList, .legendCheckKeys = {"XY"}},
    {.type = kScreenAkaiVolumeDrumsFileMenu, .menuNumber = -21, .lines = kAkaiVolumeDrumsFileMenuLines},
    {.type = kScreenAkaiComputerDrumsFileOverview, .handler = HandleAkaiComputerFileList, .legendCheckKeys = {"XYW"}},
    {.type = kScreenAkaiComputerDrumsFileMenu, .menuNumber = -22, .lines = kAkaiComputerDrumsFileMenuLines},
    {.type = kScreenAkaiComputerFileOverview, .handler = HandleAkaiComputerFileList, .legendCheckKeys = {"XYWVB"}},
    {.type = kScreenAkaiComputerFileMenu, .menuNumber = -23, .lines = kAkaiComputerFileMenuLines},
    {.type = kScreenAkaiFloppyDiskImageMenu,
     .menuNumber = -292,
     .lines = kAkaiImageMenuLines,
     .own = &MenuNames::plain},
    {.type = kScreenAkaiHxcFloppyImageFileOverview, .handler = HandleAkaiImageList, .legendCheckKeys = {"VBC", "VB"}},
    {.type = kScreenAkaiHxcFloppyImageFileMenu, .menuNumber = -284, .lines = kAkaiHxcFloppyImageFileMenuLines, .own = &MenuNames::akai},
    {.type = kScreenAkaiHxcFloppyImageMenu, .menuNumber = -292, .lines = kAkaiImageMenuLines, .own = &MenuNames::hxc},
    {.type = kScreenAkaiFloppyDiskImageCopyMenu, .menuNumber = -293, .lines = kAkaiFloppyDiskImageCopyMenuLines},
    {.type = kScreenAkaiHxcFloppyImageCopyMenu, .menuNumber = -294, .lines = kAkaiHxcFloppyImageCopyMenuLines},
};

} // namespace

// The span does not own the records. It stays valid for the whole run because the array has static
// storage, and its length follows the array, so a new record needs no change here.
std::span<const ScreenRecord> AkaiScreenRecords() { return kAkaiScreens; }

} // namespace qorv
