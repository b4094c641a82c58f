/*
 * Holds constant tables that pair menu keys with texts and actions, and one table of records that
 * ties a screen type to such lines, to a handler or to both. SharedScreenRecords hands out the
 * record table as a span; the rest stays private to this source file. An action receives just the
 * application state, so captureless lambdas and template arguments bind the sampler type, image
 * type or mode that a line needs. The line tables have to stand above kSharedScreens, which refers
 * to them by name.
 */
#include "app/shared_screen_records.h"

#include <string>

#include "app/construction_flows.h"
#include "app/family_menus.h"
#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "app/main_menu.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "construct/construction_editor.h"
#include "construct/construction_presets.h"
#include "screen/event_types.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

// A start menu's drawing turn drops the reference that a construction
// started from it left on the menu.
void ReleaseConstructionStart(ApplicationState& app, const EventObject& turn) {
  // Turns that carry a pressed key pass through untouched, so the key that starts a construction
  // does not release anything here. app.current is dereferenced on a drawing turn and must be set
  // by then.
  if (turn.key == 0) FreeScreenContextSet(app.ctx, app.current->source.contexts);
}

// Option 1 of the preset menu edits the key areas of the current preset.
void OpenKeySelection(ApplicationState& app) {
  // The preset has to be selected before the key list opens, because the pushed screen works on
  // the current preset. The result of ManagePreset decides whether there is anything to open.
  if (constructionflow::ManagePreset(app, kPresetActionSelect, PresetActionTag{})) {
    flow::PushWithLists(app, kKeySelectionScreen, flow::kContexts);
  } else {
    // When the selection fails no screen is pushed, so the preset menu stays current and the key
    // just handled is cleared.
    app.ClearKey();
  }
}

// Names are given as addresses of MenuNames members, not as literals, so one spelling serves all
// the menus that show it. The first name fills the first %s and the second name the second, so the
// count and order of the names must follow the text. These three lines are labelled as not
// available and have no action.
constexpr MenuLine kMirageSamplerMenuLines[] = {
    {.key = '1', .text = "(N/A) Manage %s Floppy Disk Images", .names = {&MenuNames::mirage}},
    {.key = '2', .text = "(N/A) Manage %s Floppy Disks", .names = {&MenuNames::mirage}},
    {.key = '3', .text = "(N/A) ...and other %s stuff...", .names = {&MenuNames::mirage}},
};

// Labelled and built like the sampler menu above: texts with a name, but no action, and the
// screen's record below names no handler either.
constexpr MenuLine kMirageFloppyDiskMenuLines[] = {
    {.key = '1', .text = "(N/A) Manage Sounds on %s Floppy Disk", .names = {&MenuNames::mirage}},
    {.key = '2', .text = "(N/A) Manage Operating System on %s Floppy Disk", .names = {&MenuNames::mirage}},
    {.key = '3', .text = "(N/A) Create Floppy Disk Image of %s Floppy Disk", .names = {&MenuNames::mirage}},
    {.key = '4', .text = "(N/A) Format %s Floppy Disk", .names = {&MenuNames::mirage}},
};

// These lines carry no action because the record of this screen names HandleUnloadKeyMapMenu as
// its handler. The key digits are therefore an agreement between this table and that handler, and
// renumbering a line means changing both. The folder check is set on the four receiving lines and
// not on the rescan, play and detail lines. Keys 6 and 7 deal with a single key of the map, hence
// their kOneSelected condition.
constexpr MenuLine kUnloadSampleKeyMapMenuLines[] = {
    {.key = '1', .text = "Receive PRI & SEC Samples as Stereo if possible", .folderCheck = true},
    {.key = '2', .text = "Receive PRI & SEC Samples as Mono", .folderCheck = true},
    {.key = '3', .text = "Receive PRI  Mono Samples only", .folderCheck = true},
    {.key = '4', .text = "Receive SEC  Mono Samples only", .folderCheck = true},
    {.key = '5', .text = "Re-scan Current Preset's Keyboard Sample Map"},
    {.key = '6', .text = "Play Note on Key", .shown = MenuLineShown::kOneSelected},
    {.key = '7', .text = "Show Key Details", .shown = MenuLineShown::kOneSelected},
};

