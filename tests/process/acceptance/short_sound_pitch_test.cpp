// Sounds of a few periods, at rates the targets store otherwise, converted
// through the screens to every target: each key plays at its zone's pitch
// as the bank's bytes give it (the frames cut to whole ones at the new rate
// take nothing of the pitch), and the judge still hears a short sound that
// plays off.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// A kit of short samples, one a key from 48 up, each rooted an octave above
// its key: points and rate.
struct Short {
  std::uint32_t points;
  std::uint32_t rate;
  int loopStart = 0, loopEnd = 0; // not played: the copy's sine takes whole periods of it
};
// With `ending`, a sound whose last points are the rise of its sine's
// fourth period, which the Emax reader hears among the words after it.
std::vector<Short> Shorts(bool ending = false) {
  // (Of 15 points at 24 kHz a sine 3.3 points a period, whose crossings,
  // made again at another rate in 8-bit delta codes, read tens of cents
  // sharp over its first periods.)
  std::vector<Short> shorts{{16, 48000}, {43, 24000}, {13, 16000}, {30, 32000}, {52, 20000}, {25, 44642}, {15, 24000, 3, 13}};
  if (ending) shorts.push_back({13, 44100, 1, 12});
  return shorts;
}

// The kit as the sine copy the judge hears: every sample a sine of its own
// period.
po::Bytes ShortSoundsFont(CallContext& ctx, bool ending = false) {
  sf2test::BankBuilder b;
  b.Instrument("SHORTS");
  int key = 48;
  for (const Short& s : Shorts(ending)) {
    const int n = b.Sample(Format("S%u_%u", s.points, s.rate), s.points, s.loopStart, s.loopEnd);
    b.bank.samples[static_cast<std::size_t>(n)].rate = s.rate;
    b.bank.samples[static_cast<std::size_t>(n)].rootKey = static_cast<std::uint8_t>(key + 12);
    b.InstrumentZone({{kSf2OpKeyRange, key, key}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, n}});
    key += 2;
  }
  b.Preset("SHORTS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const po::Bytes file = SineImage(ctx, b, 50);
  const po::Sf2Records records = po::ReadSf2Records(file, po::kPitch);
  return po::SineCopy(records, {"SHORTS"});
}

class ShortSoundPitch : public KitPitchTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ShortSoundPitch, EveryKeyPlaysItsZonesPitch) {
  const Target& t = Targets()[GetParam()];
  const po::Bytes font = ShortSoundsFont(app.ctx);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  std::string report;
  // The Emulator I's areas name the keys they play at another zone's pitch.
  EXPECT_EQ(UnnamedOffKeys(font, records, t, &report), "") << t.name << "\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Targets, ShortSoundPitch, ::testing::Range<std::size_t>(0, 8),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

// A sound of two periods and a quarter (9 points of a sine 4 points a
// period at 16 kHz, played once) on a key beside a long looped zone: the
// target's layer of it holds too few points to show a pitch, and the words
// after it that bring a delta-coded sampler back to silence are none of its
// points (the Emax-I's 8 points and 4 such words read as 3 periods, and its
// pitch, which nothing shows, as off).
po::Bytes ShortBesideLongFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("BESIDE");
  const int shortOne = b.Sample("S9_16000", 9, 1, 9);
  b.bank.samples[static_cast<std::size_t>(shortOne)].rate = 16000;
  b.bank.samples[static_cast<std::size_t>(shortOne)].rootKey = 49;
  const int longOne = b.Sample("S4000", 4000, 2000, 4000);
  b.bank.samples[static_cast<std::size_t>(longOne)].rootKey = 50;
  b.InstrumentZone({{kSf2OpKeyRange, 50, 50}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, shortOne}});
  b.InstrumentZone({{kSf2OpKeyRange, 50, 50}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, longOne}});
  b.Preset("BESIDE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const po::Bytes file = SineImage(ctx, b, 50);
  const po::Sf2Records records = po::ReadSf2Records(file, po::kPitch);
  return po::SineCopy(records, {"BESIDE"});
}

