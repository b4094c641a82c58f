/*
 * Checks where a sample lies in its bank: the guard points around it, the disks that hold its
 * data, and its fields when read from a link entry. Positions count sample points or words, with
 * the end exclusive. A sample's status matters throughout, since one marked invalid is refused
 * when asked about alone but passed over when a whole list is handled.
 */
#include "bank/sample_location.h"
#include "catalogue/sampler_types.h"

#include <gtest/gtest.h>

#include <vector>

namespace qorv {
namespace {

BankSample Sample(int start, int end) {
  BankSample s;
  s.start = start;
  s.end = end;
  return s;
}

TEST(SampleLocation, TailsFromTheData) {
  // Emax II words: 100 words at word 0 of the sample memory.
  std::vector<std::uint8_t> words(200, 0x11);
  // The lead is checked inside and the tail returned, so each case below comes down to one number.
  // Mode 2 is the default because the tail of an Emax-I depends on the mode.
  auto tailOf = [&](const std::vector<std::uint8_t>& data, BankSample s, SamplerType type = kSamplerEmaxII, int mode = 2) {
    CallContext ctx;
    ctx.compressedMode = mode;
    int lead = -1, tail = -1;
    EXPECT_TRUE(ComputeSampleOffsetsFromData(ctx, type, s, data, type == kSamplerEmaxI ? 8 : 16, &lead, &tail).ok());
    EXPECT_EQ(lead, 2);
    return tail;
  };
  std::vector<std::uint8_t> silentEnd = words;
  std::fill(silentEnd.begin() + 120, silentEnd.end(), 0);
  // Bytes 120 to 199 are words 60 to 99, so 40 silent words end the sample.
  EXPECT_EQ(tailOf(silentEnd, Sample(0, 100)), 40);
  std::vector<std::uint8_t> threeZeros = words;
  std::fill(threeZeros.end() - 3, threeZeros.end(), 0);
  // Three zero bytes make one whole silent word; the word before it still has a byte of 0x11.
  EXPECT_EQ(tailOf(threeZeros, Sample(0, 100)), 1);
  BankSample looped = Sample(0, 100);
  looped.loopStart = 50, looped.loopLength = 40; // ends 10 before the end
  // The same 40 silent words are there, but points up to the loop end at 90 belong to the sound,
  // which leaves 10.
  EXPECT_EQ(tailOf(silentEnd, looped), 10);
  EXPECT_EQ(tailOf(silentEnd, Sample(0, 30)), 2); // shorter than lead + tail + body
  // Emax-I: one byte per point; the tail by compatibility mode.
  std::vector<std::uint8_t> bytes(100, 0);
  EXPECT_EQ(tailOf(bytes, Sample(0, 100), kSamplerEmaxI, 0), 2);
  EXPECT_EQ(tailOf(bytes, Sample(0, 100), kSamplerEmaxI, 1), 40);
  // Beyond the data: the bytes are not there, the tail stays.
  EXPECT_EQ(tailOf(words, Sample(500, 600)), 40);

  CallContext ctx;
  int lead = 0, tail = 0;
  EXPECT_EQ(ComputeSampleOffsetsFromData(ctx, kSamplerEmulatorIII, Sample(0, 10), words, 16, &lead, &tail).code, 1058);
}

TEST(SampleLocation, EdgeShifts) {
  CallContext ctx;
  BankSample s = Sample(101, 1000);
  s.loopStart = 1, s.loopLength = 898;
  SampleEdgeShifts x;
  ASSERT_TRUE(GetSampleEdgeShifts(ctx, 1, kSamplerEmaxII, nullptr, 2, 40, s, 100, 1010, &x).ok());
  EXPECT_EQ(x.start, 1u);
  // 40 points are wanted after the end and 1010 - 1000 = 10 are there, so 30 are lacking.
  EXPECT_EQ(x.end, 30u);
  EXPECT_EQ(x.loopStart, 1u);
  // By the same count the loop end at 999 has 11 points behind it, and 40 - 11 = 29 are lacking.
  EXPECT_EQ(x.loopEnd, 40 - (1010 - (100 + 899)));
  EXPECT_EQ(x.loop2Start, 2u);
}

TEST(SampleLocation, DiskRanges) {
  CallContext ctx;
  BankHeader header;
  header.samplerCode = 1;
  header.requiredDisks = 3;
  header.name = "SET";
  struct Case {
    int start, end;
    int first, last, code;
  } cases[] = {{0, 0x40000, 1, 1, 0}, {0x3FFFF, 0x40001, 1, 2, 0}, {0x40000, 0xC0000, 2, 3, 0}, {0, 0xC0001, 0, 0, 1594}};
  // A disk holds 0x40000 words. An end of exactly 0x40000 therefore stays on disk 1, one word more
  // reaches disk 2, and 0xC0001 runs past the 3 disks of the bank.
  for (const Case& c : cases) {
    int first = 0, last = 0;
    ResultRecord r = GetSampleDiskRange(ctx, header, Sample(c.start, c.end), &first, &last);
    EXPECT_EQ(r.code, c.code) << c.start;
    if (c.code == 0) {
      EXPECT_EQ(first, c.first) << c.start;
      EXPECT_EQ(last, c.last) << c.start;
    }
  }
  BankSample corrupt = Sample(0, 10);
  corrupt.status = 4;
  // The outputs are null, so the sample must be refused before anything is written through them.
  ResultRecord r = GetSampleDiskRange(ctx, header, corrupt, nullptr, nullptr);
  EXPECT_EQ(r.text, "Sample 0 of EMAX-II bank SET is invalid. It's not possible to derive the images/disks which "
                    "contain data belonging to this sample. ReasonCode 2.");
  std::vector<int> disks;
  int count = 0;
  ASSERT_TRUE(ListSampleDataDisks(ctx, 1, header, {Sample(0, 10), Sample(0x40000, 0x40010), corrupt}, &disks, &count).ok());
  // The corrupt sample adds no disk and does not make the call fail.
  EXPECT_EQ(disks, (std::vector<int>{1, 2}));
  header.samplerCode = 5;
  EXPECT_EQ(ListSampleDataDisks(ctx, 1, header, {}, &disks, &count).code, 1595);
}

TEST(SampleLocation, LinkEntries) {
  CallContext ctx;
  // One entry takes 19 values, so this table holds entry 0 and asking for entry 1 below fails with
  // 7101.
  std::vector<std::int32_t> table(19, 0);
  table[0] = 500, table[1] = 31250, table[2] = 1, table[11] = 10, table[12] = 110;
  BankSample s;
  ASSERT_TRUE(FillSampleFromLinkEntry(ctx, table, 0, 3, 7, 1, &s, 1).ok());
  EXPECT_EQ(s.end, 500);
  // The entry gives the loop as start and end: 110 - 10 = 100.
  EXPECT_EQ(s.loopLength, 100);
  EXPECT_EQ(s.rate, 31250);
  EXPECT_EQ(s.status, 99);
  EXPECT_EQ(s.auxNumber, 7);
  EXPECT_EQ(FillSampleFromLinkEntry(ctx, table, 1, 3, 7, 1, &s, 0).code, 7101);
  table[12] = 900; // loop beyond the end
  ASSERT_TRUE(FillSampleFromLinkEntry(ctx, table, 0, 3, 7, 1, &s, 0).ok());
  // A loop end of 900 beyond the sample end of 500 is recorded in the status, and the call itself
  // still succeeds.
  EXPECT_EQ(s.status, 6);

  std::vector<BankSample> list = {Sample(0, 10), Sample(0, 20)};
  list[1].status = 5;
  // The second sample has status 5 and is left out, so its 20 points are not counted.
  EXPECT_EQ(SumValidSampleLengths(ctx, list), 10);
  int flag = -1;
  ASSERT_TRUE(AnySampleHasOptionFlag(ctx, list, &flag).ok());
  EXPECT_EQ(flag, 0);
  list[0].backward = 1;
  ASSERT_TRUE(AnySampleHasOptionFlag(ctx, list, &flag).ok());
  EXPECT_EQ(flag, 1);
}

} // namespace
} // namespace qorv
