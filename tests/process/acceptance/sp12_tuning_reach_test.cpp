// Sounds the SP-12 cannot play as the source does, converted through the
// screens: a struck tone whose zone follows its keys at 50 cents a key from
// a root far above them, which the SP-12 tunes no further than 16
// semitones down, so that its keys play higher, shorter and (their loudest
// 50 ms holding more of the tone's decay) quieter than the source's, and
// than a semitone a key; the same zone about its root, which the SP-12
// plays a semitone a key; and a held tone of one pitch whose envelope waits
// 1.5 s before it sounds, which the SP-12's decay does not wait for. Every
// key off is named for what it is off in.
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

constexpr int kStruckPoints = 1800, kHeldPoints = 44100;

struct ReachCase {
  const char* name;
  bool held;            // the looped tone, else the struck one
  std::vector<sf2test::Gen> gens;
};
void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

// A 1 kHz tone at 44,100 Hz: struck, falling 60 dB over its 1,800 points;
// held, a second looped over its last half (to its end, where the SP-12
// loops).
po::Bytes ReachFont(CallContext& ctx, const ReachCase& c) {
  sf2test::BankBuilder b;
  const int s = c.held ? b.Sample("HELD", kHeldPoints, kHeldPoints / 2, kHeldPoints) : b.Sample("STRUCK", kStruckPoints, 0, 0);
  b.Instrument("TONE");
  std::vector<sf2test::Gen> gens{{kSf2OpKeyRange, 36, 67}};
  gens.insert(gens.end(), c.gens.begin(), c.gens.end());
  gens.insert(gens.end(), {{kSf2OpSampleModes, c.held ? 1 : 0}, {kSf2OpSampleId, s}});
  b.InstrumentZone(gens);
  b.Preset("TONE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const bool held = c.held;
  const auto points = sf2test::PointSound([held](const Sf2Sample&, std::uint64_t i) {
    const double t = static_cast<double>(i) / 44100, fall = held ? 1.0 : std::pow(10.0, -3.0 * static_cast<double>(i) / kStruckPoints);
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
    ::testing::Values(ReachCase{"ScaledFromARootFarAbove", false, {{kSf2OpScaleTuning, 50}, {kSf2OpOverridingRootKey, 104}}},
                      ReachCase{"ScaledAboutItsRoot", false, {{kSf2OpScaleTuning, 50}, {kSf2OpOverridingRootKey, 52}}},
                      // A delay of 1.5 s and a decay of 1 s to silence: 2.1 s held,
                      // at one pitch on every key (which the SP-12's decayed
                      // sounds play, a tuned one on no key but its root).
                      ReachCase{"DelayedEnvelope", true,
                                {{kSf2OpScaleTuning, 0}, {kSf2OpDelayVolEnv, 702}, {kSf2OpDecayVolEnv, 0},
                                 {kSf2OpSustainVolEnv, 1000}}}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
