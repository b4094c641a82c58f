/*
 * Checks that direction 0 codes 12 as -(100 + 12), that direction 1 reverses this, and that values
 * outside the scheme come back unchanged.
 */
#include "samplers/sp12/sp12_sample_refs.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(Sp12SampleRefsTest, SampleNumbersTravelInTheSourceVoiceNumber) {
  CallContext ctx;
  EXPECT_EQ(CodeSampleVoiceRef(ctx, 0, 12), -112);
  EXPECT_EQ(CodeSampleVoiceRef(ctx, 1, -112), 12);
  EXPECT_EQ(CodeSampleVoiceRef(ctx, 0, -5), -5);
  EXPECT_EQ(CodeSampleVoiceRef(ctx, 1, -99), -99);
  EXPECT_EQ(CodeSampleVoiceRef(ctx, 2, 7), 7);
}

} // namespace
} // namespace qorv
