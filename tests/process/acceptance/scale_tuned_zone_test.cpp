// A SoundFont zone of one sample over the whole keyboard, at several scale
// tunings, converted through the screens to the Emulator I: each key plays
// at the pitch the translation hands down (one pitch, the sample's own,
// below a scale tuning of 50; else 100 cents a key from the root) and for as
// long as the sample lasts at that pitch, as the bank's bytes give them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

constexpr int kPoints = 4000, kRate = 11025, kPeriod = 50, kRoot = 60;

// The bank: a sine of kPeriod points, not looped, root key 60, no key range.
po::Bytes ScaleTunedFont(CallContext& ctx, int scale) {
  sf2test::BankBuilder b;
  const int s = b.Sample("SINE", kPoints, 0, 0);
  b.bank.samples[static_cast<std::size_t>(s)].rate = kRate;
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = kRoot;
  b.Instrument("SCALED");
  b.InstrumentZone({{kSf2OpScaleTuning, scale}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
  b.Preset("SCALED", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto sine = [](const Sf2Sample&, std::uint64_t first, std::span<std::uint8_t> out) {
    for (std::size_t k = 0; k + 1 < out.size(); k += 2) {
      const double at = static_cast<double>((first + k) / 2);
      const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * at / kPeriod))));
      out[k] = static_cast<std::uint8_t>(v & 0xFF);
      out[k + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    return InitResultRecord();
  };
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx, true), sine, image).ok());
  return image;
}

class ScaleTunedZone : public GmConversionTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScaleTunedZone, PlaysEachEmulatorIKeyAtItsPitchForTheSamplesLength) {
  const int scale = GetParam();
  const Target& t = Targets()[6];
  ASSERT_EQ(t.type, kSamplerEmulatorI);
  const Converted made = Convert(ScaleTunedFont(app.ctx, scale), t);
  ASSERT_EQ(made.files.size(), 1u) << made.reportText;
  const std::string text = drive.ReadHostFile(made.files.begin()->second);
  const std::vector<po::PlayedPreset> sounds = po::EmuIPresets(po::Bytes(text.begin(), text.end()), 0);
  const double ownHz = static_cast<double>(kRate) / kPeriod, ownSeconds = static_cast<double>(kPoints) / kRate;
  int keys = 0;
  std::string off;
  for (const po::PlayedPreset& sound : sounds)
    for (std::size_t k = 0; k < sound.keys.size(); ++k)
      for (const po::Layer& l : sound.keys[k]) {
        const int midi = static_cast<int>(k) + 21;
        const double cents = scale < 50 ? 0 : 100.0 * (midi - kRoot);
        const double wantHz = ownHz * std::pow(2.0, cents / 1200), wantSeconds = ownSeconds / std::pow(2.0, cents / 1200);
        const double pitch = 1200 * std::log2(l.hz / wantHz), seconds = po::Seconds(l);
        ++keys;
        if (std::abs(pitch) > 20 || std::abs(seconds / wantSeconds - 1) > 0.03)
          off += Format(" key %d: %.0f cents off, %.3f s for %.3f s\n", midi, pitch, seconds, wantSeconds);
      }
  // The one sample fills the lower sound; the report names the upper's keys.
  EXPECT_GE(keys, 24) << "the keys of a sound play\n" << made.reportText;
  EXPECT_EQ(off, "") << "scale tuning " << scale << "\n" << made.reportText;
}

INSTANTIATE_TEST_SUITE_P(ScaleTunings, ScaleTunedZone, ::testing::Values(0, 20, 40, 100),
                         [](const ::testing::TestParamInfo<int>& info) { return Format("Scale%d", info.param); });

} // namespace
} // namespace qorv
