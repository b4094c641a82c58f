#include "wav/wav_frames.h"

#include <cmath>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "bank/sample_codecs.h"
#include "internal/wav_resample.h"
#include "platform/testing/faults.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;
using plat::testing::FailNthCall;
using plat::testing::FaultCall;

class WavFramesTest : public WavTest {};

TEST_F(WavFramesTest, ChannelsOfAStereoFile) {
  // Frames 0..7: left 10 f, right -10 f.
  std::vector<std::int16_t> s;
  for (int f = 0; f < 8; ++f) s.insert(s.end(), {static_cast<std::int16_t>(10 * f), static_cast<std::int16_t>(-10 * f)});
  PutPcm("S.WAV", 2, 22050, s);
  const WavFileRecord rec = Read("S.WAV");
  ASSERT_EQ(rec.status, kWavValid);
  Bytes both(16), left(8), right(8);
  ASSERT_TRUE(ReadWavFrames(ctx, nullptr, nullptr, rec, -1, 0, 7, -1, both).ok());
  EXPECT_EQ(both, Samples({0, 0, 10, -10, 20, -20, 30, -30}));
  ASSERT_TRUE(ReadWavFrames(ctx, nullptr, nullptr, rec, 1, 0, 7, -1, left).ok());
  EXPECT_EQ(left, Samples({0, 10, 20, 30})) << "a fresh open reads the data, not the header";
  ASSERT_TRUE(ReadWavFrames(ctx, nullptr, nullptr, rec, 2, 8, 15, 7, right).ok());
  EXPECT_EQ(right, Samples({-40, -50, -60, -70})) << "without a kept handle the file is positioned";
}

TEST_F(WavFramesTest, LongRangesOfAStereoFileByteForByte) {
  // 300,000 frames (1.2 MB): a range of one channel spans several blocks.
  constexpr int kFrames = 300000;
  const auto leftOf = [](int f) { return static_cast<std::int16_t>(f * 7 - 20000); };
  const auto rightOf = [](int f) { return static_cast<std::int16_t>(13000 - f * 3); };
  std::vector<std::int16_t> s;
  for (int f = 0; f < kFrames; ++f) s.insert(s.end(), {leftOf(f), rightOf(f)});
  PutPcm("L.WAV", 2, 44100, s);
  const WavFileRecord rec = Read("L.WAV");
  ASSERT_EQ(rec.status, kWavValid);
  const std::size_t cutFrames = 200001; // a file cut short after its header was read
  const struct {
    const char* what;
    int channel;
    int firstFrame, lastFrame;
    bool cut;
  } cases[] = {
      {"left, all frames", 1, 0, kFrames - 1, false},
      {"right, from an odd frame", 2, 131071, kFrames - 2, false},
      {"both, all frames", -1, 0, kFrames - 1, false},
      {"left of a cut file", 1, 0, kFrames - 1, true},
      {"right of a cut file", 2, 5, kFrames - 1, true},
      {"both of a cut file", -1, 100, kFrames - 1, true},
  };
  const Bytes whole = Get("L.WAV");
  for (const auto& c : cases) {
    Bytes file = whole;
    if (c.cut) file.resize(rec.dataStart + 4 * cutFrames);
    Put("L.WAV", file);
    const std::size_t frames = static_cast<std::size_t>(c.lastFrame - c.firstFrame + 1);
    Bytes out(frames * (c.channel == -1 ? 4 : 2) + 8, 0xAA);
    const ResultRecord r =
        ReadWavFrames(ctx, nullptr, nullptr, rec, c.channel, 2 * c.firstFrame, 2 * c.lastFrame + 1, -1, out);
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.text;
    std::vector<std::int16_t> want;
    for (std::size_t i = 0; i < frames; ++i) {
      const int f = c.firstFrame + static_cast<int>(i);
      const bool there = !c.cut || static_cast<std::size_t>(f) < cutFrames;
      if (c.channel != 2) want.push_back(there ? leftOf(f) : std::int16_t{0});
      if (c.channel != 1) want.push_back(there ? rightOf(f) : std::int16_t{0});
    }
    Bytes expected = Samples(want);
    expected.insert(expected.end(), 8, 0xAA);
    EXPECT_TRUE(out == expected) << c.what;
  }
}

