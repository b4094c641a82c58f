// A sample played at its own rate on some keys and, tuned two octaves
// further down than the original keys reach, on others: the Emax plays
// those from a copy of its points declared two octaves down, which the
// bank keeps at a lower rate of its own. The copy shares its original's
// source, but the original's points still play at their own rate, and
// their level there is what the report names: a few loud points of noise
// held as the Emax-I's 8-bit codes play 1.6 dB quieter at 44,100 Hz, and
// were measured at the copy's 10,000 Hz, unnamed.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A whole loop of 146 points: 12 of noise, then silence.
constexpr std::array<int, 12> kNoise{-6123, -4704, 13610, 17492, -25332, -17179, 15145, -12537, -11129, 7851, -20083, -20235};

// Keys 60-67 of the sound rooted at key 94; keys 80-82 of it rooted at 127
// and tuned two octaves down (with `copied`, else no keys there).
po::Bytes NoiseLoopFont(CallContext& ctx, bool copied) {
  sf2test::BankBuilder b;
  const int s = b.Sample("NOISE", 146, 0, 146);
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = 94;
  b.Instrument("NOISE");
  b.InstrumentZone({{kSf2OpKeyRange, 60, 67}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  if (copied)
    b.InstrumentZone({{kSf2OpKeyRange, 80, 82}, {kSf2OpOverridingRootKey, 127}, {kSf2OpSampleModes, 1},
                      {kSf2OpSampleId, s}});
  b.Preset("NOISE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return i < kNoise.size() ? kNoise[i] : 0; });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

struct CopyRateCase {
  const char* name;
  std::size_t target;
  bool copied;
};
void PrintTo(const CopyRateCase& c, std::ostream* os) { *os << c.name; }

class CopyRateLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<CopyRateCase> {};

TEST_P(CopyRateLevel, KeysOfTheOriginalAreNamedAtItsOwnRate) {
  ExpectEveryKeyNamed(NoiseLoopFont(app.ctx, GetParam().copied), Targets()[GetParam().target], 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, CopyRateLevel,
                         ::testing::Values(CopyRateCase{"EmaxIAlone", 0, false}, CopyRateCase{"EmaxIBesideACopy", 0, true},
                                           CopyRateCase{"EmaxIIBesideACopy", 1, true}),
                         [](const ::testing::TestParamInfo<CopyRateCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
