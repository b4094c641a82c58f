#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bank/sample_codec_tables.h"
#include "base/byte_access.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "diskops/bank_copy.h"
#include "diskops/bank_rename.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/bank_removal.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "filesys/hd_save.h"
#include "platform/pending_files.h"
#include "platform/testing/faults.h"
#include "records/bank_record.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/emax/emax_bank_copy.h"
#include "support/host_file_bytes.h"
#include "support/image_fault_tables.h"
#include "support/power_cut_table.h"

namespace qorv::testing {
namespace {

using plat::testing::FaultCall;

// Removing, copying in, converting into and renaming banks inside Emax II
// and Emulator III hard-disk images, failed at each of their calls and
// killed before each write: the image stays as it was, or, after a kill,
// holds the old bank list or the new one with the new bank whole, with every
// cluster of the map owned by a listed bank.
class HdWriteFaultsTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    BuildDeltaTables();
    ASSERT_TRUE(drive_->MakeHostFolder("Logs"));
  }
  // A start of the program in the same folder: what a killed or failed run
  // left unfinished is put back.
  void NextStart() {
    (void)plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
    plat::ClosePendingFileJournal();
  }

  struct Disk {
    const char* label;
    ImageType type;
    bool emu3;
  };

  // Banks 3 and 4 (Emulator III) or the system, 2 and 5 (Emax II); the bytes
  // that no structure uses are filled, so that a write that reaches them shows.
  // Nearly full: a bank 9 on clusters 9 to 14 besides.
  std::vector<std::uint8_t> Image(const Disk& d, bool nearlyFull = false) {
    HardDiskImageBuilder b = d.emu3 ? HardDiskImageBuilder{} : HardDiskImageBuilder::Example();
    if (d.emu3) {
      b.signature = "EMU3";
      b.AddEntry(3, "Strings", {5}, 20000);
      b.AddEntry(4, "Brass", {7, 8}, 1000);
    }
    if (nearlyFull) b.AddEntry(9, "Filler", {9, 10, 11, 13, 14}, 65536);
    std::vector<std::uint8_t> bytes = b.Build();
    std::fill(bytes.begin() + 2560, bytes.begin() + 3072, std::uint8_t{'B'}); // the second bank-index sector
    std::fill(bytes.begin() + 1024 + 2 * 18, bytes.begin() + 1536, std::uint8_t{'M'}); // behind the map
    return bytes;
  }

  std::vector<std::uint8_t> Bytes() { return ReadHostFileByteValues(drive_->Host("hd.img")); }

  // The bank list as "number:name" of the banks in use.
  std::vector<std::string> List(const LocationRecord& l) {
    BankReadingContext c = NewBankReadingContext(ctx);
    EXPECT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
    std::vector<std::string> list;
    for (const DiskIndexEntry& e : c.entries)
      if (e.state != kSlotFree)
        list.push_back(std::to_string(e.number) + ":" + e.name.substr(0, e.name.find_last_not_of(' ') + 1));
    FreeBankReadingContext(ctx, &c);
    return list;
  }

  // Every cluster the map marks belongs to a listed bank, and every cluster
  // of a listed bank is marked.
  void ExpectMapMatchesList(const LocationRecord& l) {
    BankReadingContext c = NewBankReadingContext(ctx);
    ASSERT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
    std::set<std::uint32_t> owned;
    for (const DiskIndexEntry& e : c.entries) {
      if (e.state == kSlotFree) continue;
      for (const std::uint32_t k : ListChainClusters(c.clusters, e.firstCluster, e.clusterCount)) {
        owned.insert(k);
        EXPECT_NE(c.clusters[k - 1].value, 0) << "bank " << e.number << " lies on free cluster " << k;
      }
    }
    for (std::size_t k = 1; k <= c.clusters.size(); ++k)
      if (c.clusters[k - 1].value != 0) {
        EXPECT_TRUE(owned.count(static_cast<std::uint32_t>(k)) != 0) << "cluster " << k << " leaked";
      }
    FreeBankReadingContext(ctx, &c);
  }

  // The bytes of a listed bank, as far as its clusters hold them.
  std::vector<std::uint8_t> BankBytes(const LocationRecord& l, int number) {
    BankReadingContext c = NewBankReadingContext(ctx);
    EXPECT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
    std::vector<std::uint8_t> bytes;
    for (const DiskIndexEntry& e : c.entries)
      if (e.state != kSlotFree && e.number == number && e.clusterCount > 0) {
        bytes.assign(static_cast<std::size_t>(e.clusterCount - 1) * c.indexData.clusterSize + e.lastClusterBytes, 0);
        const ResultRecord r = ReadBankClusters(
            ctx, number, l, {.first = 0, .last = static_cast<std::uint32_t>(bytes.size()) - 1, .buffer = bytes}, nullptr);
        EXPECT_TRUE(r.ok()) << r.text;
      }
    FreeBankReadingContext(ctx, &c);
    return bytes;
  }

