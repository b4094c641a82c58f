#include "files/record_compare.h"

#include <gtest/gtest.h>

#include "catalogue/grouped_ids.h"

namespace qorv {
namespace {

class RecordCompare : public ::testing::Test {
protected:
  CallContext ctx;
};

TEST_F(RecordCompare, GroupedIdsRoundTrip) {
  std::int32_t group = -1, index = -1, id = 0;
  SplitGroupedId(ctx, -2000006, &group, &index);
  EXPECT_EQ(group, 2);
  EXPECT_EQ(index, 5);
  MakeGroupedId(ctx, 2, 5, &id);
  EXPECT_EQ(id, -2000006);
}

TEST_F(RecordCompare, ListSearches) {
  DiskIndexEntryList entries(3);
  entries[0].number = 5;
  entries[1].number = 7;
  entries[2].number = 3;
  const std::vector<std::int32_t> values{3, 7};
  EXPECT_EQ(FindListIndexOfValues(ctx, &entries, &values, 2), 1);
  EXPECT_EQ(FindListIndexOfValues(ctx, &entries, &values, 1), 2);
  EXPECT_EQ(FindListIndexOfValues(ctx, &entries, &values, 0), -1);
  EXPECT_EQ(FindListIndexOfValues(ctx, nullptr, &values, 2), -1);

  int found = -1;
  EXPECT_EQ(FindListNodeByNext(ctx, 0, entries, &entries[2], &found), &entries[1]);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(FindListNodeByNext(ctx, 1, entries, &entries[2], &found), nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(FindListNodeByNext(ctx, 0, entries, &entries[0], &found), nullptr);

  const std::int32_t four = 4, nine = 9;
  const std::vector<const std::int32_t*> pointers{nullptr, &four, &nine};
  const std::int32_t* const* node = FindListNodeByValue(ctx, pointers, 9, &found);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(*node, &nine);
  EXPECT_EQ(FindListNodeByValue(ctx, pointers, 5, &found), nullptr);
  EXPECT_EQ(found, 0);
}

TEST_F(RecordCompare, SortRecordsByKeyTakesEachRowOnceAndLaterRowsWinTies) {
  std::vector<ReportRow> source(3), target(3);
  const int keys[] = {5, 2, 2};
  for (int i = 0; i < 3; ++i) {
    source[static_cast<std::size_t>(i)].fields[0] = 100 + i;
    source[static_cast<std::size_t>(i)].fields[4] = keys[i];
  }
  ASSERT_TRUE(SortRecordsByKey(ctx, source, target, 4).ok());
  EXPECT_EQ(target[0].fields[0], 102);
  EXPECT_EQ(target[1].fields[0], 101);
  EXPECT_EQ(target[2].fields[0], 100);
  EXPECT_EQ(target[2].fields[4], 5);
  for (const ReportRow& r : source) EXPECT_EQ(r.fields[4], -1);
}

TEST_F(RecordCompare, OsComparators) {
  OsInfo a, b;
  a.name = "alpha";
  b.name = "BETA";
  a.location.sizeHigh = 1;
  b.location.sizeLow = 0xFFFFFFFFu;
  a.location.modified = {2020, 1, 0, 2, 0, 0, 0, 0};
  b.location.modified = {2020, 1, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(CompareOsByNameAsc(ctx, a, b), -1);
  EXPECT_EQ(CompareOsByExactNameAsc(ctx, a, b), 1);  // lower case after upper case
  EXPECT_EQ(CompareOsBySizeAsc(ctx, a, b), 1);       // the high half decides
  EXPECT_EQ(CompareOsByTimeAsc(ctx, a, b), 1);
  EXPECT_EQ(CompareFirstInt(-3, 2), -1);
  EXPECT_EQ(AreVersionWordsEqual(ctx, {1, 2, 3, 4}, {1, 2, 3, 4}), 1);
  EXPECT_EQ(AreVersionWordsEqual(ctx, {1, 2, 3, 4}, {1, 2, 3, 0x10004}), 0);
}

} // namespace
} // namespace qorv
