// The acceptance judge's level of a SoundFont zone that moves its points or
// its loop, against what FluidSynth plays of it: a looped zone whose end
// lies before its loop's end, or whose loop reaches past its sample's
// points, loops on as the player keeps the loop within the sample; a zone
// that does not loop plays its own points only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "platform/testing/temp_drive.h"
#include "samplers/sf2/sf2_test_bank.h"

#ifdef QORV_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif

namespace qorv {
namespace {

// A short sample, so that a zone cut short plays well under 50 ms.
constexpr int kPoints = 1000, kLoopStart = 100, kLoopEnd = 990, kPeriod = 50;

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
  const int s = b.Sample("LOOPED", kPoints, kLoopStart, kLoopEnd);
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
  // A sine of even power throughout: the player's attack takes the same
  // from every note.
  const auto sine = [](const Sf2Sample&, std::uint64_t first, std::span<std::uint8_t> out) {
    for (std::size_t k = 0; k + 1 < out.size(); k += 2) {
      const double at = static_cast<double>((first + k) / 2);
      const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * at / kPeriod))));
      out[k] = static_cast<std::uint8_t>(v & 0xFF);
      out[k + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    return InitResultRecord();
  };
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx, true), sine, image).ok());
  return image;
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

#ifdef QORV_HAVE_FLUIDSYNTH
// What FluidSynth plays of key 60 of the preset at velocity 127: the mean
// power of its loudest 50 ms, both sides summed, in dB.
double PlayedLevel(const po::Bytes& file, int preset) {
  const plat::testing::TempDrive folder('L');
  const std::string path = folder.Host("loop.sf2");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.gain", 1.0);
  fluid_settings_setnum(settings, "synth.sample-rate", 44100);
  fluid_settings_setint(settings, "synth.reverb.active", 0);
  fluid_settings_setint(settings, "synth.chorus.active", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  const int id = fluid_synth_sfload(synth, path.c_str(), 1);
  EXPECT_NE(id, FLUID_FAILED);
  fluid_synth_program_select(synth, 0, id, 0, preset);
  fluid_synth_noteon(synth, 0, 60, 127);
  constexpr int kFrames = 22050, kWindow = 2205;
  std::vector<float> left(kFrames), right(kFrames);
  fluid_synth_write_float(synth, kFrames, left.data(), 0, 1, right.data(), 0, 1);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  std::vector<double> sums(kFrames + 1, 0);
  for (int i = 0; i < kFrames; ++i) sums[i + 1] = sums[i] + left[i] * left[i] + right[i] * right[i];
  double loudest = 0;
  for (int i = 0; i + kWindow <= kFrames; ++i) loudest = std::max(loudest, sums[i + kWindow] - sums[i]);
  return 10 * std::log10(std::max(loudest / kWindow, 1e-30));
}
#endif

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
  const double played = PlayedLevel(file, 0) - PlayedLevel(file, 1);
  EXPECT_NEAR(judged, played, 0.5) << "judged " << JudgedLevel(file, 0) << " dB, plain " << JudgedLevel(file, 1) << " dB; played "
                                  << PlayedLevel(file, 0) << " dB, plain " << PlayedLevel(file, 1) << " dB";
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
        // Not looped: the zone's own points alone, a third of 50 ms.
        LoopCase{"EndCutNotLooped", {{kSf2OpEndOffset, -400}}, 0},
        LoopCase{"LoopPastTheEndNotLooped", {{kSf2OpEndLoopOffset, 40}}, 0}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
