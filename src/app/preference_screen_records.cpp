#include "app/preference_screen_records.h"

#include "app/family_menus.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr ScreenRecord kPreferenceScreens[] = {
    {.type = kScreenPreferencesMenu, .handler = HandlePreferencesMenu},
};

} // namespace

std::span<const ScreenRecord> PreferenceScreenRecords() { return kPreferenceScreens; }

} // namespace qorv