TEST_F(WavFramesTest, KeptHandleReadsOnWithoutPositioning) {
  PutPcm("M.WAV", 1, 22050, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  const WavFileRecord rec = Read("M.WAV");
  plat::HANDLE h = plat::INVALID_HANDLE_VALUE;
  MediumHandle state;
  ASSERT_TRUE(OpenCloseWavFile(ctx, 1, rec, &h, &state).ok());
  Bytes part(4);
  ASSERT_TRUE(ReadWavFrames(ctx, &h, &state, rec, 1, 2, 5, -1, part).ok());
  EXPECT_EQ(part, Samples({1, 2}));
  // The next read goes on from position 6; a seek now would fail.
  FailNthCall(FaultCall::SetFilePointer, "P:", 1, 29);
  ASSERT_TRUE(ReadWavFrames(ctx, &h, &state, rec, 1, 6, 9, 5, part).ok());
  EXPECT_EQ(part, Samples({3, 4}));
  EXPECT_EQ(plat::testing::PendingFaults(), 1u) << "no positioning";
  const ResultRecord r = ReadWavFrames(ctx, &h, &state, rec, 1, 0, 3, 9, part);
  EXPECT_EQ(r.code, 608) << "a jump back needs positioning";
  plat::testing::ResetFaults();
  EXPECT_EQ(ReadWavFrames(ctx, &h, nullptr, rec, 1, 0, 3, -1, part).code, 2052);
  ASSERT_TRUE(OpenCloseWavFile(ctx, 0, rec, &h, &state).ok());
  // A fresh handle stands at the header: its first read from frame 0 is positioned.
  ASSERT_TRUE(OpenCloseWavFile(ctx, 1, rec, &h, &state).ok());
  ASSERT_TRUE(ReadWavFrames(ctx, &h, &state, rec, 1, 0, 3, -1, part).ok());
  EXPECT_EQ(part, Samples({0, 1}));
  ASSERT_TRUE(OpenCloseWavFile(ctx, 0, rec, &h, &state).ok());
}

TEST_F(WavFramesTest, RangesOutsideTheDataAreRefused) {
  PutPcm("M.WAV", 1, 22050, {0, 1, 2, 3, 4, 5, 6, 7});
  const WavFileRecord rec = Read("M.WAV");
  Bytes buf(64);
  for (const auto& [first, last] : std::vector<std::pair<int, int>>{{-2, 3}, {4, 1}, {0, 17}}) {
    const ResultRecord r = ReadWavFrames(ctx, nullptr, nullptr, rec, 1, first, last, -1, buf);
    EXPECT_EQ(r.code, 4923) << first << ".." << last;
    EXPECT_EQ(r.severity, 'F');
  }
  Bytes small(2);
  EXPECT_EQ(ReadWavFrames(ctx, nullptr, nullptr, rec, 1, 0, 3, -1, small).code, 4923) << "the buffer is too small";
  // A file cut short after its header was read: the rest reads as zero.
  WavFileRecord longer = rec;
  Bytes f = Get("M.WAV");
  f.resize(f.size() - 4);
  Put("M.WAV", f);
  Bytes tail(4, 0xAA);
  ASSERT_TRUE(ReadWavFrames(ctx, nullptr, nullptr, longer, 1, 12, 15, -1, tail).ok());
  EXPECT_EQ(tail, Bytes(4, 0));
}

TEST_F(WavFramesTest, Failures) {
  PutPcm("M.WAV", 1, 22050, {0, 1, 2, 3, 4, 5, 6, 7});
  WavFileRecord rec = Read("M.WAV");
  Bytes buf(4);
  FailNthCall(FaultCall::ReadFile, "P:", 1, 29);
  FailNthCall(FaultCall::CloseHandle, "P:", 1, 30);
  ResultRecord r = ReadWavFrames(ctx, nullptr, nullptr, rec, 1, 0, 3, -1, buf);
  plat::testing::ResetFaults();
  EXPECT_EQ(r.code, 609);
  EXPECT_EQ(r.text, "Problem reading WAV file " + Path("M.WAV") + ". Reasoncode is 29., Problem closing WAV file " +
                        Path("M.WAV") + ". Reasoncode is 30. (additional errorcode 2053)");
  rec.path = Path("GONE.WAV");
  EXPECT_EQ(ReadWavFrames(ctx, nullptr, nullptr, rec, 1, 0, 3, -1, buf).code, 607);
  plat::HANDLE h = plat::INVALID_HANDLE_VALUE;
  r = OpenCloseWavFile(ctx, 1, rec, &h, nullptr);
  EXPECT_EQ(r.code, 1897);
  EXPECT_EQ(r.text, "Can not open WAV file " + rec.path + " for read access. Errorcode is 2.");
}

// A sine's points resampled by linear interpolation to a lower rate: a low
// one keeps its level, one near the lower rate's limit loses it; the frames
// measured are those given, and a rate that does not fall loses nothing.
TEST_F(WavFramesTest, LevelLostToALowerRate) {
  std::vector<std::int16_t> points;
  for (const double hz : {1000.0, 12000.0})
    for (int i = 0; i < 4410; ++i) points.push_back(static_cast<std::int16_t>(std::lround(20000 * std::sin(2 * M_PI * hz * i / 44100))));
  PutPcm("R.WAV", 1, 44100, points);
  double low = -1, high = -1, whole = -1, same = -1;
  ASSERT_TRUE(GetWavRateLoss(ctx, Path("R.WAV"), 0, 4410, 44100, 27778, &low).ok());
  ASSERT_TRUE(GetWavRateLoss(ctx, Path("R.WAV"), 4410, 4410, 44100, 27778, &high).ok());
  ASSERT_TRUE(GetWavRateLoss(ctx, Path("R.WAV"), 0, 0, 44100, 27778, &whole).ok());
  ASSERT_TRUE(GetWavRateLoss(ctx, Path("R.WAV"), 4410, 4410, 27778, 27778, &same).ok());
  EXPECT_NEAR(low, 0, 0.1);
  EXPECT_GT(high, 1.5);
  EXPECT_GT(whole, 0.3);
  EXPECT_LT(whole, high);
  EXPECT_EQ(same, 0);
  EXPECT_NE(GetWavRateLoss(ctx, Path("GONE.WAV"), 0, 0, 44100, 27778, &low).code, 0);
}

// Taken up to a higher rate by linear interpolation, a sine near the lower
// rate's limit loses level too (each point made between two that swing
// apart lies nearer zero), a low one keeps it: an 11,025 Hz sample on the
// SP-12's 26,040 Hz.
TEST_F(WavFramesTest, LevelLostToAHigherRate) {
  std::vector<std::int16_t> points;
  for (const double hz : {500.0, 5000.0})
    for (int i = 0; i < 2205; ++i) points.push_back(static_cast<std::int16_t>(std::lround(20000 * std::sin(2 * M_PI * hz * i / 11025))));
  PutPcm("U.WAV", 1, 11025, points);
  double low = -1, high = -1;
  ASSERT_TRUE(GetWavRateLoss(ctx, Path("U.WAV"), 0, 2205, 11025, 26040, &low).ok());
  ASSERT_TRUE(GetWavRateLoss(ctx, Path("U.WAV"), 2205, 2205, 11025, 26040, &high).ok());
  EXPECT_NEAR(low, 0, 0.1);
  EXPECT_GT(high, 3.0);
  // Asked only whether it passes a level, it tells so.
  WavRateLossItem asked{.path = Path("U.WAV"), .first = 2205, .count = 2205, .fromRate = 11025, .decibels = 0,
                        .codedDecibels = 0, .result = InitResultRecord(), .namedAbove = 1.5};
  GetWavRateLosses(ctx, std::span(&asked, 1), 26040, false);
  ASSERT_TRUE(asked.result.ok());
  EXPECT_GT(asked.decibels, 1.5);
}

// Held as 8-bit delta codes at the rate (lower or not), a loud sine near the
// rate's limit loses level to the codes' steps, a low one keeps it.
TEST_F(WavFramesTest, LevelLostToDeltaCodes) {
  std::vector<std::int16_t> points;
  for (const double hz : {500.0, 6000.0})
    for (int i = 0; i < 2778; ++i) points.push_back(static_cast<std::int16_t>(std::lround(20000 * std::sin(2 * M_PI * hz * i / 27778))));
  PutPcm("C.WAV", 1, 27778, points);
  double rate = -1, low = -1, high = -1;
  ASSERT_TRUE(GetWavRateLoss(ctx, Path("C.WAV"), 0, 2778, 27778, 27778, &rate, &low).ok());
  EXPECT_EQ(rate, 0);
  EXPECT_NEAR(low, 0, 0.3);
  ASSERT_TRUE(GetWavRateLoss(ctx, Path("C.WAV"), 2778, 2778, 27778, 27778, &rate, &high).ok());
  EXPECT_GT(high, 1.5);
}

// A loop of a short file, measured as a target holds it: its points are
// those the resampling of the whole file makes (its frames taken to as many
// as the rate holds, cut to whole frames), the loop's last made toward the
// file's point after it, and the loop is the points its rescaled start and
// length give, no point made past its end. The coded figure is that of the
// resampled file's own points, held as 8-bit delta codes: a saw looped on
// its last period at 44.1 kHz, and a quiet noise at 3 kHz (taken up nine
// times) whose points step sharply just past its loop.
TEST_F(WavFramesTest, ALoopIsHeardAtThePointsTheResamplingMakes) {
  struct Case {
    std::vector<std::int16_t> points;
    std::int32_t rate, loopStart, loopLength;
  };
  std::vector<Case> cases(2);
  for (int i = 0; i < 1454; ++i) cases[0].points.push_back(static_cast<std::int16_t>(12000 * (2 * (i % 19) / 19.0 - 1)));
  cases[0].rate = 44100, cases[0].loopStart = 1427, cases[0].loopLength = 19;
  for (int i = 0; i < 491; ++i) cases[1].points.push_back(static_cast<std::int16_t>((i * 7919 + 13) % 49 - 24));
  for (const std::int16_t p : {-33, 100, -248, 438, 1787, 0, 0}) cases[1].points.push_back(p);
  cases[1].rate = 3000, cases[1].loopStart = 31, cases[1].loopLength = 465;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    const auto frames = static_cast<std::int32_t>(c.points.size());
    PutPcm("L.WAV", 1, c.rate, c.points);
    WavFileRecord target = Record("M.WAV", -1);
    target.channels = 1, target.sampleRate = 27778;
    ASSERT_TRUE(PrepareWavForImport(ctx, Read("L.WAV"), target).ok());
    const Bytes made = Get("M.WAV");
    std::vector<std::int32_t> held;
    std::int32_t previous = 0;
    for (std::size_t i = target.dataStart; i + 1 <= target.dataEnd; i += 2) {
      const std::int32_t point = static_cast<std::int16_t>(made[i] | (made[i + 1] << 8));
      previous = DecodeDeltaByte51(0, previous, EncodeDeltaByte51(0, previous, point - previous).code);
      held.push_back(previous);
    }
    double before = 0, after = 0;
    for (std::int32_t i = c.loopStart; i < c.loopStart + c.loopLength; ++i)
      before += static_cast<double>(c.points[static_cast<std::size_t>(i)]) * c.points[static_cast<std::size_t>(i)];
    // The loop as the target rescales it.
    const auto from = static_cast<std::size_t>(static_cast<std::int64_t>(c.loopStart) * 27778 / c.rate);
    const auto to = from + static_cast<std::size_t>(static_cast<std::int64_t>(c.loopLength) * 27778 / c.rate);
    ASSERT_LE(to, held.size());
    for (std::size_t k = from; k < to; ++k) after += static_cast<double>(held[k]) * held[k];
    const double expected = 10 * std::log10(before / c.loopLength / (after / static_cast<double>(to - from)));
    WavRateLossItem loop{.path = Path("L.WAV"), .first = 0, .count = frames, .fromRate = c.rate, .decibels = 0,
                         .codedDecibels = 0, .result = InitResultRecord(), .heardFrom = c.loopStart, .heardCount = c.loopLength};
    GetWavRateLosses(ctx, std::span(&loop, 1), 27778, true);
    ASSERT_TRUE(loop.result.ok());
    EXPECT_NEAR(loop.codedDecibels, expected, 0.01);
  }
}

