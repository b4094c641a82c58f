// A fresh temporary drive T: for images, raw disks mapped from image files,
// and the location records that name them.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "app/program_wiring.h"
#include "base/call_context.h"
#include "platform/base.h"
#include "platform/config.h"
#include "platform/raw_device.h"
#include "platform/testing/temp_drive.h"
#include "records/location.h"

namespace qorv::testing {

class FilesysTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    // The context carries the program's services, as the program's root context does.
    ctx.services = &ProgramServices();
    plat::InstallRawDeviceHooks();
    drive_ = std::make_unique<plat::testing::TempDrive>('T');
    handlesBefore_ = plat::CountOpenHandles();
  }
  void TearDown() override {
    EXPECT_EQ(plat::CountOpenHandles(), handlesBefore_) << "a handle was left open";
    drive_.reset();
    ResetProcessStateForTest();
  }

  void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // Written from where the bytes lie: a copy made through the iterators
    // of the unoptimised test code takes seconds over a hard-disk image.
    ASSERT_TRUE(drive_->WriteHostFile(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        << name;
  }
  // A sparse file of `size` bytes holding `bytes` at its start.
  void WriteSparse(const std::string& name, std::uint64_t size, const std::vector<std::uint8_t>& bytes = {}) {
    WriteBytes(name, bytes);
    std::filesystem::resize_file(drive_->Host(name), size);
  }
  // The location of a file of the drive as an image of the type.
  LocationRecord FileLocation(const std::string& name, ImageType imageType) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    l.name = name;
    l.fullPath = drive_->Win(name);
    l.device.path = "\\\\.\\T:";
    l.status = 1;
    return l;
  }
  // The bytes as the medium of raw drive `letter` with the sector size, and
  // the location of that disk as the image type.
  LocationRecord MapRawDisk(char letter, const std::vector<std::uint8_t>& bytes, std::uint32_t sector,
                            ImageType imageType, const std::string& options = "") {
    const std::string name = std::string("raw_") + letter + ".img";
    WriteBytes(name, bytes);
    plat::DriveMapping m;
    std::vector<std::string> problems;
    EXPECT_TRUE(plat::ParseDriveValue(letter,
                                      "disk:" + drive_->Host(name) + ", sector=" + std::to_string(sector) + options, "/",
                                      m, problems));
    plat::testing::MapDrive(m);
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    l.name = "EXT HD CD";
    l.fullPath = l.name;
    l.device.path = std::string("\\\\.\\") + letter + ":";
    l.device.sectorSize = sector;
    l.device.kind = 5;
    l.device.driveClass = 2;
    l.status = 1;
    return l;
  }

  CallContext ctx;
  std::unique_ptr<plat::testing::TempDrive> drive_;
  std::size_t handlesBefore_ = 0;
};

} // namespace qorv::testing
