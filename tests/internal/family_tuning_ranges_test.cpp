/*
 * Checks the lowest and highest tuning, the default and the step that GetTuningRangeForFamily
 * reports for a sampler family and key area. The first test walks a table with exact expected
 * values. The second takes kSamplerEmulatorI on its own, checks only bounds for its range, and
 * expects an unsuitable area to be refused.
 */
#include "app/program_wiring.h"
#include "catalogue/sampler_type_names.h"
#include "internal/family_tuning_ranges.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

struct TuningCase {
  SamplerType type;
  int low, high, original, transposition;
  int lowest, highest, step;
};

TEST(FamilyTuningRanges, EachFamilyAnswersItsRange) {
  // In the first kSamplerSp12 row the highest tuning is high minus original in steps of 100: 46 -
  // 31 = 15, so 1500.
  const TuningCase cases[] = {
      {kSamplerEmaxI, 0, 87, 40, 0, -48, 45, 1},
      {kSamplerEmaxII, 0, 87, 40, 0, -48, 45, 1},
      {kSamplerAkai, 0, 87, 40, 0, -48, 45, 1},
      {kSamplerSoundFont, 0, 87, 40, 0, -12099, 12099, 1},
      {kSamplerEmulatorII, 15, 30, 20, 0, -50, 48, 1},
      {kSamplerEmulatorIIIX, 0, 87, 40, 0, -100, 100, 1},
      {kSamplerEmulatorIII, 0, 87, 40, 1, -100, 100, 1},
      {kSamplerSp12, 15, 46, 31, 1, -1600, 1500, 100},
      // Without transposition the SP-12 narrows by what the area's top key leaves.
      {kSamplerSp12, 39, 46, 39, 0, -1600, 800, 100},
  };
  CallContext ctx{.services = &ProgramServices()};
  for (const TuningCase& c : cases) {
    // No row expects these starting values, so a field the call leaves unwritten fails the checks
    // below.
    FamilyTuningRange range{.lowest = 1, .highest = 1, .defaultTuning = 1, .step = 0};
    ASSERT_TRUE(GetTuningRangeForFamily(ctx, c.type, 44100, c.low, c.high, c.original, c.transposition, range).ok())
        << c.type;
    EXPECT_EQ(range.lowest, c.lowest) << c.type;
    EXPECT_EQ(range.highest, c.highest) << c.type;
    EXPECT_EQ(range.defaultTuning, 0) << c.type;
    EXPECT_EQ(range.step, c.step) << c.type;
  }
}

TEST(FamilyTuningRanges, EmulatorIRangeIsCappedAndNeedsOneOfItsAreas) {
  CallContext ctx{.services = &ProgramServices()};
  FamilyTuningRange range{.lowest = 0, .highest = 0, .defaultTuning = 9, .step = 0};
  ASSERT_TRUE(GetTuningRangeForFamily(ctx, kSamplerEmulatorI, -1, 15, 38, 26, 0, range).ok());
  EXPECT_GE(range.lowest, -50);
  EXPECT_LE(range.highest, 50);
  EXPECT_EQ(range.defaultTuning, 0);
  EXPECT_EQ(range.step, 1);
  // Low stays 15 as in the accepted call; only high and original change, from 38 and 26 to 21 and
  // 15.
  const ResultRecord r = GetTuningRangeForFamily(ctx, kSamplerEmulatorI, -1, 15, 21, 15, 0, range);
  EXPECT_EQ(r.code, 1276);
  EXPECT_EQ(r.severity, 'F');
}

} // namespace
} // namespace qorv
