/*
 * Checks the tables that turn a one-byte sample code into a value or a step. The tables are shared
 * by the process and must be built before their accessors are read, which the fixture does once
 * for the suite. The tests combine order within each half, chosen entries and whole-table sums.
 */
#include "bank/sample_codec_tables.h"

#include <gtest/gtest.h>

#include <numeric>

namespace qorv {
namespace {

class CodecTables : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    BuildDeltaTables();
    BuildDeltaTable51();
    BuildMuLawTable();
  }
};

TEST_F(CodecTables, MuLawExpansion) {
  const CodecTable& t = MuLawTable();
  // In the lower half a value is ((2 * low nibble + 33) << high nibble) - 33: code 17 gives (35 <<
  // 1) - 33 = 37, and code 127 gives (63 << 7) - 33 = 8031.
  const struct {
    int code;
    std::int32_t value;
  } cases[] = {{0, 0},    {1, 2},       {15, 30},   {16, 33},   {17, 37},  {32, 99},
               {126, 7775}, {127, 8031}, {128, 0},   {129, -2},  {144, -33}, {255, -8031}};
  for (const auto& c : cases) EXPECT_EQ(t[static_cast<std::size_t>(c.code)], c.value) << c.code;
  // Stops at 126 so that c + 1 stays inside the half; the pair 127 and 255 is covered by the list
  // above.
  for (std::size_t c = 0; c < 127; ++c) {
    EXPECT_LT(t[c], t[c + 1]) << c;
    EXPECT_EQ(t[128 + c], -t[c]) << c;
  }
}

TEST_F(CodecTables, DeltaStepsRiseWithTheCodeInEachHalf) {
  const struct {
    const char* name;
    const CodecTable& table;
  } tables[] = {{"1/51", DeltaStepTable51()}, {"1/128", DeltaStepTable128()}};
  for (const auto& t : tables) {
    EXPECT_GE(t.table[0], 0) << t.name;
    for (std::size_t c = 0; c < 127; ++c) {
      // Equal neighbours are allowed, because codes 1 and 2 of the 1/128 table both step by 7.
      EXPECT_LE(t.table[c], t.table[c + 1]) << t.name << " " << c;
      EXPECT_GE(t.table[128 + c], t.table[129 + c]) << t.name << " " << c;
    }
    EXPECT_LE(t.table[128], 0) << t.name;
  }
}

TEST_F(CodecTables, DeltaStepsAreTheSamplersOwn) {
  // The halves are not mirrors, and single entries break any formula: a
  // typing slip in either table shows here.
  const struct {
    const CodecTable& table;
    int code;
    std::int32_t value;
  } cases[] = {
      {DeltaStepTable51(), 13, 44},       {DeltaStepTable51(), 127, 14054},  {DeltaStepTable51(), 133, -18},
      {DeltaStepTable51(), 243, -8678},   {DeltaStepTable51(), 255, -14054}, {DeltaStepTable128(), 1, 7},
      {DeltaStepTable128(), 2, 7},        {DeltaStepTable128(), 127, 25239}, {DeltaStepTable128(), 128, -1},
      {DeltaStepTable128(), 142, -17},    {DeltaStepTable128(), 255, -24997},
  };
  for (const auto& c : cases) EXPECT_EQ(c.table[static_cast<std::size_t>(c.code)], c.value) << c.code;
  // The sums catch a slip in an entry that the list does not name.
  EXPECT_EQ(std::accumulate(DeltaStepTable51().begin(), DeltaStepTable51().end(), 0), -46);
  EXPECT_EQ(std::accumulate(DeltaStepTable128().begin(), DeltaStepTable128().end(), 0), 3831);
}

} // namespace
} // namespace qorv
