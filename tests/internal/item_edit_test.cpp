/*
 * Exercises edits that must leave a bank consistent: removing voices and samples, appending new
 * ones and resetting status marks. Each test fills a bank through the builder, runs the edit on
 * it, then checks the lists together with what depends on them: counts, the word total, the
 * current items and the references between presets, voices and samples. Failed removals are told
 * apart by result code.
 */
#include "internal/item_edit.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"

namespace qorv {
namespace {

using testing::BankBuilder;

class ItemEditTest : public ::testing::Test {
protected:
  // Must stay declared above b: members are initialised in declaration order, and b is built from
  // ctx.
  CallContext ctx;
  BankBuilder b{ctx};
};

TEST_F(ItemEditTest, RemovingTheLastUserTakesEveryUnusedSample) {
  b.Sample(3, 1, 100).start = 10;
  // No voice refers to sample 7, yet it goes too: the sweep covers the whole bank, not just the
  // sample of the removed voice.
  b.Sample(7, 2, 50);
  b.Sample(8, 1, 20);
  b.Voice(0, 3);
  b.Voice(1, 8).status = kItemEmpty; // a user of status 0 keeps nothing
  b.Voice(2, -1);
  b.Preset(0, {{0, 2}});
  TotalSampleWords(b.bank) = 1000;
  CurrentSample(b.bank) = 7;
  b.bank.currentVoice = 0;

  std::int32_t voices = -1, samples = -1;
  ASSERT_TRUE(RemoveVoice(ctx, &b.bank, 0, kRenumberNone, 0, 0, &voices, &samples).ok());
  EXPECT_EQ(voices, 1);
  EXPECT_EQ(samples, 3);
  EXPECT_TRUE(b.bank.samples.empty());
  EXPECT_EQ(b.bank.sampleCount, 0);
  // Sample 3 gives back its start of 10 plus 100 words, sample 7 twice 50 and sample 8 its 20,
  // which leaves 770.
  EXPECT_EQ(TotalSampleWords(b.bank), 1000 - 110 - 100 - 20);
  EXPECT_EQ(CurrentSample(b.bank), -1) << "no sample remains";
  EXPECT_EQ(b.bank.voiceCount, 2);
  EXPECT_EQ(b.bank.currentVoice, 1) << "the first remaining voice";
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].priVoice, -1);
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].secVoice, 2);
  EXPECT_EQ(b.PresetAt(0).voicegroups.size(), 1u) << "the voicegroup stays";
}

TEST_F(ItemEditTest, RemoveSampleKeepsOrRenumbers) {
  b.Sample(1);
  b.Sample(4);
  b.Sample(6);
  b.Voice(0, 6);
  b.Voice(1, 4);
  CurrentSample(b.bank) = 4;
  // Copied before the first removal, so that both renumbering modes start from samples 1, 4 and 6.
  InternalBank renumbered = b.bank;

  std::int32_t removed = 0;
  ASSERT_TRUE(RemoveSample(ctx, &b.bank, 4, kRenumberNone, 0, 0, 0, &removed).ok());
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(b.SampleNumbers(), (std::vector<std::int32_t>{1, 6})) << "gaps stay";
  EXPECT_EQ(VoiceSample(b.bank.voices[1]), -1);
  EXPECT_EQ(CurrentSample(b.bank), 1) << "the current sample moves to the first";

  ASSERT_TRUE(RemoveSample(ctx, &renumbered, 1, kRenumberAll, 0, 0, 0, &removed).ok());
  std::vector<std::int32_t> numbers;
  for (const InternalSample& s : renumbered.samples) numbers.push_back(s.number);
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 1}));
  // With sample 1 gone, 4 becomes 0 and 6 becomes 1; voices and the current sample must follow
  // that mapping.
  EXPECT_EQ(VoiceSample(renumbered.voices[0]), 1);
  EXPECT_EQ(VoiceSample(renumbered.voices[1]), 0);
  EXPECT_EQ(CurrentSample(renumbered), 0);

  // A removal that fails still writes its count, so the caller reads 0 and not the result of an
  // earlier call.
  ResultRecord r = RemoveSample(ctx, &b.bank, 9, kRenumberNone, 0, 0, 0, &removed);
  EXPECT_EQ(r.code, 1272);
  EXPECT_EQ(r.text, "Sample 9 not found - sample can not be removed");
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(RemoveSample(ctx, nullptr, 1, 0, 0, 0, 0, &removed).code, 1271);
  r = RemoveVoice(ctx, &b.bank, 5, kRenumberNone, 0, 0, nullptr, nullptr);
  EXPECT_EQ(r.code, 1270);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Voice 5 not found - voice can not be removed");
  EXPECT_EQ(RemoveVoice(ctx, nullptr, 5, 0, 0, 0, nullptr, nullptr).code, 1269);
}

TEST_F(ItemEditTest, AppendTakesTheFirstFreeNumber) {
  b.Sample(0);
  b.Sample(2);
  std::int32_t number = -1;
  ASSERT_TRUE(AppendNewSample(ctx, b.bank, &number).ok());
  EXPECT_EQ(number, 1);
  // The new sample fills the gap in the numbers but goes to the end of the list, so list order
  // need not be number order.
  EXPECT_EQ(b.SampleNumbers(), (std::vector<std::int32_t>{0, 2, 1}));
  EXPECT_EQ(b.bank.sampleCount, 3);
  EXPECT_EQ(b.bank.samples.back().status, kItemEmpty);
  ASSERT_TRUE(AppendNewVoice(ctx, b.bank, &number).ok());
  EXPECT_EQ(number, 0);
  EXPECT_EQ(b.bank.voices.back().name, "VOICE 0");
  EXPECT_EQ(VoiceSample(b.bank.voices.back()), -1);
  EXPECT_EQ(b.bank.voiceCount, 1);
}

TEST_F(ItemEditTest, ResetStatusMarks) {
  // Marks in the 400s lose 400 (401 gives 1, 499 gives 99), 0, 1 and 2 take the status passed in,
  // and 506 is left alone.
  const std::int32_t before[] = {401, 2, 506, 0, 1, 499};
  const std::int32_t after[] = {1, 512, 506, 512, 512, 99};
  for (std::int32_t status : before) b.Voice(static_cast<std::int32_t>(b.bank.voices.size()), -1).status = status;
  b.Sample(0).status = 402;
  b.Preset(0, {{-1, -1}}).status = 1;
  // A voicegroup is reset by its own status: it drops to 1 while the preset around it takes 512.
  b.PresetAt(0).voicegroups[0].status = 401;
  ASSERT_TRUE(ResetStatusMarks(ctx, b.bank, 512).ok());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.bank.voices[i].status, after[i]) << before[i];
  EXPECT_EQ(b.bank.samples[0].status, 2);
  EXPECT_EQ(b.PresetAt(0).status, 512);
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].status, 1);
}

} // namespace
} // namespace qorv
