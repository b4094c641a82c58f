// Looped zones whose loop, kept within the sample's points, holds fewer
// than 2 of them, and whose offsets move their start past it or their end
// before it, converted through the screens to every target: the player
// plays such a zone once, from its own start to its own end, so each key
// plays those points at their level or the report names it. A target that
// moved the start to the loop, or the end to the loop's end, played the
// points the zone leaves out (a 13-point sound's first 5, 3.2 dB
// louder, unnamed). The SP-12, whose sounds are ranges of their sample
// made again at its rate as a whole, began such a sound with a word made
// of the loud points before it (13.7 dB louder).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A sample's points and header loop, the zone's offsets and sample modes,
// and the points it plays (from, before to): those are quiet, the rest loud.
struct OnePointLoop {
  std::uint32_t points;
  int loopStart, loopEnd;
  int start, end, loopEndOffset, modes;
  int from, to;
};
constexpr OnePointLoop kOnePointLoops[] = {
    // As a generated bank holds it: 13 points looped on the first, entered
    // at the sixth, looped through the release and not.
    {13, 0, 1, 5, 0, 0, 3, 5, 13},
    {13, 0, 1, 5, 0, 0, 1, 5, 13},
    // A zone ended before a loop its offset cuts to one point.
    {400, 100, 300, 0, -350, -199, 1, 0, 50},
    // A loop its offset cuts to one point, the zone entered past it.
    {400, 100, 300, 250, 0, -199, 1, 250, 400},
};

po::Bytes OnePointLoopFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("ONCE");
  int key = 48;
  for (const OnePointLoop& l : kOnePointLoops) {
    const int s = b.Sample(Format("L%u_%d", l.points, l.start), l.points, l.loopStart, l.loopEnd);
    b.bank.samples[static_cast<std::size_t>(s)].rootKey = static_cast<std::uint8_t>(key);
    std::vector<sf2test::Gen> gens{{kSf2OpKeyRange, key, key}};
    if (l.start != 0) gens.push_back({kSf2OpStartOffset, l.start});
    if (l.end != 0) gens.push_back({kSf2OpEndOffset, l.end});
    if (l.loopEndOffset != 0) gens.push_back({kSf2OpEndLoopOffset, l.loopEndOffset});
    gens.insert(gens.end(), {{kSf2OpSampleModes, l.modes}, {kSf2OpSampleId, s}});
    b.InstrumentZone(gens);
    key += 2;
  }
  b.Preset("ONCE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto sine = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    const OnePointLoop& l = kOnePointLoops[s.number];
    const bool played = static_cast<int>(i) >= l.from && static_cast<int>(i) < l.to;
    return std::lround((played ? 3000 : 30000) * std::sin(2 * M_PI * (static_cast<double>(i) + 0.5) / 6));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), sine, image).ok());
  return image;
}

class OnePointLoopBounds : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(OnePointLoopBounds, EveryKeyPlaysItsOwnPointsOrIsNamed) {
  ExpectEveryKeyNamed(OnePointLoopFont(app.ctx), Targets()[GetParam()], 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, OnePointLoopBounds, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
