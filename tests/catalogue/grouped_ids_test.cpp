#include "catalogue/grouped_ids.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(GroupedIds, RoundTrip) {
  CallContext ctx;
  std::int32_t id = 0, group = -1, index = -1;
  MakeGroupedId(ctx, 2, 5, &id);
  EXPECT_EQ(id, -2000006);
  SplitGroupedId(ctx, -2000006, &group, &index);
  EXPECT_EQ(group, 2);
  EXPECT_EQ(index, 5);
  MakeGroupedId(ctx, 0, 0, &id);
  EXPECT_EQ(id, -1);
  // A group beyond what 32 bits carry wraps instead of overflowing.
  MakeGroupedId(ctx, 2147483647, 999999, &id);
  EXPECT_EQ(id, static_cast<std::int32_t>(static_cast<std::uint32_t>(-(2147483647LL * 1000000 + 1000000))));
}

} // namespace
} // namespace qorv
