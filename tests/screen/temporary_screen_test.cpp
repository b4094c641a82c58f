/*
 * Checks that a TemporaryScreen pushes an event object when built and that its scope end removes
 * whatever is still stacked from there up. Two measures show this: the depth counter, shared by
 * pointer, and CountEventObjects(). The cases that count take the number before pushing and
 * compare against it, so objects already standing do not matter. The last case drives the push,
 * copy and free calls directly.
 */
#include "screen/temporary_screen.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

class TemporaryScreenTest : public ::testing::Test {
protected:
  CallContext ctx;
  int depth = 1;
};

// Leaves the scope early when asked; reports the depth seen inside.
int DepthInsideScope(CallContext& ctx, int* depth, bool leaveEarly) {
  TemporaryScreen screen(ctx, depth);
  // The value is copied out before the destructor pops the screen, so the caller gets 2 while its
  // own depth is back at 1.
  if (leaveEarly) return *depth;
  SetScreenLine(*screen, 1, "shown");
  return *depth;
}

TEST_F(TemporaryScreenTest, PushesAStandAloneScreenAndPopsItAtScopeEnd) {
  const std::size_t before = CountEventObjects();
  {
    TemporaryScreen screen(ctx, &depth);
    ASSERT_NE(screen.get(), nullptr);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(screen->type, kPromptScreenType);
    EXPECT_EQ(screen->parent, nullptr);
    EXPECT_EQ(screen->state, kScreenActive);
    EXPECT_EQ(CountEventObjects(), before + 1);
  }
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(CountEventObjects(), before);
}

TEST_F(TemporaryScreenTest, TakesTheTypeOfADrawingScreen) {
  TemporaryScreen screen(ctx, &depth, 113);
  EXPECT_EQ(screen->type, 113);
}

TEST_F(TemporaryScreenTest, PopsOnAnEarlyReturnToo) {
  const std::size_t before = CountEventObjects();
  for (const bool early : {true, false}) {
    EXPECT_EQ(DepthInsideScope(ctx, &depth, early), 2);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(CountEventObjects(), before);
  }
}

TEST_F(TemporaryScreenTest, PopsEveryScreenAStepLeftAboveIt) {
  const std::size_t before = CountEventObjects();
  {
    TemporaryScreen screen(ctx, &depth);
    EventObject* above = PushEventObject(ctx, screen.get(), &depth, 40);
    EventObject* top = PushEventObject(ctx, above, &depth, 41);
    // Follow moves the wrapper to the new top; the scope end must then pop three objects, taking
    // depth from 4 to 1.
    screen.Follow(top);
    EXPECT_EQ(screen.get(), top);
    EXPECT_EQ(depth, 4);
  }
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(CountEventObjects(), before);
}

TEST_F(TemporaryScreenTest, AScreenAStepPoppedIsNotPoppedAgain) {
  const std::size_t before = CountEventObjects();
  {
    TemporaryScreen screen(ctx, &depth);
    // The screen has no parent, so the pop leaves null to follow, and the destructor must not
    // lower depth to 0.
    screen.Follow(PopEventObject(ctx, screen.get(), &depth));
    EXPECT_EQ(screen.get(), nullptr);
    EXPECT_EQ(depth, 1);
  }
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(CountEventObjects(), before);
}

TEST(ScreenStore, HoldsScreensFromPushOrCopyToPopOrFree) {
  CallContext ctx;
  int depth = 0;
  const std::size_t before = CountEventObjects();
  EventObject* bottom = PushEventObject(ctx, nullptr, &depth, 1);
  EventObject* middle = PushEventObject(ctx, bottom, &depth, 2);
  PushEventObject(ctx, middle, &depth, 3);
  EventObject* copy = CopyEventObject(ctx, middle);
  EXPECT_EQ(CountEventObjects(), before + 4);
  FreeEventObjectChain(ctx, copy);
  EXPECT_EQ(CountEventObjects(), before + 3);
  // Frees middle and the third screen above it, 3 objects down to 1; bottom, beneath them, stays.
  FreeEventObjectChain(ctx, middle);
  EXPECT_EQ(CountEventObjects(), before + 1);
  // The stale link above the bottom ends a chain instead of freeing twice.
  FreeEventObjectChain(ctx, bottom);
  EXPECT_EQ(CountEventObjects(), before);
}

} // namespace
} // namespace qorv
