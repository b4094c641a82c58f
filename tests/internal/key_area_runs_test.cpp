/*
 * Treats a preset's key map as runs of neighbouring keys with the same voicegroup. GetKeyAreaRuns
 * lists the runs, MergeKeyAreas joins neighbours with equal voices, and SplitDiscontiguousVoices
 * does the opposite for a voice that returns after a gap, giving it a copy. Merging and splitting
 * rewrite the bank in place and may renumber voicegroups or add voices and samples, so the tests
 * read the preset again afterwards.
 */
#include "app/program_wiring.h"
#include "internal/key_area_runs.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "base/format.h"

#include "catalogue/sampler_type_names.h"
#include "internal/bank_builder.h"
#include "internal/bank_fields.h"
#include "internal/construction_settings.h"
#include "internal/target_validation.h"

namespace qorv {
namespace {

TEST(KeyAreaRuns, RunsOfTheKeyMapWithTheirVoices) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  // Voices 3, 4 and 5 are not in the bank. The run table copies their numbers from the voicegroups
  // without needing the voices.
  InternalPreset& p = b.Preset(0, {{3, -1}, {4, 5}});
  p.voicegroups[1].priSlot[1] = 40;
  p.voicegroups[1].secSlot[1] = 41;
  // Keys 0..9 stay unmapped and form a run of their own with voicegroup -1. The table therefore
  // covers the keyboard as 0..9, 10..20 and 21..87.
  for (int k = 10; k <= 20; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
  for (int k = 21; k <= 87; ++k) p.keyMap[static_cast<std::size_t>(k)] = 1;
  KeyAreaRunTable runs{};
  std::int32_t count = 0;
  ASSERT_TRUE(GetKeyAreaRuns(ctx, b.bank, 0, &runs, &count).ok());
  ASSERT_EQ(count, 3);
  EXPECT_EQ(runs[0].voicegroup, -1);
  EXPECT_EQ(runs[0].highKey, 9);
  EXPECT_EQ(runs[0].priVoice, -1);
  EXPECT_EQ(runs[1].lowKey, 10);
  EXPECT_EQ(runs[1].priVoice, 3);
  EXPECT_EQ(runs[2].highKey, 87);
  EXPECT_EQ(runs[2].secVoice, 5);
  EXPECT_EQ(runs[2].priOriginalKey, 40);
  EXPECT_EQ(runs[2].secOriginalKey, 41);

  EXPECT_EQ(GetKeyAreaRuns(ctx, b.bank, 7, &runs, &count).code, 1360);
  // The preset has voicegroups 0 and 1 only, so key 50 now points at nothing.
  p.keyMap[50] = 9;
  EXPECT_EQ(GetKeyAreaRuns(ctx, b.bank, 0, &runs, &count).code, 1358);
  p.status = kItemInvalid;
  // The key map is still broken here, yet the code is the one for an invalid preset: the status is
  // looked at before the map.
  EXPECT_EQ(GetKeyAreaRuns(ctx, b.bank, 0, &runs, &count).code, 1361);
}


TEST(KeyAreaRuns, NeighbouringRunsWithTheSameVoicesMerge) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  // Voicegroups 0 and 1 name the same voices and their keys meet at 29 and 30, so they become one
  // area 0..59. The old voicegroup 2 moves up to index 1, and its keys have to follow.
  InternalPreset& p = b.Preset(0, {{5, -1}, {5, -1}, {7, -1}});
  testing::MapKeys(p, 0, 29, 0);
  testing::MapKeys(p, 30, 59, 1);
  testing::MapKeys(p, 60, 87, 2);
  int changed = 0;
  ASSERT_TRUE(MergeKeyAreas(ctx, b.bank, &changed).ok());
  EXPECT_EQ(changed, 1);
  const InternalPreset& after = b.PresetAt(0);
  ASSERT_EQ(after.voicegroups.size(), 2U);
  EXPECT_EQ(after.voicegroups[0].number, 0);
  EXPECT_EQ(after.voicegroups[0].priVoice, 5);
  EXPECT_EQ(after.voicegroups[1].priVoice, 7);
  EXPECT_EQ(after.keyMap[59], 0);
  EXPECT_EQ(after.keyMap[60], 1);
}

TEST(KeyAreaRuns, AVoiceUsedAgainAfterAGapGetsADuplicate) {
  // With 1 the copied voice shares the sample of the original. With 0 it gets a sample copy of its
  // own.
  for (int same : {1, 0}) {
    CallContext ctx{.services = &ProgramServices()};
    testing::BankBuilder b(ctx);
    b.Sample(0, 1, 1000, 44100);
    b.Voice(5, 0);
    b.Voice(6, -1);
    InternalPreset& p = b.Preset(0, {{5, -1}, {6, -1}, {5, -1}});
    testing::MapKeys(p, 0, 9, 0);
    testing::MapKeys(p, 10, 29, 1);
    testing::MapKeys(p, 30, 87, 2);
    ConstructionFileHeader settings;
    settings.settings[kConstructionSameFileSetting] = same;
    EXPECT_EQ(IsStatusValid(ctx, settings), same);
    int changed = 0;
    ASSERT_TRUE(SplitDiscontiguousVoices(ctx, 2, settings, b.bank, 0, &changed).ok());
    EXPECT_EQ(changed, 1);
    const InternalPreset& after = b.PresetAt(0);
    // The first area keeps voice 5. It is the later area, beyond voice 6, that is switched to the
    // copy.
    EXPECT_EQ(after.voicegroups[0].priVoice, 5);
    const std::int32_t copy = after.voicegroups[2].priVoice;
    EXPECT_NE(copy, 5);
    // Stops the test before voices[2] would be read out of bounds.
    ASSERT_EQ(b.bank.voices.size(), 3U);
    const InternalVoice& dup = b.bank.voices[2];
    EXPECT_EQ(dup.number, copy);
    EXPECT_EQ(dup.name, Format("VOICE %d", copy));
    if (same == 1) {
      EXPECT_EQ(VoiceSample(dup), 0);
      EXPECT_EQ(b.bank.samples.size(), 1U);
    } else {
      ASSERT_EQ(b.bank.samples.size(), 2U);
      EXPECT_EQ(VoiceSample(dup), b.bank.samples[1].number);
      EXPECT_EQ(b.bank.samples[1].name, Format("SAMPLE %d", b.bank.samples[1].number));
    }
  }
}

TEST(KeyAreaRuns, EachFurtherUseAfterAGapGetsAVoiceOfItsOwn) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  b.Sample(0, 1, 1000, 44100);
  b.Voice(5, 0);
  b.Voice(6, -1);
  // Voice 5 plays areas 0, 2 and 4, with a gap before each return. Voice 6 plays areas 1, 3 and 4,
  // the last time as second layer, and 3 and 4 touch at keys 39 and 40. So voice 5 needs two
  // copies and voice 6 one: 2 + 2 + 1 = 5 voices.
  InternalPreset& p = b.Preset(0, {{5, -1}, {6, -1}, {5, -1}, {6, -1}, {5, 6}});
  testing::MapKeys(p, 0, 9, 0);
  testing::MapKeys(p, 10, 19, 1);
  testing::MapKeys(p, 20, 29, 2);
  testing::MapKeys(p, 30, 39, 3);
  testing::MapKeys(p, 40, 87, 4);
  ConstructionFileHeader settings;
  settings.settings[kConstructionSameFileSetting] = 1;
  int changed = 0;
  ASSERT_TRUE(SplitDiscontiguousVoices(ctx, 1, settings, b.bank, 0, &changed).ok());
  EXPECT_EQ(changed, 1);
  const InternalPreset& after = b.PresetAt(0);
  const std::int32_t pri[] = {after.voicegroups[0].priVoice, after.voicegroups[2].priVoice,
                              after.voicegroups[4].priVoice};
  EXPECT_EQ(pri[0], 5);
  EXPECT_NE(pri[1], 5);
  EXPECT_NE(pri[2], 5);
  EXPECT_NE(pri[1], pri[2]) << "the third area is split from the second as well";
  const std::int32_t sec[] = {after.voicegroups[1].priVoice, after.voicegroups[3].priVoice,
                              after.voicegroups[4].secVoice};
  EXPECT_EQ(sec[0], 6);
  EXPECT_NE(sec[1], 6);
  EXPECT_EQ(sec[2], sec[1]) << "areas that touch keep sharing the copy";
  EXPECT_EQ(b.bank.voices.size(), 5U);
  EXPECT_EQ(b.bank.samples.size(), 1U) << "the same file gives the same sample";
  // Voice 6 has no sample, so neither it nor its copy is counted.
  EXPECT_EQ(std::count_if(b.bank.voices.begin(), b.bank.voices.end(),
                          [](const InternalVoice& v) { return VoiceSample(v) == 0; }),
            3)
      << "voice 5 and its two copies play the sample";
}

