// The dispatch of a turn's key to the handler of the current screen's event
// type.
#pragma once

#include "app/app_state.h"

namespace qorv {

// A handler acts on the key and item of the turn copy and on the live
// current screen of the application state, then ends the turn.
using ScreenHandler = void (*)(ApplicationState& app, const EventObject& turn);

// The handler of an event type; nullptr for the types without one (among
// them every type outside -354..345, the result screen kErrorScreenType and the
// temporary prompt screen kPromptScreenType).
ScreenHandler FindScreenHandler(int eventType);

// Runs the handler of the turn copy's event type; a type without one ends the
// turn unchanged.
void DispatchTurn(ApplicationState& app, const EventObject& turn);

} // namespace qorv
