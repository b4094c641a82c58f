// What the menu-text tables share: the sampler names filled into the texts
// and the list the items are collected in.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"

namespace qorv {

// The names the item texts embed, fetched once per menu.
struct MenuNames {
  std::string wav, emax, emaxI, emaxII, emaxIAndII;
  std::string emulatorII, emuII, dpx1;
  std::string emulatorIII, emulatorIIIFamily, eIIIFamily, emulatorIIIAndX, emulatorIIIX, esi;
  std::string soundfont2, sf2, emulatorI, emuI, akai, mirage, sp12, construction;
};

MenuNames FetchMenuNames(CallContext& ctx);

// The items of one menu with the two conditions some items depend on.
struct MenuItems {
  bool one = false; // the menu was opened from a list with exactly one selected line
  bool hd = false;  // the menu lies under a hard-disk or hard-disk-image screen
  std::vector<std::string> texts;
  void Add(std::string text) { texts.push_back(std::move(text)); }
};

// Texts filled into a few items.
inline const std::string kHxC = "HxC ";
inline const std::string kEmpty;

// Each table fills the items of its menus and answers whether it knows the id.
bool ComposeCoreMenu(int menuId, const MenuNames& n, MenuItems& m);
bool ComposeFamilyMenu(int menuId, const MenuNames& n, MenuItems& m);
bool ComposePreferenceMenu(int menuId, const MenuNames& n, MenuItems& m);

} // namespace qorv
