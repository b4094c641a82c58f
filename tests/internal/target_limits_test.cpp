/*
 * Checks how much sample memory a bank needs on a target sampler and whether it keeps within that
 * target's limits. The tests go from the words of one sample to the demand of a bank, then to
 * count, capacity and single-sample checks, and end with the SP-12 validation. UpdateBankCounters
 * stores totals in the bank that CheckBankCountLimits then judges, so it runs first where real
 * samples are counted. Many outputs start at -1, which shows whether a call wrote them.
 */
#include "app/program_wiring.h"
#include "catalogue/sampler_type_names.h"
#include "internal/target_limits.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"
#include "internal/emax/emax_sample_words.h"
#include "internal/sp12/sp12_validation.h"

namespace qorv {
namespace {

using testing::BankBuilder;

class TargetLimitsTest : public ::testing::Test {
protected:
  CallContext ctx{.services = &ProgramServices()};
  BankBuilder b{ctx};

  struct Demand {
    std::int64_t capped = -1, own = -1;
    std::int32_t extraSamples = -1, extraVoices = -1;
  };
  Demand Compute(SamplerType type, int splitA, int splitB, std::int32_t cap) {
    SampleMemoryDemand m = Unset();
    ResultRecord r = ComputeSampleMemoryDemand(ctx, type, -1, splitA, splitB, cap, b.bank, nullptr, m);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile in a
    // function that returns Demand. After a failure the caller's comparisons therefore still run.
    EXPECT_TRUE(r.ok()) << r.text;
    return {m.cappedMemory, m.ownRateMemory, m.extraSamples, m.extraVoices};
  }
  // Every field set apart from what a computation writes.
  static SampleMemoryDemand Unset() {
    return {.cappedMemory = -1, .ownRateMemory = -1, .extraSamples = -1, .extraVoices = -1, .sp12Memories = -1,
            .sp12Overflow = -1};
  }
};

TEST_F(TargetLimitsTest, EmaxSampleWords) {
  SampleInfo s;
  s.length = 1000;
  s.sampleRate = 44100;
  s.loopStart = 900;
  s.loopLength = 98; // a tail of 2 where 4 are needed
  std::int32_t a = 0, bWords = 0;
  GetEmaxSampleExtraWords(ctx, s, 1, 1, &a, &bWords);
  EXPECT_EQ(a, 2);
  // The 2 words for the tail and 40 more. With the first flag off the 40 remain, and with
  // compressedMode 0 and both flags off it is 2.
  EXPECT_EQ(bWords, 42);
  GetEmaxSampleExtraWords(ctx, s, 0, 1, &a, &bWords);
  EXPECT_EQ(bWords, 40);
  ctx.compressedMode = 0;
  GetEmaxSampleExtraWords(ctx, s, 0, 0, &a, &bWords);
  EXPECT_EQ(bWords, 2);
  s.loopLength = 0;
  GetEmaxSampleExtraWords(ctx, s, 1, 0, &a, &bWords);
  EXPECT_EQ(bWords, 2) << "at least 2 for the plain Emax-I";
  // The sums below are for mode 2, with its 40 extra words.
  ctx.compressedMode = 2;

  std::int64_t words = 0;
  std::int32_t rate = 0;
  s.sampleRate = 32000;
  ASSERT_TRUE(GetEmaxSampleWords(ctx, s, 32000, 1, 1, &words, &rate).ok());
  EXPECT_EQ(rate, 31250) << "down to the ladder";
  // 1000 * 31250 / 32000 is 976.56, cut to 976. The 2 tail words and the 40 are added here, and
  // left out below where the fourth argument is 0.
  EXPECT_EQ(words, 976 + 2 + 40);
  ASSERT_TRUE(GetEmaxSampleWords(ctx, s, 32000, 0, 1, &words, nullptr).ok());
  EXPECT_EQ(words, 976);
}

TEST_F(TargetLimitsTest, MemoryDemandOfEmaxTargets) {
  EXPECT_EQ(Compute(kSamplerEmaxII, 1, 1, 44100).capped, 0) << "no valid sample, no reserved words";
  // A sample that is not valid leaves the demand at 0: not even the 44 reserved words are counted.
  b.Sample(9).status = kItemInvalid;
  EXPECT_EQ(Compute(kSamplerEmaxII, 1, 1, 44100).own, 0);

  b.Sample(0, 1, 1000, 44100);
  b.Sample(1, 2, 1000, 44100);
  b.Voice(0, 1);
  b.Preset(0, {{0, -1}}); // the stereo sample on a one-voice voicegroup
  const std::int64_t one = 1000 + 2 + 40;
  Demand d = Compute(kSamplerEmaxII, 1, 0, 44100);
  // one is 1042, so this is 1042 + 2084 + 44 = 3170. The memory at the samples' own rate counts
  // the stereo sample once and comes to 2128.
  EXPECT_EQ(d.capped, one + 2 * one + 44) << "the split stereo sample counts twice; 44 reserved once";
  EXPECT_EQ(d.own, one + one + 44);
  EXPECT_EQ(d.extraSamples, 1);
  EXPECT_EQ(d.extraVoices, 1);
  d = Compute(kSamplerEmaxII, 0, 0, 44100);
  EXPECT_EQ(d.capped, 2 * one + 44);
  EXPECT_EQ(d.extraSamples, 0);

  // A cap below the samples' rate sizes them at the cap, in the capped memory only.
  d = Compute(kSamplerEmaxI, 0, 0, 22050);
  // At half the rate the 1000 points shrink to 500, but the 42 extra words do not shrink: 2 * 542
  // + 44 = 1128.
  EXPECT_EQ(d.capped, 2 * (500 + 42) + 44);
  EXPECT_EQ(d.own, 2 * one + 44);
}

TEST_F(TargetLimitsTest, FileTargetsAndStandIns) {
  b.Sample(0, 2, 100, 44100).start = 10;
  Demand d = Compute(kSamplerWav, 0, 0, 44100);
  // Two channels of 100 + 10 points: those before the sample's start are counted too.
  EXPECT_EQ(d.capped, 220);
  EXPECT_EQ(d.own, 220);
  SampleMemoryDemand eii = Unset();
  ASSERT_TRUE(ComputeSampleMemoryDemand(ctx, kSamplerEmulatorII, -1, 1, 1, 44100, b.bank, nullptr, eii).ok());
  EXPECT_GT(eii.cappedMemory, 0);
  SampleMemoryDemand emuI = Unset();
  ASSERT_TRUE(ComputeSampleMemoryDemand(ctx, kSamplerEmulatorI, -1, 1, 1, 44100, b.bank, nullptr, emuI).ok());
  // 100 * 27778 / 44100 is 62.99, cut to 62. Neither the start of 10 nor the second channel adds
  // to it.
  EXPECT_EQ(emuI.cappedMemory, 62 + 4) << "the points at 27,778 Hz with the 4 after them";
  {
    SampleMemoryDemand sf = Unset();
    // SoundFont 2 counts its stereo samples itself.
    EXPECT_TRUE(ComputeSampleMemoryDemand(ctx, kSamplerSoundFont, -1, 1, 1, 44100, b.bank, nullptr, sf).ok());
  }
  {
    // The SP-12 sizes every sample at its one rate.
    SampleMemoryDemand sp = Unset();
    const ResultRecord r = ComputeSampleMemoryDemand(ctx, kSamplerSp12, -1, 1, 1, 44100, b.bank, nullptr, sp);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_GT(sp.cappedMemory, 0);
  }
  SampleMemoryDemand eiii = Unset();
  ASSERT_TRUE(ComputeSampleMemoryDemand(ctx, kSamplerEmulatorIII, -1, 1, 1, 44100, b.bank, nullptr, eiii).ok());
  // A lower bound of 150; the exact size is not pinned down here.
  EXPECT_GE(eiii.cappedMemory, 100 + 3 + 47) << "the Emulator III family's own rule";
  SampleCapacity capacity{.fits = -1, .reason = -1};
  EXPECT_TRUE(CheckSampleCapacity(ctx, kSamplerSp12, -1, 0, 26040, b.bank, nullptr, capacity).ok());
  EXPECT_EQ(capacity.fits, 1);
  EXPECT_EQ(capacity.reason, 0);
  SampleMemoryDemand akai = Unset();
  EXPECT_TRUE(ComputeSampleMemoryDemand(ctx, kSamplerAkai, -1, 0, 0, 44100, b.bank, nullptr, akai).ok())
      << "a type without a size function adds nothing";
}

TEST_F(TargetLimitsTest, Sp12SamplesThatNeedTwoMemoriesDoNotFit) {
  // Each segment holds one of these, so the third needs a second memory
  // although the three together are below the memory size.
  for (int i = 0; i < 3; ++i) b.Sample(i, 1, 40000, 26040);
  SampleMemoryDemand d = Unset();
  ASSERT_TRUE(ComputeSampleMemoryDemand(ctx, kSamplerSp12, 0, 0, 0, 26040, b.bank, nullptr, d).ok());
  // The three samples have 120000 points together, so a test of the total alone would let this
  // bank pass. It is the count of two memories that makes the capacity check below refuse it.
  EXPECT_LT(d.cappedMemory, 131072);
  EXPECT_EQ(d.sp12Memories, 2);
  EXPECT_EQ(d.sp12Overflow, 0);
  SampleCapacity capacity{.fits = -1, .reason = -1};
  ASSERT_TRUE(CheckSampleCapacity(ctx, kSamplerSp12, 0, 0, 26040, b.bank, nullptr, capacity).ok());
  EXPECT_EQ(capacity.fits, 0);
  EXPECT_EQ(capacity.reason, 3);

  // One sample larger than a segment fits into no memory at all.
  BankBuilder huge(ctx);
  huge.Sample(0, 1, 70000, 26040);
  d = Unset();
  ASSERT_TRUE(ComputeSampleMemoryDemand(ctx, kSamplerSp12, 0, 0, 0, 26040, huge.bank, nullptr, d).ok());
  EXPECT_EQ(d.sp12Overflow, 1);
  // A sample that cannot be placed sets the overflow value and is not counted as filling a memory,
  // so this is 0 and not 1.
  EXPECT_EQ(d.sp12Memories, 0);
}

TEST_F(TargetLimitsTest, CountLimits) {
  // Both counts are too high at first, and the presets are reported ahead of the voices. Cutting
  // the presets to exactly 100 satisfies their limit and lets the voices' issue show.
  for (int i = 0; i < 101; ++i) b.Preset(i);
  for (int i = 0; i < 800; ++i) b.Voice(i, -1);
  BankCountIssue count;
  count.issue = -1;
  ASSERT_TRUE(CheckBankCountLimits(ctx, kSamplerEmaxI, -1, 1, b.bank, nullptr, count).ok());
  EXPECT_EQ(count.issue, kIssueTooManyPresets);
  EXPECT_EQ(count.limitText, "100");
  b.bank.presets.resize(100);
  ASSERT_TRUE(CheckBankCountLimits(ctx, kSamplerEmaxI, -1, 1, b.bank, nullptr, count).ok());
  EXPECT_EQ(count.issue, kIssueTooManyVoices);
  EXPECT_EQ(count.limitText, "759");

  // SoundFont 2 sets no limit on sample memory.
  BankBuilder sf2(ctx);
  // TotalSampleWords gives access to the stored total itself, so a huge bank can be imitated
  // without any samples.
  TotalSampleWords(sf2.bank) = 2000000000;
  // A marker: when no issue is found, the issue is set to 0 but the limit's text is left as it
  // was.
  count.limitText = "unchanged";
  ASSERT_TRUE(CheckBankCountLimits(ctx, kSamplerSoundFont, -1, 0, sf2.bank, nullptr, count).ok());
  EXPECT_EQ(count.issue, 0);
  EXPECT_EQ(count.limitText, "unchanged");
  // One word more than the 524288 allowed for the Emax-I.
  TotalSampleWords(sf2.bank) = 524289;
  ASSERT_TRUE(CheckBankCountLimits(ctx, kSamplerEmaxI, -1, 0, sf2.bank, nullptr, count).ok());
  EXPECT_EQ(count.issue, kIssueSampleMemory);
}

TEST_F(TargetLimitsTest, RecountedBankThatJustFitsPasses) {
  // 421 samples and the extra one of a split stereo sample: 422, the Emax-I's maximum.
  for (int i = 0; i < 420; ++i) b.Sample(i, 1, 10, 10000);
  b.Sample(420, 2, 10, 10000);
  b.Voice(0, 420);
  b.Preset(0, {{0, -1}});
  ASSERT_TRUE(UpdateBankCounters(ctx, kSamplerEmaxI, -1, 1, 1, 44100, b.bank, nullptr).ok());
  EXPECT_EQ(b.bank.sampleCount, 422);
  // Voice 0 and the extra voice that its split stereo sample needs.
  EXPECT_EQ(b.bank.voiceCount, 2);
  EXPECT_EQ(b.bank.presetCount, 1);
  // A sample takes 10 + 42 = 52 words. The 421 stored ones, the extra one of the split and the 44
  // reserved words make 21988.
  EXPECT_EQ(TotalSampleWords(b.bank), 421 * 52 + 52 + 44);
  BankCountIssue count;
  count.issue = -1;
  ASSERT_TRUE(CheckBankCountLimits(ctx, kSamplerEmaxI, -1, 1, b.bank, nullptr, count).ok());
  EXPECT_EQ(count.issue, 0);
  // One sample more brings the count to 423, just past the maximum, which shows that 422 itself is
  // still allowed.
  b.Sample(421, 1, 10, 10000);
  ASSERT_TRUE(CheckBankCountLimits(ctx, kSamplerEmaxI, -1, 1, b.bank, nullptr, count).ok());
  EXPECT_EQ(count.issue, kIssueTooManySamples);
  EXPECT_EQ(count.limitText, "422");

  SampleCapacity capacity{.fits = -1, .reason = -1};
  ASSERT_TRUE(CheckSampleCapacity(ctx, kSamplerEmaxI, -1, 1, 44100, b.bank, nullptr, capacity).ok());
  EXPECT_EQ(capacity.sampleCount, 423);
  EXPECT_EQ(capacity.fits, 0);
  EXPECT_EQ(capacity.reason, 2);
}

TEST_F(TargetLimitsTest, OneSampleTooLarge) {
  SampleInfo& big = b.Sample(3, 1, 600000, 44100, "P:\\QORV\\Wav\\A VERY LONG NAME OF A WAV FILE THAT GOES ON AND ON.WAV");
  big.name = "BIG";
  // Taken after the name is set, since this copy would not follow later changes to big.
  const SampleInfo sample = big;
  int issue = -1;
  std::string name, size, limit;
  // The outputs are captured by reference and reused, so an expectation has to stand before the
  // next call overwrites them.
  const auto Check = [&](SampleSizeCheck check) {
    return CheckSampleSizes(ctx, check, b.bank, nullptr, sample, &issue, &name, &size, &limit).ok();
  };
  ASSERT_TRUE(Check({.samplerType = kSamplerEmaxI, .subtype = -1, .rate = 44100}));
  EXPECT_EQ(issue, kIssueSampleTooLarge);
  // Without naming mode 1 the sample is named by its number, 3, and its own name.
  EXPECT_EQ(name, "S3 BIG");
  EXPECT_EQ(size, "600042");
  EXPECT_EQ(limit, "524288");
  ASSERT_TRUE(Check({.samplerType = kSamplerEmaxI, .subtype = -1, .rate = 44100, .namingMode = 1}));
  // The file's name without its folder, cut to 40 characters.
  EXPECT_EQ(name, "A VERY LONG NAME OF A WAV FILE THAT GOES");
  // Half the rate leaves 300000 points, and with the 42 extra words that is well below 524288.
  ASSERT_TRUE(Check({.samplerType = kSamplerEmaxI, .subtype = -1, .rate = 22050}));
  EXPECT_EQ(issue, 0) << "it fits at half the rate";
  ASSERT_TRUE(Check({.samplerType = kSamplerEmulatorI, .subtype = -1, .rate = 44100}));
  EXPECT_EQ(issue, 0) << "no size rule for the type";
  ASSERT_TRUE(Check({.samplerType = kSamplerEmulatorII, .subtype = -1, .rate = 27778}));
  EXPECT_EQ(issue, 0) << "measured at the Emulator II's one rate it fits";
}

// The SP-12 check reports the first limit a bank breaks; samples are
// measured at the drum machine's one rate.
TEST_F(TargetLimitsTest, Sp12ValidationReportsTheFirstBrokenLimit) {
  // The model chooses the limits that apply, and a code of 0 stands for a bank that passes.
  struct Case {
    const char* what;
    int model;
    std::vector<std::int32_t> lengths; // samples at 26040 Hz
    int code;
    std::string text; // part of the worded issue
  };
  // For model 1, 20000 + 20000 is 40000 against 32768. For model 2, three samples of 40000 leave
  // one without a place in two segments, and 33 samples of 100 points are tiny but one more than
  // the 32 allowed.
  const std::vector<Case> cases = {
      {"within every limit", 1, {1000, 2000}, 0, ""},
      {"more sample data than the memory", 1, {20000, 20000}, kIssueSampleMemory, "32768"},
      {"three samples for two segments", 2, {40000, 40000, 40000}, 50017,
       "does not fit in the memory segments of"},
      {"more samples than sounds", 2, std::vector<std::int32_t>(33, 100), kIssueTooManySamples, "32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BankBuilder bank(ctx);
    for (std::size_t i = 0; i < c.lengths.size(); ++i) bank.Sample(static_cast<std::int32_t>(i), 1, c.lengths[i], 26040);
    int valid = -1;
    // Declared inside the loop, so an issue from an earlier case cannot be taken for this one's.
    ValidationIssue issue;
    const ResultRecord r = ValidateBankForSp12(ctx, 1, c.model, bank.bank, 0, &valid, &issue);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(issue.code, c.code) << issue.text;
    EXPECT_EQ(valid, c.code == 0 ? 1 : 0);
    if (!c.text.empty()) {
      EXPECT_NE(issue.text.find(c.text), std::string::npos) << issue.text;
    }
  }
}

} // namespace
} // namespace qorv
