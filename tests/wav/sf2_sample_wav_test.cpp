/*
 * Checks how samples of an SF2 bank become WAV files, against a bank file whose points all have
 * different values. Some tests call WriteSf2SampleData with a range and loops of their own, which
 * shows the clipping, the interleaving and the size limit. The others go through
 * ExtractSf2SampleToWav, which decides first whether a sample can be used and whether its partner
 * makes it stereo. SetUp writes the file and fills the bank header that both calls need to find
 * the points.
 */
#include "catalogue/image_types.h"
#include "samplers/sf2/sf2_sample_wav.h"

#include <vector>

#include <gtest/gtest.h>

#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

constexpr std::uint32_t kDataOffset = 300;

class Sf2SampleWavTest : public WavTest {
protected:
  void SetUp() override {
    WavTest::SetUp();
    // 1000 sample points: point p is p * 3 - 1500.
    Bytes file(kDataOffset, 0);
    // The values run from -1500 to 1497 without a repeat, so a value read back tells which point
    // it was: 30 is point 510.
    for (int p = 0; p < 1000; ++p) AppendLe16(file, static_cast<std::uint16_t>(p * 3 - 1500));
    ASSERT_TRUE(drive_->WriteHostFile("QORV/Images/B.SF2", std::string(file.begin(), file.end())));
    bank_.header.sampleDataOffset = kDataOffset;
    InitLocation(ctx, &bank_.header.location);
    bank_.header.location.imageType = kImageTypeEmuIIBank;
    bank_.header.location.name = "B.SF2";
    bank_.header.location.fullPath = Win("Images\\B.SF2");
  }
  Sf2Sample Part(int number, std::uint32_t start, std::uint32_t end, int type) {
    Sf2Sample s;
    s.number = number;
    s.name = "S" + std::to_string(number);
    s.start = start;
    s.end = end;
    // Each sample gets a rate of its own, so a test can see whose rate a stereo file takes.
    s.rate = 22050 + number;
    s.sampleType = type;
    return s;
  }
  // start counts from the sample's first point and not from the start of the bank's data: 10 in a
  // sample that begins at 100 is point 110.
  SampleInfo Settings(std::int32_t start, std::int32_t length) {
    SampleInfo s;
    s.start = start;
    s.length = length;
    s.status = kItemValid;
    return s;
  }
  static std::int16_t Point(int p) { return static_cast<std::int16_t>(p * 3 - 1500); }
  Sf2Bank bank_;
};

TEST_F(Sf2SampleWavTest, StereoInterleavesAndLoopsEndInside) {
  const Sf2Sample left = Part(1, 100, 200, 3), right = Part(2, 500, 600, 2);
  SampleInfo settings = Settings(10, 50);
  settings.loopOn = 1;
  settings.loopStart = 20;
  settings.loopLength = 500; // past the range: ends with it
  WavFileRecord rec = Record("ST.WAV");
  int outcome = kSf2Stereo;
  ASSERT_TRUE(WriteSf2SampleData(ctx, bank_, left, &right, settings, 1, nullptr, rec, &outcome, {}).ok());
  const WavFileRecord back = Read("ST.WAV");
  ASSERT_EQ(back.status, kWavValid);
  EXPECT_EQ(back.channels, 2);
  EXPECT_EQ(back.sampleRate, 22052) << "the right sample's rate";
  EXPECT_EQ(GetWavFrameCount(back), 50u);
  // The loop start counts from the start of the range, so 20 stays 20 although the range begins 10
  // points into the sample. The end, 20 + 500, is cut to the 50 frames.
  EXPECT_EQ(back.loops[kLoopForward][0].start, 20u);
  EXPECT_EQ(back.loops[kLoopForward][0].end, 50u);
  const Bytes f = Get("ST.WAV");
  const Bytes data(f.begin() + back.dataStart, f.end());
  EXPECT_EQ(SampleAt(data, 0), Point(110));
  EXPECT_EQ(SampleAt(data, 1), Point(510));
  // Index 99 is the right half of frame 49: 500 + 10 + 49 = 559.
  EXPECT_EQ(SampleAt(data, 99), Point(559));

  // Mono, with the release loop before the sustain loop, and without loops.
  settings.releaseLoopOn = 1;
  settings.releaseLoopStart = 5;
  settings.releaseLoopLength = 10;
  ASSERT_TRUE(WriteSf2SampleData(ctx, bank_, left, nullptr, settings, 1, nullptr, rec, nullptr, {}).ok());
  // 5 + 10 = 15, so the release loop holds the first slot although the sustain loop is still on.
  EXPECT_EQ(Read("ST.WAV").loops[kLoopForward][0].end, 15u);
  ASSERT_TRUE(WriteSf2SampleData(ctx, bank_, left, nullptr, settings, 0, nullptr, rec, nullptr, {}).ok());
  EXPECT_EQ(Read("ST.WAV").loopsKept, 0);
}

