// The drive of a conversion target: its input file and the folders the
// conversion writes into, on a host folder that lives as long as the
// process. A drive made and removed for every input (a fresh folder, its
// subfolders, each listed and removed after) cost a good share of a small
// input's time; instead every input starts from the same empty folders, so
// nothing of an earlier input stays. The drive is mapped again for every
// input, as other targets of the test program map the same letters.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config.h"
#include "platform/files.h"
#include "platform/testing/temp_drive.h"

namespace qorv::fuzz {

// Writes a host file whole, straight from the bytes: a file stream takes a
// buffer of its own and a copy of them for every input. False on failure.
inline bool WriteHostFileBytes(const std::string& host, std::span<const std::uint8_t> contents) {
  const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 && done == contents.size();
}

class FuzzWorkDrive {
public:
  FuzzWorkDrive(char letter, std::initializer_list<const char*> folders) : drive_(letter) {
    for (const char* f : folders) {
      folders_.push_back(drive_.Host(f));
      missing_.push_back(drive_.Win(std::string(f) + "/~NONE~"));
    }
  }

  // Maps the drive, empties its folders and writes the input file `name`
  // (one folder deep at most); false when the host refuses.
  bool Prepare(const std::string& name, std::span<const std::uint8_t> contents) const {
    plat::testing::MapFolderDrive(drive_.letter(), drive_.hostRoot());
    // Folders that the end of the last input emptied are still empty: only
    // this drive's inputs write there.
    if (!emptied_)
      for (const std::string& f : folders_)
        if (!Empty(f)) return false;
    emptied_ = false;
    return WriteHostFileBytes(drive_.Host(name), contents);
  }

  std::string Win(const std::string& relative) const { return drive_.Win(relative); }

  // Empties the folders again and asks the program for a name in each that
  // is not there, so that it takes in the removals at once. What it keeps
  // about the files of an input is then freed within that input's run:
  // libFuzzer runs an input again, looking for a leak, when a run leaves
  // more allocations than it found.
  void Clear() const {
    bool emptied = true;
    for (const std::string& f : folders_) emptied = Empty(f) && emptied;
    for (const std::string& name : missing_) (void)plat::GetFileAttributesA(name);
    emptied_ = emptied;
  }

private:
  // Removes what a folder holds. Its entries are read straight into a
  // buffer on the stack: a listing through opendir takes and frees 32 KB
  // each time, which the sanitizer's allocator makes dear.
  static bool Empty(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return ::mkdir(folder.c_str(), 0777) == 0;
    alignas(8) char buffer[4096];
    bool emptied = true, removed = true;
    while (emptied && removed) {
      const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (n <= 0) break;
      removed = false;
      for (long at = 0; at < n && emptied;) {
        const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
        at += e->d_reclen;
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        if (::unlinkat(fd, e->d_name, 0) != 0) {
          plat::testing::RemoveHostTree(folder + "/" + e->d_name);
          struct stat st {};
          emptied = ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0;
        }
        removed = true;
      }
      // Entries removed while they are read may hide others: read again from the start.
      if (removed) ::lseek(fd, 0, SEEK_SET);
    }
    ::close(fd);
    return emptied;
  }

  plat::testing::TempDrive drive_;
  std::vector<std::string> folders_;
  std::vector<std::string> missing_; // a name in each folder that is never made
  mutable bool emptied_ = false;      // Clear left every folder empty, and no input ran since
};

// Clears a drive when the input's run ends, whichever way it returns.
class ClearedAtEnd {
public:
  explicit ClearedAtEnd(const FuzzWorkDrive& drive) : drive_(drive) {}
  ~ClearedAtEnd() { drive_.Clear(); }
  ClearedAtEnd(const ClearedAtEnd&) = delete;
  ClearedAtEnd& operator=(const ClearedAtEnd&) = delete;

private:
  const FuzzWorkDrive& drive_;
};

} // namespace qorv::fuzz
