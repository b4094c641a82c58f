/*
 * Finds out what Windows knows of one drive letter: bus, ids, media, device number, kind and
 * removability, and on request the floppy media. The device is opened for attributes only; if that
 * fails, its volume has to vouch for it. The steps run in a fixed order over a shared handle,
 * since each relies on what earlier ones left, such as the device type before the classification
 * and the number before the removal policy. A step can end the probe with the stop flag. The
 * caller's record is written only at the end, from a private copy.
 */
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

// Device types as Windows reports them together with the device number.
constexpr std::uint32_t kDeviceCdrom = 2;
constexpr std::uint32_t kDeviceDisk = 7;
constexpr std::uint32_t kDeviceDvd = 0x33;
constexpr plat::DWORD kMediaChanged = 1110;
constexpr std::size_t kIdTextMax = 4095;

// Whether the volume of the drive is there: its root answers as an entry.
int VolumeEntryPresent(CallContext& ctx, const DriveInfo& d) {
  return GetFileEntryInfo(ctx, d.devicePath + "\\", nullptr, nullptr) == 1 ? 1 : 0;
}

// The substitute when the device tells no type: drive type 5 is an optical drive, anything else is
// taken as a disk. A DVD drive therefore comes out as a CDROM on this path.
std::uint32_t DeviceTypeOfDriveType(int driveType) { return driveType == 5 ? kDeviceCdrom : kDeviceDisk; }

// A device id as the records hold it: blanks normalised, while the device gave one.
void TakeDeviceText(CallContext& ctx, const std::string& raw, std::int32_t state, std::string& text,
                    std::int32_t& stateOut) {
  // The state is taken over in any case, the text only with state 1; for state 0 FillDriveTexts
  // later puts in a placeholder.
  stateOut = state;
  if (state == 1) NormaliseSpaces(ctx, &raw, &text);
}

} // namespace

// Walks the present interfaces of a class, opens each device and compares its number and type
// until one matches, then reads that device's removal policy. Finding no match is still a success,
// with policy 0; a failure also gives policy 0, so only the return value or ok tells them apart.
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
        // Running out of items is the normal end of the walk; another error makes the whole search
        // fail.
        if (plat::GetLastError() != plat::ERROR_NO_MORE_ITEMS) success = false;
        break;
      }
      plat::DWORD required = 0;
      // The first call passes no buffer on purpose: it is expected to fail for lack of room and to
      // report the size needed.
      const bool sized = plat::SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &required, nullptr) ||
                         plat::GetLastError() == plat::ERROR_INSUFFICIENT_BUFFER;
      if (!sized || required == 0) continue;
      detail.assign(required, 0);
      ByteWriter header(detail);
      // Windows expects the size of the fixed structure here, not the length of the buffer, and
      // refuses the call otherwise.
      header.PutLe32(0, plat::kDeviceInterfaceDetailHeaderSize);
      plat::SP_DEVINFO_DATA info;
      info.cbSize = sizeof(info);
      // This second call also fills info, which names the device for the registry query below.
      if (!plat::SetupDiGetDeviceInterfaceDetailA(set, &data, detail.data(), required, nullptr, &info)) continue;
      const std::string path = DecodeInterfacePath(detail, plat::kDeviceInterfaceDetailPathOffset);
      // Access 0 is enough to ask for the device number and needs no right to read the disk. A
      // device that does not open is passed over.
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
      // Both have to agree, because numbers are counted per device type: disk 0 and CDROM 0 can
      // exist side by side.
      const bool match = numbered && n.deviceType == deviceType && n.deviceNumber == deviceNumber;
      if (match) {
        std::vector<std::uint8_t> value(4, 0);
        if (plat::SetupDiGetDeviceRegistryPropertyA(set, &info, plat::SPDRP_REMOVAL_POLICY, nullptr, value.data(), 4,
                                                    nullptr)) {
          ByteReader in(value);
          policy = in.GetLe32(0);
        } else {
          // Without a policy the search counts as failed, which makes FindDiskKind judge by the
          // drive kind instead.
          success = false;
        }
      }
      // Closed before leaving the loop on a match, so no handle outlives its round.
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
  // The function is looked up at run time in the already loaded library; where it is absent the
  // answer is 0, as for a failed query.
  const plat::HMODULE ntdll = plat::GetModuleHandleA("ntdll.dll");
  if (ntdll == nullptr) return 0;
  const plat::FARPROC proc = plat::GetProcAddress(ntdll, "NtQueryVolumeInformationFile");
  if (proc == nullptr) return 0;
  const auto query = reinterpret_cast<plat::NtQueryVolumeInformationFileProc>(proc);
  std::vector<std::uint8_t> info(8, 0);
  plat::IoStatusBlock io;
  // The buffer takes two 32-bit values, the device type and the characteristics. Status 0 is the
  // only one accepted.
  if (query(handle, &io, info.data(), 8, 4) != 0) return 0;
  return DecodeVolumeDeviceInfo(info, deviceType, characteristics) ? 1 : 0;
}

