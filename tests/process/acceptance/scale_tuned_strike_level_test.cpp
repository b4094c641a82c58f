// A strike (a tone that decays fast, held on a loop of its tail) in a zone
// whose pitch follows the keys by less than a semitone, converted through
// the screens to the Emulator I: its areas play a semitone a key, so that
// keys away from an area's original key play the strike faster or slower
// than the source, and their 50 ms hear more or less of its decay. Every
// key whose level moves so by the named step is named in the report; the
// pitch line alone does not name it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

constexpr std::uint32_t kStrikePoints = 11025;

// Its root far above the keys, where the areas' tunings cannot reach the
// pitch the source plays their keys at.
po::Bytes ScaledStrikeFont(CallContext& ctx, int scale) {
  sf2test::BankBuilder b;
  const int s = b.Sample("STRIKE", kStrikePoints, kStrikePoints - 1000, kStrikePoints);
  b.bank.samples[static_cast<std::size_t>(s)].rate = 22050;
  b.Instrument("STRIKE");
  b.InstrumentZone({{kSf2OpOverridingRootKey, 100}, {kSf2OpScaleTuning, scale}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("STRIKE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  // 441 Hz, falling 40 dB in its first 0.15 s: its loop of 1000 points
  // holds 20 periods.
  const auto strike = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    const double t = static_cast<double>(i) / 22050;
    return std::lround(30000 * std::exp(-t * 30.7) * std::sin(2 * M_PI * 441 * t));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), strike, image).ok());
  return image;
}

class ScaledStrikeLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScaledStrikeLevel, EveryEmulatorIKeyItsPacePlaysQuieterIsNamed) {
  const Target& t = Targets()[6];
  ASSERT_EQ(t.type, kSamplerEmulatorI);
  ExpectEveryKeyNamed(ScaledStrikeFont(app.ctx, GetParam()), t, 1);
}

INSTANTIATE_TEST_SUITE_P(ScaleTunings, ScaledStrikeLevel, ::testing::Values(25, 50, 75),
                         [](const ::testing::TestParamInfo<int>& info) { return "Scale" + std::to_string(info.param); });

} // namespace
} // namespace qorv