TEST_F(Sf2SampleWavTest, ZoneRangesAreClippedToTheSample) {
  const Sf2Sample s = Part(1, 100, 200, 1);
  WavFileRecord rec = Record("Z.WAV");
  ASSERT_TRUE(WriteSf2SampleData(ctx, bank_, s, nullptr, Settings(90, 50), 1, nullptr, rec, nullptr, {}).ok());
  EXPECT_EQ(GetWavFrameCount(Read("Z.WAV")), 10u) << "the range stops at the sample's end";
  const int reasons[3] = {4, 5, 6};
  // The sample has 100 points, so a range starting at 100 has nothing left after clipping; the
  // other range is empty from the start.
  for (const SampleInfo& bad : {Settings(100, 10), Settings(0, 0)}) {
    const ResultRecord r = WriteSf2SampleData(ctx, bank_, s, nullptr, bad, 1, reasons, rec, nullptr, {});
    EXPECT_EQ(r.code, 1928);
    EXPECT_EQ(r.text, "No audio can be processed because the selected zone specific sample 1 [S1] is invalid or empty. "
                      "Reasoncode is 4-5-6.");
  }
}

TEST_F(Sf2SampleWavTest, TooLargeFilesAreRefused) {
  // The bank file holds only 1000 points. These samples still get the size error, because the size
  // is worked out from the range and not from data read.
  const Sf2Sample big = Part(1, 0, 1200000000, 1), bigRight = Part(2, 0, 1200000000, 2);
  WavFileRecord rec = Record("BIG.WAV");
  int outcome = kSf2Stereo;
  ResultRecord r = WriteSf2SampleData(ctx, bank_, big, nullptr, Settings(0, 1100000000), 1, nullptr, rec,
                                      &outcome, {});
  EXPECT_EQ(r.code, 2231);
  // The last number is the position of the file's last byte: 44 + 1100000000 * 2 - 1 = 2200000043.
  EXPECT_EQ(r.text, "No WAV file can be created from sample 1 [S1] because the WAV file would be too large. "
                    "Reasoncode is 2/44/2200000043");
  EXPECT_EQ(outcome, kSf2Stereo) << "a mono file keeps the outcome";
  // Two channels of 600000000 points need 2400000000 bytes, while one alone needs 1200000000 and
  // would fit. The outcome therefore tells this case from a mono file that is too large.
  r = WriteSf2SampleData(ctx, bank_, big, &bigRight, Settings(0, 600000000), 1, nullptr, rec, &outcome, {});
  EXPECT_EQ(r.code, 2231);
  EXPECT_NE(r.text.find("Reasoncode is 1/"), std::string::npos);
  EXPECT_EQ(outcome, kSf2StereoTooLarge);
  EXPECT_TRUE(Names("Wav").empty());
}

