// What the SoundFont 2 screens and the lines of their menus share: the
// opening of a file's object lists and of an object's details page.
#pragma once

#include "app/app_state.h"

namespace qorv {

// Opens the list of the current file's objects of a kind ('P' presets, 'S'
// samples, 'I' instruments, 'Z' zones).
void Sf2List(ApplicationState& app, char key);

// Opens a details page of the current list's object.
using Sf2Page = EventObject* (*)(CallContext&, EventObject*, int*, FlowOutcome*);
void Sf2Details(ApplicationState& app, Sf2Page page);

} // namespace qorv
