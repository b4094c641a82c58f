#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/host_fs.h"

namespace qorv::plat::host {
namespace {

std::string ReadAll(int fd) {
  std::string text;
  char buf[64];
  for (ssize_t n; (n = Read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  return text;
}

bool Put(const std::string& path, const std::string& text) {
  const int fd = Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return false;
  const bool ok = Write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return Close(fd) == 0 && ok;
}

// The memory tree answers as the host's file calls would, and nothing of it
// reaches the host.
TEST(MemoryTree, AnswersAsTheHostsFileCalls) {
  const std::string root = testing::MakeMemoryFolder();
  ASSERT_TRUE(IsMemoryPath(root));
  struct stat st{};
  EXPECT_NE(::lstat(kMemoryRoot, &st), 0) << "no host folder is made";
  ASSERT_EQ(Mkdir((root + "/dir").c_str(), 0777), 0);
  ASSERT_TRUE(Put(root + "/dir/a.bin", "alpha"));
  ASSERT_TRUE(Put(root + "/b.bin", "beta"));

  // A path with "." and ".." walks as the host's does.
  ASSERT_EQ(Stat((root + "/dir/./../dir/a.bin").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 5);
  struct Case {
    std::string path;
    int error;
  } missing[] = {{root + "/none", ENOENT}, {root + "/b.bin/x", ENOTDIR}, {root + "/no/x", ENOENT}};
  for (const Case& c : missing) {
    errno = 0;
    EXPECT_EQ(Lstat(c.path.c_str(), &st), -1) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
  }
  errno = 0;
  EXPECT_EQ(Open((root + "/b.bin").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(Open((root + "/dir").c_str(), O_WRONLY), -1);
  EXPECT_EQ(errno, EISDIR);

  // Renames replace a file, refuse a folder into itself and a full folder.
  ASSERT_EQ(Rename((root + "/b.bin").c_str(), (root + "/dir/a.bin").c_str()), 0);
  int fd = Open((root + "/dir/a.bin").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ReadAll(fd), "beta");
  // An open file outlives its name, as an inode does.
  ASSERT_EQ(Unlink((root + "/dir/a.bin").c_str()), 0);
  ASSERT_EQ(Lseek(fd, 1, SEEK_SET), 1);
  EXPECT_EQ(ReadAll(fd), "eta");
  EXPECT_EQ(Close(fd), 0);
  EXPECT_EQ(Close(fd), -1);
  ASSERT_EQ(Mkdir((root + "/dir/sub").c_str(), 0777), 0);
  EXPECT_EQ(Rename((root + "/dir").c_str(), (root + "/dir/sub/inner").c_str()), -1);
  EXPECT_EQ(errno, EINVAL);
  ASSERT_TRUE(Put(root + "/dir/sub/f", "x"));
  ASSERT_EQ(Mkdir((root + "/other").c_str(), 0777), 0);
  EXPECT_EQ(Rename((root + "/other").c_str(), (root + "/dir/sub").c_str()), -1);
  EXPECT_EQ(errno, ENOTEMPTY);
  EXPECT_EQ(Rmdir((root + "/dir/sub").c_str()), -1);
  EXPECT_EQ(errno, ENOTEMPTY);
  EXPECT_EQ(Rename((root + "/dir/sub/f").c_str(), "/tmp/qorv-never-made"), -1);
  EXPECT_EQ(errno, EXDEV);

  // Writes past the end fill the gap with zeros; a listing names every entry.
  fd = Open((root + "/gap.bin").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(Pwrite(fd, "z", 1, 3), 1);
  ASSERT_EQ(Lseek(fd, 0, SEEK_SET), 0);
  EXPECT_EQ(ReadAll(fd), std::string("\0\0\0z", 4));
  // A write across the end replaces the bytes before it and lengthens the file.
  ASSERT_EQ(Pwrite(fd, "xyw", 3, 2), 3);
  ASSERT_EQ(Lseek(fd, 0, SEEK_SET), 0);
  EXPECT_EQ(ReadAll(fd), std::string("\0\0xyw", 5));
  EXPECT_EQ(Ftruncate(fd, 1), 0);
  ASSERT_EQ(Fstat(fd, &st), 0);
  EXPECT_EQ(st.st_size, 1);
  // A file made longer by truncation reads zeros past what was written.
  ASSERT_EQ(Pwrite(fd, "q", 1, 0), 1);
  EXPECT_EQ(Ftruncate(fd, 1 << 20), 0);
  ASSERT_EQ(Lseek(fd, -2, SEEK_END), (1 << 20) - 2);
  EXPECT_EQ(ReadAll(fd), std::string(2, '\0'));
  ASSERT_EQ(Lseek(fd, 0, SEEK_SET), 0);
  char first = 0;
  EXPECT_EQ(Read(fd, &first, 1), 1);
  EXPECT_EQ(first, 'q');
  EXPECT_EQ(Close(fd), 0);
  FolderReader dir;
  ASSERT_TRUE(dir.Open(root.c_str()));
  std::string names;
  while (const char* n = dir.Next()) names += std::string(n) + " ";
  EXPECT_EQ(names, ". .. dir gap.bin other ");
}

} // namespace
} // namespace qorv::plat::host