  // An emaxutil file of an Emax II bank with two samples of `points` each,
  // loaded as the conversion's source.
  BankRecord EmaxSource(int points) {
    BankRecord bank;
    EXPECT_TRUE(ResetToEmptyBank(ctx, 1, &bank).ok());
    bank.name = "COPYME";
    bank.requiredDisks = 1;
    BankSample a, b;
    a.number = 1, a.start = 0, a.end = points, a.rate = 31250;
    b.number = 2, b.start = points, b.end = 2 * points, b.rate = 31250;
    bank.samples = {a, b};
    bank.sampleCount = 2;
    bank.totalSampleBytes = 2 * points * 2;
    bank.sampleDataEnd = 28672 + bank.totalSampleBytes;
    bank.sampleParameterAddress = 28672 - 2 * 32;
    std::vector<std::uint8_t> block(28672, 0);
    EXPECT_TRUE(EncodeBankParameters(ctx, bank, block).ok());
    ByteWriter(block).PutLe16(0, 0x8000 + 428 + 1);
    const std::string text = "emaxutil v1.1 Fri Mar 19 13:31:05 1993\n";
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), block.begin(), block.end());
    for (std::size_t i = 0; i < 524288; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 5 + 3 + i / 1021));
    WriteBytes("a.emx", bytes);
    const LocationRecord l = FileLocation("a.emx", kImageTypeEmaxIIEmx);
    BankHeader header;
    EXPECT_TRUE(ValidateBankHeader(ctx, 0, l, &header, 0, {}, 0, nullptr).ok());
    BankRecord loaded;
    EXPECT_TRUE(ValidateBankParameters(ctx, l, header, &loaded, 0, {}).ok());
    return loaded;
  }
  // The Emax conversion's copy of that bank into a slot of the disk.
  ResultRecord ConvertInto(const LocationRecord& l, int slot, int points) {
    const BankRecord source = EmaxSource(points);
    BankRecord target = source;
    target.bankNumber = slot;
    target.name = "Converted";
    target.locations = {l};
    std::int32_t sourceNumber = 1, targetNumber = 1, more = 0, state = 0, exists = 0;
    LocationRecord temporary;
    return CopyConvertBanks(ctx, source, target, {.partNumber = 1, .partCount = 1},
                            {.sourceImageNumber = &sourceNumber,
                             .targetImageNumber = &targetNumber,
                             .morePending = &more,
                             .state = &state,
                             .temporaryLocation = &temporary,
                             .temporaryExists = &exists});
  }

  static BankHeader Bank(int number, const std::string& name, int size, int code) {
    BankHeader b;
    b.bankNumber = number;
    b.name = name;
    b.bankSize = size;
    b.samplerCode = static_cast<std::int8_t>(code);
    return b;
  }

  BankRenameRequest Rename(const LocationRecord& l, const Disk& d, int number, const std::string& from,
                           const std::string& to, int size) {
    BankRenameRequest q;
    InitBankRenameRequest(ctx, &q);
    q.location = l;
    q.bankNumber = number;
    q.samplerType = d.emu3 ? kSamplerEmulatorIII : kSamplerEmaxII;
    q.currentName = from;
    q.newName = to;
    q.changeRequested = 1;
    q.bank.bankNumber = number;
    q.bank.name = from;
    q.bank.bankSize = size;
    q.bank.samplerCode = static_cast<std::int8_t>(d.emu3 ? 3 : 1);
    return q;
  }

  // The writers: a removal, copies in, conversions into and a renaming of one bank.
  struct Writer {
    const char* name;
    std::function<ResultRecord(const LocationRecord&)> run;
    std::vector<std::string> after; // the list once it succeeded
    int made = 0;                   // the bank whose bytes the writer puts in (0: none)
  };
  std::vector<Writer> Writers(const Disk& d) {
    std::vector<Writer> w;
    const int number = d.emu3 ? 4 : 5;
    const std::string name = d.emu3 ? "Brass" : "Piano";
    const int size = d.emu3 ? 66536 : 132072;
    w.push_back({"delete",
                 [this, d, number, name](const LocationRecord& l) {
                   BankHeader bank;
                   InitBankRecord(ctx, &bank);
                   bank.bankNumber = number;
                   bank.name = name;
                   bank.samplerCode = static_cast<std::int8_t>(d.emu3 ? 3 : 1);
                   bank.locations = {l};
                   int removed = 0;
                   return RemoveBanks(ctx, 0, l, 1, &bank, &removed, {});
                 },
                 d.emu3 ? std::vector<std::string>{"3:Strings"}
                        : std::vector<std::string>{"120:EMAX2 Software", "2:Strings"}});
    const int code = d.emu3 ? 3 : 1;
    const auto copyIn = [this, d, code](int slot, int size) {
      return [this, d, code, slot, size](const LocationRecord& l) {
        std::vector<std::uint8_t> source(static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 13 + i / 251);
        WriteBytes("b.eb", source);
        const LocationRecord file = FileLocation("b.eb", d.emu3 ? kImageTypeEmuIIIBank : kImageTypeEmaxIIBank);
        int changed = 0;
        std::string name;
        return CopyBanksToTarget(ctx, Bank(1, "Source", size, code), file, l, Bank(slot, "Copied", size, code),
                                 &changed, &name);
      };
    };
    w.push_back({"copy-in to a free slot", copyIn(7, 200000),
                 d.emu3 ? std::vector<std::string>{"3:Strings", "4:Brass", "7:Copied"}
                        : std::vector<std::string>{"120:EMAX2 Software", "2:Strings", "5:Piano", "7:Copied"},
                 7});
    w.push_back({"copy-in over a bank", copyIn(d.emu3 ? 3 : 2, 100000),
                 d.emu3 ? std::vector<std::string>{"3:Copied", "4:Brass"}
                        : std::vector<std::string>{"120:EMAX2 Software", "2:Copied", "5:Piano"},
                 d.emu3 ? 3 : 2});
    if (!d.emu3) {
      w.push_back({"conversion to a free slot", [this](const LocationRecord& l) { return ConvertInto(l, 7, 1000); },
                   {"120:EMAX2 Software", "2:Strings", "5:Piano", "7:Converted"}, 7});
      w.push_back({"conversion over a bank", [this](const LocationRecord& l) { return ConvertInto(l, 2, 40000); },
                   {"120:EMAX2 Software", "2:Converted", "5:Piano"}, 2});
    }
    w.push_back({"rename",
                 [this, d, number, name, size](const LocationRecord& l) {
                   BankRenameRequest q = Rename(l, d, number, name, "Renamed", size);
                   int applied = 0;
                   return RenameBanks(ctx, 1, 1, &q, &applied, {});
                 },
                 d.emu3 ? std::vector<std::string>{"3:Strings", "4:Renamed"}
                        : std::vector<std::string>{"120:EMAX2 Software", "2:Strings", "5:Renamed"},
                 number});
    return w;
  }

  static constexpr Disk kDisks[] = {{"Emax II", kImageTypeEmaxIIHardDiskImage, false},
                                    {"Emulator III", kImageTypeEmuIIIHardDiskImage, true}};
};

