// A loop of an odd number of points at half the sample's rate, played far
// above its root: the families whose voices cannot reach the key play it
// from a copy an octave up, its points resampled to a rate at which the loop
// holds whole points. The highs the resampling loses (here all of a sample
// at half its rate) leave the keys quieter, and the report names them.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// Keys 36-40 of a sample of full swings up and down, rooted at key 20, its
// loop the last 85 points.
po::Bytes EdgeFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int edge = b.Sample("EDGE", 4464, 4379, 4464);
  b.bank.samples[static_cast<std::size_t>(edge)].rootKey = 20;
  b.Instrument("EDGE");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 40}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, edge}});
  b.Preset("EDGE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return i % 2 == 0 ? 32767 : -32768; });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

// Keys 21-24 of a short sound of full swings looped from its start on an
// odd number of points, tuned 21 semitones up: a copy two octaves up, its
// 400 points resampled to some 100, plays 4.8 dB quieter (its loop of
// 40.75 points made whole lasts 0.02 octaves off two, and the report took
// it for no copy of the sample). The targets whose keyboards reach them.
po::Bytes SwingCopyFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int swing = b.Sample("SWING", 400, 0, 163);
  b.bank.samples[static_cast<std::size_t>(swing)].rootKey = 40;
  b.Instrument("SWING");
  b.InstrumentZone({{kSf2OpKeyRange, 21, 24}, {kSf2OpCoarseTune, 21}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, swing}});
  b.Preset("SWING", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return i % 2 == 0 ? 32767 : -32768;
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class ResampledCopyLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ResampledCopyLevel, KeysOfACopyAtAnotherRateAreNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(EdgeFont(app.ctx), t, 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, ResampledCopyLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

class SwingCopyLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SwingCopyLevel, KeysOfACopyTwoOctavesUpAreNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(SwingCopyFont(app.ctx), t, 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, SwingCopyLevel, ::testing::Values<std::size_t>(0, 1, 3, 4, 5),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
