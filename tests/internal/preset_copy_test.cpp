/*
 * Builds small banks in memory and checks three operations on them: copying a preset, splitting or
 * merging the samples that voices share, and appending one sample copy. Each test fills a bank
 * through the builder, makes the call, and then reads the same bank again, since the operations
 * change it in place. The sharing pass also runs inside a preset copy, so the split tests cover
 * one step of the copy by itself. The failing cases check the error code and that the bank holds
 * what it held before.
 */
#include "internal/preset_copy.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "internal/bank_builder.h"
#include "internal/bank_fields.h"

namespace qorv {
namespace {

TEST(PresetCopy, DefaultNamesFollowTheNewNumberOthersStay) {
  // "PRESET 5" contains the preset's own number, so its copy is renamed for number 6. "Strings"
  // holds no number and stays as it is.
  for (const char* name : {"PRESET 5", "Strings"}) {
    CallContext ctx;
    testing::BankBuilder b(ctx);
    for (int n = 0; n <= 5; ++n) b.Preset(n);
    b.PresetAt(5).name = name;
    PresetCopyOutcome out;
    PresetCopyRequest how;
    how.skipSamples = 1;
    ASSERT_TRUE(CopyPreset(ctx, &b.bank, 5, how, &out).ok()) << name;
    EXPECT_EQ(out.newNumber, 6);
    EXPECT_EQ(b.bank.presetCount, 7);
    EXPECT_EQ(b.PresetAt(6).number, 6);
    EXPECT_EQ(b.PresetAt(6).name, std::string(name) == "Strings" ? "Strings" : "PRESET 6");
    EXPECT_EQ(out.name, b.PresetAt(6).name);
  }
}

TEST(PresetCopy, AVoiceOfTwoKeyAreasIsCopiedOnceAndGetsItsOwnSample) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  b.Sample(0, 1, 1000, 44100, "C:\\W\\A.WAV");
  b.Voice(3, 0);
  // Both key areas name voice 3 in the first layer, and -1 leaves the second layer empty. The copy
  // must map voice 3 to one new voice, number 4, in both areas.
  b.Preset(0, {{3, -1}, {3, -1}});
  PresetCopyOutcome out;
  ASSERT_TRUE(CopyPreset(ctx, &b.bank, 0, PresetCopyRequest{}, &out).ok());
  EXPECT_EQ(out.voicesCopied, 1);
  ASSERT_EQ(b.bank.voices.size(), 2U);
  const InternalPreset& copy = b.PresetAt(1);
  EXPECT_EQ(copy.voicegroups[0].priVoice, 4);
  EXPECT_EQ(copy.voicegroups[1].priVoice, 4);
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].priVoice, 3);
  // The split gave the copied voice a sample of its own.
  ASSERT_EQ(b.bank.samples.size(), 2U);
  EXPECT_EQ(VoiceSample(b.bank.voices[0]), 0);
  EXPECT_EQ(VoiceSample(b.bank.voices[1]), 1);
  EXPECT_EQ(b.bank.samples[1].status, kItemValid);
}

TEST(PresetCopy, SplittingGivesEveryFurtherUserACopyTheFirstKeepsIt) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  b.Sample(0, 1, 1000, 44100, "C:\\W\\A.WAV");
  for (int v = 0; v < 3; ++v) b.Voice(v, 0);
  std::int32_t count = 0;
  ASSERT_TRUE(ApplySampleSharing(ctx, kSharingSplit, 1, 0, b.bank, 0, 0, &count).ok());
  EXPECT_EQ(count, 2);
  ASSERT_EQ(b.bank.samples.size(), 3U);
  EXPECT_EQ(VoiceSample(b.bank.voices[0]), 0);
  // The two new sample numbers need only differ; which voice gets which is left open.
  EXPECT_NE(VoiceSample(b.bank.voices[1]), VoiceSample(b.bank.voices[2]));
  for (const InternalSample& s : b.bank.samples) EXPECT_EQ(s.status, kItemValid);
}

