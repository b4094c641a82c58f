/*
 * Runs Emax conversion helpers on records held in memory: dropping ROM samples, spotting sample
 * rates that are not supported, finding a key area's key range, and patching changed sample
 * records into an encoded parameter block. The tests share no state; each builds its own context
 * and input.
 */
#include "samplers/emax/emax_conversion.h"

#include <gtest/gtest.h>

#include <vector>

#include "bank/bank_fixtures.h"
#include "samplers/emax/bank_parameters.h"

namespace qorv {
namespace {

TEST(EmaxChecks, RomSamplesAndRates) {
  CallContext ctx;
  std::vector<BankSample> samples(3);
  samples[0].number = 1, samples[0].romFlag = 1;
  samples[1].number = 2;
  samples[2].number = 3, samples[2].romFlag = 1;
  int count = -1;
  ASSERT_TRUE(RemoveRomSamples(ctx, samples, &count).ok());
  ASSERT_EQ(count, 1);
  EXPECT_EQ(samples[0].number, 2);
  std::vector<BankSample> se(2);
  se[0].romFlag = se[1].romFlag = 1;
  // With nothing but ROM samples the count is 0, yet the vector keeps both entries, so a caller
  // must go by the count, not the size.
  ASSERT_TRUE(RemoveRomSamples(ctx, se, &count).ok());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(se.size(), 2u);

  BankRecord bank;
  bank.samplerCode = 0;
  bank.samples.resize(2);
  bank.samples[0].rate = 44100;
  bank.samples[1].rate = 39063;
  int flag = -1;
  // Mode 2 objects to the 39063 rate: the flag falls back to 0 below once that sample is marked
  // corrupt, though 44100 stays.
  ctx.compressedMode = 2;
  ASSERT_TRUE(HasUnsupportedSampleRate(ctx, bank, &flag).ok());
  EXPECT_EQ(flag, 1);
  ctx.compressedMode = 1; // the Emax II ladder
  ASSERT_TRUE(HasUnsupportedSampleRate(ctx, bank, &flag).ok());
  EXPECT_EQ(flag, 0);
  ctx.compressedMode = 2;
  bank.samples[1].status = 5; // corrupt samples do not count
  ASSERT_TRUE(HasUnsupportedSampleRate(ctx, bank, &flag).ok());
  EXPECT_EQ(flag, 0);
}

TEST(EmaxChecks, KeyAreaKeyRange) {
  CallContext ctx;
  // Key 13 also belongs to area 1, but the range ends at the gap: 10 to 11.
  const std::vector<KeyOverviewEntry> keys = {{10, 1}, {11, 1}, {12, 2}, {13, 1}};
  int low = 0, high = 0;
  ASSERT_TRUE(FindKeyAreaKeyRange(ctx, keys, 1, &low, &high).ok());
  EXPECT_EQ(low, 10);
  EXPECT_EQ(high, 11);
  ResultRecord r = FindKeyAreaKeyRange(ctx, keys, 5, &low, &high);
  EXPECT_EQ(r.code, 1098);
  EXPECT_EQ(r.severity, 'F'); // the overview is made from the keys, so their own key area is always in it
  EXPECT_EQ(r.text, "The key area is not found in the key map overview");
  EXPECT_EQ(low, -1);
  EXPECT_EQ(high, -1);
}

TEST(EmaxChecks, PatchingABlock) {
  CallContext ctx;
  BankRecord bank = testing::MakeSyntheticEmaxIIBank();
  std::vector<std::uint8_t> block(28672, 0);
  ASSERT_TRUE(EncodeBankParameters(ctx, bank, block).ok());
  const std::vector<std::uint8_t> before = block;
  // Unchanged records patch nothing.
  ASSERT_TRUE(PatchBankParameterData(ctx, block, bank, 0).ok());
  EXPECT_EQ(block, before);
  bank.samples[0].rate = 31250;
  bank.samples[0].end = 900;
  bank.samples[0].flagBit5 = 1;
  bank.samples[1].rate = 32000; // no code: the byte stays
  ASSERT_TRUE(PatchBankParameterData(ctx, block, bank, 0).ok());
  ByteReader in(block);
  // Sample records take 32 bytes each and fill the block from its end downward: the first at
  // 28640, the second at 28608.
  const std::size_t first = 28672 - 32;
  EXPECT_EQ(in.GetLe32(first + 8), 900u);
  EXPECT_EQ(block[first + 29], 5);
  EXPECT_EQ(block[first + 28], 0x21);
  EXPECT_EQ(block[28672 - 64 + 29], before[28672 - 64 + 29]);
}

} // namespace
} // namespace qorv
