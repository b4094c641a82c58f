/*
 * Keeps the armed faults, drive limits and trace settings of the whole process and answers the
 * platform calls' questions from them. The arming functions put entries in one list;
 * CheckHandleCall and CheckPathCall turn a call into a path and drive, and Count decides which
 * entry fires. A handle call can match only if NoteOpenedHandle recorded the handle first. Wave
 * faults live in a map of their own, by kind of call. ResetFaults clears all of this except the
 * host trace, which ends only when TraceHostChanges gets a negative descriptor.
 */
#include "platform/testing/faults.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "platform/name_match.h"

namespace qorv::plat::testing {

namespace {

struct ArmedFault {
  Fault fault;
  int seen = 0;
};

struct OpenedAs {
  std::string path;
  char drive = 0;
};

struct DriveRoomLimit {
  std::string hostRoot;
  std::uint64_t bytes = 0;
};

struct FaultState {
  std::vector<ArmedFault> armed;
  bool linksThrough = false;
  // Thread starts left before they are refused; negative: none refused.
  std::atomic<int> threadStartsLeft{-1};
  // Paths by handle value; an entry stays until the handle is forgotten, noted again or
  // ResetFaults runs.
  std::map<HANDLE, OpenedAs> opened;
  std::map<char, DriveRoomLimit> rooms; // by upper-case letter
};

FaultState& State() {
  static FaultState state;
  return state;
}

char Upper(char c) { return static_cast<char>(UpperWindows1252(static_cast<unsigned char>(c))); }

bool IsDriveOnly(const std::string& where) { return where.size() == 2 && where[1] == ':'; }

// "c:" compares only the drive letter, so a call without a drive (0) never matches it. An empty
// path matches no pattern, not even "*", which keeps the unused second name of a call from firing
// a fault.
bool Matches(const std::string& where, const std::string& path, char drive) {
  if (IsDriveOnly(where)) return drive != 0 && Upper(where[0]) == Upper(drive);
  return !path.empty() && MatchesWildcards(where, path);
}

// Every armed fault of the kind that matches counts the call; the first whose
// count comes round fires and is spent.
FaultHit Count(FaultCall call, const OpenedAs& a, const OpenedAs& b) {
  FaultHit hit;
  std::vector<ArmedFault>& armed = State().armed;
  for (auto it = armed.begin(); it != armed.end();) {
    const Fault& f = it->fault;
    if (f.call != call || !(Matches(f.where, a.path, a.drive) || Matches(f.where, b.path, b.drive))) {
      ++it;
      continue;
    }
    // The count goes up even when an earlier entry has already fired for this call, so `seen` can
    // pass `nth`. The entry then stays armed and fires on the next matching call.
    if (++it->seen < f.nth || hit.fires) {
      ++it;
      continue;
    }
    if (f.kill) std::raise(SIGKILL);
    if (f.stop) {
      // Spent before the stop, so the entry is gone when the process continues. The loop then goes
      // on, and a later entry can still fail this same call.
      it = armed.erase(it);
      std::raise(SIGSTOP);
      continue;
    }
    hit = FaultHit{true, f.error, f.transfer};
    it = armed.erase(it);
  }
  return hit;
}

} // namespace

namespace {

struct HostTrace {
  int fd = -1;
  // The slash keeps a neighbour out: with "/tmp/a/" the path "/tmp/ab" is not under the root.
  std::string root; // with its slash
};
HostTrace& Trace() {
  static HostTrace trace;
  return trace;
}

void TraceLine(const char* what, std::uint64_t inode, const std::string& path) {
  HostTrace& t = Trace();
  // The root itself too (a sync of its entries), as well as what lies under it.
  if (t.fd < 0 || (path.compare(0, t.root.size(), t.root) != 0 && path + "/" != t.root)) return;
  const std::string line = std::string(what) + " " + std::to_string(inode) + " " + path + "\n";
  // Stops only after the whole line went out; without it the reader would not know that the
  // process waits to be continued.
  if (::write(t.fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return;
  std::raise(SIGSTOP);
}

} // namespace

void TraceHostChanges(int fd, const std::string& hostRoot) {
  Trace().fd = fd;
  // An empty root stays empty and is a prefix of every path, so everything is traced.
  Trace().root = hostRoot.empty() || hostRoot.back() == '/' ? hostRoot : hostRoot + "/";
}

bool TracingHostChanges() { return Trace().fd >= 0; }

void TraceHostChange(const char* what, const char* hostPath) {
  if (!TracingHostChanges() || hostPath == nullptr) return;
  struct stat st {};
  // lstat gives the inode of a symbolic link itself, not of its target. A path that does not exist
  // yet, as before a make, is reported with inode 0.
  TraceLine(what, ::lstat(hostPath, &st) == 0 ? st.st_ino : 0, hostPath);
}

void TraceHostChangeOf(const char* what, int fd) {
  if (!TracingHostChanges()) return;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  // readlink writes no terminating zero, so the path is built from the length it returns.
  const ssize_t n = ::readlink(link, path, sizeof path - 1);
  struct stat st {};
  if (n <= 0 || ::fstat(fd, &st) != 0) return;
  TraceLine(what, st.st_ino, std::string(path, static_cast<std::size_t>(n)));
}

void InjectFault(const Fault& fault) { State().armed.push_back(ArmedFault{fault, 0}); }

void FailNthCall(FaultCall call, const std::string& where, int nth, DWORD error) {
  InjectFault(Fault{call, where, nth, error, 0});
}

void FailNextCalls(FaultCall call, const std::string& where, int count, DWORD error) {
  // Each fault has nth 1, yet they fire one per call: with a count of 2, the first call spends the
  // first fault and only counts on the second, which fires on the next call.
  for (int i = 0; i < count; ++i) FailNthCall(call, where, 1, error);
}

void KillAtNthCall(FaultCall call, const std::string& where, int nth) {
  Fault f{call, where, nth, ERROR_GEN_FAILURE, 0};
  f.kill = true;
  InjectFault(f);
}

void StopAtNthCall(FaultCall call, const std::string& where, int nth) {
  Fault f{call, where, nth, ERROR_GEN_FAILURE, 0};
  f.stop = true;
  InjectFault(f);
}

void ShortenNthWrite(const std::string& where, int nth, DWORD kept) {
  InjectFault(Fault{FaultCall::WriteFile, where, nth, ERROR_SUCCESS, kept});
}

std::size_t PendingFaults() { return State().armed.size(); }

void LetLinksThroughFaults(bool let) { State().linksThrough = let; }

bool LinksLetThroughFaults() { return State().linksThrough; }

void RefuseThreadStartsAfter(int started) { State().threadStartsLeft = started; }

// A failed exchange reloads `n`, so the test starts over with the current value. Starting from 2,
// two calls take it to 1 and 0 and are let through; later ones find 0, leave it there and are
// refused. A negative value skips the loop.
bool ThreadStartRefused() {
  std::atomic<int>& left = State().threadStartsLeft;
  for (int n = left.load(); n >= 0;)
    if (n == 0 || left.compare_exchange_weak(n, n - 1)) return n == 0;
  return false;
}

std::map<WaveCall, std::pair<int, DWORD>>& WaveFaults() {
  static std::map<WaveCall, std::pair<int, DWORD>> faults;
  return faults;
}

void ResetFaults() {
  State().armed.clear();
  State().linksThrough = false;
  State().threadStartsLeft = -1;
  State().opened.clear();
  State().rooms.clear();
  WaveFaults().clear();
}

void LimitDriveRoom(char drive, const std::string& hostRoot, std::uint64_t bytes) {
  State().rooms[Upper(drive)] = DriveRoomLimit{hostRoot, bytes};
}

bool DriveRoomLimited(char drive) { return drive != 0 && State().rooms.count(Upper(drive)) != 0; }

// Leaves both outputs untouched when it returns false. With a limit of 1000, files of 300 bytes
// leave 700 and files of 1200 leave 0, as the unsigned difference would wrap.
bool DriveRoom(char drive, std::uint64_t* left, std::uint64_t* limit) {
  const auto it = drive != 0 ? State().rooms.find(Upper(drive)) : State().rooms.end();
  if (it == State().rooms.end()) return false;
  // What the files hold now: a file deleted or cut gives its room back.
  std::uint64_t used = 0;
  std::error_code error;
  // The error code keeps the walk from throwing; a root that does not exist counts as empty.
  for (auto e = std::filesystem::recursive_directory_iterator(it->second.hostRoot, error);
       !error && e != std::filesystem::recursive_directory_iterator(); e.increment(error)) {
    struct stat st {};
    // Counts file lengths, not disk blocks; folders and symbolic links take no room.
    if (::lstat(e->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) used += static_cast<std::uint64_t>(st.st_size);
  }
  if (left != nullptr) *left = used < it->second.bytes ? it->second.bytes - used : 0;
  if (limit != nullptr) *limit = it->second.bytes;
  return true;
}

bool RoomLeftForHandle(HANDLE handle, std::uint64_t* left) {
  if (State().rooms.empty()) return false;
  const auto it = State().opened.find(handle);
  return it != State().opened.end() && DriveRoom(it->second.drive, left, nullptr);
}

void FailWaveCalls(WaveCall call, int count, DWORD error) {
  // A new count replaces the old one for that kind; zero or less disarms it.
  if (count <= 0) WaveFaults().erase(call);
  else WaveFaults()[call] = {count, error};
}

DWORD CheckWaveCall(WaveCall call) {
  auto it = WaveFaults().find(call);
  if (it == WaveFaults().end()) return 0;
  // Copied first, because the erase below invalidates the iterator.
  const DWORD error = it->second.second;
  if (--it->second.first <= 0) WaveFaults().erase(it);
  return error;
}

void NoteOpenedHandle(HANDLE handle, const std::string& fullPath, char drive) {
  if (handle == INVALID_HANDLE_VALUE) return;
  // Overwrites an older entry, since a handle value can come back for a later open.
  State().opened[handle] = OpenedAs{fullPath, drive};
}

void ForgetOpenedHandle(HANDLE handle) { State().opened.erase(handle); }

FaultHit CheckHandleCall(FaultCall call, HANDLE handle) {
  if (State().armed.empty()) return {};
  const auto it = State().opened.find(handle);
  if (it == State().opened.end()) return {};
  return Count(call, it->second, OpenedAs{});
}

FaultHit CheckPathCall(FaultCall call, const std::string& fullPath, char drive,
                       const std::string& otherPath, char otherDrive) {
  if (State().armed.empty()) return {};
  // Both names go into one Count, so a move whose two names match a fault counts once.
  return Count(call, OpenedAs{fullPath, drive}, OpenedAs{otherPath, otherDrive});
}

} // namespace qorv::plat::testing
