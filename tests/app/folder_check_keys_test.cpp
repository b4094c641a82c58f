#include "app/folder_check_keys.h"

#include <gtest/gtest.h>

#include "screen/event_object.h"
#include "screen/list_view.h"

namespace qorv {
namespace {

int Check(int type, char key, int item = 0, int viewMode = -1) {
  CallContext ctx;
  EventObject object;
  object.type = type;
  object.key = key;
  object.item = item;
  if (viewMode >= 0) SetListViewMode(ctx, &object, 0, viewMode);
  return NeedsFolderCheck(ctx, object);
}

TEST(FolderCheckKeys, Table) {
  struct Case {
    int type;
    char key;
    int item;
    int expected;
  };
  const Case cases[] = {
      {-26, '5', 0, 0},  {-26, '6', 0, 1},   // a menu answers only for its digits
      {70, 'X', 0, 0},   {70, 'X', 1, 1},  {70, 'X', 2, 1},
      {70, 'B', 0, 1},   {70, 'B', 1, 1},  {70, 'B', 2, 0},
      {70, 'B', 7, 1},                        // an item outside 0..4 is group 0
      {70, 'X', -1, 0},
      {'d', '9', 0, 1},  {'w', '2', 0, 0},  {'w', '5', 0, 1},
      {kMainMenuType, '1', 0, 0},
      {27, 'W', 0, 0},   {27, 'C', 0, 1},  {27, 'X', 1, 1},
      {185, 'D', 0, 1},  {252, 'Y', 0, 1},
      {17, 'Y', 0, 0},   {17, 'Y', 1, 1},
      {65, 'Z', 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.type, c.key, c.item), c.expected) << c.type << " " << c.key;
}

TEST(FolderCheckKeys, NoKeyNeverMatches) {
  for (const int type : {-26, 70, int{'d'}, 237, 332}) EXPECT_EQ(Check(type, 0), 0) << type;
}

TEST(FolderCheckKeys, LowerCaseKeyUsesGroupZero) {
  // Group 1 of screen 4 holds "XYWV"; a lower-case key never reaches it.
  EXPECT_EQ(Check(4, 'X', 1), 1);
  EXPECT_EQ(Check(4, 'x', 1), 0);
}

TEST(FolderCheckKeys, KeySelectionFollowsItsView) {
  EXPECT_EQ(Check(182, 'X', 2, 0), 1);
  EXPECT_EQ(Check(182, 'X', 2, 1), 0);
  EXPECT_EQ(Check(182, 'W', 1, 1), 1);
  EXPECT_EQ(Check(182, 'W', 1, 0), 0);
  EXPECT_EQ(Check(182, 'X', 0, 0), 0);
}

} // namespace
} // namespace qorv
