#include "bank/sample_codecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bank/sample_codec_tables.h"
#include "base/byte_access.h"

namespace qorv {
namespace {

class SampleCodecs : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    BuildDeltaTables();
    BuildDeltaTable51();
    BuildMuLawTable();
  }
  CallContext ctx;
};

std::vector<std::uint8_t> ToBytes(const std::vector<std::int32_t>& samples) {
  std::vector<std::uint8_t> bytes(2 * samples.size());
  ByteWriter w(bytes);
  for (std::size_t i = 0; i < samples.size(); ++i) w.PutLe16(2 * i, static_cast<std::uint16_t>(samples[i]));
  return bytes;
}

std::int32_t SampleAt(const std::vector<std::uint8_t>& bytes, std::size_t i) {
  ByteReader in(bytes);
  return in.GetLeI16(2 * i);
}

TEST_F(SampleCodecs, MuLaw) {
  EXPECT_EQ(EncodeMuLawByte(0, -3, 0).code, 0);
  EXPECT_EQ(EncodeMuLawByte(0, -4, 0).code, 128);
  EXPECT_EQ(EncodeMuLawByte(0, 32767, 0).code, 127);
  EXPECT_EQ(EncodeMuLawByte(0, -32768, 0).code, 255);
  EXPECT_EQ(DecodeMuLawByte(0, 0, 127), 32124);
  EXPECT_EQ(DecodeMuLawByte(0, 0, 255), -32124);
  // Every code decodes to a value that encodes to the same code.
  for (int c = 0; c < 256; ++c) {
    if (c == 128) continue; // a second zero
    EXPECT_EQ(EncodeMuLawByte(0, DecodeMuLawByte(0, 0, static_cast<std::uint8_t>(c)), 0).code, c) << c;
  }
  const std::vector<std::uint8_t> codes = {0, 127, 200};
  std::vector<std::uint8_t> out(6), back(3);
  ASSERT_TRUE(DecodeMuLawSamples(ctx, codes, out).ok());
  ASSERT_TRUE(EncodeMuLawSamples(ctx, out, back).ok());
  EXPECT_EQ(back, codes);
}

TEST_F(SampleCodecs, DeltaBytes) {
  EXPECT_EQ(DecodeDeltaByte51(0, 32767, 127), 32767);
  EXPECT_EQ(DecodeDeltaByte128(0, -32768, 255), -32768);
  EXPECT_EQ(DecodeDeltaByte128(0, 1280, 0), 1270);
  // Codes 1 and 2 of the 1/128 table step by 7 alike: of equal errors the later code wins.
  EXPECT_EQ(EncodeDeltaByte128(0, 0, 7).code, 2);
  EXPECT_EQ(EncodeDeltaByte128(0, 0, 7).step, 7);
  // A difference beyond every step still gets the nearest code.
  EXPECT_EQ(EncodeDeltaByte128(0, -32768, 65535).code, 127);
  EXPECT_EQ(EncodeDeltaByte51(0, 32767, -65535).code, 255);
}

// The encoders must choose exactly what trying all 256 codes chooses: the
// code nearest to the difference plus the leak, the later code of equal errors.
TEST_F(SampleCodecs, DeltaEncodersChooseAsTheSearchOfEveryCode) {
  struct Codec {
    const CodecTable& table;
    int leakDivisor;
    DeltaCode (*encode)(int, std::int32_t, std::int32_t);
  };
  for (const Codec& c : {Codec{DeltaStepTable128(), 128, EncodeDeltaByte128}, Codec{DeltaStepTable51(), 51,
                                                                                      EncodeDeltaByte51}}) {
    // The choice of every code search, by difference plus leak.
    const std::int64_t lowest = -65535 - 32768 / c.leakDivisor - 1, highest = 65535 + 32768 / c.leakDivisor + 1;
    std::vector<std::uint8_t> chosen(static_cast<std::size_t>(highest - lowest + 1));
    for (std::int64_t wanted = lowest; wanted <= highest; ++wanted) {
      std::int64_t bestError = -1;
      int best = 0;
      for (int code = 0; code < 256; ++code) {
        const std::int64_t error = std::llabs(wanted - c.table[static_cast<std::size_t>(code)]);
        if (bestError < 0 || error <= bestError) bestError = error, best = code;
      }
      chosen[static_cast<std::size_t>(wanted - lowest)] = static_cast<std::uint8_t>(best);
    }
    // Every 16-bit value after predecessors at both ends, around zero and at
    // the edges of a leak step: together they reach every difference plus leak.
    const std::int32_t d = c.leakDivisor;
    const std::vector<std::int32_t> previous{-32768, -32767, -12345, -d - 1, -d, -1, 0, 1, d - 1, d, 12345, 32766, 32767};
    int wrong = 0;
    for (std::int32_t p : previous)
      for (std::int32_t sample = -32768; sample <= 32767 && wrong < 5; ++sample) {
        const std::int32_t leak = p / c.leakDivisor;
        const DeltaCode got = c.encode(0, p, sample - p);
        const std::uint8_t want = chosen[static_cast<std::size_t>(sample - p + leak - lowest)];
        if (got.code != want || got.step != c.table[want] - leak) {
          ADD_FAILURE() << "leak 1/" << c.leakDivisor << " previous " << p << " sample " << sample << ": code "
                        << int(got.code) << " step " << got.step << ", want " << int(want);
          ++wrong;
        }
      }
  }
}

