#include "reports/resampled_copy_loss.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class LoudestPowerTest : public WavTest {};

// Frames of `value` from `first` to `last` (interleaved, both channels given).
void Fill(std::vector<std::int16_t>& points, int channels, int first, int last, std::int16_t left, std::int16_t right = 0) {
  for (int f = first; f <= last; ++f) {
    points[static_cast<std::size_t>(f * channels)] = left;
    if (channels == 2) points[static_cast<std::size_t>(f * channels + 1)] = right;
  }
}

// The loudest 50 ms of what a sample plays, as the mean power of its
// channels, at 1000 Hz (windows of 50 frames): steady sounds, a burst, a
// sound shorter than the window, a loop louder than any window, a cut that
// starts inside its file, in one channel and two.
TEST_F(LoudestPowerTest, IsThePowerOfTheLoudestWindowOrTheLoop) {
  struct Case {
    const char* what;
    int channels, frames;
    std::vector<std::vector<int>> fills; // first, last, left, right
    int start, length, loopStart, loopLength;
    double power;
  };
  const std::vector<Case> cases = {
      {"steady", 1, 200, {{0, 199, 1000, 0}}, 0, 200, 0, 0, 1e6},
      {"steady in two channels", 2, 200, {{0, 199, 1000, -2000}}, 0, 200, 0, 0, 2.5e6},
      {"a burst of 50 ms", 1, 300, {{100, 149, 3000, 0}}, 0, 300, 0, 0, 9e6},
      {"shorter than the window", 1, 20, {{0, 19, 1000, 0}}, 0, 20, 0, 0, 4e5},
      {"a short loud loop", 1, 200, {{0, 179, 100, 0}, {180, 199, 3000, 0}}, 0, 200, 180, 20, 9e6},
      {"a short loop in one of two channels", 2, 100, {{80, 99, 2000, 0}}, 0, 100, 80, 20, 2e6},
      {"cut inside its file", 1, 150, {{0, 49, 3000, 0}, {50, 149, 1000, 0}}, 50, 100, 0, 0, 1e6},
  };
  for (const Case& c : cases) {
    std::vector<std::int16_t> points(static_cast<std::size_t>(c.frames * c.channels), 0);
    for (const std::vector<int>& f : c.fills)
      Fill(points, c.channels, f[0], f[1], static_cast<std::int16_t>(f[2]), static_cast<std::int16_t>(f[3]));
    PutPcm("P.WAV", c.channels, 1000, points);
    SampleInfo heard;
    heard.start = c.start;
    heard.length = c.length;
    heard.loopOn = c.loopLength > 0 ? 1 : 0;
    heard.loopStart = c.loopStart;
    heard.loopLength = c.loopLength;
    heard.sampleRate = 1000;
    double power = -1;
    ASSERT_TRUE(WavLoudestPower(ctx, Path("P.WAV"), heard, &power)) << c.what;
    EXPECT_DOUBLE_EQ(power, c.power) << c.what;
  }
}

// Points kept from call to call read file after file: each read holds the
// new file's data alone, whatever the one before left (a longer file, a
// louder one, one of two channels), as a fresh read does.
TEST_F(LoudestPowerTest, PointsReadAgainHoldTheNewFileAlone) {
  struct File {
    const char* name;
    int channels, frames;
    std::int16_t value;
  };
  const std::vector<File> files = {{"LONG.WAV", 1, 400, 3000}, {"SHORT.WAV", 1, 100, -50},
                                   {"PAIR.WAV", 2, 150, 700},  {"ONE.WAV", 1, 1, 9}};
  for (const File& f : files) {
    std::vector<std::int16_t> points(static_cast<std::size_t>(f.frames * f.channels), 0);
    Fill(points, f.channels, 0, f.frames - 1, f.value, static_cast<std::int16_t>(-f.value));
    PutPcm(f.name, f.channels, 1000, points);
  }
  WavPoints kept;
  for (const std::size_t i : {0, 1, 2, 3, 0, 3, 1}) {
    const File& f = files[i];
    ASSERT_TRUE(ReadWavPoints(ctx, Path(f.name), &kept)) << f.name;
    WavPoints fresh;
    ASSERT_TRUE(ReadWavPoints(ctx, Path(f.name), &fresh)) << f.name;
    EXPECT_EQ(kept.data, fresh.data) << f.name;
    ASSERT_EQ(kept.data.size(), static_cast<std::size_t>(f.frames * f.channels * 2)) << f.name;
    EXPECT_EQ(kept.channels, f.channels) << f.name;
    for (std::size_t b = 0; b < kept.data.size(); b += 2) {
      const bool right = f.channels == 2 && (b / 2) % 2 == 1;
      const auto value = static_cast<std::int16_t>(kept.data[b] | (kept.data[b + 1] << 8));
      ASSERT_EQ(value, right ? -f.value : f.value) << f.name << " byte " << b;
    }
  }
}

