#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/process_state.h"
#include "bank/sample_codec_tables.h"
#include "bank/sample_codecs.h"
#include "samplers/emax/emax_bank_conversion.h"

namespace qorv::testing {
namespace {

BankSample Sample(int start, int end, int rate, int lead = 0, int tail = 0, int bit5 = 0) {
  BankSample s;
  s.start = start;
  s.end = end;
  s.rate = rate;
  s.leadPoints = lead;
  s.tailPoints = tail;
  s.flagBit5 = bit5;
  return s;
}

std::vector<std::uint8_t> Words(int count, int step) {
  std::vector<std::uint8_t> b;
  for (int i = 0; i < count; ++i) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(i * step));
    b.push_back(static_cast<std::uint8_t>(u & 0xFF));
    b.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return b;
}

std::int16_t WordAt(const std::vector<std::uint8_t>& b, std::size_t i) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[2 * i] | (b[2 * i + 1] << 8)));
}

class EmaxConversionTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    BuildDeltaTables();
  }
};

TEST_F(EmaxConversionTest, ResamplingInterpolatesBetweenNeighbours) {
  for (const int step : {20, -10}) {
    const std::vector<BankSample> source = {Sample(0, 1000, 39063)};
    const std::vector<BankSample> target = {Sample(0, 800, 31250)};
    EmaxRateResampler resampler(source, target, false);
    std::vector<std::uint8_t> out;
    const std::vector<std::uint8_t> in = Words(1000, step);
    // Two chunks: the state carries across them.
    resampler.Feed(std::span(in).first(700), out);
    resampler.Feed(std::span(in).subspan(700), out);
    ASSERT_EQ(out.size(), 1600u) << step;
    if (step == 20) {
      const std::int16_t expected[] = {0, 5, 30, 55, 80, 105};
      for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(WordAt(out, i), expected[i]) << i;
      EXPECT_EQ(WordAt(out, 798), 19930);
      EXPECT_EQ(WordAt(out, 799), 19955);
    } else {
      const std::int16_t expected[] = {0, -2, -15, -27};
      for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(WordAt(out, i), expected[i]) << i;
    }
  }
}

// The points step by the rates' ratio, not by the ratio of the frame
// counts (the new count is cut to whole points): 65 points of a sine 10 a
// period taken from 44,100 to 41,667 Hz are 61, and stepped by 65/61 they
// played 11.7 cents sharp and ran 0.44 points ahead of the loop points by
// the end. Each point lies where the rates put it (one point late, as the
// resampler starts from the word before the sound).
TEST_F(EmaxConversionTest, ResamplingStepsByTheRatesRatio) {
  for (const auto& [from, to] : {std::pair{44100, 41667}, std::pair{44100, 31250}, std::pair{41667, 27778}}) {
    SCOPED_TRACE(::testing::Message() << from << " to " << to);
    const int body = 65;
    const auto length = static_cast<int>(body * static_cast<long double>(to) / from);
    const std::vector<BankSample> source = {Sample(0, body, from)};
    const std::vector<BankSample> target = {Sample(0, length, to)};
    std::vector<std::uint8_t> in;
    const auto sine = [](double at) { return 10000 * std::sin(2 * M_PI * at / 10); };
    for (int i = 0; i < body; ++i) {
      const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(sine(i))));
      in.push_back(static_cast<std::uint8_t>(u & 0xFF));
      in.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    std::vector<std::uint8_t> out;
    EmaxRateResampler(source, target, false).Feed(in, out);
    ASSERT_EQ(out.size(), 2u * static_cast<std::size_t>(length));
    double worst = 0;
    for (int j = 1; j < length; ++j)
      worst = std::max(worst, std::abs(WordAt(out, static_cast<std::size_t>(j)) - sine(j * static_cast<double>(from) / to - 1)));
    // Straight lines between points of a sine 10 a period lie within 5% of it.
    EXPECT_LT(worst, 500);
  }
}

