/*
 * Checks the item texts that menus show. Most tests push a menu object, often on top of a list
 * screen with some lines selected, let BuildMenuItems fill its lines and compare them. The
 * selection and the screens underneath decide which items appear, so the order of pushes matters.
 * Other tests call ComposeMenuItems directly, with the single-selection and hard-disk conditions
 * passed as flags, to compare whole menus and to sweep the id range. The fixture tracks the newest
 * object and the depth, and unwinds the stack after each test.
 */
#include "app/menu_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/format.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/flow_test_support.h"
#include "screen/screen_lines.h"

namespace qorv {
namespace {

class MenuTextTest : public flowtest::FlowTest {
protected:
  // Pops from the newest object down until none is left. The base class comes last because the
  // pops still use ctx.
  void TearDown() override {
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    FlowTest::TearDown();
  }
  // A list screen with `selected` selected lines, and the menu on it.
  EventObject* MenuOnList(int listType, int menuId, int selected, int lines = 3) {
    EventObject* list = PushEventObject(ctx, top, &depth, listType);
    // Screen lines are numbered from 1 here, while the lines container is indexed from 0.
    for (int i = 1; i <= lines; ++i) SetScreenLine(*list, i, Format("item %d", i));
    for (int i = 0; i < selected; ++i) list->lines[static_cast<std::size_t>(i)].selected = 1;
    // The flags are set directly, so the count has to be brought into step by hand.
    list->selectedCount = selected;
    top = PushEventObject(ctx, list, &depth, menuId);
    return top;
  }
  EventObject* Menu(int menuId) {
    top = PushEventObject(ctx, top, &depth, menuId);
    return top;
  }
  // Returns copies, so a result taken before a rebuild can be compared with the one after it.
  static std::vector<std::string> Texts(const EventObject& obj) {
    std::vector<std::string> t;
    for (const ScreenLine& l : obj.lines) t.push_back(l.text);
    return t;
  }