// Measured side by side, each item keeps the figures it has alone, whatever
// the lengths, channels and failures of the others beside it.
TEST_F(WavFramesTest, RateLossesSideBySideAsAlone) {
  std::vector<std::int16_t> points, stereo;
  for (int i = 0; i < 9000; ++i) points.push_back(static_cast<std::int16_t>(std::lround(20000 * std::sin(0.9 * i + 0.001 * i * i))));
  for (int i = 0; i < 3001; ++i)
    for (const double hz : {300.0, 9000.0}) stereo.push_back(static_cast<std::int16_t>(std::lround(26000 * std::sin(2 * M_PI * hz * i / 44100))));
  PutPcm("M.WAV", 1, 44100, points);
  PutPcm("S.WAV", 2, 44100, stereo);
  std::vector<WavRateLossItem> items;
  for (const auto& [name, first, count, from] : std::vector<std::tuple<const char*, int, int, int>>{
           {"M.WAV", 0, 0, 44100}, {"S.WAV", 0, 0, 44100}, {"GONE.WAV", 0, 0, 44100}, {"M.WAV", 100, 7, 44100},
           {"M.WAV", 5000, 0, 22050}, {"S.WAV", 10, 500, 27778}, {"M.WAV", 1, 1, 44100}})
    items.push_back({.path = Path(name), .first = first, .count = count, .fromRate = from, .decibels = -1,
                     .codedDecibels = -1, .result = InitResultRecord()});
  for (const bool coded : {true, false}) {
    std::vector<WavRateLossItem> together = items;
    GetWavRateLosses(ctx, together, 27778, coded);
    for (std::size_t i = 0; i < items.size(); ++i) {
      double alone = -1, aloneCoded = -1;
      const ResultRecord r = GetWavRateLoss(ctx, items[i].path, items[i].first, items[i].count, items[i].fromRate, 27778,
                                            &alone, coded ? &aloneCoded : nullptr);
      EXPECT_EQ(together[i].result.code, r.code) << i;
      EXPECT_EQ(together[i].decibels, alone) << i;
      if (coded) {
        EXPECT_EQ(together[i].codedDecibels, aloneCoded) << i;
      }
    }
    EXPECT_NE(together[2].result.code, 0);
    EXPECT_GT(together[0].decibels, 0.1);
    if (coded) {
      EXPECT_GT(together[1].codedDecibels, 0.1);
    }
  }
}

