/*
 * Checks that a range of a bank's bytes arrives unchanged from floppy images, HxC images,
 * hard-disk images and raw disks, and that bad ranges, broken cluster chains and failing reads or
 * closes give the expected codes and texts. The tests put a known pattern on a medium, read an
 * inclusive address range and compare. A read either opens the medium for itself or goes through a
 * held context, which keeps the index and the open handle between calls. Such a context needs its
 * index loaded before use and must be freed at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "files/host_files.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "media/disk_access.h"
#include "platform/files.h"
#include "platform/raw_device.h"
#include "platform/testing/faults.h"
#include "screen/progress.h"

namespace qorv::testing {
namespace {

using plat::testing::FailNthCall;
using plat::testing::FaultCall;
using plat::testing::PendingFaults;

// The helpers write to fixed names, so a second HardDisk call in a test overwrites hd.img and an
// earlier location then names the new contents. The example disk has 64 KB data clusters, counted
// from 1 and starting at byte 3072, and cluster k is filled with the value k. Bank 5 lies on
// clusters 7, 8 and 12, and bank 2 starts on cluster 5.
class BankClustersTest : public FilesysTest {
protected:
  // An Emax floppy image whose byte i is i * 7 + i / 4096.
  LocationRecord FloppyImage() {
    std::vector<std::uint8_t> bytes(819200);
    // i * 7 alone repeats every 256 bytes; the added i / 4096 shifts each 4 KB block by one, so
    // data taken from a wrong block shows up. Byte 0x2E000 (188416) gets 0 + 46 = 46.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
    floppy_ = bytes;
    WriteBytes("f.img", bytes);
    return FileLocation("f.img", kImageTypeEmaxIFloppyImage);
  }
  LocationRecord HardDisk(const HardDiskImageBuilder& b = HardDiskImageBuilder::Example()) {
    WriteBytes("hd.img", b.Build());
    return FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  }
  // A context holding the index and the open medium of the location.
  BankReadingContext Held(const LocationRecord& l) {
    // Index and open medium come from two separate calls, so indexLoaded is set by hand once both
    // are in place. The caller owns the open handle and has to pass the context to
    // FreeBankReadingContext.
    BankReadingContext c = NewBankReadingContext(ctx);
    EXPECT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
    c.medium.imageType = l.imageType;
    c.osHandle =
        OpenMedium(ctx, l.fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING, 0, 0, &c.medium);
    EXPECT_NE(c.osHandle, plat::INVALID_HANDLE_VALUE);
    c.indexLoaded = 1;
    return c;
  }
  ResultRecord Read(std::int32_t bank, const LocationRecord& l, std::uint32_t first, std::uint32_t last,
                    std::vector<std::uint8_t>& out, BankReadingContext* c = nullptr) {
    // The range is inclusive, hence the + 1, and 0xEE marks bytes that no read has touched. Don't
    // call this with first above last: 9 - 10 wraps in 32 bits and would ask for a 4 GB buffer, so
    // the reversed range is tested with a direct call.
    out.assign(static_cast<std::size_t>(last - first) + 1, 0xEE);
    return ReadBankClusters(ctx, bank, l, {.first = first, .last = last, .buffer = out}, c);
  }
  std::vector<std::uint8_t> floppy_;
};

TEST_F(BankClustersTest, FloppyImageRangeIsOneRead) {
  const LocationRecord f = FloppyImage();
  // The model block is one read, the range the other: a third never comes.
  FailNthCall(FaultCall::ReadFile, f.fullPath, 3, plat::ERROR_GEN_FAILURE);
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(Read(0, f, 0x2E000, 0x34FFF, out).ok());
  // The armed fault is still waiting, which proves that all 28672 bytes (0x34FFF - 0x2E000 + 1)
  // came in a single ReadFile call. A reader going sector by sector would have run into it.
  EXPECT_EQ(PendingFaults(), 1u);
  ASSERT_EQ(out.size(), 28672u);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), floppy_.begin() + 0x2E000));
}

// An HxC image written by another tool: its decoded bank area, in one run.
TEST_F(BankClustersTest, HxcImageOfAnotherTool) {
  const std::string path = std::string(QORV_SOURCE_DIR) + "/tests/fixtures/hfe/emax_pattern.hfe";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "fixture missing: " << path;
  WriteBytes("p.hfe", std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
  const LocationRecord hfe = FileLocation("p.hfe", kImageTypeEmaxIHxcImage);
  std::vector<std::uint8_t> out;
  const ResultRecord r = Read(0, hfe, 0x2E000, 0x34FFF, out);
  ASSERT_TRUE(r.ok()) << r.text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t at = 0x2E000 + i;
    // This pattern steps once per 512-byte sector and counts by decoded address, not by position
    // in the .hfe file. The first byte checked, at 188416, is 0 + 368, which is 112 as a byte.
    ASSERT_EQ(out[i], static_cast<std::uint8_t>(at * 7 + at / 512)) << at;
  }
}

TEST_F(BankClustersTest, ChainedClustersArriveInBankOrder) {
  const LocationRecord hd = HardDisk();
  std::vector<std::uint8_t> out;
  // Bank 5 fills two clusters and 1000 bytes of a third, so 132071 is its last address. The bytes
  // checked lie on both sides of each cluster change; a reader that ran on in disk order would
  // deliver 9 instead of 12 at 131072.
  ASSERT_TRUE(Read(5, hd, 0, 132071, out).ok());
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[65535], 7);
  EXPECT_EQ(out[65536], 8);
  EXPECT_EQ(out[131072], 12);
  EXPECT_EQ(out[132071], 12);
  ASSERT_TRUE(Read(2, hd, 10, 19, out).ok());
  EXPECT_EQ(out, std::vector<std::uint8_t>(10, 5));
}

TEST_F(BankClustersTest, UnalignedRawDiskRangeReadsWholeSectors) {
  const LocationRecord raw = MapRawDisk('X', HardDiskImageBuilder::Example().Build(), 512, kImageTypeEmaxIIHardDisk);
  // The range takes 700 bytes, from 100 bytes into the second cluster, so 100 bytes of the buffer
  // must keep their marker. On disk it touches two sectors: it starts at byte 100 of the first and
  // ends at byte 287 of the next.
  std::vector<std::uint8_t> out(800, 0xEE);
  // The raw drive refuses reads that are not whole sectors.
  ASSERT_TRUE(ReadBankClusters(ctx, 5, raw, {.first = 65636, .last = 66335, .buffer = out}, nullptr).ok());
  EXPECT_EQ(std::count(out.begin(), out.begin() + 700, 8), 700);
  EXPECT_EQ(out[700], 0xEE) << "only the wanted bytes are copied";
}

TEST_F(BankClustersTest, UnalignedRangesArriveByteForByte) {
  // The example disk with a pattern that tells every byte apart.
  std::vector<std::uint8_t> image = HardDiskImageBuilder::Example().Build();
  // Starts at 3072 to leave the index and the cluster map intact, since the reads need them to
  // find the bank. 509 is no divisor of the sector size, so the pattern does not line up with
  // sector borders.
  for (std::size_t i = 3072; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + i / 509);
  // Bank 5 lies on clusters 7, 8 (one run) and 12.
  const std::uint16_t chain[] = {7, 8, 12};
  // Turns a bank address into its byte in the image, independently of the code under test. Address
  // 131100 is in the third cluster at offset 28, so it is read from 3072 + 11 * 65536 + 28 =
  // 723996.
  const auto onDisk = [&](std::uint32_t a) { return image[3072 + (chain[a / 65536] - 1u) * 65536u + a % 65536]; };
  WriteBytes("pattern.img", image);
  const struct {
    const char* what;
    std::uint32_t first, last;
  } ranges[] = {
      {"inside one sector", 100, 300},         {"to a sector end", 100, 1023},
      {"from a sector start", 512, 1100},      {"two part sectors", 500, 530},
      {"many sectors", 100, 5000},             {"across the runs", 65000, 131100},
      {"to the bank's last byte", 131000, 132071}, {"one byte", 65535, 65535},
  };
  // The data area starts at 3072, which is six sectors of 512 bytes but one and a half of 2048. On
  // the second raw disk even the first byte of a cluster therefore lies in the middle of a sector.
  const struct {
    const char* what;
    LocationRecord location;
  } media[] = {
      {"image file", FileLocation("pattern.img", kImageTypeEmaxIIHardDiskImage)},
      {"raw disk of 512-byte sectors", MapRawDisk('X', image, 512, kImageTypeEmaxIIHardDisk)},
      {"raw disk of 2048-byte sectors", MapRawDisk('Y', image, 2048, kImageTypeEmaxIIHardDisk)},
  };
  for (const auto& medium : media) {
    // Only the image file is also read through a held context. The raw disks get a context without
    // a loaded index, which the loop below passes over.
    BankReadingContext held = medium.location.imageType == kImageTypeEmaxIIHardDiskImage ? Held(medium.location) : NewBankReadingContext(ctx);
    for (const auto& range : ranges) {
      for (BankReadingContext* c : {static_cast<BankReadingContext*>(nullptr), &held}) {
        if (c == &held && held.indexLoaded != 1) continue;
        const std::size_t n = range.last - range.first + 1;
        // Sixteen bytes more than the range needs serve as a guard zone: rounding up to whole
        // sectors must not spill into them.
        std::vector<std::uint8_t> out(n + 16, 0xEE);
        const ResultRecord r =
            ReadBankClusters(ctx, 5, medium.location, {.first = range.first, .last = range.last, .buffer = out}, c);
        ASSERT_TRUE(r.ok()) << medium.what << ", " << range.what << ": " << r.text;
        for (std::size_t i = 0; i < n; ++i)
          ASSERT_EQ(out[i], onDisk(range.first + static_cast<std::uint32_t>(i)))
              << medium.what << ", " << range.what << (c ? " (held)" : "") << ", byte " << i;
        EXPECT_EQ(std::count(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), 0xEE), 16)
            << medium.what << ", " << range.what << ": only the wanted bytes are written";
      }
    }
    FreeBankReadingContext(ctx, &held);
  }

  // An image that ends in the last sector a range needs.
  image.resize(3072 + 7 * 65536 + 512);
  WriteBytes("cut.img", image);
  const LocationRecord cut = FileLocation("cut.img", kImageTypeEmaxIIHardDiskImage);
  // The cut leaves just the first sector of cluster 8. Offsets 100 to 400 fit in it although the
  // file ends right there, while 100 to 700, the 601 bytes this buffer is sized for, need a second
  // sector and fail with code 11.
  std::vector<std::uint8_t> out(601);
  EXPECT_TRUE(ReadBankClusters(ctx, 5, cut, {.first = 65536 + 100, .last = 65536 + 400, .buffer = out}, nullptr).ok());
  const ResultRecord r =
      ReadBankClusters(ctx, 5, cut, {.first = 65536 + 100, .last = 65536 + 700, .buffer = out}, nullptr);
  EXPECT_EQ(r.code, 11) << r.text;
}

TEST_F(BankClustersTest, RefusesBadAddressesAndBrokenChains) {
  const LocationRecord f = FloppyImage();
  std::vector<std::uint8_t> out(16);
  // Taken before the refused call, so that the count afterwards shows that the error path leaves
  // no handle open.
  const std::size_t open = plat::CountOpenHandles();
  ResultRecord r = ReadBankClusters(ctx, 0, f, {.first = 10, .last = 9, .buffer = out}, nullptr);
  EXPECT_EQ(r.code, 8);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Internal error, wrong address parameters.");
  EXPECT_EQ(plat::CountOpenHandles(), open);
  // Addresses count from 0: the size is one past the last byte.
  EXPECT_EQ(Read(0, f, 819200, 819200, out).code, 8);
  EXPECT_TRUE(Read(0, f, 819199, 819199, out).ok());

  const LocationRecord hd = HardDisk();
  // Address 65536 asks for a second cluster of bank 2. This is reported as broken addressing in
  // the image, with 2401, and not as a wrong parameter with code 8.
  r = Read(2, hd, 65536, 65600, out);
  EXPECT_EQ(r.code, 2401);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "Inconsistency error. Addressing information in file " + hd.fullPath +
                        " is invalid. Reasoncode is 2.1.1.2");
  // A chain that leads to a free cluster, and a range beyond every chain.
  HardDiskImageBuilder b = HardDiskImageBuilder::Example();
  b.map[7] = 0;
  const LocationRecord broken = HardDisk(b);
  EXPECT_EQ(Read(5, broken, 0, 132071, out).code, 2401);
  EXPECT_EQ(Read(5, broken, 0, 1048575, out).code, 2401);
  // Bank 9 has no index entry. It gets its own code although the map is broken as well, because
  // the missing bank is found before any chain is followed.
  EXPECT_EQ(Read(9, broken, 0, 10, out).code, 26);
  // A chain that comes back to a cluster it passed is broken there, not read round again.
  b.map[7] = 7;
  const LocationRecord looped = HardDisk(b);
  r = Read(5, looped, 0, 132071, out);
  EXPECT_EQ(r.code, 2401);
  EXPECT_EQ(r.text, "Inconsistency error. Addressing information in file " + looped.fullPath +
                        " is invalid. Reasoncode is 5.3.2.3");
}

TEST_F(BankClustersTest, ADiskWithoutBanksIsAFindingNotAnEnd) {
  // A builder without Example() has no bank entries at all. The severity expected is E, not the F
  // that the reversed range gets.
  HardDiskImageBuilder b;
  std::vector<std::uint8_t> out;
  const ResultRecord r = Read(1, HardDisk(b), 0, 9, out);
  EXPECT_EQ(r.code, 359);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "No banks found.");
}

TEST_F(BankClustersTest, HeldContextOpensNothingAndContinues) {
  const LocationRecord hd = HardDisk();
  BankReadingContext c = Held(hd);
  const std::size_t open = plat::CountOpenHandles();
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(Read(5, hd, 0, 99, out, &c).ok());
  EXPECT_EQ(out, std::vector<std::uint8_t>(100, 7));
  // Only 100 bytes were wanted, but the position stands a full sector into cluster 7, which starts
  // at 3072 + 6 * 65536: bank reads through a context take whole sectors too.
  EXPECT_EQ(c.medium.position64, 3072u + 6 * 65536 + 512);
  ASSERT_TRUE(Read(5, hd, 65536, 65635, out, &c).ok());
  EXPECT_EQ(out, std::vector<std::uint8_t>(100, 8));
  ASSERT_TRUE(Read(2, hd, 0, 9, out, &c).ok());
  EXPECT_EQ(out, std::vector<std::uint8_t>(10, 5));
  EXPECT_EQ(plat::CountOpenHandles(), open);

  // Ranges of the context's medium through the host-file calls.
  ASSERT_TRUE(ReadLocationRange(ctx, kImageTypeEmaxIIHardDiskImage, hd.fullPath, nullptr, &c, 3072, 3075, out).ok());
  EXPECT_EQ(out[0], 1);
  // Unlike the bank reads, this call takes exactly the bytes asked for, so four bytes from 3072
  // leave the position at 3076.
  EXPECT_EQ(c.medium.position64, 3076u);
  // high starts at 9 so that the 0 expected later proves it was written. The size is 6 + 16 * 128
  // = 2054 sectors, and asking for it must leave the read position where it was.
  std::uint32_t low = 0, high = 9;
  int fits = 0;
  ASSERT_TRUE(GetLocationSize(ctx, &hd, "", nullptr, 0, &c, &low, &high, &fits).ok());
  EXPECT_EQ(low, 2054u * 512);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(fits, 1);
  EXPECT_EQ(c.medium.position64, 3076u);
  EXPECT_EQ(plat::CountOpenHandles(), open);
  FreeBankReadingContext(ctx, &c);
  EXPECT_EQ(plat::CountOpenHandles(), open - 1);
}

// Pieces read one after another through a held context walk the chain on
// from where the one before ended; they follow the chain the context holds,
// also when it changed in between.
TEST_F(BankClustersTest, PiecesThroughAHeldContextFollowTheChainItHolds) {
  HardDiskImageBuilder b = HardDiskImageBuilder::Example();
  // Uses clusters that the example's banks leave free and goes back from 13 to 6, so the walk
  // cannot rely on rising numbers. The last argument is the bytes used in the last cluster; here
  // it is full, which makes 5 * 65536 = 327680 bytes.
  b.AddEntry(6, "Long", {9, 11, 13, 6, 14}, 65536);
  const LocationRecord hd = HardDisk(b);
  BankReadingContext c = Held(hd);
  // Data cluster k holds k: byte i of the bank is the cluster of its 64 KB.
  const auto expect = [](const std::vector<std::uint16_t>& chain, std::uint32_t first, std::uint32_t last) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = first; i <= last; ++i) bytes.push_back(static_cast<std::uint8_t>(chain[i / 65536]));
    return bytes;
  };
  const std::vector<std::uint16_t> chain = {9, 11, 13, 6, 14};
  std::vector<std::uint8_t> out;
  struct Piece {
    std::uint32_t first, last;
  };
  // On, on across clusters, within one, back to the start, and on again.
  for (const Piece& p : std::vector<Piece>{{0, 65535}, {65536, 65536 + 999}, {66536, 200000}, {200001, 200100},
                                           {0, 10}, {300000, 327679}, {262144, 262144}}) {
    // The piece from 66536 to 200000 starts 1000 bytes into cluster 11, takes all of 13 and ends
    // in 6. The one from 200001 then has to go on inside cluster 6 without starting over.
    ASSERT_TRUE(Read(6, hd, p.first, p.last, out, &c).ok()) << p.first;
    EXPECT_EQ(out, expect(chain, p.first, p.last)) << p.first;
  }
  // A step of the walk the context left is no longer in its clusters: 11
  // now leads to 16 and 16 to 6.
  ASSERT_TRUE(Read(6, hd, 131072, 131081, out, &c).ok());
  // Entry k - 1 holds the cluster that follows k. Only the copy in memory changes, so getting 16
  // at address 131072 shows that the walk uses the context's map and has dropped its remembered
  // step on 13.
  c.clusters[11 - 1].value = 16;
  c.clusters[16 - 1].value = 6;
  ASSERT_TRUE(Read(6, hd, 131072, 196617, out, &c).ok());
  EXPECT_EQ(out, expect({9, 11, 16, 6, 14}, 131072, 196617));
  EXPECT_EQ(Read(2, hd, 0, 9, out, &c).code, 0);
  EXPECT_EQ(out, std::vector<std::uint8_t>(10, 5));

  // The index read again: the chain is another before the step the walk left
  // on (6 still leads to 14), yet the pieces follow the new one.
  ASSERT_TRUE(Read(6, hd, 262144, 262153, out, &c).ok());
  // Drops the entry for bank 6 so that it can be added again with another chain. Address 262144
  // was in cluster 14 and is now in 10; a walk resumed from its old step would still deliver 14.
  b.records.pop_back();
  b.AddEntry(6, "Long", {9, 6, 14, 15, 10}, 65536);
  WriteBytes("hd.img", b.Build());
  ASSERT_TRUE(ReadDiskIndex(ctx, hd, 0, 0, &c).ok());
  ASSERT_TRUE(Read(6, hd, 262144, 327679, out, &c).ok());
  EXPECT_EQ(out, expect({9, 6, 14, 15, 10}, 262144, 327679));
  FreeBankReadingContext(ctx, &c);
}

// A bank read piece after piece through one held context, in pieces of odd
// sizes that end inside sectors, on cluster ends and past them, gives the
// bytes of one whole read, on a chain that runs on, jumps back and forth.
TEST_F(BankClustersTest, PiecesOfAnySizeGiveTheWholeRead) {
  HardDiskImageBuilder b = HardDiskImageBuilder::Example();
  // Four runs on disk: 9 to 11, then 6, then 14 to 15, then 13. The last cluster holds just 4000
  // bytes, so the bank ends inside a sector.
  b.AddEntry(6, "Pieces", {9, 10, 11, 6, 14, 15, 13}, 4000);
  std::vector<std::uint8_t> image = b.Build();
  for (std::size_t i = 3072; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + i / 509);
  WriteBytes("pieces.img", image);
  const LocationRecord hd = FileLocation("pieces.img", kImageTypeEmaxIIHardDiskImage);
  const std::uint32_t size = 6 * 65536 + 4000;
  std::vector<std::uint8_t> whole;
  ASSERT_TRUE(Read(6, hd, 0, size - 1, whole, nullptr).ok());
  const std::uint16_t chain[] = {9, 10, 11, 6, 14, 15, 13};
  // The whole read is the yardstick for the pieces below, so it is first checked against the image
  // itself at cluster edges, inside the fourth cluster and at the last byte.
  for (std::uint32_t a : {0u, 65535u, 65536u, 3u * 65536u + 17u, size - 1})
    ASSERT_EQ(whole[a], image[3072 + (chain[a / 65536] - 1u) * 65536u + a % 65536]) << a;

  BankReadingContext c = Held(hd);
  // One context serves all sizes, so each new size also tests the jump from the bank's end back to
  // 0. Pieces of 509 bytes shift through the sectors and end with a short one of 196 bytes; 65535
  // and 65537 drift across the cluster borders by one byte a piece.
  for (std::uint32_t piece : {509u, 4097u, 65535u, 65536u, 65537u, 100003u, size}) {
    std::vector<std::uint8_t> joined(size, 0xEE);
    for (std::uint32_t at = 0; at < size; at += piece) {
      const std::uint32_t last = std::min(size, at + piece) - 1;
      const ResultRecord r = ReadBankClusters(
          ctx, 6, hd, {.first = at, .last = last, .buffer = std::span(joined).subspan(at, last - at + 1)}, &c);
      ASSERT_TRUE(r.ok()) << piece << " at " << at << ": " << r.text;
    }
    EXPECT_EQ(joined, whole) << "pieces of " << piece;
  }
  FreeBankReadingContext(ctx, &c);
}

TEST_F(BankClustersTest, ProgressSplitsLongRuns) {
  HardDiskImageBuilder b;
  b.clusters = 48;
  b.totalSectors = 6 + 48 * 128;
  b.AddEntry(3, "Long", {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                         21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40},
             65536);
  const LocationRecord hd = HardDisk(b);
  // Must come before the fault is armed: loading the index reads the same file, and those reads
  // would be counted along with the data reads.
  BankReadingContext c = Held(hd);
  // Ten runs of four clusters: one read each, an eleventh never comes.
  FailNthCall(FaultCall::ReadFile, hd.fullPath, 11, plat::ERROR_GEN_FAILURE);
  std::vector<std::uint8_t> out(40u * 65536);
  ASSERT_TRUE(ReadBankClusters(ctx, 3, hd,
                               {.last = 40u * 65536 - 1,
                                .buffer = out,
                                .progress = {.progressOn = 1, .progressLevel = 2, .progressShare = 1000}},
                               &c)
                  .ok());
  EXPECT_EQ(PendingFaults(), 1u);
  // The ten partial reads together must use up the whole share of 1000.
  EXPECT_EQ(GetProgressLevel(2).steps[1].done, 1000);
  EXPECT_EQ(out[39u * 65536], 40);
  FreeBankReadingContext(ctx, &c);
}

TEST_F(BankClustersTest, ReadFailuresSayWhatHappened) {
  const LocationRecord raw = MapRawDisk('X', HardDiskImageBuilder::Example().Build(), 512, kImageTypeEmaxIIHardDisk);
  std::vector<std::uint8_t> out(16);
  // This is the first byte of cluster 7, where bank 5 begins. A sector that is not found is taken
  // as a sign of a foreign format and gets code 10; other read errors, as in the next case, get
  // code 11.
  plat::testing::InjectReadError('X', 3072 + 6 * 65536, plat::ERROR_SECTOR_NOT_FOUND);
  ResultRecord r = ReadBankClusters(ctx, 5, raw, {.last = 15, .buffer = out}, nullptr);
  EXPECT_EQ(r.code, 10);
  EXPECT_EQ(r.text, "The disk has probably not been formatted for the requested sampler type. Error is 27.");
  plat::testing::InjectReadError('X', 3072 + 6 * 65536, plat::ERROR_GEN_FAILURE);
  r = ReadBankClusters(ctx, 5, raw, {.last = 15, .buffer = out}, nullptr);
  EXPECT_EQ(r.code, 11);
  EXPECT_EQ(r.text, "Problem reading disk in drive X. Make sure the disk is not in use by any other software. "
                    "Error is 31.");
  // Error 0 takes the injected fault away again, so that the next read gets through and the close
  // is what fails.
  plat::testing::InjectReadError('X', 3072 + 6 * 65536, 0);
  // Summary, bank index and map are read and closed first; the fourth close is the data's.
  FailNthCall(FaultCall::CloseHandle, "X:", 4, plat::ERROR_IO_DEVICE);
  r = ReadBankClusters(ctx, 5, raw, {.last = 15, .buffer = out}, nullptr);
  EXPECT_EQ(r.code, 2016);
  EXPECT_EQ(r.text, "Problem closing disk in drive X. Error is 1117.");
  EXPECT_EQ(out[0], 7) << "the bytes were read before the close failed";

  // An image that ends inside the data its index names.
  std::vector<std::uint8_t> bytes = HardDiskImageBuilder::Example().Build();
  // Leaves 100 bytes of cluster 8, while the range wants 1001. The short read has to surface as
  // end of file, error 38, and not as a partly filled buffer with a good result.
  bytes.resize(3072 + 7 * 65536 + 100);
  WriteBytes("cut.img", bytes);
  r = ReadBankClusters(ctx, 5, FileLocation("cut.img", kImageTypeEmaxIIHardDiskImage),
                       {.first = 65536, .last = 65536 + 1000, .buffer = out = std::vector<std::uint8_t>(1001)},
                       nullptr);
  EXPECT_EQ(r.code, 11);
  EXPECT_EQ(r.text.rfind("Problem reading file " + drive_->Win("cut.img") +
                             ". Make sure the file is not in use by any other software. Error is 38.",
                         0),
            0u)
      << r.text;
}

TEST_F(BankClustersTest, SampleAddressesByImageType) {
  struct Row {
    ImageType type;
    std::uint32_t offset;
  };
  const Row rows[] = {{kImageTypeEmaxFloppyDisk, 225280},  {kImageTypeEmaxIFloppyImage, 225280}, {kImageTypeEmaxIIFloppyImage, 225280}, {kImageTypeEmaxIHxcImage, 225280}, {kImageTypeEmaxIIHxcImage, 225280}, {kImageTypeEmuIIFloppyImage, 78848},
                      {kImageTypeEmuIIHxcImage, 78848},  {kImageTypeEmuIIBank, 0},      {kImageTypeEmuIIHardDisk, 0},      {kImageTypeEmuIIHardDiskImage, 0},      {kImageTypeEmaxISounddesigner, 28680},  {kImageTypeEmaxIIHardDiskImage, 28672},
                      {kImageTypeEmaxIEmx, 28672},   {kImageTypeEmaxIIBank, 28672}};
  for (const Row& row : rows) EXPECT_EQ(GetSampleAreaOffset(row.type), row.offset) << row.type;

  const LocationRecord f = FloppyImage();
  BankHeader bank;
  InitBankRecord(ctx, &bank);
  std::vector<std::uint8_t> out(4);
  ASSERT_TRUE(ReadBankDataByImageType(ctx, bank, f, {.last = 3, .buffer = out}, nullptr).ok());
  EXPECT_TRUE(std::equal(out.begin(), out.end(), floppy_.begin() + 225280));
  // Sample addresses are moved up by the offset of the type. Here 0xFFFFFFFF + 225280 does not fit
  // in 32 bits and would wrap to 225279, so the call has to refuse it with code 8.
  EXPECT_EQ(ReadBankDataByImageType(ctx, bank, f, {.last = 0xFFFFFFFFu, .buffer = out}, nullptr).code, 8);

  const LocationRecord hd = HardDisk();
  bank.bankNumber = 5;
  // 65536 - 28672 = 36864 as a sample address is 65536 as a bank address, the first byte of bank
  // 5's second cluster, which is filled with 8.
  ASSERT_TRUE(ReadBankDataByImageType(ctx, bank, hd, {.first = 65536 - 28672, .last = 65536 - 28672 + 3, .buffer = out},
                                      nullptr)
                  .ok());
  EXPECT_EQ(out, std::vector<std::uint8_t>(4, 8));
}

TEST_F(BankClustersTest, SampleAddressOfEveryImageType) {
  // Runs from -3 to 70, then jumps to 999 and on to 1002, so values outside the named types are
  // covered too. Types not singled out below must get 28672.
  for (ImageType type{-3}; type <= 1002; type = ImageType{type == 70 ? 999 : type + 1}) {
    std::uint32_t offset = 28672;
    if (type == kImageTypeEmaxFloppyDisk || type == kImageTypeEmaxIFloppyImage ||
        type == kImageTypeEmaxIIFloppyImage || type == kImageTypeEmaxIHxcImage || type == kImageTypeEmaxIIHxcImage)
      offset = 225280;
    if (type == kImageTypeEmuIIBank || type == kImageTypeEmuIIHardDisk || type == kImageTypeEmuIIHardDiskImage)
      offset = 0;
    if (type == kImageTypeEmuIIFloppyImage || type == kImageTypeEmuIIHxcImage) offset = 78848;
    if (type == kImageTypeEmaxISounddesigner) offset = 28680;
    EXPECT_EQ(GetSampleAreaOffset(type), offset) << type;
  }
}

} // namespace
} // namespace qorv::testing