// One run per call of each kind the writer makes (opens, reads, writes,
// flushes, truncations, a write torn after its first sector), each failing
// once, and the same with a disk that keeps failing from that call on.
TEST_F(HdWriteFaultsTest, AFailureAtAnyCallLeavesTheImageAsItWas) {
  struct Point {
    FaultCall call;
    plat::DWORD transfer;
    bool persistent;
  };
  const Point points[] = {{FaultCall::CreateFileA, 0, false},  {FaultCall::ReadFile, 0, false},
                          {FaultCall::WriteFile, 0, false},    {FaultCall::WriteFile, 512, false},
                          {FaultCall::FlushFileBuffers, 0, false}, {FaultCall::SetEndOfFile, 0, false},
                          {FaultCall::SetFilePointer, 0, false}, {FaultCall::WriteFile, 0, true},
                          {FaultCall::CreateFileA, 0, true},     {FaultCall::WriteFile, 512, true},
                          {FaultCall::FlushFileBuffers, 0, true}, {FaultCall::SetFilePointer, 0, true}};
  int runs = 0;
  for (const Disk& d : kDisks) {
    const LocationRecord l = FileLocation("hd.img", d.type);
    for (const Writer& writer : Writers(d)) {
      for (const Point& p : points) {
        for (int nth = 1; nth < 100; ++nth) {
          SCOPED_TRACE(std::string(d.label) + " " + writer.name + " call " + std::to_string(static_cast<int>(p.call)) +
                       " transfer " + std::to_string(p.transfer) + (p.persistent ? " from" : " at") + " nth " +
                       std::to_string(nth));
          const std::vector<std::uint8_t> before = Image(d);
          WriteBytes("hd.img", before);
          const std::vector<std::string> list = List(l);
          (void)plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
          plat::testing::ResetFaults();
          if (p.persistent) {
            // Each copy counts the calls from now: the nth and every later one fail.
            for (int i = 0; i < 200; ++i) plat::testing::InjectFault({p.call, l.fullPath, nth, plat::ERROR_IO_DEVICE, 0});
          } else {
            plat::testing::InjectFault({p.call, l.fullPath, nth, plat::ERROR_IO_DEVICE, p.transfer});
          }
          const std::size_t armed = plat::testing::PendingFaults();
          const ResultRecord r = writer.run(l);
          const bool fired = plat::testing::PendingFaults() < armed;
          plat::testing::ResetFaults();
          if (!fired) {
            // No such call left: the run is the writer's whole work.
            EXPECT_TRUE(r.ok()) << r.text;
            EXPECT_EQ(List(l), writer.after);
            ExpectMapMatchesList(l);
            break;
          }
          ++runs;
          if (r.ok()) {
            // A failed read of a retried or optional step may still end well.
            EXPECT_EQ(List(l), writer.after);
          } else if (!p.persistent || Bytes() == before) {
            EXPECT_EQ(List(l), list) << r.text;
            EXPECT_TRUE(Bytes() == before) << r.text;
          } else {
            // A disk that keeps failing could not be put back: the message
            // says so and where the old bytes wait for the next start.
            EXPECT_NE(r.text.find("now holds part of the change of bank"), std::string::npos) << r.text;
            EXPECT_NE(r.text.find("T:\\hd.img.undo"), std::string::npos) << r.text;
            plat::ClosePendingFileJournal();
            NextStart();
            EXPECT_TRUE(Bytes() == before) << "the next start did not put the image back";
          }
          plat::ClosePendingFileJournal();
          ExpectMapMatchesList(l);
        }
      }
    }
  }
  EXPECT_GT(runs, 0);
  std::printf("[ fault runs ] %d\n", runs);
}

