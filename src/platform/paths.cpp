#include "platform/paths.h"

#include <dirent.h>
#include <linux/fs.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/text_cells.h"
#include "platform/console.h"
#include "platform/host_fs.h"
#include "platform/path_status.h"
#include "platform/testing/faults.h"

namespace qorv::plat {

namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes keep their C1 code points.
const char32_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePointOf1252(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kHigh1252[c - 0x80];
  return c;
}

bool ByteOfCodePoint(char32_t cp, unsigned char& out) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    out = static_cast<unsigned char>(cp);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (kHigh1252[i] == cp) {
      out = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Next code point of a UTF-8 text, or false for a broken sequence (one byte is skipped).
bool NextUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t least = 0;
  if (b0 < 0x80) {
    cp = b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    cp = b0 & 0x1F;
    extra = 1;
    least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    cp = b0 & 0x0F;
    extra = 2;
    least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    cp = b0 & 0x07;
    extra = 3;
    least = 0x10000;
  } else {
    ++i;
    return false;
  }
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
      ++i;
      return false;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  }
  i += 1 + extra;
  return cp >= least && cp <= 0x10FFFF; // overlong forms do not count
}

bool IsReservedChar(unsigned char c) {
  switch (c) {
  case '<':
  case '>':
  case ':':
  case '"':
  case '/':
  case '|':
  case '?':
  case '*': return true;
  default: return c < 32;
  }
}

