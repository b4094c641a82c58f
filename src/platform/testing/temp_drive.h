// A drive letter mapped onto a fresh temporary host folder, for tests. The
// folder and everything in it go when the object goes.
#pragma once

#include <string>
#include <string_view>

namespace qorv::plat::testing {

// Where a temporary drive's files are kept: in a host folder, or in the
// process's own memory tree (see platform/host_fs.h), which no host call reaches.
enum class TempDriveStore { Host, Memory };

class TempDrive {
public:
  // Makes a folder under TempDriveBase() and maps `letter` onto it in the configuration in use.
  explicit TempDrive(char letter = 'T', bool readOnly = false);
  // The same in the store given.
  TempDrive(char letter, TempDriveStore store, bool readOnly = false);
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  char letter() const { return letter_; }
  // The host folder ("/tmp/qorv-XXXXXX").
  const std::string& hostRoot() const { return root_; }
  // Host path of a relative name written with '/' ("a/b.txt").
  std::string Host(const std::string& relative) const;
  // Windows path of the same name ("T:\a\b.txt"); "" gives the root "T:\".
  std::string Win(const std::string& relative) const;
  // Writes a host file (folders on the way are made); false on failure.
  bool WriteHostFile(const std::string& relative, std::string_view contents) const;
  // Reads a host file whole; empty when it cannot be read.
  std::string ReadHostFile(const std::string& relative) const;
  // The same into a string kept by the caller, whose room is used again;
  // false (and the string empty) when the file cannot be read.
  bool ReadHostFileInto(const std::string& relative, std::string& text) const;
  // Makes a host folder (and its parents).
  bool MakeHostFolder(const std::string& relative) const;

private:
  char letter_;
  std::string root_;
};

// The host folder under which temporary drives are made: "/tmp" unless a
// program (the fuzz programs, onto memory-backed storage) sets another.
const std::string& TempDriveBase();
void SetTempDriveBase(std::string folder);

// Removes a host folder tree, making read-only folders writable on the way.
void RemoveHostTree(const std::string& hostPath);

} // namespace qorv::plat::testing
