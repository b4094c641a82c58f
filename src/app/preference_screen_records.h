// The records of the preference menus.
#pragma once

#include <span>

#include "app/screen_record.h"

namespace qorv {

std::span<const ScreenRecord> PreferenceScreenRecords();

// What an option of a menu below Preferences does (app/preference_menus.h).
struct PreferenceMenuRow {
  MenuLine line{}; // the option's key ('1'..'9') and text
  int push = 0;    // the menu this option pushes; 0 for a screen
  // The screen's name. A row with a name but no call answers "This function
  // is not available yet." until the screen is there.
  const char* screen = nullptr;
  // Calls the screen with the fixed arguments of the option and returns the
  // screen current afterwards.
  EventObject* (*open)(ApplicationState& app) = nullptr;
};

// The rows of a menu below Preferences, one per line in the order of its
// lines; empty for any other event type.
std::span<const PreferenceMenuRow> PreferenceMenuRows(int menu);

} // namespace qorv
