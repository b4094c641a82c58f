// Two velocity layers of a SoundFont instrument that switch above the
// velocity a target's preset switches its two voices at, converted through
// the screens to every target: at the velocities between the two switches a
// key plays the other layer, 20 dB away, and the report names those keys at
// those velocities; a key whose layers switch where the target's do is
// not named, nor one that plays a layer alone where the source does. So
// too two layers of one sample at one level, the lower looped and the
// upper played once, 45 ms at its root: keys far above it play the upper
// layer's note too short to be heard at the looped one's level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// Presets of one instrument each on keys 36-96: the lower layer a sine at
// full level, the upper one 20 dB down, split at 100/101, at 110/111 and
// (where the targets switch) at 63/64; and one of the two layers at 100/101
// on keys 36-60 whose lower layer goes on alone to key 96.
po::Bytes SwitchedFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int soft = b.Sample("LOWER", 8000, 1000, 7000), loud = b.Sample("UPPER", 8000, 1000, 7000);
  const std::vector<int> splits{100, 110, 63};
  for (std::size_t i = 0; i < splits.size(); ++i) {
    b.Instrument(Format("SPLIT%d", splits[i]));
    b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpVelRange, 0, splits[i]}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, soft}});
    b.InstrumentZone({{kSf2OpKeyRange, 36, 96},
                      {kSf2OpVelRange, splits[i] + 1, 127},
                      {kSf2OpInitialAttenuation, 200},
                      {kSf2OpSampleModes, 1},
                      {kSf2OpSampleId, loud}});
  }
  // The lower layer alone above key 60: those keys play it as the source
  // does at every velocity it has.
  b.Instrument("PART");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpVelRange, 0, 100}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, soft}});
  b.InstrumentZone({{kSf2OpKeyRange, 36, 60},
                    {kSf2OpVelRange, 101, 127},
                    {kSf2OpInitialAttenuation, 200},
                    {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, loud}});
  for (std::size_t i = 0; i <= splits.size(); ++i) {
    b.Preset(i < splits.size() ? Format("SPLIT%d", splits[i]) : std::string("PART"), static_cast<int>(i));
    b.PresetZone({{kSf2OpInstrument, static_cast<int>(i)}});
  }
  return SineImage(ctx, b, 40);
}

// One preset on keys 36-96 of a sample of 2,000 points at its root key 60,
// looped up to velocity 100 and played once from 101.
po::Bytes ShortUpperFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int sample = b.Sample("LAYERS", 2000, 500, 1500);
  b.Instrument("SHORT");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpVelRange, 0, 100}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, sample}});
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpVelRange, 101, 127}, {kSf2OpSampleId, sample}});
  b.Preset("SHORT", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 40);
}

// One preset on keys 36-96 of three looped zones: two velocity layers, the
// lower 15 dB down up to velocity 100 and the upper 60 dB down above it,
// and a sine at full level at every velocity, met last. A target of two
// layers a key keeps the two velocity layers and leaves the loud zone out:
// its keys are named for their fewer layers, and for their velocity only
// where they play so, with what the source's loud zone plays there.
po::Bytes LeftOutLoudFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int soft = b.Sample("LOWER", 8000, 1000, 7000), quiet = b.Sample("UPPER", 8000, 1000, 7000),
            loud = b.Sample("LOUD", 8000, 1000, 7000);
  b.Instrument("THREE");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96},
                    {kSf2OpVelRange, 0, 100},
                    {kSf2OpInitialAttenuation, 150},
                    {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, soft}});
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96},
                    {kSf2OpVelRange, 101, 127},
                    {kSf2OpInitialAttenuation, 600},
                    {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, quiet}});
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, loud}});
  b.Preset("THREE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 40);
}