// One file's points measured over several spans at several paces, in turn:
// each figure is the one a fresh read of the file gives, so that a span's
// kept sums never stand for another span's (the same length from another
// first frame, or the same first frame over a loop's shorter length).
TEST_F(LoudestPowerTest, AFileMeasuredAgainGivesEachSpanItsOwnFigure) {
  std::vector<std::int16_t> points(400, 0);
  Fill(points, 1, 0, 99, 3000);
  Fill(points, 1, 100, 249, 1000);
  Fill(points, 1, 250, 399, 200);
  PutPcm("P.WAV", 1, 1000, points);
  struct Span {
    int start, length, loopStart, loopLength;
  };
  const Span whole{0, 300, 0, 0}, later{100, 300, 0, 0}, looped{0, 300, 200, 50};
  struct Measure {
    Span span;
    double factor;
  };
  const std::vector<Measure> order = {{whole, 1}, {whole, 2}, {later, 2}, {later, 1},
                                      {whole, 0.5}, {looped, 1}, {looped, 4}, {whole, 1}};
  WavPoints kept;
  ASSERT_TRUE(ReadWavPoints(ctx, Path("P.WAV"), &kept));
  std::vector<double> figures;
  for (const Measure& m : order) {
    SampleInfo heard;
    heard.start = m.span.start;
    heard.length = m.span.length;
    heard.loopOn = m.span.loopLength > 0 ? 1 : 0;
    heard.loopStart = m.span.loopStart;
    heard.loopLength = m.span.loopLength;
    heard.sampleRate = 1000;
    WavPoints fresh;
    ASSERT_TRUE(ReadWavPoints(ctx, Path("P.WAV"), &fresh));
    double once = -1, again = -1;
    ASSERT_TRUE(WavLoudestPowerAt(fresh, heard, m.factor, &once));
    ASSERT_TRUE(WavLoudestPowerAt(kept, heard, m.factor, &again));
    EXPECT_EQ(again, once) << m.span.start << " " << m.span.length << " at " << m.factor;
    figures.push_back(again);
  }
  // The loud first 100 frames: all of a 50-frame window, all of a
  // 100-frame one; from frame 100 on, 1000 at most.
  EXPECT_DOUBLE_EQ(figures[0], 9e6);
  EXPECT_DOUBLE_EQ(figures[1], 9e6);
  EXPECT_DOUBLE_EQ(figures[2], 1e6);
  EXPECT_DOUBLE_EQ(figures[3], 1e6);
}

