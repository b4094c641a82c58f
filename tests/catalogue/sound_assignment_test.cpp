/*
 * Checks how a source bank's sounds are spread over keys and target banks under different
 * preferences. The tests write preferences first, then call MapSp12SoundsToKeys and read the
 * options it fills, or ask IsSp12KeyMappingUsed whether the mapping applies. The fixture resets
 * process state on both sides of a test, so preferences set in one do not reach the next.
 */
#include "catalogue/sound_assignment.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "catalogue/sampler_types.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class SoundAssignmentTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;
};

TEST_F(SoundAssignmentTest, NaturalKeysOfASourceKeyboard) {
  Prefs().SoundAssignmentB = 5;
  Prefs().SoundRangeLowKey = 15;
  Prefs().SoundRangeHighKey = 87;
  Sp12ConversionOptions o;
  ASSERT_TRUE(MapSp12SoundsToKeys(ctx, {.sourceType = kSamplerEmaxI}, &o).ok());
  EXPECT_EQ(o.lowKey, 15);
  EXPECT_EQ(o.highKey, 87);
  EXPECT_EQ(o.keysMode, 1);
  EXPECT_EQ(o.whiteKeysOnly, 1);
  EXPECT_EQ(o.soundsMode, 1);
}

TEST_F(SoundAssignmentTest, EmulatorIStartKeyAboveItsKeyboardLeavesNoKeys) {
  Prefs().SoundRangeLowKey = 70;
  for (int value = 3; value <= 15; ++value) {
    Prefs().SoundAssignmentB = value;
    Sp12ConversionOptions o;
    ASSERT_TRUE(MapSp12SoundsToKeys(ctx, {.sourceType = kSamplerEmulatorI, .emulatorISelector = -1}, &o).ok());
    // Both bounds come back as 88, so a caller cannot recognise this case by a low key above the
    // high key.
    EXPECT_EQ(o.lowKey, 88) << value;
    EXPECT_EQ(o.highKey, 88) << value;
  }
}

TEST_F(SoundAssignmentTest, CountOfTargetBanks) {
  const struct {
    int sourceType, pref, itemCount, presetCount;
    std::int32_t count;
  } cases[] = {{kSamplerWav, 6, 0, 3, 3}, {kSamplerEmaxI, 0, 7, -1, 4}, {kSamplerSp12, 0, 7, -1, 1}};
  for (const auto& c : cases) {
    Prefs().SoundAssignmentB = c.pref;
    Prefs().SoundAssignmentMode = c.pref;
    Sp12ConversionOptions o;
    ASSERT_TRUE(MapSp12SoundsToKeys(ctx,
                                    {.sourceType = c.sourceType, .pairingMode = 2, .itemCount = c.itemCount,
                                     .presetCount = c.presetCount},
                                    &o)
                    .ok());
    EXPECT_EQ(o.count, c.count) << c.sourceType;
  }
}

TEST_F(SoundAssignmentTest, OnlySamplerBanksInSamplesOnlyModeUseTheMapping) {
  for (int pref = 0; pref <= 15; ++pref) {
    Prefs().SoundAssignmentB = pref;
    EXPECT_EQ(IsSp12KeyMappingUsed(ctx, 2, kSamplerSp12), 0) << pref;
    // In mode 0 an SP-12 source uses the mapping for assignments 0, 1 and 2 only.
    EXPECT_EQ(IsSp12KeyMappingUsed(ctx, 0, kSamplerSp12), pref <= 2 ? 1 : 0) << pref;
    EXPECT_EQ(IsSp12KeyMappingUsed(ctx, 0, kSamplerEmaxI), 0) << pref;
  }
}

} // namespace
} // namespace qorv
