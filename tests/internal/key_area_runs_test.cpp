#include "internal/key_area_runs.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"

namespace qorv {
namespace {

TEST(KeyAreaRuns, RunsOfTheKeyMapWithTheirVoices) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  InternalPreset& p = b.Preset(0, {{3, -1}, {4, 5}});
  p.voicegroups[1].priSlot[1] = 40;
  p.voicegroups[1].secSlot[1] = 41;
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
  p.keyMap[50] = 9;
  EXPECT_EQ(GetKeyAreaRuns(ctx, b.bank, 0, &runs, &count).code, 1358);
  p.status = kItemInvalid;
  EXPECT_EQ(GetKeyAreaRuns(ctx, b.bank, 0, &runs, &count).code, 1361);
}

} // namespace
} // namespace qorv
