/*
 * Feeds hand-built hard disk configurations and targets to EvaluateConfigurationForTarget and
 * checks the verdict it fills in. Each table row becomes a fresh request, so no state passes
 * between rows. The rows also fix the order of the checks: a disabled configuration or a short
 * capacity ends the evaluation before the layouts are filled in. A separate test covers a disk
 * target that comes with no drive information.
 */
#include "catalogue/image_types.h"
#include "samplers/emu2/emu2_config_target.h"

#include <gtest/gtest.h>

#include "prefs/physical_formats.h"

namespace qorv {
namespace {

constexpr ImageType kHardDisk = kImageTypeEmuIIHardDisk, kHardDiskImage = kImageTypeEmuIIHardDiskImage;

// The slot picks the built-in configuration: slot 0 yields a capacity of 46 in the rows below,
// slot 1 yields 23. A nonzero error count makes the size and format checks count; with 0 errors
// even a size of 1 passes.
PhysicalConfiguration TargetConfig(int slot, int errors = 0) {
  CallContext ctx;
  PhysicalConfiguration c;
  InitPhysicalConfiguration(ctx, slot, &c);
  c.errorCount = errors;
  return c;
}

// A disk in a drive whose size and geometry are known, geometry of the 20 MB disk.
DriveInfo TargetDrive(std::int64_t size, int tracks = 4, int mediaType = 12) {
  // Size kind and raw access are both set here, so a case can clear just one of them to get
  // verdict 1 or 2.
  DriveInfo d;
  d.diskSizeKind = 1;
  d.diskSize = size;
  d.rawAccessOk = 1;
  d.geometry.Cylinders = 612;
  d.geometry.MediaType = static_cast<plat::DWORD>(mediaType);
  d.geometry.TracksPerCylinder = static_cast<plat::DWORD>(tracks);
  d.geometry.SectorsPerTrack = 18;
  d.geometry.BytesPerSector = 512;
  return d;
}

// 22,560,768 bytes. The rows go one sector or one byte below this to reach verdict 5.
constexpr std::int64_t k20Mb = 612LL * 4 * 18 * 512;

TEST(EiiConfigTarget, Verdicts) {
  // The rows keep pointers to these drives, so they must outlive the table.
  const DriveInfo fits = TargetDrive(k20Mb), noSize = [] { DriveInfo d = TargetDrive(0); d.diskSizeKind = 0; return d; }(),
                  noGeometry = [] { DriveInfo d = TargetDrive(k20Mb); d.rawAccessOk = 0; return d; }(),
                  otherMedia = TargetDrive(k20Mb, 4, 0), twoHeads = TargetDrive(k20Mb, 2),
                  smallDisk = TargetDrive(k20Mb - 512);
  PhysicalConfiguration disabled = TargetConfig(0);
  disabled.enabled = 0;
  const struct {
    const char* what;
    ImageType imageType;
    bool partition;
    const DriveInfo* drive;
    std::int64_t size;
    int banks, layout;
    PhysicalConfiguration config;
    // Verdict 0 means accepted. With 20 banks on slot 0, the wanted layout is 23 but the
    // configuration has 46, giving 7; 30 banks exceed 23, so 46 is wanted and the result is 0.
    int verdict, capacity, configLayout, wantedLayout;
  } cases[] = {
      {"no banks: no capacity", kHardDiskImage, false, nullptr, 0, 0, 1, TargetConfig(0), 0, 0, 0, 0},
      {"disabled", kHardDiskImage, false, nullptr, 0, 20, 1, disabled, 3, 0, 0, 0},
      {"20 banks on 46", kHardDiskImage, false, nullptr, 0, 20, 1, TargetConfig(0), 7, 46, 46, 23},
      {"30 banks on 46", kHardDiskImage, false, nullptr, 0, 30, 1, TargetConfig(0), 0, 46, 46, 46},
      {"20 banks on 23", kHardDiskImage, false, nullptr, 0, 20, 1, TargetConfig(1), 0, 23, 23, 23},
      {"no layout check", kHardDiskImage, false, nullptr, 0, 20, 0, TargetConfig(0), 0, 46, 0, 0},
      {"capacity short", kHardDiskImage, false, nullptr, 0, 30, 1, TargetConfig(1), 4, 23, 0, 0},
      {"disk without size", kHardDisk, false, &noSize, k20Mb, 0, 0, TargetConfig(0), 1, 0, 0, 0},
      {"disk, size given 0", kHardDisk, false, &fits, 0, 0, 0, TargetConfig(0), 1, 0, 0, 0},
      {"disk without geometry", kHardDisk, false, &noGeometry, k20Mb, 0, 0, TargetConfig(0), 2, 0, 0, 0},
      {"no bad sectors: small disk passes", kHardDisk, false, &twoHeads, 1, 0, 0, TargetConfig(0), 0, 0, 0, 0},
      {"too small: the drive's size counts", kHardDisk, false, &smallDisk, k20Mb, 0, 0, TargetConfig(0, 1), 5, 0, 0, 0},
      {"media type differs only", kHardDisk, false, &otherMedia, k20Mb, 0, 0, TargetConfig(0, 1), 0, 0, 0, 0},
      {"format mismatch", kHardDisk, false, &fits, k20Mb, 0, 0, TargetConfig(1, 1), 6, 0, 0, 0},
      {"partition without size", kHardDiskImage, true, nullptr, 0, 0, 0, TargetConfig(0), 1, 0, 0, 0},
      {"partition too small", kHardDiskImage, true, nullptr, k20Mb - 1, 0, 0, TargetConfig(0, 1), 5, 0, 0, 0},
      {"partition: format never checked", kHardDisk, true, &twoHeads, k20Mb, 0, 0, TargetConfig(0, 1), 0, 0, 0, 0},
      {"partition on a small disk", kHardDisk, true, &smallDisk, k20Mb, 0, 0, TargetConfig(0, 1), 5, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CallContext ctx;
    ConfigTargetRequest q;
    q.target.imageType = c.imageType;
    if (c.partition) {
      q.target.addressScheme.partitioned = kMarkerYes;
      q.target.addressScheme.partitionNumber = 1;
    }
    q.drive = c.drive;
    // The size is passed by address, so it must stay valid until the call returns.
    q.size = &c.size;
    q.bankCount = c.banks;
    q.layoutFlag = c.layout;
    ConfigTargetVerdict v;
    // A rejected configuration is still a successful call; the reason is in the verdict, not in
    // the result record.
    ASSERT_TRUE(EvaluateConfigurationForTarget(ctx, q, c.config, &v).ok());
    EXPECT_EQ(v.verdict, c.verdict);
    EXPECT_EQ(v.accepted, c.verdict == 0 ? 1 : 0);
    EXPECT_EQ(v.capacity, c.capacity);
    EXPECT_EQ(v.configLayout, c.configLayout);
    EXPECT_EQ(v.wantedLayout, c.wantedLayout);
  }
}

// Unlike the rejections in the table, a missing drive for an unpartitioned disk is an error of the
// call itself, and accepted stays 0.
TEST(EiiConfigTarget, DiskWithoutDriveInformationFails) {
  CallContext ctx;
  ConfigTargetRequest q;
  q.target.imageType = kHardDisk;
  q.target.fullPath = "\\\\.\\E:";
  ConfigTargetVerdict v;
  const ResultRecord r = EvaluateConfigurationForTarget(ctx, q, TargetConfig(0), &v);
  EXPECT_EQ(r.code, 2463);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(v.accepted, 0);
}

} // namespace
} // namespace qorv
