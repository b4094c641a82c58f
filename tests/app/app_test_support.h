// Shared set-up of the application tests: a virtual console, scripted keys,
// the test exit hook, the preferences and folders at their start values, and
// a temporary drive as the current (program) folder.
#pragma once

#include <gtest/gtest.h>

#include "app/app_state.h"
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

inline void ResetRunState() {
  CallContext ctx;
  ResetPreferencesForTest();
  ResetScreenTables(ctx);
  ResetFolderPreferenceState();
  ResetConfigImageState();
  CompatibilityMode = 2;
  NoSizingFlag = 0;
  ScreenRefreshFlag = 0;
  ScreenRefreshMode = kRefreshNormal;
  ConsoleSizingDisabled = 0;
}

class AppTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The start-up's timer calibration then measures fake time.
    plat::SetClock(&clock);
    ResetRunState();
    plat::testing::ThrowOnExit(true);
    plat::GetCurrentDirectoryA(savedFolder);
    ASSERT_TRUE(plat::SetCurrentDirectoryA(drive.Win("")));
  }
  void TearDown() override {
    plat::SetCurrentDirectoryA(savedFolder);
    plat::testing::ThrowOnExit(false);
    ResetRunState();
    plat::SetClock(nullptr);
  }

  plat::testing::FakeClock clock;
  std::string savedFolder;
  plat::testing::TempDrive drive{'T'};
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
};

} // namespace qorv::apptest
