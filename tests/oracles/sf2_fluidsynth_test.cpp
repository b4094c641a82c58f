// Files the SoundFont 2 writer makes, loaded by FluidSynth (and by Polyphone
// where it is installed): the presets they list are the ones QORV reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "platform/testing/temp_drive.h"
#include "samplers/sf2/sf2_test_bank.h"

#ifdef QORV_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif

namespace qorv {
namespace {

using sf2test::BankBuilder;

// A bank with global and local zones, stereo, ROM-free samples, a padded
// loop, a modulator with three sources and a 255-character name.
Sf2Bank OracleBank(CallContext& ctx) {
  BankBuilder b;
  b.bank.header.name = std::string(256, 'Q');
  // The builder counts samples from 0 in the order of these calls, so Left is 1 and Right is 2,
  // and their last arguments name each other. A sample added before them would break that pairing.
  const int mono = b.Sample("Mono", 2000, 10, 1990);
  const int left = b.Sample("Left", 800, 20, 780, 3, 2);
  const int right = b.Sample("Right", 800, 20, 780, 2, 1);
  const int shortLoop = b.Sample("Short", 100, 4, 96);
  b.Instrument("Keys");
  // A first zone without a sample is the instrument's global zone: its pan and modulator hold for
  // the zones after it unless one sets its own, as the two stereo zones do with pan.
  b.InstrumentZone({{kSf2OpPan, 100}}, {{0x0081, kSf2OpInitialAttenuation, 100, 0x0002, 2}});
  b.InstrumentZone({{kSf2OpKeyRange, 0, 63}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, mono}});
  b.InstrumentZone({{kSf2OpKeyRange, 64, 127}, {kSf2OpPan, -500}, {kSf2OpSampleId, left}});
  b.InstrumentZone({{kSf2OpKeyRange, 64, 127}, {kSf2OpPan, 500}, {kSf2OpSampleId, right}});
  b.Instrument("Short");
  b.InstrumentZone({{kSf2OpStartOffset, 0}, {kSf2OpEndOffset, 0}, {kSf2OpStartCoarseOffset, 0},
                    {kSf2OpEndCoarseOffset, 0}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, shortLoop}});
  b.Preset("Piano", 0, 0);
  b.PresetZone({{kSf2OpInitialFilterFc, -2400}});
  b.PresetZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpInstrument, 0}});
  b.Preset("Lead", 1, 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpInstrument, 1}});
  b.Preset("Bass", 2, 8);
  b.PresetZone({{kSf2OpInstrument, 1}});
  b.Finish(ctx, true);
  return b.bank;
}

// The file in the case's own temporary folder, which goes with the case.
std::string WriteOracleFile(CallContext& ctx, const plat::testing::TempDrive& folder) {
  const std::vector<std::uint8_t> image = sf2test::Image(ctx, OracleBank(ctx));
  const std::string path = folder.Host("oracle_bank.sf2");
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // An empty path tells the caller that the image or the write failed. The stream closes as the
  // function returns, so its buffered bytes are written out before another program opens the file.
  return image.empty() || !out ? std::string() : path;
}

// The bank goes to an image and back in memory, without the file. Each preset becomes one text
// such as "0:0 Piano", and the set makes the comparison independent of the order in which a reader
// lists them.
std::set<std::string> QorvPresets(CallContext& ctx) {
  Sf2Bank read;
  EXPECT_TRUE(sf2test::ReadBack(ctx, sf2test::Image(ctx, OracleBank(ctx)), read).ok());
  EXPECT_EQ(read.outcomes[kSf2OutBank], 99);
  std::set<std::string> names;
  for (const Sf2Preset& p : read.presets)
    names.insert(std::to_string(p.bankNumber) + ":" + std::to_string(p.presetNumber) + " " + p.name);
  return names;
}

TEST(Sf2Oracles, FluidSynthListsThePresetsQorvReads) {
#ifndef QORV_HAVE_FLUIDSYNTH
  // A missing library fails the test instead of skipping it, so a build without FluidSynth can not
  // pass unnoticed.
  FAIL() << "FluidSynth (libfluidsynth-dev) is not installed: the SoundFont oracle cannot run";
#else
  CallContext ctx;
  const plat::testing::TempDrive folder('O');
  const std::string path = WriteOracleFile(ctx, folder);
  ASSERT_FALSE(path.empty());
  fluid_settings_t* settings = new_fluid_settings();
  fluid_synth_t* synth = new_fluid_synth(settings);
  const int id = fluid_synth_sfload(synth, path.c_str(), 0);
  ASSERT_NE(id, FLUID_FAILED) << "FluidSynth refused " << path;
  fluid_sfont_t* font = fluid_synth_get_sfont_by_id(synth, id);
  ASSERT_NE(font, nullptr);
  std::set<std::string> listed;
  // The iteration has to be started before the first preset is asked for, and the null after the
  // last one ends the loop. Names are copied into strings, so they outlive the synthesizer deleted
  // below.
  fluid_sfont_iteration_start(font);
  while (fluid_preset_t* p = fluid_sfont_iteration_next(font))
    listed.insert(std::to_string(fluid_preset_get_banknum(p)) + ":" + std::to_string(fluid_preset_get_num(p)) + " " +
                  fluid_preset_get_name(p));
  // The synthesizer goes before its settings, which it uses as long as it lives.
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  EXPECT_EQ(listed, QorvPresets(ctx));
#endif
}

// Polyphone is run only where it is installed; elsewhere the test is
// reported as skipped.
TEST(Sf2Oracles, PolyphoneLoadsTheFileWhereInstalled) {
  if (std::system("command -v polyphone >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Polyphone is not installed: the second SoundFont oracle cannot run";
  CallContext ctx;
  const plat::testing::TempDrive folder('O');
  const std::string path = WriteOracleFile(ctx, folder);
  ASSERT_FALSE(path.empty());
  const std::string dir = folder.Host("polyphone_out");
  ASSERT_TRUE(folder.MakeHostFolder("polyphone_out"));
  // The offscreen platform lets Qt start without a display, and the quotes keep a path with spaces
  // in one piece. The test judges the exit status; the printed output is thrown away.
  const std::string command =
      "QT_QPA_PLATFORM=offscreen polyphone -3 -i '" + path + "' -d '" + dir + "' -o oracle >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace
} // namespace qorv
