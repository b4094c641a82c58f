// A loud sine whose envelope falls to its sustain within a few ms: the
// Emulator I, which holds no envelope, takes its sample halfway between the
// peak and the sustain. Where that lies 1.5 dB or more below the points'
// own level, the report names the keys for their level. The Emax-I holds
// the envelope and the voice's level: its keys play as the source's.
// The step down adds to what the 8-bit codes of a quiet voice lose, and
// the amplification, raising a quiet sample toward full scale, takes it
// back: the line names the envelope and the amplification only where what
// is left of them is off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

struct QuickDecayCase {
  const char* name;
  int decay;       // timecents
  int sustain;     // centibels below the peak
  int amplitude;   // of the sine
  int attenuation; // centibels
  // Whether the Emulator I's line names the envelope and the amplification.
  bool envelope, amplification;
};
void PrintTo(const QuickDecayCase& c, std::ostream* out) { *out << c.name; }
const QuickDecayCase kQuickDecayCases[] = {
    {"ToSilence", -8000, 1000, 29000, 0, true, false},
    {"ToHalf", -8000, 60, 29000, 0, false, false},
    {"ToNearThePeak", -8000, 20, 29000, 0, false, false},
    {"SlowToSilence", 0, 1000, 29000, 0, false, false},
    // 1.3 dB down, and 0.4 dB more lost by the codes of a voice 50 dB down:
    // named for its points, with the step down they are held at.
    {"ToNearThePeakQuiet", -8000, 90, 29000, 500, false, false},
    // Raised 3.4 dB by the amplification: 0.8 dB down, about as far down
    // as it is raised, 6 dB down, held.
    {"ToHalfAmplified", -8000, 60, 20000, 0, false, true},
    {"FurtherAmplified", -8000, 250, 20000, 0, false, false},
    {"ToSilenceAmplified", -8000, 1000, 20000, 0, true, false},
    {"SlowAmplified", 0, 1000, 20000, 0, false, true},
};

po::Bytes QuickDecayFont(CallContext& ctx, const QuickDecayCase& c) {
  sf2test::BankBuilder b;
  b.Instrument("DECAY");
  const int s = b.Sample("DECAY", 8000, 1000, 7000);
  b.bank.samples[static_cast<std::size_t>(s)].rate = 11025;
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = 60;
  b.InstrumentZone({{kSf2OpKeyRange, 36, 84},
                    {kSf2OpDecayVolEnv, c.decay},
                    {kSf2OpSustainVolEnv, c.sustain},
                    {kSf2OpInitialAttenuation, c.attenuation},
                    {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, s}});
  b.Preset("DECAY", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([&c](const Sf2Sample&, std::uint64_t i) {
    return std::lround(c.amplitude * std::sin(2 * M_PI * static_cast<double>(i) / 50));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

// Each case to the Emulator I and to the Emax-I (Targets() 6 and 0).
class QuickDecayLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::tuple<QuickDecayCase, std::size_t>> {};

TEST_P(QuickDecayLevel, KeysTheSustainTakesDownAreNamed) {
  const QuickDecayCase& c = std::get<0>(GetParam());
  const Target& t = Targets()[std::get<1>(GetParam())];
  std::string report;
  ExpectEveryKeyNamed(QuickDecayFont(app.ctx, c), t, 1, &report);
  if (t.type != kSamplerEmulatorI) return;
  const std::size_t at = report.find("P000 DECAY (");
  const std::string line = at == std::string::npos ? "" : report.substr(at, report.find('\n', at) - at);
  EXPECT_EQ(line.find("envelope") != std::string::npos, c.envelope) << report;
  EXPECT_EQ(line.find("amplification") != std::string::npos, c.amplification) << report;
}

INSTANTIATE_TEST_SUITE_P(Crafted, QuickDecayLevel, ::testing::Combine(::testing::ValuesIn(kQuickDecayCases), ::testing::Values(std::size_t{6}, std::size_t{0})),
                         [](const ::testing::TestParamInfo<std::tuple<QuickDecayCase, std::size_t>>& info) {
                           return std::string(std::get<0>(info.param).name) + Letters(Targets()[std::get<1>(info.param)].name);
                         });

} // namespace
} // namespace qorv
