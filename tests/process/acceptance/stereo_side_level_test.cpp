// The acceptance judge's level of a key that plays sides of a stereo pair:
// the two sides sound as one voice of their mean power, as the targets'
// mono voice of a pair is judged; two zones of the one side are two voices
// of it, as FluidSynth plays them.
#include <gtest/gtest.h>

#include <vector>

#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A linked pair of sines and three presets of key 60: 0 its left side
// alone, 1 the left side twice (the second a fifth up), 2 both sides.
po::Bytes SidesFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int left = b.Sample("S L", 4000, 100, 3900, 3, 1); // 3 left, 2 right
  const int right = b.Sample("S R", 4000, 100, 3900, 2, 0);
  const std::vector<sf2test::Gen> lone{{kSf2OpPan, -500}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, left}};
  const std::vector<sf2test::Gen> fifth{{kSf2OpPan, -500}, {kSf2OpCoarseTune, 7}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, left}};
  b.Instrument("LEFT");
  b.InstrumentZone(lone);
  b.Instrument("TWICE");
  b.InstrumentZone(lone);
  b.InstrumentZone(fifth);
  b.Instrument("BOTH");
  b.InstrumentZone(lone);
  b.InstrumentZone({{kSf2OpPan, 500}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, right}});
  for (int p = 0; p < 3; ++p) {
    b.Preset(p == 0 ? "LEFT" : p == 1 ? "TWICE" : "BOTH", p);
    b.PresetZone({{kSf2OpInstrument, p}});
  }
  return SineImage(ctx, b, 50);
}

// The judge's level of key 60 at velocity 127 of each preset.
std::vector<double> Judged(const po::Bytes& file) {
  const po::Sf2Records f = po::ReadSf2Records(file, po::kSound);
  EXPECT_TRUE(f.ok);
  std::vector<double> out;
  for (std::size_t p = 0; f.ok && p < 3; ++p) out.push_back(SourceSound(po::SourceKeys(f, p, po::kSound, &file)[60]).level[0]);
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
  ASSERT_EQ(judged.size(), 3u);
  EXPECT_NEAR(judged[1] - judged[0], FluidLevel(file, 1) - FluidLevel(file, 0), 0.5)
      << "one side " << judged[0] << " dB, twice " << judged[1] << " dB";
  // The pair's two sides: their mean.
  EXPECT_NEAR(judged[2], judged[0], 0.01);
#endif
}

} // namespace
} // namespace qorv
