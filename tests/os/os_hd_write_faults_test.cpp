#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "diskops/bank_copy.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/eii_hard_disk_image.h"
#include "filesys/emu2/emu2_os_area.h"
#include "os/os_fixture.h"
#include "os/os_transfer.h"
#include "platform/pending_files.h"
#include "platform/testing/faults.h"
#include "prefs/physical_formats.h"
#include "prefs/working_folders.h"
#include "support/drive_images.h"
#include "support/image_fault_tables.h"

namespace qorv::testing {
namespace {

using plat::testing::FaultCall;

// A system written into the banks of a hard-disk image, or of a partition of
// one, changes the image where it lies in several writes (each bank's
// clusters, the map, the index).
class OsHdWriteTest : public OsTest {
protected:
  void SetUp() override {
    OsTest::SetUp();
    ASSERT_TRUE(drive_->MakeHostFolder("prog"));
    // A file of the user's that no writer is given.
    WriteBytes("canary.bin", std::vector<std::uint8_t>(5000, 0xC5));
  }

  static std::vector<std::uint8_t> Pattern(std::size_t size, int seed) {
    std::vector<std::uint8_t> d(size);
    for (std::size_t i = 0; i < size; ++i) d[i] = static_cast<std::uint8_t>(i * seed + i / 4093 + 1);
    return d;
  }

  // An Emulator II hard-disk image of 23 slots, the system area included.
  LocationRecord EmuIIHardDisk() {
    EiiFileSystemMeta m;
    InitFileSystemInfo(ctx, &m);
    m.Kind = 0;
    m.SlotCount = 23;
    m.UsedBankCount = 23;
    m.FreeSlotCount = 0;
    for (int i = 0; i < 23; ++i) {
      EiiBankEntry& e = m.BankEntries[static_cast<std::size_t>(i)];
      e.bankNumber = i;
      e.slot = i;
      e.status = 0;
      e.name = "BANK " + std::to_string(i) + std::string(i < 10 ? 6 : 5, ' ');
    }
    EXPECT_TRUE(GetPhysicalFormat(ctx, 5, &m.Format).ok());
    WriteBytes("e2.img", BuildEiiTestDisk(ctx, m, false).bytes);
    return FileLocation("e2.img", kImageTypeEmuIIHardDiskImage);
  }

  // A card image whose second partition holds an Emax II disk with bank 2;
  // the rest of the card is filled with bytes of its own.
  LocationRecord EmaxIIPartition() {
    HardDiskImageBuilder b;
    b.clusters = 15;
    b.totalSectors = 2048;
    b.AddEntry(2, "Strings", {5}, 20000);
    const std::vector<std::uint8_t> disk = b.Build();
    std::vector<std::uint8_t> card = Pattern(4u << 20, 3);
    std::copy(disk.begin(), disk.end(), card.begin() + (2u << 20));
    WriteBytes("card.img", card);
    LocationRecord l = FileLocation("card.img", kImageTypeEmaxIIHardDiskImage);
    EXPECT_TRUE(SetTwoPartitionScheme(ctx, l.addressScheme, 2).ok());
    return l;
  }

  struct Writer {
    const char* name;
    std::function<ResultRecord()> write;
    const char* image; // the file it changes
  };
  std::vector<Writer> Writers() {
    std::vector<Writer> w;
    w.push_back({"an Emax II system over the one of a hard-disk image", [this] {
                   return WriteOsData(ctx, Os(FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage), 1), 0, 266239,
                                      EmaxIIOsData("EMAX2 NEW"), {}, {});
                 },
                 "hd.img"});
    w.push_back({"an Emulator III system in two banks", [this] {
                   return WriteOsData(ctx, Os(FileLocation("e3.img", kImageTypeEmuIIIHardDiskImage), 5, 3 * 65536), 0,
                                      3 * 65536 - 1, Pattern(3 * 65536, 11), {}, {});
                 },
                 "e3.img"});
    w.push_back({"an Emulator II system into its bank", [this] {
                   OsInfo os;
                   BuildEiiHardDiskOsRecord(ctx, &os);
                   os.location = FileLocation("e2.img", kImageTypeEmuIIHardDiskImage);
                   return WriteOsData(ctx, os, 0, 68095, Pattern(68096, 7), {}, {});
                 },
                 "e2.img"});
    w.push_back({"an Emax II system onto a partition of a card image", [this] {
                   LocationRecord l = FileLocation("card.img", kImageTypeEmaxIIHardDiskImage);
                   EXPECT_TRUE(SetTwoPartitionScheme(ctx, l.addressScheme, 2).ok());
                   return WriteOsData(ctx, Os(l, 1), 0, 266239, EmaxIIOsData("EMAX2 PART"), {}, {});
                 },
                 "card.img"});
    return w;
  }
  // The images the writers are given, each in its old state.
  void Images() {
    (void)EmaxIIHardDisk();
    (void)EmuIIIHardDisk(3 * 65536, false);
    (void)EmuIIHardDisk();
    (void)EmaxIIPartition();
  }
};

// Each writer failed at every write, sync, close and rename of the drive,
// once and from then on, and killed before each: the drive's files are byte
// for byte as before or as after, the image put back by the next start where
// a disk that kept failing left it unfinished and said so.
TEST_F(OsHdWriteTest, ASystemWrittenIntoAHardDiskImageLeavesTheOldImageOrTheNewOne) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    Images();
    WriterTables t{.writer = w.name,
                   .write = w.write,
                   .journalFolder = drive_->Win("prog\\"),
                   .tempFolder = GetTypeFolder(ctx, kImageTypeTemporary),
                   .writeStride = 7,
                   .inPlace = true,
                   .image = drive_->Win(w.image)};
    RunWriterTables(*drive_, t);
    EXPECT_GT(t.faulted, 20) << w.name;
    EXPECT_GT(t.kills, 5) << w.name;
    std::printf("[ %s ] %d faulted, %d killed\n", w.name, t.faulted, t.kills);
  }
}

