// A test fixture in which the program runs in P:\QORV\ (the current folder)
// on a fresh temporary drive P:, with fresh folder preferences.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "app/program_wiring.h"
#include "base/call_context.h"
#include "prefs/preference_table_checks.h"
#include "prefs/working_folders.h"
#include "media/address_scheme.h"
#include "media/partition.h"
#include "platform/base.h"
#include "platform/host_fs.h"
#include "platform/paths.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"

namespace qorv::testing {

class ProgramDriveTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    // The context carries the program's services, as the program's root context does.
    ctx.services = &ProgramServices();
    handlesBefore_ = plat::CountOpenHandles();
    drive_ = std::make_unique<plat::testing::TempDrive>('P');
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Images"));
    ASSERT_TRUE(plat::SetCurrentDirectoryA("P:\\QORV"));
  }
  void TearDown() override {
    EXPECT_EQ(plat::CountOpenHandles(), handlesBefore_) << "a handle was left open";
    ResetProcessStateForTest();
    drive_.reset();
  }
  // Writes a file below P:\QORV\ ("Images/A.EB1").
  void Touch(const std::string& relative, const std::string& contents = "x") {
    ASSERT_TRUE(drive_->WriteHostFile("QORV/" + relative, contents)) << relative;
  }
  // The Windows path of a name below P:\QORV\ ("Images\\A.EB1").
  std::string Win(const std::string& relative) const { return "P:\\QORV\\" + relative; }
  // The names in a host folder below P:\QORV\, sorted, with the files the
  // program holds there in memory.
  std::vector<std::string> Names(const std::string& relative) const {
    std::vector<std::string> names;
    plat::host::FolderReader dir;
    if (!dir.Open(drive_->Host("QORV/" + relative).c_str())) return names;
    while (const char* entry = dir.Next()) {
      const std::string n = entry;
      if (n != "." && n != "..") names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // A sparse card image of 4 MiB below P:\QORV\ with "START2" at 2 MiB, and
  // the scheme of its second partition (1 MiB from 2 MiB on).
  AddressScheme MakeCardImage(const std::string& relative) {
    constexpr std::uint64_t kMiB = 1u << 20;
    ResetPartitionPreferenceState(ctx);
    const std::string host = drive_->Host("QORV/" + relative);
    std::string contents(4 * kMiB, '\0');
    contents.replace(2 * kMiB, 6, "START2");
    EXPECT_TRUE(drive_->WriteHostFile("QORV/" + relative, contents));
    AddressScheme s;
    InitAddressScheme(ctx, &s);
    s.partitioned = kMarkerYes;
    InitPartitionProfile(ctx, 1, 0, &s.profile);
    s.profile.entries[0].enabled = kMarkerYes;
    s.profile.entries[0].sectorCount = 2048;
    s.profile.entries[1].enabled = kMarkerYes;
    s.profile.entries[1].startSector = 4096;
    s.profile.entries[1].sectorCount = 2048;
    EXPECT_TRUE(ComputeProfileAddresses(ctx, &s.profile).ok());
    s.partitionNumber = 2;
    s.partitionIndex = 1;
    return s;
  }

  CallContext ctx;
  std::unique_ptr<plat::testing::TempDrive> drive_;
  std::size_t handlesBefore_ = 0;
};

} // namespace qorv::testing
