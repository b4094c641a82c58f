/*
 * Checks that OpenPartitionProfileList passes its request to the list function registered in the
 * context's ServiceRegistry, and that it ends with nothing selected when none is registered. The
 * double notes its arguments in a file-level vector, which the first test clears before the call
 * and compares after it. The fixture holds one screen pushed at depth 1 for both tests.
 */
#include "browse/partition_profile_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/service_registry.h"
#include "catalogue/image_types.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

// What the list double was handed: mode, noUpdate, partition type, image
// type, current profile and whether an edited profile came along.
std::vector<int> partitionProfileEntrySeen;

EventObject* PartitionProfileListDouble(CallContext&, EventObject* current, int*, const PartitionProfileListRequest& q,
                                        PartitionProfile* edited, int* selectedId, int* changed, int* status) {
  // The edited profile is noted only as present (1) or null (0), so the whole request can be
  // compared as one list of ints.
  partitionProfileEntrySeen = {q.mode, q.noUpdate, q.partitionType, q.imageType, q.currentProfileId,
                               edited != nullptr ? 1 : 0};
  *selectedId = 7;
  if (changed != nullptr) *changed = 1;
  *status = 1;
  return current;
}

class PartitionProfileEntryTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    screen = PushEventObject(ctx, nullptr, &depth, 80);
  }
  void TearDown() override {
    // The screen goes before the base fixture is torn down, because popping still needs ctx.
    PopEventObject(ctx, screen, &depth);
    FlowTest::TearDown();
  }
  int depth = 0;
  EventObject* screen = nullptr;
};

TEST_F(PartitionProfileEntryTest, TheListHandedDownGetsTheRequest) {
  ServiceRegistry services;
  services.Put(PartitionProfileListService{.show = &PartitionProfileListDouble});
  ctx.services = &services;
  partitionProfileEntrySeen.clear();
  PartitionProfile edited;
  // The start values differ from what the double writes (7, 1, 1), so a result that is not passed
  // back fails the test.
  int selected = -1, changed = 0, status = -1;
  EventObject* after = OpenPartitionProfileList(
      ctx, screen, &depth,
      {.mode = 4, .noUpdate = 1, .partitionType = 3, .imageType = kImageTypeEmaxIIHardDisk, .currentProfileId = 2},
      &edited, &selected, &changed, &status);
  EXPECT_EQ(after, screen);
  EXPECT_EQ(partitionProfileEntrySeen, (std::vector<int>{4, 1, 3, kImageTypeEmaxIIHardDisk, 2, 1}));
  EXPECT_EQ(selected, 7);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(status, 1);
}

TEST_F(PartitionProfileEntryTest, WithoutAListNothingIsChosen) {
  ServiceRegistry services;
  ctx.services = &services;
  keys.Type("\r");
  int selected = 5, changed = 1, status = -1;
  OpenPartitionProfileList(ctx, screen, &depth,
                           {.partitionType = 3, .imageType = kImageTypeEmaxIIHardDisk, .currentProfileId = 0},
                           nullptr, &selected, &changed, &status);
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(status, 2);
  // Only the screen pushed in SetUp is left, so the call has popped whatever it opened.
  EXPECT_EQ(depth, 1);
}

} // namespace
} // namespace qorv
