// The menus below Preferences: one handler for all of them, driven by a
// table of rows. An option either pushes a further menu (with no object
// lists) or opens one preference screen with fixed arguments, whose returned
// screen becomes the current one.
#pragma once

#include "app/app_state.h"

namespace qorv {

struct PreferenceMenuRow {
  int menu = 0;    // event type of the menu
  char option = 0; // '1'..'9'
  int push = 0;    // the menu this option pushes; 0 for a screen
  // The screen's name. A row with a name but no call answers "This function
  // is not available yet." until the screen is there.
  const char* screen = nullptr;
  // Calls the screen with the fixed arguments of the option and returns the
  // screen current afterwards.
  EventObject* (*open)(ApplicationState& app) = nullptr;
};

// The row of an option; nullptr when the menu has none for it.
const PreferenceMenuRow* FindPreferenceMenuRow(int menu, char option);

// Whether the event type is one of the menus this handler serves.
bool IsPreferenceMenu(int eventType);

// The drawing turn and keys without a row end the turn unchanged. A screen
// row whose screen answers as a stand-in without showing it shows
// "<name> is not available yet." itself; the menu is then drawn again.
void HandlePreferenceMenu(ApplicationState& app, const EventObject& turn);

} // namespace qorv
