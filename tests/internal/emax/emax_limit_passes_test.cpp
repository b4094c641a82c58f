/*
 * Builds small internal banks and checks which presets, voices and samples the Emax limit passes
 * refuse, first by sample count, then by sample memory. A pass records a refusal in the status
 * fields, and a refused preset takes along what no other preset still uses. Each bank therefore
 * shares an item between two presets, and that item must stay valid when only one of them is
 * refused.
 */
#include <gtest/gtest.h>

#include "internal/bank_builder.h"
#include "internal/emax/internal_to_emax.h"
#include "internal/marking_passes.h"

namespace qorv {
namespace {

using testing::BankBuilder;

// A preset of `samples` one-voice key areas, each on a sample of its own.
void WidePreset(BankBuilder& b, std::int32_t preset, int samples, std::int32_t first) {
  std::vector<std::pair<std::int32_t, std::int32_t>> groups;
  for (int i = 0; i < samples; ++i) {
    b.Sample(first + i, 1, 10, 27778);
    b.Voice(first + i, first + i);
    groups.push_back({first + i, -1});
  }
  b.Preset(preset, groups);
}

TEST(EmaxLimitPassesTest, APresetMayPlayAtMost256Samples) {
  CallContext ctx;
  struct Case {
    int samples;
    std::int32_t reserveB, expected;
  };
  // The reserve counts against the limit: 256 samples with a reserve of 1 make 257 and are
  // refused, while 255 with 1 just fit.
  for (const Case& c : {Case{257, 0, kItemTooManySamples}, Case{256, 0, kItemValid}, Case{256, 1, kItemTooManySamples},
                        Case{255, 1, kItemValid}}) {
    BankBuilder b(ctx);
    WidePreset(b, 0, c.samples, 0);
    b.Sample(1000);
    b.Voice(1000, 1000);
    // Voice 0 belongs to both presets and voice 1 only to preset 0, which the status checks below
    // tell apart.
    b.Preset(1, {{1000, -1}, {0, -1}});
    ASSERT_TRUE(MarkPresetsWithTooManySamples(ctx, b.bank, c.reserveB).ok());
    EXPECT_EQ(b.PresetAt(0).status, c.expected) << c.samples;
    if (c.expected != kItemValid) {
      EXPECT_EQ(b.bank.voices[1].status, kItemTooManySamples) << "what only the refused preset uses";
      EXPECT_EQ(b.bank.samples[1].status, kItemTooManySamples);
      EXPECT_EQ(b.bank.voices[0].status, kItemValid) << "still used by the other preset";
      EXPECT_EQ(b.PresetAt(1).status, kItemValid);
    }
  }
}

TEST(EmaxLimitPassesTest, SampleAndPresetSizesAgainstTheMemory) {
  CallContext ctx;
  ctx.compressedMode = 0;
  BankBuilder b(ctx);
  b.Sample(0, 1, 600000, 10000); // beyond an Emax-I alone
  b.Sample(1, 1, 300000, 10000);
  b.Sample(2, 1, 300000, 10000);
  b.Voice(0, 0);
  b.Voice(1, 1);
  b.Voice(2, 2);
  b.Preset(0, {{0, -1}, {1, -1}});
  b.Preset(1, {{1, -1}, {2, -1}}); // fits one by one, not together
  b.Preset(2, {{2, -1}});
  ASSERT_TRUE(MarkSamplesExceedingEmaxMemory(ctx, b.bank, 10000, 0, 0, 0).ok());
  EXPECT_EQ(b.bank.samples[0].status, kItemSampleTooLarge);
  EXPECT_EQ(b.bank.voices[0].status, kItemSampleTooLarge);
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].status, kItemSampleTooLarge);
  EXPECT_EQ(b.PresetAt(0).status, kItemSampleTooLarge) << "a preset with such a key area is left out whole";
  // Runs on the statuses the sample pass left. Preset 0 is already out, so when preset 1 is
  // refused for a length of 300000 + 300000, sample 1 has no valid preset left and is marked too.
  ASSERT_TRUE(MarkPresetsExceedingEmaxMemory(ctx, b.bank, 10000, 0, 0, 0).ok());
  EXPECT_EQ(b.PresetAt(1).status, kItemPresetTooLarge);
  EXPECT_EQ(b.bank.samples[1].status, kItemPresetTooLarge);
  EXPECT_EQ(b.bank.samples[2].status, kItemValid) << "preset 2 still plays it";
  EXPECT_EQ(b.PresetAt(2).status, kItemValid);
}

} // namespace
} // namespace qorv
