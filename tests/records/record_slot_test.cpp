#include "records/record_slot.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qorv {
namespace {

using Names = std::vector<std::string>;

TEST(RecordSlotTest, ACopyIsDeepAndAnEmptySlotCopiesEmpty) {
  RecordSlot<Names> slot;
  EXPECT_TRUE(slot.empty());
  RecordSlot<Names> none = slot;
  EXPECT_FALSE(none);
  slot.Set(Names{"A", "B"});
  RecordSlot<Names> copy = slot;
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), slot.get());
  slot->at(0) = "changed";
  EXPECT_EQ(copy->at(0), "A");
  copy = slot;
  EXPECT_EQ(copy->at(0), "changed");
}

TEST(RecordSlotTest, AMoveHandsTheValueOver) {
  RecordSlot<Names> slot;
  const Names* held = &slot.Set(Names{"A"});
  RecordSlot<Names> moved = std::move(slot);
  EXPECT_EQ(moved.get(), held);
  RecordSlot<Names> other;
  other.Set(Names{"B"});
  other = std::move(moved);
  EXPECT_EQ(other.get(), held);
}

TEST(RecordSlotTest, SetMayTakeTheValueItReplaces) {
  RecordSlot<Names> slot;
  slot.Set(Names{"A", "B"});
  slot.Set(*slot);
  ASSERT_TRUE(slot);
  EXPECT_EQ(*slot, (Names{"A", "B"}));
  slot.reset();
  EXPECT_FALSE(slot);
}

} // namespace
} // namespace qorv
