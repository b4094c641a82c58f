// The power-cut table of a writer: its run traced call by call on the host
// (every write, cut, sync, time set, make, link, rename and removal under the
// drive, each stopped before it: platform/testing/faults.h), with the files
// as they stood before each call. A power cut at any of those points leaves
// what the file system made lasting: every file's bytes as at its last sync
// and every folder's names as at its last sync before the cut, and, of the
// rest, the calls up to some point in their order. Each such state is put on
// the drive with the very files the run had (the same inodes, birth times
// and last writes, so that every identity the run noted still holds; the
// undo files written last, as the run touches them after each write of the
// image), the next start is run in the program folder, and the drive is
// judged.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pending_files.h"
#include "platform/testing/faults.h"
#include "platform/testing/temp_drive.h"

namespace qorv::testing {

struct PowerCutTable {
  std::string writer; // what the messages call it
  std::function<void()> run; // the run, in a child whose journal the table opens
  std::string journalFolder, tempFolder; // Windows paths of the program folder and the Temp folder
  // The drive after the next start, every file by its path under the root
  // with its bytes: "" when it stands as it should, else what is wrong.
  // `before` and `after` are the drive before the run and once it ended.
  std::function<std::string(const std::map<std::string, std::string>& now,
                            const std::map<std::string, std::string>& before,
                            const std::map<std::string, std::string>& after)>
      judge = nullptr;
  // A run of many like calls (an image written chunk after chunk) keeps, of
  // the calls that did not last, those up to a sync, up to the cut, or up to
  // every stride-th call, so that the table stays cheap.
  int stride = 1;
  int steps = 0, states = 0, wrong = 0; // out: the calls traced, the states tried, those judged wrong
  std::vector<std::string> calls;        // out: each call traced, "<what> <host path>"
};

// The default judgement: every file as before the run or every file as after it.
inline std::string OldOrNewDrive(const std::map<std::string, std::string>& now,
                                 const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
  if (now == before || now == after) return "";
  std::string names;
  for (const auto& [name, bytes] : now) {
    const auto o = before.find(name), n = after.find(name);
    names += " " + name + (o != before.end() && o->second == bytes ? "(old)" : n != after.end() && n->second == bytes ? "(new)" : "");
  }
  return "neither old nor new:" + names;
}

namespace power_cut {

namespace fs = std::filesystem;

// File bytes in blocks, each block kept once.
class Blocks {
public:
  static constexpr std::size_t kBlock = 4096;
  struct Version {
    std::size_t size = 0;
    std::vector<std::uint32_t> blocks;
    timespec write{};
    bool operator==(const Version& o) const {
      return size == o.size && blocks == o.blocks && write.tv_sec == o.write.tv_sec && write.tv_nsec == o.write.tv_nsec;
    }
  };
  Version Keep(const std::string& bytes, const timespec& write) {
    Version v;
    v.size = bytes.size();
    v.write = write;
    for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
      const auto [it, made] = ids_.try_emplace(bytes.substr(at, kBlock), static_cast<std::uint32_t>(kept_.size()));
      if (made) kept_.push_back(&it->first);
      v.blocks.push_back(it->second);
    }
    return v;
  }
  // Writes the version's bytes to the file, block by block: a whole copy of
  // an image for every state tried was most of the table's time.
  bool Write(int fd, const Version& v) const {
    std::vector<iovec> pieces;
    for (const std::uint32_t id : v.blocks) pieces.push_back({const_cast<char*>(kept_[id]->data()), kept_[id]->size()});
    for (std::size_t from = 0; from < pieces.size();) {
      const int count = static_cast<int>(std::min<std::size_t>(pieces.size() - from, IOV_MAX));
      ssize_t n = writev(fd, pieces.data() + from, count);
      if (n < 0) return false;
      // A short write goes on where it stopped.
      while (n > 0 && from < pieces.size()) {
        iovec& p = pieces[from];
        const std::size_t used = std::min(static_cast<std::size_t>(n), p.iov_len);
        p.iov_base = static_cast<char*>(p.iov_base) + used, p.iov_len -= used, n -= static_cast<ssize_t>(used);
        if (p.iov_len == 0) ++from;
      }
    }
    return true;
  }

private:
  std::unordered_map<std::string, std::uint32_t> ids_;
  std::vector<const std::string*> kept_;
};

// One call of the run as the trace named it: what, on which inode, by which path.
struct Call {
  std::string what;
  std::uint64_t inode = 0;
  std::string path;
};

// The regular files under a root by their paths there (the keep folder aside), with their status.
inline std::map<std::string, struct stat> ListFiles(const std::string& root) {
  std::map<std::string, struct stat> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    struct stat st {};
    if (lstat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) files[fs::relative(e.path(), root).string()] = st;
  }
  return files;
}

