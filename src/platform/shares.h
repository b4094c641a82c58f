// In-process share modes of every object that can be opened (host files,
// drives, ports): the files and the ports record their opens in one table.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "platform/base.h"

namespace qorv::plat {

// Access rights.
inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD GENERIC_EXECUTE = 0x20000000u;
inline constexpr DWORD GENERIC_ALL = 0x10000000u;
inline constexpr DWORD FILE_READ_DATA = 0x0001;
inline constexpr DWORD FILE_WRITE_DATA = 0x0002;
inline constexpr DWORD FILE_APPEND_DATA = 0x0004;
inline constexpr DWORD FILE_READ_ATTRIBUTES = 0x0080;
inline constexpr DWORD FILE_WRITE_ATTRIBUTES = 0x0100;
inline constexpr DWORD DELETE = 0x00010000;

// Share modes.
inline constexpr DWORD FILE_SHARE_READ = 1;
inline constexpr DWORD FILE_SHARE_WRITE = 2;
inline constexpr DWORD FILE_SHARE_DELETE = 4;

// In-process share modes, for every kind of object that can be opened: a
// key names the object (a host file, a drive, a port).
struct ShareKey {
  int space = 0; // 1 host file, 2 drive, 3 port
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  auto operator<=>(const ShareKey&) const = default;
};
ShareKey FileShareKey(std::uint64_t device, std::uint64_t inode);
ShareKey DriveShareKey(char letter);
ShareKey PortShareKey(int comPort);
// Records an open with its access and share bits: FALSE with 32 when it
// conflicts with an open already recorded. Opens without read, write or
// delete access are not recorded and never conflict (ticket 0).
BOOL AcquireShare(const ShareKey& key, DWORD desiredAccess, DWORD shareMode, std::uint64_t& ticket);
// Forgets an open (ticket 0 is ignored).
void ReleaseShare(std::uint64_t ticket);

// The key of a host file by its status.
ShareKey FileShareKeyOf(const struct stat& st);
// Whether an access reads or writes.
bool AccessWantsRead(DWORD access);
bool AccessWantsWrite(DWORD access);
// Whether an open with that access and share bits conflicts with one recorded.
bool ShareConflicts(const ShareKey& key, DWORD access, DWORD share);
// Records the open of a file that the open itself created. No recorded open
// can hold it (an inode is not reused while a descriptor holds it open), so
// nothing is checked, and its key waits until another open is checked.
void AcquireCreatedFileShare(int fd, DWORD desiredAccess, DWORD shareMode, std::uint64_t& ticket);

namespace testing {
// Forgets every recorded open.
void ResetShares();
} // namespace testing

} // namespace qorv::plat
