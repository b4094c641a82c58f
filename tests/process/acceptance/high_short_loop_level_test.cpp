// A short whole-sample loop played some three octaves above its root: a
// target of a low rate that takes its frames at the key's pace holds it in
// a point or two, with silent points before them, and may loop those too;
// such a loop of a tone near that rate's limit plays some dB quieter. Each
// key plays the source's level or the report names it (the Emulator I held
// a 40-point loop as one point looped with a silent one, 3.3 dB quieter,
// unnamed).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A loop of `points` points holding `periods` periods of a sine that starts
// `eighths` eighths of a period on, its root key, the keys its zone plays
// and the zone's attenuation (cB).
struct HighLoop {
  std::uint32_t points;
  int periods, eighths;
  int root, low, high, attenuation;
};
constexpr HighLoop kHighLoops[] = {
    // As a generated bank held it: 44 semitones up at the area's root.
    {40, 1, 1, 28, 60, 84, 245},
    {40, 1, 3, 30, 48, 59, 0},
};

po::Bytes HighLoopFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("HIGH");
  for (const HighLoop& l : kHighLoops) {
    const int s = b.Sample(Format("H%u_%d", l.points, l.root), l.points, 0, static_cast<int>(l.points));
    b.bank.samples[static_cast<std::size_t>(s)].rootKey = static_cast<std::uint8_t>(l.root);
    std::vector<sf2test::Gen> gens{{kSf2OpKeyRange, l.low, l.high}};
    if (l.attenuation != 0) gens.push_back({kSf2OpInitialAttenuation, l.attenuation});
    gens.insert(gens.end(), {{kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
    b.InstrumentZone(gens);
  }
  b.Preset("HIGH", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto sine = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    const HighLoop& l = kHighLoops[s.number];
    const double at = l.periods * (static_cast<double>(i % l.points) + 0.5) / l.points + l.eighths / 8.0;
    return std::lround(32767 * std::sin(2 * M_PI * at));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), sine, image).ok());
  return image;
}

class HighShortLoopLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(HighShortLoopLevel, EveryKeyPlaysItsLevelOrIsNamed) {
  ExpectEveryKeyNamed(HighLoopFont(app.ctx), Targets()[GetParam()], 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, HighShortLoopLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