inline std::string ReadAll(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  // Room for the whole file at once, not grown piece by piece.
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char piece[65536];
  for (ssize_t n; (n = read(fd, piece, sizeof piece)) > 0;) bytes.append(piece, static_cast<std::size_t>(n));
  close(fd);
  return bytes;
}

inline bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The run as traced: the files at every stop, every inode's versions, and the syncs.
struct Trace {
  std::string root, keep;
  std::vector<Call> calls;                              // calls[k] is made between stop k and stop k + 1
  std::vector<std::map<std::string, std::uint64_t>> at; // the files at each stop: path -> inode
  std::map<std::uint64_t, std::vector<std::pair<int, Blocks::Version>>> versions; // by the stop they appear at
  std::map<std::uint64_t, std::vector<int>> fileSyncs;  // the calls that synced a file's bytes
  std::map<std::string, std::vector<int>> folderSyncs;  // the calls that synced a folder's names (by its path under the root)
  Blocks blocks;
  std::map<std::uint64_t, struct stat> last; // the status each inode was last read with
  std::set<std::string> folders;             // every folder that held a file at some stop

  void Stop() {
    const int k = static_cast<int>(at.size());
    std::map<std::string, std::uint64_t> files;
    const std::uint64_t touched = k > 0 ? calls[static_cast<std::size_t>(k - 1)].inode : 0;
    for (const auto& [name, st] : ListFiles(root)) {
      files[name] = st.st_ino;
      const std::size_t slash = name.rfind('/');
      folders.insert(slash == std::string::npos ? std::string() : name.substr(0, slash));
      const auto seen = last.find(st.st_ino);
      const bool changed = seen == last.end() || st.st_ino == touched || seen->second.st_size != st.st_size ||
                           !Same(seen->second.st_mtim, st.st_mtim) || !Same(seen->second.st_ctim, st.st_ctim);
      if (seen == last.end()) {
        const std::string kept = keep + "/" + std::to_string(st.st_ino);
        if (link((root + "/" + name).c_str(), kept.c_str()) != 0) ADD_FAILURE() << "keeping " << name;
      }
      if (!changed) continue;
      struct stat now {};
      (void)lstat((root + "/" + name).c_str(), &now); // the keep link changed its times
      last[st.st_ino] = now;
      const Blocks::Version v = blocks.Keep(ReadAll(root + "/" + name), st.st_mtim);
      auto& list = versions[st.st_ino];
      if (list.empty() || !(list.back().second == v)) list.emplace_back(k, v);
    }
    at.push_back(std::move(files));
  }

  // The version of an inode as at stop `v`, or null where it held nothing then.
  const Blocks::Version* VersionAt(std::uint64_t inode, int v) const {
    const auto it = versions.find(inode);
    if (it == versions.end()) return nullptr;
    const Blocks::Version* found = nullptr;
    for (const auto& [stop, version] : it->second)
      if (stop <= v) found = &version;
    return found;
  }
};

inline std::string FolderOf(const std::string& rel) {
  const std::size_t slash = rel.rfind('/');
  return slash == std::string::npos ? std::string() : rel.substr(0, slash);
}

