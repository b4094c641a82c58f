// Drives and volumes: which letters are mapped, what kind of drive each is,
// and the volume behind a folder drive (label, serial, flags, free space).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base.h"
#include "platform/config.h"

namespace qorv::plat {

inline constexpr unsigned DRIVE_UNKNOWN = 0;
inline constexpr unsigned DRIVE_NO_ROOT_DIR = 1;
inline constexpr unsigned DRIVE_REMOVABLE = 2;
inline constexpr unsigned DRIVE_FIXED = 3;
inline constexpr unsigned DRIVE_REMOTE = 4;
inline constexpr unsigned DRIVE_CDROM = 5;
inline constexpr unsigned DRIVE_RAMDISK = 6;

inline constexpr DWORD FILE_CASE_SENSITIVE_SEARCH = 0x00000001;
inline constexpr DWORD FILE_CASE_PRESERVED_NAMES = 0x00000002;
inline constexpr DWORD FILE_UNICODE_ON_DISK = 0x00000004;
inline constexpr DWORD FILE_READ_ONLY_VOLUME = 0x00080000;

// Bit n set for every mapped drive letter 'A' + n.
DWORD GetLogicalDrives();
// Drive type of a root ("X:\", "X:", "\\.\X:\"; empty = current drive): 1 unmapped or not a root,
// 2 floppy or removable disk, 3 folder or fixed disk, 4 remote, 5 cdrom.
unsigned GetDriveTypeA(const std::string& rootPathName);
// Volume of a root ("X:\"; else 123): label, serial, longest name, flags (0x80000 when the drive is
// `ro` or the host file system is mounted read-only) and file-system name; any output may be null.
// 3 for unmapped drives, 21 when there is no volume (device drive without mount=, missing folder).
BOOL GetVolumeInformationA(const std::string& rootPathName, std::string* volumeName,
                           DWORD* volumeSerialNumber, DWORD* maximumComponentLength,
                           DWORD* fileSystemFlags, std::string* fileSystemName);
// Free and total bytes of the volume that holds a folder (empty = current folder).
BOOL GetDiskFreeSpaceExA(const std::string& directoryName, std::uint64_t* freeBytesAvailable,
                         std::uint64_t* totalNumberOfBytes, std::uint64_t* totalNumberOfFreeBytes);
// The same in clusters (counts cut to 32 bits); bytes per sector 512 unless the drive has sector=.
BOOL GetDiskFreeSpaceA(const std::string& rootPathName, DWORD* sectorsPerCluster,
                       DWORD* bytesPerSector, DWORD* numberOfFreeClusters,
                       DWORD* totalNumberOfClusters);

// What GetVolumeInformationA reports.
struct VolumeInformation {
  std::string label;
  DWORD serial = 0;
  DWORD maxComponentLength = 255;
  DWORD flags = 0;
  std::string fileSystem;
};
// Answers volume queries of device drives without mount= (the raw device code
// installs it); without a hook such drives give 21. An empty hook restores that.
using DeviceVolumeHook = std::function<BOOL(const DriveMapping& drive, VolumeInformation& out)>;
void SetDeviceVolumeHook(DeviceVolumeHook hook);

namespace testing {
// Restores the default device volume hook.
void ResetVolumes();
} // namespace testing

} // namespace qorv::plat
