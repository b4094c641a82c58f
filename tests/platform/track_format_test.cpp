#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "app/process_state.h"
#include "base/endian.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/raw_device.h"
#include "platform/testing/faults.h"
#include "platform/testing/temp_drive.h"

namespace qorv::plat {
namespace {

constexpr DWORD kCrc = 23;

class TrackFormat : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    InstallRawDeviceHooks();
    testing::MapFolderDrive('T', host_.hostRoot());
  }
  void TearDown() override {
    EXPECT_EQ(CountOpenHandles(), 0u);
    ResetProcessStateForTest();
  }
  void MapImage(char letter, DriveKind kind, std::size_t size, const std::string& options = {}) {
    ASSERT_TRUE(host_.WriteHostFile(std::string(1, letter) + ".img", std::string(size, 'x')));
    DriveMapping m;
    std::vector<std::string> problems;
    ASSERT_TRUE(ParseDriveValue(letter,
                                std::string(kind == DriveKind::Floppy ? "floppy:" : "disk:") +
                                    host_.Host(std::string(1, letter) + ".img") + options,
                                "/", m, problems));
    testing::MapDrive(m);
  }
  HANDLE Open(char letter, DWORD access) {
    return CreateFileA(std::string("\\\\.\\") + letter + ":", access, 0, nullptr, OPEN_EXISTING, 0, 0);
  }
  static std::vector<unsigned char> Request(DWORD media, DWORD cyl, DWORD head, int sectors) {
    std::vector<unsigned char> r(sectors < 0 ? 20 : 26 + 2 * sectors, 0);
    PutLe32(r.data(), media);
    PutLe32(r.data() + 4, cyl);
    PutLe32(r.data() + 8, cyl);
    PutLe32(r.data() + 12, head);
    PutLe32(r.data() + 16, head);
    if (sectors >= 0) {
      PutLe16(r.data() + 20, 50);
      PutLe16(r.data() + 22, static_cast<std::uint16_t>(sectors));
      for (int i = 0; i < sectors; ++i) PutLe16(r.data() + 24 + 2 * i, static_cast<std::uint16_t>(i + 1));
    }
    return r;
  }
  static std::vector<unsigned char> Shortened(std::vector<unsigned char> v, std::size_t n) {
    v.resize(n);
    return v;
  }
  static BOOL Send(HANDLE h, DWORD code, const std::vector<unsigned char>& in) {
    DWORD n = 0;
    return DeviceIoControl(h, code, in.data(), static_cast<DWORD>(in.size()), nullptr, 0, &n, nullptr);
  }
  testing::TempDrive host_{'T'};
};

