#include "wav/wav_frames.h"

#include <cmath>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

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
// loudest window of short and long ranges, a loop heard alone), asked against a level or not, each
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
      {"A.WAV", 3000, 7000, 44100, 0, 2205, 0, 0, 0}, {"B.WAV", 0, 0, 22050, 0, 1102, 0, 0, 0}};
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
      {{0.24196579017276959, 0}, {0.1551379212483068, 0}, {0.070167805897577082, 0}, {0.3523764614860414, 0},
       {0.11232198602177038, 0}, {0.4288249843462586, 0}, {0.36709507449637019, 0}, {0, 0}, {0, 0}, {0, 0},
       {0.74694841127058054, 0}, {1.7609218576782242, 0}, {0, 0}, {0.98991974508312708, 0},
       {1.2933081093050449, 0}, {0, 0}, {0.070167805897577082, 0}, {0.09063115669999311, 0},
       {0.076832181843124098, 0}, {0.1941188329234898, 0}, {0, 0}},
      {{0.24196579017276959, 0.37208868699904951}, {0.1551379212483068, 0.24404674269516946},
       {0.070167805897577082, 0.12871077724315858}, {0.3523764614860414, 0.56326842250948472},
       {0.11232198602177038, 0.16537850231495144}, {0.24196579017276959, 0.37208868699904951},
       {0.36709507449637019, 0.46369140137537512}, {0, 1.029026715387922}, {0, 1.0309346670489281},
       {0, 2.2670807351608406}, {0.74694841127058054, 0.87648039763396457},
       {1.7609218576782242, 10.479070762627948}, {0, 10.253061264093791},
       {0.97840404122020941, 0.97838852308300917}, {0.80194366018913876, 0.80191428287541899},
       {0, 0.35451717010942452}, {0.070167805897577082, 0.12871077724315858},
       {0.09063115669999311, 0.12557390593288148}, {0.076832181843124098, 0.13613747330328593},
       {0.1941188329234898, 0.27932384095873114}, {0, 2.2720875217562471}},
      {{0.24196579017276959, 0.24266347573607988}, {0.1551379212483068, 0.15519336856369326},
       {0.070167805897577082, 0.072597795828680117}, {0.3523764614860414, 0.35288567332030335},
       {0.11232198602177038, 0.1123830017094562}, {0.24196579017276959, 0.24266347573607988},
       {0.36709507449637019, 0.37050564833301558}, {0, 0.88229303296287909}, {0, 0.88368751635235721},
       {0, 1.896228077298264}, {0.74694841127058054, 0.75003907415518989},
       {1.7609218576782242, 7.5588192691896081}, {0, 4.5701119152120899},
       {0.97840404122020941, 0.97836239580974882}, {0.80194366018913876, 0.80190387820914877},
       {0, 0.35459765932043869}, {0.070167805897577082, 0.072597795828680117},
       {0.09063115669999311, 0.083673176837623792}, {0.076832181843124098, 0.079431100671841698},
       {0.1941188329234898, 0.1932935950774623}, {0, 1.9016542878202398}},
      {{0.24196579017276959, 0.43521486063191067}, {0.1551379212483068, 0.34834845562402794},
       {0.070167805897577082, 0.27559777561934284}, {0.3523764614860414, 0.54959174203151973},
       {0.11232198602177038, 0.30089842265886757}, {0.24196579017276959, 0.43521486063191067},
       {0.36709507449637019, 0.56696862575493989}, {0, 0.95322974863365539}, {0, 0.95471176443440342},
       {0, 1.7797729558869424}, {0.74694841127058054, 0.95338386727299196},
       {1.7609218576782242, 1.9335126364216861}, {0, 0.17227381834542199},
       {0.97840404122020941, 1.1676751120280766}, {0.80194366018913876, 0.99123712802833264},
       {0, 0.57264797805160628}, {0.070167805897577082, 0.27559777561934284},
       {0.09063115669999311, 0.289603725080959}, {0.076832181843124098, 0.27999379320431944},
       {0.1941188329234898, 0.37031661396850485}, {0, 1.7839525705220911}},
      {{0.24558359514147859, 0.35875461550832716}, {0.1605085914312146, 0.23766229479870921},
       {0.10717075120976513, 0.16297075407838157}, {0.37505948839539127, 0.54384471335597429},
       {0.10330370907256546, 0.15121045826991741}, {0.24558359514147859, 0.35875461550832716},
       {0.35995480365259036, 0.43801733703771267}, {0, 1.0277856438471724}, {0, 1.0292018114140893},
       {0, 2.2640976866471529}, {0.74786586949879597, 0.95934016610274286},
       {1.7600964008728162, 10.470683368984483}, {0, 10.025004546435161},
       {1.0217387502986357, 1.0218314230352485}, {0.97155700944883705, 0.97165148131732315},
       {0, 0.35305468932516593}, {0.10717075120976513, 0.16297075407838157},
       {0.069552373451251204, 0.12023905086690023}, {0.096462205496650161, 0.15294028890040681},
       {0.18872557470461698, 0.29103534422388061}, {0, 2.2677665588041678}},
      {{0.23634461944693902, 0.23603978595002073}, {0.24440727737528281, 0.23333311295966275},
       {0.20425925879700613, 0.21034214521165367}, {0.31826141201325014, 0.31958170756219517},
       {0.066733530952972547, 0.064733379489573792}, {0.23634461944693902, 0.23603978595002073},
       {0.22801966022274492, 0.23457527654808591}, {0.74732297319383467, 0.74723834751576734},
       {0.7473294240276307, 0.74712040157258575}, {1.5623227813826976, 1.5594269031833825},
       {0.74845367342318059, 0.75138767300683829}, {1.758641684490889, 1.9086062322538824},
       {1.7637925741505134, 5.7365689969038165}, {0.21865477585214357, 0.21842997026680244},
       {0.00047912734210604953, 0.00020378763896069003}, {0, 0.34150976907833808},
       {0.20425925879700613, 0.21034214521165367}, {0.17263908408133063, 0.16930932775137814},
       {0.15409345646285469, 0.16008575017212615}, {0.11329100447334325, 0.10383039827430343},
       {1.5734394045381108, 1.5702828727866456}},
      {{0, 0.24342457042813198}, {0, 0.15983909526306186}, {0, 0.083437309188475944}, {0, 0.36510663749741629},
       {0, 0.10048606588808913}, {0, 1.4831477804593818}, {0, 1.4960849002651964}, {0, 0.74704955854391586},
       {0, 0.74839371510702135}, {0, 1.5743902433514576}, {0, 0.7470921701999661}, {0, 1.7618324800997696},
       {0, 1.7617891510603734}, {0, 1.4906585842033149}, {0, 1.495054639385903}, {0, 0.35442090245625191},
       {0, 0.083437309188475944}, {0, 0.083237485511120812}, {0, 0.080492335075113136},
       {0, 0.18677261944407661}, {0, 1.5744526251343747}},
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