TEST_F(EmaxConversionTest, ResamplingKeepsOtherSamplesAndTheTail) {
  // Sample 1 keeps its rate, sample 2 is halved; the words behind follow.
  const std::vector<BankSample> source = {Sample(0, 10, 31250), Sample(10, 30, 39063)};
  const std::vector<BankSample> target = {Sample(0, 10, 31250), Sample(10, 20, 31250)};
  std::vector<std::uint8_t> in = Words(34, 3);
  std::vector<std::uint8_t> out;
  EmaxRateResampler(source, target, false).Feed(in, out);
  ASSERT_EQ(out.size(), 2u * (10 + 10 + 4));
  EXPECT_TRUE(std::equal(in.begin(), in.begin() + 20, out.begin()));
  EXPECT_TRUE(std::equal(in.end() - 8, in.end(), out.end() - 8));
  // A full-memory source keeps its tail in place.
  std::vector<std::uint8_t> kept;
  EmaxRateResampler(source, target, true).Feed(in, kept);
  ASSERT_EQ(kept.size(), in.size());
  EXPECT_TRUE(std::equal(in.end() - 8, in.end(), kept.end() - 8));
  // A region without points is copied, not divided by zero.
  const std::vector<BankSample> empty = {Sample(0, 4, 39063, 2, 2)};
  std::vector<std::uint8_t> copied;
  EmaxRateResampler(empty, {Sample(0, 4, 31250, 2, 2)}, false).Feed(Words(4, 1), copied);
  EXPECT_EQ(copied, Words(4, 1));
}

TEST_F(EmaxConversionTest, EmaxIToEmaxIIRebuildsLeads) {
  std::vector<std::uint8_t> in(101, 0x90);
  in[100] = 0x33; // a byte behind the sample: dropped
  const std::vector<BankSample> source = {Sample(0, 100, 27778, 2, 2)};
  const std::vector<BankSample> target = {Sample(0, 100, 27778, 2, 2)};
  EmaxFormatConverter converter(kEmaxDirectionIToII, 0, 1, source, target, 28672 + 200);
  std::vector<std::uint8_t> out;
  converter.Feed(in, out);
  converter.Finish(out);
  ASSERT_EQ(out.size(), 4u + 2 * 96 + 4u);
  EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 4, [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(out.end() - 4, out.end(), [](std::uint8_t b) { return b == 0; }));
  std::int32_t v = 0;
  for (std::size_t i = 0; i < 96; ++i) {
    v = DecodeDeltaByte128(0, v, 0x90);
    ASSERT_EQ(static_cast<std::uint16_t>(static_cast<std::uint16_t>(out[4 + 2 * i] | (out[5 + 2 * i] << 8))),
              static_cast<std::uint16_t>(v & 0xFFFF))
        << i;
  }
}

// A target whose first sample starts late and whose guard points are long
// gets all of its zeros: more than one sample memory of output from a few
// source bytes.
TEST_F(EmaxConversionTest, LateFirstSampleAndLongLeads) {
  const std::vector<std::uint8_t> in(100, 0x91);
  const std::vector<BankSample> source = {Sample(0, 100, 27778, 2, 2)};
  const std::vector<BankSample> target = {Sample(300000, 300000 + 60 + 96 + 60, 27778, 60, 60)};
  EmaxFormatConverter converter(kEmaxDirectionIToII, 0, 1, source, target, 28672 + 2 * (300000 + 216));
  std::vector<std::uint8_t> out;
  converter.Feed(std::span(in).first(50), out);
  converter.Feed(std::span(in).subspan(50), out);
  converter.Finish(out);
  ASSERT_EQ(out.size(), 2u * (300000 + 60 + 96 + 60));
  EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 2 * (300000 + 60), [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(out.end() - 120, out.end(), [](std::uint8_t b) { return b == 0; }));
  std::int32_t v = 0;
  for (std::size_t i = 0; i < 96; ++i) {
    v = DecodeDeltaByte128(0, v, 0x91);
    ASSERT_EQ(WordAt(out, 300060 + i), static_cast<std::int16_t>(v)) << i;
  }
}

