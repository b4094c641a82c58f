// The device set-up interface over the drive map, and the probe's use of it.
#include <gtest/gtest.h>

#include "filesys/drives/drive_fixture.h"
#include "platform/device_setup.h"
#include "platform/files.h"
#include "platform/raw_device.h"
#include "platform/testing/faults.h"

namespace qorv::testing {
namespace {

using namespace plat;

class DeviceSetup : public DriveTest {
protected:
  void MapAll() {
    MapDrive('A', "floppy", 819200);
    MapDrive('E', "disk", 1 << 20, {}, ", removable");
    MapDrive('F', "disk", 1 << 20);
    MapDrive('D', "cdrom", 1 << 20, {}, ", dvd");
  }
  // The paths and removal policies of a class's interfaces.
  std::vector<std::pair<std::string, DWORD>> Walk(const GUID& cls) {
    std::vector<std::pair<std::string, DWORD>> found;
    const HDEVINFO set = SetupDiGetClassDevsA(&cls, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    EXPECT_NE(set, INVALID_HANDLE_VALUE);
    for (DWORD i = 0;; ++i) {
      SP_DEVICE_INTERFACE_DATA data;
      if (!SetupDiEnumDeviceInterfaces(set, nullptr, &cls, i, &data)) {
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
        break;
      }
      DWORD required = 0;
      EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &required, nullptr));
      EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
      std::vector<std::uint8_t> detail(required, 0);
      EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailA(set, &data, detail.data(), required, nullptr, nullptr));
      EXPECT_EQ(GetLastError(), ERROR_INVALID_USER_BUFFER); // the header size is not set
      detail[0] = static_cast<std::uint8_t>(kDeviceInterfaceDetailHeaderSize);
      SP_DEVINFO_DATA info;
      EXPECT_TRUE(SetupDiGetDeviceInterfaceDetailA(set, &data, detail.data(), required, nullptr, &info));
      const std::string path(reinterpret_cast<const char*>(detail.data() + kDeviceInterfaceDetailPathOffset));
      EXPECT_EQ(detail.back(), 0);
      DWORD policy = 0, type = 0;
      EXPECT_TRUE(SetupDiGetDeviceRegistryPropertyA(set, &info, SPDRP_REMOVAL_POLICY, &type,
                                                    reinterpret_cast<std::uint8_t*>(&policy), 4, nullptr));
      EXPECT_EQ(type, REG_DWORD);
      found.emplace_back(path, policy);
    }
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
    return found;
  }
};

TEST_F(DeviceSetup, OneInterfacePerDiskAndFloppyDrive) {
  MapAll();
  using Found = std::vector<std::pair<std::string, DWORD>>;
  EXPECT_EQ(Walk(GUID_DEVINTERFACE_DISK), (Found{{"\\\\.\\E:", 3}, {"\\\\.\\F:", 1}}));
  EXPECT_EQ(Walk(GUID_DEVINTERFACE_FLOPPY), (Found{{"\\\\.\\A:", 2}}));
  EXPECT_EQ(plat::testing::CountDeviceEnumerations(), 2);

  // An interface's path opens without access rights and numbers its drive.
  const HANDLE h = CreateFileA("\\\\.\\F:", 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::uint8_t number[12] = {};
  DWORD returned = 0;
  EXPECT_TRUE(DeviceIoControl(h, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, number, 12, &returned, nullptr));
  EXPECT_EQ(number[0], FILE_DEVICE_DISK);
  EXPECT_EQ(number[4], 'F' - 'A');
  CloseHandle(h);
}

TEST_F(DeviceSetup, MatchingADeviceByItsNumber) {
  MapAll();
  struct Row {
    std::uint32_t number;
    const GUID* cls;
    DWORD enumerationError, policyError;
    int ok;
    std::uint32_t policy;
  };
  const Row rows[] = {
      {'E' - 'A', &GUID_DEVINTERFACE_DISK, 0, 0, 1, 3},
      {'F' - 'A', &GUID_DEVINTERFACE_DISK, 0, 0, 1, 1},
      {'A' - 'A', &GUID_DEVINTERFACE_FLOPPY, 0, 0, 1, 2},
      {'A' - 'A', nullptr, 0, 0, 1, 2},                         // all classes
      {20, &GUID_DEVINTERFACE_DISK, 0, 0, 1, 0},                // none matches: the walk worked
      {'E' - 'A', &GUID_DEVINTERFACE_DISK, ERROR_GEN_FAILURE, 0, 0, 0},
      {'E' - 'A', &GUID_DEVINTERFACE_DISK, 0, ERROR_GEN_FAILURE, 0, 0},
      {'F' - 'A', &GUID_DEVINTERFACE_DISK, 0, ERROR_GEN_FAILURE, 0, 0},
  };
  for (const Row& row : rows) {
    plat::testing::FailDeviceEnumeration(row.enumerationError);
    plat::testing::FailRemovalPolicyRead(row.policyError);
    std::uint32_t policy = 99;
    int ok = -1;
    EXPECT_EQ(EnumerateDiskDevices(ctx, row.number, FILE_DEVICE_DISK, row.cls, &policy, &ok), row.ok) << row.number;
    EXPECT_EQ(ok, row.ok);
    EXPECT_EQ(policy, row.policy) << row.number;
  }
}

TEST_F(DeviceSetup, TheProbeAsksTheInterfacesOfDisksOnly) {
  MapAll();
  DriveInfo dvd = Probed('D');
  EXPECT_EQ(dvd.driveKind, 4);
  EXPECT_EQ(plat::testing::CountDeviceEnumerations(), 0);
  DriveInfo a = Probed('A');
  EXPECT_EQ(a.removable, 1);
  EXPECT_EQ(Probed('F').removable, 0);
  EXPECT_EQ(plat::testing::CountDeviceEnumerations(), 2);

  // Without the interfaces the kind decides.
  plat::testing::FailDeviceEnumeration(ERROR_GEN_FAILURE);
  EXPECT_EQ(Probed('A').removable, 1);
  EXPECT_EQ(Probed('F').removable, 0);
  EXPECT_EQ(Probed('E').removable, 1);
}

} // namespace
} // namespace qorv::testing
