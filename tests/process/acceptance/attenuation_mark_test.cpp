// A sound at an attenuation the family's nearest step plays 1.5 dB away
// from: the level note names keys "by 1.5 dB or more", so it names this
// one, for its attenuation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A second of a 1 kHz sine on key 60 at `centibels`.
po::Bytes SineAt(CallContext& ctx, int centibels) {
  sf2test::BankBuilder b;
  const int sine = b.Sample("SINE", 44100, 1000, 44100);
  b.Instrument("SINE");
  b.InstrumentZone({{kSf2OpKeyRange, 60, 60}, {kSf2OpSampleModes, 0}, {kSf2OpInitialAttenuation, centibels}, {kSf2OpSampleId, sine}});
  b.Preset("SINE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return ToneImage(ctx, b, 8000);
}

struct MarkCase {
  SamplerType type;
  int centibels; // 1.5 dB from the family's nearest attenuation
};

class AttenuationMark : public GmAcceptanceTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(AttenuationMark, AKeyAStepPlaysAtTheMarkIsNamed) {
  const MarkCase& c = GetParam();
  const Target& t = *std::find_if(Targets().begin(), Targets().end(), [&](const Target& x) { return x.type == c.type; });
  const Converted made = Convert(SineAt(app.ctx, c.centibels), t);
  EXPECT_TRUE(made.names.Names(0, 60, kNamedLevel)) << made.reportText;
  const std::size_t at = made.reportText.find("P000 SINE (C3-->C3): ");
  ASSERT_NE(at, std::string::npos) << made.reportText;
  const std::string line = made.reportText.substr(at, made.reportText.find('\n', at) - at);
  EXPECT_NE(line.find("attenuation"), std::string::npos) << made.reportText;
}

// The Emax's most attenuation is 46 dB; the Emulator II's steps of 29 and
// 32 dB lie 3 dB apart; the Emulator III family's scale holds 50 and 53 dB
// (51.5 dB plays at 53).
INSTANTIATE_TEST_SUITE_P(Families, AttenuationMark,
                         ::testing::Values(MarkCase{kSamplerEmaxI, 475}, MarkCase{kSamplerEmaxII, 475},
                                           MarkCase{kSamplerEmulatorII, 305}, MarkCase{kSamplerEmulatorIII, 515},
                                           MarkCase{kSamplerEmulatorIIIX, 515}, MarkCase{kSamplerEsi, 515}),
                         [](const ::testing::TestParamInfo<MarkCase>& info) {
                           return Letters(std::find_if(Targets().begin(), Targets().end(), [&](const Target& x) {
                                            return x.type == info.param.type;
                                          })->name);
                         });

} // namespace
} // namespace qorv