// The bank list of an image as "number:name".
std::vector<std::string> ListOf(CallContext& ctx, const LocationRecord& l) {
  BankReadingContext c = NewBankReadingContext(ctx);
  EXPECT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
  std::vector<std::string> list;
  for (const DiskIndexEntry& e : c.entries)
    if (e.state != kSlotFree)
      list.push_back(std::to_string(e.number) + ":" + e.name.substr(0, e.name.find_last_not_of(' ') + 1));
  FreeBankReadingContext(ctx, &c);
  std::sort(list.begin(), list.end());
  return list;
}

// A system write that fails in its second bank, its program paused at each
// open of the image in turn while another program copies a bank in: the
// failed system leaves no bank behind, and the bank the other program
// reported written is there whole.
TEST_F(OsHdWriteTest, ASecondProgramsBankIsNotLostWhileAFailedSystemIsTakenOut) {
  const LocationRecord hd = EmuIIIHardDisk(3 * 65536, false);
  const std::vector<std::uint8_t> image = ReadHost("e3.img");
  const std::vector<std::uint8_t> system = Pattern(3 * 65536, 11);
  const OsInfo os = Os(hd, 5, 3 * 65536);
  // The writes of the whole system: the last one, in the second bank, fails.
  int writes = 0;
  for (int n = 1; n < 200 && writes == 0; ++n) {
    WriteBytes("e3.img", image);
    plat::testing::ResetFaults();
    plat::testing::FailNthCall(FaultCall::WriteFile, hd.fullPath, n, plat::ERROR_IO_DEVICE);
    (void)WriteOsData(ctx, os, 0, 3 * 65536 - 1, system, {}, {}); // the failure is the measure
    if (plat::testing::PendingFaults() == 1) writes = n - 1;
  }
  plat::testing::ResetFaults();
  ASSERT_GT(writes, 2);
  const std::vector<std::uint8_t> source = Pattern(100000, 29);
  WriteBytes("second.eb", source);
  BankHeader from, to;
  from.bankNumber = 1, from.name = "Source", from.bankSize = 100000, from.samplerCode = 3;
  to = from;
  to.bankNumber = 8, to.name = "Copied";
  const auto copy = [&] {
    int changed = 0;
    std::string name;
    return CopyBanksToTarget(ctx, from, FileLocation("second.eb", kImageTypeEmuIIIBank), hd, to, &changed, &name);
  };
  // The bank as the copy alone writes it (its name goes into its header).
  const auto bankBytes = [&] {
    std::vector<std::uint8_t> bank(100000);
    EXPECT_TRUE(ReadBankClusters(ctx, 8, hd, {.first = 0, .last = 99999, .buffer = bank}, nullptr).ok());
    return bank;
  };
  WriteBytes("e3.img", image);
  ASSERT_TRUE(copy().ok());
  const std::vector<std::string> expected = ListOf(ctx, hd);
  const std::vector<std::uint8_t> copied = bankBytes();
  int paused = 0;
  for (int k = 1; k < 200; ++k) {
    SCOPED_TRACE("paused at open " + std::to_string(k));
    WriteBytes("e3.img", image);
    std::fflush(nullptr);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
      (void)plat::OpenPendingFileJournal(drive_->Win("prog\\"), "");
      plat::testing::ResetFaults();
      plat::testing::FailNthCall(FaultCall::WriteFile, hd.fullPath, writes, plat::ERROR_IO_DEVICE);
      plat::testing::StopAtNthCall(FaultCall::CreateFileA, hd.fullPath, k);
      const ResultRecord r = WriteOsData(ctx, os, 0, 3 * 65536 - 1, system, {}, {});
      plat::ClosePendingFileJournal();
      _exit(r.ok() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, WUNTRACED), first);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 3) << "the system write fails";
      break;
    }
    ASSERT_TRUE(WIFSTOPPED(status));
    ++paused;
    (void)plat::OpenPendingFileJournal(drive_->Win("prog\\"), "");
    ResultRecord second = copy();
    if (!second.ok()) {
      EXPECT_EQ(second.code, 5128) << second.text;
    }
    ASSERT_EQ(kill(first, SIGCONT), 0);
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the system write fails";
    if (!second.ok()) second = copy();
    EXPECT_TRUE(second.ok()) << second.text;
    plat::ClosePendingFileJournal();
    EXPECT_EQ(ListOf(ctx, hd), expected);
    EXPECT_TRUE(bankBytes() == copied) << "the second program's bank";
  }
  EXPECT_GT(paused, 2);
}

} // namespace
} // namespace qorv::testing
