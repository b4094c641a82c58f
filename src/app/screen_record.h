// The record of one screen of the program: what handles its turns, the lines
// of a menu (with what their keys do, where a line says so) and which of its
// keys create, delete or fill files in the working folders. Each sampler
// family states the records of its own screens in its folder
// (app/<family>/<family>_screen_records.cpp); the screens no family owns are
// stated in app/shared_screen_records.cpp, the preference menus in
// app/preference_screen_records.cpp, and app/screen_records.h looks them up.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "app/app_state.h"

namespace qorv {

using FlowHandler = void (*)(ApplicationState& app, const EventObject& turn);
using MenuAction = void (*)(ApplicationState& app);

// The names the menu texts embed, fetched once per menu.
struct MenuNames {
  std::string wav, emax, emaxI, emaxII, emaxIAndII;
  std::string emulatorII, emuII, dpx1;
  std::string emulatorIII, emulatorIIIFamily, eIIIFamily, emulatorIIIAndX, emulatorIIIX, esi;
  std::string soundfont2, sf2, emulatorI, emuI, akai, mirage, sp12, construction;
  // The names a menu's record chooses for the lines its menus share with others.
  std::string own, other;
  // Where a record chooses between an HxC image and a plain one.
  std::string hxc = "HxC ";
  std::string plain;
};

using MenuName = std::string MenuNames::*;

// When a menu line is listed: always, only while exactly one line is selected
// on the screen the menu was opened from (or only while not), or only under a
// hard-disk or hard-disk-image screen (or only elsewhere).
enum class MenuLineShown { kAlways, kOneSelected, kNotOneSelected, kUnderHardDisk, kNotUnderHardDisk };

struct MenuLine {
  char key = 0;               // the option digit
  std::string_view text{};    // its "%s" places filled in turn with `names`
  std::array<MenuName, 4> names{};
  MenuLineShown shown = MenuLineShown::kAlways;
  bool folderCheck = false;   // the main loop checks the working folders before the handler gets the key
  // What the key does, on the menu as the current screen. A menu whose record
  // names no handler runs the action of the line of the turn's key; a key
  // without a line or action does nothing.
  MenuAction action = nullptr;
};

struct ScreenRecord {
  int type = 0;                  // the event type of the screen
  FlowHandler handler = nullptr; // acts on its turns; nullptr for a screen without one
  // A menu: the number its lines are known by (menus that show the same lines
  // share it), its lines, and the names it fills into the lines' `own` and
  // `other` places.
  int menuNumber = 0;
  std::span<const MenuLine> lines{};
  MenuName own = nullptr;
  MenuName other = nullptr;
  // A list screen: per legend row, the keys that the main loop checks the
  // working folders for before the handler gets them; a row without any is
  // nullptr.
  std::array<const char*, 3> legendCheckKeys{};
  // A menu whose lines state their actions: what it does on each turn before
  // the action of the key's line, where that is not one line's (a drive
  // menu's drawing turn, the main menu's ESC, a key served beyond the lines
  // shown); nullptr for nothing.
  FlowHandler turnStep = nullptr;
};

} // namespace qorv
