/*
 * Runs the item status passes over small hand-built banks and compares the status numbers they
 * leave behind. MarkVoicesWithoutSamples carries the lack of a valid sample upwards through voice,
 * voicegroup, preset and bank, while MarkMissingSamples judges the samples by their own data.
 * Tests set statuses directly in the built bank before calling a pass. The status texts are asked
 * for by sampler type and need no bank.
 */
#include "catalogue/sampler_type_names.h"
#include "internal/item_status.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"

namespace qorv {
namespace {

using testing::BankBuilder;

class ItemStatusTest : public ::testing::Test {
protected:
  CallContext ctx;
  // Must stay below ctx: the builder is constructed from it, and members are initialised in
  // declaration order.
  BankBuilder b{ctx};
};

TEST_F(ItemStatusTest, VoicesWithoutValidSamplesTakeTheirVoicegroupsAndPresetsAlong) {
  b.Sample(0);
  b.Sample(1).status = kItemMissingSample;
  b.Sample(2).status = kItemInvalid;
  b.Voice(0, 0);
  b.Voice(1, 1);
  b.Voice(2, 2);
  b.Voice(3, -1);
  b.Voice(4, 7);
  b.Preset(0, {{0, -1}, {0, 0}, {-1, -1}}); // one voice, the same voice twice, no voice
  b.Preset(1, {{0, 1}});
  b.Preset(2, {{2, -1}});
  b.PresetAt(2).voicegroups[0].status = kItemInvalid; // already not valid: marks nothing
  ASSERT_TRUE(MarkVoicesWithoutSamples(ctx, b.bank).ok());
  // Voice 0 plays valid sample 0 and stays at 1. The others end at 2 because their sample is
  // missing, invalid, not named (-1) or not in the bank (7).
  const std::int32_t voices[] = {1, 2, 2, 2, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.bank.voices[i].status, voices[i]) << "voice " << i;
  for (const InternalVoicegroup& g : b.PresetAt(0).voicegroups) EXPECT_EQ(g.status, kItemValid);
  EXPECT_EQ(b.PresetAt(0).status, kItemValid);
  // One bad layer is enough: voice 0 is good, but voice 1 in the same voicegroup is not.
  EXPECT_EQ(b.PresetAt(1).voicegroups[0].status, kItemInvalid);
  EXPECT_EQ(b.PresetAt(1).status, kItemInvalid);
  EXPECT_EQ(b.PresetAt(2).status, kItemValid);
  EXPECT_EQ(b.bank.status, kItemValid);
}

TEST_F(ItemStatusTest, BankStaysValidWhileOneSampleIs) {
  b.Sample(0);
  // The bank has no sample 5, so the voice and its preset fall. Sample 0 keeps the bank valid
  // although no voice plays it.
  b.Voice(0, 5);
  b.Preset(0, {{0, -1}});
  ASSERT_TRUE(MarkVoicesWithoutSamples(ctx, b.bank).ok());
  EXPECT_EQ(b.PresetAt(0).status, kItemInvalid);
  EXPECT_EQ(b.bank.status, kItemValid);
  b.bank.samples[0].status = kItemInvalid;
  ASSERT_TRUE(MarkVoicesWithoutSamples(ctx, b.bank).ok());
  EXPECT_EQ(b.bank.status, kItemInvalid);
}

TEST_F(ItemStatusTest, MissingSampleData) {
  b.Sample(0, 2); // stereo with data: stays
  b.Sample(1, 0);
  b.Sample(2, 1, 0);
  InternalSample& noFlags = b.Sample(3);
  noFlags.leftInUse = 0;
  b.Sample(4, 1, 0).status = kItemInvalid; // only valid samples are looked at
  b.Sample(5).leftInUse = 0;
  b.bank.samples[5].rightInUse = 1;
  ASSERT_TRUE(MarkMissingSamples(ctx, b.bank).ok());
  // 506 goes to the samples with no channels, no frames or neither side in use. Sample 5 passes
  // because its right side is in use.
  const std::int32_t expected[] = {1, 506, 506, 506, 2, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.bank.samples[i].status, expected[i]) << "sample " << i;
}

TEST_F(ItemStatusTest, ReasonTextsByFamily) {
  constexpr SamplerType kNoSuchSampler = SamplerType{77};
  ItemStatusTexts emuI, sp12, emax;
  ASSERT_TRUE(GetItemStatusText(ctx, kSamplerEmulatorI, &emuI).ok());
  ASSERT_TRUE(GetItemStatusText(ctx, kSamplerSp12, &sp12).ok());
  ASSERT_TRUE(GetItemStatusText(ctx, kSamplerEmaxI, &emax).ok());
  EXPECT_EQ(emuI[3], "(Too many voices in sound)");
  EXPECT_EQ(emuI[7], "(One sample spans more than 25 keys)");
  EXPECT_EQ(sp12[3], "(Too many voices in sound bank)");
  EXPECT_EQ(sp12[1], "(Sample size exceeds SP-12 limit)");
  // rfind with position 0 can match only at the start, so the limit that follows the prefix is
  // left open.
  EXPECT_EQ(sp12[2].rfind("(Total sample size exceeds ", 0), 0u) << sp12[2];
  EXPECT_EQ(emax[2].rfind("(Total preset sample size exceeds ", 0), 0u) << emax[2];
  EXPECT_EQ(emax[16], "(Invalid or causing too many presets/samples)");
  EXPECT_EQ(emax[7], "(One voice spans more than 25 keys)");
  EXPECT_EQ(emax[6], "(Empty object)");
  EXPECT_EQ(emax[14], "(Subject of Stereo layers->Mono conversion)");
  ItemStatusTexts unknown;
  ASSERT_TRUE(GetItemStatusText(ctx, kNoSuchSampler, &unknown).ok());
  EXPECT_EQ(unknown[1], "(Sample size exceeds sampler limit)");
  for (const ItemStatusTexts* t : {&emuI, &sp12, &emax, &unknown}) {
    EXPECT_EQ((*t)[18], (*t)[19]);
    for (const std::string& text : *t) EXPECT_LE(text.size(), 80u) << text;
  }
  EXPECT_TRUE(GetItemStatusText(ctx, kSamplerEmaxI, nullptr).ok());
}

} // namespace
} // namespace qorv
