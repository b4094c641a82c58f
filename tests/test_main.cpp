// The main of the test program. All cases share one process, so each one
// starts from the process state of a fresh start and leaves none behind:
// before its fixture is made and after it is gone.
//
// The program holds the cases of every folder of tests/; `--folder=<folder>`
// (samplers/sf2) runs those of one folder, which is what a ctest entry does.
// A suite belongs to the folder of its source file, so a suite whose cases lie
// in two folders is refused (`--check-folders` checks only that, at build
// time), and a folder that selects no case fails rather than passing empty.
#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/process_state.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/testing/temp_drive.h"
#include "support/shard_groups.h"

namespace {

// Between cases no case's object lives, so a keyboard or console that a case
// installed and left behind is dropped too.
void ResetBetweenCases() {
  qorv::ResetProcessStateForTest();
  qorv::plat::SetKeySource(nullptr);
  qorv::plat::SetConsoleDevice(nullptr);
}

// What a case can leave behind that the reset cannot put back, for the cases
// after it in the same process: files in the working folder and in the build
// folder (where the program is often run from, and where a ctest entry's
// case would write unseen), the working folder itself, the environment, open
// files, the file mode mask, the blocked signals and the signals' handlers. A ctest entry runs the cases of
// one folder in a process of its own; this check holds each case to what a
// run of every case in one process needs.
struct Leftovers {
  std::string folder;
  std::set<std::string> files;
  std::set<std::string> buildFiles;
  std::set<std::string> environment;
  std::set<std::string> openFiles; // "<number> <what it names>"
  mode_t mask = 0;
  std::string blocked;
  std::vector<std::string> handlers;
};

const int kWatchedSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGCHLD,
                               SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU, SIGUSR1, SIGUSR2, SIGWINCH};

// The files the program was started with, by number alone: the runner's
// own (ctest hands down its log, which another run in the same build folder
// may rename) are not the cases' to keep naming the same.
std::set<std::string>& InheritedFiles() {
  static std::set<std::string> numbers;
  return numbers;
}

std::set<std::string> FolderEntries(const char* path, bool withTargets) {
  std::set<std::string> names;
  DIR* dir = opendir(path);
  if (dir == nullptr) return names;
  const std::string own = std::to_string(dirfd(dir));
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || (withTargets && name == own)) continue;
    if (!withTargets || InheritedFiles().count(name) != 0) {
      names.insert(name);
      continue;
    }
    char target[512];
    const ssize_t n = readlink((std::string(path) + "/" + name).c_str(), target, sizeof target - 1);
    names.insert(name + " " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0));
  }
  closedir(dir);
  return names;
}

Leftovers TakeLeftovers() {
  Leftovers l;
  char folder[4096];
  if (getcwd(folder, sizeof folder) != nullptr) l.folder = folder;
  l.files = FolderEntries(".", false);
  l.buildFiles = FolderEntries(QORV_BINARY_DIR, false);
  for (char** e = environ; *e != nullptr; ++e) l.environment.insert(*e);
  l.openFiles = FolderEntries("/proc/self/fd", true);
  l.mask = umask(0);
  umask(l.mask);
  sigset_t blocked;
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  for (int sig = 1; sig < 32; ++sig) l.blocked += sigismember(&blocked, sig) == 1 ? '1' : '0';
  for (const int sig : kWatchedSignals) {
    struct sigaction action {};
    sigaction(sig, nullptr, &action);
    // The handler alone: putting one back through the C library adds flags
    // of its own (std::system does so for two signals).
    l.handlers.push_back(std::to_string(reinterpret_cast<std::uintptr_t>(action.sa_handler)));
  }
  return l;
}

void AddChanges(std::string& text, const char* what, const std::set<std::string>& before,
                const std::set<std::string>& after) {
  for (const std::string& s : after)
    if (before.count(s) == 0) text += std::string("\n  ") + what + " added: " + s;
  for (const std::string& s : before)
    if (after.count(s) == 0) text += std::string("\n  ") + what + " gone: " + s;
}

