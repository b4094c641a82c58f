// Short sounds played once that end loud (a kit's few points of a ramp to
// near full scale), converted through the screens to every target: each
// key plays at its source's level or the report names it. The words a
// sampler keeps after a sound are silence however its points are coded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// Points of each sound, one a key from 48 up, every other one with a loop
// over its last points that the zone does not play (so that the sampler
// keeps words after it for a loop it may be given).
constexpr std::uint32_t kLengths[] = {8, 12, 20, 60};

po::Bytes LoudEndFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("ENDS");
  int key = 48;
  for (const std::uint32_t n : kLengths)
    for (const bool loop : {false, true}) {
      const int s = b.Sample(Format("E%u_%d", n, loop ? 1 : 0), n, loop ? 1 : 0, loop ? n : 0);
      b.bank.samples[static_cast<std::size_t>(s)].rootKey = static_cast<std::uint8_t>(key);
      b.InstrumentZone({{kSf2OpKeyRange, key, key}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
      key += 2;
    }
  b.Preset("ENDS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  // A ramp from a quarter of full scale down to near full scale.
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    const double n = static_cast<double>(s.end - s.start);
    return std::lround(-8000 - 22000 * static_cast<double>(i) / std::max(1.0, n - 1));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class LoudEndLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LoudEndLevel, EveryKeyPlaysAtItsLevelOrIsNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(LoudEndFont(app.ctx), t, 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, LoudEndLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
