/*
 * Checks the planning that comes before a conversion: key names, the spread of sounds over presets
 * and keys, and the description of a sample for the target. Planning tests use a bank with nothing
 * but counts set and steer the planner through the process-wide preferences. Description tests
 * load a built image first, because they need real voices and samples.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "samplers/sp12/sp12_plan.h"

#include <gtest/gtest.h>

#include <string>

#include "app/process_state.h"
#include "samplers/sp12/sp12_image_builder.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_records.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

using namespace sp12test;

class Sp12PlanTest : public ::testing::Test {
protected:
  // The tests write to Prefs(), which no fixture object owns, so the process state is reset on
  // both sides of a test to keep one test's settings out of the next.
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  BankRecord Load(const SoundImage& image) {
    BankRecord bank;
    std::int32_t reason = -1;
    const ResultRecord r = LoadSp12Image(ctx, 0, 1, kImageTypeSp12SoundBank, nullptr, image.bytes, {}, &bank, 1, &reason);
    // A failed load is recorded but does not stop the test, so callers check the sample count
    // before they use the first sample.
    EXPECT_TRUE(r.ok()) << r.text;
    return bank;
  }
  // Sets the two counts and leaves the rest of the bank at its defaults, which is enough for the
  // planner.
  static BankRecord WithRamSounds(std::int32_t sounds, std::int32_t samples) {
    BankRecord bank;
    RamSoundCount(bank) = sounds;
    bank.codedSampleCount = samples;
    return bank;
  }
  CallContext ctx;
};

TEST_F(Sp12PlanTest, KeyNamesFollowTheKeyOrder) {
  // With order 1, keys 14 and 47 are virtual, so the named keys run from 15 to 46, which makes 32.
  // Key 16 appears under both orders to show that the order changes the name.
  const struct { int key, order, removeBlanks; const char* name; } cases[] = {
      {15, 1, 0, "BASS 1"}, {16, 1, 0, "COWBELL"},   {38, 1, 0, "EL TOM 4"},  {39, 1, 0, "USER 1"},
      {16, 0, 0, "BASS 2"}, {14, 1, 0, "(VIRTUAL)"}, {47, 1, 0, "(VIRTUAL)"}, {22, 1, 1, "ELSNARE1"}};
  for (const auto& c : cases) {
    std::string name;
    GetSp12KeySoundName(ctx, c.key, c.order, c.removeBlanks, &name, 0);
    EXPECT_EQ(name, c.name) << c.key;
  }
}

TEST_F(Sp12PlanTest, EmulatorITargetsFillPresetsByTheirKeyAssignment) {
  const BankRecord bank = WithRamSounds(5, 5);
  // The preset count is rounded up: 5 sounds at 4 a preset need 2 presets, and at 2 a preset they
  // need 3.
  const struct { int pref; std::int32_t perPreset, presets; } cases[] = {{1, 4, 2}, {0, 2, 3}};
  for (const auto& c : cases) {
    Prefs().KeyAssignmentStart = c.pref;
    Sp12KeyAssignmentPlan plan;
    ASSERT_TRUE(PlanSp12KeyAssignment(ctx, &bank, kSamplerEmulatorI, &plan).ok());
    EXPECT_EQ(plan.itemsPerPreset, c.perPreset);
    EXPECT_EQ(plan.presetCount, c.presets);
    EXPECT_EQ(plan.itemCount, 5);
  }
}

TEST_F(Sp12PlanTest, NoRamSoundsMakeNoPreset) {
  const BankRecord bank = WithRamSounds(0, 0);
  Sp12KeyAssignmentPlan plan;
  ASSERT_TRUE(PlanSp12KeyAssignment(ctx, &bank, kSamplerSp12, &plan).ok());
  EXPECT_EQ(plan.presetCount, 0);
  // The rule must hold whatever the assignment mode, so the values 0 to 6 are all tried with the
  // second target.
  for (int value = 0; value <= 6; ++value) {
    Prefs().KeyAssignmentMode = value;
    ASSERT_TRUE(PlanSp12KeyAssignment(ctx, &bank, kSamplerEmaxI, &plan).ok());
    EXPECT_EQ(plan.presetCount, 0) << value;
  }
}

TEST_F(Sp12PlanTest, OverflowWhenTheItemsDoNotFitTheKeys) {
  // The first two rows pin the edge in mode 2: from key 70, 11 sounds fit and a twelfth does not.
  // The last two start at the same key, where 5 sounds overflow in mode 0 while 28 fit in mode 3.
  const struct { int mode, startKey; std::int32_t sounds, overflow; } cases[] = {
      {2, 70, 11, 0}, {2, 70, 12, 1}, {0, 60, 5, 1}, {3, 60, 28, 0}};
  for (const auto& c : cases) {
    Prefs().KeyAssignmentMode = c.mode;
    Prefs().KeyAssignmentFirstKey = c.startKey;
    const BankRecord bank = WithRamSounds(c.sounds, c.sounds);
    Sp12KeyAssignmentPlan plan;
    ASSERT_TRUE(PlanSp12KeyAssignment(ctx, &bank, kSamplerEmaxI, &plan).ok());
    EXPECT_EQ(plan.overflow, c.overflow) << c.mode << " " << c.sounds;
  }
}

TEST_F(Sp12PlanTest, MissingBankIsFatal) {
  // The plan pointer is null as well, so the call has to return its error before it writes any
  // plan.
  const ResultRecord r = PlanSp12KeyAssignment(ctx, nullptr, kSamplerSp12, nullptr);
  EXPECT_EQ(r.code, 1828);
  EXPECT_EQ(r.severity, 'F');
}

TEST_F(Sp12PlanTest, ShortSampleIsDescribedWithoutData) {
  SoundImage image;
  image.Words(20, 0).RamSound(25, 0, 20);
  BankRecord bank = Load(image);
  ASSERT_EQ(bank.samples.size(), 1u);
  BankSample sample = bank.samples.front();
  // Only the status of the copy is changed, so the missing description below comes from it and not
  // from the sample's position or length.
  sample.status = kStatusShort;
  SampleInfo info;
  ASSERT_TRUE(DescribeSampleForSp12(ctx, bank, 1, sample, 0, sample.start, Length(sample), "X.WAV", &info).ok());
  // The call itself succeeds. A caller must look at info.status, since the length of -1 is not
  // usable.
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.length, -1);
}

TEST_F(Sp12PlanTest, LoopOffsetIsKeptForSp12TargetsOnly) {
  SoundImage image;
  image.Words(100, 0).Table(25, 0, 100).Sound(25, 0x18, 16 << 3 | 7, 0, 100, 2, 50);
  BankRecord bank = Load(image);
  ASSERT_EQ(bank.samples.size(), 1u);
  // The loop belongs to the voice's own sample, while start and length passed below come from the
  // bank's sample list. This is a reference, so bank has to stay alive and its voices must not be
  // resized.
  const BankSample& own = bank.voices[25].sample;
  ASSERT_EQ(own.sustainLoop, 1);
  SampleInfo forSp12, forOthers;
  ASSERT_TRUE(DescribeSampleForSp12(ctx, bank, 1, own, 0, bank.samples[0].start, Length(bank.samples[0]), "X.WAV",
                                    &forSp12)
                  .ok());
  // The two calls differ in the third argument alone, so it decides whether the offset 3 is kept
  // or becomes 0.
  ASSERT_TRUE(DescribeSampleForSp12(ctx, bank, 0, own, 0, bank.samples[0].start, Length(bank.samples[0]), "X.WAV",
                                    &forOthers)
                  .ok());
  EXPECT_EQ(forSp12.status, 1);
  EXPECT_EQ(forSp12.sp12LoopOffset, 3);
  EXPECT_EQ(forOthers.sp12LoopOffset, 0);
  EXPECT_EQ(forSp12.leftInUse, 1);
  EXPECT_EQ(forSp12.wavPath, "X.WAV");
}

} // namespace
} // namespace qorv
