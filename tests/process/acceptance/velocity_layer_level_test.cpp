// Two velocity layers of a SoundFont instrument converted through the
// screens to the families that switch their two voices by velocity: the
// judge's readers of the banks' bytes play each layer only at the
// velocities the bank switches it on, so that a key plays at the top
// velocity the level its upper layer gives it, as the source does (how the
// level follows the velocity below it is the velocity note's).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// One instrument on keys 36-96: velocities 0-63 a sine at full level,
// 64-127 another 20 dB down.
po::Bytes LayersFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int soft = b.Sample("SOFT", 8000, 1000, 7000), loud = b.Sample("LOUD", 8000, 1000, 7000);
  b.Instrument("LAYERS");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpVelRange, 0, 63}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, soft}});
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96},
                    {kSf2OpVelRange, 64, 127},
                    {kSf2OpInitialAttenuation, 200},
                    {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, loud}});
  b.Preset("LAYERS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 40);
}

class VelocityLayerLevel : public GmConversionTest, public ::testing::WithParamInterface<SamplerType> {};

TEST_P(VelocityLayerLevel, TheUpperLayerAloneAtTheTopVelocity) {
  const auto t = std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == GetParam(); });
  ASSERT_NE(t, Targets().end());
  const po::Bytes font = LayersFont(app.ctx);
  const po::Sf2Records source = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(source.ok);
  const Converted made = Convert(font, *t);
  ASSERT_EQ(made.files.size(), 1u) << made.reportText;
  const std::string text = drive.ReadHostFile(made.files.begin()->second);
  const auto played = PlayedBy(*t, po::Bytes(text.begin(), text.end()), made.names, 1, po::kSound);
  ASSERT_EQ(played.size(), 1u) << made.reportText;
  const auto zones = po::SourceKeys(source, 0, po::kSound, &font);
  std::string off;
  for (const int key : {48, 60, 72}) {
    const KeySound from = SourceSound(zones[static_cast<std::size_t>(key)]);
    const KeySound to = TargetSound(played.begin()->second[static_cast<std::size_t>(key - 21)]);
    if (std::abs(to.level[0] - from.level[0]) > 1.5) off += Format(" key %d: %.2f dB for %.2f dB\n", key, to.level[0], from.level[0]);
  }
  EXPECT_EQ(off, "") << t->name << "\n" << made.reportText;
}

INSTANTIATE_TEST_SUITE_P(Families, VelocityLayerLevel,
                         ::testing::Values(kSamplerEmulatorII, kSamplerEmaxII, kSamplerEmulatorIII),
                         [](const ::testing::TestParamInfo<SamplerType>& info) {
                           return Letters(std::find_if(Targets().begin(), Targets().end(),
                                                       [&](const Target& x) { return x.type == info.param; })
                                              ->name);
                         });

} // namespace
} // namespace qorv
