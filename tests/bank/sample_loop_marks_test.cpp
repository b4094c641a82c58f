#include "bank/sample_loop_marks.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(SampleLoopMarksTest, AnyLoopWordOfAUsableSampleMarksIt) {
  CallContext ctx;
  struct Case {
    int word; // 0..3 the loop word set, -1 none
    std::uint8_t status;
    int mark;
  } cases[] = {{0, kStatusValid, 1}, {1, kStatusValid, 1}, {2, kStatusShort, 1}, {3, kStatusValid, 1},
               {-1, kStatusValid, 0}, {0, 3, 0}};
  for (const Case& c : cases) {
    BankSample s;
    s.status = c.status;
    std::int32_t* words[] = {&s.sustainLoop, &s.releaseLoop, &s.backward, &s.forwardBackward};
    if (c.word >= 0) *words[c.word] = 1;
    int mark = -1;
    ASSERT_TRUE(GetBankSampleLoopMark(ctx, s, &mark).ok());
    EXPECT_EQ(mark, c.mark) << c.word;
    int flag = -1;
    BankSample plain;
    ASSERT_TRUE(ListBankSamplesForReport(ctx, {plain, s}, &flag).ok());
    EXPECT_EQ(flag, c.mark);
  }
}

} // namespace
} // namespace qorv
