// A started program with an Emax floppy holding a bank in drive B, walked
// through its screens by scripted keys.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app_test_support.h"
#include "emax_floppy_fixture.h"
#include "platform/config.h"
#include "platform/raw_device.h"
#include "step_keys.h"

namespace qorv::apptest {

class EmaxFloppyWalkTest : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
    plat::InstallRawDeviceHooks();
    const std::vector<std::uint8_t> disk = EmaxIFloppyWithBank(2);
    ASSERT_TRUE(drive.WriteHostFile("b.img", std::string(disk.begin(), disk.end())));
    plat::DriveMapping m;
    std::vector<std::string> unused;
    ASSERT_TRUE(plat::ParseDriveValue('B', "floppy:" + drive.Host("b.img") + ",driver", "/", m, unused));
    plat::testing::MapDrive(m);
  }
  void TearDown() override {
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  // Runs the main loop with the steps; whether every step was taken.
  bool Walk(std::vector<StepKeys::Step> steps) {
    StepKeys walk(console, std::move(steps));
    try {
      RunMainLoop(app);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    seen = walk.seen;
    return walk.Done();
  }
  ApplicationState app;
  std::vector<std::string> seen;
};

} // namespace qorv::apptest