namespace {

// One probe of a drive letter: the volume when the device does not open, the
// device's own answers, its kind, whether it is removable and holds media,
// and the floppy media, each a step that sets stop_ when the probe ends.
class DriveProbe {
public:
  DriveProbe(CallContext& ctx, char letter) : ctx_(ctx), letter_(letter) {}

  ResultRecord Run(int checkFloppyMedia, DriveInfo* record, std::int32_t* status) {
    if (status != nullptr) *status = 1;
    InitDriveInfo(ctx_, 0, &d_);
    if (record != nullptr) {
      // Address scheme and slot are the only things taken from the caller's record; they are
      // copied now because the record is replaced as a whole at the end.
      d_.location.addressScheme = record->location.addressScheme;
      d_.location.slot = record->location.slot;
    }
    // A lower-case letter is refused too, so callers convert it first. Nothing is open yet, so the
    // return needs no clean-up.
    if (letter_ < 'A' || letter_ > 'Z')
      return MakeResult(1667, 'F',
                        Format("Drive %c refers to an invalid drive letter. QORV can not continue.", letter_));
    d_.letter = letter_;
    // Needed this early for the device and root paths used just below; the other texts are filled
    // again at the end.
    FillDriveTexts(ctx_, &d_);
    d_.driveType = static_cast<std::int32_t>(plat::GetDriveTypeA(d_.rootPath));
    // Keeps the value within the seven entries of the table that FindDiskKind indexes with it.
    if (d_.driveType < 0 || d_.driveType > 6) d_.driveType = 0;

    InitMediumHandle(ctx_, &medium_);
    h_ = OpenMedium(ctx_, d_.devicePath, plat::FILE_READ_ATTRIBUTES, plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE,
                    nullptr, plat::OPEN_EXISTING, 0, 0, &medium_);
    openedAtStart_ = h_ != plat::INVALID_HANDLE_VALUE;
    if (!openedAtStart_) ReadVolumeOnly();
    if (!stop_ && openedAtStart_) AskDevice();
    // Both branches above have set the device type if they did not stop the probe.
    if (!stop_) ClassifyDevice();
    if (!stop_ && !optical_) FindDiskKind();
    if (!stop_ && openedAtStart_ && d_.mediaPresent == -2) CheckMediaPresent();
    // Still open for an optical drive, after a disk whose volume query was not supported, or after
    // CheckMediaPresent has reopened it.
    if (h_ != plat::INVALID_HANDLE_VALUE && !CloseMedium(ctx_, h_, &medium_)) {
      AppendSecondaryFailure(r_, CloseFailure(2068));
      probe_ = 0;
    }
    // After a failed close the caller's record stays as it was.
    if (!r_.ok()) return r_;
    if (checkFloppyMedia == 1) CheckFloppyMedia();
    // Comes after the floppy check, which can still set 0. Example: a network drive whose device
    // does not open but whose volume answers has drive type 4, kind 6 and removable 0, so its 0
    // becomes 3 and GetDiskAccessMode accepts it.
    if (probe_ == 0 && d_.driveType != -2 && d_.driveKind != -2 && d_.removable != -2) probe_ = 3;
    // Also covers drives known by their volume only, for which AskDevice never ran.
    if (d_.driveKind >= 3 && d_.driveKind <= 5) d_.optical = 1;
    d_.probeStatus = probe_;
    d_.location.device.path = d_.devicePath;
    d_.location.imageType = kImageTypeNone;
    d_.location.status = 2;
    // Only 2 marks the device unusable; an undecided 0 does not.
    d_.location.device.unusable = probe_ == 2 ? 1 : 0;
    FillDriveTexts(ctx_, &d_);
    if (status != nullptr) *status = probe_;
    if (record != nullptr) *record = d_;
    return r_;
  }

private:
  ResultRecord CloseFailure(int code) const {
    return MakeResult(code, 'E', Format("Problem closing drive %c. Reasoncode is %u.%s", letter_,
                                        plat::LastErrorReason(), medium_.lastResult.text.c_str()));
  }