// A writer killed before each of its writes, flushes and opens, and before
// each line and flush of its journal: the image then holds the old list or
// the new one, its map matches the list, and a bank the new list shows holds
// its bytes whole; the next start leaves no file of the run's beside it.
TEST_F(HdWriteFaultsTest, AKilledWriterLeavesTheOldListOrTheNewOne) {
  int kills = 0;
  for (const Disk& d : kDisks) {
    const LocationRecord l = FileLocation("hd.img", d.type);
    for (const Writer& writer : Writers(d)) {
      // The bytes of the bank as a run to the end leaves them.
      WriteBytes("hd.img", Image(d));
      ASSERT_TRUE(writer.run(l).ok()) << writer.name;
      const std::vector<std::uint8_t> whole = writer.made != 0 ? BankBytes(l, writer.made) : std::vector<std::uint8_t>{};
      const std::vector<std::uint8_t> after = Bytes();
      const std::string journal = drive_->Win("Logs\\pending_*");
      const std::pair<FaultCall, std::string> points[] = {
          {FaultCall::WriteFile, l.fullPath}, {FaultCall::FlushFileBuffers, l.fullPath},
          {FaultCall::CreateFileA, l.fullPath}, {FaultCall::WriteFile, journal},
          {FaultCall::FlushFileBuffers, journal}};
      for (const auto& [call, where] : points) {
        for (int nth = 1; nth < 100; ++nth) {
          SCOPED_TRACE(std::string(d.label) + " " + writer.name + " call " + std::to_string(static_cast<int>(call)) +
                       " on " + where + " nth " + std::to_string(nth));
          WriteBytes("hd.img", Image(d));
          const std::vector<std::string> list = List(l);
          std::fflush(nullptr);
          const pid_t child = fork();
          ASSERT_GE(child, 0);
          if (child == 0) {
            (void)plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
            plat::testing::ResetFaults();
            plat::testing::KillAtNthCall(call, where, nth);
            (void)writer.run(l);
            _exit(0);
          }
          int status = 0;
          ASSERT_EQ(waitpid(child, &status, 0), child);
          // The image as the kill left it, looked at in a copy of its bytes
          // taken through the host: an open of the image itself would put it
          // back from the undo file beside it first.
          WriteBytes("killed.img", Bytes());
          const LocationRecord killed = FileLocation("killed.img", d.type);
          const std::vector<std::string> now = List(killed);
          EXPECT_TRUE(now == list || now == writer.after);
          ExpectMapMatchesList(killed);
          if (now == writer.after && writer.made != 0) {
            EXPECT_TRUE(BankBytes(killed, writer.made) == whole) << "bank " << writer.made << " listed before it was whole";
          }
          std::filesystem::remove(drive_->Host("killed.img"));
          // The next start puts back a change that did not finish: the image
          // is then the old one or the new one byte for byte.
          const plat::PendingFilesCleanup found = plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
          plat::ClosePendingFileJournal();
          EXPECT_TRUE(Bytes() == Image(d) || Bytes() == after) << "neither the old image nor the new one";
          EXPECT_TRUE(found.left.empty()) << "the start left " << (found.left.empty() ? "" : found.left[0].host);
          for (const auto& e : std::filesystem::recursive_directory_iterator(drive_->Host(""))) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "hd.img" || name == "Logs" || name == "a.emx" || name == "b.eb") << name << " was left";
          }
          if (!WIFSIGNALED(status)) {
            EXPECT_EQ(now, writer.after); // the writer ran to its end
            break;
          }
          ++kills;
        }
      }
    }
  }
  EXPECT_GT(kills, 0);
  std::printf("[ kills ] %d\n", kills);
}