TEST_F(TrackFormat, PlainDriveFormatsTracksOfMediaType5AndTheGeometryFollows) {
  MapImage('A', DriveKind::Floppy, 819200);
  const HANDLE h = Open('A', GENERIC_READ | GENERIC_WRITE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Cylinder 1, head 1 of a 10 x 512 format lies at (1 * 2 + 1) * 5120.
  ASSERT_TRUE(Send(h, IOCTL_DISK_FORMAT_TRACKS_EX, Request(MEDIA_TYPE_F3_720_512, 1, 1, 10)));
  CloseHandle(h);
  const std::string data = host_.ReadHostFile("A.img");
  EXPECT_EQ(data[15360 - 1], 'x');
  EXPECT_EQ(static_cast<unsigned char>(data[15360]), kFormatFillByte);
  EXPECT_EQ(static_cast<unsigned char>(data[20479]), kFormatFillByte);
  EXPECT_EQ(data[20480], 'x');

  const HANDLE g = Open('A', GENERIC_READ);
  std::vector<unsigned char> out(24);
  DWORD n = 0;
  ASSERT_TRUE(DeviceIoControl(g, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, out.data(), 24, &n, nullptr));
  const DiskGeometry geo = DecodeDiskGeometry(out.data());
  EXPECT_EQ(geo.SectorsPerTrack, 10u);
  EXPECT_EQ(geo.BytesPerSector, 512u);
  EXPECT_EQ(geo.MediaType, MEDIA_TYPE_F3_720_512);
  CloseHandle(g);
}

TEST_F(TrackFormat, RequestsThatCannotFormatFail) {
  MapImage('A', DriveKind::Floppy, 819200);
  MapImage('B', DriveKind::Floppy, 819200, ",driver");
  const HANDLE ro = Open('A', GENERIC_READ);
  EXPECT_FALSE(Send(ro, IOCTL_DISK_FORMAT_TRACKS_EX, Request(5, 0, 0, 10)));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(ro);
  const HANDLE h = Open('A', GENERIC_READ | GENERIC_WRITE);
  struct Case {
    DWORD code;
    std::vector<unsigned char> in;
    DWORD error;
  } cases[] = {
      {IOCTL_DISK_FORMAT_TRACKS_EX, Request(MEDIA_TYPE_DRIVER_EMAX, 0, 0, 10), ERROR_INVALID_PARAMETER},
      {IOCTL_DISK_FORMAT_TRACKS_EX, Request(2, 0, 0, 10), ERROR_INVALID_PARAMETER},
      {IOCTL_DISK_FORMAT_TRACKS_EX, Shortened(Request(5, 0, 0, 10), 44), ERROR_INVALID_PARAMETER},
      {IOCTL_DISK_FORMAT_TRACKS_EX, Request(5, 80, 0, 10), ERROR_SECTOR_NOT_FOUND},
      {IOCTL_DISK_FORMAT_TRACKS, Request(5, 0, 0, -1), 0},
  };
  for (const Case& c : cases) {
    const BOOL ok = Send(h, c.code, c.in);
    if (c.error == 0) {
      EXPECT_TRUE(ok);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
  testing::SetMediumWriteProtected('A', true);
  EXPECT_FALSE(Send(h, IOCTL_DISK_FORMAT_TRACKS_EX, Request(5, 0, 0, 10)));
  EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
  testing::SetMediumPresent('A', false);
  EXPECT_FALSE(Send(h, IOCTL_DISK_FORMAT_TRACKS_EX, Request(5, 0, 0, 10)));
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
  CloseHandle(h);
  // On a driver drive the selected code is the one media type.
  const HANDLE d = Open('B', GENERIC_READ | GENERIC_WRITE);
  EXPECT_FALSE(Send(d, IOCTL_DISK_FORMAT_TRACKS_EX, Request(5, 0, 0, 10)));
  std::vector<unsigned char> code(4);
  PutLe32(code.data(), MEDIA_TYPE_DRIVER_AKAI_HD);
  ASSERT_TRUE(Send(d, IOCTL_DRIVER_SELECT_MEDIA, code));
  EXPECT_TRUE(Send(d, IOCTL_DISK_FORMAT_TRACKS, Request(MEDIA_TYPE_DRIVER_AKAI_HD, 39, 1, -1)));
  EXPECT_FALSE(Send(d, IOCTL_DISK_FORMAT_TRACKS, Request(MEDIA_TYPE_DRIVER_AKAI_HD, 40, 0, -1)));
  EXPECT_EQ(GetLastError(), ERROR_SECTOR_NOT_FOUND); // 1638400 bytes do not fit
  CloseHandle(d);
}

TEST_F(TrackFormat, DriverCodesKeepTheirStateUntilTheMediumChanges) {
  MapImage('B', DriveKind::Floppy, 819200, ",driver");
  MapImage('A', DriveKind::Floppy, 819200);
  const HANDLE plain = Open('A', 0);
  EXPECT_FALSE(Send(plain, IOCTL_DRIVER_LOCK_MEDIA, {}));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  CloseHandle(plain);

  const HANDLE h = Open('B', 0); // no access rights
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(Send(h, IOCTL_DRIVER_LOCK_MEDIA, {}));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(Send(h, IOCTL_DRIVER_UNLOCK_MEDIA, {}));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  std::vector<unsigned char> code(4);
  PutLe32(code.data(), 0x0F100801);
  EXPECT_FALSE(Send(h, IOCTL_DRIVER_SELECT_MEDIA, code));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  PutLe32(code.data(), MEDIA_TYPE_DRIVER_EMAX);
  ASSERT_TRUE(Send(h, IOCTL_DRIVER_SELECT_MEDIA, code));
  ASSERT_TRUE(Send(h, IOCTL_DRIVER_LOCK_MEDIA, {}));
  unsigned char off = 0, out = 9;
  DWORD n = 0;
  EXPECT_FALSE(DeviceIoControl(h, IOCTL_DRIVER_WRITE_ACCESS, &off, 1, nullptr, 0, &n, nullptr));
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_DRIVER_WRITE_ACCESS, &off, 1, &out, 1, &n, nullptr));
  CloseHandle(h);
  EXPECT_EQ(testing::GetDriverState('B').selectedMedia, MEDIA_TYPE_DRIVER_EMAX);
  EXPECT_TRUE(testing::GetDriverState('B').locked);
  EXPECT_FALSE(testing::GetDriverState('B').writeAccess);

  // With write access off the driver refuses writes.
  const HANDLE w = Open('B', GENERIC_READ | GENERIC_WRITE);
  std::vector<char> sector(512, 0);
  EXPECT_FALSE(WriteFile(w, sector.data(), 512, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
  CloseHandle(w);

  testing::SetMediumPresent('B', false);
  testing::SetMediumPresent('B', true);
  EXPECT_EQ(testing::GetDriverState('B').selectedMedia, 0u);
  EXPECT_FALSE(testing::GetDriverState('B').locked);
  EXPECT_TRUE(testing::GetDriverState('B').writeAccess);
}

TEST_F(TrackFormat, DriveLayoutDeletionKeepsTheContent) {
  MapImage('E', DriveKind::Disk, 65536, ",removable");
  MapImage('A', DriveKind::Floppy, 819200);
  const HANDLE ro = Open('E', GENERIC_READ);
  EXPECT_FALSE(Send(ro, IOCTL_DISK_DELETE_DRIVE_LAYOUT, {}));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(ro);
  const HANDLE h = Open('E', GENERIC_READ | GENERIC_WRITE);
  EXPECT_TRUE(Send(h, IOCTL_DISK_DELETE_DRIVE_LAYOUT, {}));
  testing::SetMediumWriteProtected('E', true);
  EXPECT_FALSE(Send(h, IOCTL_DISK_DELETE_DRIVE_LAYOUT, {}));
  EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
  testing::SetMediumPresent('E', false);
  EXPECT_FALSE(Send(h, IOCTL_DISK_DELETE_DRIVE_LAYOUT, {}));
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
  CloseHandle(h);
  EXPECT_EQ(host_.ReadHostFile("E.img"), std::string(65536, 'x'));
  const HANDLE f = Open('A', GENERIC_READ | GENERIC_WRITE);
  EXPECT_FALSE(Send(f, IOCTL_DISK_DELETE_DRIVE_LAYOUT, {}));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  CloseHandle(f);
}

TEST_F(TrackFormat, RecorderSeesOpensClosesAndControlsAndFailsAMatchingCall) {
  MapImage('A', DriveKind::Floppy, 819200);
  testing::StartDriveRecorder('A');
  testing::FailMatchingControl('A', IOCTL_DISK_FORMAT_TRACKS_EX,
                               [](const std::vector<unsigned char>& in) {
                                 return in.size() >= 16 && GetLe32(in.data() + 4) == 40 &&
                                        GetLe32(in.data() + 12) == 1;
                               },
                               kCrc);
  const HANDLE h = CreateFileA("\\\\.\\A:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_NO_BUFFERING | FILE_ATTRIBUTE_SYSTEM, 0);
  EXPECT_TRUE(Send(h, IOCTL_DISK_FORMAT_TRACKS_EX, Request(5, 40, 0, 10)));
  EXPECT_FALSE(Send(h, IOCTL_DISK_FORMAT_TRACKS_EX, Request(5, 40, 1, 10)));
  EXPECT_EQ(GetLastError(), kCrc);
  EXPECT_TRUE(Send(h, IOCTL_DISK_FORMAT_TRACKS_EX, Request(5, 40, 1, 10))); // once only
  CloseHandle(h);
  const auto& calls = testing::RecordedDriveCalls('A');
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].kind, testing::DriveCall::Kind::Open);
  EXPECT_EQ(calls[0].access, GENERIC_READ | GENERIC_WRITE);
  EXPECT_EQ(calls[0].share, 0u);
  EXPECT_EQ(calls[0].flags, FILE_FLAG_NO_BUFFERING | FILE_ATTRIBUTE_SYSTEM);
  EXPECT_EQ(calls[2].code, IOCTL_DISK_FORMAT_TRACKS_EX);
  EXPECT_EQ(calls[2].input, Request(5, 40, 1, 10));
  EXPECT_EQ(calls[4].kind, testing::DriveCall::Kind::Close);
}

TEST_F(TrackFormat, MediumIdentityComparesHostObjects) {
  ASSERT_TRUE(host_.WriteHostFile("card.img", std::string(4096, 'x')));
  ASSERT_TRUE(host_.WriteHostFile("other.img", std::string(4096, 'x')));
  ASSERT_EQ(::symlink(host_.Host("card.img").c_str(), host_.Host("link.img").c_str()), 0);
  DriveMapping m;
  std::vector<std::string> problems;
  ASSERT_TRUE(ParseDriveValue('E', "disk:" + host_.Host("card.img"), "/", m, problems));
  testing::MapDrive(m);
  EXPECT_EQ(IsSameHostObject(host_.Win("card.img"), host_.Win("link.img")), 1);
  EXPECT_EQ(IsSameHostObject("\\\\.\\E:", host_.Win("CARD.IMG")), 1);
  EXPECT_EQ(IsSameHostObject("\\\\.\\E:", host_.Win("other.img")), 0);
  EXPECT_EQ(IsSameHostObject("\\\\.\\Q:", host_.Win("other.img")), -1);
  EXPECT_EQ(IsSameHostObject(host_.Win("missing.img"), host_.Win("other.img")), -1);
}

TEST_F(TrackFormat, FailNextCallsFailsThatManyWrites) {
  MapImage('E', DriveKind::Disk, 8192);
  testing::FailNextCalls(testing::FaultCall::WriteFile, "E:", 2, kCrc);
  const HANDLE h = Open('E', GENERIC_READ | GENERIC_WRITE);
  std::vector<char> sector(512, 0);
  DWORD n = 0;
  EXPECT_FALSE(WriteFile(h, sector.data(), 512, &n, nullptr));
  EXPECT_FALSE(WriteFile(h, sector.data(), 512, &n, nullptr));
  EXPECT_TRUE(WriteFile(h, sector.data(), 512, &n, nullptr));
  CloseHandle(h);
}

} // namespace
} // namespace qorv::plat
