// The menus between the main menu and the file, disk and image screens of
// the sampler families: the E-mu sampler menu, the WAV menu, the family
// menus, the hard-disk image menus and the preferences menu. Each acts on
// its option keys; any other key ends the turn.
#pragma once

#include "app/app_state.h"

namespace qorv {

void HandleEmuSamplerMenu(ApplicationState& app, const EventObject& turn);
void HandleWavFormatMenu(ApplicationState& app, const EventObject& turn);
void HandleEmaxIMenu(ApplicationState& app, const EventObject& turn);
void HandleEmaxIAdditionalMenu(ApplicationState& app, const EventObject& turn);
void HandleEmaxIIMenu(ApplicationState& app, const EventObject& turn);
void HandleAkaiMenu(ApplicationState& app, const EventObject& turn);
void HandleEmulatorIIIMenu(ApplicationState& app, const EventObject& turn);
void HandleEmulatorIIIHardDiskImageMenu(ApplicationState& app, const EventObject& turn);
void HandleEmaxHardDiskImageMenu(ApplicationState& app, const EventObject& turn);
void HandlePreferencesMenu(ApplicationState& app, const EventObject& turn);

} // namespace qorv
