// A SoundFont's stereo pair kept as the two voices of an Emax-I key area,
// panned hard apart: each side plays its own power in a channel of its
// own, as the SoundFont's player sounds the pair, so the key plays at the
// pair's level; a side lost or quieter, or a pair louder, is heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "process/acceptance/fluid_levels.h" // SineImage
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A linked pair of alike looped sines on keys 48-72, both sides
// attenuated by `centibels`.
po::Bytes PairFont(CallContext& ctx, int centibels = 0) {
  sf2test::BankBuilder b;
  const int left = b.Sample("S L", 4000, 100, 3900, 3, 1); // 3 left, 2 right
  const int right = b.Sample("S R", 4000, 100, 3900, 2, 0);
  b.Instrument("PAIR");
  for (const auto& [pan, sample] : {std::pair{-500, left}, std::pair{500, right}})
    b.InstrumentZone({{kSf2OpKeyRange, 48, 72}, {kSf2OpPan, pan}, {kSf2OpInitialAttenuation, centibels}, {kSf2OpSampleModes, 1},
                      {kSf2OpSampleId, sample}});
  b.Preset("PAIR", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 50);
}

// The first preset's voice of slot 2 or 3 of key 60's area.
std::size_t Voice(const po::Bytes& bank, std::size_t slot) {
  const std::size_t preset = 428, areas = bank[preset + 35], area = bank[preset + 36 + 60 - 21];
  return preset + 124 + 4 * areas + 32 * bank[preset + 124 + 4 * area + slot];
}

class EmaxPannedPair : public GmReadBackTest {
protected:
  static const Target& EmaxI() {
    return *std::find_if(Targets().begin(), Targets().end(), [](const Target& t) { return t.type == kSamplerEmaxI; });
  }
  po::Bytes Bank(const po::Bytes& font) {
    const Converted made = Convert(font, EmaxI());
    EXPECT_EQ(made.files.size(), 1u);
    if (made.files.empty()) return {};
    const std::string text = drive.ReadHostFile(made.files.begin()->second);
    return po::Bytes(text.begin(), text.end());
  }
  // The judge's level of key 60 at the top velocity, of the bank and of
  // the font.
  static double KeyDb(const po::Bytes& bank) {
    const std::vector<po::PlayedPreset> presets = po::EmaxPresets(bank, po::kSound);
    return presets.empty() ? po::kSilent : TargetWindowSound(presets[0].keys[60 - 21]).level[0];
  }
  static double SourceDb(const po::Bytes& font) {
    const po::Sf2Records source = po::ReadSf2Records(font, po::kSound);
    EXPECT_TRUE(source.ok);
    return source.ok ? SourceWindowSound(po::SourceKeys(source, 0, po::kSound, &font)[60], source, font).level[0] : po::kSilent;
  }
};

TEST_F(EmaxPannedPair, TheKeyPlaysAtThePairsLevel) {
  shareConversion_ = true; // the font is judged and its bank read
  const po::Bytes font = PairFont(app.ctx);
  ExpectEveryKeyNamed(font, EmaxI(), 1);
  const po::Bytes bank = Bank(font);
  ASSERT_FALSE(bank.empty());
  // The bank holds the pair as two voices of one area, panned hard apart.
  const std::size_t left = Voice(bank, 2), right = Voice(bank, 3);
  ASSERT_NE(left, right);
  EXPECT_EQ(std::min(8 - (bank[left + 24] >> 4), 8 - (bank[right + 24] >> 4)), -7);
  EXPECT_EQ(std::max(8 - (bank[left + 24] >> 4), 8 - (bank[right + 24] >> 4)), 7);
  EXPECT_NEAR(KeyDb(bank), SourceDb(font), 0.3);
}

// True faults of that shape, each beyond the level's mark: a side silent
// (its words all zero), a side 6 dB quieter (its voice's attenuation), and
// the pair 3 dB louder than a source attenuated by 3 dB.
struct PairFault {
  const char* name;
  std::function<void(po::Bytes&)> spoil; // of the bank's bytes
  int sourceCentibels;
  double off; // dB the key plays from the source
};
const PairFault kPairFaults[] = {
    {"SilentSide",
     [](po::Bytes& bank) {
       const std::size_t entry = 28672 - 32 * (bank[Voice(bank, 3) + 13] + 1u);
       for (std::uint32_t i = po::Le(bank, entry + 4, 4); i < po::Le(bank, entry + 8, 4); ++i) bank[28672 + i] = 0;
     },
     0, -3.01},
    {"QuieterSide",
     [](po::Bytes& bank) {
       const std::size_t at = Voice(bank, 3) + 26;
       const std::uint32_t bits = (static_cast<std::uint32_t>(po::Le(bank, at, 3)) & ~(31u << 6)) | (4u << 6); // 6 dB
       for (std::size_t i = 0; i < 3; ++i) bank[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
     },
     0, -2.04},
    {"LouderPair", [](po::Bytes&) {}, 30, 3.0},
};

void PrintTo(const PairFault& f, std::ostream* os) { *os << f.name; }

class EmaxPannedPairFault : public EmaxPannedPair, public ::testing::WithParamInterface<PairFault> {};

TEST_P(EmaxPannedPairFault, IsHeard) {
  const PairFault& f = GetParam();
  po::Bytes bank = Bank(PairFont(app.ctx));
  ASSERT_FALSE(bank.empty());
  ASSERT_EQ((po::Le(bank, Voice(bank, 3) + 26, 3) >> 6) & 31, 0u) << "the right voice plays unattenuated";
  f.spoil(bank);
  const double off = KeyDb(bank) - SourceDb(PairFont(app.ctx, f.sourceCentibels));
  EXPECT_NEAR(off, f.off, 0.3);
  EXPECT_GT(std::abs(off), kLevelMarkDb);
}

INSTANTIATE_TEST_SUITE_P(Faults, EmaxPannedPairFault, ::testing::ValuesIn(kPairFaults),
                         [](const ::testing::TestParamInfo<PairFault>& info) { return std::string(info.param.name); });

// QORV's read-back of the bank plays the pair as the bank's bytes give it.
TEST_F(EmaxPannedPair, TheReadBackPlaysThePairAsTheBankDoes) {
  const Target& t = EmaxI();
  shareConversion_ = true;
  const po::Bytes bank = Bank(PairFont(app.ctx));
  ASSERT_FALSE(bank.empty());
  const std::vector<po::PlayedPreset> presets = po::EmaxPresets(bank, po::kBoth);
  ASSERT_FALSE(presets.empty());
  const po::Bytes back = ReadBack(t, bank);
  const po::Sf2Records heard = po::ReadSf2Records(back, po::kSound);
  ASSERT_TRUE(heard.ok);
  std::vector<KeyOff> offs;
  EXPECT_GT(CompareKeys(presets[0].name, presets[0].keys, ReadBackNotes(heard, 0, back), t.lowKey, t.highKey, &offs), 0);
  EXPECT_TRUE(offs.empty()) << Describe(offs);
}

} // namespace
} // namespace qorv
