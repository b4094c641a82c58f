#include "app/sf2/sf2_screen_records.h"

#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "app/sf2/sf2_flows.h"
#include "app/shared_menu_lines.h"
#include "browse/flow_calls.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr MenuLine kSoundFontFileMenuLines[] = {
    {.key = '1',
     .text = "Copy to other %s File",
     .names = {&MenuNames::soundfont2},
     .folderCheck = true,
     .action = flow::BankJob<BankActionMode::kCopy>},
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    OnKey('5', kReportLine),
    {.key = '6', .text = "Change Bank Name", .folderCheck = true, .action = flow::RenameBanks},
    OnKeyOneSelected('7', kShowPresetsLine, [](ApplicationState& app) { Sf2List(app, 'P'); }),
    OnKeyOneSelected('8', kShowBankDetailsLine, [](ApplicationState& app) { Sf2Details(app, Flows(app.ctx).ShowSf2BankDetails); }),
    OnKey('9', kShowMoreDetailsLine, flow::Open<kScreenSoundFontBankDetailsMenu>),
};

constexpr MenuLine kSoundFontPresetMenuLines[] = {
    {.key = '1', .text = "Show Zones", .action = [](ApplicationState& app) { Sf2List(app, 'Z'); }},
    {.key = '2', .text = "Show Instruments", .action = [](ApplicationState& app) { Sf2List(app, 'I'); }},
    {.key = '3',
     .text = "Show Preset details",
     .action = [](ApplicationState& app) { Sf2Details(app, Flows(app.ctx).ShowSf2PresetDetails); }},
};

constexpr MenuLine kSoundFontInstrumentMenuLines[] = {
    {.key = '1', .text = "Show Zones", .action = [](ApplicationState& app) { Sf2List(app, 'Z'); }},
    OnKey('2', kShowSamplesLine, [](ApplicationState& app) { Sf2List(app, 'S'); }),
    {.key = '3',
     .text = "Show Instrument details",
     .action = [](ApplicationState& app) { Sf2Details(app, Flows(app.ctx).ShowSf2InstrumentDetails); }},
};

constexpr MenuLine kSoundFontPresetZoneMenuLines[] = {
    {.key = '1', .text = "Show Instruments", .action = [](ApplicationState& app) { Sf2List(app, 'I'); }},
    {.key = '2',
     .text = "Show Zone details",
     .action = [](ApplicationState& app) { Sf2Details(app, Flows(app.ctx).ShowSf2ZoneDetails); }},
};

constexpr MenuLine kSoundFontInstrumentZoneMenuLines[] = {
    OnKey('1', kShowSamplesLine, [](ApplicationState& app) { Sf2List(app, 'S'); }),
    {.key = '2',
     .text = "Show Zone details",
     .action = [](ApplicationState& app) { Sf2Details(app, Flows(app.ctx).ShowSf2ZoneDetails); }},
};

constexpr MenuLine kSoundFontBankDetailsMenuLines[] = {
    OnKey('1', kShowPresetsLine, [](ApplicationState& app) { Sf2List(app, 'P'); }),
    OnKey('2', kShowSamplesLine, [](ApplicationState& app) { Sf2List(app, 'S'); }),
    {.key = '3', .text = "Show Instruments", .action = [](ApplicationState& app) { Sf2List(app, 'I'); }},
    OnKey('4', kShowBankDetailsLine, [](ApplicationState& app) { Sf2Details(app, Flows(app.ctx).ShowSf2BankDetails); }),
};

constexpr MenuLine kSoundFontSampleMenuLines[] = {
    WithAction(kSampleMenuLines[0], flow::BankJob<BankActionMode::kSamplesToWav>),
    WithAction(kSampleMenuLines[1], flow::BankJob<BankActionMode::kPlay>),
    WithAction(kSampleMenuLines[2],
               [](ApplicationState& app) { Sf2Details(app, Flows(app.ctx).ShowSf2SampleDetails); }),
};

constexpr ScreenRecord kSoundFontScreens[] = {
    {.type = kScreenSoundFontFileOverview, .handler = HandleSf2FileList, .legendCheckKeys = {"WVBC", "W"}},
    {.type = kScreenSoundFontFileMenu, .menuNumber = -132, .lines = kSoundFontFileMenuLines, .own = &MenuNames::soundfont2},
    {.type = kScreenSoundFontPresetOverview, .handler = HandleSf2ItemList},
    {.type = kScreenSoundFontPresetMenu, .menuNumber = -138, .lines = kSoundFontPresetMenuLines},
    {.type = kScreenSoundFontSampleOverview, .handler = HandleSf2ItemList, .legendCheckKeys = {"YW"}},
    {.type = kScreenSoundFontSampleMenu,
     .menuNumber = -341,
     .lines = kSoundFontSampleMenuLines,
     .own = &MenuNames::soundfont2},
    {.type = kScreenSoundFontInstrumentOverview, .handler = HandleSf2ItemList},
    {.type = kScreenSoundFontInstrumentMenu, .menuNumber = -140, .lines = kSoundFontInstrumentMenuLines},
    {.type = kScreenSoundFontPresetZoneOverview, .handler = HandleSf2ItemList},
    {.type = kScreenSoundFontPresetZoneMenu, .menuNumber = -142, .lines = kSoundFontPresetZoneMenuLines},
    {.type = kScreenSoundFontInstrumentZoneOverview, .handler = HandleSf2ItemList},
    {.type = kScreenSoundFontInstrumentZoneMenu, .menuNumber = -143, .lines = kSoundFontInstrumentZoneMenuLines},
    {.type = kScreenSoundFontBankDetailsMenu, .menuNumber = -352, .lines = kSoundFontBankDetailsMenuLines},
};

} // namespace

std::span<const ScreenRecord> SoundFontScreenRecords() { return kSoundFontScreens; }

} // namespace qorv
