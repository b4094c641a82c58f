#include "platform/host_fs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/testing/faults.h"

namespace qorv::plat::host {

const char* const kMemoryRoot = "/qorv-memory-files";

namespace {

// Set once the first memory folder is made; until then nothing is looked up.
std::atomic<bool> g_memoryInUse{false};

constexpr int kMemoryFdBase = 0x40000000;
constexpr dev_t kMemoryDevice = 0x4D454D;
constexpr long kTmpfsMagic = 0x01021994;

timespec MemoryNow() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return t;
}

using MemoryParts = std::vector<std::string_view>;

// A host file whose bytes held files take as their own (AppendSourceBytes),
// open for as long as one of them needs it.
struct HostSource {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  ~HostSource() {
    if (fd >= 0) ::close(fd);
  }
};

// `count` bytes of a host file from `offset` on.
struct SourcedBytes {
  std::shared_ptr<const HostSource> source;
  off_t offset = 0;
  std::size_t count = 0;
};

struct MemoryNode {
  bool folder = false;
  mode_t mode = 0;
  ino_t inode = 0;
  // A file's contents: `size` bytes, of which those past `bytes` are zeros
  // never written (a hole, as a host file extended by truncation has).
  std::vector<char> bytes;
  std::size_t size = 0;
  bool held = false; // a file held at a host path, whose bytes count against the limit
  // Of a held file: bytes of host files that follow `bytes` (which then has
  // no hole after it), read from there whenever they are read. They cost no
  // memory; a write, a cut or a rename of the file copies them in first.
  std::vector<SourcedBytes> sourced;
  std::map<std::string, std::shared_ptr<MemoryNode>, std::less<>> entries; // a folder's, in byte order
  timespec access{}, write{}, change{}, birth{};
};

struct MemoryOpenFile {
  std::shared_ptr<MemoryNode> node; // keeps an unlinked file as an inode is kept
  off_t position = 0;
  bool canRead = false;
  bool canWrite = false;
  bool append = false;
  bool pathOnly = false;
};

struct MemoryTree {
  std::mutex lock;
  std::shared_ptr<MemoryNode> root;
  ino_t nextInode = 2;
  int nextFd = kMemoryFdBase;
  int nextFolder = 1;
  std::unordered_map<int, MemoryOpenFile> open;
  // By host path; a path is looked up as it is given, without a string made of it.
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
  };
  std::unordered_map<std::string, std::shared_ptr<MemoryNode>, PathHash, std::equal_to<>> held;
  std::size_t heldBytes = 0;                                          // the bytes of the held files
  // The held files by folder and folded name, for HeldNameLike: a run holds
  // thousands in one folder, and each new name asks for its like. Made at the
  // first lookup with the fold it gives, then kept up as files come and go.
  using NameFold = void (*)(std::string_view, std::u32string&);
  NameFold heldFold = nullptr;
  std::unordered_map<std::string, std::map<std::u32string, std::set<std::string>>, PathHash, std::equal_to<>> heldNames;
  std::u32string folded; // the folded name of the last lookup or change, kept for its storage
  std::vector<std::weak_ptr<HostSource>> sources;                     // what sourced bytes keep open

  // The bytes of a node changed from `before` bytes: a held file's count.
  void Resized(const MemoryNode& n, std::size_t before) {
    if (n.held) heldBytes = heldBytes + n.bytes.size() - before;
  }
  MemoryParts scratch; // the parts of the path looked up last, kept for its storage

  MemoryTree() { root = NewNode(true, 0777); }

  std::shared_ptr<MemoryNode> NewNode(bool folder, mode_t mode) {
    auto n = std::make_shared<MemoryNode>();
    n->folder = folder;
    n->mode = mode & 07777;
    n->inode = nextInode++;
    n->access = n->write = n->change = n->birth = MemoryNow();
    return n;
  }
};

// Never destroyed: files of drives that live until the process ends may be
// removed from destructors that run after any other.
MemoryTree& MemoryTreeOf() {
  static MemoryTree* tree = new MemoryTree;
  return *tree;
}


// Held files, counted for the calls that look for them only while there are any.
std::atomic<std::size_t> g_heldFiles{0};
thread_local int t_holding = 0;
constexpr int kNotHeld = -2;

bool AnyHeld() { return g_heldFiles.load(std::memory_order_relaxed) != 0; }

// The folder and name by which HeldNameLike finds a held file; false for a
// path it never finds (no folder, no name, or a doubled slash before the name).
bool HeldFolderAndName(std::string_view path, std::string_view& folder, std::string_view& name) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash + 1 == path.size()) return false;
  if (slash > 0 && path[slash - 1] == '/') return false;
  folder = slash == 0 ? std::string_view("/") : path.substr(0, slash);
  name = path.substr(slash + 1);
  return true;
}

// The index of held names, made current for a file held (`added`) or dropped at `path`.
void IndexHeldName(MemoryTree& t, std::string_view path, bool added) {
  std::string_view folder, name;
  if (t.heldFold == nullptr || !HeldFolderAndName(path, folder, name)) return;
  t.heldFold(name, t.folded);
  if (added) {
    auto it = t.heldNames.find(folder);
    if (it == t.heldNames.end()) it = t.heldNames.emplace(std::string(folder), std::map<std::u32string, std::set<std::string>>{}).first;
    it->second[t.folded].emplace(name);
    return;
  }
  const auto it = t.heldNames.find(folder);
  if (it == t.heldNames.end()) return;
  const auto same = it->second.find(t.folded);
  if (same == it->second.end()) return;
  same->second.erase(std::string(name));
  if (same->second.empty()) it->second.erase(same);
  if (it->second.empty()) t.heldNames.erase(it);
}

std::shared_ptr<MemoryNode> HeldAt(MemoryTree& t, const char* path) {
  const auto it = t.held.find(std::string_view(path));
  return it == t.held.end() ? nullptr : it->second;
}