// A key's own 50 ms, to a part of a frame, from any start, at 1000 Hz: a
// burst of 37 frames heard whole by 36.9 of them and thinned by 37.5, a
// window of 1.5 frames that takes half of the one after a loud one (2
// whole frames read it 0.8 dB quieter), a sound played once
// shorter than the window heard as the window, a loop across its end.
TEST_F(LoudestPowerTest, AKeysOwnFiftyMillisecondsCountPartsOfFrames) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> fills; // first, last, value
    int loopStart, loopLength;
    double factor, power;
  };
  const std::vector<Case> cases = {
      {"a burst within the window", {{100, 136, 1000}}, 0, 0, 0.738, 1e6},
      {"a burst thinner than the window", {{100, 136, 1000}}, 0, 0, 0.75, 1e6 * 37 / 37.5},
      {"half of the frame after a loud one", {{100, 100, 2000}, {101, 101, 1000}}, 0, 0, 0.03, (4e6 + 0.5e6) / 1.5},
      {"a sound shorter than the window", {{0, 199, 1000}}, 0, 0, 8, 1e6 * 200 / 400},
      {"a loop across its end", {{0, 9, 1000}, {190, 199, 1000}}, 0, 200, 0.4, 1e6},
  };
  for (const Case& c : cases) {
    std::vector<std::int16_t> points(200, 0);
    for (const std::vector<int>& f : c.fills) Fill(points, 1, f[0], f[1], static_cast<std::int16_t>(f[2]));
    PutPcm("P.WAV", 1, 1000, points);
    SampleInfo heard;
    heard.length = 200;
    heard.loopOn = c.loopLength > 0 ? 1 : 0;
    heard.loopStart = c.loopStart;
    heard.loopLength = c.loopLength;
    heard.sampleRate = 1000;
    WavPoints kept;
    ASSERT_TRUE(ReadWavPoints(ctx, Path("P.WAV"), &kept)) << c.what;
    double power = -1;
    ASSERT_TRUE(WavKeyPowerAt(kept, heard, c.factor, &power)) << c.what;
    EXPECT_NEAR(power, c.power, c.power * 1e-9) << c.what;
  }
}

// A key's own 50 ms sought only about the loudest windows of the half-octave
// paces beside its pace read what every start reads, at 1000 Hz: a burst
// played once, a burst across a loop's end, a loop shorter than the window
// heard over many passes, two channels, a cut that starts inside its file,
// a sound shorter than the window, a swell to a part of a frame.
TEST_F(LoudestPowerTest, AKeysOwnWindowSoughtNearTheLoudestBesideItReadsAsEveryStart) {
  struct Case {
    const char* what;
    int channels, frames;
    std::vector<std::vector<int>> fills; // first, last, left, right
    int start, length, loopStart, loopLength;
    double factor;
  };
  const std::vector<Case> cases = {
      {"a burst played once", 1, 3000, {{1700, 1736, 1000, 0}}, 0, 3000, 0, 0, 0.738},
      {"a burst across a loop's end", 1, 3000, {{2990, 2999, 1000, 0}, {100, 109, 3000, 0}}, 0, 3000, 100, 2900, 0.4},
      {"a loop shorter than the window", 1, 3000, {{0, 1989, 300, 0}, {1990, 1999, 3000, 0}, {2000, 2005, 1000, 0}, {2006, 2010, 2000, 0}}, 0, 2011, 2000, 11, 2.3},
      {"two channels", 2, 3000, {{400, 460, 1000, -3000}}, 0, 3000, 0, 0, 1.1},
      {"a cut inside its file", 1, 3000, {{0, 499, 4000, 0}, {900, 960, 1000, 0}}, 500, 2500, 0, 0, 0.9},
      {"a sound shorter than the window", 1, 3000, {{2970, 2999, 1000, 0}}, 2950, 50, 0, 0, 1.7},
  };
  const auto check = [&](const Case& c, const std::vector<std::int16_t>& points) {
    PutPcm("P.WAV", c.channels, 1000, points);
    SampleInfo heard;
    heard.start = c.start, heard.length = c.length;
    heard.loopOn = c.loopLength > 0 ? 1 : 0;
    heard.loopStart = c.loopStart, heard.loopLength = c.loopLength;
    heard.sampleRate = 1000;
    WavPoints kept;
    ASSERT_TRUE(ReadWavPoints(ctx, Path("P.WAV"), &kept)) << c.what;
    // Each key's frames read afresh, and a key a semitone up from those kept.
    KeyWindowSums read;
    for (const double factor : {c.factor, c.factor * 1.06}) {
      double every = -1, near = -1, step = -1;
      ASSERT_TRUE(WavKeyPowerAt(kept, heard, factor, &every)) << c.what;
      const double below = std::floor(2 * std::log2(factor));
      std::vector<LoudestWindow> beside(2);
      for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(WavLoudestPowerAt(kept, heard, std::exp2((below + i) / 2), &step, false, &beside[static_cast<std::size_t>(i)])) << c.what;
      ASSERT_TRUE(WavKeyPowerNear(ctx, Path("P.WAV"), heard, factor, beside, &near)) << c.what;
      EXPECT_GT(every, 0) << c.what;
      EXPECT_NEAR(near, every, every * 1e-9) << c.what << " at " << factor;
      ASSERT_TRUE(WavKeyPowerNear(ctx, Path("P.WAV"), heard, factor, beside, &near, &read)) << c.what;
      EXPECT_NEAR(near, every, every * 1e-9) << c.what << " at " << factor << ", kept";
    }
  };
  for (const Case& c : cases) {
    std::vector<std::int16_t> points(static_cast<std::size_t>(c.frames * c.channels), 0);
    for (const std::vector<int>& f : c.fills)
      Fill(points, c.channels, f[0], f[1], static_cast<std::int16_t>(f[2]), static_cast<std::int16_t>(f[3]));
    check(c, points);
  }
  // A swell and its fall, loudest over a span no whole frames give.
  Case swell{"a swell", 1, 3000, {}, 0, 3000, 0, 0, 0.6171};
  std::vector<std::int16_t> points(3000);
  for (int i = 0; i < 3000; ++i)
    points[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(20000 * std::exp(-std::pow((i - 1200) / 40.0, 2)) * (i % 3 - 1)));
  check(swell, points);
}

