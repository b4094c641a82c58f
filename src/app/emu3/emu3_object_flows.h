// What the lists of a loaded Emulator III family bank share with the lines of
// their menus: opening the list of another kind of object and the details
// page of the current one.
#pragma once

#include "app/app_state.h"

namespace qorv::emu3flow {

// The list of the letter ('V' voices, 'K' key areas, 'S' samples), run at
// once: its first key is read inside the call.
void EiiiObjectList(ApplicationState& app, char letter);
// The details page of the current object: 'P' preset, 'K' key area, 'V'
// voice, 'S' sample.
void EiiiDetails(ApplicationState& app, char kind);

} // namespace qorv::emu3flow