bool IsMemoryDescriptor(int fd) { return fd >= kMemoryFdBase && g_memoryInUse.load(std::memory_order_relaxed); }

int MemoryFail(int error) {
  errno = error;
  return -1;
}

// The components of a memory path after the root ("." dropped, ".." taken
// back), as views into the path: a lookup allocates nothing.
bool MemoryComponents(const char* path, MemoryParts& out) {
  const std::size_t rootLength = std::strlen(kMemoryRoot);
  if (std::strncmp(path, kMemoryRoot, rootLength) != 0) return false;
  const std::string_view rest(path + rootLength);
  if (!rest.empty() && rest.front() != '/') return false;
  out.clear();
  std::size_t at = 0;
  while (at < rest.size()) {
    while (at < rest.size() && rest[at] == '/') ++at;
    std::size_t end = rest.find('/', at);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view part = rest.substr(at, end - at);
    at = end;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(part);
  }
  return true;
}


// The parts of a path, in the tree's list (its lock is held while they are used).
MemoryParts& PartsOf(MemoryTree& t, const char* path) {
  MemoryComponents(path, t.scratch);
  return t.scratch;
}

// The node at `parts`, or nullptr with errno (ENOENT, ENOTDIR).
std::shared_ptr<MemoryNode> MemoryWalk(MemoryTree& t, const MemoryParts& parts, std::size_t count) {
  std::shared_ptr<MemoryNode> at = t.root;
  for (std::size_t i = 0; i < count; ++i) {
    if (!at->folder) {
      errno = ENOTDIR;
      return nullptr;
    }
    const auto it = at->entries.find(parts[i]);
    if (it == at->entries.end()) {
      errno = ENOENT;
      return nullptr;
    }
    at = it->second;
  }
  return at;
}

// The folder that holds the last component, and that component's name.
std::shared_ptr<MemoryNode> MemoryParent(MemoryTree& t, const MemoryParts& parts, std::string& name) {
  if (parts.empty()) {
    errno = EBUSY; // the root itself
    return nullptr;
  }
  std::shared_ptr<MemoryNode> folder = MemoryWalk(t, parts, parts.size() - 1);
  if (folder == nullptr) return nullptr;
  if (!folder->folder) {
    errno = ENOTDIR;
    return nullptr;
  }
  name.assign(parts.back());
  return folder;
}

void FillMemoryStatus(const MemoryNode& n, struct stat* st) {
  *st = {};
  st->st_dev = kMemoryDevice;
  st->st_ino = n.inode;
  st->st_mode = (n.folder ? S_IFDIR : S_IFREG) | n.mode;
  st->st_nlink = n.folder ? 2 : 1;
  // Asked once: a status is filled for every lookup.
  static const uid_t user = getuid();
  static const gid_t group = getgid();
  st->st_uid = user;
  st->st_gid = group;
  st->st_size = n.folder ? static_cast<off_t>(40 + 20 * n.entries.size()) : static_cast<off_t>(n.size);
  st->st_blksize = 4096;
  st->st_blocks = n.folder ? 8 : static_cast<blkcnt_t>((n.bytes.size() + 511) / 512);
  st->st_atim = n.access;
  st->st_mtim = n.write;
  st->st_ctim = n.change;
}

int MemoryStat(const char* path, struct stat* st) {
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  const MemoryParts& parts = PartsOf(t, path);
  const std::shared_ptr<MemoryNode> n = MemoryWalk(t, parts, parts.size());
  if (n == nullptr) return -1;
  FillMemoryStatus(*n, st);
  return 0;
}

MemoryOpenFile* FindMemoryOpen(MemoryTree& t, int fd) {
  const auto it = t.open.find(fd);
  if (it == t.open.end()) {
    errno = EBADF;
    return nullptr;
  }
  return &it->second;
}

// Reads `count` sourced bytes of the node from `from` (counted from the end
// of its own bytes); false with errno (EIO for a source that came short).
bool ReadSourcedBytes(const MemoryNode& n, std::size_t from, char* into, std::size_t count) {
  std::size_t at = 0; // where the part starts
  for (const SourcedBytes& part : n.sourced) {
    if (count == 0) break;
    const std::size_t end = at + part.count;
    if (from < end) {
      std::size_t take = std::min(end - from, count);
      off_t position = part.offset + static_cast<off_t>(from - at);
      from += take, count -= take;
      while (take > 0) {
        const ssize_t got = ::pread(part.source->fd, into, take, position);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return MemoryFail(got == 0 ? EIO : errno) == 0;
        into += got, position += got, take -= static_cast<std::size_t>(got);
      }
    }
    at = end;
  }
  return count == 0 || MemoryFail(EIO) == 0;
}

// The node's sourced bytes made its own, before anything changes it; false
// with errno when they can not be read.
bool OwnSourcedBytes(MemoryTree& t, MemoryNode& n) {
  if (n.sourced.empty()) return true;
  const std::size_t before = n.bytes.size();
  n.bytes.resize(n.size);
  if (!ReadSourcedBytes(n, 0, n.bytes.data() + before, n.size - before)) {
    n.bytes.resize(before);
    return false;
  }
  n.sourced.clear();
  t.Resized(n, before);
  return true;
}

MemoryOpenFile OpenFileOf(int flags) {
  const int access = flags & O_ACCMODE;
  MemoryOpenFile f;
  f.canRead = access == O_RDONLY || access == O_RDWR;
  f.canWrite = access == O_WRONLY || access == O_RDWR;
  f.append = (flags & O_APPEND) != 0;
  f.pathOnly = (flags & O_PATH) != 0;
  return f;
}

