#include "app/sf2/sf2_screen_records.h"

#include "app/flow_handlers.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr ScreenRecord kSoundFontScreens[] = {
    {.type = kScreenSoundFontFileOverview, .handler = HandleSf2FileList, .checkKeys = {"WVBC", "W"}},
    {.type = kScreenSoundFontFileMenu, .handler = HandleSf2FileMenu, .checkKeys = {"12346"}},
    {.type = kScreenSoundFontPresetOverview, .handler = HandleSf2ItemList},
    {.type = kScreenSoundFontPresetMenu, .handler = HandleSf2ItemMenu},
    {.type = kScreenSoundFontSampleOverview, .handler = HandleSf2ItemList, .checkKeys = {"YW"}},
    {.type = kScreenSoundFontSampleMenu, .handler = HandleSf2ItemMenu, .checkKeys = {"12"}},
    {.type = kScreenSoundFontInstrumentOverview, .handler = HandleSf2ItemList},
    {.type = kScreenSoundFontInstrumentMenu, .handler = HandleSf2ItemMenu},
    {.type = kScreenSoundFontPresetZoneOverview, .handler = HandleSf2ItemList},
    {.type = kScreenSoundFontPresetZoneMenu, .handler = HandleSf2ItemMenu},
    {.type = kScreenSoundFontInstrumentZoneOverview, .handler = HandleSf2ItemList},
    {.type = kScreenSoundFontInstrumentZoneMenu, .handler = HandleSf2ItemMenu},
    {.type = kScreenSoundFontBankDetailsMenu, .handler = HandleSf2BankDetailsMenu},
};

} // namespace

std::span<const ScreenRecord> SoundFontScreenRecords() { return kSoundFontScreens; }

} // namespace qorv
