#include "platform/undo_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "base/byte_access.h"
#include "platform/host_fs.h"

namespace qorv::plat {

namespace {

// An undo file larger than this is not read: no change of an image keeps so much.
constexpr std::uint64_t kLargestUndoFile = std::uint64_t{1} << 30;
// Nor is a file grown by a cut checked beyond this many bytes of zeros.
constexpr std::uint64_t kLargestZeroCheck = std::uint64_t{64} << 20;

void PutWord64(ByteWriter& w, std::size_t at, std::uint64_t v) {
  w.PutLe32(at, static_cast<std::uint32_t>(v));
  w.PutLe32(at + 4, static_cast<std::uint32_t>(v >> 32));
}

// The whole of a regular file read through its descriptor, when it is no larger than `limit`.
bool ReadOpenFile(int fd, std::uint64_t limit, std::vector<std::uint8_t>* out) {
  struct stat st {};
  if (host::Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > limit)
    return false;
  out->assign(static_cast<std::size_t>(st.st_size), 0);
  std::size_t done = 0;
  while (done < out->size()) {
    const ssize_t n = host::Pread(fd, out->data() + done, out->size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool ParseEarlierLayout(ByteReader& in, UndoContents* undo) {
  undo->size = in.GetLe64(8);
  const std::uint32_t pathLength = in.GetLe32(16);
  if (pathLength == 0 || pathLength > 4096) return false;
  undo->hostPath = in.GetText(20, pathLength);
  const std::size_t head = 20 + std::size_t{pathLength};
  if (in.overrun() || in.GetLe32(head) != UndoSum(in.Sub(0, head))) return false;
  std::size_t at = head + 4;
  while (in.GetText(at, 4) == kUndoRangeMagicBefore) {
    const std::uint64_t offset = in.GetLe64(at + 4);
    const std::uint32_t length = in.GetLe32(at + 12);
    const std::span<const std::uint8_t> kept = in.Sub(at + 16, length);
    if (in.overrun() || in.GetLe32(at + 16 + length) != UndoSum(in.Sub(at, 16 + std::size_t{length}))) break;
    UndoContents::Range range;
    range.at = offset;
    range.length = length;
    range.bytes.assign(kept.begin(), kept.end());
    undo->ranges.push_back(std::move(range));
    at += 16 + std::size_t{length} + 4;
  }
  return true;
}

// A record of the present layout at `at`, false when it is not whole.
bool ParseRecord(ByteReader& in, std::size_t at, UndoContents::Range* range, std::size_t* next) {
  const std::uint32_t kind = in.GetLe32(at + 4);
  range->at = in.GetLe64(at + 8);
  range->before = in.GetLe64(at + 16);
  range->length = in.GetLe64(at + 24);
  const std::uint32_t kept = in.GetLe32(at + 32);
  if (in.overrun() || (kind != 1 && kind != 2)) return false;
  range->kind = static_cast<UndoKind>(kind);
  if (range->kind == UndoKind::Cut && range->length != 0) return false;
  // Nothing past what the input holds is counted or kept.
  const std::size_t room = in.size() - std::min(in.size(), at + kUndoRangeHead);
  const std::uint64_t pieces =
      range->kind == UndoKind::Write ? CountUndoPieces(range->at, range->length, range->before) : 0;
  if (kept > room || pieces > (room - kept) / 4) return false;
  const std::span<const std::uint8_t> bytes = in.Sub(at + kUndoRangeHead, kept);
  range->bytes.assign(bytes.begin(), bytes.end());
  std::size_t sums = at + kUndoRangeHead + kept;
  range->sums.resize(static_cast<std::size_t>(pieces));
  for (std::uint32_t& sum : range->sums) {
    sum = in.GetLe32(sums);
    sums += 4;
  }
  if (in.overrun() || in.GetLe32(sums) != UndoSum(in.Sub(at, sums - at))) return false;
  *next = sums + 4;
  return !in.overrun();
}

// The file as it stood before the records from the last one down to some
// record were made: its bytes where a later record covers them, read from
// the records (the earliest wins), and elsewhere from the file itself.
class FileBeforeRecords {
public:
  FileBeforeRecords(int fd, std::uint64_t size) : fd_(fd), real_(size), size_(size) {}
  std::uint64_t size() const { return size_; }
  void SetSize(std::uint64_t size) { size_ = size; }

  // The bytes [from, to) (to <= size()); false when they can not be told.
  bool Read(std::uint64_t from, std::uint64_t to, std::vector<std::uint8_t>* out) const {
    out->assign(static_cast<std::size_t>(to - from), 0);
    const std::uint64_t fromFile = std::min(to, real_);
    for (std::uint64_t at = from; at < fromFile;) {
      const ssize_t n = host::Pread(fd_, out->data() + (at - from), static_cast<std::size_t>(fromFile - at),
                                    static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      at += static_cast<std::uint64_t>(n);
    }
    std::uint64_t covered = std::max(from, real_); // behind the file's end only records tell the bytes
    auto it = kept_.upper_bound(from);
    if (it != kept_.begin()) --it;
    for (; it != kept_.end() && it->first < to; ++it) {
      const std::uint64_t start = it->first, end = start + it->second.size();
      if (end <= from) continue;
      const std::uint64_t a = std::max(start, from), b = std::min(end, to);
      std::copy_n(it->second.begin() + static_cast<std::ptrdiff_t>(a - start), static_cast<std::size_t>(b - a),
                  out->begin() + static_cast<std::ptrdiff_t>(a - from));
      if (a <= covered) covered = std::max(covered, b);
    }
    return covered >= to;
  }

  // The bytes `bytes` at `at`, over what was there.
  void Put(std::uint64_t at, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    const std::uint64_t end = at + bytes.size();
    auto it = kept_.upper_bound(at);
    if (it != kept_.begin()) --it;
    while (it != kept_.end() && it->first < end) {
      const std::uint64_t start = it->first, stop = start + it->second.size();
      if (stop <= at) {
        ++it;
        continue;
      }
      std::vector<std::uint8_t> piece = std::move(it->second);
      it = kept_.erase(it);
      if (start < at) kept_.emplace(start, std::vector<std::uint8_t>(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(at - start)));
      if (stop > end)
        kept_.emplace(end, std::vector<std::uint8_t>(piece.begin() + static_cast<std::ptrdiff_t>(end - start), piece.end()));
    }
    kept_.emplace(at, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  }

  // Whether the file holds, below `size`, what the records put back.
  bool FileHoldsKept(std::uint64_t size) const {
    std::vector<std::uint8_t> now;
    for (const auto& [start, bytes] : kept_) {
      if (start >= size) continue;
      const std::uint64_t end = std::min<std::uint64_t>(start + bytes.size(), size);
      if (end > real_) return false;
      now.assign(static_cast<std::size_t>(end - start), 0);
      if (host::Pread(fd_, now.data(), now.size(), static_cast<off_t>(start)) != static_cast<ssize_t>(now.size()) ||
          !std::equal(now.begin(), now.end(), bytes.begin()))
        return false;
    }
    return true;
  }

private:
  int fd_;
  std::uint64_t real_, size_;
  std::map<std::uint64_t, std::vector<std::uint8_t>> kept_;
};

bool AllZero(const std::vector<std::uint8_t>& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// A write's record against the file as it stood after the write: each piece
// holds the bytes the write put there or, where the write never came (or
// was lost), the old ones; grown by the write, zeros.
bool WriteRecordHolds(const FileBeforeRecords& file, const UndoContents::Range& r) {
  const std::uint64_t kept = r.at < r.before ? std::min(r.length, r.before - r.at) : 0;
  if (r.bytes.size() != kept || r.at + r.length < r.at) return false;
  const std::uint64_t after = std::max(r.before, r.at + r.length);
  if (file.size() < r.before || file.size() > after) return false;
  const std::vector<UndoPiece> pieces = UndoPieces(r.at, r.length, r.before);
  if (pieces.size() != r.sums.size()) return false;
  std::vector<std::uint8_t> now;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const UndoPiece& p = pieces[k];
    if (p.from >= file.size()) break;
    // Grown part way (a torn write): cut off below with the rest.
    if (p.to > file.size()) continue;
    if (!file.Read(p.from, p.to, &now)) return false;
    if (UndoSum(now) == r.sums[k]) continue;
    const bool old = p.to <= r.before &&
                     std::equal(now.begin(), now.end(), r.bytes.begin() + static_cast<std::ptrdiff_t>(p.from - r.at));
    if (!old && !(p.from >= r.before && AllZero(now))) return false;
  }
  return true;
}

// A cut's record: the file ends where the cut put its end, or still holds
// what the cut would take off.
bool CutRecordHolds(const FileBeforeRecords& file, const UndoContents::Range& r) {
  const std::uint64_t kept = r.at < r.before ? r.before - r.at : 0;
  if (r.bytes.size() != kept) return false;
  std::vector<std::uint8_t> now;
  if (file.size() == r.at) {
    if (r.at <= r.before) return true;
    if (r.at - r.before > kLargestZeroCheck) return false;
    return file.Read(r.before, r.at, &now) && AllZero(now);
  }
  if (file.size() != r.before) return false;
  return kept == 0 || (file.Read(r.at, r.before, &now) && std::equal(now.begin(), now.end(), r.bytes.begin()));
}

std::uint64_t OpenFileSize(int fd, bool* ok) {
  struct stat st {};
  *ok = host::Fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  return *ok ? static_cast<std::uint64_t>(st.st_size) : 0;
}

bool WriteWhole(int fd, std::span<const std::uint8_t> bytes, std::uint64_t at) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = host::Pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// An open that follows no link and never waits (a pipe), of a regular file only.
int OpenRegular(const std::string& hostPath, int access, UndoOutcome* refused) {
  const int fd = host::Open(hostPath.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *refused = errno == ENOENT ? UndoOutcome::Missing : errno == ELOOP ? UndoOutcome::NotPlainFile
                                                                        : UndoOutcome::NotWritten;
    return -1;
  }
  struct stat st {};
  if (host::Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    (void)host::Close(fd);
    *refused = UndoOutcome::NotPlainFile;
    return -1;
  }
  return fd;
}

// The file at `hostPath` the very one that `fd` has open.
bool StillAt(int fd, const std::string& hostPath) {
  FileIdentity open, there;
  return OpenFileIdentity(fd, &open) && RegularFileIdentity(hostPath, &there) && open.inode == there.inode &&
         open.device == there.device;
}

// Whether the file `fd` can be the one the undo file was made for. On the
// same device that is its inode and birth time; a disk mounted anew may give
// its files other device and inode numbers (a FAT disk does), and there the
// birth time where known, and the checks of the bytes, must tell.
bool MayBeThatFile(int fd, const UndoContents& undo) {
  FileIdentity now;
  if (!OpenFileIdentity(fd, &now)) return false;
  if (undo.file.birthKnown && now.birthKnown &&
      (undo.file.birthSec != now.birthSec || undo.file.birthNsec != now.birthNsec))
    return false;
  return now.device != undo.file.device || now.inode == undo.file.inode;
}

// The removal of a worked-off undo file, the one `fd` has open, for good
// before anything else goes. Touched first: should the removal not reach the
// medium, the file put back is not taken for one written since.
void RemoveUndoFile(int fd, const std::string& undoHostPath) {
  if (!StillAt(fd, undoHostPath)) return;
  TouchUndoFile(fd);
  if (host::Unlink(undoHostPath.c_str()) != 0) return;
  const std::size_t slash = undoHostPath.rfind('/');
  const int folder = host::Open(slash == 0 ? "/" : undoHostPath.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  (void)host::Fsync(folder);
  (void)host::Close(folder);
}

// Whether the undo file open as `undoFd` is one QORV makes for a file of
// `owner`: a plain file, its owner's or the system's, that no one else may
// write (nor a link to one: others could not have written that file). Another
// user who may write in the folder but not the file can lay one out in the
// very layout; it is not acted on.
bool MadeForOwner(int undoFd, uid_t owner) {
  struct stat st {};
  if (host::Fstat(undoFd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & 07777 & ~static_cast<mode_t>(kUndoFileMode)) != 0) return false;
  return st.st_uid == owner || st.st_uid == 0;
}

bool Later(const timespec& a, const timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// Whether the file open as `fd` changed after the undo file open as
// `undoFd` was last touched: every write of the change touches its undo file
// after it, so a later change is someone else's (a backup copied over it).
bool WrittenSince(int fd, int undoFd) {
  struct stat file {}, undo {};
  if (host::Fstat(fd, &file) != 0 || host::Fstat(undoFd, &undo) != 0) return true;
  return Later(file.st_ctim, undo.st_ctim);
}

UndoOutcome WorkOffOpen(int undoFd, const std::string& undoHostPath, const std::string& fileHost, int fileFd) {
  std::vector<std::uint8_t> bytes;
  UndoContents undo;
  // Only the file's owner's undo file (the caller's where no file stands) is ours to use or remove.
  struct stat file {};
  const bool fileStands = fileFd >= 0 ? host::Fstat(fileFd, &file) == 0 : host::Lstat(fileHost.c_str(), &file) == 0;
  if (!MadeForOwner(undoFd, fileStands ? file.st_uid : ::geteuid())) return UndoOutcome::NotOwn;
  if (!ReadOpenFile(undoFd, kLargestUndoFile, &bytes)) return UndoOutcome::Unreadable;
  // A change that wrote nothing left the file as it was; so did one killed
  // before its undo file held anything (an earlier version made it empty first).
  if (bytes.empty() || (ParseUndoFile(bytes, &undo) && undo.checked && undo.ranges.empty())) {
    RemoveUndoFile(undoFd, undoHostPath);
    return UndoOutcome::NothingKept;
  }
  if (!ParseUndoFile(bytes, &undo)) return UndoOutcome::Unreadable;
  UndoOutcome refused = UndoOutcome::Missing;
  const int fd = fileFd >= 0 ? fileFd : OpenRegular(fileHost, O_RDWR, &refused);
  if (fd < 0) return refused;
  UndoOutcome outcome = UndoOutcome::NotThatFile;
  struct stat opened {};
  if (fd != fileFd && host::Flock(fd, LOCK_EX | LOCK_NB) != 0) {
    outcome = UndoOutcome::InUse;
  } else if (host::Fstat(fd, &opened) != 0 || !MadeForOwner(undoFd, opened.st_uid)) {
    outcome = UndoOutcome::NotOwn;
  } else if (!undo.checked) {
    // An earlier layout names no file: only one already as it was is let go.
    if (HoldsChange(fd, undo, true)) {
      RemoveUndoFile(undoFd, undoHostPath);
      outcome = UndoOutcome::NothingKept;
    } else {
      outcome = UndoOutcome::Unreadable;
    }
  } else if (MayBeThatFile(fd, undo) && HoldsChange(fd, undo)) {
    if (WrittenSince(fd, undoFd)) {
      outcome = UndoOutcome::WrittenSince;
    } else {
      outcome = PutBack(fd, undo) ? UndoOutcome::PutBack : UndoOutcome::NotWritten;
      if (outcome == UndoOutcome::PutBack) RemoveUndoFile(undoFd, undoHostPath);
      else TouchUndoFile(undoFd); // the bytes put back so far are the change's too
    }
  }
  if (fd != fileFd) (void)host::Close(fd);
  return outcome;
}

} // namespace

std::uint32_t UndoSum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 2166136261u;
  for (const std::uint8_t b : bytes) sum = (sum ^ b) * 16777619u;
  return sum;
}

std::uint64_t CountUndoPieces(std::uint64_t at, std::uint64_t length, std::uint64_t before) {
  if (length == 0) return 0;
  const std::uint64_t end = at + length;
  if (end < at) return 0; // past every size: no such write
  std::uint64_t count = 1 + (end - 1) / kUndoBlock - at / kUndoBlock;
  if (before > at && before < end && before % kUndoBlock != 0) ++count;
  return count;
}

std::vector<UndoPiece> UndoPieces(std::uint64_t at, std::uint64_t length, std::uint64_t before) {
  std::vector<UndoPiece> pieces;
  const std::uint64_t end = at + length;
  if (length == 0 || end < at) return pieces;
  pieces.reserve(static_cast<std::size_t>(CountUndoPieces(at, length, before)));
  for (std::uint64_t from = at; from < end;) {
    std::uint64_t to = std::min(end, (from / kUndoBlock + 1) * kUndoBlock);
    if (before > from && before < to) to = before;
    pieces.push_back({from, to});
    from = to;
  }
  return pieces;
}

bool ParseUndoFile(std::span<const std::uint8_t> bytes, UndoContents* out) {
  ByteReader in(bytes);
  UndoContents undo;
  const std::string magic = in.GetText(0, 8);
  if (magic == kUndoMagicBefore) {
    if (!ParseEarlierLayout(in, &undo)) return false;
    *out = std::move(undo);
    return true;
  }
  if (magic != kUndoMagic) return false;
  undo.checked = true;
  undo.size = in.GetLe64(8);
  undo.file.device = in.GetLe64(16);
  undo.file.inode = in.GetLe64(24);
  undo.file.birthSec = static_cast<std::int64_t>(in.GetLe64(32));
  undo.file.birthNsec = in.GetLe32(40);
  undo.file.birthKnown = undo.file.birthSec != 0 || undo.file.birthNsec != 0;
  const std::uint32_t pathLength = in.GetLe32(44);
  if (pathLength == 0 || pathLength > 4096) return false;
  undo.hostPath = in.GetText(kUndoHead, pathLength);
  const std::size_t head = kUndoHead + std::size_t{pathLength};
  if (in.overrun() || in.GetLe32(head) != UndoSum(in.Sub(0, head))) return false;
  std::size_t at = head + 4;
  while (in.GetText(at, 4) == kUndoRangeMagic) {
    UndoContents::Range range;
    std::size_t next = 0;
    if (!ParseRecord(in, at, &range, &next)) break;
    undo.ranges.push_back(std::move(range));
    at = next;
  }
  *out = std::move(undo);
  return true;
}

std::vector<std::uint8_t> UndoFileHead(int fd, const std::string& hostPath) {
  FileIdentity id;
  if (!OpenFileIdentity(fd, &id)) return {};
  std::vector<std::uint8_t> head(kUndoHead + hostPath.size() + 4, 0);
  ByteWriter w(head);
  w.PutText(0, 8, kUndoMagic);
  PutWord64(w, 8, id.size);
  PutWord64(w, 16, id.device);
  PutWord64(w, 24, id.inode);
  PutWord64(w, 32, id.birthKnown ? static_cast<std::uint64_t>(id.birthSec) : 0);
  w.PutLe32(40, id.birthKnown ? id.birthNsec : 0);
  w.PutLe32(44, static_cast<std::uint32_t>(hostPath.size()));
  w.PutText(kUndoHead, hostPath.size(), hostPath);
  w.PutLe32(kUndoHead + hostPath.size(), UndoSum(std::span<const std::uint8_t>(head).first(kUndoHead + hostPath.size())));
  return head;
}

bool UndoRecord(int fd, std::uint64_t at, const std::span<const std::uint8_t>* written,
                std::vector<std::uint8_t>* out) {
  bool regular = false;
  const std::uint64_t before = OpenFileSize(fd, &regular);
  if (!regular) return false;
  const std::uint64_t length = written != nullptr ? written->size() : 0;
  const std::uint64_t kept = at >= before ? 0 : written != nullptr ? std::min(length, before - at) : before - at;
  if (kept > 0xFFFFFFF0u) return false;
  const std::vector<UndoPiece> pieces = UndoPieces(at, length, before);
  std::vector<std::uint8_t>& record = *out;
  record.assign(kUndoRangeHead + kept + 4 * pieces.size() + 4, 0);
  ByteWriter w(record);
  w.PutText(0, 4, kUndoRangeMagic);
  w.PutLe32(4, static_cast<std::uint32_t>(written != nullptr ? UndoKind::Write : UndoKind::Cut));
  PutWord64(w, 8, at);
  PutWord64(w, 16, before);
  PutWord64(w, 24, length);
  w.PutLe32(32, static_cast<std::uint32_t>(kept));
  for (std::uint64_t done = 0; done < kept;) {
    const ssize_t n = host::Pread(fd, record.data() + kUndoRangeHead + done, static_cast<std::size_t>(kept - done),
                                  static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::uint64_t>(n);
  }
  std::size_t sums = kUndoRangeHead + static_cast<std::size_t>(kept);
  for (const UndoPiece& p : pieces) {
    w.PutLe32(sums, UndoSum(written->subspan(static_cast<std::size_t>(p.from - at), static_cast<std::size_t>(p.to - p.from))));
    sums += 4;
  }
  w.PutLe32(sums, UndoSum(std::span<const std::uint8_t>(record).first(sums)));
  return true;
}

bool HoldsChange(int fd, const UndoContents& undo, bool onlyOld) {
  bool regular = false;
  const std::uint64_t size = OpenFileSize(fd, &regular);
  if (!regular) return false;
  FileBeforeRecords file(fd, size);
  if (onlyOld) {
    if (size != undo.size) return false;
    for (auto it = undo.ranges.rbegin(); it != undo.ranges.rend(); ++it) file.Put(it->at, it->bytes);
    return file.FileHoldsKept(size);
  }
  for (auto it = undo.ranges.rbegin(); it != undo.ranges.rend(); ++it) {
    const UndoContents::Range& r = *it;
    if (!(r.kind == UndoKind::Write ? WriteRecordHolds(file, r) : CutRecordHolds(file, r))) return false;
    file.Put(r.at, r.bytes);
    file.SetSize(r.before);
  }
  return file.size() == undo.size;
}

bool PutBack(int fd, const UndoContents& undo) {
  bool ok = true;
  for (auto it = undo.ranges.rbegin(); ok && it != undo.ranges.rend(); ++it) ok = WriteWhole(fd, it->bytes, it->at);
  return ok && host::Ftruncate(fd, static_cast<off_t>(undo.size)) == 0 && host::Fsync(fd) == 0;
}

void TouchUndoFile(int undoFd) {
  if (undoFd >= 0) (void)host::Futimens(undoFd, nullptr);
}

std::string FileBesideUndoFile(const std::string& undoHostPath) {
  const std::size_t suffix = sizeof kUndoSuffix - 1;
  if (undoHostPath.size() <= suffix || undoHostPath.compare(undoHostPath.size() - suffix, suffix, kUndoSuffix) != 0)
    return {};
  std::string file = undoHostPath.substr(0, undoHostPath.size() - suffix);
  if (file.back() == '/') return {};
  return file;
}

UndoWorkOff WorkOffUndoFile(const std::string& undoHostPath, int fileFd) {
  UndoWorkOff done;
  done.fileHost = FileBesideUndoFile(undoHostPath);
  if (done.fileHost.empty()) {
    done.outcome = UndoOutcome::Unreadable;
    return done;
  }
  UndoOutcome refused = UndoOutcome::Gone;
  const int undoFd = OpenRegular(undoHostPath, O_RDONLY, &refused);
  if (undoFd < 0) {
    done.outcome = refused == UndoOutcome::Missing ? UndoOutcome::Gone : refused;
    return done;
  }
  // The change that keeps it may still be going, in another program.
  done.outcome = host::Flock(undoFd, LOCK_EX | LOCK_NB) != 0 ? UndoOutcome::InUse
                                                              : WorkOffOpen(undoFd, undoHostPath, done.fileHost, fileFd);
  (void)host::Close(undoFd);
  return done;
}

} // namespace qorv::plat
