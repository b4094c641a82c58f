// Kit sounds of a few points of one level, played once on keys far above
// their root beside a loud sound: the Emulator I's copy for the key area keeps fewer than 2
// frames of them and plays nothing. Their level is no loss of high
// frequencies (the points are flat), so the report names those keys for
// it as well as for their length.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

struct NothingPlayedCase {
  const char* name;
  std::uint32_t points, rate;
  int root; // of keys 36-40
};
const NothingPlayedCase kNothingPlayedCases[] = {
    {"TwoPointsTwoOctavesUp", 2, 44100, 12},
    {"ThreePointsTwoOctavesUp", 3, 44100, 12},
    {"TwoPointsAnOctaveUp", 2, 48000, 24},
};

po::Bytes NothingPlayedFont(CallContext& ctx, const NothingPlayedCase& c) {
  sf2test::BankBuilder b;
  b.Instrument("CLICK");
  const int s = b.Sample("CLICK", c.points, 0, 0);
  b.bank.samples[static_cast<std::size_t>(s)].rate = c.rate;
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = static_cast<std::uint8_t>(c.root);
  b.InstrumentZone({{kSf2OpKeyRange, 36, 40}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
  // A loud sound beside it, so that the sound's samples take no gain.
  const int loud = b.Sample("LOUD", 2000, 1000, 2000);
  b.bank.samples[static_cast<std::size_t>(loud)].rate = 27778;
  b.bank.samples[static_cast<std::size_t>(loud)].rootKey = 44;
  b.InstrumentZone({{kSf2OpKeyRange, 41, 47}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, loud}});
  b.Preset("CLICK", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample& z, std::uint64_t) { return z.number == 0 ? -8000 : 30000; });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class NothingPlayedLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<NothingPlayedCase> {};

TEST_P(NothingPlayedLevel, KeysThatPlayNothingAreNamedForTheirLevel) {
  for (const Target& t : Targets())
    if (t.type == kSamplerEmulatorI) ExpectEveryKeyNamed(NothingPlayedFont(app.ctx, GetParam()), t, 1);
}

INSTANTIATE_TEST_SUITE_P(Crafted, NothingPlayedLevel, ::testing::ValuesIn(kNothingPlayedCases),
                         [](const ::testing::TestParamInfo<NothingPlayedCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
