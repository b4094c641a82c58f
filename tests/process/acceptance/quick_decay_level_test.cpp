// A loud sine whose envelope falls to its sustain within a few ms: the
// Emulator I, which holds no envelope, takes its sample halfway between the
// peak and the sustain. Where that lies 1.5 dB or more below the points'
// own level, the report names the keys for their level. The Emax-I holds
// the envelope and the voice's level: its keys play as the source's.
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
  int decay;   // timecents
  int sustain; // centibels below the peak
};
void PrintTo(const QuickDecayCase& c, std::ostream* out) { *out << c.name; }
const QuickDecayCase kQuickDecayCases[] = {
    {"ToSilence", -8000, 1000},
    {"ToHalf", -8000, 60},
    {"ToNearThePeak", -8000, 20},
    {"SlowToSilence", 0, 1000},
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
                    {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, s}});
  b.Preset("DECAY", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return std::lround(29000 * std::sin(2 * M_PI * static_cast<double>(i) / 50));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

// Each case to the Emulator I and to the Emax-I (Targets() 6 and 0).
class QuickDecayLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::tuple<QuickDecayCase, std::size_t>> {};

TEST_P(QuickDecayLevel, KeysTheSustainTakesDownAreNamed) {
  ExpectEveryKeyNamed(QuickDecayFont(app.ctx, std::get<0>(GetParam())), Targets()[std::get<1>(GetParam())], 1);
}

INSTANTIATE_TEST_SUITE_P(Crafted, QuickDecayLevel, ::testing::Combine(::testing::ValuesIn(kQuickDecayCases), ::testing::Values(std::size_t{6}, std::size_t{0})),
                         [](const ::testing::TestParamInfo<std::tuple<QuickDecayCase, std::size_t>>& info) {
                           return std::string(std::get<0>(info.param).name) + Letters(Targets()[std::get<1>(info.param)].name);
                         });

} // namespace
} // namespace qorv