// Asked only whether its figures pass a level, a measure tells what the
// whole one tells: a figure that passes is the whole one's, one that does
// not lies between the whole one's and the level; with either code table.
TEST_F(WavFramesTest, RateLossesAskedAgainstALevel) {
  std::vector<std::int16_t> quiet, loud, stereo;
  for (int i = 0; i < 60000; ++i) {
    const double fade = 1 - i / 60000.0;
    quiet.push_back(static_cast<std::int16_t>(std::lround(9000 * fade * std::sin(2 * M_PI * 700 * i / 44100))));
    loud.push_back(static_cast<std::int16_t>((i % 2 ? 1 : -1) * ((i * 7919 + 13) % 2003) * 15));
    for (const double hz : {300.0, 11000.0})
      stereo.push_back(static_cast<std::int16_t>(std::lround(26000 * std::sin(2 * M_PI * hz * i / 44100))));
  }
  PutPcm("Q.WAV", 1, 44100, quiet);
  PutPcm("L.WAV", 1, 44100, loud);
  PutPcm("S.WAV", 2, 44100, stereo);
  for (const DeltaLeak leak : {DeltaLeak::k51, DeltaLeak::k128})
    for (const bool coded : {true, false})
      for (const double level : {0.5, 1.5}) {
        std::vector<WavRateLossItem> items, whole;
        for (const char* name : {"Q.WAV", "L.WAV", "S.WAV"})
          for (const int from : {44100, 22050})
            items.push_back({.path = Path(name), .first = 0, .count = 0, .fromRate = from, .decibels = -1,
                             .codedDecibels = -1, .result = InitResultRecord(), .namedAbove = level});
        whole = items;
        for (WavRateLossItem& w : whole) w.namedAbove = 0;
        GetWavRateLosses(ctx, items, 27778, coded, leak);
        GetWavRateLosses(ctx, whole, 27778, coded, leak);
        int passed = 0, not_passed = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
          ASSERT_TRUE(items[i].result.ok());
          const std::vector<std::pair<double, double>> figures = {{items[i].decibels, whole[i].decibels},
                                                                  {items[i].codedDecibels, whole[i].codedDecibels}};
          for (const auto& [asked, full] : figures) {
            EXPECT_EQ(asked > level, full > level) << i;
            if (full > level) {
              EXPECT_EQ(asked, full) << i;
              ++passed;
            } else {
              EXPECT_GE(asked, full - 1e-9) << i;
              EXPECT_LE(asked, level) << i;
              ++not_passed;
            }
          }
        }
        EXPECT_GT(not_passed, 0);
        if (coded) {
          EXPECT_GT(passed, 0);
        }
      }
}

