// The fault table and the kill table of a writer that changes files of a
// drive: every write, sync, close and rename on the drive failed once and
// from then on, and a run killed before every write, sync and rename, and
// before every line and flush of its journal (between a working file's
// making and its note), followed by the next start in the same folder. After each, every file of the drive
// is byte for byte as before the write or as after it, and a write reported
// done is all there. A writer that changes an image where it lies is judged
// after the next start where a disk that kept failing left its image
// unfinished and said so.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "base/result_record.h"
#include "platform/in_place_change.h"
#include "platform/pending_files.h"
#include "platform/testing/faults.h"
#include "platform/testing/temp_drive.h"

namespace qorv::testing {

// Every file under the drive's root by its path there, with its bytes, read
// into `files`: the bytes of a name read before go into the room they had,
// so that the tables, which read the drive again at every point, do not make
// the images' room afresh each time (under the address sanitizer every new
// block of that size is memory the system must clear and map anew).
inline void ReadDriveFiles(const plat::testing::TempDrive& drive, std::map<std::string, std::string>& files) {
  std::map<std::string, std::string> kept;
  kept.swap(files);
  for (const auto& e : std::filesystem::recursive_directory_iterator(drive.hostRoot()))
    if (e.is_regular_file()) {
      const std::string rel = std::filesystem::relative(e.path(), drive.hostRoot()).string();
      auto node = kept.extract(rel);
      std::string& bytes = node.empty() ? files[rel] : files.insert(std::move(node)).position->second;
      if (!drive.ReadHostFileInto(rel, bytes)) bytes.clear();
    }
}

// Every file under the drive's root by its path there, with its bytes.
inline std::map<std::string, std::string> DriveFileBytes(const plat::testing::TempDrive& drive) {
  std::map<std::string, std::string> files;
  ReadDriveFiles(drive, files);
  return files;
}

// The drive's files as they were, from `current`, what the drive holds now:
// what differs is written again, what is new goes.
inline void PutDriveFilesBack(const plat::testing::TempDrive& drive, const std::map<std::string, std::string>& files,
                              const std::map<std::string, std::string>& current) {
  for (const auto& [name, bytes] : current) {
    const auto it = files.find(name);
    if (it == files.end()) {
      std::filesystem::remove(drive.Host(name));
    } else if (it->second != bytes) {
      ASSERT_TRUE(drive.WriteHostFile(name, it->second)) << name;
    }
  }
  for (const auto& [name, bytes] : files) {
    if (!std::filesystem::exists(drive.Host(name))) {
      ASSERT_TRUE(drive.WriteHostFile(name, bytes)) << name;
    }
  }
}

// The drive's files as they were: what differs is written again, what is new goes.
inline void PutDriveFilesBack(const plat::testing::TempDrive& drive, const std::map<std::string, std::string>& files) {
  PutDriveFilesBack(drive, files, DriveFileBytes(drive));
}

struct WriterTables {
  std::string writer; // what the messages call it
  std::function<ResultRecord()> write;
  std::string journalFolder; // Windows path of the program folder, with its journal
  std::string tempFolder;    // Windows path of the Temp folder
  // A writer of many like writes (chunk after chunk) is tried at its first
  // three writes and then at every stride-th, so that the tables stay cheap.
  int writeStride = 1;
  // The writer changes an image where it lies, with an undo file beside it:
  // its faulted runs keep the run's journal, as the program does, and one
  // whose disk kept failing, so that the image could not be put back at once,
  // must say where the old bytes wait; the next start puts them back.
  bool inPlace = false;
  // The Windows path of the image the writer changes: a write while another
  // program holds it for a change of its own is refused (5128), with nothing
  // written.
  std::string image = {};
  int faulted = 0, kills = 0; // out: the points met
};

// What a change in place adds when its image could not be put back.
inline constexpr char kPutBackAtNextStart[] = "QORV puts them back when it starts next";

// The writer run while another program holds `image` for a change of its
// own: refused as in use, and no file of the drive changed.
inline void RunWhileAnotherProgramHolds(const plat::testing::TempDrive& drive, const std::string& writer,
                                        const std::string& image, const std::function<ResultRecord()>& write) {
  const auto before = DriveFileBytes(drive);
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  std::fflush(nullptr);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    close(ready[0]);
    close(done[1]);
    plat::InPlaceHold hold;
    const char held = hold.Begin(image) ? 'h' : 'n';
    (void)!::write(ready[1], &held, 1);
    char c = 0;
    (void)!::read(done[0], &c, 1);
    _exit(0);
  }
  close(ready[1]);
  close(done[0]);
  char held = 0;
  EXPECT_EQ(::read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'h') << writer << ": the other program holds " << image;
  if (held == 'h') {
    const ResultRecord r = write();
    EXPECT_EQ(r.code, 5128) << writer << ", while another program changes the image: " << r.text;
    EXPECT_NE(r.text.find("being changed by another program"), std::string::npos) << writer << ": " << r.text;
    EXPECT_TRUE(DriveFileBytes(drive) == before) << writer << ": written while another program changes the image";
  }
  close(done[1]); // the other program ends
  close(ready[0]);
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  PutDriveFilesBack(drive, before);
}

