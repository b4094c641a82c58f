// The record of one screen of the program: what handles its turns and which
// of its keys create, delete or fill files in the working folders. Each
// sampler family states the records of its own screens in its folder
// (app/<family>/<family>_screen_records.cpp); the screens no family owns are
// stated in app/shared_screen_records.cpp, and app/screen_records.h looks
// them up.
#pragma once

#include <array>

#include "app/app_state.h"

namespace qorv {

using FlowHandler = void (*)(ApplicationState& app, const EventObject& turn);

struct ScreenRecord {
  int type = 0;                  // the event type of the screen
  FlowHandler handler = nullptr; // acts on its turns; nullptr for a screen without one
  // The keys that the main loop checks the working folders for before the
  // handler gets them: per legend row of a list screen (a menu's option
  // digits in the first); a row without any is nullptr.
  std::array<const char*, 3> checkKeys{};
};

} // namespace qorv