// The figures of a table of measures, pinned as the measure gave them:
// mono and stereo, whole and in parts (a range, the loudest frames, the
// loudest window of short and long ranges and of frames heard from further
// on, a loop heard alone), asked against a level or not, each
// way of holding the points, down, up and across rates, and points past the
// codes' table. A change of how the points are read, stepped or summed must
// leave every figure as it is, to the last bit.
TEST_F(WavFramesTest, RateLossFiguresPinned) {
  std::vector<std::int16_t> mono, stereo, rails, low, slow;
  for (int i = 0; i < 20000; ++i) {
    const double decay = std::exp(-i / 7000.0);
    const double noise = static_cast<double>((i * 7919 + 13) % 2003) - 1001;
    mono.push_back(static_cast<std::int16_t>(std::lround(decay * (15000 * std::sin(0.05 * i + 0.00002 * i * i)) + 9 * noise)));
  }
  for (int i = 0; i < 12000; ++i) {
    stereo.push_back(static_cast<std::int16_t>(std::lround(24000 * std::sin(2 * M_PI * 440 * i / 22050))));
    stereo.push_back(static_cast<std::int16_t>(i % 3000 < 600 ? (i % 2 ? 21000 : -21000) : std::lround(900 * std::sin(0.3 * i))));
  }
  for (int i = 0; i < 9000; ++i) rails.push_back(static_cast<std::int16_t>(i % 4 < 2 ? 32767 : -32768));
  for (int i = 0; i < 60000; ++i) low.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(0.02 * i))));
  PutPcm("A.WAV", 1, 44100, mono);
  for (int i = 0; i < 80000; ++i) slow.push_back(static_cast<std::int16_t>(std::lround(20000 * std::sin(0.7 * i))));
  PutPcm("D.WAV", 1, 44100, low);
  PutPcm("E.WAV", 1, 8000, slow);
  PutPcm("B.WAV", 2, 22050, stereo);
  PutPcm("C.WAV", 1, 44100, rails);
  struct Case {
    const char* name;
    int first, count, from;
    double namedAbove;
    int loudest, heardFrom, heardCount, loudestWindow;
  };
  const std::vector<Case> cases = {
      {"A.WAV", 0, 0, 44100, 0, 0, 0, 0, 0},        {"A.WAV", 1000, 5000, 44100, 0, 0, 0, 0, 0},
      {"A.WAV", 0, 15000, 44100, 0, 0, 0, 0, 882},  {"A.WAV", 0, 13000, 44100, 0, 0, 9000, 4000, 0},
      {"A.WAV", 0, 0, 44100, 0, 2205, 0, 0, 0},     {"A.WAV", 0, 0, 44100, 1.5, 0, 0, 0, 0},
      {"A.WAV", 0, 13000, 32000, 1.5, 0, 9000, 4000, 0},
      {"B.WAV", 0, 0, 22050, 0, 0, 0, 0, 0},        {"B.WAV", 0, 9000, 22050, 0, 0, 3000, 6000, 0},
      {"B.WAV", 0, 9000, 22050, 0, 0, 0, 0, 1102},  {"B.WAV", 0, 0, 44100, 0.5, 0, 0, 0, 0},
      {"C.WAV", 0, 0, 44100, 0, 0, 0, 0, 0},        {"C.WAV", 0, 0, 27778, 0, 0, 0, 0, 0},
      {"D.WAV", 0, 0, 44100, 1.5, 0, 0, 0, 0},      {"D.WAV", 0, 50000, 44100, 1.5, 0, 20000, 30000, 0},
      {"E.WAV", 0, 0, 8000, 0, 0, 0, 0, 0},        {"A.WAV", 0, 15008, 44100, 0, 0, 0, 0, 882},
      {"A.WAV", 7, 890, 44100, 0, 0, 0, 0, 882},    {"A.WAV", 0, 900, 44100, 0, 0, 0, 0, 882},
      {"A.WAV", 3000, 7000, 44100, 0, 2205, 0, 0, 0}, {"B.WAV", 0, 0, 22050, 0, 1102, 0, 0, 0},
      {"A.WAV", 0, 15000, 44100, 0, 0, 3000, 9000, 882}, {"B.WAV", 0, 9000, 22050, 0, 0, 2000, 5000, 1102}};
  struct Way {
    bool coded;
    DeltaLeak leak;
    std::int32_t toRate;
  };
  const std::vector<Way> ways = {{false, DeltaLeak::k51, 27778}, {true, DeltaLeak::k51, 27778},
                                 {true, DeltaLeak::k128, 27778}, {true, DeltaLeak::kMuLaw, 27778},
                                 {true, DeltaLeak::k51, 30000},  {true, DeltaLeak::k128, 10000},
                                 // Points so many that their held squares are summed as doubles.
                                 {true, DeltaLeak::k51, 1200000}};
  // Each way's figures (decibels, coded decibels) of each case, as the measure gave them.
  const std::vector<std::vector<std::pair<double, double>>> pinned = {
      {{0.2420927157038063, 0}, {0.15200443891880586, 0}, {0.11403455759514861, 0}, {0.37277637320428858, 0},
       {0.10507741014893378, 0}, {0.2420927157038063, 0}, {0.35979590622687024, 0}, {0.7469376501578294, 0}, {0.7477711936972737, 0}, {1.5734211086696182, 0},
       {0.74684918890234586, 0}, {1.7609115085806315, 0}, {0, 0}, {1.1817175171904961, 0}, {0.41198138777364135, 0},
       {0.3545068575236844, 0}, {0.11403455759514861, 0}, {0.099067258040053063, 0}, {0.095082946624445969, 0},
       {0.19866271975479532, 0}, {1.5748793577527502, 0}, {0.16431271918247747, 0}, {1.5734211086696182, 0}},
      {{0.2420927157038063, 0.37184523576582756}, {0.15200443891880586, 0.23480539182978907},
       {0.11403455759514861, 0.17316615092286924}, {0.37277637320428858, 0.5489619523498569},
       {0.10507741014893378, 0.16132321832714266}, {0.2420927157038063, 0.37184523576582756},
       {0.35979590622687024, 0.45040503378888158}, {0.7469376501578294, 1.0293916532283562}, {0.7477711936972737, 1.0305611825408654},
       {1.5734211086696182, 2.2679551412375596}, {0.74684918890234586, 0.87657533346297323}, {1.7609115085806315, 10.47955376977267},
       {0, 10.253061264093791}, {0.97827068106865922, 0.97873999660032396},
       {0.72113721156610699, 0.72161055149275577}, {0.3545068575236844, 0.3548219183282198},
       {0.11403455759514861, 0.17316615092286924}, {0.099067258040053063, 0.13584451058085734},
       {0.095082946624445969, 0.15468379265414545}, {0.19866271975479532, 0.28912344617671698},
       {1.5748793577527502, 2.2694354413011255}, {0.16431271918247747, 0.26250834343591534}, {1.5734211086696182, 2.2679551412375596}},
      {{0.2420927157038063, 0.24262009218539271}, {0.15200443891880586, 0.15281977982072112},
       {0.11403455759514861, 0.11221047480424368}, {0.37277637320428858, 0.37687053387821945},
       {0.10507741014893378, 0.10274532242032505}, {0.2420927157038063, 0.24262009218539271},
       {0.35979590622687024, 0.35996578002322205}, {0.7469376501578294, 0.88230693256544435}, {0.7477711936972737, 0.88296359533452473},
       {1.5734211086696182, 1.89830486773677}, {0.74684918890234586, 0.75037259067822282}, {1.7609115085806315, 7.561615197455442},
       {0, 4.5701119152120899}, {0.97827068106865922, 0.97874339657714526},
       {0.72113721156610699, 0.72164351168968477}, {0.3545068575236844, 0.35487129329315503},
       {0.11403455759514861, 0.11221047480424368}, {0.099067258040053063, 0.095592706046755904},
       {0.095082946624445969, 0.093293788872520017}, {0.19866271975479532, 0.20301185228531216},
       {1.5748793577527502, 1.8960170921629609}, {0.16431271918247747, 0.1698809393260807}, {1.5734211086696182, 1.89830486773677}},
      {{0.2420927157038063, 0.4379842660589105}, {0.15200443891880586, 0.34593264489633202},
       {0.11403455759514861, 0.31462096341665857}, {0.37277637320428858, 0.57475890207700131},
       {0.10507741014893378, 0.29641778327059115}, {0.2420927157038063, 0.4379842660589105},
       {0.35979590622687024, 0.56030938143665099}, {0.7469376501578294, 0.95412094361179167}, {0.7477711936972737, 0.95470125649494131},
       {1.5734211086696182, 1.7793482434157935}, {0.74684918890234586, 0.95545143152790746}, {1.7609115085806315, 1.9335337110863648},
       {0, 0.17227381834542199}, {0.97827068106865922, 1.1681557821597661},
       {0.72113721156610699, 0.91087146031783717}, {0.3545068575236844, 0.57297813296814226},
       {0.11403455759514861, 0.31462096341665857}, {0.099067258040053063, 0.3043853566617486},
       {0.095082946624445969, 0.29576702026318952}, {0.19866271975479532, 0.38457591756048226},
       {1.5748793577527502, 1.7829136611562393}, {0.16431271918247747, 0.34802000035607805}, {1.5734211086696182, 1.7793482434157935}},
      {{0.24172703197385531, 0.35633561877507713}, {0.16179530128961439, 0.2363424128598475},
       {0.12893068612534775, 0.18335743501350954}, {0.36251282746544689, 0.54608059887266136},
       {0.10195703563574968, 0.15275627456504229}, {0.24172703197385531, 0.35633561877507713},
       {0.3593752407622372, 0.43753929016517334}, {0.7469436033015184, 1.0285711443026644}, {0.7476680996876279, 1.0293863192755908},
       {1.5732723818447816, 2.2649821528258727}, {0.74694502498923643, 0.9592698379650908}, {1.7609123583202675, 10.481642277382299},
       {1.7607288962369037, 10.026371603996566}, {1.0218260851292298, 1.0223527930846241}, {0.85459167697030769, 0.85510880350789864},
       {0.35286444537644335, 0.35338222693350602}, {0.12893068612534775, 0.18335743501350954},
       {0.080578989458025024, 0.13110584393779867}, {0.1113192853830722, 0.16607553449097945},
       {0.18654108978425948, 0.28841600731299344}, {1.5733715908370551, 2.2657921060147568}, {0.1980351422866089, 0.25925165579567372},
       {1.5732723818447816, 2.2649821528258727}},
      {{0.25726733109111738, 0.2567422784539638}, {0.22821377499804757, 0.22858188022916404},
       {0.25504003469919312, 0.25533203610828736}, {0.51553955885950298, 0.51226057628691546},
       {0.07901523082887614, 0.068966870270332839}, {0.25726733109111738, 0.2567422784539638},
       {0.22805716977320978, 0.23230687172388476}, {0.74846373881766615, 0.74720145557777706},
       {0.74799875580149944, 0.74693805449681849}, {1.5699421644675169, 1.5672790096084017},
       {0.74859960191131525, 0.75276393961402221}, {1.7534053370519596, 1.9157996705354419},
       {1.7609123830879947, 5.7283313009047188}, {0.218212771835712, 0.21847426019455676},
       {0.00035002806301184856, 0.00077010265204882091}, {0.33975736173817794, 0.34175896039218134},
       {0.25504003469919312, 0.25533203610828736}, {0.18079065071362371, 0.17768454725994379},
       {0.20107382103550231, 0.201365822444596}, {0.098262819011003366, 0.093723691870733011},
       {1.5669163427310775, 1.5668309576912023}, {0.27503524907767984, 0.29336181563717179},
       {1.5699421644675169, 1.5672790096084017}},
      {{0.2436346396764973, 0.24395538659376442}, {0.15999566897421877, 0.16023793651278812}, {0.08347108742382792, 0.083665731315679601}, {0.36530128090114544, 0.36569879028498281},
       {0.10055403265939065, 0.10076478328349545}, {1.4833257385081453, 1.4836076256685731}, {1.496421307565858, 1.4967945247069681}, {0.747142976512448, 0.74731702993609694},
       {0.7484673525956248, 0.74863767321485053}, {1.574499972122835, 1.5746808402783194}, {0.7471394314208883, 0.74736580206864089}, {1.7604303702596649, 1.7618363082639321},
       {1.7604301797268362, 1.7618391693935966}, {1.4909297585155055, 1.4911162518478078}, {1.4953661459402834, 1.4955470548436247}, {0.3544872862511659, 0.35470997751519151},
       {0.08347108742382792, 0.083665731315679601}, {0.0835113716165678, 0.083757946457909432}, {0.08095154310237952, 0.081149486725413222}, {0.18703791924156993, 0.18734294728628992},
       {1.5744999645775537, 1.5746816899429166}, {0.17560860279882007, 0.17595387441825497}, {1.574499972122835, 1.5746808402783194}},
  };
  for (std::size_t w = 0; w < ways.size(); ++w) {
    std::vector<WavRateLossItem> items;
    for (const Case& c : cases)
      items.push_back({.path = Path(c.name), .first = c.first, .count = c.count, .fromRate = c.from, .decibels = -1,
                       .codedDecibels = -1, .result = InitResultRecord(), .namedAbove = c.namedAbove,
                       .loudest = c.loudest, .heardFrom = c.heardFrom, .heardCount = c.heardCount,
                       .loudestWindow = c.loudestWindow});
    GetWavRateLosses(ctx, items, ways[w].toRate, ways[w].coded, ways[w].leak);
    ASSERT_EQ(pinned[w].size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      ASSERT_TRUE(items[i].result.ok()) << i;
      EXPECT_EQ(items[i].decibels, pinned[w][i].first) << "way " << w << ", case " << i;
      EXPECT_EQ(items[i].codedDecibels, pinned[w][i].second) << "way " << w << ", case " << i;
    }
  }
}

