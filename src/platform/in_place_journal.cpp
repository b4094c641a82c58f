/*
 * Keeps the old bytes of a file on disk before they are overwritten, so that a set of writes can
 * be undone as a whole. Begin writes the undo file's head and enters the file in a registry shared
 * by the process; KeepBytesBeforeChange looks a descriptor up there and appends one checksummed
 * range per call. Commit and RollBack both go through Finish, which takes the entry out again. One
 * mutex guards the registry, and an atomic count beside it answers the cheap question whether any
 * change is open.
 */
#include "platform/in_place_journal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <mutex>

#include "base/byte_access.h"
#include "platform/host_fs.h"
#include "platform/paths.h"
#include "platform/pending_files.h"
#include "platform/undo_file.h"
#include "platform/testing/faults.h"

namespace qorv::plat {

namespace {

// One open change. Device and inode identify the file, so a descriptor opened through another path
// or a hard link still matches.
struct Open {
  dev_t device = 0;
  ino_t inode = 0;
  int undoFd = -1;
  // Points at the written_ member of the InPlaceChange, so the entry must be gone before that
  // object is; the destructor sees to it through RollBack.
  bool* written = nullptr;
};

struct Registry {
  std::mutex lock;
  std::vector<Open> open;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Moves with the registry's entries under its lock, but is read without it. Relaxed order is
// enough because the lookup itself takes the mutex.
std::atomic<int> openChanges{0};

// A short write goes on from where it stopped and an interrupted one is tried again; a write of 0
// bytes counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = host::Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Whether the file still holds what the undo file would put back (a write
// that failed before it changed anything). Only a span of the file up to
// 64 MB is compared; anything larger counts as changed.
bool StillAsBefore(const std::string& undoHostPath) {
  UndoContents undo;
  if (!ReadUndoFile(undoHostPath, &undo)) return false;
  struct stat st {};
  if (host::Stat(undo.hostPath.c_str(), &st) != 0 || static_cast<std::uint64_t>(st.st_size) != undo.size) return false;
  if (undo.ranges.empty()) return true;
  std::uint64_t from = undo.ranges.front().at, to = from;
  for (const UndoContents::Range& range : undo.ranges) {
    from = std::min(from, range.at);
    to = std::max<std::uint64_t>(to, range.at + range.bytes.size());
  }
  if (to - from > (std::uint64_t{64} << 20)) return false;
  std::vector<std::uint8_t> now(static_cast<std::size_t>(to - from));
  const int fd = host::Open(undo.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Bytes past the old end can not be read, so the expected count is cut there. With an old size
  // of 1000 and ranges spanning 900 to 1200, 100 bytes are expected and the rest of the buffer
  // stays zero.
  const bool read = host::Pread(fd, now.data(), now.size(), static_cast<off_t>(from)) ==
                    static_cast<ssize_t>(std::min<std::uint64_t>(now.size(), undo.size - std::min(undo.size, from)));
  (void)host::Close(fd);
  if (!read) return false;
  std::vector<std::uint8_t> old = now;
  // Newest first, so that the oldest range is laid down last and wins: where writes overlap, a
  // later range holds bytes an earlier write had already changed.
  for (auto it = undo.ranges.rbegin(); it != undo.ranges.rend(); ++it)
    std::copy(it->bytes.begin(), it->bytes.end(), old.begin() + static_cast<std::ptrdiff_t>(it->at - from));
  return old == now;
}

// Whether a test fails the call as one on the file itself.
bool FaultFires(testing::FaultCall call, const std::string& windowsPath) {
  const char drive = windowsPath.size() >= 2 && windowsPath[1] == ':' ? windowsPath[0] : 0;
  return testing::CheckPathCall(call, windowsPath, drive).fires;
}

} // namespace

bool AnyChangeInPlaceOpen() { return openChanges.load(std::memory_order_relaxed) > 0; }

// The lock is held through the flush, so ranges kept by two threads can not mix in the undo file.
bool KeepBytesBeforeChange(int fd, std::uint64_t at, std::uint64_t length) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  if (registry.open.empty() || length == 0) return true;
  struct stat st {};
  if (host::Fstat(fd, &st) != 0) return true;
  const auto it = std::find_if(registry.open.begin(), registry.open.end(), [&](const Open& o) {
    return o.device == st.st_dev && o.inode == st.st_ino;
  });
  if (it == registry.open.end()) return true;
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  // Only bytes that exist are kept. In a file of 1000 bytes, a write of 300 at 900 keeps 100; one
  // at 1000 or beyond keeps a range of no bytes.
  const std::uint64_t kept = at >= size ? 0 : std::min(length, size - at);
  // The range head has 32 bits for the length.
  if (kept > 0xFFFFFFF0u) return false;
  std::vector<std::uint8_t> range(kUndoRangeHead + kept + 4, 0);
  ByteWriter w(range);
  w.PutText(0, 4, kUndoRangeMagic);
  w.PutLe32(4, static_cast<std::uint32_t>(at));
  w.PutLe32(8, static_cast<std::uint32_t>(at >> 32));
  w.PutLe32(12, static_cast<std::uint32_t>(kept));
  if (kept > 0 && host::Pread(fd, range.data() + kUndoRangeHead, kept, static_cast<off_t>(at)) !=
                      static_cast<ssize_t>(kept))
    return false;
  w.PutLe32(kUndoRangeHead + kept, UndoSum(std::span<const std::uint8_t>(range).first(kUndoRangeHead + kept)));
  // The range must be on disk before true is returned, since the caller's write may then destroy
  // the only other copy.
  if (!WriteAll(it->undoFd, range) || host::Fsync(it->undoFd) != 0) return false;
  *it->written = true;
  return true;
}

InPlaceChange::~InPlaceChange() {
  if (active()) (void)RollBack();
}

bool InPlaceChange::Begin(const std::string& windowsPath) {
  if (active()) return false;
  earlier_ = EarlierChange::None;
  windows_ = windowsPath;
  undoWindows_ = windowsPath + ".undo";
  written_ = false;
  if (!WindowsPathToHostPath(windowsPath, host_) || host::IsMemoryPath(host_)) return false;
  undoHost_ = host_ + ".undo";
  struct stat st {};
  if (host::Stat(host_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  {
    // A change of this run already keeps the file's bytes.
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (const Open& o : registry.open)
      if (o.device == st.st_dev && o.inode == st.st_ino) return false;
  }
  // An earlier change that did not finish is put back before a new one
  // starts; one that can not be is not written over.
  struct stat undo {};
  // Lstat also sees a symbolic link whose target is gone, which Stat would report as absent.
  if (host::Lstat(undoHost_.c_str(), &undo) == 0) {
    std::string restored;
    earlier_ = RestoreFromUndoFile(undoHost_, &restored) ? EarlierChange::PutBack : EarlierChange::Stays;
    if (earlier_ == EarlierChange::PutBack) ForgetPendingFile(undoHost_);
    return false;
  }
  // Noted before it is created, so a run killed between the two steps leaves no undo file that the
  // journal does not know.
  const std::string noted = NotePendingFile(undoWindows_, PendingKind::Undo);
  const int fd = host::Open(undoHost_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (!noted.empty()) ForgetPendingFile(noted);
    return false;
  }
  // Layout: magic at 0, old size at 8 as two 32-bit halves, path length at 16, path at 20, then
  // the checksum of all before it. A path of 30 bytes gives 54 bytes, with the sum at 50.
  std::vector<std::uint8_t> head(20 + host_.size() + 4, 0);
  ByteWriter w(head);
  w.PutText(0, 8, kUndoMagic);
  const auto size = static_cast<std::uint64_t>(st.st_size);
  w.PutLe32(8, static_cast<std::uint32_t>(size));
  w.PutLe32(12, static_cast<std::uint32_t>(size >> 32));
  w.PutLe32(16, static_cast<std::uint32_t>(host_.size()));
  w.PutText(20, host_.size(), host_);
  w.PutLe32(20 + host_.size(), UndoSum(std::span<const std::uint8_t>(head).first(20 + host_.size())));
  if (!WriteAll(fd, head) || host::Fsync(fd) != 0) {
    (void)host::Close(fd);
    (void)host::Unlink(undoHost_.c_str());
    if (!noted.empty()) ForgetPendingFile(noted);
    return false;
  }
  fd_ = fd;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  // Entered only once the head is flushed, so no range can come before it.
  registry.open.push_back({st.st_dev, st.st_ino, fd_, &written_});
  openChanges.fetch_add(1);
  return true;
}

void InPlaceChange::Finish() {
  {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // The entry goes before the descriptor is closed; otherwise a write on another thread could
    // still append to a closed, or since reused, descriptor number.
    std::erase_if(registry.open, [&](const Open& o) { return o.undoFd == fd_; });
    openChanges.fetch_sub(1);
  }
  (void)host::Close(fd_);
  fd_ = -1;
}

bool InPlaceChange::Commit() {
  if (!active()) return false;
  // The flush is the change's last sync: a test may fail it as the file's.
  bool flushed = true;
  // With nothing written there is nothing to flush, and the undo file can go at once.
  if (written_) {
    flushed = !FaultFires(testing::FaultCall::FlushFileBuffers, windows_);
    const int fd = flushed ? host::Open(host_.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    flushed = fd >= 0 && host::Fsync(fd) == 0;
    if (fd >= 0) (void)host::Close(fd);
  }
  if (!flushed) return false;
  Finish();
  // The note is dropped only when the undo file is really gone.
  if (host::Unlink(undoHost_.c_str()) == 0) ForgetPendingFile(undoHost_);
  return true;
}

bool InPlaceChange::RollBack() {
  if (!active()) return false;
  Finish();
  // No range was kept, so there is nothing to put back.
  if (!written_) {
    if (host::Unlink(undoHost_.c_str()) == 0) ForgetPendingFile(undoHost_);
    return true;
  }
  // A disk that fails writes fails the putting back as well.
  if (FaultFires(testing::FaultCall::WriteFile, windows_) || FaultFires(testing::FaultCall::FlushFileBuffers, windows_)) {
    if (!StillAsBefore(undoHost_)) return false;
    if (host::Unlink(undoHost_.c_str()) == 0) ForgetPendingFile(undoHost_);
    return true;
  }
  std::string restored;
  // On failure the undo file and its note stay, but the change is no longer active: a second
  // RollBack returns false without trying again.
  if (!RestoreFromUndoFile(undoHost_, &restored)) return false;
  ForgetPendingFile(undoHost_);
  return true;
}

} // namespace qorv::plat