// An existing node opened as `flags` ask: -1 with errno where they do not fit it.
int OpenExistingNode(MemoryTree& t, const std::shared_ptr<MemoryNode>& n, int flags) {
  MemoryOpenFile f = OpenFileOf(flags);
  if ((flags & O_CREAT) != 0 && (flags & O_EXCL) != 0) return MemoryFail(EEXIST);
  if ((flags & O_DIRECTORY) != 0 && !n->folder) return MemoryFail(ENOTDIR);
  if (f.pathOnly) {
    f.canRead = f.canWrite = false;
  } else if (n->folder && f.canWrite) {
    return MemoryFail(EISDIR);
  } else if ((flags & O_TRUNC) != 0 && f.canWrite && n->size > 0) {
    const std::size_t before = n->bytes.size();
    n->bytes.clear();
    n->sourced.clear();
    t.Resized(*n, before);
    n->size = 0;
    n->write = n->change = MemoryNow();
  }
  f.node = n;
  const int fd = t.nextFd++;
  t.open[fd] = std::move(f);
  return fd;
}

int MemoryOpen(const char* path, int flags, mode_t mode) {
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  const MemoryParts& parts = PartsOf(t, path);
  MemoryOpenFile f = OpenFileOf(flags);
  std::shared_ptr<MemoryNode> n = MemoryWalk(t, parts, parts.size());
  if (n != nullptr) {
    return OpenExistingNode(t, n, flags);
  } else {
    if (errno != ENOENT || (flags & O_CREAT) == 0) return -1;
    std::string name;
    const std::shared_ptr<MemoryNode> folder = MemoryParent(t, parts, name);
    if (folder == nullptr) return -1;
    n = t.NewNode(false, mode & ~static_cast<mode_t>(022));
    folder->entries[name] = n;
    folder->write = folder->change = n->birth;
  }
  f.node = n;
  const int fd = t.nextFd++;
  t.open[fd] = std::move(f);
  return fd;
}

ssize_t MemoryTransfer(int fd, void* in, const void* out, std::size_t count, const off_t* at) {
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  MemoryOpenFile* f = FindMemoryOpen(t, fd);
  if (f == nullptr) return -1;
  MemoryNode& n = *f->node;
  if (n.folder && !f->pathOnly) return MemoryFail(EISDIR);
  const bool writing = out != nullptr;
  if (writing ? !f->canWrite : !f->canRead) return MemoryFail(EBADF);
  off_t position = at != nullptr ? *at : f->position;
  if (writing && f->append && at == nullptr) position = static_cast<off_t>(n.size);
  const auto start = static_cast<std::size_t>(position);
  std::size_t moved = 0;
  if (writing) {
    if (count > 0) {
      if (!OwnSourcedBytes(t, n)) return -1;
      const std::size_t before = n.bytes.size();
      // Bytes past the end are appended, not zero-filled and then copied over.
      if (n.bytes.size() < start) n.bytes.resize(start, 0);
      const auto* from = static_cast<const char*>(out);
      const std::size_t inside = std::min(count, n.bytes.size() - start);
      if (inside > 0) std::memcpy(n.bytes.data() + start, from, inside);
      n.bytes.insert(n.bytes.end(), from + inside, from + count);
      n.size = std::max(n.size, start + count);
      n.write = n.change = MemoryNow();
      t.Resized(n, before);
    }
    moved = count;
  } else {
    moved = start < n.size ? std::min(count, n.size - start) : 0;
    const std::size_t held = start < n.bytes.size() ? std::min(moved, n.bytes.size() - start) : 0;
    if (held > 0) std::memcpy(in, n.bytes.data() + start, held);
    if (moved > held && !n.sourced.empty()) {
      if (!ReadSourcedBytes(n, start + held - n.bytes.size(), static_cast<char*>(in) + held, moved - held)) return -1;
    } else if (moved > held) {
      std::memset(static_cast<char*>(in) + held, 0, moved - held);
    }
  }
  if (at == nullptr) f->position = position + static_cast<off_t>(moved);
  return static_cast<ssize_t>(moved);
}

int MemoryRename(const char* from, const char* to) {
  MemoryParts source, target;
  MemoryComponents(from, source);
  if (!MemoryComponents(to, target)) return MemoryFail(EXDEV);
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  std::string sourceName, targetName;
  const std::shared_ptr<MemoryNode> sourceFolder = MemoryParent(t, source, sourceName);
  if (sourceFolder == nullptr) return -1;
  const auto it = sourceFolder->entries.find(sourceName);
  if (it == sourceFolder->entries.end()) return MemoryFail(ENOENT);
  const std::shared_ptr<MemoryNode> moving = it->second;
  const std::shared_ptr<MemoryNode> targetFolder = MemoryParent(t, target, targetName);
  if (targetFolder == nullptr) return -1;
  // A folder cannot move into itself or below.
  if (moving->folder && target.size() > source.size() && std::equal(source.begin(), source.end(), target.begin()))
    return MemoryFail(EINVAL);
  const auto there = targetFolder->entries.find(targetName);
  if (there != targetFolder->entries.end()) {
    const MemoryNode& old = *there->second;
    if (there->second == moving) return 0;
    if (moving->folder && !old.folder) return MemoryFail(ENOTDIR);
    if (!moving->folder && old.folder) return MemoryFail(EISDIR);
    if (old.folder && !old.entries.empty()) return MemoryFail(ENOTEMPTY);
  }
  sourceFolder->entries.erase(it);
  targetFolder->entries[targetName] = moving;
  const timespec now = MemoryNow();
  sourceFolder->write = sourceFolder->change = targetFolder->write = targetFolder->change = moving->change = now;
  return 0;
}

int MemoryRemove(const char* path, bool folder) {
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  const MemoryParts& parts = PartsOf(t, path);
  std::string name;
  const std::shared_ptr<MemoryNode> parent = MemoryParent(t, parts, name);
  if (parent == nullptr) return -1;
  const auto it = parent->entries.find(name);
  if (it == parent->entries.end()) return MemoryFail(ENOENT);
  if (folder) {
    if (!it->second->folder) return MemoryFail(ENOTDIR);
    if (!it->second->entries.empty()) return MemoryFail(ENOTEMPTY);
  } else if (it->second->folder) {
    return MemoryFail(EISDIR);
  }
  parent->entries.erase(it);
  parent->write = parent->change = MemoryNow();
  return 0;
}