// One preset on keys 36-96 of one sine at one level in two layers split at
// 100/101: the lower one follows no velocity (its default velocity
// modulator taken to nothing), the upper one the whole default. Between a
// target's switch at 64 and 100 a key plays the upper layer there, through
// the curve the target holds for it: a key follows the velocity otherwise
// only as far as that curve lies from the source's lower layer's, and
// nothing of the upper layer's curve where the source plays the lower one.
po::Bytes CurvedUpperFont(CallContext& ctx) {
  constexpr std::uint16_t kDefaultVelocity = 0x0502;
  sf2test::BankBuilder b;
  const int sine = b.Sample("SINE", 8000, 1000, 7000);
  b.Instrument("CURVED");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpVelRange, 0, 100}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, sine}},
                   {{kDefaultVelocity, kSf2OpInitialAttenuation, 0}});
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpVelRange, 101, 127}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, sine}});
  b.Preset("CURVED", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 40);
}

// One preset on keys 36-96 of one sine in two layers that follow no
// velocity, split at 100/101: the lower 1.4 dB down, the upper 2.6. A
// target holds whole dB (3 for the upper, 0.4 quieter at the top velocity)
// and switches at 64: between there and 100 a key plays the upper layer
// where the source plays the lower, a step of 1.2 dB, 1.6 with the top's.
po::Bytes SummedStepFont(CallContext& ctx) {
  constexpr std::uint16_t kDefaultVelocity = 0x0502;
  sf2test::BankBuilder b;
  const int sine = b.Sample("SINE", 8000, 1000, 7000);
  b.Instrument("SUMMED");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96},
                    {kSf2OpVelRange, 0, 100},
                    {kSf2OpInitialAttenuation, 14},
                    {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, sine}},
                   {{kDefaultVelocity, kSf2OpInitialAttenuation, 0}});
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96},
                    {kSf2OpVelRange, 101, 127},
                    {kSf2OpInitialAttenuation, 26},
                    {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, sine}},
                   {{kDefaultVelocity, kSf2OpInitialAttenuation, 0}});
  b.Preset("SUMMED", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 40);
}

// Presets on keys 36-96 of two zones stacked on every key and velocity: a
// sine through the default velocity modulator and one that follows no
// velocity (its modulator taken to nothing, or a fixed velocity). Where the
// still zone is 6 dB louder, a key's level moves little with the velocity
// on either side, however far the moving zone's curve lies from a target's:
// such a key is not named for its velocity. Where it is 20 dB quieter, the
// key moves as the moving zone does, and is named where that is off. And a
// stereo pair in two velocity layers split at 47/48, which a target that
// holds a pair as its two voices keeps once, the lower layer's, at every
// velocity: at 100 the key follows the velocity as the voices' own curve
// does, and is named there where that is off. And a sine in two zones split
// at 42/43 beside a silent sample on every velocity: the conversion keeps
// the sine's lower zone and the silent one, stacked at every velocity, and
// plays the sine at 100 through the target's curve, 2.8 dB louder: named.
po::Bytes StackedStillFont(CallContext& ctx) {
  constexpr std::uint16_t kDefaultVelocity = 0x0502;
  sf2test::BankBuilder b;
  const int moving = b.Sample("MOVING", 8000, 1000, 7000), still = b.Sample("STILL", 8000, 1000, 7000);
  struct Stack {
    const char* name;
    int movingCb, stillCb;
    bool fixed; // the still zone at a fixed velocity, else its modulator to nothing
  };
  const std::vector<Stack> stacks{{"MASKED", 60, 0, false}, {"FIXED", 60, 0, true}, {"HEARD", 0, 200, false}};
  for (const Stack& s : stacks) {
    b.Instrument(s.name);
    b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpInitialAttenuation, s.movingCb}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, moving}});
    if (s.fixed)
      b.InstrumentZone({{kSf2OpKeyRange, 36, 96},
                        {kSf2OpVelocity, 127},
                        {kSf2OpInitialAttenuation, s.stillCb},
                        {kSf2OpSampleModes, 1},
                        {kSf2OpSampleId, still}});
    else
      b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpInitialAttenuation, s.stillCb}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, still}},
                       {{kDefaultVelocity, kSf2OpInitialAttenuation, 0}});
  }
  const int left = b.Sample("PAIR L", 8000, 1000, 7000, 3, 0); // 3 left, 2 right
  const int right = b.Sample("PAIR R", 8000, 1000, 7000, 2, left);
  b.bank.samples[static_cast<std::size_t>(left)].link = right;
  b.Instrument("PAIRED");
  for (const auto& [low, high] : {std::pair{0, 47}, std::pair{48, 127}})
    for (const auto& [side, pan] : {std::pair{left, -500}, std::pair{right, 500}})
      b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpVelRange, low, high}, {kSf2OpPan, pan}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, side}});
  const int silent = b.Sample("SILENT", 8000, 1000, 7000);
  b.Instrument("SHADOWED");
  for (const auto& [low, high] : {std::pair{0, 42}, std::pair{43, 127}})
    b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpVelRange, low, high}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, moving}});
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, silent}});
  const std::vector<const char*> names{"MASKED", "FIXED", "HEARD", "PAIRED", "SHADOWED"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    b.Preset(names[i], static_cast<int>(i));
    b.PresetZone({{kSf2OpInstrument, static_cast<int>(i)}});
  }
  const auto sound = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    return s.name == "SILENT" ? 0L : std::lround(12000 * std::sin(2 * M_PI * static_cast<double>(i) / 40));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx, true), sound, image).ok());
  return image;
}

