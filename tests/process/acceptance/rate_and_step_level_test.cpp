// A sound whose resampling to the target's rate loses a little of its level
// (a square of 5 points a period, whose edges the new points fall between)
// at an attenuation the target's steps hold a little lower: neither loss
// alone is named, together they pass what the report names, and it names
// the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

po::Bytes SquareFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int square = b.Sample("SQUARE", 24000, 23000, 24000);
  b.bank.samples[static_cast<std::size_t>(square)].rate = 24000;
  b.Instrument("SQUARE");
  b.InstrumentZone({{kSf2OpKeyRange, 48, 72}, {kSf2OpSampleModes, 1}, {kSf2OpInitialAttenuation, 291}, {kSf2OpSampleId, square}});
  b.Preset("SQUARE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return i % 5 < 3 ? 5294 : -5294; });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

// A sine of 1 kHz with one of 18 kHz at half its swing (which a rate of
// 30 kHz or below loses, some 1.2 dB of it), a second long, on its root key
// at an attenuation of 17.3 dB (the SP-12's nearest volume 0.7 dB lower);
// and the 1 kHz sine alone at 20.5 dB, midway between two of the SP-12's
// volumes (1.5 dB either way).
po::Bytes TwoSineFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int mix = b.Sample("MIX", 44100, 1000, 44100);
  const int low = b.Sample("LOW", 44100, 1000, 44100);
  const std::vector<std::pair<int, int>> zones{{mix, 173}, {low, 205}};
  for (std::size_t i = 0; i < zones.size(); ++i) {
    b.Instrument(i == 0 ? "MIX" : "LOW");
    b.InstrumentZone({{kSf2OpKeyRange, 60, 60}, {kSf2OpSampleModes, 0}, {kSf2OpInitialAttenuation, zones[i].second},
                      {kSf2OpSampleId, zones[i].first}});
    b.Preset(i == 0 ? "MIX" : "LOW", static_cast<int>(i));
    b.PresetZone({{kSf2OpInstrument, static_cast<int>(i)}});
  }
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    const double t = 2 * M_PI * static_cast<double>(i) / 44100;
    return std::lround(8000 * std::sin(1000 * t) + (s.name == "MIX" ? 6500 * std::sin(18000 * t) : 0));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class RateAndStepLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(RateAndStepLevel, TheirLossesTogetherAreNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(SquareFont(app.ctx), t, 1);
}

TEST_P(RateAndStepLevel, ALostHighSineAndALevelStepAreNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(TwoSineFont(app.ctx), t, 2);
}

// The SP-12 plays the sine at 20.5 dB 1.5 dB louder, at the mark its level
// note names ("by 1.5 dB or more"): its points' 12-bit words and their
// resampling may take it either side.
TEST_F(GmAcceptanceTest, TheSp12NamesAVolumeStepAtTheMark) {
  const Target& t = *std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == kSamplerSp12; });
  const Converted made = Convert(TwoSineFont(app.ctx), t);
  EXPECT_TRUE(made.names.Names(1, 60, kNamedLevel)) << made.reportText;
  EXPECT_NE(made.reportText.find("P001 LOW (C3-->C3): volume"), std::string::npos) << made.reportText;
}

INSTANTIATE_TEST_SUITE_P(Targets, RateAndStepLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
