#include "wav/wav_frames.h"

#include <array>
#include <bit>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "bank/sample_codecs.h"
#include "base/format.h"
#include "internal/sample_settings.h"
#include "internal/wav_resample.h"
#include "platform/testing/faults.h"
#include "wav/rate_fitting.h"
#include "wav/wav_test_support.h"
#include "wav/wav_transform.h"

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

// A sound played once and shorter than the 50 ms its level is heard over
// loses the frames its end loses at the target's rate with their share of
// that level: its figure is its power over the time, as the points the
// resampling makes of it hold it. Loudest at its end, it loses most.
TEST_F(WavFramesTest, AShortSoundPlayedOnceLosesTheFramesCutOffItsEnd) {
  struct Case {
    std::vector<std::int16_t> points;
    std::int32_t from, to;
  };
  const std::vector<Case> cases{{{100, -300, 900, -2700, 8100, -24000, 30000}, 32000, 31250},
                                {{2000, -2000, 4000, -4000, 8000, -8000, 16000, -16000, 30000}, 24000, 22050},
                                {{5000, -5000, 5000, -5000, 5000, -5000, 5000, -5000}, 44100, 41667}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    PutPcm("S.WAV", 1, c.from, c.points);
    WavFileRecord target = Record("M.WAV", -1);
    target.channels = 1, target.sampleRate = c.to;
    ASSERT_TRUE(PrepareWavForImport(ctx, Read("S.WAV"), target).ok());
    const Bytes made = Get("M.WAV");
    double before = 0, after = 0;
    for (const std::int16_t p : c.points) before += static_cast<double>(p) * p;
    for (std::size_t i = target.dataStart; i + 1 <= target.dataEnd; i += 2) {
      const double point = static_cast<std::int16_t>(made[i] | (made[i + 1] << 8));
      after += point * point;
    }
    // Their power over the same 50 ms, at their own rates.
    const double expected = 10 * std::log10((before / c.from) / (after / c.to));
    WavRateLossItem once{.path = Path("S.WAV"), .first = 0, .count = 0, .fromRate = c.from, .decibels = 0,
                         .codedDecibels = 0, .result = InitResultRecord(), .namedAbove = 1.5, .heardOnce = true};
    GetWavRateLosses(ctx, std::span(&once, 1), c.to, false);
    ASSERT_TRUE(once.result.ok());
    EXPECT_NEAR(once.decibels, expected, 0.01);
  }
}

// A quiet sound's points, made at another rate and held as 16-bit points
// cut toward zero, play quieter than the values made tell, by some
// hundredths of a dB at a few hundred steps: each figure is of the points
// as the writer holds them (a kit strike at -46 dB lost 1.5102 dB that way,
// measured 1.4973, unnamed). Played once within 50 ms, whole, and over a
// loudest window, against the points the writer made.
TEST_F(WavFramesTest, AQuietSoundIsMeasuredByThePointsHeldCutTowardZero) {
  struct Case {
    int frames;
    bool once;
    int window; // 0: whole
  };
  for (const Case& c : {Case{800, true, 0}, Case{6000, false, 0}, Case{6000, false, 1200}}) {
    SCOPED_TRACE(c.frames * 10 + c.window);
    std::vector<std::int16_t> points;
    for (int i = 0; i < c.frames; ++i)
      points.push_back(static_cast<std::int16_t>(
          std::lround(150 * std::sin(2 * M_PI * 1000 * i / 48000) + 60 * std::sin(2 * M_PI * 15000 * i / 48000))));
    PutPcm("Q.WAV", 1, 48000, points);
    WavFileRecord target = Record("M.WAV", -1);
    target.channels = 1, target.sampleRate = 44100;
    ASSERT_TRUE(PrepareWavForImport(ctx, Read("Q.WAV"), target).ok());
    const Bytes made = Get("M.WAV");
    std::vector<double> held;
    for (std::size_t i = target.dataStart; i + 1 <= target.dataEnd; i += 2)
      held.push_back(static_cast<std::int16_t>(made[i] | (made[i + 1] << 8)));
    std::vector<double> frames(points.begin(), points.end());
    // Each over its own loudest window (a window's span at the new rate), or whole.
    const auto power = [](const std::vector<double>& x, std::size_t window) {
      if (window == 0) window = x.size();
      double sum = 0, most = 0;
      for (std::size_t i = 0; i < x.size(); ++i) {
        sum += x[i] * x[i];
        if (i >= window) sum -= x[i - window] * x[i - window];
        if (i + 1 >= window) most = std::max(most, sum);
      }
      return most;
    };
    const auto span = static_cast<std::size_t>(RescaleBySampleRate(ctx, c.window, 48000, 44100));
    const double expected = c.once ? 10 * std::log10((power(frames, 0) / 48000) / (power(held, 0) / 44100))
                                   : 10 * std::log10((power(frames, static_cast<std::size_t>(c.window)) / (c.window > 0 ? c.window : c.frames)) /
                                                     (power(held, span) / static_cast<double>(c.window > 0 ? span : held.size())));
    WavRateLossItem item{.path = Path("Q.WAV"), .first = 0, .count = c.frames, .fromRate = 48000, .decibels = -1,
                         .codedDecibels = -1, .result = InitResultRecord(), .heardOnce = c.once};
    if (c.window > 0) item.heardCount = c.frames, item.loudestWindow = c.window;
    GetWavRateLosses(ctx, std::span(&item, 1), 44100, false);
    ASSERT_TRUE(item.result.ok());
    EXPECT_NEAR(item.decibels, expected, 0.003);
  }
}

// A range whose points are the whole file's own (ownRangeWords) that ends
// with its file, or with the sample its file holds (endsSample; here 46
// silent frames follow it), keeps the sample's last point, as the writers
// that take a range of the whole's points keep it: the whole sample so
// heard is heard as its plain measure hears it, even where the last point
// made lies past its last frame (here the loud one).
TEST_F(WavFramesTest, AnOwnRangeEndingWithItsSampleKeepsItsLastPoint) {
  const std::pair<std::int32_t, std::int32_t> rates[] = {{13020, 27778}, {16000, 27778}, {44100, 26040}};
  for (const std::size_t after : {std::size_t{0}, std::size_t{46}}) for (const auto& [from, to] : rates) {
    SCOPED_TRACE(::testing::Message() << from << " " << after);
    std::vector<std::int16_t> points;
    for (int i = 0; i < 39; ++i) points.push_back(static_cast<std::int16_t>(i % 2 == 0 ? 1000 : -1000));
    points.push_back(30000);
    points.resize(points.size() + after, 0);
    PutPcm("S.WAV", 1, from, points);
    std::array<WavRateLossItem, 2> items;
    for (std::size_t i = 0; i < items.size(); ++i)
      items[i] = WavRateLossItem{.path = Path("S.WAV"), .first = 0, .count = 40, .fromRate = from, .decibels = 0,
                                 .codedDecibels = 0, .result = InitResultRecord(), .heardFrom = 0, .heardCount = 40,
                                 .ownRangeWords = i == 1, .endsSample = i == 1 && after > 0};
    GetWavRateLosses(ctx, items, to, true);
    ASSERT_TRUE(items[0].result.ok());
    ASSERT_TRUE(items[1].result.ok());
    EXPECT_DOUBLE_EQ(items[1].decibels, items[0].decibels);
    EXPECT_DOUBLE_EQ(items[1].codedDecibels, items[0].codedDecibels);
  }
}

// A writer's codes of a whole file stand for the points the measure would
// code of it: an item of the whole file, measured whole, takes their squares
// (here, silent codes: the figure of silence), its plain figure its own. An
// item they do not stand for (a range, a loudest window, another rate) keeps
// its figures, as does every item where the codes hold another count of
// points than the measure makes (coded after all), and a measure uncoded.
TEST_F(WavFramesTest, AWritersCodesStandForTheCodesOfAWholeFile) {
  std::vector<std::int16_t> mono, stereo;
  for (int i = 0; i < 6000; ++i) mono.push_back(static_cast<std::int16_t>(std::lround(15000 * std::sin(0.7 * i))));
  for (int i = 0; i < 3000; ++i)
    for (const double hz : {400.0, 7000.0}) stereo.push_back(static_cast<std::int16_t>(std::lround(20000 * std::sin(2 * M_PI * hz * i / 44100))));
  PutPcm("M.WAV", 1, 44100, mono);
  PutPcm("S.WAV", 2, 44100, stereo);
  std::vector<WavRateLossItem> items;
  for (const auto& [name, first, count, from, window] : std::vector<std::tuple<const char*, int, int, int, int>>{
           {"M.WAV", 0, 0, 44100, 0}, {"S.WAV", 0, 0, 44100, 0}, {"M.WAV", 100, 900, 44100, 0},
           {"M.WAV", 0, 0, 44100, 2205}, {"M.WAV", 0, 0, 22050, 0}})
    items.push_back({.path = Path(name), .first = first, .count = count, .fromRate = from, .decibels = -1,
                     .codedDecibels = -1, .result = InitResultRecord(), .loudestWindow = window});
  std::vector<WavRateLossItem> own = items;
  GetWavRateLosses(ctx, own, 27778, true);
  const auto codesOf = [&](int extra) {
    HeldCodesOf written;
    for (const auto& [name, channels, frames] : std::vector<std::tuple<const char*, std::size_t, std::int32_t>>{{"M.WAV", 1, 6000}, {"S.WAV", 2, 3000}}) {
      HeldCodes& codes = written[HeldCodesKey{Path(name), 44100, 27778, static_cast<std::uint32_t>(frames)}];
      const auto points = static_cast<std::uint64_t>(RescaleBySampleRate(ctx, frames, 44100, 27778) + extra);
      codes.points.assign(channels, points);
      codes.squares.assign(channels, 0);
    }
    return written;
  };
  std::vector<WavRateLossItem> taken = items;
  const HeldCodesOf silent = codesOf(0);
  GetWavRateLosses(ctx, taken, 27778, true, DeltaLeak::k51, &silent);
  for (std::size_t i = 0; i < items.size(); ++i) {
    ASSERT_TRUE(own[i].result.ok() && taken[i].result.ok()) << i;
    EXPECT_EQ(taken[i].decibels, own[i].decibels) << i;
    EXPECT_GT(own[i].codedDecibels, 0.01) << i;
    EXPECT_LT(own[i].codedDecibels, 20) << i;
    EXPECT_EQ(taken[i].codedDecibels, i < 2 ? 96.0 : own[i].codedDecibels) << i;
  }
  for (const int extra : {-1, 1}) {
    std::vector<WavRateLossItem> counted = items;
    const HeldCodesOf other = codesOf(extra);
    GetWavRateLosses(ctx, counted, 27778, true, DeltaLeak::k51, &other);
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(counted[i].decibels, own[i].decibels) << extra << " " << i;
      EXPECT_EQ(counted[i].codedDecibels, own[i].codedDecibels) << extra << " " << i;
    }
  }
  std::vector<WavRateLossItem> plain = items, plainOwn = items;
  GetWavRateLosses(ctx, plainOwn, 27778, false);
  GetWavRateLosses(ctx, plain, 27778, false, DeltaLeak::k51, &silent);
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(plain[i].decibels, plainOwn[i].decibels) << i;
}

