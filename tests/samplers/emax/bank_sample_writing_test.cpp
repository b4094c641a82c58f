#include "catalogue/image_types.h"
#include "samplers/emax/bank_sample_writing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <string>
#include <vector>

#include "bank/sample_codec_tables.h"
#include "bank/sample_codecs.h"
#include "bank/sample_location.h"
#include "catalogue/sampler_type_names.h"
#include "base/result_codes.h"
#include "internal/multibank_clusters.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

class SampleWriting : public testing::WavTest {
protected:
  void SetUp() override {
    WavTest::SetUp();
    BuildDeltaTables();
  }
  // The blocks a sample's data is handed on in, by position.
  struct Block {
    std::int64_t position;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Block> Stream(const BankHeader& header, const BankSample& s, const WavFileRecord& wav,
                            ResultRecord* result = nullptr) {
    std::vector<Block> blocks;
    ResultRecord r = StreamSampleData(ctx, header, s, wav, [&](std::int64_t at, std::span<const std::uint8_t> b) {
      blocks.push_back({at, std::vector<std::uint8_t>(b.begin(), b.end())});
      return InitResultRecord();
    });
    if (result != nullptr) *result = r;
    else EXPECT_TRUE(r.ok()) << r.text;
    return blocks;
  }
};

TEST_F(SampleWriting, EmaxIPointsAreDeltaCodedBetweenGuardZeros) {
  std::vector<std::int16_t> points(995);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = static_cast<std::int16_t>(1000 + 3 * i);
  PutPcm("a.wav", 1, 31250, points);
  const WavFileRecord wav = Read("a.wav");
  BankHeader header;
  header.samplerCode = 0;
  BankSample s;
  s.start = 100, s.end = 1100, s.leadPoints = 2, s.tailPoints = 3, s.rate = 31250;
  const std::vector<Block> blocks = Stream(header, s, wav);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].position, 100);
  const std::vector<std::uint8_t>& b = blocks[0].bytes;
  ASSERT_EQ(b.size(), 1000u);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[997], 0);
  EXPECT_EQ(b[999], 0);
  std::int32_t decoded = 0;
  for (std::size_t i = 0; i < 995; ++i) decoded = DecodeDeltaByte128(0, decoded, b[2 + i]);
  EXPECT_NEAR(decoded, points.back(), 40);
}

// An Emax-I code of 0 holds the decoder's value, less its leak of 1/128: the
// words after a sound that the sampler plays, those before the guard words
// its readers take for the tail (a tail widened for a loop's minimum), are
// codes back to silence, not zeros (which would play on as a step fading
// over them); the guard words stay zeros, and a reader finds the same tail.
// Whatever the blocks, they are what one block would be.
TEST_F(SampleWriting, EmaxIWordsAfterASoundPlaySilence) {
  struct Case {
    std::int32_t points;
    std::int16_t last; // where the sound's ramp ends
    std::int32_t tail;
  };
  for (const Case c : {Case{8, -30000, 44}, Case{3, 20000, 46}, Case{200, 32767, 40}, Case{0x40001 - 46, -25000, 44}}) {
    std::vector<std::int16_t> points(static_cast<std::size_t>(c.points));
    for (std::size_t i = 0; i < points.size(); ++i)
      points[i] = static_cast<std::int16_t>(c.last * static_cast<double>(i + 1) / static_cast<double>(points.size()));
    PutPcm("c.wav", 1, 44100, points);
    const WavFileRecord wav = Read("c.wav");
    BankHeader header;
    header.samplerCode = 0;
    BankSample s;
    s.start = 7, s.end = 7 + 2 + c.points + c.tail, s.leadPoints = 2, s.tailPoints = c.tail, s.rate = 44100;
    // Looped to its sound's end, as a loop kept for its minimum points after it.
    s.loopStart = 2, s.loopLength = c.points, s.sustainLoop = 0;
    std::vector<std::uint8_t> all;
    for (const Block& block : Stream(header, s, wav)) all.insert(all.end(), block.bytes.begin(), block.bytes.end());
    ASSERT_EQ(all.size(), static_cast<std::size_t>(s.end - s.start)) << c.points;
    const std::int64_t guard = std::min<std::int64_t>(c.tail, GuardTailWords(ctx, kSamplerEmaxI, s));
    const std::size_t heard = static_cast<std::size_t>(c.tail - guard), sound = static_cast<std::size_t>(2 + c.points);
    std::vector<std::int32_t> played;
    std::int32_t v = 0;
    for (const std::uint8_t code : all) played.push_back(v = DecodeDeltaByte128(0, v, code));
    EXPECT_EQ(played[0], 0);
    EXPECT_EQ(played[1], 0);
    EXPECT_NEAR(played[sound - 1], c.last, 1500) << c.points;
    // The heard words fall silent within four words; the guard words are zeros.
    for (std::size_t i = sound + std::min<std::size_t>(heard, 4); i < sound + heard; ++i)
      ASSERT_LE(std::abs(played[i]), 8) << c.points << " point " << i;
    for (std::size_t i = sound + heard; i < all.size(); ++i) ASSERT_EQ(all[i], 0) << c.points << " point " << i;
    if (c.tail > 40) EXPECT_LE(std::abs(played[sound + heard - 1]), 8) << c.points;
    std::vector<std::uint8_t> memory(static_cast<std::size_t>(s.start), 0);
    memory.insert(memory.end(), all.begin(), all.end());
    int lead = 0, found = 0;
    ASSERT_TRUE(ComputeSampleOffsetsFromData(ctx, kSamplerEmaxI, s, memory, 8, &lead, &found).ok());
    EXPECT_EQ(found, guard) << c.points;
  }
}

