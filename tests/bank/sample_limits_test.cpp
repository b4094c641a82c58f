/*
 * Checks the limits a sampler type puts on its samples: sample rates, reserved words, guard points
 * around a sample, transposition, and the splitting of a preset's key range. The calls take the
 * program's services and the compressed mode from the context, so a test sets the mode before the
 * call that depends on it. Results come back through output arguments, and many of these start
 * from an odd value such as -1 or -7 to tell a written answer from an untouched one.
 */
#include "app/program_wiring.h"
#include "bank/sample_limits.h"
#include "catalogue/sampler_types.h"

#include <gtest/gtest.h>

#include <vector>

namespace qorv {
namespace {

TEST(SampleLimits, ReserveAndLadders) {
  CallContext ctx{.services = &ProgramServices()};
  ctx.compressedMode = 0;
  EXPECT_EQ(GetReservedSampleWords(ctx, kSamplerEmaxI), 0);
  // The Emax II reserves its 44 words even in mode 0, while the Emax-I does so once the mode is 1.
  EXPECT_EQ(GetReservedSampleWords(ctx, kSamplerEmaxII), 44);
  SupportedSampleRates rates;
  ASSERT_TRUE(GetSupportedSampleRates(ctx, kSamplerEmaxI, 1, rates).ok());
  EXPECT_EQ(rates.count, 8);
  // The ladder depends on the mode too: 39063 Hz is missing in mode 0 and is the ninth rate in
  // mode 1.
  EXPECT_EQ(std::count(rates.rates.begin(), rates.rates.end(), 39063), 0);
  ctx.compressedMode = 1;
  EXPECT_EQ(GetReservedSampleWords(ctx, kSamplerEmaxI), 44);
  ASSERT_TRUE(GetSupportedSampleRates(ctx, kSamplerEmaxI, 1, rates).ok());
  EXPECT_EQ(rates.count, 9);
  EXPECT_EQ(rates.rates[6], 39063);
  EXPECT_EQ(rates.lowest, 10000);
  EXPECT_EQ(rates.highest, 44100);

  int code = -1;
  ASSERT_TRUE(GetSampleRateCode(ctx, kSamplerEmaxI, 39063, &code).ok());
  // The code is not the position in the ladder: 39063 Hz stands at index 6 but has code 8.
  EXPECT_EQ(code, 8);
  // A rate need not match exactly: 39000 is 63 Hz away from 39063 and gets its code, while 32000
  // is 750 Hz away from 31250 and is refused below.
  ASSERT_TRUE(GetSampleRateCode(ctx, kSamplerEmaxII, 39000, &code).ok());
  EXPECT_EQ(code, 8);
  ResultRecord r = GetSampleRateCode(ctx, kSamplerEmaxII, 32000, &code);
  EXPECT_EQ(r.code, 1068);
  EXPECT_EQ(r.text, "The provided samplerate 32000 is not supported by the sampler.");
  EXPECT_EQ(GetSampleRateCode(ctx, kSamplerEmulatorII, 27778, &code).code, 0);
}

TEST(SampleLimits, RateForMemory) {
  CallContext ctx{.services = &ProgramServices()};
  MemoryFitRates rates{.nearestRate = 0, .fittingRate = 0, .limited = -1};
  // 32000 Hz: nearest 31250; 100000 frames fit 200000 words at the top rate.
  ASSERT_TRUE(ChooseSampleRateForMemory(ctx, kSamplerEmaxII, 200000, 32000, 100000, 0, 0, 0, 0, rates).ok());
  EXPECT_EQ(rates.nearestRate, 31250);
  EXPECT_EQ(rates.fittingRate, 44100);
  EXPECT_EQ(rates.limited, 0);
  // Room for about 70000 words: 22050 Hz is the highest that fits.
  ASSERT_TRUE(ChooseSampleRateForMemory(ctx, kSamplerEmaxII, 70000, 32000, 100000, 0, 0, 0, 0, rates).ok());
  // At 22050 Hz the 100000 frames become 100000 * 22050 / 32000, about 68906, which goes into
  // 70000 words.
  EXPECT_EQ(rates.fittingRate, 22050);
  // The nearest rate is held to what fits, so it drops from 31250 to 22050 as well.
  EXPECT_EQ(rates.nearestRate, 22050);
  ASSERT_TRUE(ChooseSampleRateForMemory(ctx, kSamplerEmaxII, 100, 32000, 100000, 0, 0, 0, 0, rates).ok());
  // When no rate fits, the call still succeeds and both rates are -1, so a caller has to look at
  // the rates and not just at the result.
  EXPECT_EQ(rates.fittingRate, -1);
  EXPECT_EQ(rates.nearestRate, -1);
  // The room is the same 100 words as in the call before, so the error comes from the source rate
  // of 0 alone.
  EXPECT_EQ(ChooseSampleRateForMemory(ctx, kSamplerEmaxII, 100, 0, 100000, 0, 0, 0, 0, rates).code, 1069);
}

TEST(SampleLimits, GuardWordsAndTransposition) {
  CallContext ctx{.services = &ProgramServices()};
  const struct {
    SamplerType type;
    int mode, before, after;
  } cases[] = {{kSamplerEmaxI, 0, 2, 2}, {kSamplerEmaxI, 2, 2, 40}, {kSamplerEmaxII, 0, 2, 40},
               {kSamplerEmulatorII, 2, 2, 0}, {kSamplerEmulatorIII, 2, 2, 1}, {kSamplerSoundFont, 2, 0, 0},
               {kSamplerEmulatorI, 2, 0, 4}, {kSamplerSp12, 2, 5, 10}};
  for (const auto& c : cases) {
    // The mode decides the Emax-I count: 2 points after the sample in mode 0 and 40 in mode 2. The
    // Emax II has 40 even in mode 0.
    ctx.compressedMode = c.mode;
    int before = -1, after = -1;
    ASSERT_TRUE(EvaluateSample(ctx, c.type, 0, &before, &after).ok());
    EXPECT_EQ(before, c.before) << c.type;
    EXPECT_EQ(after, c.after) << c.type;
  }
  int before = -7, after = -7;
  ASSERT_TRUE(EvaluateSample(ctx, kSamplerAkai, 0, &before, &after).ok());
  EXPECT_EQ(before, -7);
  // Widening by the loops answers 4991 in the name of the family's own
  // function; the Emulator III family has nothing to widen.
  const struct {
    SamplerType type;
    const char* text;
  } widened[] = {{kSamplerEmaxI, ""},
                 {kSamplerEmulatorII, ""},
                 {kSamplerSp12, ""},
                 {kSamplerEmulatorIII, ""}};
  for (const auto& w : widened) {
    before = after = -7;
    const ResultRecord r = EvaluateSampleForSampler(ctx, w.type, 1, SampleInfo{}, &before, &after);
    EXPECT_EQ(r.text, w.text) << w.type;
    EXPECT_EQ(r.code, w.text[0] == 0 ? 0 : 4991) << w.type;
    if (!r.ok()) {
      EXPECT_EQ(before, -7) << w.type;
    }
  }

  // An Emax sample widens its words after by what the closer loop end
  // lacks of the 4 points after a loop; a plain Emax-I keeps at least 2.
  const struct {
    SamplerType type;
    int mode, loopStart, loopLength, releaseStart, releaseLength, after;
  } emax[] = {{kSamplerEmaxI, 0, 10, 20, 0, 0, 2}, {kSamplerEmaxII, 0, 10, 20, 0, 0, 40},
              {kSamplerEmaxI, 0, 95, 5, 0, 0, 4}, {kSamplerEmaxI, 2, 95, 5, 10, 10, 44},
              {kSamplerEmaxII, 0, 10, 10, 97, 1, 42}, {kSamplerEmaxI, 0, 98, 10, 0, 0, 12}};
  // The later loop end counts, and what it lacks is loop end + 4 - length. For the Emax II, or an
  // Emax-I in mode 2, this is added to 40: a release loop ending at 98 of 100 lacks 2 and gives
  // 42. For an Emax-I in mode 0 the count is the larger of 2 and the lack: a loop ending at 108
  // gives 108 + 4 - 100 = 12.
  for (const auto& e : emax) {
    ctx.compressedMode = e.mode;
    SampleInfo s;
    s.length = 100;
    s.loopStart = e.loopStart;
    s.loopLength = e.loopLength;
    s.releaseLoopStart = e.releaseStart;
    s.releaseLoopLength = e.releaseLength;
    before = after = -7;
    ASSERT_TRUE(EvaluateSampleForSampler(ctx, e.type, 1, s, &before, &after).ok());
    EXPECT_EQ(before, 2) << e.type << "/" << e.loopStart;
    EXPECT_EQ(after, e.after) << e.type << "/" << e.loopStart << "/" << e.releaseStart;
  }
  // The context is used again below, so the mode of the last case must not carry over.
  ctx.compressedMode = 0;

  // The Emulator I widens: a loop at the first point needs one before it, a
  // loop past the end more after.
  SampleInfo looped;
  looped.length = 100;
  looped.loopLength = 103;
  ASSERT_TRUE(EvaluateSampleForSampler(ctx, kSamplerEmulatorI, 1, looped, &before, &after).ok());
  EXPECT_EQ(before, 1);
  // The usual 4 points after, plus the 3 by which the loop end at 103 passes the length of 100.
  EXPECT_EQ(after, 7);

  int span = 0, limit = 0;
  ASSERT_TRUE(GetTranspositionLimits(ctx, kSamplerEmaxI, 0, 31250, &span, &limit).ok());
  EXPECT_EQ(span, 87);
  EXPECT_EQ(limit, 6);
  ASSERT_TRUE(GetTranspositionLimits(ctx, kSamplerEmaxI, 1, -1, &span, &limit).ok());
  EXPECT_EQ(limit, 2500);
  ASSERT_TRUE(GetTranspositionLimits(ctx, kSamplerEmaxII, 0, 44100, &span, &limit).ok());
  // Here the limit equals the whole key span of 87, where the Emax-I at 31250 Hz allowed 6.
  EXPECT_EQ(limit, 87);

  // A group played 10 keys above the root of a 31250 Hz sample is too high.
  std::vector<BankVoiceGroup> groups(1);
  // Values 0 and 1 are the lowest and highest key, and value 5 is the number of the voice. The top
  // key 50 is 10 above the root 40 and exceeds the limit of 6.
  groups[0].values = {20, 50, 0, 0, 0, 4, 255};
  std::vector<BankVoice> voices(1);
  voices[0].number = 4;
  voices[0].params[39] = 0;
  voices[0].params[44] = 40;
  voices[0].params[45] = 2;
  std::vector<BankSample> samples(1);
  samples[0].number = 2;
  samples[0].rate = 31250;
  EmaxITranspositionProblem problem;
  ASSERT_TRUE(CheckEmaxITransposition(ctx, groups, voices, samples, problem).ok());
  EXPECT_EQ(problem.found, 1);
  EXPECT_EQ(problem.firstKey, 20);
  // With the root at 45 the top key is 5 above it, within the limit; the same problem record is
  // reused, so the call must also clear found.
  voices[0].params[44] = 45;
  ASSERT_TRUE(CheckEmaxITransposition(ctx, groups, voices, samples, problem).ok());
  EXPECT_EQ(problem.found, 0);
  // Voice and sample are looked up by their numbers, not by position: no sample is numbered 9.
  voices[0].params[45] = 9;
  EXPECT_EQ(CheckEmaxITransposition(ctx, groups, voices, samples, problem).code, 689);
  // The voice still names the absent sample 9, so code 688 shows that the voice is looked up
  // first.
  groups[0].values[5] = 7;
  EXPECT_EQ(CheckEmaxITransposition(ctx, groups, voices, samples, problem).code, 688);
}

// The types without guard points of their own leave the counts as they are;
// the SoundFont 2 answers none.
TEST(SampleLimits, TypesWithoutGuardPointsAnswerAsBefore) {
  CallContext ctx{.services = &ProgramServices()};
  SampleInfo looped;
  looped.length = 100;
  looped.loopLength = 103;
  for (int loopAdjust : {0, 1}) {
    for (SamplerType t : {kSamplerNone, kSamplerWav, kSamplerAkai, kSamplerMirage, kSamplerConstruction, SamplerType{77}}) {
      int before = -7, after = -7;
      ASSERT_TRUE(EvaluateSampleForSampler(ctx, t, loopAdjust, looped, &before, &after).ok()) << t;
      EXPECT_EQ(before, -7) << t;
      EXPECT_EQ(after, -7) << t;
    }
    int before = -7, after = -7;
    ASSERT_TRUE(EvaluateSampleForSampler(ctx, kSamplerSoundFont, loopAdjust, looped, &before, &after).ok());
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 0);
  }
}

TEST(SampleLimits, KeyRangeInsertion) {
  CallContext ctx{.services = &ProgramServices()};
  std::vector<BankVoiceGroup> groups(1);
  groups[0].values = {0, 87, 0, 0, 0, 1, 255};
  std::vector<BankVoiceGroup> out;
  std::array<std::int32_t, kKeyCount> keys{};
  ASSERT_TRUE(BuildVoiceGroups(ctx, groups, &out, &keys, 30, 40, 0).ok());
  ASSERT_EQ(out.size(), 3u);
  // First key, last key and status: the part before the new range keeps status 0, the new range
  // gets 102, and the part split off behind it gets 1.
  const int want[3][3] = {{0, 29, 0}, {30, 40, 102}, {41, 87, 1}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i].values[0], want[i][0]);
    EXPECT_EQ(out[i].values[1], want[i][1]);
    EXPECT_EQ(out[i].status, want[i][2]);
    // The new range takes over the voice of the group it cuts into.
    EXPECT_EQ(out[i].values[5], 1);
  }
  EXPECT_EQ(keys[35], out[1].keyArea);
  EXPECT_EQ(keys[87], out[2].keyArea);

  // An empty preset gets fillers around the new range; a gap between groups one.
  ASSERT_TRUE(BuildVoiceGroups(ctx, {}, &out, &keys, 30, 40, 0).ok());
  // Without any group the answer is one filler over keys 0 to 87 with status 2, and no separate
  // piece for 30 to 40.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].values[1], 87);
  EXPECT_EQ(out[0].status, 2);
  groups.push_back(groups[0]);
  groups[0].values[1] = 10;
  // The copy needs a key area of its own, because the key map identifies a group by that value.
  groups[1].number = 1, groups[1].keyArea = 1;
  groups[1].values[0] = 20;
  ASSERT_TRUE(BuildVoiceGroups(ctx, groups, &out, &keys, 30, 40, 0).ok());
  ASSERT_EQ(out.size(), 5u);
  // The gap between 10 and 20 becomes a filler of its own, 11 to 19, and only the group 20 to 87
  // is cut by the new range.
  const int ranges[5][3] = {{0, 10, 0}, {11, 19, 2}, {20, 29, 0}, {30, 40, 102}, {41, 87, 1}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(out[i].values[0], ranges[i][0]) << i;
    EXPECT_EQ(out[i].values[1], ranges[i][1]) << i;
    EXPECT_EQ(out[i].status, ranges[i][2]) << i;
  }
  // 255 stands for no voice, so the filler plays nothing.
  EXPECT_EQ(out[1].values[5], 255);
  EXPECT_EQ(keys[15], out[1].keyArea);
}

} // namespace
} // namespace qorv
