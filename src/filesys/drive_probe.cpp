#include "filesys/drive_probe.h"

#include <span>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "files/host_files.h"
#include "media/device_answers.h"
#include "media/floppy_media.h"
#include "media/medium.h"
#include "platform/device_setup.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/volumes.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr std::uint32_t kDeviceCdrom = 2;
constexpr std::uint32_t kDeviceDisk = 7;
constexpr std::uint32_t kDeviceDvd = 0x33;
constexpr plat::DWORD kMediaChanged = 1110;
constexpr std::size_t kIdTextMax = 4095;

// Whether the volume of the drive is there: its root answers as an entry.
int VolumeEntryPresent(CallContext& ctx, const DriveInfo& d) {
  return GetFileEntryInfo(ctx, d.devicePath + "\\", nullptr, nullptr) == 1 ? 1 : 0;
}

std::uint32_t DeviceTypeOfDriveType(int driveType) { return driveType == 5 ? kDeviceCdrom : kDeviceDisk; }

// A device id as the records hold it: blanks normalised, while the device gave one.
void TakeDeviceText(CallContext& ctx, const std::string& raw, std::int32_t state, std::string& text,
                    std::int32_t& stateOut) {
  stateOut = state;
  if (state == 1) NormaliseSpaces(ctx, &raw, &text);
}

} // namespace

int EnumerateDiskDevices(CallContext&, std::uint32_t deviceNumber, std::uint32_t deviceType,
                         const plat::GUID* interfaceClass, std::uint32_t* removalPolicy, int* ok) {
  bool success = true;
  std::uint32_t policy = 0;
  const plat::DWORD flags = plat::DIGCF_PRESENT | plat::DIGCF_DEVICEINTERFACE |
                            (interfaceClass == nullptr ? plat::DIGCF_ALLCLASSES : 0);
  const plat::HDEVINFO set = plat::SetupDiGetClassDevsA(interfaceClass, nullptr, nullptr, flags);
  if (set == plat::INVALID_HANDLE_VALUE || set == 0) {
    success = false;
  } else {
    std::vector<std::uint8_t> detail;
    for (plat::DWORD index = 0;; ++index) {
      plat::SP_DEVICE_INTERFACE_DATA data;
      data.cbSize = sizeof(data);
      if (!plat::SetupDiEnumDeviceInterfaces(set, nullptr, interfaceClass, index, &data)) {
        if (plat::GetLastError() != plat::ERROR_NO_MORE_ITEMS) success = false;
        break;
      }
      plat::DWORD required = 0;
      const bool sized = plat::SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &required, nullptr) ||
                         plat::GetLastError() == plat::ERROR_INSUFFICIENT_BUFFER;
      if (!sized || required == 0) continue;
      detail.assign(required, 0);
      ByteWriter header(detail);
      header.PutLe32(0, plat::kDeviceInterfaceDetailHeaderSize);
      plat::SP_DEVINFO_DATA info;
      info.cbSize = sizeof(info);
      if (!plat::SetupDiGetDeviceInterfaceDetailA(set, &data, detail.data(), required, nullptr, &info)) continue;
      const std::string path = DecodeInterfacePath(detail, plat::kDeviceInterfaceDetailPathOffset);
      const plat::HANDLE h = plat::CreateFileA(path, 0, plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE, nullptr,
                                               plat::OPEN_EXISTING, 0, 0);
      if (h == plat::INVALID_HANDLE_VALUE) continue;
      std::vector<std::uint8_t> answer(12, 0);
      plat::DWORD returned = 0;
      StorageDeviceNumber n;
      const bool numbered =
          plat::DeviceIoControl(h, plat::IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, answer.data(), 12, &returned,
                                nullptr) &&
          DecodeDeviceNumber(std::span<const std::uint8_t>(answer.data(), std::min<std::size_t>(returned, 12)), &n);
      const bool match = numbered && n.deviceType == deviceType && n.deviceNumber == deviceNumber;
      if (match) {
        std::vector<std::uint8_t> value(4, 0);
        if (plat::SetupDiGetDeviceRegistryPropertyA(set, &info, plat::SPDRP_REMOVAL_POLICY, nullptr, value.data(), 4,
                                                    nullptr)) {
          ByteReader in(value);
          policy = in.GetLe32(0);
        } else {
          success = false;
        }
      }
      if (!plat::CloseHandle(h)) {
        success = false;
        break;
      }
      if (match) break;
    }
    (void)plat::SetupDiDestroyDeviceInfoList(set); // the set is ours alone: nothing to report
  }
  if (removalPolicy != nullptr) *removalPolicy = success ? policy : 0;
  if (ok != nullptr) *ok = success ? 1 : 0;
  return success ? 1 : 0;
}