// Measured side by side, each item keeps the figures it has alone, whatever
// the lengths, channels and failures of the others beside it.
TEST_F(WavFramesTest, RateLossesSideBySideAsAlone) {
  std::vector<std::int16_t> points, stereo;
  for (int i = 0; i < 9000; ++i) points.push_back(static_cast<std::int16_t>(std::lround(20000 * std::sin(0.9 * i + 0.001 * i * i))));
  for (int i = 0; i < 3001; ++i)
    for (const double hz : {300.0, 9000.0}) stereo.push_back(static_cast<std::int16_t>(std::lround(26000 * std::sin(2 * M_PI * hz * i / 44100))));
  // A short quiet file read after the long loud ones: nothing of their points may stand in for its own.
  std::vector<std::int16_t> quiet;
  for (int i = 0; i < 300; ++i) quiet.push_back(static_cast<std::int16_t>(std::lround(60 * std::sin(0.7 * i))));
  PutPcm("M.WAV", 1, 44100, points);
  PutPcm("S.WAV", 2, 44100, stereo);
  PutPcm("Q.WAV", 1, 44100, quiet);
  std::vector<WavRateLossItem> items;
  for (const auto& [name, first, count, from] : std::vector<std::tuple<const char*, int, int, int>>{
           {"M.WAV", 0, 0, 44100}, {"S.WAV", 0, 0, 44100}, {"GONE.WAV", 0, 0, 44100}, {"M.WAV", 100, 7, 44100},
           {"M.WAV", 5000, 0, 22050}, {"S.WAV", 10, 500, 27778}, {"M.WAV", 1, 1, 44100}, {"Q.WAV", 0, 0, 44100},
           {"M.WAV", 0, 0, 44100}, {"Q.WAV", 20, 200, 44100}})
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

// The items of a few files measured together, in an order that goes from
// file to file and back, each keep the figures they have alone: held loops
// of one file over windows of several lengths (shorter and longer than a
// pass, and of part of a frame more), loops of other lengths and frames
// heard of the same file, mono and stereo. The files grow louder, so that
// the loudest window lies across a loop's end.
TEST_F(WavFramesTest, LoopWindowsOfOneFileAmongOthersAsAlone) {
  const auto tone = [](int channels, int frames, double pace) {
    std::vector<std::int16_t> points;
    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < channels; ++c)
        points.push_back(static_cast<std::int16_t>(std::lround(24000.0 * i / frames * std::sin(pace * (c + 1) * i + 0.0004 * i * i))));
    return points;
  };
  PutPcm("A.WAV", 1, 44100, tone(1, 6000, 0.7));
  PutPcm("B.WAV", 1, 22050, tone(1, 4000, 1.3));
  PutPcm("S.WAV", 2, 44100, tone(2, 5000, 0.9));
  struct Case {
    const char* name;
    int first, count, from, heardFrom, heardCount, loopOn, window;
    double part;
  };
  // Next to each other: one loop over a longer window, then over a far
  // longer one; another loop start to the same end; the same start to
  // another end.
  const std::vector<Case> cases = {
      {"A.WAV", 0, 0, 44100, 0, 5000, 3000, 700, 0},      {"A.WAV", 0, 0, 44100, 0, 5000, 3000, 2600, 0},
      {"A.WAV", 0, 0, 44100, 0, 5000, 2000, 900, 0},      {"A.WAV", 0, 0, 44100, 0, 4500, 2000, 800, 0},
      {"B.WAV", 0, 0, 22050, 0, 3500, 1000, 400, 0},      {"B.WAV", 0, 0, 22050, 0, 3500, 1000, 3100, 0},
      {"A.WAV", 0, 0, 44100, 0, 5000, 3000, 1500, 0.4},   {"S.WAV", 0, 0, 44100, 0, 4000, 2500, 900, 0},
      {"S.WAV", 0, 0, 44100, 0, 4000, 2500, 1400, 0.7},   {"S.WAV", 0, 0, 44100, 0, 4000, 1500, 1400, 0},
      {"A.WAV", 0, 0, 44100, 0, 5000, 3000, 4100, 0},     {"A.WAV", 0, 0, 44100, 0, 5000, 3000, 700, 0},
      {"A.WAV", 0, 0, 44100, 500, 4500, 2000, 1200, 0},   {"A.WAV", 200, 5000, 44100, 0, 4000, 2800, 800, 0},
      {"B.WAV", 0, 0, 22050, 0, 3500, 1000, 400, 0.5},    {"A.WAV", 0, 0, 44100, 0, 0, -1, 0, 0},
      {"A.WAV", 0, 0, 44100, 0, 5000, 3000, 2600, 0},     {"S.WAV", 0, 0, 44100, 0, 4000, 2500, 3000, 0}};
  std::vector<WavRateLossItem> items;
  for (const Case& c : cases) {
    WavRateLossItem item{.path = Path(c.name), .first = c.first, .count = c.count, .fromRate = c.from, .decibels = -1,
                         .codedDecibels = -1, .result = InitResultRecord(), .heardFrom = c.heardFrom,
                         .heardCount = c.heardCount, .loudestWindow = c.window, .loopOnFrom = c.loopOn};
    if (c.part > 0) item.loudestPart = c.part;
    items.push_back(item);
  }
  for (const bool coded : {false, true}) {
    SCOPED_TRACE(coded);
    std::vector<WavRateLossItem> together = items;
    GetWavRateLosses(ctx, together, 27778, coded);
    for (std::size_t i = 0; i < items.size(); ++i) {
      WavRateLossItem alone = items[i];
      GetWavRateLosses(ctx, std::span(&alone, 1), 27778, coded);
      ASSERT_TRUE(alone.result.ok()) << i << " " << alone.result.text;
      ASSERT_TRUE(together[i].result.ok()) << i;
      EXPECT_GT(alone.decibels, 0) << i;
      EXPECT_EQ(together[i].decibels, alone.decibels) << i;
      EXPECT_EQ(together[i].codedDecibels, alone.codedDecibels) << i;
    }
  }
}

// Asked only whether its figures pass a level, a measure tells what the
// whole one tells: a figure that passes is the whole one's, one that does
// not lies between the whole one's and the level; with either code table.
// A target that holds a voice's level in its points (the Emulator I) takes
// the points made by the voice's gain, each cut toward zero, before it
// codes them as mu-law codes: the coded figure is of those codes against the
// frames at that level, however quiet (a point below the lowest code's step
// of 8 plays nothing), alone or beside items of other gains.
TEST_F(WavFramesTest, PointsCodedAtAGainAreMeasuredAtThatLevel) {
  std::vector<std::int16_t> points;
  for (int i = 0; i < 6000; ++i) points.push_back(static_cast<std::int16_t>(std::lround(32000 * std::sin(2 * M_PI * i / 100))));
  PutPcm("L.WAV", 1, 22050, points);
  double before = 0;
  for (const std::int16_t p : points) before += static_cast<double>(p) * p;
  before /= static_cast<double>(points.size());
  const std::vector<double> gains{1.0, 0.1, std::pow(10.0, -66 / 20.0), std::pow(10.0, -76 / 20.0),
                                  std::pow(10.0, -60 / 20.0), 2.0};
  std::vector<WavRateLossItem> items;
  std::vector<double> expected;
  for (const double gain : gains) {
    // The writer's own steps: the resampling, the gain, the codes.
    WavFileRecord target = Record("M.WAV", -1);
    target.channels = 1, target.sampleRate = 27778;
    ASSERT_TRUE(PrepareWavForImport(ctx, Read("L.WAV"), target).ok());
    ASSERT_TRUE(AmplifyWavFile(ctx, Path("M.WAV"), gain).ok());
    const Bytes made = Get("M.WAV");
    double held = 0;
    std::size_t count = 0;
    for (std::size_t i = target.dataStart; i + 1 <= target.dataEnd; i += 2, ++count) {
      const std::int32_t point = static_cast<std::int16_t>(made[i] | (made[i + 1] << 8));
      const double value = DecodeMuLawByte(0, 0, EncodeMuLawByte(0, point, 0).code);
      held += value * value;
    }
    held /= static_cast<double>(count);
    expected.push_back(held <= 0 ? 96.0 : 10 * std::log10(before * gain * gain / held));
    items.push_back({.path = Path("L.WAV"), .first = 0, .count = 0, .fromRate = 22050, .decibels = 0, .codedDecibels = 0,
                     .result = InitResultRecord(), .gain = gain});
  }
  EXPECT_LT(expected[0], 0.5);
  EXPECT_GT(expected[2], 1.5) << "the points of a voice 66 dB down lie among the codes' lowest steps";
  EXPECT_EQ(expected[3], 96.0) << "those of one 76 dB down code to nothing";
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(gains[i]);
    WavRateLossItem alone = items[i];
    GetWavRateLosses(ctx, std::span(&alone, 1), 27778, true, DeltaLeak::kMuLaw);
    ASSERT_TRUE(alone.result.ok());
    EXPECT_NEAR(alone.codedDecibels, expected[i], 0.01);
  }
  // Side by side, between items of no gain, and asked against a level.
  std::vector<WavRateLossItem> together;
  for (const WavRateLossItem& item : items) {
    together.push_back(items[0]);
    together.push_back(item);
  }
  for (WavRateLossItem& item : together) item.namedAbove = 1.5;
  GetWavRateLosses(ctx, together, 27778, true, DeltaLeak::kMuLaw);
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(gains[i]);
    EXPECT_EQ(together[2 * i + 1].codedDecibels > 1.5, expected[i] > 1.5);
    if (expected[i] > 1.5) {
      EXPECT_NEAR(together[2 * i + 1].codedDecibels, expected[i], 0.01);
    }
  }
}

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