  // The open device closed; a failure ends the probe.
  void CloseDevice(int code) {
    // The member is cleared before closing, so that a failed close is not tried again at the end
    // of Run.
    const plat::HANDLE closing = h_;
    h_ = plat::INVALID_HANDLE_VALUE;
    if (!CloseMedium(ctx_, closing, &medium_)) {
      r_ = CloseFailure(code);
      probe_ = 0;
      stop_ = true;
    }
  }

  // A device that does not open is known by its volume, if any.
  void ReadVolumeOnly() {
    plat::SetLastError(0);
    bool volume = false;
    // Drive types 0 and 1 mean unknown or without a root, so there is no volume to ask.
    if (d_.driveType != 0 && d_.driveType != 1) {
      plat::DWORD flags = 0;
      if (plat::GetVolumeInformationA(d_.rootPath, nullptr, nullptr, nullptr, &flags, nullptr)) {
        // Volume information alone is not enough: the root has to answer as well, or the probe
        // ends with 2.
        volume = VolumeEntryPresent(ctx_, d_) == 1;
        d_.mediaPresent = volume ? 1 : 0;
      } else if (plat::GetLastError() == plat::ERROR_NOT_READY) {
        d_.mediaPresent = 0;
      }
    }
    if (!volume) {
      probe_ = 2;
      stop_ = true;
    } else {
      // 0 because the device itself never answered; Run can raise it to 3 once the kind is known.
      probe_ = 0;
      d_.removable = d_.driveType == 2 || d_.driveType == 5 ? 1 : 0;
      deviceType_ = DeviceTypeOfDriveType(d_.driveType);
    }
  }

