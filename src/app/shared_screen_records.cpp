#include "app/shared_screen_records.h"

#include "app/construction_flows.h"
#include "app/family_menus.h"
#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "app/main_menu.h"
#include "catalogue/sampler_types.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr MenuLine kMirageSamplerMenuLines[] = {
    {.key = '1', .text = "(N/A) Manage %s Floppy Disk Images", .names = {&MenuNames::mirage}},
    {.key = '2', .text = "(N/A) Manage %s Floppy Disks", .names = {&MenuNames::mirage}},
    {.key = '3', .text = "(N/A) ...and other %s stuff...", .names = {&MenuNames::mirage}},
};

constexpr MenuLine kMirageFloppyDiskMenuLines[] = {
    {.key = '1', .text = "(N/A) Manage Sounds on %s Floppy Disk", .names = {&MenuNames::mirage}},
    {.key = '2', .text = "(N/A) Manage Operating System on %s Floppy Disk", .names = {&MenuNames::mirage}},
    {.key = '3', .text = "(N/A) Create Floppy Disk Image of %s Floppy Disk", .names = {&MenuNames::mirage}},
    {.key = '4', .text = "(N/A) Format %s Floppy Disk", .names = {&MenuNames::mirage}},
};

constexpr MenuLine kUnloadSampleKeyMapMenuLines[] = {
    {.key = '1', .text = "Receive PRI & SEC Samples as Stereo if possible", .folderCheck = true},
    {.key = '2', .text = "Receive PRI & SEC Samples as Mono", .folderCheck = true},
    {.key = '3', .text = "Receive PRI  Mono Samples only", .folderCheck = true},
    {.key = '4', .text = "Receive SEC  Mono Samples only", .folderCheck = true},
    {.key = '5', .text = "Re-scan Current Preset's Keyboard Sample Map"},
    {.key = '6', .text = "Play Note on Key", .shown = MenuLineShown::kOneSelected},
    {.key = '7', .text = "Show Key Details", .shown = MenuLineShown::kOneSelected},
};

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

constexpr MenuLine kConstructionEmulatorIIIMenuLines[] = {
    {.key = '1', .text = "Construct %s Bank from %s Files", .names = {&MenuNames::emulatorIII, &MenuNames::wav}},
    {.key = '2', .text = "Construct %s Bank from %s Files", .names = {&MenuNames::emulatorIIIX, &MenuNames::wav}},
    {.key = '3', .text = "Construct %s Bank from %s Files", .names = {&MenuNames::esi, &MenuNames::wav}},
};

constexpr MenuLine kWavFormatMenuLines[] = {
    {.key = '1', .text = "Manage   %s Files", .names = {&MenuNames::wav}},
    {.key = '2', .text = "Basic    %s-to-Sampler Conversion (automatic)", .names = {&MenuNames::wav}},
    {.key = '3',
     .text = "Advanced %s-to-Sampler Conversion (%s)",
     .names = {&MenuNames::wav, &MenuNames::construction}},
};

constexpr MenuLine kConstructionMainMenuLines[] = {
    {.key = '1', .text = "Construct %s Bank from %s Files", .names = {&MenuNames::emaxI, &MenuNames::wav}},
    {.key = '2', .text = "Construct %s Bank from %s Files", .names = {&MenuNames::emaxII, &MenuNames::wav}},
    {.key = '3', .text = "Construct %s Bank from %s Files", .names = {&MenuNames::emulatorI, &MenuNames::wav}},
    {.key = '4', .text = "Construct %s Bank from %s Files", .names = {&MenuNames::emulatorII, &MenuNames::wav}},
    {.key = '5', .text = "Construct %s Bank from %s Files", .names = {&MenuNames::emulatorIIIFamily, &MenuNames::wav}},
    {.key = '6', .text = "Construct %s Bank from %s Files", .names = {&MenuNames::soundfont2, &MenuNames::wav}},
    {.key = '7', .text = "Construct %s Bank from %s Files", .names = {&MenuNames::sp12, &MenuNames::wav}},
    {.key = '8', .text = "Manage existing %s Files", .names = {&MenuNames::construction}},
};

