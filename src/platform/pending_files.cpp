#include "platform/pending_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host_fs.h"
#include "platform/undo_file.h"
#include "platform/paths.h"
#include "platform/path_status.h"

namespace qorv::plat {

namespace {

constexpr const char* kJournalPrefix = "pending_";
constexpr const char* kJournalSuffix = ".lst";
// Between the paths of a set's line: a character no file name holds.
constexpr char kSetSeparator = '\x1f';

struct Journal {
  std::mutex lock;
  int fd = -1;
  std::string path;
  std::unordered_map<std::string, PendingKind> pending; // by host path
  std::map<int, bool> sets;                              // sets being renamed, by id
  int lastSet = 0;
};

// What a journal of an earlier run leaves to do.
struct JournalContents {
  std::unordered_map<std::string, PendingKind> pending;
  std::map<int, std::vector<PendingSetMember>> sets; // in the order they were noted
};

Journal& TheJournal() {
  static Journal journal;
  return journal;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Leaf(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// A Windows folder's host path, "" when it has none.
std::string HostFolder(const std::string& windowsFolder) {
  if (windowsFolder.empty()) return {};
  std::string folder = windowsFolder;
  while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  std::string host;
  if (!WindowsPathToHostPath(folder, host)) return {};
  return host;
}

// "<mark><kind><host path>\n" in one write: a run killed around it leaves
// the line whole or absent.
bool WriteLine(int fd, char mark, char kind, const std::string& hostPath) {
  std::string line;
  line.reserve(hostPath.size() + 3);
  line += mark;
  line += kind;
  line += hostPath;
  line += '\n';
  return host::Write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

// A set's line after its "C": "<id>", then per member the separator, the
// working copy's host path (empty: the target goes), the separator and the
// target's host path.
bool ParseSetLine(const std::string& line, int& id, std::vector<PendingSetMember>& members) {
  std::size_t at = line.find(kSetSeparator, 1);
  const std::string digits = line.substr(1, at == std::string::npos ? std::string::npos : at - 1);
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  id = std::atoi(digits.c_str());
  members.clear();
  while (at != std::string::npos) {
    const std::size_t mid = line.find(kSetSeparator, at + 1);
    if (mid == std::string::npos) return false;
    const std::size_t end = line.find(kSetSeparator, mid + 1);
    PendingSetMember m;
    m.workingHost = line.substr(at + 1, mid - at - 1);
    m.targetHost = line.substr(mid + 1, end == std::string::npos ? std::string::npos : end - mid - 1);
    if (m.targetHost.empty()) return false;
    members.push_back(std::move(m));
    at = end;
  }
  return !members.empty();
}

// The pending files a journal lists: "+" lines not struck off by a later
// "-"; and the sets noted by a "C" line not struck off by an "X".
JournalContents ReadJournal(const std::string& path) {
  JournalContents contents;
  const int fd = host::Open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return contents;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = host::Read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  (void)host::Close(fd);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) break; // a line without its end was never whole
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.size() < 2) continue;
    int id = 0;
    std::vector<PendingSetMember> members;
    if (line[0] == 'C' && ParseSetLine(line, id, members)) contents.sets[id] = std::move(members);
    if (line[0] == 'X') contents.sets.erase(std::atoi(line.c_str() + 1));
    if (line.size() < 3) continue;
    const std::string hostPath = line.substr(2);
    if (line[0] == '+')
      contents.pending[hostPath] = line[1] == 'S'   ? PendingKind::Scratch
                                   : line[1] == 'U' ? PendingKind::Undo
                                                    : PendingKind::Temporary;
    else if (line[0] == '-') contents.pending.erase(hostPath);
  }
  return contents;
}

bool IsHostFile(const std::string& hostPath) {
  struct stat st {};
  return host::Lstat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RemoveHostFile(const std::string& hostPath) {
  return IsHostFile(hostPath) && host::Unlink(hostPath.c_str()) == 0;
}

// The renames of a set that a run began and did not end: every working copy
// was complete, so what is left of them takes its target's place, in the
// set's order; a working copy gone was renamed already. A target the set
// deletes goes. Answers the working copies put in place.
int FinishSet(const std::vector<PendingSetMember>& members) {
  int finished = 0;
  for (const PendingSetMember& m : members) {
    if (m.workingHost.empty()) {
      (void)RemoveHostFile(m.targetHost);
    } else if (IsTemporaryFileName(Leaf(m.workingHost)) && IsHostFile(m.workingHost) &&
               host::Rename(m.workingHost.c_str(), m.targetHost.c_str()) == 0) {
      ++finished;
    }
  }
  return finished;
}

// The process id in a journal's name, 0 when the name is not a journal's.
pid_t JournalProcess(const std::string& name) {
  const std::string prefix = kJournalPrefix, suffix = kJournalSuffix;
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return 0;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::atol(digits.c_str()));
}

// Whether the run of a journal still goes. This process's own id names an
// earlier run's journal (the id came round again): this run has made none yet.
bool StillRunning(pid_t process) {
  if (process == getpid()) return false;
  return kill(process, 0) == 0 || errno == EPERM;
}

std::vector<std::string> FolderNames(const std::string& hostFolder) {
  std::vector<std::string> names;
  host::FolderReader reader;
  if (!reader.Open(hostFolder.c_str())) return names;
  while (const char* name = reader.Next()) {
    const std::string n = name;
    if (n != "." && n != "..") names.push_back(n);
  }
  return names;
}

} // namespace

bool IsTemporaryFileName(std::string_view name) {
  constexpr std::string_view tail = "_.tmp";
  if (name.size() < tail.size() + 4) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (Lower(name[name.size() - tail.size() + i]) != tail[i]) return false;
  const std::size_t digitsEnd = name.size() - tail.size();
  std::size_t at = digitsEnd;
  while (at > 0 && name[at - 1] >= '0' && name[at - 1] <= '9') --at;
  if (at == digitsEnd || at < 3) return false;
  return Lower(name[at - 1]) == 't' && name[at - 2] == '_';
}

PendingFilesCleanup OpenPendingFileJournal(const std::string& folder, const std::string& tempFolder) {
  ClosePendingFileJournal();
  PendingFilesCleanup cleanup;
  const std::string hostFolder = HostFolder(folder);
  if (hostFolder.empty()) return cleanup;
  for (const std::string& name : FolderNames(hostFolder)) {
    const pid_t process = JournalProcess(name);
    if (process <= 0) continue;
    if (StillRunning(process)) {
      cleanup.otherRunLive = true;
      continue;
    }
    const std::string journal = WithSlash(hostFolder) + name;
    const JournalContents contents = ReadJournal(journal);
    for (const auto& [id, members] : contents.sets) cleanup.finished += FinishSet(members);
    for (const auto& [hostPath, kind] : contents.pending) {
      if (kind == PendingKind::Undo) {
        struct stat st {};
        if (host::Lstat(hostPath.c_str(), &st) != 0) continue; // finished after all
        std::string restored;
        if (RestoreFromUndoFile(hostPath, &restored)) cleanup.restored.push_back(restored);
        else cleanup.notRestored.push_back(hostPath);
        continue;
      }
      if (kind == PendingKind::Temporary && !IsTemporaryFileName(Leaf(hostPath))) continue;
      if (RemoveHostFile(hostPath)) ++cleanup.removed;
    }
    (void)host::Unlink(journal.c_str());
  }
  const std::string hostTemp = HostFolder(tempFolder);
  if (!hostTemp.empty() && !cleanup.otherRunLive)
    for (const std::string& name : FolderNames(hostTemp))
      if (IsTemporaryFileName(name) && RemoveHostFile(WithSlash(hostTemp) + name)) ++cleanup.removed;
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  j.path = WithSlash(hostFolder) + kJournalPrefix + std::to_string(getpid()) + kJournalSuffix;
  j.fd = host::Open(j.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (j.fd < 0) j.path.clear();
  // An undo file that could not be used yet waits for a later start.
  for (const std::string& undo : cleanup.notRestored)
    if (j.fd >= 0 && WriteLine(j.fd, '+', 'U', undo)) j.pending[undo] = PendingKind::Undo;
  return cleanup;
}

void ClosePendingFileJournal() {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  if (j.fd < 0) return;
  (void)host::Close(j.fd);
  if (j.pending.empty() && j.sets.empty()) (void)host::Unlink(j.path.c_str());
  j.fd = -1;
  j.path.clear();
  j.pending.clear();
  j.sets.clear();
}

bool PendingFileJournalOpen() { return TheJournal().fd >= 0; }

std::string NotePendingFile(const std::string& windowsPath, PendingKind kind) {
  if (!PendingFileJournalOpen()) return {};
  std::string hostPath;
  if (!WindowsPathToHostPath(windowsPath, hostPath)) return {};
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  const char mark = kind == PendingKind::Scratch ? 'S' : kind == PendingKind::Undo ? 'U' : 'T';
  if (j.fd < 0 || !WriteLine(j.fd, '+', mark, hostPath)) return {};
  j.pending[hostPath] = kind;
  return hostPath;
}

void ForgetPendingFile(const std::string& hostPath) {
  Journal& j = TheJournal();
  if (j.fd < 0) return;
  // A working copy of a set stays pending while the set is open, whatever is
  // done to it by its target's path (renamed onto, deleted and made again).
  if (IsWorkingCopyHostPath(hostPath)) return;
  std::lock_guard<std::mutex> guard(j.lock);
  if (j.fd < 0 || j.pending.erase(hostPath) == 0) return;
  // Nothing pending: the journal starts again empty, so that it stays small.
  if (j.pending.empty() && j.sets.empty()) (void)host::Ftruncate(j.fd, 0);
  else (void)WriteLine(j.fd, '-', ' ', hostPath);
}

int NotePendingSetCommit(const std::vector<PendingSetMember>& members) {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  if (j.fd < 0 || members.empty()) return 0;
  const int id = ++j.lastSet;
  std::string line = "C" + std::to_string(id);
  for (const PendingSetMember& m : members) {
    if (m.targetHost.empty()) return 0;
    line += kSetSeparator;
    line += m.workingHost;
    line += kSetSeparator;
    line += m.targetHost;
  }
  line += '\n';
  // In one write, and on the medium before the first rename; a line written
  // is struck off again at the end, even where the sync failed.
  if (host::Write(j.fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 0;
  (void)host::Fsync(j.fd);
  j.sets[id] = true;
  return id;
}

void ForgetPendingSetCommit(int id) {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  if (j.fd < 0 || j.sets.erase(id) == 0) return;
  if (j.pending.empty() && j.sets.empty()) {
    (void)host::Ftruncate(j.fd, 0);
    return;
  }
  const std::string line = "X" + std::to_string(id) + "\n";
  (void)host::Write(j.fd, line.data(), line.size());
}

} // namespace qorv::plat