// The 1/128 code as the Emax-I sample writer runs it: its one-sample encoder
// over 16-bit little-endian points, and the byte decoder back.
ResultRecord EncodeWithWriterEncoder(CallContext&, std::span<const std::uint8_t> samples,
                                     std::span<std::uint8_t> out) {
  ByteReader in(samples);
  DeltaEncoder128 enc;
  for (std::size_t i = 0; i < samples.size() / 2; ++i) out[i] = enc.Encode(in.GetLeI16(2 * i));
  return InitResultRecord();
}

ResultRecord DecodeWithByteDecoder128(CallContext&, std::span<const std::uint8_t> codes,
                                      std::span<std::uint8_t> out) {
  ByteWriter w(out);
  std::int32_t v = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    v = DecodeDeltaByte128(0, v, codes[i]);
    w.PutLe16(2 * i, static_cast<std::uint16_t>(v));
  }
  return InitResultRecord();
}

TEST_F(SampleCodecs, DeltaCodesFollowSineAndSquare) {
  std::vector<std::int32_t> sine, square;
  for (int i = 0; i < 4000; ++i) {
    sine.push_back(static_cast<std::int32_t>(std::lround(30000 * std::sin(i * 2 * 3.14159265358979 / 97))));
    square.push_back((i / 50) % 2 == 0 ? 32767 : -32768);
  }
  struct Codec {
    const char* name;
    ResultRecord (*encode)(CallContext&, std::span<const std::uint8_t>, std::span<std::uint8_t>);
    ResultRecord (*decode)(CallContext&, std::span<const std::uint8_t>, std::span<std::uint8_t>);
    std::int32_t bound;
  } codecs[] = {{"1/51", EncodeDelta51Samples, DecodeDelta51Samples, 200},
                {"1/128", EncodeWithWriterEncoder, DecodeWithByteDecoder128, 200}};
  for (const Codec& c : codecs)
    for (const auto* signal : {&sine, &square}) {
      SCOPED_TRACE(c.name);
      const std::vector<std::uint8_t> in = ToBytes(*signal);
      std::vector<std::uint8_t> codes(signal->size()), out(in.size());
      ASSERT_TRUE(c.encode(ctx, in, codes).ok());
      ASSERT_TRUE(c.decode(ctx, codes, out).ok());
      // Away from the square's edges (where the steps cannot follow a full
      // swing at once) the error stays within a fixed bound from the first
      // sample to the last: the encoder does not drift.
      std::int32_t worst = 0, lateWorst = 0;
      for (std::size_t i = 0; i < signal->size(); ++i) {
        if (signal == &square && i % 50 < 10) continue;
        const std::int32_t error = std::abs(SampleAt(out, i) - (*signal)[i]);
        worst = std::max(worst, error);
        if (i >= signal->size() - 500) lateWorst = std::max(lateWorst, error);
      }
      EXPECT_LE(worst, c.bound);
      EXPECT_LE(lateWorst, c.bound);
    }
  // The one-sample encoder of the sample writer keeps the same value.
  DeltaEncoder128 enc;
  std::int32_t decoded = 0;
  for (std::int32_t s : square) {
    decoded = DecodeDeltaByte128(0, decoded, enc.Encode(s));
    ASSERT_EQ(decoded, enc.value());
  }
}

// From any value the codes toward silence bring the decoder within a few
// steps of zero in a few words, never through it (a rise through zero
// would be heard as a period of a short sound), and then hold it there.
TEST_F(SampleCodecs, DeltaCodesTowardSilenceFallWithoutCrossingZero) {
  struct Codec {
    const char* name;
    std::uint8_t (*toward)(std::int32_t);
    std::int32_t (*decode)(int, std::int32_t, std::uint8_t);
    int words;
  } codecs[] = {{"1/128", DeltaCodeTowardSilence128, DecodeDeltaByte128, 4},
                {"1/51", DeltaCodeTowardSilence51, DecodeDeltaByte51, 4}};
  for (const Codec& c : codecs)
    for (std::int32_t start = -32768; start <= 32767; start += 97) {
      std::int32_t v = start;
      for (int i = 0; i < 40; ++i) {
        const std::int32_t next = c.decode(0, v, c.toward(v));
        ASSERT_TRUE(v >= 0 ? next >= 0 : next <= 0) << c.name << " from " << start << " word " << i;
        ASSERT_LE(std::abs(next), std::abs(v)) << c.name << " from " << start << " word " << i;
        v = next;
        if (i + 1 >= c.words) ASSERT_LE(std::abs(v), 8) << c.name << " from " << start << " word " << i;
      }
    }
  EXPECT_EQ(DeltaCodeTowardSilence128(0), 0);
  EXPECT_EQ(DeltaCodeTowardSilence51(0), 0);
}

