#include "platform/in_place_change.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/base.h"
#include "platform/file_changes.h"
#include "platform/host_fs.h"
#include "platform/paths.h"
#include "platform/pending_files.h"
#include "platform/undo_file.h"
#include "platform/testing/faults.h"

namespace qorv::plat {

namespace {

// The Windows error of a write that did not go through, 0 when it did (a
// write that stops short ran out of room).
DWORD WriteAllTo(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = host::Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return WindowsErrorFromErrno(errno);
    if (n == 0) return ERROR_DISK_FULL;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Whether a test fails the call on a file by its Windows path (or host path, where no drive holds it).
testing::FaultHit FaultOn(testing::FaultCall call, const std::string& windowsPath) {
  const char drive = windowsPath.size() >= 2 && windowsPath[1] == ':' ? windowsPath[0] : 0;
  return testing::CheckPathCall(call, windowsPath, drive);
}
bool FaultFires(testing::FaultCall call, const std::string& windowsPath) { return FaultOn(call, windowsPath).fires; }

// The undo file's write of `bytes` and its flush; the Windows error of the first that fails, 0 when both work.
DWORD KeepInUndoFile(int fd, const std::string& undoWindows, std::span<const std::uint8_t> bytes) {
  // A write a test stops short is a disk that filled up: nothing is kept.
  if (const testing::FaultHit hit = FaultOn(testing::FaultCall::WriteFile, undoWindows); hit.fires)
    return hit.error != 0 ? hit.error : ERROR_DISK_FULL;
  if (const DWORD error = WriteAllTo(fd, bytes); error != 0) return error;
  if (const testing::FaultHit hit = FaultOn(testing::FaultCall::FlushFileBuffers, undoWindows); hit.fires)
    return hit.error != 0 ? hit.error : ERROR_WRITE_FAULT;
  if (host::Fsync(fd) != 0) return WindowsErrorFromErrno(errno);
  return 0;
}

// A folder's entries on the medium: a removed undo file must stay removed.
void FlushFolderOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return;
  const int fd = host::Open(slash == 0 ? "/" : hostPath.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)host::Fsync(fd);
  (void)host::Close(fd);
}

// The real place of a host path (links resolved), so that its undo file
// lies beside the file itself.
std::string RealHostPath(const std::string& hostPath) {
  char* real = ::realpath(hostPath.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string path = real;
  std::free(real);
  return path;
}

// Where the undo file of the file at `windowsPath` lies: beside the file
// itself (links resolved), by its host path and its Windows path. False
// when the path names no file of a drive that could take one.
struct UndoPaths {
  std::string given, real, undoHost, undoWindows;
};
bool UndoPathsOf(const std::string& windowsPath, UndoPaths* out) {
  if (!WindowsPathToHostPath(windowsPath, out->given) || host::IsMemoryPath(out->given)) return false;
  out->real = RealHostPath(out->given);
  if (out->real.empty()) return false;
  out->undoHost = out->real + kUndoSuffix;
  if (out->real == out->given || !HostPathToWindowsPath(out->undoHost, out->undoWindows))
    out->undoWindows = windowsPath + kUndoSuffix;
  return true;
}

// Opens the file at `host` for its changes: a regular file, not through a
// link, locked with `takeLock` (not where a hold of this run has it locked
// already); the descriptor, or -1 with why not (None: nothing to keep).
int OpenForChange(const std::string& host, bool takeLock, InPlaceChange::Refused* why) {
  const int fd = host::Open(host.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st {};
  *why = InPlaceChange::Refused::None;
  if (fd < 0) return -1;
  if (host::Fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (!takeLock || host::Flock(fd, LOCK_EX | LOCK_NB) == 0))
    return fd;
  if (host::Fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) *why = InPlaceChange::Refused::InUse;
  (void)host::Close(fd);
  return -1;
}

// An earlier change that did not finish is put back before a new one
// starts, with the checks of the next start; one that can not be is not
// written over. None when the file may be changed.
InPlaceChange::Refused WorkOffEarlierChange(const std::string& undoHost, int fd) {
  using Refused = InPlaceChange::Refused;
  if (struct stat undo {}; host::Lstat(undoHost.c_str(), &undo) != 0) return Refused::None;
  switch (WorkOffUndoFile(undoHost, fd).outcome) {
  case UndoOutcome::Gone:
  case UndoOutcome::NothingKept: return Refused::None; // nothing was written: what the caller read stands
  case UndoOutcome::PutBack: ForgetPendingFile(undoHost); return Refused::PutBack;
  case UndoOutcome::InUse: return Refused::InUse;
  case UndoOutcome::Missing:
  case UndoOutcome::NotWritten: return Refused::Stays;
  default: return Refused::NotThatFile;
  }
}

} // namespace

UndoBeside WorkOffUndoFileBeside(const std::string& windowsPath) {
  UndoBeside found;
  UndoPaths paths;
  struct stat st {};
  if (!UndoPathsOf(windowsPath, &paths) || host::Lstat(paths.undoHost.c_str(), &st) != 0) return found;
  found.undoPath = paths.undoWindows;
  found.outcome = WorkOffUndoFile(paths.undoHost).outcome;
  if (found.outcome == UndoOutcome::PutBack || found.outcome == UndoOutcome::NothingKept)
    ForgetPendingFile(paths.undoHost);
  return found;
}

bool UndoKeeper::Keep(int fd, std::uint64_t at, const std::span<const std::uint8_t>* written) {
  std::lock_guard<std::mutex> guard(lock_);
  if (undoFd_ < 0 || (written != nullptr && written->empty())) return true;
  std::vector<std::uint8_t> record;
  if (!UndoRecord(fd, at, written, &record)) return false;
  if (const DWORD error = KeepInUndoFile(undoFd_, undoWindows_, record); error != 0) {
    if (keepError_ == 0) keepError_ = error;
    return false;
  }
  written_ = true;
  return true;
}

void UndoKeeper::Touch() {
  std::lock_guard<std::mutex> guard(lock_);
  TouchUndoFile(undoFd_);
}

DWORD UndoKeeper::keepError() const {
  std::lock_guard<std::mutex> guard(lock_);
  return keepError_;
}

bool UndoKeeper::written() const {
  std::lock_guard<std::mutex> guard(lock_);
  return written_;
}

void UndoKeeper::End() {
  std::lock_guard<std::mutex> guard(lock_);
  undoFd_ = -1;
}

InPlaceChange::~InPlaceChange() {
  if (active()) (void)RollBack();
  CloseFile();
}

bool InPlaceChange::Refuse(Refused why, DWORD error) {
  refused_ = why;
  error_ = error;
  CloseFile();
  return false;
}

void InPlaceChange::CloseFile() {
  if (fileFd_ >= 0) (void)host::Close(fileFd_);
  fileFd_ = -1;
}

bool InPlaceChange::Begin(const std::string& windowsPath) {
  if (active()) return false;
  CloseFile();
  refused_ = Refused::None;
  error_ = 0;
  keepError_ = 0;
  windows_ = windowsPath;
  UndoPaths paths;
  if (!UndoPathsOf(windowsPath, &paths)) return false;
  host_ = paths.real;
  undoHost_ = paths.undoHost;
  undoWindows_ = paths.undoWindows;
  struct stat st {};
  if (host::Stat(host_.c_str(), &st) != 0) return false;
  // A change of this run already keeps the file's bytes; a hold of this run
  // has it locked.
  const FileInRun inRun = FileInThisRun(st);
  if (inRun == FileInRun::Changed) return Refuse(Refused::Nested);
  Refused why = Refused::None;
  fileFd_ = OpenForChange(host_, inRun != FileInRun::Held, &why);
  if (fileFd_ < 0) return Refuse(why);
  if (const Refused earlier = WorkOffEarlierChange(undoHost_, fileFd_); earlier != Refused::None)
    return Refuse(earlier);
  return MakeUndoFile();
}

// The undo file, made whole beside the file under a temporary name and only
// then given its own, so that an undo file always names its file; noted in
// the journal before either name is used.
bool InPlaceChange::MakeUndoFile() {
  std::string temporary;
  for (int n = 0; n < 1000 && temporary.empty(); ++n) {
    const std::string name = undoHost_ + "_t" + std::to_string(n) + "_.tmp";
    if (struct stat st {}; host::Lstat(name.c_str(), &st) != 0 && errno == ENOENT) temporary = name;
  }
  if (temporary.empty()) return Refuse(Refused::NoUndoFile, ERROR_FILE_EXISTS);
  const bool journal = PendingFileJournalOpen();
  if (journal && NotePendingHostFile(temporary, PendingKind::Temporary).empty())
    return Refuse(Refused::NoJournal, GetLastError());
  const auto fail = [&](Refused why, DWORD error, int fd) {
    if (fd >= 0) {
      (void)host::Close(fd);
      (void)host::Unlink(temporary.c_str());
    }
    ForgetPendingFile(temporary);
    ForgetPendingFile(undoHost_);
    return Refuse(why, error);
  };
  if (const testing::FaultHit hit = FaultOn(testing::FaultCall::CreateFileA, undoWindows_); hit.fires)
    return fail(Refused::NoUndoFile, hit.error, -1);
  // Noted with its identity before it has its name, where the file system allows.
  int fd = CreateNotedHostFile(temporary, O_RDWR | O_CLOEXEC, kUndoFileMode);
  if (fd == -3) return fail(Refused::NoJournal, GetLastError(), -1);
  if (fd == -2) fd = host::Open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kUndoFileMode);
  if (fd < 0) return fail(Refused::NoUndoFile, WindowsErrorFromErrno(errno), -1);
  if (!NotePendingFileMade(temporary)) return fail(Refused::NoJournal, GetLastError(), fd);
  (void)host::Flock(fd, LOCK_EX); // new: nobody else holds it
  const std::vector<std::uint8_t> head = UndoFileHead(fileFd_, host_);
  if (head.empty()) return fail(Refused::NoUndoFile, ERROR_ACCESS_DENIED, fd);
  if (const DWORD error = KeepInUndoFile(fd, undoWindows_, head); error != 0)
    return fail(Refused::NoUndoFile, error, fd);
  if (journal && NotePendingHostFile(undoHost_, PendingKind::Undo).empty())
    return fail(Refused::NoJournal, GetLastError(), fd);
  if (const testing::FaultHit hit = FaultOn(testing::FaultCall::MoveFileExA, undoWindows_); hit.fires)
    return fail(Refused::NoUndoFile, hit.error, fd);
  // The name is this change's: the file is locked, and only a change holding that lock makes its undo file.
  if (struct stat st {}; host::Lstat(undoHost_.c_str(), &st) == 0) return fail(Refused::NoUndoFile, ERROR_FILE_EXISTS, fd);
  if (host::Rename(temporary.c_str(), undoHost_.c_str()) != 0)
    return fail(Refused::NoUndoFile, WindowsErrorFromErrno(errno), fd);
  FlushFolderOf(undoHost_);
  (void)NotePendingFileMade(undoHost_); // an undo file is told by what it holds; its identity is only a help
  ForgetPendingFile(temporary);
  // From here on every handle of the file open for writing carries the change.
  const auto keeper = std::make_shared<UndoKeeper>(fd, undoWindows_);
  fileHandle_ = OpenChangeHandle(fileFd_, keeper);
  if (fileHandle_ == INVALID_HANDLE_VALUE) {
    (void)host::Unlink(undoHost_.c_str());
    ForgetPendingFile(undoHost_);
    (void)host::Close(fd);
    return Refuse(Refused::NoUndoFile, GetLastError());
  }
  fd_ = fd;
  keeper_ = keeper;
  return true;
}

bool InPlaceChange::written() const { return keeper_ != nullptr && keeper_->written(); }

DWORD InPlaceChange::keepError() const { return keeper_ != nullptr ? keeper_->keepError() : keepError_; }

void InPlaceChange::Finish() {
  keepError_ = keeper_->keepError();
  keeper_->End();
  keeper_.reset();
  (void)CloseHandle(fileHandle_);
  fileHandle_ = INVALID_HANDLE_VALUE;
  (void)host::Close(fd_);
  fd_ = -1;
}

bool InPlaceChange::Commit() {
  if (!active()) return false;
  // The flush is the change's last sync: a test may fail it as the file's.
  if (written() && (FaultFires(testing::FaultCall::FlushFileBuffers, windows_) || host::Fsync(fileFd_) != 0))
    return false;
  // Removed while the file is still locked, and for good before the change
  // counts as made: an undo file found later would put the change back.
  if (host::Unlink(undoHost_.c_str()) == 0) {
    FlushFolderOf(undoHost_);
    ForgetPendingFile(undoHost_);
  }
  Finish();
  CloseFile();
  return true;
}

bool InPlaceChange::RollBack() {
  if (!active()) return false;
  const auto done = [&](bool putBack) {
    if (putBack && host::Unlink(undoHost_.c_str()) == 0) {
      FlushFolderOf(undoHost_);
      ForgetPendingFile(undoHost_);
    }
    if (!putBack) TouchUndoFile(fd_); // what was put back is the change's own writing too
    Finish();
    CloseFile();
    return putBack;
  };
  if (!written()) return done(true);
  UndoContents undo;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<off_t>(host::Lseek(fd_, 0, SEEK_END), 0)));
  if (host::Pread(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
      !ParseUndoFile(bytes, &undo))
    return done(false);
  // A disk that fails writes fails the putting back as well.
  if (FaultFires(testing::FaultCall::WriteFile, windows_) || FaultFires(testing::FaultCall::FlushFileBuffers, windows_))
    return done(HoldsChange(fileFd_, undo, true));
  return done(PutBack(fileFd_, undo));
}

InPlaceHold::~InPlaceHold() { Release(); }

bool ChangedByAnotherProgram(const std::string& windowsPath) {
  UndoPaths paths;
  if (!UndoPathsOf(windowsPath, &paths)) return false;
  const int fd = host::Open(paths.real.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = false;
  struct stat st {};
  // A shared lock, let go at once: it fails only where a change holds the file.
  if (host::Fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && FileInThisRun(st) == FileInRun::Nothing)
    held = host::Flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  (void)host::Close(fd);
  return held;
}

bool InPlaceHold::Begin(const std::string& windowsPath) {
  Release();
  refused_ = InPlaceChange::Refused::None;
  UndoPaths paths;
  if (!UndoPathsOf(windowsPath, &paths)) return false;
  undoWindows_ = paths.undoWindows;
  struct stat st {};
  if (host::Stat(paths.real.c_str(), &st) != 0 || FileInThisRun(st) != FileInRun::Nothing) return false;
  const int fd = OpenForChange(paths.real, true, &refused_);
  if (fd < 0) return false;
  refused_ = WorkOffEarlierChange(paths.undoHost, fd);
  // Held through a handle of its own, which the changes begun meanwhile find.
  if (refused_ == InPlaceChange::Refused::None) handle_ = OpenChangeHandle(fd, nullptr);
  (void)host::Close(fd);
  return held();
}

void InPlaceHold::Release() {
  if (handle_ != INVALID_HANDLE_VALUE) (void)CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

} // namespace qorv::plat
