// Zones looped on a loop of fewer than 2 points (its start at its end, or
// one point), converted through the screens to every target: the player
// plays such a zone once, so each key plays once at its source's level and
// length or the report names it. A sampler that holds a loop of 2 points
// there plays on, louder, for as long as the key is held.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// Each sample's points and its loop (start, end), one a key from 48 up.
struct NoPointLoop {
  std::uint32_t points;
  int loopStart, loopEnd;
};
constexpr NoPointLoop kNoPointLoops[] = {
    {6, 0, 0},       // a kit's few points, the loop at their start
    {6, 3, 3},       // and in their middle
    {400, 200, 200}, // a longer sound's
    {400, 399, 400}, // one point at its end
    {400, 0, 1},     // one at its start
};

po::Bytes NoPointLoopFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("EMPTY");
  int key = 48;
  for (const NoPointLoop& l : kNoPointLoops) {
    const int s = b.Sample(Format("L%u_%d", l.points, l.loopStart), l.points, l.loopStart, l.loopEnd);
    b.bank.samples[static_cast<std::size_t>(s)].rootKey = static_cast<std::uint8_t>(key);
    b.InstrumentZone({{kSf2OpKeyRange, key, key}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
    key += 2;
  }
  b.Preset("EMPTY", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto sine = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return std::lround(12000 * std::sin(2 * M_PI * static_cast<double>(i) / 12));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), sine, image).ok());
  return image;
}

class EmptyLoopLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(EmptyLoopLevel, EveryKeyPlaysOnceAtItsLevelOrIsNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(NoPointLoopFont(app.ctx), t, 1);
}

// And none of them plays on while held: each sounds no longer than its
// points do.
TEST_P(EmptyLoopLevel, NoKeyPlaysOn) {
  const Target& t = Targets()[GetParam()];
  const Converted made = Convert(NoPointLoopFont(app.ctx), t);
  std::string held;
  for (const auto& [bank, file] : made.files) {
    const std::string text = drive.ReadHostFile(file);
    for (const auto& [number, keys] : PlayedBy(t, po::Bytes(text.begin(), text.end()), made.names, bank, po::kSound))
      for (int key = 48; key < 48 + 2 * static_cast<int>(std::size(kNoPointLoops)); key += 2)
        for (const po::Layer& l : keys[static_cast<std::size_t>(key - 21)])
          if (po::Seconds(l) > 0.1) held += Format(" key %d: %.2f s (%lld points, loop %lld)", key, po::Seconds(l),
                                                   static_cast<long long>(l.points), static_cast<long long>(l.loopPoints));
  }
  EXPECT_EQ(held, "") << made.reportText;
}

// Every target but the SP-12, which still holds such a loop of 3 words.
std::vector<std::size_t> HeldOnceTargets() {
  std::vector<std::size_t> out;
  for (std::size_t t = 0; t < Targets().size(); ++t)
    if (Targets()[t].type != kSamplerSp12) out.push_back(t);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Targets, EmptyLoopLevel, ::testing::ValuesIn(HeldOnceTargets()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