TEST(KeyAreaRuns, CommonOriginalKeyOrThePreferredOne) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  InternalPreset& p = b.Preset(0, {{-1, -1}, {-1, -1}});
  testing::MapKeys(p, 0, 40, 0);
  testing::MapKeys(p, 41, 87, 1);
  p.voicegroups[0].priSlot[kVoiceSlotOriginalKey] = 30;
  p.voicegroups[1].priSlot[kVoiceSlotOriginalKey] = 30;
  std::int32_t key = 0;
  int same = 0;
  // Keys 20..60 reach into both areas. Both name original key 30, so that key is returned and same
  // is 1.
  ASSERT_TRUE(GetCommonOriginalKey(ctx, kSamplerEmaxI, 44100, b.bank, 0, 0, 20, 60, &key, &same).ok());
  EXPECT_EQ(same, 1);
  EXPECT_EQ(key, 30);
  // The areas now disagree, 30 against 50. The test looks at the flag and leaves the replacement
  // key open.
  b.PresetAt(0).voicegroups[1].priSlot[kVoiceSlotOriginalKey] = 50;
  ASSERT_TRUE(GetCommonOriginalKey(ctx, kSamplerEmaxI, 44100, b.bank, 0, 0, 20, 60, &key, &same).ok());
  EXPECT_EQ(same, 0);
  EXPECT_EQ(GetCommonOriginalKey(ctx, kSamplerEmaxI, 44100, b.bank, 4, 0, 20, 60, &key, &same).code, 1365);
}

TEST(KeyAreaRuns, ConstructionModeParts) {
  CallContext ctx{.services = &ProgramServices()};
  // The results agree with base-three digits of the mode, lowest digit first: 3 is 1 * 3 + 0, so
  // part 0 is 0 and part 1 is 1, while mode 2 has 2 in part 0.
  EXPECT_EQ(GetConstructionModePart(ctx, 0, 3), 0);
  EXPECT_EQ(GetConstructionModePart(ctx, 1, 3), 1);
  EXPECT_EQ(GetConstructionModePart(ctx, 0, 2), 2);
  EXPECT_EQ(GetConstructionModePart(ctx, 1, 0), 0);
}

} // namespace
} // namespace qorv