TEST_F(EmaxConversionTest, EmaxIIToEmaxIEncodesAndBit5SamplesMapBytes) {
  // Sample 1: codec; a word between; sample 2 with the bit-5 flag.
  std::vector<std::uint8_t> in = Words(10, 700);
  const std::vector<std::uint8_t> gap = {0x11, 0x22};
  in.insert(in.end(), gap.begin(), gap.end());
  const std::vector<std::uint8_t> bit5 = {5, 0x40, 5, 0x41, 5, 0x42};
  in.insert(in.end(), bit5.begin(), bit5.end());
  const std::vector<BankSample> source = {Sample(0, 10, 31250), Sample(11, 14, 31250, 0, 0, 1)};
  const std::vector<BankSample> target = {Sample(0, 10, 31250), Sample(10, 13, 31250, 0, 0, 1)};
  EmaxFormatConverter converter(kEmaxDirectionIIToI, 1, 0, source, target, 28672 + 13);
  std::vector<std::uint8_t> out;
  converter.Feed(in, out);
  converter.Finish(out);
  ASSERT_EQ(out.size(), 13u);
  DeltaEncoder128 reference;
  std::int32_t v = 0;
  for (std::size_t i = 0; i < 10; ++i) {
    const DeltaCode d = EncodeDeltaByte128(0, v, static_cast<std::int32_t>(i) * 700 - v);
    EXPECT_EQ(out[i], d.code) << i;
    v += d.step;
  }
  EXPECT_EQ(out[10], 0x40);
  EXPECT_EQ(out[11], 0x41);
  EXPECT_EQ(out[12], 0x42);

  // And back: every byte of a bit-5 sample gets the low byte 5.
  const std::vector<std::uint8_t> bytes = {0x40, 0x41};
  std::vector<std::uint8_t> words;
  EmaxFormatConverter up(kEmaxDirectionIToII, 0, 1, {Sample(0, 2, 31250, 0, 0, 1)}, {Sample(0, 2, 31250, 0, 0, 1)},
                         28672 + 4);
  up.Feed(bytes, words);
  EXPECT_EQ(words, (std::vector<std::uint8_t>{5, 0x40, 5, 0x41}));
}

TEST_F(EmaxConversionTest, EmaxIIToEmaxIAtFullScaleCodesFromWhatTheDecoderPlays) {
  // A step may pass the end of 16 bits, where the decoder stops: each next
  // code starts from the value it holds.
  std::vector<std::int16_t> points;
  for (int i = 0; i < 300; ++i) points.push_back(static_cast<std::int16_t>((i / 30) % 2 == 0 ? 32767 : -32768));
  std::vector<std::uint8_t> in;
  for (const std::int16_t p : points) {
    const auto u = static_cast<std::uint16_t>(p);
    in.push_back(static_cast<std::uint8_t>(u & 0xFF));
    in.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  const int last = static_cast<int>(points.size()) - 1;
  EmaxFormatConverter converter(kEmaxDirectionIIToI, 1, 0, {Sample(0, last, 31250)}, {Sample(0, last, 31250)},
                                28672 + last);
  std::vector<std::uint8_t> out;
  converter.Feed(in, out);
  converter.Finish(out);
  ASSERT_EQ(out.size(), points.size() - 1);
  std::int32_t v = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const DeltaCode d = EncodeDeltaByte128(0, v, points[i] - v);
    ASSERT_EQ(out[i], d.code) << i;
    v = DecodeDeltaByte128(0, v, d.code);
  }
}

// The words after an Emax II sound that ends loud, made Emax-I codes: those
// the Emax-I plays bring the decoder back to silence (a code of 0 would hold
// the sound's last point, fading by its leak), the guard words after them
// are zeros.
TEST_F(EmaxConversionTest, EmaxIIToEmaxITailPlaysSilence) {
  // 2 lead words, 8 points of a ramp to -30000, 44 tail words of which the
  // first 4 are heard.
  std::vector<std::uint8_t> in(4, 0);
  for (int i = 1; i <= 8; ++i) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(-3750 * i));
    in.push_back(static_cast<std::uint8_t>(u & 0xFF));
    in.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  in.resize(in.size() + 88, 0);
  EmaxFormatConverter converter(kEmaxDirectionIIToI, 1, 0, {Sample(0, 54, 31250, 2, 44)}, {Sample(0, 54, 31250, 2, 44)},
                                28672 + 54, {4});
  std::vector<std::uint8_t> out;
  converter.Feed(in, out);
  converter.Finish(out);
  ASSERT_EQ(out.size(), 54u);
  std::vector<std::int32_t> played;
  std::int32_t v = 0;
  for (const std::uint8_t code : out) played.push_back(v = DecodeDeltaByte128(0, v, code));
  EXPECT_NEAR(played[9], -30000, 1500);
  EXPECT_LE(std::abs(played[13]), 8);
  for (std::size_t i = 14; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(EmaxConversionTest, SequenceBytes) {
  std::vector<std::uint8_t> out;
  ConvertEmaxSequenceBytes(kEmaxDirectionIToII, std::vector<std::uint8_t>{1, 2}, out);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{5, 1, 5, 2}));
  out.clear();
  ConvertEmaxSequenceBytes(kEmaxDirectionIIToI, std::vector<std::uint8_t>{5, 1, 5, 2}, out);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2}));
}

} // namespace
} // namespace qorv::testing