// The next call to try after the nth.
inline int NextTableCall(const WriterTables& t, plat::testing::FaultCall call, int nth) {
  return call == plat::testing::FaultCall::WriteFile && nth >= 3 ? nth + t.writeStride : nth + 1;
}

// Runs both tables; the drive holds the old files at the start and again at the end.
inline void RunWriterTables(const plat::testing::TempDrive& drive, WriterTables& t) {
  using plat::testing::FaultCall;
  const std::string where = std::string(1, drive.letter()) + ":";
  const auto before = DriveFileBytes(drive);
  const ResultRecord first = t.write();
  ASSERT_TRUE(first.ok()) << t.writer << ": " << first.text;
  const auto after = DriveFileBytes(drive);
  ASSERT_NE(after, before) << t.writer << ": the write changes something";
  PutDriveFilesBack(drive, before);
  if (!t.image.empty()) RunWhileAnotherProgramHolds(drive, t.writer, t.image, t.write);
  std::map<std::string, std::string> now; // read again at each point, into the same room
  const auto oldOrNew = [&](const std::string& point, bool done) {
    ReadDriveFiles(drive, now);
    std::string names;
    for (const auto& [name, bytes] : now) {
      const auto o = before.find(name), n = after.find(name);
      names += " " + name + (o != before.end() && o->second == bytes ? "(old)" : n != after.end() && n->second == bytes ? "(new)" : "");
    }
    EXPECT_TRUE(now == before || now == after) << t.writer << ", " << point << ": neither old nor new:" << names;
    if (done) {
      EXPECT_TRUE(now == after) << t.writer << ", " << point << ": reported done, yet not written:" << names;
    }
    PutDriveFilesBack(drive, before, now);
  };

  for (const FaultCall call : {FaultCall::WriteFile, FaultCall::FlushFileBuffers, FaultCall::CloseHandle,
                               FaultCall::MoveFileExA})
    for (const bool staying : {false, true})
      for (int nth = 1;; nth = NextTableCall(t, call, nth)) {
        const std::string point =
            "call kind " + std::to_string(static_cast<int>(call)) + (staying ? " failing from " : " failing at ") +
            std::to_string(nth);
        plat::testing::ResetFaults();
        if (t.inPlace) (void)plat::OpenPendingFileJournal(t.journalFolder, t.tempFolder);
        const int armed = staying ? 300 : 1;
        for (int k = 0; k < armed; ++k) plat::testing::FailNthCall(call, where, nth + k, plat::ERROR_IO_DEVICE);
        const ResultRecord r = t.write();
        const bool fired = plat::testing::PendingFaults() < static_cast<std::size_t>(armed);
        plat::testing::ResetFaults();
        if (t.inPlace) {
          plat::ClosePendingFileJournal();
          if (!r.ok() && r.text.find(kPutBackAtNextStart) != std::string::npos) {
            EXPECT_TRUE(staying) << t.writer << ", " << point << ": a failure met once is put back at once: " << r.text;
            (void)plat::OpenPendingFileJournal(t.journalFolder, t.tempFolder);
            plat::ClosePendingFileJournal();
          }
        }
        if (!fired) {
          EXPECT_TRUE(r.ok()) << t.writer << ", " << point << ": " << r.text;
          oldOrNew(point, true);
          break;
        }
        ++t.faulted;
        EXPECT_EQ(r.text.find("_.tmp"), std::string::npos) << t.writer << ", " << point << ": " << r.text;
        oldOrNew(point, r.ok());
        ASSERT_LT(nth, 250) << t.writer;
      }

  struct KillAt {
    FaultCall call;
    std::string where;
  };
  const KillAt kills[] = {{FaultCall::WriteFile, where},
                          {FaultCall::FlushFileBuffers, where},
                          {FaultCall::MoveFileExA, where},
                          {FaultCall::WriteFile, t.journalFolder + "pending_*"},
                          {FaultCall::FlushFileBuffers, t.journalFolder + "pending_*"}};
  for (const KillAt& at : kills)
    for (int nth = 1;; nth = at.where == where ? NextTableCall(t, at.call, nth) : nth + 1) {
      const FaultCall call = at.call;
      const std::string point = "killed before call kind " + std::to_string(static_cast<int>(call)) +
                                (at.where == where ? " " : " of the journal ") + std::to_string(nth);
      plat::testing::ResetFaults();
      std::fflush(nullptr);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        (void)plat::OpenPendingFileJournal(t.journalFolder, t.tempFolder);
        plat::testing::KillAtNthCall(call, at.where, nth);
        const ResultRecord done = t.write();
        _exit(plat::testing::PendingFaults() == 0 ? 0 : done.ok() ? 3 : 4);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      // The next start in the same folder.
      const plat::PendingFilesCleanup found = plat::OpenPendingFileJournal(t.journalFolder, t.tempFolder);
      plat::ClosePendingFileJournal();
      EXPECT_TRUE(found.left.empty()) << t.writer << ", " << point << ": the start left "
                                      << (found.left.empty() ? "" : found.left[0].host);
      if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 3) << t.writer << ", " << point << ": no such point, the write went through";
        oldOrNew(point, true);
        break;
      }
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << t.writer << ", " << point;
      ++t.kills;
      oldOrNew(point, false);
      ASSERT_LT(nth, 400) << t.writer;
    }
}

} // namespace qorv::testing
