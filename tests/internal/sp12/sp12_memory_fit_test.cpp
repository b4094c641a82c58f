/*
 * Checks how a sample's size in SP-12 words is worked out and how lists of samples are then packed
 * into one or two memory segments. The helpers build samples at 26040 Hz by default, so a length
 * in points is also a length in words, and an unlooped footprint is that length plus 15. The
 * packing tests pass sample numbers with a weight for each, and read back the numbers accepted,
 * the segment of each and a count. The lengths are chosen so that the footprints come out as round
 * numbers or land exactly on a limit.
 */
#include "internal/sp12/sp12_memory_fit.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "samplers/sp12/sp12_padding.h"

namespace qorv {
namespace {

class Sp12MemoryFitTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  static SampleInfo Sample(std::int32_t number, std::int32_t length, std::int32_t rate = 26040) {
    SampleInfo s;
    s.number = number;
    s.status = kItemValid;
    s.start = 0;
    s.length = length;
    s.sampleRate = rate;
    return s;
  }
  // Each sample's number equals its index in the bank, so the tests can use accepted numbers
  // directly as indices.
  static InternalBank BankOf(const std::vector<std::int32_t>& lengths) {
    InternalBank bank;
    for (std::size_t i = 0; i < lengths.size(); ++i) bank.samples.push_back(Sample(static_cast<std::int32_t>(i), lengths[i]));
    return bank;
  }
  CallContext ctx;
};

TEST_F(Sp12MemoryFitTest, FootprintAddsLeadAndTail) {
  const InternalBank bank;
  EXPECT_EQ(GetSp12SampleFootprint(ctx, Sample(0, 100), bank, 26040, 1, nullptr), 115);
  std::int64_t size = 0;
  std::int32_t used = 0;
  // One second of sound comes to 26040 words whatever its source rate, for example 44100 points *
  // 26040 / 44100. The 0 before the outputs leaves the lead and tail words out of the size.
  ASSERT_TRUE(FitSampleToSp12Rate(ctx, Sample(0, 10000, 10000), 0, 10000, 0, &used, &size).ok());
  EXPECT_EQ(used, 26040);
  EXPECT_EQ(size, 26040);
  ASSERT_TRUE(FitSampleToSp12Rate(ctx, Sample(0, 44100, 44100), 0, 44100, 0, &used, &size).ok());
  EXPECT_EQ(used, 26040);
  EXPECT_EQ(size, 26040);
}

TEST_F(Sp12MemoryFitTest, SizeWithLeadAndTailTakesTheLoopedPadding) {
  // length, loop on, size with lead and tail: an even total stays, an odd one
  // gets one more tail word, looped or not.
  const struct {
    std::int32_t length;
    int loopOn;
    std::int64_t size;
  } cases[] = {{100, 0, 116}, {101, 0, 116}, {100, 1, 116}, {101, 1, 116}};
  // 100 + 15 = 115 is odd and grows to 116, while 101 + 15 = 116 is already even.
  for (const auto& c : cases) {
    SampleInfo s = Sample(0, c.length);
    s.loopOn = c.loopOn;
    std::int64_t size = 0;
    std::int32_t used = 0;
    ASSERT_TRUE(FitSampleToSp12Rate(ctx, s, 0, 26040, 1, &used, &size).ok());
    EXPECT_EQ(size, c.size) << c.length << " " << c.loopOn;
  }
  // The footprint keeps the sample's own loop: an unlooped sample never grows.
  const InternalBank bank;
  EXPECT_EQ(GetSp12SampleFootprint(ctx, Sample(0, 100), bank, 26040, 1, nullptr), 115);
}

TEST_F(Sp12MemoryFitTest, LoopedSampleOfOddTotalGetsOneMoreTailWord) {
  SampleInfo looped = Sample(0, 100);
  looped.loopOn = 1;
  looped.loopStart = 10;
  looped.loopLength = 50;
  int lead = 0, tail = 0;
  // The flag decides whether the total is evened out: 100 + 15 is odd, so 1 gives a sixteenth
  // guard word, while 0 leaves 15 even though the sample is looped.
  ASSERT_TRUE(GetSp12SamplePadding(ctx, looped, 1, &lead, &tail).ok());
  EXPECT_EQ(lead + tail, 16);
  ASSERT_TRUE(GetSp12SamplePadding(ctx, looped, 0, &lead, &tail).ok());
  EXPECT_EQ(lead + tail, 15);
}

// The footprints are 20000, 10000 and 5000. All three, 35000 words, are more than this one-segment
// setup takes, so the largest is left out. Accepted samples are listed smallest first, and both
// lists keep the input's length, with -1 in the unused places.
TEST_F(Sp12MemoryFitTest, OneSegmentKeepsTheSmallerSamples) {
  const InternalBank bank = BankOf({19985, 9985, 4985});
  std::vector<std::int32_t> accepted, segments;
  std::int32_t count = 0;
  ASSERT_TRUE(FitSamplesIntoSp12Memory(ctx, 1, 0, bank, {0, 1, 2}, {1, 1, 1}, 3, &accepted, &segments, &count).ok());
  EXPECT_EQ(count, 2);
  EXPECT_EQ(accepted, (std::vector<std::int32_t>{2, 1, -1}));
  EXPECT_EQ(segments, (std::vector<std::int32_t>{0, 0, -1}));
}

TEST_F(Sp12MemoryFitTest, TwoSegmentsMakeRoomByMovingSmallerSamples) {
  // Footprints 15000, 30000, 30000 and 50000 in two segments of 65536: the
  // largest fits only once a 30000 moves to the other segment.
  const InternalBank bank = BankOf({14985, 29985, 29985, 49985});
  std::vector<std::int32_t> accepted, segments;
  std::int32_t count = 0;
  ASSERT_TRUE(
      FitSamplesIntoSp12Memory(ctx, 2, 1, bank, {0, 1, 2, 3}, {1, 1, 1, 1}, 4, &accepted, &segments, &count).ok());
  // All four fit only as 50000 + 15000 = 65000 in one segment and 30000 + 30000 = 60000 in the
  // other.
  EXPECT_EQ(count, 4);
}

// A segment of 65536 words holds at most 65535: the bank's table of used
// words counts them in 16 bits.
TEST_F(Sp12MemoryFitTest, ASegmentHoldsNoMoreWordsThanItsTableCounts) {
  // A length of 65520 makes 65535 words and just fits, while 65521 makes 65536 and fits nowhere.
  // Two samples of 32752 share a segment at 2 * 32767 = 65534 words, but two of 32753 would need
  // 65536, so each segment takes only one of those.
  const struct {
    std::vector<std::int32_t> lengths; // at the SP-12's rate: 15 guard words each
    std::int32_t placed;
  } cases[] = {{{65520}, 1}, {{65521}, 0}, {{65520, 65520}, 2}, {{65521, 65520}, 1}, {{32752, 32752, 65520}, 3},
               {{32752, 32752, 32752, 32752}, 4}, {{32753, 32753, 32753, 32753}, 2}};
  for (const auto& c : cases) {
    const InternalBank bank = BankOf(c.lengths);
    std::vector<std::int32_t> numbers, weights(c.lengths.size(), 1), accepted, segments;
    for (std::size_t i = 0; i < c.lengths.size(); ++i) numbers.push_back(static_cast<std::int32_t>(i));
    std::int32_t count = 0;
    ASSERT_TRUE(FitSamplesIntoSp12Memory(ctx, 2, 1, bank, numbers, weights, static_cast<int>(numbers.size()), &accepted,
                                         &segments, &count)
                    .ok());
    EXPECT_EQ(count, c.placed) << c.lengths.size() << " samples, the first of " << c.lengths[0];
    std::int64_t fill[2] = {0, 0};
    // Adds up each segment from the returned lists. The loop stops at count because later entries
    // are not placed samples, and a -1 there would index out of range.
    for (std::int32_t a = 0; a < count; ++a)
      fill[segments[static_cast<std::size_t>(a)]] +=
          GetSp12SampleFootprint(ctx, bank.samples[static_cast<std::size_t>(accepted[static_cast<std::size_t>(a)])], bank,
                                 26040, 1, nullptr);
    EXPECT_LE(fill[0], 0xFFFF);
    EXPECT_LE(fill[1], 0xFFFF);
  }
}

TEST_F(Sp12MemoryFitTest, WeightsDecideTheSecondAttempt) {
  // Only one of the two fits; the one reached by many keys per word wins.
  const InternalBank bank = BankOf({19985, 17985});
  std::vector<std::int32_t> accepted;
  std::int32_t count = 0;
  // The footprints are 20000 and 18000. Taking the smaller first would keep sample 1, but 10 /
  // 20000 is more weight per word than 1 / 18000, so sample 0 wins. The list of segments may be
  // null.
  ASSERT_TRUE(FitSamplesIntoSp12Memory(ctx, 1, 0, bank, {0, 1}, {10, 1}, 2, &accepted, nullptr, &count).ok());
  EXPECT_EQ(count, 1);
  EXPECT_EQ(accepted[0], 0);
}

TEST_F(Sp12MemoryFitTest, EmptyListAndUnknownSamples) {
  const InternalBank bank = BankOf({100});
  // Starts at a value other than zero to show that an empty list still writes the count.
  std::int32_t count = 5;
  EXPECT_TRUE(FitSamplesIntoSp12Memory(ctx, 1, 1, bank, {}, {}, 0, nullptr, nullptr, &count).ok());
  EXPECT_EQ(count, 0);
  // The bank holds only sample 0, so number 7 is an error and is not skipped.
  EXPECT_EQ(FitSamplesIntoSp12Memory(ctx, 1, 1, bank, {7}, {1}, 1, nullptr, nullptr, &count).code, 1837);
}

} // namespace
} // namespace qorv