std::string ParentFolderOf(const char* path) {
  const std::string_view p(path);
  const std::size_t slash = p.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? std::string("/") : std::string(p.substr(0, slash));
}

// A held file opened by its path, a new one made while this thread holds new
// files, or kNotHeld for the host to answer. `lookedUp`: the caller found the
// name free in a folder that stands.
int HeldOpen(const char* path, int flags, mode_t mode, bool lookedUp = false) {
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  if (const std::shared_ptr<MemoryNode> n = HeldAt(t, path)) return OpenExistingNode(t, n, flags);
  if (t_holding == 0 || (flags & O_CREAT) == 0 || (flags & O_ACCMODE) == O_RDONLY) return kNotHeld;
  if (t.heldBytes >= kHeldBytesLimit) return kNotHeld;
  // Only a name free on the host, in a folder it has, is held.
  struct stat st{};
  if (!lookedUp && (::lstat(path, &st) == 0 || errno != ENOENT)) return kNotHeld;
  if (!lookedUp && (::stat(ParentFolderOf(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return kNotHeld;
  g_memoryInUse.store(true);
  const std::shared_ptr<MemoryNode> n = t.NewNode(false, mode & ~static_cast<mode_t>(022));
  n->held = true;
  t.held[path] = n;
  IndexHeldName(t, path, true);
  g_heldFiles.fetch_add(1, std::memory_order_relaxed);
  return OpenExistingNode(t, n, flags & ~O_EXCL);
}

// The held file's status; false when none is held there.
bool HeldStatus(const char* path, struct stat* st) {
  if (!AnyHeld()) return false;
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  const std::shared_ptr<MemoryNode> n = HeldAt(t, path);
  if (n == nullptr) return false;
  FillMemoryStatus(*n, st);
  return true;
}

// Drops the held file at `path`; false when none is held there.
bool DropHeld(MemoryTree& t, const char* path) {
  const auto it = t.held.find(path);
  if (it == t.held.end()) return false;
  // A descriptor still open keeps the bytes, which no longer count.
  t.heldBytes -= it->second->bytes.size();
  it->second->held = false;
  IndexHeldName(t, path, false);
  t.held.erase(it);
  g_heldFiles.fetch_sub(1, std::memory_order_relaxed);
  return true;
}

bool AnyHeldIn(MemoryTree& t, const char* folder) {
  for (const auto& [name, node] : t.held)
    if (ParentFolderOf(name.c_str()) == folder) return true;
  return false;
}

// The held file written to the host at `to` (through a file beside it, renamed
// over it once complete and flushed) and no longer held.
int WriteOutHeld(MemoryTree& t, const char* from, const char* to) {
  const std::shared_ptr<MemoryNode> n = HeldAt(t, from);
  const std::string temporary = std::string(to) + ".held~";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, n->mode);
  if (fd < 0) return -1;
  bool ok = true;
  for (std::size_t done = 0; ok && done < n->size;) {
    static const std::vector<char> zeros(65536, 0);
    char piece[65536];
    const bool inside = done < n->bytes.size();
    const char* bytes = inside ? n->bytes.data() + done : zeros.data();
    const std::size_t count = inside ? n->bytes.size() - done : std::min(zeros.size(), n->size - done);
    if (!inside && !n->sourced.empty()) {
      ok = ReadSourcedBytes(*n, done - n->bytes.size(), piece, count);
      bytes = piece;
      if (!ok) break;
    }
    const ssize_t w = ::write(fd, bytes, count);
    if (w < 0 && errno == EINTR) continue;
    ok = w > 0;
    if (ok) done += static_cast<std::size_t>(w);
  }
  ok = ok && ::fsync(fd) == 0;
  const int saved = errno;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temporary.c_str(), to) != 0) {
    const int error = ok ? errno : saved;
    ::unlink(temporary.c_str());
    return MemoryFail(error);
  }
  DropHeld(t, from);
  return 0;
}

int HeldRename(const char* from, const char* to) {
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  const std::shared_ptr<MemoryNode> moving = HeldAt(t, from);
  if (moving == nullptr) {
    // A host file renamed over a held one takes its place.
    if (::rename(from, to) != 0) return -1;
    DropHeld(t, to);
    return 0;
  }
  if (IsMemoryPath(to)) return MemoryFail(EXDEV);
  if (DropHeld(t, to)) { // one held file over another
    t.held.erase(from);
    IndexHeldName(t, from, false);
    t.held[to] = moving;
    IndexHeldName(t, to, true);
    moving->change = MemoryNow();
    return 0;
  }
  return WriteOutHeld(t, from, to);
}

// A C stream's calls on a memory descriptor.
ssize_t MemoryStreamRead(void* cookie, char* buffer, std::size_t size) {
  return Read(static_cast<int>(reinterpret_cast<std::intptr_t>(cookie)), buffer, size);
}
ssize_t MemoryStreamWrite(void* cookie, const char* buffer, std::size_t size) {
  const ssize_t n = Write(static_cast<int>(reinterpret_cast<std::intptr_t>(cookie)), buffer, size);
  return n < 0 ? 0 : n;
}
int MemoryStreamSeek(void* cookie, off64_t* offset, int whence) {
  const off_t at = Lseek(static_cast<int>(reinterpret_cast<std::intptr_t>(cookie)), static_cast<off_t>(*offset), whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}
int MemoryStreamClose(void* cookie) { return Close(static_cast<int>(reinterpret_cast<std::intptr_t>(cookie))); }

} // namespace

bool IsMemoryPath(const char* path) {
  if (!g_memoryInUse.load(std::memory_order_relaxed)) return false;
  const std::size_t n = std::strlen(kMemoryRoot);
  return std::strncmp(path, kMemoryRoot, n) == 0 && (path[n] == '\0' || path[n] == '/');
}

namespace {
// The status lookups of host paths, for the tests that count them.
std::atomic<std::size_t> g_hostStatusLookups{0};
} // namespace

HoldNewFiles::HoldNewFiles() { ++t_holding; }
HoldNewFiles::~HoldNewFiles() { --t_holding; }

bool HoldsAnyFiles() { return AnyHeld(); }

bool HeldRoomLeft() {
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  return t.heldBytes < kHeldBytesLimit;
}

// Whether the held file open as `f` takes sourced bytes at its end now.
bool TakesSourcedBytes(const MemoryOpenFile& f) {
  const MemoryNode& n = *f.node;
  if (!f.canWrite || f.pathOnly) return false;
  // Only a held file, written up to its end without a hole, takes them.
  if (!n.held || n.folder || (n.sourced.empty() && n.size != n.bytes.size())) return false;
  return f.append || f.position == static_cast<off_t>(n.size);
}

// The range of `count` bytes from `at` on of the held file open as
// `source` appended to the held file open as `fd` as the ranges of host
// files it takes them from: a copy of a file made of a run's source costs
// neither memory nor a copy either, and no longer needs that file. False
// where the range is not all such bytes (a header the file holds itself).
bool AppendHeldSourceBytes(int fd, int source, std::size_t at, std::size_t count) {
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  MemoryOpenFile* f = FindMemoryOpen(t, fd);
  const MemoryOpenFile* from = FindMemoryOpen(t, source);
  if (f == nullptr || from == nullptr || !from->canRead || from->node == f->node || !TakesSourcedBytes(*f))
    return false;
  const MemoryNode& s = *from->node;
  if (s.folder || at < s.bytes.size() || at > s.size || count > s.size - at) return false;
  std::vector<SourcedBytes> taken;
  std::size_t start = s.bytes.size(), left = count;
  for (const SourcedBytes& part : s.sourced) {
    const std::size_t end = start + part.count;
    if (left > 0 && at >= start && at < end) {
      const std::size_t take = std::min(end - at, left);
      taken.push_back({part.source, part.offset + static_cast<off_t>(at - start), take});
      at += take, left -= take;
    }
    start = end;
  }
  if (left != 0) return false;
  MemoryNode& n = *f->node;
  for (const SourcedBytes& piece : taken) {
    SourcedBytes* last = n.sourced.empty() ? nullptr : &n.sourced.back();
    if (last != nullptr && last->source == piece.source && last->offset + static_cast<off_t>(last->count) == piece.offset)
      last->count += piece.count;
    else
      n.sourced.push_back(piece);
  }
  n.size += count;
  f->position = static_cast<off_t>(n.size);
  n.write = n.change = MemoryNow();
  return true;
}

bool AppendSourceBytes(int fd, int source, off_t offset, std::size_t count, SourceStatus* known) {
  if (!IsMemoryDescriptor(fd) || offset < 0) return false;
  if (IsMemoryDescriptor(source)) return AppendHeldSourceBytes(fd, source, static_cast<std::size_t>(offset), count);
  const std::uint64_t end = static_cast<std::uint64_t>(offset) + count;
  // A run's samples come from one source, range by range: its status is
  // looked at again only for a range past the size seen (it may have grown).
  SourceStatus seen;
  if (known != nullptr && known->known && static_cast<std::uint64_t>(known->size) >= end) {
    seen = *known;
  } else {
    struct stat st{};
    if (::fstat(source, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    seen = {true, st.st_dev, st.st_ino, st.st_size};
    if (known != nullptr) *known = seen;
    if (static_cast<std::uint64_t>(st.st_size) < end) return false;
  }
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  MemoryOpenFile* f = FindMemoryOpen(t, fd);
  if (f == nullptr || !TakesSourcedBytes(*f)) return false;
  MemoryNode& n = *f->node;
  if (count == 0) return true;
  std::shared_ptr<HostSource> kept;
  std::erase_if(t.sources, [](const std::weak_ptr<HostSource>& w) { return w.expired(); });
  for (const std::weak_ptr<HostSource>& w : t.sources)
    if (std::shared_ptr<HostSource> s = w.lock(); s->device == seen.device && s->inode == seen.inode) kept = s;
  if (kept == nullptr) {
    kept = std::make_shared<HostSource>();
    kept->fd = ::fcntl(source, F_DUPFD_CLOEXEC, 0);
    if (kept->fd < 0) return false;
    kept->device = seen.device;
    kept->inode = seen.inode;
    t.sources.push_back(kept);
  }
  SourcedBytes* last = n.sourced.empty() ? nullptr : &n.sourced.back();
  if (last != nullptr && last->source == kept && last->offset + static_cast<off_t>(last->count) == offset)
    last->count += count;
  else
    n.sourced.push_back({kept, offset, count});
  n.size += count;
  f->position = static_cast<off_t>(n.size);
  n.write = n.change = MemoryNow();
  return true;
}

std::string HeldNameLike(const std::string& folder, std::string_view name,
                         void (*fold)(std::string_view, std::u32string&)) {
  std::string found;
  if (!AnyHeld()) return found;
  std::string_view f(folder);
  while (f.size() > 1 && f.back() == '/') f.remove_suffix(1);
  if (f.empty()) f = "/";
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  if (t.heldFold != fold) {
    t.heldFold = fold;
    t.heldNames.clear();
    for (const auto& [path, node] : t.held) IndexHeldName(t, path, true);
  }
  const auto in = t.heldNames.find(f);
  if (in == t.heldNames.end()) return found;
  fold(name, t.folded);
  const auto same = in->second.find(t.folded);
  if (same != in->second.end()) found = *same->second.begin();
  return found;
}

bool IsHeldPath(const char* path) {
  if (!AnyHeld()) return false;
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  return HeldAt(t, path) != nullptr;
}

int Lstat(const char* path, struct stat* st) {
  if (IsMemoryPath(path)) return MemoryStat(path, st);
  if (HeldStatus(path, st)) return 0;
  g_hostStatusLookups.fetch_add(1, std::memory_order_relaxed);
  return ::lstat(path, st);
}
int Stat(const char* path, struct stat* st) {
  if (IsMemoryPath(path)) return MemoryStat(path, st);
  if (HeldStatus(path, st)) return 0;
  g_hostStatusLookups.fetch_add(1, std::memory_order_relaxed);
  return ::stat(path, st);
}

int Fstat(int fd, struct stat* st) {
  if (!IsMemoryDescriptor(fd)) return ::fstat(fd, st);
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  const MemoryOpenFile* f = FindMemoryOpen(t, fd);
  if (f == nullptr) return -1;
  FillMemoryStatus(*f->node, st);
  return 0;
}

int Open(const char* path, int flags, mode_t mode) {
  if (IsMemoryPath(path)) return MemoryOpen(path, flags, mode);
  if (AnyHeld() || t_holding > 0)
    if (const int fd = HeldOpen(path, flags, mode); fd != kNotHeld) return fd;
  if ((flags & (O_CREAT | O_TRUNC)) != 0) testing::TraceHostChange("open", path);
  return ::open(path, flags, mode);
}

int OpenNewInFolder(const char* path, int flags, mode_t mode) {
  if (IsMemoryPath(path)) return MemoryOpen(path, flags, mode);
  if (AnyHeld() || t_holding > 0)
    if (const int fd = HeldOpen(path, flags, mode, true); fd != kNotHeld) return fd;
  testing::TraceHostChange("open", path);
  return ::open(path, flags, mode);
}

int OpenUnnamedInFolder(const char* folder, int flags, mode_t mode) {
  if (IsMemoryPath(folder) || t_holding > 0) return MemoryFail(EOPNOTSUPP);
  // Files held elsewhere take no name of this folder.
  if (AnyHeld()) {
    MemoryTree& t = MemoryTreeOf();
    const std::lock_guard<std::mutex> g(t.lock);
    if (AnyHeldIn(t, folder)) return MemoryFail(EOPNOTSUPP);
  }
  testing::TraceHostChange("open", folder);
  return ::open(folder, (flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW | O_TRUNC)) | O_TMPFILE, mode);
}

int LinkOpenFile(int fd, const char* path) {
  if (IsMemoryDescriptor(fd) || IsMemoryPath(path) || IsHeldPath(path)) return MemoryFail(EXDEV);
  testing::TraceHostChange("link", path);
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, link, AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}

int Close(int fd) {
  if (!IsMemoryDescriptor(fd)) return ::close(fd);
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  return t.open.erase(fd) == 1 ? 0 : MemoryFail(EBADF);
}

ssize_t Read(int fd, void* buffer, std::size_t count) {
  return IsMemoryDescriptor(fd) ? MemoryTransfer(fd, buffer, nullptr, count, nullptr) : ::read(fd, buffer, count);
}
ssize_t Write(int fd, const void* buffer, std::size_t count) {
  if (IsMemoryDescriptor(fd)) return MemoryTransfer(fd, nullptr, buffer, count, nullptr);
  testing::TraceHostChangeOf("write", fd);
  return ::write(fd, buffer, count);
}
ssize_t Pwrite(int fd, const void* buffer, std::size_t count, off_t at) {
  if (!IsMemoryDescriptor(fd)) {
    testing::TraceHostChangeOf("write", fd);
    return ::pwrite(fd, buffer, count, at);
  }
  if (at < 0) return MemoryFail(EINVAL);
  return MemoryTransfer(fd, nullptr, buffer, count, &at);
}
ssize_t Pread(int fd, void* buffer, std::size_t count, off_t at) {
  if (!IsMemoryDescriptor(fd)) return ::pread(fd, buffer, count, at);
  if (at < 0) return MemoryFail(EINVAL);
  return MemoryTransfer(fd, buffer, nullptr, count, &at);
}

off_t Lseek(int fd, off_t offset, int whence) {
  if (!IsMemoryDescriptor(fd)) return ::lseek(fd, offset, whence);
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  MemoryOpenFile* f = FindMemoryOpen(t, fd);
  if (f == nullptr) return -1;
  off_t base = 0;
  if (whence == SEEK_CUR) base = f->position;
  else if (whence == SEEK_END) base = static_cast<off_t>(f->node->size);
  else if (whence != SEEK_SET) return MemoryFail(EINVAL);
  off_t target = 0;
  if (__builtin_add_overflow(base, offset, &target) || target < 0) return MemoryFail(EINVAL);
  f->position = target;
  return target;
}

int Ftruncate(int fd, off_t length) {
  if (!IsMemoryDescriptor(fd)) {
    testing::TraceHostChangeOf("cut", fd);
    return ::ftruncate(fd, length);
  }
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  MemoryOpenFile* f = FindMemoryOpen(t, fd);
  if (f == nullptr) return -1;
  if (!f->canWrite || f->node->folder || length < 0) return MemoryFail(EINVAL);
  if (!OwnSourcedBytes(t, *f->node)) return -1;
  const auto size = static_cast<std::size_t>(length);
  const std::size_t before = f->node->bytes.size();
  if (before > size) f->node->bytes.resize(size);
  t.Resized(*f->node, before);
  f->node->size = size;
  f->node->write = f->node->change = MemoryNow();
  return 0;
}

int Truncate(const char* path, off_t length) {
  const bool held = IsHeldPath(path);
  if (!IsMemoryPath(path) && !held) {
    testing::TraceHostChange("cut", path);
    return ::truncate(path, length);
  }
  const int fd = held ? HeldOpen(path, O_WRONLY, 0) : MemoryOpen(path, O_WRONLY, 0);
  if (fd < 0) return -1;
  const int r = Ftruncate(fd, length);
  const int saved = errno;
  Close(fd);
  errno = saved;
  return r;
}

int Fsync(int fd) {
  if (!IsMemoryDescriptor(fd)) {
    testing::TraceHostChangeOf("sync", fd);
    return ::fsync(fd);
  }
  struct stat st{};
  return Fstat(fd, &st);
}

void FsyncEach(std::span<const int> fds, std::vector<int>& errors) {
  errors.assign(fds.size(), 0);
  std::vector<std::size_t> host;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (IsMemoryDescriptor(fds[i])) {
      errors[i] = Fsync(fds[i]) == 0 ? 0 : errno;
      continue;
    }
    // Traced in their order, before any of them is made.
    testing::TraceHostChangeOf("sync", fds[i]);
    host.push_back(i);
  }
  std::atomic<std::size_t> next{0};
  const auto flushSome = [&] {
    for (std::size_t k = next.fetch_add(1); k < host.size(); k = next.fetch_add(1))
      errors[host[k]] = ::fsync(fds[host[k]]) == 0 ? 0 : errno;
  };
  // Threads that only wait: as many as there are flushes, up to a few, on any core count.
  constexpr std::size_t kMostWaiting = 8;
  std::vector<std::thread> waiting;
  for (std::size_t t = 1; t < std::min(host.size(), kMostWaiting); ++t) {
    try {
      if (testing::ThreadStartRefused()) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      waiting.emplace_back(flushSome);
    } catch (const std::system_error&) {
      break; // the flushes left are made here
    }
  }
  flushSome();
  for (std::thread& t : waiting) t.join();
}

void StartWriteOut(int fd) {
  if (!IsMemoryDescriptor(fd)) (void)sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void ExpectSize(int fd, std::size_t bytes) {
  if (!IsMemoryDescriptor(fd)) return;
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  MemoryOpenFile* f = FindMemoryOpen(t, fd);
  if (f != nullptr && f->canWrite && !f->node->folder && bytes <= (std::size_t{1} << 32)) f->node->bytes.reserve(bytes);
}

int Rename(const char* from, const char* to) {
  if (IsMemoryPath(from)) return MemoryRename(from, to);
  if (IsMemoryPath(to)) return MemoryFail(EXDEV);
  if (AnyHeld()) return HeldRename(from, to);
  testing::TraceHostChange("rename", to);
  return ::rename(from, to);
}

int Link(const char* from, const char* to) {
  if (IsMemoryPath(from) || IsMemoryPath(to) || IsHeldPath(from) || IsHeldPath(to)) return MemoryFail(EXDEV);
  testing::TraceHostChange("link", to);
  return ::link(from, to);
}

int Unlink(const char* path) {
  if (IsMemoryPath(path)) return MemoryRemove(path, false);
  if (AnyHeld()) {
    MemoryTree& t = MemoryTreeOf();
    const std::lock_guard<std::mutex> g(t.lock);
    if (DropHeld(t, path)) return 0;
  }
  testing::TraceHostChange("unlink", path);
  return ::unlink(path);
}
int Rmdir(const char* path) {
  if (IsMemoryPath(path)) return MemoryRemove(path, true);
  if (AnyHeld()) {
    MemoryTree& t = MemoryTreeOf();
    const std::lock_guard<std::mutex> g(t.lock);
    if (AnyHeldIn(t, path)) return MemoryFail(ENOTEMPTY);
  }
  return ::rmdir(path);
}

int Mkdir(const char* path, mode_t mode) {
  if (IsHeldPath(path)) return MemoryFail(EEXIST);
  if (!IsMemoryPath(path)) return ::mkdir(path, mode);
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  const MemoryParts& parts = PartsOf(t, path);
  if (parts.empty()) return MemoryFail(EEXIST);
  std::string name;
  const std::shared_ptr<MemoryNode> parent = MemoryParent(t, parts, name);
  if (parent == nullptr) return -1;
  if (parent->entries.count(name) != 0) return MemoryFail(EEXIST);
  const std::shared_ptr<MemoryNode> n = t.NewNode(true, mode & ~static_cast<mode_t>(022));
  parent->entries[name] = n;
  parent->write = parent->change = n->birth;
  return 0;
}

namespace {
int SetMemoryMode(MemoryNode& n, mode_t mode) {
  n.mode = mode & 07777;
  n.change = MemoryNow();
  return 0;
}
} // namespace

int Chmod(const char* path, mode_t mode) {
  const bool held = IsHeldPath(path);
  if (!IsMemoryPath(path) && !held) return ::chmod(path, mode);
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  const MemoryParts& parts = PartsOf(t, path);
  const std::shared_ptr<MemoryNode> n = held ? HeldAt(t, path) : MemoryWalk(t, parts, parts.size());
  return n == nullptr ? -1 : SetMemoryMode(*n, mode);
}

int Fchmod(int fd, mode_t mode) {
  if (!IsMemoryDescriptor(fd)) return ::fchmod(fd, mode);
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  MemoryOpenFile* f = FindMemoryOpen(t, fd);
  return f == nullptr ? -1 : SetMemoryMode(*f->node, mode);
}

int Futimens(int fd, const timespec times[2]) {
  if (!IsMemoryDescriptor(fd)) {
    testing::TraceHostChangeOf("time", fd);
    return ::futimens(fd, times);
  }
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  MemoryOpenFile* f = FindMemoryOpen(t, fd);
  if (f == nullptr) return -1;
  const timespec now = MemoryNow();
  timespec* fields[2] = {&f->node->access, &f->node->write};
  for (int i = 0; i < 2; ++i) {
    if (times == nullptr || times[i].tv_nsec == UTIME_NOW) *fields[i] = now;
    else if (times[i].tv_nsec != UTIME_OMIT) *fields[i] = times[i];
  }
  f->node->change = now;
  return 0;
}

int Statfs(const char* path, struct statfs* fs) {
  if (IsHeldPath(path)) return ::statfs(ParentFolderOf(path).c_str(), fs);
  if (!IsMemoryPath(path)) return ::statfs(path, fs);
  struct stat st{};
  if (MemoryStat(path, &st) != 0) return -1;
  *fs = {};
  fs->f_type = kTmpfsMagic;
  fs->f_bsize = 4096;
  fs->f_blocks = fs->f_bfree = fs->f_bavail = 1u << 22;
  fs->f_namelen = 255;
  return 0;
}

int Statvfs(const char* path, struct statvfs* vfs) {
  if (IsHeldPath(path)) return ::statvfs(ParentFolderOf(path).c_str(), vfs);
  if (!IsMemoryPath(path)) return ::statvfs(path, vfs);
  struct stat st{};
  if (MemoryStat(path, &st) != 0) return -1;
  *vfs = {};
  vfs->f_bsize = vfs->f_frsize = 4096;
  vfs->f_blocks = vfs->f_bfree = vfs->f_bavail = 1u << 22; // 16 GiB free
  vfs->f_files = vfs->f_ffree = vfs->f_favail = 1u << 20;
  vfs->f_fsid = kMemoryDevice;
  vfs->f_namemax = 255;
  return 0;
}

bool BirthTime(const char* path, int flags, timespec& birth) {
  if (const bool held = IsHeldPath(path); held || IsMemoryPath(path)) {
    MemoryTree& t = MemoryTreeOf();
    const std::lock_guard<std::mutex> g(t.lock);
    const MemoryParts& parts = PartsOf(t, path);
    const std::shared_ptr<MemoryNode> n = held ? HeldAt(t, path) : MemoryWalk(t, parts, parts.size());
    if (n == nullptr) return false;
    birth = n->birth;
    return true;
  }
  struct statx sx{};
  if (statx(AT_FDCWD, path, flags, STATX_BTIME, &sx) != 0 || (sx.stx_mask & STATX_BTIME) == 0) return false;
  birth.tv_sec = sx.stx_btime.tv_sec;
  birth.tv_nsec = static_cast<long>(sx.stx_btime.tv_nsec);
  return true;
}

bool BirthTimeOf(int fd, timespec& birth) {
  if (IsMemoryDescriptor(fd)) {
    MemoryTree& t = MemoryTreeOf();
    const std::lock_guard<std::mutex> g(t.lock);
    const MemoryOpenFile* f = FindMemoryOpen(t, fd);
    if (f == nullptr) return false;
    birth = f->node->birth;
    return true;
  }
  struct statx sx{};
  if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) != 0 || (sx.stx_mask & STATX_BTIME) == 0) return false;
  birth.tv_sec = sx.stx_btime.tv_sec;
  birth.tv_nsec = static_cast<long>(sx.stx_btime.tv_nsec);
  return true;
}

