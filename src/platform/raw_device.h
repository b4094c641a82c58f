// Raw drives: "\\.\X:" of a floppy: or disk: drive opens the medium behind
// it, an image file or (with `rw` writable) a real block device. Transfers
// are whole aligned sectors (87 otherwise); a transfer that reaches past the
// end of the medium fails with 27 and media never grow; without a medium the
// calls give 21; a write-protected medium 19. The size of the device is the
// medium's size. DeviceIoControl answers the geometry, length, writability,
// media-type, media-check, device-number and property queries, and locks,
// dismounts and unlocks the volume: a lock needs write access and no other
// data handle; while it holds, other data opens give 5; closing unlocks.
// Raw writing to the system drive, or to a block device the host has
// mounted, is refused (5).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/base.h"
#include "platform/files.h"

namespace qorv::plat {

// Control codes.
inline constexpr DWORD IOCTL_DISK_GET_DRIVE_GEOMETRY = 0x00070000;
inline constexpr DWORD IOCTL_DISK_GET_DRIVE_GEOMETRY_EX = 0x000700A0;
inline constexpr DWORD IOCTL_DISK_GET_LENGTH_INFO = 0x0007405C;
inline constexpr DWORD IOCTL_DISK_IS_WRITABLE = 0x00070024;
inline constexpr DWORD IOCTL_DISK_GET_MEDIA_TYPES = 0x00070C00;
inline constexpr DWORD IOCTL_DISK_CHECK_VERIFY = 0x00074800;
inline constexpr DWORD IOCTL_STORAGE_GET_MEDIA_TYPES = 0x002D0C00;
inline constexpr DWORD IOCTL_STORAGE_CHECK_VERIFY = 0x002D4800;
inline constexpr DWORD IOCTL_STORAGE_CHECK_VERIFY2 = 0x002D0800;
inline constexpr DWORD IOCTL_STORAGE_GET_DEVICE_NUMBER = 0x002D1080;
inline constexpr DWORD IOCTL_STORAGE_QUERY_PROPERTY = 0x002D1400;
inline constexpr DWORD FSCTL_LOCK_VOLUME = 0x00090018;
inline constexpr DWORD FSCTL_UNLOCK_VOLUME = 0x0009001C;
inline constexpr DWORD FSCTL_DISMOUNT_VOLUME = 0x00090020;
// Track formatting of a floppy: the standard request (20 bytes: media type,
// start and end cylinder, start and end head, u32 each) and the extended one
// (those fields, then gap length, sectors per track and one sector number per
// sector, u16 each: at least 26 + 2 x sectors bytes). They need write access
// (5), a medium (21) that is not write-protected (19); the media type must be
// the driver's selected code on a driver drive and 5 without the driver, the
// tracks inside the medium (27); anything else gives 87. A formatted track is
// filled with kFormatFillByte, and the drive's geometry follows the format
// until the medium changes.
inline constexpr DWORD IOCTL_DISK_FORMAT_TRACKS = 0x0007C018;
inline constexpr DWORD IOCTL_DISK_FORMAT_TRACKS_EX = 0x0007C02C;
inline constexpr BYTE kFormatFillByte = 0xF6;
// Removes the partition table of a disk: drives only; write access (5), a
// medium (21), not write-protected (19); the content stays.
inline constexpr DWORD IOCTL_DISK_DELETE_DRIVE_LAYOUT = 0x0007C100;
// The floppy controller driver's private codes, served on floppy drives
// mapped with `driver` (else 1), on any handle of the drive, also one opened
// without access: select a media type (4-byte input, one of the driver's four
// codes, else 87), lock the selection (87 before one), unlock it (158 when
// not locked), switch write access (1-byte input 0 off or 1 on, 1-byte
// output, else 87; while off, writes give 19). The state lasts until the
// medium changes.
inline constexpr DWORD IOCTL_DRIVER_SELECT_MEDIA = 0x00073D40;
inline constexpr DWORD IOCTL_DRIVER_LOCK_MEDIA = 0x00073D48;
inline constexpr DWORD IOCTL_DRIVER_UNLOCK_MEDIA = 0x00073D4C;
inline constexpr DWORD IOCTL_DRIVER_WRITE_ACCESS = 0x00073D50;

inline constexpr DWORD ERROR_INVALID_FUNCTION = 1;
inline constexpr DWORD ERROR_NOT_LOCKED = 158;
inline constexpr DWORD ERROR_MORE_DATA = 234;

// Medium identity: 1 when two Windows paths (files, or raw drives "\\.\X:"
// through the drive map) name the same host object (device and inode), 0
// when they name two, -1 when either cannot be told.
int IsSameHostObject(const std::string& pathA, const std::string& pathB);

// Media types of the geometry record (the system's numbers).
inline constexpr DWORD MEDIA_TYPE_F3_1PT44_512 = 2;
inline constexpr DWORD MEDIA_TYPE_F3_720_512 = 5;
inline constexpr DWORD MEDIA_TYPE_REMOVABLE = 11;
inline constexpr DWORD MEDIA_TYPE_FIXED = 12;
// The floppy controller driver's sampler formats.
inline constexpr DWORD MEDIA_TYPE_DRIVER_EMAX = 0x0F100800;    // 80, 2, 10 x 512
inline constexpr DWORD MEDIA_TYPE_DRIVER_AKAI_HD = 0x0F10A513; // 80, 2, 10 x 1024
inline constexpr DWORD MEDIA_TYPE_DRIVER_AKAI_DD = 0x0F10BBCD; // 80, 2, 5 x 1024
inline constexpr DWORD MEDIA_TYPE_DRIVER_MIRAGE = 0x0F10E514;  // 80, 1, 11 x 512

// The system's disk geometry record; 24 bytes in the buffers: cylinders
// (i64) at 0, media type at 8, tracks per cylinder at 12, sectors per track
// at 16, bytes per sector at 20. The extended record (40 bytes) adds the
// disk size (i64) at 24. The length record is the size (i64) alone.
// Whether the first bytes of an 819,200-byte floppy are those of a low-density
// Akai volume (a directory of 64 entries whose names end in four spaces, the
// map marking its first four blocks as the header). Such a disk has sectors
// of 1024 bytes; a copy of its bytes no longer shows them, so the drive tells
// the format from these bytes instead of from the size alone.
inline constexpr std::size_t kAkaiDdHeaderProbeSize = 0x600 + 8;
bool HoldsAkaiDoubleDensityHeader(std::span<const std::uint8_t> start);

struct DiskGeometry {
  LONGLONG Cylinders = 0;
  DWORD MediaType = 0;
  DWORD TracksPerCylinder = 0;
  DWORD SectorsPerTrack = 0;
  DWORD BytesPerSector = 0;
};
inline constexpr DWORD kDiskGeometrySize = 24;
// The extended record: the geometry and the disk size (the detection data
// that follows is not used).
struct DiskGeometryEx {
  DiskGeometry Geometry;
  LONGLONG DiskSize = 0;
};
inline constexpr DWORD kDiskGeometryExSize = 40;
void EncodeDiskGeometry(const DiskGeometry& geometry, void* out24);
DiskGeometry DecodeDiskGeometry(const void* in24);

// Asks a device: FALSE with the last error (6 not a handle, 1 a handle or code
// the device does not serve, 122 output too small, 234 not every media type
// fitted). `overlapped` must be null.
BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, const void* inBuffer, DWORD inBufferSize,
                     void* outBuffer, DWORD outBufferSize, DWORD* bytesReturned, void* overlapped);

