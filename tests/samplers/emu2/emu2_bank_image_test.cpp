/*
 * Checks how WAV files become delta codes in a bank's sample memory. Each test writes PCM files,
 * describes them twice, as a WavFileRecord and as a bank sample naming the path, and passes both
 * to WriteEiiSampleMemory. The bytes written are then decoded with DecodeDeltaByte51 or compared
 * with those of EncodeDelta51Samples. For each channel in turn the memory holds zero lead bytes,
 * one code per point and the tail codes, with zeros after the last channel.
 */
#include "samplers/emu2/emu2_bank_image.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "bank/sample_codec_tables.h"
#include "bank/sample_codecs.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

// Builds the delta tables after the base fixture's own SetUp, because both the writer and the
// decoding done in the tests depend on them.
class EiiBankImageTest : public WavTest {
protected:
  void SetUp() override {
    WavTest::SetUp();
    BuildDeltaTables(); // as the program does at its start
    BuildDeltaTable51();
  }
  // Only stores the path and never opens the file, so the file may be written before or after this
  // call. InitSampleRecord must come before the fields are set, since it initialises the whole
  // record.
  BankRecord BankOf(const std::string& path, int lead, int tail) {
    BankRecord bank = NewBankRecord(ctx);
    bank.name = "TEST";
    BankSample s;
    (void)InitSampleRecord(ctx, 1, &s);
    s.sourceText = path;
    s.leadPoints = lead;
    s.tailPoints = tail;
    bank.samples = {s};
    return bank;
  }
};

TEST_F(EiiBankImageTest, StereoFileGivesTwoSamplesOneAfterTheOther) {
  // Left rises, right falls.
  std::vector<std::int16_t> frames;
  // Points are interleaved left, right. The last frame holds 100 * 49 = 4900 and -4900, the values
  // the decoded channels are compared with.
  for (int i = 0; i < 50; ++i) frames.push_back(static_cast<std::int16_t>(100 * i)), frames.push_back(static_cast<std::int16_t>(-100 * i));
  PutPcm("PAIR.WAV", 2, 27778, frames);
  const BankRecord bank = BankOf(Path("PAIR.WAV"), 3, 2);
  // The 0xAA fill makes a byte that was not written stand out, so the zero expected at 199 shows
  // that the unused rest is cleared.
  std::vector<std::uint8_t> memory(200, 0xAA);
  const ResultRecord r = WriteEiiSampleMemory(ctx, {Record("PAIR.WAV")}, &bank, memory);
  ASSERT_TRUE(r.ok()) << r.text;
  // Each channel: 3 zero pads, 50 codes, 2 codes back to silence; then zeros.
  for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{55}, std::size_t{57},
                               std::size_t{110}, std::size_t{199}})
    EXPECT_EQ(memory[at], 0) << at;
  std::int32_t left = 0, right = 0;
  for (int i = 0; i < 50; ++i) {
    // Codes are steps from the previous value, so each result feeds the next call. The left
    // channel takes bytes 0 to 54 and the right 55 to 109; after three pads their codes start at 3
    // and 58.
    left = DecodeDeltaByte51(0, left, memory[3 + static_cast<std::size_t>(i)]);
    right = DecodeDeltaByte51(0, right, memory[58 + static_cast<std::size_t>(i)]);
  }
  EXPECT_NEAR(left, 4900, 600);
  EXPECT_NEAR(right, -4900, 600);
  // A code of 0 would hold the sound's last point: the tail falls silent.
  for (int i = 0; i < 2; ++i) {
    // Decoding goes on from the value the last code left. The two tail codes follow at 3 + 50 = 53
    // and 58 + 50 = 108.
    left = DecodeDeltaByte51(0, left, memory[53 + static_cast<std::size_t>(i)]);
    right = DecodeDeltaByte51(0, right, memory[108 + static_cast<std::size_t>(i)]);
  }
  EXPECT_LE(std::abs(left), 60);
  EXPECT_LE(std::abs(right), 60);
}

TEST_F(EiiBankImageTest, DataBeyondTheSampleMemoryIsRefusedUntouched) {
  PutPcm("LONG.WAV", 1, 27778, std::vector<std::int16_t>(100, 1000));
  const BankRecord bank = BankOf(Path("LONG.WAV"), 2, 0);
  // Two lead bytes and 100 codes need 102 bytes, so 101 is one too few and 102 below is an exact
  // fit.
  std::vector<std::uint8_t> memory(101, 0xAA);
  const ResultRecord r = WriteEiiSampleMemory(ctx, {Record("LONG.WAV")}, &bank, memory);
  EXPECT_EQ(r.code, kEiiCodeSampleMemoryFull);
  EXPECT_EQ(r.severity, 'E');
  // The refusal must come before the first byte is stored, the lead zeros included.
  EXPECT_EQ(memory, std::vector<std::uint8_t>(101, 0xAA));
  std::vector<std::uint8_t> fitting(102, 0xAA);
  EXPECT_TRUE(WriteEiiSampleMemory(ctx, {Record("LONG.WAV")}, &bank, fitting).ok());
  // A file that is not there.
  EXPECT_EQ(WriteEiiSampleMemory(ctx, {Record("NONE.WAV")}, &bank, fitting).code, 589);
}