TEST_F(Sf2SampleWavTest, RefusedSamplesAndAPartnerlessOneAlone) {
  Put("OLD.WAV", Bytes{'o', 'l', 'd'});
  WavFileRecord rec = Record("OLD.WAV");
  // Both start at -1, so the 0 in source is seen to be written even when the sample is refused.
  int outcome = -1, source = -1;
  for (const auto& [status, rom] : std::vector<std::pair<int, int>>{{99, 1}, {1, 0}, {3, 0}, {8, 0}, {9, 0}}) {
    Sf2Sample s = Part(7, 0, 100, 1);
    s.status = status;
    s.romFlag = rom;
    const ResultRecord r = ExtractSf2SampleToWav(ctx, bank_, s, {}, rec, nullptr, &source, &outcome);
    EXPECT_EQ(r.code, 865);
    EXPECT_EQ(r.text, "No audio can be processed because the selected sample 7 [S7] is invalid or has a "
                      "non-processable type (ROM).");
    EXPECT_EQ(outcome, kSf2SampleRefused);
    EXPECT_EQ(source, 0);
  }
  // Status 4 does not refuse the sample by itself: the same sample fails with stereoFlag 1 and
  // passes without it.
  Sf2Sample partnerless = Part(7, 0, 100, 3);
  partnerless.status = 4;
  EXPECT_EQ(ExtractSf2SampleToWav(ctx, bank_, partnerless, {.stereoFlag = 1}, rec, nullptr, nullptr, &outcome).code,
            865)
      << "a partner missing and stereo wanted";
  // Taken alone, a sample whose partner is missing is a mono file.
  EXPECT_TRUE(ExtractSf2SampleToWav(ctx, bank_, partnerless, {}, rec, nullptr, nullptr, &outcome).ok());
  EXPECT_EQ(outcome, kSf2Mono);
  // The old content was 3 bytes, so a RIFF header here means that the earlier file has been
  // replaced.
  const Bytes written = Get("OLD.WAV");
  ASSERT_GE(written.size(), 44u);
  EXPECT_EQ(std::string(written.begin(), written.begin() + 4), "RIFF");
}

// Through the whole extraction: which sample gives which channel, and when a
// loop is written.
TEST_F(Sf2SampleWavTest, ExtractionPairsAProperPartnerAndWritesLoopsOnlyThroughAZone) {
  Sf2Sample left = Part(1, 100, 200, 3), right = Part(2, 500, 600, 2);
  // Part would give them different rates. With equal ones, only length and links tell the proper
  // pair from the odd sample.
  left.rate = right.rate = 22050;
  left.link = 2;
  right.link = 1;
  left.loopStart = right.loopStart = 10;
  left.loopEnd = right.loopEnd = 40;
  Sf2Sample odd = Part(3, 700, 750, 2); // linked to 1, but shorter: no proper pair
  odd.rate = 22050;
  odd.link = 1;
  // The extraction is handed one sample and finds the partner here through its link, so the bank
  // has to hold them all.
  bank_.samples = {left, right, odd};
  struct Case {
    const Sf2Sample* sample;
    int stereoFlag;
    int outcome;
    std::int32_t channels;
    std::vector<int> firstPoints; // the points of frame 0, left first
  };
  // Either half of the pair gives the same file, left channel first. The odd sample has a partner
  // that does not fit, which ends in a mono file with an outcome of its own and not in an error.
  const std::vector<Case> cases = {
      {&right, 1, kSf2Stereo, 2, {100, 500}},
      {&left, 1, kSf2Stereo, 2, {100, 500}},
      {&right, 0, kSf2Mono, 1, {500}},
      {&odd, 1, kSf2StereoWantedMonoMade, 1, {700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample->name + " stereo " + std::to_string(c.stereoFlag));
    WavFileRecord rec = Record("X.WAV");
    int outcome = -1, source = -1;
    const ResultRecord r = ExtractSf2SampleToWav(ctx, bank_, *c.sample, {.loopFlag = 1, .stereoFlag = c.stereoFlag},
                                                 rec, nullptr, &source, &outcome);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(source, 0);
    const WavFileRecord back = Read("X.WAV");
    ASSERT_EQ(back.status, kWavValid);
    EXPECT_EQ(back.channels, c.channels);
    // The pair gives 100 frames and the odd sample 50, so a mono file made in place of stereo
    // still has its full length.
    EXPECT_EQ(GetWavFrameCount(back), static_cast<std::uint32_t>(c.sample->end - c.sample->start));
    EXPECT_EQ(back.loopsKept, 0) << "no zone decided the loop";
    const Bytes f = Get("X.WAV");
    const Bytes data(f.begin() + back.dataStart, f.end());
    for (std::size_t i = 0; i < c.firstPoints.size(); ++i) EXPECT_EQ(SampleAt(data, i), Point(c.firstPoints[i]));
  }
}

} // namespace
} // namespace qorv