// The kernel library's volume query, exported by "ntdll.dll" once the raw
// device hooks are installed: information class 4 (device type and
// characteristics, 8 bytes) of a raw drive handle; status 0, other handles
// and classes a nonzero status.
struct IoStatusBlock {
  LONG Status = 0;
  std::uint64_t Information = 0;
};
using NtQueryVolumeInformationFileProc = LONG (*)(HANDLE file, IoStatusBlock* status, void* information,
                                                  DWORD length, int informationClass);
inline constexpr DWORD FILE_DEVICE_CD_ROM = 2;
inline constexpr DWORD FILE_DEVICE_DISK = 7;
inline constexpr DWORD FILE_DEVICE_DVD = 0x33;
inline constexpr DWORD FILE_REMOVABLE_MEDIA = 0x1;
inline constexpr DWORD FILE_FLOPPY_DISKETTE = 0x4;
LONG NtQueryVolumeInformationFile(HANDLE file, IoStatusBlock* status, void* information, DWORD length,
                                  int informationClass);

// Opens raw drives of floppy: and disk: drives; other device forms go to the
// default. Installed by InstallRawDeviceHooks.
HANDLE OpenRawDevice(const DeviceOpenRequest& request);
// Installs the device open and device volume hooks (start-up; tests after a reset).
void InstallRawDeviceHooks();

namespace testing {
// Takes the medium out of a drive (or puts it back).
void SetMediumPresent(char letter, bool present);
// Write protection of the medium of a drive, beside `ro`.
void SetMediumWriteProtected(char letter, bool writeProtected);
// The sector at byte `offset` of the medium answers reads with `error`
// (0 removes the fault).
void InjectReadError(char letter, std::uint64_t offset, DWORD error);
// A write touching the sector at byte `offset` fails with `error` (0 removes
// the fault).
void InjectWriteError(char letter, std::uint64_t offset, DWORD error);
// The next close of a handle on the drive fails with `error` (the handle is
// closed all the same).
void InjectCloseError(char letter, DWORD error);
// The media types a drive lists from now on, in place of those of its
// mapping (until the reset).
void SetDriveMediaTypes(char letter, const std::vector<DiskGeometry>& types);
// The device property answer of a drive gives this vendor id offset (0 keeps its own).
void SetVendorTextOffset(char letter, std::uint32_t offset);
// The drive's recorder: opens (access, share, flags), closes and control
// calls (code, input) of its raw handles, from StartDriveRecorder on.
struct DriveCall {
  enum class Kind { Open, Close, Control } kind = Kind::Open;
  DWORD access = 0;
  DWORD share = 0;
  DWORD flags = 0;
  DWORD code = 0;
  std::vector<unsigned char> input;
};
void StartDriveRecorder(char letter);
const std::vector<DriveCall>& RecordedDriveCalls(char letter);
// The next control call of the drive with that code whose input the test
// accepts fails with `error` (once).
void FailMatchingControl(char letter, DWORD code,
                         std::function<bool(const std::vector<unsigned char>&)> matches, DWORD error);
// The floppy controller driver's state of a drive.
struct DriverState {
  DWORD selectedMedia = 0; // 0: none selected
  bool locked = false;
  bool writeAccess = true;
};
DriverState GetDriverState(char letter);
// How many media-type listings were asked since the reset.
int CountMediaTypeQueries();
// Forgets media states, faults, listed media types and counts (open handles keep working).
void ResetRawDevices();
} // namespace testing

} // namespace qorv::plat