// Points at full scale: a code's step may pass the end of 16 bits, where the
// sampler's decoder stops. The codes follow what it plays, as the encoder of
// whole blocks does.
TEST_F(EiiBankImageTest, CodesAtFullScaleFollowTheDecodersHeldValue) {
  std::vector<std::int16_t> points;
  // The first 400 points hold each extreme for 40 points, and the next 400 change sides at every
  // point, so both a held limit and the largest possible step occur.
  for (int i = 0; i < 400; ++i) points.push_back(static_cast<std::int16_t>((i / 40) % 2 == 0 ? 32767 : -32768));
  for (int i = 0; i < 400; ++i) points.push_back(static_cast<std::int16_t>(i % 2 == 0 ? 32767 : -32768));
  PutPcm("FULL.WAV", 1, 27778, points);
  const BankRecord bank = BankOf(Path("FULL.WAV"), 0, 0);
  std::vector<std::uint8_t> memory(points.size(), 0xAA);
  const ResultRecord r = WriteEiiSampleMemory(ctx, {Record("FULL.WAV")}, &bank, memory);
  ASSERT_TRUE(r.ok()) << r.text;
  // The block encoder takes 16-bit points as bytes, low byte first. With no lead or tail, the
  // memory must equal its codes from end to end.
  std::vector<std::uint8_t> pcm(points.size() * 2), codes(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    pcm[2 * i] = static_cast<std::uint8_t>(points[i] & 0xFF);
    pcm[2 * i + 1] = static_cast<std::uint8_t>((points[i] >> 8) & 0xFF);
  }
  ASSERT_TRUE(EncodeDelta51Samples(ctx, pcm, codes).ok());
  EXPECT_EQ(memory, codes);
}

// Many runs side by side, of unlike lengths and strides: each channel's codes
// are those of the encoder of whole blocks, whatever path encodes them (the
// last runs to end go a way of their own).
TEST_F(EiiBankImageTest, CodesOfManyRunsAreThoseOfTheBlockEncoder) {
  // The fixed seed gives the same lengths and points on every run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  const auto random = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  std::vector<WavFileRecord> wavs;
  std::vector<std::vector<std::int16_t>> channelsOf;
  std::vector<int> channelCount;
  BankRecord bank = BankOf(Path("R0.WAV"), 0, 0);
  bank.samples.clear();
  std::size_t total = 0;
  for (int k = 0; k < 41; ++k) {
    const int channels = k % 3 == 1 ? 2 : 1;
    // File 7 is cut to a single frame, and as 7 % 3 is 1 it is also stereo. The others have 1 to
    // 3000 frames when k is a multiple of 5 and 1 to 400 otherwise.
    const std::size_t frames = k == 7 ? 1 : 1 + random() % (k % 5 == 0 ? 3000 : 400);
    std::vector<std::int16_t> points(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < points.size(); ++i) {
      switch (k % 4) {
      case 0: points[i] = static_cast<std::int16_t>(random() & 0xFFFF); break; // noise at full scale
      case 1: points[i] = static_cast<std::int16_t>((i / (1 + k % 7)) % 2 == 0 ? 32767 : -32768); break;
      case 2: points[i] = static_cast<std::int16_t>(static_cast<int>(random() % 2001) - 1000); break;
      default: points[i] = static_cast<std::int16_t>(i % 2 == 0 ? 32767 : -32768); break;
      }
    }
    const std::string name = "R" + std::to_string(k) + ".WAV";
    PutPcm(name, channels, 27778, points);
    wavs.push_back(Record(name));
    BankSample s = BankOf(Path(name), 0, 0).samples[0];
    s.leadPoints = k % 3;
    s.tailPoints = k % 2;
    bank.samples.push_back(s);
    channelsOf.push_back(points);
    channelCount.push_back(channels);
    // Lead and tail count once per channel. File 7 has one lead byte, one frame and one tail byte
    // on two channels, which makes 6 bytes.
    total += static_cast<std::size_t>(channels) * (static_cast<std::size_t>(k % 3) + frames + static_cast<std::size_t>(k % 2));
  }
  std::vector<std::uint8_t> memory(total + 5, 0xAA);
  const ResultRecord r = WriteEiiSampleMemory(ctx, wavs, &bank, memory);
  ASSERT_TRUE(r.ok()) << r.text;
  // Built in the order of the memory: file by file, then channel by channel, with the channel's
  // points picked out of the interleaved frames.
  std::vector<std::uint8_t> expected;
  for (std::size_t k = 0; k < channelsOf.size(); ++k) {
    const auto channels = static_cast<std::size_t>(channelCount[k]);
    const std::size_t frames = channelsOf[k].size() / channels;
    for (std::size_t c = 0; c < channels; ++c) {
      expected.insert(expected.end(), k % 3, 0);
      std::vector<std::uint8_t> pcm(frames * 2), codes(frames);
      for (std::size_t i = 0; i < frames; ++i) {
        const std::int16_t v = channelsOf[k][i * channels + c];
        pcm[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
        pcm[2 * i + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
      }
      ASSERT_TRUE(EncodeDelta51Samples(ctx, pcm, codes).ok());
      expected.insert(expected.end(), codes.begin(), codes.end());
      // The tail: codes from the run's last value back to silence.
      std::int32_t value = 0;
      for (const std::uint8_t code : codes) value = DecodeDeltaByte51(0, value, code);
      for (std::size_t t = 0; t < k % 2; ++t) {
        expected.push_back(DeltaCodeTowardSilence51(value));
        // The next tail code depends on the value actually reached, so the code just chosen is
        // decoded before another is taken.
        value = DecodeDeltaByte51(0, value, expected.back());
      }
    }
  }
  // Adds the five spare bytes as zeros, so the comparison also shows that memory after the last
  // run is cleared.
  expected.resize(memory.size(), 0);
  ASSERT_EQ(memory.size(), expected.size());
  for (std::size_t i = 0; i < memory.size(); ++i) ASSERT_EQ(memory[i], expected[i]) << "at " << i;
}

} // namespace
} // namespace qorv