// The second argument picks the format, 0 for TXT and 1 for CSV. Nothing in the call says whether
// presets, sounds or sequences are reported; the sound and sequence report menus below make the
// same two calls and differ in their texts alone.
constexpr MenuLine kBankPresetReportMenuLines[] = {
    {.key = '1',
     .text = "Create Bank/Preset Report in TXT format",
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::BankReport(app, 0); }},
    {.key = '2',
     .text = "Create Bank/Preset Report in CSV format",
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::BankReport(app, 1); }},
};

// Reached through key 5 of the construction main menu, which has one line for this whole family.
// The lines differ in the sampler type handed to Start. Because they start constructions, the
// screen's record needs ReleaseConstructionStart as its turn step, or the reference left on the
// menu would stay after the return to it.
constexpr MenuLine kConstructionEmulatorIIIMenuLines[] = {
    {.key = '1',
     .text = "Construct %s Bank from %s Files",
     .names = {&MenuNames::emulatorIII, &MenuNames::wav},
     .action = [](ApplicationState& app) { constructionflow::Start(app, kSamplerEmulatorIII); }},
    {.key = '2',
     .text = "Construct %s Bank from %s Files",
     .names = {&MenuNames::emulatorIIIX, &MenuNames::wav},
     .action = [](ApplicationState& app) { constructionflow::Start(app, kSamplerEmulatorIIIX); }},
    {.key = '3',
     .text = "Construct %s Bank from %s Files",
     .names = {&MenuNames::esi, &MenuNames::wav},
     .action = [](ApplicationState& app) { constructionflow::Start(app, kSamplerEsi); }},
};

// Key 1 binds the image type as a template argument, which gives a plain function without a
// lambda. Key 3 leads to the same construction menu as key 5 of the main menu, so a change to that
// menu shows on both paths. Its text has two placeholders, filled by wav and then by construction.
constexpr MenuLine kWavFormatMenuLines[] = {
    {.key = '1', .text = "Manage   %s Files", .names = {&MenuNames::wav}, .action = flow::Files<kImageTypeWav>},
    {.key = '2',
     .text = "Basic    %s-to-Sampler Conversion (automatic)",
     .names = {&MenuNames::wav},
     .action = RequestWavConversion},
    {.key = '3',
     .text = "Advanced %s-to-Sampler Conversion (%s)",
     .names = {&MenuNames::wav, &MenuNames::construction},
     .action = flow::Open<kScreenConstructionMainMenu>},
};

