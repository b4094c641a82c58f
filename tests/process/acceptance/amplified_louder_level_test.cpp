// A loud slow sine whose few-point loop lies at its start, on its rise: the
// Emulator I amplifies the sample toward full scale by less than the 1.5 dB
// its report names, and its resampling makes the loop's last points toward
// the point after it, so that the loop plays louder again. Together they
// play the keys louder than the mark: the report names them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

struct AmplifiedLouderCase {
  const char* name;
  double amplitude; // of the sine, below full scale
  int loopEnd;      // the loop from the first point
};
const AmplifiedLouderCase kAmplifiedLouderCases[] = {
    {"EightPointLoop", 25600, 8},
    {"SixPointLoop", 25600, 6},
    {"EightPointLoopLouder", 26500, 8},
};

po::Bytes AmplifiedLouderFont(CallContext& ctx, const AmplifiedLouderCase& c) {
  sf2test::BankBuilder b;
  b.Instrument("RISE");
  const int s = b.Sample("RISE", 2000, 0, c.loopEnd);
  b.bank.samples[static_cast<std::size_t>(s)].rate = 11025;
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = 74;
  b.InstrumentZone({{kSf2OpKeyRange, 36, 59}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("RISE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([&c](const Sf2Sample&, std::uint64_t i) {
    return std::lround(c.amplitude * std::sin(2 * M_PI * static_cast<double>(i) / 321));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class AmplifiedLouderLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<AmplifiedLouderCase> {};

TEST_P(AmplifiedLouderLevel, KeysTheAmplificationAndPointsPlayLouderAreNamed) {
  for (const Target& t : Targets())
    if (t.type == kSamplerEmulatorI) ExpectEveryKeyNamed(AmplifiedLouderFont(app.ctx, GetParam()), t, 1);
}

INSTANTIATE_TEST_SUITE_P(Crafted, AmplifiedLouderLevel, ::testing::ValuesIn(kAmplifiedLouderCases),
                         [](const ::testing::TestParamInfo<AmplifiedLouderCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
