// Drives of the drive map for the disk information, partition and scan
// cases: floppies, cards and disks held in image files of drive T:, and the
// saved partition profiles they are cut by.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "filesys/check/check_fixture.h"
#include "filesys/drive_info.h"
#include "filesys/drive_probe.h"
#include "media/address_scheme.h"
#include "media/partition.h"
#include "platform/config.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_table_checks.h"
#include "support/drive_images.h"

namespace qorv::testing {

// One mebibyte in sectors of 512 bytes.
inline constexpr std::uint32_t kMiB = 2048;

class DriveTest : public CheckTest {
protected:
  void SetUp() override {
    CheckTest::SetUp();
    ResetPartitionPreferenceState(ctx);
  }
  void TearDown() override {
    ResetPartitionPreferenceState(ctx);
    CheckTest::TearDown();
  }

  // A drive of the kind ("disk", "floppy", "cdrom") over an image of `size`
  // bytes that starts with `bytes`; options as in the drive map (", usb").
  void MapDrive(char letter, const std::string& kind, std::uint64_t size, const std::vector<std::uint8_t>& bytes = {},
                const std::string& options = "") {
    const std::string name = std::string("drv_") + letter + ".img";
    WriteSparse(name, size, bytes);
    plat::DriveMapping m;
    std::vector<std::string> problems;
    ASSERT_TRUE(plat::ParseDriveValue(letter, kind + ":" + drive_->Host(name) + options, "/", m, problems))
        << (problems.empty() ? "" : problems.front());
    plat::testing::MapDrive(m);
  }
  void MapFolder(char letter, const std::string& kind, const std::string& folder) {
    ASSERT_TRUE(drive_->MakeHostFolder(folder));
    plat::DriveMapping m;
    std::vector<std::string> problems;
    ASSERT_TRUE(plat::ParseDriveValue(letter, kind + ":" + drive_->Host(folder), "/", m, problems));
    plat::testing::MapDrive(m);
  }
  std::string MountOption(const std::string& folder) {
    EXPECT_TRUE(drive_->MakeHostFolder(folder));
    return ", mount=" + drive_->Host(folder);
  }

  DriveInfo Probed(char letter) {
    DriveInfo d;
    EXPECT_TRUE(ProbeDrive(ctx, letter, 0, &d, nullptr).ok());
    return d;
  }

  // A SCSI2SD profile with the given partitions (start and size in 512-byte
  // sectors), saved in slot 0 under id 1.
  using Part = CardPart;
  PartitionProfile SaveProfile(const std::vector<Part>& parts, int freeId = 0) {
    PartitionProfile p = MakeCardProfile(ctx, 1, parts);
    p.freeId = freeId;
    EXPECT_TRUE(SetPartitionProfile(ctx, 0, 0, p).ok());
    return p;
  }
  AddressScheme PartitionScheme(const PartitionProfile& p, int number) {
    AddressScheme s;
    s.partitioned = kMarkerYes;
    s.profile = p;
    s.partitionNumber = number;
    std::uint32_t index = 0;
    PartitionEntry e;
    EXPECT_TRUE(GetPartitionEntryByNumber(ctx, p, number, &e, &index).ok());
    s.partitionIndex = index;
    return s;
  }
};

} // namespace qorv::testing
