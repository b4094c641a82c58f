// A strike (a tone that decays fast, held on a loop of its tail) in a zone
// whose keys the family cannot play at the source's pitch: a scale tuning
// taken a semitone a key with its root too far from the keys for a key
// area to reach, so that the area plays the keys octaves away from the
// source's pitch. Their 50 ms hear more or less of the strike's decay: the
// report names each key whose level moves so by the named step, not only
// its pitch; played once, its note ends sooner or later with them, and
// the report names each key it ends before two thirds of the source's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

struct PaceCase {
  const char* name;
  int low, high; // the preset zone's keys
  int root, coarse, scale;
  int rate;
  int fixedKey = -1;
  bool once = false; // played once, not looped
  int clickRoot = -1; // a click of 160 points played once on the same keys from this root, where 0 or more
  // The Emulator II's length note's line for the preset, where it names keys.
  const char* eiiShorter = nullptr;
  double decay = 30.7; // how fast the strike falls, its amplitude's exponent a second
  int attenuation = 0; // centibels
  std::uint32_t points = 18000;
  bool smallFamilies = true; // the Emulator I and the SP-12 hold it too
};
void PrintTo(const PaceCase& c, std::ostream* out) { *out << c.name; }

// Keys of half a semitone a key far below a root above them; keys two
// semitones a key below theirs; keys of a steeper step on copies.
const PaceCase kPaceCases[] = {
    {"HalfStepsFarBelow", 50, 51, 82, -15, 50, 11025},
    {"HalfStepsOverOctaves", 36, 59, 96, -12, 50, 11025},
    {"DoubleStepsBelow", 45, 59, 79, -8, 200, 22050},
    {"FarBelow", 36, 59, 60, -60, 100, 44100},
    {"FarAbove", 36, 59, 60, 60, 100, 11025},
    {"FixedKeyFarAbove", 36, 59, 51, 0, 141, 22050, 99},
    {"HalfStepsOverOctavesOnce", 36, 59, 96, -12, 50, 11025, -1, true},
    // Steeper than a semitone a key below a root far above, played once,
    // beside a click whose keys above its root's reach play a copy of it an
    // octave up: the Emulator II's areas play both on copies.
    {"SteepStepsOnCopiesOnce", 36, 59, 91, 0, 134, 44100, -1, true, 32, "    P000 STRIKE (C1-->B2)\r\n"},
    // A cent a key more than a semitone, its keys some 27 semitones below
    // the root, of a strike falling 40 dB in half a second, 6 s long (too
    // long for a copy two octaves down to fit the Emulator II, and for the
    // Emulator I and the SP-12 to hold at all): the Emulator II's areas
    // play them two octaves nearer the root, their 50 ms some 1.3 dB
    // quieter, and the attenuation a step quieter besides (its keys 1.92 dB
    // quieter went unnamed, their pace and step each within the mark).
    {"CentAKeyWithAStep", 61, 73, 94, 0, 101, 16000, -1, false, -1, nullptr, 9.5, 136, 96000, false},
};

po::Bytes PacedStrikeFont(CallContext& ctx, const PaceCase& c) {
  constexpr std::uint32_t kClick = 160;
  sf2test::BankBuilder b;
  const int s = b.Sample("STRIKE", c.points, static_cast<int>(c.points) - 900, static_cast<int>(c.points));
  b.bank.samples[static_cast<std::size_t>(s)].rate = static_cast<std::uint32_t>(c.rate);
  const int click = c.clickRoot >= 0 ? b.Sample("CLICK", kClick, 0, kClick) : -1;
  b.Instrument("STRIKE");
  std::vector<sf2test::Gen> gens{{kSf2OpKeyRange, c.low, 127}, {kSf2OpOverridingRootKey, c.root}, {kSf2OpCoarseTune, c.coarse},
                                 {kSf2OpScaleTuning, c.scale}, {kSf2OpSampleModes, c.once ? 0 : 1}};
  if (c.attenuation != 0) gens.push_back({kSf2OpInitialAttenuation, c.attenuation});
  if (c.fixedKey >= 0) gens.push_back({kSf2OpKeynum, c.fixedKey});
  gens.push_back({kSf2OpSampleId, s});
  b.InstrumentZone(gens);
  if (click >= 0)
    b.InstrumentZone({{kSf2OpKeyRange, c.low, 127}, {kSf2OpOverridingRootKey, c.clickRoot}, {kSf2OpSampleModes, 0},
                      {kSf2OpSampleId, click}});
  b.Preset("STRIKE", 0);
  b.PresetZone({{kSf2OpKeyRange, c.low, c.high}, {kSf2OpInstrument, 0}});
  // A tone falling 40 dB in its first 0.15 s (at the case's decay), its
  // loop 45 of its periods.
  const auto strike = sf2test::PointSound([&c](const Sf2Sample&, std::uint64_t i) {
    const double t = static_cast<double>(i) / c.rate;
    return std::lround(30000 * std::exp(-t * c.decay) * std::sin(2 * M_PI * 50.0 * c.rate / 900 * t));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), strike, image).ok());
  return image;
}

// A target by its index in Targets(), a case.
class PaceMovedLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::tuple<std::size_t, PaceCase>> {};

TEST_P(PaceMovedLevel, EveryKeyItsPaceMovesIsNamed) {
  const auto& [target, c] = GetParam();
  std::string report;
  ExpectEveryKeyNamed(PacedStrikeFont(app.ctx, c), Targets()[target], 1, &report);
  // Each key its copies end before two thirds of the source's, by their
  // points at the pace the area plays them (keys 36-59 here: 2.6-9.9 s for
  // 4.9-28.7), whichever copy plays it.
  if (Targets()[target].type == kSamplerEmulatorII && c.eiiShorter != nullptr)
    EXPECT_NE(report.find(std::string("plays their key area at another pitch:\r\n") + c.eiiShorter), std::string::npos) << report;
}

std::vector<std::tuple<std::size_t, PaceCase>> PaceCases() {
  std::vector<std::tuple<std::size_t, PaceCase>> cases;
  for (std::size_t t = 0; t < Targets().size(); ++t)
    for (const PaceCase& c : kPaceCases)
      if (c.smallFamilies || (Targets()[t].type != kSamplerEmulatorI && Targets()[t].type != kSamplerSp12))
        cases.emplace_back(t, c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Families, PaceMovedLevel, ::testing::ValuesIn(PaceCases()),
                         [](const ::testing::TestParamInfo<std::tuple<std::size_t, PaceCase>>& info) {
                           return Letters(Targets()[std::get<0>(info.param)].name) + std::get<1>(info.param).name;
                         });

} // namespace
} // namespace qorv
