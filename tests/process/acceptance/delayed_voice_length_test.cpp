// A zone whose note starts late (its volume envelope's delay) and then
// decays to silence: the Emax holds a voice delay, so its key sounds as
// long as the source's, delay and all. Every key is judged from the bank's
// bytes, the Emax voice's delay among them: one that lost its delay plays
// short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A looped sample on keys 48-72, its note held back a second (0 timecents)
// and decaying 100 dB in half a second (-1200 timecents).
po::Bytes DelayedFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int s = b.Sample("LATE", 4000, 2000, 3960);
  b.Instrument("LATE");
  b.InstrumentZone({{kSf2OpKeyRange, 48, 72},
                    {kSf2OpDelayVolEnv, 0},
                    {kSf2OpDecayVolEnv, -1200},
                    {kSf2OpSustainVolEnv, 1000},
                    {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, s}});
  b.Preset("LATE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 40);
}

class DelayedVoiceLength : public GmAcceptanceTest, public ::testing::WithParamInterface<SamplerType> {};

TEST_P(DelayedVoiceLength, ADelayedNoteIsJudgedWithItsDelay) {
  shareConversion_ = true;
  const po::Bytes font = DelayedFont(app.ctx);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  // The source's note: its delay, and the 60 dB of its decay.
  const auto zones = po::SourceKeys(records, 0, po::kSound, &font);
  ASSERT_FALSE(zones[60].empty());
  EXPECT_NEAR(zones[60].front().seconds, 1.3, 0.01);
  for (const Target& t : Targets()) {
    if (t.type != GetParam()) continue;
    ExpectEveryKeyNamed(font, t, 1);
    // The bank's voice holds the delay; without it the judge finds every
    // key short.
    const Converted made = Convert(font, t);
    ASSERT_EQ(made.files.size(), 1u);
    const std::string text = drive.ReadHostFile(made.files.begin()->second);
    po::Bytes bank(text.begin(), text.end());
    const auto seconds = [&](const po::Bytes& bytes) {
      const std::vector<po::PlayedPreset> presets = po::EmaxPresets(bytes, po::kSound);
      return presets.empty() || presets.front().keys[60 - 21].empty() ? 0.0 : po::Seconds(presets.front().keys[60 - 21].front());
    };
    EXPECT_GT(seconds(bank), 1.3 * 2 / 3);
    // The first preset's first voice: its delay the low 6 bits of bytes 26-28.
    const std::size_t preset = 428;
    const std::size_t voice = preset + 124 + 4 * bank[preset + 35];
    ASSERT_NE(bank[voice + 26] & 0x3F, 0) << "the voice holds no delay";
    bank[voice + 26] &= 0xC0;
    EXPECT_LT(seconds(bank), 1.3 * 2 / 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Emax, DelayedVoiceLength, ::testing::Values(SamplerType{kSamplerEmaxI}, SamplerType{kSamplerEmaxII}),
                         [](const ::testing::TestParamInfo<SamplerType>& info) {
                           return std::string(info.param == kSamplerEmaxI ? "EmaxI" : "EmaxII");
                         });

} // namespace
} // namespace qorv
