/*
 * Tests CopyFilesToAkaiVolume in its three directions: from files on the computer into a volume
 * image, from a volume out to a file, and from one volume to another. A test builds an image in
 * memory, writes it to the drive, reads its index with Shown and passes that index to the copy,
 * then compares the bytes on the drive. The index has to match the volume as it stands: after a
 * change the old one is refused with 399, and outTarget hands back one that fits. Injected write
 * faults check that a failed copy changes neither an existing file nor the volume.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/akai/akai_chars.h"
#include "catalogue/image_types.h"
#include "filesys/bank_index.h"
#include "filesys/filesys_fixture.h"
#include "platform/files.h"
#include "platform/testing/faults.h"
#include "samplers/akai/akai_copy.h"
#include "samplers/akai/akai_volume_builder.h"

namespace qorv::testing {
namespace {

class AkaiCopyTest : public FilesysTest {
protected:
  void TearDown() override {
    // A test that stops at a failed ASSERT may leave a fault armed, which would otherwise hit the
    // clean-up or the next test.
    plat::testing::ResetFaults();
    FilesysTest::TearDown();
  }
  LocationRecord Image(const AkaiVolumeBuilder& b, const std::string& file = "vol.img") {
    // The file gets the builder's bytes as they are now, so files and data have to be put into the
    // builder before this call.
    WriteBytes(file, b.bytes);
    return FileLocation(file, kImageTypeAkaiFloppyImage);
  }
  std::vector<std::uint8_t> Read(const std::string& file) {
    std::ifstream in(drive_->Host(file), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  BankReadingContext Shown(const LocationRecord& l) {
    // The caller owns the context and gives it back with FreeBankReadingContext.
    BankReadingContext c = NewBankReadingContext(ctx);
    EXPECT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
    return c;
  }
  // A file on the computer as the single-file check lists it.
  static DiskIndexEntry Single(std::uint32_t size, std::uint8_t typeCode = 2) {
    DiskIndexEntry e;
    e.typeCode = typeCode;
    e.clusterCount = 1;
    e.size = size;
    e.state = 0x80;
    return e;
  }
  static DiskIndexEntry Target(const std::string& name, std::uint32_t size) {
    DiskIndexEntry e;
    e.name = name;
    e.typeCode = 2;
    e.size = size;
    // The block count is rounded up: 1500 bytes need 2 blocks of 1024, with 476 bytes in the last.
    e.clusterCount = (size + 1023) / 1024;
    e.lastClusterBytes = size - (e.clusterCount - 1) * 1024;
    e.state = 0x81;
    return e;
  }
  static std::vector<std::uint8_t> Pattern(std::size_t size, int seed) {
    std::vector<std::uint8_t> v(size);
    // The values run from 1 to 251 and are never 0, so data can be told from zero padding. They
    // repeat every 251 bytes, which does not divide 1024, so a block in the wrong place shows up.
    for (std::size_t i = 0; i < size; ++i) v[i] = static_cast<std::uint8_t>((i * 7 + seed) % 251 + 1);
    return v;
  }
  // Files of the computer into the volume image.
  ResultRecord CopyIn(const LocationRecord& volume, const BankReadingContext& shown,
                      const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files,
                      DiskIndexEntryList& targets, BankReadingContext* out = nullptr) {
    DiskIndexEntryList sources;
    std::vector<LocationRecord> locations;
    // Sources, locations and targets belong together by position, so they must be in the same
    // order. At least one file is needed, because locations.front() is read below.
    for (const auto& [name, bytes] : files) {
      WriteBytes(name, bytes);
      locations.push_back(FileLocation(name, kImageTypeAkaiSample));
      sources.push_back(Single(static_cast<std::uint32_t>(bytes.size())));
    }
    return CopyFilesToAkaiVolume(ctx, locations.front(), sources, locations, volume, &targets, {},
                                 {.targetShown = &shown, .outTarget = out});
  }
};

TEST_F(AkaiCopyTest, AFileIntoAVolumeIsPaddedAndCarriesItsNewName) {
  AkaiVolumeBuilder b;
  b.Start();
  const LocationRecord l = Image(b);
  BankReadingContext shown = Shown(l);
  const std::vector<std::uint8_t> sample = Pattern(1500, 3);
  DiskIndexEntryList targets{Target("NEW SAMPLE", 1500)};
  BankReadingContext out = NewBankReadingContext(ctx);
  const ResultRecord r = CopyIn(l, shown, {{"one.s", sample}}, targets, &out);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(targets[0].number, 0);
  EXPECT_EQ(targets[0].firstCluster, 1u);
  ASSERT_EQ(out.entries.size(), 1u);
  EXPECT_EQ(out.entries[0].firstCluster, 1u);
  EXPECT_EQ(out.osHandle, plat::HANDLE{0});
  EXPECT_EQ(out.indexLoaded, 1);

  const std::vector<std::uint8_t> image = Read("vol.img");
  const std::size_t at = 4096; // cluster 1 follows the four header blocks
  for (std::size_t i = 0; i < 2048; ++i) {
    // The 1500 bytes are followed by zeros to the end of the second block. Bytes 3 to 14 of the
    // sample hold its name in Akai characters: ten for NEW SAMPLE, then two spaces, whatever the
    // source file had there.
    std::uint8_t want = i < 1500 ? sample[i] : 0;
    if (i >= 3 && i < 15) want = i - 3 < 10 ? AsciiToAkaiChar("NEW SAMPLE"[i - 3]) : kAkaiSpaceCode;
    ASSERT_EQ(image[at + i], want) << i;
  }
  // The directory lists it, and the shown index is now out of date.
  BankReadingContext again = Shown(l);
  ASSERT_EQ(again.entries.size(), 1u);
  EXPECT_EQ(again.entries[0].size, 1500u);
  // clusters[0] belongs to cluster 1, so the chain reads: cluster 1 goes on to 2, and 2 is the
  // end.
  EXPECT_EQ(again.clusters[0].value, 2);
  EXPECT_EQ(again.clusters[1].value, kChainEnd);
  DiskIndexEntryList more{Target("MORE", 10)};
  // shown was read before the first copy changed the volume, so it is refused and the image stays
  // as it is.
  EXPECT_EQ(CopyIn(l, shown, {{"two.s", Pattern(10, 1)}}, more).code, 399);
  EXPECT_EQ(Read("vol.img"), image);
  // A source file another program holds without sharing: 398, naming it.
  FreeBankReadingContext(ctx, &shown);
  shown = Shown(l);
  WriteBytes("held.s", Pattern(10, 4));
  const plat::HANDLE held =
      plat::CreateFileA(drive_->Win("held.s"), plat::GENERIC_READ, 0, nullptr, plat::OPEN_EXISTING, 0, 0);
  ASSERT_NE(held, plat::INVALID_HANDLE_VALUE);
  const std::vector<LocationRecord> heldFile{FileLocation("held.s", kImageTypeAkaiSample)};
  const ResultRecord busy =
      CopyFilesToAkaiVolume(ctx, heldFile[0], {Single(10)}, heldFile, l, &more, {}, {.targetShown = &shown});
  plat::CloseHandle(held);
  EXPECT_EQ(busy.code, 398);
  EXPECT_NE(busy.text.find("It's probably in use by another program. Error is 32."), std::string::npos) << busy.text;
  EXPECT_EQ(Read("vol.img"), image);
  // The index handed back stands for the volume as now shown.
  DiskIndexEntryList next{Target("NEXT", 10)};
  // out came from the first copy. The refused copies since then changed nothing, so it is still
  // accepted, and the new file becomes number 1.
  const ResultRecord after = CopyIn(l, out, {{"three.s", Pattern(10, 2)}}, next);
  EXPECT_TRUE(after.ok()) << after.text;
  EXPECT_EQ(next[0].number, 1);
  FreeBankReadingContext(ctx, &again);
  FreeBankReadingContext(ctx, &out);
  FreeBankReadingContext(ctx, &shown);
}

TEST_F(AkaiCopyTest, ALargeFileMovesInPiecesIntoALargerVolume) {
  AkaiVolumeBuilder b;
  b.size = 2048 * 1024;
  b.Start();
  const LocationRecord l = Image(b);
  BankReadingContext shown = Shown(l);
  // Two full pieces and a rest, so the copy has to join pieces and also pad the last block: 1500
  // bytes are filled up to 2048.
  const std::uint32_t size = 2 * kAkaiCopyPiece + 1500;
  const std::vector<std::uint8_t> big = Pattern(size, 9);
  DiskIndexEntryList targets{Target("BIG", size)};
  // Not a program, sample or drum file: its bytes stay as they are.
  DiskIndexEntryList sources{Single(size, 4)};
  WriteBytes("big.os", big);
  const std::vector<LocationRecord> files{FileLocation("big.os", kImageTypeAkaiOs)};
  const ResultRecord r =
      CopyFilesToAkaiVolume(ctx, files[0], sources, files, l, &targets, {}, {.targetShown = &shown});
  ASSERT_TRUE(r.ok()) << r.text;
  const std::vector<std::uint8_t> image = Read("vol.img");
  const std::size_t at = std::size_t{b.HeaderBlocks()} * 1024;
  ASSERT_TRUE(std::equal(big.begin(), big.end(), image.begin() + at));
  for (std::size_t i = size; i < 2 * kAkaiCopyPiece + 2048; ++i) ASSERT_EQ(image[at + i], 0) << i;
  FreeBankReadingContext(ctx, &shown);
}

TEST_F(AkaiCopyTest, AVolumeFileOutHoldsAllItsBlocks) {
  AkaiVolumeBuilder b;
  b.Start();
  b.File(0, "PIANO", 's', 1500, {4, 5});
  const std::vector<std::uint8_t> data = Pattern(2048, 5);
  std::copy(data.begin(), data.end(), b.bytes.begin() + 4 * 1024);
  const LocationRecord l = Image(b);
  BankReadingContext shown = Shown(l);
  const std::vector<LocationRecord> out{FileLocation("piano.s", kImageTypeAkaiSample)};
  const ResultRecord r =
      CopyFilesToAkaiVolume(ctx, l, shown.entries, {}, out[0], nullptr, out, {.sourceShown = &shown});
  ASSERT_TRUE(r.ok()) << r.text;
  // The copy is 2048 bytes long, not the 1500 of the directory: whole blocks are copied out,
  // including what lies behind the end of the file.
  EXPECT_EQ(Read("piano.s"), data);
  EXPECT_EQ(Read("vol.img"), b.bytes);
  // Into another volume: the same blocks, the directory names it.
  AkaiVolumeBuilder other;
  other.Start();
  const LocationRecord l2 = Image(other, "vol2.img");
  BankReadingContext shown2 = Shown(l2);
  DiskIndexEntryList targets{Target("PIANO COPY", 1500)};
  const ResultRecord r2 = CopyFilesToAkaiVolume(ctx, l, shown.entries, {}, l2, &targets, {},
                                                {.sourceShown = &shown, .targetShown = &shown2});
  ASSERT_TRUE(r2.ok()) << r2.text;
  const std::vector<std::uint8_t> image2 = Read("vol2.img");
  // Unlike a sample from the computer, this one keeps its bytes 3 to 14. The new name stands in
  // the directory, filled up to 12 characters.
  EXPECT_TRUE(std::equal(data.begin(), data.end(), image2.begin() + 4096));
  BankReadingContext listed = Shown(l2);
  ASSERT_EQ(listed.entries.size(), 1u);
  EXPECT_EQ(listed.entries[0].name, "PIANO COPY  ");
  EXPECT_EQ(listed.entries[0].size, 1500u);
  FreeBankReadingContext(ctx, &listed);
  FreeBankReadingContext(ctx, &shown2);
  FreeBankReadingContext(ctx, &shown);
}

TEST_F(AkaiCopyTest, AFailedCopyOutKeepsTheFileOfThatName) {
  AkaiVolumeBuilder b;
  b.Start();
  std::vector<std::uint32_t> blocks;
  // Blocks 4 to 603 make 600 KB, so there is a second write to fail after the first piece has been
  // written.
  for (std::uint32_t k = 4; k < 604; ++k) blocks.push_back(k); // two pieces
  b.File(0, "LONG", 's', 600 * 1024, blocks);
  const LocationRecord l = Image(b);
  BankReadingContext shown = Shown(l);
  const std::vector<std::uint8_t> old = Pattern(300, 2);
  WriteBytes("long.s", old);
  const std::vector<LocationRecord> out{FileLocation("long.s", kImageTypeAkaiSample)};
  // The only writes on the drive are those of the new file.
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "T:", 2, plat::ERROR_GEN_FAILURE);
  const ResultRecord r =
      CopyFilesToAkaiVolume(ctx, l, shown.entries, {}, out[0], nullptr, out, {.sourceShown = &shown});
  EXPECT_EQ(r.code, 379) << r.text;
  // No pending fault means that the second write did take place and fail, so the result is not due
  // to some earlier error.
  EXPECT_EQ(plat::testing::PendingFaults(), 0u);
  EXPECT_EQ(Read("long.s"), old);
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(drive_->Host("")))
    files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u); // no temporary file stays behind
  FreeBankReadingContext(ctx, &shown);
}

TEST_F(AkaiCopyTest, AFailedCopyInLeavesTheVolumeAsItWas) {
  AkaiVolumeBuilder b;
  b.Start();
  // The blocks 4, 6 and 8 leave gaps in which the new files can be placed, so a failed copy may
  // have written between those of KEEP.
  b.File(0, "KEEP", 's', 3000, {4, 6, 8});
  const std::vector<std::uint8_t> old = Pattern(819200 - 4096, 7);
  std::copy(old.begin(), old.end(), b.bytes.begin() + 4096); // unused blocks hold old data
  const LocationRecord l = Image(b);
  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files{{"a.s", Pattern(5000, 1)},
                                                                             {"b.s", Pattern(3000, 2)}};
  // Every write of the changed volume in turn fails (or stops short); each
  // failure leaves every byte as it was, until the copy runs through with no
  // write left to fail.
  for (const bool shorten : {false, true}) {
    bool done = false;
    int failures = 0;
    for (int nth = 1; nth < 20 && !done; ++nth) {
      // Each turn starts again from the same image and a fresh index.
      WriteBytes("vol.img", b.bytes);
      BankReadingContext shown = Shown(l);
      if (shorten) plat::testing::ShortenNthWrite("T:", nth, 100);
      else plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "T:", nth, plat::ERROR_GEN_FAILURE);
      DiskIndexEntryList targets{Target("A", 5000), Target("B", 3000)};
      const ResultRecord r = CopyIn(l, shown, files, targets);
      // If the fault was used up, the copy must fail and the image be unchanged. If it is still
      // pending, the copy needed fewer than nth writes and must succeed, which ends the loop. The
      // limit of 20 stops a copy that goes on failing.
      if (plat::testing::PendingFaults() == 0) {
        EXPECT_FALSE(r.ok()) << nth;
        ++failures;
        EXPECT_EQ(Read("vol.img"), b.bytes) << "write " << nth << ": " << r.text;
      } else {
        EXPECT_TRUE(r.ok()) << r.text;
        done = true;
      }
      plat::testing::ResetFaults();
      FreeBankReadingContext(ctx, &shown);
    }
    EXPECT_TRUE(done);
    // Without at least one failure the loop would have shown nothing about undoing a copy.
    EXPECT_GE(failures, 1);
  }
  // Too little room: 409 before anything is written.
  WriteBytes("vol.img", b.bytes);
  BankReadingContext shown = Shown(l);
  // 800 KB is the size of the whole image, header blocks included, so the file could not fit even
  // into an empty volume.
  DiskIndexEntryList huge{Target("HUGE", 800 * 1024)};
  EXPECT_EQ(CopyIn(l, shown, {{"h.s", Pattern(800 * 1024, 3)}}, huge).code, 409);
  EXPECT_EQ(Read("vol.img"), b.bytes);
  FreeBankReadingContext(ctx, &shown);
}

} // namespace
} // namespace qorv::testing
