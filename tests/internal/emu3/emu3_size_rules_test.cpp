/*
 * Checks the sizes the limit passes build on: the words a sample takes at a given rate, the guard
 * points around it, and the bytes of a preset. Two of the calculations can be given something
 * prepared beforehand, a record of rules for samples and an index of the bank for presets. For
 * both, the tests require the same answers as from the plain call, failures included.
 */
#include "app/program_wiring.h"
#include "catalogue/sampler_type_names.h"
#include "internal/emu3/emu3_size_rules.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "bank/sample_limits.h"
#include "internal/bank_builder.h"

namespace qorv {
namespace {

class EiiiSizeRulesTest : public ::testing::Test {
protected:
  // Clears state held for the whole process, so that no test depends on what ran before it.
  void SetUp() override { ResetProcessStateForTest(); }
  CallContext ctx{.services = &ProgramServices()};
};

// The sample lasts one second, so without extras its words equal the rate used. Guards add 3 words
// and the header 47 for each channel counted: 22050 + 3 + 47 = 22100. A rate of 60000 is lowered
// to 50000 and one of 3500 raised to 7000. With the stereo flag at 0 a two-channel sample counts
// as one channel.
TEST_F(EiiiSizeRulesTest, SampleWordsAtARate) {
  SampleInfo s;
  s.channels = 1;
  s.length = 44100;
  s.sampleRate = 44100;
  struct Case {
    std::int32_t rate, channels;
    int guards, stereo, header;
    std::int64_t words;
    std::int32_t used;
  };
  for (const Case c : {Case{22050, 1, 1, 1, 1, 22100, 22050}, Case{60000, 1, 0, 0, 0, 50000, 50000},
                       Case{44100, 2, 1, 1, 1, 2 * (44100 + 3) + 94, 44100}, Case{44100, 2, 1, 0, 1, 44150, 44100},
                       Case{3500, 1, 0, 0, 0, 7000, 7000}, Case{44100, 1, 1, 1, 1, 44150, 44100}}) {
    s.channels = c.channels;
    std::int64_t words = -1;
    std::int32_t used = -1;
    ASSERT_TRUE(ComputeEiiiSampleSize(ctx, s, c.rate, c.guards, c.stereo, c.header, kSamplerEmulatorIIIX, 0, &words,
                                      &used).ok());
    EXPECT_EQ(words, c.words) << c.rate << "/" << c.channels;
    EXPECT_EQ(used, c.used);
  }
}

TEST_F(EiiiSizeRulesTest, RulesKeptForAPassGiveTheSameWords) {
  // One record of rules serves many samples, of each model, as the plain call does.
  for (const SamplerType type : {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}) {
    EiiiSizeRules rules{.samplerType = type};
    // The rates include one below and one above the usable range, so the kept rules are also
    // compared where the rate gets adjusted.
    for (const std::int32_t rate : {3500, 22050, 44100, 60000})
      for (const std::int32_t channels : {1, 2}) {
        SampleInfo s;
        s.channels = channels;
        s.length = 30000;
        s.sampleRate = 44100;
        std::int64_t plain = -1, kept = -1;
        std::int32_t plainRate = -1, keptRate = -1;
        ASSERT_TRUE(ComputeEiiiSampleSize(ctx, s, rate, 1, 1, 1, type, 0, &plain, &plainRate).ok());
        ASSERT_TRUE(ComputeEiiiSampleSize(ctx, s, rate, 1, 1, 1, rules, &kept, &keptRate).ok());
        EXPECT_EQ(kept, plain) << type << "/" << rate << "/" << channels;
        EXPECT_EQ(keptRate, plainRate);
      }
    // The record notes that its rules have been looked up, and the calls after the first go
    // through that same record.
    EXPECT_TRUE(rules.asked);
  }
  // A type without rules fails each time, with no words.
  EiiiSizeRules none{.samplerType = SamplerType{9999}};
  std::int64_t words = -1;
  EXPECT_FALSE(ComputeEiiiSampleSize(ctx, SampleInfo{}, 44100, 1, 1, 1, none, &words).ok());
  EXPECT_EQ(words, 0);
  // Reset so that the second failure has to write the 0 itself. A record that has failed once must
  // not pass for one with rules.
  words = -1;
  EXPECT_FALSE(ComputeEiiiSampleSize(ctx, SampleInfo{}, 44100, 1, 1, 1, none, &words).ok());
  EXPECT_EQ(words, 0);
}

// 2 points before and 1 after make up the 3 guard words in the sample sizes above.
TEST_F(EiiiSizeRulesTest, GuardPointsOfEveryModel) {
  for (const SamplerType type : {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}) {
    int before = 0, after = 0;
    ASSERT_TRUE(EvaluateSampleForSampler(ctx, type, 0, SampleInfo{}, &before, &after).ok());
    EXPECT_EQ(before, 2) << type;
    EXPECT_EQ(after, 1) << type;
  }
}

// A preset takes 142 bytes, 4 for each voicegroup and 48 for each different usable voice: 142 + 2
// x 4 + 48 = 198. Naming a voice again adds nothing, and a number without a preset fails with size
// 0.
TEST_F(EiiiSizeRulesTest, PresetBytes) {
  testing::BankBuilder b(ctx);
  b.Sample(0);
  b.Voice(0, 0);
  b.Voice(1, 0);
  b.Preset(0, {{0, -1}, {0, 1}});
  b.Preset(1, {{0, -1}, {0, -1}});
  b.Preset(2);
  b.bank.voices[1].status = kItemUnused;
  std::int32_t size = 0;
  ASSERT_TRUE(ComputeEiiiPresetSize(ctx, b.bank, 1, kSamplerEmulatorIII, &size).ok());
  EXPECT_EQ(size, 198) << "two voicegroups sharing a voice";
  ASSERT_TRUE(ComputeEiiiPresetSize(ctx, b.bank, 0, kSamplerEmulatorIII, &size).ok());
  EXPECT_EQ(size, 198) << "an unusable voice counts nothing";
  ASSERT_TRUE(ComputeEiiiPresetSize(ctx, b.bank, 2, kSamplerEmulatorIII, &size).ok());
  EXPECT_EQ(size, 142);
  EXPECT_EQ(b.bank.voices[1].status, kItemUnused) << "statuses unchanged";
  const ResultRecord r = ComputeEiiiPresetSize(ctx, b.bank, 9, kSamplerEmulatorIII, &size);
  EXPECT_EQ(r.code, 738);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(size, 0);
}

// The index of a bank answers as the walk of its lists does: voices named
// twice, in both slots, in one, missing, unusable, and presets of one number.
TEST_F(EiiiSizeRulesTest, PresetBytesFromTheIndexOfTheBank) {
  testing::BankBuilder b(ctx);
  b.Sample(0);
  b.Voice(0, 0);
  b.Voice(1, 0);
  b.Voice(1, 0);
  b.Voice(2, 0);
  b.Voice(0, 0);
  b.Voice(3, 0);
  b.Preset(0, {{0, 1}, {1, 1}, {-1, 2}});
  b.Preset(1, {{1, -1}, {0, 0}, {5, 2}});
  b.Preset(2, {{3, 0}, {2, 2}, {-1, -1}});
  b.Preset(3, {{5, 6}});
  b.Preset(3, {{0, 3}});
  // Position 3 of the list is voice 2, since voice 1 was added twice. Position 3 of the presets is
  // the first of the two numbered 3.
  b.bank.voices[3].status = kItemUnused;
  b.bank.presets[3].preset->status = kItemUnused;
  // Made after the statuses are set and used for all lookups below, without being built anew.
  const EiiiPresetSizeIndex index = IndexEiiiPresetSizes(b.bank);
  // Number 4 has no preset, so the last round compares how the two ways fail.
  for (std::int32_t preset = 0; preset <= 4; ++preset) {
    SCOPED_TRACE(preset);
    std::int32_t walked = -1, indexed = -1;
    const ResultRecord a = ComputeEiiiPresetSize(ctx, b.bank, preset, kSamplerEmulatorIII, &walked);
    const ResultRecord c = ComputeEiiiPresetSize(ctx, b.bank, preset, kSamplerEmulatorIII, &indexed, &index);
    EXPECT_EQ(a.code, c.code);
    EXPECT_EQ(walked, indexed);
  }
  std::int32_t size = 0;
  ASSERT_TRUE(ComputeEiiiPresetSize(ctx, b.bank, 0, kSamplerEmulatorIII, &size, &index).ok());
  EXPECT_EQ(size, 142 + 3 * 4 + 2 * 48) << "the first voices 0 and 1 fill the slots";
  ASSERT_TRUE(ComputeEiiiPresetSize(ctx, b.bank, 3, kSamplerEmulatorIII, &size, &index).ok());
  EXPECT_EQ(size, 142 + 4 + 2 * 48) << "the usable preset of the number";
  // A preset made unusable after the index was made is passed over.
  b.bank.presets[4].preset->status = 504;
  // The index does not freeze a preset's status. Both presets numbered 3 are now unusable, and the
  // lookup fails as it does for a number that is not there.
  EXPECT_EQ(ComputeEiiiPresetSize(ctx, b.bank, 3, kSamplerEmulatorIII, &size, &index).code, 738);
}

} // namespace
} // namespace qorv
