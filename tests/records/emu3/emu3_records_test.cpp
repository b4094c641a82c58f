#include "records/emu3/emu3_records.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

EiiiSample Sample(std::uint8_t status, int left, int right) {
  EiiiSample s;
  s.status = status;
  s.start = {100, 2100};
  s.end = {2100, 3100};
  s.channelPresent = {left, right};
  return s;
}

TEST(EiiiRecords, SamplePointsAndFlags) {
  CallContext ctx;
  const EiiiSample s = Sample(kEiiiSampleValid, 1, 0);
  EXPECT_EQ(GetEiiiSamplePoints(ctx, 2, 0, s), 1000);
  EXPECT_EQ(GetEiiiSamplePoints(ctx, 1, 0, s), 0) << "the right channel is not present";
  EXPECT_EQ(GetEiiiSamplePoints(ctx, 1, 1, s), 500) << "unless forced";
  EXPECT_EQ(GetEiiiSamplePoints(ctx, 2, 1, Sample(3, 1, 1)), 0) << "a corrupt sample counts nothing";
  EXPECT_EQ(SumEiiiSamplePoints(ctx, 2, 0, {s, Sample(kEiiiSampleShort, 1, 1)}), 2500);

  int found = -1;
  EiiiSample looped = s;
  HasFlaggedEiiiSample(ctx, looped, &found);
  EXPECT_EQ(found, 0);
  looped.backwardPlay = 1;
  HasFlaggedEiiiSample(ctx, looped, &found);
  EXPECT_EQ(found, 0) << "backward play is not one of the loop flags";
  looped.forwardBackwardLoop = 1;
  HasFlaggedReportItem(ctx, {s, looped}, &found);
  EXPECT_EQ(found, 1);
  looped.status = 2;
  HasFlaggedReportItem(ctx, {looped}, &found);
  EXPECT_EQ(found, 0);

  std::int32_t before = 0, after = 0;
  EXPECT_TRUE(GetEiiiChannelGuards(ctx, EiiiBank{}, s, &before, &after).ok());
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 1);
}

TEST(EiiiRecords, CopiesAreDeep) {
  CallContext ctx;
  EiiiBank bank = NewEiiiBank(ctx);
  EXPECT_FALSE(bank.layout.has_value());
  EXPECT_TRUE(CopyEiiiBank(ctx, bank).samples.empty());
  bank.layout = NewEiiiBankLayout(ctx);
  bank.layout->samples.push_back({1, 92});
  bank.samples.push_back(Sample(kEiiiSampleValid, 1, 1));
  EiiiBank copy = CopyEiiiBank(ctx, bank);
  FreeEiiiBank(ctx, bank);
  EXPECT_TRUE(bank.samples.empty());
  ASSERT_TRUE(copy.layout.has_value());
  EXPECT_EQ(copy.layout->samples[0].offset, 92);
  EXPECT_EQ(copy.samples.size(), 1u);
}

} // namespace
} // namespace qorv