TEST_F(SampleWriting, BlocksOnlyCutTheLayout) {
  // 0x40001 points with a tail of 40: the second block holds the last point,
  // which is a tail zero; together the blocks are what one block would be.
  const std::int32_t total = 0x40001;
  std::vector<std::int16_t> points(static_cast<std::size_t>(total - 2 - 40));
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = static_cast<std::int16_t>(i % 1000 + 1);
  PutPcm("b.wav", 1, 44100, points);
  const WavFileRecord wav = Read("b.wav");
  BankHeader header;
  header.samplerCode = 1;
  BankSample s;
  s.start = 10, s.end = 10 + total, s.leadPoints = 2, s.tailPoints = 40, s.rate = 44100;
  const std::vector<Block> blocks = Stream(header, s, wav);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].position, 20);
  EXPECT_EQ(blocks[1].position, 20 + 2 * 0x40000);
  std::vector<std::uint8_t> all = blocks[0].bytes;
  all.insert(all.end(), blocks[1].bytes.begin(), blocks[1].bytes.end());
  ASSERT_EQ(all.size(), static_cast<std::size_t>(2 * total));
  std::vector<std::uint8_t> want(4, 0);
  const testing::Bytes body = testing::Samples(points);
  want.insert(want.end(), body.begin(), body.end());
  want.resize(static_cast<std::size_t>(2 * total), 0);
  EXPECT_EQ(all, want);
}

TEST_F(SampleWriting, SeAndSequenceBytes) {
  const std::vector<std::uint8_t> source = {0x10, 0x20, 0x30};
  EXPECT_EQ(ComposeSeBytes(1, source), (std::vector<std::uint8_t>{0x05, 0x10, 0x05, 0x20, 0x05, 0x30}));
  EXPECT_EQ(ComposeSeBytes(0, source), source);
}

