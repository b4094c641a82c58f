#include "platform/safe_replace.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/host_fs.h"
#include "platform/in_place_change.h"
#include "platform/paths.h"
#include "platform/testing/faults.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"

namespace qorv::plat {
namespace {

using testing::FaultCall;

std::span<const std::uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class SafeReplaceTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing::ResetPlatformState();
    drive_ = std::make_unique<testing::TempDrive>('T');
    ASSERT_TRUE(drive_->MakeHostFolder("data"));
  }
  void TearDown() override {
    EXPECT_EQ(CountOpenHandles(), 0u) << "a handle was left open";
    drive_.reset();
    testing::ResetPlatformState();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    DIR* dir = opendir(drive_->Host("data").c_str());
    if (dir == nullptr) return names;
    while (dirent* e = readdir(dir)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
  }
  CallContext ctx;
  std::unique_ptr<testing::TempDrive> drive_;
};

TEST_F(SafeReplaceTest, NewContentsTakeThePlaceOfTheOldFile) {
  const std::string big(1 << 20, 'n');
  ASSERT_TRUE(SafeReplaceFile(ctx, "T:\\data\\NEW.BIN", AsBytes("first")).ok()) << "a missing target is made";
  EXPECT_EQ(drive_->ReadHostFile("data/NEW.BIN"), "first");
  ASSERT_TRUE(drive_->WriteHostFile("data/OLD.BIN", "a longer old file"));
  ASSERT_TRUE(SafeReplaceFile(ctx, "T:\\data\\old.bin", AsBytes(big)).ok());
  EXPECT_EQ(drive_->ReadHostFile("data/OLD.BIN"), big) << "the existing name takes the contents";
  EXPECT_EQ(Names(), (std::vector<std::string>{"NEW.BIN", "OLD.BIN"})) << "no temporary file left";
}

// A file another program changes in place is not replaced whole under it
// (its change would go on in a file that no longer has the name, and be
// lost): each way of replacing it is refused as a file in use, with the
// file and its folder as they were; this run's own change of it is no bar.
TEST_F(SafeReplaceTest, AFileAnotherProgramChangesIsNotReplacedUnderIt) {
  const std::string path = "T:\\data\\HD.IMG";
  ASSERT_TRUE(drive_->WriteHostFile("data/HD.IMG", std::string(4096, 'o')));
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  std::fflush(nullptr);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    close(ready[0]);
    close(done[1]);
    InPlaceHold hold;
    const char held = hold.Begin(path) ? 'h' : 'n';
    (void)!::write(ready[1], &held, 1);
    char c = 0;
    (void)!::read(done[0], &c, 1);
    _exit(0);
  }
  close(ready[1]);
  close(done[0]);
  char held = 0;
  EXPECT_EQ(::read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'h');
  const ResultRecord whole = SafeReplaceFile(ctx, path, AsBytes("new"));
  EXPECT_EQ(whole.code, 5128);
  EXPECT_EQ(whole.text, "File T:\\data\\HD.IMG is being changed by another program. Nothing was written: try again "
                        "when that change is done.");
  FileReplacement streamed;
  EXPECT_EQ(streamed.Open(path), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  FileSetReplacement set;
  EXPECT_EQ(set.Add(path), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(drive_->ReadHostFile("data/HD.IMG"), std::string(4096, 'o'));
  EXPECT_EQ(Names(), (std::vector<std::string>{"HD.IMG"}));
  close(done[1]);
  close(ready[0]);
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  // Free again, and within this run's own hold of it.
  InPlaceHold own;
  ASSERT_TRUE(own.Begin(path));
  EXPECT_TRUE(SafeReplaceFile(ctx, path, AsBytes("new")).ok());
  own.Release();
  EXPECT_EQ(drive_->ReadHostFile("data/HD.IMG"), "new");
}

TEST_F(SafeReplaceTest, ATemporaryNameInUseIsPassedOver) {
  ASSERT_TRUE(drive_->WriteHostFile("data/OUT_t0_.tmp", "someone's"));
  testing::FailNthCall(FaultCall::WriteFile, "T:\\data\\OUT_t1_.tmp", 1, ERROR_DISK_FULL);
  EXPECT_EQ(SafeReplaceFile(ctx, "T:\\data\\OUT.BIN", AsBytes("x")).code, 3912) << "the second name was used";
  EXPECT_EQ(drive_->ReadHostFile("data/OUT_t0_.tmp"), "someone's");
  EXPECT_EQ(Names(), (std::vector<std::string>{"OUT_t0_.tmp"}));
}

// A target whose name fits is replaced however long the name: its temporary
// name is cut where a copy of the target's would not fit the path ("T:\data\"
// and the name within 259 characters, the name within one host name).
TEST_F(SafeReplaceTest, ALongNameThatFitsIsReplaced) {
  for (const std::size_t stem : {std::size_t{200}, std::size_t{240}, std::size_t{244}, std::size_t{245},
                                 std::size_t{246}, std::size_t{247}}) {
    const std::string name = std::string(stem, 'L') + ".SF2";
    ASSERT_LE(std::string("T:\\data\\").size() + name.size(), kMaxPathChars);
    ASSERT_TRUE(drive_->WriteHostFile("data/" + name, "old"));
    const ResultRecord r = SafeReplaceFile(ctx, "T:\\data\\" + name, AsBytes("new"));
    EXPECT_TRUE(r.ok()) << stem << ": " << r.code << " " << r.text;
    EXPECT_EQ(drive_->ReadHostFile("data/" + name), "new") << stem;
    EXPECT_EQ(Names(), (std::vector<std::string>{name})) << stem << ": no temporary file left";
    ASSERT_EQ(::unlink(drive_->Host("data/" + name).c_str()), 0);
  }
}

TEST_F(SafeReplaceTest, AFailureAtAnyStepLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* step;
    const char* target;
    testing::Fault fault; // none when `where` is empty
    std::int32_t code;
    DWORD reason;
  };
  const char* kPrefs = "T:\\data\\PREFS.BIN";
  const char* kTemporary = "T:\\data\\*.tmp";
  const Case cases[] = {
      {"opening", "T:\\gone\\PREFS.BIN", {}, 3911, ERROR_PATH_NOT_FOUND},
      {"writing", kPrefs, {FaultCall::WriteFile, kTemporary, 1, ERROR_IO_DEVICE, 0}, 3912, ERROR_IO_DEVICE},
      {"writing", kPrefs, {FaultCall::WriteFile, kTemporary, 1, ERROR_SUCCESS, 7}, 3912, ERROR_DISK_FULL},
      {"flushing", kPrefs, {FaultCall::FlushFileBuffers, "T:", 1, ERROR_IO_DEVICE, 0}, 3913, ERROR_IO_DEVICE},
      {"closing", kPrefs, {FaultCall::CloseHandle, "T:", 1, ERROR_GEN_FAILURE, 0}, 3914, ERROR_GEN_FAILURE},
      {"replacing", kPrefs, {FaultCall::MoveFileExA, kPrefs, 1, ERROR_ACCESS_DENIED, 0}, 3915,
       ERROR_ACCESS_DENIED},
  };
  const std::string old("old contents\r\n\0\xFF", 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step + std::string(" ") + std::to_string(c.code));
    testing::ResetFaults();
    ASSERT_TRUE(drive_->WriteHostFile("data/PREFS.BIN", old));
    if (!c.fault.where.empty()) testing::InjectFault(c.fault);
    const ResultRecord r = SafeReplaceFile(ctx, c.target, AsBytes(std::string(20000, 'n')));
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.severity, 'E');
    EXPECT_EQ(r.text, "Problem " + std::string(c.step) + " the file " + c.target + ". Reasoncode is " +
                          std::to_string(c.reason) + ".");
    EXPECT_EQ(drive_->ReadHostFile("data/PREFS.BIN"), old);
    EXPECT_EQ(Names(), (std::vector<std::string>{"PREFS.BIN"}));
    EXPECT_EQ(testing::PendingFaults(), 0u) << "the fault was reached";
  }
}

