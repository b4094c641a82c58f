// What tells one file on the host from another later on, for the start-up
// that works off what a killed run left: a file is acted on only when it is
// the one that run made or changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qorv::plat {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool birthKnown = false; // the file system keeps a birth time
  std::int64_t birthSec = 0;
  std::uint32_t birthNsec = 0;
  // For a file that must also be unwritten since: its size and last write.
  std::uint64_t size = 0;
  std::int64_t writeSec = 0;
  std::uint32_t writeNsec = 0;
};

// The identity of a regular file at a host path (a link is not followed);
// false for anything else and for no file.
bool RegularFileIdentity(const std::string& hostPath, FileIdentity* out);
// The same of an open file.
bool OpenFileIdentity(int fd, FileIdentity* out);

// Whether `now` is the file `recorded` was taken of: the same inode and, where
// both are known, the same birth time. A disk mounted anew may get another
// device number: there the birth time must be known and the same.
bool SameFile(const FileIdentity& recorded, const FileIdentity& now);
// The same file, with the size and last write it had.
bool SameUnchangedFile(const FileIdentity& recorded, const FileIdentity& now);

// "<device>:<inode>:<birth>:<size>:<write>", a time as "<s>.<ns>" and an
// unknown birth as "-"; and back (false for anything else).
std::string IdentityText(const FileIdentity& id);
bool ParseIdentityText(std::string_view text, FileIdentity* out);

} // namespace qorv::plat