// The last sync among `syncs` made before the cut at stop `cut`, or -1.
inline int LastBefore(const std::vector<int>& syncs, int cut) {
  int last = -1;
  for (const int k : syncs)
    if (k < cut) last = std::max(last, k);
  return last;
}

// What a power cut at stop `cut` leaves, with the calls before stop `kept` all lasting: path -> (inode, version stop).
inline std::map<std::string, std::pair<std::uint64_t, int>> StateAt(const Trace& t, int cut, int kept) {
  std::map<std::string, std::pair<std::uint64_t, int>> state;
  for (const std::string& folder : t.folders) {
    const auto syncs = t.folderSyncs.find(folder);
    const int names = std::max(kept, syncs == t.folderSyncs.end() ? -1 : LastBefore(syncs->second, cut));
    for (const auto& [name, inode] : t.at[static_cast<std::size_t>(names)]) {
      if (FolderOf(name) != folder) continue;
      const auto fileSyncs = t.fileSyncs.find(inode);
      const int bytes = std::max(kept, fileSyncs == t.fileSyncs.end() ? -1 : LastBefore(fileSyncs->second, cut));
      const Blocks::Version* v = t.VersionAt(inode, bytes);
      int stop = -1;
      if (v != nullptr)
        for (const auto& [s, version] : t.versions.at(inode))
          if (&version == v) stop = s;
      state[name] = {inode, stop};
    }
  }
  return state;
}

inline bool IsUndoFile(const std::string& name) {
  return name.size() > 5 && name.compare(name.size() - 5, 5, ".undo") == 0;
}

// The state on the drive, by the very inodes of the run.
inline void PutState(const Trace& t, const std::map<std::string, std::pair<std::uint64_t, int>>& state) {
  for (const auto& [name, st] : ListFiles(t.root)) ASSERT_EQ(unlink((t.root + "/" + name).c_str()), 0) << name;
  std::set<std::uint64_t> written;
  for (const bool undo : {false, true})
    for (const auto& [name, chosen] : state) {
      if (IsUndoFile(name) != undo) continue;
      const auto [inode, stop] = chosen;
      const std::string kept = t.keep + "/" + std::to_string(inode);
      if (written.insert(inode).second) {
        const Blocks::Version* v = stop < 0 ? nullptr : t.VersionAt(inode, stop);
        const int fd = open(kept.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(fd, 0) << name;
        if (v != nullptr) ASSERT_TRUE(t.blocks.Write(fd, *v)) << name;
        if (v != nullptr) {
          const timespec times[2] = {v->write, v->write};
          ASSERT_EQ(futimens(fd, times), 0);
        }
        close(fd);
      }
      ASSERT_EQ(link(kept.c_str(), (t.root + "/" + name).c_str()), 0) << name;
    }
}

inline std::map<std::string, std::string> DriveBytes(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& [name, st] : ListFiles(root)) files[name] = ReadAll(root + "/" + name);
  return files;
}

} // namespace power_cut