constexpr MenuLine kPresetSelectionForBankConstructionMenuLines[] = {
    {.key = '1', .text = "Manage Key Areas / Assign %s Files", .names = {&MenuNames::wav}},
    {.key = '2', .text = "Manage Bank Details"},
    {.key = '3', .text = "Manage Preset Details"},
    {.key = '4', .text = "Manage other Presets or Add/Copy/Remove Preset"},
    {.key = '5', .text = "Undo most recent Change"},
    {.key = '6', .text = "Redo most recent undone Change"},
    {.key = '7', .text = "Save Bank", .folderCheck = true},
    {.key = '8', .text = "Save Bank as...", .folderCheck = true},
    {.key = '9', .text = "Generate Bank in Target Sampler Format", .folderCheck = true},
};

constexpr MenuLine kKeySelectionForKeyAreaConstructionMenuLines[] = {
    {.key = '1', .text = "Assign %s Files and other Key Area Parameters", .names = {&MenuNames::wav}},
    {.key = '2', .text = "Manage Bank Details"},
    {.key = '3', .text = "Manage Preset Details"},
    {.key = '4', .text = "Manage other Key Areas"},
    {.key = '5', .text = "Undo most recent Change"},
    {.key = '6', .text = "Redo most recent undone Change"},
    {.key = '7', .text = "Save Bank", .folderCheck = true},
    {.key = '8', .text = "Save Bank as...", .folderCheck = true},
    {.key = '9', .text = "Generate Bank in Target Sampler Format", .folderCheck = true},
};

constexpr MenuLine kConstructionBankAndPresetDetailsMenuLines[] = {
    {.key = '1', .text = "Manage Construction Bank Parameters"},
    {.key = '2', .text = "Manage Preset Parameters"},
};

constexpr MenuLine kConstructionPresetManagementMenuLines[] = {
    {.key = '1', .text = "Manage other Presets or Add new Preset"},
    {.key = '2', .text = "Copy current Preset"},
    {.key = '3', .text = "Remove current Preset"},
};

constexpr MenuLine kConstructionFileMenuLines[] = {
    {.key = '1',
     .text = "Generate Target Sampler File(s) from %s File(s)",
     .names = {&MenuNames::construction},
     .folderCheck = true},
};

constexpr MenuLine kEmuSamplerMenuLines[] = {
    {.key = '1',
     .text = "Manage EMU %s Files and Disks",
     .names = {&MenuNames::emaxI},
     .action = [](ApplicationState& app) { app.PushScreen(kScreenEmaxISamplerMenu); }},
    {.key = '2',
     .text = "Manage EMU %s Files and Disks",
     .names = {&MenuNames::emaxII},
     .action = [](ApplicationState& app) { app.PushScreen(kScreenEmaxIISamplerMenu); }},
    {.key = '3',
     .text = "Manage EMU %s Files",
     .names = {&MenuNames::emulatorI},
     .action = [](ApplicationState& app) { app.PushScreen(kScreenEmulatorISamplerMenu); }},
    {.key = '4',
     .text = "Manage EMU %s Files and Disks",
     .names = {&MenuNames::emulatorII},
     .action = [](ApplicationState& app) { app.PushScreen(kScreenEmulatorIISamplerMenu); }},
    {.key = '5',
     .text = "Manage EMU %s Files and Disks",
     .names = {&MenuNames::emulatorIIIFamily},
     .action = [](ApplicationState& app) { app.PushScreen(kScreenEmulatorIIISamplerMenu); }},
    {.key = '6',
     .text = "Manage EMU %s Files",
     .names = {&MenuNames::sp12},
     .action = [](ApplicationState& app) { app.PushScreen(kScreenSp12SamplerMenu); }},
};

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

