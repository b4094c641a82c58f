/*
 * Checks how loop settings of voices become the loop marks of one sample and of a whole bank, and
 * how sample numbers are coded into voice numbers. A small builder makes voices that differ in the
 * fields at issue, and a table of banks runs through the summary call. Outputs start at -1, so an
 * expected 0 must have been written.
 */
#include "samplers/sp12/sp12_loop_marks.h"

#include <gtest/gtest.h>

#include "samplers/sp12/sp12_records.h"

namespace qorv {
namespace {

BankVoice Sound(int loop, int loopEnd, int rom = 0, std::int32_t sample = 0) {
  BankVoice v;
  v.params[kSp12SlotSampleNumber] = sample;
  v.sample.sustainLoop = loop;
  // For a looped sound, 1 here gives the plus mark and 0 gives the star.
  v.sample.backward = loopEnd;
  v.sample.romFlag = rom;
  return v;
}

TEST(Sp12LoopMarksTest, MarksAndTheBankSummary) {
  CallContext ctx;
  struct Case {
    std::vector<BankVoice> voices;
    int any, plus, star;
  } cases[] = {
      {{Sound(0, 0)}, 0, 0, 0},
      {{Sound(1, 0)}, 1, 0, 1},
      {{Sound(1, 1)}, 1, 1, 0},
      {{Sound(1, 0), Sound(1, 1)}, 1, 1, 1},
      // ROM sounds and sounds without a sample are not looked at.
      {{Sound(1, 1, 1), Sound(1, 0, 0, -1)}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int any = -1, plus = -1, star = -1;
    ASSERT_TRUE(Sp12BankHasLoopedSamples(ctx, c.voices, &any, &plus, &star).ok());
    EXPECT_EQ(any, c.any);
    EXPECT_EQ(plus, c.plus);
    EXPECT_EQ(star, c.star);
  }
  int mark = -1, plus = -1;
  BankSample unusable = Sound(1, 1).sample;
  unusable.status = 4;
  ASSERT_TRUE(GetSp12SampleLoopMarks(ctx, unusable, &mark, &plus).ok());
  EXPECT_EQ(mark + plus, 0);
}

TEST(Sp12LoopMarksTest, SampleNumbersTravelInTheSourceVoiceNumber) {
  CallContext ctx;
  // Coding gives -(100 + 12) = -112. Input that is already negative stays as it is, and so does
  // -99 when decoding, since it lies above -100.
  EXPECT_EQ(CodeSampleVoiceRef(ctx, 0, 12), -112);
  EXPECT_EQ(CodeSampleVoiceRef(ctx, 1, -112), 12);
  EXPECT_EQ(CodeSampleVoiceRef(ctx, 0, -5), -5);
  EXPECT_EQ(CodeSampleVoiceRef(ctx, 1, -99), -99);
  EXPECT_EQ(CodeSampleVoiceRef(ctx, 2, 7), 7);
}

} // namespace
} // namespace qorv
