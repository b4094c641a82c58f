/*
 * Checks the operations that remove, number and examine the presets of a bank under construction.
 * The fixture supplies a context and a builder, and each test lays out presets, voices and samples
 * so that one rule decides the result. Key areas are lists of voice pairs in which -1 is an empty
 * layer, and a preset's key map says which area a key plays. Refusals are told apart by their
 * result codes.
 */
#include "internal/preset_operations.h"

#include <gtest/gtest.h>

#include "catalogue/sampler_type_names.h"
#include "internal/bank_builder.h"

namespace qorv {
namespace {

class PresetOperationsTest : public ::testing::Test {
protected:
  // The context must stay declared before the builder, which is constructed from it; members are
  // initialised in declaration order.
  CallContext ctx;
  testing::BankBuilder b{ctx};
};

TEST_F(PresetOperationsTest, RemovingAPresetClosesTheLinksToItAndDropsWhatOnlyItPlayed) {
  b.Sample(0);
  b.Sample(1);
  b.Voice(0, 0);
  b.Voice(1, 1);
  b.Preset(3, {{0, -1}});
  InternalPreset& linking = b.Preset(5, {{1, -1}});
  // Word 48 counts the links and words 49 to 51 name the linked presets. Removing preset 3 from
  // the links 3, 7, 3 leaves only 7, so it moves to the front, the count becomes 1 and the freed
  // words become 0.
  linking.parameters[48] = 3;
  linking.parameters[49] = 3;
  linking.parameters[50] = 7;
  linking.parameters[51] = 3;
  b.bank.currentPreset = 3;
  std::int32_t voices = -1, samples = -1;
  ASSERT_TRUE(RemoveConstructionPreset(ctx, &b.bank, 3, {}, &voices, &samples).ok());
  // The builder looks presets up by position here: with preset 3 gone, preset 5 is at position 0.
  const InternalPreset& p = b.PresetAt(0);
  EXPECT_EQ(p.parameters[48], 1);
  EXPECT_EQ(p.parameters[49], 7);
  EXPECT_EQ(p.parameters[50], 0);
  EXPECT_EQ(p.parameters[51], 0);
  // Voice 0 and sample 0 were used by preset 3 alone and go with it; preset 5 still plays voice 1
  // and sample 1.
  EXPECT_EQ(voices, 1);
  EXPECT_EQ(samples, 1);
  EXPECT_EQ(b.VoiceNumbers(), std::vector<std::int32_t>{1});
  EXPECT_EQ(b.SampleNumbers(), std::vector<std::int32_t>{1});
  EXPECT_EQ(b.bank.currentPreset, 5);
  EXPECT_EQ(b.bank.presetCount, 1);
  EXPECT_EQ(RemoveConstructionPreset(ctx, &b.bank, 3, {}, &voices, &samples).code, 1225);
  ASSERT_TRUE(RemoveConstructionPreset(ctx, &b.bank, 5, {}, &voices, &samples).ok());
  // Removing the last preset leaves no current one, which is -1.
  EXPECT_EQ(b.bank.currentPreset, -1);
}

TEST_F(PresetOperationsTest, TheFreeNumberIsTheSmallestUnused) {
  b.Preset(0).sourceNumber = 4;
  b.Preset(1);
  b.Preset(3).sourceNumber = 9;
  std::int32_t free = -1, next = -1;
  ASSERT_TRUE(GetFreePresetNumbers(ctx, b.bank, &free, &next).ok());
  // Numbers 0, 1 and 3 are taken, so 2 is free. The second value is separate: one above the
  // highest source number, 9 + 1 = 10.
  EXPECT_EQ(free, 2);
  EXPECT_EQ(next, 10);
}

TEST_F(PresetOperationsTest, TheKeySpanCountsOnlyKeysOfAnActiveArea) {
  InternalPreset& p = b.Preset(0, {{0, -1}});
  for (int k = 10; k <= 20; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
  PresetKeySpan span;
  ASSERT_TRUE(GetPresetKeySpan(ctx, p, &span).ok());
  EXPECT_EQ(span.count, 11);
  EXPECT_EQ(span.first, 10);
  EXPECT_EQ(span.last, 20);
  EXPECT_EQ(span.hasPri, 1);
  EXPECT_EQ(span.hasSec, 0);
}

TEST_F(PresetOperationsTest, KeyLayerItemsAndWavNamesOfAPreset) {
  b.Sample(0, 1, 1000, 44100, "C:\\WAV\\PIANO.WAV");
  b.Sample(1, 1, 1000, 44100, "D:\\OTHER\\piano.wav");
  b.Voice(0, 0);
  b.Voice(1, 1);
  InternalPreset& p = b.Preset(0, {{0, 1}});
  for (int k = 30; k <= 40; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
  KeyLayerItems items;
  // Layer 1 is the second voice of the pair, so key 35 leads through area 0 and voice 1 to sample
  // 1.
  ASSERT_TRUE(GetKeyLayerItems(ctx, b.bank, 0, 1, 35, &items).ok());
  EXPECT_EQ(items.sampleFound, 1);
  EXPECT_EQ(items.sample.number, 1);
  // Key 5 is in no area and preset 4 does not exist; the two refusals have codes of their own.
  EXPECT_EQ(GetKeyLayerItems(ctx, b.bank, 0, 0, 5, &items).code, 1218);
  EXPECT_EQ(GetKeyLayerItems(ctx, b.bank, 4, 0, 35, &items).code, 1217);
  std::vector<DisplayNameNode> names;
  int count = 0;
  ASSERT_TRUE(CollectPresetWavNames(ctx, b.bank, 0, &names, &count).ok());
  // Unmapped keys play nothing; the two layers' files differ only in case
  // and folder.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(names[0].name, "PIANO.WAV");
  EXPECT_EQ(names[0].ownerValue1, 0);
  EXPECT_EQ(names[0].ownerValue2, 0);
}

TEST_F(PresetOperationsTest, KeyRangeCountsTakeValidAreasAndDistinctSamples) {
  b.Sample(0);
  b.Voice(0, 0);
  b.Voice(1, 0);
  InternalPreset& p = b.Preset(0, {{0, 1}, {1, -1}, {0, -1}});
  p.keyMap[1] = 0;
  p.keyMap[2] = 1;
  // Area 2 has a key but is not valid, so 2 areas count. Voices 0 and 1 both play sample 0, so
  // there is 1 distinct sample.
  p.voicegroups[2].status = 2;
  p.keyMap[3] = 2;
  int areas = 0, samples = 0;
  ASSERT_TRUE(CountKeyRangeVoicegroups(ctx, p, kSamplerWav, &areas).ok());
  ASSERT_TRUE(CountKeyRangeSamples(ctx, p, b.bank, kSamplerWav, &samples).ok());
  EXPECT_EQ(areas, 2);
  EXPECT_EQ(samples, 1);
}

} // namespace
} // namespace qorv