TEST_F(SafeReplaceTest, ACloseFailureAfterAWriteFailureIsKept) {
  testing::FailNthCall(FaultCall::WriteFile, "T:", 1, ERROR_IO_DEVICE);
  testing::FailNthCall(FaultCall::CloseHandle, "T:", 1, ERROR_GEN_FAILURE);
  const ResultRecord r = SafeReplaceFile(ctx, "T:\\data\\A.BIN", AsBytes("new"));
  EXPECT_EQ(r.code, 3912);
  EXPECT_EQ(r.text,
            "Problem writing the file T:\\data\\A.BIN. Reasoncode is 1117., Problem closing the file "
            "T:\\data\\A.BIN. Reasoncode is 31. (additional errorcode 3914)");
  EXPECT_TRUE(Names().empty());
}

TEST_F(SafeReplaceTest, TheCallerWordsTheFailures) {
  ASSERT_TRUE(drive_->WriteHostFile("data/B.BIN", "old"));
  testing::FailNthCall(FaultCall::FlushFileBuffers, "T:", 1, ERROR_IO_DEVICE);
  std::vector<ReplaceStep> asked;
  std::string temporaryNamed;
  const ResultRecord r = SafeReplaceFile(
      ctx, "T:\\data\\B.BIN", AsBytes("new"), [&](ReplaceStep step, DWORD error, const std::string& temporary) {
        asked.push_back(step);
        temporaryNamed = temporary;
        return MakeResult(77, 'E', "own text " + std::to_string(error));
      });
  EXPECT_EQ(r.code, 77);
  EXPECT_EQ(r.text, "own text 1117");
  EXPECT_EQ(asked, (std::vector<ReplaceStep>{ReplaceStep::Flush}));
  EXPECT_EQ(temporaryNamed, "T:\\data\\B_t0_.tmp");
  EXPECT_EQ(drive_->ReadHostFile("data/B.BIN"), "old");
}

TEST_F(SafeReplaceTest, ALongStreamTakesThePlaceWholeOrNotAtAll) {
  // Pieces over many megabytes, which the host is asked to write out on the way.
  std::string piece(65537, ' ');
  for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>('a' + i % 23);
  std::string whole;
  for (const bool commit : {false, true}) {
    ASSERT_TRUE(drive_->WriteHostFile("data/LONG.BIN", "old"));
    FileReplacement stream;
    ASSERT_TRUE(stream.Open("T:\\data\\LONG.BIN"));
    whole.clear();
    for (int n = 0; n < 150; ++n) {
      piece[0] = static_cast<char>('A' + n % 26);
      ASSERT_TRUE(stream.Write(piece.data(), piece.size()));
      whole += piece;
    }
    EXPECT_EQ(drive_->ReadHostFile("data/LONG.BIN"), "old");
    if (commit) {
      ASSERT_TRUE(stream.Commit(nullptr));
      EXPECT_EQ(drive_->ReadHostFile("data/LONG.BIN"), whole);
    } else {
      ASSERT_TRUE(stream.Abandon());
      EXPECT_EQ(drive_->ReadHostFile("data/LONG.BIN"), "old");
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"LONG.BIN"}));
  }
}