int Flock(int fd, int operation) { return IsMemoryDescriptor(fd) ? 0 : ::flock(fd, operation); }

std::FILE* OpenStream(int fd, const char* mode) {
  if (!IsMemoryDescriptor(fd)) return ::fdopen(fd, mode);
  const cookie_io_functions_t calls{MemoryStreamRead, MemoryStreamWrite, MemoryStreamSeek, MemoryStreamClose};
  return ::fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)), mode, calls);
}

FolderReader::~FolderReader() {
  if (dir_ != nullptr) closedir(dir_);
}

bool FolderReader::Open(const char* path) {
  if (!IsMemoryPath(path)) {
    dir_ = opendir(path);
    if (dir_ == nullptr || !AnyHeld()) return dir_ != nullptr;
    // The files held in the folder follow its own entries.
    std::string folder(path);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    MemoryTree& t = MemoryTreeOf();
    const std::lock_guard<std::mutex> g(t.lock);
    for (const auto& [name, node] : t.held)
      if (ParentFolderOf(name.c_str()) == folder) names_.push_back(name.substr(name.find_last_of('/') + 1));
    return true;
  }
  MemoryTree& t = MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  const MemoryParts& parts = PartsOf(t, path);
  const std::shared_ptr<MemoryNode> n = MemoryWalk(t, parts, parts.size());
  if (n == nullptr) return false;
  if (!n->folder) return MemoryFail(ENOTDIR) == 0;
  memory_ = true;
  FillMemoryStatus(*n, &memoryStatus_);
  names_ = {".", ".."};
  for (const auto& [name, node] : n->entries) names_.push_back(name);
  return true;
}

