// The host's file calls as the platform layer makes them, each as the POSIX
// call of the same name (-1 and errno on failure). Paths under the memory
// root are served from a file tree held in this process instead: a test
// double of the host's file system, for the fuzz programs, which make and
// remove files for every input. While no memory drive was ever made, every
// call goes straight to the host.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qorv::plat::host {

// The host path under which the memory tree lies (no such folder exists on
// the host), and whether a path lies in it.
extern const char* const kMemoryRoot;
bool IsMemoryPath(const char* path);
inline bool IsMemoryPath(const std::string& path) { return IsMemoryPath(path.c_str()); }

// While one is open on a thread, a file that thread makes new by a host path
// (outside the memory root) is held in this process instead of being written
// to the host: a run's own temporary file, read back by the run and deleted
// again, costs no disk and leaves nothing behind a killed run. Every call by
// its path or descriptor serves it until it is deleted; a rename writes it
// to the host. Once the held files reach kHeldBytesLimit, new files go to
// the host again: what a run holds stays small however large its source.
class HoldNewFiles {
public:
  HoldNewFiles();
  ~HoldNewFiles();
  HoldNewFiles(const HoldNewFiles&) = delete;
  HoldNewFiles& operator=(const HoldNewFiles&) = delete;
};
inline constexpr std::size_t kHeldBytesLimit = std::size_t{1} << 25;
bool IsHeldPath(const char* path);
bool HoldsAnyFiles();
// The lowest in byte order of the names of the files held in the host
// folder `folder` that `fold` makes into the same as `name`, or empty: a
// lookup of a name without regard to case asks them, as no listing of the
// host has them. The held names are kept folded by the last `fold` given.
std::string HeldNameLike(const std::string& folder, std::string_view name,
                         void (*fold)(std::string_view, std::u32string&));
// Whether the held files leave room for another.
bool HeldRoomLeft();
// The next `count` bytes of the held file open as `fd`, written up to its
// end, are those of the host file open as `source` from `offset` on: the
// held file keeps only where they lie (a source kept open by a descriptor
// of its own) and reads them from there whenever it is read, so that a file
// made of a run's source costs neither memory nor a copy. The source must
// not change while the file is held. A held `source` gives the host files'
// ranges its own bytes there are taken from. False, with nothing done, where
// `fd` is no such held file or `source` holds no such bytes there.
// `known`, when given, is what an earlier append found of the same open
// source (its caller keeps the descriptor open between them): a range
// within the size it saw needs no new look at the source. A source cut
// since fails its reads (EIO), as it would with a new look.
struct SourceStatus {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
};
bool AppendSourceBytes(int fd, int source, off_t offset, std::size_t count, SourceStatus* known = nullptr);

int Lstat(const char* path, struct stat* st);
int Stat(const char* path, struct stat* st);
int Fstat(int fd, struct stat* st);
int Open(const char* path, int flags, mode_t mode = 0);
// Open with O_CREAT | O_EXCL of a name that the caller's lookup just found
// free, in a folder it just found there: a file held in memory is made
// without asking the host about either again.
int OpenNewInFolder(const char* path, int flags, mode_t mode);
// A new file without a name in the folder (O_TMPFILE; `flags` as Open's,
// with write access), named later by LinkOpenFile; -1 (EOPNOTSUPP and the
// like) where the file system, or a memory or held folder, makes none.
int OpenUnnamedInFolder(const char* folder, int flags, mode_t mode);
// The file open as `fd` given the name `path` (linkat; EEXIST where one stands).
int LinkOpenFile(int fd, const char* path);
int Close(int fd);
ssize_t Read(int fd, void* buffer, std::size_t count);
ssize_t Write(int fd, const void* buffer, std::size_t count);
ssize_t Pwrite(int fd, const void* buffer, std::size_t count, off_t at);
ssize_t Pread(int fd, void* buffer, std::size_t count, off_t at);
off_t Lseek(int fd, off_t offset, int whence);
int Ftruncate(int fd, off_t length);
int Truncate(const char* path, off_t length);
int Fsync(int fd);
// Fsync of each of `fds`, the host files' flushes waiting together (a flush
// waits on the medium, which takes flushes that wait at once in one go);
// each one's errno, 0 where it was flushed, into `errors`.
void FsyncEach(std::span<const int> fds, std::vector<int>& errors);
// The write-out of a whole open file begun (sync_file_range); nothing for a memory file.
void StartWriteOut(int fd);
// Room for `bytes` in a memory file (nothing for a host file).
void ExpectSize(int fd, std::size_t bytes);
int Rename(const char* from, const char* to);
// A second name of a host file (link); EXDEV where either path is in memory
// or held.
int Link(const char* from, const char* to);
int Unlink(const char* path);
int Mkdir(const char* path, mode_t mode);
int Rmdir(const char* path);
int Chmod(const char* path, mode_t mode);
int Fchmod(int fd, mode_t mode);
int Futimens(int fd, const timespec times[2]);
int Statfs(const char* path, struct statfs* fs);
int Statvfs(const char* path, struct statvfs* vfs);
// The birth time of an entry (statx; AT_SYMLINK_NOFOLLOW in `flags` as there),
// false where the file system keeps none.
bool BirthTime(const char* path, int flags, timespec& birth);
// The same of an open file (statx of its descriptor).
bool BirthTimeOf(int fd, timespec& birth);
// An advisory lock of an open file (flock, `operation` as there): it holds
// until the descriptor is closed, also against this process's other opens of
// the file. A file held in memory is this process's alone: granted at once.
int Flock(int fd, int operation);
// A C stream on an open descriptor (fdopen): `mode` as fdopen's.
std::FILE* OpenStream(int fd, const char* mode);

// The entries of a folder, as readdir lists them ("." and ".." included for
// a host folder). Reads nothing until Open.
class FolderReader {
public:
  FolderReader() = default;
  ~FolderReader();
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  // False with errno as opendir's.
  bool Open(const char* path);
  // The next entry's name, or nullptr at the end (errno 0) or on failure.
  const char* Next();
  // The status of the folder that was opened (fstat of its descriptor).
  int Status(struct stat* st) const;

private:
  DIR* dir_ = nullptr;
  std::vector<std::string> names_; // a memory folder's entries as they were at Open, or a host folder's held files
  std::size_t next_ = 0;
  struct stat memoryStatus_{};
  bool memory_ = false;
  bool hostDone_ = false; // a host folder's own entries are all read; its held files follow
};

} // namespace qorv::plat::host

namespace qorv::plat::testing {

// A new empty folder in the memory tree ("<memory root>/<n>"), for a drive
// mapped onto it; the memory tree is in use from the first call on.
std::string MakeMemoryFolder();

// Lstat and Stat calls made on host paths since the process began.
std::size_t CountHostStatusLookups();

// The files held in this process at host paths, and their dropping between tests.
std::size_t CountHeldFiles();
void DropHeldFiles();

} // namespace qorv::plat::testing