  int depth = 0;
  // Newest object on the stack. Every push or pop in a test must update it, because TearDown
  // starts from here.
  EventObject* top = nullptr;
};

TEST_F(MenuTextTest, MainMenu) {
  EventObject* m = Menu(kMainMenuType);
  BuildMenuItems(ctx, m);
  EXPECT_EQ(Texts(*m), (std::vector<std::string>{"1.  Manage EMU Files and Disks",
                                                 "2.  Manage AKAI S1000 Files and Disks", "3.  Manage WAV Files",
                                                 "4.  Manage SOUNDFONT2 Files", "5.  Manage QORV CONSTRUCTION Files",
                                                 "6.  Preferences"}));
  EXPECT_EQ(m->lineCount, 6);
  // Both number fields start at 1, so the line at index 0 carries 1 and the one at index 5 carries
  // 6.
  for (int i = 0; i < 6; ++i) {
    const ScreenLine& l = m->lines[static_cast<std::size_t>(i)];
    EXPECT_EQ(l.number, i + 1);
    EXPECT_EQ(l.lineNumber, i + 1);
    EXPECT_EQ(l.ownerType, kMainMenuType);
    EXPECT_EQ(l.selected, 0);
  }
}

// The ninth item needs exactly one selected line. Zero and two selected both give eight items, and
// because the optional item is last, the other items keep their numbers.
TEST_F(MenuTextTest, SingleSelectionItemsComeLast) {
  EventObject* one = MenuOnList(kScreenEmulatorIIHardDiskImageBankOverview, kScreenEmulatorIIHardDiskImageBankMenu, 1);
  BuildMenuItems(ctx, one);
  EXPECT_EQ(one->lineCount, 9);
  EXPECT_EQ(one->lines.back().text, "9.  Show Details");
  EXPECT_EQ(one->lines[4].text, "5.  Send EMULATOR-II Bank(s) to EMULATOR-II or DPX-1 via RS422");
  EventObject* two = MenuOnList(kScreenEmulatorIIHardDiskImageBankOverview, kScreenEmulatorIIHardDiskImageBankMenu, 2);
  BuildMenuItems(ctx, two);
  EXPECT_EQ(two->lineCount, 8);
  EXPECT_EQ(two->lines.size(), 8u);
  EventObject* none = MenuOnList(kScreenEmulatorIIHardDiskImageBankOverview, kScreenEmulatorIIHardDiskImageBankMenu, 0);
  BuildMenuItems(ctx, none);
  EXPECT_EQ(none->lineCount, 8);
}

// The selection can change an item's wording as well as the item count: item 8 has a longer text
// with one selected line, and item 9 is added after it.
TEST_F(MenuTextTest, AlternativeTextWithoutSingleSelection) {
  EventObject* none =
      MenuOnList(kScreenEmulatorIIHxcFloppyImageFileOverview, kScreenEmulatorIIHxcFloppyImageFileMenu, 0);
  BuildMenuItems(ctx, none);
  ASSERT_EQ(none->lineCount, 8);
  EXPECT_EQ(none->lines[7].text, "8.  Replace Operating System");
  EventObject* one =
      MenuOnList(kScreenEmulatorIIHxcFloppyImageFileOverview, kScreenEmulatorIIHxcFloppyImageFileMenu, 1);
  BuildMenuItems(ctx, one);
  ASSERT_EQ(one->lineCount, 9);
  EXPECT_EQ(one->lines[7].text, "8.  Replace Operating System or assign Filesystem to HD Configuration");
  EXPECT_EQ(one->lines[8].text, "9.  Show Details");
}

// Both variants have nine items, so the count alone cannot tell them apart. Under the hard-disk
// list the HxC image item drops out, the EMAX-I item moves from 9 to 8, and the erase item takes
// the free place.
TEST_F(MenuTextTest, HardDiskItems) {
  EventObject* plain = Menu(kScreenEmaxIIOperatingSystemMenu);
  BuildMenuItems(ctx, plain);
  ASSERT_EQ(plain->lineCount, 9);
  EXPECT_EQ(plain->lines[7].text, "8.  Generate Empty Bootable EMAX-II HxC Floppy Disk Image");
  EXPECT_EQ(plain->lines[8].text, "9.  Copy OS to or Generate Empty Bootable EMAX-I Floppy Disk Image");
  // Removes the plain menu so that the hard-disk chain below starts from an empty stack.
  top = PopEventObject(ctx, top, &depth);
  // Under a hard-disk list with one selected disk and its operating-system list.
  MenuOnList(kScreenEmaxIIHardDiskOverview, kScreenEmaxIIOperatingSystemOverview, 1);
  EventObject* hd = Menu(kScreenEmaxIIOperatingSystemMenu);
  BuildMenuItems(ctx, hd);
  ASSERT_EQ(hd->lineCount, 9);
  EXPECT_EQ(hd->lines[7].text, "8.  Copy OS to or Generate Empty Bootable EMAX-I Floppy Disk Image");
  EXPECT_EQ(hd->lines[8].text, "9.  Erase Operating System");
}

// A rebuild must replace the lines, not append to them: eight items stay eight instead of becoming
// sixteen.
TEST_F(MenuTextTest, BuildingTwiceChangesNothing) {
  EventObject* m = MenuOnList(kScreenEmulatorIIIBankFileOverview, kScreenEmulatorIIIBankFileMenu, 1);
  BuildMenuItems(ctx, m);
  const std::vector<std::string> first = Texts(*m);
  BuildMenuItems(ctx, m);
  EXPECT_EQ(Texts(*m), first);
  EXPECT_EQ(m->lineCount, 8);
  EXPECT_EQ(m->lines.size(), 8u);
}

TEST_F(MenuTextTest, IdWithoutItemsLeavesTheObjectAlone) {
  // The ids -355 and 123 lie one step outside the range swept in EveryMenuIsWellFormed, which ends
  // at 'z' (122). The braces around 'q' make it an int, since all elements of the list must have
  // the same type for auto deduction.
  for (const int id : {-1, 1, 31, -355, 123, int{'q'}}) {
    EventObject* m = Menu(id);
    SetScreenLine(*m, 1, "kept");
    BuildMenuItems(ctx, m);
    EXPECT_EQ(m->lineCount, 1) << id;
    EXPECT_EQ(m->lines[0].text, "kept") << id;
    // Popping inside the loop gives each id a menu with nothing beneath it.
    top = PopEventObject(ctx, top, &depth);
  }
}

TEST_F(MenuTextTest, EveryMenuIsWellFormed) {
  int ids = 0;
  std::size_t longest = 0;
  int longestId = 0;
  std::size_t longestItem = 0;
  // Covers 477 ids, each with all four flag combinations. Character codes count as ids too, such
  // as 'g' in the test below.
  for (int id = -354; id <= 'z'; ++id) {
    bool known = false;
    for (const bool one : {false, true}) {
      for (const bool hd : {false, true}) {
        std::vector<std::string> items;
        if (!ComposeMenuItems(ctx, id, one, hd, items)) continue;
        // Set by any combination that yields items, so an id is counted once however many of the
        // four succeed.
        known = true;
        ASSERT_GE(items.size(), 1u) << id;
        ASSERT_LE(items.size(), 9u) << id;
        for (std::size_t i = 0; i < items.size(); ++i) {
          // With start position 0, rfind can match only at the beginning, so this is a prefix
          // test: the item at index 0 must begin with "1.  ".
          EXPECT_EQ(items[i].rfind(Format("%zu.  ", i + 1), 0), 0u) << id << ": " << items[i];
          EXPECT_LE(items[i].size(), 80u) << id << ": " << items[i];
          EXPECT_EQ(items[i].find("UNKNOWN"), std::string::npos) << id << ": " << items[i];
          // The strict comparison keeps the first of several equally long items, in order of
          // rising id.
          if (items[i].size() > longest) {
            longest = items[i].size();
            longestId = id;
            longestItem = i + 1;
          }
        }
      }
    }
    if (known) ++ids;
  }
  // These totals pin the whole set of menus. Adding or removing a menu id changes the count, and a
  // new text of 80 characters would pass the limit above but fail here.
  EXPECT_EQ(ids, 237);
  EXPECT_EQ(longest, 79u);
  EXPECT_EQ(longestId, kScreenEmaxIHxcFloppyImageFileMenu);
  EXPECT_EQ(longestItem, 7u);
}

// Texts are compared exactly, so the doubled and tripled spaces in some expected items are
// significant.
TEST_F(MenuTextTest, TextsOfSomeFamilies) {
  struct Case {
    int id;
    bool one;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {-155, false, {"1.  Manage Automation/Workflow Preferences", "2.  Manage Copy/Conversion Preferences",
                     "3.  Manage Look and Feel Preferences", "4.  Manage File/Drive Preferences",
                     "5.  Manage Communication Preferences", "6.  Manage Audio Preferences",
                     "7.  Manage Report and Log Preferences", "8.  Manage Other Preferences",
                     "9.  Reset  Preferences to Factory Default Values"}},
      {-239, false, {"1.  Manage EMU EMAX-I Files and Disks", "2.  Manage EMU EMAX-II Files and Disks",
                     "3.  Manage EMU EMULATOR-I Files", "4.  Manage EMU EMULATOR-II Files and Disks",
                     "5.  Manage EMU EMULATOR-III/X/ESI Files and Disks", "6.  Manage EMU SP-12 Files"}},
      {-179, false, {"1.  Manage   WAV Files", "2.  Basic    WAV-to-Sampler Conversion (automatic)",
                     "3.  Advanced WAV-to-Sampler Conversion (QORV CONSTRUCTION)"}},
      {-292, false, {"1.  Manage existing AKAI S1000 HxC Floppy Disk Images",
                     "2.  Create new (blank) AKAI S1000 HxC Floppy Disk Image"}},
      {-278, false, {"1.  Manage existing AKAI S1000 Floppy Disk Images",
                     "2.  Create new (blank) AKAI S1000 Floppy Disk Image"}},
      {-259, false, {"1.  Assign User-Defined Name to Song(s)"}},
      {-28, false, {"1.  Manage existing EMULATOR-III/X/ESI Hard Disk Images",
                    "2.  Create new (blank) EMULATOR-III/X/ESI Hard Disk Image"}},
      {-296, false, {"1.  Copy HxC Floppy Disk Image to EMAX Floppy Disk",
                     "2.  Copy HxC Floppy Disk Image to EMAX-I Floppy Disk Image",
                     "3.  Copy HxC Floppy Disk Image to other HxC EMAX-I Floppy Image"}},
      {-204, false, {"1.  Define WAV File Name format when converting Samples to WAV Files",
                     "2.  Define if Loop Settings should be converted to/from WAV Files",
                     "3.  Define which WAV Loops should be used",
                     "4.  Define which WAV Loop Type should be converted to Sampler Sustain Loops",
                     "5.  Define to which Sampler Loop Type WAV Loops should be converted",
                     "6.  Define which EMU-II/SF2/SP-12 Sample Settings should be converted to WAV"}},
      {'g', false, {"1.  Show Voices", "2.  Show Key Area details"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> items;
    ASSERT_TRUE(ComposeMenuItems(ctx, c.id, c.one, false, items)) << c.id;
    EXPECT_EQ(items, c.expected) << c.id;
  }
  std::vector<std::string> items;
  ASSERT_TRUE(ComposeMenuItems(ctx, kScreenAkaiHxcFloppyImageFileMenu, false, false, items));
  EXPECT_EQ(items.size(), 3u);
  ASSERT_TRUE(ComposeMenuItems(ctx, kScreenAkaiHxcFloppyImageFileMenu, true, false, items));
  EXPECT_EQ(items.size(), 9u);
  EXPECT_EQ(items[8], "9.  Show AKAI S1000 HxC Floppy Disk Image Details");
  // The same vector goes from nine items to five, which shows that each call replaces the earlier
  // contents.
  ASSERT_TRUE(ComposeMenuItems(ctx, kScreenSp12DefinedSongMenu, true, false, items));
  EXPECT_EQ(items.size(), 5u);
}

} // namespace
} // namespace qorv