  // The device's bus, names, media and number.
  void AskDevice() {
    // The starting value for an open device; later answers only ever raise it to 1.
    d_.removable = 0;
    d_.mediaPresent = -2;
    d_.optical = 0;
    // An all-zero query asks for the standard device descriptor, which carries the bus, the ids
    // and the removable flag.
    std::vector<std::uint8_t> query(12, 0);
    std::vector<std::uint8_t> answer(4096, 0);
    plat::DWORD returned = 0;
    if (plat::DeviceIoControl(h_, plat::IOCTL_STORAGE_QUERY_PROPERTY, query.data(), 12, answer.data(), 4096,
                              &returned, nullptr)) {
      // Limits the decoder to the bytes the driver really returned.
      const std::size_t used = std::min<std::size_t>(returned, answer.size());
      const StorageDescriptor desc = DecodeStorageDescriptor(std::span<const std::uint8_t>(answer.data(), used));
      d_.busType = static_cast<std::int32_t>(desc.busType);
      TakeDeviceText(ctx_, desc.vendorId, desc.vendorState, d_.vendorId, d_.vendorState);
      TakeDeviceText(ctx_, desc.productId, desc.productState, d_.productId, d_.productState);
      if (desc.removableMedia != 0) d_.removable = 1;
    } else {
      probe_ = 0;
      // Remembered because a driver that supports no such queries is later excused from the volume
      // query as well.
      if (plat::GetLastError() == plat::ERROR_NOT_SUPPORTED) notSupported_ = true;
    }
    // This variant works on a handle opened for attributes only. Errors other than "not supported"
    // leave mediaPresent at -2, which makes Run call CheckMediaPresent.
    if (plat::DeviceIoControl(h_, plat::IOCTL_STORAGE_CHECK_VERIFY2, nullptr, 0, nullptr, 0, &returned, nullptr)) {
      d_.mediaPresent = 1;
    } else if (plat::GetLastError() == plat::ERROR_NOT_SUPPORTED) {
      notSupported_ = true;
      plat::DWORD flags = 0;
      if (plat::GetVolumeInformationA(d_.rootPath, nullptr, nullptr, nullptr, &flags, nullptr))
        d_.mediaPresent = VolumeEntryPresent(ctx_, d_);
      else if (plat::GetLastError() == plat::ERROR_NOT_READY)
        d_.mediaPresent = 0;
    }
    std::vector<std::uint8_t> number(12, 0);
    StorageDeviceNumber n;
    if (plat::DeviceIoControl(h_, plat::IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, number.data(), 12, &returned,
                              nullptr) &&
        DecodeDeviceNumber(std::span<const std::uint8_t>(number.data(), std::min<std::size_t>(returned, 12)), &n)) {
      deviceType_ = n.deviceType;
      deviceNumber_ = n.deviceNumber;
      numberKnown_ = true;
    } else if (d_.driveType == 0 || d_.driveType == 1) {
      // Neither a device number nor a usable drive type: nothing is left to identify the drive by.
      probe_ = 2;
      stop_ = true;
    } else {
      // The type is inferred, and numberKnown_ stays false, so no removal policy is looked up
      // later.
      deviceType_ = DeviceTypeOfDriveType(d_.driveType);
    }
  }

  // Only optical drives and disks are probed further.
  void ClassifyDevice() {
    if (deviceType_ == kDeviceCdrom || deviceType_ == kDeviceDvd) {
      d_.driveKind = deviceType_ == kDeviceCdrom ? 3 : 4;
      // Optical drives skip FindDiskKind, so their removable flag rests on the descriptor, or on
      // the drive type if the device did not open.
      optical_ = true;
    } else if (deviceType_ != kDeviceDisk) {
      probe_ = 2;
      stop_ = true;
    }
  }

  // A disk's kind (a floppy drive, or by its drive type) and whether it is
  // removable.
  void FindDiskKind() {
    bool floppy = false;
    const plat::GUID* interfaceClass = &plat::GUID_DEVINTERFACE_DISK;
    // Without an open device there is nothing to ask; the probe goes on.
    if (h_ != plat::INVALID_HANDLE_VALUE) {
      std::uint32_t type = 0;
      std::uint32_t characteristics = 0;
      if (QueryVolumeDeviceInfo(ctx_, h_, &type, &characteristics) == 1) {
        if ((characteristics & plat::FILE_FLOPPY_DISKETTE) != 0) {
          d_.driveKind = 2;
          floppy = true;
          interfaceClass = &plat::GUID_DEVINTERFACE_FLOPPY;
        }
        if ((characteristics & plat::FILE_REMOVABLE_MEDIA) != 0) d_.removable = 1;
        // The question is answered and the handle no longer needed. A failed close sets stop_,
        // which is tested below before anything else is derived.
        CloseDevice(2100);
      } else if (!notSupported_) {
        probe_ = 2;
        stop_ = true;
      }
    }
    if (stop_) return;
    if (!floppy) {
      // From drive type to kind: 2 removable gives 9 "Disk", 3 fixed gives 1 "Hard Disk", 4
      // network gives 6, 5 optical gives 3 and 6 RAM disk gives 7.
      static const int kKindOfDriveType[] = {0, 0, 9, 1, 6, 3, 7};
      d_.driveKind = kKindOfDriveType[d_.driveType];
    }
    std::uint32_t policy = 0;
    // A search without a match also returns 1, with policy 0, and then leaves the removable flag
    // as the earlier answers set it.
    if (numberKnown_ && EnumerateDiskDevices(ctx_, deviceNumber_, deviceType_, interfaceClass, &policy, nullptr) == 1) {
      if (policy == plat::CM_REMOVAL_POLICY_EXPECT_ORDERLY_REMOVAL ||
          policy == plat::CM_REMOVAL_POLICY_EXPECT_SURPRISE_REMOVAL)
        d_.removable = 1;
    } else {
      // Without the device's own word the kind tells.
      const int k = d_.driveKind;
      // Of the kinds in the text table only hard disk (1), network disk (6) and RAM disk (7) are
      // not presumed removable.
      if (k == 0 || k == 2 || k == 3 || k == 4 || k == 5 || k == 8 || k == 9) d_.removable = 1;
    }
  }