std::string Changes(const Leftovers& before, const Leftovers& after) {
  std::string text;
  if (after.folder != before.folder) text += "\n  working folder: " + before.folder + " -> " + after.folder;
  AddChanges(text, "file in the working folder", before.files, after.files);
  AddChanges(text, "file in the build folder", before.buildFiles, after.buildFiles);
  AddChanges(text, "environment variable", before.environment, after.environment);
  AddChanges(text, "open file", before.openFiles, after.openFiles);
  if (after.mask != before.mask) text += "\n  file mode mask changed";
  if (after.blocked != before.blocked) text += "\n  blocked signals changed";
  for (std::size_t i = 0; i < std::size(kWatchedSignals); ++i)
    if (after.handlers[i] != before.handlers[i])
      text += std::string("\n  handler of signal ") + std::to_string(kWatchedSignals[i]) + " changed";
  return text;
}

class ProcessStateReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    ResetBetweenCases();
    before_ = TakeLeftovers();
  }
  // Called before the result printer's (end events go to the listeners in
  // reverse order), so that a failure added here is the case's own.
  void OnTestEnd(const ::testing::TestInfo&) override {
    ResetBetweenCases();
    const std::string changes = Changes(before_, TakeLeftovers());
    if (!changes.empty()) ADD_FAILURE() << "the case left behind what the cases after it would meet:" << changes;
  }
  Leftovers before_;
};

// The cases' temporary drives go on memory-backed storage where the machine
// has one with room to spare, as the fuzz programs keep theirs: the cases
// make, sync and remove thousands of files, and there a sync waits for no
// disk. Elsewhere they stay under /tmp.
void UseMemoryBackedTempDrives() {
  constexpr unsigned long long kRoomNeeded = 4ULL << 30;
  struct statvfs st {};
  if (::access("/dev/shm", W_OK | X_OK) == 0 && ::statvfs("/dev/shm", &st) == 0 &&
      static_cast<unsigned long long>(st.f_bavail) * st.f_frsize >= kRoomNeeded)
    qorv::plat::testing::SetTempDriveBase("/dev/shm");
}

// The folder of tests/ that holds the file, "" for a file outside tests/.
std::string TestFolderOf(const std::string& file) {
  const std::string root = std::string(QORV_SOURCE_DIR) + "/tests/";
  if (file.compare(0, root.size(), root) != 0) return "";
  const std::size_t slash = file.rfind('/');
  return slash < root.size() ? "" : file.substr(root.size(), slash - root.size());
}

// gtest's filter syntax: positive patterns, then after '-' negative ones,
// separated by ':'; '*' and '?' are wildcards.
bool MatchesPattern(const char* pattern, const char* end, const char* name) {
  if (pattern == end) return *name == '\0';
  if (*pattern == '*') return MatchesPattern(pattern + 1, end, name) || (*name != '\0' && MatchesPattern(pattern, end, name + 1));
  if (*name == '\0') return false;
  return (*pattern == '?' || *pattern == *name) && MatchesPattern(pattern + 1, end, name + 1);
}
bool MatchesAny(const std::string& patterns, const std::string& name) {
  std::size_t start = 0;
  while (start <= patterns.size()) {
    std::size_t stop = patterns.find(':', start);
    if (stop == std::string::npos) stop = patterns.size();
    if (MatchesPattern(patterns.c_str() + start, patterns.c_str() + stop, name.c_str())) return true;
    start = stop + 1;
  }
  return false;
}
bool MatchesFilter(const std::string& filter, const std::string& name) {
  const std::size_t dash = filter.find('-');
  const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
  const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
  return MatchesAny(positive.empty() ? "*" : positive, name) && (negative.empty() || !MatchesAny(negative, name));
}

