/*
 * Checks the text built from a hard disk configuration and the file written from it.
 * BuildDremConfigText is compared with complete literal texts, and its output then serves as the
 * expected content for WriteDremConfigFile. Write faults are injected on a temporary drive to show
 * that a failed write leaves neither a new file nor a damaged old one.
 */
#include "catalogue/image_types.h"
#include "samplers/emu2/emu2_drem_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testing/faults.h"
#include "platform/testing/temp_drive.h"
#include "prefs/physical_formats.h"

namespace qorv {
namespace {

PhysicalConfiguration DremConfig(int slot) {
  CallContext ctx;
  PhysicalConfiguration c;
  InitPhysicalConfiguration(ctx, slot, &c);
  return c;
}

TEST(EiiDremFile, TextsOfBuiltInAndForeignGeometries) {
  // Changing the sectors from 18 to 26 is enough to select format 6 with RLL encoding and an extra
  // Bitrate line.
  PhysicalConfiguration rll = DremConfig(0);
  rll.format.sectors = 26;
  rll.format.interleave = 2;
  const struct {
    PhysicalConfiguration config;
    int matched;
    int number;
    const char* text;
  } cases[] = {
      {DremConfig(0), 1, 0,
       "[DSK]\r\nName=20Mb 612 + 1 TR\r\nEncoding=MFM\r\nRPM=3600\r\nTracks=613\r\nSides=4\r\nSectors=18\r\n"
       "First Sector ID=0\r\nSector Size=512\r\nFormat=ACB4000\r\nInterleave=2\r\nRWC Signal=YES\r\n"},
      {rll, 1, 6,
       "[DSK]\r\nName=20Mb 612 + 1 TR\r\nEncoding=RLL\r\nRPM=3600\r\nTracks=613\r\nSides=4\r\nSectors=26\r\n"
       "First Sector ID=0\r\nSector Size=512\r\nFormat=ACB4000\r\nInterleave=2\r\nRWC Signal=YES\r\n"
       "Bitrate=7500\r\n"},
      {DremConfig(1), 0, -1,
       "[DSK]\r\nName=Miniscribe 10MB\r\nEncoding=MFM\r\nRPM=3600\r\nTracks=612\r\nSides=2\r\nSectors=18\r\n"
       "First Sector ID=0\r\nSector Size=512\r\nFormat=ACB4000\r\nInterleave=2\r\nRWC Signal=YES\r\n"},
  };
  for (const auto& c : cases) {
    CallContext ctx;
    // Starts at a value no case expects, so a result that was not written shows up.
    int matched = -5;
    DremFormat chosen;
    std::string text;
    std::size_t length = 0;
    ASSERT_TRUE(BuildDremConfigText(ctx, c.config, &matched, &chosen, &text, &length).ok());
    EXPECT_EQ(matched, c.matched);
    // Slot 1 matches no built-in format: the number is -1, yet a full text is still built from the
    // configuration's own name and geometry.
    EXPECT_EQ(chosen.number, c.number);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(length, text.size());
  }
}

TEST(EiiDremFile, LongFormatNameIsCutWithoutEllipsis) {
  CallContext ctx;
  PhysicalConfiguration c = DremConfig(1);
  c.format.name = std::string(40, 'N');
  DremFormat chosen;
  // Outputs that are not wanted may be null. The 40-character name comes back as its first 32
  // characters.
  ASSERT_TRUE(BuildDremConfigText(ctx, c, nullptr, &chosen, nullptr, nullptr).ok());
  EXPECT_EQ(chosen.name, std::string(32, 'N'));
}

TEST(EiiDremFile, WritesTheFileAndLeavesNoneWhenWritingFails) {
  plat::testing::TempDrive drive('T');
  CallContext ctx;
  LocationRecord file;
  file.fullPath = drive.Win("disk.cfg");
  file.imageType = kImageTypeEmuIIDremConfig;
  int matched = -1;
  ASSERT_TRUE(WriteDremConfigFile(ctx, DremConfig(1), file, &matched).ok());
  EXPECT_EQ(matched, 0);
  std::string expected;
  ASSERT_TRUE(BuildDremConfigText(ctx, DremConfig(1), nullptr, nullptr, &expected, nullptr).ok());
  EXPECT_EQ(drive.ReadHostFile("disk.cfg"), expected);

  LocationRecord other = file;
  other.fullPath = drive.Win("other.cfg");
  // The fault is armed just before the call and reset right after it, so that it cannot reach
  // later writes.
  plat::testing::FailNextCalls(plat::testing::FaultCall::WriteFile, "T:", 5, 112);
  EXPECT_FALSE(WriteDremConfigFile(ctx, DremConfig(0), other, nullptr).ok());
  plat::testing::ResetFaults();
  EXPECT_FALSE(std::filesystem::exists(drive.Host("other.cfg")));
  // Listing the whole drive also catches a leftover temporary file under another name.
  for (const auto& e : std::filesystem::directory_iterator(drive.hostRoot()))
    EXPECT_EQ(e.path().filename(), "disk.cfg");

  // A description that was there stays as it was when its rewrite fails.
  plat::testing::FailNextCalls(plat::testing::FaultCall::WriteFile, "T:", 5, 112);
  // Slot 0 gives a different text from the slot 1 text on disk, so even a partial overwrite would
  // break the comparison.
  EXPECT_FALSE(WriteDremConfigFile(ctx, DremConfig(0), file, nullptr).ok());
  plat::testing::ResetFaults();
  EXPECT_EQ(drive.ReadHostFile("disk.cfg"), expected);
}

} // namespace
} // namespace qorv