TEST_F(SampleWriting, SeAreaWrittenIntoTheBankFile) {
  // An Emax II SE area of 100 points from a 100-byte SE data file.
  std::vector<std::uint8_t> se(100);
  for (std::size_t i = 0; i < se.size(); ++i) se[i] = static_cast<std::uint8_t>(i + 1);
  Put("se.dat", testing::Bytes(se.begin(), se.end()));
  Put("bank.eb2", testing::Bytes(28672 + 400, 0));
  LocationRecord loc = NewLocation(ctx);
  loc.imageType = kImageTypeEmaxIIBank;
  loc.fullPath = Path("bank.eb2");
  BankHeader header;
  header.samplerCode = 1;
  BankSample s;
  s.start = 50, s.end = 150, s.romFlag = 1;
  ResultRecord r = WriteSeData(ctx, header, loc, s, Path("se.dat"));
  ASSERT_TRUE(r.ok()) << r.text;
  const testing::Bytes file = Get("bank.eb2");
  ASSERT_GE(file.size(), 28672u + 300);
  EXPECT_EQ(file[28672 + 100], 0x05);
  EXPECT_EQ(file[28672 + 101], 1);
  EXPECT_EQ(file[28672 + 102], 0x05);
  EXPECT_EQ(file[28672 + 299], 100);
  EXPECT_EQ(file[28672 + 300], 0);
}

TEST_F(SampleWriting, RefusalsBeforeAnyWrite) {
  BankRecord bank;
  bank.name = "B";
  bank.samplerCode = 1;
  bank.sampleDataEnd = 28672; // nothing to clear
  bank.sampleCount = 1;
  BankSample s;
  s.number = 1, s.start = 0, s.end = 142, s.leadPoints = 2, s.tailPoints = 40, s.rate = 31250;
  s.sourceText = Path("c.wav");
  bank.samples = {s};
  PutPcm("c.wav", 1, 44100, std::vector<std::int16_t>(100, 1));
  LocationRecord loc = NewLocation(ctx);
  loc.imageType = kImageTypeEmaxIIBank;
  WavRecordList wavs = {Read("c.wav")};
  ResultRecord r = WriteBankSampleData(ctx, bank, loc, wavs, "");
  EXPECT_EQ(r.code, 606);
  EXPECT_EQ(r.text, "Inconsistency: WAV " + Path("c.wav") + " does not correspond to sample 1 in bank B");
  EXPECT_EQ(WriteBankSampleData(ctx, bank, loc, {}, "").code, 605);
  bank.samples[0].number = 2; // sample 1 is missing
  EXPECT_EQ(WriteBankSampleData(ctx, bank, loc, wavs, "").code, 604);
  loc.imageType = kImageTypeEmaxIIFloppyImage;
  EXPECT_EQ(WriteSeData(ctx, bank, loc, s, "").code, 624);
  EXPECT_EQ(WriteSequenceData(ctx, bank, loc, "").code, 621);
  loc.imageType = kImageTypeEmaxIIBank;
  EXPECT_EQ(WriteSeData(ctx, bank, loc, s, "").code, 625);
  bank.sequenceDataSize = 0;
  EXPECT_TRUE(WriteSequenceData(ctx, bank, loc, "").ok());
}

