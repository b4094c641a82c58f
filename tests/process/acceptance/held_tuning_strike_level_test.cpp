// A strike of 9 ms played once, whose 50 ms hear all of it, fine tuned
// off its semitone, which a family that tunes in coarser steps holds a
// little off its pitch: played flat it ends later, and its 50 ms are louder
// by as much (played sharp, quieter). Near the named step of level that
// share names the key: a quiet strike whose SP-12 words play it 1.49 dB
// louder, held 19 cents flat there, plays 1.53 dB louder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "base/format.h"
#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// 400 points at 44,100 Hz of a sine of 1 kHz with peaks of 14.9, on key
// 60 from root 60, fine tuned `fine` cents.
po::Bytes QuietStrikeFont(CallContext& ctx, int fine) {
  sf2test::BankBuilder b;
  const int s = b.Sample("STRIKE", 400, 0, 0);
  b.Instrument("STRIKE");
  b.InstrumentZone({{kSf2OpKeyRange, 60, 60}, {kSf2OpFineTune, fine}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
  b.Preset("STRIKE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return ToneImage(ctx, b, 14.9);
}

struct HeldStrikeCase {
  std::size_t target;
  int fine;
};
void PrintTo(const HeldStrikeCase& c, std::ostream* out) { *out << Letters(Targets()[c.target].name) << " fine " << c.fine; }

class HeldTuningStrikeLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<HeldStrikeCase> {};

TEST_P(HeldTuningStrikeLevel, EveryKeyOffIsNamed) {
  ExpectEveryKeyNamed(QuietStrikeFont(app.ctx, GetParam().fine), Targets()[GetParam().target], 1);
}

std::vector<HeldStrikeCase> HeldStrikeCases() {
  std::vector<HeldStrikeCase> out;
  for (std::size_t t = 0; t < Targets().size(); ++t)
    for (const int fine : {-19, 0, 19}) out.push_back({t, fine});
  return out;
}
INSTANTIATE_TEST_SUITE_P(Targets, HeldTuningStrikeLevel, ::testing::ValuesIn(HeldStrikeCases()),
                         [](const ::testing::TestParamInfo<HeldStrikeCase>& info) {
                           return Letters(Targets()[info.param.target].name) +
                                  (info.param.fine < 0   ? Format("Down%d", -info.param.fine)
                                   : info.param.fine > 0 ? Format("Up%d", info.param.fine)
                                                         : std::string("InTune"));
                         });

} // namespace
} // namespace qorv
