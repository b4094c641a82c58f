/*
 * Carries out Windows-style file calls on the host's file system. A path is resolved to a host
 * path along with the statuses its lookup took, checked, opened as a descriptor and wrapped in a
 * FileObject registered as a handle; later calls find the object, or a device's, from that handle.
 * Many calls ask for an injected test fault before the real work. WriteFile and SetEndOfFile let a
 * file's undo keeper save what they cover first and mark it afterwards. Share entries and journal
 * notes are kept in step with opening, linking, renaming and deleting.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "platform/comm.h"
#include "platform/host_fs.h"
#include "platform/file_changes.h"
#include "platform/path_status.h"
#include "platform/pending_files.h"
#include "platform/testing/faults.h"

namespace qorv::plat {

namespace {

// ---- attributes --------------------------------------------------------

std::map<std::pair<std::uint64_t, std::uint64_t>, DWORD>& Overlays() {
  // Extra attribute bits by device and inode, so they follow a file through a rename on its file
  // system and show under each hard link of it. SetAttributeOverlay fills the map and StatEntry
  // reads it.
  static std::map<std::pair<std::uint64_t, std::uint64_t>, DWORD> overlays;
  return overlays;
}

// Empty until SetDeviceOpenHook sets one; CreateFileA then uses OpenDeviceWithoutDriver instead.
DeviceOpenHook& DeviceHook() {
  static DeviceOpenHook hook;
  return hook;
}

// What StatEntry gathers of one entry, before it is laid out as find data or attribute data.
// `creation` keeps its default when it was not asked for.
struct EntryInfo {
  DWORD attributes = 0;
  FileTime creation;
  FileTime access;
  FileTime write;
  std::uint64_t size = 0;
};

FileTime FromTimespec(const timespec& ts) { return HostTimeToFileTime(ts.tv_sec, ts.tv_nsec); }

// Birth time where the host file system keeps one, else the write time.
FileTime CreationTime(const char* path, int flags, const struct stat& st) {
  timespec birth{};
  if (host::BirthTime(path, flags, birth)) return FromTimespec(birth);
  return FromTimespec(st.st_mtim);
}

// A leading dot hides a name, as on Unix hosts; the folder entries "." and ".." begin with one too
// and are left out.
bool IsHiddenName(const std::string& name) {
  return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

// Looks at the owner's write bit alone, whoever runs the program: mode 0464 counts as read-only
// though the group may write, and 0444 does so even for root.
bool ReadOnlyMode(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// Attributes, times and size of a host entry (not following a final symbolic link).
// `own`, when given, is the entry's own status that the caller's lookup has just taken.
// Without `creation` the creation time, which takes a host call of its own, is left out.
bool StatEntry(const std::string& host, const std::string& winName, bool driveRoot, EntryInfo& out,
               const struct stat* own = nullptr, bool creation = true) {
  struct stat lst{};
  if (own != nullptr) lst = *own;
  else if (host::Lstat(host.c_str(), &lst) != 0) return FailWithErrno(errno) != FALSE;
  DWORD a = 0;
  if (S_ISLNK(lst.st_mode)) {
    a |= FILE_ATTRIBUTE_REPARSE_POINT;
    struct stat target{};
    // A link to a folder shows as both reparse point and directory; a link to a file, or one that
    // leads nowhere, gets no directory bit.
    if (host::Stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  } else {
    if (S_ISDIR(lst.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
    if (ReadOnlyMode(lst)) a |= FILE_ATTRIBUTE_READONLY;
  }
  if (IsHiddenName(winName)) a |= FILE_ATTRIBUTE_HIDDEN;
  auto it = Overlays().find({static_cast<std::uint64_t>(lst.st_dev), static_cast<std::uint64_t>(lst.st_ino)});
  if (it != Overlays().end()) a |= it->second;
  // A drive's root has fixed attributes, which replace everything found above, overlay bits
  // included.
  if (driveRoot) a = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  // NORMAL stands only alone, so it is set when no other bit was.
  if (a == 0) a = FILE_ATTRIBUTE_NORMAL;
  out.attributes = a;
  out.write = FromTimespec(lst.st_mtim);
  out.access = FromTimespec(lst.st_atim);
  if (creation) out.creation = CreationTime(host.c_str(), AT_SYMLINK_NOFOLLOW, lst);
  out.size = (a & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : static_cast<std::uint64_t>(lst.st_size);
  return true;
}

void FillFindData(const EntryInfo& info, const std::string& name, Win32FindData& d) {
  d.dwFileAttributes = info.attributes;
  d.ftCreationTime = info.creation;
  d.ftLastAccessTime = info.access;
  d.ftLastWriteTime = info.write;
  // A size of 0x123456789 gives 1 in the high half and 0x23456789 in the low one.
  d.nFileSizeHigh = static_cast<DWORD>(info.size >> 32);
  d.nFileSizeLow = static_cast<DWORD>(info.size & 0xFFFFFFFFu);
  d.cFileName = name;
}

// ---- helpers -----------------------------------------------------------

std::string ParentOf(const std::string& host) {
  // "/a/b" gives "/a" and "/a" gives "/"; without the test for position 0 the latter would give an
  // empty path.
  const std::size_t slash = host.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return host.substr(0, slash);
}

// A resolved path with what its lookup took of the host.
struct LookedUp : ResolvedPath {
  LookupStatus taken;
};

// Whether new entries may be made in (or removed from) the folder that holds
// the path: FALSE with 5 when its user write bit is clear, even for root.
BOOL CheckFolderWritable(const LookedUp& rp) {
  struct stat st{};
  const bool known = rp.taken.folderKnown || host::Stat(rp.hostFolder.c_str(), &st) == 0;
  // A folder whose status can not be had passes here, and the host call that follows gives its own
  // error.
  if (known && ReadOnlyMode(rp.taken.folderKnown ? rp.taken.folder : st)) return FailWith(ERROR_ACCESS_DENIED);
  return TRUE;
}

// The entry's own status (lstat): the one its lookup took, else the host's.
bool OwnStatus(const LookedUp& rp, struct stat& st) {
  // Using the lookup's status saves a host call. False comes from Lstat alone, so a caller may
  // read errno after it.
  if (rp.taken.leafKnown) {
    st = rp.taken.leaf;
    return true;
  }
  return host::Lstat(rp.hostPath.c_str(), &st) == 0;
}

// Whether two paths lie on different drives of which one is a test's small
// file system of its own: no link or rename crosses between them.
bool OwnFileSystemBetween(const LookedUp& a, const LookedUp& b) {
  // Between two drives without a room limit this is false, and the host call itself finds the
  // border with EXDEV.
  return a.drive != b.drive && (testing::DriveRoomLimited(a.drive) || testing::DriveRoomLimited(b.drive));
}

// The status of where the entry leads (stat), given its own: the same for all but a link.
bool TargetStatus(const LookedUp& rp, const struct stat& own, struct stat& st) {
  if (!S_ISLNK(own.st_mode)) {
    st = own;
    return true;
  }
  return host::Stat(rp.hostPath.c_str(), &st) == 0;
}

BOOL FailMissing(const ResolvedPath& rp) {
  // For C:\a\b.txt the file is what is missing when C:\a is there, else the path.
  return FailWith(rp.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
}

// Resolves a path that must name a drive path (device forms give `deviceError`).
BOOL ResolveDrivePath(const std::string& path, ResolvedPath& rp, DWORD deviceError = ERROR_FILE_NOT_FOUND) {
  if (!ResolveWindowsPath(path, rp)) return FALSE;
  if (rp.form != PathForm::DrivePath) return FailWith(deviceError);
  return TRUE;
}

// This overload also fills `taken`, so that the checks after it need not ask the host for the same
// statuses again.
BOOL ResolveDrivePath(const std::string& path, LookedUp& rp, DWORD deviceError = ERROR_FILE_NOT_FOUND) {
  if (!ResolveWindowsPath(path, rp, rp.taken)) return FALSE;
  if (rp.form != PathForm::DrivePath) return FailWith(deviceError);
  return TRUE;
}

// The same for a path resolved right after `sibling` (see ResolveWindowsPathBeside).
BOOL ResolveDrivePathBeside(const std::string& path, const LookedUp& sibling, LookedUp& rp) {
  if (!ResolveWindowsPathBeside(path, sibling, sibling.taken, rp, rp.taken)) return FALSE;
  if (rp.form != PathForm::DrivePath) return FailWith(ERROR_FILE_NOT_FOUND);
  return TRUE;
}

// An open host file behind a handle. It owns its descriptor and its share entry and may carry a
// part in an undo keeper. Close gives these up and reports a failed close; the destructor does the
// same without a report, for an object that never became a handle, as when an open fails half way.
class FileObject : public HandleObject {
public:
  int fd = -1;
  // Names the share entry that the open took; 0 while there is none.
  std::uint64_t ticket = 0;
  bool canRead = false;
  bool canWrite = false;
  bool noBuffering = false;
  // Used only with noBuffering: positions and byte counts must then be multiples of it.
  DWORD sectorSize = 512;
  // The descriptor then comes from O_PATH, which gives no access to the content.
  bool pathOnly = false; // opened for attributes only
  bool inMemory = false;  // on a file system that keeps everything in memory: a flush has nothing to do
  // The open change of the file whose undo file keeps what a write through
  // the handle covers (platform/file_changes.h); null: none.
  std::shared_ptr<UndoKeeper> keeper;
  // The handle of its own of a change or a hold of the file (Nothing: an
  // ordinary handle).
  FileInRun own = FileInRun::Nothing;
  // The file's device and inode, once known.
  bool identityKnown = false;
  // Valid only while identityKnown is set; Know sets all three together.
  dev_t device = 0;
  ino_t inode = 0;
  // What the appends of its ranges to held files found of it (AppendFileRange).
  host::SourceStatus appendedFrom;

  ~FileObject() override {
    ReleaseShare(ticket); // before the close: the entry may still take its key from the descriptor
    if (fd >= 0) host::Close(fd);
    Forget();
  }
  bool Close() override {
    ReleaseShare(ticket);
    // Cleared so that the destructor, which releases again, finds no ticket left.
    ticket = 0;
    Forget();
    // The field is cleared before the close, so that the descriptor is not closed a second time
    // even when the close fails: its number may by then belong to another file.
    const int f = fd;
    fd = -1;
    if (f >= 0 && host::Close(f) != 0) {
      FailWithErrno(errno);
      return false;
    }
    return true;
  }
  void Know(const struct stat& st) {
    identityKnown = true;
    device = st.st_dev;
    inode = st.st_ino;
  }
  // Whether the handle is open on the file of that status.
  bool Opens(const struct stat& st) {
    // Asked of the host once and then kept, since an open descriptor stays on the same device and
    // inode whatever happens to its name.
    if (!identityKnown && fd >= 0 && !pathOnly) {
      struct stat mine {};
      if (host::Fstat(fd, &mine) == 0) Know(mine);
    }
    return identityKnown && device == st.st_dev && inode == st.st_ino;
  }

private:
  void Forget();
};

// Handles of their own of this run's changes and holds: while there are
// none, no open looks for one.
int ownHandles = 0;

void FileObject::Forget() {
  // The count falls once per object: `own` becomes Nothing right after, so a second call, as from
  // the destructor after Close, changes nothing.
  if (own != FileInRun::Nothing) --ownHandles;
  own = FileInRun::Nothing;
  keeper.reset();
}

// The handle of its own of a change or a hold of the file of that status, or
// null; a change's first, for a file held and changed within the hold.
FileObject* OwnHandleOf(const struct stat& st) {
  FileObject* found = nullptr;
  if (ownHandles == 0) return found;
  VisitHandleObjects([&](HandleObject& object) {
    // The cast skips handles of other kinds, such as those of folder searches and devices.
    auto* f = dynamic_cast<FileObject*>(&object);
    if (f == nullptr || f->own == FileInRun::Nothing || !f->Opens(st)) return;
    // The first match is kept, except that a hold gives way to a change, because a change is what
    // brings the keeper that CreateFileA hands to new writers.
    if (found == nullptr || (found->own == FileInRun::Held && f->own == FileInRun::Changed)) found = f;
  });
  return found;
}

// A finished listing. FindFirstFileA gathers all matches at once, so files made or deleted later
// do not alter what FindNextFileA gives; `next` is the index of the entry to hand out next.
class FindObject : public HandleObject {
public:
  std::vector<Win32FindData> entries;
  std::size_t next = 0;
};

// Callers return at once on null and so pass on the last error the lookup leaves.
FileObject* LookupFile(HANDLE h) { return LookupHandleAs<FileObject>(h); }

// A handle of the device open hook, or nullptr (the last error untouched).
DeviceHandleObject* LookupDevice(HANDLE h) {
  const DWORD saved = GetLastError();
  auto* d = dynamic_cast<DeviceHandleObject*>(LookupHandle(h));
  SetLastError(saved);
  return d;
}

bool CurrentPosition(int fd, std::int64_t& pos) {
  const off_t p = host::Lseek(fd, 0, SEEK_CUR);
  if (p < 0) return FailWithErrno(errno) != FALSE;
  pos = p;
  return true;
}

BOOL CheckAligned(const FileObject& f, DWORD count) {
  if (!f.noBuffering) return TRUE;
  std::int64_t pos = 0;
  if (!CurrentPosition(f.fd, pos)) return FALSE;
  // With sectors of 512 bytes, 1024 bytes at position 512 pass, while 1000 bytes, or a position of
  // 100, fail. CreateFileA does not open the descriptor with O_DIRECT, so the rule is kept by this
  // check and not by the host.
  if (count % f.sectorSize != 0 || pos % f.sectorSize != 0) return FailWith(ERROR_INVALID_PARAMETER);
  return TRUE;
}

// Turns the three methods into one absolute target, so that a bad one is refused before the
// position changes. From position 100 a distance of -150 gives -50 and ERROR_NEGATIVE_SEEK. A
// target past the end is allowed; the file grows only when something is written there.
BOOL Seek(FileObject& f, std::int64_t distance, DWORD method, std::int64_t& newPos) {
  std::int64_t base = 0;
  if (method == FILE_CURRENT) {
    // A forward move is one call to the host; a failed one moves nothing, and
    // the steps below then give its Windows error.
    if (distance >= 0) {
      const off_t moved = host::Lseek(f.fd, static_cast<off_t>(distance), SEEK_CUR);
      if (moved >= 0) {
        newPos = moved;
        return TRUE;
      }
    }
    if (!CurrentPosition(f.fd, base)) return FALSE;
  } else if (method == FILE_END) {
    struct stat st{};
    if (host::Fstat(f.fd, &st) != 0) return FailWithErrno(errno);
    base = st.st_size;
  } else if (method != FILE_BEGIN) {
    return FailWith(ERROR_INVALID_PARAMETER);
  }
  std::int64_t target = 0;
  // Signed overflow is undefined in C++, so the builtin forms the sum and reports when it does not
  // fit.
  if (__builtin_add_overflow(base, distance, &target)) return FailWith(ERROR_INVALID_PARAMETER);
  if (target < 0) return FailWith(ERROR_NEGATIVE_SEEK);
  if (host::Lseek(f.fd, static_cast<off_t>(target), SEEK_SET) < 0) return FailWithErrno(errno);
  newPos = target;
  return TRUE;
}

bool IsDotName(const std::string& n) { return n == "." || n == ".."; }

// Copies the bytes of one open file into another.
BOOL CopyData(HANDLE from, HANDLE to) {
  // The copy goes through ReadFile and WriteFile in pieces of 1 MiB, not through host calls, so
  // that injected faults and a small drive's room apply to it too. A read of 0 bytes is the end of
  // the source.
  std::vector<char> buf(1 << 20);
  while (true) {
    DWORD got = 0;
    if (!ReadFile(from, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr)) return FALSE;
    if (got == 0) return TRUE;
    DWORD put = 0;
    if (!WriteFile(to, buf.data(), got, &put, nullptr)) return FALSE;
  }
}

} // namespace

// ---- changes in place ---------------------------------------------------

FileInRun FileInThisRun(const struct stat& st) {
  const FileObject* own = OwnHandleOf(st);
  return own != nullptr ? own->own : FileInRun::Nothing;
}

HANDLE OpenChangeHandle(int fd, const std::shared_ptr<UndoKeeper>& keeper) {
  struct stat st {};
  // The status comes first: without the file's identity, later opens could not be matched to this
  // handle, so no duplicate is made then.
  const int copy = host::Fstat(fd, &st) == 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
  if (copy < 0) return INVALID_HANDLE_VALUE;
  auto obj = std::make_unique<FileObject>();
  obj->fd = copy;
  obj->canRead = true;
  obj->own = keeper != nullptr ? FileInRun::Changed : FileInRun::Held;
  obj->keeper = keeper;
  obj->Know(st);
  // Goes with `own` set above: Forget counts down again for an object whose `own` is not Nothing,
  // so the two must change together.
  ++ownHandles;
  if (keeper != nullptr)
    VisitHandleObjects([&](HandleObject& object) {
      auto* f = dynamic_cast<FileObject*>(&object);
      // Writers already open take the keeper here, and those opened later get it in CreateFileA.
      // Without this step a write through an older handle would change the file with nothing kept.
      // The new object is not registered yet and got its keeper above.
      if (f != nullptr && f->canWrite && f->Opens(st)) f->keeper = keeper;
    });
  return RegisterHandle(std::move(obj));
}

// ---- devices -----------------------------------------------------------

void SetDeviceOpenHook(DeviceOpenHook hook) { DeviceHook() = std::move(hook); }

// Never opens anything; what it works out is the error. The raw form of a mapped drive is denied
// when a folder or a remote stands behind it and is not ready otherwise, a COM port that the
// configuration lists is not ready, and the rest is not found.
HANDLE OpenDeviceWithoutDriver(const DeviceOpenRequest& request) {
  const ResolvedPath& p = request.path;
  DWORD error = ERROR_FILE_NOT_FOUND;
  if (p.form == PathForm::RawDrive && p.mapping.letter != 0) {
    const bool folder = p.mapping.kind == DriveKind::Folder || p.mapping.kind == DriveKind::Remote;
    error = folder ? ERROR_ACCESS_DENIED : ERROR_NOT_READY;
  } else if (p.form == PathForm::ComPort) {
    for (const PortMapping& port : GetConfiguration().comPorts) {
      if (port.number == p.comPort) error = ERROR_NOT_READY;
    }
  }
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// ---- files -------------------------------------------------------------

HANDLE CreateFileA(const std::string& fileName, DWORD desiredAccess, DWORD shareMode,
                   const void*, DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE) {
  LookedUp rp;
  // A file opened as it is is nearly always there; one made, in a folder that is.
  const BOOL resolved = creationDisposition == OPEN_EXISTING ? ResolveExistingWindowsPath(fileName, rp, rp.taken)
                                                             : ResolveNewWindowsPath(fileName, rp, rp.taken);
  if (!resolved) return INVALID_HANDLE_VALUE;
  // Asked after the path is resolved, because faults are matched by full path and drive, but
  // before anything is opened or made.
  if (const testing::FaultHit hit = testing::CheckPathCall(testing::FaultCall::CreateFileA, rp.fullPath, rp.drive);
      hit.fires) {
    SetLastError(hit.error);
    return INVALID_HANDLE_VALUE;
  }
  if (rp.form != PathForm::DrivePath) {
    DeviceOpenRequest req{rp, desiredAccess, shareMode, creationDisposition, flagsAndAttributes};
    const HANDLE device = rp.form == PathForm::ComPort ? OpenComDevice(req)
                          : DeviceHook()              ? DeviceHook()(req)
                                                      : OpenDeviceWithoutDriver(req);
    testing::NoteOpenedHandle(device, rp.fullPath, rp.drive);
    return device;
  }
  // A range test: it relies on CREATE_NEW being the lowest of the dispositions and
  // TRUNCATE_EXISTING the highest.
  if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const bool canRead = AccessWantsRead(desiredAccess);
  const bool canWrite = AccessWantsWrite(desiredAccess);
  // Only TRUNCATE_EXISTING needs write access; CREATE_ALWAYS without it goes on and cuts the file
  // by its path further down.
  if (creationDisposition == TRUNCATE_EXISTING && !canWrite) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto fail = [](DWORD e) {
    SetLastError(e);
    return INVALID_HANDLE_VALUE;
  };
  auto failErrno = [&](int err) {
    FailWithErrno(err, !rp.parentExists);
    return INVALID_HANDLE_VALUE;
  };

  // Made before the descriptor, so that once `fd` is stored each early return destroys the object
  // and with it closes the file and gives back the share entry.
  auto obj = std::make_unique<FileObject>();
  obj->canRead = canRead;
  obj->canWrite = canWrite;
  obj->noBuffering = (flagsAndAttributes & FILE_FLAG_NO_BUFFERING) != 0;
  // A mapping that names no sector size leaves the default of 512.
  if (rp.mapping.sectorSize != 0) obj->sectorSize = rp.mapping.sectorSize;
  obj->inMemory = rp.taken.folderInMemory;

  int oflags = O_CLOEXEC | O_NOCTTY;
  if (canRead && canWrite) oflags |= O_RDWR;
  else if (canWrite) oflags |= O_WRONLY;
  else oflags |= O_RDONLY;
  // With O_DSYNC a write returns only once its data has reached the device, which is what
  // write-through asks for.
  if (canWrite && (flagsAndAttributes & FILE_FLAG_WRITE_THROUGH) != 0) oflags |= O_DSYNC;

  bool existed = false;
  struct stat st{};
  // This is the status of where the name leads, so a link to a folder is refused like the folder.
  // When an entry is there but its target can not be reached, the else branch takes over.
  if (rp.exists && (rp.taken.leafKnown ? TargetStatus(rp, rp.taken.leaf, st) : host::Stat(rp.hostPath.c_str(), &st) == 0)) {
    existed = true;
    if (S_ISDIR(st.st_mode) || rp.isDriveRoot)
      return fail(creationDisposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
    if (!S_ISREG(st.st_mode)) return fail(ERROR_ACCESS_DENIED); // no devices or pipes by path
    if (creationDisposition == CREATE_NEW) return fail(ERROR_FILE_EXISTS);
    if (rp.trailingSeparator) return fail(ERROR_INVALID_NAME);
    const bool truncate = creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
    // Checked here and not left to the host, which would let root write to a read-only file.
    // Cutting counts as writing even when no write access was asked for.
    if ((canWrite || truncate) && ReadOnlyMode(st)) return fail(ERROR_ACCESS_DENIED);
    if ((canWrite || truncate) && rp.mapping.readOnly) return fail(ERROR_WRITE_PROTECT);
    if (!canRead && !canWrite) {
      // Neither reading nor writing was asked for. O_PATH needs no permission on the file itself,
      // so even a file of mode 0000 can be opened for its attributes.
      oflags = O_CLOEXEC | O_PATH;
      obj->pathOnly = true;
    }
    const int fd = host::Open(rp.hostPath.c_str(), oflags);
    if (fd < 0) return failErrno(errno);
    obj->fd = fd;
    struct stat fst{};
    // The share key is taken from the open descriptor and not from the lookup's status, since the
    // name may have come to mean another file in between.
    if (host::Fstat(fd, &fst) != 0) return failErrno(errno);
    // Sharing is settled before the cut below, so that a refused open leaves the content as it
    // was.
    if (!AcquireShare(FileShareKeyOf(fst), desiredAccess, shareMode, obj->ticket)) return INVALID_HANDLE_VALUE;
    obj->Know(fst);
    // A file changed in place: its writes through this handle keep what they cover too.
    if (canWrite)
      if (const FileObject* own = OwnHandleOf(fst); own != nullptr && own->own == FileInRun::Changed)
        obj->keeper = own->keeper;
    if (truncate) {
      if (const testing::FaultHit hit = testing::CheckPathCall(testing::FaultCall::SetEndOfFile, rp.fullPath, rp.drive);
          hit.fires)
        return fail(hit.error); // the handle's object closes the descriptor
      // Without write access the descriptor can not be cut, so CREATE_ALWAYS cuts the file by its
      // path then.
      const int r = canWrite ? host::Ftruncate(fd, 0) : host::Truncate(rp.hostPath.c_str(), 0);
      if (r != 0) return failErrno(errno);
    }
  } else {
    if (rp.exists) return fail(creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING
                                   ? ERROR_FILE_NOT_FOUND
                                   : ERROR_ACCESS_DENIED); // a dangling symbolic link
    if (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING) {
      FailMissing(rp);
      return INVALID_HANDLE_VALUE;
    }
    if (!rp.parentExists) return fail(ERROR_PATH_NOT_FOUND);
    if (rp.trailingSeparator) return fail(ERROR_INVALID_NAME);
    if (rp.mapping.readOnly) return fail(ERROR_WRITE_PROTECT);
    if (!CheckFolderWritable(rp)) return INVALID_HANDLE_VALUE;
    // The process's umask still takes bits away: with 022 a file asked for with 0666 ends as 0644.
    const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    // The lookup found the name free in a folder it took the status of.
    const bool lookedUp = rp.taken.folderKnown && S_ISDIR(rp.taken.folder.st_mode);
    // A file the run's journal waits for is noted with its identity before it has its name.
    int fd = CreateNotedHostFile(rp.hostPath, oflags, mode);
    // The answer is read as one number: 0 or more is the open descriptor, -1 a creation that
    // failed, -2 that the file is to be made here in the ordinary way, and -3 a failure whose last
    // error is passed on as it is.
    if (fd == -3) return fail(GetLastError());
    if (fd == -1) return fail(errno == EEXIST ? ERROR_FILE_EXISTS : GetLastError());
    // O_EXCL makes this fail when someone else made the name since the lookup, so that a foreign
    // file is never taken for the new one.
    if (fd == -2)
      fd = lookedUp ? host::OpenNewInFolder(rp.hostPath.c_str(), oflags | O_CREAT | O_EXCL, mode)
                    : host::Open(rp.hostPath.c_str(), oflags | O_CREAT | O_EXCL, mode);
    if (fd < 0) return fail(errno == EEXIST ? ERROR_FILE_EXISTS : WindowsErrorFromErrno(errno));
    obj->fd = fd;
    // A file the run's journal waits for is known by what was made there; a
    // file the next start could not tell is not made.
    if (!NotePendingFileMade(rp.hostPath)) {
      // Read before the unlink, which could change it. The descriptor is closed when the object
      // goes at the return.
      const DWORD error = GetLastError();
      (void)host::Unlink(rp.hostPath.c_str());
      return fail(error);
    }
    AcquireCreatedFileShare(fd, desiredAccess, shareMode, obj->ticket);
  }
  const HANDLE h = RegisterHandle(std::move(obj));
  testing::NoteOpenedHandle(h, rp.fullPath, rp.drive);
  // These two succeed whether or not the file was there, so the last error is what tells the
  // caller which it was.
  if (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS)
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

namespace {

BOOL ReadNow(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead) {
  // Set first, so that the failures below leave a defined count.
  if (bytesRead != nullptr) *bytesRead = 0;
  if (DeviceHandleObject* d = LookupDevice(file)) return d->Read(buffer, bytesToRead, bytesRead);
  FileObject* f = LookupFile(file);
  if (f == nullptr) return FALSE;
  if (!f->canRead) return FailWith(ERROR_ACCESS_DENIED);
  if (!CheckAligned(*f, bytesToRead)) return FALSE;
  auto* p = static_cast<char*>(buffer);
  DWORD done = 0;
  // The host may give less than asked for, so the loop goes on until the buffer is full or the
  // file ends. Of 10 bytes wanted, reads of 6 and 4 give 10, while reads of 6 and 0 give 6, both
  // with success.
  while (done < bytesToRead) {
    const ssize_t n = host::Read(f->fd, p + done, bytesToRead - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // What was read before the failure is still reported, as the position has moved by it.
      if (bytesRead != nullptr) *bytesRead = done;
      return FailWithErrno(errno);
    }
    if (n == 0) break; // end of file: success with fewer bytes
    done += static_cast<DWORD>(n);
  }
  if (bytesRead != nullptr) *bytesRead = done;
  return TRUE;
}

BOOL WriteNow(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten) {
  if (bytesWritten != nullptr) *bytesWritten = 0;
  if (DeviceHandleObject* d = LookupDevice(file)) return d->Write(buffer, bytesToWrite, bytesWritten);
  FileObject* f = LookupFile(file);
  if (f == nullptr) return FALSE;
  if (!f->canWrite) return FailWith(ERROR_ACCESS_DENIED);
  if (!CheckAligned(*f, bytesToWrite)) return FALSE;
  // A file changed in place keeps what the write covers first.
  if (const std::span<const std::uint8_t> written(static_cast<const std::uint8_t*>(buffer), bytesToWrite);
      f->keeper != nullptr) {
    // The write lands at the descriptor's position, so that is where the keeper must look: 100
    // bytes written at 4096 cover 4096 to 4195. When keeping fails the write is not started, since
    // it could not be undone.
    std::int64_t at = 0;
    if (!CurrentPosition(f->fd, at) || !f->keeper->Keep(f->fd, static_cast<std::uint64_t>(at), &written))
      return FailWith(ERROR_WRITE_FAULT);
  }
  const auto* p = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < bytesToWrite) {
    const ssize_t n = host::Write(f->fd, p + done, bytesToWrite - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (bytesWritten != nullptr) *bytesWritten = done;
      // Saved before Touch, whose own calls may change errno.
      const int error = errno;
      // A write that failed part way may have changed the file as well, so the undo file is marked
      // here too.
      if (f->keeper != nullptr) f->keeper->Touch();
      return FailWithErrno(error);
    }
    done += static_cast<DWORD>(n);
  }
  if (f->keeper != nullptr) f->keeper->Touch();
  if (bytesWritten != nullptr) *bytesWritten = done;
  return TRUE;
}

// An injected fault moves what it lets through, then fails or stops short.
BOOL TransferWithFault(const testing::FaultHit& hit, DWORD wanted, DWORD* moved,
                       const std::function<BOOL(DWORD, DWORD*)>& transfer) {
  DWORD done = 0;
  // With a transfer of 100 and 4096 bytes wanted, 100 bytes really move. Then the hit's error is
  // set, or, when it has none, the call succeeds with the short count of 100.
  const DWORD through = std::min(hit.transfer, wanted);
  // A real failure of the transfer comes before the injected one and keeps its own error.
  if (through > 0 && !transfer(through, &done)) {
    if (moved != nullptr) *moved = done;
    return FALSE;
  }
  if (moved != nullptr) *moved = done;
  if (hit.error != ERROR_SUCCESS) return FailWith(hit.error);
  return TRUE;
}

} // namespace

BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void*) {
  // Under a fault the work is done by ReadNow and not by ReadFile again, so one call is matched
  // against the faults once.
  const testing::FaultHit hit = testing::CheckHandleCall(testing::FaultCall::ReadFile, file);
  if (!hit.fires) return ReadNow(file, buffer, bytesToRead, bytesRead);
  return TransferWithFault(hit, bytesToRead, bytesRead,
                           [&](DWORD n, DWORD* done) { return ReadNow(file, buffer, n, done); });
}

namespace {

// The bytes of a write that the room of a test's small drive takes: what
// the file grows by must fit what is left.
DWORD FitToDriveRoom(HANDLE file, DWORD count) {
  std::uint64_t left = 0;
  // A drive without a limit takes the whole count.
  if (!testing::RoomLeftForHandle(file, &left)) return count;
  FileObject* f = LookupFile(file);
  struct stat st {};
  std::int64_t at = 0;
  if (f == nullptr || host::Fstat(f->fd, &st) != 0 || !CurrentPosition(f->fd, at)) return count;
  // Only growth uses room. Writing 300 bytes at 900 into a file of 1000 ends at 1200 and grows it
  // by 200; with 50 left that is 150 too many, so 150 bytes go through: 100 over old ones and 50
  // new.
  const std::int64_t end = at + static_cast<std::int64_t>(count);
  const std::uint64_t growth = end > st.st_size ? static_cast<std::uint64_t>(end - st.st_size) : 0;
  if (growth <= left) return count;
  const std::uint64_t over = growth - left;
  // Behind the file's end the gap counts as growth too, so the excess can be larger than the
  // count; the answer is then 0, where a subtraction would wrap around.
  return over >= count ? 0 : count - static_cast<DWORD>(over);
}

} // namespace

BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, void*) {
  const testing::FaultHit hit = testing::CheckHandleCall(testing::FaultCall::WriteFile, file);
  if (!hit.fires) {
    const DWORD fits = FitToDriveRoom(file, bytesToWrite);
    if (fits == bytesToWrite) return WriteNow(file, buffer, bytesToWrite, bytesWritten);
    DWORD done = 0;
    // What fits is written before the call fails for want of room, so the caller sees a partial
    // count. If that write itself fails, its own error stays.
    const BOOL wrote = fits == 0 || WriteNow(file, buffer, fits, &done);
    if (bytesWritten != nullptr) *bytesWritten = done;
    return wrote ? FailWith(ERROR_DISK_FULL) : FALSE;
  }
  return TransferWithFault(hit, bytesToWrite, bytesWritten,
                           [&](DWORD n, DWORD* done) { return WriteNow(file, buffer, n, done); });
}

DWORD SetFilePointer(HANDLE file, LONG distanceLow, LONG* distanceHigh, DWORD moveMethod) {
  if (const testing::FaultHit hit = testing::CheckHandleCall(testing::FaultCall::SetFilePointer, file); hit.fires) {
    SetLastError(hit.error);
    return INVALID_SET_FILE_POINTER;
  }
  if (DeviceHandleObject* d = LookupDevice(file)) {
    // Without a high half the low one is a signed distance, so -1 is one byte back. With one, the
    // two form a 64-bit value whose low half is taken as unsigned.
    std::int64_t distance = distanceLow;
    if (distanceHigh != nullptr)
      distance = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
                                           static_cast<std::uint32_t>(distanceLow));
    LONGLONG before = 0, pos = 0;
    // The old position is read first, so that a move whose result can not be reported can be taken
    // back.
    if (!d->Seek(0, FILE_CURRENT, &before) || !d->Seek(distance, moveMethod, &pos)) return INVALID_SET_FILE_POINTER;
    if (distanceHigh == nullptr && pos > 0xFFFFFFFFLL) {
      d->Seek(before, FILE_BEGIN, nullptr);
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(pos) >> 32);
    // At position 0x1FFFFFFFF the low half equals INVALID_SET_FILE_POINTER, so a caller can tell
    // success from failure only by this cleared last error.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<std::uint64_t>(pos) & 0xFFFFFFFFu);
  }
  FileObject* f = LookupFile(file);
  if (f == nullptr) return INVALID_SET_FILE_POINTER;
  std::int64_t distance = distanceLow;
  if (distanceHigh != nullptr) {
    // A high half of 1 with a low half of 0 is 4294967296, and -1 in both is -1. The inner casts
    // keep a negative low half from spreading its sign over the high one.
    distance = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
                                         static_cast<std::uint32_t>(distanceLow));
  }
  std::int64_t before = 0;
  if (!CurrentPosition(f->fd, before)) return INVALID_SET_FILE_POINTER;
  std::int64_t pos = 0;
  if (!Seek(*f, distance, moveMethod, pos)) return INVALID_SET_FILE_POINTER;
  if (distanceHigh == nullptr && pos > 0xFFFFFFFFLL) {
    // The new position would not fit the 32-bit answer: stay where we were.
    host::Lseek(f->fd, static_cast<off_t>(before), SEEK_SET);
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(pos) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(static_cast<std::uint64_t>(pos) & 0xFFFFFFFFu);
}

BOOL SetFilePointerEx(HANDLE file, LargeInteger distance, LargeInteger* newPosition, DWORD moveMethod) {
  // Shares its fault with SetFilePointer, so one injected fault can strike either call.
  if (const testing::FaultHit hit = testing::CheckHandleCall(testing::FaultCall::SetFilePointer, file); hit.fires)
    return FailWith(hit.error);
  if (DeviceHandleObject* d = LookupDevice(file)) {
    LONGLONG pos = 0;
    if (!d->Seek(distance.QuadPart, moveMethod, &pos)) return FALSE;
    if (newPosition != nullptr) newPosition->QuadPart = pos;
    return TRUE;
  }
  FileObject* f = LookupFile(file);
  if (f == nullptr) return FALSE;
  std::int64_t pos = 0;
  if (!Seek(*f, distance.QuadPart, moveMethod, pos)) return FALSE;
  if (newPosition != nullptr) newPosition->QuadPart = pos;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  LargeInteger size;
  if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
  const auto u = static_cast<std::uint64_t>(size.QuadPart);
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(u >> 32);
  // A file of 0xFFFFFFFF bytes gives the same answer as INVALID_FILE_SIZE; the cleared last error
  // tells the two apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(u & 0xFFFFFFFFu);
}

BOOL GetFileSizeEx(HANDLE file, LargeInteger* size) {
  if (const testing::FaultHit hit = testing::CheckHandleCall(testing::FaultCall::GetFileSize, file); hit.fires)
    return FailWith(hit.error);
  if (DeviceHandleObject* d = LookupDevice(file)) {
    LONGLONG n = 0;
    if (!d->GetSize(&n)) return FALSE;
    if (size != nullptr) size->QuadPart = n;
    return TRUE;
  }
  FileObject* f = LookupFile(file);
  if (f == nullptr) return FALSE;
  struct stat st{};
  if (host::Fstat(f->fd, &st) != 0) return FailWithErrno(errno);
  if (size != nullptr) size->QuadPart = st.st_size;
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  if (const testing::FaultHit hit = testing::CheckHandleCall(testing::FaultCall::FlushFileBuffers, file);
      hit.fires)
    return FailWith(hit.error);
  if (DeviceHandleObject* d = LookupDevice(file)) return d->Flush();
  FileObject* f = LookupFile(file);
  if (f == nullptr) return FALSE;
  // The host would sync a read-only descriptor too; the refusal is there to answer as Windows
  // does.
  if (!f->canWrite) return FailWith(ERROR_ACCESS_DENIED);
  if (!f->inMemory && host::Fsync(f->fd) != 0) return FailWithErrno(errno);
  return TRUE;
}

// Flushes several files together and answers in the order they were given. The first loop settles
// what needs no host flush and collects the descriptors of the rest, which are then synced in one
// call. Errors go into the entries, and the caller's last error is put back at the end.
std::vector<FileFlush> FlushEachFile(std::span<const HANDLE> files) {
  const DWORD saved = GetLastError();
  std::vector<FileFlush> out(files.size());
  std::vector<int> fds;
  std::vector<std::size_t> which;
  // Must run right after the step that failed, because it takes the error from the last error.
  const auto fail = [&](std::size_t i) { out[i] = {.ok = FALSE, .error = GetLastError()}; };
  for (std::size_t i = 0; i < files.size(); ++i) {
    // All but the host files' own flush as FlushFileBuffers makes it.
    const HANDLE file = files[i];
    FileObject* f = nullptr;
    if (const testing::FaultHit hit = testing::CheckHandleCall(testing::FaultCall::FlushFileBuffers, file); hit.fires)
      (void)FailWith(hit.error), fail(i);
    else if (DeviceHandleObject* d = LookupDevice(file)) {
      if (!d->Flush()) fail(i);
    } else if ((f = LookupFile(file)) == nullptr)
      fail(i);
    else if (!f->canWrite)
      (void)FailWith(ERROR_ACCESS_DENIED), fail(i);
    else if (!f->inMemory)
      fds.push_back(f->fd), which.push_back(i);
  }
  std::vector<int> failed;
  // The two lists run side by side: for a device followed by two files, fds holds the two
  // descriptors and `which` holds 1 and 2, so each failure finds its way back to the right entry.
  host::FsyncEach(fds, failed);
  for (std::size_t k = 0; k < which.size(); ++k)
    if (failed[k] != 0) (void)FailWithErrno(failed[k]), fail(which[k]);
  SetLastError(saved);
  return out;
}

void StartFileFlush(HANDLE file) {
  const DWORD saved = GetLastError();
  // Only a head start: a handle that is no file, or not open for writing, is passed over, and no
  // error shows.
  FileObject* f = LookupFile(file);
  // The write-out of the whole file that is not under way yet; FlushFileBuffers waits for it.
  if (f != nullptr && f->canWrite) host::StartWriteOut(f->fd);
  SetLastError(saved);
}

void ExpectFileSize(HANDLE file, std::uint64_t bytes) {
  const DWORD saved = GetLastError();
  FileObject* f = LookupFile(file);
  if (f != nullptr && f->canWrite) host::ExpectSize(f->fd, bytes);
  SetLastError(saved);
}

BOOL AppendFileRange(HANDLE target, HANDLE source, std::uint64_t offset, std::uint64_t count) {
  // Bytes appended here pass neither ReadFile nor WriteFile, so a fault set on those would not
  // strike; the call is refused while faults are pending.
  if (testing::PendingFaults() != 0) return FailWith(ERROR_NOT_SUPPORTED);
  FileObject* to = LookupFile(target);
  FileObject* from = LookupFile(source);
  if (to == nullptr || from == nullptr) return FALSE;
  if (!to->canWrite || !from->canRead) return FailWith(ERROR_ACCESS_DENIED);
  // An offset beyond off_t would not survive the cast and is refused first. Whatever the host's
  // reason for refusing, the caller sees ERROR_NOT_SUPPORTED.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
      !host::AppendSourceBytes(to->fd, from->fd, static_cast<off_t>(offset), static_cast<std::size_t>(count),
                               &from->appendedFrom))
    return FailWith(ERROR_NOT_SUPPORTED);
  return TRUE;
}

BOOL SetEndOfFile(HANDLE file) {
  if (const testing::FaultHit hit = testing::CheckHandleCall(testing::FaultCall::SetEndOfFile, file); hit.fires)
    return FailWith(hit.error);
  FileObject* f = LookupFile(file);
  if (f == nullptr) return FALSE;
  if (!f->canWrite) return FailWith(ERROR_ACCESS_DENIED);
  std::int64_t pos = 0;
  if (!CurrentPosition(f->fd, pos)) return FALSE;
  // The null tells the keeper that this is a cut: in a file of 1000 bytes with the position at
  // 600, bytes 600 to 999 are about to go.
  if (f->keeper != nullptr && !f->keeper->Keep(f->fd, static_cast<std::uint64_t>(pos), nullptr))
    return FailWith(ERROR_WRITE_FAULT);
  const int cut = host::Ftruncate(f->fd, static_cast<off_t>(pos));
  f->appendedFrom = {}; // its next append looks at its size again
  // Read before Touch can change it, and used only when the cut failed.
  const int error = errno;
  if (f->keeper != nullptr) f->keeper->Touch();
  if (cut != 0) return FailWithErrno(error);
  return TRUE;
}

namespace {

// The folder whose status the deletions together of this thread took last.
struct DeletionFolder {
  // How many DeletionsTogether objects are alive on this thread; the status is remembered only
  // while there is one.
  int depth = 0;
  bool known = false;
  std::string host;
  struct stat status{};
};
// One per thread, so no lock is needed and one thread's group of deletions does not affect
// another's.
thread_local DeletionFolder t_deletions;

// Whether a deletion may remove an entry of the folder that holds the path
// (as CheckFolderWritable), its status taken once by deletions together.
BOOL CheckFolderWritableForDeletion(const LookedUp& rp) {
  DeletionFolder& d = t_deletions;
  if (d.depth == 0 || rp.taken.folderKnown) return CheckFolderWritable(rp);
  // A status once taken serves until another folder is asked for or the outermost group ends, so a
  // change of the folder's mode in between is not seen. A failed stat is tried again the next
  // time.
  if (!d.known || d.host != rp.hostFolder) {
    d.known = host::Stat(rp.hostFolder.c_str(), &d.status) == 0;
    d.host = rp.hostFolder;
  }
  if (d.known && ReadOnlyMode(d.status)) return FailWith(ERROR_ACCESS_DENIED);
  return TRUE;
}

} // namespace

DeletionsTogether::DeletionsTogether() { ++t_deletions.depth; }

DeletionsTogether::~DeletionsTogether() {
  // Groups may nest: the end of an inner one keeps the remembered folder, and only the outermost
  // forgets it.
  if (--t_deletions.depth == 0) {
    t_deletions.known = false;
    t_deletions.host.clear();
  }
}

BOOL DeleteFileA(const std::string& fileName) {
  LookedUp rp;
  // A file deleted is nearly always there.
  if (!ResolveExistingWindowsPath(fileName, rp, rp.taken)) return FALSE;
  if (rp.form != PathForm::DrivePath) return FailWith(ERROR_FILE_NOT_FOUND);
  if (!rp.exists) return FailMissing(rp);
  if (rp.isDriveRoot) return FailWith(ERROR_ACCESS_DENIED);
  struct stat lst{};
  if (!OwnStatus(rp, lst)) return FailWithErrno(errno, !rp.parentExists);
  struct stat target{};
  // A link to a file is removed itself and its target stays, so the read-only and sharing checks
  // below are skipped for it. A link to a folder is refused like a folder.
  const bool isLink = S_ISLNK(lst.st_mode);
  if (S_ISDIR(lst.st_mode) || (isLink && TargetStatus(rp, lst, target) && S_ISDIR(target.st_mode)))
    return FailWith(ERROR_ACCESS_DENIED);
  if (rp.mapping.readOnly) return FailWith(ERROR_WRITE_PROTECT);
  if (!isLink && ReadOnlyMode(lst)) return FailWith(ERROR_ACCESS_DENIED);
  if (!CheckFolderWritableForDeletion(rp)) return FALSE;
  // Asked as an opener that wants DELETE and itself denies nothing, so only what the other openers
  // refuse to share can stand in the way.
  if (!isLink && ShareConflicts(FileShareKeyOf(lst), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
    return FailWith(ERROR_SHARING_VIOLATION);
  if (host::Unlink(rp.hostPath.c_str()) != 0) return FailWithErrno(errno);
  // Done only once the unlink has succeeded, so that a file still there keeps its journal entry.
  ForgetPendingFile(rp.hostPath);
  return TRUE;
}

BOOL MoveFileExA(const std::string& existingFileName, const std::string& newFileName, DWORD flags) {
  LookedUp src;
  LookedUp dst;
  if (!ResolveDrivePath(existingFileName, src)) return FALSE;
  // The usual rename stays in its folder: that folder is looked up once.
  if (!ResolveDrivePathBeside(newFileName, src, dst)) return FALSE;
  if (const testing::FaultHit hit = testing::CheckPathCall(testing::FaultCall::MoveFileExA, src.fullPath,
                                                           src.drive, dst.fullPath, dst.drive);
      hit.fires)
    return FailWith(hit.error);
  if (!src.exists) return FailMissing(src);
  if (src.isDriveRoot || dst.isDriveRoot) return FailWith(ERROR_ACCESS_DENIED);
  if (!dst.parentExists) return FailWith(ERROR_PATH_NOT_FOUND);
  if (src.mapping.readOnly || dst.mapping.readOnly) return FailWith(ERROR_WRITE_PROTECT);
  struct stat sst{};
  if (!OwnStatus(src, sst)) return FailWithErrno(errno);
  const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  struct stat sTarget{};
  // True for a file and for a link that leads to one. Sharing is checked on the target, while the
  // rename moves the entry itself.
  const bool srcIsFile = TargetStatus(src, sst, sTarget) && S_ISREG(sTarget.st_mode);
  if (srcIsFile && ShareConflicts(FileShareKeyOf(sTarget), DELETE, all)) return FailWith(ERROR_SHARING_VIOLATION);
  // A rename within one folder checks that folder once.
  if (!CheckFolderWritable(src) || (dst.hostFolder != src.hostFolder && !CheckFolderWritable(dst))) return FALSE;

  std::string target = dst.hostPath;
  if (dst.exists) {
    struct stat dst_l{};
    if (!OwnStatus(dst, dst_l)) return FailWithErrno(errno);
    // Renaming C:\a.txt to C:\A.TXT finds the source itself as the destination. The rules for
    // replacing do not apply then, and the new spelling comes from the name given, not from the
    // entry found.
    if (dst_l.st_dev == sst.st_dev && dst_l.st_ino == sst.st_ino) {
      // The same entry under another case: rename to the name as given.
      target = dst.hostFolder + (dst.hostFolder.back() == '/' ? "" : "/") + WindowsNameToHostName(dst.leafName);
    } else {
      if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) return FailWith(ERROR_ALREADY_EXISTS);
      struct stat dTarget{};
      const bool dstIsFile = TargetStatus(dst, dst_l, dTarget) && S_ISREG(dTarget.st_mode);
      // Only a file, or a link to one, can be replaced, and not by a folder, whatever the flags
      // say.
      if (!dstIsFile || S_ISDIR(sst.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
      if (ReadOnlyMode(dTarget)) return FailWith(ERROR_ACCESS_DENIED);
      if (ShareConflicts(FileShareKeyOf(dTarget), DELETE, all)) return FailWith(ERROR_SHARING_VIOLATION);
    }
  }
  // A name the run's journal waits for is noted with the file that takes it before it does.
  if (FileIdentity moving; srcIsFile && PendingFileAwaited(target) && RegularFileIdentity(src.hostPath, &moving) &&
                           !NotePendingFileIdentity(target, moving))
    return FALSE;
  // Between a small test drive and another one the rename is not tried, since both may lie on one
  // host file system, where it would succeed.
  if (OwnFileSystemBetween(src, dst) || host::Rename(src.hostPath.c_str(), target.c_str()) != 0) {
    // errno is looked at only when Rename was really called.
    if (!OwnFileSystemBetween(src, dst) && errno != EXDEV) return FailWithErrno(errno);
    // Across drives a move becomes a copy and a delete, which works for files only and only when
    // the caller allows it.
    if ((flags & MOVEFILE_COPY_ALLOWED) == 0 || !srcIsFile) return FailWith(ERROR_NOT_SAME_DEVICE);
    if (!CopyFileA(src.fullPath, dst.fullPath, (flags & MOVEFILE_REPLACE_EXISTING) == 0)) return FALSE;
    // When the source can not be deleted the call fails with both files in place, so no content is
    // lost.
    if (!DeleteFileA(src.fullPath)) return FALSE;
    return TRUE;
  }
  ForgetPendingFile(src.hostPath);
  // A journaled name now holds the renamed file; where that can not be noted
  // the next start leaves the file as it is and says so.
  (void)NotePendingFileMade(target);
  // A folder held in memory has nothing to flush.
  if ((flags & MOVEFILE_WRITE_THROUGH) != 0 && !dst.taken.folderInMemory) {
    // The new name is an entry of its folder, so the folder must be flushed for the rename to last
    // through a crash. A failure here is not reported, as the rename has already happened.
    const int dfd = host::Open(ParentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      host::Fsync(dfd);
      host::Close(dfd);
    }
  }
  return TRUE;
}

BOOL CreateHardLinkA(const std::string& fileName, const std::string& existingFileName) {
  if (testing::PendingFaults() != 0 && !testing::LinksLetThroughFaults()) return FailWith(ERROR_NOT_SUPPORTED);
  LookedUp src;
  LookedUp dst;
  if (!ResolveDrivePath(existingFileName, src)) return FALSE;
  if (!ResolveDrivePathBeside(fileName, src, dst)) return FALSE;
  if (!src.exists) return FailMissing(src);
  if (dst.exists) return FailWith(ERROR_ALREADY_EXISTS);
  if (!dst.parentExists) return FailWith(ERROR_PATH_NOT_FOUND);
  if (dst.mapping.readOnly) return FailWith(ERROR_WRITE_PROTECT);
  if (OwnFileSystemBetween(src, dst)) return FailWith(ERROR_NOT_SAME_DEVICE);
  struct stat sst{};
  if (!OwnStatus(src, sst)) return FailWithErrno(errno);
  // Tested on the source's own status, so links are refused as well as folders.
  if (!S_ISREG(sst.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
  if (!CheckFolderWritable(dst)) return FALSE;
  // Noted before the link is made, so that a run killed between the two steps leaves a note that
  // the next start can compare with the file.
  if (FileIdentity linked; PendingFileAwaited(dst.hostPath) && RegularFileIdentity(src.hostPath, &linked) &&
                           !NotePendingFileIdentity(dst.hostPath, linked))
    return FALSE;
  if (host::Link(src.hostPath.c_str(), dst.hostPath.c_str()) != 0)
    return errno == EXDEV ? FailWith(ERROR_NOT_SAME_DEVICE) : FailWithErrno(errno);
  // A name the run's journal waits for is known by the file linked there; a
  // name the next start could not tell is not made.
  if (!NotePendingFileMade(dst.hostPath)) {
    // Read before the unlink, which could change it.
    const DWORD error = GetLastError();
    (void)host::Unlink(dst.hostPath.c_str());
    return FailWith(error);
  }
  return TRUE;
}

BOOL CopyFileA(const std::string& existingFileName, const std::string& newFileName, BOOL failIfExists) {
  const HANDLE from = CreateFileA(existingFileName, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, 0);
  if (from == INVALID_HANDLE_VALUE) return FALSE;
  FileObject* src = LookupFile(from);
  struct stat sst{};
  // Taken before the content is read, because reading may move the source's access time.
  host::Fstat(src->fd, &sst);
  // A share mode of 0 keeps this program's other opens away from the copy until it is complete.
  const HANDLE to = CreateFileA(newFileName, GENERIC_WRITE, 0, nullptr,
                                failIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, 0);
  if (to == INVALID_HANDLE_VALUE) {
    // Kept across the close, which may set a last error of its own.
    const DWORD e = GetLastError();
    CloseHandle(from);
    return FailWith(e);
  }
  FileObject* dst = LookupFile(to);
  BOOL ok = CopyData(from, to);
  if (ok) {
    // Set after the last write, since each write would move the write time again.
    const timespec times[2] = {sst.st_atim, sst.st_mtim};
    host::Futimens(dst->fd, times);
    // The mask drops every write bit, so a source of mode 0464 gives a copy of 0444. A writable
    // source leaves the mode the copy was made with.
    if (ReadOnlyMode(sst)) host::Fchmod(dst->fd, sst.st_mode & 07555);
  }
  const DWORD e = GetLastError();
  // The result rests on this close, as an error of a delayed write may show up only here; closing
  // the source can lose nothing.
  const BOOL closedTo = CloseHandle(to);
  CloseHandle(from);
  if (!ok) {
    DeleteFileA(newFileName); // no half copies are left behind
    return FailWith(e);
  }
  return closedTo;
}

BOOL CreateDirectoryA(const std::string& pathName, const void*) {
  LookedUp rp;
  if (!ResolveDrivePath(pathName, rp, ERROR_PATH_NOT_FOUND)) return FALSE;
  if (const testing::FaultHit hit = testing::CheckPathCall(testing::FaultCall::CreateDirectoryA, rp.fullPath,
                                                           rp.drive);
      hit.fires)
    return FailWith(hit.error);
  if (rp.exists) return FailWith(ERROR_ALREADY_EXISTS);
  if (!rp.parentExists) return FailWith(ERROR_PATH_NOT_FOUND);
  if (rp.mapping.readOnly) return FailWith(ERROR_WRITE_PROTECT);
  if (!CheckFolderWritable(rp)) return FALSE;
  // Someone may have made the name since the lookup; EEXIST then gives the same error as the check
  // above.
  if (host::Mkdir(rp.hostPath.c_str(), 0777) != 0)
    return errno == EEXIST ? FailWith(ERROR_ALREADY_EXISTS) : FailWithErrno(errno);
  return TRUE;
}

HANDLE FindFirstFileA(const std::string& fileName, Win32FindData* findData) {
  ResolvedPath rp;
  if (!ResolveWindowsPath(fileName, rp, true)) return INVALID_HANDLE_VALUE;
  auto fail = [](DWORD e) {
    SetLastError(e);
    return INVALID_HANDLE_VALUE;
  };
  if (rp.form != PathForm::DrivePath) return fail(ERROR_FILE_NOT_FOUND);
  // Neither a root nor a path with a separator at its end has a last name to search for.
  if (rp.isDriveRoot || rp.trailingSeparator) return fail(ERROR_FILE_NOT_FOUND);
  if (!rp.parentExists) return fail(ERROR_PATH_NOT_FOUND);
  if (const testing::FaultHit hit = testing::CheckPathCall(testing::FaultCall::FindFirstFileA, rp.fullPath, rp.drive);
      hit.fires)
    return fail(hit.error);
  const std::string& pattern = rp.leafName;
  // The search starts behind "C:\": in C:\*.txt there is no further backslash and the folder is
  // the root, in C:\a\* there is one. A root lists no "." and "..".
  const bool atRoot = rp.fullPath.find('\\', 3) == std::string::npos;
  host::FolderReader dir;
  if (!dir.Open(rp.hostFolder.c_str())) return fail(WindowsErrorFromErrno(errno, errno == ENOENT));

  auto obj = std::make_unique<FindObject>();
  std::vector<std::pair<std::string, std::string>> names; // Windows name, host name
  while (const char* entry = dir.Next()) {
    const std::string hostName = entry;
    if (IsDotName(hostName)) continue;
    const std::string win = HostNameToWindowsName(hostName);
    if (MatchesWildcards(pattern, win)) names.push_back({win, hostName});
  }
  // The host gives entries in no fixed order. Names that differ only in case are ordered by their
  // host names, so the listing comes out the same each time.
  std::sort(names.begin(), names.end(), [](const auto& x, const auto& y) {
    const int c = CompareHostNamesIgnoringCase(x.first, y.first);
    return c != 0 ? c < 0 : x.second < y.second;
  });
  if (!atRoot) {
    // These two come before the sorted names when the pattern matches them: "." with the folder's
    // own status, ".." with that of its parent.
    for (const char* dot : {".", ".."}) {
      EntryInfo info;
      if (MatchesWildcards(pattern, dot) &&
          StatEntry(std::string(rp.hostFolder) + (std::string(dot) == "." ? "" : "/.."), dot, false, info)) {
        obj->entries.emplace_back();
        FillFindData(info, dot, obj->entries.back());
      }
    }
  }
  for (const auto& [win, host] : names) {
    EntryInfo info;
    const std::string path = rp.hostFolder + (rp.hostFolder.back() == '/' ? "" : "/") + host;
    if (!StatEntry(path, win, false, info)) continue; // gone meanwhile
    obj->entries.emplace_back();
    FillFindData(info, win, obj->entries.back());
  }
  // Also reached when names matched but each was gone before its status could be taken.
  if (obj->entries.empty()) return fail(ERROR_FILE_NOT_FOUND);
  if (findData != nullptr) *findData = obj->entries[0];
  // Entry 0 has just been handed out, so FindNextFileA goes on with the second.
  obj->next = 1;
  return RegisterHandle(std::move(obj));
}

BOOL FindNextFileA(HANDLE findFile, Win32FindData* findData) {
  FindObject* f = LookupHandleAs<FindObject>(findFile);
  if (f == nullptr) return FALSE;
  // Further calls past the end give the same error, and the handle stays open until FindClose.
  if (f->next >= f->entries.size()) return FailWith(ERROR_NO_MORE_FILES);
  if (findData != nullptr) *findData = f->entries[f->next];
  ++f->next;
  return TRUE;
}

BOOL FindClose(HANDLE findFile) {
  // The kind is checked first, so that a file's handle passed here is not closed.
  if (LookupHandleAs<FindObject>(findFile) == nullptr) return FALSE;
  return CloseHandle(findFile);
}

namespace {

// GetFileAttributesExA; without `creation` the creation time is not asked for.
BOOL AttributesOf(const std::string& fileName, Win32FileAttributeData* data, bool creation) {
  LookedUp rp;
  // Most queries ask after a name in a folder that is there (a check that a
  // name is free): that folder is looked up at once, not name by name.
  if (!ResolveNewWindowsPath(fileName, rp, rp.taken)) return FALSE;
  if (rp.form != PathForm::DrivePath) return FailWith(ERROR_FILE_NOT_FOUND);
  if (!rp.exists) return FailMissing(rp);
  EntryInfo info;
  const bool ownKnown = rp.taken.leafKnown && !rp.isDriveRoot;
  if (!StatEntry(rp.isDriveRoot ? rp.hostFolder : rp.hostPath, rp.leafName, rp.isDriveRoot, info,
                 ownKnown ? &rp.taken.leaf : nullptr, creation))
    return FALSE;
  if (rp.trailingSeparator && (info.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return FailWith(ERROR_INVALID_NAME);
  // With no `data` the call only tells whether the entry is there.
  if (data != nullptr) {
    data->dwFileAttributes = info.attributes;
    data->ftCreationTime = info.creation;
    data->ftLastAccessTime = info.access;
    data->ftLastWriteTime = info.write;
    data->nFileSizeHigh = static_cast<DWORD>(info.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(info.size & 0xFFFFFFFFu);
  }
  return TRUE;
}

} // namespace

BOOL GetFileAttributesExA(const std::string& fileName, int infoLevel, Win32FileAttributeData* data) {
  if (infoLevel != GetFileExInfoStandard) return FailWith(ERROR_INVALID_PARAMETER);
  return AttributesOf(fileName, data, true);
}

DWORD GetFileAttributesA(const std::string& fileName) {
  // Only the attributes are answered: the creation time would cost a host call for every query.
  Win32FileAttributeData data;
  if (!AttributesOf(fileName, &data, false)) return INVALID_FILE_ATTRIBUTES;
  return data.dwFileAttributes;
}

BOOL SetFileAttributesA(const std::string& fileName, DWORD fileAttributes) {
  ResolvedPath rp;
  if (!ResolveDrivePath(fileName, rp)) return FALSE;
  if (!rp.exists) return FailMissing(rp);
  struct stat st{};
  if (host::Stat(rp.hostPath.c_str(), &st) != 0) return FailWithErrno(errno);
  // Of the bits given only read-only has an effect; the others are accepted and dropped.
  const bool wantReadOnly = (fileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  // Nothing to change is a success, even on a write-protected drive.
  if (wantReadOnly == ReadOnlyMode(st)) return TRUE;
  if (rp.mapping.readOnly) return FailWith(ERROR_WRITE_PROTECT);
  // Read-only takes the write bit from everyone, but clearing it gives it back to the owner alone:
  // 0664 becomes 0444 and then 0644.
  const mode_t mode = wantReadOnly ? (st.st_mode & ~static_cast<mode_t>(0222)) : (st.st_mode | S_IWUSR);
  if (host::Chmod(rp.hostPath.c_str(), mode & 07777) != 0) return FailWithErrno(errno);
  return TRUE;
}

namespace testing {

BOOL SetAttributeOverlay(const std::string& windowsPath, DWORD attributes) {
  ResolvedPath rp;
  if (!ResolveDrivePath(windowsPath, rp)) return FALSE;
  if (!rp.exists) return FailMissing(rp);
  struct stat lst{};
  if (host::Lstat(rp.isDriveRoot ? rp.hostFolder.c_str() : rp.hostPath.c_str(), &lst) != 0)
    return FailWithErrno(errno);
  // Bits are added to those set before, so a second call can not take any away; ResetFiles clears
  // them. The key comes from the entry's own status, as in StatEntry, so for a link the bits
  // belong to the link.
  Overlays()[{static_cast<std::uint64_t>(lst.st_dev), static_cast<std::uint64_t>(lst.st_ino)}] |= attributes;
  return TRUE;
}

void ResetFiles() {
  DropHeldFiles();
  ResetShares();
  Overlays().clear();
  DeviceHook() = nullptr;
}

} // namespace testing

} // namespace qorv::plat