// Keys 1 to 4, 6 and 7 start a construction at once for their sampler type. Key 5 opens a further
// menu instead, since its family covers three sampler types. Key 8 starts nothing new but lists
// existing construction files, and passes kSamplerNone because such a list is chosen by image type
// and not by sampler. A line added here for another sampler needs just a new type in its Start
// call; the record's turn step already covers the release.
constexpr MenuLine kConstructionMainMenuLines[] = {
    {.key = '1',
     .text = "Construct %s Bank from %s Files",
     .names = {&MenuNames::emaxI, &MenuNames::wav},
     .action = [](ApplicationState& app) { constructionflow::Start(app, kSamplerEmaxI); }},
    {.key = '2',
     .text = "Construct %s Bank from %s Files",
     .names = {&MenuNames::emaxII, &MenuNames::wav},
     .action = [](ApplicationState& app) { constructionflow::Start(app, kSamplerEmaxII); }},
    {.key = '3',
     .text = "Construct %s Bank from %s Files",
     .names = {&MenuNames::emulatorI, &MenuNames::wav},
     .action = [](ApplicationState& app) { constructionflow::Start(app, kSamplerEmulatorI); }},
    {.key = '4',
     .text = "Construct %s Bank from %s Files",
     .names = {&MenuNames::emulatorII, &MenuNames::wav},
     .action = [](ApplicationState& app) { constructionflow::Start(app, kSamplerEmulatorII); }},
    {.key = '5',
     .text = "Construct %s Bank from %s Files",
     .names = {&MenuNames::emulatorIIIFamily, &MenuNames::wav},
     .action = flow::Open<kScreenConstructionEmulatorIIIMenu>},
    {.key = '6',
     .text = "Construct %s Bank from %s Files",
     .names = {&MenuNames::soundfont2, &MenuNames::wav},
     .action = [](ApplicationState& app) { constructionflow::Start(app, kSamplerSoundFont); }},
    {.key = '7',
     .text = "Construct %s Bank from %s Files",
     .names = {&MenuNames::sp12, &MenuNames::wav},
     .action = [](ApplicationState& app) { constructionflow::Start(app, kSamplerSp12); }},
    {.key = '8',
     .text = "Manage existing %s Files",
     .names = {&MenuNames::construction},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeConstruction, kSamplerNone, 0, std::string(), kNoScreenOverride); }},
};

// Undo and redo share one function, told apart by 0 and 1, and so do the two save lines, where 0
// saves and 1 asks for saving under another name. Key 1 goes through OpenKeySelection instead of
// pushing the list directly, because the preset must be selected first. Key 4 pushes its menu with
// the same flow::kContexts lists as that key screen.
constexpr MenuLine kPresetSelectionForBankConstructionMenuLines[] = {
    {.key = '1', .text = "Manage Key Areas / Assign %s Files", .names = {&MenuNames::wav}, .action = OpenKeySelection},
    {.key = '2', .text = "Manage Bank Details", .action = constructionflow::Settings},
    {.key = '3', .text = "Manage Preset Details", .action = constructionflow::PresetDetails},
    {.key = '4',
     .text = "Manage other Presets or Add/Copy/Remove Preset",
     .action = [](ApplicationState& app) { flow::PushWithLists(app, kPresetManagementMenu, flow::kContexts); }},
    {.key = '5',
     .text = "Undo most recent Change",
     .action = [](ApplicationState& app) { constructionflow::Undo(app, 0); }},
    {.key = '6',
     .text = "Redo most recent undone Change",
     .action = [](ApplicationState& app) { constructionflow::Undo(app, 1); }},
    {.key = '7',
     .text = "Save Bank",
     .folderCheck = true,
     .action = [](ApplicationState& app) { constructionflow::Save(app, 0); }},
    {.key = '8',
     .text = "Save Bank as...",
     .folderCheck = true,
     .action = [](ApplicationState& app) { constructionflow::Save(app, 1); }},
    {.key = '9',
     .text = "Generate Bank in Target Sampler Format",
     .folderCheck = true,
     .action = constructionflow::Generate},
};

// Keys 2, 3 and 5 to 9 make the same calls as in the preset menu above, so a change to one of them
// usually belongs in both tables. Key 4 opens nothing: popping this menu brings back the screen
// beneath it.
constexpr MenuLine kKeySelectionForKeyAreaConstructionMenuLines[] = {
    {.key = '1',
     .text = "Assign %s Files and other Key Area Parameters",
     .names = {&MenuNames::wav},
     .action = [](ApplicationState& app) { constructionflow::KeyArea(app, -1); }},
    {.key = '2', .text = "Manage Bank Details", .action = constructionflow::Settings},
    {.key = '3', .text = "Manage Preset Details", .action = constructionflow::PresetDetails},
    {.key = '4', .text = "Manage other Key Areas", .action = [](ApplicationState& app) { app.Pop(); }},
    {.key = '5',
     .text = "Undo most recent Change",
     .action = [](ApplicationState& app) { constructionflow::Undo(app, 0); }},
    {.key = '6',
     .text = "Redo most recent undone Change",
     .action = [](ApplicationState& app) { constructionflow::Undo(app, 1); }},
    {.key = '7',
     .text = "Save Bank",
     .folderCheck = true,
     .action = [](ApplicationState& app) { constructionflow::Save(app, 0); }},
    {.key = '8',
     .text = "Save Bank as...",
     .folderCheck = true,
     .action = [](ApplicationState& app) { constructionflow::Save(app, 1); }},
    {.key = '9',
     .text = "Generate Bank in Target Sampler Format",
     .folderCheck = true,
     .action = constructionflow::Generate},
};

