// Zones below velocity 64 and above it on the same keys, in four runs of
// keys; above it the upper two runs play at one level at every velocity,
// the lower two follow the velocity as a SoundFont's default does.
// Converted through the screens to every target and read back: a target
// that switches its two layers at 64 keeps each layer's own velocity to
// level on each run, and its read-back plays each key at both judged
// velocities as the bank's bytes give it (the runs that follow the
// velocity, where the flat ones were the most, came back flat).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A looped sine of 50 points a period under each zone, the upper zones'
// sample an octave up; both from root 60 over keys 48-71.
po::Bytes VelocitySwitchFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int low = b.Sample("SOFT", 20000, 1000, 19000);
  const int high = b.Sample("HARD", 20000, 1000, 19000);
  b.Instrument("SWITCH");
  const std::vector<sf2test::Mod> flat{{0x0502, kSf2OpInitialAttenuation, 0}};
  for (int run = 0; run < 4; ++run) {
    const int first = 48 + 6 * run;
    b.InstrumentZone({{kSf2OpKeyRange, first, first + 5}, {kSf2OpVelRange, 0, 63}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, low}});
    b.InstrumentZone({{kSf2OpKeyRange, first, first + 5},
                      {kSf2OpVelRange, 64, 127},
                      {kSf2OpCoarseTune, 12},
                      {kSf2OpSampleModes, 1},
                      {kSf2OpSampleId, high}},
                     run >= 2 ? flat : std::vector<sf2test::Mod>{});
  }
  b.Preset("SWITCH", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 50);
}

class VelocitySwitchReadBack : public GmReadBackTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(VelocitySwitchReadBack, PlaysAsTheBanksBytesGiveIt) {
  const Target& t = Targets()[GetParam()];
  const ReadBackJudged r = JudgeReadBack(VelocitySwitchFont(app.ctx), t);
  EXPECT_GT(r.judged, 0);
  EXPECT_TRUE(r.offs.empty()) << t.name << ": " << r.offs.size() << " faults on the " << r.judged << " keys judged\n"
                              << Describe(r.offs) << r.made.reportText;
}

INSTANTIATE_TEST_SUITE_P(Targets, VelocitySwitchReadBack, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