// Points of a few steps of the codes' smallest play louder coded (the
// decoder cannot hold still about them): asked against a level, their
// figure is still the whole measure's, below 0, where a sum that only
// grows once decided them at a bound of 0 or more; louder points stay
// decided early as before.
TEST_F(WavFramesTest, PointsOfAFewCodeStepsPlayLouderAskedAgainstALevel) {
  for (const int height : {2, 3000}) {
    std::vector<std::int16_t> sine;
    for (int i = 0; i < 20000; ++i) sine.push_back(static_cast<std::int16_t>(std::lround(height * std::sin(2 * M_PI * i / 100))));
    const std::string name = Format("H%d.WAV", height);
    PutPcm(name, 1, 44100, sine);
    for (const DeltaLeak leak : {DeltaLeak::k51, DeltaLeak::k128}) {
      SCOPED_TRACE(Format("height %d, leak %d", height, static_cast<int>(leak)));
      std::vector<WavRateLossItem> asked{{.path = Path(name), .first = 0, .count = 0, .fromRate = 44100, .decibels = 0,
                                          .codedDecibels = 0, .result = InitResultRecord(), .namedAbove = 1.5}};
      std::vector<WavRateLossItem> whole = asked;
      whole[0].namedAbove = 0;
      GetWavRateLosses(ctx, asked, 44100, true, leak);
      GetWavRateLosses(ctx, whole, 44100, true, leak);
      ASSERT_TRUE(asked[0].result.ok());
      if (height == 2) {
        EXPECT_LT(whole[0].codedDecibels, -1.5);
        EXPECT_EQ(asked[0].codedDecibels, whole[0].codedDecibels);
      } else {
        EXPECT_NEAR(whole[0].codedDecibels, 0, 0.5);
        EXPECT_GE(asked[0].codedDecibels, 0);
        EXPECT_LE(asked[0].codedDecibels, 1.5);
      }
    }
  }
}

// The figures of a table of measures, pinned as the measure gave them:
// mono and stereo, whole and in parts (a range, the loudest frames, the
// loudest window of short and long ranges and of frames heard from further
// on, a loop heard alone), asked against a level or not, each
// way of holding the points, down, up and across rates, and points past the
// codes' table. A change of how the points are read, stepped or summed must
// leave every figure as it is, to the last bit. A figure asked against a
// level that it stays under is where its measure stopped: with the lanes it
// shared, so with the order the items are measured in (by file, the widest
// range first).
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
      {{0.24214469267186067, 0}, {0.15479811144414882, 0}, {0.11186878142903822, 0},
       {0.35157042975062774, 0}, {0.11096589959448823, 0}, {0.24214469267186067, 0},
       {0.36722744223880621, 0}, {0.7471576007683205, 0}, {0.7478866389535106, 0},
       {1.5732938283079621, 0}, {0.7467782575976043, 0}, {1.7613545986704389, 0},
       {0, 0}, {1.1995909155826148, 0}, {0.8909349467778547, 0},
       {0.35479436639775203, 0}, {0.11186878142903822, 0}, {0.10013361582184251, 0},
       {0.092677085426745659, 0}, {0.1992559028560115, 0}, {1.5749486565185524, 0},
       {0.16826396575994534, 0}, {1.5732938283079621, 0}},
      {{0.24214469267186067, 0.37239471987469158}, {0.15479811144414882, 0.24394884778274231}, {0.11186878142903822, 0.17132248162712377},
       {0.35157042975062774, 0.56306073422149072}, {0.11096589959448823, 0.16414972795547039}, {0.24214469267186067, 0.37239471987469158},
       {0.36722744223880621, 0.46386952382910407}, {0.7471576007683205, 1.0289669077598798}, {0.7478866389535106, 1.0302566438954976},
       {1.5732938283079621, 2.2670120809909209}, {0.7467782575976043, 0.87628355825456639}, {1.7613545986704389, 10.479873322103932},
       {0, 10.253061264093791}, {1.210190530828982, 1.210165147107731}, {0.968557511482752, 0.9685570252366875},
       {0.35479436639775203, 0.3548219183282198}, {0.11186878142903822, 0.17132248162712377}, {0.10013361582184251, 0.13480956457912832},
       {0.092677085426745659, 0.15266106171353985}, {0.1992559028560115, 0.28505723382949566}, {1.5749486565185524, 2.2688841323329232},
       {0.16826396575994534, 0.25961205817193794}, {1.5732938283079621, 2.2670120809909209}},
      {{0.24214469267186067, 0.24324162695282225}, {0.15479811144414882, 0.15507283085946152}, {0.11186878142903822, 0.11268446591738977},
       {0.35157042975062774, 0.35417703881740098}, {0.11096589959448823, 0.11098650944980953}, {0.24214469267186067, 0.24324162695282225},
       {0.36722744223880621, 0.3697345579555803}, {0.7471576007683205, 0.88231013370461964}, {0.7478866389535106, 0.88308568474751115},
       {1.5732938283079621, 1.8966484541565047}, {0.7467782575976043, 0.75003629734495036}, {1.7613545986704389, 7.5590160201902279},
       {0, 4.5701119152120899}, {1.210190530828982, 1.210181183735654}, {0.968557511482752, 0.9685526899532421},
       {0.35479436639775203, 0.35487129329315503}, {0.11186878142903822, 0.11268446591738977}, {0.10013361582184251, 0.094481640105801415},
       {0.092677085426745659, 0.093662740374884854}, {0.1992559028560115, 0.1973281195416127}, {1.5749486565185524, 1.8986209867602413},
       {0.16826396575994534, 0.17641795060430968}, {1.5732938283079621, 1.8966484541565047}},
      {{0.24214469267186067, 0.43563104151625615}, {0.15479811144414882, 0.34758605811733612}, {0.11186878142903822, 0.31509344603581874},
       {0.35157042975062774, 0.54911265837887768}, {0.11096589959448823, 0.29943852249465908}, {0.24214469267186067, 0.43563104151625615},
       {0.36722744223880621, 0.56684015752586425}, {0.7471576007683205, 0.9536343922042152}, {0.7478866389535106, 0.95422405810738375},
       {1.5732938283079621, 1.780227850882079}, {0.7467782575976043, 0.95355281626090582}, {1.7613545986704389, 1.9339084612971236},
       {0, 0.17227381834542199}, {1.210190530828982, 1.3994677934213136}, {0.968557511482752, 1.1577890235248125},
       {0.35479436639775203, 0.57297813296814226}, {0.11186878142903822, 0.31509344603581874}, {0.10013361582184251, 0.30104259441939496},
       {0.092677085426745659, 0.29624333855072565}, {0.1992559028560115, 0.37486436999124728}, {1.5749486565185524, 1.7815989081393935},
       {0.16826396575994534, 0.34510574224374468}, {1.5732938283079621, 1.780227850882079}},
      {{0.24578857195357354, 0.35899476527709628}, {0.16021793191429382, 0.23721437339372814}, {0.1298543974880137, 0.18689599217835506},
       {0.37506987002602199, 0.54313425181629948}, {0.10365332212071794, 0.15112638394280239}, {0.24578857195357354, 0.35899476527709628},
       {0.3600671482830945, 0.43753929016517334}, {0.74709096992993018, 1.0278002431074904}, {0.74790860503934287, 1.0287420296669956},
       {1.5739043371306296, 2.2644203910133172}, {0.74772414655915731, 0.95886702553491476}, {1.7605030837070013, 10.474704668945931},
       {1.7610900222056747, 10.025435933116967}, {1.2715993362330615, 1.2717008203540585}, {0.9776965424331235, 0.977749666529883},
       {0.35315916328771013, 0.35338222693350602}, {0.1298543974880137, 0.18689599217835506}, {0.078207473346056988, 0.12892240293491478},
       {0.11213957709134198, 0.16980476783951623}, {0.18917343590106053, 0.29095533770586302}, {1.5734117873821991, 2.2654702511441065},
       {0.20313583971942176, 0.28880645941326677}, {1.5739043371306296, 2.2644203910133172}},
      {{0.23591641678463504, 0.23673674031360545}, {0.24388361795942962, 0.23287024676106247}, {0.25521212097141249, 0.25890366955788247},
       {0.31978946012190523, 0.3159710841459128}, {0.067093126318415658, 0.057645179407952399}, {0.23591641678463504, 0.23673674031360545},
       {0.22876437557522844, 0.23230687172388476}, {0.74698887560255389, 0.74598445808144509}, {0.74594694404975903, 0.74475414939614792},
       {1.5628529660045853, 1.55979520610971}, {0.74753734233743374, 0.75195121887891692}, {1.7597573470947463, 1.9097812035834325},
       {1.7628424542077406, 5.7363184891876333}, {0.0006154913090484399, 0.0004297309491428771}, {0.00080975007387066884, 0.00046242980206614027},
       {0.34006500638772408, 0.34175896039218134}, {0.25521212097141249, 0.25890366955788247}, {0.18106541895932107, 0.17668085056729538},
       {0.2012459073077211, 0.20493745589419129}, {0.11374986532247693, 0.10565804671851579}, {1.5653648399543658, 1.5630183491634988},
       {0.26349198406392216, 0.29194607275548823}, {1.5628529660045853, 1.55979520610971}},
      {{0.24415487218540927, 0.24393912764985431}, {0.16042079491470848, 0.16025841074988847}, {0.083816328636174012, 0.083708448797495519},
       {0.36597284285350634, 0.36568106377057019}, {0.10090479861263271, 0.10075905054100695}, {1.4855792107254144, 1.48539136637079},
       {1.4121811530399555, 1.4118862848002074}, {0.74738538035258228, 0.74730518108387112}, {0.748708359301264, 0.74862398521964024},
       {1.5747486118327481, 1.5746730363590877}, {0.7473766649849557, 0.7473489729973859}, {1.7604883841465027, 1.7618848663327722},
       {1.7604848664375394, 1.7618465605806024}, {1.4908915433987724, 1.4906166396865173}, {1.4809715109691064, 1.4806941772789024},
       {0.35477575173083875, 0.35470997751519151}, {0.083816328636174012, 0.083708448797495519}, {0.083847896980882908, 0.083789149321633602},
       {0.081291971392323081, 0.081188037156967541}, {0.18750767461756351, 0.18731154023503604}, {1.5747496874119371, 1.5746561380671973},
       {0.17597883399243872, 0.1758148202021263}, {1.5747486118327481, 1.5746730363590877}},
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

