/*
 * Checks the media type check, the drive texts, the access mode and the drive probe against drives
 * that exist only in a test drive map. The fixture resets the process state, installs the raw
 * device hooks and makes the temporary drive T, whose image files stand behind the mapped letters.
 * A case maps its drives, sometimes changes what a device answers, makes the call and compares the
 * record. Probe cases build on the same fixture, so they share its setup and its check for handles
 * left open. The descriptor case needs no drive and decodes plain bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/process_state.h"
#include "catalogue/image_types.h"
#include "support/drive_images.h"
#include "filesys/drive_info.h"
#include "filesys/drive_probe.h"
#include "platform/env.h"
#include "settings/preferences.h"
#include "media/device_answers.h"
#include "media/floppy_media.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/raw_device.h"
#include "platform/testing/temp_drive.h"

namespace qorv {
namespace {

using namespace plat;

class Drives : public ::testing::Test {
protected:
  void SetUp() override {
    // The reset comes first, so the hooks and the drive are set up on a clean state and nothing
    // set by an earlier case carries over.
    ResetProcessStateForTest();
    InstallRawDeviceHooks();
    drive_ = std::make_unique<plat::testing::TempDrive>('T');
  }
  void TearDown() override {
    drive_.reset();
    // Handles are counted once the drive is gone and before the state is reset, so a call that
    // leaves a device open fails the case that made it.
    EXPECT_EQ(CountOpenHandles(), 0u);
    ResetProcessStateForTest();
  }
  void MapImage(char letter, const std::string& kindAndOptions, std::uint64_t size) {
    qorv::testing::MapImageDrive(*drive_, letter, kindAndOptions, size);
  }
  static DeviceRecord Device(char letter) {
    DeviceRecord d;
    // The path takes the Windows device form, such as \\.\A: for letter A, which opens the drive
    // itself and not a folder on it.
    d.path = std::string("\\\\.\\") + letter + ":";
    return d;
  }
  // The arguments are the type, cylinders, tracks per cylinder, sectors per track and bytes per
  // sector. For example 80, 2, 10 and 512 make 819200 bytes, the size of the floppy images used
  // here.
  static DiskGeometry Shape(DWORD type, DWORD c, DWORD h, DWORD s, DWORD b) {
    DiskGeometry g;
    g.MediaType = type;
    g.Cylinders = c;
    g.TracksPerCylinder = h;
    g.SectorsPerTrack = s;
    g.BytesPerSector = b;
    return g;
  }
  CallContext ctx;
  std::unique_ptr<plat::testing::TempDrive> drive_;
};

// The start values are ones a finished check does not give in these cases, so an output that was
// never written shows up as -1 or "x".
struct MediaOutcome {
  ResultRecord r;
  DeviceRecord device;
  MediaTypeStates states{};
  std::int32_t count = -1, state = -1;
  std::string text = "x";
};

// In these cases mode 1 comes with no image type and looks for the known sampler formats together,
// while mode 0 looks only for the formats that the given image type needs.
MediaOutcome Check(CallContext& ctx, const DeviceRecord& device, int mode, ImageType imageType) {
  MediaOutcome o;
  o.r = GetDriveMediaTypes(ctx, &o.device, device, mode, imageType, &o.states, &o.count, &o.state, &o.text);
  return o;
}

TEST_F(Drives, DriverFormatsAreFoundInTheMediaTypeListing) {
  MapImage('A', "floppy,driver", 819200);
  MediaOutcome all = Check(ctx, Device('A'), 1, kImageTypeNone);
  ASSERT_TRUE(all.r.ok()) << all.r.text;
  EXPECT_EQ(all.state, 1);
  EXPECT_EQ(all.count, 2);
  // The two formats counted are the ones at places 2 and 12 of the states.
  EXPECT_EQ(all.states[2], 1);
  EXPECT_EQ(all.states[12], 1);
  EXPECT_EQ(all.device.mediaVariant, 1);
  EXPECT_EQ(all.device.unusable, 0);
  EXPECT_FALSE(all.text.empty());
  EXPECT_LE(all.text.size(), 40u);

  // Without the driver only the PC formats are listed.
  MapImage('B', "floppy", 819200);
  MediaOutcome plain = Check(ctx, Device('B'), 1, kImageTypeNone);
  ASSERT_TRUE(plain.r.ok());
  // Finding no sampler format is an ordinary answer: the result is ok, and the device is marked
  // unusable instead.
  EXPECT_EQ(plain.state, 0);
  EXPECT_EQ(plain.count, 0);
  EXPECT_EQ(plain.device.unusable, 1);
}

TEST_F(Drives, BothAkaiFormatsMustBeListed) {
  MapImage('A', "floppy,driver", 819200);
  const DiskGeometry hd = Shape(MEDIA_TYPE_DRIVER_AKAI_HD, 80, 2, 10, 1024);
  const DiskGeometry dd = Shape(MEDIA_TYPE_DRIVER_AKAI_DD, 80, 2, 5, 1024);
  const DiskGeometry emax = Shape(MEDIA_TYPE_DRIVER_EMAX, 80, 2, 10, 512);
  // State says whether everything asked for was listed, count how many formats were found. With HD
  // twice and Emax in mode 1, Emax counts as 1, but the state stays 0 because Akai DD is missing.
  // DD and HD together count as one format, in either order.
  struct Row {
    std::vector<DiskGeometry> listed;
    int mode;
    ImageType imageType;
    int state, count;
  };
  // In the last row the type is right but there are 9 sectors per track where the Emax format has
  // 10, so it doesn't match.
  const Row rows[] = {
      {{hd}, 1, kImageTypeNone, 0, 0},
      {{hd, hd}, 0, kImageTypeAkaiFloppyDisk, 0, 0}, // one format twice is not both
      {{hd, hd, emax}, 1, kImageTypeNone, 0, 1},
      {{dd, hd}, 0, kImageTypeAkaiFloppyDisk, 1, 1},
      {{emax}, 0, kImageTypeEmaxFloppyDisk, 1, 1},
      // the geometry counts too
      {{Shape(MEDIA_TYPE_DRIVER_EMAX, 80, 2, 9, 512)}, 0, kImageTypeEmuIIIOsFloppyDisk, 0, 0},
  };
  for (const Row& row : rows) {
    // The listing of drive A is replaced for each row, so one mapped drive serves the whole table.
    plat::testing::SetDriveMediaTypes('A', row.listed);
    MediaOutcome o = Check(ctx, Device('A'), row.mode, row.imageType);
    ASSERT_TRUE(o.r.ok()) << o.r.text;
    EXPECT_EQ(o.state, row.state) << row.listed.size() << " " << row.imageType;
    EXPECT_EQ(o.count, row.count) << row.listed.size() << " " << row.imageType;
    EXPECT_EQ(o.device.unusable, row.state == 1 ? 0 : 1);
  }
}

TEST_F(Drives, MediaCheckWithoutFormatsOrWithoutDrive) {
  MapImage('A', "floppy,driver", 819200);
  // A WAV file needs no floppy format, so there is nothing to look for. The check passes at once,
  // and the query count of 0 shows that the drive wasn't asked.
  MediaOutcome none = Check(ctx, Device('A'), 0, kImageTypeWav);
  ASSERT_TRUE(none.r.ok());
  EXPECT_EQ(none.state, 1);
  EXPECT_EQ(none.count, 0);
  EXPECT_TRUE(none.text.empty());
  EXPECT_EQ(none.device.unusable, 0);
  EXPECT_EQ(plat::testing::CountMediaTypeQueries(), 0);

  MediaOutcome missing = Check(ctx, Device('E'), 1, kImageTypeNone);
  EXPECT_EQ(missing.r.code, 80);
  EXPECT_EQ(missing.r.severity, 'E');
  EXPECT_NE(missing.r.text.find("Drive E not found"), std::string::npos) << missing.r.text;
  EXPECT_EQ(missing.device.unusable, 1);
  EXPECT_EQ(missing.state, 0);

  // A failure on closing counts against the whole check, even on a drive that lists its formats:
  // the error is reported and the device is marked unusable.
  plat::testing::InjectCloseError('A', ERROR_GEN_FAILURE);
  MediaOutcome close = Check(ctx, Device('A'), 1, kImageTypeNone);
  EXPECT_EQ(close.r.code, 2074);
  EXPECT_EQ(close.device.unusable, 1);
}

TEST_F(Drives, KindTexts) {
  // Form 0 gives the long text and form 2 a six-letter one such as "RmvFlp"; lower turns the text
  // to small letters. The known value is what the call returns: a kind such as -2 still gets a
  // text but returns 0.
  struct Row {
    int kind, removable, form, lower;
    const char* text;
    int known;
  };
  const Row rows[] = {{1, 1, 0, 0, "Remov. Hard Disk", 1}, {9, 1, 0, 0, "Removable Disk", 1},
                      {2, 1, 2, 0, "RmvFlp", 1},           {-2, 1, 1, 0, "Unchkd", 0},
                      {6, 1, 0, 0, "Remov. Netw Disk", 1}, {2, 0, 1, 1, "floppy disk", 1},
                      {9, 1, 1, 1, "removable disk", 1},   {-2, 0, 0, 0, "Not detected", 0},
                      {7, 0, 2, 0, "RAMDsk", 1}};
  for (const Row& row : rows) {
    std::string text;
    EXPECT_EQ(DescribeDriveKind(ctx, row.kind, row.removable, row.form, row.lower, &text), row.known);
    EXPECT_EQ(text, row.text);
  }
  // Kind 1 is known, but with nowhere to put the text the answer is 0.
  EXPECT_EQ(DescribeDriveKind(ctx, 1, 0, 0, 0, nullptr), 0);
  std::string bus;
  EXPECT_EQ(DescribeBusType(ctx, 7, &bus), 1);
  EXPECT_EQ(bus, "USB");
  // A bus type without a name of its own still fills the text, so callers tell it apart by the
  // return value.
  EXPECT_EQ(DescribeBusType(ctx, -2, &bus), 0);
  EXPECT_EQ(bus, "Undetected");
  EXPECT_EQ(DescribeBusType(ctx, 16, &bus), 0);
  EXPECT_EQ(bus, "Unknown");
  const std::string raw = "  DISK01  MODEL7 ";
  std::string clean;
  // Spaces at both ends go, and a run of spaces inside becomes one.
  NormaliseSpaces(ctx, &raw, &clean);
  EXPECT_EQ(clean, "DISK01 MODEL7");
}

TEST_F(Drives, CurrentDriveLineAndMarkedDrives) {
  AddressScheme scheme;
  scheme.partitioned = kMarkerYes;
  scheme.partitionNumber = 2;
  scheme.partitionIndex = 1;
  scheme.profile.partitionType = 0;
  scheme.profile.entryCount = 7;
  // Entry index 1 belongs to partition number 2: numbers count from 1, entries from 0.
  scheme.profile.entries[1].enabled = kMarkerYes;
  scheme.profile.entries[1].scsiId = 2;
  scheme.profile.entries[1].sectorCount = 2048;
  std::string line;
  FormatCurrentDriveLine(ctx, 'e', scheme, &line);
  EXPECT_EQ(line, std::string(79, '-') + "\nCURRENT DRIVE = E[#2]");
  // A character that is not a drive letter gives the line for no drive.
  FormatCurrentDriveLine(ctx, '1', AddressScheme{}, &line);
  EXPECT_EQ(line, std::string(79, '-') + "\nCURRENT DRIVE = (NONE)");

  DriveInfoList list(3);
  for (int i = 0; i < 3; ++i) list[i].letter = static_cast<char>('A' + i);
  // A probeStatus of -1 marks a drive for removal. A and C are marked, so B moves to the front.
  list[0].probeStatus = -1;
  list[2].probeStatus = -1;
  int count = -1;
  ASSERT_TRUE(RemoveMarkedDrives(ctx, list, &count).ok());
  ASSERT_EQ(count, 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].letter, 'B');
  list[0].probeStatus = -1;
  ASSERT_TRUE(RemoveMarkedDrives(ctx, list, &count).ok());
  EXPECT_EQ(count, 0);
  // Removing the last drive leaves one node in the list although the count is 0, so the count
  // decides how many entries are valid.
  EXPECT_EQ(list.size(), 1u);
}

TEST_F(Drives, AccessModeTakesTheFullRangeOfCompatibleStates) {
  DriveInfo d;
  d.probeStatus = 3;
  d.removable = 1;
  d.diskInfoDone = 1;
  // States 100 to 104 are the compatible ones and give mode 2; 99 and 105, just outside the range,
  // give 1.
  const int states[] = {99, 100, 104, 105};
  const int expected[] = {1, 2, 2, 1};
  for (int i = 0; i < 4; ++i) {
    d.samplerDiskState = states[i];
    EXPECT_EQ(GetDiskAccessMode(ctx, d, 1), expected[i]) << states[i];
  }
  d.probeStatus = 2;
  EXPECT_EQ(GetDiskAccessMode(ctx, d, 0), 0);
  d.probeStatus = 1;
  d.removable = 0;
  d.diskStatus = 1;
  // Without a medium there is no access, even though diskStatus is 1. Putting the medium back is
  // enough to change the answer.
  d.mediaPresent = 0;
  EXPECT_EQ(GetDiskAccessMode(ctx, d, 1), 0);
  d.mediaPresent = 1;
  d.samplerDiskState = 0;
  EXPECT_EQ(GetDiskAccessMode(ctx, d, 1), 1);
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

using namespace plat;

class Probe : public Drives {
protected:
  // The probe must succeed here even for a letter with no drive; what was found is told by
  // probeStatus. The status output must agree with the record.
  DriveInfo Run(char letter, int checkFloppy, ResultRecord* result = nullptr) {
    DriveInfo d;
    std::int32_t status = -9;
    ResultRecord r = ProbeDrive(ctx, letter, checkFloppy, &d, &status);
    if (result != nullptr) *result = r;
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(status, d.probeStatus);
    return d;
  }
};

TEST_F(Probe, RefusesLettersOutsideTheRange) {
  DriveInfo d;
  // The letter is set beforehand to show that a refused call leaves the record alone. The range
  // holds capital letters, so 'a' is refused.
  d.letter = 'Q';
  std::int32_t status = 0;
  ResultRecord r = ProbeDrive(ctx, 'a', 1, &d, &status);
  EXPECT_EQ(r.code, 1667);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(d.letter, 'Q');
}

TEST_F(Probe, DrivesOfTheMap) {
  MapImage('A', "floppy,driver", 819200);
  MapImage('B', "floppy", 819200);
  MapImage('E', "disk,removable,vendor=  DISK01  MODEL7 ,product=CARD", 1 << 20);
  DriveMapping remote;
  std::vector<std::string> problems;
  ASSERT_TRUE(ParseDriveValue('N', "remote:" + drive_->hostRoot(), "/", remote, problems));
  plat::testing::MapDrive(remote);

  DriveInfo a = Run('A', 1);
  EXPECT_EQ(a.driveKind, 2);
  // A floppy check was asked for, so the state is 1 with the driver and 0 without it on B. E is
  // probed without the check and keeps -2.
  EXPECT_EQ(a.samplerMediaState, 1);
  EXPECT_EQ(a.location.device.mediaVariant, 1);
  EXPECT_EQ(a.mediaPresent, 1);
  EXPECT_EQ(a.removable, 1);
  EXPECT_EQ(a.probeStatus, 1);
  EXPECT_EQ(a.location.device.unusable, 0);

  DriveInfo b = Run('B', 1);
  EXPECT_EQ(b.driveKind, 2);
  EXPECT_EQ(b.samplerMediaState, 0);
  EXPECT_EQ(b.location.device.mediaVariant, 0);

  plat::testing::SetMediumPresent('B', false);
  EXPECT_EQ(Run('B', 0).mediaPresent, 0);

  DriveInfo e = Run('E', 0);
  EXPECT_EQ(e.driveKind, 9);
  EXPECT_EQ(e.busType, 7);
  EXPECT_EQ(e.kindText, "Removable Disk");
  EXPECT_EQ(e.kindShortText, "RmvDsk");
  EXPECT_EQ(e.vendorId, "DISK01 MODEL7");
  EXPECT_EQ(e.vendorState, 1);
  EXPECT_EQ(e.productId, "CARD");
  EXPECT_EQ(e.samplerMediaState, -2);

  DriveInfo n = Run('N', 0);
  EXPECT_EQ(n.probeStatus, 3);
  EXPECT_EQ(n.driveType, 4);
  EXPECT_EQ(n.driveKind, 6);
  EXPECT_EQ(n.removable, 0);

  DriveInfo t = Run('T', 0); // a folder drive
  EXPECT_EQ(t.probeStatus, 3);
  EXPECT_EQ(t.driveKind, 1);
  EXPECT_EQ(t.mediaPresent, 1);

  MapImage('D', "cdrom,dvd", 1 << 20);
  DriveInfo dvd = Run('D', 1);
  EXPECT_EQ(dvd.driveKind, 4);
  EXPECT_EQ(dvd.optical, 1);
  EXPECT_EQ(dvd.mediaPresent, 1);
  EXPECT_EQ(dvd.samplerMediaState, 1);
  MapImage('C', "cdrom", 1 << 20);
  EXPECT_EQ(Run('C', 0).driveKind, 3);

  // An unmapped letter gives status 2 and an unusable device, not an error.
  DriveInfo q = Run('Q', 0); // not mapped
  EXPECT_EQ(q.probeStatus, 2);
  EXPECT_EQ(q.location.device.unusable, 1);
}

TEST_F(Probe, UsbFloppyWithoutPermissionIsNotAskedForMediaTypes) {
  MapImage('A', "floppy,driver,usb", 819200);
  DriveInfo a = Run('A', 1);
  EXPECT_EQ(a.samplerMediaState, 2);
  EXPECT_EQ(plat::testing::CountMediaTypeQueries(), 0);
  // The preference is read at each probe, so the same drive is now asked, and exactly one query is
  // made.
  Prefs().AllowUsbFloppyDrives = 1;
  EXPECT_EQ(Run('A', 1).samplerMediaState, 1);
  EXPECT_EQ(plat::testing::CountMediaTypeQueries(), 1);
}

TEST_F(Probe, DeviceTextsAreReadOnlyWithinTheAnswer) {
  MapImage('E', "disk,removable,vendor=ACME", 1 << 20);
  // The offset lies far behind the end of the answer. The vendor text is given up with state 2,
  // while the probe itself still succeeds.
  plat::testing::SetVendorTextOffset('E', 5000);
  DriveInfo e = Run('E', 0);
  EXPECT_EQ(e.vendorState, 2);
  plat::testing::SetVendorTextOffset('E', 41); // inside "ACME": the text to the end of the answer
  e = Run('E', 0);
  EXPECT_EQ(e.vendorState, 1);
  EXPECT_EQ(e.vendorId, "CME");
}

TEST(DeviceAnswers, DescriptorTextsEndAtTheAnswer) {
  // A 40-byte descriptor header, then a vendor text without its terminator.
  std::vector<std::uint8_t> answer(44, 0);
  // Bytes 12 and 16 begin the 32-bit offsets of the vendor and product texts, low byte first; the
  // other bytes are zero, so one byte sets each. The answer is 44 bytes long, so offset 44 is the
  // first byte outside it.
  answer[12] = 40;
  answer[16] = 44; // the product text would start behind the answer
  std::copy_n("ABCD", 4, answer.begin() + 40);
  StorageDescriptor d = DecodeStorageDescriptor(answer);
  EXPECT_EQ(d.vendorId, "ABCD");
  EXPECT_EQ(d.vendorState, 1);
  EXPECT_EQ(d.productId, "");
  EXPECT_EQ(d.productState, 2);
  // An answer too short for its header gives no texts and reads nothing past it.
  d = DecodeStorageDescriptor(std::span<const std::uint8_t>(answer).first(14));
  EXPECT_EQ(d.vendorState, 2);
  EXPECT_EQ(d.productState, 2);
}

TEST_F(Probe, MissingVolumeQueryMakesADiskUnusable) {
  MapImage('E', "disk", 1 << 20);
  plat::testing::ResetModuleExports();
  // The drive is mapped as before, but with the exports reset the volume query can't be found, and
  // the probe reports status 2.
  EXPECT_EQ(Run('E', 0).probeStatus, 2);
}

} // namespace
} // namespace qorv