// Offers the same two actions as keys 2 and 3 of the preset and key area menus, without the lines
// for undoing, saving and generating.
constexpr MenuLine kConstructionBankAndPresetDetailsMenuLines[] = {
    {.key = '1', .text = "Manage Construction Bank Parameters", .action = constructionflow::Settings},
    {.key = '2', .text = "Manage Preset Parameters", .action = constructionflow::PresetDetails},
};

// Key 1 pops twice, once for this menu and once for the screen below it, so it relies on this menu
// lying at least two levels above the screen it returns to. Copy and remove go through the
// ManagePreset function that OpenKeySelection also uses, with another action code, but they open
// no screen afterwards and so do not look at its result.
constexpr MenuLine kConstructionPresetManagementMenuLines[] = {
    {.key = '1',
     .text = "Manage other Presets or Add new Preset",
     .action = [](ApplicationState& app) { app.Pop(); app.Pop(); }},
    {.key = '2',
     .text = "Copy current Preset",
     .action = [](ApplicationState& app) { constructionflow::ManagePreset(app, kPresetActionCopy, PresetActionTag{}); }},
    {.key = '3',
     .text = "Remove current Preset",
     .action = [](ApplicationState& app) { constructionflow::ManagePreset(app, kPresetActionRemove, PresetActionTag{}); }},
};

// Calls GenerateFiles for construction files picked in a list, whereas key 9 of the editing menus
// calls Generate for the bank being edited.
constexpr MenuLine kConstructionFileMenuLines[] = {
    {.key = '1',
     .text = "Generate Target Sampler File(s) from %s File(s)",
     .names = {&MenuNames::construction},
     .folderCheck = true,
     .action = constructionflow::GenerateFiles},
};

// A pure branching menu: its six lines open further menus and start no work, which is why none of
// them has a folder check.
constexpr MenuLine kEmuSamplerMenuLines[] = {
    {.key = '1',
     .text = "Manage EMU %s Files and Disks",
     .names = {&MenuNames::emaxI},
     .action = flow::Open<kScreenEmaxISamplerMenu>},
    {.key = '2',
     .text = "Manage EMU %s Files and Disks",
     .names = {&MenuNames::emaxII},
     .action = flow::Open<kScreenEmaxIISamplerMenu>},
    {.key = '3',
     .text = "Manage EMU %s Files",
     .names = {&MenuNames::emulatorI},
     .action = flow::Open<kScreenEmulatorISamplerMenu>},
    {.key = '4',
     .text = "Manage EMU %s Files and Disks",
     .names = {&MenuNames::emulatorII},
     .action = flow::Open<kScreenEmulatorIISamplerMenu>},
    {.key = '5',
     .text = "Manage EMU %s Files and Disks",
     .names = {&MenuNames::emulatorIIIFamily},
     .action = flow::Open<kScreenEmulatorIIISamplerMenu>},
    {.key = '6',
     .text = "Manage EMU %s Files",
     .names = {&MenuNames::sp12},
     .action = flow::Open<kScreenSp12SamplerMenu>},
};

// Opened from the SP-12 sound file list. BankReport gets no more than the format number, as in the
// preset report menu.
constexpr MenuLine kBankSoundReportMenuLines[] = {
    {.key = '1',
     .text = "Create Bank/Sound Report in TXT format",
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::BankReport(app, 0); }},
    {.key = '2',
     .text = "Create Bank/Sound Report in CSV format",
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::BankReport(app, 1); }},
};