// The folder of every suite; false, with the suites named, when a suite has
// cases in two folders or cases written outside a source file of tests/ (a
// header's cases would belong to no entry).
bool SuiteFolders(std::map<std::string, std::string>& folders) {
  bool ok = true;
  const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < all.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *all.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const std::string file = suite.GetTestInfo(j)->file();
      const std::string folder = TestFolderOf(file);
      if (folder.empty() || file.size() < 4 || file.compare(file.size() - 4, 4, ".cpp") != 0) {
        std::fprintf(stderr, "test suite %s has cases in %s, outside the source files of a folder of tests/\n",
                     suite.name(), file.c_str());
        ok = false;
        break;
      }
      const auto [it, fresh] = folders.emplace(suite.name(), folder);
      if (!fresh && it->second != folder) {
        std::fprintf(stderr, "test suite %s has cases in tests/%s and tests/%s: rename one of them\n", suite.name(),
                     it->second.c_str(), folder.c_str());
        ok = false;
        break;
      }
    }
  }
  return ok;
}

// Limits the run to the cases of the folder (and of a filter given with it).
bool SelectFolder(const std::string& folder, const std::map<std::string, std::string>& folders) {
  const std::string given = GTEST_FLAG_GET(filter);
  const bool filtered = given != "*" && !given.empty();
  std::string filter;
  const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < all.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *all.GetTestSuite(i);
    if (folders.at(suite.name()) != folder) continue;
    if (!filtered) {
      filter += std::string(filter.empty() ? "" : ":") + suite.name() + ".*";
      continue;
    }
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
      if (MatchesFilter(given, name)) filter += (filter.empty() ? "" : ":") + name;
    }
  }
  if (filter.empty()) {
    std::fprintf(stderr, "no test case in tests/%s%s\n", folder.c_str(), filtered ? " matches the filter" : "");
    return false;
  }
  GTEST_FLAG_SET(filter, filter);
  return true;
}

// gtest's sharding (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX) done here by
// group instead of by case: the groups of the selected cases, in the order
// of their first cases, go round the shards, so that cases sharing work
// within a process (support/shard_groups.h) run in the same one. gtest then
// runs the shard's cases without sharding again.
void SelectShard() {
  const char* total = std::getenv("GTEST_TOTAL_SHARDS");
  const char* index = std::getenv("GTEST_SHARD_INDEX");
  if (total == nullptr || index == nullptr) return;
  const int shards = std::atoi(total), shard = std::atoi(index);
  if (shards < 1 || shard < 0 || shard >= shards) return; // gtest refuses these itself
  const std::string given = GTEST_FLAG_GET(filter);
  std::map<std::string, int> shardOf;
  std::string filter;
  const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < all.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *all.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const std::string name = suite.GetTestInfo(j)->name();
      const std::string full = std::string(suite.name()) + "." + name;
      const bool disabled = full.starts_with("DISABLED_") || full.find("/DISABLED_") != std::string::npos ||
                            full.find(".DISABLED_") != std::string::npos;
      if ((disabled && !GTEST_FLAG_GET(also_run_disabled_tests)) || !MatchesFilter(given, full)) continue;
      const auto [it, fresh] = shardOf.emplace(qorv::testing::ShardGroupOf(suite.name(), name), 0);
      if (fresh) it->second = static_cast<int>(shardOf.size() - 1) % shards;
      if (it->second == shard) filter += (filter.empty() ? "" : ":") + full;
    }
  }
  // A shard of no case runs none, as gtest's own does.
  GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
  unsetenv("GTEST_TOTAL_SHARDS");
  unsetenv("GTEST_SHARD_INDEX");
}

} // namespace

int main(int argc, char** argv) {
  std::string folder;
  bool folderGiven = false;
  bool checkOnly = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--folder=", 9) == 0) {
      folder = argv[i] + 9;
      folderGiven = true;
    } else if (std::strcmp(argv[i], "--check-folders") == 0) {
      checkOnly = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  for (const std::string& entry : FolderEntries("/proc/self/fd", true))
    InheritedFiles().insert(entry.substr(0, entry.find(' ')));
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  ::testing::InitGoogleTest(&count, args.data());
  std::map<std::string, std::string> folders;
  if (!SuiteFolders(folders)) return 1;
  if (checkOnly) return 0;
  if (folderGiven && !SelectFolder(folder, folders)) return 1;
  SelectShard();
  UseMemoryBackedTempDrives();
  // The listener list owns what it is given.
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
  return RUN_ALL_TESTS();
}
