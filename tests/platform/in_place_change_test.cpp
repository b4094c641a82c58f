// A change in place keeps what every write to its file covers, through
// whichever handle of this run the write goes: one opened before the change
// began, one opened while it is open, and the truncation of either; a hold
// keeps the file from other programs between two changes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/in_place_change.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"

namespace qorv::plat {
namespace {

class InPlaceChangeTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing::ResetPlatformState();
    drive_ = std::make_unique<testing::TempDrive>('T');
    ASSERT_TRUE(drive_->WriteHostFile("hd.img", Old()));
  }
  void TearDown() override {
    drive_.reset();
    testing::ResetPlatformState();
  }
  static std::string Old() {
    std::string bytes(8192, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 509);
    return bytes;
  }
  HANDLE Open() const {
    return CreateFileA(drive_->Win("hd.img"), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
  }
  static bool WriteAt(HANDLE h, LONG at, const std::string& bytes) {
    DWORD put = 0;
    return SetFilePointer(h, at, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
           WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
  }

  std::unique_ptr<testing::TempDrive> drive_;
};

TEST_F(InPlaceChangeTest, EveryHandleOfTheFileKeepsWhatItsWritesCover) {
  const HANDLE before = Open();
  ASSERT_NE(before, INVALID_HANDLE_VALUE);
  InPlaceChange change;
  ASSERT_TRUE(change.Begin(drive_->Win("hd.img")));
  const HANDLE during = Open();
  ASSERT_NE(during, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(WriteAt(before, 100, std::string(600, 'a')));
  EXPECT_TRUE(WriteAt(during, 5000, std::string(4000, 'b'))); // grows the file
  ASSERT_NE(SetFilePointer(before, 2000, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_TRUE(SetEndOfFile(before));
  EXPECT_TRUE(change.written());
  InPlaceChange second;
  EXPECT_FALSE(second.Begin(drive_->Win("hd.img")));
  EXPECT_EQ(second.refused(), InPlaceChange::Refused::Nested);
  ASSERT_TRUE(change.RollBack());
  EXPECT_TRUE(drive_->ReadHostFile("hd.img") == Old()) << "a write went by the undo file";
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("hd.img.undo")));
  // Ended: the handles keep nothing more.
  EXPECT_TRUE(WriteAt(during, 0, "x"));
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("hd.img.undo")));
  EXPECT_TRUE(CloseHandle(before));
  EXPECT_TRUE(CloseHandle(during));
}

// Between two changes under a hold another program's change is refused;
// once the hold is released it goes through.
TEST_F(InPlaceChangeTest, AHoldKeepsTheFileFromAnotherProgramBetweenItsChanges) {
  std::fflush(nullptr);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    InPlaceHold hold;
    if (!hold.Begin(drive_->Win("hd.img"))) _exit(3);
    for (int k = 0; k < 2; ++k) {
      InPlaceChange change;
      if (!change.Begin(drive_->Win("hd.img"))) _exit(4);
      const HANDLE h = Open();
      if (!WriteAt(h, 10 * k, "held") || !CloseHandle(h) || !change.Commit()) _exit(5);
      if (k == 0) raise(SIGSTOP); // between the two changes
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, WUNTRACED), first);
  ASSERT_TRUE(WIFSTOPPED(status));
  InPlaceChange theirs;
  EXPECT_FALSE(theirs.Begin(drive_->Win("hd.img")));
  EXPECT_EQ(theirs.refused(), InPlaceChange::Refused::InUse) << "the other program changed a held file";
  ASSERT_EQ(kill(first, SIGCONT), 0);
  ASSERT_EQ(waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string expected = Old();
  expected.replace(0, 4, "held").replace(10, 4, "held");
  EXPECT_TRUE(drive_->ReadHostFile("hd.img") == expected);
  InPlaceChange after;
  EXPECT_TRUE(after.Begin(drive_->Win("hd.img")));
  EXPECT_TRUE(after.Commit());
}

} // namespace
} // namespace qorv::plat
