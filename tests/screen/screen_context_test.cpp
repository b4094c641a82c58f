/*
 * Checks that the records attached to a screen are deep copies, independent of what they were
 * copied from. A RecordSlot tests as true when it holds a record, and copying an empty one gives
 * an empty one. The tests copy first, then change or reset the original, and expect the copy to
 * keep the old values. The last test follows the same rule through the event object stack, where a
 * push copies lists and buffer into the new screen.
 */
#include "screen/screen_context.h"

#include <gtest/gtest.h>

#include "records/location.h"
#include "records/sampler_link.h"

namespace qorv {
namespace {

// Covers just the slots named here; a slot added to ScreenContextSet must be added too, or a
// filled one would go unnoticed.
bool AllEmpty(const ScreenContextSet& s) {
  return s.akaiIndex.empty() && s.emu3Catalogue.empty() && s.sf2File.empty() && s.link.empty() &&
         s.internalBank.empty() && s.construction.empty() && s.drives.empty();
}

class ScreenContextTest : public ::testing::Test {
protected:
  CallContext ctx;
  int depth = 0;
};

TEST_F(ScreenContextTest, NewCopyAndFree) {
  RecordSlot<ScreenContextSet> set = NewScreenContextSet(ctx);
  ASSERT_TRUE(set);
  EXPECT_TRUE(AllEmpty(*set));
  RecordSlot<ScreenContextSet> copy = CopyScreenContextSet(ctx, set);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), set.get());
  EXPECT_TRUE(AllEmpty(*copy));
  // Freeing empties the slot passed in and leaves the set it was copied from untouched.
  FreeScreenContextSet(ctx, copy);
  EXPECT_FALSE(copy);
  EXPECT_TRUE(set);
  // An empty slot copies as empty and frees as nothing.
  RecordSlot<ScreenContextSet> none;
  EXPECT_FALSE(CopyScreenContextSet(ctx, none));
  FreeScreenContextSet(ctx, none);
  EXPECT_FALSE(none);
}

TEST_F(ScreenContextTest, CopyHoldsItsOwnLinkContext) {
  RecordSlot<ScreenContextSet> set = NewScreenContextSet(ctx);
  SamplerLinkContext link = NewSamplerLinkContext(ctx);
  link.hasStatus = true;
  SamplerKeyRecord key = NewSamplerKeyRecord(ctx);
  key.keyNumber = 40;
  link.keys.push_back(key);
  set->link.Set(link);
  RecordSlot<ScreenContextSet> copy = CopyScreenContextSet(ctx, set);
  // The number changes in a vector within the link context, so a copy that shared the vector would
  // show 41. The reset then shows that the copy does not depend on the original's lifetime.
  set->link->keys.front().keyNumber = 41;
  set.reset();
  ASSERT_TRUE(copy);
  ASSERT_TRUE(copy->link);
  EXPECT_TRUE(copy->link->hasStatus);
  ASSERT_EQ(copy->link->keys.size(), 1u);
  EXPECT_EQ(copy->link->keys.front().keyNumber, 40);
  EXPECT_TRUE(copy->akaiIndex.empty() && copy->drives.empty());
}

TEST_F(ScreenContextTest, DeviceRecordCopies) {
  const DeviceRecord fresh = NewDeviceRecord();
  EXPECT_EQ(fresh.sectorSize, 512u);
  EXPECT_TRUE(fresh.path.empty());
  EXPECT_FALSE(CopyDeviceRecord(ctx, RecordSlot<DeviceRecord>{}));
  RecordSlot<DeviceRecord> device;
  device.Set(DeviceRecord{5, 1024, "\\\\.\\E:", 2, 0});
  RecordSlot<DeviceRecord> copy = CopyDeviceRecord(ctx, device);
  device->path = "\\\\.\\F:";
  device.reset();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->kind, 5);
  EXPECT_EQ(copy->sectorSize, 1024u);
  EXPECT_EQ(copy->path, "\\\\.\\E:");
  EXPECT_EQ(copy->driveClass, 2);
}

TEST_F(ScreenContextTest, FreeBuffer) {
  ScreenBuffer none;
  FreeBuffer(ctx, none);
  EXPECT_TRUE(none.empty());
  ScreenBuffer block(kScreenBufferSize, 7);
  FreeBuffer(ctx, block);
  EXPECT_TRUE(block.empty());
  // Clearing a vector leaves its capacity unchanged, so a capacity of 0 shows that the memory was
  // given up as well.
  EXPECT_EQ(block.capacity(), 0u);
}

TEST_F(ScreenContextTest, PushedScreensOwnTheirOwnCopies) {
  ObjectLists lists;
  lists.contexts = NewScreenContextSet(ctx);
  lists.device.Set(DeviceRecord{1, 512, "\\\\.\\A:", 1, 1});
  ScreenBuffer buffer(kScreenBufferSize, 3);
  // The same lists serve as source and target, yet the screen must get two separate context sets.
  EventObject* screen = PushEventObject(ctx, nullptr, &depth, 60, &lists, &lists, &buffer);
  ASSERT_TRUE(screen->source.contexts);
  ASSERT_TRUE(screen->target.contexts);
  EXPECT_NE(screen->source.contexts.get(), lists.contexts.get());
  EXPECT_NE(screen->source.contexts.get(), screen->target.contexts.get());
  screen->source.device->path = "\\\\.\\B:";
  screen->buffer[0] = 9;
  // The child copies the parent's present values, drive B: and 9. The caller's lists and buffer
  // must still hold A: and 3 after both screens are popped, top one first.
  EventObject* child = PushEventObject(ctx, screen, &depth, 61, &screen->source, nullptr, &screen->buffer);
  EXPECT_EQ(child->source.device->path, "\\\\.\\B:");
  EXPECT_EQ(child->buffer[0], 9);
  PopEventObject(ctx, child, &depth);
  PopEventObject(ctx, screen, &depth);
  EXPECT_EQ(lists.device->path, "\\\\.\\A:");
  EXPECT_EQ(buffer[0], 3);
  ASSERT_TRUE(lists.contexts);
  EXPECT_TRUE(AllEmpty(*lists.contexts));
  EXPECT_EQ(depth, 0);
}

} // namespace
} // namespace qorv
