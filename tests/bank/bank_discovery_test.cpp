/*
 * Searches disk images, single bank files and bank data in memory for banks, and checks what is
 * listed, in which order and with which error. Each disk test describes its directory with an
 * image builder, places bank blocks in the clusters the entries name, writes the image to the test
 * drive and passes its location to the search. The list and count are reused between calls, so
 * every search has to replace what the one before left there.
 */
#include "diskops/bank_discovery.h"

#include <gtest/gtest.h>

#include <vector>

#include "bank/bank_fixtures.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "samplers/emax/bank_parameters.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "platform/testing/faults.h"

namespace qorv {
namespace {

using testing::HardDiskImageBuilder;

// Adds bank blocks and disk images to the file system fixture, which supplies the drive and the
// call context.
class BankDiscovery : public testing::FilesysTest {
protected:
  std::vector<std::uint8_t> EmptyBank() {
    std::vector<std::uint8_t> block(28672, 0);
    (void)BuildEmptyBankData(ctx, 1, block);
    return block;
  }
  // The disk's bytes with the bank blocks in their first clusters.
  LocationRecord Disk(const HardDiskImageBuilder& b, const std::vector<std::pair<int, std::vector<std::uint8_t>>>& data) {
    std::vector<std::uint8_t> image = b.Build();
    // Clusters count from 1: cluster 1 lies at the start of the data area and cluster 2 one
    // cluster size further. A block must fit inside the built image, as the copy does not check.
    for (const auto& [cluster, bytes] : data)
      std::copy(bytes.begin(), bytes.end(), image.begin() + b.DataStart() + (cluster - 1) * b.ClusterSize());
    WriteBytes("hd.img", image);
    return FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  }
  std::vector<int> Numbers(const BankList& list) {
    std::vector<int> n;
    for (const BankListNode& b : list) n.push_back(b.bankNumber);
    return n;
  }
};

TEST_F(BankDiscovery, HardDiskBanksByNumberCorruptOnesKept) {
  // Six entries lead to four banks. Number 120 and the entry with 0x82 are left out, and the rest
  // come back sorted by number, not in the order they were added.
  HardDiskImageBuilder b;
  b.AddEntry(120, "EMAX2 Software", {1}, 1000);
  b.AddEntry(9, "Strings", {2}, 28672);
  b.AddEntry(7, "Broken", {3}, 28672);
  b.AddEntry(2, "Piano", {4, 5}, 1000);
  b.AddEntry(4, "Twin", {2}, 28672); // shares the first cluster of bank 9
  b.AddEntry(11, "Gone", {6}, 100, 0x82);
  std::vector<std::uint8_t> broken = EmptyBank();
  broken[208] = 120; // start-up preset beyond the table
  // A bank whose start-up preset's name lies beyond the first sector.
  std::vector<std::uint8_t> synthetic = testing::MakeSyntheticEmaxIIBlock();
  // Preset 1 of the synthetic bank is STRINGS, the name expected below for bank 2. The bank's own
  // name comes from its disk entry, padded to 14 characters.
  synthetic[208] = 1;
  const LocationRecord hd = Disk(b, {{2, EmptyBank()}, {3, broken}, {4, synthetic}});

  BankList banks;
  int count = -1;
  ResultRecord r = FindBanks(ctx, hd, kSamplerNone, &banks, &count, {}, nullptr);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(count, 4);
  EXPECT_EQ(Numbers(banks), (std::vector<int>{2, 4, 7, 9}));
  EXPECT_EQ(banks[0].name, "Piano         ");
  EXPECT_EQ(banks[0].presetName, "STRINGS       ");
  EXPECT_EQ(banks[1].name, "Twin          ");
  EXPECT_EQ(banks[2].status, 2);
  EXPECT_EQ(banks[2].name, "INVALID");
  EXPECT_EQ(banks[3].status, 99);
  EXPECT_EQ(banks[3].samplerCode, 1);
  EXPECT_EQ(banks[3].indexState, 0x80);

  // A filter that matches none of them.
  ASSERT_TRUE(FindBanks(ctx, hd, kSamplerEmaxI, &banks, &count, {}, nullptr).ok());
  // A filter without a match is no error, but it must clear the four banks of the search before.
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(banks.empty());

  TargetBanks target;
  r = FindTargetBanks(ctx, hd, target);
  EXPECT_EQ(r.code, 212); // the broken bank is refused as a target
}

TEST_F(BankDiscovery, NoBanks) {
  // None of these three entries counts as a bank: 120, the one with 0x82, and 100. Unlike a filter
  // that leaves nothing over, a disk without any bank gives an error.
  HardDiskImageBuilder b;
  b.AddEntry(120, "EMAX2 Software", {1}, 1000);
  b.AddEntry(3, "Gone", {2}, 100, 0x82);
  b.AddEntry(100, "Hundred", {3}, 100);
  BankList banks;
  int count = 0;
  const ResultRecord r = FindBanks(ctx, Disk(b, {}), kSamplerNone, &banks, &count, {}, nullptr);
  EXPECT_EQ(r.code, 363);
  EXPECT_EQ(r.text, "No banks found");
}

TEST_F(BankDiscovery, AWalkThatCannotCloseItsDiskSaysSo) {
  HardDiskImageBuilder b;
  b.AddEntry(120, "EMAX2 Software", {1}, 1000);
  b.AddEntry(2, "Piano", {2}, 28672);
  const LocationRecord hd = Disk(b, {{2, EmptyBank()}});
  BankList banks;
  int count = 0;
  // The walk's own close is the last one on the image: fail each close in
  // turn until one fails no more; the last failure is the walk's.
  ResultRecord last;
  for (int nth = 1; nth < 20; ++nth) {
    // Clearing the faults first leaves exactly one armed, which the pending count below depends
    // on.
    plat::testing::ResetFaults();
    plat::testing::FailNthCall(plat::testing::FaultCall::CloseHandle, "*hd.img", nth, plat::ERROR_GEN_FAILURE);
    const ResultRecord r = FindBanks(ctx, hd, kSamplerNone, &banks, &count, {}, nullptr);
    // A fault still pending means the search made fewer than nth closes and so ran undisturbed.
    // Leaving before the assignment keeps the result of the last close that did fail.
    if (plat::testing::PendingFaults() == 1) break;
    last = r;
  }
  EXPECT_EQ(last.code, 2029);
  EXPECT_EQ(last.severity, 'E');
  // Error 31 is the value of ERROR_GEN_FAILURE, passed through from the failed close.
  EXPECT_EQ(last.text, "Problem closing file hd.img. Error is 31.");
  // The fault that never fired is still armed and must not reach later closes.
  plat::testing::ResetFaults();
}

TEST_F(BankDiscovery, SingleBanksAndTargets) {
  WriteBytes("one.eb2", EmptyBank());
  const LocationRecord file = FileLocation("one.eb2", kImageTypeEmaxIIBank);
  BankList banks;
  int count = 0;
  ASSERT_TRUE(FindBanks(ctx, file, kSamplerNone, &banks, &count, {}, nullptr).ok());
  ASSERT_EQ(count, 1);
  // A bank in a file of its own has no directory entry to number it and gets 0.
  EXPECT_EQ(banks[0].bankNumber, 0);
  EXPECT_EQ(banks[0].name, "Untitled      ");
  ASSERT_TRUE(FindBanks(ctx, file, kSamplerEmaxI, &banks, &count, {}, nullptr).ok());
  EXPECT_EQ(count, 0);
  TargetBanks target;
  ASSERT_TRUE(FindTargetBanks(ctx, file, target).ok());
  EXPECT_EQ(target.banks.size(), 1u);
  EXPECT_EQ(target.capacity, 1);
  // An Emax floppy disk is read from the bank data given.
  const std::vector<std::uint8_t> block = EmptyBank();
  // The block is handed in directly, so no drive A: is needed.
  ASSERT_TRUE(
      FindBanks(ctx, FileLocation("A:", kImageTypeEmaxFloppyDisk), kSamplerNone, &banks, &count, block, nullptr).ok());
  EXPECT_EQ(count, 1);
  // HxC images are not searched.
  ASSERT_TRUE(
      FindBanks(ctx, FileLocation("x.hfe", kImageTypeEmaxIIHxcImage), kSamplerNone, &banks, &count, {}, nullptr).ok());
  EXPECT_EQ(count, 0);

  std::int32_t end = 0;
  BankHeader header;
  // For sampler code 1 the name's last byte is 11 past the preset's address, 439 here; code 3 is
  // refused.
  header.samplerCode = 1;
  header.presetAddress[0] = 428;
  ASSERT_TRUE(GetCurrentPresetNameEnd(ctx, header, &end).ok());
  EXPECT_EQ(end, 428 + 11);
  header.samplerCode = 3;
  EXPECT_EQ(GetCurrentPresetNameEnd(ctx, header, &end).code, 2604);
}

} // namespace
} // namespace qorv
