/*
 * Decides whether an open may stand beside those already recorded, using one table per process
 * that maps a ticket to an open's key, access and share bits. AcquireShare checks and then
 * records, while AcquireCreatedFileShare records without a check. Both hand out the ticket that
 * ReleaseShare later needs to erase the entry.
 */
#include "platform/shares.h"

#include <map>

#include "platform/host_fs.h"

namespace qorv::plat {

namespace {

struct ShareEntry {
  ShareKey key;
  DWORD access = 0;
  DWORD share = 0;
  // A file that its open created: the key is taken from the open file when
  // another open is first checked against it (-1 once taken).
  int keyFd = -1;
};

struct ShareTable {
  std::map<std::uint64_t, ShareEntry> entries;
  // Starts at 1 because ticket 0 means that nothing was recorded.
  std::uint64_t next = 1;
};
ShareTable& Shares() {
  static ShareTable table;
  return table;
}

bool WantsRead(DWORD a) { return (a & (GENERIC_READ | GENERIC_ALL | GENERIC_EXECUTE | FILE_READ_DATA)) != 0; }
bool WantsWrite(DWORD a) {
  return (a & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
}
bool WantsDelete(DWORD a) { return (a & (DELETE | GENERIC_ALL)) != 0; }
// An open for attributes alone, such as FILE_READ_ATTRIBUTES (0x0080), passes none of the three
// tests.
bool TakesPart(DWORD a) { return WantsRead(a) || WantsWrite(a) || WantsDelete(a); }

// Sharing must hold both ways. A recorded open with share 1 (read) refuses a new GENERIC_WRITE,
// and a new reader with share 1 is refused by a recorded writer.
bool Conflicts(DWORD access, DWORD share, const ShareEntry& e) {
  if (WantsRead(access) && (e.share & FILE_SHARE_READ) == 0) return true;
  if (WantsWrite(access) && (e.share & FILE_SHARE_WRITE) == 0) return true;
  if (WantsDelete(access) && (e.share & FILE_SHARE_DELETE) == 0) return true;
  if (WantsRead(e.access) && (share & FILE_SHARE_READ) == 0) return true;
  if (WantsWrite(e.access) && (share & FILE_SHARE_WRITE) == 0) return true;
  if (WantsDelete(e.access) && (share & FILE_SHARE_DELETE) == 0) return true;
  return false;
}

} // namespace

ShareKey FileShareKeyOf(const struct stat& st) {
  return FileShareKey(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
}

bool ShareConflicts(const ShareKey& key, DWORD access, DWORD share) {
  if (!TakesPart(access)) return false;
  for (auto& [ticket, e] : Shares().entries) {
    if (e.keyFd >= 0) {
      // An open file always has its status; a key that cannot be made matches nothing.
      struct stat st{};
      if (host::Fstat(e.keyFd, &st) == 0) e.key = FileShareKeyOf(st);
      // Cleared even when Fstat fails: the key then stays in space 0, which no key function here
      // produces.
      e.keyFd = -1;
    }
    if (e.key == key && Conflicts(access, share, e)) return true;
  }
  return false;
}

void AcquireCreatedFileShare(int fd, DWORD desiredAccess, DWORD shareMode, std::uint64_t& ticket) {
  ticket = 0;
  if (!TakesPart(desiredAccess)) return;
  ticket = Shares().next++;
  Shares().entries[ticket] = ShareEntry{{}, desiredAccess, shareMode, fd};
}

ShareKey FileShareKey(std::uint64_t device, std::uint64_t inode) { return ShareKey{1, device, inode}; }
// The letter's case counts: 'C' gives 67 and 'c' gives 99, two different keys.
ShareKey DriveShareKey(char letter) {
  return ShareKey{2, static_cast<std::uint64_t>(static_cast<unsigned char>(letter)), 0};
}
ShareKey PortShareKey(int comPort) { return ShareKey{3, static_cast<std::uint64_t>(comPort), 0}; }

BOOL AcquireShare(const ShareKey& key, DWORD desiredAccess, DWORD shareMode, std::uint64_t& ticket) {
  ticket = 0;
  if (!TakesPart(desiredAccess)) return TRUE;
  if (ShareConflicts(key, desiredAccess, shareMode)) return FailWith(ERROR_SHARING_VIOLATION);
  ticket = Shares().next++;
  Shares().entries[ticket] = ShareEntry{key, desiredAccess, shareMode};
  return TRUE;
}

void ReleaseShare(std::uint64_t ticket) {
  if (ticket != 0) Shares().entries.erase(ticket);
}

bool AccessWantsRead(DWORD access) { return WantsRead(access); }
bool AccessWantsWrite(DWORD access) { return WantsWrite(access); }

namespace testing {
// The ticket counter keeps running, so a ticket from before the reset cannot erase an entry made
// after it.
void ResetShares() { Shares().entries.clear(); }
} // namespace testing

} // namespace qorv::plat
