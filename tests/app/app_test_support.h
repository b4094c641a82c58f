// Shared set-up of the application tests: a virtual console, scripted keys,
// the test exit hook, the preferences and folders at their start values, and
// a temporary drive as the current (program) folder.
#pragma once

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/process_state.h"
#include "base/call_context.h"
#include "prefs/working_folders.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/time.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "prefs/config_image.h"
#include "settings/preferences.h"
#include "screen/console_writer.h"
#include "screen/screen_header.h"

namespace qorv::apptest {

class AppTest : public ::testing::Test {
protected:
  // The process state was reset before the members were made (the test main
  // does it): a reset here would unmap the drive.
  void SetUp() override {
    // The start-up's timer calibration then measures fake time.
    plat::SetClock(&clock);
    plat::testing::ThrowOnExit(true);
    plat::GetCurrentDirectoryA(savedFolder);
    ASSERT_TRUE(plat::SetCurrentDirectoryA(drive.Win("")));
  }
  void TearDown() override {
    plat::SetCurrentDirectoryA(savedFolder);
    ResetProcessStateForTest();
    plat::SetClock(nullptr);
  }

  plat::testing::FakeClock clock;
  std::string savedFolder;
  plat::testing::TempDrive drive{'T'};
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
};

} // namespace qorv::apptest
