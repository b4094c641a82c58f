#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "diskops/bank_copy.h"
#include "diskops/bank_discovery.h"
#include "diskops/bank_rename.h"
#include "filesys/bank_index.h"
#include "filesys/bank_removal.h"
#include "filesys/eii_hard_disk_image.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/filesys_fixture.h"
#include "filesys/index_summary.h"
#include "platform/pending_files.h"
#include "platform/testing/faults.h"
#include "support/host_file_bytes.h"
#include "support/image_fault_tables.h"
#include "prefs/physical_formats.h"
#include "records/bank_record.h"

namespace qorv::testing {
namespace {

using plat::testing::FaultCall;

// Copying a bank into, renaming and deleting a bank of an Emulator II
// hard-disk image, failed at each of its calls (once, and from that call on)
// and killed at each: the image is the old one or the new one byte for byte,
// or the message says what it holds and how it is put back, and the next
// start puts it back.
class EiiHdWriteFaultsTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    ASSERT_TRUE(drive_->MakeHostFolder("Logs"));
  }

  static BankHeader Bank(int number, const std::string& name, int size, int code) {
    BankHeader b;
    b.bankNumber = number;
    b.name = name;
    b.bankSize = size;
    b.samplerCode = static_cast<std::int8_t>(code);
    return b;
  }
  std::vector<std::uint8_t> Bytes() { return ReadHostFileByteValues(drive_->Host("hd.img")); }
  LocationRecord Disk() { return FileLocation("hd.img", kImageTypeEmuIIHardDiskImage); }

  // 23 slots: banks 0 to 3 named, the others Null Preset banks; bank 1's
  // sound differs from the others', so that a copy of it shows in the slot
  // it goes to. The image ends where its file system does.
  std::vector<std::uint8_t> Image() {
    EiiFileSystemMeta meta;
    InitFileSystemInfo(ctx, &meta);
    meta.Kind = 0;
    meta.SlotCount = 23;
    meta.UsedBankCount = 23;
    meta.FreeSlotCount = 0;
    for (int i = 0; i < 23; ++i) {
      EiiBankEntry& e = meta.BankEntries[static_cast<std::size_t>(i)];
      e.bankNumber = i;
      e.slot = i;
      e.status = 0;
      e.name = i < 4 ? "MY BANK " + std::to_string(i) + "   " : "Null Preset ";
    }
    EXPECT_TRUE(GetPhysicalFormat(ctx, 5, &meta.Format).ok());
    std::vector<std::uint8_t> null;
    EXPECT_TRUE(CallBuildNullPresetBankImage(ctx, &null, nullptr).ok());
    std::map<int, std::vector<std::uint8_t>> given;
    for (int i = 0; i < 23; ++i) given[i] = null;
    given[1].resize(kEiiTestSlot, 0);
    for (std::size_t i = 200000; i < 480000; ++i) given[1][i] = static_cast<std::uint8_t>(i * 7 + i / 253);
    std::vector<std::uint8_t> bytes = BuildEiiTestDisk(ctx, meta, false, given).bytes;
    WriteBytes("hd.img", bytes);
    DiskIndexData d;
    EXPECT_TRUE(ReadDiskIndexData(ctx, Disk(), &d).ok());
    bytes.resize(d.dataSizeLow);
    return bytes;
  }

  BankHeader Found(int number) {
    BankList banks;
    int count = 0;
    EXPECT_TRUE(FindBanks(ctx, Disk(), kSamplerNone, &banks, &count, {}, nullptr).ok());
    for (const BankHeader& b : banks)
      if (b.bankNumber == number) return b;
    ADD_FAILURE() << "no bank " << number;
    return {};
  }