class ShortSoundBesideALongOne : public KitPitchTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ShortSoundBesideALongOne, TellsNoPitchItsPointsCannotShow) {
  const Target& t = Targets()[GetParam()];
  const po::Bytes font = ShortBesideLongFont(app.ctx);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  std::string report;
  EXPECT_EQ(UnnamedOffKeys(font, records, t, &report), "") << t.name << "\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Targets, ShortSoundBesideALongOne, ::testing::Range<std::size_t>(0, 8),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

// The Emax II and Emax-I banks of the kit with every voice tuned 45 cents
// up in its bytes: the judge hears each key it can tell off (the Emax-I's
// 8-bit codes leave a few cents of a short sound's pitch unknown).
class ShortSoundOff : public GmConversionTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ShortSoundOff, TheJudgeHearsAShortSoundTunedOff) {
  const Target& t = Targets()[GetParam()];
  ASSERT_TRUE(t.type == kSamplerEmaxII || t.type == kSamplerEmaxI);
  const po::Bytes font = ShortSoundsFont(app.ctx, true);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  const Converted made = Convert(font, t);
  ASSERT_EQ(made.files.size(), 1u) << made.reportText;
  const std::string text = drive.ReadHostFile(made.files.begin()->second);
  po::Bytes bank(text.begin(), text.end());
  const auto zones = po::SourceKeys(records, 0, po::kPitch, &font);
  // The voices of the first preset: its key areas' voices lie after them.
  constexpr std::size_t kPreset = 428;
  const std::size_t areas = bank.at(kPreset + 35);
  std::set<std::size_t> voices;
  for (std::size_t a = 0; a < areas; ++a)
    for (std::size_t slot = 2; slot <= 3; ++slot)
      if (const std::size_t v = bank.at(kPreset + 124 + 4 * a + slot); v != 255) voices.insert(v);
  ASSERT_FALSE(voices.empty());
  const auto judge = [&](const po::Bytes& bytes, std::string* heard) {
    // A key is told where its points leave less than 25 cents of its pitch unknown.
    return TellsKeysOff(po::EmaxPresets(bytes, po::kPitch, true), 0, EveryOtherKeyFrom48(static_cast<int>(Shorts(true).size())), zones,
                        heard, 25);
  };
  std::string asMade, tuned;
  const auto [told, off] = judge(bank, &asMade);
  EXPECT_GE(told, 4) << asMade;
  EXPECT_EQ(off, 0) << asMade;
  // The fine tuning, in 3-cent steps: +45 cents where it was below 0,
  // else -48.
  for (const std::size_t v : voices) {
    const std::size_t at = kPreset + 124 + 4 * areas + 32 * v + 4;
    std::uint32_t word = po::Le(bank, at, 3);
    const std::uint32_t steps = (word >> 15) & 31;
    word = (word & ~(31u << 15)) | ((steps >= 16 ? 15u : 16u) << 15);
    for (int i = 0; i < 3; ++i) bank[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(word >> (8 * i));
  }
  const auto [toldTuned, offTuned] = judge(bank, &tuned);
  EXPECT_EQ(toldTuned, told) << tuned;
  EXPECT_EQ(offTuned, toldTuned) << tuned;
}

INSTANTIATE_TEST_SUITE_P(Emax, ShortSoundOff, ::testing::Values(std::size_t{0}, std::size_t{1}),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

// The Emulator III family's banks of the kit as made, and with every voice
// tuned some 40 cents off in its bytes: the judge hears each key it can tell
// in tune as made and off as tuned, a 13-point sound of three and a half
// periods too (the crossings of all its points tell its pitch; those of
// its first 60% told it 37 cents flat).
class EiiiShortSoundOff : public GmConversionTest, public ::testing::WithParamInterface<SamplerType> {};

TEST_P(EiiiShortSoundOff, TheJudgeHearsAShortSoundTunedOff) {
  const auto t = std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == GetParam(); });
  ASSERT_NE(t, Targets().end());
  const po::Bytes font = ShortSoundsFont(app.ctx, true);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  const Converted made = Convert(font, *t);
  ASSERT_EQ(made.files.size(), 1u) << made.reportText;
  const std::string text = drive.ReadHostFile(made.files.begin()->second);
  po::Bytes bank(text.begin(), text.end());
  const auto zones = po::SourceKeys(records, 0, po::kPitch, &font);
  // The voices of the bank's first preset: the preset table's first entry
  // that holds one, its voicegroups' voices after them.
  const bool three = po::Text(bank, 0, 14) == "EMULATOR THREE";
  const std::size_t table = three ? 0x6C : 0x17CA;
  std::size_t entry = 0;
  while (entry < 255 && po::Le(bank, table + 4 * entry, 4) == po::Le(bank, table + 4 * entry + 4, 4)) ++entry;
  const std::uint32_t here = po::Le(bank, table + 4 * entry, 4);
  const std::size_t preset = three ? here - 0x1A000 + 76 : 11122 + here;
  const std::size_t groups = bank.at(preset + 53);
  std::set<std::size_t> voices;
  for (std::size_t g = 0; g < groups; ++g)
    for (std::size_t slot = 2; slot <= 3; ++slot)
      if (const std::size_t v = bank.at(preset + 142 + 4 * g + slot); v != 0xFF) voices.insert(preset + 142 + 4 * groups + 48 * v);
  ASSERT_FALSE(voices.empty());
  const auto judge = [&](const po::Bytes& bytes, std::string* heard) {
    return TellsKeysOff(po::EiiiPresets(bytes, po::kPitch, true), static_cast<int>(entry),
                        EveryOtherKeyFrom48(static_cast<int>(Shorts(true).size())), zones, heard);
  };
  std::string asMade, tuned;
  const auto [told, off] = judge(bank, &asMade);
  EXPECT_EQ(told, static_cast<int>(Shorts(true).size())) << asMade;
  EXPECT_EQ(off, 0) << asMade;
  // The fine tuning in 1/64 semitone: 26 steps (40.6 cents) toward 0's
  // other side.
  for (const std::size_t v : voices) {
    const auto fine = static_cast<std::int8_t>(bank.at(v + 41));
    bank[v + 41] = static_cast<std::uint8_t>(static_cast<std::int8_t>(fine >= 0 ? fine - 26 : fine + 26));
  }
  const auto [toldTuned, offTuned] = judge(bank, &tuned);
  EXPECT_EQ(toldTuned, told) << tuned;
  EXPECT_EQ(offTuned, toldTuned) << tuned;
}