TEST_F(SafeReplaceTest, AKeptTemporaryFileIsWrittenByItsPathBeforeItTakesThePlace) {
  ASSERT_TRUE(drive_->WriteHostFile("data/IMG.BIN", "old image"));
  const auto append = [](const std::string& path, const std::string& text) {
    const HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, 0);
    if (h == INVALID_HANDLE_VALUE) return false;
    LargeInteger to, at;
    to.QuadPart = 0;
    DWORD done = 0;
    const bool ok = SetFilePointerEx(h, to, &at, FILE_END) &&
                    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) && done == text.size();
    return CloseHandle(h) && ok;
  };
  {
    FileReplacement kept;
    ASSERT_TRUE(kept.Open("T:\\data\\IMG.BIN"));
    ASSERT_TRUE(kept.Write("new ", 4));
    ASSERT_TRUE(kept.Keep());
    EXPECT_FALSE(kept.open());
    ASSERT_TRUE(append(kept.temporary(), "image"));
    EXPECT_EQ(drive_->ReadHostFile("data/IMG.BIN"), "old image") << "nothing replaced before the commit";
    ASSERT_TRUE(kept.Commit(nullptr));
  }
  EXPECT_EQ(drive_->ReadHostFile("data/IMG.BIN"), "new image");
  EXPECT_EQ(Names(), (std::vector<std::string>{"IMG.BIN"}));
  {
    FileReplacement dropped;
    ASSERT_TRUE(dropped.Open("T:\\data\\IMG.BIN"));
    ASSERT_TRUE(dropped.Keep());
    ASSERT_TRUE(append(dropped.temporary(), "half"));
  }
  EXPECT_EQ(drive_->ReadHostFile("data/IMG.BIN"), "new image") << "an uncommitted kept file goes";
  EXPECT_EQ(Names(), (std::vector<std::string>{"IMG.BIN"}));
}

// A file of the run's own that it deletes again is written where it stands:
// nothing is flushed or renamed, and any failure leaves no file behind.
TEST_F(SafeReplaceTest, AScratchFileIsMadeInPlaceAndGoesWhenItFails) {
  struct Case {
    const char* step;
    testing::Fault fault; // none when `where` is empty
    bool commits;
  };
  const char* kScratch = "T:\\data\\S_0.WAV";
  const Case cases[] = {
      {"no failure", {}, true},
      {"first write", {FaultCall::WriteFile, kScratch, 1, ERROR_IO_DEVICE, 0}, false},
      {"second write", {FaultCall::WriteFile, kScratch, 2, ERROR_IO_DEVICE, 0}, false},
      {"short write", {FaultCall::WriteFile, kScratch, 2, ERROR_SUCCESS, 5}, false},
      {"closing", {FaultCall::CloseHandle, "T:", 1, ERROR_GEN_FAILURE, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    testing::ResetFaults();
    // Armed, they would fail the safe replacement of a user's file.
    testing::FailNthCall(FaultCall::FlushFileBuffers, "T:", 1, ERROR_IO_DEVICE);
    testing::FailNthCall(FaultCall::MoveFileExA, "T:", 1, ERROR_ACCESS_DENIED);
    if (!c.fault.where.empty()) testing::InjectFault(c.fault);
    {
      FileReplacement scratch;
      ASSERT_TRUE(scratch.OpenScratch(kScratch));
      EXPECT_EQ(Names(), (std::vector<std::string>{"S_0.WAV"})) << "made under its own name";
      const bool written = scratch.Write("RIFF", 4) && scratch.Write("WAVE data", 9);
      ReplaceStep failed = ReplaceStep::Open;
      const bool committed = written && scratch.Commit(&failed);
      EXPECT_EQ(committed, c.commits);
      if (written && !committed) {
        EXPECT_EQ(failed, ReplaceStep::Close);
      }
    }
    if (c.commits) {
      EXPECT_EQ(drive_->ReadHostFile("data/S_0.WAV"), "RIFFWAVE data");
      ASSERT_TRUE(DeleteFileA(kScratch));
    }
    EXPECT_EQ(Names(), std::vector<std::string>{}) << "nothing left";
    EXPECT_EQ(testing::PendingFaults(), 2u) << "no flush, no rename";
  }
}

// Where a file already stands, a scratch file replaces it only whole, as a
// user's file is replaced: a failure at any step leaves it as it was.
TEST_F(SafeReplaceTest, AScratchFileOverAnExistingOneIsASafeReplacement) {
  const char* kScratch = "T:\\data\\S_0.WAV";
  const testing::Fault faults[] = {
      {FaultCall::WriteFile, "T:\\data\\*.tmp", 1, ERROR_IO_DEVICE, 0},
      {FaultCall::FlushFileBuffers, "T:", 1, ERROR_IO_DEVICE, 0},
      {FaultCall::CloseHandle, "T:", 1, ERROR_GEN_FAILURE, 0},
      {FaultCall::MoveFileExA, kScratch, 1, ERROR_ACCESS_DENIED, 0},
  };
  for (const testing::Fault& fault : faults) {
    SCOPED_TRACE(static_cast<int>(fault.call));
    testing::ResetFaults();
    ASSERT_TRUE(drive_->WriteHostFile("data/s_0.wav", "old"));
    testing::InjectFault(fault);
    {
      FileReplacement scratch;
      ASSERT_TRUE(scratch.OpenScratch(kScratch));
      const bool committed = scratch.Write("new", 3) && scratch.Commit(nullptr);
      EXPECT_FALSE(committed);
    }
    EXPECT_EQ(drive_->ReadHostFile("data/s_0.wav"), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"s_0.wav"}));
    EXPECT_EQ(testing::PendingFaults(), 0u) << "the fault was reached";
  }
  FileReplacement scratch;
  ASSERT_TRUE(scratch.OpenScratch(kScratch));
  ASSERT_TRUE(scratch.Write("new", 3));
  ASSERT_TRUE(scratch.Commit(nullptr));
  EXPECT_EQ(drive_->ReadHostFile("data/s_0.wav"), "new");
  EXPECT_EQ(Names(), (std::vector<std::string>{"s_0.wav"}));
}

