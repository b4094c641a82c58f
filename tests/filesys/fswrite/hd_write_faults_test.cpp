#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "diskops/bank_copy.h"
#include "diskops/bank_rename.h"
#include "filesys/bank_index.h"
#include "filesys/bank_removal.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "filesys/hd_save.h"
#include "platform/testing/faults.h"
#include "records/bank_record.h"

namespace qorv::testing {
namespace {

using plat::testing::FaultCall;

// Removing and renaming banks inside Emax II and Emulator III hard-disk
// images, failed at each of their calls and killed before each write: the
// image stays as it was, or, after a kill, holds the old bank list or the
// new one, with every cluster of the map owned by a listed bank.
class HdWriteFaultsTest : public FilesysTest {
protected:
  struct Disk {
    const char* label;
    ImageType type;
    bool emu3;
  };

  // Banks 3 and 4 (Emulator III) or the system, 2 and 5 (Emax II); the bytes
  // that no structure uses are filled, so that a write that reaches them shows.
  std::vector<std::uint8_t> Image(const Disk& d) {
    HardDiskImageBuilder b = d.emu3 ? HardDiskImageBuilder{} : HardDiskImageBuilder::Example();
    if (d.emu3) {
      b.signature = "EMU3";
      b.AddEntry(3, "Strings", {5}, 20000);
      b.AddEntry(4, "Brass", {7, 8}, 1000);
    }
    std::vector<std::uint8_t> bytes = b.Build();
    std::fill(bytes.begin() + 2560, bytes.begin() + 3072, std::uint8_t{'B'}); // the second bank-index sector
    std::fill(bytes.begin() + 1024 + 2 * 18, bytes.begin() + 1536, std::uint8_t{'M'}); // behind the map
    return bytes;
  }

  std::vector<std::uint8_t> Bytes() {
    const std::string s = drive_->ReadHostFile("hd.img");
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }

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

  // The writers: a removal and a renaming of one bank.
  struct Writer {
    const char* name;
    std::function<ResultRecord(const LocationRecord&)> run;
    std::vector<std::string> after; // the list once it succeeded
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
                        : std::vector<std::string>{"120:EMAX2 Software", "2:Strings", "5:Piano", "7:Copied"}});
    w.push_back({"copy-in over a bank", copyIn(d.emu3 ? 3 : 2, 100000),
                 d.emu3 ? std::vector<std::string>{"3:Copied", "4:Brass"}
                        : std::vector<std::string>{"120:EMAX2 Software", "2:Copied", "5:Piano"}});
    w.push_back({"rename",
                 [this, d, number, name, size](const LocationRecord& l) {
                   BankRenameRequest q = Rename(l, d, number, name, "Renamed", size);
                   int applied = 0;
                   return RenameBanks(ctx, 1, 1, &q, &applied, {});
                 },
                 d.emu3 ? std::vector<std::string>{"3:Strings", "4:Renamed"}
                        : std::vector<std::string>{"120:EMAX2 Software", "2:Strings", "5:Renamed"}});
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
                          {FaultCall::CreateFileA, 0, true}};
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
          } else {
            EXPECT_EQ(List(l), list) << r.text;
            if (!p.persistent) {
              EXPECT_TRUE(Bytes() == before) << r.text;
            }
          }
          ExpectMapMatchesList(l);
        }
      }
    }
  }
  EXPECT_GT(runs, 0);
  std::printf("[ fault runs ] %d\n", runs);
}

// A writer killed before each of its writes, flushes and opens: the image
// then holds the old list or the new one, and its map matches the list.
TEST_F(HdWriteFaultsTest, AKilledWriterLeavesTheOldListOrTheNewOne) {
  int kills = 0;
  for (const Disk& d : kDisks) {
    const LocationRecord l = FileLocation("hd.img", d.type);
    for (const Writer& writer : Writers(d)) {
      for (const FaultCall call : {FaultCall::WriteFile, FaultCall::FlushFileBuffers, FaultCall::CreateFileA}) {
        for (int nth = 1; nth < 100; ++nth) {
          SCOPED_TRACE(std::string(d.label) + " " + writer.name + " call " + std::to_string(static_cast<int>(call)) +
                       " nth " + std::to_string(nth));
          WriteBytes("hd.img", Image(d));
          const std::vector<std::string> list = List(l);
          std::fflush(nullptr);
          const pid_t child = fork();
          ASSERT_GE(child, 0);
          if (child == 0) {
            plat::testing::ResetFaults();
            plat::testing::KillAtNthCall(call, l.fullPath, nth);
            (void)writer.run(l);
            _exit(0);
          }
          int status = 0;
          ASSERT_EQ(waitpid(child, &status, 0), child);
          const std::vector<std::string> now = List(l);
          EXPECT_TRUE(now == list || now == writer.after);
          ExpectMapMatchesList(l);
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

} // namespace
} // namespace qorv::testing