// The kit with a sound of 14 points of a sine 4 points a period at 44.1
// kHz, 2.52 points a period at the Emulator II's rate, steeper than its
// codes can follow: they tell no pitch.
po::Bytes EiiShortSoundsFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("SHORTS");
  int key = 48;
  std::vector<Short> shorts = Shorts(true);
  shorts.push_back({14, 44100, 2, 14});
  for (const Short& s : shorts) {
    const int n = b.Sample(Format("S%u_%u", s.points, s.rate), s.points, s.loopStart, s.loopEnd);
    b.bank.samples[static_cast<std::size_t>(n)].rate = s.rate;
    b.bank.samples[static_cast<std::size_t>(n)].rootKey = static_cast<std::uint8_t>(key >= 64 ? key : key + 12);
    b.InstrumentZone({{kSf2OpKeyRange, key, key}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, n}});
    key += 2;
  }
  b.Preset("SHORTS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const po::Bytes file = SineImage(ctx, b, 50);
  const po::Sf2Records records = po::ReadSf2Records(file, po::kPitch);
  return po::SineCopy(records, {"SHORTS"});
}

// The Emulator II bank of that kit as made, and with every voice tuned 45
// cents off in its bytes: the judge hears each key it can tell (its codes
// leave less than 25 cents of its pitch unknown) in tune as made (the
// codes that fall behind a steep sine no fault), and off as tuned.
TEST_F(GmConversionTest, TheEiiJudgeHearsAShortSoundTunedOff) {
  const Target& t = *std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == kSamplerEmulatorII; });
  const po::Bytes font = EiiShortSoundsFont(app.ctx);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  const Converted made = Convert(font, t);
  ASSERT_EQ(made.files.size(), 1u) << made.reportText;
  const std::string text = drive.ReadHostFile(made.files.begin()->second);
  po::Bytes bank(text.begin(), text.end());
  const auto zones = po::SourceKeys(records, 0, po::kPitch, &font);
  const int keys = static_cast<int>(Shorts(true).size()) + 1;
  const auto judge = [&](const po::Bytes& bytes, std::string* heard) {
    return TellsKeysOff(po::EiiPresets(bytes, po::kPitch), -1, EveryOtherKeyFrom48(keys), zones, heard, 25);
  };
  std::string asMade, tuned;
  const auto [told, off] = judge(bank, &asMade);
  EXPECT_GE(told, 4) << asMade;
  EXPECT_EQ(off, 0) << asMade;
  // Each voice's tuning code (its page in the voice table, the code 26
  // bytes in) 45 cents toward 0's other side: codes 0-31 up by 0-48 cents,
  // 255 down to 224 by 2-50.
  static constexpr std::array<int, 32> kUp{0,  2,  3,  5,  6,  8,  9,  11, 12, 14, 15, 17, 18, 20, 21, 23,
                                           25, 27, 28, 30, 31, 33, 34, 36, 37, 39, 40, 42, 43, 45, 46, 48};
  static constexpr std::array<int, 32> kDown{-2,  -4,  -5,  -7,  -8,  -10, -11, -13, -14, -16, -17,
                                             -19, -20, -22, -23, -25, -27, -29, -30, -32, -33, -35,
                                             -36, -38, -39, -41, -42, -44, -45, -47, -48, -50};
  for (std::size_t number = 1; number <= 99; ++number) {
    const std::size_t page = bank.at(719 + number - 1);
    if (page < 155) continue;
    std::uint8_t& code = bank.at(256 * (page - 150) + 26);
    const int cents = code <= 0x1F ? kUp[code] : code >= 0xE0 ? kDown[0xFF - code] : 0;
    const int wanted = cents >= 0 ? cents - 45 : cents + 45;
    int best = 0;
    for (int c = 0; c < 256; ++c) {
      const int at = c <= 0x1F ? kUp[static_cast<std::size_t>(c)] : c >= 0xE0 ? kDown[static_cast<std::size_t>(0xFF - c)] : 1000;
      const int was = best <= 0x1F ? kUp[static_cast<std::size_t>(best)] : kDown[static_cast<std::size_t>(0xFF - best)];
      if (std::abs(at - wanted) < std::abs(was - wanted)) best = c;
    }
    code = static_cast<std::uint8_t>(best);
  }
  const auto [toldTuned, offTuned] = judge(bank, &tuned);
  EXPECT_EQ(toldTuned, told) << tuned;
  EXPECT_EQ(offTuned, toldTuned) << tuned;
}

INSTANTIATE_TEST_SUITE_P(Targets, EiiiShortSoundOff, ::testing::Values(kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi),
                         [](const ::testing::TestParamInfo<SamplerType>& info) {
                           return Letters(std::find_if(Targets().begin(), Targets().end(),
                                                       [&](const Target& x) { return x.type == info.param; })->name);
                         });

} // namespace
} // namespace qorv
