/*
 * Checks raw access to a drive by its device name, from opening through transfers, control codes
 * and locks to closing. A test puts a patterned image file into a temporary host folder, maps it
 * to a drive letter as a floppy or a disk, and then drives it through the Win32-style calls.
 * Refusals are judged by the pair of a failed result and the code GetLastError gives right after
 * it, so no other platform call may come between the two. Drive maps, configuration and open
 * handles are shared by the whole process, which is why the fixture resets state around each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/process_state.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/raw_device.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "platform/volumes.h"

namespace qorv::plat {
namespace {

// The injected code has to come back unchanged, so it is one that no other check in these tests
// expects.
constexpr DWORD kCrcError = 23;

class RawDevice : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    InstallRawDeviceHooks();
  }
  void TearDown() override {
    // Counted before the reset, while a forgotten handle can still be seen. A test that stops
    // early at a failed ASSERT skips its CloseHandle, so a failure here may only follow from the
    // first one.
    EXPECT_EQ(CountOpenHandles(), 0u);
    ResetProcessStateForTest();
  }
  // Maps `letter` onto an image of `size` bytes (byte i holds i % 251).
  void MapImage(char letter, DriveKind kind, std::size_t size, const std::string& options = {}) {
    std::string data(size, '\0');
    // 251 does not divide the sector size, so neighbouring sectors start with different bytes:
    // sector 0 with 0, sector 1 with 512 % 251 = 10, sector 2 with 20. A read from the wrong
    // sector shows up in its first byte.
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i % 251);
    const std::string name = std::string(1, letter) + ".img";
    // A failed ASSERT in this helper returns from the helper only; the calling test goes on
    // without the mapping.
    ASSERT_TRUE(host_.WriteHostFile(name, data));
    DriveMapping m;
    std::vector<std::string> problems;
    // The mapping is built from text, so `options` must bring its own leading comma: ",ro" on a
    // floppy gives "floppy:", the host path of the image, then ",ro".
    ASSERT_TRUE(ParseDriveValue(letter,
                                std::string(kind == DriveKind::Floppy ? "floppy:" : "disk:") +
                                    host_.Host(name) + options,
                                "/", m, problems));
    testing::MapDrive(m);
  }
  // For 'A' the name is \\.\A: without a closing backslash, which means the device and not its
  // root folder. The caller owns the handle and must close it.
  HANDLE Open(char letter, DWORD access, DWORD share = FILE_SHARE_READ) {
    return CreateFileA(std::string("\\\\.\\") + letter + ":", access, share, nullptr,
                       OPEN_EXISTING, 0, 0);
  }
  testing::TempDrive host_{'T'};
};

TEST_F(RawDevice, WholeAlignedSectorsOnly) {
  MapImage('A', DriveKind::Floppy, 819200);
  const HANDLE h = Open('A', GENERIC_READ);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::vector<char> buf(1024);
  DWORD got = 0;
  EXPECT_FALSE(ReadFile(h, buf.data(), 100, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The seek to an unaligned position succeeds; it is the transfer from there that is refused,
  // although its length is a whole sector.
  ASSERT_EQ(SetFilePointer(h, 10, nullptr, FILE_BEGIN), 10u);
  EXPECT_FALSE(ReadFile(h, buf.data(), 512, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ASSERT_EQ(SetFilePointer(h, 512, nullptr, FILE_BEGIN), 512u);
  ASSERT_TRUE(ReadFile(h, buf.data(), 512, &got, nullptr));
  EXPECT_EQ(got, 512u);
  EXPECT_EQ(static_cast<unsigned char>(buf[0]), 512 % 251);
  CloseHandle(h);
}

TEST_F(RawDevice, TransfersPastTheEndFailWith27AndMediaNeverGrow) {
  MapImage('E', DriveKind::Disk, 8192, ",removable");
  const HANDLE h = Open('E', GENERIC_READ | GENERIC_WRITE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  LargeInteger size;
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 8192);
  std::vector<char> buf(1024, 'x');
  DWORD n = 0;
  LargeInteger to;
  // 7680, the start of the last of 16 sectors.
  to.QuadPart = 8192 - 512;
  ASSERT_TRUE(SetFilePointerEx(h, to, nullptr, FILE_BEGIN));
  EXPECT_TRUE(ReadFile(h, buf.data(), 512, &n, nullptr)); // the last sector itself
  EXPECT_FALSE(ReadFile(h, buf.data(), 512, &n, nullptr)); // at the end
  EXPECT_EQ(GetLastError(), ERROR_SECTOR_NOT_FOUND);
  // The good read moved the position to 8192, so it must be set back for the next request to cross
  // the end.
  ASSERT_TRUE(SetFilePointerEx(h, to, nullptr, FILE_BEGIN));
  EXPECT_FALSE(ReadFile(h, buf.data(), 1024, &n, nullptr)); // crossing the end
  EXPECT_EQ(GetLastError(), ERROR_SECTOR_NOT_FOUND);
  // The sector that did fit is not delivered as a short read.
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(WriteFile(h, buf.data(), 1024, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SECTOR_NOT_FOUND);
  // Fits only if the position is still 7680, so this also shows that the two refused transfers did
  // not move it.
  EXPECT_TRUE(WriteFile(h, buf.data(), 512, &n, nullptr));
  CloseHandle(h);
  EXPECT_EQ(host_.ReadHostFile("E.img").size(), 8192u);
}

TEST_F(RawDevice, NoMediumGives21) {
  MapImage('A', DriveKind::Floppy, 819200);
  testing::SetMediumPresent('A', false);
  const HANDLE h = Open('A', GENERIC_READ);
  ASSERT_NE(h, INVALID_HANDLE_VALUE); // a drive opens without a medium
  char buf[512];
  DWORD n = 0;
  EXPECT_FALSE(ReadFile(h, buf, 512, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
  std::array<unsigned char, 24> g{};
  EXPECT_FALSE(DeviceIoControl(h, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, g.data(), 24, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
  EXPECT_FALSE(DeviceIoControl(h, IOCTL_STORAGE_CHECK_VERIFY2, nullptr, 0, nullptr, 0, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
  EXPECT_FALSE(GetVolumeInformationA("A:\\", nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
  testing::SetMediumPresent('A', true);
  // The handle opened without a medium works once one is present; no reopening is needed.
  EXPECT_TRUE(ReadFile(h, buf, 512, &n, nullptr));
  // Still a failure, but for another reason: the medium is there and its byte pattern is no known
  // file system.
  EXPECT_FALSE(GetVolumeInformationA("A:\\", nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_UNRECOGNIZED_VOLUME);
  CloseHandle(h);
}

TEST_F(RawDevice, WriteProtectedGives19) {
  MapImage('A', DriveKind::Floppy, 819200, ",ro");
  const HANDLE h = Open('A', GENERIC_READ | GENERIC_WRITE);
  // Write access is granted at the open; the protection shows only when something is written or
  // asked about.
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[512] = {};
  DWORD n = 0;
  EXPECT_FALSE(WriteFile(h, buf, 512, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
  EXPECT_FALSE(DeviceIoControl(h, IOCTL_DISK_IS_WRITABLE, nullptr, 0, nullptr, 0, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
  CloseHandle(h);
}

TEST_F(RawDevice, GeometryQueries) {
  MapImage('A', DriveKind::Floppy, 819200, ",driver");
  MapImage('B', DriveKind::Floppy, 819200, ",noex");
  MapImage('E', DriveKind::Disk, 1 << 20);
  std::array<unsigned char, 480> out{};
  DWORD n = 0;
  HANDLE h = Open('A', GENERIC_READ);
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, out.data(), 24, &n, nullptr));
  EXPECT_EQ(n, 24u);
  DiskGeometry g = DecodeDiskGeometry(out.data());
  // 80 * 2 * 10 * 512 is 819200, the size of the image.
  EXPECT_EQ(g.Cylinders, 80);
  EXPECT_EQ(g.TracksPerCylinder, 2u);
  EXPECT_EQ(g.SectorsPerTrack, 10u);
  EXPECT_EQ(g.BytesPerSector, 512u);
  EXPECT_EQ(g.MediaType, MEDIA_TYPE_DRIVER_EMAX);
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_DISK_GET_DRIVE_GEOMETRY_EX, nullptr, 0, out.data(), 40, &n, nullptr));
  EXPECT_EQ(n, 40u);
  // The disk size follows the 24-byte geometry, low byte first: 819200 is 0x0C8000, so the bytes
  // are 00, 80 and 0C.
  EXPECT_EQ(out[24] | (out[25] << 8) | (out[26] << 16), 819200);
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_STORAGE_GET_MEDIA_TYPES, nullptr, 0, out.data(), 480, &n, nullptr));
  EXPECT_EQ(n, 6u * 24u); // two PC formats and the driver's four
  EXPECT_EQ(DecodeDiskGeometry(out.data() + 3 * 24).MediaType, MEDIA_TYPE_DRIVER_AKAI_HD);
  EXPECT_FALSE(DeviceIoControl(h, 0x12345678, nullptr, 0, nullptr, 0, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  CloseHandle(h);

  h = Open('B', GENERIC_READ);
  // The "noex" option refuses the extended query, and the media list below shrinks to the two PC
  // formats.
  EXPECT_FALSE(DeviceIoControl(h, IOCTL_DISK_GET_DRIVE_GEOMETRY_EX, nullptr, 0, out.data(), 40, &n, nullptr));
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_STORAGE_GET_MEDIA_TYPES, nullptr, 0, out.data(), 480, &n, nullptr));
  EXPECT_EQ(n, 2u * 24u);
  CloseHandle(h);

  h = Open('E', GENERIC_READ);
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, out.data(), 8, &n, nullptr));
  EXPECT_EQ(n, 8u);
  EXPECT_EQ(out[0] | (out[1] << 8) | (out[2] << 16), 1 << 20);
  // The length takes 8 bytes; a smaller buffer is refused rather than filled in part.
  EXPECT_FALSE(DeviceIoControl(h, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, out.data(), 4, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_TRUE(DeviceIoControl(h, IOCTL_DISK_IS_WRITABLE, nullptr, 0, nullptr, 0, &n, nullptr));
  // All zeros ask for property 0 with the standard query type, the device descriptor, whose byte
  // 10 is the removable-media flag.
  const unsigned char query[12] = {};
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, query, 12, out.data(), 480, &n, nullptr));
  EXPECT_EQ(out[10], 0); // a fixed disk
  CloseHandle(h);
}

TEST_F(RawDevice, DiskAnswersWithTheGeometryOfItsDriveMap) {
  // The extra cylinder behind the stated geometry does not change the answer.
  MapImage('E', DriveKind::Disk, 612 * 4 * 18 * 512 + 4 * 18 * 512, ",geometry=612x4x18");
  // Without a stated geometry the answer is 255 heads and 63 sectors. One such cylinder is 8225280
  // bytes, more than this 1 MiB image, so the whole cylinders come to 0.
  MapImage('F', DriveKind::Disk, 1 << 20);
  std::array<unsigned char, 40> out{};
  DWORD n = 0;
  for (const char letter : {'E', 'F'}) {
    const HANDLE h = Open(letter, GENERIC_READ);
    ASSERT_TRUE(DeviceIoControl(h, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, out.data(), 24, &n, nullptr));
    const DiskGeometry g = DecodeDiskGeometry(out.data());
    EXPECT_EQ(g.Cylinders, letter == 'E' ? 612 : 0) << letter;
    EXPECT_EQ(g.TracksPerCylinder, letter == 'E' ? 4u : 255u) << letter;
    EXPECT_EQ(g.SectorsPerTrack, letter == 'E' ? 18u : 63u) << letter;
    EXPECT_EQ(g.BytesPerSector, 512u);
    CloseHandle(h);
  }
}

TEST_F(RawDevice, LockNeedsWriteAccessAndNoOtherDataHandle) {
  MapImage('E', DriveKind::Disk, 8192);
  // Both handles must share reading and writing, or the second open would fail before any lock is
  // tried.
  const HANDLE reader = Open('E', GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  const HANDLE writer = Open('E', GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_FALSE(DeviceIoControl(reader, FSCTL_LOCK_VOLUME, nullptr, 0, nullptr, 0, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Same code as for the reader, other cause: this handle may write, but the reader is still open.
  // Closing the reader is what lets the lock through.
  EXPECT_FALSE(DeviceIoControl(writer, FSCTL_LOCK_VOLUME, nullptr, 0, nullptr, 0, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(reader);
  ASSERT_TRUE(DeviceIoControl(writer, FSCTL_LOCK_VOLUME, nullptr, 0, nullptr, 0, &n, nullptr));
  EXPECT_TRUE(DeviceIoControl(writer, FSCTL_DISMOUNT_VOLUME, nullptr, 0, nullptr, 0, &n, nullptr));
  // The dismount did not end the lock, and the refusal is access denied, not a sharing violation.
  EXPECT_EQ(Open('E', GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  const HANDLE query = Open('E', 0, FILE_SHARE_READ | FILE_SHARE_WRITE); // no data access
  EXPECT_NE(query, INVALID_HANDLE_VALUE);
  CloseHandle(query);
  ASSERT_TRUE(DeviceIoControl(writer, FSCTL_UNLOCK_VOLUME, nullptr, 0, nullptr, 0, &n, nullptr));
  // Nothing is locked any more, so a second unlock fails.
  EXPECT_FALSE(DeviceIoControl(writer, FSCTL_UNLOCK_VOLUME, nullptr, 0, nullptr, 0, &n, nullptr));
  ASSERT_TRUE(DeviceIoControl(writer, FSCTL_LOCK_VOLUME, nullptr, 0, nullptr, 0, &n, nullptr));
  CloseHandle(writer); // closing unlocks
  const HANDLE again = Open('E', GENERIC_READ);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

TEST_F(RawDevice, SharingAndTheSystemDrive) {
  MapImage('E', DriveKind::Disk, 8192);
  const HANDLE first = Open('E', GENERIC_READ, 0);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  // The first handle shares nothing, so even a second reader is kept out.
  EXPECT_EQ(Open('E', GENERIC_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(first);
  // The Windows folder's drive is the system drive: never written raw.
  Configuration cfg = GetConfiguration();
  cfg.windowsFolder = "E:\\";
  testing::SetConfiguration(cfg);
  EXPECT_EQ(Open('E', GENERIC_READ | GENERIC_WRITE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  const HANDLE read = Open('E', GENERIC_READ);
  EXPECT_NE(read, INVALID_HANDLE_VALUE);
  CloseHandle(read);
}

TEST_F(RawDevice, OtherFormsKeepTheirDefault) {
  // No image is mapped in this test, and the two letters are refused with different codes.
  EXPECT_EQ(Open('Q', GENERIC_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Open('Z', GENERIC_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(RawDevice, InjectedReadFault) {
  MapImage('A', DriveKind::Floppy, 819200);
  testing::InjectReadError('A', 1024, kCrcError);
  const HANDLE h = Open('A', GENERIC_READ);
  std::vector<char> buf(2048);
  DWORD n = 0;
  EXPECT_FALSE(ReadFile(h, buf.data(), 2048, &n, nullptr));
  EXPECT_EQ(GetLastError(), kCrcError);
  // From position 0 this covers bytes 0 to 1023 and stops just short of the fault at 1024, which
  // the 2048-byte read ran into.
  EXPECT_TRUE(ReadFile(h, buf.data(), 1024, &n, nullptr));
  CloseHandle(h);
}

} // namespace
} // namespace qorv::plat
