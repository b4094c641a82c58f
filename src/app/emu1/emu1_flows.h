// What the Emulator I screens and the lines of their menus share: opening the
// lists and details pages of a file's objects, the expected boot ROM and the
// relay to a sound file's one sound.
#pragma once

#include "app/app_state.h"

namespace qorv::emu1flow {

// Opens the list of the current file's objects by the key of their kind;
// autoSelect 1 selects its first line.
void EmuIList(ApplicationState& app, char key, int autoSelect = 0);
// Opens a details page of the current object.
using EmuIPage = EventObject* (*)(CallContext&, EventObject*, int*, FlowOutcome*);
void EmuIDetails(ApplicationState& app, EmuIPage page);
// Asks for the boot ROM version the selected images expect.
void BootRom(ApplicationState& app);
// A sound file's one sound through the relay screen: the relay key runs at
// the next turn, or with relayKey 0 its details are shown at once.
void ThroughRelay(ApplicationState& app, char relayKey);

} // namespace qorv::emu1flow
