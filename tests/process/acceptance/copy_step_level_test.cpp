// Keys 21-40 of a sine rooted far above them, which the families that
// cannot reach them play from a copy two octaves down, its points resampled:
// the copy plays some 0.8 dB quieter (1.36 dB by its root's 50 ms), within
// the mark, and so does the step its attenuation takes on the target, yet
// together they pass it (the Emax II's keys at 2.1 dB 1.64 dB quieter,
// unnamed).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// The attenuations of the presets, in centibels: none, and those the
// targets hold a step quieter or louder (the Emax's 3 dB for 2.1, 6 for
// 5.1; the Emulator III's 40 dB for 39.4, 53 for 52).
const std::vector<int>& Attenuations() {
  static const std::vector<int> centibels{0, 21, 25, 51, 81, 394, 424, 464, 494, 520};
  return centibels;
}

// A sine of 4.55 points a period at 22,050 Hz, its loop 220 periods,
// rooted at key 111 and tuned an octave down: keys 21-40 play it 83-102
// semitones down.
po::Bytes CopyStepFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int tone = b.Sample("TONE", 2000, 1000, 2000);
  b.bank.samples[static_cast<std::size_t>(tone)].rootKey = 111;
  b.bank.samples[static_cast<std::size_t>(tone)].rate = 22050;
  for (std::size_t i = 0; i < Attenuations().size(); ++i) {
    const std::string name = "TONE" + std::to_string(i);
    b.Instrument(name);
    b.InstrumentZone({{kSf2OpKeyRange, 21, 40},
                      {kSf2OpCoarseTune, -12},
                      {kSf2OpSampleModes, 1},
                      {kSf2OpInitialAttenuation, Attenuations()[i]},
                      {kSf2OpSampleId, tone}});
    b.Preset(name, static_cast<int>(i));
    b.PresetZone({{kSf2OpInstrument, static_cast<int>(i)}});
  }
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return static_cast<int>(std::lround(20000 * std::sin(2 * std::numbers::pi * static_cast<double>(i) * 220 / 1000)));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class CopyStepLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(CopyStepLevel, KeysOfACopyAndAStepPastTheMarkAreNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(CopyStepFont(app.ctx), t, Attenuations().size());
}

// The targets whose keyboards reach the keys.
INSTANTIATE_TEST_SUITE_P(Targets, CopyStepLevel, ::testing::Values<std::size_t>(0, 1, 3, 4, 5),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