// Two samples of one WAV file, each played by two voices: each sample keeps its
// own first voice, so no sample is left without a user after the split.
TEST(PresetCopy, SplittingKeepsEverySharedSamplesFirstUser) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  b.Sample(0, 1, 1000, 44100, "C:\\W\\A.WAV");
  b.Sample(1, 1, 1000, 44100, "c:\\w\\a.wav");
  b.Voice(0, 0);
  b.Voice(1, 0);
  b.Voice(2, 1);
  b.Voice(3, 1);
  std::int32_t count = 0;
  ASSERT_TRUE(ApplySampleSharing(ctx, kSharingSplit, 1, 0, b.bank, 0, 0, &count).ok());
  EXPECT_EQ(count, 2);
  ASSERT_EQ(b.bank.samples.size(), 4U);
  EXPECT_EQ(VoiceSample(b.bank.voices[0]), 0);
  EXPECT_EQ(VoiceSample(b.bank.voices[2]), 1);
  // With 4 voices and 4 samples, a count of exactly 1 rules out both a sample still shared and one
  // nobody plays.
  std::vector<std::int32_t> used;
  for (const InternalVoice& v : b.bank.voices) used.push_back(VoiceSample(v));
  for (const InternalSample& s : b.bank.samples)
    EXPECT_EQ(std::count(used.begin(), used.end(), s.number), 1) << "sample " << s.number;
}

TEST(PresetCopy, MergingLeavesOneSampleOfAFile) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  b.Sample(0, 1, 1000, 44100, "C:\\W\\A.WAV");
  b.Sample(1, 1, 1000, 44100, "c:\\w\\a.wav");
  b.Voice(0, 0);
  b.Voice(1, 1);
  std::int32_t count = 0;
  ASSERT_TRUE(ApplySampleSharing(ctx, kSharingMerge, 1, 0, b.bank, 0, 0, &count).ok());
  // The count is the signed change in samples: 2 become 1 here, giving -1, while a split from 1 to
  // 3 gives 2.
  EXPECT_EQ(count, -1);
  ASSERT_EQ(b.bank.samples.size(), 1U);
  // Voice 1 played the sample that was dropped, so it has to be moved to the one that stays.
  EXPECT_EQ(VoiceSample(b.bank.voices[1]), 0);
}

TEST(PresetCopy, AFailedSharingPassLeavesTheBank) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  b.Sample(0, 2, 1500000000, 44100, "C:\\W\\A.WAV");
  b.Voice(0, 0);
  b.Voice(1, 0);
  std::int32_t count = 0;
  const ResultRecord r = ApplySampleSharing(ctx, kSharingSplit, 1, 0, b.bank, 0, 0, &count);
  EXPECT_EQ(r.code, 2562);
  // A refused split may leave neither a new sample nor a voice pointing to one.
  EXPECT_EQ(b.bank.samples.size(), 1U);
  EXPECT_EQ(VoiceSample(b.bank.voices[1]), 0);
}

TEST(PresetCopy, SampleSizesAreCountedWithoutWrapping) {
  struct SizeCase {
    std::int32_t start, length, channels;
    int code;
  };
  // 1,500,000,000 points in 2 channels are 3,000,000,000, which in signed 32 bits would wrap to
  // -1,294,967,296 and pass a plain upper limit. In the second case start plus length is
  // 2,147,483,649, also just past that range.
  const SizeCase cases[] = {{0, 1500000000, 2, 2562}, {1073741824, 1073741825, 2, 2562}, {0, 1000, 2, 0}};
  for (const SizeCase& c : cases) {
    CallContext ctx;
    testing::BankBuilder b(ctx);
    SampleInfo s;
    s.start = c.start;
    s.length = c.length;
    s.channels = c.channels;
    std::int32_t number = -5;
    const ResultRecord r = AppendSampleCopy(ctx, &b.bank, s, 0, 0, 7, &number);
    EXPECT_EQ(r.code, c.code) << c.start;
    EXPECT_EQ(b.bank.samples.size(), c.code == 0 ? 1U : 0U) << c.start;
    if (c.code != 0) {
      EXPECT_EQ(r.severity, 'F');
    }
  }
}

} // namespace
} // namespace qorv
