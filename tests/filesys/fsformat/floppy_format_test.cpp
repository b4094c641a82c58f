/*
 * Formats floppies in an image file that stands in for drive A, then judges the result by the
 * recorded drive calls and the bytes left in the image. Floppy() writes the image, maps the drive,
 * starts the recorder and returns the device record that Format() hands to FormatFloppyOmniflop.
 * Controls() and Sectors() then take the recorded track requests apart. Floppy() has to run before
 * the others, because the mapping and the recorder are state kept outside the fixture. The tests
 * go from refused requests through plain and driver-served drives to a failing track, Akai
 * densities and the bank block of an Emax disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/sampler_type_names.h"
#include "samplers/emax/bank_parameters.h"
#include "base/endian.h"
#include "filesys/filesys_fixture.h"
#include "diskops/floppy_format.h"
#include "platform/files.h"
#include "platform/raw_device.h"

namespace qorv::testing {
namespace {

using plat::testing::DriveCall;

class FloppyFormatTest : public FilesysTest {
protected:
  // Drive A: an image of `size` bytes; `driver` maps it as served by the driver.
  DeviceRecord Floppy(std::size_t size, bool driver) {
    // The 0x11 bytes make a stray write visible: the refusal test expects the image to hold
    // nothing else afterwards.
    WriteBytes("a.img", std::vector<std::uint8_t>(size, 0x11));
    plat::DriveMapping m;
    std::vector<std::string> problems;
    EXPECT_TRUE(plat::ParseDriveValue('A', "floppy:" + drive_->Host("a.img") + (driver ? ", driver" : ""), "/", m,
                                      problems));
    plat::testing::MapDrive(m);
    plat::testing::StartDriveRecorder('A');
    DeviceRecord d;
    d.kind = 1;
    d.path = "\\\\.\\A:";
    d.driveClass = 1;
    // The record has to agree with the mapping above: 1 goes with the ", driver" suffix, 0 with a
    // plain drive.
    d.mediaVariant = driver ? 1 : 0;
    d.unusable = 0;
    return d;
  }
  // Returns pointers into the recorder's own list, in call order. They hold only while that list
  // is left alone, so a caller must finish with them before another Floppy() or Format().
  static std::vector<const DriveCall*> Controls(plat::DWORD code) {
    std::vector<const DriveCall*> out;
    for (const DriveCall& c : plat::testing::RecordedDriveCalls('A'))
      if (c.kind == DriveCall::Kind::Control && c.code == code) out.push_back(&c);
    return out;
  }
  // Reads the ten 16-bit sector numbers that follow the 24 bytes of fixed fields, in the order
  // they are laid on the track. The input must hold at least 24 + 2 * 10 = 44 bytes.
  static std::vector<std::uint16_t> Sectors(const DriveCall& c) {
    std::vector<std::uint16_t> s;
    for (int i = 0; i < 10; ++i) s.push_back(GetLe16(c.input.data() + 24 + 2 * i));
    return s;
  }
  ResultRecord Format(const DeviceRecord& d, SamplerType samplerType, int density = 0) {
    return FormatFloppyOmniflop(ctx, d, static_cast<std::uint8_t>(samplerType), static_cast<std::uint8_t>(density),
                                "", nullptr, {.progressShare = 1000});
  }
};

TEST_F(FloppyFormatTest, DisksThatAreNoFloppiesOrSamplersWithoutAFormatAreRefusedBeforeAnyOpen) {
  DeviceRecord d = Floppy(819200, false);
  // The first three rows fail on the device kind, though another test formats an Emax II disk of
  // kind 1. The last two have kind 1 and fail on the sampler type: Akai is refused here on a plain
  // drive but formatted further down on a driver drive.
  struct Case {
    int kind;
    SamplerType samplerType;
    int code;
    char severity;
  } cases[] = {{0, kSamplerEmaxII, 169, 'F'},      {2, kSamplerEmaxII, 170, 'E'}, {5, kSamplerEmaxII, 170, 'E'},
               {1, kSamplerEmulatorII, kFloppyFormatNotInDrive.code, 'E'}, {1, kSamplerAkai, kFloppyFormatNotInDrive.code, 'E'}};
  for (const Case& c : cases) {
    d.kind = static_cast<std::uint8_t>(c.kind);
    const ResultRecord r = Format(d, c.samplerType);
    EXPECT_EQ(r.code, c.code) << c.kind << "/" << c.samplerType;
    EXPECT_EQ(r.severity, c.severity);
  }
  EXPECT_TRUE(plat::testing::RecordedDriveCalls('A').empty());
  EXPECT_TRUE(drive_->ReadHostFile("a.img") == std::string(819200, '\x11'));
}

TEST_F(FloppyFormatTest, PlainDriveGetsTenSectorTracksOfMediaType5AndNoDriverCode) {
  const DeviceRecord d = Floppy(819200, false);
  const ResultRecord r = Format(d, kSamplerEmulatorIII); // formatting only
  ASSERT_TRUE(r.ok()) << r.text;
  const auto tracks = Controls(plat::IOCTL_DISK_FORMAT_TRACKS_EX);
  // One request per track and head: 80 cylinders * 2 heads = 160, and 160 * 10 sectors * 512 bytes
  // gives the image's 819200.
  ASSERT_EQ(tracks.size(), 160u);
  for (const DriveCall* t : tracks) {
    ASSERT_EQ(t->input.size(), 46u);
    EXPECT_EQ(GetLe32(t->input.data()), plat::MEDIA_TYPE_F3_720_512);
    EXPECT_EQ(GetLe16(t->input.data() + 20), 50);
    EXPECT_EQ(GetLe16(t->input.data() + 22), 10);
  }
  // Requests run head by head within a cylinder, so index 3 is 3 / 2 = cylinder 1 and 3 % 2 = head
  // 1. The start cylinder is at offset 4 and the start head at offset 12.
  EXPECT_EQ(GetLe32(tracks[3]->input.data() + 4), 1u);  // cylinder 1, head 1
  EXPECT_EQ(GetLe32(tracks[3]->input.data() + 12), 1u);
  EXPECT_EQ(Sectors(*tracks[0]), (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // The even indexes are head 0 of cylinders 1, 2 and 3. Their first sector moves from 1 to 8,
  // then 6, then 4, with the numbers wrapping from 10 to 1 within the track.
  EXPECT_EQ(Sectors(*tracks[2]), (std::vector<std::uint16_t>{8, 9, 10, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Sectors(*tracks[4]), (std::vector<std::uint16_t>{6, 7, 8, 9, 10, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Sectors(*tracks[6])[0], 4);
  // The mask drops the low byte, so one comparison covers the whole range from 0x73D00 to 0x73DFF,
  // which holds the driver codes the next test expects.
  for (const DriveCall& c : plat::testing::RecordedDriveCalls('A'))
    EXPECT_NE(c.code & 0xFFFFFF00u, 0x00073D00u) << std::hex << c.code;
  EXPECT_TRUE(drive_->ReadHostFile("a.img") == std::string(819200, static_cast<char>(plat::kFormatFillByte)));
  EXPECT_EQ(plat::CountOpenHandles(), handlesBefore_);
}

TEST_F(FloppyFormatTest, ADriverDriveIsSwitchedForTheFormatAndBack) {
  const DeviceRecord d = Floppy(819200, true);
  ASSERT_TRUE(Format(d, kSamplerEmulatorIIIX).ok());
  // The calls other than the tracks, in order.
  std::vector<std::string> seen;
  for (const DriveCall& c : plat::testing::RecordedDriveCalls('A')) {
    if (c.kind == DriveCall::Kind::Open)
      seen.push_back(::testing::PrintToString(c.access) + "/" + std::to_string(c.share) + "/" +
                     std::to_string(c.flags));
    else if (c.kind == DriveCall::Kind::Close)
      seen.push_back("close");
    else if (c.code != plat::IOCTL_DISK_FORMAT_TRACKS_EX)
      seen.push_back(::testing::PrintToString(c.code) + ":" + ::testing::PrintToString(c.input));
  }
  // An open is noted as access/share/flags. The driver codes go through handles with no access
  // rights, while the format itself opens the drive for reading and writing. Both share nothing.
  const std::string none = "0/0/" + std::to_string(0x08000080);
  const std::string rw = std::to_string(0xC0000000u) + "/0/" + std::to_string(0x20000004);
  // Each step has its own open and close, and the undoing runs backwards: 0x73D50 with 1 answers
  // the same code with 0, and 0x73D4C comes last. In between, the volume is locked, dismounted and
  // unlocked on the one read-write handle.
  const std::vector<std::string> expected = {
      none, std::to_string(0x73D40) + ":" + ::testing::PrintToString(std::vector<unsigned char>{0x00, 0x08, 0x10, 0x0F}),
      std::to_string(0x73D48) + ":{}", "close",
      none, std::to_string(0x73D50) + ":{ '\\0' }", "close",
      rw, std::to_string(0x90018) + ":{}", std::to_string(0x90020) + ":{}", std::to_string(0x9001C) + ":{}", "close",
      none, std::to_string(0x73D50) + ":{ '\\x1' (1) }", "close",
      none, std::to_string(0x73D4C) + ":{}", "close"};
  EXPECT_EQ(seen, expected);
  for (const DriveCall* t : Controls(plat::IOCTL_DISK_FORMAT_TRACKS_EX))
    EXPECT_EQ(GetLe32(t->input.data()), plat::MEDIA_TYPE_DRIVER_EMAX);
  EXPECT_EQ(plat::testing::GetDriverState('A').selectedMedia, plat::MEDIA_TYPE_DRIVER_EMAX);
  EXPECT_FALSE(plat::testing::GetDriverState('A').locked);
  EXPECT_TRUE(plat::testing::GetDriverState('A').writeAccess);
}

TEST_F(FloppyFormatTest, ATrackFailureStopsWithoutUnlockAndRestoresTheDriver) {
  const DeviceRecord d = Floppy(819200, true);
  plat::testing::FailMatchingControl('A', plat::IOCTL_DISK_FORMAT_TRACKS_EX,
                                     [](const std::vector<unsigned char>& in) {
                                       // Cylinder 40, head 1 is index 40 * 2 + 1 = 81, so the
                                       // failing request is the 82nd and the last one counted
                                       // below.
                                       return GetLe32(in.data() + 4) == 40 && GetLe32(in.data() + 12) == 1;
                                     },
                                     23);
  const ResultRecord r = Format(d, kSamplerEmaxII);
  EXPECT_EQ(r.code, 183);
  EXPECT_EQ(r.text, "Disk in drive A could not be formatted. Reasoncode = 23");
  EXPECT_EQ(Controls(plat::IOCTL_DISK_FORMAT_TRACKS_EX).size(), 82u);
  // After a failed track no unlock request is sent, yet the drive must end unlocked, with write
  // access back and no handle left open.
  EXPECT_TRUE(Controls(plat::FSCTL_UNLOCK_VOLUME).empty());
  EXPECT_EQ(plat::CountOpenHandles(), handlesBefore_);
  EXPECT_FALSE(plat::testing::GetDriverState('A').locked);
  EXPECT_TRUE(plat::testing::GetDriverState('A').writeAccess);
}

TEST_F(FloppyFormatTest, AkaiDisksGetStandardRequestsWithTheDensityCode) {
  for (const auto& [density, code, size] :
       {std::tuple<int, plat::DWORD, std::size_t>{0, 0x0F10BBCD, 819200}, {1, 0x0F10A513, 1638400}}) {
    // Each pass maps the drive anew and starts the recorder again, so the count of 160 is for one
    // density and not a running total.
    const DeviceRecord d = Floppy(size, true);
    (void)Format(d, kSamplerAkai, density); // the volume written afterwards is another matter
    const auto tracks = Controls(plat::IOCTL_DISK_FORMAT_TRACKS);
    ASSERT_EQ(tracks.size(), 160u) << density;
    // The standard request is five 32-bit fields, 20 bytes, with no gap length and no list of
    // sector numbers.
    EXPECT_EQ(tracks[0]->input.size(), 20u);
    EXPECT_EQ(GetLe32(tracks[0]->input.data()), code);
    EXPECT_TRUE(Controls(plat::IOCTL_DISK_FORMAT_TRACKS_EX).empty());
    plat::testing::SetMediumPresent('A', false);
    plat::testing::SetMediumPresent('A', true);
  }
}

} // namespace
} // namespace qorv::testing

namespace qorv::testing {
namespace {

TEST_F(FloppyFormatTest, AnEmaxDiskGetsTheEmptyBankBlockAfterTheFormat) {
  const DeviceRecord d = Floppy(819200, false);
  const ResultRecord r = Format(d, kSamplerEmaxII);
  ASSERT_TRUE(r.ok()) << r.text;
  std::vector<std::uint8_t> block(28672, 0);
  ASSERT_TRUE(BuildEmptyBankData(ctx, 1, block).ok());
  const std::string disk = drive_->ReadHostFile("a.img");
  // The 28672 bytes of the block start at 0x2E000. Byte 0 still has the format's fill value, which
  // shows that writing the block left the start of the disk alone.
  EXPECT_TRUE(disk.substr(0x2E000, block.size()) == std::string(block.begin(), block.end()));
  EXPECT_EQ(static_cast<unsigned char>(disk[0]), plat::kFormatFillByte);
  EXPECT_EQ(plat::CountOpenHandles(), handlesBefore_);
}

} // namespace
} // namespace qorv::testing