std::string HostJoin(const std::string& folder, const std::string& name) {
  std::string out;
  out.reserve(folder.size() + 1 + name.size());
  out += folder;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

// HostJoin into `out` (not `folder`), which keeps its storage: a walk joins at every component.
void HostJoinInto(std::string& out, const std::string& folder, std::string_view name) {
  out.assign(folder);
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
}

bool IsDirectory(const std::string& host) {
  struct stat st{};
  return host::Stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsUtf8(std::string_view s) {
  std::size_t i = 0;
  char32_t cp = 0;
  while (i < s.size())
    if (!NextUtf8(s, i, cp)) return false;
  return true;
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The code points of a name one at a time, read as CodePointsOf reads them,
// so that a comparison needs no copy of the name.
class CodePointCursor {
public:
  explicit CodePointCursor(std::string_view name) : name_(name), utf8_(IsUtf8(name)) {}
  bool Next(char32_t& cp) {
    if (at_ >= name_.size()) return false;
    if (utf8_) (void)NextUtf8(name_, at_, cp); // checked whole by IsUtf8
    else cp = CodePointOf1252(static_cast<unsigned char>(name_[at_++]));
    return true;
  }

private:
  std::string_view name_;
  bool utf8_;
  std::size_t at_ = 0;
};

// The code points of a name: UTF-8 when it is that throughout, else Windows-1252.
std::u32string CodePointsOf(std::string_view name) {
  std::u32string out;
  out.reserve(name.size());
  if (IsUtf8(name)) {
    std::size_t i = 0;
    char32_t cp = 0;
    while (i < name.size()) {
      NextUtf8(name, i, cp);
      out.push_back(cp);
    }
  } else {
    for (char c : name) out.push_back(CodePointOf1252(static_cast<unsigned char>(c)));
  }
  return out;
}

// Upper case as the drives compare names: the Windows-1252 letters.
char32_t UpperCodePoint(char32_t cp) {
  unsigned char b = 0;
  if (!ByteOfCodePoint(cp, b)) return cp;
  return CodePointOf1252(UpperWindows1252(b));
}

// A name as the drives compare it: its upper-case code points, into `out`.
void FoldName(std::string_view name, std::u32string& out) {
  out.clear();
  if (IsAscii(name)) {
    // One code point per byte: UpperCodePoint of each byte, from a table.
    static const std::array<char32_t, 128> kUpper = [] {
      std::array<char32_t, 128> t{};
      for (unsigned c = 0; c < t.size(); ++c) t[c] = CodePointOf1252(UpperWindows1252(static_cast<unsigned char>(c)));
      return t;
    }();
    out.resize(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) out[i] = kUpper[static_cast<unsigned char>(name[i])];
    return;
  }
  CodePointCursor cursor(name);
  char32_t cp = 0;
  while (cursor.Next(cp)) out.push_back(UpperCodePoint(cp));
}

// The entries of the folders looked up last, kept current by the host's
// change notices: every new file of a folder asks whether its name is there in
// another case, and reading a folder of a thousand files for each would make
// writing n files cost n squared. The notices of a change are queued before
// the call that made it returns, so draining them before an answer makes it
// as current as a reading of the folder. Any doubt drops a listing and the
// folder is read again: a lost notice, the folder moved, removed or replaced,
// another process sharing the queue. Only file systems whose every change is
// made through this host's kernel are kept. A run through the screens looks
// into half a dozen folders in turn (the walk's folders, the temporary, log,
// source and target folders): enough are kept for all of them, and the one
// left longest unused makes room.
// A walk drains the notices once (`drained`): it changes nothing itself, so
// what it finds is as current as at its start.
class FolderListings {
public:
  FolderListings() { (void)pthread_atfork(nullptr, nullptr, [] { forked_ = true; }); }

  // True when `folder` is kept; `found` and `hostName` then answer as FindHostEntry,
  // and `inMemory` tells whether its file system keeps everything in memory.
  // `status` is the folder's own, when the caller has just taken it.
  bool Find(const std::string& folder, std::string_view winName, bool& found, std::string& hostName,
            bool& inMemory, const struct stat* status, bool& drained) {
    Listing* listing = Current(folder, status, drained, true);
    if (listing == nullptr) return false;
    const auto it = listing->names.find(Folded(winName));
    found = it != listing->names.end();
    if (found) hostName = it->second.front();
    inMemory = listing->inMemory;
    return true;
  }

  // True when the folder of that status has a listing kept already (none is
  // read here); `same` then holds the entries that equal `winName` without
  // regard to case, in byte order, or is null for none. It stays valid until
  // the next call.
  // A case-insensitive folder is not asked: its host finds names that fold otherwise.
  bool FindKept(const std::string& folder, std::string_view winName, const struct stat& status, bool& drained,
                const std::vector<std::string>*& same, bool& inMemory) {
    Listing* listing = Current(folder, &status, drained, false);
    if (listing == nullptr || listing->caseBlind) return false;
    const auto it = listing->names.find(Folded(winName));
    same = it != listing->names.end() ? &it->second : nullptr;
    inMemory = listing->inMemory;
    return true;
  }

  // True when the listing of `folder`, the folder of that status, is kept
  // and current: no notice since it was read told of the folder itself
  // (each such notice drops it).
  bool Watches(const std::string& folder, const struct stat& status, bool& drained) {
    return Current(folder, &status, drained, false) != nullptr;
  }

  // True when a listing of `folder` is held and has no entry of exactly
  // these bytes. Only a hint of which lookup to make first: nothing is
  // drained or checked here, the lookup itself makes the listing current.
  bool HeldWithoutOwnBytes(const std::string& folder, std::string_view winName) {
    if (queue_ < 0 || !IsUtf8(winName)) return false;
    const auto l = std::find_if(listings_.begin(), listings_.end(), [&](const Listing& x) { return x.folder == folder; });
    if (l == listings_.end() || l->caseBlind) return false;
    const auto it = l->names.find(Folded(winName));
    return it == l->names.end() || !std::binary_search(it->second.begin(), it->second.end(), winName);
  }

private:
  struct Listing {
    std::string folder;
    int watch = -1;
    dev_t device = 0;
    ino_t inode = 0;
    bool inMemory = false; // tmpfs
    bool caseBlind = false; // a case-insensitive folder (casefold)
    std::uint64_t lastUse = 0;
    // By folded name, each in byte order (a folder of thousands of files
    // changes at every file written: a hash, not a tree).
    std::unordered_map<std::u32string, std::vector<std::string>> names;
  };
  static constexpr std::size_t kFolders = 16;
  static constexpr long kTmpfs = 0x01021994;

  static bool KeptFileSystem(long type) {
    switch (type) {
    case 0xEF53:     // ext2, ext3, ext4
    case kTmpfs:
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
      return true;
    default: return false;
    }
  }

  // The folded form of a name, in a buffer that is kept: a lookup allocates nothing.
  const std::u32string& Folded(std::string_view name) {
    FoldName(name, folded_);
    return folded_;
  }

  void Add(Listing& l, std::string_view name) {
    if (name == "." || name == "..") return;
    std::vector<std::string>& same = l.names[Folded(name)];
    const auto at = std::lower_bound(same.begin(), same.end(), name);
    if (at == same.end() || *at != name) same.insert(at, std::string(name));
  }

  void Remove(Listing& l, std::string_view name) {
    const auto it = l.names.find(Folded(name));
    if (it == l.names.end()) return;
    std::vector<std::string>& same = it->second;
    const auto at = std::lower_bound(same.begin(), same.end(), name);
    if (at != same.end() && *at == name) same.erase(at);
    if (same.empty()) l.names.erase(it);
  }

  void DropAll() {
    if (queue_ >= 0) close(queue_);
    queue_ = -1;
    listings_.clear();
  }

  // The notices still queued for a dropped watch name no listing, and are passed over.
  void DropListings() {
    if (queue_ >= 0)
      for (const Listing& l : listings_) (void)inotify_rm_watch(queue_, l.watch);
    listings_.clear();
  }

  void Drop(std::size_t i) {
    if (queue_ >= 0) (void)inotify_rm_watch(queue_, listings_[i].watch);
    listings_.erase(listings_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  // Applies the notices queued so far; false when they cannot be trusted.
  bool Drain() {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t n = read(queue_, buffer, sizeof buffer);
      if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
      if (n == 0) return false;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        if ((e->mask & IN_Q_OVERFLOW) != 0) return false;
        const auto l = std::find_if(listings_.begin(), listings_.end(), [&](const Listing& x) { return x.watch == e->wd; });
        if (l == listings_.end()) continue;
        const std::string_view name = e->len > 0 ? std::string_view(e->name) : std::string_view();
        // The folder itself went, moved or changed its attributes (it may no longer be readable).
        if ((e->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0 || name.empty()) {
          Drop(static_cast<std::size_t>(l - listings_.begin()));
          continue;
        }
        if ((e->mask & (IN_CREATE | IN_MOVED_TO)) != 0) Add(*l, name);
        if ((e->mask & (IN_DELETE | IN_MOVED_FROM)) != 0) Remove(*l, name);
      }
      // A read stops only where the queue ends or the next notice would not
      // fit: room left for the longest one means the queue was emptied.
      if (sizeof buffer - static_cast<std::size_t>(n) >= 2 * sizeof(inotify_event) + NAME_MAX + 1) return true;
    }
  }

  // The folder's listing, made current; a folder not kept is read when `read` is set.
  Listing* Current(const std::string& folder, const struct stat* status, bool& drained, bool read) {
    // A memory folder changes only through this process and has no notices to watch.
    if (host::IsMemoryPath(folder)) return nullptr;
    if (forked_.exchange(false)) {
      // A copy of the queue shared with a parent process: its notices are not all ours.
      DropAll();
      drained = false;
    }
    if (queue_ < 0 && !read) return nullptr; // nothing is kept
    if (queue_ < 0 && (queue_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) >= 0) ++queues_;
    if (queue_ < 0) return nullptr;
    if (!drained && !Drain()) {
      DropAll();
      return nullptr;
    }
    drained = true;
    struct stat st{};
    if (status != nullptr) st = *status;
    else if (host::Stat(folder.c_str(), &st) != 0) return nullptr;
    if (!S_ISDIR(st.st_mode)) return nullptr;
    for (std::size_t i = 0; i < listings_.size(); ++i) {
      if (listings_[i].folder != folder) continue;
      if (listings_[i].device == st.st_dev && listings_[i].inode == st.st_ino) {
        listings_[i].lastUse = ++uses_;
        return &listings_[i];
      }
      Drop(i); // another folder now stands at that path
      break;
    }
    return read ? Read(folder, st) : nullptr;
  }

  // Makes room by dropping the listing left longest unused.
  void DropLeastUsed() {
    const auto oldest = std::min_element(listings_.begin(), listings_.end(),
                                         [](const Listing& a, const Listing& b) { return a.lastUse < b.lastUse; });
    if (oldest != listings_.end()) Drop(static_cast<std::size_t>(oldest - listings_.begin()));
  }

  // Watches the folder, then reads it: a change meanwhile is in both or is applied later.
  Listing* Read(const std::string& folder, const struct stat& before) {
    struct statfs fs{};
    if (host::Statfs(folder.c_str(), &fs) != 0 || !KeptFileSystem(static_cast<long>(fs.f_type))) return nullptr;
    if (listings_.size() >= kFolders) DropLeastUsed();
    const int watch = inotify_add_watch(queue_, folder.c_str(),
                                        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                            IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (watch < 0) return nullptr;
    // The same folder under another path has the same watch: that listing goes, the watch stays.
    std::erase_if(listings_, [&](const Listing& x) { return x.watch == watch; });
    Listing l;
    l.folder = folder;
    l.watch = watch;
    l.device = before.st_dev;
    l.inode = before.st_ino;
    // A run a test traces for its power cuts syncs as it would on a disk.
    l.inMemory = fs.f_type == kTmpfs && !testing::TracingHostChanges();
    l.lastUse = ++uses_;
    ++reads_;
    DIR* dir = opendir(folder.c_str());
    struct stat read{};
    bool same = dir != nullptr && host::Fstat(dirfd(dir), &read) == 0 && read.st_dev == l.device && read.st_ino == l.inode;
    int flags = 0;
    l.caseBlind = same && ioctl(dirfd(dir), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
    while (same) {
      errno = 0;
      const dirent* e = readdir(dir);
      if (e == nullptr) {
        same = errno == 0;
        break;
      }
      Add(l, e->d_name);
    }
    if (dir != nullptr) closedir(dir);
    struct stat after{};
    if (!same || host::Stat(folder.c_str(), &after) != 0 || after.st_dev != l.device || after.st_ino != l.inode) {
      (void)inotify_rm_watch(queue_, watch);
      return nullptr;
    }
    listings_.push_back(std::move(l));
    return &listings_.back();
  }

public:
  std::size_t reads() const { return reads_; }
  std::size_t queues() const { return queues_; }
  void Forget(testing::ListingQueue queue) {
    if (queue == testing::ListingQueue::KeptOpen) DropListings();
    else DropAll();
  }

private:
  int queue_ = -1;
  std::uint64_t uses_ = 0;
  std::size_t reads_ = 0;
  std::size_t queues_ = 0;
  // Set in a child process made after the listings were.
  static inline std::atomic<bool> forked_{false};
  std::vector<Listing> listings_;
  std::u32string folded_;
};

FolderListings& Listings() {
  static FolderListings listings;
  return listings;
}

// The host path of `winName` inside `folder`: the entry of exactly these
// bytes (a name the host gave), or of their Windows-1252 reading, when it
// exists; else the first entry (in byte order) that equals it without
// regard to case.
// `status` receives the entry's own status (not following a link) and
// `statusTaken` is then true.
// `folderStatus`, when given, is the folder's own status, just taken: a kept
// listing of that folder then answers first, so that a name that is not
// there costs no host call.
// `folderInMemory` is set when the folder's kept listing answered for a
// name other than these bytes or their reading, and its file system keeps
// everything in memory.
// `drained` is the walk's: whether it has applied the change notices.
bool FindHostEntry(const std::string& folder, const std::string& winName, std::string& hostPath,
                   struct stat& status, bool& statusTaken, const struct stat* folderStatus,
                   bool& folderInMemory, bool& drained) {
  statusTaken = false;
  folderInMemory = false;
  // A file held in this process is in no listing: it answers by its own bytes.
  if (host::HoldsAnyFiles()) {
    HostJoinInto(hostPath, folder, winName);
    // Asked of the process first: a name of no held file costs no host call.
    if (host::IsHeldPath(hostPath.c_str()) && host::Lstat(hostPath.c_str(), &status) == 0) {
      statusTaken = true;
      return true;
    }
    // And by its name in another case, as a host file would: a name checked
    // as free in upper case was made again over the held file.
    const std::string held = host::HeldNameLike(folder, winName, FoldName);
    if (!held.empty()) {
      // A host entry of these very bytes goes first; none of another case
      // stands beside a held file, which is made only where the name was free.
      if (host::Lstat(hostPath.c_str(), &status) != 0) HostJoinInto(hostPath, folder, held);
      statusTaken = host::Lstat(hostPath.c_str(), &status) == 0;
      return true;
    }
  }
  if (folderStatus != nullptr) {
    const std::vector<std::string>* same = nullptr;
    bool inMemory = false;
    if (Listings().FindKept(folder, winName, *folderStatus, drained, same, inMemory)) {
      if (same == nullptr) {
        folderInMemory = inMemory;
        return false;
      }
      bool ownBytes = std::binary_search(same->begin(), same->end(), winName);
      if (ownBytes) {
        HostJoinInto(hostPath, folder, winName);
      } else {
        const std::string reading = IsUtf8(winName) ? std::string() : Windows1252ToUtf8(winName);
        ownBytes = !reading.empty() && std::binary_search(same->begin(), same->end(), reading);
        HostJoinInto(hostPath, folder, ownBytes ? reading : same->front());
      }
      if (host::Lstat(hostPath.c_str(), &status) == 0) {
        statusTaken = true;
        if (!ownBytes) folderInMemory = inMemory;
        return true;
      }
      // Gone since the listing saw it: the host answers below.
    }
  }
  HostJoinInto(hostPath, folder, winName);
  if (host::Lstat(hostPath.c_str(), &status) == 0) {
    statusTaken = true;
    return true;
  }
  // A name that is not UTF-8 has other bytes as a host name.
  if (!IsUtf8(winName)) {
    HostJoinInto(hostPath, folder, Windows1252ToUtf8(winName));
    if (host::Lstat(hostPath.c_str(), &status) == 0) {
      statusTaken = true;
      return true;
    }
  }
  bool found = false;
  std::string hostName;
  if (Listings().Find(folder, winName, found, hostName, folderInMemory, folderStatus, drained)) {
    if (found) {
      HostJoinInto(hostPath, folder, hostName);
      // Its status now spares the walk a lookup of the folder it may be.
      statusTaken = host::Lstat(hostPath.c_str(), &status) == 0;
    }
    return found;
  }
  host::FolderReader dir;
  if (!dir.Open(folder.c_str())) return false;
  // Every letter of an ASCII name has an ASCII upper case, and no other
  // character folds onto one: only an ASCII name of its length can equal it.
  const bool ascii = IsAscii(winName);
  while (const char* entry = dir.Next()) {
    const std::string_view name = entry;
    if (ascii && name.size() != winName.size()) continue;
    if (name == "." || name == "..") continue;
    if (CompareHostNamesIgnoringCase(name, winName) != 0) continue;
    if (!found || name < hostName) hostName = name;
    found = true;
  }
  if (found) HostJoinInto(hostPath, folder, hostName);
  return found;
}

struct ParsedPath {
  PathForm form = PathForm::DrivePath;
  char drive = 0;
  int comPort = 0;
  std::vector<std::string> components;
  bool trailingSeparator = false;
};

bool IsDriveSpec(std::string_view s, std::size_t at) {
  return s.size() >= at + 2 && std::isalpha(static_cast<unsigned char>(s[at])) != 0 &&
         s[at + 1] == ':';
}

char UpperLetter(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

void AddComponents(std::string_view text, std::vector<std::string>& comps, bool wildcardLeaf) {
  // Room for every piece at once: a path is parsed for every file call.
  comps.reserve(comps.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\\')) + 1);
  std::size_t i = 0;
  while (i <= text.size()) {
    std::size_t j = text.find('\\', i);
    const bool lastPiece = j == std::string_view::npos;
    if (lastPiece) j = text.size();
    std::string_view c = text.substr(i, j - i);
    i = j + 1;
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (!comps.empty()) comps.pop_back();
      continue;
    }
    const bool pattern = wildcardLeaf && lastPiece && c.find_first_of("*?") != std::string_view::npos;
    if (!pattern) {
      // Windows drops trailing blanks and periods of every component.
      while (!c.empty() && (c.back() == ' ' || c.back() == '.')) c.remove_suffix(1);
      if (c.empty()) continue;
    }
    comps.emplace_back(c);
  }
}

BOOL ParseCurrentFolder(ParsedPath& cur) {
  std::string text;
  if (GetCurrentDirectoryA(text) == 0) return FALSE;
  cur.drive = text[0];
  AddComponents(text.substr(3), cur.components, false);
  return TRUE;
}

// Folds a path text into its form, drive and components. Validates nothing
// but the forms; FALSE (with the last error) only when a relative path has no
// current folder to complete it.
BOOL ParseFullPath(const std::string& s, ParsedPath& out, bool wildcardLeaf) {
  // As a fresh record, but the list of components keeps its storage.
  out.form = PathForm::DrivePath;
  out.drive = 0;
  out.comPort = 0;
  out.components.clear();
  out.trailingSeparator = false;
  if (s.empty()) return FailWith(ERROR_PATH_NOT_FOUND);
  // Views of `s`: a path is parsed for every file call.
  std::string_view rest;
  if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') {
    if (s.size() >= 4 && (s[2] == '.' || s[2] == '?') && s[3] == '\\') {
      const std::string_view dev = std::string_view(s).substr(4);
      if (dev.size() == 2 && IsDriveSpec(dev, 0)) {
        out.form = PathForm::RawDrive;
        out.drive = UpperLetter(dev[0]);
        return TRUE;
      }
      if (dev.size() >= 3 && IsDriveSpec(dev, 0) && dev[2] == '\\') {
        rest = dev;
      } else {
        std::string up(dev);
        for (char& c : up) c = UpperLetter(c);
        if (up.size() > 3 && up.rfind("COM", 0) == 0 &&
            std::all_of(up.begin() + 3, up.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
            up.size() <= 8) {
          out.form = PathForm::ComPort;
          out.comPort = std::stoi(up.substr(3));
        } else if (up.rfind("UNC\\", 0) == 0) {
          out.form = PathForm::Unc;
        } else {
          out.form = PathForm::OtherDevice;
        }
        return TRUE;
      }
    } else {
      out.form = PathForm::Unc;
      return TRUE;
    }
  } else {
    rest = s;
  }
  if (IsDriveSpec(rest, 0)) {
    out.drive = UpperLetter(rest[0]);
    const std::string_view tail = rest.substr(2);
    if (tail.empty() || tail[0] != '\\') {
      // "X:name": relative to the current folder when X is the current drive.
      ParsedPath cur;
      if (ParseCurrentFolder(cur) && cur.drive == out.drive) out.components = cur.components;
    }
    AddComponents(tail, out.components, wildcardLeaf);
  } else {
    ParsedPath cur;
    if (!ParseCurrentFolder(cur)) return FALSE;
    out.drive = cur.drive;
    if (rest[0] != '\\') out.components = cur.components;
    AddComponents(rest, out.components, wildcardLeaf);
  }
  out.trailingSeparator = rest.back() == '\\' && !out.components.empty();
  return TRUE;
}

std::string JoinWindowsPath(char drive, const std::vector<std::string>& comps) {
  std::size_t size = 3;
  for (const std::string& c : comps) size += c.size() + 1;
  std::string out;
  out.reserve(size);
  out += drive;
  out += ":\\";
  for (std::size_t i = 0; i < comps.size(); ++i) {
    if (i > 0) out += '\\';
    out += comps[i];
  }
  return out;
}


// Length of `root` when it is a folder prefix of `host`, else -1.
long PrefixLength(const std::string& root, const std::string& host) {
  if (root == "/") return 1;
  if (host == root) return static_cast<long>(root.size());
  if (host.size() > root.size() && host.compare(0, root.size(), root) == 0 && host[root.size()] == '/')
    return static_cast<long>(root.size());
  return -1;
}

std::string g_startFolder;

} // namespace

std::string Windows1252ToUtf8(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) AppendUtf8(out, CodePointOf1252(static_cast<unsigned char>(c)));
  return out;
}

bool Utf8ToWindows1252(std::string_view name, std::string& out) {
  out.clear();
  bool ok = true;
  std::size_t i = 0;
  while (i < name.size()) {
    char32_t cp = 0;
    unsigned char b = 0;
    if (NextUtf8(name, i, cp) && ByteOfCodePoint(cp, b)) {
      out.push_back(static_cast<char>(b));
    } else {
      out.push_back('?');
      ok = false;
    }
  }
  return ok;
}

std::string WindowsNameToHostName(std::string_view name) {
  return IsUtf8(name) ? std::string(name) : Windows1252ToUtf8(name);
}

int CompareHostNamesIgnoringCase(std::string_view a, std::string_view b) {
  // Folder lookups compare every entry with the name sought: ASCII names,
  // the usual ones, are compared byte by byte.
  if (IsAscii(a) && IsAscii(b)) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char cx = UpperWindows1252(static_cast<unsigned char>(a[i]));
      const unsigned char cy = UpperWindows1252(static_cast<unsigned char>(b[i]));
      if (cx != cy) return cx < cy ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
  }
  CodePointCursor x(a), y(b);
  char32_t cx = 0, cy = 0;
  for (;;) {
    const bool moreX = x.Next(cx);
    const bool moreY = y.Next(cy);
    if (!moreX || !moreY) return moreX == moreY ? 0 : (moreX ? 1 : -1);
    cx = UpperCodePoint(cx);
    cy = UpperCodePoint(cy);
    if (cx != cy) return cx < cy ? -1 : 1;
  }
}

std::string NameToConsoleText(std::string_view name) {
  std::u32string shown = CodePointsOf(name);
  for (char32_t& cp : shown)
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) cp = U'?';
  return JoinCells(shown);
}

std::string HostNameToWindowsName(std::string_view hostName) {
  std::string out(hostName);
  for (char& c : out) {
    if (c == '\\' || IsReservedChar(static_cast<unsigned char>(c))) c = '?';
  }
  // A lookup drops trailing blanks and periods, so such a name would open
  // another entry (or none): it is listed so that it cannot be opened.
  if (out != "." && out != "..") {
    for (auto it = out.rbegin(); it != out.rend() && (*it == '.' || *it == ' '); ++it) *it = '?';
  }
  return out;
}

char RawDriveLetter(std::string_view path, char otherwise) {
  if (path.size() != 6 || path.substr(0, 4) != "\\\\.\\" || path[5] != ':') return otherwise;
  const char letter = UpperLetter(path[4]);
  return letter >= 'A' && letter <= 'Z' ? letter : otherwise;
}

std::string FitDerivedName(const std::string& folder, const std::string& stem, const std::string& tail) {
  // The longest name one host folder entry holds, in bytes.
  constexpr std::size_t kHostNameBytes = 255;
  std::size_t folderChars = folder.size();
  ResolvedPath rp;
  if (ResolveWindowsPath(folder + "X", rp) && rp.form == PathForm::DrivePath && !rp.fullPath.empty())
    folderChars = rp.fullPath.size() - 1;
  std::string cut = stem;
  const auto fits = [&] {
    const std::string leaf = cut + tail;
    return folderChars + leaf.size() <= kMaxPathChars && Windows1252ToUtf8(leaf).size() <= kHostNameBytes;
  };
  while (!cut.empty() && !fits()) cut.pop_back();
  return folder + cut + tail;
}

BOOL ResolveWindowsPath(const std::string& path, ResolvedPath& out, bool wildcardLeaf) {
  LookupStatus status;
  return ResolveWindowsPath(path, out, status, wildcardLeaf);
}

namespace {

ResolvedDrive DriveOf(const DriveMapping& m) { return {m.letter, m.kind, m.readOnly, m.sectorSize}; }

// The lookup of the folder that a sibling path was just resolved in.
struct SiblingFolder {
  const ResolvedPath& path;
  const LookupStatus& taken;
};

// An entry that is there under its exact name is what a walk would find,
// one exact name after the other: its whole host path is asked for at once.
// False, with `out` and `taken` as they were, when it is not there.
bool FindByExactNames(const std::string& root, const std::vector<std::string>& components, std::size_t hostRoom,
                      ResolvedPath& out, LookupStatus& taken) {
  std::string host;
  host.reserve(hostRoom);
  host = root;
  std::size_t folderEnd = 0;
  for (const std::string& c : components) {
    folderEnd = host.size();
    if (host.empty() || host.back() != '/') host += '/'; // as HostJoin, in place
    host += c;
  }
  struct stat status{};
  if (host::Lstat(host.c_str(), &status) != 0) return false;
  out.hostFolder.assign(host, 0, folderEnd);
  out.parentExists = true;
  out.exists = true;
  taken.leafKnown = true;
  taken.leaf = status;
  out.hostPath = std::move(host);
  return true;
}

// What a caller expects of the path: nothing, an entry that is there, or
// an entry in a folder that is there (a file to be made).
enum class Expected { Nothing, Entry, Folder };

// A component holds a character no Windows name may hold (a wildcard leaf
// its wildcards excepted).
bool HoldsReservedChar(const ParsedPath& parsed, bool wildcardLeaf) {
  const std::size_t last = parsed.components.size();
  for (std::size_t i = 0; i < last; ++i) {
    for (char c : parsed.components[i]) {
      const auto u = static_cast<unsigned char>(c);
      if (wildcardLeaf && i + 1 == last && (c == '*' || c == '?')) continue;
      if (IsReservedChar(u)) return true;
    }
  }
  return false;
}

// The sibling lies in an existing folder below the root that holds the
// path as well (the same folder text, so the same lookups).
bool SharesFolderWith(const SiblingFolder* sibling, const ParsedPath& parsed, bool wildcardLeaf,
                      const std::string& fullPath) {
  if (sibling != nullptr && !wildcardLeaf && parsed.components.size() >= 2 && sibling->path.parentExists &&
      sibling->path.form == PathForm::DrivePath && sibling->path.drive == parsed.drive &&
      !sibling->path.isDriveRoot) {
    const std::size_t folderEnd = fullPath.rfind('\\');
    const std::string& other = sibling->path.fullPath;
    return other.size() > folderEnd && other[folderEnd] == '\\' && other.rfind('\\') == folderEnd &&
           other.compare(0, folderEnd, fullPath, 0, folderEnd) == 0;
  }
  return false;
}

// The root's status when it is a folder; the folder of a path of one
// component is the root.
bool TakeRootStatus(const std::string& root, std::size_t last, LookupStatus& taken, struct stat& st) {
  if (host::Stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (last == 1) {
    taken.folder = st;
    taken.folderKnown = true;
  }
  return true;
}

// The folder whose status the new files together of this thread took last.
struct NewFileFolder {
  int depth = 0;
  bool known = false;
  std::string host;
  struct stat status{};
};
thread_local NewFileFolder t_newFiles;

// The folder of the leaf under the exact names of the path's folders below
// the root, asked for at once: true with its host path and status when it is
// a folder. For a new file (Expected::Folder) made among new files together,
// the status they took of that folder answers while its kept listing tells
// of no change to the folder itself (`drained` as the walk's).
bool FindFolderByExactNames(const std::string& root, const std::vector<std::string>& components,
                            std::size_t hostRoom, std::string& folder, struct stat& folderStatus, Expected expected,
                            bool& drained) {
  folder.reserve(hostRoom);
  folder = root;
  for (std::size_t c = 0; c + 1 < components.size(); ++c) {
    if (folder.empty() || folder.back() != '/') folder += '/'; // as HostJoin, in place
    folder += components[c];
  }
  NewFileFolder& lent = t_newFiles;
  const bool together = expected == Expected::Folder && lent.depth > 0;
  if (together && lent.known && lent.host == folder && Listings().Watches(folder, lent.status, drained)) {
    folderStatus = lent.status;
    return true;
  }
  const bool found = host::Lstat(folder.c_str(), &folderStatus) == 0 && S_ISDIR(folderStatus.st_mode);
  if (together) {
    lent.known = found;
    lent.host = folder;
    lent.status = folderStatus;
  }
  return found;
}

BOOL Resolve(const std::string& path, ResolvedPath& out, LookupStatus& taken, bool wildcardLeaf,
             const SiblingFolder* sibling, Expected expected = Expected::Nothing) {
  out = ResolvedPath{};
  taken = LookupStatus{};
  // Kept from call to call, so that its storage is taken only once: every file call resolves a path.
  thread_local ParsedPath parsed;
  if (!ParseFullPath(path, parsed, wildcardLeaf)) return FALSE;
  out.form = parsed.form;
  out.drive = parsed.drive;
  out.comPort = parsed.comPort;
  if (parsed.form == PathForm::Unc) return FailWith(ERROR_BAD_NETPATH);
  if (parsed.form != PathForm::DrivePath) {
    out.fullPath = path;
    if (const DriveMapping* m = parsed.drive != 0 ? FindDriveMapping(parsed.drive) : nullptr)
      out.mapping = DriveOf(*m);
    return TRUE;
  }
  const std::size_t last = parsed.components.size();
  if (HoldsReservedChar(parsed, wildcardLeaf)) return FailWith(ERROR_INVALID_NAME);
  out.fullPath = JoinWindowsPath(parsed.drive, parsed.components);
  if (out.fullPath.size() > kMaxPathChars) return FailWith(ERROR_FILENAME_EXCED_RANGE);
  out.isDriveRoot = parsed.components.empty();
  out.trailingSeparator = parsed.trailingSeparator;
  out.leafName = out.isDriveRoot ? "" : parsed.components.back();

  const DriveMapping* mapping = FindDriveMapping(parsed.drive);
  if (mapping == nullptr) return FailWith(ERROR_PATH_NOT_FOUND);
  out.mapping = DriveOf(*mapping);
  const std::string root = DriveFileRoot(*mapping);
  if (root.empty()) return FailWith(ERROR_NOT_READY);
  const std::size_t resolveCount = wildcardLeaf && last > 0 ? last - 1 : last;
  // An entry found inside the root shows that the root is a folder: the root
  // itself is looked at only when no first entry answers for it.
  bool rootIsFolder = false;
  auto checkRoot = [&] {
    struct stat st{};
    if (!rootIsFolder) rootIsFolder = TakeRootStatus(root, last, taken, st);
    return rootIsFolder;
  };

  // The host path grows one component at a time in two buffers that take
  // turns, each sized at once for the whole path (a Windows-1252 character
  // takes up to three bytes on the host).
  const std::size_t hostRoom = root.size() + 1 + 3 * out.fullPath.size();
  std::string cur;
  // The lookups' buffer is kept from call to call: `cur` leaves as the host
  // path, the other keeps its storage.
  thread_local std::string entryPath;
  cur.reserve(hostRoom);
  cur = root;
  bool present = true; // every component so far exists as a folder
  bool drained = false; // the kept listings' notices applied for this walk
  struct stat status{};
  bool statusTaken = false;
  std::size_t i = 0;
  // A sibling in an existing folder below the root (the same folder text, so
  // the same lookups) lends what its walk found: the walk starts at the leaf.
  if (SharesFolderWith(sibling, parsed, wildcardLeaf, out.fullPath)) {
    rootIsFolder = true;
    cur = sibling->path.hostFolder;
    i = last - 1;
    if (sibling->taken.folderKnown) {
      status = sibling->taken.folder;
      statusTaken = true;
    }
  }
  // A first name that the root's kept listing holds only in another case (a
  // path upper-cased for a check) has no exact path to ask for.
  const bool exactNames = expected != Expected::Nothing && sibling == nullptr && !wildcardLeaf && last >= 2 &&
                          !Listings().HeldWithoutOwnBytes(root, parsed.components[0]);
  if (expected == Expected::Entry && exactNames && FindByExactNames(root, parsed.components, hostRoom, out, taken))
    return TRUE;
  // A folder that is there under its exact names is what the walk would
  // find, one exact name after the other: its whole host path is asked for
  // at once, and the walk starts at the leaf.
  if (exactNames) {
    std::string folder;
    struct stat folderStatus{};
    if (FindFolderByExactNames(root, parsed.components, hostRoom, folder, folderStatus, expected, drained)) {
      rootIsFolder = true;
      cur = std::move(folder);
      i = last - 1;
      status = folderStatus;
      statusTaken = true;
    }
  }
  for (; i < last; ++i) {
    const bool leaf = i + 1 == last;
    if (leaf) {
      out.hostFolder = cur;
      out.parentExists = present;
      // The status of the folder that holds the leaf, when its lookup took it.
      if (i > 0 && present && statusTaken && !S_ISLNK(status.st_mode)) {
        taken.folder = status;
        taken.folderKnown = true;
      }
    }
    // The folder's own status, when the lookup of the folder took it.
    const bool folderKnown = i > 0 && present && statusTaken && !S_ISLNK(status.st_mode);
    const struct stat folderStatus = status;
    bool inMemory = false;
    bool found = false;
    if (present && i < resolveCount) {
      if (entryPath.capacity() < hostRoom) entryPath.reserve(hostRoom);
      const struct stat* known = folderKnown ? &folderStatus : nullptr;
      // A first name the root's kept listing holds only in another case (a
      // path upper-cased for a check) is answered there once the root's own
      // status is taken, which the walk takes anyway: its own bytes need no
      // failing lookup first.
      struct stat rootStatus{};
      if (i == 0 && Listings().HeldWithoutOwnBytes(cur, parsed.components[0]) &&
          TakeRootStatus(root, last, taken, rootStatus)) {
        rootIsFolder = true;
        known = &rootStatus;
      }
      found = FindHostEntry(cur, parsed.components[i], entryPath, status, statusTaken, known, inMemory, drained);
    }
    if (leaf) taken.folderInMemory = inMemory;
    if (found) {
      if (i == 0) rootIsFolder = true;
      cur.swap(entryPath);
      if (!leaf && (statusTaken && !S_ISLNK(status.st_mode) ? !S_ISDIR(status.st_mode) : !IsDirectory(cur)))
        present = false;
      if (leaf) {
        out.exists = true;
        taken.leafKnown = statusTaken;
        if (statusTaken) taken.leaf = status;
      }
    } else {
      statusTaken = false;
      if (cur.empty() || cur.back() != '/') cur += '/'; // as HostJoin, in place
      cur += WindowsNameToHostName(parsed.components[i]);
      present = false;
    }
  }
  if (!checkRoot()) {
    // Nothing of a drive that is not there is told.
    out.hostFolder.clear();
    out.exists = out.parentExists = false;
    taken = LookupStatus{};
    return FailWith(ERROR_NOT_READY);
  }
  if (out.isDriveRoot) {
    out.hostFolder = root;
    out.exists = true;
    out.parentExists = true;
  }
  out.hostPath = std::move(cur);
  return TRUE;
}

// A target of a set of files being replaced together resolves as its working
// copy, for every call by its path; a pattern is no target.
BOOL ToWorkingCopy(BOOL resolved, ResolvedPath& out, LookupStatus& taken, Expected expected) {
  std::string working;
  if (!resolved || out.form != PathForm::DrivePath || !WorkingCopyOf(out.fullPath, working)) return resolved;
  return Resolve(working, out, taken, false, nullptr, expected);
}

} // namespace

BOOL ResolveWindowsPath(const std::string& path, ResolvedPath& out, LookupStatus& taken, bool wildcardLeaf) {
  const BOOL resolved = Resolve(path, out, taken, wildcardLeaf, nullptr);
  return wildcardLeaf ? resolved : ToWorkingCopy(resolved, out, taken, Expected::Nothing);
}

BOOL ResolveExistingWindowsPath(const std::string& path, ResolvedPath& out, LookupStatus& taken) {
  return ToWorkingCopy(Resolve(path, out, taken, false, nullptr, Expected::Entry), out, taken, Expected::Entry);
}

BOOL ResolveNewWindowsPath(const std::string& path, ResolvedPath& out, LookupStatus& taken) {
  return ToWorkingCopy(Resolve(path, out, taken, false, nullptr, Expected::Folder), out, taken, Expected::Folder);
}

BOOL ResolveWindowsPathBeside(const std::string& path, const ResolvedPath& sibling, const LookupStatus& siblingTaken,
                              ResolvedPath& out, LookupStatus& taken) {
  const SiblingFolder folder{sibling, siblingTaken};
  return ToWorkingCopy(Resolve(path, out, taken, false, &folder), out, taken, Expected::Nothing);
}

NewFilesTogether::NewFilesTogether() { ++t_newFiles.depth; }

NewFilesTogether::~NewFilesTogether() {
  if (--t_newFiles.depth == 0) {
    t_newFiles.known = false;
    t_newFiles.host.clear();
  }
}

BOOL WindowsPathToHostPath(const std::string& path, std::string& hostPath) {
  ResolvedPath rp;
  if (!ResolveWindowsPath(path, rp)) return FALSE;
  if (rp.form != PathForm::DrivePath) return FailWith(ERROR_FILE_NOT_FOUND);
  hostPath = rp.hostPath;
  return TRUE;
}

BOOL HostPathToWindowsPath(const std::string& hostPath, std::string& windowsPath) {
  std::string host = hostPath;
  if (host.empty() || host[0] != '/') host = HostJoin(CurrentHostFolder(), host);
  host = NormaliseHostPath(host);
  char best = 0;
  long bestLen = -1;
  std::string bestRoot;
  for (const DriveMapping& d : GetConfiguration().drives) {
    const std::string root = DriveFileRoot(d);
    if (root.empty()) continue;
    std::vector<std::string> roots = {NormaliseHostPath(root)};
    char real[4096];
    if (realpath(root.c_str(), real) != nullptr && roots[0] != real) roots.push_back(real);
    for (const std::string& r : roots) {
      const long len = PrefixLength(r, host);
      if (len > bestLen) {
        bestLen = len;
        best = d.letter;
        bestRoot = r;
      }
    }
  }
  if (best == 0) return FailWith(ERROR_PATH_NOT_FOUND);
  std::vector<std::string> comps;
  std::string rest = bestRoot == "/" ? host.substr(1) : host.substr(bestRoot.size());
  std::size_t i = 0;
  while (i <= rest.size()) {
    std::size_t j = rest.find('/', i);
    if (j == std::string::npos) j = rest.size();
    if (j > i) comps.push_back(HostNameToWindowsName(rest.substr(i, j - i)));
    i = j + 1;
  }
  windowsPath = JoinWindowsPath(best, comps);
  return TRUE;
}

DWORD GetCurrentDirectoryA(std::string& out) {
  if (g_startFolder.empty()) g_startFolder = CurrentHostFolder();
  const std::string host = CurrentHostFolder();
  if (host.empty()) {
    FailWithErrno(errno);
    return 0;
  }
  if (!HostPathToWindowsPath(host, out)) return 0;
  return static_cast<DWORD>(out.size());
}

BOOL SetCurrentDirectoryA(const std::string& path) {
  if (g_startFolder.empty()) g_startFolder = CurrentHostFolder();
  ResolvedPath rp;
  if (!ResolveWindowsPath(path, rp)) return FALSE;
  if (rp.form != PathForm::DrivePath) return FailWith(ERROR_FILE_NOT_FOUND);
  if (!rp.exists) return FailWith(rp.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  if (!IsDirectory(rp.hostPath)) return FailWith(ERROR_DIRECTORY);
  if (chdir(rp.hostPath.c_str()) != 0) return FailWithErrno(errno);
  return TRUE;
}

DWORD GetFullPathNameA(const std::string& fileName, std::string& out) {
  ParsedPath parsed;
  if (!ParseFullPath(fileName, parsed, false)) return 0;
  if (parsed.form != PathForm::DrivePath) {
    out = fileName;
  } else {
    out = JoinWindowsPath(parsed.drive, parsed.components);
    if (parsed.trailingSeparator) out += '\\';
  }
  return static_cast<DWORD>(out.size());
}

DWORD GetModuleFileNameA(HMODULE module, std::string& out) {
  if (module != nullptr && module != GetModuleHandleA(nullptr)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (GetConfiguration().module == ModuleNameMode::Executable) {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
      FailWithErrno(errno);
      return 0;
    }
    if (!HostPathToWindowsPath(std::string(buf, static_cast<std::size_t>(n)), out)) return 0;
    return static_cast<DWORD>(out.size());
  }
  std::string folder;
  if (GetCurrentDirectoryA(folder) == 0) return 0;
  if (folder.back() != '\\') folder += '\\';
  out = folder + "zador.exe";
  return static_cast<DWORD>(out.size());
}

DWORD GetWindowsDirectoryA(std::string& out) {
  std::string folder = GetConfiguration().windowsFolder;
  if (folder.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  // Windows reports folders without a trailing backslash, roots with one.
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  out = folder;
  return static_cast<DWORD>(out.size());
}

DWORD GetSystemDirectoryA(std::string& out) { return GetWindowsDirectoryA(out); }

DWORD GetSystemWindowsDirectoryA(std::string& out) { return GetWindowsDirectoryA(out); }

namespace testing {

void RestoreStartFolder() {
  if (g_startFolder.empty()) {
    g_startFolder = CurrentHostFolder();
    return;
  }
  if (CurrentHostFolder() != g_startFolder) (void)chdir(g_startFolder.c_str());
}

std::size_t CountFolderListingReads() { return Listings().reads(); }

std::size_t CountFolderListingQueues() { return Listings().queues(); }

void ForgetFolderListings(ListingQueue queue) { Listings().Forget(queue); }

} // namespace testing

// ---- working copies ------------------------------------------------------

namespace {

struct WorkingCopy {
  std::string target, working, workingHost;
};

struct WorkingCopies {
  std::mutex lock;
  std::atomic<bool> any{false}; // every file call asks; without a set that is all it costs
  std::vector<WorkingCopy> copies;
};

WorkingCopies& WorkingCopyTable() {
  static WorkingCopies table;
  return table;
}

// Windows names are the same in either case.
bool SamePath(const std::string& a, const std::string& b) {
  return CompareHostNamesIgnoringCase(a, b) == 0;
}

} // namespace

void AddWorkingCopy(const std::string& targetFullPath, const std::string& workingFullPath,
                    const std::string& workingHostPath) {
  WorkingCopies& t = WorkingCopyTable();
  std::lock_guard<std::mutex> guard(t.lock);
  t.copies.push_back({targetFullPath, workingFullPath, workingHostPath});
  t.any = true;
}

void DropWorkingCopy(const std::string& targetFullPath) {
  WorkingCopies& t = WorkingCopyTable();
  std::lock_guard<std::mutex> guard(t.lock);
  std::erase_if(t.copies, [&](const WorkingCopy& c) { return SamePath(c.target, targetFullPath); });
  t.any = !t.copies.empty();
}

bool WorkingCopyOf(const std::string& fullPath, std::string& workingFullPath) {
  WorkingCopies& t = WorkingCopyTable();
  if (!t.any) return false;
  std::lock_guard<std::mutex> guard(t.lock);
  for (const WorkingCopy& c : t.copies)
    if (SamePath(c.target, fullPath)) {
      workingFullPath = c.working;
      return true;
    }
  return false;
}

bool AnyWorkingCopies() { return WorkingCopyTable().any; }

bool IsWorkingCopyPath(const std::string& fullPath) {
  WorkingCopies& t = WorkingCopyTable();
  if (!t.any) return false;
  std::lock_guard<std::mutex> guard(t.lock);
  for (const WorkingCopy& c : t.copies)
    if (SamePath(c.working, fullPath)) return true;
  return false;
}

bool IsWorkingCopyHostPath(const std::string& hostPath) {
  WorkingCopies& t = WorkingCopyTable();
  if (!t.any) return false;
  std::lock_guard<std::mutex> guard(t.lock);
  for (const WorkingCopy& c : t.copies)
    if (c.workingHost == hostPath) return true;
  return false;
}

} // namespace qorv::plat
