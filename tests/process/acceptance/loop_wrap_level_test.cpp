// A low key's 50 ms, a few dozen points, at its loudest across a loop's end
// and its next pass: a ramp whose loop joins it at another phase, played
// 56 semitones down. A target of another rate holds the loop at its own
// points, and the key hears the few points about their wrap; with a step
// of its attenuation besides, each key plays the source's level or the
// report names it (the Emax II's key 21, 0.71 dB quieter for its points
// and 0.8 for its step, went unnamed: its points were heard over 19 points
// where the span held 19.95).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A ramp of 15 points a period at 11,025 Hz, its loop 3,715 points (247
// periods and two thirds), keys 21-37 rooted at 77, 20.2 dB attenuated.
po::Bytes WrapFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int ramp = b.Sample("RAMP", 9336, 5200, 8915);
  b.bank.samples[static_cast<std::size_t>(ramp)].rate = 11025;
  b.bank.samples[static_cast<std::size_t>(ramp)].rootKey = 77;
  b.Instrument("RAMP");
  b.InstrumentZone({{kSf2OpKeyRange, 21, 37}, {kSf2OpInitialAttenuation, 202}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, ramp}});
  b.Preset("RAMP", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return -25007 + static_cast<int>((50014 * static_cast<std::int64_t>(i % 15)) / 15);
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class LoopWrapLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LoopWrapLevel, KeysHeardAcrossALoopsWrapAreNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(WrapFont(app.ctx), t, 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, LoopWrapLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
