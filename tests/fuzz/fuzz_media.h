// The medium of a disk target: one image file on a drive in the process's
// memory tree (see platform/host_fs.h), which lives as long as the process.
// The image is written whole once; an input rewrites only the span it covers
// (the same span every time, so nothing of an earlier input stays), and the
// drive is mapped again for every input, as other targets of the test
// program map and reset drives.
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/host_fs.h"
#include "platform/testing/temp_drive.h"

namespace qorv::fuzz {

// A host path as the program names it through drive Z:, which the default
// configuration maps onto the host's root.
inline std::string WholeHostPath(const std::string& host) {
  std::string out = "Z:";
  for (char c : host) out += c == '/' ? '\\' : c;
  return out;
}

class FuzzImageDrive {
public:
  // `length`, when larger than the image, extends the file sparsely (a disk
  // type that wants its whole size).
  FuzzImageDrive(char letter, std::string name, const std::vector<std::uint8_t>& image, std::uint64_t length = 0)
      : drive_(std::make_unique<plat::testing::TempDrive>(letter, plat::testing::TempDriveStore::Memory)),
        name_(std::move(name)), host_(drive_->Host(name_)) {
    written_ = drive_->WriteHostFile(name_, std::string(image.begin(), image.end()));
    if (written_ && length > image.size())
      written_ = plat::host::Truncate(host_.c_str(), static_cast<off_t>(length)) == 0;
  }

  // Puts `bytes` at `offset` of the image and maps the drive; false when the
  // image cannot be written.
  bool Prepare(std::size_t offset, const std::vector<std::uint8_t>& bytes) {
    if (!written_) return false;
    plat::testing::MapFolderDrive(drive_->letter(), drive_->hostRoot());
    // Written straight from the bytes: a file stream takes a buffer of its
    // own for every input.
    const int fd = plat::host::Open(host_.c_str(), O_WRONLY);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n =
          plat::host::Pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    return plat::host::Close(fd) == 0 && done == bytes.size();
  }

  const std::string& name() const { return name_; }
  std::string Win() const { return drive_->Win(name_); }

private:
  std::unique_ptr<plat::testing::TempDrive> drive_;
  std::string name_;
  std::string host_;
  bool written_ = false;
};

} // namespace qorv::fuzz
