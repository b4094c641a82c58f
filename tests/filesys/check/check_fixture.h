// The storage checks' fixture: the file-system fixture's drive T: and raw
// drives, a handle on an image or raw drive for the checks that take one,
// and Emulator II images with a valid meta area.
#pragma once

#include <deque>
#include <string>

#include "filesys/filesys_fixture.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "filesys/emu2/emu2_meta.h"
#include "prefs/physical_formats.h"
#include "prefs/preference_tables.h"
#include "media/medium.h"
#include "platform/files.h"

namespace qorv::testing {

class CheckTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
  }
  void TearDown() override {
    CloseAll();
    FilesysTest::TearDown();
  }

  // A 200000-byte Emulator II hard-disk image whose meta area of 46 banks is
  // valid, with the 20 MB format and configuration disabled: no candidate
  // geometry is large enough for it.
  std::vector<std::uint8_t> SmallEiiImage() {
    EiiFileSystemMeta m;
    PhysicalConfiguration c;
    EXPECT_TRUE(GetPhysicalConfig(ctx, 0, &c).ok());
    std::vector<std::uint8_t> area(7168, 0), block(512, 0);
    EXPECT_TRUE(BuildEiiFileSystemFromConfig(ctx, {.buffersFlag = 1}, c, &m, area, block).ok());
    std::vector<std::uint8_t> bytes(200000, 0);
    std::copy(area.begin(), area.end(), bytes.begin() + 68096);
    PrefTables().PhysicalFormats[4].enabled = 0;
    PrefTables().PhysicalConfigurations[0].enabled = 0;
    return bytes;
  }

  // The bytes as the medium of floppy drive `letter` (with the driver's
  // formats unless `options` says otherwise), and the location of that disk.
  LocationRecord MapFloppy(char letter, const std::vector<std::uint8_t>& bytes, ImageType imageType,
                           const std::string& options = ", driver") {
    const std::string name = std::string("fd_") + letter + ".img";
    WriteBytes(name, bytes);
    plat::DriveMapping m;
    std::vector<std::string> problems;
    EXPECT_TRUE(plat::ParseDriveValue(letter, "floppy:" + drive_->Host(name) + options, "/", m, problems));
    plat::testing::MapDrive(m);
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    l.name = "FLOPPY DISK";
    l.fullPath = l.name;
    l.device.path = std::string("\\\\.\\") + letter + ":";
    l.device.kind = 1;
    l.device.driveClass = 1;
    l.device.mediaVariant = 1;
    return l;
  }

  // An open medium, closed when the case ends.
  struct Open {
    plat::HANDLE os = plat::INVALID_HANDLE_VALUE;
    MediumHandle medium;
    std::int64_t size = 0;
  };
  Open& OpenLocation(const LocationRecord& l, bool raw) {
    opens_.emplace_back();
    Open& o = opens_.back();
    InitMediumHandle(ctx, &o.medium);
    o.os = raw ? OpenMedium(ctx, l.device.path, plat::GENERIC_READ, 1, nullptr, plat::OPEN_EXISTING,
                            plat::FILE_FLAG_WRITE_THROUGH, 0, &o.medium)
               : OpenMedium(ctx, l.fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING,
                            plat::FILE_ATTRIBUTE_NORMAL, 0, &o.medium);
    EXPECT_NE(o.os, plat::INVALID_HANDLE_VALUE) << l.fullPath;
    EXPECT_TRUE(GetMediumSize(ctx, o.os, &o.size, &o.medium) != plat::FALSE);
    return o;
  }
  void CloseAll() {
    for (Open& o : opens_)
      if (o.os != plat::INVALID_HANDLE_VALUE) (void)CloseMedium(ctx, o.os, &o.medium);
    opens_.clear();
  }
  std::deque<Open> opens_;
};

} // namespace qorv::testing
