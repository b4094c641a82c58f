/*
 * Checks FindMenuItemAtLevel on a hand-built chain of screens. SetUp stacks two menus and two list
 * screens, each with a saved key, and the tests start the search from different objects in that
 * chain. Levels count menus only, going from the start object towards the main menu.
 */
#include "app/menu_lookup.h"

#include <gtest/gtest.h>

#include "screen/event_object.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

class MenuLookupTest : public ::testing::Test {
public:
  void SetUp() override {
    // main menu (option 1) -> -239 (option 2) -> screen 70 -> screen 75
    main = Push(nullptr, kMainMenuType, '1');
    emu = Push(main, kScreenEmuSamplerMenu, '2');
    disks = Push(emu, kScreenEmaxIFloppyDiskOverview, 'X');
    banks = Push(disks, kScreenEmaxIFloppyDiskBankOverview, 0);
  }
  void TearDown() override { FreeEventObjectChain(ctx, main); }
  // The key is stored as a character, and the lookup turns it into an option number: '2' on emu is
  // expected back as option 2.
  EventObject* Push(EventObject* parent, int type, char key) {
    EventObject* o = PushEventObject(ctx, parent, &depth, type);
    o->savedKey = key;
    return o;
  }
  CallContext ctx;
  int depth = 0;
  EventObject *main = nullptr, *emu = nullptr, *disks = nullptr, *banks = nullptr;
};

TEST_F(MenuLookupTest, Levels) {
  struct Case {
    EventObject* MenuLookupTest::*start;
    int level, type, option;
  };
  const Case cases[] = {
      {&MenuLookupTest::banks, 0, kScreenEmuSamplerMenu, 2}, // screens in between do not count
      {&MenuLookupTest::banks, 1, kMainMenuType, 1},
      {&MenuLookupTest::emu, 0, kScreenEmuSamplerMenu, 2}, // a menu start is level 0 itself
      {&MenuLookupTest::main, 0, kMainMenuType, 1},
  };
  for (const Case& c : cases) {
    MenuItemAtLevel found;
    const ResultRecord r = FindMenuItemAtLevel(ctx, this->*c.start, &depth, c.level, found);
    ASSERT_TRUE(r.ok()) << c.level;
    EXPECT_EQ(found.menuType, c.type);
    EXPECT_EQ(found.option, c.option);
  }
}

// The chain holds two menus, so levels 0 and 1 exist and level 2 does not. The sevens show that a
// failed lookup leaves the output untouched.
TEST_F(MenuLookupTest, MissingLevelIsFatal) {
  MenuItemAtLevel found{.menuType = 7, .option = 7};
  const ResultRecord r = FindMenuItemAtLevel(ctx, banks, &depth, 2, found);
  EXPECT_EQ(r.code, 1051);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "No menu found at the requested level.");
  EXPECT_EQ(found.menuType, 7);
  EXPECT_EQ(found.option, 7);
}

TEST_F(MenuLookupTest, SavedKeyThatIsNoDigit) {
  MenuItemAtLevel found;
  ASSERT_TRUE(FindMenuItemAtLevel(ctx, banks, &depth, 0, found).ok());
  // The lookup still succeeds without a digit key; only the option falls outside 1 to 9.
  emu->savedKey = 0;
  ASSERT_TRUE(FindMenuItemAtLevel(ctx, banks, &depth, 0, found).ok());
  EXPECT_FALSE(found.option >= 1 && found.option <= 9);
}

} // namespace
} // namespace qorv
