// Stereo pairs of unlike sides (one loud, one near silent, or the two
// apart in phase), converted through the screens to every target: a
// target that plays a pair as one mono voice plays the mean of its sides'
// points, 3 dB under the pair of alike sides (whose powers add) and
// further under unlike ones (16 dB more where they nearly cancel).
// Each key plays at its source's level or the report names it. So do the
// pairs where a quiet mono layer of their keys takes the second voice of
// the key's voicegroup: a target that holds pairs as two voices mixes them
// there, and so do they where the user asks that stereo samples be mixed
// to mono.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "prefs/preference_tables.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// Each pair's right side against its left (a sine of 40 points a period):
// its level and its phase in periods; one pair a key area of the Emulator
// I's (8 keys) from 38 up, each looped or played once.
struct UnlikeSides {
  double level, phase;
  bool looped;
};
constexpr UnlikeSides kSides[] = {
    {0.01, 0, true},   // one side near silent: the mean 6 dB below the loud side
    {1, 0.45, true},   // near opposite: the mean 16 dB below them
    {1, 0.3, false},   // apart: the mean 4 dB below them
    {0.2, 0.25, false}, // quieter and a quarter apart
    {1, 0, true},      // alike: the mean is each side
};

// `layered`: each key area plays a quiet mono sine (20 dB down) besides
// its pair.
po::Bytes UnlikeSidesFont(CallContext& ctx, bool layered = false) {
  sf2test::BankBuilder b;
  const int layer = layered ? b.Sample("LAYER", 4000, 1000, 3960) : -1;
  b.Instrument("PAIRS");
  int key = 38;
  for (std::size_t i = 0; i < std::size(kSides); ++i) {
    const UnlikeSides& u = kSides[i];
    const int left = b.Sample(Format("P%zu L", i), 4000, u.looped ? 1000 : 0, u.looped ? 3960 : 0, 3, 0); // 3 left, 2 right
    const int right = b.Sample(Format("P%zu R", i), 4000, u.looped ? 1000 : 0, u.looped ? 3960 : 0, 2, left);
    b.bank.samples[static_cast<std::size_t>(left)].link = right;
    for (const int s : {left, right}) b.bank.samples[static_cast<std::size_t>(s)].rootKey = static_cast<std::uint8_t>(key);
    const int modes = u.looped ? 1 : 0;
    b.InstrumentZone({{kSf2OpKeyRange, key, key + 1}, {kSf2OpPan, -500}, {kSf2OpSampleModes, modes}, {kSf2OpSampleId, left}});
    b.InstrumentZone({{kSf2OpKeyRange, key, key + 1}, {kSf2OpPan, 500}, {kSf2OpSampleModes, modes}, {kSf2OpSampleId, right}});
    if (layered)
      b.InstrumentZone({{kSf2OpKeyRange, key, key + 1}, {kSf2OpInitialAttenuation, 200}, {kSf2OpSampleModes, 1},
                        {kSf2OpSampleId, layer}});
    key += 8;
  }
  b.Preset("PAIRS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    if (s.name == "LAYER") return std::lround(16000 * std::sin(2 * M_PI * static_cast<double>(i) / 40));
    const std::size_t pair = static_cast<std::size_t>(s.name[1] - '0');
    const bool right = s.name.back() == 'R';
    const double level = right ? kSides[pair].level : 1, phase = right ? kSides[pair].phase : 0;
    return std::lround(16000 * level * std::sin(2 * M_PI * (static_cast<double>(i) / 40 + phase)));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class StereoMixLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(StereoMixLevel, EveryKeyPlaysAtItsLevelOrIsNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(UnlikeSidesFont(app.ctx), t, 1);
}

// The targets that play such a pair as one voice, or as the pair: the
// Emax-I and the Emulator III family play both sides as voices of their
// own, the pair itself.
std::vector<std::size_t> MixingTargets() {
  std::vector<std::size_t> out;
  for (std::size_t t = 0; t < Targets().size(); ++t)
    if (Targets()[t].type == kSamplerEmulatorII || Targets()[t].type == kSamplerSp12 || Targets()[t].type == kSamplerEmulatorI ||
        Targets()[t].type == kSamplerEmaxII)
      out.push_back(t);
  return out;
}

class LayeredStereoMixLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LayeredStereoMixLevel, EveryKeyPlaysAtItsLevelOrIsNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(UnlikeSidesFont(app.ctx, true), t, 1);
}

// The targets that ask how their stereo samples are kept, their sounds
// each mixed to mono there.
class AskedStereoMixLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(AskedStereoMixLevel, EveryKeyPlaysAtItsLevelOrIsNamed) {
  const Target& t = Targets()[GetParam()];
  std::int32_t& handling = PrefTables().StereoSampleHandling[static_cast<std::size_t>(t.type.value())];
  const std::int32_t before = handling;
  handling = 0;
  ExpectEveryKeyNamed(UnlikeSidesFont(app.ctx), t, 1);
  handling = before;
}

std::vector<std::size_t> AskingTargets() {
  std::vector<std::size_t> out;
  for (std::size_t t = 0; t < Targets().size(); ++t)
    if (Targets()[t].type != kSamplerEmulatorII && Targets()[t].type != kSamplerSp12 && Targets()[t].type != kSamplerEmulatorI)
      out.push_back(t);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Targets, AskedStereoMixLevel, ::testing::ValuesIn(AskingTargets()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

INSTANTIATE_TEST_SUITE_P(Targets, LayeredStereoMixLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

INSTANTIATE_TEST_SUITE_P(Targets, StereoMixLevel, ::testing::ValuesIn(MixingTargets()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