// The items of two files, measured side by side, each as it measures alone:
// the loudest windows of several lengths sought in ranges of a file's points
// that differ by a window's points (whole, cut, heard from further on, a
// held loop's passes), a quiet decay before a burst and after it.
TEST_F(WavFramesTest, ItemsOfOneFileMeasureTogetherAsEachAlone) {
  // The second file's loudest burst lies where the first is quiet, its other where the first's lies.
  for (const int file : {1, 2}) {
    std::vector<std::int16_t> points;
    for (int i = 0; i < 60000; ++i) {
      const double burst = i >= 41000 && i < 41600 ? (file == 1 ? 24000 : 16000)
                           : file == 2 && i >= 12000 && i < 12600 ? 24000
                                                                  : 3000 * std::exp(-i / 9000.0);
      points.push_back(static_cast<std::int16_t>(std::lround(burst * std::sin(0.07 * i) + ((i * 7919 + 13) % 201) - 100)));
    }
    PutPcm(Format("G%d.WAV", file), 1, 44100, points);
  }
  struct Case {
    int first, count, heardFrom, heardCount, loudestWindow, loopOnFrom;
  };
  std::vector<Case> cases;
  for (const int first : {0, 2500, 700})
    for (const int window : {126, 127, 750, 1001, 1002}) {
      cases.push_back({first, 0, 0, 60000, window, -1});
      cases.push_back({first, 50000 + window, 0, 50000 + window, window, -1});
      cases.push_back({first, 0, 9000, 40000, window, -1});
      cases.push_back({first, 50000, 0, 50000, window, 43000});
      cases.push_back({first, 30000, 0, 30000, window, 20000});
    }
  for (const bool coded : {false, true}) {
    SCOPED_TRACE(coded);
    std::vector<WavRateLossItem> together;
    for (const char* name : {"G1.WAV", "G2.WAV"})
      for (const Case& c : cases)
        together.push_back({.path = Path(name), .first = c.first, .count = c.count, .fromRate = 44100, .decibels = -1,
                            .codedDecibels = -1, .result = InitResultRecord(), .heardFrom = c.heardFrom,
                            .heardCount = c.heardCount, .loudestWindow = c.loudestWindow, .loopOnFrom = c.loopOnFrom});
    std::vector<WavRateLossItem> alone = together;
    GetWavRateLosses(ctx, together, 27778, coded);
    for (std::size_t i = 0; i < alone.size(); ++i) {
      GetWavRateLosses(ctx, std::span(&alone[i], 1), 27778, coded);
      ASSERT_TRUE(together[i].result.ok()) << i;
      ASSERT_TRUE(alone[i].result.ok()) << i;
      EXPECT_NE(alone[i].decibels, 0) << i; // measured
      EXPECT_EQ(together[i].decibels, alone[i].decibels) << i;
      EXPECT_EQ(together[i].codedDecibels, alone[i].codedDecibels) << i;
    }
  }
}