TEST_F(SampleWriting, InMemoryLayoutIsWhatTheSinkWrites) {
  // The same bank through a sink (each write laid down as a file would take
  // it) and straight into memory: a sample of more than one block with lead
  // and tail, one that overwrites part of it, an SE area, and memory past
  // the samples; the memory holds other bytes before and in the sample area.
  std::vector<std::uint8_t> se(300);
  for (std::size_t i = 0; i < se.size(); ++i) se[i] = static_cast<std::uint8_t>(3 * i + 1);
  Put("se.dat", testing::Bytes(se.begin(), se.end()));
  struct Case {
    int samplerCode;
    bool withSe;
  };
  for (const Case c : {Case{1, true}, Case{0, true}, Case{1, false}, Case{0, false}}) {
    const std::int64_t unit = c.samplerCode + 1;
    BankRecord bank;
    bank.name = "M";
    bank.samplerCode = c.samplerCode;
    const std::vector<std::array<std::int32_t, 4>> layout = {// start, end, lead, tail
                                                             {10, 10 + 0x40000 + 700, 2, 40},
                                                             {0x30000, 0x30000 + 900, 2, 3},
                                                             {0x50000, 0x50000 + 300, 0, 0}};
    WavRecordList wavs;
    for (std::size_t n = 0; n < layout.size(); ++n) {
      const auto [start, end, lead, tail] = layout[n];
      BankSample s;
      s.number = static_cast<std::int32_t>(n + 1), s.start = start, s.end = end, s.leadPoints = lead,
      s.tailPoints = tail, s.rate = 31250;
      s.romFlag = n == 2 ? 1 : 0;
      if (s.romFlag == 1 && !c.withSe) continue;
      if (s.romFlag != 1) {
        std::vector<std::int16_t> points(static_cast<std::size_t>(end - start - lead - tail));
        for (std::size_t i = 0; i < points.size(); ++i)
          points[i] = static_cast<std::int16_t>((i * 7919 + 13 * n) % 20000 - 10000);
        const std::string name = "s" + std::to_string(n) + ".wav";
        PutPcm(name, 1, 31250, points);
        wavs.push_back(Read(name));
        s.sourceText = Path(name);
      }
      bank.samples.push_back(s);
    }
    bank.sampleCount = static_cast<std::int32_t>(bank.samples.size());
    bank.sampleDataEnd = static_cast<std::int32_t>(28672 + unit * (0x50000 + 4000));
    const ImageType type = c.samplerCode == 1 ? kImageTypeEmaxIIBank : kImageTypeEmaxIBank;
    const std::string sePath = c.withSe ? Path("se.dat") : "";

    std::vector<std::uint8_t> before(28672, 0xAA);
    before.resize(28672 + 5000, 0x55);
    std::vector<std::uint8_t> viaSink = before;
    ResultRecord r = WriteBankSampleData(ctx, bank, type, wavs, sePath,
                                         [&](std::int64_t at, std::span<const std::uint8_t> b) {
                                           const auto from = static_cast<std::size_t>(28672 + at);
                                           if (viaSink.size() < from + b.size()) viaSink.resize(from + b.size(), 0);
                                           std::copy(b.begin(), b.end(), viaSink.begin() + static_cast<std::ptrdiff_t>(from));
                                           return InitResultRecord();
                                         });
    ASSERT_TRUE(r.ok()) << r.text;
    BankFileBytes inMemory(before.begin(), before.end());
    r = WriteBankSampleData(ctx, bank, type, wavs, sePath, SampleMemory{.bytes = &inMemory, .offset = 28672});
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_EQ(inMemory.size(), viaSink.size()) << c.samplerCode;
    EXPECT_TRUE(std::ranges::equal(inMemory, viaSink)) << c.samplerCode << " " << c.withSe;
    EXPECT_EQ(inMemory[100], 0xAA) << "the bytes before the sample memory stay";
    EXPECT_EQ(inMemory[28672 + 5], 0) << "the sample memory is cleared";

    // The same with the files only planned, each made from its source by the
    // plan where its sound goes: no file is made or read at the planned names.
    ClusterWavPlan plan;
    WavRecordList planned;
    for (const WavFileRecord& w : wavs) {
      WavFileRecord p = w;
      p.path = GetTypeFolder(ctx, kImageTypeTemporary) + "P" + w.name;
      plan.sources[p.path] = w;
      planned.push_back(p);
    }
    BankRecord plannedBank = bank;
    for (BankSample& s : plannedBank.samples)
      if (!s.sourceText.empty()) s.sourceText = GetTypeFolder(ctx, kImageTypeTemporary) + "P" + s.sourceText.substr(s.sourceText.find_last_of('\\') + 1);
    BankFileBytes fromPlan(before.begin(), before.end());
    r = WriteBankSampleData(ctx, plannedBank, type, planned, sePath, SampleMemory{.bytes = &fromPlan, .offset = 28672},
                            &plan);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_TRUE(std::ranges::equal(fromPlan, viaSink)) << c.samplerCode << " " << c.withSe;
    EXPECT_TRUE(Names("Temp").empty());
    // A file the plan does not know is refused, as a missing file is.
    plan.sources.erase(planned[0].path);
    EXPECT_EQ(WriteBankSampleData(ctx, plannedBank, type, planned, sePath,
                                  SampleMemory{.bytes = &fromPlan, .offset = 28672}, &plan)
                  .code,
              kSampleIdNotFound.code);
  }
}

} // namespace
} // namespace qorv
