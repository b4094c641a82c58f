// Shared set-up of the screen-flow tests: a virtual console, scripted keys,
// preferences at their defaults and the test exit hook.
#pragma once

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "app/program_wiring.h"
#include "base/call_context.h"
#include "platform/base.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "settings/preferences.h"
#include "screen/screen_header.h"

namespace qorv::flowtest {

class FlowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    plat::testing::ThrowOnExit(true);
  }
  void TearDown() override {
    ResetProcessStateForTest();
  }

  CallContext ctx{.services = &ProgramServices()};
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
};

} // namespace qorv::flowtest
