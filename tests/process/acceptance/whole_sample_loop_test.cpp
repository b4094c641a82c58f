// Loops over a sample's every point, their ends moved a point or three past
// its last (a player holds them at its end), played octaves up from a low
// root: a target that plays them from a copy octaves away holds a loop of a
// few points there. A second preset plays the same samples with loops that
// end a few points before their last, so that the samples' voices hold
// other loops than each other. Each held loop plays its pitch, as the
// bank's bytes give it, or the report names its keys.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <cmath>
#include <iterator>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

struct WholeLoop {
  std::uint32_t points, rate;
  int loopEndMoved; // points past the sample's last
  int low, high, root;
};
// As generated banks hold them: 309 points at 24 kHz 54 semitones up, 352
// at 48 kHz, 284 at 22,050 Hz 56 semitones up; and 108 at 24 kHz about its
// root, which the Emulator II's rate makes 125 whole points.
constexpr WholeLoop kLoops[] = {
    {309, 24000, 1, 84, 96, 39}, {352, 48000, 2, 72, 83, 47}, {284, 22050, 3, 60, 71, 10}, {108, 24000, 1, 48, 59, 54}};

po::Bytes WholeLoopFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("WHOLE");
  int n = 0;
  for (const WholeLoop& l : kLoops) {
    const int s = b.Sample("W" + std::to_string(n++), l.points, 0, static_cast<int>(l.points) - 1);
    b.bank.samples[static_cast<std::size_t>(s)].rate = l.rate;
    b.bank.samples[static_cast<std::size_t>(s)].rootKey = static_cast<std::uint8_t>(l.root);
    b.InstrumentZone({{kSf2OpKeyRange, l.low, l.high},
                      {kSf2OpEndLoopOffset, l.loopEndMoved},
                      {kSf2OpSampleModes, 1},
                      {kSf2OpSampleId, s}});
  }
  b.Instrument("SHORTER");
  for (std::size_t s = 0; s < std::size(kLoops); ++s)
    b.InstrumentZone({{kSf2OpKeyRange, kLoops[s].low, kLoops[s].high},
                      {kSf2OpEndLoopOffset, -4},
                      {kSf2OpSampleModes, 1},
                      {kSf2OpSampleId, static_cast<int>(s)}});
  b.Preset("WHOLE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Preset("SHORTER", 1);
  b.PresetZone({{kSf2OpInstrument, 1}});
  // Sample minimums would move the loops: the points as they are.
  const auto sine = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return std::lround(12000 * std::sin(2 * M_PI * static_cast<double>(i) / 23));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), sine, image).ok());
  return image;
}

class WholeSampleLoop : public GmReadBackTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(WholeSampleLoop, HeldLoopsKeepTheirPitchOrAreNamed) {
  const Target& t = Targets()[GetParam()];
  const po::Bytes font = WholeLoopFont(app.ctx);
  const Converted made = Convert(font, t);
  std::map<int, po::Bytes> banks;
  for (const auto& [bank, file] : made.files) {
    const std::string text = drive.ReadHostFile(file);
    banks[bank] = po::Bytes(text.begin(), text.end());
  }
  ASSERT_FALSE(banks.empty());
  EXPECT_EQ(Describe(LoopsOff(t, made, banks, font)), "") << t.name << "\n" << made.reportText;
}

INSTANTIATE_TEST_SUITE_P(Targets, WholeSampleLoop, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
