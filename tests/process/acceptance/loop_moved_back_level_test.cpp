// A loop the Emulator II's writer moves back over the points before it,
// where its rounded ends leave fewer than the 4 points its player reads
// after a loop: one sample whose zones loop it to the same end from two
// starts, the shorter loop's few last points loud. At 27,778 Hz the shorter
// loop's ends round a point past the longer's, whose room the sample's
// points after it are kept for; moved back a point, it loses part of its
// loud points. Each key plays at its source's level or the report names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// 518 points at 44,100 Hz looped over [408, 516); keys 48-59 play that
// loop, keys 60-71 its last 27 points. At 27,778 Hz the long loop's start
// lies 0.994 past a whole point: the short loop's start, 81 points on,
// rounds to a point past where the long loop's length puts its end.
constexpr std::uint32_t kMovedPoints = 518;
constexpr int kMovedLoopStart = 408, kMovedLoopEnd = 516, kMovedShortLoop = 27;

po::Bytes MovedBackFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int s = b.Sample("MOVED", kMovedPoints, kMovedLoopStart, kMovedLoopEnd);
  b.Instrument("LOOPS");
  b.InstrumentZone({{kSf2OpKeyRange, 48, 59}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, 60, 71}, {kSf2OpStartLoopOffset, kMovedLoopEnd - kMovedShortLoop - kMovedLoopStart},
                    {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("LOOPS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  // Silence, but for a swell about the short loop's ends: it rises over
  // the loop's last points and falls over its first, so that the loop
  // plays on smoothly and its last points are its loudest.
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    const double at = static_cast<double>(i);
    if (at < kMovedLoopEnd - kMovedShortLoop || at >= kMovedLoopEnd) return 0L;
    const double d = std::min(std::abs(at - (kMovedLoopEnd - 0.5)), std::abs(at - (kMovedLoopEnd - kMovedShortLoop - 0.5)));
    return std::lround(24000 * std::exp(-d * d / 8));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class LoopMovedBackLevel : public GmAcceptanceTest {};

TEST_F(LoopMovedBackLevel, EmulatorIIKeysPlayAtTheirLevelOrAreNamed) {
  ExpectEveryKeyNamed(MovedBackFont(app.ctx), Targets()[2], 1);
}

} // namespace
} // namespace qorv