TEST_F(WavFramesTest, TheLoudestWindowIsTheFirstOfTheLoudestWhereverItLies) {
  // Two bursts of a high tone as loud as each other, late in a long
  // silence: the attack's window is the first burst, whose figures differ
  // from the second's by the point after it.
  constexpr int kWindow = 882, kFirst = 30011, kSecond = 45007, kFrames = 60000;
  std::vector<std::int16_t> points(kFrames, 0);
  for (int i = 0; i < kWindow; ++i)
    points[kFirst + i] = points[kSecond + i] = static_cast<std::int16_t>(std::lround(20000 * std::cos(2.5 * i)));
  points[kSecond + kWindow] = 3000;
  PutPcm("F.WAV", 1, 44100, points);
  const auto item = [&](int heardFrom, int heardCount, int window) {
    return WavRateLossItem{.path = Path("F.WAV"), .first = 0, .count = 0, .fromRate = 44100, .decibels = -1,
                           .codedDecibels = -1, .result = InitResultRecord(), .heardFrom = heardFrom,
                           .heardCount = heardCount, .loudestWindow = window};
  };
  for (const bool coded : {false, true}) {
    std::vector<WavRateLossItem> items = {item(0, kFrames, kWindow), item(kFirst, kWindow, 0), item(kSecond, kWindow, 0)};
    GetWavRateLosses(ctx, items, 27778, coded);
    for (const WavRateLossItem& each : items) ASSERT_TRUE(each.result.ok()) << each.result.text;
    EXPECT_GT(items[1].decibels, 1.5) << coded;
    EXPECT_EQ(items[0].decibels, items[1].decibels) << coded;
    EXPECT_EQ(items[0].codedDecibels, items[1].codedDecibels) << coded;
    EXPECT_NE(items[1].decibels, items[2].decibels) << coded;
  }
}

TEST_F(WavFramesTest, PeakLevel) {
  PutPcm("P.WAV", 1, 22050, {1, -32768, 300, 7, 7, 7, 7});
  std::int32_t peak = 0;
  ASSERT_TRUE(GetWavPeakLevel(ctx, Path("P.WAV"), &peak).ok());
  EXPECT_EQ(peak, 32768);
  Put("E.WAV", RiffWave({Chunk("fmt ", FmtPayload(1, 1, 22050, 8)), Chunk("data", Bytes(20, 1))}));
  const ResultRecord r = GetWavPeakLevel(ctx, Path("E.WAV"), &peak);
  EXPECT_EQ(r.code, 1301);
  EXPECT_EQ(r.text, "WAV file E.WAV is not 16-bit. QORV can not process this WAV file.");
}

} // namespace
} // namespace qorv
