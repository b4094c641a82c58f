/*
 * Drives the Akai volume and file code from outside: a test builds an image or file byte by byte,
 * runs one operation on it and compares result codes, message texts, index fields or the bytes
 * left on the drive. Volume tests mostly go through AkaiVolumeBuilder, a written image and a
 * BankReadingContext, which the add and delete operations then take as their view of the medium.
 * Block numbers in the builder count from the start of the volume, while the index counts data
 * clusters: block 4 is cluster 1 and is stored at clusters[0]. So a block b given to File or Map
 * is found again at clusters[b - 4], and its value there is a cluster number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/byte_access.h"
#include "catalogue/image_types.h"
#include "filesys/bank_index.h"
#include "filesys/cluster_chains.h"
#include "filesys/filesys_fixture.h"
#include "media/hfe_memory.h"
#include "platform/testing/faults.h"
#include "samplers/akai/akai_names.h"
#include "samplers/akai/akai_reading.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/akai/akai_volume.h"
#include "samplers/akai/akai_writing.h"
#include "samplers/akai/akai_volume_builder.h"
#include "settings/preferences.h"

namespace qorv::testing {
namespace {

// Shared helpers for the tests below. Images go by default to one file name, vol.img, so a second
// Image call in a test replaces the first volume, and a test can rewrite vol.img behind the back
// of a context it already holds.
class AkaiTest : public FilesysTest {
protected:
  LocationRecord Image(const AkaiVolumeBuilder& b, const std::string& file = "vol.img") {
    WriteBytes(file, b.bytes);
    return FileLocation(file, kImageTypeAkaiFloppyImage);
  }
  // Reads the host file directly with a standard stream, so a test sees the bytes on the drive and
  // not what a context remembers. A file that can't be opened gives an empty vector, which then
  // fails the comparison with the expected bytes.
  std::vector<std::uint8_t> Read(const std::string& file) {
    std::ifstream in(drive_->Host(file), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Stands for the user opening the volume: the returned context is the snapshot later changes are
  // checked against. The caller has to pass it to FreeBankReadingContext. EXPECT is used because
  // gtest's ASSERT macros can't be used in a function that returns a value.
  BankReadingContext Shown(const LocationRecord& l) {
    BankReadingContext c = NewBankReadingContext(ctx);
    EXPECT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
    return c;
  }
  // A file to be added or compared, without clusters or a slot number; UpdateAkaiFileIndex fills
  // those in. The type code matters for names, since entries of different kinds do not clash.
  static DiskIndexEntry NewFile(const std::string& name, std::uint32_t size) {
    DiskIndexEntry e;
    e.name = name;
    e.typeCode = 2;
    e.size = size;
    e.state = 0x81;
    return e;
  }
};

TEST_F(AkaiTest, NamesConvertNumberAndStayUnique) {
  // Codes 10 and 41 lie on either side of the letters and signs: 10 is the blank itself, while 41
  // and above have no character and read as a blank too. Validation is stricter and refuses a
  // directory name holding 41.
  for (unsigned code : {10u, 41u, 127u, 200u}) EXPECT_EQ(AkaiCharToAscii(static_cast<unsigned char>(code)), ' ');
  EXPECT_EQ(AkaiCharToAscii(40), '.');
  EXPECT_EQ(AsciiToAkaiChar('z'), 36);
  EXPECT_EQ(NormaliseAkaiText("a-b.c#d+e"), "A-B.C#D+E");
  // The suffix counts at places 11 and 12 of a full-width name. "Piano-l" ends in place 7 and
  // gives 0, while "PIANO     -r" has twelve characters and gives 2, lower case included.
  EXPECT_EQ(GetAkaiStereoSuffix(ctx, "Piano-l", nullptr), 0);
  EXPECT_EQ(GetAkaiStereoSuffix(ctx, "PIANO     -r", nullptr), 2);
  std::string numbered;
  MakeNumberedAkaiName(ctx, 7, "BASS", &numbered);
  // The stem is padded to seven characters, then come three digits and two blanks, twelve in all.
  // The last two places stay free for a stereo suffix.
  EXPECT_EQ(numbered, "BASS   007  ");

  DiskIndexEntryList list{NewFile("PIANO", 10)};
  std::string out;
  int ok = 0;
  ASSERT_TRUE(MakeUniqueAkaiName(ctx, 0, 0, &list, nullptr, "PIANO", 2, &out, &ok).ok());
  // The mark goes to place 10, ahead of the two suffix places, so a name with -L keeps its suffix:
  // "PIANO    #-L". Once that first variant is in the list as well, the next try widens the mark
  // to #1 and moves it one place left.
  EXPECT_EQ(out, "PIANO    #  ");
  list.push_back(NewFile(out, 10));
  ASSERT_TRUE(MakeUniqueAkaiName(ctx, 0, 0, &list, nullptr, "PIANO", 2, &out, &ok).ok());
  EXPECT_EQ(out, "PIANO   #1  ");
  DiskIndexEntryList left{NewFile("PIANO     -L", 10)};
  ASSERT_TRUE(MakeUniqueAkaiName(ctx, 0, 0, &left, nullptr, "PIANO     -L", 2, &out, &ok).ok());
  EXPECT_EQ(out, "PIANO    #-L");

  // With limitPref 1 the last two places are left out of the comparison, so "STRINGS 1" and
  // "STRINGS 1 XY" clash; with 0 they differ. A stereo suffix still separates -L from -R under the
  // limit, and the last case shows that equal names of different kinds do not clash.
  struct Case {
    std::string entry, candidate;
    int kind, entryKind, limitPref, state;
  } cases[] = {{"STRINGS 1", "STRINGS 1 XY", 2, 2, 1, 1}, {"STRINGS 1", "STRINGS 1 XY", 2, 2, 0, 0},
               {"PIANO     -R", "PIANO     -L", 2, 2, 1, 0}, {"PIANO     -L", "PIANO     -L", 2, 2, 1, 1},
               {"PIANO", "PIANO     -L", 2, 2, 0, 0},          {"PIANO", "PIANO", 2, 1, 1, 0}};
  for (const Case& c : cases) {
    Prefs().AkaiNameLength = c.limitPref;
    DiskIndexEntry e = NewFile(c.entry, 10);
    e.typeCode = static_cast<std::uint8_t>(c.entryKind);
    DiskIndexEntryList l{e};
    // Starts at a value no case expects, so a call that succeeds without setting the state fails
    // the test.
    int state = -1;
    const int stereo = GetAkaiStereoSuffix(ctx, c.candidate, nullptr);
    ASSERT_TRUE(FindAkaiNameClash(ctx, 0, 0, &l, nullptr, c.candidate, c.kind, stereo, &state).ok());
    EXPECT_EQ(state, c.state) << c.entry << " / " << c.candidate;
  }
}

TEST_F(AkaiTest, EmptyVolumesAreBuiltByteForByte) {
  // Filled with 0xEE so that a byte InitAkaiVolume leaves unwritten shows up in the comparison.
  // The double-density header is 4 blocks of 1024 bytes.
  std::vector<std::uint8_t> dd(4096, 0xEE);
  const std::string name = "VOLUME";
  ASSERT_TRUE(InitAkaiVolume(ctx, 1, FileLocation("x.img", kImageTypeAkaiFloppyImage), 0, &name, nullptr, dd).ok());
  AkaiVolumeBuilder b;
  b.Start();
  EXPECT_EQ(dd, std::vector<std::uint8_t>(b.bytes.begin(), b.bytes.begin() + 4096));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dd[i], 0x20);
  // The directory takes 64 entries of 24 bytes, 1536 in all, and the map 800 words, so the name
  // starts at 1536 + 1600 = 3136 and this byte is 14 past it. With 1600 blocks the name moves to
  // 1536 + 3200 = 4736, where the same byte is checked at 4736 + 14.
  EXPECT_EQ(dd[3148 + 2], 0x28);

  std::vector<std::uint8_t> hd(5120, 0xEE);
  ASSERT_TRUE(InitAkaiVolume(ctx, 1, FileLocation("x.img", kImageTypeAkaiFloppyImage), 1, nullptr, nullptr, hd).ok());
  // The larger volume has a header of 5 blocks, so five map words carry 0x4000 and the sixth, for
  // the first data block, is free.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(GetLe16(hd.data() + 1536 + 2 * k), 0x4000);
  EXPECT_EQ(GetLe16(hd.data() + 1536 + 10), 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(hd[4736 + i], 0);
  EXPECT_EQ(hd[4736 + 14], 0x28);

  // A volume without a name reads as twelve digits 0.
  std::vector<std::uint8_t> image(819200, 0);
  ASSERT_TRUE(InitAkaiVolume(ctx, 1, FileLocation("x.img", kImageTypeAkaiFloppyImage), 0, nullptr, nullptr,
                             std::span<std::uint8_t>(image.data(), 4096)).ok());
  WriteBytes("noname.img", image);
  BankReadingContext c = Shown(FileLocation("noname.img", kImageTypeAkaiFloppyImage));
  EXPECT_EQ(c.indexData.volumeName, "000000000000");
  EXPECT_EQ(c.clusters.size(), 796u);
  FreeBankReadingContext(ctx, &c);
}

TEST_F(AkaiTest, ValidationNamesTheFirstFailingCheck) {
  // Each case damages a valid volume in one place, and the code tells which check stopped it. The
  // pairs 3 and 4 pin the upper limit: with 800 blocks a first block of 800 is refused and 799
  // accepted. A map word of 0x4000 in the data area is no error.
  struct Case {
    std::uint32_t size;
    int mutation; // 0 none, 1 zero directory, 2 name byte 41 unused, 3 first block N, 4 first block N-1,
                  // 5 map value N, 6 0x4000 in the data area
    int code;
  } cases[] = {{819199, 0, 1003}, {819712, 0, 1003}, {819200, 1, 1005}, {819200, 2, 1004}, {819200, 3, 1008},
               {819200, 4, 0},    {819200, 5, 1010}, {819200, 6, 0},    {10240 * 1024, 0, 0}};
  for (const Case& c : cases) {
    AkaiVolumeBuilder b;
    // The builder gets a whole number of blocks; the resize after Start then restores the odd
    // size. For 819199 that means building 799 blocks and appending 1023 zero bytes.
    b.size = c.size - c.size % 1024;
    b.Start();
    b.bytes.resize(c.size);
    const std::uint32_t n = b.Blocks();
    if (c.mutation == 1) std::fill(b.bytes.begin(), b.bytes.begin() + 1536, 0);
    // Byte 3 of the name in directory slot 5, a slot that holds no file: names are checked in
    // empty slots as well.
    if (c.mutation == 2) b.bytes[5 * 24 + 3] = 41;
    if (c.mutation == 3) PutLe16(b.bytes.data() + 20, static_cast<std::uint16_t>(n));
    if (c.mutation == 4) PutLe16(b.bytes.data() + 20, static_cast<std::uint16_t>(n - 1));
    if (c.mutation == 5) b.Map(10, static_cast<std::uint16_t>(n));
    if (c.mutation == 6) b.Map(10, 0x4000);
    EXPECT_EQ(ValidateAkaiVolumeImage(ctx, FileLocation("v.img", kImageTypeAkaiFloppyImage), b.bytes.data(),
                                      b.bytes.size(), c.size)
                  .code,
              c.code)
        << c.size << " " << c.mutation;
  }
  std::uint64_t blocks = 0;
  ComputeAkaiVolumeLayout(ctx, 10240 * 1024, nullptr, &blocks, nullptr);
  // The map of 10240 blocks takes 20480 bytes and ends at 1536 + 20480 = 22016, which is 21.5
  // blocks in. The name and what follows it need the rest of that block, so the header is 22
  // blocks.
  EXPECT_EQ(blocks, 22u);
  EXPECT_EQ(AkaiVolumeNameOffset(10240 * 1024), 22016u);
}

// An HxC image is checked by the volume its tracks hold: a volume of either
// density on tracks of its own density is valid; a double-density volume on
// high-density tracks is read with the layout of the larger size and refused.
TEST_F(AkaiTest, AnHxcImageIsValidatedAsTheVolumeOfItsTracks) {
  // In the refused case the map is taken as 1600 words, so word 800 is read at 1536 + 1600 = 3136,
  // where the smaller volume has its name. The codes for V and O, 32 and 25, form the word 0x1920
  // = 6432, far beyond 1600 blocks, hence the wrong address in the map.
  struct Case {
    std::uint32_t volumeSize;
    std::int32_t variant; // of the HxC image: 0 double density, -1 the default (high density)
    int code;
  } cases[] = {{819200, 0, 0}, {1638400, -1, 0}, {819200, -1, 1010}};
  for (const Case& c : cases) {
    AkaiVolumeBuilder b;
    b.size = c.volumeSize;
    b.Start();
    std::vector<std::uint8_t> hfe;
    ASSERT_TRUE(EncodeHfeImageBytes(ctx, kImageTypeAkaiHxcImage, c.variant, b.bytes, &hfe).ok());
    WriteBytes("v.hfe", hfe);
    // No bytes are handed over, so the check has to read and decode the track image from the file.
    const ResultRecord r = ValidateAkaiVolumeImage(ctx, FileLocation("v.hfe", kImageTypeAkaiHxcImage), nullptr, 0, 0);
    EXPECT_EQ(r.code, c.code) << c.volumeSize << " " << c.variant << ": " << r.text;
    if (c.code != 0) {
      EXPECT_NE(r.text.find("is not an Akai S1000 Volume Image. Invalid file index - wrong address in map."),
                std::string::npos)
          << r.text;
    }
  }
}

TEST_F(AkaiTest, SampleHeadersParseWithTheirStatus) {
  auto header = [] {
    std::vector<std::uint8_t> h(150, 0);
    h[0] = 3;
    h[1] = 1;
    h[2] = 60;
    // Code 11 is the letter A, which gives the name of twelve A's expected below.
    for (int i = 3; i < 15; ++i) h[i] = 11;
    PutLe32(h.data() + 26, 100);
    PutLe32(h.data() + 34, 99);
    PutLe16(h.data() + 138, 44100);
    return h;
  };
  // Mutation 2 declares no sample words, and mutation 3 puts the value at offset 34 (10) above the
  // length at offset 26 (5). Status and usability are separate results: mutation 2 keeps status 98
  // in both modes, but mode 1 lets it pass as usable. Root key and name are filled in even for the
  // cases that are not usable.
  struct Case {
    int mutation, mode, status, usable;
  } cases[] = {{0, 0, 1, 1}, {1, 0, 2, 0}, {2, 0, 98, 0}, {2, 1, 98, 1}, {3, 0, 5, 0}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> h = header();
    if (c.mutation == 1) h[16] = 9;
    if (c.mutation == 2) PutLe32(h.data() + 26, 0), PutLe32(h.data() + 30, 100), PutLe32(h.data() + 34, 100);
    if (c.mutation == 3) PutLe32(h.data() + 26, 5), PutLe32(h.data() + 34, 10);
    AkaiSample s = NewAkaiSample(ctx);
    int usable = -1;
    ASSERT_TRUE(ParseAkaiSampleHeader(ctx, c.mode, -1, h, &s, &usable).ok());
    EXPECT_EQ(s.status, c.status) << c.mutation;
    EXPECT_EQ(usable, c.usable) << c.mutation;
    EXPECT_EQ(s.rootKey, 60);
    EXPECT_EQ(s.name, "AAAAAAAAAAAA");
  }
  std::vector<std::uint8_t> h = header();
  // An unusual byte 1 does not affect the rate, which comes from offset 138. The number comes from
  // the call's argument, not from the header, and the pointer for usability may be null.
  h[1] = 7;
  AkaiSample s;
  ASSERT_TRUE(ParseAkaiSampleHeader(ctx, 0, 3, h, &s, nullptr).ok());
  EXPECT_EQ(s.nominalRate, 44100);
  EXPECT_EQ(s.number, 3);

  // The interval is 12 * log2 of the ratio: 44100 to 32000 gives 5.55 semitones, so 5 and 55
  // cents. Semitones and cents are magnitudes and the sign stands apart, -1 when the first rate is
  // the higher one; equal rates give +1 with zero tune.
  struct Rate {
    int a, b, sign, semis, cents;
  } rates[] = {{44100, 22050, -1, 12, 0}, {44100, 32000, -1, 5, 55}, {32000, 44100, 1, 5, 55}, {100, 100, 1, 0, 0}};
  for (const Rate& r : rates) {
    const AkaiTuneOffset tune = ComputeRateTuneOffset(ctx, r.a, r.b);
    EXPECT_EQ(tune.sign, r.sign);
    EXPECT_EQ(tune.semitones, r.semis);
    EXPECT_EQ(tune.cents, r.cents);
  }
  // Every tune the writers store (1/256 semitones) reads back equal.
  for (int t = -9999; t <= 9999; t += 37) {
    // Rounding to 1/256 semitone is off by at most 0.2 cents, so rounding back to whole cents
    // recovers t. At the ends 9999 cents become 25597, which still fits 16 signed bits.
    const int v = static_cast<int>(std::lround(t * 256.0 / 100.0));
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    const AkaiTuneOffset tune =
        DecodeAkaiTune(ctx, static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits & 0xFF));
    // The sign has to multiply the whole sum, because a negative tune carries it for semitones and
    // cents together.
    EXPECT_EQ(tune.sign * (tune.semitones * 100 + tune.cents), t);
  }
  AkaiSampleList list(3);
  list[0].status = 1, list[0].length = 10;
  list[1].status = 2, list[1].length = 20;
  list[2].status = 98, list[2].length = 0;
  // Length 20 has status 2 and is left out, so the sum is that of the first sample alone.
  EXPECT_EQ(SumValidAkaiSampleLengths(ctx, list), 10u);
}

TEST_F(AkaiTest, AVolumeOfThreeFilesReadsIntoTheIndex) {
  AkaiVolumeBuilder b;
  b.Start();
  // Three shapes at once: PROG has a gap in its chain, LOW is empty and points at block 3, the
  // last header block, and DRUM sits in slot 3 with slot 2 left empty.
  b.File(0, "PROG", 'p', 1500, {4, 5, 9}).File(1, "LOW", 's', 0, {3}).File(3, "DRUM", 'd', 2048, {6, 7});
  BankReadingContext c = Shown(Image(b));
  EXPECT_EQ(c.indexData.clusterMapStart, 1536u);
  EXPECT_EQ(c.indexData.clusterSize, 1024u);
  EXPECT_EQ(c.indexData.clusterCount, 796u);
  EXPECT_EQ(c.indexData.dataStart, 4096u);
  ASSERT_EQ(c.clusters.size(), 796u);
  ASSERT_EQ(c.entries.size(), 3u);
  // The index lists them by name.
  ASSERT_TRUE(SortDiskIndexEntries(ctx, c.entries, 0, kModelAkai).ok());
  // Entry 0 is PROG (block 4, cluster 1), entry 1 is LOW (block 3, cluster 0, so no clusters) and
  // entry 2 is DRUM, known by its slot number 3. Slot numbers count from 0 and keep the gap.
  EXPECT_EQ(c.entries[0].firstCluster, 1u);
  EXPECT_EQ(c.entries[1].firstCluster, 0u);
  EXPECT_EQ(c.entries[1].clusterCount, 0u);
  EXPECT_EQ(c.entries[1].lastClusterBytes, 1024u);
  EXPECT_EQ(c.entries[2].number, 3);
  // PROG's blocks 4, 5 and 9 are clusters 1, 2 and 6, so cluster 1 leads to 2, cluster 2 to 6, and
  // cluster 6 ends the chain.
  EXPECT_EQ(c.clusters[0].value, 2);
  EXPECT_EQ(c.clusters[1].value, 6);
  EXPECT_EQ(c.clusters[5].value, kChainEnd);
  FreeBankReadingContext(ctx, &c);
}

// The catalogue record of an Akai image for the overview lists: programs and
// samples by their first clusters, the byte totals, the floppies needed.
TEST_F(AkaiTest, AnImageSummaryCountsItsProgramsAndSamples) {
  AkaiVolumeBuilder b;
  b.Start();
  b.File(0, "PROG", 'p', 1500, {4, 5, 9}).File(1, "S1", 's', 3000, {6, 7, 8});
  b.File(2, "DRUM", 'd', 2048, {11, 12}).File(3, "S2", 's', 1024, {10});
  ImageDetails d;
  d.location = Image(b);
  ASSERT_TRUE(ReadAkaiImageIndex(ctx, &d).ok());
  const BankHeader& bank = d.bank;
  EXPECT_EQ(bank.name, "VOLUME      ");
  EXPECT_EQ(bank.samplerCode, 2);
  EXPECT_EQ(bank.presetCount, 1);
  EXPECT_EQ(bank.sampleCount, 2);
  // The address lists hold first clusters: PROG starts at block 4, so 1, and the samples at blocks
  // 6 and 10, so 3 and 7. Drum files enter neither list but do count in the bank size: 1500 + 3000
  // + 2048 + 1024 = 7572, of which 3000 + 1024 = 4024 are samples.
  EXPECT_EQ(bank.presetAddress[0], 1);
  EXPECT_EQ(bank.presetAddress[1], 0);
  EXPECT_EQ(bank.voiceAddress[0], 3);
  EXPECT_EQ(bank.voiceAddress[1], 7);
  EXPECT_EQ(bank.totalSampleBytes, 4024);
  EXPECT_EQ(bank.bankSize, 7572);
  EXPECT_EQ(bank.requiredDisks, 1);
  EXPECT_EQ(bank.indexState, 0x81);
  ASSERT_EQ(bank.locations.size(), 1u);
  EXPECT_EQ(bank.locations.front().fullPath, d.location.fullPath);
  EXPECT_EQ(d.usedPercent, 1); // 8 of 796 blocks
}

TEST_F(AkaiTest, SingleFilesAreCheckedWithTheirReason) {
  struct Case {
    ImageType type;
    int mutation;
    int reason;
  } cases[] = {{kImageTypeAkaiSample, 0, 0}, {kImageTypeAkaiSample, 1, 9}, {kImageTypeAkaiSample, 2, 10},
               {kImageTypeAkaiDrums, 3, 1}};
  for (const Case& c : cases) {
    // The sample is 150 header bytes and 1000 words of 2 bytes, 2150 in all. Cutting it to 2000
    // bytes leaves less than the header declares, which gives reason 9; a rate of 7999 gives
    // reason 10.
    std::vector<std::uint8_t> f(c.type == kImageTypeAkaiDrums ? 162 : 2150, 0);
    if (c.type == kImageTypeAkaiSample) {
      f[0] = 3;
      f[2] = 60;
      PutLe32(f.data() + 26, 1000);
      PutLe16(f.data() + 138, 44100);
      if (c.mutation == 1) f.resize(2000);
      if (c.mutation == 2) PutLe16(f.data() + 138, 7999);
    } else if (c.mutation == 3) {
      f[87] = 2;
    }
    WriteBytes("one.s", f);
    DiskIndexEntry e;
    const ResultRecord r = CheckAkaiFileCharacteristics(ctx, FileLocation("one.s", c.type), &e);
    if (c.reason == 0) {
      EXPECT_TRUE(r.ok()) << r.text;
      EXPECT_EQ(e.size, 2150u);
      // A file on its own gets state 0x80, while the entries NewFile makes for a volume carry
      // 0x81.
      EXPECT_EQ(e.state, 0x80);
    } else {
      EXPECT_EQ(r.code, 407);
      EXPECT_NE(r.text.find(std::string("Errorcode = ") + std::to_string(c.reason) + "."), std::string::npos) << r.text;
    }
  }
}

// A program or sample file cut short, by one byte, to half, or into its
// header, holds less than its header declares: never taken as valid.
TEST_F(AkaiTest, CutSingleFilesFailWithTheShortFileReason) {
  for (const ImageType type : {kImageTypeAkaiSample, kImageTypeAkaiProgram}) {
    const bool sample = type == kImageTypeAkaiSample;
    std::vector<std::uint8_t> whole(sample ? 150 + 2 * 1000 : 150 * 3, 0);
    if (sample) {
      whole[0] = 3;
      whole[2] = 60;
      PutLe32(whole.data() + 26, 1000);
      PutLe16(whole.data() + 138, 44100);
    } else {
      whole[0] = 1;
      whole[19] = 24;
      whole[20] = 127;
      // Two keygroups of 150 bytes after a header of 150 make the 450 bytes of the whole program.
      whole[42] = 2;
    }
    // For the sample these are 2149, 1075 and 100 bytes, for the program 449, 225 and 100. The
    // last size ends inside the 150-byte header, so the check must not read header fields past the
    // end.
    for (const std::size_t size : {whole.size() - 1, whole.size() / 2, std::size_t{100}}) {
      SCOPED_TRACE(::testing::Message() << type.value() << " cut to " << size);
      WriteBytes("one.s", std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
      DiskIndexEntry e;
      const ResultRecord r = CheckAkaiFileCharacteristics(ctx, FileLocation("one.s", type), &e);
      EXPECT_EQ(r.code, 407);
      EXPECT_EQ(r.severity, 'E');
      EXPECT_EQ(r.text, "File one.s is not a valid AKAI S1000 file. Errorcode = 9.");
    }
  }
}

TEST_F(AkaiTest, FilesAddedTakeTheFreeRunsInOrder) {
  AkaiVolumeBuilder b;
  b.Start();
  // Free runs of 3 (clusters 1..3) and 10 (clusters 5..14); the rest used.
  b.File(0, "A", 's', 1024, {7});
  b.File(1, "B", 's', 1024, {18});
  // Fills the map up to its last block, 799. File C has to come after this loop, since it takes
  // block 799 with an entry of its own.
  for (std::uint32_t k = 19; k < 800; ++k) b.Map(k, 0xC000);
  b.File(3, "C", 's', 1024, {800 - 1});
  BankReadingContext c = Shown(Image(b));
  // These need 2, 3 and 4 clusters. X takes 1 and 2, Y takes 3, 5 and 6 because cluster 4 belongs
  // to file A, and Z takes 7 to 10. Slots 0, 1 and 3 are in use, so the new files get 2, 4 and 5.
  DiskIndexEntryList files{NewFile("X", 2048), NewFile("Y", 3000), NewFile("Z", 4096)};
  ASSERT_TRUE(UpdateAkaiFileIndex(ctx, 1, 0, &files, &c, {}).ok());
  EXPECT_EQ(files[0].number, 2);
  EXPECT_EQ(files[1].number, 4);
  EXPECT_EQ(files[2].number, 5);
  EXPECT_EQ(files[0].firstCluster, 1u);
  EXPECT_EQ(c.clusters[0].value, 2);
  EXPECT_EQ(c.clusters[1].value, kChainEnd);
  EXPECT_EQ(files[1].firstCluster, 3u);
  EXPECT_EQ(c.clusters[2].value, 5); // the end of the first run leads into the second
  EXPECT_EQ(c.clusters[5].value, kChainEnd);
  EXPECT_EQ(files[2].firstCluster, 7u);
  EXPECT_EQ(c.clusters[9].value, kChainEnd);
  FreeBankReadingContext(ctx, &c);
}

TEST_F(AkaiTest, RefusedChangesLeaveTheVolumeUntouched) {
  AkaiVolumeBuilder b;
  b.Start();
  b.File(0, "ONE", 's', 3000, {4, 8, 6}).File(1, "TWO", 's', 1024, {5});
  b.Map(20, 0x4000);
  const LocationRecord l = Image(b);
  BankReadingContext c = Shown(l);
  // Too few blocks: 409, nothing changes.
  DiskIndexEntryList big{NewFile("BIG", 800 * 1024)};
  const ClusterChain before = c.clusters;
  EXPECT_EQ(UpdateAkaiFileIndex(ctx, 1, 0, &big, &c, {}).code, 409);
  EXPECT_EQ(c.clusters.size(), before.size());
  // 16 MiB does not fit the directory's length.
  DiskIndexEntryList huge{NewFile("HUGE", 1u << 24)};
  // The length is checked before the space: this file would not fit the free blocks either, yet
  // the answer is 427 and not 409.
  EXPECT_EQ(UpdateAkaiFileIndex(ctx, 1, 0, &huge, &c, {}).code, 427);
  // A medium changed after it was shown: 399 and nothing written.
  std::vector<std::uint8_t> changed = b.bytes;
  // Code 12 is the letter B, so the changed volume is still a valid one; what stops the deletion
  // is that it differs from the volume the context was read from.
  changed[0] = 12;
  WriteBytes("vol.img", changed);
  EXPECT_EQ(DeleteAkaiVolumeFiles(ctx, {c.entries[0]}, &c).code, 399);
  EXPECT_EQ(Read("vol.img"), changed);
  WriteBytes("vol.img", b.bytes);
  // A failed write of the changed volume (short, or failing after its first
  // sector): 419, the medium as it was.
  for (const plat::DWORD kept : {100u, 512u}) {
    SCOPED_TRACE(kept);
    if (kept == 100) plat::testing::ShortenNthWrite("T:", 1, kept);
    else plat::testing::InjectFault({plat::testing::FaultCall::WriteFile, "T:", 1, plat::ERROR_GEN_FAILURE, kept});
    EXPECT_EQ(DeleteAkaiVolumeFiles(ctx, {c.entries[0]}, &c).code, 419);
    // Proves that the fault really struck; without this a deletion that never reached the write
    // could look like a correct refusal.
    EXPECT_EQ(plat::testing::PendingFaults(), 0u);
    EXPECT_EQ(Read("vol.img"), b.bytes);
    plat::testing::ResetFaults();
    WriteBytes("vol.img", b.bytes);
  }
  // Deletion frees exactly its chain; the header-marked data block stays.
  ASSERT_TRUE(DeleteAkaiVolumeFiles(ctx, {c.entries[0]}, &c).ok());
  // The same context served every refused attempt above and still matches the medium here, so a
  // failed deletion must leave it unchanged too. A fresh one is read to see what was written.
  BankReadingContext after = Shown(l);
  ASSERT_EQ(after.entries.size(), 1u);
  EXPECT_EQ(after.entries[0].name, "TWO         ");
  // ONE used blocks 4, 8 and 6, so the entries at 0, 4 and 2 are free again, while the entry at 1
  // is still the end of TWO.
  EXPECT_EQ(after.clusters[0].value, 0);
  EXPECT_EQ(after.clusters[4].value, 0);
  EXPECT_EQ(after.clusters[2].value, 0);
  EXPECT_EQ(after.clusters[1].value, kChainEnd);
  EXPECT_EQ(after.clusters[16].value, 0x4000);
  // 20 clusters are enough to reach the marked block 20, which is cluster 17: below it 15 are
  // free, cluster 1 and clusters 3 to 16. The other five have to come from beyond it, and the mark
  // must survive.
  DiskIndexEntryList more{NewFile("NEW", 20 * 1024)};
  ASSERT_TRUE(UpdateAkaiFileIndex(ctx, 1, 0, &more, &after, {}).ok());
  EXPECT_EQ(after.clusters[16].value, 0x4000);
  // Type 13 is no volume: 422.
  BankReadingContext program = NewBankReadingContext(ctx);
  program.indexData.location.imageType = kImageTypeAkaiProgram;
  EXPECT_EQ(DeleteAkaiVolumeFiles(ctx, {}, &program).code, 422);
  FreeBankReadingContext(ctx, &after);
  FreeBankReadingContext(ctx, &c);
}

TEST_F(AkaiTest, ADamagedChainStopsTheDeletion) {
  AkaiVolumeBuilder b;
  b.Start();
  b.File(0, "LOOP", 's', 3000, {4, 5});
  // Replaces the end mark File wrote for block 5. Following this chain without a bound would never
  // finish; the deletion reports 424 and writes nothing.
  b.Map(5, 4); // back to the first block: a cycle
  const LocationRecord l = Image(b);
  BankReadingContext c = Shown(l);
  EXPECT_EQ(DeleteAkaiVolumeFiles(ctx, {c.entries[0]}, &c).code, 424);
  EXPECT_EQ(Read("vol.img"), b.bytes);
  FreeBankReadingContext(ctx, &c);
}

TEST_F(AkaiTest, SixtyFourFilesLeaveNoEntry) {
  AkaiVolumeBuilder b;
  b.Start();
  // One block for each file, 4 to 67, so plenty of data blocks stay free and the refusal comes
  // from the directory, whose 1536 bytes hold 64 entries of 24.
  for (std::uint32_t s = 0; s < 64; ++s) b.File(s, "F" + std::to_string(s), 's', 10, {4 + s});
  BankReadingContext c = Shown(Image(b));
  DiskIndexEntryList one{NewFile("X", 10)};
  EXPECT_EQ(UpdateAkaiFileIndex(ctx, 1, 0, &one, &c, {}).code, 412);
  ImageDetails d;
  d.location = FileLocation("vol.img", kImageTypeAkaiFloppyImage);
  ASSERT_TRUE(ReadAkaiImageIndex(ctx, &d).ok());
  // 64 of 796 blocks would be 8 percent; a full directory counts as a full volume, since no
  // further file can be added.
  EXPECT_EQ(d.usedPercent, 100);
  EXPECT_EQ(d.bank.sampleCount, 64);
  FreeBankReadingContext(ctx, &c);
}

// A hard-disk partition of a later Akai model: its block map first, then a
// list of volumes, one of them holding five files. QORV reads S1000 floppy
// volumes only; the partition is refused, as an Akai hard disk or read as a
// volume image, and nothing ends.
TEST_F(AkaiTest, ALaterModelPartitionIsRefused) {
  constexpr std::size_t kBlocks = 2048;
  std::vector<std::uint8_t> part(kBlocks * 1024, 0);
  ByteWriter w(part);
  for (std::size_t b = 0; b < 24; ++b) w.PutLe16(2 * b, 0x4000); // the partition's own header blocks
  // One chain over blocks 24 to 39, with 0x8000 as its end. The first of these blocks holds the
  // volume's directory, written below.
  for (std::size_t b = 24; b < 40; ++b) w.PutLe16(2 * b, b + 1 < 40 ? b + 1 : 0x8000);
  const std::size_t volumes = 0x1800;
  const std::uint8_t name[12] = {22, 25, 22, 31, 23, 15, 10, 1, 10, 10, 10, 10}; // "VOLUME 1"
  w.PutBytes(volumes, std::span<const std::uint8_t>(name, 12));
  w.PutU8(volumes + 12, 3); // a volume of the later model
  w.PutLe16(volumes + 14, 24);
  for (std::size_t f = 0; f < 5; ++f) {
    // The directory entries have the S1000 shape: 24 bytes, name first, type at 16, first block at
    // 20. What differs is where they lie, as the partition begins with its map and not with a
    // directory.
    const std::size_t at = 24 * 1024 + 24 * f;
    w.PutBytes(at, std::span<const std::uint8_t>(name, 12));
    w.PutU8(at + 16, 0xF3); // the later model's sample type
    w.PutLe16(at + 20, 25 + f);
  }
  WriteBytes("s3000.img", part);
  for (const ImageType type : {kImageTypeAkaiHardDisk, kImageTypeAkaiFloppyImage, kImageTypePartitionedHardDiskImage}) {
    SCOPED_TRACE(type);
    BankReadingContext c = NewBankReadingContext(ctx);
    const ResultRecord r = ReadDiskIndex(ctx, FileLocation("s3000.img", type), 1, 0, &c);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.severity, 'E') << r.text;
    EXPECT_EQ(r.text.find("can not continue"), std::string::npos) << r.text;
    if (type != kImageTypeAkaiHardDisk) {
      EXPECT_NE(r.text.find("s3000.img"), std::string::npos) << r.text;
    }
    EXPECT_TRUE(c.entries.empty());
    FreeBankReadingContext(ctx, &c);
  }
  // Calls the chain reader directly as well, with index data that has nothing but a location, so
  // it must refuse without relying on the checks ReadDiskIndex makes first.
  ClusterChain chain;
  DiskIndexData d;
  d.location = FileLocation("s3000.img", kImageTypeAkaiHardDisk);
  const ResultRecord r = ReadClusterChains(ctx, chain, d.location, d, nullptr, 0);
  EXPECT_EQ(r.severity, 'E') << r.text;
}


// Read as a partitioned disk as a whole, no file, whatever it holds, ends the
// program: the later model's partition above, a text and an empty file alike.
TEST_F(AkaiTest, AnyFileReadAsAPartitionedDiskIsRefusedCleanly) {
  const std::string text = "not a disk at all\n";
  WriteBytes("notes.img", std::vector<std::uint8_t>(text.begin(), text.end()));
  WriteBytes("empty.img", {});
  // A file shorter than one sector and one with no bytes at all must end in the same message,
  // which names the file.
  for (const char* file : {"notes.img", "empty.img"}) {
    SCOPED_TRACE(file);
    BankReadingContext c = NewBankReadingContext(ctx);
    const ResultRecord r = ReadDiskIndex(ctx, FileLocation(file, kImageTypePartitionedHardDiskImage), 1, 0, &c);
    EXPECT_EQ(r.code, 1017) << r.text;
    EXPECT_EQ(r.severity, 'E') << r.text;
    EXPECT_NE(r.text.find(file), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("can not be read as one sampler disk"), std::string::npos) << r.text;
    EXPECT_TRUE(c.entries.empty());
    FreeBankReadingContext(ctx, &c);
  }
}

// A later model's sample or program file keeps the first 150 bytes of the
// S1000 header but carries a header, and keygroups, of 192 bytes: such a file
// of exactly that size is refused; S1000 files of their own size, and copied
// off a volume in whole blocks, are read.
TEST_F(AkaiTest, SingleFilesOfTheLaterModelsAreRefusedByTheirSize) {
  // Size decides, and a whole number of blocks wins. 416 words need 192 + 832 = 1024 bytes with
  // the later header, but 1024 is also what 150 + 832 = 982 fills up to in blocks, so the file is
  // read. For the refused cases the test expects one code, 5141, whatever the reason number.
  struct Case {
    ImageType type;
    std::uint32_t count; // sample words, or keygroups
    std::size_t size;
    int reason;          // 0 valid
  } cases[] = {
      {kImageTypeAkaiSample, 1000, 150 + 2000, 0},  {kImageTypeAkaiSample, 1000, 192 + 2000, 11},
      {kImageTypeAkaiSample, 1000, 3072, 0},        {kImageTypeAkaiSample, 7, 192 + 14, 11},
      {kImageTypeAkaiSample, 416, 1024, 0},         {kImageTypeAkaiProgram, 2, 3 * 150, 0},
      {kImageTypeAkaiProgram, 2, 3 * 192, 10},      {kImageTypeAkaiProgram, 2, 1024, 0},
      {kImageTypeAkaiProgram, 0, 192, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type.value() << " " << c.count << " " << c.size);
    std::vector<std::uint8_t> f(c.size, 0);
    if (c.type == kImageTypeAkaiSample) {
      f[0] = 3;
      f[2] = 60;
      PutLe32(f.data() + 26, c.count);
      PutLe16(f.data() + 138, 44100);
    } else {
      f[0] = 1;
      f[19] = 24;
      f[20] = 127;
      f[42] = static_cast<std::uint8_t>(c.count);
    }
    // Puts varying bytes behind the first 150, so the padding or the longer header isn't blank and
    // the decision has to come from the size.
    for (std::size_t i = 150; i < f.size(); ++i) f[i] = static_cast<std::uint8_t>(i * 13);
    WriteBytes("one.s", f);
    DiskIndexEntry e;
    const ResultRecord r = CheckAkaiFileCharacteristics(ctx, FileLocation("one.s", c.type), &e);
    if (c.reason == 0) {
      EXPECT_TRUE(r.ok()) << r.text;
      // The entry gets the size the header declares, without block padding: the 3072-byte file
      // with 1000 words reports 2150.
      EXPECT_EQ(e.size, c.type == kImageTypeAkaiSample ? 150 + 2 * c.count : 150 * (1 + c.count));
    } else {
      // Refused as what it is, never read as an S1000 file.
      EXPECT_EQ(r.code, 5141);
      EXPECT_EQ(r.severity, 'E');
      EXPECT_EQ(r.text, std::string("File one.s is an AKAI S3000 ") +
                            (c.type == kImageTypeAkaiSample ? "sample" : "program") +
                            " file. QORV reads only AKAI S1000 files.");
    }
  }
}

// A later model's file named as such (.A3S, .A3P) is refused by its name,
// whatever its size.
TEST_F(AkaiTest, LaterModelFilesAreRefusedByTheirName) {
  for (const auto& [name, type] : {std::pair{"one.a3s", kImageTypeAkaiSample}, std::pair{"ONE.A3P", kImageTypeAkaiProgram}}) {
    // The sample would pass by its size, since 1000 words in 3072 bytes are accepted in the test
    // above; here the extension alone must refuse it, in lower and in upper case.
    std::vector<std::uint8_t> f(3072, 0);
    if (type == kImageTypeAkaiSample) {
      f[0] = 3;
      f[2] = 60;
      PutLe32(f.data() + 26, 1000);
      PutLe16(f.data() + 138, 44100);
    } else {
      f[0] = 1;
      f[19] = 24;
      f[20] = 127;
      f[42] = 2;
    }
    WriteBytes(name, f);
    DiskIndexEntry e;
    const ResultRecord r = CheckAkaiFileCharacteristics(ctx, FileLocation(name, type), &e);
    EXPECT_EQ(r.code, 5141) << name;
    EXPECT_NE(r.text.find(std::string("File ") + name + " is an AKAI S3000"), std::string::npos) << r.text;
  }
}

} // namespace
} // namespace qorv::testing
