#include "app/sf2/sf2_screen_records.h"

#include "app/flow_handlers.h"
#include "app/shared_menu_lines.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr MenuLine kSoundFontFileMenuLines[] = {
    {.key = '1', .text = "Copy to other %s File", .names = {&MenuNames::soundfont2}, .folderCheck = true},
    {.key = '2', .text = "Convert to Other Sampler Format", .folderCheck = true},
    {.key = '3', .text = "Extract all Samples to %s Files", .names = {&MenuNames::wav}, .folderCheck = true},
    {.key = '4', .text = "Play all %s Samples", .names = {&MenuNames::soundfont2}, .folderCheck = true},
    {.key = '5', .text = "Create Bank/Preset Overview Report"},
    {.key = '6', .text = "Change Bank Name", .folderCheck = true},
    {.key = '7', .text = "Show Presets", .shown = MenuLineShown::kOneSelected},
    {.key = '8', .text = "Show Bank Details", .shown = MenuLineShown::kOneSelected},
    {.key = '9', .text = "Show More Details", .shown = MenuLineShown::kOneSelected},
};

constexpr MenuLine kSoundFontPresetMenuLines[] = {
    {.key = '1', .text = "Show Zones"},
    {.key = '2', .text = "Show Instruments"},
    {.key = '3', .text = "Show Preset details"},
};

constexpr MenuLine kSoundFontInstrumentMenuLines[] = {
    {.key = '1', .text = "Show Zones"},
    {.key = '2', .text = "Show Samples"},
    {.key = '3', .text = "Show Instrument details"},
};

constexpr MenuLine kSoundFontPresetZoneMenuLines[] = {
    {.key = '1', .text = "Show Instruments"},
    {.key = '2', .text = "Show Zone details"},
};

constexpr MenuLine kSoundFontInstrumentZoneMenuLines[] = {
    {.key = '1', .text = "Show Samples"},
    {.key = '2', .text = "Show Zone details"},
};

constexpr MenuLine kSoundFontBankDetailsMenuLines[] = {
    {.key = '1', .text = "Show Presets"},
    {.key = '2', .text = "Show Samples"},
    {.key = '3', .text = "Show Instruments"},
    {.key = '4', .text = "Show Bank Details"},
};

constexpr ScreenRecord kSoundFontScreens[] = {
    {.type = kScreenSoundFontFileOverview, .handler = HandleSf2FileList, .legendCheckKeys = {"WVBC", "W"}},
    {.type = kScreenSoundFontFileMenu,
     .handler = HandleSf2FileMenu,
     .menuNumber = -132,
     .lines = kSoundFontFileMenuLines},
    {.type = kScreenSoundFontPresetOverview, .handler = HandleSf2ItemList},
    {.type = kScreenSoundFontPresetMenu,
     .handler = HandleSf2ItemMenu,
     .menuNumber = -138,
     .lines = kSoundFontPresetMenuLines},
    {.type = kScreenSoundFontSampleOverview, .handler = HandleSf2ItemList, .legendCheckKeys = {"YW"}},
    {.type = kScreenSoundFontSampleMenu,
     .handler = HandleSf2ItemMenu,
     .menuNumber = -341,
     .lines = kSampleMenuLines,
     .own = &MenuNames::soundfont2},
    {.type = kScreenSoundFontInstrumentOverview, .handler = HandleSf2ItemList},
    {.type = kScreenSoundFontInstrumentMenu,
     .handler = HandleSf2ItemMenu,
     .menuNumber = -140,
     .lines = kSoundFontInstrumentMenuLines},
    {.type = kScreenSoundFontPresetZoneOverview, .handler = HandleSf2ItemList},
    {.type = kScreenSoundFontPresetZoneMenu,
     .handler = HandleSf2ItemMenu,
     .menuNumber = -142,
     .lines = kSoundFontPresetZoneMenuLines},
    {.type = kScreenSoundFontInstrumentZoneOverview, .handler = HandleSf2ItemList},
    {.type = kScreenSoundFontInstrumentZoneMenu,
     .handler = HandleSf2ItemMenu,
     .menuNumber = -143,
     .lines = kSoundFontInstrumentZoneMenuLines},
    {.type = kScreenSoundFontBankDetailsMenu,
     .handler = HandleSf2BankDetailsMenu,
     .menuNumber = -352,
     .lines = kSoundFontBankDetailsMenuLines},
};

} // namespace

std::span<const ScreenRecord> SoundFontScreenRecords() { return kSoundFontScreens; }

} // namespace qorv
