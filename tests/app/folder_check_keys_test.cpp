/*
 * Checks which key presses on which screens need a folder check. Each case builds a bare screen
 * object from a type, a key and an item, asks NeedsFolderCheck and compares the 0 or 1 it answers.
 * Separate tests cover a missing key, letter case and a screen whose answer also depends on its
 * list view.
 */
#include "app/folder_check_keys.h"

#include <gtest/gtest.h>

#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/list_view.h"

namespace qorv {
namespace {

// A negative viewMode leaves the mode unset, because 0 is a real mode that the last test uses.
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
      {kScreenEmulatorIIIBankFileMenu, '5', 0, 0},
      {kScreenEmulatorIIIBankFileMenu, '6', 0, 1}, // a menu answers only for its digits
      {kScreenEmaxIFloppyDiskOverview, 'X', 0, 0},
      {kScreenEmaxIFloppyDiskOverview, 'X', 1, 1},
      {kScreenEmaxIFloppyDiskOverview, 'X', 2, 1},
      {kScreenEmaxIFloppyDiskOverview, 'B', 0, 1},
      {kScreenEmaxIFloppyDiskOverview, 'B', 1, 1},
      {kScreenEmaxIFloppyDiskOverview, 'B', 2, 0},
      {kScreenEmaxIFloppyDiskOverview, 'B', 7, 1}, // an item outside 0..4 is group 0
      {kScreenEmaxIFloppyDiskOverview, 'X', -1, 0},
      {kScreenEmaxIOperatingSystemMenu, '9', 0, 1},
      {kScreenWavFileMenu, '2', 0, 0},
      {kScreenWavFileMenu, '5', 0, 1},
      {kMainMenuType, '1', 0, 0},
      {kScreenEmulatorIIIHardDiskImageFileOverview, 'W', 0, 0},
      {kScreenEmulatorIIIHardDiskImageFileOverview, 'C', 0, 1},
      {kScreenEmulatorIIIHardDiskImageFileOverview, 'X', 1, 1},
      {kScreenWavConversionFileOverview, 'D', 0, 1},
      {kScreenSp12SoundForUploadOverview, 'Y', 0, 1},
      {kScreenEmulatorIIIHardDiskOverview, 'Y', 0, 0},
      {kScreenEmulatorIIIHardDiskOverview, 'Y', 1, 1},
      {kScreenEmaxIHardDiskBankOverview, 'Z', 0, 0},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the message names the row by type and
  // key.
  for (const Case& c : cases) EXPECT_EQ(Check(c.type, c.key, c.item), c.expected) << c.type << " " << c.key;
}

// Key 0 must not match even where keys are listed; a search such as strchr would find the
// terminating zero of a string.
TEST(FolderCheckKeys, NoKeyNeverMatches) {
  for (const int type :
       {kScreenEmulatorIIIBankFileMenu, kScreenEmaxIFloppyDiskOverview, kScreenEmaxIOperatingSystemMenu,
        kScreenEmaxIIOperatingSystemOverview, kScreenEmulatorIIHardDiskBankOverview})
    EXPECT_EQ(Check(type, 0), 0) << type;
}

TEST(FolderCheckKeys, LowerCaseKeyUsesGroupZero) {
  // Group 1 of screen 4 holds "XYWV"; a lower-case key never reaches it.
  EXPECT_EQ(Check(4, 'X', 1), 1);
  // Differs from the check above in letter case alone.
  EXPECT_EQ(Check(4, 'x', 1), 0);
}

// Item and view must agree: item 2 counts in view 0 and item 1 in view 1, while swapping the views
// gives 0.
TEST(FolderCheckKeys, KeySelectionFollowsItsView) {
  EXPECT_EQ(Check(182, 'X', 2, 0), 1);
  EXPECT_EQ(Check(182, 'X', 2, 1), 0);
  EXPECT_EQ(Check(182, 'W', 1, 1), 1);
  EXPECT_EQ(Check(182, 'W', 1, 0), 0);
  EXPECT_EQ(Check(182, 'X', 0, 0), 0);
}

} // namespace
} // namespace qorv
