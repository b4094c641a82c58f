#include "internal/sf2/sf2_target_checks.h"
#include "internal/sf2/sf2_validation.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"

namespace qorv {
namespace {

TEST(Sf2TargetChecks, StereoSamplesAndTheValidVoicesThatPlayThem) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  b.Sample(0, 2);
  b.Sample(1, 1);
  b.Sample(2, 2); // played by no voice
  b.Voice(0, 0);
  b.Voice(1, 0);
  b.Voice(2, 1);
  b.Voice(3, 9).status = kItemInvalid; // its sample is missing: skipped
  std::int32_t samples = -1, voices = -1;
  ASSERT_TRUE(CountStereoSamplesAndVoices(ctx, b.bank, &samples, &voices).ok());
  EXPECT_EQ(samples, 2);
  EXPECT_EQ(voices, 2);
  b.Voice(4, 9);
  const ResultRecord r = CountStereoSamplesAndVoices(ctx, b.bank, &samples, &voices);
  EXPECT_EQ(r.code, 1372);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Sample 9 can not be found in the internal emu bank. QORV can not continue.");
}

// A bank within the limits is worded as no issue; the key area check still
// to come answers in turn, and then the valid flag keeps what it had.
TEST(Sf2TargetChecks, TheLimitCheckGoesThroughTheCountsPresetsAndWording) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  b.Sample(0, 1);
  int valid = -1;
  ValidationIssue issue;
  issue.code = 7;
  ResultRecord r = ValidateSf2Limits(ctx, 1, b.bank, &valid, &issue);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(issue.code, 0);
  EXPECT_EQ(issue.severity, 'E');
  EXPECT_EQ(issue.text, "");
  valid = -1;
  b.Preset(0);
  r = ValidateSf2Limits(ctx, 1, b.bank, &valid, &issue);
  // A preset whose keys play no key area at all is refused by the key-area check.
  EXPECT_EQ(r.code, 1352);
  EXPECT_EQ(r.text, "Voicegroup -1 not found in preset 0");
  EXPECT_EQ(valid, -1);
}

} // namespace
} // namespace qorv
