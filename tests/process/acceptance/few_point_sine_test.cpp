// A kit of sounds a few points or a few periods long, rooted far from the
// keys that play them, converted through the screens to every target: each
// key plays at its zone's pitch as the bank's bytes give it. Such sounds
// are where a pitch read from the spacing of a period or two of zero
// crossings misleads: a sine of 3.5 points a period played octaves down
// rises through zero where the straight steps between its points do; one of
// 4 points a period in the Emulator II's 8-bit delta codes where codes too
// small for its steps lag it. And the judge still hears the Emulator II's
// bank of the kit tuned off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "process/acceptance/kit_pitch_checks.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A sample of the kit: its points, loop (which gives the copy's sine its
// period: whole periods of it) and rate, its root and the key that plays
// it.
struct FewPoints {
  std::uint32_t points;
  int loopStart, loopEnd;
  std::uint32_t rate;
  int root, key;
};
// (Not here: 14 points of 4 a period at 44.1 kHz, which the Emulator II
// keeps at 2.52 points a period, its 8-bit codes too small for every step:
// its 7 points tell no pitch within 20 cents, by crossings or fit.)
const std::vector<FewPoints>& Kit() {
  static const std::vector<FewPoints> kit{
      {8, 1, 8, 44100, 87, 47},    // 3.5 points a period, 2.3 periods, played 40 keys down
      {13, 1, 12, 44100, 82, 43},  // 3.7 points a period, 39 keys down
      {9, 2, 6, 48000, 87, 51},    // 4 points a period, 36 keys down
      {9, 1, 9, 16000, 49, 50},    // 4 points a period at 16 kHz
      {146, 0, 146, 44100, 66, 91}, // 24.3 points a period, 25 keys up
  };
  return kit;
}

// The kit as the sine copy the judge hears.
po::Bytes FewPointsFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("FEWPOINTS");
  for (const FewPoints& s : Kit()) {
    const int n = b.Sample(Format("S%u_%u", s.points, s.rate), s.points, s.loopStart, s.loopEnd);
    b.bank.samples[static_cast<std::size_t>(n)].rate = s.rate;
    b.bank.samples[static_cast<std::size_t>(n)].rootKey = static_cast<std::uint8_t>(s.root);
    b.InstrumentZone({{kSf2OpKeyRange, s.key, s.key}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, n}});
  }
  b.Preset("FEWPOINTS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const po::Bytes file = SineImage(ctx, b, 50);
  const po::Sf2Records records = po::ReadSf2Records(file, po::kPitch);
  return po::SineCopy(records, {"FEWPOINTS"});
}

class FewPointSines : public KitPitchTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FewPointSines, EveryKeyPlaysItsZonesPitch) {
  const Target& t = Targets()[GetParam()];
  const po::Bytes font = FewPointsFont(app.ctx);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  std::string report;
  EXPECT_EQ(UnnamedOffKeys(font, records, t, &report), "") << t.name << "\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Targets, FewPointSines, ::testing::Range<std::size_t>(0, 8),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

// A zone that plays the last 167 points of a 362-point sine of 60.3 points
// a period (six in its loop, not played) from 32 kHz, four octaves and a semitone up: the Emulator II holds
// its 9 points at 3.3 points a period, steeper than its codes can follow,
// so that the sine fitted through them moves 27 cents with their last
// point (56 cents flat with it, where its points lie where the sine's do
// but for the codes' lag): they tell its pitch no better than their
// crossings do.
po::Bytes SteepFewPointsFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("STEEP");
  const int n = b.Sample("S362", 362, 0, 362);
  b.bank.samples[static_cast<std::size_t>(n)].rate = 32000;
  b.bank.samples[static_cast<std::size_t>(n)].rootKey = 25;
  b.InstrumentZone({{kSf2OpKeyRange, 78, 82}, {kSf2OpStartOffset, 195}, {kSf2OpOverridingRootKey, 31}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, n}});
  b.Preset("STEEP", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const po::Bytes file = SineImage(ctx, b, 50);
  const po::Sf2Records records = po::ReadSf2Records(file, po::kPitch);
  return po::SineCopy(records, {"STEEP"});
}