// The running sums of power of one and two channels, whatever the count of
// frames (those after the last whole eight too) and however loud: each the
// sum of the squares of every frame up to it, exactly, -32768 in both
// channels of a frame (2^31 between them) as well.
// A key's own 50 ms read from every start and end, each sum taken as the
// walk takes it (the frames' power summed exactly, a part of a frame by its
// share, a loop playing on): the figure the measure gives, to the last bit,
// on sounds whose loudness rises and falls (most starts never near the
// loudest), looped and not, in one channel and two, at paces whose 50 ms
// hold parts of frames, fewer frames than the sound and more. Sounds that
// rise to their end, loudest at their last start or end, hold counts of
// them just short of, on and just past the walk's blocks of 64 (50 frames
// to a key's 50 ms at factor 1: a sound of 4529 frames holds 70 blocks).
TEST_F(LoudestPowerTest, AKeysOwnWindowIsTheLoudestOfEveryStartToTheLastBit) {
  struct Case {
    const char* what;
    int channels, frames, loopStart, loopLength;
    bool rising = false;
  };
  const std::vector<Case> cases = {
      {"a swell played once", 1, 6000, 0, 0},
      {"a swell looped over its end", 1, 6000, 4000, 2000},
      {"two channels looped over a short end", 2, 5000, 4900, 100},
      {"two channels played once", 2, 5000, 0, 0},
      {"rising to its end, a start short of whole blocks", 1, 4528, 0, 0, true},
      {"rising to its end, its starts whole blocks", 1, 4529, 0, 0, true},
      {"rising to its end, a start past whole blocks", 2, 4530, 0, 0, true},
      {"rising into a loop over its end, its starts whole blocks", 1, 4480, 4400, 80, true},
      {"rising into a loop over its end, a start past whole blocks", 1, 4481, 4400, 81, true},
  };
  std::uint32_t seed = 777;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
  };
  for (const Case& c : cases) {
    const auto frames = static_cast<std::size_t>(c.frames), channels = static_cast<std::size_t>(c.channels);
    std::vector<std::int16_t> points(frames * channels);
    for (std::size_t f = 0; f < frames; ++f)
      for (std::size_t ch = 0; ch < channels; ++ch)
        points[f * channels + ch] = static_cast<std::int16_t>(
            std::lround(c.rising ? (f % 2 == 0 ? 30000.0 : -30000.0) * static_cast<double>(f + 1) / c.frames
                                 : 30000 * next() * (0.05 + std::pow(std::sin(static_cast<double>(f) / 700.0), 8))));
    PutPcm("P.WAV", c.channels, 1000, points);
    SampleInfo heard;
    heard.length = c.frames;
    heard.loopOn = c.loopLength > 0 ? 1 : 0;
    heard.loopStart = c.loopStart;
    heard.loopLength = c.loopLength;
    heard.sampleRate = 1000;
    WavPoints kept;
    ASSERT_TRUE(ReadWavPoints(ctx, Path("P.WAV"), &kept)) << c.what;
    // Every start's sum, as the walk sums it.
    std::vector<std::int64_t> sums(frames + 1, 0);
    for (std::size_t f = 0; f < frames; ++f) {
      std::int64_t p = 0;
      for (std::size_t ch = 0; ch < channels; ++ch) p += std::int64_t{points[f * channels + ch]} * points[f * channels + ch];
      sums[f + 1] = sums[f] + p;
    }
    const bool looped = c.loopLength > 0;
    const double scale = c.channels == 2 ? 0.5 : 1.0;
    const std::size_t count = frames, from = looped ? static_cast<std::size_t>(c.loopStart) : 0, length = count - from;
    const auto between = [&](std::size_t a, std::size_t b) { return static_cast<double>(sums[b] - sums[a]) * scale; };
    const double whole = between(0, count), pass = looped ? between(from, count) : 0;
    const auto played = [&](std::size_t i) {
      if (i <= count) return between(0, i);
      if (!looped) return whole;
      const std::size_t rest = i - count;
      return whole + static_cast<double>(rest / length) * pass + between(from, from + rest % length);
    };
    const auto playedTo = [&](double x) {
      const auto i = static_cast<std::size_t>(x);
      return played(i) + (x - static_cast<double>(i)) * (played(i + 1) - played(i));
    };
    for (const double factor : {0.3, 0.7313, 1.0, 2.37, 9.5, 130.25}) {
      const double span = std::clamp(1000 * factor / 20, 1.0, 1e12);
      const double window = looped ? span : std::min(span, static_cast<double>(count));
      const double lastStart = looped ? static_cast<double>(count - 1) : static_cast<double>(count) - window;
      double loudest = 0;
      for (std::size_t at = 0; static_cast<double>(at) <= lastStart; ++at)
        loudest = std::max(loudest, playedTo(static_cast<double>(at) + window) - played(at));
      for (auto end = static_cast<std::size_t>(std::ceil(window)); static_cast<double>(end) - window <= lastStart; ++end)
        loudest = std::max(loudest, played(end) - playedTo(static_cast<double>(end) - window));
      loudest /= span;
      if (looped) loudest = std::max(loudest, pass / static_cast<double>(length));
      double power = -1;
      ASSERT_TRUE(WavKeyPowerAt(kept, heard, factor, &power)) << c.what;
      EXPECT_EQ(power, loudest) << c.what << " at " << factor;
    }
  }
}

TEST(RunningPowerSums, AreTheExactSumsOfEveryFrameUpToEach) {
  std::uint32_t seed = 12345;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<std::int16_t>(seed >> 16);
  };
  for (const int channels : {1, 2})
    for (const std::size_t frames : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{9},
                                     std::size_t{63}, std::size_t{1000}, std::size_t{4099}}) {
      std::vector<std::int16_t> points(frames * static_cast<std::size_t>(channels));
      for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = i / static_cast<std::size_t>(channels) % 7 == 3 ? std::int16_t{-32768} : next();
      std::vector<std::int64_t> sums(frames + 1, -1);
      RunningPowerSums(points.data(), frames, channels, sums.data());
      std::int64_t expected = 0;
      ASSERT_EQ(sums[0], 0);
      for (std::size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
          const std::int64_t v = points[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
          expected += v * v;
        }
        ASSERT_EQ(sums[f + 1], expected) << channels << " channel(s), " << frames << " frames, frame " << f;
      }
    }
}

} // namespace
} // namespace qorv