int QueryVolumeDeviceInfo(CallContext&, plat::HANDLE handle, std::uint32_t* deviceType,
                          std::uint32_t* characteristics) {
  const plat::HMODULE ntdll = plat::GetModuleHandleA("ntdll.dll");
  if (ntdll == nullptr) return 0;
  const plat::FARPROC proc = plat::GetProcAddress(ntdll, "NtQueryVolumeInformationFile");
  if (proc == nullptr) return 0;
  const auto query = reinterpret_cast<plat::NtQueryVolumeInformationFileProc>(proc);
  std::vector<std::uint8_t> info(8, 0);
  plat::IoStatusBlock io;
  if (query(handle, &io, info.data(), 8, 4) != 0) return 0;
  return DecodeVolumeDeviceInfo(info, deviceType, characteristics) ? 1 : 0;
}

ResultRecord ProbeDrive(CallContext& ctx, char letter, int checkFloppyMedia, DriveInfo* record,
                        std::int32_t* status) {
  if (status != nullptr) *status = 1;
  DriveInfo d;
  InitDriveInfo(ctx, 0, &d);
  if (record != nullptr) {
    d.location.addressScheme = record->location.addressScheme;
    d.location.slot = record->location.slot;
  }
  if (letter < 'A' || letter > 'Z')
    return MakeResult(1667, 'F', Format("Drive %c refers to an invalid drive letter. QORV can not continue.", letter));
  ResultRecord r = InitResultRecord();
  int probe = 1;
  bool notSupported = false;
  bool numberKnown = false;
  std::uint32_t deviceType = 0;
  std::uint32_t deviceNumber = 0;
  d.letter = letter;
  FillDriveTexts(ctx, &d);
  d.driveType = static_cast<std::int32_t>(plat::GetDriveTypeA(d.rootPath));
  if (d.driveType < 0 || d.driveType > 6) d.driveType = 0;

  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  plat::HANDLE h = OpenMedium(ctx, d.devicePath, plat::FILE_READ_ATTRIBUTES,
                              plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE, nullptr, plat::OPEN_EXISTING, 0, 0,
                              &medium);
  const bool openedAtStart = h != plat::INVALID_HANDLE_VALUE;
  bool stop = false;
  if (!openedAtStart) {
    plat::SetLastError(0);
    bool volume = false;
    if (d.driveType != 0 && d.driveType != 1) {
      plat::DWORD flags = 0;
      if (plat::GetVolumeInformationA(d.rootPath, nullptr, nullptr, nullptr, &flags, nullptr)) {
        volume = VolumeEntryPresent(ctx, d) == 1;
        d.mediaPresent = volume ? 1 : 0;
      } else if (plat::GetLastError() == plat::ERROR_NOT_READY) {
        d.mediaPresent = 0;
      }
    }
    if (!volume) {
      probe = 2;
      stop = true;
    } else {
      probe = 0;
      d.removable = d.driveType == 2 || d.driveType == 5 ? 1 : 0;
      deviceType = DeviceTypeOfDriveType(d.driveType);
    }
  }
  if (!stop && openedAtStart) {
    d.removable = 0;
    d.mediaPresent = -2;
    d.optical = 0;
    std::vector<std::uint8_t> query(12, 0);
    std::vector<std::uint8_t> answer(4096, 0);
    plat::DWORD returned = 0;
    if (plat::DeviceIoControl(h, plat::IOCTL_STORAGE_QUERY_PROPERTY, query.data(), 12, answer.data(), 4096,
                              &returned, nullptr)) {
      const std::size_t used = std::min<std::size_t>(returned, answer.size());
      const StorageDescriptor desc = DecodeStorageDescriptor(std::span<const std::uint8_t>(answer.data(), used));
      d.busType = static_cast<std::int32_t>(desc.busType);
      TakeDeviceText(ctx, desc.vendorId, desc.vendorState, d.vendorId, d.vendorState);
      TakeDeviceText(ctx, desc.productId, desc.productState, d.productId, d.productState);
      if (desc.removableMedia != 0) d.removable = 1;
    } else {
      probe = 0;
      if (plat::GetLastError() == plat::ERROR_NOT_SUPPORTED) notSupported = true;
    }
    if (plat::DeviceIoControl(h, plat::IOCTL_STORAGE_CHECK_VERIFY2, nullptr, 0, nullptr, 0, &returned, nullptr)) {
      d.mediaPresent = 1;
    } else if (plat::GetLastError() == plat::ERROR_NOT_SUPPORTED) {
      notSupported = true;
      plat::DWORD flags = 0;
      if (plat::GetVolumeInformationA(d.rootPath, nullptr, nullptr, nullptr, &flags, nullptr))
        d.mediaPresent = VolumeEntryPresent(ctx, d);
      else if (plat::GetLastError() == plat::ERROR_NOT_READY)
        d.mediaPresent = 0;
    }
    std::vector<std::uint8_t> number(12, 0);
    StorageDeviceNumber n;
    if (plat::DeviceIoControl(h, plat::IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, number.data(), 12, &returned,
                              nullptr) &&
        DecodeDeviceNumber(std::span<const std::uint8_t>(number.data(), std::min<std::size_t>(returned, 12)), &n)) {
      deviceType = n.deviceType;
      deviceNumber = n.deviceNumber;
      numberKnown = true;
    } else if (d.driveType == 0 || d.driveType == 1) {
      probe = 2;
      stop = true;
    } else {
      deviceType = DeviceTypeOfDriveType(d.driveType);
    }
  }
  bool optical = false;
  if (!stop) {
    if (deviceType == kDeviceCdrom || deviceType == kDeviceDvd) {
      d.driveKind = deviceType == kDeviceCdrom ? 3 : 4;
      optical = true;
    } else if (deviceType != kDeviceDisk) {
      probe = 2;
      stop = true;
    }
  }
  if (!stop && !optical) {
    bool floppy = false;
    const plat::GUID* interfaceClass = &plat::GUID_DEVINTERFACE_DISK;
    // Without an open device there is nothing to ask; the probe goes on.
    if (h != plat::INVALID_HANDLE_VALUE) {
      std::uint32_t type = 0;
      std::uint32_t characteristics = 0;
      if (QueryVolumeDeviceInfo(ctx, h, &type, &characteristics) == 1) {
        if ((characteristics & plat::FILE_FLOPPY_DISKETTE) != 0) {
          d.driveKind = 2;
          floppy = true;
          interfaceClass = &plat::GUID_DEVINTERFACE_FLOPPY;
        }
        if ((characteristics & plat::FILE_REMOVABLE_MEDIA) != 0) d.removable = 1;
        const plat::HANDLE closing = h;
        h = plat::INVALID_HANDLE_VALUE;
        if (!CloseMedium(ctx, closing, &medium)) {
          r = MakeResult(2100, 'E', Format("Problem closing drive %c. Reasoncode is %u.%s", letter,
                                           plat::LastErrorReason(),
                                           medium.lastResult.text.c_str()));
          probe = 0;
          stop = true;
        }
      } else if (!notSupported) {
        probe = 2;
        stop = true;
      }
    }
    if (!stop && !floppy) {
      static const int kKindOfDriveType[] = {0, 0, 9, 1, 6, 3, 7};
      d.driveKind = kKindOfDriveType[d.driveType];
    }
    if (!stop) {
      std::uint32_t policy = 0;
      if (numberKnown && EnumerateDiskDevices(ctx, deviceNumber, deviceType, interfaceClass, &policy, nullptr) == 1) {
        if (policy == plat::CM_REMOVAL_POLICY_EXPECT_ORDERLY_REMOVAL ||
            policy == plat::CM_REMOVAL_POLICY_EXPECT_SURPRISE_REMOVAL)
          d.removable = 1;
      } else {
        // Without the device's own word the kind tells.
        const int k = d.driveKind;
        if (k == 0 || k == 2 || k == 3 || k == 4 || k == 5 || k == 8 || k == 9) d.removable = 1;
      }
    }
  }
  if (!stop && openedAtStart && d.mediaPresent == -2) {
    if (h != plat::INVALID_HANDLE_VALUE) {
      const plat::HANDLE closing = h;
      h = plat::INVALID_HANDLE_VALUE;
      if (!CloseMedium(ctx, closing, &medium)) {
        r = MakeResult(2067, 'E', Format("Problem closing drive %c. Reasoncode is %u.%s", letter,
                                         plat::LastErrorReason(),
                                         medium.lastResult.text.c_str()));
        probe = 0;
        stop = true;
      }
    }
    if (!stop) {
      h = OpenMedium(ctx, d.devicePath, plat::GENERIC_READ, plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE,
                     nullptr, plat::OPEN_EXISTING, 0, 0, &medium);
      if (h == plat::INVALID_HANDLE_VALUE) {
        probe = 2;
      } else {
        plat::SetLastError(0);
        plat::DWORD returned = 0;
        if (!plat::DeviceIoControl(h, plat::IOCTL_STORAGE_CHECK_VERIFY, nullptr, 0, nullptr, 0, &returned,
                                   nullptr) &&
            plat::GetLastError() != kMediaChanged) {
          d.mediaPresent = 0;
        } else {
          if (plat::GetLastError() == kMediaChanged) d.removable = 1;
          d.mediaPresent = 1;
        }
      }
    }
  }
  if (h != plat::INVALID_HANDLE_VALUE && !CloseMedium(ctx, h, &medium)) {
    AppendSecondaryFailure(r, MakeResult(2068, 'E', Format("Problem closing drive %c. Reasoncode is %u.%s", letter,
                                                           plat::LastErrorReason(), medium.lastResult.text.c_str())));
    probe = 0;
  }
  if (!r.ok()) return r;
  if (checkFloppyMedia == 1) {
    DeviceRecord device;
    ClearDeviceRecord(ctx, &device);
    device.path = d.devicePath;
    std::int32_t state = 1;
    const bool floppy = d.driveKind == 2;
    if (floppy && d.busType == 7 && Prefs().AllowUsbFloppyDrives != 1) {
      state = 2;
    } else if (floppy) {
      ResultRecord media = GetDriveMediaTypes(ctx, nullptr, device, 1, kImageTypeNone, nullptr, nullptr, &state, &d.driverText);
      if (!media.ok()) {
        // The drive is shown as not checked; the failure itself is not the probe's.
        state = -2;
        probe = 0;
      }
    }
    d.samplerMediaState = state;
    d.location.device.mediaVariant = state == 1 && floppy ? 1 : 0;
  }
  if (probe == 0 && d.driveType != -2 && d.driveKind != -2 && d.removable != -2) probe = 3;
  if (d.driveKind >= 3 && d.driveKind <= 5) d.optical = 1;
  d.probeStatus = probe;
  d.location.device.path = d.devicePath;
  d.location.imageType = kImageTypeNone;
  d.location.status = 2;
  d.location.device.unusable = probe == 2 ? 1 : 0;
  FillDriveTexts(ctx, &d);
  if (status != nullptr) *status = probe;
  if (record != nullptr) *record = d;
  return r;
}

} // namespace qorv
