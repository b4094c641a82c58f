// An Emulator III, IIIX or ESI voice turns its sample's loop off with bit 5
// of its last byte, so that one sample plays looped in one preset and once
// through in another. Both the acceptance's own reader of the bank's bytes
// and QORV's read-back through the screens to a SoundFont hear each preset
// that way, on a bank laid out byte by byte here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/emu3/emu3_bank_builder.h"

namespace qorv {
namespace {

struct VoiceLoopCase {
  std::size_t target; // of Targets()
  int code;           // the bank's model code
};
void PrintTo(const VoiceLoopCase& c, std::ostream* os) { *os << Targets()[c.target].name; }

class EiiiVoiceLoop : public GmReadBackTest, public ::testing::WithParamInterface<VoiceLoopCase> {
protected:
  // One looped sample of 4000 points at 20 kHz (0.2 s), played by preset
  // LOOPED as it is and by preset ONCE with the voice's loop turned off.
  // Or with its loop a single point, stored as the loop-end flag gives it.
  po::Bytes Bank(bool onePoint = false) const {
    testing::EiiiBankBuilder b;
    b.code = GetParam().code;
    testing::EiiiSampleSpec s;
    s.rate = 20000;
    s.points = 4000;
    s.flags = onePoint ? 0x31 : 0x21; // forward loop (loop-end flag), left channel
    s.loopStart = 2000, s.loopEnd = onePoint ? 2000 : 7000;
    b.samples.push_back({1, testing::EiiiSampleBytes(s)});
    testing::EiiiBytes once = testing::EiiiVoiceBlock(1, 39);
    once[47] = 0x20;
    b.presets[0] = testing::EiiiPresetData(testing::EiiiPresetBlock(b.code, "LOOPED"), {testing::EiiiVoicegroupEntry(0)},
                                           {testing::EiiiVoiceBlock(1, 39)});
    b.presets[1] = testing::EiiiPresetData(testing::EiiiPresetBlock(b.code, "ONCE"), {testing::EiiiVoicegroupEntry(0)}, {once});
    const testing::EiiiBytes bytes = b.Build();
    return po::Bytes(bytes.begin(), bytes.end());
  }
};

TEST_P(EiiiVoiceLoop, AVoiceThatTurnsTheLoopOffPlaysItsSampleOnce) {
  const Target& t = Targets()[GetParam().target];
  const po::Bytes bank = Bank();
  const std::vector<po::PlayedPreset> presets = po::EiiiPresets(bank, po::kBoth);
  ASSERT_EQ(presets.size(), 2u);
  const double once = 3997 / 20000.0; // the points between the guard words
  for (std::size_t k = 0; k < 88; ++k) {
    ASSERT_EQ(presets[0].keys[k].size(), 1u);
    ASSERT_EQ(presets[1].keys[k].size(), 1u);
    EXPECT_TRUE(presets[0].keys[k][0].looped) << "key " << k;
    EXPECT_EQ(po::Seconds(presets[0].keys[k][0]), po::kForever) << "key " << k;
    EXPECT_FALSE(presets[1].keys[k][0].looped) << "key " << k;
    EXPECT_NEAR(po::Seconds(presets[1].keys[k][0]) * presets[1].keys[k][0].factor, once, 1e-9) << "key " << k;
  }
  // QORV's read-back plays each key as the bytes give it.
  const po::Bytes back = ReadBack(t, bank);
  const po::Sf2Records heard = po::ReadSf2Records(back, po::kSound);
  ASSERT_TRUE(heard.ok);
  ASSERT_EQ(heard.presets.size(), 3u);
  std::vector<KeyOff> offs;
  int judged = 0;
  for (std::size_t p = 0; p < presets.size(); ++p) {
    EXPECT_EQ(po::PresetName(heard, p), presets[p].name);
    judged += CompareKeys(presets[p].name, presets[p].keys, ReadBackNotes(heard, p, back), t.lowKey, t.highKey, &offs);
  }
  EXPECT_EQ(judged, 2 * 88);
  EXPECT_TRUE(offs.empty()) << Describe(offs);
}

// A loop of one point plays as none in the bank as in its read-back, as
// the SoundFont player plays such a loop.
TEST_P(EiiiVoiceLoop, ALoopOfOnePointPlaysAsNone) {
  const Target& t = Targets()[GetParam().target];
  const po::Bytes bank = Bank(true);
  const std::vector<po::PlayedPreset> presets = po::EiiiPresets(bank, po::kBoth);
  ASSERT_EQ(presets.size(), 2u);
  ASSERT_EQ(presets[0].keys[39].size(), 1u);
  EXPECT_FALSE(presets[0].keys[39][0].looped);
  EXPECT_NEAR(po::Seconds(presets[0].keys[39][0]), 3997 / 20000.0, 1e-9);
  const po::Bytes back = ReadBack(t, bank);
  const po::Sf2Records heard = po::ReadSf2Records(back, po::kSound);
  ASSERT_TRUE(heard.ok);
  ASSERT_EQ(heard.presets.size(), 3u);
  std::vector<KeyOff> offs;
  for (std::size_t p = 0; p < presets.size(); ++p)
    CompareKeys(presets[p].name, presets[p].keys, ReadBackNotes(heard, p, back), t.lowKey, t.highKey, &offs);
  EXPECT_TRUE(offs.empty()) << Describe(offs);
}

// The bank's silent guard words around a sound are no part of it: a burst
// of 8 points played 87 semitones down, where the loudest 50 ms is some 6
// points, is as loud in the bank as in its read-back.
TEST_P(EiiiVoiceLoop, TheGuardWordsAroundASoundAreNotHeard) {
  const Target& t = Targets()[GetParam().target];
  testing::EiiiBankBuilder b;
  b.code = GetParam().code;
  testing::EiiiSampleSpec s;
  s.rate = 20000;
  s.points = 40003; // 2 guard words, 40,000 points, a guard word and the end word
  testing::EiiiBytes sample = testing::EiiiSampleBytes(s);
  std::fill(sample.begin() + 92, sample.end(), 0);
  for (std::uint32_t p = 0; p < 8; ++p) testing::PutLe16At(sample, 92 + 2 * (2 + 10000 + p), 20000);
  b.samples.push_back({1, sample});
  b.presets[0] = testing::EiiiPresetData(testing::EiiiPresetBlock(b.code, "BURST"), {testing::EiiiVoicegroupEntry(0)},
                                         {testing::EiiiVoiceBlock(1, 87)});
  const testing::EiiiBytes built = b.Build();
  const po::Bytes bank(built.begin(), built.end());
  const std::vector<po::PlayedPreset> presets = po::EiiiPresets(bank, po::kBoth);
  ASSERT_EQ(presets.size(), 1u);
  ASSERT_EQ(presets[0].keys[0].size(), 1u);
  EXPECT_EQ(presets[0].keys[0][0].points, 40000);
  const po::Bytes back = ReadBack(t, bank);
  const po::Sf2Records heard = po::ReadSf2Records(back, po::kSound);
  ASSERT_TRUE(heard.ok);
  ASSERT_EQ(heard.presets.size(), 2u);
  std::vector<KeyOff> offs;
  EXPECT_EQ(CompareKeys("BURST", presets[0].keys, ReadBackNotes(heard, 0, back), t.lowKey, t.highKey, &offs), 88);
  EXPECT_TRUE(offs.empty()) << Describe(offs);
}

INSTANTIATE_TEST_SUITE_P(EiiiFamily, EiiiVoiceLoop,
                         ::testing::Values(VoiceLoopCase{3, 3}, VoiceLoopCase{4, 4}, VoiceLoopCase{5, 9}),
                         [](const ::testing::TestParamInfo<VoiceLoopCase>& info) { return Letters(Targets()[info.param.target].name); });

} // namespace
} // namespace qorv