// Items of one file heard over their own loudest window, each at a key's
// pace (as near the level mark), measured together, each as it measures
// alone: paces that play more or fewer points of a held loop's passes, or
// of a sound without one, two voices' gains and two leaks' codes, in an
// order where the next item needs points before, after or among those of
// the one before it; and a quiet decay whose codes alone are heard so.
TEST_F(WavFramesTest, ItemsHeardAtTheirPacesMeasureTogetherAsEachAlone) {
  for (const int file : {1, 2}) {
    std::vector<std::int16_t> points;
    for (int i = 0; i < 24000; ++i) {
      const double level = file == 1 ? 9000 * std::exp(-i / 7000.0) : 40 * std::exp(-i / 30000.0);
      points.push_back(static_cast<std::int16_t>(std::lround(level * std::sin(0.05 * i + 0.00002 * i * i) + ((i * 7919 + 13) % 9) - 4)));
    }
    PutPcm(Format("P%d.WAV", file), 1, 44100, points);
  }
  struct Case {
    const char* name;
    int first, count, heard, window, loopOnFrom;
    double pace, gain;
  };
  std::vector<Case> cases;
  for (const char* name : {"P1.WAV", "P2.WAV"})
    for (const int loopOnFrom : {20000, 23500, -1})
      for (const double pace : {1.0, 2.37, 0.61, 0.0, 1.0, 4.2})
        for (const double gain : {1.0, 0.5})
          for (const int window : {2205, 1003}) cases.push_back({name, 0, 24000, 24000, window, loopOnFrom, pace, gain});
  // Fewer frames heard of the same points read (the longer after them), and another range.
  for (const int heard : {16000, 20500, 18000}) cases.push_back({"P1.WAV", 0, 24000, heard, 1003, -1, 1.3, 1});
  cases.push_back({"P1.WAV", 3000, 15000, 15000, 2205, 12000, 1.83, 1});
  for (const DeltaLeak leak : {DeltaLeak::k51, DeltaLeak::k128}) {
    SCOPED_TRACE(static_cast<int>(leak));
    std::vector<WavRateLossItem> together;
    for (const Case& c : cases) {
      WavRateLossItem item{.path = Path(c.name), .first = c.first, .count = c.count, .fromRate = 44100, .decibels = -1,
                           .codedDecibels = -1, .result = InitResultRecord(), .heardFrom = 0, .heardCount = c.heard,
                           .loudestWindow = c.window, .loopOnFrom = c.loopOnFrom, .gain = c.gain};
      item.ownWindow = true, item.ownPace = c.pace;
      together.push_back(item);
    }
    std::vector<WavRateLossItem> alone = together;
    GetWavRateLosses(ctx, together, 27778, true, leak);
    for (std::size_t i = 0; i < alone.size(); ++i) {
      GetWavRateLosses(ctx, std::span(&alone[i], 1), 27778, true, leak);
      ASSERT_TRUE(together[i].result.ok()) << i;
      ASSERT_TRUE(alone[i].result.ok()) << i;
      // Every paced item, and at no pace the quiet file's codes at half its
      // level (the 128 leak's smaller steps: at its own too).
      const bool quiet = std::string_view(cases[i].name) == "P2.WAV" && (cases[i].gain < 1 || leak == DeltaLeak::k128);
      EXPECT_EQ(alone[i].madeGain != 0 && alone[i].codedGain != 0, cases[i].pace > 0 || quiet) << i;
      EXPECT_EQ(together[i].decibels, alone[i].decibels) << i;
      EXPECT_EQ(together[i].codedDecibels, alone[i].codedDecibels) << i;
      EXPECT_EQ(together[i].madeGain, alone[i].madeGain) << i;
      EXPECT_EQ(together[i].codedGain, alone[i].codedGain) << i;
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

// A key's 50 ms at its pace holds part of a frame more than whole frames
// (20.3 here, a key far below its sample's pitch): its figures are those of
// that span, the part frame counted by its share, not those of the whole
// frames either side. A loud burst of 20 frames the 8-bit codes hold well,
// whose next frame swings further than they reach, read against the points
// those codes hold over the same span.
TEST_F(WavFramesTest, AKeysSpanOfPartOfAFrameCountsThatPartByItsShare) {
  constexpr int kFrom = 100, kBurst = 20, kFrames = 400;
  constexpr double kPart = 0.3;
  std::vector<std::int16_t> points(kFrames);
  for (int i = 0; i < kFrames; ++i) points[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(1500 * std::sin(2 * M_PI * i / 40)));
  for (int i = 0; i < kBurst; ++i) points[static_cast<std::size_t>(kFrom + i)] = 28000;
  points[kFrom + kBurst] = -28000;
  PutPcm("P.WAV", 1, 44100, points);
  // The codes' points, each the nearest the codes reach from the last.
  std::vector<std::int32_t> held;
  std::int32_t previous = 0;
  for (const std::int16_t x : points) {
    previous = DecodeDeltaByte128(0, previous, EncodeDeltaByte128(0, previous, x - previous).code);
    held.push_back(previous);
  }
  // The power of 20 frames from `at` and the part of the one after them
  // (or, `before`, of the one before them).
  const auto power = [&](const auto& of, int at, bool before) {
    const auto square = [&](int i) { return static_cast<double>(of[static_cast<std::size_t>(i)]) * of[static_cast<std::size_t>(i)]; };
    double sum = kPart * square(before ? at - 1 : at + kBurst);
    for (int i = at; i < at + kBurst; ++i) sum += square(i);
    return sum;
  };
  // The frames' loudest such span, from every start, and the codes there.
  double loudest = 0, heard = 0;
  for (int at = 1; at + kBurst < kFrames; ++at)
    for (const bool before : {false, true})
      if (const double p = power(points, at, before); p > loudest)
        loudest = p, heard = 10 * std::log10(p / power(held, at, before));
  const auto item = [&](double span) {
    WavRateLossItem out{.path = Path("P.WAV"), .first = 0, .count = kFrames, .fromRate = 44100, .decibels = -1,
                        .codedDecibels = -1, .result = InitResultRecord(), .heardCount = kFrames};
    SetLoudestSpan(out, span);
    return out;
  };
  std::vector<WavRateLossItem> items{item(kBurst), item(kBurst + kPart), item(kBurst + 1)};
  GetWavRateLosses(ctx, items, 44100, true, DeltaLeak::k128);
  for (const WavRateLossItem& each : items) ASSERT_TRUE(each.result.ok()) << each.result.text;
  EXPECT_EQ(items[1].loudestWindow, kBurst);
  EXPECT_NEAR(items[1].codedDecibels, heard, 0.005);
  // Either whole span misses it.
  EXPECT_GT(std::abs(items[0].codedDecibels - heard), 0.03);
  EXPECT_GT(std::abs(items[2].codedDecibels - heard), 0.03);
}

// A held loop plays on, so its loudest window may lie across its end and
// its next pass: a 125 ms loop loud and high (lost at the lower rate) in its
// first and last 25 ms, low between, loses what its loud 50 ms lose alone,
// as the same loop loud in its first 50 ms does.
TEST_F(WavFramesTest, ALoopsLoudestWindowMayLieAcrossItsEnd) {
  constexpr int kLoop = 5510, kWindow = 2205, kLoud = 1102;
  const auto high = [](int i) { return static_cast<std::int16_t>(std::lround(20000 * std::sin(2 * M_PI * i / 2.5))); };
  const auto low = [](int i) { return static_cast<std::int16_t>(std::lround(14000 * std::sin(2 * M_PI * i / 100.0))); };
  std::vector<std::int16_t> ends, first, alone;
  for (int i = 0; i < kLoop; ++i) {
    ends.push_back(i < kLoud || i >= kLoop - kLoud ? high(i) : low(i));
    first.push_back(i < kWindow ? high(i) : low(i));
  }
  for (int i = 0; i <= kWindow; ++i) alone.push_back(high(i));
  PutPcm("E.WAV", 1, 44100, ends);
  PutPcm("F.WAV", 1, 44100, first);
  PutPcm("A.WAV", 1, 44100, alone);
  for (const bool coded : {false, true}) {
    SCOPED_TRACE(coded);
    WavRateLossItem reference{.path = Path("A.WAV"), .first = 0, .count = kWindow, .fromRate = 44100, .decibels = -1,
                              .codedDecibels = -1, .result = InitResultRecord()};
    GetWavRateLosses(ctx, std::span(&reference, 1), 27778, coded);
    ASSERT_TRUE(reference.result.ok());
    ASSERT_GT(reference.decibels, 3.0);
    for (const char* name : {"E.WAV", "F.WAV"}) {
      SCOPED_TRACE(name);
      WavRateLossItem held{.path = Path(name), .first = 0, .count = kLoop, .fromRate = 44100, .decibels = -1,
                           .codedDecibels = -1, .result = InitResultRecord(), .heardCount = kLoop,
                           .loudestWindow = kWindow, .loopOnFrom = 0};
      GetWavRateLosses(ctx, std::span(&held, 1), 27778, coded);
      ASSERT_TRUE(held.result.ok());
      EXPECT_NEAR(held.decibels, reference.decibels, 0.3);
      if (coded) EXPECT_NEAR(held.codedDecibels, reference.codedDecibels, 0.3);
    }
  }
}

// A held loop plays the points and codes the target holds, pass after
// pass: a window across its end hears its first pass's points made of the
// file and their codes (coded once, as a writer codes the file) again, not
// points made and coded afresh from where the pass before left them. A loud
// loop over a whole file, which it starts at its peak: its codes climb from
// silence at the start of every pass the target plays; and a loop of 41
// frames held in 20 points at half the rate.
TEST_F(WavFramesTest, AHeldLoopsPassesAreThePointsItHolds) {
  struct Case {
    DeltaLeak leak;
    std::int32_t fromRate, toRate;
    int loop;
  };
  for (const Case& c : {Case{DeltaLeak::k128, 44100, 44100, 40}, Case{DeltaLeak::k51, 55556, 27778, 41},
                        Case{DeltaLeak::k51, 44100, 44100, 40}}) {
    SCOPED_TRACE(c.loop * 10 + (c.leak == DeltaLeak::k128 ? 1 : 0));
    std::vector<std::int16_t> points;
    for (int i = 0; i < c.loop; ++i) points.push_back(static_cast<std::int16_t>(std::lround(30000 * std::cos(2 * M_PI * i / 8.0))));
    PutPcm("P.WAV", 1, c.fromRate, points);
    const int window = 10 * c.loop;
    // The target's points and codes, made once; its loop the whole of them.
    const double step = static_cast<double>(c.fromRate) / c.toRate;
    const auto loop = static_cast<std::size_t>(RescaleBySampleRate(ctx, c.loop, c.fromRate, c.toRate));
    std::vector<double> made;
    std::vector<std::int32_t> held;
    std::int32_t previous = 0;
    for (std::size_t j = 0; j < loop; ++j) {
      const double p = static_cast<double>(j) * step;
      const auto i = static_cast<std::size_t>(p);
      const double next = i + 1 < points.size() ? points[i + 1] : points[i];
      const double y = points[i] * (1 - (p - static_cast<double>(i))) + next * (p - static_cast<double>(i));
      const auto wanted = static_cast<std::int32_t>(y);
      previous = c.leak == DeltaLeak::k128 ? DecodeDeltaByte128(0, previous, EncodeDeltaByte128(0, previous, wanted - previous).code)
                                           : DecodeDeltaByte51(0, previous, EncodeDeltaByte51(0, previous, wanted - previous).code);
      made.push_back(y), held.push_back(previous);
    }
    // Over the window's points, the loop's pass after pass.
    const auto heard = static_cast<std::size_t>(RescaleBySampleRate(ctx, window, c.fromRate, c.toRate));
    double before = 0, after = 0, coded = 0;
    for (const std::int16_t p : points) before += static_cast<double>(p) * p;
    for (std::size_t j = 0; j < heard; ++j) after += made[j % loop] * made[j % loop], coded += static_cast<double>(held[j % loop]) * held[j % loop];
    before /= c.loop, after /= static_cast<double>(heard), coded /= static_cast<double>(heard);
    WavRateLossItem item{.path = Path("P.WAV"), .first = 0, .count = c.loop, .fromRate = c.fromRate, .decibels = -1,
                         .codedDecibels = -1, .result = InitResultRecord(), .heardCount = c.loop, .loudestWindow = window,
                         .loopOnFrom = 0};
    GetWavRateLosses(ctx, std::span(&item, 1), c.toRate, true, c.leak);
    ASSERT_TRUE(item.result.ok());
    EXPECT_NEAR(item.codedDecibels, 10 * std::log10(before / coded), 0.01);
    EXPECT_NEAR(item.decibels, c.fromRate == c.toRate ? 0 : 10 * std::log10(before / after), 0.01);
  }
}

// A key held far up hears a short loop over many passes: the figures of
// its window are those the points' squares give added one after another,
// to the bit (pinned), for a loop at the sample's end heard loud and coded,
// quiet over its own loudest window (mono and stereo, short loops and a
// long one), of a few steps uncoded, in stereo.
TEST_F(WavFramesTest, AShortLoopHeardOverManyPassesFiguresPinned) {
  std::vector<std::int16_t> loud, quiet, few, stereo, quietStereo;
  for (int i = 0; i < 640; ++i) {
    const double s = std::sin(0.37 * i) * std::exp(-i / 900.0);
    loud.push_back(static_cast<std::int16_t>(std::lround(21000 * s)));
    quiet.push_back(static_cast<std::int16_t>(std::lround(9 * s)));
    few.push_back(static_cast<std::int16_t>(std::lround(2.4 * std::sin(1.3 * i))));
    stereo.push_back(static_cast<std::int16_t>(std::lround(15000 * s)));
    stereo.push_back(static_cast<std::int16_t>(std::lround(7000 * std::cos(0.11 * i))));
    quietStereo.push_back(static_cast<std::int16_t>(std::lround(7 * s)));
    quietStereo.push_back(static_cast<std::int16_t>(std::lround(5 * std::cos(0.11 * i))));
  }
  PutPcm("L.WAV", 1, 2080, loud);
  PutPcm("Q.WAV", 1, 27776, quiet);
  PutPcm("F.WAV", 1, 8320, few);
  PutPcm("S.WAV", 2, 16656, stereo);
  PutPcm("T.WAV", 2, 16656, quietStereo);
  struct Case {
    const char* name;
    std::int32_t fromRate, loopFrom, window;
    bool coded, ownWindow;
  };
  const std::vector<Case> cases = {
      {"L.WAV", 2080, 637, 5000, true, false},   {"L.WAV", 2080, 637, 200000, true, false},
      {"L.WAV", 2080, 600, 123457, false, false}, {"Q.WAV", 27776, 637, 90001, true, true},
      {"F.WAV", 8320, 635, 150000, false, false}, {"S.WAV", 16656, 636, 70000, true, false},
      {"Q.WAV", 27776, 420, 400003, true, true},  {"T.WAV", 16656, 601, 250000, true, true},
      {"Q.WAV", 27776, 600, 9000001, true, true}, {"T.WAV", 16656, 630, 4500001, true, true},
  };
  // Each case's decibels, coded decibels, made gain and coded gain, as the plain sums gave them (the
  // first two over a window's span to the part of a point past its whole ones, which the gains are not).
  const std::vector<std::array<double, 4>> pinned = {
      {-0.64649909218803525, -0.64721597155848198, 0, 0},
      {-1.0733878050322354, -1.0744417304974812, 0, 0},
      {0.13553967342059803, 0, 0, 0},
      {3.9770609378785728, -0.85902097576255398, 3.9770377538831418, -0.85904415975798509},
      {3.1806392822157026, 0, 0, 0},
      {0.26881863127274419, 0.26732135123025746, 0, 0},
      {0.964665163244947, 0.89109473720406962, 0.96465259713625284, 0.89107676446210426},
      {0.46604637963629447, -0.06422922925497096, 0.46604477178742332, -0.064228968080924015},
      {0.96610263986348321, -0.38564849128259071, 0.96610263076255976, -0.38564925122948668},
      {0.14430270868329531, 0.4358252332586724, 0.14430267068380725, 0.4358251343110261}};
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    WavRateLossItem item{.path = Path(c.name), .first = 0, .count = 640, .fromRate = c.fromRate, .decibels = -1,
                         .codedDecibels = -1, .result = InitResultRecord(), .heardCount = 640, .loudestWindow = c.window,
                         .loopOnFrom = c.loopFrom, .ownWindow = c.ownWindow};
    GetWavRateLosses(ctx, std::span(&item, 1), 27778, c.coded, DeltaLeak::k51);
    ASSERT_TRUE(item.result.ok()) << k;
    const std::array<double, 4> got{item.decibels, item.codedDecibels, item.madeGain, item.codedGain};
    if (k >= pinned.size()) {
      ADD_FAILURE() << "not pinned: " << Format("{%.17g, %.17g, %.17g, %.17g}", got[0], got[1], got[2], got[3]);
      continue;
    }
    for (std::size_t f = 0; f < got.size(); ++f) EXPECT_EQ(got[f], pinned[k][f]) << k << " " << f << Format(" %.17g", got[f]);
  }
}

// The loudest window of values in turn, a head and then a pass over and
// over: the same to the bit as the walk that adds each value and takes
// away the one a window before, for sums that settle, that fall, that
// creep up pass after pass (to the end, and up to a power of two and on
// across it), ties, zeros, no pass, windows longer than the values, of
// one value, and sums of the squares a resampled loop makes.
TEST_F(WavFramesTest, LoudestRunInTurnIsTheWalksLoudest) {
  const auto walked = [](const std::vector<double>& head, const std::vector<double>& pass, std::size_t first,
                         std::size_t count, std::size_t window) {
    const auto value = [&](std::size_t k) {
      if (k < head.size()) return head[k];
      return pass.empty() ? 0.0 : pass[(first + k - head.size()) % pass.size()];
    };
    double sum = 0, most = 0;
    for (std::size_t i = 0; i < count; ++i) {
      sum += value(i);
      if (i >= window) sum -= value(i - window);
      if (i + 1 >= window) most = std::max(most, sum);
    }
    return most;
  };
  struct Case {
    std::vector<double> head, pass;
    std::size_t first, count, window;
  };
  std::mt19937_64 random(11485541581851147ull);
  // Squares of points made between two of a loop's, as a resampling makes them.
  const auto made = [&](std::size_t n, double scale) {
    std::uniform_real_distribution<double> point(-32768.0, 32767.0), part(0.0, 1.0);
    std::vector<double> out;
    for (std::size_t i = 0; i < n; ++i) {
      const double f = part(random), y = (point(random) * (1 - f) + point(random) * f) * scale;
      out.push_back(y * y);
    }
    return out;
  };
  const double big = std::ldexp(1.0, 52);
  std::vector<Case> cases = {
      // Up pass after pass to the end; and up to 2^52 and across it.
      {{}, {939583593888.5, 1075649909797.75, 733147057809.5, 852603690952, 581600223515, 817107061926.5}, 5, 3007609, 7609},
      {{}, {274877990340.25, 274877993392.5, 274877944415.25, 274877699627.5}, 1, 4016384, 16384},
      {{}, {219902370124.5, 219902414682, 219902404051, 219902338541.5, 219902100371.25}, 3, 4020480, 20480},
      {{big, 1, 2}, {0.5, 1.5, 0.25}, 2, 1000000, 5},  // a large head gone, then ties
      {{3, 4}, {}, 0, 500000, 3},                      // no pass: zeros after the head
      {{1, 2, 3}, {4, 5}, 1, 10, 11},                  // longer than the values
      {{1, 2, 3}, {4, 5}, 1, 11, 11},                  // as long as them
      {{}, {0, 0, 0}, 2, 100000, 7},                   // zeros
      {{9, 1e-300}, {1e-310, 2e-310}, 0, 100000, 4},   // subnormal
      {{}, {0.75, 2.5}, 1, 300001, 1},                 // a window of one value
      // Sums across a power of two: a block that moves them by other than an
      // even number of the upper one's units rounds otherwise a block later.
      {{}, {9607078725106742, 818529232274587.5, 1339370529179985.5, 2180192579610057, 3911826636334012}, 3, 2037, 1},
  };
  for (const std::size_t loop : {1, 2, 3, 5, 8, 40}) {
    for (const std::size_t window : {2, 37, 4099, 250000}) {
      const std::size_t head = random() % 300;
      cases.push_back({made(head, 1), made(loop, 1), random() % loop, head + window + 200000 + random() % 9, window});
    }
    cases.push_back({made(20, 0.001), made(loop, 0.001), 0, 900000, 123457});  // quiet
  }
  // A key's 50 ms over a sound's points and its loop's passes.
  cases.push_back({made(20000, 0.3), made(295, 0.3), 17, 20000 + 2205 + 297, 2205});
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    const double plain = walked(c.head, c.pass, c.first, c.count, c.window);
    const double jumped = LoudestRunInTurn(c.head, c.pass, c.first, c.count, c.window);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(jumped), std::bit_cast<std::uint64_t>(plain))
        << k << Format(": %.17g, walked %.17g", jumped, plain);
    // Walked side by side, 2 to 4 at once: with the same values reversed
    // (a shape alike), and a window one longer.
    const std::vector<double> head(c.head.rbegin(), c.head.rend()), pass(c.pass.rbegin(), c.pass.rend());
    const std::array<RunInTurn, 4> runs = {RunInTurn{c.head, c.pass, c.window}, RunInTurn{head, pass, c.window},
                                           RunInTurn{c.head, c.pass, c.window + 1}, RunInTurn{head, pass, c.window + 1}};
    const std::size_t lanes = 2 + k % 3;
    std::array<double, 4> most{};
    LoudestRunsInTurn(std::span(runs).first(lanes), c.first, c.count, most);
    for (std::size_t r = 0; r < lanes; ++r) {
      const double alone = walked(std::vector<double>(runs[r].head.begin(), runs[r].head.end()),
                                  std::vector<double>(runs[r].pass.begin(), runs[r].pass.end()), c.first, c.count, runs[r].window);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(most[r]), std::bit_cast<std::uint64_t>(alone))
          << k << ", run " << r << Format(": %.17g, walked %.17g", most[r], alone);
    }
  }
}

