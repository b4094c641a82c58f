/*
 * Exercises the pending request to return to an overview, kept in Prefs().OverviewReturnRequest,
 * and the helpers that inspect or pop the event object stack. Tests build a stack from type
 * numbers, and Update passes its top on with a level. Whether a request is taken depends on the
 * types on the stack, the enable and listKind arguments and the value already stored.
 */
#include "screen/overview_return.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "prefs/preference_catalogue.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class OverviewReturnTest : public flowtest::FlowTest {
protected:
  // PopEventObject returns the object below, and null after the bottom one, so the loop clears
  // whatever a test leaves on the stack.
  void TearDown() override {
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    FlowTest::TearDown();
  }
  // Pushes in list order onto the current top, so the last type ends up on top and later calls
  // extend the same stack.
  EventObject* Stack(std::initializer_list<int> types) {
    for (const int t : types) top = PushEventObject(ctx, top, &depth, t);
    return top;
  }
  int Update(int level, int enable = 1, int listKind = 1) {
    return UpdateOverviewReturnRequest(ctx, top, level, enable, listKind);
  }
  EventObject* top = nullptr;
  int depth = 0;
};

TEST_F(OverviewReturnTest, MenusAndScreensAreToldApart) {
  EXPECT_EQ(IsMenuEventObject(ctx, nullptr), 2);
  Stack({kMainMenuType});
  EXPECT_EQ(IsMenuEventObject(ctx, top), 1);
  Stack({-217});
  EXPECT_EQ(IsMenuEventObject(ctx, top), 1);
  Stack({217});
  EXPECT_EQ(IsMenuEventObject(ctx, top), 0);
  Stack({999});
  EXPECT_EQ(IsMenuEventObject(ctx, top), 2);
}

// Each step: the request made, whether it is taken, and the stored value after.
struct Step {
  int level;
  int taken;
  int stored;
};

TEST_F(OverviewReturnTest, PrecedenceOfPendingRequests) {
  Stack({kMainMenuType, 70});
  // Without an offset the stored value is level + 1, and -1 clears the request to 0. Level 2
  // replaces a pending 0 or 3 but not a pending 1, and level 1 replaces neither 0 nor 3. So 0 then
  // 2 stores 3, while 1 then 2 keeps 2.
  const std::initializer_list<Step> fromNothing{
      {1, 1, 2}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}, {-1, 1, 0},
      {0, 1, 1}, {1, 0, 1}, {3, 0, 1}, {2, 1, 3}, {-1, 1, 0},
      {3, 1, 4}, {1, 0, 4}, {2, 1, 3}};
  int n = 0;
  for (const Step& s : fromNothing) {
    EXPECT_EQ(Update(s.level), s.taken) << "step " << n;
    EXPECT_EQ(Prefs().OverviewReturnRequest, s.stored) << "step " << n;
    ++n;
  }
}

TEST_F(OverviewReturnTest, RequestsWithoutTheirConditionsChangeNothing) {
  Stack({kMainMenuType, 70, 31});
  EXPECT_EQ(Update(1, 0, 1), 0);
  // A listKind of 0 or 9 is refused, while 1 and 8 are accepted.
  EXPECT_EQ(Update(1, 1, 0), 0);
  EXPECT_EQ(Update(1, 1, 9), 0);
  EXPECT_EQ(Prefs().OverviewReturnRequest, 0);
  EXPECT_EQ(Update(1, 1, 8), 1);
  EXPECT_EQ(Prefs().OverviewReturnRequest, 2);

  Prefs().OverviewReturnRequest = 0;
  top = PopEventObject(ctx, top, &depth);
  top = PopEventObject(ctx, top, &depth);
  Stack({-217, 31});  // a menu form alone is not an overview
  EXPECT_EQ(Update(1), 0);
  EXPECT_EQ(Prefs().OverviewReturnRequest, 0);
}

TEST_F(OverviewReturnTest, AMenuFormOnTheStackAddsThree) {
  Stack({kMainMenuType, 90, 'z', 31});
  EXPECT_EQ(Update(1), 1);
  EXPECT_EQ(Prefs().OverviewReturnRequest, 5);
  // 5 reads back as 2: level 1's rank, which level 2 does not beat.
  EXPECT_EQ(Update(2), 0);
  EXPECT_EQ(Update(-1), 1);
  EXPECT_EQ(Prefs().OverviewReturnRequest, 3);  // -1 with offset 3
  Prefs().OverviewReturnRequest = 0;
  EXPECT_EQ(Update(0), 1);
  EXPECT_EQ(Prefs().OverviewReturnRequest, 1);  // level 0 takes no offset
  Prefs().OverviewReturnRequest = 0;
  // The call reports the request as taken, though the stored value stays at the 0 set just before.
  EXPECT_EQ(Update(3), 1);
  EXPECT_EQ(Prefs().OverviewReturnRequest, 0);  // 3 + 3 lies outside the setter's range
}

TEST_F(OverviewReturnTest, MenusUpToTheOverviewMenu) {
  EXPECT_EQ(AreMenusUpToOverview(ctx, nullptr), 0);
  Stack({kMainMenuType, 'f', -31});
  EXPECT_EQ(AreMenusUpToOverview(ctx, top), 1);
  // One screen on top of the menus is enough to turn the answer to 0.
  Stack({31});
  EXPECT_EQ(AreMenusUpToOverview(ctx, top), 0);
  top = PopEventObject(ctx, top, &depth);
  top = PopEventObject(ctx, top, &depth);
  top = PopEventObject(ctx, top, &depth);
  Stack({70, -31});
  EXPECT_EQ(AreMenusUpToOverview(ctx, top), 0);  // the screen form is not a menu form
}

TEST_F(OverviewReturnTest, PopThroughTheNearestOverview) {
  EventObject* menu = Stack({kMainMenuType});
  Stack({4, -31});
  Stack({70});
  Stack({31, 89});
  const std::size_t before = CountEventObjects();
  // From the bottom the stack is main menu, 4, -31, 70, 31, 89. Popping 89, 31 and the overview 70
  // itself leaves depth 6 - 3 = 3.
  top = PopThroughOverview(ctx, top, &depth);
  EXPECT_EQ(CountEventObjects(), before - 3);
  EXPECT_EQ(top->type, -31);
  EXPECT_EQ(depth, 3);

  top = PopThroughOverview(ctx, top, &depth);  // -31, then overview 4
  EXPECT_EQ(top, menu);
  EXPECT_EQ(depth, 1);

  EXPECT_EQ(PopThroughOverview(ctx, top, &depth), menu);  // none left: unchanged
  EXPECT_EQ(depth, 1);

  Stack({330});
  top = PopThroughOverview(ctx, top, &depth);  // on the overview itself
  EXPECT_EQ(top, menu);
  EXPECT_EQ(depth, 1);
}

} // namespace
} // namespace qorv
