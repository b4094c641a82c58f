// Samples too short to sound, and loops of no points, as FluidSynth plays
// them: a sample of one point sounds nothing, looped or not; a zone whose
// loop holds no points plays its points once, as the judge's model of the
// player hears it.
#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A kit of a sine of 2000 points on keys 48-59 and a sample of one point,
// loud, on key 60 (played once or on a loop of its point).
po::Bytes OnePointFont(CallContext& ctx, int modes) {
  sf2test::BankBuilder b;
  const int sine = b.Sample("SINE", 2000, 0, 0);
  const int point = b.Sample("POINT", 1, 0, 1);
  b.bank.samples[static_cast<std::size_t>(point)].rootKey = 60;
  b.Instrument("KIT");
  b.InstrumentZone({{kSf2OpKeyRange, 48, 59}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, sine}});
  b.InstrumentZone({{kSf2OpKeyRange, 60, 60}, {kSf2OpSampleModes, modes}, {kSf2OpSampleId, point}});
  b.Preset("KIT", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  // The one point at its full swing, so that any sound of it is heard.
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    return s.name == "POINT" ? 30000L : std::lround(12000 * std::sin(2 * M_PI * static_cast<double>(i) / 50));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

#ifdef QORV_HAVE_FLUIDSYNTH
// The player sounds nothing of the one point, and plays the sine.
TEST(OnePointSamplePlayed, SilentInFluidSynth) {
  for (const int modes : {0, 1}) {
    CallContext ctx;
    const po::Bytes font = OnePointFont(ctx, modes);
    EXPECT_LT(FluidLevel(font, 0, 60), -200) << "modes " << modes;
    EXPECT_GT(FluidLevel(font, 0, 55), -30) << "modes " << modes;
  }
}
#endif

// A looped zone whose loop holds no points, as the sample gives it or as
// its offsets move it: the judge hears as long and as loud as FluidSynth
// plays it, against the sample played once.
struct EmptyLoopCase {
  const char* name;
  int loopStart, loopEnd;
  std::vector<sf2test::Gen> gens;
};
void PrintTo(const EmptyLoopCase& c, std::ostream* out) { *out << c.name; }

class EmptyLoop : public ::testing::TestWithParam<EmptyLoopCase> {};

TEST_P(EmptyLoop, PlaysOnceAsFluidSynthPlaysIt) {
#ifndef QORV_HAVE_FLUIDSYNTH
  FAIL() << "FluidSynth (libfluidsynth-dev) is not installed: the SoundFont oracle cannot run";
#else
  const EmptyLoopCase& c = GetParam();
  CallContext ctx;
  sf2test::BankBuilder b;
  const int s = b.Sample("EMPTY", 1000, c.loopStart, c.loopEnd);
  b.Instrument("CASE");
  std::vector<sf2test::Gen> gens = c.gens;
  gens.insert(gens.end(), {{kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.InstrumentZone(gens);
  b.Instrument("ONCE");
  b.InstrumentZone({{kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
  b.Preset("CASE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Preset("ONCE", 1);
  b.PresetZone({{kSf2OpInstrument, 1}});
  const po::Bytes file = SineImage(ctx, b, 50);
  ASSERT_FALSE(file.empty());
  const po::Sf2Records f = po::ReadSf2Records(file, po::kSound);
  ASSERT_TRUE(f.ok);
  const auto looped = po::SourceKeys(f, 0, po::kSound, &file), once = po::SourceKeys(f, 1, po::kSound, &file);
  ASSERT_EQ(looped[60].size(), 1u);
  ASSERT_EQ(once[60].size(), 1u);
  // 1000 points at 44.1 kHz.
  EXPECT_NEAR(looped[60].front().seconds, once[60].front().seconds, 0.005);
  const double played = FluidLevel(file, 0) - FluidLevel(file, 1);
  EXPECT_NEAR(played, 0, 0.5) << "FluidSynth holds the empty loop";
  EXPECT_NEAR(looped[60].front().level[0] - once[60].front().level[0], played, 0.5);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Zones, EmptyLoop,
    ::testing::Values(EmptyLoopCase{"AtTheStart", 0, 0, {}}, EmptyLoopCase{"InTheMiddle", 500, 500, {}},
                      EmptyLoopCase{"AtTheEnd", 1000, 1000, {}},
                      EmptyLoopCase{"OfOnePoint", 500, 501, {}},
                      EmptyLoopCase{"MovedOntoItsStart", 100, 900, {{kSf2OpEndLoopOffset, -800}}},
                      EmptyLoopCase{"MovedPastTheEnd", 990, 1000, {{kSf2OpStartLoopOffset, 20}, {kSf2OpEndLoopOffset, 40}}}),
    [](const ::testing::TestParamInfo<EmptyLoopCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
