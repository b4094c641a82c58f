// The menus between the main menu and the file, disk and image screens of
// the sampler families: the E-mu sampler menu, the WAV menu, the family
// menus, the hard-disk image menus and the preferences menu. Each acts on
// its option keys; any other key ends the turn.
#pragma once

#include "app/app_state.h"

namespace qorv {

void HandleEmuSamplerMenu(ApplicationState& app, const EventObject& turn);        // -239
void HandleWavFormatMenu(ApplicationState& app, const EventObject& turn);         // -179
void HandleEmaxIMenu(ApplicationState& app, const EventObject& turn);             // -14
void HandleEmaxIAdditionalMenu(ApplicationState& app, const EventObject& turn);   // -287
void HandleEmaxIIMenu(ApplicationState& app, const EventObject& turn);            // -235
void HandleAkaiMenu(ApplicationState& app, const EventObject& turn);              // -15
void HandleEmulatorIIIMenu(ApplicationState& app, const EventObject& turn);       // -16
void HandleEmulatorIIIHardDiskImageMenu(ApplicationState& app, const EventObject& turn); // -28
void HandleEmaxHardDiskImageMenu(ApplicationState& app, const EventObject& turn); // -29 and -238
void HandlePreferencesMenu(ApplicationState& app, const EventObject& turn);       // -155

} // namespace qorv
