// Small SoundFonts of sines, and what FluidSynth plays of a key of one of
// their presets as the acceptance judge measures a level: the mean power of
// its loudest 50 ms.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/testing/temp_drive.h"
#include "process/pitch/key_pitch_oracle.h"
#include "samplers/sf2/sf2_test_bank.h"

#ifdef QORV_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif

namespace qorv {
namespace {

// The file of the builder's bank, every sample a sine of the period in
// points, of even power throughout (the player's attack takes the same
// from every note).
inline pitchoracle::Bytes SineImage(CallContext& ctx, sf2test::BankBuilder& b, int period) {
  const auto sine = sf2test::PointSound([period](const Sf2Sample&, std::uint64_t i) {
    return std::lround(12000 * std::sin(2 * M_PI * static_cast<double>(i) / period));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx, true), sine, image).ok());
  return image;
}

// The file of the builder's bank, every sample a tone of 1 kHz at 44.1 kHz
// of the amplitude given.
inline pitchoracle::Bytes ToneImage(CallContext& ctx, sf2test::BankBuilder& b, double amplitude) {
  const auto tone = sf2test::PointSound([amplitude](const Sf2Sample&, std::uint64_t i) {
    return std::lround(amplitude * std::sin(2 * M_PI * 1000 * static_cast<double>(i) / 44100));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), tone, image).ok());
  return image;
}

#ifdef QORV_HAVE_FLUIDSYNTH
// The level in dB of the key of the preset (of bank 0) at velocity 127
// over its first half second, both sides summed.
inline double FluidLevel(const pitchoracle::Bytes& file, int preset, int key = 60) {
  const plat::testing::TempDrive folder('L');
  const std::string path = folder.Host("level.sf2");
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
  fluid_synth_noteon(synth, 0, key, 127);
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

} // namespace
} // namespace qorv
