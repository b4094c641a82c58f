#include "link/bank_unload.h"

#include <gtest/gtest.h>

#include "platform/base.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "prefs/port_settings.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

TEST(BankUnload, AnUnsupportedImageTypeIsAnInternalErrorThatEndsTheProgram) {
  CallContext ctx;
  int depth = 0;
  plat::testing::VirtualConsole console;
  plat::testing::ScriptedKeys keys;
  plat::testing::ThrowOnExit(true);
  PortSettings port;
  ResetPortDefaults(ctx, 0, port);
  EventObject* menu = PushEventObject(ctx, nullptr, &depth, -153);
  std::string screen;
  try {
    UnloadBankToFile(ctx, menu, &depth, &port, 0, 42, 0);
    ADD_FAILURE() << "the program went on";
  } catch (const plat::testing::ScriptExhausted& e) {
    screen = e.screen(); // the fatal result screen waits for its key
  }
  EXPECT_NE(screen.find("Errorcode 2194"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Reasoncode is 42."), std::string::npos) << screen;
  while (menu->child != nullptr) {
    EventObject* top = menu;
    while (top->child != nullptr) top = top->child;
    PopEventObject(ctx, top, &depth);
  }
  PopEventObject(ctx, menu, &depth);
  plat::testing::ThrowOnExit(false);
}

} // namespace
} // namespace qorv