constexpr MenuLine kMainMenuLines[] = {
    {.key = '1', .text = "Manage EMU Files and Disks"},
    {.key = '2', .text = "Manage %s Files and Disks", .names = {&MenuNames::akai}},
    {.key = '3', .text = "Manage %s Files", .names = {&MenuNames::wav}},
    {.key = '4', .text = "Manage %s Files", .names = {&MenuNames::soundfont2}},
    {.key = '5', .text = "Manage %s Files", .names = {&MenuNames::construction}},
    {.key = '6', .text = "Preferences"},
};

constexpr MenuLine kWavFileMenuLines[] = {
    {.key = '1',
     .text = "Convert selected %s File(s) to Other Sampler Format",
     .names = {&MenuNames::wav},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::ConvertWavFiles(app); }},
    {.key = '2',
     .text = "Send %s File(s) to %s via RS422/MIDI",
     .names = {&MenuNames::wav, &MenuNames::emax},
     .action = [](ApplicationState& app) { app.PushScreen(kScreenEmaxIRs422OrMidiSampleUploadMenu); }},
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
     .action = [](ApplicationState& app) { flow::PlayWavFiles(app); }},
};

constexpr ScreenRecord kSharedScreens[] = {
    {.type = kScreenHtmlReportMenu, .menuNumber = 'h', .lines = kHtmlReportMenuLines},
    {.type = kMainMenuType, .handler = HandleMainMenu, .menuNumber = 'm', .lines = kMainMenuLines},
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
     .handler = HandleConstructionStartMenu,
     .menuNumber = -176,
     .lines = kConstructionEmulatorIIIMenuLines},
    {.type = kScreenWavFormatMenu, .handler = HandleWavFormatMenu, .menuNumber = -179, .lines = kWavFormatMenuLines},
    {.type = kScreenConstructionMainMenu,
     .handler = HandleConstructionStartMenu,
     .menuNumber = -180,
     .lines = kConstructionMainMenuLines},
    {.type = kScreenPresetSelectionForBankConstructionOverview,
     .handler = HandleConstructionPresetList,
     .legendCheckKeys = {"ZBC", "Y"}},
    {.type = kScreenPresetSelectionForBankConstructionMenu,
     .handler = HandleConstructionPresetMenu,
     .menuNumber = -181,
     .lines = kPresetSelectionForBankConstructionMenuLines},
    {.type = kScreenKeySelectionForKeyAreaConstructionOverview, .handler = HandleConstructionKeySelection},
    {.type = kScreenKeySelectionForKeyAreaConstructionMenu,
     .handler = HandleConstructionKeyMenu,
     .menuNumber = -182,
     .lines = kKeySelectionForKeyAreaConstructionMenuLines},
    {.type = kScreenConstructionBankAndPresetDetailsMenu,
     .handler = HandleBankPresetDetailsMenu,
     .menuNumber = -183,
     .lines = kConstructionBankAndPresetDetailsMenuLines},
    {.type = kScreenWavConversionFileOverview, .handler = HandleWavConversionList, .legendCheckKeys = {"DX"}},
    {.type = kScreenConstructionPresetManagementMenu,
     .handler = HandlePresetManagementMenu,
     .menuNumber = -186,
     .lines = kConstructionPresetManagementMenuLines},
    {.type = kScreenConstructionFileOverview, .handler = HandleConstructionFileList, .legendCheckKeys = {"Y"}},
    {.type = kScreenConstructionFileMenu,
     .handler = HandleConstructionGenerateMenu,
     .menuNumber = -188,
     .lines = kConstructionFileMenuLines},
    {.type = kScreenEmuSamplerMenu, .menuNumber = -239, .lines = kEmuSamplerMenuLines},
    {.type = kScreenBankSoundReportMenu, .menuNumber = -268, .lines = kBankSoundReportMenuLines},
    {.type = kScreenBankSequenceReportMenu, .menuNumber = -269, .lines = kBankSequenceReportMenuLines},
};

} // namespace

std::span<const ScreenRecord> SharedScreenRecords() { return kSharedScreens; }

} // namespace qorv