// The loudest run of whole numbers in turn by their sums made once: to the
// bit as the walk's, from anywhere in the head or past it, over heads and
// passes long and short, windows across the head's end and of many passes,
// silence but for a few values at the ends of the search's blocks and
// groups of them; and none where a value is no whole number, where the sums may reach
// 2^53, or where the values run past a head without a pass.
TEST_F(WavFramesTest, WholeSumsInTurnGiveTheWalksLoudest) {
  std::mt19937_64 random(7340277432718353ull);
  const auto squares = [&](std::size_t n, std::int64_t most) {
    std::vector<double> out;
    for (std::size_t i = 0; i < n; ++i) {
      const auto v = static_cast<double>(static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(2 * most + 1)) - most);
      out.push_back(v * v);
    }
    return out;
  };
  struct Case {
    std::vector<double> head, pass;
  };
  std::vector<Case> cases = {
      {squares(20000, 32767), squares(295, 32767)}, {squares(300, 9000), squares(3, 9000)}, {squares(5, 40), squares(1, 40)},
      {squares(0, 1), squares(17, 32767)},          {squares(4000, 2), {}},                  {squares(1500, 32767), {0, 0}},
  };
  // Silence but for a few values, the loudest last of a run of 64 starts.
  cases.push_back({std::vector<double>(1000, 0), {}});
  for (const auto& [at, v] : {std::pair{63, 9.0}, std::pair{200, 4.0}, std::pair{640, 1.0}}) cases.back().head[at] = v;
  // And the loudest last of a group of 64 runs of 64, beside a group as loud but for one.
  cases.push_back({std::vector<double>(13000, 0), {}});
  for (const auto& [at, v] : {std::pair{4095, 9.0}, std::pair{4200, 8.0}, std::pair{8191, 8.0}, std::pair{12000, 1.0}})
    cases.back().head[at] = v;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    const std::size_t h = c.head.size(), n = c.pass.size();
    WholeSumsInTurn sums;
    sums.Reset(c.head, c.pass);
    for (const std::size_t at : {std::size_t{0}, h / 3, h > 0 ? h - 1 : 0, h, h + 2 * n + 1}) {
      for (const std::size_t window : {std::size_t{1}, std::size_t{2}, std::size_t{37}, std::size_t{1103}, std::size_t{2207}}) {
        for (const std::size_t more : {std::size_t{0}, std::size_t{1}, std::size_t{300}, 5 * n + 9, std::size_t{40000}}) {
          const std::size_t count = window + more;
          const std::span<const double> head = at < h ? std::span<const double>(c.head).subspan(at) : std::span<const double>();
          const std::size_t first = at > h && n > 0 ? (at - h) % n : 0;
          double most = -1;
          const bool whole = sums.Loudest(at, count, window, &most);
          if (n == 0 && at + count > h) {
            EXPECT_FALSE(whole) << k;
            continue;
          }
          ASSERT_TRUE(whole) << k << ", at " << at << ", window " << window << ", count " << count;
          const double walked = LoudestRunInTurn(head, c.pass, first, count, window);
          EXPECT_EQ(std::bit_cast<std::uint64_t>(most), std::bit_cast<std::uint64_t>(walked))
              << k << ", at " << at << ", window " << window << ", count " << count << Format(": %.17g, walked %.17g", most, walked);
        }
      }
    }
  }
  WholeSumsInTurn sums;
  const std::vector<double> part = {4, 9, 2.5, 1}, large = {0x1p39, 0x1p39}, whole = {4, 9, 16, 1};
  sums.Reset(part, whole);
  double most = 0;
  EXPECT_FALSE(sums.Loudest(0, 10, 2, &most)) << "a value no whole number";
  sums.Reset(whole, large);
  EXPECT_FALSE(sums.Loudest(0, 20000, 2, &most)) << "sums that may reach 2^53";
  EXPECT_TRUE(sums.Loudest(0, 2000, 2, &most));
  EXPECT_EQ(most, 0x1p40);
  sums.Reset(whole, {});
  EXPECT_FALSE(sums.Loudest(1, 4, 2, &most)) << "past a head without a pass";
  EXPECT_FALSE(sums.Loudest(0, 4, 5, &most)) << "a window longer than the values";
}

// Sums of squares added one after another, over a pass of values taken
// again and again: the same to the bit as each addition in turn, across
// ties that round to even, sums that cross powers of two, values too small
// to move the sum, zeros, and a value larger than the sum.
TEST_F(WavFramesTest, AddedInTurnIsEachAdditionInTurn) {
  std::mt19937_64 random(1513209474863661065ull);
  std::uniform_real_distribution<double> point(-32768.0, 32767.0);
  const auto squares = [&](std::size_t n) {
    std::vector<double> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(point(random) * point(random) / 32768.0);
    return out;
  };
  struct Case {
    double sum;
    std::vector<double> pass;
    std::size_t first, count;
  };
  const double big = std::ldexp(1.0, 52); // its unit is 1
  const std::vector<Case> cases = {
      {0, {0.5, 0.5}, 0, 1000003},                       // ties from 0
      {big, {0.5}, 0, 100000},                            // each a tie: the sum stays even
      {big + 1, {0.5}, 0, 100001},                        // from odd: up by 2 at the first
      {big, {0.5, 1.5, 0.25}, 1, 300000},                 // ties of both parities
      {big, {2.5, 0.75, 0.5, 3.5}, 2, 2000001},           // on into the next power of two
      {std::ldexp(1.0, 60), {1.0, 3.0}, 0, 1000000},      // too small to move it
      {7, {0, 0, 0}, 1, 50000},                           // zeros
      {1, {1e6, 0.001}, 0, 400001},                       // larger than the sum at first
      {0, {1e-310, 2e-310}, 0, 100000},                   // subnormal
      {0, squares(1), 0, 3000000},     {0, squares(3), 2, 2999999},  {12.5, squares(40), 17, 1234567},
      {0, squares(7), 0, 20},          {3e9, squares(5), 4, 777777},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    double plain = c.sum;
    for (std::size_t i = 0, at = c.first; i < c.count; ++i, at = (at + 1) % c.pass.size()) plain += c.pass[at];
    const double jumped = AddedInTurn(c.sum, c.pass, c.first, c.count);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(jumped), std::bit_cast<std::uint64_t>(plain))
        << k << Format(": %.17g, added in turn %.17g", jumped, plain);
  }
  // A pass with a negative value is added in turn, each one.
  const std::vector<double> mixed{3.25, -1.5};
  double plain = 0;
  for (int i = 0; i < 100000; ++i) plain += mixed[i % 2];
  EXPECT_EQ(AddedInTurn(0, mixed, 0, 100000), plain);
}

