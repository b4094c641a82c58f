/*
 * Records which regular file a path or descriptor stands for, compares two such records, and turns
 * a record into text and back. Both readers fill device, inode, size and write time from a stat
 * and ask for the birth time separately, since not every file system keeps one. The parser
 * consumes its view from left to right, so the order of fields in writer and parser must stay the
 * same.
 */
#include "platform/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <charconv>
#include <ctime>

#include "platform/host_fs.h"

namespace qorv::plat {

namespace {

void FillIdentity(const struct stat& st, FileIdentity* out) {
  out->device = static_cast<std::uint64_t>(st.st_dev);
  out->inode = static_cast<std::uint64_t>(st.st_ino);
  out->size = static_cast<std::uint64_t>(st.st_size);
  out->writeSec = st.st_mtim.tv_sec;
  out->writeNsec = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
}

bool SameBirth(const FileIdentity& a, const FileIdentity& b) {
  return a.birthSec == b.birthSec && a.birthNsec == b.birthNsec;
}

// An `end` of 0 asks for no closing character. With "12:7" and ':' this gives 12 and leaves "7"; a
// number too large for the field fails.
template <class Number> bool TakeNumber(std::string_view& text, Number* out, char end) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, *out);
  if (ec != std::errc() || ptr == first) return false;
  text.remove_prefix(static_cast<std::size_t>(ptr - first));
  if (end == 0) return true;
  if (text.empty() || text.front() != end) return false;
  text.remove_prefix(1);
  return true;
}

bool TakeTime(std::string_view& text, std::int64_t* sec, std::uint32_t* nsec, char end) {
  // The part behind the dot is a count of nanoseconds, not a decimal fraction: "5.7" is 5 s and 7
  // ns. A count of a full second or more is refused.
  return TakeNumber(text, sec, '.') && TakeNumber(text, nsec, end) && *nsec < 1000000000u;
}

} // namespace

bool RegularFileIdentity(const std::string& hostPath, FileIdentity* out) {
  struct stat st {};
  if (host::Lstat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *out = FileIdentity{};
  FillIdentity(st, out);
  timespec birth{};
  out->birthKnown = host::BirthTime(hostPath.c_str(), AT_SYMLINK_NOFOLLOW, birth);
  if (out->birthKnown) {
    out->birthSec = birth.tv_sec;
    out->birthNsec = static_cast<std::uint32_t>(birth.tv_nsec);
  }
  return true;
}

bool OpenFileIdentity(int fd, FileIdentity* out) {
  struct stat st {};
  if (host::Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *out = FileIdentity{};
  FillIdentity(st, out);
  timespec birth{};
  out->birthKnown = host::BirthTimeOf(fd, birth);
  if (out->birthKnown) {
    out->birthSec = birth.tv_sec;
    out->birthNsec = static_cast<std::uint32_t>(birth.tv_nsec);
  }
  return true;
}

bool SameFile(const FileIdentity& recorded, const FileIdentity& now) {
  if (recorded.inode != now.inode) return false;
  const bool births = recorded.birthKnown && now.birthKnown;
  if (births && !SameBirth(recorded, now)) return false;
  // Births that are both known were found equal above, so they settle it even across device
  // numbers; without them the device must match.
  return recorded.device == now.device || births;
}

bool SameUnchangedFile(const FileIdentity& recorded, const FileIdentity& now) {
  return SameFile(recorded, now) && recorded.size == now.size && recorded.writeSec == now.writeSec &&
         recorded.writeNsec == now.writeNsec;
}

std::string IdentityText(const FileIdentity& id) {
  std::string text = std::to_string(id.device) + ":" + std::to_string(id.inode) + ":";
  text += id.birthKnown ? std::to_string(id.birthSec) + "." + std::to_string(id.birthNsec) : std::string("-");
  text += ":" + std::to_string(id.size) + ":" + std::to_string(id.writeSec) + "." + std::to_string(id.writeNsec);
  return text;
}

bool ParseIdentityText(std::string_view text, FileIdentity* out) {
  FileIdentity id;
  if (!TakeNumber(text, &id.device, ':') || !TakeNumber(text, &id.inode, ':')) return false;
  if (!text.empty() && text.front() == '-') {
    text.remove_prefix(1);
    if (text.empty() || text.front() != ':') return false;
    text.remove_prefix(1);
  } else {
    if (!TakeTime(text, &id.birthSec, &id.birthNsec, ':')) return false;
    id.birthKnown = true;
  }
  // Anything left behind the last number fails the parse, and `out` is written only after
  // everything was read.
  if (!TakeNumber(text, &id.size, ':') || !TakeTime(text, &id.writeSec, &id.writeNsec, 0) || !text.empty())
    return false;
  *out = id;
  return true;
}

} // namespace qorv::plat
