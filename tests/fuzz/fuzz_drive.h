// The drive of a conversion target: its input file and the folders the
// conversion writes into, kept in the process's memory tree, which no host
// call reaches (each file the conversion opens, writes, renames or removes
// was a handful of system calls, a good share of an input's time). Every
// input starts from the same empty folders, so nothing of an earlier input
// stays. The drive is mapped again for every input, as other targets of the
// test program map the same letters.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config.h"
#include "platform/host_fs.h"
#include "platform/testing/temp_drive.h"

namespace qorv::fuzz {

// Writes a file of the drive whole, straight from the bytes: a file stream
// takes a buffer of its own and a copy of them for every input. False on failure.
inline bool WriteHostFileBytes(const std::string& host, std::span<const std::uint8_t> contents) {
  const int fd = plat::host::Open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = plat::host::Write(fd, contents.data() + done, contents.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return plat::host::Close(fd) == 0 && done == contents.size();
}

class FuzzWorkDrive {
public:
  FuzzWorkDrive(char letter, std::initializer_list<const char*> folders)
      : drive_(letter, plat::testing::TempDriveStore::Memory) {
    for (const char* f : folders) folders_.push_back(drive_.Host(f));
  }

  // Maps the drive, empties its folders and writes the input file `name`
  // (one folder deep at most); false when that fails.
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
  // The host path of the same name, for the platform's host calls.
  std::string Host(const std::string& relative) const { return drive_.Host(relative); }

  // Empties the folders again, so that what the program keeps about the
  // files of an input is freed within that input's run: libFuzzer runs an
  // input again, looking for a leak, when a run leaves more allocations
  // than it found.
  void Clear() const {
    bool emptied = true;
    for (const std::string& f : folders_) emptied = Empty(f) && emptied;
    emptied_ = emptied;
  }

private:
  // Removes what a folder holds (makes the folder when it is not there).
  static bool Empty(const std::string& folder) {
    std::vector<std::string> names;
    {
      plat::host::FolderReader dir;
      if (!dir.Open(folder.c_str())) return plat::host::Mkdir(folder.c_str(), 0777) == 0;
      while (const char* entry = dir.Next()) {
        const std::string_view name = entry;
        if (name != "." && name != "..") names.emplace_back(name);
      }
    }
    bool emptied = true;
    for (const std::string& name : names) {
      const std::string path = folder + "/" + name;
      if (plat::host::Unlink(path.c_str()) == 0) continue;
      plat::testing::RemoveHostTree(path);
      struct stat st {};
      emptied = emptied && plat::host::Lstat(path.c_str(), &st) != 0;
    }
    return emptied;
  }

  plat::testing::TempDrive drive_;
  std::vector<std::string> folders_;
  mutable bool emptied_ = false; // Clear left every folder empty, and no input ran since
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
