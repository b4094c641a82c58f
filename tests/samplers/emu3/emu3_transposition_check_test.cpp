#include "samplers/emu3/emu3_transposition_check.h"

#include <gtest/gtest.h>

#include "base/call_context.h"

namespace qorv {
namespace {

TEST(EiiiTranspositionCheckTest, ARangeTheSampleCannotReachIsReported) {
  CallContext ctx;
  EiiiSample slow;
  slow.number = 1;
  slow.sampleRate = 7000;
  EiiiVoice v;
  v.number = 0;
  v.sampleNumber = 1;
  v.originalKey = 60;
  v.keyboardNontranspose = 0;
  EiiiPreset p;
  p.voices = {v};
  EiiiKeyRange near;
  near.voicegroupStatus = kEiiiValid;
  near.primaryVoice = 0;
  near.firstKey = 58;
  near.lastKey = 70;
  EiiiKeyRange wide = near;
  wide.firstKey = 0;
  wide.lastKey = 87;
  p.keyRanges = {near, wide};
  EiiiTranspositionProblem problem{.found = -1, .firstKey = -1, .lastKey = -1};
  ASSERT_TRUE(CheckEiiiTransposition(ctx, p, {slow}, problem).ok());
  EXPECT_EQ(problem.found, 1);
  EXPECT_EQ(problem.firstKey, 0);
  EXPECT_EQ(problem.lastKey, 87);

  p.voices[0].keyboardNontranspose = 1;
  ASSERT_TRUE(CheckEiiiTransposition(ctx, p, {slow}, problem).ok());
  EXPECT_EQ(problem.found, 0) << "a voice that does not transpose is skipped";
  p.voices[0].keyboardNontranspose = 0;
  EXPECT_EQ(CheckEiiiTransposition(ctx, p, {}, problem).code, 779);
  EXPECT_EQ(problem.found, 0) << "a failure leaves the problem as it was";
  p.keyRanges[0].primaryVoice = 5;
  EXPECT_EQ(CheckEiiiTransposition(ctx, p, {slow}, problem).code, 778);
}

} // namespace
} // namespace qorv
