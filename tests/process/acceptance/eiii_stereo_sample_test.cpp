// An Emulator III, IIIX or ESI sample of both channels plays them as one
// stereo voice: the acceptance's reader of the bank's bytes hears both,
// each its power in a channel of its own as a SoundFont's pair is heard,
// so that a channel lost or played at another level is heard, and QORV's read-back of such a bank
// plays each key as its bytes give it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/emu3/emu3_bank_builder.h"

namespace qorv {
namespace {

struct StereoSampleCase {
  std::size_t target; // of Targets()
  int code;           // the bank's model code
};
void PrintTo(const StereoSampleCase& c, std::ostream* os) { *os << Targets()[c.target].name; }

// A sine's level in dB of full scale at its peak.
double SineDb(double peak) { return peak <= 0 ? po::kSilent : 10 * std::log10(peak * peak / 2 / (32768.0 * 32768.0)); }

class EiiiStereoSample : public GmReadBackTest, public ::testing::WithParamInterface<StereoSampleCase> {
protected:
  // One sample of both channels at 20 kHz, played once (0.2 s): a sine of
  // 40 points a period on each, the left's peak `left`, the right's `right`,
  // by preset STEREO on key 39, its own.
  po::Bytes Bank(double left, double right) const {
    testing::EiiiBankBuilder b;
    b.code = GetParam().code;
    testing::EiiiSampleSpec s;
    s.rate = 20000;
    s.points = 4003; // 2 guard words, 3,999 points, a guard word and the end word
    s.flags = 0x60;  // both channels, no loop
    testing::EiiiBytes sample = testing::EiiiSampleBytes(s);
    for (int c = 0; c < 2; ++c) {
      const std::size_t at = 92 + static_cast<std::size_t>(c) * (2 * s.points + 2);
      for (std::uint32_t p = 0; p < s.points; ++p) {
        const double peak = c == 0 ? left : right;
        const long v = p < 2 || p + 2 >= s.points ? 0 : std::lround(peak * std::sin(2 * M_PI * (p - 2) / 40.0));
        testing::PutLe16At(sample, at + 2 * p, static_cast<std::uint32_t>(v) & 0xFFFF);
      }
    }
    b.samples.push_back({1, sample});
    b.presets[0] = testing::EiiiPresetData(testing::EiiiPresetBlock(b.code, "STEREO"), {testing::EiiiVoicegroupEntry(0)},
                                           {testing::EiiiVoiceBlock(1, 39)});
    const testing::EiiiBytes bytes = b.Build();
    return po::Bytes(bytes.begin(), bytes.end());
  }
  // The judge's level of key 39 at the top velocity, and its layers.
  static double KeyDb(const po::Bytes& bank, std::size_t* layers) {
    const std::vector<po::PlayedPreset> presets = po::EiiiPresets(bank, po::kSound);
    if (presets.size() != 1) return po::kSilent;
    *layers = presets[0].keys[39].size();
    return TargetSound(presets[0].keys[39]).level[0];
  }
};

TEST_P(EiiiStereoSample, BothChannelsPlayEachItsPower) {
  std::size_t layers = 0;
  const double db = KeyDb(Bank(16000, 8000), &layers);
  EXPECT_EQ(layers, 2u);
  const double both = 10 * std::log10(std::pow(10.0, SineDb(16000) / 10) + std::pow(10.0, SineDb(8000) / 10));
  EXPECT_NEAR(db, both, 0.3) << "the left channel alone is " << SineDb(16000) << " dB";
}

// A true fault of that shape: a bank whose right channel is silent plays
// 3 dB below one whose channels are alike, beyond the level's mark.
TEST_P(EiiiStereoSample, ASilentChannelIsHeard) {
  std::size_t layers = 0;
  const double alike = KeyDb(Bank(16000, 16000), &layers);
  const double lost = KeyDb(Bank(16000, 0), &layers);
  EXPECT_NEAR(alike, SineDb(16000) + 3.01, 0.3);
  EXPECT_NEAR(alike - lost, 3.01, 0.3);
  EXPECT_GT(alike - lost, kLevelMarkDb);
}

// QORV's read-back of the bank plays the two channels as the bytes give them.
TEST_P(EiiiStereoSample, TheReadBackPlaysBothChannels) {
  const Target& t = Targets()[GetParam().target];
  const po::Bytes bank = Bank(16000, 8000);
  const std::vector<po::PlayedPreset> presets = po::EiiiPresets(bank, po::kBoth);
  ASSERT_EQ(presets.size(), 1u);
  const po::Bytes back = ReadBack(t, bank);
  const po::Sf2Records heard = po::ReadSf2Records(back, po::kSound);
  ASSERT_TRUE(heard.ok);
  std::vector<KeyOff> offs;
  EXPECT_EQ(CompareKeys(presets[0].name, presets[0].keys, ReadBackNotes(heard, 0, back), t.lowKey, t.highKey, &offs), 88);
  EXPECT_TRUE(offs.empty()) << Describe(offs);
}

INSTANTIATE_TEST_SUITE_P(EiiiFamily, EiiiStereoSample,
                         ::testing::Values(StereoSampleCase{3, 3}, StereoSampleCase{4, 4}, StereoSampleCase{5, 9}),
                         [](const ::testing::TestParamInfo<StereoSampleCase>& info) {
                           return Letters(Targets()[info.param.target].name);
                         });

} // namespace
} // namespace qorv
