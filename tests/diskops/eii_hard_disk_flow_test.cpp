// An Emulator II hard-disk image from the builder taken through the disk
// operations: its banks listed, one copied out, one removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "diskops/bank_copy.h"
#include "catalogue/sampler_type_names.h"
#include "diskops/bank_discovery.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/bank_removal.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/emu2/emu2_fs_reading.h"
#include "filesys/eii_hard_disk_image.h"
#include "filesys/emu2/emu2_sectors.h"
#include "filesys/filesys_fixture.h"
#include "base/progress_sink.h"
#include "prefs/physical_formats.h"

namespace qorv::testing {
namespace {

class EiiHardDiskFlowTest : public FilesysTest {
protected:
  // A 10 MB disk with three bad sectors listed on its additional cylinder;
  // slots 0 and 1 hold banks of their own, the others the NULL PRESET bank.
  void SetUp() override {
    FilesysTest::SetUp();
    InitFileSystemInfo(ctx, &meta_);
    meta_.Kind = 0;
    meta_.SlotCount = 23;
    meta_.UsedBankCount = 23;
    meta_.FreeSlotCount = 0;
    for (int i = 0; i < 23; ++i) {
      EiiBankEntry& e = meta_.BankEntries[static_cast<std::size_t>(i)];
      e.bankNumber = i;
      e.slot = i;
      e.status = 0;
      e.name = i < 2 ? "MY BANK " + std::to_string(i) + "   " : "Null Preset ";
    }
    ASSERT_TRUE(GetPhysicalFormat(ctx, 5, &meta_.Format).ok());
    meta_.DefectCount = 3;
    meta_.Defects[0] = {1, 1, 1, 5204};
    meta_.Defects[1] = {1, 40, 0, 300};
    meta_.Defects[2] = {1, 300, 1, 2000};
    EiiBadSectorList bad;
    ASSERT_TRUE(ComputeEiiBadSectorAddresses(ctx, 1, 2, 1, meta_, &bad).ok());
    ASSERT_EQ(bad.count, 3);
    meta_.AdditionalCylinder = 1;
    meta_.BadSectorCount = bad.count;
    for (int i = 0; i < bad.count; ++i)
      meta_.BadSectors[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(bad.addresses[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(CallBuildNullPresetBankImage(ctx, &null_, nullptr).ok());
    std::map<int, std::vector<std::uint8_t>> given;
    for (int i = 0; i < 23; ++i) given[i] = null_;
    // The two banks of their own differ from the NULL PRESET bank behind its
    // parameters, where no check looks.
    for (int i = 0; i < 2; ++i) {
      given[i].resize(kEiiTestSlot, 0);
      for (std::size_t k = null_.size(); k < given[i].size(); ++k)
        given[i][k] = static_cast<std::uint8_t>((k * 3 + static_cast<std::size_t>(i)) & 0xFF);
    }
    disk_ = BuildEiiTestDisk(ctx, meta_, true, given);
    WriteBytes("e2.img", disk_.bytes);
    location_ = FileLocation("e2.img", kImageTypeEmuIIHardDiskImage);
  }
  std::vector<std::uint8_t> HostFile(const std::string& name) {
    std::ifstream in(drive_->Host(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  BankList Banks() {
    BankList banks;
    int count = -1;
    const ResultRecord r = FindBanks(ctx, location_, kSamplerNone, &banks, &count, {}, nullptr);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(count, static_cast<int>(banks.size()));
    return banks;
  }

  EiiFileSystemMeta meta_;
  std::vector<std::uint8_t> null_;
  EiiTestDisk disk_;
  LocationRecord location_;
};

TEST_F(EiiHardDiskFlowTest, BanksAreListedCopiedOutAndRemoved) {
  BankList banks = Banks();
  ASSERT_EQ(banks.size(), 2u);
  EXPECT_EQ(banks[0].bankNumber, 0);
  EXPECT_EQ(banks[1].bankNumber, 1);
  EXPECT_EQ(banks[1].name, "MY BANK 1   ");

  // Copied out, the bank file holds the slot's bank as it is.
  const LocationRecord file = FileLocation("b1.eii", kImageTypeEmuIIBank);
  ResultRecord r = CopyBankToBankFile(ctx, banks[1], location_, file, nullptr, 0, {});
  ASSERT_TRUE(r.ok()) << r.text;
  const std::vector<std::uint8_t> copied = HostFile("b1.eii");
  ASSERT_FALSE(copied.empty());
  ASSERT_LE(copied.size(), disk_.banks[1].size());
  EXPECT_GT(copied.size(), null_.size()) << "the bank's own data behind its parameters";
  EXPECT_TRUE(std::equal(copied.begin(), copied.end(), disk_.banks[1].begin()));

  // Removed, the slot holds the NULL PRESET bank and is no longer listed.
  int removed = 0;
  r = RemoveBanks(ctx, 0, location_, 1, &banks[1], &removed);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(removed, 1);
  banks = Banks();
  ASSERT_EQ(banks.size(), 1u);
  EXPECT_EQ(banks[0].bankNumber, 0);
  BankReadingContext context = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, location_, 1, 0, &context).ok());
  // Its last cluster is filled up with zeros where the bank had data.
  const std::uint32_t unit = context.indexData.clusterSize;
  ASSERT_GT(unit, 0u);
  std::vector<std::uint8_t> slot((null_.size() + unit - 1) / unit * unit, 0xEE);
  ASSERT_GT(slot.size(), null_.size());
  r = ReadBankClusters(ctx, 1, location_,
                       {.first = 0, .last = static_cast<std::uint32_t>(slot.size()) - 1, .buffer = slot}, &context);
  FreeBankReadingContext(ctx, &context);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(std::equal(null_.begin(), null_.end(), slot.begin()));
  EXPECT_TRUE(std::all_of(slot.begin() + static_cast<std::ptrdiff_t>(null_.size()), slot.end(),
                          [](std::uint8_t v) { return v == 0; }));
  // The other bank and the file system are untouched.
  EiiFileSystemMeta after;
  std::int32_t status = 0;
  ASSERT_TRUE(ReadSamplerFileSystem(ctx, location_, {}, {.meta = &after, .status = &status}).ok());
  EXPECT_EQ(status, 1);
  EXPECT_EQ(after.BankEntries[0].name, "MY BANK 0   ");
  EXPECT_EQ(after.DefectCount, 3);
}

struct RemovalProgress : ProgressSink {
  int begun = 0, level = -1, step = -1, share = -1;
  double reached = -1;
  void BeginStep(CallContext&, int l, int s, double, int sh) override { ++begun, level = l, step = s, share = sh; }
  void Advance(CallContext&, int, int, int, double amount) override { reached = amount; }
  int CountCells(CallContext&, int, int, double) override { return 0; }
};

// The NULL PRESET bank written over a removed bank is the removal's
// progress: its write reports on the removal's step, with the removal's share.
TEST_F(EiiHardDiskFlowTest, ARemovalReportsProgressThroughItsNullPresetWrite) {
  BankList banks = Banks();
  ASSERT_EQ(banks.size(), 2u);
  RemovalProgress sink;
  ctx.progress = &sink;
  const ResultRecord r = RemoveBankFromHdImage(
      ctx, 0, 0, banks[1], nullptr, {.progressOn = 1, .progressLevel = 2, .progressStep = 4, .progressShare = 500});
  ctx.progress = nullptr;
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(sink.begun, 1);
  EXPECT_EQ(sink.level, 2);
  EXPECT_EQ(sink.step, 5);
  EXPECT_EQ(sink.share, 500);
  EXPECT_GE(sink.reached, 500);
  EXPECT_EQ(Banks().size(), 1u);
}

TEST_F(EiiHardDiskFlowTest, ABankFileIsCopiedIntoASlot) {
  BankList banks = Banks();
  ASSERT_EQ(banks.size(), 2u);
  const LocationRecord file = FileLocation("b1.eii", kImageTypeEmuIIBank);
  ResultRecord r = CopyBankToBankFile(ctx, banks[1], location_, file, nullptr, 0, {});
  ASSERT_TRUE(r.ok()) << r.text;
  const std::vector<std::uint8_t> copied = HostFile("b1.eii");

  BankHeader target = banks[1];
  target.bankNumber = 5;
  target.name = "COPIED BANK ";
  int changed = -1;
  std::string name;
  r = CopyBanksToTarget(ctx, banks[1], file, location_, target, &changed, &name);
  ASSERT_TRUE(r.ok()) << r.text;

  banks = Banks();
  ASSERT_EQ(banks.size(), 3u);
  EXPECT_EQ(banks[2].bankNumber, 5);
  EXPECT_EQ(banks[2].name, "COPIED BANK ");
  // The slot holds the bank file's data; the other banks stay.
  BankReadingContext context = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, location_, 1, 0, &context).ok());
  std::vector<std::uint8_t> slot(copied.size(), 0xEE);
  r = ReadBankClusters(ctx, 5, location_,
                       {.first = 0, .last = static_cast<std::uint32_t>(slot.size()) - 1, .buffer = slot}, &context);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(std::equal(copied.begin() + 64, copied.end(), slot.begin() + 64));
  std::vector<std::uint8_t> other(kEiiTestSlot, 0xEE);
  r = ReadBankClusters(ctx, 0, location_,
                       {.first = 0, .last = static_cast<std::uint32_t>(other.size()) - 1, .buffer = other}, &context);
  FreeBankReadingContext(ctx, &context);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(other, disk_.banks[0]);
}

} // namespace
} // namespace qorv::testing
