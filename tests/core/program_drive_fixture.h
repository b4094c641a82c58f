// A test fixture in which the program runs in P:\QORV\ (the current folder)
// on a fresh temporary drive P:, with fresh folder preferences.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/call_context.h"
#include "core/working_folders.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"

namespace qorv::testing {

class ProgramDriveTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::testing::ResetPlatformState();
    ResetFolderPreferenceState();
    handlesBefore_ = plat::CountOpenHandles();
    drive_ = std::make_unique<plat::testing::TempDrive>('P');
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Images"));
    ASSERT_TRUE(plat::SetCurrentDirectoryA("P:\\QORV"));
  }
  void TearDown() override {
    EXPECT_EQ(plat::CountOpenHandles(), handlesBefore_) << "a handle was left open";
    plat::testing::ResetPlatformState();
    drive_.reset();
    ResetFolderPreferenceState();
  }
  // Writes a file below P:\QORV\ ("Images/A.EB1").
  void Touch(const std::string& relative, const std::string& contents = "x") {
    ASSERT_TRUE(drive_->WriteHostFile("QORV/" + relative, contents)) << relative;
  }
  // The Windows path of a name below P:\QORV\ ("Images\\A.EB1").
  std::string Win(const std::string& relative) const { return "P:\\QORV\\" + relative; }
  // The names in a host folder below P:\QORV\, sorted.
  std::vector<std::string> Names(const std::string& relative) const {
    std::vector<std::string> names;
    DIR* dir = opendir(drive_->Host("QORV/" + relative).c_str());
    if (dir == nullptr) return names;
    while (dirent* e = readdir(dir)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
  }

  CallContext ctx;
  std::unique_ptr<plat::testing::TempDrive> drive_;
  std::size_t handlesBefore_ = 0;
};

} // namespace qorv::testing
