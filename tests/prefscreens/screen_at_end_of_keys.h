// Runs a screen until its scripted keys run out and gives the console as it
// was then, for the prompts that a later key would take away. The screens
// left pushed above the menu are freed.
#pragma once

#include <string>

#include "platform/testing/scripted_keys.h"
#include "screen/event_object.h"

namespace qorv::preftest {

template <typename Run> std::string ScreenWhenKeysRunOut(CallContext& ctx, EventObject* menu, int* depth, Run run) {
  std::string screen;
  try {
    run();
  } catch (const plat::testing::ScriptExhausted& e) {
    screen = e.screen();
  }
  if (menu->child != nullptr) FreeEventObjectChain(ctx, menu->child);
  menu->child = nullptr;
  *depth = 1;
  return screen;
}

} // namespace qorv::preftest