  struct Writer {
    const char* name;
    int bank; // the bank it reads before it starts
    std::function<ResultRecord(const BankHeader&)> run;
  };
  // The source bank file of the copy-in is bank 1 copied out of the disk.
  std::vector<Writer> Writers() {
    std::vector<Writer> w;
    w.push_back({"copy-in", 1, [this](const BankHeader& source) {
                   BankHeader copy = source;
                   copy.bankNumber = 4;
                   copy.name = "COPIED BANK ";
                   int changed = 0;
                   std::string name;
                   return CopyBanksToTarget(ctx, source, FileLocation("b.eb", kImageTypeEmuIIBank), Disk(), copy,
                                            &changed, &name);
                 }});
    w.push_back({"rename", 2, [this](const BankHeader& bank) {
                   BankRenameRequest q;
                   InitBankRenameRequest(ctx, &q);
                   q.location = Disk();
                   q.bankNumber = 2;
                   q.samplerType = kSamplerEmulatorII;
                   q.currentName = bank.name;
                   q.newName = "RENAMED";
                   q.changeRequested = 1;
                   q.bank = bank;
                   int applied = 0;
                   return RenameBanks(ctx, 1, 1, &q, &applied, {});
                 }});
    w.push_back({"delete", 3, [this](BankHeader bank) {
                   bank.locations = {Disk()};
                   int removed = 0;
                   return RemoveBanks(ctx, 0, Disk(), 1, &bank, &removed, {});
                 }});
    return w;
  }

  // Puts the old image and the source bank file in place; both are made once.
  const std::vector<std::uint8_t>& Start() {
    if (image_.empty()) {
      image_ = Image();
      WriteBytes("hd.img", image_);
      EXPECT_TRUE(
          CopyBankToBankFile(ctx, Found(1), Disk(), FileLocation("b.eb", kImageTypeEmuIIBank), nullptr, 0, {}).ok());
      const std::string s = drive_->ReadHostFile("b.eb");
      source_.assign(s.begin(), s.end());
    }
    WriteBytes("hd.img", image_);
    WriteBytes("b.eb", source_);
    return image_;
  }
  BankHeader Listed(int number) {
    if (found_.count(number) == 0) found_[number] = Found(number);
    return found_[number];
  }
  std::vector<std::uint8_t> image_, source_;
  std::map<int, BankHeader> found_;
  // The image once the writer ran to its end.
  std::vector<std::uint8_t> After(const Writer& writer) {
    (void)Start();
    const ResultRecord r = writer.run(Listed(writer.bank));
    EXPECT_TRUE(r.ok()) << writer.name << ": " << r.text;
    return Bytes();
  }
  void NextStart() {
    (void)plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
    plat::ClosePendingFileJournal();
  }
  bool NothingLeftBeside() {
    for (const auto& e : std::filesystem::directory_iterator(drive_->Host("")))
      if (e.path().filename().string().rfind("hd.img", 0) == 0 && e.path().filename() != "hd.img") return false;
    return true;
  }
};

// Each writer run while another program holds the image for a change of its
// own: refused as in use, with no byte of any file of the drive written.
TEST_F(EiiHdWriteFaultsTest, EveryWriterIsRefusedWhileAnotherProgramChangesTheImage) {
  for (const Writer& writer : Writers()) {
    (void)After(writer); // the writer's own files made, as they stand later
    (void)Start();
    const BankHeader bank = Listed(writer.bank);
    RunWhileAnotherProgramHolds(*drive_, writer.name, drive_->Win("hd.img"), [&] { return writer.run(bank); });
  }
}