const char* FolderReader::Next() {
  errno = 0;
  if (dir_ != nullptr) {
    if (!hostDone_) {
      if (const dirent* e = readdir(dir_)) return e->d_name;
      if (errno != 0) return nullptr;
      hostDone_ = true; // the held files follow
    }
    return next_ < names_.size() ? names_[next_++].c_str() : nullptr;
  }
  return next_ < names_.size() ? names_[next_++].c_str() : nullptr;
}

int FolderReader::Status(struct stat* st) const {
  if (dir_ != nullptr) return ::fstat(dirfd(dir_), st);
  if (!memory_) return MemoryFail(EBADF);
  *st = memoryStatus_;
  return 0;
}

} // namespace qorv::plat::host

namespace qorv::plat::testing {

std::size_t CountHostStatusLookups() { return host::g_hostStatusLookups.load(std::memory_order_relaxed); }

std::size_t CountHeldFiles() { return host::g_heldFiles.load(std::memory_order_relaxed); }

void DropHeldFiles() {
  host::MemoryTree& t = host::MemoryTreeOf();
  const std::lock_guard<std::mutex> g(t.lock);
  for (const auto& [name, node] : t.held) node->held = false;
  t.held.clear();
  t.heldNames.clear();
  t.heldBytes = 0;
  host::g_heldFiles.store(0);
}

std::string MakeMemoryFolder() {
  host::g_memoryInUse.store(true);
  host::MemoryTree& t = host::MemoryTreeOf();
  std::string path;
  {
    const std::lock_guard<std::mutex> g(t.lock);
    path = std::string(host::kMemoryRoot) + "/" + std::to_string(t.nextFolder++);
  }
  (void)host::Mkdir(path.c_str(), 0777);
  return path;
}

} // namespace qorv::plat::testing