// A power cut at any point of each writer's run, with what the file system
// made lasting by then: after the next start the drive holds the old image
// or the new one byte for byte, and nothing of the run beside it.
TEST_F(HdWriteFaultsTest, APowerCutAtAnyPointLeavesTheOldImageOrTheNewOne) {
  int states = 0;
  for (const Disk& d : kDisks) {
    const LocationRecord l = FileLocation("hd.img", d.type);
    for (const Writer& writer : Writers(d)) {
      // A first run makes the writer's source files, as they stand later.
      WriteBytes("hd.img", Image(d));
      ASSERT_TRUE(writer.run(l).ok()) << writer.name;
      WriteBytes("hd.img", Image(d));
      // The writer's sources, which its run writes again the same, aside.
      const auto mine = [](std::map<std::string, std::string> files) {
        files.erase("a.emx");
        files.erase("b.eb");
        return files;
      };
      PowerCutTable t{.writer = std::string(d.label) + " " + writer.name,
                      .run = [&] { (void)writer.run(l); },
                      .journalFolder = drive_->Win("Logs\\"),
                      .tempFolder = "",
                      .judge = [&](const auto& now, const auto& before, const auto& after) {
                        return OldOrNewDrive(mine(now), mine(before), mine(after));
                      }};
      RunPowerCutTable(*drive_, t);
      EXPECT_EQ(t.wrong, 0) << t.writer;
      states += t.states;
    }
  }
  EXPECT_GT(states, 0);
  std::printf("[ power-cut states ] %d\n", states);
}

// A bank that would fit only on clusters of the bank it replaces (a disk
// nearly full): its data would overwrite the old bank before the new one is
// registered, so the copy and the conversion refuse it as not fitting and
// leave every byte.
TEST_F(HdWriteFaultsTest, ABankThatFitsOnlyOnTheClustersOfTheBankItReplacesIsRefused) {
  for (const Disk& d : kDisks) {
    const LocationRecord l = FileLocation("hd.img", d.type);
    const int slot = d.emu3 ? 4 : 5; // a bank of two or three clusters
    const int code = d.emu3 ? 3 : 1;
    WriteBytes("hd.img", Image(d, true));
    BankReadingContext c = NewBankReadingContext(ctx);
    ASSERT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
    std::uint64_t free = 0;
    ASSERT_TRUE(CountFreeClusters(ctx, c.indexData, c.clusters, slot, &free).ok());
    const std::uint32_t cluster = c.indexData.clusterSize;
    FreeBankReadingContext(ctx, &c);
    // One cluster more than the free ones, less than those and the old bank's.
    const int size = static_cast<int>(free * cluster + cluster / 2);
    struct Run {
      const char* label;
      std::function<ResultRecord()> run;
    };
    std::vector<Run> runs{{"copy-in", [&] {
                             std::vector<std::uint8_t> source(static_cast<std::size_t>(size));
                             for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 3);
                             WriteBytes("b.eb", source);
                             const LocationRecord file =
                                 FileLocation("b.eb", d.emu3 ? kImageTypeEmuIIIBank : kImageTypeEmaxIIBank);
                             int changed = 0;
                             std::string name;
                             return CopyBanksToTarget(ctx, Bank(1, "Source", size, code), file, l,
                                                      Bank(slot, "Copied", size, code), &changed, &name);
                           }}};
    // Two samples whose points fill the data behind the parameters.
    if (!d.emu3) runs.push_back({"conversion", [&] { return ConvertInto(l, slot, (size - 28672) / 4 + 1); }});
    for (const Run& run : runs) {
      SCOPED_TRACE(std::string(d.label) + " " + run.label);
      const std::vector<std::uint8_t> before = Image(d, true);
      WriteBytes("hd.img", before);
      const ResultRecord r = run.run();
      EXPECT_EQ(r.code, 55) << r.text;
      EXPECT_EQ(r.severity, 'E');
      EXPECT_NE(r.text.find("The file T:\\hd.img is full."), std::string::npos) << r.text;
      EXPECT_TRUE(Bytes() == before) << "the image was changed";
    }
  }
}

