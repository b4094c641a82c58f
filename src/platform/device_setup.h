// The device set-up interface: the present device interfaces of the disk and
// floppy classes, one per disk: and floppy: drive of the drive map, with
// their device paths and removal policies. An interface's path opens (with
// no access rights) as its drive does and answers the device number query
// like it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base.h"

namespace qorv::plat {

struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::array<std::uint8_t, 8> Data4{};
  friend bool operator==(const GUID&, const GUID&) = default;
};

inline constexpr GUID GUID_DEVINTERFACE_DISK{0x53f56307, 0xb6bf, 0x11d0, {0x94, 0xf2, 0x00, 0xa0, 0xc9, 0x1e, 0xfb, 0x8b}};
inline constexpr GUID GUID_DEVINTERFACE_FLOPPY{0x53f56311, 0xb6bf, 0x11d0, {0x94, 0xf2, 0x00, 0xa0, 0xc9, 0x1e, 0xfb, 0x8b}};

using HDEVINFO = HANDLE;

inline constexpr DWORD DIGCF_PRESENT = 0x02;
inline constexpr DWORD DIGCF_ALLCLASSES = 0x04;
inline constexpr DWORD DIGCF_DEVICEINTERFACE = 0x10;
inline constexpr DWORD SPDRP_REMOVAL_POLICY = 0x1F;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
inline constexpr DWORD ERROR_INVALID_USER_BUFFER = 1784;
inline constexpr DWORD ERROR_INVALID_DATA = 13;
inline constexpr DWORD ERROR_INVALID_FLAGS = 1004;

inline constexpr DWORD CM_REMOVAL_POLICY_EXPECT_NO_REMOVAL = 1;
inline constexpr DWORD CM_REMOVAL_POLICY_EXPECT_ORDERLY_REMOVAL = 2;
inline constexpr DWORD CM_REMOVAL_POLICY_EXPECT_SURPRISE_REMOVAL = 3;

struct SP_DEVICE_INTERFACE_DATA {
  DWORD cbSize = 0;
  GUID InterfaceClassGuid;
  DWORD Flags = 0;
  std::uintptr_t Reserved = 0;
};

struct SP_DEVINFO_DATA {
  DWORD cbSize = 0;
  GUID ClassGuid;
  DWORD DevInst = 0;
  std::uintptr_t Reserved = 0;
};

// The interface detail in a caller's buffer: the header size (u32) at byte 0,
// which the caller sets to this value, then the zero-terminated device path.
inline constexpr DWORD kDeviceInterfaceDetailHeaderSize = 8;
inline constexpr DWORD kDeviceInterfaceDetailPathOffset = 4;

// The present interfaces of a class (all classes with DIGCF_ALLCLASSES or no
// class), taken as the drive map holds them now; INVALID_HANDLE_VALUE with
// the last error when the set can not be made.
HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, const char* enumerator, void* parent, DWORD flags);
// The interface at `index` of the set (of `interfaceClass`; null: of any
// class); FALSE with 259 past the last one.
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA* deviceInfo, const GUID* interfaceClass,
                                 DWORD index, SP_DEVICE_INTERFACE_DATA* data);
// The interface's detail. Without a buffer, or one too small, FALSE with 122
// and the required size; a header size other than the published one 1784.
BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, const SP_DEVICE_INTERFACE_DATA* data, void* detail,
                                      DWORD detailSize, DWORD* requiredSize, SP_DEVINFO_DATA* deviceInfo);
// SPDRP_REMOVAL_POLICY of the device: 3 removable and USB disks, 2 floppy
// drives, 1 other disks (a 32-bit value); other properties 13.
BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO set, const SP_DEVINFO_DATA* deviceInfo, DWORD property,
                                       DWORD* regType, void* buffer, DWORD bufferSize, DWORD* requiredSize);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);

namespace testing {
// The interface walks fail with this error from now on (0 ends it).
void FailDeviceEnumeration(DWORD error);
// Reading a removal policy fails with this error from now on (0 ends it).
void FailRemovalPolicyRead(DWORD error);
// How many interface sets were made since the reset.
int CountDeviceEnumerations();
void ResetDeviceSetup();
} // namespace testing

} // namespace qorv::plat
