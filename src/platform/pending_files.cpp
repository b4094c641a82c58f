#include "platform/pending_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

struct Journal {
  std::mutex lock;
  int fd = -1;
  std::string path;
  std::unordered_map<std::string, PendingKind> pending; // by host path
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

// The pending files a journal lists: "+" lines not struck off by a later "-".
std::unordered_map<std::string, PendingKind> ReadJournal(const std::string& path) {
  std::unordered_map<std::string, PendingKind> pending;
  const int fd = host::Open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return pending;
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
    if (line.size() < 3) continue;
    const std::string hostPath = line.substr(2);
    if (line[0] == '+')
      pending[hostPath] = line[1] == 'S'   ? PendingKind::Scratch
                          : line[1] == 'U' ? PendingKind::Undo
                                           : PendingKind::Temporary;
    else if (line[0] == '-') pending.erase(hostPath);
  }
  return pending;
}

bool RemoveHostFile(const std::string& hostPath) {
  struct stat st {};
  return host::Lstat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && host::Unlink(hostPath.c_str()) == 0;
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
    for (const auto& [hostPath, kind] : ReadJournal(journal)) {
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
  if (j.pending.empty()) (void)host::Unlink(j.path.c_str());
  j.fd = -1;
  j.path.clear();
  j.pending.clear();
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
  if (j.pending.empty()) (void)host::Ftruncate(j.fd, 0);
  else (void)WriteLine(j.fd, '-', ' ', hostPath);
}

} // namespace qorv::plat
