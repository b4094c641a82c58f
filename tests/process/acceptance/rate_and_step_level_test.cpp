// A sound whose resampling to the target's rate loses a little of its level
// (a square of 5 points a period, whose edges the new points fall between)
// at an attenuation the target's steps hold a little lower: neither loss
// alone is named, together they pass what the report names, and it names
// the keys.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

po::Bytes SquareFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int square = b.Sample("SQUARE", 24000, 23000, 24000);
  b.bank.samples[static_cast<std::size_t>(square)].rate = 24000;
  b.Instrument("SQUARE");
  b.InstrumentZone({{kSf2OpKeyRange, 48, 72}, {kSf2OpSampleModes, 1}, {kSf2OpInitialAttenuation, 291}, {kSf2OpSampleId, square}});
  b.Preset("SQUARE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return i % 5 < 3 ? 5294 : -5294; });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class RateAndStepLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(RateAndStepLevel, TheirLossesTogetherAreNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(SquareFont(app.ctx), t, 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, RateAndStepLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
