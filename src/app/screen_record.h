// The record of one screen of the program: what handles its turns. Each
// sampler family states the records of its own screens in its folder
// (app/<family>/<family>_screen_records.cpp); the screens no family owns are
// stated in app/shared_screen_records.cpp, and app/screen_records.h looks
// them up.
#pragma once

#include "app/app_state.h"

namespace qorv {

using FlowHandler = void (*)(ApplicationState& app, const EventObject& turn);

struct ScreenRecord {
  int type = 0;                  // the event type of the screen
  FlowHandler handler = nullptr; // acts on its turns; nullptr for a screen without one
};

} // namespace qorv