// A full disk at the undo file or at the journal: every writer's change is
// refused with a message that says nothing was written and names what could
// not be written (the undo file that could not grow, not the image), the
// image keeps every byte and nothing is left beside it.
TEST_F(HdWriteFaultsTest, NoRoomForTheUndoFileOrTheJournalRefusesEveryWriter) {
  struct Full {
    const char* what;
    FaultCall call;
    const char* where; // under the drive; "*" stands for the undo file's name
    int nth;
    int code;
    const char* says = "";
    bool exact = true; // the code is the result's own, not one a writer's message carries
  };
  const Full points[] = {
      {"making the undo file", FaultCall::CreateFileA, "hd.img.undo", 1, 5126},
      {"writing its head", FaultCall::WriteFile, "hd.img.undo", 1, 5126},
      {"flushing its head", FaultCall::FlushFileBuffers, "hd.img.undo", 1, 5126},
      {"giving it its name", FaultCall::MoveFileExA, "hd.img.undo", 1, 5126},
      {"noting its first name", FaultCall::WriteFile, "Logs\\pending_*", 1, 5127},
      {"noting what was made there", FaultCall::WriteFile, "Logs\\pending_*", 2, 5127},
      {"noting the undo file", FaultCall::WriteFile, "Logs\\pending_*", 3, 5127},
      {"flushing that note", FaultCall::FlushFileBuffers, "Logs\\pending_*", 3, 5127},
      {"keeping the first write's bytes", FaultCall::WriteFile, "hd.img.undo", 2, 5126,
       "its undo file T:\\hd.img.undo could not grow. Reasoncode is 112.", false},
  };
  int runs = 0;
  for (const Disk& d : kDisks) {
    const LocationRecord l = FileLocation("hd.img", d.type);
    for (const Writer& writer : Writers(d)) {
      for (const Full& p : points) {
        SCOPED_TRACE(std::string(d.label) + " " + writer.name + ", no room " + p.what);
        const std::vector<std::uint8_t> before = Image(d);
        WriteBytes("hd.img", before);
        (void)plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
        plat::testing::ResetFaults();
        plat::testing::InjectFault({p.call, drive_->Win(p.where), p.nth, plat::ERROR_DISK_FULL, 0});
        const ResultRecord r = writer.run(l);
        EXPECT_EQ(plat::testing::PendingFaults(), 0u) << "the point was reached";
        plat::testing::ResetFaults();
        plat::ClosePendingFileJournal();
        ++runs;
        EXPECT_FALSE(r.ok());
        if (p.code != 0) {
          if (p.exact) {
            EXPECT_EQ(r.code, p.code) << r.text;
          } else {
            EXPECT_TRUE(r.code == p.code || r.text.find("Reasoncode is " + std::to_string(p.code)) != std::string::npos)
                << r.text;
          }
          EXPECT_NE(r.text.find("Nothing was written."), std::string::npos) << r.text;
          EXPECT_NE(r.text.find("T:\\hd.img"), std::string::npos) << r.text;
          EXPECT_NE(r.text.find(p.says), std::string::npos) << r.text;
          EXPECT_EQ(r.text.find("Problem writing"), std::string::npos) << r.text;
        }
        EXPECT_TRUE(Bytes() == before) << r.text;
        for (const auto& e : std::filesystem::recursive_directory_iterator(drive_->Host(""))) {
          const std::string name = e.path().filename().string();
          EXPECT_TRUE(name == "hd.img" || name == "Logs" || name == "a.emx" || name == "b.eb") << name;
        }
      }
    }
  }
  EXPECT_GT(runs, 0);
}

// Every writer of banks in an image, run while another program holds the
// image for a change of its own: refused as in use, with no byte of the
// image or of any other file written; once that program is done it goes in.
TEST_F(HdWriteFaultsTest, EveryWriterIsRefusedWhileAnotherProgramChangesTheImage) {
  for (const Disk& d : kDisks) {
    const LocationRecord l = FileLocation("hd.img", d.type);
    for (const Writer& writer : Writers(d)) {
      SCOPED_TRACE(std::string(d.label) + " " + writer.name);
      // A first run makes the writer's source files, as they stand later.
      WriteBytes("hd.img", Image(d));
      ASSERT_TRUE(writer.run(l).ok());
      WriteBytes("hd.img", Image(d));
      RunWhileAnotherProgramHolds(*drive_, writer.name, l.fullPath, [&] { return writer.run(l); });
      const ResultRecord after = writer.run(l);
      EXPECT_TRUE(after.ok()) << after.text;
      EXPECT_EQ(List(l), writer.after);
    }
  }
}