// Traces the run, then tries every state a power cut may leave.
inline void RunPowerCutTable(const plat::testing::TempDrive& drive, PowerCutTable& t) {
  namespace pc = power_cut;
  pc::Trace trace;
  trace.root = drive.hostRoot();
  trace.keep = drive.hostRoot() + ".keep";
  ASSERT_EQ(mkdir(trace.keep.c_str(), 0700), 0);
  int lines[2];
  ASSERT_EQ(pipe(lines), 0);
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(lines[0]);
    plat::testing::ResetFaults();
    plat::testing::TraceHostChanges(lines[1], trace.root);
    (void)plat::OpenPendingFileJournal(t.journalFolder, t.tempFolder);
    t.run();
    plat::ClosePendingFileJournal();
    plat::testing::TraceHostChanges(-1, "");
    _exit(0);
  }
  close(lines[1]);
  std::FILE* in = fdopen(lines[0], "r");
  for (;;) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    trace.Stop();
    if (!WIFSTOPPED(status)) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << t.writer << ": the traced run";
      break;
    }
    char line[8192];
    ASSERT_NE(std::fgets(line, sizeof line, in), nullptr);
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    pc::Call call;
    const std::size_t a = text.find(' '), b = text.find(' ', a + 1);
    call.what = text.substr(0, a);
    call.inode = std::stoull(text.substr(a + 1, b - a - 1));
    call.path = text.substr(b + 1);
    const int k = static_cast<int>(trace.calls.size());
    if (call.what == "sync") {
      struct stat st {};
      if (stat(call.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        trace.folderSyncs[call.path == trace.root ? std::string() : std::filesystem::relative(call.path, trace.root).string()]
            .push_back(k);
      else
        trace.fileSyncs[call.inode].push_back(k);
    }
    trace.calls.push_back(call);
    ASSERT_EQ(kill(child, SIGCONT), 0);
  }
  std::fclose(in);
  t.steps = static_cast<int>(trace.calls.size());
  for (const pc::Call& c : trace.calls) t.calls.push_back(c.what + " " + c.path);
  const int last = static_cast<int>(trace.at.size()) - 1;
  const auto before = pc::DriveBytes(trace.root);
  std::map<std::string, std::string> beforeRun, afterRun;
  {
    pc::PutState(trace, pc::StateAt(trace, 0, 0));
    beforeRun = pc::DriveBytes(trace.root);
    pc::PutState(trace, pc::StateAt(trace, last, last));
    afterRun = pc::DriveBytes(trace.root);
  }
  (void)before;
  std::set<std::map<std::string, std::pair<std::uint64_t, int>>> tried;
  for (int cut = 0; cut <= last; ++cut)
    for (int kept = 0; kept <= cut; ++kept) {
      const bool afterSync = kept > 0 && trace.calls[static_cast<std::size_t>(kept - 1)].what == "sync";
      if (kept != 0 && kept != cut && !afterSync && kept % std::max(t.stride, 1) != 0) continue;
      const auto state = pc::StateAt(trace, cut, kept);
      if (!tried.insert(state).second) continue;
      pc::PutState(trace, state);
      const plat::PendingFilesCleanup found = plat::OpenPendingFileJournal(t.journalFolder, t.tempFolder);
      plat::ClosePendingFileJournal();
      ++t.states;
      std::string wrong = t.judge ? t.judge(pc::DriveBytes(trace.root), beforeRun, afterRun)
                                  : OldOrNewDrive(pc::DriveBytes(trace.root), beforeRun, afterRun);
      if (!wrong.empty()) {
        for (const plat::PendingFilesCleanup::Left& l : found.left)
          wrong += " (the start left " + l.host + " for reason " + std::to_string(static_cast<int>(l.reason)) + ")";
        for (const plat::PendingFilesCleanup::UndoLeft& u : found.undoLeft)
          wrong += " (the start left " + u.undoHost + " as " + std::to_string(static_cast<int>(u.outcome)) + ")";
      }
      if (!wrong.empty()) {
        ++t.wrong;
        if (t.wrong <= 5) {
          ADD_FAILURE() << t.writer << ", power cut before call " << cut << " ("
                        << (cut < last ? trace.calls[static_cast<std::size_t>(cut)].what + " " +
                                             trace.calls[static_cast<std::size_t>(cut)].path
                                       : std::string("the end"))
                        << "), the calls before " << kept << " all lasting: " << wrong;
        }
      }
    }
  if (t.wrong > 0 && std::getenv("QORV_POWER_CUT_CALLS") != nullptr)
    for (std::size_t k = 0; k < trace.calls.size(); ++k)
      std::printf("  call %zu: %s %llu %s\n", k, trace.calls[k].what.c_str(),
                  static_cast<unsigned long long>(trace.calls[k].inode), trace.calls[k].path.c_str());
  // The drive as before the run.
  pc::PutState(trace, pc::StateAt(trace, 0, 0));
  plat::testing::RemoveHostTree(trace.keep);
  std::printf("[ power cuts ] %s: %d calls, %d states\n", t.writer.c_str(), t.steps, t.states);
}

} // namespace qorv::testing
