#include "platform/device_setup.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/endian.h"
#include "platform/config.h"
#include "platform/paths.h"

namespace qorv::plat {

namespace {

struct Interface {
  GUID classGuid;
  std::string path;
  DWORD removalPolicy = CM_REMOVAL_POLICY_EXPECT_NO_REMOVAL;
};

class DeviceInfoSet : public HandleObject {
public:
  std::vector<Interface> interfaces;
};

DWORD g_enumerationError = 0;
DWORD g_policyError = 0;
int g_enumerations = 0;

DeviceInfoSet* SetOf(HDEVINFO set) { return LookupHandleAs<DeviceInfoSet>(set); }

// The interface an enumerated record or a device record names (1-based in Reserved).
const Interface* InterfaceOf(DeviceInfoSet* s, std::uintptr_t reserved) {
  if (s == nullptr || reserved == 0 || reserved > s->interfaces.size()) return nullptr;
  return &s->interfaces[reserved - 1];
}

} // namespace

HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, const char*, void*, DWORD flags) {
  if ((flags & DIGCF_DEVICEINTERFACE) == 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return INVALID_HANDLE_VALUE;
  }
  ++g_enumerations;
  const bool all = classGuid == nullptr || (flags & DIGCF_ALLCLASSES) != 0;
  auto set = std::make_unique<DeviceInfoSet>();
  for (const DriveMapping& m : GetConfiguration().drives) {
    Interface i;
    if (m.kind == DriveKind::Disk) {
      i.classGuid = GUID_DEVINTERFACE_DISK;
      i.removalPolicy = m.removable || m.usb ? CM_REMOVAL_POLICY_EXPECT_SURPRISE_REMOVAL
                                             : CM_REMOVAL_POLICY_EXPECT_NO_REMOVAL;
    } else if (m.kind == DriveKind::Floppy) {
      i.classGuid = GUID_DEVINTERFACE_FLOPPY;
      i.removalPolicy = CM_REMOVAL_POLICY_EXPECT_ORDERLY_REMOVAL;
    } else {
      continue;
    }
    if (!all && !(i.classGuid == *classGuid)) continue;
    // The interface opens as its drive does.
    i.path = std::string("\\\\.\\") + m.letter + ":";
    set->interfaces.push_back(i);
  }
  return RegisterHandle(std::move(set));
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA*, const GUID* interfaceClass, DWORD index,
                                 SP_DEVICE_INTERFACE_DATA* data) {
  DeviceInfoSet* s = SetOf(set);
  if (s == nullptr) return FALSE;
  if (data == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  if (g_enumerationError != 0) return FailWith(g_enumerationError);
  DWORD seen = 0;
  for (std::size_t k = 0; k < s->interfaces.size(); ++k) {
    if (interfaceClass != nullptr && !(s->interfaces[k].classGuid == *interfaceClass)) continue;
    if (seen++ != index) continue;
    data->InterfaceClassGuid = s->interfaces[k].classGuid;
    data->Flags = 1; // active
    data->Reserved = k + 1;
    return TRUE;
  }
  return FailWith(ERROR_NO_MORE_ITEMS);
}

BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, const SP_DEVICE_INTERFACE_DATA* data, void* detail,
                                      DWORD detailSize, DWORD* requiredSize, SP_DEVINFO_DATA* deviceInfo) {
  DeviceInfoSet* s = SetOf(set);
  if (s == nullptr) return FALSE;
  const Interface* i = data == nullptr ? nullptr : InterfaceOf(s, data->Reserved);
  if (i == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  const auto required = static_cast<DWORD>(kDeviceInterfaceDetailPathOffset + i->path.size() + 1);
  if (requiredSize != nullptr) *requiredSize = required;
  if (detail == nullptr) return FailWith(detailSize == 0 ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_USER_BUFFER);
  auto* out = static_cast<unsigned char*>(detail);
  if (detailSize < kDeviceInterfaceDetailPathOffset || GetLe32(out) != kDeviceInterfaceDetailHeaderSize)
    return FailWith(ERROR_INVALID_USER_BUFFER);
  if (detailSize < required) return FailWith(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(out + kDeviceInterfaceDetailPathOffset, i->path.c_str(), i->path.size() + 1);
  if (deviceInfo != nullptr) {
    deviceInfo->ClassGuid = i->classGuid;
    deviceInfo->DevInst = static_cast<DWORD>(data->Reserved);
    deviceInfo->Reserved = data->Reserved;
  }
  return TRUE;
}

BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO set, const SP_DEVINFO_DATA* deviceInfo, DWORD property,
                                       DWORD* regType, void* buffer, DWORD bufferSize, DWORD* requiredSize) {
  DeviceInfoSet* s = SetOf(set);
  if (s == nullptr) return FALSE;
  const Interface* i = deviceInfo == nullptr ? nullptr : InterfaceOf(s, deviceInfo->Reserved);
  if (i == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  if (property != SPDRP_REMOVAL_POLICY) return FailWith(ERROR_INVALID_DATA);
  if (g_policyError != 0) return FailWith(g_policyError);
  if (requiredSize != nullptr) *requiredSize = 4;
  if (buffer == nullptr || bufferSize < 4) return FailWith(ERROR_INSUFFICIENT_BUFFER);
  PutLe32(static_cast<unsigned char*>(buffer), i->removalPolicy);
  if (regType != nullptr) *regType = REG_DWORD;
  return TRUE;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) {
  if (SetOf(set) == nullptr) return FALSE;
  return CloseHandle(set);
}

namespace testing {

void FailDeviceEnumeration(DWORD error) { g_enumerationError = error; }
void FailRemovalPolicyRead(DWORD error) { g_policyError = error; }
int CountDeviceEnumerations() { return g_enumerations; }

void ResetDeviceSetup() {
  g_enumerationError = 0;
  g_policyError = 0;
  g_enumerations = 0;
}

} // namespace testing

} // namespace qorv::plat
