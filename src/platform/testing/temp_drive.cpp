/*
 * Gives a test its own drive: the constructor picks a root folder, on the host or in memory, and
 * maps the letter onto it, and the destructor removes the tree. The file helpers turn a relative
 * name into a path under root_ and use the same host:: calls for both stores. Writing makes the
 * missing folders first, and reading goes through one routine that fills the caller's string. The
 * base folder is shared by the whole process and is read only while a host drive is constructed,
 * so changing it leaves existing drives where they are.
 */
#include "platform/testing/temp_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/config.h"
#include "platform/host_fs.h"

namespace qorv::plat::testing {

namespace {
std::string& Base() {
  static std::string base = "/tmp";
  return base;
}
} // namespace

const std::string& TempDriveBase() { return Base(); }
void SetTempDriveBase(std::string folder) { Base() = std::move(folder); }

TempDrive::TempDrive(char letter, bool readOnly) : TempDrive(letter, TempDriveStore::Host, readOnly) {}

TempDrive::TempDrive(char letter, TempDriveStore store, bool readOnly) : letter_(letter) {
  if (store == TempDriveStore::Host) {
    std::string tmpl = Base() + "/qorv-XXXXXX";
    // mkdtemp replaces the X's in place, so tmpl must be a writable string and afterwards holds
    // the real folder name.
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    root_ = tmpl;
  } else {
    root_ = MakeMemoryFolder();
  }
  MapFolderDrive(letter, root_, readOnly);
}

TempDrive::~TempDrive() { RemoveHostTree(root_); }

std::string TempDrive::Host(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + relative;
}

std::string TempDrive::Win(const std::string& relative) const {
  std::string out = std::string(1, letter_) + ":\\";
  for (char c : relative) out += c == '/' ? '\\' : c;
  return out;
}

bool TempDrive::MakeHostFolder(const std::string& relative) const {
  std::string path = root_;
  std::stringstream parts(relative);
  std::string part;
  while (std::getline(parts, part, '/')) {
    // "a//b" splits into "a", "" and "b"; the empty part is skipped, so root/a and then root/a/b
    // are made.
    if (part.empty()) continue;
    path += "/" + part;
    struct stat st{};
    // Only a name that is not there yet is made, so asking again for the same folder succeeds.
    if (host::Stat(path.c_str(), &st) != 0 && host::Mkdir(path.c_str(), 0777) != 0) return false;
  }
  return true;
}

bool TempDrive::WriteHostFile(const std::string& relative, std::string_view contents) const {
  const std::size_t slash = relative.rfind('/');
  if (slash != std::string::npos && !MakeHostFolder(relative.substr(0, slash))) return false;
  // Written with the system's calls: a file stream takes a buffer of its own
  // for every file, and the fuzz programs write files for every input.
  const int fd = host::Open(Host(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = true;
  // A write may take fewer bytes than offered, so the loop goes on from `done`. An interrupted
  // call is repeated, and a result of 0 counts as failure so that the loop cannot spin. Empty
  // contents skip the loop and leave an empty file.
  for (std::size_t done = 0; ok && done < contents.size();) {
    const ssize_t n = host::Write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // Close stands first in the condition so that the descriptor is released after a failed write
  // too.
  return host::Close(fd) == 0 && ok;
}

std::string TempDrive::ReadHostFile(const std::string& relative) const {
  std::string text;
  if (!ReadHostFileInto(relative, text)) text.clear();
  return text;
}

bool TempDrive::ReadHostFileInto(const std::string& relative, std::string& text) const {
  // Read in one piece at the file's size: streamed into a growing string,
  // an image of megabytes was copied many times over.
  text.clear();
  const int fd = host::Open(Host(relative).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = host::Fstat(fd, &st) == 0;
  if (ok && st.st_size > 0) {
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = host::Read(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A file that shrank after Fstat ends early with n == 0, which is still success: with size
      // 10 and 6 bytes read, the text is cut to 6.
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    text.resize(done);
  }
  host::Close(fd);
  return ok;
}

void RemoveHostTree(const std::string& hostPath) {
  struct stat st{};
  // Lstat does not follow a symbolic link, so a link inside the tree is unlinked itself and its
  // target stays untouched.
  if (host::Lstat(hostPath.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    host::Unlink(hostPath.c_str());
    return;
  }
  // Entries can be listed and removed only with the owner's read, write and search rights on their
  // folder.
  host::Chmod(hostPath.c_str(), 0700);
  std::vector<std::string> names;
  host::FolderReader dir;
  if (dir.Open(hostPath.c_str())) {
    while (const char* entry = dir.Next()) {
      const std::string n = entry;
      // Following "." or ".." would recurse into the folder itself or out of the tree. Names are
      // gathered first so that nothing is removed while the folder is being read.
      if (n != "." && n != "..") names.push_back(n);
    }
  }
  for (const std::string& n : names) RemoveHostTree(hostPath + "/" + n);
  host::Rmdir(hostPath.c_str());
}

} // namespace qorv::plat::testing
