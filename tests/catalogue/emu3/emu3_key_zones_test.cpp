/*
 * Checks how far a sample can be transposed and what follows from it: how much fine tuning a key
 * zone keeps and which root keys can serve it. The numbers hang together, since the cents at 44100
 * Hz in the first test are those the later zone and root expectations are worked out from. A zone
 * without a usable root is an ordinary answer, with found at 0 and an ok result.
 */
#include "catalogue/emu3/emu3_key_zones.h"
#include "catalogue/emu3/emu3_key_areas.h"

#include <gtest/gtest.h>

#include "base/call_context.h"
#include "catalogue/sampler_types.h"

namespace qorv {
namespace {

TEST(Emu3KeyZonesTest, TranspositionRanges) {
  CallContext ctx;
  struct Row {
    SamplerType type;
    int unit, rate, down, up;
  };
  // Unit 1 gives cents and unit 0 whole semitones with the rest cut off, so 3809 and 1761 become
  // 38 and 17. A lower rate moves the range upwards, but 1000 Hz answers the same as 7000 Hz.
  for (const Row& row : {Row{kSamplerEmulatorIII, 1, 44100, 3809, 1761}, Row{kSamplerEmulatorIII, 0, 44100, 38, 17}, Row{kSamplerEmulatorIII, 1, 7000, 623, 4947},
                         Row{kSamplerEmulatorIII, 1, 1000, 623, 4947}, Row{kSamplerEmulatorIII, 1, 60000, 4027, 1543}, Row{kSamplerEmulatorIII, 1, 33050, 3310, 2260},
                         Row{kSamplerEmulatorIII, 1, -1, 2608, 2961}}) {
    int down = 0, up = 0;
    ASSERT_TRUE(GetEiiiTranspositionRange(ctx, row.type, row.unit, row.rate, &down, &up).ok());
    EXPECT_EQ(down, row.down) << row.rate;
    EXPECT_EQ(up, row.up) << row.rate;
  }
  // These two samplers reach the full key span in both directions, so even keys 0..87 on root 0 at
  // 7000 Hz keep the whole -100..100.
  for (SamplerType type : {kSamplerEmulatorIIIX, kSamplerEsi}) {
    SamplerTypeInfo info;
    ASSERT_TRUE(GetSamplerTypeInfo(ctx, type, -1, &info).ok());
    int down = 0, up = 0;
    ASSERT_TRUE(GetEiiiTranspositionRange(ctx, type, 0, 44100, &down, &up).ok());
    EXPECT_EQ(down, info.HighestKey - info.LowestKey);
    EXPECT_EQ(up, down);
    FamilyTuningRange limits{.lowest = 0, .highest = 0, .defaultTuning = 9, .step = 0};
    ASSERT_TRUE(GetEiiiTuningLimits(ctx, type, 1, 7000, 0, 87, 0, limits).ok());
    EXPECT_EQ(limits.lowest, -100);
    EXPECT_EQ(limits.highest, 100);
    EXPECT_EQ(limits.defaultTuning, 0);
    EXPECT_EQ(limits.step, 1);
  }
  FamilyTuningRange limits;
  ASSERT_TRUE(GetEiiiTuningLimits(ctx, kSamplerEmulatorIII, 0, 7000, 0, 87, 0, limits).ok());
  EXPECT_EQ(limits.lowest, -100) << "semitones are not narrowed";
  EXPECT_EQ(limits.highest, 100);
}

TEST(Emu3KeyZonesTest, TheTuningOfAZoneKeepsWhatItsOuterKeysLeaveOfTheRange) {
  CallContext ctx;
  // At 44100 Hz a sample goes 1761 cents up and 3809 down.
  struct Row {
    int lowest, highest, root, low, high;
  };
  // Root 0 with top key 17 uses 1700 of the 1761 cents up, which leaves 61. Root 58 with lowest
  // key 20 uses 3800 of the 3809 down, which leaves 9. Larger remainders are capped at 100.
  for (const Row& row : {Row{0, 17, 0, -100, 61}, Row{30, 40, 35, -100, 100}, Row{0, 17, 17, -100, 100},
                         Row{20, 58, 58, -9, 100}}) {
    FamilyTuningRange limits{.lowest = 0, .highest = 0, .defaultTuning = 9, .step = 0};
    ASSERT_TRUE(GetEiiiTuningLimits(ctx, kSamplerEmulatorIII, 1, 44100, row.lowest, row.highest, row.root, limits).ok());
    EXPECT_EQ(limits.lowest, row.low) << row.lowest << ".." << row.highest << " root " << row.root;
    EXPECT_EQ(limits.highest, row.high) << row.lowest << ".." << row.highest << " root " << row.root;
    EXPECT_EQ(limits.defaultTuning, 0);
    EXPECT_EQ(limits.step, 1);
  }
}

TEST(Emu3KeyZonesTest, TheLowestAndTheHighestRootKeyOfAZone) {
  CallContext ctx;
  // 17 semitones up and 38 down at 44100 Hz: a zone of keys 10..50 takes
  // roots 33..48.
  FamilyOriginalKey root{.originalKey = -1, .found = -1};
  // Mode 1 asks for the lowest root, 50 - 17 = 33, and mode 2 for the highest, 10 + 38 = 48.
  ASSERT_TRUE(CheckEiiiKeyZone(ctx, kSamplerEmulatorIII, 44100, 10, 50, 1, root).ok());
  EXPECT_EQ(root.found, 1);
  EXPECT_EQ(root.originalKey, 33);
  ASSERT_TRUE(CheckEiiiKeyZone(ctx, kSamplerEmulatorIII, 44100, 10, 50, 2, root).ok());
  EXPECT_EQ(root.found, 1);
  EXPECT_EQ(root.originalKey, 48);
  // Keys 0..87 would need a root of at least 70 and at most 38.
  ASSERT_TRUE(CheckEiiiKeyZone(ctx, kSamplerEmulatorIII, 44100, 0, 87, 0, root).ok());
  EXPECT_EQ(root.found, 0);
}

TEST(Emu3KeyZonesTest, KeyAreaChecksEveryMode) {
  CallContext ctx;
  FamilyKeyAreaRoots roots{.lowestRoot = -1, .highestRoot = -1, .middleRoot = -1, .found = -1};
  ASSERT_TRUE(CheckEiiiKeyArea(ctx, kSamplerEmulatorIII, 44100, 30, 40, roots).ok());
  EXPECT_EQ(roots.found, 1);
  EXPECT_LE(roots.lowestRoot, roots.middleRoot);
  EXPECT_LE(roots.middleRoot, roots.highestRoot);
  // A 7000 Hz sample goes down only 6 semitones: no root serves 0..87.
  ASSERT_TRUE(CheckEiiiKeyArea(ctx, kSamplerEmulatorIII, 7000, 0, 87, roots).ok());
  EXPECT_EQ(roots.found, 0);
}

} // namespace
} // namespace qorv
