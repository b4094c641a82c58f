/*
 * Counts stereo samples, and the voices playing them, in a small bank built by hand. Voices 3 and
 * 4 both name sample 9, which does not exist: the invalid voice is passed over, the other one
 * stops the count with a fatal result.
 */
#include "internal/sf2_target_checks.h"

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

} // namespace
} // namespace qorv
