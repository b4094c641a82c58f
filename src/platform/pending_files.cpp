#include "platform/pending_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base.h"
#include "platform/host_fs.h"
#include "platform/paths.h"
#include "platform/path_status.h"
#include "platform/testing/faults.h"

namespace qorv::plat {

namespace {

constexpr const char* kJournalPrefix = "pending_";
constexpr const char* kJournalSuffix = ".lst";
// Between the fields of a line: a character no file name holds.
constexpr char kJournalSeparator = '\x1f';
// A journal larger than this is not read: a run's lines never come near it.
constexpr std::uint64_t kLargestJournal = std::uint64_t{16} << 20;
// Lines a journal with nothing pending keeps before it pays for flushing the
// folders of the files it struck off, so that it may be emptied.
constexpr std::size_t kKeptLinesBytes = std::size_t{1} << 20;

struct JournalEntry {
  PendingKind kind = PendingKind::Temporary;
  bool identified = false;
  FileIdentity identity;
};

struct Journal {
  std::mutex lock;
  bool kept = false; // the run asked for a journal (it may not have one it can write)
  pid_t owner = 0;
  int fd = -1;
  DWORD error = 0; // why there is none
  std::string path, windowsPath;
  std::string tempHost; // the Temp folder's host path with its slash, "" when it has none
  std::size_t headSize = 0; // of its first line
  bool owed = false; // a line written without its flush must reach the medium before its file has a name
  std::string folderOwed; // the journal's folder until the journal's first flush, which flushes it too
  int emptyingHeld = 0; // while renames whose folder is not yet flushed may be undone by a power cut
  std::size_t lineBytes = 0; // written after it
  // Folders (host paths) of the files struck off whose removal or rename
  // away may not be on the medium yet: until it is, the lines that name
  // those files stay, or the next start after a power cut could not tell them.
  std::vector<std::string> unflushedFolders;
  std::unordered_map<std::string, JournalEntry> pending; // by host path
  std::map<int, bool> sets, diskWrites;                  // by id
  int lastSet = 0, lastDiskWrite = 0;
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

std::string WithBackslash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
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

bool NothingPending(const Journal& j) { return j.pending.empty() && j.sets.empty() && j.diskWrites.empty(); }

// A name or path that would break a line.
bool FitsALine(std::string_view text) {
  return text.find('\n') == std::string_view::npos && text.find(kJournalSeparator) == std::string_view::npos;
}

// The journal on the medium, and every line written to it; its first flush
// takes its name in its folder there too, the two flushes waiting together.
// The Windows error, 0 when it is (a flush that fails is made again by the
// next one).
DWORD FlushJournal(Journal& j) {
  DWORD error = 0;
  if (const testing::FaultHit hit = testing::CheckPathCall(testing::FaultCall::FlushFileBuffers, j.windowsPath, 0);
      hit.fires) {
    error = hit.error;
  } else if (j.folderOwed.empty()) {
    if (host::Fsync(j.fd) != 0) error = WindowsErrorFromErrno(errno);
  } else {
    // A folder that can not be opened or flushed is no failure of the journal's flush.
    const int folder = host::Open(j.folderOwed.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<int> fds = {j.fd};
    if (folder >= 0) fds.push_back(folder);
    std::vector<int> errors;
    host::FsyncEach(fds, errors);
    if (folder >= 0) (void)host::Close(folder);
    if (errors[0] != 0) error = WindowsErrorFromErrno(errors[0]);
  }
  if (error == 0) {
    j.owed = false;
    j.folderOwed.clear();
  }
  return error;
}

// One line in one write, and flushed where the next start relies on it. A
// line that could not be written whole is cut off again, so that the next
// line does not run on from it. A test fails the journal's calls by its path.
bool WriteJournalLine(Journal& j, const std::string& line, bool sync) {
  if (j.fd < 0) {
    SetLastError(j.error != 0 ? j.error : ERROR_WRITE_FAULT);
    return false;
  }
  const std::string text = line + '\n';
  DWORD error = 0;
  if (const testing::FaultHit hit = testing::CheckPathCall(testing::FaultCall::WriteFile, j.windowsPath, 0); hit.fires) {
    error = hit.error;
  } else if (const ssize_t n = host::Write(j.fd, text.data(), text.size()); n != static_cast<ssize_t>(text.size())) {
    error = n < 0 ? WindowsErrorFromErrno(errno) : ERROR_DISK_FULL;
    // The part written is at the journal's end (it is appended to): its
    // size is asked only then, not before every line.
    struct stat st {};
    if (n > 0 && host::Fstat(j.fd, &st) == 0 && st.st_size >= n) (void)host::Ftruncate(j.fd, st.st_size - n);
  }
  if (error == 0) j.lineBytes += text.size();
  if (error == 0 && sync) error = FlushJournal(j);
  if (error != 0) SetLastError(error);
  return error == 0;
}

// The lines written without their flush, flushed: before a file they note gets its name.
bool SettleJournal(Journal& j) {
  if (!j.owed) return true;
  if (j.fd < 0) {
    SetLastError(j.error != 0 ? j.error : ERROR_WRITE_FAULT);
    return false;
  }
  const DWORD error = FlushJournal(j);
  if (error != 0) SetLastError(error);
  return error == 0;
}

template <class Number> bool ParseNumber(std::string_view digits, Number* out) {
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  return std::from_chars(digits.data(), digits.data() + digits.size(), *out).ec == std::errc();
}

// The fields of a line after its first character, split at the separator.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 1;
  for (;;) {
    const std::size_t end = line.find(kJournalSeparator, at);
    fields.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) return fields;
    at = end + 1;
  }
}

bool ParseMemberIdentity(std::string_view text, bool* stood, FileIdentity* out) {
  *stood = text != "-";
  return !*stood || ParseIdentityText(text, out);
}

// The identity a journal line notes for a file: "-" where none stands.
std::string IdentityOrNone(const std::string& hostPath, bool* stood, FileIdentity* id) {
  *stood = RegularFileIdentity(hostPath, id);
  return *stood ? IdentityText(*id) : std::string("-");
}

bool Stands(const std::string& hostPath) {
  struct stat st {};
  return host::Lstat(hostPath.c_str(), &st) == 0;
}

// A folder's entries on the medium (what the start renamed or removed in
// it), before the journal that names them goes.
void FlushFolder(const std::string& hostFolder) {
  const int fd = host::Open(hostFolder.empty() ? "/" : hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)host::Fsync(fd);
  (void)host::Close(fd);
}

std::string FolderOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? std::string(".") : hostPath.substr(0, slash);
}

// The removals the journal's struck-off lines name, on the medium. Only with
// nothing pending: a file the run is making may not yet have its line there.
void FlushStruckFolders(Journal& j) {
  for (const std::string& folder : j.unflushedFolders) FlushFolder(folder);
  j.unflushedFolders.clear();
}

// The journal back to its first line once nothing is pending, so that it
// stays small; but not before the removals its lines name are on the medium,
// which is paid for only once the lines grow long. False where its lines stay
// (and the caller's line is to follow them).
bool EmptyJournal(Journal& j) {
  if (!j.unflushedFolders.empty() && j.lineBytes < kKeptLinesBytes) return false;
  FlushStruckFolders(j);
  if (host::Ftruncate(j.fd, static_cast<off_t>(j.headSize)) != 0) return false;
  j.lineBytes = 0;
  return true;
}

void FlushFoldersOf(const std::vector<PendingSetMember>& members) {
  std::vector<std::string> folders;
  for (const PendingSetMember& m : members) {
    const std::string folder = FolderOf(m.targetHost);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  for (const std::string& folder : folders) FlushFolder(folder);
}

void LeaveFile(PendingFilesCleanup& cleanup, const std::string& host, LeftReason reason, std::string other = {}) {
  cleanup.left.push_back({host, std::move(other), reason});
}

// Whether a drive of the configuration holds a host path: QORV writes
// nowhere else, so a journal naming anything else was not written by it.
bool OnADrive(const std::string& hostPath) {
  std::string windowsPath;
  return HostPathToWindowsPath(hostPath, windowsPath) != FALSE;
}

// When the journal being worked off was made: a file its run made came later.
struct JournalBirth {
  bool known = false;
  timespec at{};
  bool Before(const FileIdentity& file) const {
    if (!known || !file.birthKnown) return true;
    return file.birthSec > at.tv_sec || (file.birthSec == at.tv_sec && file.birthNsec >= at.tv_nsec);
  }
};

// The renames of a set that a run began and did not end: every working copy
// was complete, so what is left of them takes its target's place, in the
// set's order, where its target is still what stood there at the commit; a
// working copy gone was renamed already. A target the set deletes goes, when
// it is still the file the set was committed over. A set is finished whole
// or not at all: where one member can not be, none is touched, and each that
// waits is named; the working copies of those left stay (`kept`), holding
// the new contents the page names.
void FinishSet(const std::vector<PendingSetMember>& members, const JournalBirth& birth, PendingFilesCleanup& cleanup,
               std::vector<std::string>& kept) {
  enum class Step { Done, Rename, Delete, Blocked };
  struct Plan {
    Step step = Step::Done;
    PendingFilesCleanup::Left left; // why a blocked one stays
  };
  std::vector<Plan> plans(members.size());
  bool blocked = false;
  for (std::size_t k = 0; k < members.size(); ++k) {
    const PendingSetMember& m = members[k];
    Plan& plan = plans[k];
    const auto block = [&](const std::string& host, LeftReason reason, const std::string& other = {}) {
      plan.step = Step::Blocked;
      plan.left = {host, other, reason};
      blocked = true;
    };
    if (!OnADrive(m.targetHost) || (!m.workingHost.empty() && !OnADrive(m.workingHost))) {
      if (Stands(m.targetHost)) block(m.targetHost, LeftReason::NotOnDrive, m.workingHost);
      continue;
    }
    FileIdentity now;
    const bool targetStands = Stands(m.targetHost);
    const bool target = RegularFileIdentity(m.targetHost, &now);
    const bool targetAsCommitted =
        m.targetStood ? target && SameUnchangedFile(m.target, now) : !targetStands;
    if (m.workingHost.empty()) {
      if (!targetStands) continue; // deleted already
      if (!m.identified) block(m.targetHost, LeftReason::Unproven);
      else if (!targetAsCommitted) block(m.targetHost, LeftReason::Changed);
      else plan.step = Step::Delete;
      continue;
    }
    if (!Stands(m.workingHost)) continue; // renamed already
    FileIdentity working;
    if (!m.identified) {
      block(m.targetHost, LeftReason::Unproven, m.workingHost);
    } else if (!IsTemporaryFileName(Leaf(m.workingHost)) || !RegularFileIdentity(m.workingHost, &working) ||
               !SameUnchangedFile(m.working, working) || !birth.Before(working)) {
      block(m.workingHost, LeftReason::NotMade);
    } else if (!targetAsCommitted) {
      block(m.targetHost, LeftReason::Changed, m.workingHost);
    } else {
      plan.step = Step::Rename;
    }
  }
  for (std::size_t k = 0; k < members.size(); ++k) {
    const PendingSetMember& m = members[k];
    const Plan& plan = plans[k];
    if (plan.step == Step::Blocked) {
      cleanup.left.push_back(plan.left);
      if (!m.workingHost.empty()) kept.push_back(m.workingHost);
    } else if (blocked && plan.step != Step::Done) {
      LeaveFile(cleanup, m.targetHost, LeftReason::SetNotWhole, m.workingHost);
      if (!m.workingHost.empty()) kept.push_back(m.workingHost);
    } else if (plan.step == Step::Delete) {
      if (host::Unlink(m.targetHost.c_str()) == 0) cleanup.finishedFiles.push_back(m.targetHost);
    } else if (plan.step == Step::Rename && host::Rename(m.workingHost.c_str(), m.targetHost.c_str()) == 0) {
      ++cleanup.finished;
      cleanup.finishedFiles.push_back(m.targetHost);
    }
  }
  // The renames on the medium before the journal that lists them goes.
  if (!blocked) FlushFoldersOf(members);
}

// A working file a journal names: removed only when it is the very file the
// run made there, under the name it gave it.
void RemoveWorkingFile(const std::string& hostPath, const JournalContents::Pending& p, const JournalBirth& birth,
                       PendingFilesCleanup& cleanup) {
  struct stat st {};
  if (host::Lstat(hostPath.c_str(), &st) != 0) return; // gone already
  FileIdentity now;
  if (!OnADrive(hostPath)) {
    LeaveFile(cleanup, hostPath, LeftReason::NotOnDrive);
  } else if (!S_ISREG(st.st_mode)) {
    LeaveFile(cleanup, hostPath, LeftReason::NotPlainFile);
  } else if ((p.kind == PendingKind::Temporary && !IsTemporaryFileName(Leaf(hostPath))) || !p.identified ||
             !RegularFileIdentity(hostPath, &now) ||
             std::none_of(p.identities.begin(), p.identities.end(),
                          [&](const FileIdentity& id) { return SameFile(id, now); }) ||
             !birth.Before(now)) {
    LeaveFile(cleanup, hostPath, LeftReason::NotMade);
  } else if (host::Unlink(hostPath.c_str()) == 0) {
    FlushFolder(FolderOf(hostPath));
    ++cleanup.removed;
    cleanup.removedFiles.push_back(hostPath);
  }
}

// A working file (a replacement's, of the temporary form, or a scratch file)
// that the journal struck off and that still stands as the very file the run
// made there: its rename or removal did not last. Removed, or left without a
// word where it is not provably that file (the journal does not wait for it).
void RemoveStruckFile(const std::string& hostPath, const JournalContents::Pending& p, const JournalBirth& birth,
                      PendingFilesCleanup& cleanup) {
  FileIdentity now;
  if (!OnADrive(hostPath) || (p.kind == PendingKind::Temporary && !IsTemporaryFileName(Leaf(hostPath))) ||
      !RegularFileIdentity(hostPath, &now) ||
      std::none_of(p.identities.begin(), p.identities.end(), [&](const FileIdentity& id) { return SameFile(id, now); }) ||
      !birth.Before(now) || host::Unlink(hostPath.c_str()) != 0)
    return;
  FlushFolder(FolderOf(hostPath));
  ++cleanup.removed;
  cleanup.removedFiles.push_back(hostPath);
}

void WorkOffUndo(const std::string& undoHost, PendingFilesCleanup& cleanup) {
  if (FileBesideUndoFile(undoHost).empty() || !OnADrive(undoHost)) {
    if (Stands(undoHost))
      LeaveFile(cleanup, undoHost, OnADrive(undoHost) ? LeftReason::NotMade : LeftReason::NotOnDrive);
    return;
  }
  const UndoWorkOff done = WorkOffUndoFile(undoHost);
  switch (done.outcome) {
  case UndoOutcome::Gone: return;
  case UndoOutcome::PutBack: cleanup.restored.push_back(done.fileHost); return;
  case UndoOutcome::NothingKept: cleanup.emptyUndoRemoved.push_back(undoHost); return;
  case UndoOutcome::InUse:
  case UndoOutcome::Missing:
  case UndoOutcome::NotWritten:
    // A later start may get on: listed again.
    cleanup.notRestored.push_back(undoHost);
    break;
  default: break;
  }
  cleanup.undoLeft.push_back({undoHost, done.fileHost, done.outcome});
}

// The whole of a journal, read through its descriptor.
bool ReadJournalFile(int fd, std::string* text) {
  struct stat st {};
  if (host::Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > kLargestJournal)
    return false;
  text->assign(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  while (done < text->size()) {
    const ssize_t n = host::Pread(fd, text->data() + done, text->size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  text->resize(done);
  return true;
}

// One journal of the folder: worked off and deleted when its run is gone
// (nobody holds its lock) and it was made in this folder (or in one moved
// here); left as it is otherwise.
void WorkOffJournal(const std::string& journal, PendingFilesCleanup& cleanup) {
  const int fd = host::Open(journal.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) LeaveFile(cleanup, journal, LeftReason::NotPlainFile);
    return;
  }
  std::string text;
  struct stat st {};
  if (host::Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    LeaveFile(cleanup, journal, LeftReason::NotPlainFile);
  } else if (host::Flock(fd, LOCK_EX | LOCK_NB) != 0) {
    cleanup.otherRunLive = true; // its run still goes
  } else if (!ReadJournalFile(fd, &text)) {
    LeaveFile(cleanup, journal, LeftReason::NotMade);
  } else {
    const JournalContents contents = ReadJournal(text);
    // A copy of a folder whose journal still stands in its own place: that
    // folder's next start works it off, and its run may still go. (The same
    // journal reached by another path is this one.)
    FileIdentity here, there;
    const bool elsewhere = !contents.journalHost.empty() && contents.journalHost != journal &&
                           Stands(contents.journalHost) &&
                           !(OpenFileIdentity(fd, &here) && RegularFileIdentity(contents.journalHost, &there) &&
                             here.device == there.device && here.inode == there.inode);
    if (elsewhere) {
      LeaveFile(cleanup, journal, LeftReason::OtherFolder);
    } else {
      JournalBirth birth;
      birth.known = host::BirthTimeOf(fd, birth.at);
      std::vector<std::string> kept; // working copies of sets left as they are
      for (const auto& [id, members] : contents.sets) FinishSet(members, birth, cleanup, kept);
      for (const auto& [hostPath, p] : contents.pending) {
        if (p.kind == PendingKind::Undo) WorkOffUndo(hostPath, cleanup);
        else if (std::find(kept.begin(), kept.end(), hostPath) == kept.end()) RemoveWorkingFile(hostPath, p, birth, cleanup);
      }
      // A working file struck off that a power cut brought back, where it is provably the run's: removed too.
      for (const auto& [hostPath, p] : contents.struck)
        if (contents.pending.count(hostPath) == 0 && std::find(kept.begin(), kept.end(), hostPath) == kept.end())
          RemoveStruckFile(hostPath, p, birth, cleanup);
      for (const auto& [id, write] : contents.diskWrites) cleanup.cutDiskWrites.push_back(write);
      (void)host::Unlink(journal.c_str());
    }
  }
  (void)host::Close(fd);
}

// Whether a name is a journal's: "pending_<digits>.lst", or with a second
// number after another "_" where the first name was taken.
bool IsJournalName(const std::string& name) {
  const std::string prefix = kJournalPrefix, suffix = kJournalSuffix;
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const std::size_t cut = middle.find('_');
  unsigned number = 0;
  return ParseNumber(std::string_view(middle).substr(0, cut), &number) &&
         (cut == std::string::npos || ParseNumber(std::string_view(middle).substr(cut + 1), &number));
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

// This run's journal, new and locked: under its process id, or beside it
// where that name is taken (a journal left as it is, or one of a run of
// another system sharing the folder).
void MakeJournal(Journal& j, const std::string& hostFolder, const std::string& windowsFolder) {
  j.kept = true;
  j.owner = getpid();
  for (int n = 0; n < 100 && j.fd < 0; ++n) {
    const std::string name = kJournalPrefix + std::to_string(getpid()) + (n == 0 ? "" : "_" + std::to_string(n)) +
                             kJournalSuffix;
    j.path = WithSlash(hostFolder) + name;
    j.windowsPath = WithBackslash(windowsFolder) + name;
    if (const testing::FaultHit hit = testing::CheckPathCall(testing::FaultCall::CreateFileA, j.windowsPath, 0);
        hit.fires) {
      j.error = hit.error;
      break;
    }
    // A new file: one left by another run (or another folder) is not ours to empty.
    const int fd =
        host::Open(j.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      j.error = WindowsErrorFromErrno(errno);
      break;
    }
    struct stat st {};
    if (host::Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || host::Flock(fd, LOCK_EX | LOCK_NB) != 0) {
      (void)host::Close(fd);
      continue;
    }
    j.fd = fd;
  }
  if (j.fd < 0) {
    if (j.error == 0) j.error = ERROR_WRITE_FAULT;
    return;
  }
  j.error = 0;
  if (!FitsALine(j.path) || !WriteJournalLine(j, "J" + j.path, false)) {
    j.error = GetLastError();
    (void)host::Close(j.fd);
    (void)host::Unlink(j.path.c_str());
    j.fd = -1;
    return;
  }
  j.headSize = j.path.size() + 2;
  // Its first line, and its name in its folder, on the medium with the first
  // line flushed, before anything it notes is made: a journal lost with its
  // folder's entry leaves its files for good. A run that notes nothing
  // waits for neither.
  j.owed = true;
  j.folderOwed = hostFolder.empty() ? std::string("/") : hostFolder;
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

bool ParseSetLine(std::string_view line, int& id, std::vector<PendingSetMember>& members) {
  if (line.empty() || (line[0] != 'C' && line[0] != 'K')) return false;
  const bool identified = line[0] == 'K';
  const std::size_t per = identified ? 4 : 2;
  const std::vector<std::string_view> fields = Fields(line);
  if (!ParseNumber(fields[0], &id) || fields.size() < 1 + per || (fields.size() - 1) % per != 0) return false;
  members.clear();
  for (std::size_t at = 1; at < fields.size(); at += per) {
    PendingSetMember m;
    m.workingHost = fields[at];
    m.targetHost = fields[at + 1];
    if (m.targetHost.empty()) return false;
    if (identified) {
      bool working = false;
      if (!ParseMemberIdentity(fields[at + 2], &working, &m.working) ||
          !ParseMemberIdentity(fields[at + 3], &m.targetStood, &m.target) || working == m.workingHost.empty())
        return false;
      m.identified = true;
    }
    members.push_back(std::move(m));
  }
  return true;
}

JournalContents ReadJournal(std::string_view text) {
  JournalContents contents;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) break; // a line without its end was never whole
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    int id = 0;
    std::vector<PendingSetMember> members;
    switch (line[0]) {
    case 'J':
      if (contents.journalHost.empty()) contents.journalHost = line.substr(1);
      break;
    case '+':
      if (line.size() >= 3)
        contents.pending[std::string(line.substr(2))] = {line[1] == 'S'   ? PendingKind::Scratch
                                                         : line[1] == 'U' ? PendingKind::Undo
                                                                          : PendingKind::Temporary,
                                                         false, FileIdentity{}, {}};
      break;
    case '-':
      if (line.size() >= 3) {
        const auto it = contents.pending.find(std::string(line.substr(2)));
        if (it == contents.pending.end()) break;
        if (it->second.kind != PendingKind::Undo && it->second.identified) {
          JournalContents::Pending& gone = contents.struck[it->first];
          gone.kind = it->second.kind;
          gone.identified = true;
          gone.identity = it->second.identity;
          gone.identities.insert(gone.identities.end(), it->second.identities.begin(), it->second.identities.end());
        }
        contents.pending.erase(it);
      }
      break;
    case '=': {
      const std::vector<std::string_view> fields = Fields(line);
      FileIdentity identity;
      if (fields.size() != 2 || !ParseIdentityText(fields[0], &identity)) break;
      const auto it = contents.pending.find(std::string(fields[1]));
      if (it == contents.pending.end()) break;
      it->second.identified = true;
      it->second.identity = identity;
      it->second.identities.push_back(identity);
      break;
    }
    case 'C':
    case 'K':
      if (ParseSetLine(line, id, members)) contents.sets[id] = std::move(members);
      break;
    case 'X':
      if (ParseNumber(line.substr(1), &id)) contents.sets.erase(id);
      break;
    case 'D': {
      const std::vector<std::string_view> fields = Fields(line);
      if (fields.size() == 3 && ParseNumber(fields[0], &id))
        contents.diskWrites[id] = {std::string(fields[1]), std::string(fields[2])};
      break;
    }
    case 'E':
      if (ParseNumber(line.substr(1), &id)) contents.diskWrites.erase(id);
      break;
    default: break;
    }
  }
  return contents;
}

PendingFilesCleanup OpenPendingFileJournal(const std::string& folder, const std::string& tempFolder) {
  ClosePendingFileJournal();
  PendingFilesCleanup cleanup;
  const std::string hostFolder = HostFolder(folder);
  if (hostFolder.empty()) return cleanup;
  for (const std::string& name : FolderNames(hostFolder))
    if (IsJournalName(name)) WorkOffJournal(WithSlash(hostFolder) + name, cleanup);
  // Nothing is removed from Temp by its name alone: a journal proves each
  // file its run made there, and a file no journal names may be a user's, or
  // one of a run of another program folder that shares the Temp folder.
  const std::string hostTemp = HostFolder(tempFolder);
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  MakeJournal(j, hostFolder, folder);
  j.tempHost = hostTemp.empty() ? std::string() : WithSlash(hostTemp);
  // An undo file that could not be used yet waits for a later start.
  for (const std::string& undo : cleanup.notRestored)
    if (j.fd >= 0 && WriteJournalLine(j, "+U" + undo, true)) j.pending[undo] = {PendingKind::Undo, false, FileIdentity{}};
  return cleanup;
}

void ClosePendingFileJournal() {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  // A child process shares its parent's journal: only the run that made it
  // deletes it, once the removals its lines name are on the medium.
  if (j.fd >= 0) {
    const bool done = NothingPending(j) && j.owner == getpid();
    if (done) FlushStruckFolders(j);
    (void)host::Close(j.fd);
    if (done) (void)host::Unlink(j.path.c_str());
  }
  j.kept = false;
  j.fd = -1;
  j.error = 0;
  j.path.clear();
  j.windowsPath.clear();
  j.tempHost.clear();
  j.owed = false;
  j.folderOwed.clear();
  j.lineBytes = 0;
  j.unflushedFolders.clear();
  j.pending.clear();
  j.sets.clear();
  j.diskWrites.clear();
}

bool PendingFileJournalOpen() { return TheJournal().kept; }

void SetPendingFileTempFolder(const std::string& tempFolder) {
  const std::string hostTemp = HostFolder(tempFolder);
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  if (!j.kept) return;
  j.tempHost = hostTemp.empty() ? std::string() : WithSlash(hostTemp);
}

namespace {

// A scratch file in the Temp folder is the run's own and replaces nothing: a
// kill keeps its line (the page cache outlives the process), and a crash
// that loses it leaves a file in Temp, no user's file. Its lines go without
// a flush of their own; the next flushed line takes them to the medium.
bool FlushesLineOf(const Journal& j, const std::string& hostPath, PendingKind kind) {
  return kind != PendingKind::Scratch || j.tempHost.empty() || hostPath.size() <= j.tempHost.size() ||
         hostPath.compare(0, j.tempHost.size(), j.tempHost) != 0;
}

// The letter of a pending file's line: S scratch, U undo, T temporary.
char JournalMark(PendingKind kind) { return kind == PendingKind::Scratch ? 'S' : kind == PendingKind::Undo ? 'U' : 'T'; }

} // namespace

std::string NotePendingFile(const std::string& windowsPath, PendingKind kind) {
  if (!PendingFileJournalOpen()) return {};
  std::string hostPath;
  if (!WindowsPathToHostPath(windowsPath, hostPath)) return {};
  return NotePendingHostFile(hostPath, kind);
}

namespace {

// The line of a file about to be made; `owed`: its flush waits for the
// file's identity or for the file's name, whichever comes first.
std::string NoteHostFile(const std::string& hostPath, PendingKind kind, bool owed) {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  if (!j.kept) return {};
  if (!FitsALine(hostPath)) {
    SetLastError(ERROR_INVALID_NAME);
    return {};
  }
  const char mark = JournalMark(kind);
  const bool flush = FlushesLineOf(j, hostPath, kind);
  if (!WriteJournalLine(j, std::string("+") + mark + hostPath, flush && !owed)) return {};
  if (flush && owed) j.owed = true;
  j.pending[hostPath] = {kind, false, FileIdentity{}};
  return hostPath;
}

} // namespace

std::string NotePendingHostFile(const std::string& hostPath, PendingKind kind) {
  return NoteHostFile(hostPath, kind, false);
}

std::string NotePendingNewFile(const std::string& windowsPath, PendingKind kind) {
  if (!PendingFileJournalOpen()) return {};
  std::string hostPath;
  if (!WindowsPathToHostPath(windowsPath, hostPath)) return {};
  return NoteHostFile(hostPath, kind, true);
}

std::string NotePendingLinkedFile(const std::string& hostPath, PendingKind kind, const FileIdentity& identity) {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  if (!j.kept) return {};
  if (!FitsALine(hostPath)) {
    SetLastError(ERROR_INVALID_NAME);
    return {};
  }
  const char mark = JournalMark(kind);
  // Two whole lines in one write: a cut one is not read, and the identity
  // line alone names no file.
  if (!WriteJournalLine(j,
                        std::string("+") + mark + hostPath + '\n' + "=" + IdentityText(identity) + kJournalSeparator +
                            hostPath,
                        FlushesLineOf(j, hostPath, kind)))
    return {};
  j.pending[hostPath] = {kind, true, identity};
  return hostPath;
}

bool NotePendingLinkedFiles(const std::vector<PendingLinkedFile>& files, PendingKind kind) {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  if (!j.kept) return false;
  if (files.empty()) return true;
  const char mark = JournalMark(kind);
  std::string lines;
  bool flush = false;
  for (const PendingLinkedFile& f : files) {
    if (!FitsALine(f.hostPath)) {
      SetLastError(ERROR_INVALID_NAME);
      return false;
    }
    if (!lines.empty()) lines += '\n';
    lines += std::string("+") + mark + f.hostPath + '\n' + "=" + IdentityText(f.identity) + kJournalSeparator + f.hostPath;
    flush = flush || FlushesLineOf(j, f.hostPath, kind);
  }
  if (!WriteJournalLine(j, lines, flush)) return false;
  for (const PendingLinkedFile& f : files) j.pending[f.hostPath] = {kind, true, f.identity};
  return true;
}

bool NotePendingFileMade(const std::string& hostPath) {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  if (j.fd < 0) return true;
  const auto it = j.pending.find(hostPath);
  if (it == j.pending.end()) return true;
  FileIdentity now;
  if (!RegularFileIdentity(hostPath, &now)) return true;
  if (it->second.identified && SameFile(it->second.identity, now)) return true;
  if (!WriteJournalLine(j, "=" + IdentityText(now) + kJournalSeparator + hostPath,
                        FlushesLineOf(j, hostPath, it->second.kind)))
    return false;
  it->second.identified = true;
  it->second.identity = now;
  return true;
}

bool PendingFileAwaited(const std::string& hostPath) {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  return j.fd >= 0 && j.pending.count(hostPath) != 0;
}

bool NotePendingFileIdentity(const std::string& hostPath, const FileIdentity& identity) {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  if (j.fd < 0) return true;
  const auto it = j.pending.find(hostPath);
  if (it == j.pending.end() || (it->second.identified && SameFile(it->second.identity, identity))) return true;
  if (!WriteJournalLine(j, "=" + IdentityText(identity) + kJournalSeparator + hostPath,
                        FlushesLineOf(j, hostPath, it->second.kind)))
    return false;
  it->second.identified = true;
  it->second.identity = identity;
  return true;
}

namespace {

// Whether the caller makes the file at an awaited host path with its name at
// once: the lines owed go to the medium first, where its own line waits
// for a flush (a scratch file's in Temp waits for none).
int NamedAtOnce(const std::string& hostPath) {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  const auto it = j.pending.find(hostPath);
  if (it == j.pending.end() || !FlushesLineOf(j, hostPath, it->second.kind) || SettleJournal(j)) return -2;
  return -3;
}

} // namespace

int CreateNotedHostFile(const std::string& hostPath, int flags, mode_t mode) {
  if (!PendingFileAwaited(hostPath)) return -2;
  const std::size_t slash = hostPath.rfind('/');
  if ((flags & O_ACCMODE) == O_RDONLY || slash == std::string::npos) return NamedAtOnce(hostPath);
  const int fd = host::OpenUnnamedInFolder(slash == 0 ? "/" : hostPath.substr(0, slash).c_str(), flags, mode);
  if (fd < 0) return NamedAtOnce(hostPath); // the folder's file system makes no file without a name
  FileIdentity identity;
  if (!OpenFileIdentity(fd, &identity) || !NotePendingFileIdentity(hostPath, identity)) {
    const DWORD error = GetLastError();
    (void)host::Close(fd);
    SetLastError(error != 0 ? error : ERROR_WRITE_FAULT);
    return -3;
  }
  if (host::LinkOpenFile(fd, hostPath.c_str()) != 0) {
    const int error = errno;
    (void)host::Close(fd);
    SetLastError(WindowsErrorFromErrno(error));
    errno = error;
    return -1;
  }
  return fd;
}

void HoldJournalEmptying() {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  ++j.emptyingHeld;
}

void ReleaseJournalEmptying() {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  if (j.emptyingHeld > 0 && --j.emptyingHeld == 0 && j.fd >= 0 && NothingPending(j)) (void)EmptyJournal(j);
}

bool FlushFolderOfStruckFiles(const std::string& hostFolder) {
  Journal& j = TheJournal();
  const std::string folder = hostFolder == "/" ? std::string() : hostFolder;
  bool taken = false;
  {
    // Taken out before the flush: a file struck off meanwhile puts it back.
    std::lock_guard<std::mutex> guard(j.lock);
    const auto it = std::find(j.unflushedFolders.begin(), j.unflushedFolders.end(), folder);
    if (it != j.unflushedFolders.end()) j.unflushedFolders.erase(it), taken = true;
  }
  const int fd = host::Open(hostFolder.empty() ? "/" : hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool flushed = fd >= 0 && host::Fsync(fd) == 0;
  const int error = errno;
  if (fd >= 0) (void)host::Close(fd);
  if (!flushed && taken) {
    std::lock_guard<std::mutex> guard(j.lock);
    if (std::find(j.unflushedFolders.begin(), j.unflushedFolders.end(), folder) == j.unflushedFolders.end())
      j.unflushedFolders.push_back(folder);
  }
  errno = error;
  return flushed;
}

void ForgetPendingFile(const std::string& hostPath) {
  Journal& j = TheJournal();
  if (j.fd < 0) return;
  // A working copy of a set stays pending while the set is open, whatever is
  // done to it by its target's path (renamed onto, deleted and made again).
  if (IsWorkingCopyHostPath(hostPath)) return;
  std::lock_guard<std::mutex> guard(j.lock);
  if (j.fd < 0 || j.pending.erase(hostPath) == 0) return;
  // Its name may still stand after a power cut, as the very file the run
  // made: the line tells the next start so, until its folder is flushed.
  const std::string folder = FolderOf(hostPath);
  if (std::find(j.unflushedFolders.begin(), j.unflushedFolders.end(), folder) == j.unflushedFolders.end())
    j.unflushedFolders.push_back(folder);
  if (!NothingPending(j) || j.emptyingHeld != 0 || !EmptyJournal(j))
    (void)WriteJournalLine(j, "- " + hostPath, false); // a line lost leaves a file the next start finds gone
}

int NotePendingSetCommit(const std::vector<PendingSetMember>& members) {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  if (!j.kept || members.empty()) return 0;
  const int id = j.lastSet + 1;
  std::string line = "K" + std::to_string(id);
  for (const PendingSetMember& m : members) {
    if (m.targetHost.empty() || !FitsALine(m.targetHost) || !FitsALine(m.workingHost)) {
      SetLastError(ERROR_INVALID_NAME);
      return 0;
    }
    bool stood = false;
    FileIdentity identity;
    line += kJournalSeparator + m.workingHost + kJournalSeparator + m.targetHost + kJournalSeparator;
    line += m.workingHost.empty() ? std::string("-") : IdentityOrNone(m.workingHost, &stood, &identity);
    line += kJournalSeparator + IdentityOrNone(m.targetHost, &stood, &identity);
  }
  // On the medium before the first rename.
  if (!WriteJournalLine(j, line, true)) return 0;
  j.lastSet = id;
  j.sets[id] = true;
  return id;
}

void ForgetPendingSetCommit(int id) {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  if (j.fd < 0 || j.sets.erase(id) == 0) return;
  if (!NothingPending(j) || j.emptyingHeld != 0 || !EmptyJournal(j))
    (void)WriteJournalLine(j, "X" + std::to_string(id), false);
}

int NotePendingDiskWrite(const std::string& what, const std::string& target) {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  if (j.fd < 0 || !FitsALine(what) || !FitsALine(target)) return 0;
  const int id = j.lastDiskWrite + 1;
  if (!WriteJournalLine(j, "D" + std::to_string(id) + kJournalSeparator + what + kJournalSeparator + target, true))
    return 0;
  j.lastDiskWrite = id;
  j.diskWrites[id] = true;
  return id;
}

void ForgetPendingDiskWrite(int id) {
  Journal& j = TheJournal();
  std::lock_guard<std::mutex> guard(j.lock);
  if (j.fd < 0 || j.diskWrites.erase(id) == 0) return;
  if (!NothingPending(j) || j.emptyingHeld != 0 || !EmptyJournal(j))
    (void)WriteJournalLine(j, "E" + std::to_string(id), false);
}

} // namespace qorv::plat