TEST_F(EiiHdWriteFaultsTest, AFailureAtAnyCallLeavesTheOldImageOrTheNewOneOrSaysWhatIsThere) {
  struct Point {
    FaultCall call;
    plat::DWORD transfer;
    bool staying;
  };
  // Writes (whole and torn after a sector), syncs and renames of the image.
  const Point points[] = {{FaultCall::WriteFile, 0, false},        {FaultCall::WriteFile, 512, false},
                          {FaultCall::FlushFileBuffers, 0, false}, {FaultCall::MoveFileExA, 0, false},
                          {FaultCall::WriteFile, 0, true},         {FaultCall::WriteFile, 512, true},
                          {FaultCall::FlushFileBuffers, 0, true},  {FaultCall::MoveFileExA, 0, true}};
  int runs = 0;
  for (const Writer& writer : Writers()) {
    const std::vector<std::uint8_t> after = After(writer);
    for (const Point& p : points) {
      for (int nth = 1; nth < 200; ++nth) {
        SCOPED_TRACE(std::string(writer.name) + " call " + std::to_string(static_cast<int>(p.call)) + " transfer " +
                     std::to_string(p.transfer) + (p.staying ? " from" : " at") + " nth " + std::to_string(nth));
        const std::vector<std::uint8_t>& before = Start();
        const BankHeader bank = Listed(writer.bank);
        (void)plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
        plat::testing::ResetFaults();
        const std::string where = Disk().fullPath;
        if (p.staying) {
          for (int i = 0; i < 300; ++i) plat::testing::InjectFault({p.call, where, nth, plat::ERROR_IO_DEVICE, p.transfer});
        } else {
          plat::testing::InjectFault({p.call, where, nth, plat::ERROR_IO_DEVICE, p.transfer});
        }
        const std::size_t armed = plat::testing::PendingFaults();
        const ResultRecord r = writer.run(bank);
        const bool fired = plat::testing::PendingFaults() < armed;
        plat::testing::ResetFaults();
        const std::vector<std::uint8_t> now = Bytes();
        plat::ClosePendingFileJournal();
        if (!fired) {
          EXPECT_TRUE(r.ok()) << r.text;
          EXPECT_TRUE(now == after) << "the whole run did not give the new image";
          break;
        }
        ++runs;
        if (r.ok()) {
          EXPECT_TRUE(now == after) << "reported done, yet the image is not the new one";
        } else if (now != before) {
          // The image holds part of the change: the message says so and where
          // its old bytes wait, and the next start puts them back.
          EXPECT_NE(r.text.find("now holds part of"), std::string::npos) << r.text;
          EXPECT_NE(r.text.find("T:\\hd.img.undo"), std::string::npos) << r.text;
          NextStart();
          EXPECT_TRUE(Bytes() == before) << "the next start did not put the old image back";
        }
        EXPECT_TRUE(NothingLeftBeside() || now != before) << r.text;
      }
    }
  }
  EXPECT_GT(runs, 0);
  std::printf("[ fault runs ] %d\n", runs);
}

TEST_F(EiiHdWriteFaultsTest, AKilledWriterLeavesTheOldImageOrTheNewOneAfterTheNextStart) {
  int kills = 0;
  for (const Writer& writer : Writers()) {
    const std::vector<std::uint8_t> after = After(writer);
    for (const FaultCall call : {FaultCall::WriteFile, FaultCall::FlushFileBuffers, FaultCall::MoveFileExA}) {
      for (int nth = 1; nth < 200; ++nth) {
        SCOPED_TRACE(std::string(writer.name) + " call " + std::to_string(static_cast<int>(call)) + " nth " +
                     std::to_string(nth));
        const std::vector<std::uint8_t>& before = Start();
        const BankHeader bank = Listed(writer.bank);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          (void)plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
          plat::testing::ResetFaults();
          plat::testing::KillAtNthCall(call, Disk().fullPath, nth);
          (void)writer.run(bank);
          _exit(plat::testing::PendingFaults() == 0 ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        NextStart();
        const std::vector<std::uint8_t> now = Bytes();
        EXPECT_TRUE(now == before || now == after) << "neither the old image nor the new one";
        EXPECT_TRUE(NothingLeftBeside());
        if (WIFEXITED(status)) {
          EXPECT_TRUE(now == after) << "the writer ran to its end";
          break;
        }
        ++kills;
      }
    }
  }
  EXPECT_GT(kills, 0);
  std::printf("[ kills ] %d\n", kills);
}

// A run killed in the middle of a copy-in and no start since: the next
// change of the image finds its undo file, puts the image back and writes
// nothing, and says so.
TEST_F(EiiHdWriteFaultsTest, AChangeLeftUnfinishedIsPutBackBeforeTheNextOneAndThatOneIsRefused) {
  const std::vector<Writer> writers = Writers();
  const std::vector<std::uint8_t>& before = Start();
  const BankHeader source = Listed(1), renamed = Listed(2);
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    plat::testing::ResetFaults();
    plat::testing::KillAtNthCall(FaultCall::WriteFile, Disk().fullPath, 2);
    (void)writers[0].run(source);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(Bytes() != before) << "the kill came after the first write";
  const ResultRecord r = writers[1].run(renamed);
  EXPECT_EQ(r.code, 5189) << r.text;
  EXPECT_EQ(r.text, "The last change of file T:\\hd.img did not finish. The file was put back as it was before that "
                    "change, and nothing was written now: look at its banks again.");
  EXPECT_TRUE(Bytes() == before);
  EXPECT_TRUE(NothingLeftBeside());
  const ResultRecord again = writers[1].run(renamed);
  EXPECT_TRUE(again.ok()) << again.text;
}

} // namespace
} // namespace qorv::testing