// One preset on keys 36-96 whose zone plays velocities 64-127 of an
// instrument of two sines: one up to velocity 52 through the default
// velocity modulator, which the preset's velocities miss, and one from 53
// at a fixed velocity. The source plays the fixed one alone, at one level
// on every velocity it plays; a target that keeps both as a key area's two
// layers plays the fixed one there too, and is named for no velocity the
// source plays it at by the other's curve.
po::Bytes MissedLayerFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int missed = b.Sample("MISSED", 8000, 1000, 7000), fixed = b.Sample("FIXED", 8000, 1000, 7000);
  b.Instrument("MISSED");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpVelRange, 0, 52}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, missed}});
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96},
                    {kSf2OpVelRange, 53, 127},
                    {kSf2OpVelocity, 127},
                    {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, fixed}});
  b.Preset("MISSED", 0);
  b.PresetZone({{kSf2OpVelRange, 64, 127}, {kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 40);
}

// A crafted bank converted to each target: every key off is named, and no
// key is named for its velocity where it plays as the source does.
class LayeredFontTest : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {
 protected:
  void ExpectEveryKeyOffNamedOnly(const po::Bytes& font, std::size_t presets) {
    std::string report;
    ExpectEveryKeyNamed(font, Targets()[GetParam()], presets, &report);
    if (HasFatalFailure()) return;
    std::string inTune;
    for (const NamedInTune& n : namedInTune_)
      inTune += Format(" P%03d key %d at velocity %d: %s\n", n.source, n.key, n.velocity, n.line.c_str());
    EXPECT_EQ(inTune, "") << "keys named for their velocity where they play as the source does\n" << report;
  }
};

class VelocitySwitchLevel : public LayeredFontTest {};

class SummedStep : public LayeredFontTest {};

TEST_P(SummedStep, KeysOffByTheTopsLossAndTheStepToAVelocityTogetherAreNamed) {
  ExpectEveryKeyOffNamedOnly(SummedStepFont(app.ctx), 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, SummedStep, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

TEST_P(VelocitySwitchLevel, KeysThatSwitchElsewhereAreNamed) {
  ExpectEveryKeyOffNamedOnly(SwitchedFont(app.ctx), 4);
}

TEST_P(VelocitySwitchLevel, KeysWhoseOtherLayerPlaysShorterAreNamed) {
  ExpectEveryKeyOffNamedOnly(ShortUpperFont(app.ctx), 1);
}

TEST_P(VelocitySwitchLevel, KeysOfALeftOutLayerAreNamedForTheirVelocityOnlyWhereTheyPlaySo) {
  ExpectEveryKeyOffNamedOnly(LeftOutLoudFont(app.ctx), 1);
}

TEST_P(VelocitySwitchLevel, KeysAreNamedByTheCurveOfTheLayerTheyPlay) {
  ExpectEveryKeyOffNamedOnly(CurvedUpperFont(app.ctx), 1);
}

TEST_P(VelocitySwitchLevel, StackedKeysAreNamedForTheirVelocityByTheirZonesTogether) {
  ExpectEveryKeyOffNamedOnly(StackedStillFont(app.ctx), 5);
}

TEST_P(VelocitySwitchLevel, AZoneThePresetsVelocitiesMissNamesNoKey) {
  ExpectEveryKeyOffNamedOnly(MissedLayerFont(app.ctx), 1);
}

// A report that names a key for its velocity to level where it plays as
// the source does is caught, at the top velocity (a level note's line) and
// at 100 (a velocity note's): lines put into the report for key 60 of the
// preset whose layers switch where the targets' do. The Emax plays that
// key otherwise at 100 (its velocity to level reaches 65 percent); the
// Emulator I and the SP-12 play neither layer as the source does.
class NamedInLine : public GmAcceptanceTest,
                    public ::testing::WithParamInterface<std::pair<SamplerType, const char*>> {};

TEST_P(NamedInLine, KeysNamedWhereTheyPlayAsTheSourceAreCaught) {
  const auto t = std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == GetParam().first; });
  ASSERT_NE(t, Targets().end());
  const po::Bytes font = SwitchedFont(app.ctx);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  editReport_ = [](std::string& report) {
    const std::size_t overview = report.find(" bank overview:");
    ASSERT_NE(overview, std::string::npos) << report;
    const std::size_t line = report.rfind('\n', overview) + 1;
    report.insert(line,
                  "    These keys play at another level than in the source, by 1.5 dB or more,\n"
                  "      P002 SPLIT63 (C3-->C3): velocity to level\n"
                  "\n"
                  "    These keys follow the velocity otherwise than in the source: at the\n"
                  "      P002 SPLIT63          at velocity 100 to 100: C3-->C3\n"
                  "\n");
  };
  std::set<int> judged;
  std::string report;
  (void)Judge(font, records, *t, false, &judged, &report);
  std::string inTune;
  for (const NamedInTune& n : namedInTune_) inTune += Format(" P%03d key %d at velocity %d", n.source, n.key, n.velocity);
  EXPECT_EQ(inTune, GetParam().second) << t->name << "\n" << report;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, NamedInLine,
    ::testing::Values(std::pair{kSamplerEmaxI, " P002 key 60 at velocity 127"},
                      std::pair{kSamplerEmaxII, " P002 key 60 at velocity 127"},
                      std::pair{kSamplerEmulatorII, " P002 key 60 at velocity 127 P002 key 60 at velocity 100"},
                      std::pair{kSamplerEmulatorIII, " P002 key 60 at velocity 127 P002 key 60 at velocity 100"},
                      std::pair{kSamplerEmulatorIIIX, " P002 key 60 at velocity 127 P002 key 60 at velocity 100"},
                      std::pair{kSamplerEsi, " P002 key 60 at velocity 127 P002 key 60 at velocity 100"}),
    [](const auto& info) {
      for (const Target& t : Targets())
        if (t.type == info.param.first) return Letters(t.name);
      return std::string("Unknown");
    });

// A named range's ends that are judged: those of its part on the judged
// keys, none where it lies wholly off them (a line naming keys 21-31 of a
// 36-96 keyboard names no key there, not key 36).
TEST(NamedRangeEnds, AreTheEndsOfItsPartOnTheJudgedKeys) {
  struct Case {
    int low, high, lowKey, highKey;
    std::vector<int> ends;
  };
  const std::vector<Case> cases{
      {21, 31, 36, 96, {}},      {100, 127, 36, 96, {}}, {30, 40, 36, 96, {36, 40}},
      {50, 60, 36, 96, {50, 60}}, {90, 127, 36, 96, {90, 96}}, {36, 36, 36, 96, {36}},
      {0, 127, 0, 127, {21, 108}},
  };
  for (const Case& c : cases) {
    testing::NamedRange r;
    r.low = c.low;
    r.high = c.high;
    EXPECT_EQ(testing::HeardEnds(r, c.lowKey, c.highKey), c.ends) << c.low << "-" << c.high << " on " << c.lowKey << "-" << c.highKey;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, VelocitySwitchLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