// The operating system of an Emax II hard-disk image erased: blanked where
// it lies, within the removal's own change of the image, which holds the
// image from before its index is read; the other banks keep their bytes.
TEST_F(HdWriteFaultsTest, AnErasedSystemIsBlankedInTheRemovalsChange) {
  const Disk& d = kDisks[0];
  const LocationRecord l = FileLocation("hd.img", d.type);
  WriteBytes("hd.img", Image(d));
  const std::vector<std::uint8_t> system = BankBytes(l, 120), strings = BankBytes(l, 2), piano = BankBytes(l, 5);
  ASSERT_FALSE(system.empty());
  const auto erase = [&] {
    BankHeader bank;
    InitBankRecord(ctx, &bank);
    bank.bankNumber = 120;
    bank.name = "EMAX2 Software";
    bank.samplerCode = 1;
    bank.locations = {l};
    int removed = 0;
    return RemoveBanks(ctx, 0, l, 1, &bank, &removed, {});
  };
  RunWhileAnotherProgramHolds(*drive_, "erasing the system", l.fullPath, erase);
  const ResultRecord r = erase();
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(List(l), (std::vector<std::string>{"120:EMAX2 Software", "2:Strings", "5:Piano"}));
  const std::vector<std::uint8_t> blanked = BankBytes(l, 120);
  EXPECT_NE(blanked, system);
  EXPECT_EQ(std::count(blanked.begin(), blanked.begin() + 512, 0), 512) << "the system's start is blanked";
  EXPECT_TRUE(BankBytes(l, 2) == strings);
  EXPECT_TRUE(BankBytes(l, 5) == piano);
  ExpectMapMatchesList(l);
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("hd.img.undo")));
}

// Two programs copy banks into one image at once: while the first changes
// it, the second's start leaves its undo file, and the second's copy is
// refused without a byte written; once the first is done the second's copy
// goes in. Neither bank that either reported written is lost.
TEST_F(HdWriteFaultsTest, TwoProgramsOnOneImageLoseNoBankEitherReportedWritten) {
  const Disk& d = kDisks[0];
  const LocationRecord l = FileLocation("hd.img", d.type);
  WriteBytes("hd.img", Image(d));
  const auto copy = [this](const LocationRecord& target, const std::string& source, int slot, int seed) {
    std::vector<std::uint8_t> bytes(150000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * seed + i / 251);
    WriteBytes(source, bytes);
    int changed = 0;
    std::string name;
    return CopyBanksToTarget(ctx, Bank(1, "Source", 150000, 1), FileLocation(source, kImageTypeEmaxIIBank),
                             target, Bank(slot, "Copied", 150000, 1), &changed, &name);
  };
  std::fflush(nullptr);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    (void)plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
    plat::testing::ResetFaults();
    plat::testing::StopAtNthCall(FaultCall::WriteFile, l.fullPath, 2);
    const ResultRecord r = copy(l, "first.eb", 7, 13);
    plat::ClosePendingFileJournal();
    _exit(r.ok() ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, WUNTRACED), first);
  ASSERT_TRUE(WIFSTOPPED(status));
  const std::vector<std::uint8_t> during = Bytes();
  // The second program starts and copies a bank of its own into the image.
  const plat::PendingFilesCleanup found = plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
  EXPECT_TRUE(found.otherRunLive);
  EXPECT_TRUE(found.restored.empty());
  const ResultRecord refused = copy(l, "second.eb", 8, 29);
  EXPECT_EQ(refused.code, 5128) << refused.text;
  EXPECT_EQ(refused.text, "File T:\\hd.img is being changed by another program. Nothing was written: try again "
                          "when that change is done.");
  EXPECT_TRUE(Bytes() == during) << "the second program wrote into the first's change";
  ASSERT_EQ(kill(first, SIGCONT), 0);
  ASSERT_EQ(waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the first program's copy";
  const ResultRecord again = copy(l, "second.eb", 8, 29);
  EXPECT_TRUE(again.ok()) << again.text;
  plat::ClosePendingFileJournal();
  EXPECT_EQ(List(l), (std::vector<std::string>{"120:EMAX2 Software", "2:Strings", "5:Piano", "7:Copied", "8:Copied"}));
  ExpectMapMatchesList(l);
  for (const auto& [slot, source] : {std::pair{7, "first.eb"}, std::pair{8, "second.eb"}}) {
    const std::string bytes = drive_->ReadHostFile(source);
    EXPECT_TRUE(BankBytes(l, slot) == std::vector<std::uint8_t>(bytes.begin(), bytes.end())) << "bank " << slot;
  }
}

