// A click of a few points played once, a kit's, on keys above its root:
// the Emulator I takes its points at a rate transposed from their own and
// resamples them to its own, which cuts the click to fewer whole points
// than the rates' ratio gives; the points made lie that ratio apart, not
// the step the whole count would give, and their end loses what lies past
// the last of them. The keys that play 1.5 dB or more quieter so are named.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

struct FewPointClickCase {
  const char* name;
  std::vector<long> points;
  int rate, root, low, high;
};
const FewPointClickCase kFewPointClickCases[] = {
    {"EightPoints", {23200, -32000, -17500, 893, 29850, 19790, -18630, 28710}, 22050, 33, 36, 39},
};

po::Bytes FewPointClickFont(CallContext& ctx, const FewPointClickCase& c) {
  sf2test::BankBuilder b;
  b.Instrument("CLICK");
  const int s = b.Sample("CLICK", static_cast<int>(c.points.size()), 0, 0);
  b.bank.samples[static_cast<std::size_t>(s)].rate = c.rate;
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = c.root;
  b.InstrumentZone({{kSf2OpKeyRange, c.low, c.high}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
  // Tones on the keys above, four a zone, so that the Emulator I's sound
  // takes six key areas: the click's is transposed to its keys.
  const int tone = b.Sample("TONE", 2000, 0, 0);
  for (int low = 40; low < 60; low += 4) b.InstrumentZone({{kSf2OpKeyRange, low, low + 3}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, tone}});
  b.Preset("CLICK", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([&c](const Sf2Sample& x, std::uint64_t i) {
    return x.name == "CLICK" ? c.points[i] : std::lround(12000 * std::sin(2 * M_PI * static_cast<double>(i) / 50));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class FewPointClickLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<FewPointClickCase> {};

TEST_P(FewPointClickLevel, KeysTheResampledClickPlaysQuieterAreNamed) {
  for (const Target& t : Targets())
    if (t.type == kSamplerEmulatorI) ExpectEveryKeyNamed(FewPointClickFont(app.ctx, GetParam()), t, 1);
}

INSTANTIATE_TEST_SUITE_P(Crafted, FewPointClickLevel, ::testing::ValuesIn(kFewPointClickCases),
                         [](const ::testing::TestParamInfo<FewPointClickCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
