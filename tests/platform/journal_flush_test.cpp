// The journal's flushes of a replaced file: its temporary file is noted, and
// known by its identity, in one flush before it has its name; where the host
// makes it with its name at once (a file held in memory beside it), its note
// is on the medium before the name is made. Power cuts at every call.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/host_fs.h"
#include "platform/pending_files.h"
#include "platform/safe_replace.h"
#include "platform/testing/faults.h"
#include "support/batch_files.h"
#include "support/power_cut_table.h"

namespace qorv::plat {
namespace {

using testing::FaultCall;

struct Writer {
  const char* name;
  bool (*run)(const std::string& target, const std::string& bytes);
};

bool Whole(const std::string& target, const std::string& bytes) {
  CallContext ctx;
  return SafeReplaceFile(ctx, target, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}).ok();
}

bool Streamed(const std::string& target, const std::string& bytes) {
  FileReplacement out;
  return out.Open(target) && out.Write(bytes.data(), bytes.size() / 2) &&
         out.Write(bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2) && out.Commit(nullptr);
}

const Writer kWriters[] = {{"a whole file", Whole}, {"a file in pieces", Streamed}};

// Where a file of the run is held in memory: nowhere, beside the target
// (the host then makes the temporary file with its name at once), or in Temp.
struct Held {
  const char* where; // "" for none
  int journalFlushes; // of a replacement in the data folder
};
const Held kHeld[] = {{"", 1}, {"data", 2}, {"temp", 1}};

bool HoldAFile(const std::string& folder) {
  if (folder.empty()) return true;
  FileReplacement held;
  return host::HeldRoomLeft() && held.OpenScratch("T:\\" + folder + "\\HELD.WAV", true) && held.Write("held", 4) &&
         held.Commit(nullptr);
}

class JournalFlushTest : public JournalDriveTest {
protected:
  void PutOld(bool old) {
    for (const std::string& n : Names("data")) ASSERT_EQ(unlink(drive_->Host("data/" + n).c_str()), 0);
    if (old) ASSERT_TRUE(drive_->WriteHostFile("data/OUT.BNK", "the old bank"));
  }
};

// A replacement flushes the journal once (twice where its temporary file is
// made with its name at once): a fault armed at the next flush is never met.
TEST_F(JournalFlushTest, AReplacementNotesItsTemporaryFileInOneFlushOfTheJournal) {
  for (const Writer& w : kWriters)
    for (const Held& h : kHeld)
      for (const bool old : {false, true}) {
        SCOPED_TRACE(std::string(w.name) + (old ? " over an old one" : " made new") + ", a file held in " +
                     (*h.where != '\0' ? h.where : "no folder"));
        testing::ResetFaults();
        PutOld(old);
        (void)OpenPendingFileJournal("T:\\prog\\", "T:\\temp\\");
        ASSERT_TRUE(HoldAFile(h.where));
        testing::FailNthCall(FaultCall::FlushFileBuffers, "T:\\prog\\pending_*", h.journalFlushes + 1, ERROR_IO_DEVICE);
        EXPECT_TRUE(w.run("T:\\data\\OUT.BNK", "the new bank, longer"));
        EXPECT_EQ(testing::PendingFaults(), 1u) << "the journal was flushed more than " << h.journalFlushes << " times";
        EXPECT_EQ(drive_->ReadHostFile("data/OUT.BNK"), "the new bank, longer");
        EXPECT_EQ(Names("data"), std::vector<std::string>{"OUT.BNK"});
        if (*h.where != '\0') EXPECT_TRUE(DeleteFileA(std::string("T:\\") + h.where + "\\HELD.WAV"));
        ClosePendingFileJournal();
        EXPECT_EQ(Names("prog"), std::vector<std::string>{});
      }
}

// A run's journal waits for no flush until it notes a file: then its first
// line and its name in its folder go to the medium with that note.
TEST_F(JournalFlushTest, TheJournalsFirstLineGoesWithItsFirstNote) {
  testing::FailNthCall(FaultCall::FlushFileBuffers, "T:\\prog\\pending_*", 1, ERROR_IO_DEVICE);
  (void)OpenPendingFileJournal("T:\\prog\\", "T:\\temp\\");
  EXPECT_EQ(testing::PendingFaults(), 1u) << "a run that notes nothing flushes nothing";
  ClosePendingFileJournal();
  EXPECT_EQ(Names("prog"), std::vector<std::string>{});
  // So after a scratch file in Temp too, made there with its name at once
  // (a file held beside it): its line waits for no flush.
  for (const bool scratchFirst : {false, true}) {
    SCOPED_TRACE(scratchFirst ? "a scratch file in Temp first" : "the replacement first");
    testing::ResetFaults();
    PutOld(true);
    testing::FailNthCall(FaultCall::FlushFileBuffers, "T:\\prog\\pending_*", 2, ERROR_IO_DEVICE);
    (void)OpenPendingFileJournal("T:\\prog\\", "T:\\temp\\");
    FileReplacement scratch;
    if (scratchFirst)
      ASSERT_TRUE(HoldAFile("temp") && scratch.OpenScratch("T:\\temp\\WORK.WAV") && scratch.Write("work", 4) &&
                  scratch.Commit(nullptr));
    EXPECT_TRUE(Whole("T:\\data\\OUT.BNK", "the new bank, longer"));
    EXPECT_EQ(testing::PendingFaults(), 1u) << "the journal's first line took a flush of its own";
    if (scratchFirst) EXPECT_TRUE(DeleteFileA("T:\\temp\\WORK.WAV") && DeleteFileA("T:\\temp\\HELD.WAV"));
    ClosePendingFileJournal();
    EXPECT_EQ(drive_->ReadHostFile("data/OUT.BNK"), "the new bank, longer");
    EXPECT_EQ(Names("temp"), std::vector<std::string>{});
  }
  // Its first flush failing: that file is not begun; the next one flushes it all.
  testing::ResetFaults();
  testing::FailNthCall(FaultCall::FlushFileBuffers, "T:\\prog\\pending_*", 1, ERROR_IO_DEVICE);
  (void)OpenPendingFileJournal("T:\\prog\\", "T:\\temp\\");
  EXPECT_FALSE(Whole("T:\\data\\OUT.BNK", "a newer bank"));
  EXPECT_EQ(Names("data"), std::vector<std::string>{"OUT.BNK"});
  EXPECT_TRUE(Whole("T:\\data\\OUT.BNK", "a newer bank"));
  ClosePendingFileJournal();
  EXPECT_EQ(drive_->ReadHostFile("data/OUT.BNK"), "a newer bank");
  EXPECT_EQ(Names("prog"), std::vector<std::string>{});
}

// A replacement killed before any write or flush of the journal: the next
// start leaves the target old (or absent) or new and no file of the run.
TEST_F(JournalFlushTest, AReplacementKilledAtAnyCallOfTheJournalLeavesTheOldFileOrTheNew) {
  const std::pair<FaultCall, const char*> kinds[] = {{FaultCall::WriteFile, "write"},
                                                     {FaultCall::FlushFileBuffers, "flush"}};
  int kills = 0;
  for (const Writer& w : kWriters)
    for (const Held& h : kHeld)
      for (const bool old : {false, true})
        for (const auto& [call, kind] : kinds)
          for (int nth = 1;; ++nth) {
            const std::string point = std::string(w.name) + (old ? " over an old one" : " made new") +
                                      ", a file held in " + (*h.where != '\0' ? h.where : "no folder") +
                                      ", killed before the journal's " + kind + " " + std::to_string(nth);
            testing::ResetFaults();
            PutOld(old);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
              (void)OpenPendingFileJournal("T:\\prog\\", "T:\\temp\\");
              testing::KillAtNthCall(call, "T:\\prog\\pending_*", nth);
              const bool ok = HoldAFile(h.where) && w.run("T:\\data\\OUT.BNK", "the new bank, longer");
              _exit(!ok ? 4 : testing::PendingFaults() == 0 ? 0 : 3);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            if (WIFEXITED(status)) {
              EXPECT_EQ(WEXITSTATUS(status), 3) << point << ": no such point, the run went through";
              break;
            }
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << point;
            ++kills;
            const PendingFilesCleanup cleanup = OpenPendingFileJournal("T:\\prog\\", "T:\\temp\\");
            ClosePendingFileJournal();
            std::vector<std::string> data = Names("data");
            // Made with its name at once and killed before its identity's
            // line, the temporary file is one the start can not prove the
            // run's: it stays, and the start names it.
            if (const auto t = std::find(data.begin(), data.end(), "OUT_t0_.tmp");
                t != data.end() && std::string(h.where) == "data") {
              EXPECT_TRUE(std::any_of(cleanup.left.begin(), cleanup.left.end(),
                                      [&](const PendingFilesCleanup::Left& l) { return l.host == drive_->Host("data/OUT_t0_.tmp"); }))
                  << point;
              data.erase(t);
            }
            if (data.empty()) {
              EXPECT_FALSE(old) << point << ": the old file is gone";
            } else {
              EXPECT_EQ(data, std::vector<std::string>{"OUT.BNK"}) << point << ": the next start leaves no temporary file";
              const std::string now = drive_->ReadHostFile("data/OUT.BNK");
              EXPECT_TRUE((old && now == "the old bank") || now == "the new bank, longer") << point << ": " << now;
            }
            EXPECT_EQ(Names("prog"), std::vector<std::string>{}) << point << ": no journal is left";
            EXPECT_EQ(Names("temp"), std::vector<std::string>{}) << point;
          }
  // Each run: its note's two lines and their flush (a flush more where the name is made at once).
  EXPECT_GE(kills, 2 * 3 * 2 * 3);
}

// The first call that gives a file in the data folder a name while a line
// of the journal written before it, or the journal's own name in its
// folder, is not yet flushed; "" where there is none.
std::string NamedBeforeItsNote(const std::vector<std::string>& calls) {
  bool unflushed = false, unnamed = false;
  for (const std::string& call : calls) {
    const std::string what = call.substr(0, call.find(' '));
    const std::string path = call.substr(call.find(' ') + 1);
    const bool journal = path.find("/prog/pending_") != std::string::npos;
    const bool prog = path.size() > 5 && path.compare(path.size() - 5, 5, "/prog") == 0;
    if (journal && what == "open") unnamed = true;
    if (journal && what == "write") unflushed = true;
    else if (journal && what == "sync") unflushed = false;
    else if (prog && what == "sync") unnamed = false;
    else if (!journal && (unflushed || unnamed) && path.find("/data/") != std::string::npos &&
             (what == "open" || what == "link"))
      return call;
  }
  return "";
}

// A power cut at any call of a replacement leaves the target old (or absent)
// or new and no file of the run once the next start is done; no name is
// made before the journal's note of it is on the medium.
TEST_F(JournalFlushTest, AReplacementCutOffAtAnyPointLeavesTheOldFileOrTheNew) {
  for (const Writer& w : kWriters)
    for (const Held& h : kHeld)
      for (const bool old : {false, true}) {
        const std::string writer = std::string(w.name) + (old ? " over an old one" : " made new") +
                                   ", a file held in " + (*h.where != '\0' ? h.where : "no folder");
        SCOPED_TRACE(writer);
        PutOld(old);
        qorv::testing::PowerCutTable t{.writer = writer,
                                       .run =
                                           [&] {
                                             if (!HoldAFile(h.where) || !w.run("T:\\data\\OUT.BNK", "the new bank, longer"))
                                               _exit(4);
                                           },
                                       .journalFolder = "T:\\prog\\",
                                       .tempFolder = "T:\\temp\\",
                                       .judge = [&](std::map<std::string, std::string> now,
                                                    const std::map<std::string, std::string>& before,
                                                    const std::map<std::string, std::string>& after) {
                                         // Made with its name at once, a temporary file cut off before its
                                         // identity's line is one the start can not prove the run's: it
                                         // stays, named to the user.
                                         if (std::string(h.where) == "data") now.erase("data/OUT_t0_.tmp");
                                         return qorv::testing::OldOrNewDrive(now, before, after);
                                       }};
        qorv::testing::RunPowerCutTable(*drive_, t);
        EXPECT_EQ(t.wrong, 0);
        EXPECT_GT(t.states, 4);
        EXPECT_EQ(NamedBeforeItsNote(t.calls), "");
      }
}

// The data folder flushed once, after the last rename into it.
void ExpectOneFolderFlushAfterTheRenames(const std::vector<std::string>& calls);

// Files replaced in a batch flush their folder once, at the batch's commit,
// after every rename; a power cut at any call leaves each old (or absent) or
// new, and no file of the run once the next start is done, though the
// renames it flushed last may be undone when the journal's later lines are
// on the medium.
TEST_F(JournalFlushTest, FilesReplacedInABatchFlushTheirFolderOnceAtItsCommit) {
  for (const Writer& w : {kWriters[1]}) {
    SCOPED_TRACE(w.name);
    PutOld(true);
    qorv::testing::PowerCutTable t{
        .writer = std::string("two of ") + w.name + " in a batch",
        .run =
            [&] {
              ReplacementBatch batch;
              if (!w.run("T:\\data\\OUT.BNK", "the new bank, longer") || !w.run("T:\\data\\TWO.BNK", "a second bank") ||
                  !batch.Commit())
                _exit(4);
            },
        .journalFolder = "T:\\prog\\",
        .tempFolder = "T:\\temp\\",
        .judge = [](const std::map<std::string, std::string>& now, const std::map<std::string, std::string>&,
                    const std::map<std::string, std::string>&) {
          std::string wrong;
          for (const auto& [name, bytes] : now)
            if (!(name == "data/OUT.BNK" && (bytes == "the old bank" || bytes == "the new bank, longer")) &&
                !(name == "data/TWO.BNK" && bytes == "a second bank"))
              wrong += " " + name + " holds \"" + bytes + "\";";
          if (now.count("data/OUT.BNK") == 0) wrong += " OUT.BNK is gone;";
          return wrong;
        }};
    qorv::testing::RunPowerCutTable(*drive_, t);
    EXPECT_EQ(t.wrong, 0);
    EXPECT_GT(t.states, 8);
    EXPECT_EQ(NamedBeforeItsNote(t.calls), "");
    ExpectOneFolderFlushAfterTheRenames(t.calls);
  }
}

void ExpectOneFolderFlushAfterTheRenames(const std::vector<std::string>& calls) {
  int folderFlushes = 0;
  std::size_t lastRename = 0, lastFlush = 0;
  for (std::size_t k = 0; k < calls.size(); ++k) {
    const std::string& call = calls[k];
    if (call.rfind("sync ", 0) == 0 && call.size() > 5 && call.compare(call.size() - 5, 5, "/data") == 0)
      ++folderFlushes, lastFlush = k + 1;
    if (call.rfind("rename ", 0) == 0 && call.find("/data/") != std::string::npos) lastRename = k + 1;
  }
  EXPECT_EQ(folderFlushes, 1);
  EXPECT_GT(lastFlush, lastRename) << "the renames are on the medium when the batch's commit returns";
}

} // namespace
} // namespace qorv::plat