// The loudest window over a loop's passes: the same first frame as the
// windows walked one point after another over the passes laid out, for
// loops of one point to many, windows within the frames and across a few
// or half a million passes, starts from the first frame or near the loop's
// end, one and two channels, and sounds whose windows all tie.
TEST_F(WavFramesTest, LoudestWindowOverPassesIsTheOneWalkedPointByPoint) {
  struct Case {
    std::size_t frames, loopFrom, window, from;
    std::uint32_t channels;
    int sound; // 0 noise, 1 one value throughout, 2 a burst in the loop, 3 the extremes, 4 a slow swell
  };
  const std::vector<Case> cases = {
      {40, 39, 500000, 0, 1, 0},  {40, 37, 500001, 5, 1, 0},    {40, 32, 1000, 38, 1, 2},   {40, 32, 8, 0, 1, 0},
      {40, 32, 40, 0, 1, 0},      {40, 32, 48, 0, 1, 0},        {40, 32, 47, 0, 1, 0},      {40, 32, 49, 0, 1, 2},
      {100, 60, 77777, 10, 2, 0}, {100, 99, 300000, 0, 2, 3},   {100, 90, 12345, 0, 1, 1},  {100, 90, 12345, 0, 2, 1},
      {9000, 8990, 200000, 0, 1, 0}, {9000, 2000, 30000, 0, 1, 2}, {9000, 8000, 9500, 100, 2, 4},
      {9000, 8999, 65536, 4000, 1, 3}, {6000, 5995, 123457, 0, 1, 4}, {300, 100, 201, 99, 1, 0},
  };
  std::mt19937_64 random(69275376969ull);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    // Each channel's frames, then the loop again, as a held key plays them.
    const std::size_t m = c.frames + c.window - 1;
    std::vector<std::int16_t> laid((m + 1) * c.channels);
    for (std::uint32_t ch = 0; ch < c.channels; ++ch) {
      std::int16_t* row = laid.data() + ch * (m + 1);
      for (std::size_t i = 0; i < c.frames; ++i) {
        const int value = c.sound == 0   ? static_cast<int>(random() % 65536) - 32768
                          : c.sound == 1 ? 1234
                          : c.sound == 2 ? (i >= c.loopFrom + (c.frames - c.loopFrom) / 2 ? 30000 : 20)
                          : c.sound == 3 ? (i % 3 == 0 ? -32768 : 32767)
                                         : static_cast<int>(i % 700) * 40 - 14000;
        row[i] = static_cast<std::int16_t>(value);
      }
      for (std::size_t i = c.frames; i <= m; ++i) row[i] = row[c.loopFrom + (i - c.frames) % (c.frames - c.loopFrom)];
    }
    const auto power = [&](std::size_t i) {
      std::int64_t e = 0;
      for (std::uint32_t ch = 0; ch < c.channels; ++ch) e += std::int64_t{laid[ch * (m + 1) + i]} * laid[ch * (m + 1) + i];
      return e;
    };
    std::int64_t sum = 0;
    for (std::size_t i = c.from; i < c.from + c.window; ++i) sum += power(i);
    std::int64_t best = sum;
    std::size_t walked = c.from;
    for (std::size_t at = c.from + 1; at + c.window <= m; ++at) {
      sum += power(at + c.window - 1) - power(at - 1);
      if (sum > best) best = sum, walked = at;
    }
    EXPECT_EQ(LoudestWindowStartOverPasses(laid, m, c.channels, c.window, c.from, m, c.loopFrom, c.frames), walked) << k;
    // Without the loop named, the laid points are walked as they are.
    EXPECT_EQ(LoudestWindowStartOverPasses(laid, m, c.channels, c.window, c.from, m, 0, 0), walked) << k;
  }
}

// A sound of a few steps, resampled and held as its points are made (16
// bits, cut toward zero), plays quieter than the values made tell: its
// figure is of the points held, over the whole, a loudest window and a
// window across a held loop's end (a -95 dB loop lost 1.6 dB, measured 0.5).
TEST_F(WavFramesTest, ASoundOfFewStepsIsMeasuredByThePointsHeld) {
  constexpr int kFrames = 400, kWindow = 60, kLoopFrom = 300;
  std::vector<std::int16_t> points;
  for (int i = 0; i < kFrames; ++i) points.push_back(static_cast<std::int16_t>(std::lround(1.4 * std::sin(2 * M_PI * i / 9.0))));
  PutPcm("Q.WAV", 1, 44100, points);
  const double step = 44100.0 / 27778;
  const auto made = [&](std::size_t j) {
    const double p = static_cast<double>(j) * step;
    const auto i = static_cast<std::size_t>(p);
    const double next = i + 1 < points.size() ? points[i + 1] : points[i];
    return points[i] * (1 - (p - static_cast<double>(i))) + next * (p - static_cast<double>(i));
  };
  // The loss of frames [h0, h0 + heard) against the points held over their
  // rescaled places; `passes`: past the loop's end, its first pass again.
  const auto expected = [&](std::size_t h0, std::size_t heard, bool passes) {
    double before = 0, held = 0;
    for (std::size_t i = h0; i < h0 + heard; ++i) {
      const std::size_t f = i < kFrames || !passes ? i : kLoopFrom + (i - kFrames) % (kFrames - kLoopFrom);
      before += static_cast<double>(points[f]) * points[f];
    }
    const auto j0 = static_cast<std::size_t>(RescaleBySampleRate(ctx, static_cast<std::int32_t>(h0), 44100, 27778));
    const auto j1 = j0 + static_cast<std::size_t>(RescaleBySampleRate(ctx, static_cast<std::int32_t>(heard), 44100, 27778));
    const auto from = static_cast<std::size_t>(RescaleBySampleRate(ctx, kLoopFrom, 44100, 27778));
    const auto to = from + static_cast<std::size_t>(RescaleBySampleRate(ctx, kFrames - kLoopFrom, 44100, 27778));
    for (std::size_t j = j0; j < j1; ++j) {
      const auto cut = static_cast<std::int32_t>(made(j < to || !passes ? j : from + (j - to) % (to - from)));
      held += static_cast<double>(cut) * cut;
    }
    return 10 * std::log10((before / static_cast<double>(heard)) / (held / static_cast<double>(j1 - j0)));
  };
  WavRateLossItem whole{.path = Path("Q.WAV"), .first = 0, .count = kFrames, .fromRate = 44100, .decibels = -1,
                        .codedDecibels = -1, .result = InitResultRecord()};
  GetWavRateLosses(ctx, std::span(&whole, 1), 27778, false);
  ASSERT_TRUE(whole.result.ok());
  EXPECT_NEAR(whole.decibels, expected(0, kFrames, false), 0.05);
  EXPECT_GT(whole.decibels, 1.5); // the values made lose 0.5 dB
  // Windows: the loudest among the frames, and one that starts past the
  // last pass's start so that it lies across the loop's end.
  WavRateLossItem window = whole;
  window.heardCount = kFrames, window.loudestWindow = kWindow;
  WavRateLossItem across = window;
  across.heardFrom = kLoopFrom, across.heardCount = kFrames - kLoopFrom, across.loopOnFrom = kLoopFrom;
  std::array items{window, across};
  GetWavRateLosses(ctx, items, 27778, false);
  for (const WavRateLossItem& item : items) ASSERT_TRUE(item.result.ok());
  // (Their values made lose 0.6 dB.)
  EXPECT_GT(items[0].decibels, 1.2);
  EXPECT_GT(items[1].decibels, 1.2);
}

// A loop played on is laid out pass after pass, exactly as a file that
// holds those passes, for each window that ends by the loop's end (one
// across it hears the loop's first pass again: AHeldLoopsPassesAreThePointsItHolds):
// a loop longer than the loudest window and one shorter, loud just before
// its end, mono and stereo.
TEST_F(WavFramesTest, ALoopPlayedOnIsHeardAsTheFramesItsPassesMake) {
  constexpr int kFrames = 3000, kWindow = 200;
  const auto point = [](int i, int loud, int c) {
    return static_cast<std::int16_t>(std::lround((loud ? 20000 : 300) * std::sin(2 * M_PI * i / (7.3 + c)) + 37 * (i % 11)));
  };
  struct Case {
    int from;
    int channels;
  };
  for (const Case k : {Case{1000, 1}, Case{2900, 1}, Case{2900, 2}}) {
    SCOPED_TRACE(k.from * 10 + k.channels);
    std::vector<int> order; // the frame each point played is, up to a window past the end
    for (int i = 0; i < kFrames; ++i) order.push_back(i);
    for (int i = 0; static_cast<int>(order.size()) < kFrames + kWindow; ++i) order.push_back(k.from + i % (kFrames - k.from));
    const auto loud = [&](int frame) { return frame >= kFrames - 300 && frame < kFrames - 100 ? 1 : 0; };
    std::vector<std::int16_t> looped, played;
    for (int i = 0; i < kFrames; ++i)
      for (int c = 0; c < k.channels; ++c) looped.push_back(point(i, loud(i), c));
    for (const int frame : order)
      for (int c = 0; c < k.channels; ++c) played.push_back(point(frame, loud(frame), c));
    PutPcm("LOOPED.WAV", k.channels, 44100, looped);
    PutPcm("PLAYED.WAV", k.channels, 44100, played);
    for (const bool coded : {false, true}) {
      SCOPED_TRACE(coded);
      WavRateLossItem items[2] = {
          {.path = Path("LOOPED.WAV"), .first = 0, .count = kFrames, .fromRate = 44100, .decibels = -1, .codedDecibels = -1,
           .result = InitResultRecord(), .heardCount = kFrames, .loudestWindow = kWindow, .loopOnFrom = k.from},
          {.path = Path("PLAYED.WAV"), .first = 0, .count = kFrames + kWindow, .fromRate = 44100, .decibels = -1,
           .codedDecibels = -1, .result = InitResultRecord(), .heardCount = kFrames + kWindow - 1,
           .loudestWindow = kWindow}};
      GetWavRateLosses(ctx, items, 27778, coded);
      ASSERT_TRUE(items[0].result.ok()) << items[0].result.text;
      ASSERT_TRUE(items[1].result.ok()) << items[1].result.text;
      EXPECT_GT(items[1].decibels, 0.5);
      EXPECT_DOUBLE_EQ(items[0].decibels, items[1].decibels);
      EXPECT_DOUBLE_EQ(items[0].codedDecibels, items[1].codedDecibels);
    }
  }
}

// A mix of a stereo pair plays below the pair, whose sides are heard
// together (their powers summed, as a player pans them apart): the measure
// of the mix against its sides (a file of each, or one stereo file) holds
// that loss, over the whole, a loudest window or one across a
// loop's end, coded or not, at another rate or at its own (a target that
// holds the mix as it is); without them, only what the rate loses.
TEST_F(WavFramesTest, AMixIsMeasuredAgainstItsSidesSummedPower) {
  constexpr int kFrames = 8000;
  std::vector<std::int16_t> left, right, both, mix;
  for (int i = 0; i < kFrames; ++i) {
    left.push_back(static_cast<std::int16_t>(std::lround(20000 * std::sin(2 * M_PI * i / 100))));
    right.push_back(static_cast<std::int16_t>(left.back() / 100));
    both.insert(both.end(), {left.back(), right.back()});
    mix.push_back(static_cast<std::int16_t>((left.back() + right.back()) / 2));
  }
  PutPcm("L.WAV", 1, 44100, left);
  PutPcm("R.WAV", 1, 44100, right);
  PutPcm("S.WAV", 2, 44100, both);
  PutPcm("M.WAV", 1, 44100, mix);
  // The sides' summed power over the mix's: 1 + 1e-4 against 1.01^2 / 4.
  const double lost = 10 * std::log10((1 + 1e-4) / (1.01 * 1.01 / 4));
  const std::vector<std::vector<std::string>> sides{{Path("L.WAV"), Path("R.WAV")}, {Path("S.WAV")}, {}};
  for (const auto& of : sides)
    for (const int heard : {0, 1})
      for (const int rate : {27778, 44100})
        for (const bool coded : {true, false}) {
          SCOPED_TRACE(::testing::Message() << of.size() << " sides, heard " << heard << ", " << rate << " Hz, coded " << coded);
          WavRateLossItem item{.path = Path("M.WAV"), .first = 0, .count = kFrames, .fromRate = 44100, .decibels = -1,
                               .codedDecibels = -1, .result = InitResultRecord(), .sides = of};
          if (heard == 1) item.heardCount = kFrames, item.loudestWindow = 2205, item.loopOnFrom = 2000;
          GetWavRateLosses(ctx, std::span(&item, 1), rate, coded, DeltaLeak::kMuLaw);
          ASSERT_TRUE(item.result.ok());
          EXPECT_NEAR(item.decibels, of.empty() ? 0 : lost, 0.1);
          if (coded) EXPECT_NEAR(item.codedDecibels, of.empty() ? 0 : lost, 0.3);
          // The mix's own share of the figure, before the rate takes any.
          EXPECT_NEAR(item.mixDecibels, of.empty() ? 0 : lost, 0.01);
        }
}