TEST_F(SampleCodecs, Sp12Words) {
  EXPECT_EQ(ToSp12Word(0xFF, 0x7F), 4095);
  EXPECT_EQ(ToSp12Word(0x00, 0x80), 0);
  EXPECT_EQ(ToSp12Word(0xFF, 0xFF), 2048);
  EXPECT_EQ(FromSp12Word(0x80, 0x00), 0);
  EXPECT_EQ(FromSp12Word(0x00, 0x00), 0x8000);
  EXPECT_EQ(FromSp12Word(0xFF, 0x0F), 0x7FF0);
}

TEST_F(SampleCodecs, TwelveBitPairs) {
  std::vector<std::uint8_t> packed(6);
  ASSERT_TRUE(Pack12Bit(ctx, ToBytes({0x7FF8, -8, 0x1234}), packed).ok());
  std::vector<std::uint8_t> out(8, 0xEE);
  ASSERT_TRUE(Unpack12Bit(ctx, std::span<const std::uint8_t>(packed).first(5), out).ok());
  EXPECT_EQ(SampleAt(out, 0), 0x7FF0);
  EXPECT_EQ(SampleAt(out, 1), -16);
  EXPECT_EQ(out[4], 0xEE); // the incomplete group is left
  ASSERT_TRUE(Unpack12Bit(ctx, packed, out).ok());
  EXPECT_EQ(SampleAt(out, 2), 0x1230);
  EXPECT_EQ(SampleAt(out, 3), 0); // the odd last sample's partner
}

TEST_F(SampleCodecs, SysexPackings) {
  std::vector<std::int32_t> all;
  for (int v = -32768; v <= 32767; ++v) all.push_back(v);
  const std::vector<std::uint8_t> in = ToBytes(all);
  std::vector<std::uint8_t> packed(3 * all.size()), out(in.size());
  ASSERT_TRUE(PackSysex16(ctx, in, packed).ok());
  for (std::uint8_t b : packed) ASSERT_LT(b, 0x80);
  ASSERT_TRUE(UnpackSysex16(ctx, packed, out).ok());
  EXPECT_EQ(out, in);

  std::vector<std::uint8_t> p12(4), o12(4);
  ASSERT_TRUE(PackSysex12(ctx, ToBytes({-1, -8}), p12).ok());
  EXPECT_EQ((p12[0] << 5) | (p12[1] >> 2), 2048);
  EXPECT_EQ((p12[2] << 5) | (p12[3] >> 2), 2047);
  ASSERT_TRUE(UnpackSysex12(ctx, p12, o12).ok());
  EXPECT_EQ(SampleAt(o12, 0), 0);
  EXPECT_EQ(SampleAt(o12, 1), -16);
}

// Both twelve-bit packings take every point to the nearest step of 16, a tie
// away from zero, held at the largest step at the top.
TEST_F(SampleCodecs, TwelveBitPackingsRoundToTheNearestStep) {
  std::vector<std::int32_t> all;
  for (int v = -32768; v <= 32767; ++v) all.push_back(v);
  const std::vector<std::uint8_t> in = ToBytes(all);
  auto nearest = [](std::int32_t s) {
    const std::int32_t q = s >= 0 ? (s + 8) / 16 : -((8 - s) / 16);
    return std::clamp(q * 16, -32768, 32752);
  };
  std::vector<std::uint8_t> sysex(2 * all.size()), fromSysex(in.size());
  ASSERT_TRUE(PackSysex12(ctx, in, sysex).ok());
  ASSERT_TRUE(UnpackSysex12(ctx, sysex, fromSysex).ok());
  std::vector<std::uint8_t> pairs(3 * all.size() / 2), fromPairs(in.size());
  ASSERT_TRUE(Pack12Bit(ctx, in, pairs).ok());
  ASSERT_TRUE(Unpack12Bit(ctx, pairs, fromPairs).ok());
  for (std::size_t i = 0; i < all.size(); ++i) {
    ASSERT_EQ(SampleAt(fromSysex, i), nearest(all[i])) << "sysex " << all[i];
    ASSERT_EQ(SampleAt(fromPairs, i), nearest(all[i])) << "pairs " << all[i];
  }
}

} // namespace
} // namespace qorv
