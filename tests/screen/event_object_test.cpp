/*
 * Pins down the rules of the screen stack: how pushing, popping, copying and freeing a screen
 * affect its neighbours and its data. A push links the new screen above its parent and raises the
 * caller's depth counter; a pop undoes both and hands back the parent. The fixture shares one
 * context and one counter, so stacked screens are removed from the top down. Several tests change
 * or drop the originals after a push or copy, to prove that the screen holds its own data.
 */
#include "screen/event_object.h"

#include <gtest/gtest.h>

#include <string>

#include "records/location.h"

namespace qorv {
namespace {

struct Sample {
  std::string name;
};

TEST(RecordSlot, CopiesAreIndependent) {
  RecordSlot<std::vector<Sample>> slot;
  EXPECT_FALSE(slot);
  slot.Set(std::vector<Sample>{{"A"}, {"B"}});
  // The source is edited and then emptied after this copy, so a slot that shared its vector would
  // show "changed" or nothing instead of "A".
  RecordSlot<std::vector<Sample>> copy = slot;
  slot->at(0).name = "changed";
  slot.reset();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->size(), 2u);
  EXPECT_EQ(copy->at(0).name, "A");
  RecordSlot<std::vector<Sample>> empty;
  copy = empty;
  EXPECT_FALSE(copy);
}

class StackTest : public ::testing::Test {
protected:
  CallContext ctx;
  int depth = 0;
};

TEST_F(StackTest, PushOntoParentWithKeySavesItAndPopClearsIt) {
  EventObject* menu = PushEventObject(ctx, nullptr, &depth, kMainMenuType);
  menu->key = '3';
  menu->item = 7;
  // The menu has a nonzero key at this point, so the push stores the pair '3' and 7 in savedKey
  // and savedItem. The pop later zeroes key and item but leaves the saved pair.
  EventObject* child = PushEventObject(ctx, menu, &depth, -5);
  EXPECT_EQ(depth, 2);
  EXPECT_EQ(menu->child, child);
  EXPECT_EQ(child->parent, menu);
  EXPECT_EQ(menu->state, kScreenCovered);
  EXPECT_EQ(child->state, kScreenActive);
  EXPECT_EQ(menu->savedKey, '3');
  EXPECT_EQ(menu->savedItem, 7);
  EXPECT_EQ(menu->key, '3'); // kept until the pop

  EventObject* back = PopEventObject(ctx, child, &depth);
  EXPECT_EQ(back, menu);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(menu->key, 0);
  EXPECT_EQ(menu->item, 0);
  EXPECT_EQ(menu->state, kScreenActive);
  EXPECT_EQ(menu->child, nullptr);
  EXPECT_EQ(menu->savedKey, '3');
  EXPECT_EQ(menu->savedItem, 7);
  // The bottom screen has no parent to return, so null here means the stack is empty, not that the
  // pop failed; depth still falls from 1 to 0.
  EXPECT_EQ(PopEventObject(ctx, menu, &depth), nullptr);
  EXPECT_EQ(depth, 0);
}

TEST_F(StackTest, PushOntoParentWithoutKeyKeepsSavedKey) {
  EventObject* menu = PushEventObject(ctx, nullptr, &depth, kMainMenuType);
  menu->savedKey = '2';
  menu->savedItem = 4;
  // No key was set on the menu, so this push must leave the earlier saved pair alone rather than
  // overwrite it with zeros.
  EventObject* child = PushEventObject(ctx, menu, &depth, 12);
  EXPECT_EQ(menu->savedKey, '2');
  EXPECT_EQ(menu->savedItem, 4);
  PopEventObject(ctx, child, &depth);
  PopEventObject(ctx, menu, &depth);
}

TEST_F(StackTest, NewScreenIsEmptyAndActive) {
  EventObject* obj = PushEventObject(ctx, nullptr, &depth, 40);
  EXPECT_EQ(obj->type, 40);
  EXPECT_EQ(obj->lineCount, 0);
  EXPECT_TRUE(obj->lines.empty());
  EXPECT_TRUE(obj->buffer.empty());
  EXPECT_EQ(obj->viewState, ViewState{});
  EXPECT_FALSE(obj->source.locations);
  EXPECT_FALSE(obj->target.contexts);
  int other = 5;
  EXPECT_EQ(PopEventObject(ctx, obj, &other), nullptr);
  EXPECT_EQ(other, 4);
  EXPECT_EQ(depth, 1); // only the given counter changes
  EXPECT_EQ(PopEventObject(ctx, nullptr, &depth), nullptr);
  EXPECT_EQ(depth, 1);
}

TEST_F(StackTest, BufferAndViewStateAreCopied) {
  ScreenBuffer buffer(kScreenBufferSize, 0);
  buffer[100] = 0x5A;
  ViewState view{};
  view[6] = 3;
  // Buffer and view state go in by pointer but are copied during the push, so the caller may reuse
  // both at once, as the next two lines do.
  EventObject* obj = PushEventObject(ctx, nullptr, &depth, 40, nullptr, nullptr, &buffer, &view);
  buffer[100] = 0;
  view[6] = 0;
  ASSERT_EQ(obj->buffer.size(), kScreenBufferSize);
  EXPECT_EQ(obj->buffer[100], 0x5A);
  EXPECT_EQ(obj->viewState[6], 3);
  PopEventObject(ctx, obj, &depth);
}

TEST_F(StackTest, ListsAreDeepCopies) {
  ObjectLists lists;
  LocationList locations(2);
  locations[0].name = "BANK1";
  lists.locations.Set(locations);
  DeviceRecord device;
  device.path = "\\\\.\\A:";
  lists.device.Set(device);
  EventObject* obj = PushEventObject(ctx, nullptr, &depth, 40, &lists, nullptr);
  lists.locations->at(0).name = "OTHER";
  lists.locations.reset();
  lists.device.reset();
  ASSERT_TRUE(obj->source.locations);
  EXPECT_EQ(obj->source.locations->size(), 2u);
  EXPECT_EQ(obj->source.locations->at(0).name, "BANK1");
  ASSERT_TRUE(obj->source.device);
  EXPECT_EQ(obj->source.device->path, device.path);
  EXPECT_FALSE(obj->source.banks);
  EXPECT_FALSE(obj->target.locations);

  // The copy owns its lists too: renaming its first location to "COPY" must not reach the pushed
  // screen.
  EventObject* copy = CopyEventObject(ctx, obj);
  copy->source.locations->at(0).name = "COPY";
  EXPECT_EQ(obj->source.locations->at(0).name, "BANK1");
  FreeEventObjectChain(ctx, copy);
  PopEventObject(ctx, obj, &depth);
}

TEST_F(StackTest, CopyIsDetachedAndFreedAlone) {
  EXPECT_EQ(CopyEventObject(ctx, nullptr), nullptr);
  EventObject* bottom = PushEventObject(ctx, nullptr, &depth, 1);
  EventObject* middle = PushEventObject(ctx, bottom, &depth, 2);
  EventObject* top = PushEventObject(ctx, middle, &depth, 3);
  SetScreenLine(*middle, 1, "line one");
  EventObject* copy = CopyEventObject(ctx, middle);
  EXPECT_EQ(copy->parent, nullptr);
  EXPECT_EQ(copy->child, nullptr);
  ASSERT_EQ(copy->lineCount, 1);
  EXPECT_EQ(copy->lines[0].text, "line one");
  FreeEventObjectChain(ctx, copy);
  EXPECT_EQ(middle->child, top);
  EXPECT_EQ(middle->lines[0].text, "line one");

  // Dropping the screens above the bottom leaves its link to the caller.
  FreeEventObjectChain(ctx, middle);
  // The middle screen is already freed, so this compares the stale link without following it. The
  // caller must clear it before going on with the bottom screen.
  EXPECT_EQ(bottom->child, middle);
  bottom->child = nullptr;
  PopEventObject(ctx, bottom, &depth);
}

} // namespace
} // namespace qorv
