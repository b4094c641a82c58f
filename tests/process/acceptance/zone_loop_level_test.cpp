// The acceptance judge's level of a SoundFont zone that moves its points or
// its loop, against what FluidSynth plays of it: a looped zone whose end
// lies before its loop's end, or whose loop reaches past its sample's
// points, loops on as the player keeps the loop within the sample; a zone
// that does not loop plays its own points only.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A short sample, so that a zone cut short plays well under 50 ms.
constexpr int kLoopedPoints = 1000, kLoopStart = 100, kLoopEnd = 990, kLoopedPeriod = 50;

struct LoopCase {
  const char* name;
  std::vector<sf2test::Gen> gens; // with the sample's
  int modes;
};
void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

// A font of two presets of the one sample at key 60 (its root): 0 the
// case's zone, 1 the sample looped as it is.
po::Bytes LoopFont(CallContext& ctx, const LoopCase& c) {
  sf2test::BankBuilder b;
  const int s = b.Sample("LOOPED", kLoopedPoints, kLoopStart, kLoopEnd);
  b.Instrument("CASE");
  std::vector<sf2test::Gen> gens = c.gens;
  gens.insert(gens.end(), {{kSf2OpSampleModes, c.modes}, {kSf2OpSampleId, s}});
  b.InstrumentZone(gens);
  b.Instrument("PLAIN");
  b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("CASE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Preset("PLAIN", 1);
  b.PresetZone({{kSf2OpInstrument, 1}});
  return SineImage(ctx, b, kLoopedPeriod);
}

// The judge's level at velocity 127 of key 60 of the font's preset.
double JudgedLevel(const po::Bytes& file, std::size_t preset) {
  const po::Sf2Records f = po::ReadSf2Records(file, po::kSound);
  EXPECT_TRUE(f.ok);
  if (!f.ok) return po::kSilent;
  const auto keys = po::SourceKeys(f, preset, po::kSound, &file);
  EXPECT_EQ(keys[60].size(), 1u);
  return keys[60].empty() ? po::kSilent : keys[60].front().level[0];
}

class ZoneLoopLevel : public ::testing::TestWithParam<LoopCase> {};

// Against the sample looped as it is, the judge hears the zone as much
// louder or quieter as FluidSynth plays it.
TEST_P(ZoneLoopLevel, JudgedAsFluidSynthPlaysIt) {
#ifndef QORV_HAVE_FLUIDSYNTH
  FAIL() << "FluidSynth (libfluidsynth-dev) is not installed: the SoundFont oracle cannot run";
#else
  CallContext ctx;
  const po::Bytes file = LoopFont(ctx, GetParam());
  ASSERT_FALSE(file.empty());
  const double judged = JudgedLevel(file, 0) - JudgedLevel(file, 1);
  const double played = FluidLevel(file, 0) - FluidLevel(file, 1);
  EXPECT_NEAR(judged, played, 0.5) << "judged " << JudgedLevel(file, 0) << " dB, plain " << JudgedLevel(file, 1) << " dB; played "
                                  << FluidLevel(file, 0) << " dB, plain " << FluidLevel(file, 1) << " dB";
#endif
}

// A loop of a few points whose offsets end it before it starts (a stereo
// side's of a generated bank, 3 points) plays as the same loop in order, in
// FluidSynth and to the judge: the player takes its ends in order.
TEST(ReversedLoopLevel, PlaysAsTheLoopInOrder) {
#ifndef QORV_HAVE_FLUIDSYNTH
  FAIL() << "FluidSynth (libfluidsynth-dev) is not installed: the SoundFont oracle cannot run";
#else
  CallContext ctx;
  for (const int points : {3, 7}) {
    sf2test::BankBuilder b;
    const int s = b.Sample("LOOPED", kLoopedPoints, kLoopStart, kLoopEnd);
    // Both loop [kLoopStart - points, kLoopStart): one from its start to its
    // end, the other from its end back to its start.
    const std::vector<std::vector<sf2test::Gen>> loops{
        {{kSf2OpStartLoopOffset, -points}, {kSf2OpEndLoopOffset, -(kLoopEnd - kLoopStart)}},
        {{kSf2OpStartLoopOffset, 0}, {kSf2OpEndLoopOffset, -(kLoopEnd - kLoopStart) - points}}};
    for (std::size_t i = 0; i < loops.size(); ++i) {
      b.Instrument(i == 0 ? "IN ORDER" : "REVERSED");
      std::vector<sf2test::Gen> gens = loops[i];
      gens.insert(gens.end(), {{kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
      b.InstrumentZone(gens);
    }
    for (int i = 0; i < 2; ++i) {
      b.Preset(i == 0 ? "IN ORDER" : "REVERSED", i);
      b.PresetZone({{kSf2OpInstrument, i}});
    }
    const po::Bytes file = SineImage(ctx, b, kLoopedPeriod);
    ASSERT_FALSE(file.empty());
    EXPECT_NEAR(FluidLevel(file, 1), FluidLevel(file, 0), 0.05) << points << " points: FluidSynth plays the loop in order";
    EXPECT_NEAR(JudgedLevel(file, 1), JudgedLevel(file, 0), 0.05) << points << " points";
    EXPECT_GT(JudgedLevel(file, 1), -40) << points << " points: held, not silent";
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneLoopLevel,
    ::testing::Values(
        LoopCase{"EndBeforeTheLoopsEnd", {{kSf2OpEndOffset, -400}}, 1},
        LoopCase{"EndBeforeTheLoopsStart", {{kSf2OpEndOffset, -950}}, 1},
        LoopCase{"LoopEndPastTheSample", {{kSf2OpEndLoopOffset, 40}}, 3},
        LoopCase{"LoopStartBeforeTheSample", {{kSf2OpStartLoopOffset, -150}}, 1},
        LoopCase{"StartPastTheLoopsStart", {{kSf2OpStartOffset, 300}}, 1},
        LoopCase{"StartPastTheLoopsEnd", {{kSf2OpStartOffset, 995}, {kSf2OpEndOffset, 0}}, 1},
        // A loop whose offsets end it before it starts: held, taken in order.
        LoopCase{"LoopEndingBeforeItStarts", {{kSf2OpStartLoopOffset, 600}, {kSf2OpEndLoopOffset, -600}}, 1},
        // Not looped: the zone's own points alone, a third of 50 ms.
        LoopCase{"EndCutNotLooped", {{kSf2OpEndOffset, -400}}, 0},
        LoopCase{"LoopPastTheEndNotLooped", {{kSf2OpEndLoopOffset, 40}}, 0}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