// Reads a file by its path through the platform.
std::string ReadByPath(const std::string& path) {
  const HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
  if (h == INVALID_HANDLE_VALUE) return "(none)";
  std::string text(4096, '\0');
  DWORD read = 0;
  (void)ReadFile(h, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
  (void)CloseHandle(h);
  text.resize(read);
  return text;
}

// The names a wildcard finds through the platform.
std::vector<std::string> Found(const std::string& pattern) {
  std::vector<std::string> names;
  Win32FindData d;
  const HANDLE h = FindFirstFileA(pattern, &d);
  if (h == INVALID_HANDLE_VALUE) return names;
  do
    if (d.cFileName != "." && d.cFileName != "..") names.push_back(d.cFileName);
  while (FindNextFileA(h, &d));
  (void)FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

// A held scratch file costs the host nothing: every call by its path finds
// it until it is deleted, a rename writes it out, and a failed write leaves
// nothing anywhere.
TEST_F(SafeReplaceTest, AHeldScratchFileLivesInMemoryUntilItIsDeletedOrMoved) {
  const char* kScratch = "T:\\data\\S_0.WAV";
  ASSERT_TRUE(drive_->WriteHostFile("data/OTHER.WAV", "host"));
  {
    FileReplacement scratch;
    ASSERT_TRUE(scratch.OpenScratch(kScratch, true));
    ASSERT_TRUE(scratch.Write("RIFF", 4) && scratch.Write("WAVE data", 9));
    ASSERT_TRUE(scratch.Commit(nullptr));
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"OTHER.WAV"})) << "nothing on the host";
  EXPECT_EQ(testing::CountHeldFiles(), 1u);
  EXPECT_EQ(ReadByPath(kScratch), "RIFFWAVE data");
  EXPECT_EQ(Found("T:\\data\\*.WAV"), (std::vector<std::string>{"OTHER.WAV", "S_0.WAV"}));
  Win32FileAttributeData data;
  ASSERT_TRUE(GetFileAttributesExA(kScratch, 0, &data));
  EXPECT_EQ(data.nFileSizeLow, 13u);
  EXPECT_EQ(CreateFileA(kScratch, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, 0),
            INVALID_HANDLE_VALUE) << "the name is taken";
  ASSERT_TRUE(DeleteFileA(kScratch));
  EXPECT_EQ(ReadByPath(kScratch), "(none)");
  EXPECT_EQ(testing::CountHeldFiles(), 0u);

  {
    FileReplacement scratch;
    ASSERT_TRUE(scratch.OpenScratch(kScratch, true));
    ASSERT_TRUE(scratch.Write("kept", 4));
    ASSERT_TRUE(scratch.Commit(nullptr));
  }
  ASSERT_TRUE(MoveFileExA(kScratch, "T:\\data\\OTHER.WAV", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(drive_->ReadHostFile("data/OTHER.WAV"), "kept") << "written out over the old file";
  EXPECT_EQ(Names(), (std::vector<std::string>{"OTHER.WAV"}));
  EXPECT_EQ(testing::CountHeldFiles(), 0u);

  testing::FailNthCall(FaultCall::WriteFile, kScratch, 2, ERROR_IO_DEVICE);
  {
    FileReplacement scratch;
    ASSERT_TRUE(scratch.OpenScratch(kScratch, true));
    EXPECT_TRUE(scratch.Write("RIFF", 4));
    EXPECT_FALSE(scratch.Write("WAVE", 4));
    EXPECT_TRUE(scratch.Abandon());
  }
  EXPECT_EQ(ReadByPath(kScratch), "(none)");
  EXPECT_EQ(testing::CountHeldFiles(), 0u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"OTHER.WAV"}));
}

// A held file answers to its name in any case, as the host's files do, also
// where the folder's listing is kept: a run that names its next working file
// after one it holds finds the name taken, rather than making it again over
// the held one.
TEST_F(SafeReplaceTest, AHeldFileAnswersToItsNameInAnyCase) {
  const char* kScratch = "T:\\data\\Grand Piano_0.WAV";
  ASSERT_TRUE(drive_->WriteHostFile("data/OTHER.WAV", "host"));
  // A lookup in another case: the folder's listing is read and kept.
  EXPECT_NE(GetFileAttributesA("T:\\data\\other.wav"), INVALID_FILE_ATTRIBUTES);
  {
    FileReplacement scratch;
    ASSERT_TRUE(scratch.OpenScratch(kScratch, true));
    ASSERT_TRUE(scratch.Write("held", 4));
    ASSERT_TRUE(scratch.Commit(nullptr));
  }
  ASSERT_EQ(testing::CountHeldFiles(), 1u);
  for (const char* name : {kScratch, "T:\\data\\GRAND PIANO_0.WAV", "T:\\data\\grand piano_0.wav"}) {
    EXPECT_NE(GetFileAttributesA(name), INVALID_FILE_ATTRIBUTES) << name;
    EXPECT_EQ(ReadByPath(name), "held") << name;
    const HANDLE made = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, 0);
    EXPECT_EQ(made, INVALID_HANDLE_VALUE) << name << ": the name is taken";
    if (made != INVALID_HANDLE_VALUE) (void)CloseHandle(made);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"OTHER.WAV"})) << "nothing on the host";
  ASSERT_TRUE(DeleteFileA("T:\\data\\GRAND PIANO_0.WAV"));
  EXPECT_EQ(testing::CountHeldFiles(), 0u);
  EXPECT_EQ(GetFileAttributesA(kScratch), INVALID_FILE_ATTRIBUTES);
}


