// Opening a text-mode file by its Windows path.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/files.h"
#include "platform/host_fs.h"
#include "platform/paths.h"
#include "platform/text_file.h"

namespace qorv::plat {

// The checks all come before the open that creates or empties the file, so a refused path leaves
// the disk as it was. Their order decides which error the caller sees.
std::unique_ptr<TextFile> TextFile::Open(const std::string& windowsPath, bool append) {
  ResolvedPath rp;
  if (!ResolveWindowsPath(windowsPath, rp)) return nullptr;
  if (rp.form != PathForm::DrivePath) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  if (rp.exists) {
    struct stat st{};
    if (host::Stat(rp.hostPath.c_str(), &st) != 0) {
      FailWithErrno(errno);
      return nullptr;
    }
    // The owner's write bit is tested directly, so a read-only file is refused even to a process
    // whose privileges would let it write.
    if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    // Like the C runtime's fopen: everything shared, but an open that denies writing wins.
    std::uint64_t ticket = 0;
    if (!AcquireShare(FileShareKey(st.st_dev, st.st_ino), GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, ticket))
      return nullptr;
    // The share is only a probe: it is given back at once, and the stream opened below holds none.
    ReleaseShare(ticket);
  } else {
    if (!rp.parentExists) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return nullptr;
    }
    if (rp.trailingSeparator) {
      SetLastError(ERROR_INVALID_NAME);
      return nullptr;
    }
    struct stat folder{};
    if (host::Stat(rp.hostFolder.c_str(), &folder) == 0 && (folder.st_mode & S_IWUSR) == 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
  }
  // Tested last, so a missing parent folder on a read-only drive reports ERROR_PATH_NOT_FOUND and
  // not ERROR_WRITE_PROTECT.
  if (rp.mapping.readOnly) {
    SetLastError(ERROR_WRITE_PROTECT);
    return nullptr;
  }
  std::FILE* f = nullptr;
  if (host::IsMemoryPath(rp.hostPath)) {
    // As fopen's "a" or "w": made when missing, emptied unless appended to.
    const int fd = host::Open(rp.hostPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
    // Once OpenStream succeeds the descriptor is left to the stream; it is closed here only when
    // no stream was made.
    if (fd >= 0 && (f = host::OpenStream(fd, append ? "a" : "w")) == nullptr) host::Close(fd);
  } else {
    f = std::fopen(rp.hostPath.c_str(), append ? "abe" : "wbe");
  }
  if (f == nullptr) {
    FailWithErrno(errno, !rp.parentExists);
    return nullptr;
  }
  return std::unique_ptr<TextFile>(new TextFile(f));
}

} // namespace qorv::plat
