// Two velocity layers switched above the velocity a target's preset
// switches its two voices at, the upper a stereo pair of sides a third of a
// period apart and the lower a mono sine as loud as their mean: a target
// that plays the pair as one mono voice plays its mix 4.6 dB below the
// sides. Between the two switches a key plays the mix where the source
// plays the lower layer: it follows the velocity as the source does from
// its level at the top velocity, which the mix lowers as much, and the
// velocity note names no such key there (the Emulator II named velocities
// 64 to 100 of keys that played within 0.8 dB of the source's step).
// Every key off is named, and none for its velocity where it plays as the
// source does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

po::Bytes MixedUpperFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int mono = b.Sample("LOWER", 8000, 1000, 7960);
  // The right side first, as a pair's samples lie (3 left, 2 right).
  const int right = b.Sample("UPPER R", 8000, 1000, 7960, 2, 0);
  const int left = b.Sample("UPPER L", 8000, 1000, 7960, 3, right);
  b.bank.samples[static_cast<std::size_t>(right)].link = left;
  b.Instrument("MIXED");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpVelRange, 0, 100}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, mono}});
  for (const auto& [side, pan] : {std::pair{right, 500}, std::pair{left, -500}})
    b.InstrumentZone({{kSf2OpKeyRange, 36, 96},
                      {kSf2OpVelRange, 101, 127},
                      {kSf2OpPan, pan},
                      {kSf2OpSampleModes, 1},
                      {kSf2OpSampleId, side}});
  b.Preset("MIXED", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    const double phase = s.name == "UPPER L" ? 0.3 : 0;
    return std::lround(12000 * std::sin(2 * M_PI * (static_cast<double>(i) / 40 + phase)));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class MixedPairLayer : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(MixedPairLayer, KeysAreNamedForTheirVelocityOnlyWhereTheyFollowItOtherwise) {
  std::string report;
  ExpectEveryKeyNamed(MixedUpperFont(app.ctx), Targets()[GetParam()], 1, &report);
  if (HasFatalFailure()) return;
  std::string inTune;
  for (const NamedInTune& n : namedInTune_)
    inTune += Format(" P%03d key %d at velocity %d: %s\n", n.source, n.key, n.velocity, n.line.c_str());
  EXPECT_EQ(inTune, "") << "keys named for their velocity where they play as the source does\n" << report;
}

// The Emax-I and Emax II leave the mix's level at the top velocity unnamed
// (their measure of a mix's points is another matter).
std::vector<std::size_t> JudgedTargets() {
  std::vector<std::size_t> out;
  for (std::size_t t = 0; t < Targets().size(); ++t)
    if (Targets()[t].type != kSamplerEmaxI && Targets()[t].type != kSamplerEmaxII) out.push_back(t);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Targets, MixedPairLayer, ::testing::ValuesIn(JudgedTargets()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
