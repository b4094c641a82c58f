/*
 * Answers the Windows drive and volume queries from the configured drive mappings and the host's
 * file-system calls. A root text is reduced to a letter, the letter to a DriveMapping, and the
 * mapping to a host folder whose statvfs gives the figures. GetLogicalDrives and GetDriveTypeA
 * stop at the mapping; the free-space calls go through FolderVolume, which takes deeper folders
 * too. A drive without a host folder gets its volume information from the hook kept in VolumeHook.
 * Outputs are written only once the call can no longer fail, and a null output is skipped.
 */
#include "platform/volumes.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/host_fs.h"
#include "platform/paths.h"
#include "platform/testing/faults.h"

namespace qorv::plat {

namespace {

// A static inside the function exists from the first call on, so the hook can be set at any point
// of start-up; it is empty until then.
DeviceVolumeHook& VolumeHook() {
  static DeviceVolumeHook hook;
  return hook;
}

char CurrentDriveLetter() {
  std::string cur;
  if (GetCurrentDirectoryA(cur) == 0) return 0;
  return cur[0];
}

// The drive letter of a root text, or 0. `needBackslash` refuses "X:".
char RootLetter(const std::string& path, bool needBackslash) {
  // An empty path means the current drive, even where `needBackslash` is set.
  if (path.empty()) return CurrentDriveLetter();
  std::string p = path;
  // A device prefix is dropped first: "\\.\c:\" becomes "c:\" and gives 'C'.
  if (p.size() >= 4 && p[0] == '\\' && p[1] == '\\' && (p[2] == '.' || p[2] == '?') && p[3] == '\\')
    p = p.substr(4);
  const bool shape = (p.size() == 3 && p[2] == '\\') || (!needBackslash && p.size() == 2);
  if (!shape || p[1] != ':' || std::isalpha(static_cast<unsigned char>(p[0])) == 0) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
}

// File-system names by the host's magic numbers.
const char* FileSystemName(long type) {
  // Where long has 32 bits, a magic with its top bit set (0xFF534D42) is negative and widens with
  // ones above; the mask brings it back to the value of its case.
  switch (static_cast<unsigned long>(type) & 0xFFFFFFFFu) {
  case 0xEF53: return "EXT4";
  case 0x01021994: return "TMPFS";
  case 0x9123683E: return "BTRFS";
  case 0x58465342: return "XFS";
  case 0x4D44: return "FAT";
  case 0x2011BAB0: return "EXFAT";
  case 0x5346544E: return "NTFS";
  case 0x9660: return "CDFS";
  case 0x15013346: return "UDF";
  case 0x6969: return "NFS";
  case 0xFF534D42: return "CIFS";
  case 0x65735546: return "FUSE";
  case 0x794C7630: return "OVERLAY";
  case 0x01021997: return "V9FS";
  case 0x2FC12FC1: return "ZFS";
  default: return "HOSTFS";
  }
}

DWORD Fnv1a(const std::string& s) {
  DWORD h = 2166136261u;
  for (char c : s) {
    // Without the cast a byte from 0x80 up could be a negative char and flip the upper bits of the
    // sum as well.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

// The statvfs of a drive's host folder: FALSE with 3 unmapped, 21 no volume.
BOOL DriveVolume(char letter, const DriveMapping*& mapping, std::string& root, struct statvfs& vfs) {
  mapping = letter != 0 ? FindDriveMapping(letter) : nullptr;
  if (mapping == nullptr) return FailWith(ERROR_PATH_NOT_FOUND);
  root = DriveFileRoot(*mapping);
  if (root.empty() || host::Statvfs(root.c_str(), &vfs) != 0) return FailWith(ERROR_NOT_READY);
  // statvfs answers for a plain file too, so the root must also prove to be a folder.
  struct stat st{};
  if (host::Stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return FailWith(ERROR_NOT_READY);
  return TRUE;
}

// The host folder of a folder path on a mapped drive, for the free-space calls.
BOOL FolderVolume(const std::string& path, const DriveMapping*& mapping, struct statvfs& vfs) {
  const char letter = RootLetter(path, false);
  std::string root;
  // An empty path with no current drive ends here as well, as an unmapped drive, and is not
  // resolved as a path.
  if (letter != 0 || path.empty()) return DriveVolume(letter, mapping, root, vfs);
  ResolvedPath rp;
  if (!ResolveWindowsPath(path, rp)) return FALSE;
  if (rp.form != PathForm::DrivePath) return FailWith(ERROR_INVALID_NAME);
  if (!rp.exists) return FailWith(ERROR_PATH_NOT_FOUND);
  mapping = FindDriveMapping(rp.drive);
  // Asked of the folder itself, not the drive's root: another host file system mounted below the
  // root reports its own space.
  if (host::Statvfs(rp.hostPath.c_str(), &vfs) != 0) return FailWithErrno(errno);
  return TRUE;
}

} // namespace

DWORD GetLogicalDrives() {
  DWORD mask = 0;
  for (const DriveMapping& d : GetConfiguration().drives) {
    // The range check keeps the shift within 0 to 25; 'C' sets bit 2, the value 4.
    if (d.letter >= 'A' && d.letter <= 'Z') mask |= 1u << (d.letter - 'A');
  }
  return mask;
}

unsigned GetDriveTypeA(const std::string& rootPathName) {
  const char letter = RootLetter(rootPathName, false);
  const DriveMapping* d = letter != 0 ? FindDriveMapping(letter) : nullptr;
  if (d == nullptr) return DRIVE_NO_ROOT_DIR;
  switch (d->kind) {
  case DriveKind::Floppy: return DRIVE_REMOVABLE;
  case DriveKind::Disk: return d->removable ? DRIVE_REMOVABLE : DRIVE_FIXED;
  case DriveKind::Folder: return d->removable ? DRIVE_REMOVABLE : DRIVE_FIXED;
  case DriveKind::Remote: return DRIVE_REMOTE;
  case DriveKind::Cdrom: return DRIVE_CDROM;
  }
  return DRIVE_UNKNOWN;
}

BOOL GetVolumeInformationA(const std::string& rootPathName, std::string* volumeName,
                           DWORD* volumeSerialNumber, DWORD* maximumComponentLength,
                           DWORD* fileSystemFlags, std::string* fileSystemName) {
  // "C:" without its backslash is refused here, though GetDriveTypeA takes it.
  const char letter = RootLetter(rootPathName, true);
  if (letter == 0) return FailWith(ERROR_INVALID_NAME);
  VolumeInformation info;
  const DriveMapping* m = FindDriveMapping(letter);
  if (m == nullptr) return FailWith(ERROR_PATH_NOT_FOUND);
  if (DriveFileRoot(*m).empty()) {
    if (!VolumeHook()) return FailWith(ERROR_NOT_READY);
    // No error is set here when the hook fails: the last error is the hook's to set.
    if (!VolumeHook()(*m, info)) return FALSE;
  } else {
    std::string root;
    struct statvfs vfs{};
    if (!DriveVolume(letter, m, root, vfs)) return FALSE;
    // The label is the last part of the host path: "/srv/games" gives "games", and "/" an empty
    // label.
    const std::string base = root == "/" ? "" : root.substr(root.rfind('/') + 1);
    info.label = HostNameToWindowsName(base).substr(0, 32);
    const auto fsid = static_cast<std::uint64_t>(vfs.f_fsid);
    // Both halves of the id are folded into 32 bits: 0x0000000100000002 gives 1 ^ 2 = 3. An id of
    // zero, or one with equal halves, folds to 0, and the root's path is hashed instead.
    info.serial = static_cast<DWORD>(fsid ^ (fsid >> 32));
    if (info.serial == 0) info.serial = Fnv1a(root);
    info.maxComponentLength = vfs.f_namemax != 0 ? static_cast<DWORD>(vfs.f_namemax) : 255;
    info.flags = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
    if (m->readOnly || (vfs.f_flag & ST_RDONLY) != 0) info.flags |= FILE_READ_ONLY_VOLUME;
    // statvfs does not tell the type, so statfs is asked too; its failure costs only the name, not
    // the call.
    struct statfs fs{};
    info.fileSystem = host::Statfs(root.c_str(), &fs) == 0 ? FileSystemName(fs.f_type) : "HOSTFS";
  }
  if (volumeName != nullptr) *volumeName = info.label;
  if (volumeSerialNumber != nullptr) *volumeSerialNumber = info.serial;
  if (maximumComponentLength != nullptr) *maximumComponentLength = info.maxComponentLength;
  if (fileSystemFlags != nullptr) *fileSystemFlags = info.flags;
  if (fileSystemName != nullptr) *fileSystemName = info.fileSystem;
  return TRUE;
}

BOOL GetDiskFreeSpaceExA(const std::string& directoryName, std::uint64_t* freeBytesAvailable,
                         std::uint64_t* totalNumberOfBytes, std::uint64_t* totalNumberOfFreeBytes) {
  const DriveMapping* m = nullptr;
  struct statvfs vfs{};
  if (!FolderVolume(directoryName, m, vfs)) return FALSE;
  std::uint64_t left = 0, limit = 0;
  // Checked after FolderVolume, so a bad path still fails under a test's limit.
  if (m != nullptr && testing::DriveRoom(m->letter, &left, &limit)) {
    // A test's small file system.
    if (freeBytesAvailable != nullptr) *freeBytesAvailable = left;
    if (totalNumberOfBytes != nullptr) *totalNumberOfBytes = limit;
    if (totalNumberOfFreeBytes != nullptr) *totalNumberOfFreeBytes = left;
    return TRUE;
  }
  // statvfs counts its blocks in f_frsize units; f_bsize stands in where that is 0.
  const std::uint64_t unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  // f_bavail leaves out the blocks reserved for privileged users, which f_bfree counts, so this
  // can be less than the total free bytes.
  if (freeBytesAvailable != nullptr) *freeBytesAvailable = static_cast<std::uint64_t>(vfs.f_bavail) * unit;
  if (totalNumberOfBytes != nullptr) *totalNumberOfBytes = static_cast<std::uint64_t>(vfs.f_blocks) * unit;
  if (totalNumberOfFreeBytes != nullptr) *totalNumberOfFreeBytes = static_cast<std::uint64_t>(vfs.f_bfree) * unit;
  return TRUE;
}

BOOL GetDiskFreeSpaceA(const std::string& rootPathName, DWORD* sectorsPerCluster,
                       DWORD* bytesPerSector, DWORD* numberOfFreeClusters,
                       DWORD* totalNumberOfClusters) {
  const DriveMapping* m = nullptr;
  struct statvfs vfs{};
  if (!FolderVolume(rootPathName, m, vfs)) return FALSE;
  const std::uint64_t unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  const std::uint64_t sector = m != nullptr && m->sectorSize != 0 ? m->sectorSize : 512;
  // A unit of 4096 with sectors of 512 gives 8 sectors per cluster. With a unit of 512 and sectors
  // of 2048 the division gives 0, and the 1 keeps the cluster at 2048 and the divisions below from
  // dividing by zero.
  const std::uint64_t perCluster = std::max<std::uint64_t>(1, unit / sector);
  const std::uint64_t cluster = perCluster * sector;
  // Counts too large for 32 bits stay at the highest value; a plain cast would turn 2^32 clusters
  // into 0.
  auto clip = [](std::uint64_t v) { return static_cast<DWORD>(std::min<std::uint64_t>(v, 0xFFFFFFFFu)); };
  if (sectorsPerCluster != nullptr) *sectorsPerCluster = static_cast<DWORD>(perCluster);
  if (bytesPerSector != nullptr) *bytesPerSector = static_cast<DWORD>(sector);
  if (numberOfFreeClusters != nullptr)
    *numberOfFreeClusters = clip(static_cast<std::uint64_t>(vfs.f_bavail) * unit / cluster);
  if (totalNumberOfClusters != nullptr)
    *totalNumberOfClusters = clip(static_cast<std::uint64_t>(vfs.f_blocks) * unit / cluster);
  return TRUE;
}

// Replaces the hook set before; an empty one makes drives without a host folder report not ready.
void SetDeviceVolumeHook(DeviceVolumeHook hook) { VolumeHook() = std::move(hook); }

namespace testing {
void ResetVolumes() { VolumeHook() = nullptr; }
} // namespace testing

} // namespace qorv::plat