class SteepFewPoints : public KitPitchTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SteepFewPoints, EveryKeyPlaysItsZonesPitch) {
  const Target& t = Targets()[GetParam()];
  const po::Bytes font = SteepFewPointsFont(app.ctx);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  std::string report;
  EXPECT_EQ(UnnamedOffKeys(font, records, t, &report), "") << t.name << "\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Targets, SteepFewPoints, ::testing::Range<std::size_t>(0, 8),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

// Looping zones whose loop holds fewer than 2 points, which a player plays
// once: 9 points of a sine of 4 points a period at 32 kHz looped on its
// first point, played 3-4 octaves down (the Emulator II's copy of it an
// octave copy of 66 points, its one point 7 of them: held as a loop, the
// key played those 7 for ever, a tone of its own), and the same sine
// looped on no point by a zone's loop end moved onto its start. Every
// target plays them once, at their pitch.
po::Bytes UnloopedFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("UNLOOPED");
  const int first = b.Sample("S9_FIRST", 9, 0, 1);
  const int none = b.Sample("S9_NONE", 9, 6, 9);
  for (const int n : {first, none}) b.bank.samples[static_cast<std::size_t>(n)].rate = 32000;
  b.bank.samples[static_cast<std::size_t>(first)].rootKey = 84;
  b.bank.samples[static_cast<std::size_t>(none)].rootKey = 76;
  b.InstrumentZone({{kSf2OpKeyRange, 39, 52}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, first}});
  b.InstrumentZone({{kSf2OpKeyRange, 60, 70}, {kSf2OpEndLoopOffset, -3}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, none}});
  b.Preset("UNLOOPED", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  // As a bank from elsewhere holds them: not padded to the format's least
  // points around a loop.
  const auto sine = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return std::lround(12000 * std::sin(M_PI / 2 * static_cast<double>(i))); });
  po::Bytes file;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), sine, file).ok());
  const po::Sf2Records records = po::ReadSf2Records(file, po::kPitch);
  return po::SineCopy(records, {"UNLOOPED"});
}

class UnloopedZones : public KitPitchTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(UnloopedZones, PlayOnceAtTheirPitch) {
  const Target& t = Targets()[GetParam()];
  const po::Bytes font = UnloopedFont(app.ctx);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  std::string report;
  EXPECT_EQ(UnnamedOffKeys(font, records, t, &report), "") << t.name << "\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Targets, UnloopedZones, ::testing::Range<std::size_t>(0, 8),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

// No Emulator II voice of them loops (bit 2 of its flags, 198 bytes into
// its page).
class UnloopedZonesEii : public GmConversionTest {};

TEST_F(UnloopedZonesEii, NoVoiceLoops) {
  const Target& t = *std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == kSamplerEmulatorII; });
  const po::Bytes font = UnloopedFont(app.ctx);
  const Converted made = Convert(font, t);
  ASSERT_EQ(made.files.size(), 1u) << made.reportText;
  const std::string text = drive.ReadHostFile(made.files.begin()->second);
  const po::Bytes bank(text.begin(), text.end());
  int voices = 0;
  for (std::size_t number = 1; number <= 99; ++number) {
    const std::size_t page = bank.at(719 + number - 1);
    if (page < 155) continue;
    ++voices;
    EXPECT_EQ(bank.at(256 * (page - 150) + 198) & 4, 0) << "voice " << number;
  }
  EXPECT_GT(voices, 0);
}

// The Emulator II bank of the kit with every voice's tuning moved 45 cents
// or more in its bytes: the judge hears each key it can tell off.
class FewPointSineOff : public GmConversionTest {};

TEST_F(FewPointSineOff, TheJudgeHearsTheEmulatorIIsKitTunedOff) {
  const Target& t = Targets()[2];
  ASSERT_EQ(t.type, kSamplerEmulatorII);
  const po::Bytes font = FewPointsFont(app.ctx);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  const Converted made = Convert(font, t);
  ASSERT_EQ(made.files.size(), 1u) << made.reportText;
  const std::string text = drive.ReadHostFile(made.files.begin()->second);
  po::Bytes bank(text.begin(), text.end());
  const auto zones = po::SourceKeys(records, 0, po::kPitch, &font);
  std::vector<int> keys;
  for (const FewPoints& s : Kit()) keys.push_back(s.key);
  const auto judge = [&](const po::Bytes& bytes, std::string* heard) {
    return TellsKeysOff(po::EiiPresets(bytes, po::kPitch), -1, keys, zones, heard);
  };
  std::string asMade;
  const auto [told, off] = judge(bank, &asMade);
  EXPECT_EQ(told, static_cast<int>(Kit().size())) << asMade;
  EXPECT_EQ(off, 0) << asMade;
  // Each voice's tuning code (at byte 26 of its page; 0 as made, codes up
  // to 0x1F raise it, from 0xE0 lower it) set 45 cents up, then down.
  for (const std::uint8_t code : {std::uint8_t{29}, std::uint8_t{0xE3}}) {
    po::Bytes tuned = bank;
    int voices = 0;
    for (std::size_t number = 1; number <= 99; ++number) {
      const int page = tuned.at(719 + number - 1);
      if (page < 155) continue;
      tuned.at(static_cast<std::size_t>(256 * (page - 150)) + 26) = code;
      ++voices;
    }
    ASSERT_GT(voices, 0);
    std::string heard;
    const auto [toldTuned, offTuned] = judge(tuned, &heard);
    EXPECT_EQ(toldTuned, told) << heard;
    EXPECT_EQ(offTuned, toldTuned) << heard;
  }
}

} // namespace
} // namespace qorv