  // Media the device could not tell of: the device opened for reading and
  // asked again.
  void CheckMediaPresent() {
    // The first handle carries attribute rights only, while the check below needs read access, so
    // the device is reopened.
    if (h_ != plat::INVALID_HANDLE_VALUE) CloseDevice(2067);
    if (stop_) return;
    h_ = OpenMedium(ctx_, d_.devicePath, plat::GENERIC_READ, plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE, nullptr,
                    plat::OPEN_EXISTING, 0, 0, &medium_);
    if (h_ == plat::INVALID_HANDLE_VALUE) {
      probe_ = 2;
      return;
    }
    // The last error is read even after a successful call below, where a stale code could pass for
    // changed media.
    plat::SetLastError(0);
    plat::DWORD returned = 0;
    if (!plat::DeviceIoControl(h_, plat::IOCTL_STORAGE_CHECK_VERIFY, nullptr, 0, nullptr, 0, &returned, nullptr) &&
        plat::GetLastError() != kMediaChanged) {
      d_.mediaPresent = 0;
    } else {
      // Changed media means there is a disk in the drive, and that it can be taken out.
      if (plat::GetLastError() == kMediaChanged) d_.removable = 1;
      d_.mediaPresent = 1;
    }
  }

  void CheckFloppyMedia() {
    DeviceRecord device;
    ClearDeviceRecord(ctx_, &device);
    device.path = d_.devicePath;
    // Stays 1 for a drive that is no floppy drive; 2 is a USB floppy drive the preferences do not
    // allow, -2 one whose check failed.
    std::int32_t state = 1;
    const bool floppy = d_.driveKind == 2;
    if (floppy && d_.busType == 7 && Prefs().AllowUsbFloppyDrives != 1) {
      state = 2;
    } else if (floppy) {
      ResultRecord media =
          GetDriveMediaTypes(ctx_, nullptr, device, 1, kImageTypeNone, nullptr, nullptr, &state, &d_.driverText);
      if (!media.ok()) {
        // The drive is shown as not checked; the failure itself is not the probe's.
        state = -2;
        // Not final: Run raises it to 3 when type, kind and removability are known.
        probe_ = 0;
      }
    }
    d_.samplerMediaState = state;
    d_.location.device.mediaVariant = state == 1 && floppy ? 1 : 0;
  }

  CallContext& ctx_;
  const char letter_;
  DriveInfo d_;
  ResultRecord r_ = InitResultRecord();
  // 1 all went well, 0 some question stayed unanswered, 2 the device cannot be used; Run turns 0
  // into 3 when enough is known.
  int probe_ = 1;
  bool notSupported_ = false;
  bool numberKnown_ = false;
  std::uint32_t deviceType_ = 0;
  std::uint32_t deviceNumber_ = 0;
  MediumHandle medium_;
  plat::HANDLE h_ = plat::INVALID_HANDLE_VALUE;
  bool openedAtStart_ = false;
  bool stop_ = false;
  bool optical_ = false;
};

} // namespace

ResultRecord ProbeDrive(CallContext& ctx, char letter, int checkFloppyMedia, DriveInfo* record,
                        std::int32_t* status) {
  // Each call uses a fresh object, so nothing carries over from one letter to the next.
  return DriveProbe(ctx, letter).Run(checkFloppyMedia, record, status);
}

} // namespace qorv
