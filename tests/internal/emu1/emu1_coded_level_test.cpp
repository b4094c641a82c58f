// The level the report's measure gives an Emulator I sample's codes is the
// level of the codes the writer lays: the frames taken at the rate of their
// key area, resampled to the Emulator I's, amplified to the voice's level
// and held one mu-law code a point. Measured at a rate of whole Hz near the
// ratio, its points lay elsewhere than the writer's: a one-shot of 105
// points, taken at 13,891 Hz, read 1.4948 dB there and 1.5016 dB in its
// bytes, and its keys went unnamed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "bank/sample_codecs.h"
#include "internal/emu1/emu1_assembly.h"
#include "internal/emu1/emu1_fixture.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_writer.h"
#include "wav/wav_frames.h"
#include "wav/wav_transform.h"

namespace qorv {
namespace {

using namespace testing;

struct CodedCase {
  std::int32_t frames, rate, taken;
  double gain;
};

void PrintTo(const CodedCase& c, std::ostream* out) {
  *out << c.frames << " frames at " << c.rate << " Hz taken at " << c.taken << " Hz, gain " << c.gain;
}

class Emu1CodedLevel : public Emu1TranslationTest, public ::testing::WithParamInterface<CodedCase> {};

// Two tones, the higher near the frames' limit, whose points the
// resampling's positions weigh most.
std::vector<std::int16_t> Tones(std::int32_t frames) {
  std::vector<std::int16_t> out;
  for (std::int32_t i = 0; i < frames; ++i)
    out.push_back(static_cast<std::int16_t>(std::lround(11000 * std::sin(2 * M_PI * 0.43 * i) + 7000 * std::sin(2 * M_PI * 0.061 * i))));
  return out;
}

TEST_P(Emu1CodedLevel, MeasureOfTheCodesIsTheirBytesFigure) {
  const CodedCase c = GetParam();
  const std::vector<std::int16_t> points = Tones(c.frames);
  PutPcm("SRC.WAV", 1, static_cast<std::uint32_t>(c.rate), points);
  SampleInfo s;
  s.number = 1, s.channels = 1, s.start = 0, s.length = c.frames, s.sampleRate = c.rate, s.status = kItemValid;
  s.wavPath = Path("SRC.WAV");
  // The writer's file and codes, at the voice's level.
  BankSample sample;
  WavFileRecord wav = NewWavRecord(ctx);
  std::int32_t size = 0;
  ASSERT_TRUE(ConvertSampleForEmuI(ctx, 0, 0, "CODED", s, &sample, &wav, &size, 0, c.taken).ok());
  if (c.gain != 1) ASSERT_TRUE(AmplifyWavFile(ctx, sample.sourceText, c.gain).ok());
  std::vector<std::uint8_t> codes(static_cast<std::size_t>(sample.end - sample.start - sample.leadPoints - sample.tailPoints));
  ASSERT_TRUE(EncodeEmuISamplePoints(ctx, sample, codes).ok());
  ASSERT_GT(codes.size(), 2u);
  double source = 0, held = 0;
  for (const std::int16_t p : points) source += static_cast<double>(p) * p;
  for (const std::uint8_t code : codes) held += std::pow(static_cast<double>(DecodeMuLawByte(0, 0, code)), 2);
  const auto made = static_cast<double>(codes.size());
  // A sound shorter than 50 ms is heard over the time it lasts.
  const bool shortOne = c.frames < c.rate / 20.0;
  const double lasting = shortOne ? (c.frames / static_cast<double>(c.taken)) / (made / kEmuISampleRate) : 1.0;
  const double bytes = 10 * std::log10(source / c.frames * c.gain * c.gain / (held / made) * lasting);
  WavRateLossItem item{.path = s.wavPath, .first = 0, .count = c.frames, .fromRate = c.rate, .decibels = 0, .codedDecibels = 0,
                       .result = InitResultRecord(), .heardOnce = true, .gain = c.gain, .takenRate = c.taken};
  GetWavRateLosses(ctx, std::span<WavRateLossItem>(&item, 1), kEmuISampleRate, true, DeltaLeak::kMuLaw);
  ASSERT_TRUE(item.result.ok()) << item.result.text;
  EXPECT_NEAR(item.codedDecibels, bytes, 1e-9) << c.frames << " frames at " << c.rate << " taken at " << c.taken;
  EXPECT_GT(std::abs(bytes), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Areas, Emu1CodedLevel,
                         ::testing::Values(CodedCase{105, 11025, 13891, 1.0}, CodedCase{105, 11025, 16572, 0.8},
                                           CodedCase{4000, 22050, 24733, 0.5}, CodedCase{3000, 44100, 31250, 1.0},
                                           CodedCase{700, 32000, 9001, 0.3}));

} // namespace
} // namespace qorv