// Two programs on one image, the second copying a bank in while the first
// has read the image's index for a removal or a renaming and not yet
// written: the first holds the image from before its reading, so that the
// second's copy is refused until it is done, and neither loses a bank the
// other reported written.
TEST_F(HdWriteFaultsTest, ABankCopiedInWhileAnotherProgramReadTheIndexIsNotLost) {
  for (const Disk& d : kDisks) {
    const LocationRecord l = FileLocation("hd.img", d.type);
    std::vector<Writer> firsts;
    for (const Writer& w : Writers(d))
      if (std::string(w.name) == "delete" || std::string(w.name) == "rename") firsts.push_back(w);
    const int number = d.emu3 ? 4 : 5;
    const std::string name = d.emu3 ? "Brass" : "Piano";
    const int size = d.emu3 ? 66536 : 132072;
    // An Emax II disk keeps its banks' names in the index alone, renamed all at once.
    if (d.emu3)
      firsts.push_back({"rename, each bank on its own",
                        [this, d, number, name, size](const LocationRecord& at) {
                          BankRenameRequest q = Rename(at, d, number, name, "Renamed", size);
                          int applied = 0;
                          return RenameBanks(ctx, 0, 1, &q, &applied, {});
                        },
                        firsts.back().after, number});
    const int code = d.emu3 ? 3 : 1;
    std::vector<std::uint8_t> source(150000);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 29 + i / 251);
    const auto copy = [&] {
      WriteBytes("second.eb", source);
      int changed = 0;
      std::string copied;
      return CopyBanksToTarget(ctx, Bank(1, "Source", 150000, code),
                               FileLocation("second.eb", d.emu3 ? kImageTypeEmuIIIBank : kImageTypeEmaxIIBank), l,
                               Bank(8, "Copied", 150000, code), &changed, &copied);
    };
    // The second program's bank as its copy alone writes it (an Emulator III
    // bank takes its name into its header).
    WriteBytes("hd.img", Image(d));
    ASSERT_TRUE(copy().ok());
    const std::vector<std::uint8_t> copied = BankBytes(l, 8);
    ASSERT_FALSE(copied.empty());
    for (const Writer& first : firsts) {
      SCOPED_TRACE(std::string(d.label) + " " + first.name);
      WriteBytes("hd.img", Image(d));
      // The opens that reading the index takes: the first program is
      // stopped at the one behind them, which opens the image for its writes.
      int opens = 0;
      for (int k = 1; k < 50 && opens == 0; ++k) {
        plat::testing::ResetFaults();
        plat::testing::FailNthCall(FaultCall::CreateFileA, l.fullPath, k, plat::ERROR_IO_DEVICE);
        BankReadingContext c = NewBankReadingContext(ctx);
        (void)ReadDiskIndex(ctx, l, 1, 0, &c); // the failure is the measure
        FreeBankReadingContext(ctx, &c);
        if (plat::testing::PendingFaults() == 1) opens = k - 1;
      }
      plat::testing::ResetFaults();
      ASSERT_GT(opens, 0);
      std::fflush(nullptr);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        (void)plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
        plat::testing::StopAtNthCall(FaultCall::CreateFileA, l.fullPath, opens + 1);
        const ResultRecord r = first.run(l);
        plat::ClosePendingFileJournal();
        _exit(r.ok() ? 0 : 3);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
      ASSERT_TRUE(WIFSTOPPED(status));
      (void)plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
      ResultRecord second = copy();
      if (!second.ok()) {
        EXPECT_EQ(second.code, 5128) << second.text;
      }
      ASSERT_EQ(kill(child, SIGCONT), 0);
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "the first program's change";
      if (!second.ok()) second = copy();
      EXPECT_TRUE(second.ok()) << second.text;
      plat::ClosePendingFileJournal();
      std::vector<std::string> expected = first.after;
      expected.push_back("8:Copied");
      std::vector<std::string> now = List(l);
      std::sort(expected.begin(), expected.end());
      std::sort(now.begin(), now.end());
      EXPECT_EQ(now, expected);
      EXPECT_TRUE(BankBytes(l, 8) == copied) << "the second program's bank";
      ExpectMapMatchesList(l);
    }
  }
}

} // namespace
} // namespace qorv::testing
