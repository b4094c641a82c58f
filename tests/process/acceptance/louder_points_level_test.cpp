// Sounds whose points the target plays louder than the source does: a sine
// so quiet that the 8-bit codes' lowest steps are coarser than its points,
// the same sine a little louder at an attenuation the target's steps hold
// a decibel higher, and a loop of a few points a period whose resampling
// lands on its peaks. The report names what the report's measure finds
// played at another level, louder as well as quieter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct LouderZone {
  int low, high;
  double amplitude;      // of the sine
  double pointsAPeriod;  // of the sine
  int attenuation;       // cB
};
// Keys 36-47: a sine of 3 steps' height, 48-59: of 60 at 23.0 dB (the
// target's steps 22 or 24); 60-71 a sine of 3.1 points a period.
constexpr LouderZone kZones[] = {{36, 47, 3.4, 64, 0}, {48, 59, 60, 64, 230}, {60, 71, 9000, 3.1, 0}};

po::Bytes LouderFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("LOUD");
  int n = 0;
  for (const LouderZone& z : kZones) {
    const int s = b.Sample("L" + std::to_string(n++), 32000, 0, 32000);
    b.bank.samples[static_cast<std::size_t>(s)].rate = 32000;
    b.InstrumentZone({{kSf2OpKeyRange, z.low, z.high},
                      {kSf2OpSampleModes, 1},
                      {kSf2OpInitialAttenuation, z.attenuation},
                      {kSf2OpSampleId, s}});
  }
  b.Preset("LOUD", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    const LouderZone& z = kZones[static_cast<std::size_t>(s.number)];
    return std::lround(z.amplitude * std::sin(2 * kPi * static_cast<double>(i) / z.pointsAPeriod));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class LouderPointsLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LouderPointsLevel, KeysPlayedLouderAreNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(LouderFont(app.ctx), t, 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, LouderPointsLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
