#include "construct/construction_loop_notes.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

BankSample LoopSample(char state, int fromFile, int through) {
  BankSample s;
  s.stateLetter = state;
  s.loopFromFile = fromFile;
  s.playThrough = through;
  return s;
}

TEST(ConstructionLoopNotes, ASampleNotesItsConvertedLoop) {
  struct Case {
    BankSample sample;
    int converted, through;
  };
  const Case cases[] = {
      {LoopSample('c', 1, 0), 1, 0}, {LoopSample('b', 1, 1), 1, 1}, {LoopSample('c', 0, 1), 0, 0},
      {LoopSample('a', 1, 1), 0, 0}, {BankSample{}, 0, 0},
  };
  CallContext ctx;
  for (const Case& c : cases) {
    int converted = -1, through = -1;
    ASSERT_TRUE(GetSampleLoopNotes(ctx, c.sample, &converted, &through).ok());
    EXPECT_EQ(converted, c.converted);
    EXPECT_EQ(through, c.through);
  }
}

TEST(ConstructionLoopNotes, TheBankScanSkipsVoicesWithoutALoop) {
  CallContext ctx;
  std::vector<BankVoice> voices(4);
  voices[0].sample = LoopSample('c', 1, 0); // no loop reference
  voices[1].loopReference = 3;
  voices[1].sample = LoopSample('c', 1, 1);
  voices[1].sample.skip = 1;                // skipped
  voices[2].loopReference = 0;
  voices[2].sample = LoopSample('c', 1, 0); // plain
  int any = -1, through = -1, plain = -1;
  ASSERT_TRUE(ScanBankLoopNotes(ctx, voices, &any, &through, &plain).ok());
  EXPECT_EQ(any, 1);
  EXPECT_EQ(through, 0);
  EXPECT_EQ(plain, 1);
  voices[1].sample.skip = 0;
  ASSERT_TRUE(ScanBankLoopNotes(ctx, voices, &any, &through, &plain).ok());
  EXPECT_EQ(through, 1);
  ASSERT_TRUE(ScanBankLoopNotes(ctx, {}, &any, &through, &plain).ok());
  EXPECT_EQ(any, 0);
}

} // namespace
} // namespace qorv
