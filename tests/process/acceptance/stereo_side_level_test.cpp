// The acceptance judge's level of a key that plays sides of a stereo pair:
// as FluidSynth plays them, each side its own power in a channel of its
// own, the two the sum of their powers, linked or not; two zones of the one
// side are two voices of it. So are the two sides where they do not play
// as one stereo voice: each from an instrument of its own, or at other
// settings.
#include <gtest/gtest.h>

#include <vector>

#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A linked pair of sines and presets of key 60: 0 its left side alone, 1
// the left side twice (the second a fifth up), 2 both sides, 3 each side
// from an instrument of its own, 4 both sides in one instrument, the right
// a fifth up, 5 both sides in one instrument, each in an exclusive class,
// 6 two unlinked samples alike panned as the sides are, 7 both sides and 8
// the two unlinked samples, all unpanned.
constexpr int kSidesPresets = 9;
po::Bytes SidesFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int left = b.Sample("S L", 4000, 100, 3900, 3, 1); // 3 left, 2 right
  const int right = b.Sample("S R", 4000, 100, 3900, 2, 0);
  const int monoLeft = b.Sample("M L", 4000, 100, 3900, 1, 0);
  const int monoRight = b.Sample("M R", 4000, 100, 3900, 1, 0);
  const std::vector<sf2test::Gen> lone{{kSf2OpPan, -500}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, left}};
  const std::vector<sf2test::Gen> fifth{{kSf2OpPan, -500}, {kSf2OpCoarseTune, 7}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, left}};
  b.Instrument("LEFT");
  b.InstrumentZone(lone);
  b.Instrument("TWICE");
  b.InstrumentZone(lone);
  b.InstrumentZone(fifth);
  b.Instrument("BOTH");
  b.InstrumentZone(lone);
  const std::vector<sf2test::Gen> otherSide{{kSf2OpPan, 500}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, right}};
  b.InstrumentZone(otherSide);
  b.Instrument("RIGHT");
  b.InstrumentZone(otherSide);
  b.Instrument("APART");
  b.InstrumentZone(lone);
  b.InstrumentZone({{kSf2OpPan, 500}, {kSf2OpCoarseTune, 7}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, right}});
  b.Instrument("CLASSES");
  b.InstrumentZone({{kSf2OpPan, -500}, {kSf2OpExclusiveClass, 1}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, left}});
  b.InstrumentZone({{kSf2OpPan, 500}, {kSf2OpExclusiveClass, 2}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, right}});
  b.Instrument("UNLINKED");
  b.InstrumentZone({{kSf2OpPan, -500}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, monoLeft}});
  b.InstrumentZone({{kSf2OpPan, 500}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, monoRight}});
  b.Instrument("CENTRED");
  b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, left}});
  b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, right}});
  b.Instrument("CENTRED UNLINKED");
  b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, monoLeft}});
  b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, monoRight}});
  // Preset 3 plays instrument 0 and instrument 3; presets 4 up instruments
  // 4 up.
  const std::vector<std::vector<int>> played{{0}, {1}, {2}, {0, 3}, {4}, {5}, {6}, {7}, {8}};
  static constexpr const char* kNames[] = {"LEFT", "TWICE", "BOTH", "SPLIT", "APART", "CLASSES", "UNLINKED", "CENTRED", "CENTRED UNL"};
  for (int p = 0; p < kSidesPresets; ++p) {
    b.Preset(kNames[p], p);
    for (const int i : played[static_cast<std::size_t>(p)]) b.PresetZone({{kSf2OpInstrument, i}});
  }
  return SineImage(ctx, b, 50);
}

// The judge's level of key 60 at velocity 127 of each preset.
std::vector<double> Judged(const po::Bytes& file) {
  const po::Sf2Records f = po::ReadSf2Records(file, po::kSound);
  EXPECT_TRUE(f.ok);
  std::vector<double> out;
  for (std::size_t p = 0; f.ok && p < kSidesPresets; ++p) out.push_back(SourceSound(po::SourceKeys(f, p, po::kSound, &file)[60]).level[0]);
  return out;
}

