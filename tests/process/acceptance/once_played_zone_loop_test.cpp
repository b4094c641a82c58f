// One sample that a zone loops to its last point and another zone plays
// once (or through a loop of no points, which a player plays once): the
// points a target keeps after a sample's loop must serve the looped zone's
// loop, not only the loop of the sample's header. Each key holds as long as
// the source's and each held loop keeps its pitch, as the bank's bytes give
// it, or the report names the key.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

struct OncePlayedCase {
  const char* name;
  std::uint32_t points, rate;
  int loopStart, loopEnd;           // the header's loop
  int loopStartMoved, loopEndMoved; // the looped zone's offsets
  int root, low, high;              // of the looped zone; the other plays keys 36-47 from root 42
  int otherModes;                   // the other zone's: 0 once, 1 its header's loop
};
const OncePlayedCase kOncePlayedCases[] = {
    // As a generated bank holds it: a stereo side of 2 points whose header
    // loop is empty, one zone's offsets ending its loop before they start it.
    {"TwoPointsReversedLoop", 2, 32000, 0, 0, 3, 0, 60, 55, 65, 1},
    // A loop over every point, its end moved onto the last: a point of its
    // 53 at the Emulator II's rate is 33 cents.
    {"WholeLoopEndMoved", 46, 24000, 0, 45, 0, 1, 60, 55, 65, 0},
};

po::Bytes OncePlayedFont(CallContext& ctx, const OncePlayedCase& c) {
  sf2test::BankBuilder b;
  const int s = b.Sample("SHARED", c.points, c.loopStart, c.loopEnd);
  b.bank.samples[static_cast<std::size_t>(s)].rate = c.rate;
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = static_cast<std::uint8_t>(c.root);
  b.Instrument("LOOPED");
  b.InstrumentZone({{kSf2OpKeyRange, c.low, c.high},
                    {kSf2OpStartLoopOffset, c.loopStartMoved},
                    {kSf2OpEndLoopOffset, c.loopEndMoved},
                    {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, s}});
  b.Instrument("ONCE");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 47}, {kSf2OpOverridingRootKey, 42}, {kSf2OpSampleModes, c.otherModes}, {kSf2OpSampleId, s}});
  b.Preset("LOOPED", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Preset("ONCE", 1);
  b.PresetZone({{kSf2OpInstrument, 1}});
  // Sample minimums would move the loops: the points as they are.
  const auto sine = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return std::lround(12000 * std::sin(2 * M_PI * (static_cast<double>(i) + 0.5) / 23));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), sine, image).ok());
  return image;
}

struct OncePlayedTarget {
  std::size_t target;
  OncePlayedCase shape;
};
void PrintTo(const OncePlayedTarget& c, std::ostream* os) { *os << Targets()[c.target].name << ", " << c.shape.name; }
class OncePlayedZoneLoop : public GmReadBackTest, public ::testing::WithParamInterface<OncePlayedTarget> {};

TEST_P(OncePlayedZoneLoop, LoopedKeysHoldAtTheirPitchOrAreNamed) {
  const Target& t = Targets()[GetParam().target];
  shareConversion_ = true;
  const po::Bytes font = OncePlayedFont(app.ctx, GetParam().shape);
  ExpectEveryKeyNamed(font, t, 2);
  const Converted made = Convert(font, t);
  std::map<int, po::Bytes> banks;
  for (const auto& [bank, file] : made.files) {
    const std::string text = drive.ReadHostFile(file);
    banks[bank] = po::Bytes(text.begin(), text.end());
  }
  ASSERT_FALSE(banks.empty());
  EXPECT_EQ(Describe(LoopsOff(t, made, banks, font)), "") << t.name << "\n" << made.reportText;
}

std::vector<OncePlayedTarget> OncePlayedTargets() {
  std::vector<OncePlayedTarget> all;
  for (std::size_t t = 0; t < Targets().size(); ++t)
    for (const OncePlayedCase& c : kOncePlayedCases) all.push_back({t, c});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Targets, OncePlayedZoneLoop, ::testing::ValuesIn(OncePlayedTargets()),
                         [](const ::testing::TestParamInfo<OncePlayedTarget>& info) {
                           return Letters(Targets()[info.param.target].name) + info.param.shape.name;
                         });

} // namespace
} // namespace qorv