// The names of held files, once asked for in another case, stay current as
// files are held, moved over one another and deleted: a moved file answers
// only to its new name, a deleted one to none, in any case.
TEST_F(SafeReplaceTest, HeldFilesAnswerInAnyCaseAfterTheyAreMovedOrDeleted) {
  const auto hold = [](const char* name, const char* bytes) {
    FileReplacement scratch;
    return scratch.OpenScratch(name, true) && scratch.Write(bytes, static_cast<DWORD>(std::strlen(bytes))) &&
           scratch.Commit(nullptr);
  };
  const auto taken = [](const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; };
  ASSERT_TRUE(hold("T:\\data\\Piano_0.WAV", "zero"));
  ASSERT_TRUE(hold("T:\\data\\Piano_1.WAV", "one"));
  EXPECT_TRUE(taken("T:\\data\\piano_1.wav"));
  ASSERT_TRUE(hold("T:\\data\\Piano_2.WAV", "two"));
  EXPECT_TRUE(taken("T:\\data\\PIANO_2.WAV")) << "held after the first lookup";
  EXPECT_FALSE(taken("T:\\data\\piano_3.wav"));
  EXPECT_FALSE(taken("T:\\other\\piano_2.wav")) << "only in its own folder";
  ASSERT_TRUE(MoveFileExA("T:\\data\\Piano_2.WAV", "T:\\data\\Piano_1.WAV", MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(taken("T:\\data\\piano_2.wav"));
  EXPECT_EQ(ReadByPath("T:\\data\\PIANO_1.WAV"), "two");
  ASSERT_TRUE(DeleteFileA("T:\\data\\PIANO_0.WAV"));
  EXPECT_FALSE(taken("T:\\data\\piano_0.wav"));
  EXPECT_EQ(testing::CountHeldFiles(), 1u);

  // A name made again where it went free is made in the case given.
  ASSERT_TRUE(hold("T:\\data\\piano_0.wav", "again"));
  ASSERT_TRUE(hold("T:\\data\\PIANO_2.WAV", "new"));
  EXPECT_EQ(ReadByPath("T:\\data\\PIANO_0.WAV"), "again");
  EXPECT_EQ(Found("T:\\data\\*.WAV"), (std::vector<std::string>{"PIANO_2.WAV", "Piano_1.WAV", "piano_0.wav"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{})) << "nothing on the host";
}
// Writes bytes at a position of a file opened by its path (made where none stands).
bool WriteAt(const std::string& path, LONG at, const std::string& bytes) {
  const HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = SetFilePointer(h, at, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
                  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  return CloseHandle(h) && ok;
}

// A held file takes ranges of a source file where they lie: it reads as a
// copy would, also after the source was replaced, and a write into it or
// its move to the host keeps those bytes. A file that is not held, or
// while faults are armed, takes nothing: the caller writes the bytes.
TEST_F(SafeReplaceTest, AHeldFileTakesRangesOfASourceWhereTheyLie) {
  const char* kScratch = "T:\\data\\S_0.WAV";
  ASSERT_TRUE(drive_->WriteHostFile("data/BANK.SF2", "0123456789abcdefghij"));
  const HANDLE source =
      CreateFileA("T:\\data\\BANK.SF2", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
  ASSERT_NE(source, INVALID_HANDLE_VALUE);
  {
    FileReplacement scratch;
    ASSERT_TRUE(scratch.OpenScratch(kScratch, true));
    ASSERT_TRUE(scratch.Write("hd", 2));
    ASSERT_TRUE(scratch.TakeRangeOf(source, 3, 4));
    ASSERT_TRUE(scratch.TakeRangeOf(source, 7, 2)) << "a range that goes on from the last";
    ASSERT_TRUE(scratch.TakeRangeOf(source, 15, 5));
    EXPECT_FALSE(scratch.TakeRangeOf(source, 18, 3)) << "past the source's end";
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    ASSERT_TRUE(scratch.Commit(nullptr));
  }
  EXPECT_EQ(ReadByPath(kScratch), "hd345678fghij");
  // The source replaced by another file: the held file keeps the old bytes.
  ASSERT_TRUE(CloseHandle(source));
  ASSERT_TRUE(SafeReplaceFile(ctx, "T:\\data\\BANK.SF2", AsBytes("new bank")).ok());
  EXPECT_EQ(ReadByPath(kScratch), "hd345678fghij");
  Win32FileAttributeData data;
  ASSERT_TRUE(GetFileAttributesExA(kScratch, 0, &data));
  EXPECT_EQ(data.nFileSizeLow, 13u);
  // A part of it read from the middle of the taken bytes.
  const HANDLE held = CreateFileA(kScratch, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  char part[6] = {};
  DWORD read = 0;
  ASSERT_NE(SetFilePointer(held, 5, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  ASSERT_TRUE(ReadFile(held, part, 5, &read, nullptr));
  EXPECT_EQ(std::string(part, read), "678fg");
  ASSERT_TRUE(CloseHandle(held));
  ASSERT_TRUE(WriteAt(kScratch, 1, "D"));
  EXPECT_EQ(ReadByPath(kScratch), "hD345678fghij") << "written over in place";
  ASSERT_TRUE(MoveFileExA(kScratch, "T:\\data\\OUT.WAV", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(drive_->ReadHostFile("data/OUT.WAV"), "hD345678fghij");
  EXPECT_EQ(testing::CountHeldFiles(), 0u);

  // Taken bytes moved to the host as they are.
  const HANDLE again =
      CreateFileA("T:\\data\\BANK.SF2", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
  ASSERT_NE(again, INVALID_HANDLE_VALUE);
  {
    FileReplacement scratch;
    ASSERT_TRUE(scratch.OpenScratch(kScratch, true));
    ASSERT_TRUE(scratch.TakeRangeOf(again, 4, 4));
    ASSERT_TRUE(scratch.Commit(nullptr));
  }
  ASSERT_TRUE(MoveFileExA(kScratch, "T:\\data\\OUT.WAV", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(drive_->ReadHostFile("data/OUT.WAV"), "bank");
  // Not held, or faults armed: nothing is taken.
  {
    FileReplacement scratch;
    ASSERT_TRUE(scratch.OpenScratch(kScratch));
    EXPECT_FALSE(scratch.TakeRangeOf(again, 0, 3));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_TRUE(scratch.Abandon());
  }
  testing::FailNthCall(FaultCall::WriteFile, "T:\\data\\other", 1, ERROR_IO_DEVICE);
  {
    FileReplacement scratch;
    ASSERT_TRUE(scratch.OpenScratch(kScratch, true));
    EXPECT_FALSE(scratch.TakeRangeOf(again, 0, 3));
    EXPECT_TRUE(scratch.Abandon());
  }
  ASSERT_TRUE(CloseHandle(again));
  EXPECT_EQ(ReadByPath(kScratch), "(none)");
}

// The ranges of one source handle, taken one after another: a source that
// grew since its last range gives its new bytes, one cut through its handle
// gives no range past its new end, and one cut by another writer leaves a
// held file that fails to read rather than one of other bytes.
TEST_F(SafeReplaceTest, AHeldFileTakesRangesOfASourceThatChangesSize) {
  const char* kScratch = "T:\\data\\S_1.WAV";
  ASSERT_TRUE(drive_->WriteHostFile("data/BANK.SF2", "0123456789"));
  const HANDLE source = CreateFileA("T:\\data\\BANK.SF2", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
  ASSERT_NE(source, INVALID_HANDLE_VALUE);
  // Bytes written into the source through a handle of their own.
  const auto writeAt = [](LONG at, const std::string& bytes) {
    const HANDLE h = CreateFileA("T:\\data\\BANK.SF2", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = SetFilePointer(h, at, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
                    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    return CloseHandle(h) && ok;
  };
  {
    FileReplacement scratch;
    ASSERT_TRUE(scratch.OpenScratch(kScratch, true));
    ASSERT_TRUE(scratch.TakeRangeOf(source, 0, 4));
    ASSERT_TRUE(writeAt(10, "abcdef")) << "the source grows through another handle";
    ASSERT_TRUE(scratch.TakeRangeOf(source, 12, 4)) << "bytes past the size its first range saw";
    ASSERT_NE(SetFilePointer(source, 6, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    ASSERT_TRUE(SetEndOfFile(source));
    EXPECT_FALSE(scratch.TakeRangeOf(source, 5, 3)) << "past the end its own handle cut it to";
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    ASSERT_TRUE(scratch.TakeRangeOf(source, 4, 2));
    ASSERT_TRUE(scratch.Commit(nullptr));
  }
  // The bytes of the second range went with the cut: the held file can not be read whole.
  const HANDLE held = CreateFileA(kScratch, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  char bytes[10] = {};
  DWORD read = 0;
  EXPECT_FALSE(ReadFile(held, bytes, 10, &read, nullptr)) << "read as " << std::string(bytes, read);
  ASSERT_TRUE(CloseHandle(held));
  ASSERT_TRUE(writeAt(6, "6789abcdef"));
  EXPECT_EQ(ReadByPath(kScratch), "0123cdef45") << "the source as it stands again";
  ASSERT_TRUE(CloseHandle(source));
  ASSERT_TRUE(DeleteFileA(kScratch));
}

// A held file takes a range of another held file's taken bytes where they
// lie in their source, also across two of its ranges; a range that reaches
// into the bytes it holds itself (its header) is left to the caller. The
// copy keeps its bytes after the file it took them from changed or went.
TEST_F(SafeReplaceTest, AHeldFileTakesTheTakenBytesOfAnotherHeldFile) {
  const char* kFirst = "T:\\data\\S_2.WAV";
  const char* kCopy = "T:\\data\\S_3.WAV";
  ASSERT_TRUE(drive_->WriteHostFile("data/BANK.SF2", "0123456789abcdefghij"));
  const HANDLE bank =
      CreateFileA("T:\\data\\BANK.SF2", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
  ASSERT_NE(bank, INVALID_HANDLE_VALUE);
  {
    FileReplacement first;
    ASSERT_TRUE(first.OpenScratch(kFirst, true));
    ASSERT_TRUE(first.Write("hd", 2));
    ASSERT_TRUE(first.TakeRangeOf(bank, 2, 4));
    ASSERT_TRUE(first.TakeRangeOf(bank, 12, 6));
    ASSERT_TRUE(first.Commit(nullptr));
  }
  ASSERT_TRUE(CloseHandle(bank));
  ASSERT_EQ(ReadByPath(kFirst), "hd2345cdefgh");
  const HANDLE source = CreateFileA(kFirst, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
  ASSERT_NE(source, INVALID_HANDLE_VALUE);
  {
    FileReplacement copy;
    ASSERT_TRUE(copy.OpenScratch(kCopy, true));
    ASSERT_TRUE(copy.Write("H", 1));
    EXPECT_FALSE(copy.TakeRangeOf(source, 1, 3)) << "its own byte of the header";
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    ASSERT_TRUE(copy.TakeRangeOf(source, 3, 7)) << "across both of its ranges";
    EXPECT_FALSE(copy.TakeRangeOf(source, 10, 3)) << "past its end";
    ASSERT_TRUE(copy.TakeRangeOf(source, 10, 2));
    ASSERT_TRUE(copy.Commit(nullptr));
  }
  ASSERT_TRUE(CloseHandle(source));
  EXPECT_EQ(ReadByPath(kCopy), "H345cdefgh");
  ASSERT_TRUE(WriteAt(kFirst, 2, "XYZ"));
  EXPECT_EQ(ReadByPath(kFirst), "hdXYZ5cdefgh");
  ASSERT_TRUE(DeleteFileA(kFirst));
  EXPECT_EQ(ReadByPath(kCopy), "H345cdefgh") << "its bytes are the bank's, not the first file's";
  ASSERT_TRUE(MoveFileExA(kCopy, "T:\\data\\OUT.WAV", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(drive_->ReadHostFile("data/OUT.WAV"), "H345cdefgh");
}

// Contents whole in a file of the run's own become the new file linked
// beside the target: the target changes only at the commit, the old name
// can go without the new file, an abandoned one leaves the target and the
// source as they were. A held source, or armed faults, link nothing.
TEST_F(SafeReplaceTest, AFileOfTheRunsOwnIsLinkedInPlaceOfTheTarget) {
  ASSERT_TRUE(drive_->WriteHostFile("data/OUT.BNK", "old"));
  ASSERT_TRUE(drive_->WriteHostFile("data/OUT_t0_.tmp", "not ours"));
  ASSERT_TRUE(drive_->WriteHostFile("data/WORK.BNK", "new contents"));
  {
    FileReplacement linked;
    ASSERT_TRUE(linked.OpenLinked("T:\\data\\OUT.BNK", "T:\\data\\WORK.BNK"));
    EXPECT_EQ(linked.temporary(), "T:\\data\\OUT_t1_.tmp") << "a name taken is passed over";
    EXPECT_EQ(drive_->ReadHostFile("data/OUT.BNK"), "old");
    ASSERT_TRUE(linked.Commit(nullptr));
  }
  EXPECT_EQ(drive_->ReadHostFile("data/OUT.BNK"), "new contents");
  ASSERT_TRUE(DeleteFileA("T:\\data\\WORK.BNK"));
  EXPECT_EQ(drive_->ReadHostFile("data/OUT.BNK"), "new contents");
  EXPECT_EQ(Names(), (std::vector<std::string>{"OUT.BNK", "OUT_t0_.tmp"}));

  ASSERT_TRUE(drive_->WriteHostFile("data/WORK.BNK", "newer"));
  {
    FileReplacement abandoned;
    ASSERT_TRUE(abandoned.OpenLinked("T:\\data\\OUT.BNK", "T:\\data\\WORK.BNK"));
    EXPECT_TRUE(abandoned.Abandon());
  }
  EXPECT_EQ(drive_->ReadHostFile("data/OUT.BNK"), "new contents");
  EXPECT_EQ(drive_->ReadHostFile("data/WORK.BNK"), "newer");
  EXPECT_EQ(Names(), (std::vector<std::string>{"OUT.BNK", "OUT_t0_.tmp", "WORK.BNK"}));

  // While faults are armed nothing is linked: the calls they count come as before.
  testing::FailNthCall(FaultCall::FlushFileBuffers, "T:", 1, ERROR_IO_DEVICE);
  {
    FileReplacement linked;
    EXPECT_FALSE(linked.OpenLinked("T:\\data\\OUT.BNK", "T:\\data\\WORK.BNK")) << "faults armed: the caller writes";
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  }
  testing::ResetFaults();
  {
    FileReplacement scratch;
    ASSERT_TRUE(scratch.OpenScratch("T:\\data\\HELD.BNK", true));
    ASSERT_TRUE(scratch.Write("held", 4));
    ASSERT_TRUE(scratch.Commit(nullptr));
    FileReplacement linked;
    EXPECT_FALSE(linked.OpenLinked("T:\\data\\OUT.BNK", "T:\\data\\HELD.BNK"));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  }
  ASSERT_TRUE(DeleteFileA("T:\\data\\HELD.BNK"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"OUT.BNK", "OUT_t0_.tmp", "WORK.BNK"}));
}

// While a set is open, every call by a target's path works on its working
// copy: a whole replacement, writes in place, a read, a question after the
// file. The targets change only when the set is committed.
TEST_F(SafeReplaceTest, TheFilesOfASetChangeOnlyWhenTheSetIsCommitted) {
  ASSERT_TRUE(drive_->WriteHostFile("data/A.IMG", "old A"));
  FileSetReplacement set;
  ASSERT_TRUE(set.Add("T:\\data\\A.IMG"));
  ASSERT_TRUE(set.Add("T:\\data\\b.img"));
  ASSERT_TRUE(set.Add("T:\\data\\a.img")) << "a target added before";
  EXPECT_EQ(ReadByPath("T:\\data\\A.IMG"), "old A") << "the working copy starts as the target";
  EXPECT_EQ(GetFileAttributesA("T:\\data\\B.IMG"), INVALID_FILE_ATTRIBUTES) << "no file where none stands";
  ASSERT_TRUE(SafeReplaceFile(ctx, "T:\\data\\A.IMG", AsBytes("new A, longer")).ok());
  ASSERT_TRUE(WriteAt("T:\\data\\A.IMG", 0, "NEW"));
  ASSERT_TRUE(WriteAt("T:\\data\\B.IMG", 0, "new B"));
  EXPECT_EQ(ReadByPath("T:\\data\\a.img"), "NEW A, longer");
  EXPECT_EQ(ReadByPath("T:\\data\\B.IMG"), "new B");
  EXPECT_EQ(drive_->ReadHostFile("data/A.IMG"), "old A");
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.IMG", "A_t0_.tmp", "b_t0_.tmp"})) << "each working copy beside its target";

  ReplaceStep failed = ReplaceStep::Open;
  ASSERT_TRUE(set.Commit(&failed, nullptr));
  EXPECT_EQ(drive_->ReadHostFile("data/A.IMG"), "NEW A, longer");
  EXPECT_EQ(drive_->ReadHostFile("data/b.img"), "new B");
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.IMG", "b.img"}));
  ASSERT_TRUE(SafeReplaceFile(ctx, "T:\\data\\A.IMG", AsBytes("after")).ok());
  EXPECT_EQ(drive_->ReadHostFile("data/A.IMG"), "after") << "after the commit the path is the target's again";
}

// A set that is abandoned, or goes without a commit, leaves its targets as
// they were and no working copy; a target the set deleted goes at the commit.
TEST_F(SafeReplaceTest, ASetThatIsNotCommittedLeavesItsTargets) {
  ASSERT_TRUE(drive_->WriteHostFile("data/A.IMG", "old A"));
  for (const bool abandon : {true, false}) {
    FileSetReplacement set;
    ASSERT_TRUE(set.Add("T:\\data\\A.IMG"));
    ASSERT_TRUE(set.Add("T:\\data\\B.IMG"));
    ASSERT_TRUE(SafeReplaceFile(ctx, "T:\\data\\A.IMG", AsBytes("new A")).ok());
    ASSERT_TRUE(SafeReplaceFile(ctx, "T:\\data\\B.IMG", AsBytes("new B")).ok());
    if (abandon) {
      ASSERT_TRUE(set.Abandon());
      EXPECT_EQ(ReadByPath("T:\\data\\A.IMG"), "old A");
    }
  }
  EXPECT_EQ(drive_->ReadHostFile("data/A.IMG"), "old A");
  EXPECT_EQ(Names(), std::vector<std::string>{"A.IMG"});

  FileSetReplacement set;
  ASSERT_TRUE(set.Add("T:\\data\\A.IMG"));
  ASSERT_TRUE(DeleteFileA("T:\\data\\A.IMG"));
  EXPECT_EQ(GetFileAttributesA("T:\\data\\A.IMG"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Names(), std::vector<std::string>{"A.IMG"});
  ASSERT_TRUE(set.Commit(nullptr, nullptr));
  EXPECT_TRUE(Names().empty());
}

// A failure at the commit leaves every target as it was: a flush fails
// before any target changes; a rename fails after the targets before it were
// replaced, and those get their old contents back (a target the set made goes).
TEST_F(SafeReplaceTest, ACommitThatFailsLeavesEveryTargetAsItWas) {
  struct Case {
    const char* what;
    FaultCall call;
    const char* where;
    int nth;
    ReplaceStep step;
    const char* target;
  };
  const std::vector<Case> cases = {
      {"the flush of the second", FaultCall::FlushFileBuffers, "T:\\data\\B_t0_.tmp", 1, ReplaceStep::Flush, "B"},
      {"the rename of the second", FaultCall::MoveFileExA, "T:\\data\\B.IMG", 1, ReplaceStep::Rename, "B"},
      {"the rename of the third", FaultCall::MoveFileExA, "T:\\data\\C.IMG", 1, ReplaceStep::Rename, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& n : Names()) ASSERT_EQ(std::remove(drive_->Host("data/" + n).c_str()), 0);
    ASSERT_TRUE(drive_->WriteHostFile("data/A.IMG", "old A"));
    ASSERT_TRUE(drive_->WriteHostFile("data/B.IMG", "old B"));
    FileSetReplacement set;
    for (const char* n : {"A", "B", "C"}) {
      const std::string target = std::string("T:\\data\\") + n + ".IMG";
      ASSERT_TRUE(set.Add(target));
      ASSERT_TRUE(SafeReplaceFile(ctx, target, AsBytes(std::string("new ") + n)).ok());
    }
    testing::ResetFaults();
    testing::FailNthCall(c.call, c.where, c.nth, ERROR_ACCESS_DENIED);
    ReplaceStep failed = ReplaceStep::Open;
    std::string target;
    EXPECT_FALSE(set.Commit(&failed, &target));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(failed, c.step);
    EXPECT_EQ(target, std::string("T:\\data\\") + c.target + ".IMG");
    EXPECT_TRUE(set.notPutBack().empty());
    EXPECT_EQ(drive_->ReadHostFile("data/A.IMG"), "old A");
    EXPECT_EQ(drive_->ReadHostFile("data/B.IMG"), "old B");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A.IMG", "B.IMG"})) << "no working copy, nor the file the set made";
  }
}

} // namespace
} // namespace qorv::plat