TEST(StereoSideLevel, TwoZonesOfOneSideSoundAsTwoVoices) {
#ifndef QORV_HAVE_FLUIDSYNTH
  FAIL() << "FluidSynth (libfluidsynth-dev) is not installed: the SoundFont oracle cannot run";
#else
  CallContext ctx;
  const po::Bytes file = SidesFont(ctx);
  ASSERT_FALSE(file.empty());
  const std::vector<double> judged = Judged(file);
  ASSERT_EQ(judged.size(), static_cast<std::size_t>(kSidesPresets));
  EXPECT_NEAR(judged[1] - judged[0], FluidLevel(file, 1) - FluidLevel(file, 0), 0.5)
      << "one side " << judged[0] << " dB, twice " << judged[1] << " dB";
#endif
}

// FluidSynth plays a pair's sides as it plays any two voices so panned:
// linked or not, the pair sounds each side's power in its own channel, the
// key 3 dB over one side alone; and the judge hears them so.
TEST(StereoSideLevel, LinkedOrNotTheSidesPlayAsTwoVoices) {
#ifndef QORV_HAVE_FLUIDSYNTH
  FAIL() << "FluidSynth (libfluidsynth-dev) is not installed: the SoundFont oracle cannot run";
#else
  CallContext ctx;
  const po::Bytes file = SidesFont(ctx);
  ASSERT_FALSE(file.empty());
  const std::vector<double> judged = Judged(file);
  ASSERT_EQ(judged.size(), static_cast<std::size_t>(kSidesPresets));
  EXPECT_NEAR(FluidLevel(file, 6), FluidLevel(file, 2), 0.05) << "FluidSynth plays the sides alike linked or not";
  EXPECT_NEAR(FluidLevel(file, 2) - FluidLevel(file, 0), 3.01, 0.1) << "FluidSynth plays each side in a channel of its own";
  for (const int p : {2, 6}) {
    SCOPED_TRACE(::testing::Message() << "preset " << p);
    EXPECT_NEAR(judged[static_cast<std::size_t>(p)] - judged[0], FluidLevel(file, p) - FluidLevel(file, 0), 0.1)
        << "one side " << judged[0] << " dB, both " << judged[static_cast<std::size_t>(p)] << " dB";
  }
  // Unpanned, linked or not, the sides are two voices of the middle (alike
  // and in phase here, so FluidSynth's sum is 6 dB over a side; the judge
  // adds powers).
  EXPECT_NEAR(FluidLevel(file, 8), FluidLevel(file, 7), 0.05) << "FluidSynth plays the sides alike linked or not";
  EXPECT_NEAR(judged[7], judged[8], 0.01);
#endif
}

// Sides in exclusive classes of their own still start together on their
// key and play as the one pair.
TEST(StereoSideLevel, SidesInClassesOfTheirOwnPlayAsThePair) {
#ifndef QORV_HAVE_FLUIDSYNTH
  FAIL() << "FluidSynth (libfluidsynth-dev) is not installed: the SoundFont oracle cannot run";
#else
  CallContext ctx;
  const po::Bytes file = SidesFont(ctx);
  ASSERT_FALSE(file.empty());
  const std::vector<double> judged = Judged(file);
  ASSERT_EQ(judged.size(), static_cast<std::size_t>(kSidesPresets));
  EXPECT_NEAR(FluidLevel(file, 5), FluidLevel(file, 2), 0.1) << "FluidSynth plays both sides";
  EXPECT_NEAR(judged[5], judged[2], 0.01);
#endif
}

TEST(StereoSideLevel, SidesThatPlayApartSoundAsTwoVoices) {
#ifndef QORV_HAVE_FLUIDSYNTH
  FAIL() << "FluidSynth (libfluidsynth-dev) is not installed: the SoundFont oracle cannot run";
#else
  CallContext ctx;
  const po::Bytes file = SidesFont(ctx);
  ASSERT_FALSE(file.empty());
  const std::vector<double> judged = Judged(file);
  ASSERT_EQ(judged.size(), static_cast<std::size_t>(kSidesPresets));
  for (const int p : {3, 4}) {
    SCOPED_TRACE(::testing::Message() << "preset " << p);
    EXPECT_NEAR(judged[static_cast<std::size_t>(p)] - judged[0], FluidLevel(file, p) - FluidLevel(file, 0), 0.5)
        << "one side " << judged[0] << " dB, both " << judged[static_cast<std::size_t>(p)] << " dB";
    EXPECT_NEAR(judged[static_cast<std::size_t>(p)] - judged[0], 3.01, 0.05);
  }
#endif
}

} // namespace
} // namespace qorv