// Opened from the SP-12 sequence file list, with the same format numbers: 0 for TXT and 1 for CSV.
constexpr MenuLine kBankSequenceReportMenuLines[] = {
    {.key = '1',
     .text = "Create Bank/Sequence Report in TXT format",
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::BankReport(app, 0); }},
    {.key = '2',
     .text = "Create Bank/Sequence Report in CSV format",
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::BankReport(app, 1); }},
};

constexpr MenuLine kHtmlReportMenuLines[] = {
    {.key = '1', .text = "Create HTML Report without %s Files", .names = {&MenuNames::wav}, .folderCheck = true},
    {.key = '2', .text = "Create HTML Report including %s Files", .names = {&MenuNames::wav}, .folderCheck = true},
};

// Key 4 goes straight to a file list, while the other lines open a menu first. Its request leaves
// out the last two arguments that the construction file line spells out.
constexpr MenuLine kMainMenuLines[] = {
    {.key = '1', .text = "Manage EMU Files and Disks", .action = flow::Open<kScreenEmuSamplerMenu>},
    {.key = '2',
     .text = "Manage %s Files and Disks",
     .names = {&MenuNames::akai},
     .action = flow::Open<kScreenAkaiSamplerMenu>},
    {.key = '3', .text = "Manage %s Files", .names = {&MenuNames::wav}, .action = flow::Open<kScreenWavFormatMenu>},
    {.key = '4',
     .text = "Manage %s Files",
     .names = {&MenuNames::soundfont2},
     .action = [](ApplicationState& app) { app.RequestFileOverview(kImageTypeSoundFontBank, kSamplerNone, 1); }},
    {.key = '5',
     .text = "Manage %s Files",
     .names = {&MenuNames::construction},
     .action = flow::Open<kScreenConstructionMainMenu>},
    {.key = '6', .text = "Preferences", .action = flow::Open<kScreenPreferencesMenu>},
};

// The 5 and the 1 in the SP-12 line equal kSp12MidiPort and kMidiLink in sp12_flows.cpp, so a
// change to either constant has to be matched here. Key 2 opens a menu where the way of sending is
// still to be chosen, and has no folder check; the other four lines act directly and have one.
constexpr MenuLine kWavFileMenuLines[] = {
    {.key = '1',
     .text = "Convert selected %s File(s) to Other Sampler Format",
     .names = {&MenuNames::wav},
     .folderCheck = true,
     .action = flow::ConvertWavFiles},
    {.key = '2',
     .text = "Send %s File(s) to %s via RS422/MIDI",
     .names = {&MenuNames::wav, &MenuNames::emax},
     .action = flow::Open<kScreenEmaxIRs422OrMidiSampleUploadMenu>},
    {.key = '3',
     .text = "Send %s File(s) to %s via RS422",
     .names = {&MenuNames::wav, &MenuNames::emulatorII},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::SendWav(app, 1, kSamplerEmulatorII, 0); }},
    {.key = '4',
     .text = "Send %s File(s) to %s via MIDI",
     .names = {&MenuNames::wav, &MenuNames::sp12},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::SendWav(app, 5, kSamplerSp12, 1); }},
    {.key = '5',
     .text = "Play selected %s File(s)",
     .names = {&MenuNames::wav},
     .folderCheck = true,
     .action = flow::PlayWavFiles},
};