// Sides in exact antiphase mix to silence: the mix's own share is that of
// a silent whole (96 dB), at another rate or its own, and so is its figure.
TEST_F(WavFramesTest, AMixOfSidesInAntiphaseMeasuresAsSilent) {
  constexpr int kFrames = 4000;
  std::vector<std::int16_t> left, right;
  for (int i = 0; i < kFrames; ++i) {
    left.push_back(static_cast<std::int16_t>(i % 2 == 0 ? -32768 : 32767));
    right.push_back(static_cast<std::int16_t>(i % 2 == 0 ? 32767 : -32768));
  }
  PutPcm("L.WAV", 1, 48000, left);
  PutPcm("R.WAV", 1, 48000, right);
  PutPcm("M.WAV", 1, 48000, std::vector<std::int16_t>(kFrames, 0));
  for (const int rate : {44100, 48000}) {
    SCOPED_TRACE(rate);
    WavRateLossItem item{.path = Path("M.WAV"), .first = 0, .count = kFrames, .fromRate = 48000, .decibels = -1,
                         .codedDecibels = -1, .result = InitResultRecord(), .sides = {Path("L.WAV"), Path("R.WAV")}};
    GetWavRateLosses(ctx, std::span(&item, 1), rate, false, DeltaLeak::kMuLaw);
    ASSERT_TRUE(item.result.ok());
    EXPECT_EQ(item.mixDecibels, 96.0);
    EXPECT_EQ(item.decibels, 96.0);
  }
}

// The Emulator II's 8-bit delta codes, made as its writer makes them, of
// frames resampled by straight lines at `step` and cut toward zero: the
// decoder's values.
std::vector<std::int32_t> DeltaHeld51(const std::vector<std::int16_t>& frames, double step) {
  std::vector<std::int32_t> held;
  std::int32_t previous = 0;
  for (std::size_t j = 0; static_cast<double>(j) * step < static_cast<double>(frames.size()); ++j) {
    const double p = static_cast<double>(j) * step;
    const auto i = static_cast<std::size_t>(p);
    const double next = i + 1 < frames.size() ? frames[i + 1] : frames[i];
    const auto wanted = static_cast<std::int32_t>(frames[i] * (1 - (p - i)) + next * (p - i));
    previous = DecodeDeltaByte51(0, previous, EncodeDeltaByte51(0, previous, wanted - previous).code);
    held.push_back(previous);
  }
  return held;
}

// The mean square of the loudest run of `window` values.
template <typename T>
double LoudestMean(const std::vector<T>& x, std::size_t window) {
  double sum = 0, most = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sum += static_cast<double>(x[i]) * x[i];
    if (i >= window) sum -= static_cast<double>(x[i - window]) * x[i - window];
    if (i + 1 >= window) most = std::max(most, sum);
  }
  return most / static_cast<double>(window);
}

// A quiet sound's delta codes hold it a step or two about its points; where
// that noise is loudest need not be where its frames are: the codes are
// heard over their own loudest 50 ms, as a listener hears them, not only
// over the frames' loudest. Each case: the frames' first 50 ms (a sine of
// `first` steps with a point of `every` steps each `apart`), then a sine of
// 3 steps the codes play louder. A loud sound's codes are not heard so.
TEST_F(WavFramesTest, AQuietSoundsCodesAreHeardOverTheirOwnLoudestWindow) {
  constexpr int kWindow = 2205, kFrames = 22050;
  const double step = 44100.0 / 27778;
  struct Case {
    double first, every;
    int apart;
    double scale;
    bool measured;
  };
  for (const Case& c : {Case{2.5, 3, 5, 1, true}, Case{2.5, 4, 8, 1, true}, Case{2, 4, 6, 1, true},
                        Case{2.5, 3, 5, 1000, false}}) {
    SCOPED_TRACE(c.first * 100 + c.every * 10 + c.scale);
    std::vector<std::int16_t> points;
    for (int i = 0; i < kFrames; ++i) {
      const double sine = std::sin(2 * M_PI * i / 40.0);
      points.push_back(static_cast<std::int16_t>(
          std::lround(c.scale * (i < kWindow ? c.first * sine + (i % c.apart == 0 ? c.every : 0) : 3 * sine))));
    }
    PutPcm("Q.WAV", 1, 44100, points);
    WavRateLossItem item{.path = Path("Q.WAV"), .first = 0, .count = kFrames, .fromRate = 44100, .decibels = -1,
                         .codedDecibels = -1, .result = InitResultRecord(), .heardCount = kFrames,
                         .loudestWindow = kWindow};
    item.ownWindow = true;
    GetWavRateLosses(ctx, std::span(&item, 1), 27778, true);
    ASSERT_TRUE(item.result.ok());
    if (!c.measured) {
      EXPECT_EQ(item.codedGain, 0.0);
      continue;
    }
    // Over the frames' window the codes tell no gain; over their own, more
    // than the mark, as the codes made here and heard there give it.
    EXPECT_GT(item.codedDecibels, -1.5);
    const double heard = 10 * std::log10(LoudestMean(points, kWindow) /
                                         LoudestMean(DeltaHeld51(points, step), static_cast<std::size_t>(std::lround(kWindow / step))));
    EXPECT_LT(heard, -1.5);
    EXPECT_NEAR(item.codedGain, heard, 0.01);
  }
}

// A voice's range of a file whose loop runs to its end, at a rate whose
// rescaled ends leave the loop a point past the range's length cut alone:
// the writer holds the range's points to the loop's end, which the range's
// own rescaled end reaches, and a key's passes play those points. Here that
// point alone holds the loud end of the loop's frames: the loop held back
// inside a point lost 7 dB, and the measure that heard it so read 7 where
// the points held lose 2.
TEST_F(WavFramesTest, ALoopPastItsRangesCutLengthIsHeardAsTheWriterHoldsIt) {
  constexpr int kFrames = 1250, kCut = 38, kLoopFrom = 48, kWindow = 5000;
  constexpr std::int32_t kFrom = 769840, kTo = 27778;
  std::vector<std::int16_t> frames;
  for (int i = 0; i < kFrames; ++i)
    frames.push_back(static_cast<std::int16_t>(i >= 1200 ? 20000 : std::lround(3000 * std::sin(2 * M_PI * i / 97.0))));
  PutPcm("R.WAV", 1, kFrom, frames);
  // The points the writer holds: its rescaling of the range, straight
  // lines between the frames at the rates' step, cut toward zero.
  SampleInfo range;
  range.start = kCut, range.length = kFrames - kCut, range.loopOn = 1, range.loopStart = kLoopFrom;
  range.loopLength = kFrames - kCut - kLoopFrom, range.sampleRate = kFrom;
  SampleInfo held;
  RescaleSampleInfo(ctx, kTo, range, &held);
  ASSERT_EQ(held.loopStart + held.loopLength, held.length) << "the loop is held inside";
  ASSERT_EQ(held.start + held.length, RescaleBySampleRate(ctx, kFrames, kFrom, kTo)) << "to the range's end";
  const double step = static_cast<double>(kFrom) / kTo;
  const auto made = [&](int j) {
    const double p = j * step;
    const auto i = static_cast<std::size_t>(p);
    return static_cast<std::int16_t>(frames[i] * (1 - (p - i)) + frames[std::min<std::size_t>(i + 1, kFrames - 1)] * (p - i));
  };
  // Both played on: the frames from the cut, then their loop; the points
  // from the range's first, then theirs.
  std::vector<std::int16_t> heard, played;
  for (int i = kCut; i < kFrames; ++i) heard.push_back(frames[static_cast<std::size_t>(i)]);
  while (heard.size() < 4 * static_cast<std::size_t>(kWindow))
    for (int i = kCut + kLoopFrom; i < kFrames; ++i) heard.push_back(frames[static_cast<std::size_t>(i)]);
  for (int j = held.start; j < held.start + held.length; ++j) played.push_back(made(j));
  while (played.size() < 4 * static_cast<std::size_t>(kWindow / step))
    for (int j = held.start + held.loopStart; j < held.start + held.length; ++j) played.push_back(made(j));
  const double lost = 10 * std::log10(LoudestMean(heard, kWindow) / LoudestMean(played, static_cast<std::size_t>(std::lround(kWindow / step))));
  ASSERT_LT(lost, 3) << "the loud end held";
  WavRateLossItem item{.path = Path("R.WAV"), .first = 0, .count = kFrames, .fromRate = kFrom, .decibels = -1,
                       .codedDecibels = -1, .result = InitResultRecord(), .heardFrom = kCut, .heardCount = kFrames - kCut,
                       .loudestWindow = kWindow, .loopOnFrom = kCut + kLoopFrom};
  // And the loop heard alone: its frames against the points held.
  std::vector<std::int16_t> loopFrames(frames.begin() + kCut + kLoopFrom, frames.end()), loopPoints;
  for (int j = held.start + held.loopStart; j < held.start + held.length; ++j) loopPoints.push_back(made(j));
  const double loopLost = 10 * std::log10(LoudestMean(loopFrames, loopFrames.size()) / LoudestMean(loopPoints, loopPoints.size()));
  ASSERT_LT(loopLost, 3);
  WavRateLossItem loop = item;
  loop.heardFrom = kCut + kLoopFrom, loop.heardCount = kFrames - kCut - kLoopFrom, loop.loudestWindow = 0, loop.loopOnFrom = -1;
  loop.rangeFrom = kCut;
  WavRateLossItem items[2] = {item, loop};
  GetWavRateLosses(ctx, items, kTo, false);
  ASSERT_TRUE(items[0].result.ok()) << items[0].result.text;
  ASSERT_TRUE(items[1].result.ok()) << items[1].result.text;
  EXPECT_NEAR(items[0].decibels, lost, 0.3);
  EXPECT_NEAR(items[1].decibels, loopLost, 0.3);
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
