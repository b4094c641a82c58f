// Sounds the SP-12 cannot play at the source's pitch, converted through the
// screens: a struck tone whose zone follows its keys at 50 cents a key from
// a root far above them, which the SP-12 tunes no further than 16
// semitones down, so that its keys play higher, shorter and (their loudest
// 50 ms holding more of the tone's decay) quieter than the source's, and
// than a semitone a key; and the same zone about its root, which the SP-12
// plays a semitone a key. Every key off is named for what it is off in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

constexpr int kStruckPoints = 1800;

struct ReachCase {
  const char* name;
  std::vector<sf2test::Gen> gens;
};
void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

// A struck 1 kHz tone at 44,100 Hz, falling 60 dB over its 1,800 points.
po::Bytes ReachFont(CallContext& ctx, const ReachCase& c) {
  sf2test::BankBuilder b;
  const int s = b.Sample("STRUCK", kStruckPoints, 0, 0);
  b.Instrument("TONE");
  std::vector<sf2test::Gen> gens{{kSf2OpKeyRange, 36, 67}};
  gens.insert(gens.end(), c.gens.begin(), c.gens.end());
  gens.insert(gens.end(), {{kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
  b.InstrumentZone(gens);
  b.Preset("TONE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    const double t = static_cast<double>(i) / 44100, fall = std::pow(10.0, -3.0 * static_cast<double>(i) / kStruckPoints);
    return static_cast<int>(std::lround(30000 * fall * std::sin(2 * M_PI * 1000 * t)));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class Sp12TuningReach : public GmAcceptanceTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(Sp12TuningReach, EveryKeyOffIsNamedForWhatItIsOffIn) {
  const Target& t = Targets()[7];
  ASSERT_EQ(t.type, kSamplerSp12);
  ExpectEveryKeyNamed(ReachFont(app.ctx, GetParam()), t, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, Sp12TuningReach,
    ::testing::Values(ReachCase{"ScaledFromARootFarAbove", {{kSf2OpScaleTuning, 50}, {kSf2OpOverridingRootKey, 104}}},
                      ReachCase{"ScaledAboutItsRoot", {{kSf2OpScaleTuning, 50}, {kSf2OpOverridingRootKey, 52}}}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