// A list screen names a handler, a menu names its lines, and the unload key map menu names both.
// Menu numbers must stay distinct: letters such as 'h', which is 104, are positive and the others
// negative, so the two groups cannot collide. Both menus whose lines call constructionflow::Start
// have ReleaseConstructionStart as turn step, and a further menu of that kind needs it too. The
// fields are named initializers, which C++ accepts only in the order the struct declares them.
constexpr ScreenRecord kSharedScreens[] = {
    {.type = kScreenHtmlReportMenu, .menuNumber = 'h', .lines = kHtmlReportMenuLines},
    {.type = kMainMenuType, .menuNumber = 'm', .lines = kMainMenuLines, .turnStep = MainMenuTurnStep},
    {.type = kScreenWavFileOverview, .handler = HandleWavFileList, .legendCheckKeys = {"XYWVBC", "XY"}},
    {.type = kScreenWavFileMenu, .menuNumber = 'w', .lines = kWavFileMenuLines},
    {.type = kScreenMirageSamplerMenu, .menuNumber = -145, .lines = kMirageSamplerMenuLines},
    {.type = kScreenMirageFloppyDiskMenu, .menuNumber = -146, .lines = kMirageFloppyDiskMenuLines},
    {.type = kScreenUnloadSampleKeyMapOverview, .handler = HandleUnloadKeyMap, .legendCheckKeys = {"WVBC"}},
    {.type = kScreenUnloadSampleKeyMapMenu,
     .handler = HandleUnloadKeyMapMenu,
     .menuNumber = -158,
     .lines = kUnloadSampleKeyMapMenuLines},
    {.type = kScreenUploadSampleKeyMapOverview, .handler = HandleUploadKeyMap},
    {.type = kScreenBankPresetReportMenu, .menuNumber = -164, .lines = kBankPresetReportMenuLines},
    {.type = kScreenConstructionEmulatorIIIMenu,
     .menuNumber = -176,
     .lines = kConstructionEmulatorIIIMenuLines,
     .turnStep = ReleaseConstructionStart},
    {.type = kScreenWavFormatMenu, .menuNumber = -179, .lines = kWavFormatMenuLines},
    {.type = kScreenConstructionMainMenu,
     .menuNumber = -180,
     .lines = kConstructionMainMenuLines,
     .turnStep = ReleaseConstructionStart},
    {.type = kScreenPresetSelectionForBankConstructionOverview,
     .handler = HandleConstructionPresetList,
     .legendCheckKeys = {"ZBC", "Y"}},
    {.type = kScreenPresetSelectionForBankConstructionMenu,
     .menuNumber = -181,
     .lines = kPresetSelectionForBankConstructionMenuLines},
    {.type = kScreenKeySelectionForKeyAreaConstructionOverview, .handler = HandleConstructionKeySelection},
    {.type = kScreenKeySelectionForKeyAreaConstructionMenu,
     .menuNumber = -182,
     .lines = kKeySelectionForKeyAreaConstructionMenuLines},
    {.type = kScreenConstructionBankAndPresetDetailsMenu,
     .menuNumber = -183,
     .lines = kConstructionBankAndPresetDetailsMenuLines},
    {.type = kScreenWavConversionFileOverview, .handler = HandleWavConversionList, .legendCheckKeys = {"DX"}},
    {.type = kScreenConstructionPresetManagementMenu,
     .menuNumber = -186,
     .lines = kConstructionPresetManagementMenuLines},
    {.type = kScreenConstructionFileOverview, .handler = HandleConstructionFileList, .legendCheckKeys = {"Y"}},
    {.type = kScreenConstructionFileMenu, .menuNumber = -188, .lines = kConstructionFileMenuLines},
    {.type = kScreenEmuSamplerMenu, .menuNumber = -239, .lines = kEmuSamplerMenuLines},
    {.type = kScreenBankSoundReportMenu, .menuNumber = -268, .lines = kBankSoundReportMenuLines},
    {.type = kScreenBankSequenceReportMenu, .menuNumber = -269, .lines = kBankSequenceReportMenuLines},
};

} // namespace

// The span copies nothing. It points at an array with static storage, so it stays valid until the
// program ends and callers may keep it.
std::span<const ScreenRecord> SharedScreenRecords() { return kSharedScreens; }

} // namespace qorv
