/*
 * Checks how an operating system is recognised from a block of 72704 bytes, read from a file or
 * handed over in memory, and how a revision text becomes a code. System builds such a block with a
 * name and two groups of four check bytes. The name decoder turns these into a version and a
 * state, and the file reader turns the state into the status of an OsInfo record. Bad content is
 * reported through state or status with a successful result; error codes are kept for wrong calls
 * and files that cannot be opened.
 */
#include "catalogue/image_types.h"
#include "samplers/emu2/emu2_os.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/testing/temp_drive.h"

namespace qorv {
namespace {

// The two groups are the first and the last four bytes of the 512 bytes that start at 2560, since
// 3068 + 4 = 2560 + 512. The name needs no terminator because the rest of the block is zero.
std::vector<std::uint8_t> System(const char* name, std::vector<std::uint8_t> first = {0, 0, 0, 0},
                                 std::vector<std::uint8_t> second = {0, 0, 0, 0}) {
  std::vector<std::uint8_t> block(72704, 0);
  std::memcpy(block.data() + 544, name, std::strlen(name));
  std::copy(first.begin(), first.end(), block.begin() + 2560);
  std::copy(second.begin(), second.end(), block.begin() + 3068);
  return block;
}

// The check bytes that go with HardDisk 20 R3.1; Software Rev 2.2 goes with zeros in both places.
const std::vector<std::uint8_t> kHdFirst{0x32, 0x87, 0x32, 0x8E}, kHdSecond{0x04, 0xFE, 0x05, 0x38};

// State 0 means that name and check bytes agree. State 1 is a known kind of system with an unknown
// revision or a wrong check byte, and state 2 is a name that is not recognised at all.
TEST(EiiOs, Names) {
  CallContext ctx;
  const struct {
    std::vector<std::uint8_t> system;
    const char* version;
    const char* name;
    int hardDisk, state;
  } cases[] = {
      {System("Software Rev 2.2"), "02.02", "Software Rev 2.2", 0, 0},
      {System("Software Rev 2.2", {1, 0, 0, 0}), "02.02", "Software Rev 2.2", 0, 1},
      {System("Software Rev 2.4"), "??.??", "Software", 0, 1},
      {System("HardDisk 20 R3.1", kHdFirst, kHdSecond), "03.01", "HardDisk 20 R3.1", 1, 0},
      {System("HardDisk 20 R3.1", kHdFirst, {0, 0, 0, 0}), "03.01", "HardDisk 20 R3.1", 1, 1},
      {System("Emax OS"), "--.--", "(invalid OS)", 0, 2},
  };
  for (const auto& c : cases) {
    std::string version, name;
    int hardDisk = -1, state = -1;
    ASSERT_TRUE(DecodeEiiOsName(ctx, c.system, &version, &name, &hardDisk, &state).ok());
    EXPECT_EQ(version, c.version) << c.name;
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(hardDisk, c.hardDisk) << c.name;
    EXPECT_EQ(state, c.state) << c.name;
  }
}

class EiiOsFile : public ::testing::Test {
protected:
  plat::testing::TempDrive drive_{'T'};
  OsInfo Read(const std::vector<std::uint8_t>& bytes, ResultRecord* r) {
    // A method that returns a value cannot use ASSERT_TRUE, so a failed write is recorded and the
    // read still runs.
    EXPECT_TRUE(drive_.WriteHostFile("EII.OS", std::string(bytes.begin(), bytes.end())));
    CallContext ctx;
    OsInfo info;
    InitOsInfo(ctx, &info);
    info.location.imageType = kImageTypeEmuIIOs;
    info.location.fullPath = drive_.Win("EII.OS");
    *r = ReadEiiOperatingSystem(ctx, &info, 0, {});
    return info;
  }
};

// The status differs from the decoder's state: state 0 gives status 1, state 1 gives 2, and state
// 2 gives 0.
TEST_F(EiiOsFile, ReadsTheSystemOfAFile) {
  ResultRecord r;
  OsInfo info = Read(System("HardDisk 20 R3.1", kHdFirst, kHdSecond), &r);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(info.name, "HardDisk 20 R3.1");
  EXPECT_EQ(info.version, "03.01");
  EXPECT_EQ(info.modelIndex, 4);
  EXPECT_EQ(info.osType, 9);
  EXPECT_EQ(info.status, 1);
  EXPECT_EQ(info.size, 72704);
  info = Read(System("HardDisk 20 R3.1", kHdFirst, {9, 9, 9, 9}), &r);
  EXPECT_EQ(info.status, 2);
  info = Read(System("Nothing"), &r);
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.name, "(invalid OS)");
  // One byte too many: not read, no failure.
  std::vector<std::uint8_t> longer = System("Software Rev 2.2");
  longer.push_back(0);
  info = Read(longer, &r);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(info.status, 0);
  // The name is not "(invalid OS)", which shows that a file of the wrong size is not decoded.
  EXPECT_EQ(info.name, "EMU-II OS");
}

TEST_F(EiiOsFile, FileInUseAndWrongTypes) {
  ASSERT_TRUE(drive_.WriteHostFile("EII.OS", std::string(72704, '\0')));
  // Share mode 0 keeps the file locked against a second open until the handle is closed.
  const plat::HANDLE held = plat::CreateFileA(drive_.Win("EII.OS"), plat::GENERIC_READ | plat::GENERIC_WRITE, 0,
                                              nullptr, plat::OPEN_EXISTING, 0, 0);
  ASSERT_NE(held, plat::INVALID_HANDLE_VALUE);
  CallContext ctx;
  OsInfo info;
  InitOsInfo(ctx, &info);
  info.location.imageType = kImageTypeEmuIIOs;
  info.location.fullPath = drive_.Win("EII.OS");
  // A failed read must leave the record's fields alone.
  info.name = "KEPT";
  ResultRecord r = ReadEiiOperatingSystem(ctx, &info, 0, {});
  plat::CloseHandle(held);
  EXPECT_EQ(r.code, 1331);
  EXPECT_NE(r.text.find("is probably in use by another program"), std::string::npos) << r.text;
  EXPECT_EQ(info.name, "KEPT");

  info.location.imageType = kImageTypeEmuIIBank;
  r = ReadEiiOperatingSystem(ctx, &info, 0, {});
  EXPECT_EQ(r.code, 1328);
  EXPECT_EQ(r.severity, 'F');
  info.location.imageType = kImageTypeEmuIIOs;
  // Source 1 takes the system from the memory argument, which is empty here and so refused. A null
  // record is refused as well.
  EXPECT_EQ(ReadEiiOperatingSystem(ctx, &info, 1, {}).code, 1961);
  EXPECT_EQ(ReadEiiOperatingSystem(ctx, nullptr, 0, {}).code, 2391);
  const std::vector<std::uint8_t> memory = System("Software Rev 2.2");
  ASSERT_TRUE(ReadEiiOperatingSystem(ctx, &info, 1, memory).ok());
  EXPECT_EQ(info.status, 1);
  EXPECT_EQ(info.osType, 8);
}

TEST(EiiOs, SoftwareRevisions) {
  CallContext ctx;
  const struct {
    const char* text;
    std::int32_t code;
    const char* display;
    int found;
  } cases[] = {{"software rev.3.1", 1001, "3.1", 1}, {"SOFTWARE REV 2.2", 2, "2.2", 1},
               {"SOFTWARE REV 1.9", -2, "1.9", 1}, {"SOFTWARE REV 3.2", -3, "3.2", 1},
               {"SOFTWARE REV 2.1", 1, "2.1", 1},  {"SOFTWARE", -1, "N/A", 1},
               {"HARDWARE REV 2.2", -1, "N/A", 0}};
  for (const auto& c : cases) {
    // A text such as "software rev.3.1" fills all 16 bytes, so the parser cannot count on a
    // terminating zero.
    std::vector<std::uint8_t> text(16, 0);
    std::memcpy(text.data(), c.text, std::strlen(c.text));
    std::int32_t code = 0;
    std::string display;
    int found = -1;
    ASSERT_TRUE(ParseEiiSoftwareRevision(ctx, text, &code, &display, &found).ok());
    EXPECT_EQ(code, c.code) << c.text;
    EXPECT_EQ(display, c.display) << c.text;
    EXPECT_EQ(found, c.found) << c.text;
  }
}

} // namespace
} // namespace qorv
