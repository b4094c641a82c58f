// A loop of an odd number of points at half the sample's rate, played far
// above its root: the families whose voices cannot reach the key play it
// from a copy an octave up, its points resampled to a rate at which the loop
// holds whole points. The highs the resampling loses (here all of a sample
// at half its rate) leave the keys quieter, and the report names them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// Keys 36-40 of a sample of full swings up and down, rooted at key 20, its
// loop the last 85 points.
po::Bytes EdgeFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int edge = b.Sample("EDGE", 4464, 4379, 4464);
  b.bank.samples[static_cast<std::size_t>(edge)].rootKey = 20;
  b.Instrument("EDGE");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 40}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, edge}});
  b.Preset("EDGE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return i % 2 == 0 ? 32767 : -32768; });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

// Keys 21-24 of a short sound of full swings looped from its start on an
// odd number of points, tuned 21 semitones up: a copy two octaves up, its
// 400 points resampled to some 100, plays 4.8 dB quieter (its loop of
// 40.75 points made whole lasts 0.02 octaves off two, and the report took
// it for no copy of the sample). The targets whose keyboards reach them.
po::Bytes SwingCopyFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int swing = b.Sample("SWING", 400, 0, 163);
  b.bank.samples[static_cast<std::size_t>(swing)].rootKey = 40;
  b.Instrument("SWING");
  b.InstrumentZone({{kSf2OpKeyRange, 21, 24}, {kSf2OpCoarseTune, 21}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, swing}});
  b.Preset("SWING", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return i % 2 == 0 ? 32767 : -32768;
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

// Keys 21-24 of a one-shot tuned two octaves up, which the families that
// cannot reach them play from a copy of every fourth point: a sine of 8
// points a period (the copy's points all its zero crossings: silent), and
// a burst of 12 points loudest at every fourth (the copy 5.9 dB louder).
po::Bytes CopyTakenFont(CallContext& ctx, bool silent) {
  sf2test::BankBuilder b;
  const int shot = b.Sample("SHOT", 800, 0, 800);
  b.bank.samples[static_cast<std::size_t>(shot)].rootKey = 40;
  b.Instrument("SHOT");
  b.InstrumentZone({{kSf2OpKeyRange, 21, 24}, {kSf2OpCoarseTune, 24}, {kSf2OpSampleId, shot}});
  b.Preset("SHOT", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([silent](const Sf2Sample&, std::uint64_t i) {
    static constexpr int kSine[8] = {0, 23170, 32767, 23170, 0, -23170, -32767, -23170};
    if (silent) return kSine[i % 8];
    return i >= 12 ? 0 : i % 4 == 0 ? 30000 : (i % 2 == 0 ? 3000 : -3000);
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

// Keys 48-52 of a sound tuned four octaves up: a sine of 1,600 points,
// then a loop of 160 silent but for every 16th point. The families that
// cannot tune a voice so far play a copy of every 16th point, whose loop
// holds those points alone: the copy's first 50 ms at the pace that plays
// it as long as the sample are the sine's, as loud as the sample's, yet
// a key's 50 ms, 16 times as many points, hear the loop's passes some
// 6 dB louder (the Emulator III's voices, each of its own settings, were
// weighed only at that pace, 1.74 dB loud unnamed).
po::Bytes CopyPaceFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int rise = b.Sample("RISE", 1760, 1600, 1760);
  b.bank.samples[static_cast<std::size_t>(rise)].rootKey = 48;
  b.Instrument("RISE");
  b.InstrumentZone({{kSf2OpKeyRange, 48, 52}, {kSf2OpCoarseTune, 48}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, rise}});
  b.Preset("RISE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    if (i < 1600) return static_cast<int>(std::lround(16000 * std::sin(2 * std::numbers::pi * static_cast<double>(i) / 160)));
    return i % 16 == 0 ? 8000 : 0;
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class ResampledCopyLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ResampledCopyLevel, KeysOfACopyAtAnotherRateAreNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(EdgeFont(app.ctx), t, 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, ResampledCopyLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

class SwingCopyLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SwingCopyLevel, KeysOfACopyTwoOctavesUpAreNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(SwingCopyFont(app.ctx), t, 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, SwingCopyLevel, ::testing::Values<std::size_t>(0, 1, 3, 4, 5),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

class CopyPaceLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(CopyPaceLevel, KeysThatHearACopysLoopLouderAreNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(CopyPaceFont(app.ctx), t, 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, CopyPaceLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

// A copy silent or louder than its sample is named as one quieter is: for
// its level, and a silent one for the note it no longer plays.
struct CopyTaken {
  bool silent;
  std::size_t target;
};
void PrintTo(const CopyTaken& c, std::ostream* os) { *os << (c.silent ? "silent copy to " : "louder copy to ") << Targets()[c.target].name; }
class CopyTakenLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<CopyTaken> {};

TEST_P(CopyTakenLevel, KeysOfACopySilentOrLouderAreNamed) {
  const Target& t = Targets()[GetParam().target];
  ExpectEveryKeyNamed(CopyTakenFont(app.ctx, GetParam().silent), t, 1);
}

std::vector<CopyTaken> CopyTakenCases() {
  std::vector<CopyTaken> cases;
  // The targets whose keyboards reach the keys.
  for (const bool silent : {true, false})
    for (const std::size_t t : {0, 1, 3, 4, 5}) cases.push_back({silent, t});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Targets, CopyTakenLevel, ::testing::ValuesIn(CopyTakenCases()),
                         [](const ::testing::TestParamInfo<CopyTaken>& info) {
                           return std::string(info.param.silent ? "Silent" : "Louder") + Letters(Targets()[info.param.target].name);
                         });

} // namespace
} // namespace qorv
