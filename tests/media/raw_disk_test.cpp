/*
 * Measures simulated raw drives through AccessRawDisk and opens files and drives through
 * OpenLocationWithMessages. Image files on a temporary drive are mapped to letters, so the code
 * under test reaches them through ordinary device paths and handles. A size is first taken from
 * the device or file and then narrowed by the partition number or profile in the address scheme.
 * The fixture sets up hooks, preferences and the drive for each test, and fails the test if a
 * handle is still open at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/process_state.h"
#include "catalogue/image_types.h"
#include "support/drive_images.h"
#include "media/open_location.h"
#include "media/raw_disk.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/raw_device.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "prefs/preference_table_checks.h"

namespace qorv {
namespace {

using namespace plat;

// The drive is created last in SetUp, after the process state has been reset and the device hooks
// installed. The reset in TearDown also clears the way for the next test when one has replaced the
// device hook.
class RawDisk : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    InstallRawDeviceHooks();
    ResetPartitionPreferenceState(ctx);
    drive_ = std::make_unique<plat::testing::TempDrive>('T');
  }
  void TearDown() override {
    // The drive goes first, so that anything it holds open itself is not taken for a leak in the
    // count that follows.
    drive_.reset();
    EXPECT_EQ(CountOpenHandles(), 0u);
    ResetProcessStateForTest();
    ResetPartitionPreferenceState(ctx);
  }
  void MapImage(char letter, const std::string& kindAndOptions, std::uint64_t size) {
    qorv::testing::MapImageDrive(*drive_, letter, kindAndOptions, size);
  }
  // The results of one AccessRawDisk call. State 0 means the size came from the plain geometry, 1
  // that it is an exact size, and 2 that the call failed. The -1 values make an output that was
  // not written visible.
  struct Measured {
    ResultRecord result;
    std::uint64_t size = 0;
    std::uint32_t size32 = 0, bps = 0;
    std::int32_t tooLarge = -1, state = -1;
    DiskGeometry geometry;
  };
  // Opens the bare drive path for reading, measures it and closes it again. A failed open is
  // passed on as it is, so tests can look at the resulting error. Without a medium from the caller
  // an initialised one is used, which is not partitioned and so leaves the full size.
  Measured Measure(char letter, int queryLength, MediumHandle* medium = nullptr) {
    MediumHandle own;
    InitMediumHandle(ctx, &own);
    if (medium == nullptr) medium = &own;
    Measured m;
    const HANDLE h = CreateFileA(std::string("\\\\.\\") + letter + ":", GENERIC_READ, 1, nullptr,
                                 OPEN_EXISTING, 0, 0);
    m.result = AccessRawDisk(ctx, h, medium, letter, queryLength, 0,
                             {.size32 = &m.size32,
                              .tooLarge = &m.tooLarge,
                              .bytesPerSector = &m.bps,
                              .geometry = &m.geometry,
                              .state = &m.state,
                              .size = &m.size});
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return m;
  }
  CallContext ctx;
  std::unique_ptr<plat::testing::TempDrive> drive_;
};

TEST_F(RawDisk, PlainGeometryUsesTheExactProduct) {
  // The size must be the plain product of the geometry: 80 * 2 * 9 * 512 is 737280, although the
  // mapped image is 819200 bytes long, and 80 * 11 * 512 is 450560.
  struct Row {
    const char* mapping;
    std::uint64_t image;
    std::uint64_t expected;
  };
  // Rounding odd counts up would give 819200 and 983040 here.
  const Row rows[] = {{"floppy,noex,format=dd", 819200, 737280},
                      {"floppy,noex,format=mirage", 450560, 450560},
                      {"floppy,noex", 819200, 819200}};
  for (const Row& row : rows) {
    MapImage('A', row.mapping, row.image);
    const Measured m = Measure('A', 0);
    ASSERT_TRUE(m.result.ok()) << m.result.text;
    EXPECT_EQ(m.state, 0) << row.mapping;
    EXPECT_EQ(m.size, row.expected) << row.mapping;
    EXPECT_EQ(m.bps, 512u);
  }
}

TEST_F(RawDisk, ExtendedGeometryAndLength) {
  // 3000000 is not a multiple of 512, so no product of whole sectors could give this size.
  MapImage('E', "disk,removable", 3000000);
  Measured m = Measure('E', 0);
  ASSERT_TRUE(m.result.ok());
  EXPECT_EQ(m.state, 1);
  EXPECT_EQ(m.size, 3000000u); // the disk size, not cylinders x heads x sectors
  MapImage('F', "disk,noex", 1 << 20);
  m = Measure('F', 1);
  EXPECT_EQ(m.state, 1); // the length query wins
  EXPECT_EQ(m.size, 1u << 20);
}

TEST_F(RawDisk, ThirtyTwoBitLimit) {
  // One sector more than 32 bits can express. Cutting the value off would leave a believable 512,
  // so size32 is set to 0 and tooLarge tells why.
  MapImage('E', "disk", 0x100000000ull + 512);
  Measured m = Measure('E', 1);
  EXPECT_EQ(m.tooLarge, 1);
  EXPECT_EQ(m.size32, 0u);
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  std::uint64_t size = 0xFFFFFFFFull;
  std::uint32_t size32 = 0;
  std::int32_t tooLarge = -1, state = -1;
  // With the last number at 1 the size is an input, so no open handle is needed. 0xFFFFFFFF is the
  // largest value that still fits; one more sets tooLarge.
  ASSERT_TRUE(AccessRawDisk(ctx, INVALID_HANDLE_VALUE, &medium, 'E', 0, 1,
                            {.size32 = &size32, .tooLarge = &tooLarge, .state = &state, .size = &size})
                  .ok());
  EXPECT_EQ(tooLarge, 0);
  EXPECT_EQ(size32, 0xFFFFFFFFu);
  EXPECT_EQ(state, 1);
  size = 0x100000000ull;
  AccessRawDisk(ctx, INVALID_HANDLE_VALUE, &medium, 'E', 0, 1,
                {.size32 = &size32, .tooLarge = &tooLarge, .size = &size});
  EXPECT_EQ(tooLarge, 1);
  EXPECT_EQ(size32, 0u);
}

TEST_F(RawDisk, FailuresAndMissingInputs) {
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  std::int32_t state = -1;
  std::uint64_t size = 7;
  // The drive letter is given in lower case and appears as E in the message. The old size of 7
  // must not survive the failure.
  ResultRecord r = AccessRawDisk(ctx, INVALID_HANDLE_VALUE, &medium, 'e', 0, 0, {.state = &state, .size = &size});
  EXPECT_EQ(r.code, 87);
  EXPECT_EQ(r.text.rfind("The disk in drive E can not be accessed. Reasoncode is 2.", 0), 0u) << r.text;
  EXPECT_EQ(state, 2);
  EXPECT_EQ(size, 0u);
  // The two argument errors have codes of their own: 2060 for a missing medium record, and 2232
  // when a given size is announced but no size pointer is passed.
  r = AccessRawDisk(ctx, 5, nullptr, 'E', 0, 0, {});
  EXPECT_EQ(r.code, 2060);
  EXPECT_EQ(r.severity, 'F');
  r = AccessRawDisk(ctx, 5, &medium, 'E', 0, 1, {});
  EXPECT_EQ(r.code, 2232);
  MapImage('A', "floppy,noex", 819200);
  // Here the drive opens but has no medium, so the failure comes from the capacity query. That
  // gives code 88 with Windows error 21, not ready, instead of 87 for a drive that could not be
  // opened.
  plat::testing::SetMediumPresent('A', false);
  const Measured m = Measure('A', 0);
  EXPECT_EQ(m.result.code, 88);
  EXPECT_EQ(m.result.text,
            "The disk in drive A can not be accessed to check its capacity. Error is 21-0.");
  EXPECT_EQ(m.state, 2);
}

// Two enabled devices of 1 MiB with an unused 1 MiB between them. The gap makes the span of 3 MiB
// differ from the 2 MiB the devices add up to, so a test can tell which of them was used. The
// addresses are computed at the end, because validation compares them with the sectors.
PartitionProfile TwoDeviceProfile(CallContext& ctx) {
  PartitionProfile p;
  InitPartitionProfile(ctx, 1, 0, &p);
  p.entries[0].enabled = kMarkerYes;
  p.entries[0].sectorCount = 2048; // bytes 0 .. 1 MiB
  p.entries[1].enabled = kMarkerYes;
  p.entries[1].startSector = 4096; // 2 MiB .. 3 MiB
  p.entries[1].sectorCount = 2048;
  ComputeProfileAddresses(ctx, &p);
  return p;
}

TEST_F(RawDisk, PartitionsNarrowTheSize) {
  MapImage('E', "disk", 5u << 20);
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = kImageTypeEmaxIHardDisk;
  medium.addressScheme.partitioned = kMarkerYes;
  medium.addressScheme.profile = TwoDeviceProfile(ctx);
  medium.addressScheme.partitionNumber = 2;
  // The index has to be the number less 1 for the scheme to be consistent.
  medium.addressScheme.partitionIndex = 1;
  EXPECT_EQ(Measure('E', 1, &medium).size, 1u << 20);
  medium.addressScheme.partitionNumber = -1;
  EXPECT_EQ(Measure('E', 1, &medium).size, 3u << 20); // the span of the profile
  MapImage('E', "disk", 1u << 20);
  medium.addressScheme.partitionNumber = 2;
  EXPECT_EQ(Measure('E', 1, &medium).size, 0u); // the partition starts beyond the end
  medium.addressScheme.partitionNumber = -1;
  // Type 0 calls for seven entries. The device is measured before the profile is looked at, so its
  // size is still delivered along with the error.
  medium.addressScheme.profile.entryCount = 3; // an invalid profile
  const Measured m = Measure('E', 1, &medium);
  EXPECT_EQ(m.result.code, 2288);
  EXPECT_EQ(m.result.text,
            "The partitioning parameters for the disk in drive E are invalid. Reasoncode is 2");
  EXPECT_EQ(m.state, 2);
  EXPECT_EQ(m.size, 1u << 20); // the device's size is kept
}

// Exactly one letter, in either case, followed by a colon is accepted. A trailing backslash would
// name the root directory of the volume and not the device.
TEST_F(RawDisk, ValidDevicePaths) {
  EXPECT_EQ(IsValidRawDevicePath("\\\\.\\A:"), 1);
  EXPECT_EQ(IsValidRawDevicePath("\\\\.\\e:"), 1);
  EXPECT_EQ(IsValidRawDevicePath("\\\\.\\A:\\"), 0);
  EXPECT_EQ(IsValidRawDevicePath("\\\\.\\1:"), 0);
  EXPECT_EQ(IsValidRawDevicePath("C:\\x.img"), 0);
  EXPECT_EQ(IsValidRawDevicePath("\\\\.\\PhysicalDrive0"), 0);
}

// ---- opening a location with messages -----------------------------------------------

TEST_F(RawDisk, OpenMessagesForFiles) {
  LocationRecord loc;
  InitLocation(ctx, &loc);
  loc.imageType = kImageTypeEmaxIFloppyImage;
  loc.fullPath = drive_->Win("bank.img");
  loc.name = "bank.img";
  std::uint64_t size = 9;
  std::int32_t problem = -1;
  ResultRecord r =
      OpenLocationWithMessages(ctx, 0, 0, nullptr, loc, &size, nullptr, nullptr, &problem);
  // Reason 2 is the Windows code for a missing file. The preset size of 9 has to be cleared as
  // well.
  EXPECT_EQ(r.code, 2208);
  EXPECT_EQ(r.text, "Problem opening file " + loc.fullPath + ". Reasoncode is 2.");
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(problem, 1);
  ASSERT_TRUE(drive_->WriteHostFile("bank.img", std::string(1000, 'b')));
  // Share mode 0 shuts out any second open, which leads to Windows error 32 and the extra sentence
  // in the message. The handle must be closed before the next call, which expects to succeed.
  const HANDLE held = CreateFileA(loc.fullPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, 0);
  r = OpenLocationWithMessages(ctx, 0, 0, nullptr, loc, &size, nullptr, nullptr, &problem);
  EXPECT_EQ(r.text, "Problem opening file " + loc.fullPath +
                        ". The file is probably in use by another program. Reasoncode is 32.");
  CloseHandle(held);
  std::uint32_t sector = 0;
  r = OpenLocationWithMessages(ctx, 0, 0, nullptr, loc, &size, &sector, nullptr, &problem);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(size, 1000u);
  // A file has no sectors of its own; 512 is reported even though its 1000 bytes are not a
  // multiple of that.
  EXPECT_EQ(sector, 512u);
  EXPECT_EQ(problem, 0);
}

TEST_F(RawDisk, OpenMeasuresRawDisksAndPartitionedCards) {
  MapImage('E', "disk,removable", 5u << 20);
  LocationRecord loc;
  InitLocation(ctx, &loc);
  loc.imageType = kImageTypeEmaxIHardDisk;
  // For this image type the location is opened through the device path, so fullPath stays unset.
  loc.device.path = "\\\\.\\E:";
  std::uint64_t size = 0;
  std::uint32_t sector = 0;
  DiskGeometry g;
  ASSERT_TRUE(OpenLocationWithMessages(ctx, 0, 0, nullptr, loc, &size, &sector, &g, nullptr).ok());
  EXPECT_EQ(size, 5u << 20);
  EXPECT_EQ(g.BytesPerSector, 512u);
  loc.addressScheme.partitioned = kMarkerYes;
  loc.addressScheme.profile = TwoDeviceProfile(ctx);
  // Number -1 selects the whole profile, which narrows the 5 MiB disk to the end of the second
  // device.
  loc.addressScheme.partitionNumber = -1;
  ASSERT_TRUE(OpenLocationWithMessages(ctx, 0, 0, nullptr, loc, &size, nullptr, nullptr, nullptr).ok());
  EXPECT_EQ(size, 3u << 20);
  loc.device.path = "\\\\.\\E:\\"; // only the bare drive form is opened raw
  const ResultRecord r =
      OpenLocationWithMessages(ctx, 0, 0, nullptr, loc, &size, nullptr, nullptr, nullptr);
  EXPECT_EQ(r.code, 2208);
  // Size only: the profile's span, nothing opened.
  loc.device.path = "\\\\.\\Q:";
  // The first argument asks for the size alone. Drive Q is not mapped, so an attempt to open it
  // would fail.
  ASSERT_TRUE(OpenLocationWithMessages(ctx, 1, 0, nullptr, loc, &size, nullptr, nullptr, nullptr).ok());
  EXPECT_EQ(size, 3u << 20);
}

TEST_F(RawDisk, PartitionedCardImageFileSizes) {
  LocationRecord loc;
  InitLocation(ctx, &loc);
  loc.imageType = kImageTypeEmaxIHardDiskImage;
  loc.fullPath = drive_->Win("card.img");
  loc.addressScheme.partitioned = kMarkerYes;
  loc.addressScheme.profile = TwoDeviceProfile(ctx);
  loc.addressScheme.partitionNumber = -1;
  ASSERT_TRUE(drive_->WriteHostFile("card.img", ""));
  // The result is the smaller of the file's length and the profile's span of 3 MiB, so lengths of
  // 4 MiB and 2 MiB cover both sides.
  std::filesystem::resize_file(drive_->Host("card.img"), 4u << 20);
  std::uint64_t size = 0;
  ASSERT_TRUE(OpenLocationWithMessages(ctx, 0, 0, nullptr, loc, &size, nullptr, nullptr, nullptr).ok());
  EXPECT_EQ(size, 3u << 20); // longer than the profile: its span
  std::filesystem::resize_file(drive_->Host("card.img"), 2u << 20);
  ASSERT_TRUE(OpenLocationWithMessages(ctx, 0, 0, nullptr, loc, &size, nullptr, nullptr, nullptr).ok());
  EXPECT_EQ(size, 2u << 20); // shorter: its own size
  loc.addressScheme.profile.entries[1].sectorSize = 10000;
  const ResultRecord r =
      OpenLocationWithMessages(ctx, 0, 0, nullptr, loc, &size, nullptr, nullptr, nullptr);
  EXPECT_EQ(r.code, 2203);
  // The file itself is fine and has a length, but an invalid profile gives 0, unlike the raw disk
  // above, which keeps the device's size.
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(CountOpenHandles(), 0u); // closed after the refusal
}

// A device whose close fails, to see the joined message.
class BrokenDevice : public DeviceHandleObject {
public:
  // All operations fail with the same code 31, so measuring the device fails first and closing it
  // fails afterwards.
  BOOL Read(void*, DWORD, DWORD*) override { return FailWith(ERROR_GEN_FAILURE); }
  BOOL Write(const void*, DWORD, DWORD*) override { return FailWith(ERROR_GEN_FAILURE); }
  BOOL Seek(LONGLONG, DWORD, LONGLONG*) override { return FailWith(ERROR_GEN_FAILURE); }
  BOOL GetSize(LONGLONG*) override { return FailWith(ERROR_GEN_FAILURE); }
  // The result is a plain bool, so the error has to be set separately; it becomes the reason in
  // the closing message.
  bool Close() override {
    SetLastError(ERROR_GEN_FAILURE);
    return false;
  }
};

TEST_F(RawDisk, CloseFailureIsJoined) {
  // Replaces the fixture's device hook, so any device path opens a broken device, which the handle
  // table then owns. TearDown still expects no open handles, so a handle must be given up even
  // when its close fails.
  SetDeviceOpenHook([](const DeviceOpenRequest&) { return RegisterHandle(std::make_unique<BrokenDevice>()); });
  LocationRecord loc;
  InitLocation(ctx, &loc);
  loc.imageType = kImageTypeEmaxFloppyDisk;
  loc.device.path = "\\\\.\\A:";
  std::int32_t problem = 0;
  const ResultRecord r =
      OpenLocationWithMessages(ctx, 0, 0, nullptr, loc, nullptr, nullptr, nullptr, &problem);
  // The first failure keeps its code, 88 from the capacity query. The failed close is added to the
  // text, with its own code 2209 in brackets.
  EXPECT_EQ(r.code, 88);
  EXPECT_NE(r.text.find(", Problem closing disk in drive A. Reasoncode is 31. (additional errorcode 2209)"),
            std::string::npos)
      << r.text;
  EXPECT_EQ(problem, 1);
}

} // namespace
} // namespace qorv
