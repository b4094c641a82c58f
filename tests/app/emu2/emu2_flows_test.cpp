/*
 * Drives the keys of the Emulator II floppy image, operating system, hard disk and hard disk image
 * screens, with flowrec recording the flow calls in place of real work. Tables of cases go through
 * RunCases, which rebuilds the screen stack for every case, sends one key and compares the text
 * returned by Act. The remaining tests check which lists, buffers and device a new menu receives,
 * what happens to the key when nothing can be done, and the fatal exit when lines and locations
 * disagree. The screen below the one under test matters in many cases, so the stack is part of the
 * input.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/flow_handlers.h"
#include "app/flow_recorder.h"
#include "app/main_loop.h"
#include "app/menu_texts.h"
#include "app/screen_flow.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "platform/base.h"
#include "records/bank_record.h"
#include "screen/event_types.h"
#include "screen/flow_test_support.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

class EiiDiskFlowTest : public flowtest::FlowTest {
protected:
  // The base SetUp has to run before ctx is used. The main menu is pushed with a null parent, and
  // Reset relies on that to know where to stop. The recorder comes last because it works on
  // app.ctx.
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
  }
  // A screen with lines, the first `selected` of them marked, and a location
  // and a bank per line.
  EventObject* Push(int type, int lines = 0, int selected = 0) {
    app.PushScreen(type);
    EventObject* s = app.current;
    // Drops whatever PushScreen may have put there, so that the line count matches the one
    // requested.
    s->lines.clear();
    for (int i = 1; i <= lines; ++i) {
      ScreenLine line = NewScreenLine();
      line.number = line.lineNumber = i;
      line.selected = i <= selected ? 1 : 0;
      s->lines.push_back(line);
    }
    s->lineCount = lines;
    s->selectedCount = selected;
    // A screen pushed without lines keeps the source that PushScreen gave it. Filling it here
    // regardless would hide whether a menu really received its lists from the screen below.
    if (lines > 0) {
      LocationList where(static_cast<std::size_t>(lines));
      for (int i = 0; i < lines; ++i) where[static_cast<std::size_t>(i)].name = "image" + std::to_string(i + 1);
      s->source.locations.Set(where);
      s->source.banks.Set(BankList(static_cast<std::size_t>(lines)));
      s->source.bank.Set(BankRecord{});
      // The system list and the device are filled for every kind of screen, whether or not it uses
      // them, so a menu that ends up without one was not given it.
      s->source.osList.Set(std::vector<OsInfo>(static_cast<std::size_t>(lines)));
      s->source.device.Set(NewDeviceRecord());
    }
    return s;
  }
  // Returns the recorded calls if there are any, otherwise "push" and the type of the new top
  // screen, otherwise an empty string. A turn that both records a call and changes the screen
  // shows only the call, so tests that care about the stack look at app.current themselves.
  std::string Act(char key, int row = 0) {
    flowrec::Log().clear();
    // Kept to detect a screen change by address, which also notices a new screen of the same type
    // as the old one.
    EventObject* before = app.current;
    app.current->key = key;
    app.current->item = row;
    // The copy is taken after key and item are set, so the turn sees them. Changes the handlers
    // make to the live screen can then be read from app.current or from a pointer the test kept.
    DispatchTurn(app, TakeTurnCopy(app.current));
    const std::string calls = flowrec::Calls();
    if (!calls.empty()) return calls;
    if (app.current != before) return "push " + std::to_string(app.current->type);
    return "";
  }
  // Leaves the main menu in place, so it can be called at any depth, including when nothing lies
  // above the menu.
  void Reset() {
    while (app.current->parent != nullptr) app.Pop();
  }
  // Each case from the main menu: `push` builds the stack, then the key acts.
  template <class Case, class PushFn> void RunCases(std::initializer_list<Case> cases, PushFn push) {
    for (const Case& c : cases) {
      // Starting from the main menu keeps a screen opened by one case from becoming the screen
      // below in the next.
      Reset();
      // How many lines each screen gets is left to the caller's `push`, as the tables need
      // different stacks for lists and menus.
      push(c.below, c.type);
      // An expectation and not an assertion, so one wrong case is reported and the rest of the
      // table still runs. In the message key 0 is written as '0', because a null character would
      // not be readable.
      EXPECT_EQ(Act(c.key, c.row), c.effect)
          << c.below << "/" << c.type << " key " << (c.key == 0 ? '0' : c.key) << " row " << c.row;
    }
  }
  ApplicationState app;
};

// A key on a screen lying on `below` (0: on the main menu), with the
// effect it must have.
struct EiiDiskCase {
  // Matters where an operation depends on the screen beneath: the same key on the operating system
  // list acts above a hard disk and does nothing above a floppy image.
  int below;
  int type;
  char key;
  // Becomes the screen's item. With the list keys it picks one of several meanings: 'X' on the
  // floppy image list has a different effect on each of rows 0, 1 and 2.
  int row;
  // A string of its own rather than a pointer to a literal, since many expected texts are put
  // together at run time by flowrec functions.
  std::string effect;
};

// Shared by the list keys and the upload menus, which must lead to the same call with the same
// arguments. The two texts differ only in the port and the number after it.
constexpr const char* kUpload1 = "UploadItemsToSampler port1 1 0 0 0 0 1 null null";
constexpr const char* kUpload7 = "UploadItemsToSampler port7 7 0 0 0 0 1 null null";

TEST_F(EiiDiskFlowTest, FloppyImageListsAndTheirMenus) {
  // Gives the selection to one screen only. With `below` 0 the screen under test gets two lines,
  // the first marked; otherwise those go to the list beneath and the screen on top is pushed
  // without lines, as a menu opened from that list would be.
  const auto push = [&](int below, int type) {
    if (below != 0) Push(below, 2, 1);
    Push(type, below == 0 ? 2 : 0, below == 0 ? 1 : 0);
  };
  // The case type is spelled out because it cannot be deduced from nested braces. The details
  // menus differ at option '5': it leads to an operation above the two floppy image lists, but
  // must do nothing above the bank file and hard disk bank lists.
  RunCases<EiiDiskCase>(
      {
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'D', 0, "push -189"},
          {0, kScreenEmulatorIIHxcFloppyImageFileOverview, 'D', 0, "push -281"},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'X', 0, "DispatchFileDetailsKey P 0 0"},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'Y', 0, kUpload1},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'W', 0, "StartCopyConvert 0 port6"},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'V', 0, "StartCopyConvert 1 port6"},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'B', 0, "StartCopyConvert 2 port6"},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'C', 0, "StartCopyConvert 3 port6"},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'X', 1, "ShowBankDetails"},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'Y', 1, "DispatchFileDetailsKey S 0 0"},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'W', 1, "DispatchFileDetailsKey O 0 0"},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'V', 1, kUpload7},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'B', 1,
           flowrec::CopyProcessLine(kImageTypeEmuIIFloppyImage)},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'C', 1, flowrec::CopyProcessLine(kImageTypeEmuIIHxcImage)},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'X', 2, "DispatchFileDetailsKey V 0 0"},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'Y', 2, "RunOsCopyProcess"},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'W', 2, "AssignSelectionToConfiguration"},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'V', 2, "push -164"},
          {0, kScreenEmulatorIIHxcFloppyImageFileOverview, 'Y', 0, kUpload1},
          {0, kScreenEmulatorIIHxcFloppyImageFileOverview, 'C', 0, "StartCopyConvert 3 port6"},
          {0, kScreenEmulatorIIHxcFloppyImageFileOverview, 'B', 1,
           flowrec::CopyProcessLine(kImageTypeEmuIIFloppyImage)},
          {0, kScreenEmulatorIIHxcFloppyImageFileOverview, 'C', 1, flowrec::CopyProcessLine(kImageTypeEmuIIHxcImage)},
          {0, kScreenEmulatorIIHxcFloppyImageFileOverview, 'W', 2, "AssignSelectionToConfiguration"},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 0, 0, ""},
          {0, kScreenEmulatorIIFloppyDiskImageFileOverview, 'E', 0, ""},
          // Menus -189 and -281.
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyDiskImageFileMenu, '1', 0,
           "StartCopyConvert 0 port6"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyDiskImageFileMenu, '2', 0,
           "StartCopyConvert 1 port6"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyDiskImageFileMenu, '3', 0,
           "StartCopyConvert 2 port6"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyDiskImageFileMenu, '4', 0,
           "StartCopyConvert 3 port6"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyDiskImageFileMenu, '5', 0, "push -328"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyDiskImageFileMenu, '6', 0, "push -310"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyDiskImageFileMenu, '7', 0, "push -164"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyDiskImageFileMenu, '8', 0, "push -337"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyDiskImageFileMenu, '9', 0, "push -205"},
          {kScreenEmulatorIIHxcFloppyImageFileOverview, kScreenEmulatorIIHxcFloppyImageFileMenu, '4', 0,
           "StartCopyConvert 3 port6"},
          {kScreenEmulatorIIHxcFloppyImageFileOverview, kScreenEmulatorIIHxcFloppyImageFileMenu, '5', 0, "push -329"},
          {kScreenEmulatorIIHxcFloppyImageFileOverview, kScreenEmulatorIIHxcFloppyImageFileMenu, '6', 0, "push -311"},
          {kScreenEmulatorIIHxcFloppyImageFileOverview, kScreenEmulatorIIHxcFloppyImageFileMenu, '8', 0, "push -338"},
          {kScreenEmulatorIIHxcFloppyImageFileOverview, kScreenEmulatorIIHxcFloppyImageFileMenu, '9', 0, "push -285"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyDiskImageFileMenu, 0, 0, ""},
          // The small menus.
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyDiskImageCopyMenu, '1', 0,
           flowrec::CopyProcessLine(kImageTypeEmuIIHxcImage)},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyDiskImageCopyMenu, '2', 0,
           flowrec::CopyProcessLine(kImageTypeEmuIIFloppyImage)},
          {kScreenEmulatorIIHxcFloppyImageFileOverview, kScreenEmulatorIIHxcFloppyImageCopyMenu, '1', 0,
           flowrec::CopyProcessLine(kImageTypeEmuIIFloppyImage)},
          {kScreenEmulatorIIHxcFloppyImageFileOverview, kScreenEmulatorIIHxcFloppyImageCopyMenu, '2', 0,
           flowrec::CopyProcessLine(kImageTypeEmuIIHxcImage)},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyImageAdditionalOptionsMenu, '1', 0,
           "RunOsCopyProcess"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyImageAdditionalOptionsMenu, '2', 0,
           "AssignSelectionToConfiguration"},
          {kScreenEmulatorIIHxcFloppyImageFileOverview, kScreenEmulatorIIHxcFloppyImageAdditionalOptionsMenu, '1', 0,
           "RunOsCopyProcess"},
          {kScreenEmulatorIIHxcFloppyImageFileOverview, kScreenEmulatorIIHxcFloppyImageAdditionalOptionsMenu, '2', 0,
           "AssignSelectionToConfiguration"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIRs422FloppyImageFileUploadMenu, '1', 0,
           kUpload1},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIRs422FloppyImageFileUploadMenu, '2', 0,
           kUpload7},
          {kScreenEmulatorIIHxcFloppyImageFileOverview, kScreenEmulatorIIRs422HxcFloppyImageFileUploadMenu, '1', 0,
           kUpload1},
          {kScreenEmulatorIIHxcFloppyImageFileOverview, kScreenEmulatorIIRs422HxcFloppyImageFileUploadMenu, '2', 0,
           kUpload7},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIRs422FloppyImageFileUploadMenu, '3', 0, ""},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyImageDetailsMenu, '1', 0,
           "DispatchFileDetailsKey P 0 0"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyImageDetailsMenu, '2', 0,
           "DispatchFileDetailsKey S 0 0"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyImageDetailsMenu, '3', 0,
           "DispatchFileDetailsKey V 0 0"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyImageDetailsMenu, '4', 0,
           "ShowBankDetails"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIFloppyImageDetailsMenu, '5', 0,
           "DispatchFileDetailsKey O 0 0"},
          {kScreenEmulatorIIHxcFloppyImageFileOverview, kScreenEmulatorIIHxcFloppyImageDetailsMenu, '5', 0,
           "DispatchFileDetailsKey O 0 0"},
          {kScreenEmulatorIIBankFileOverview, kScreenEmulatorIIBankImageDetailsMenu, '1', 0,
           "DispatchFileDetailsKey P 0 0"},
          {kScreenEmulatorIIHardDiskBankOverview, kScreenEmulatorIIHardDiskBankDetailsMenu, '2', 0,
           "DispatchFileDetailsKey S 0 0"},
          {kScreenEmulatorIIHardDiskImageBankOverview, kScreenEmulatorIIHardDiskImageBankDetailsMenu, '3', 0,
           "DispatchFileDetailsKey V 0 0"},
          {kScreenEmulatorIIBankFileOverview, kScreenEmulatorIIBankImageDetailsMenu, '4', 0, "ShowBankDetails"},
          {kScreenEmulatorIIBankFileOverview, kScreenEmulatorIIBankImageDetailsMenu, '5', 0, ""},
          {kScreenEmulatorIIHardDiskBankOverview, kScreenEmulatorIIHardDiskBankDetailsMenu, '5', 0, ""},
          {kScreenEmulatorIIHardDiskImageBankOverview, kScreenEmulatorIIHardDiskImageBankDetailsMenu, '5', 0, ""},
      },
      push);
}

// With one image marked, option '8' opens a further menu, -337 or -338, as the table above shows.
// With two marked it must go straight to the copy.
TEST_F(EiiDiskFlowTest, ReplacingTheSystemOfSeveralImagesAsksNoMore) {
  for (const int list : {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIHxcFloppyImageFileOverview}) {
    Reset();
    Push(list, 3, 2);
    // The menu type is the negated type of its list, so one loop serves both kinds of image.
    Push(-list);
    EXPECT_EQ(Act('8'), "RunOsCopyProcess") << list;
  }
}

TEST_F(EiiDiskFlowTest, ImageMenusHandOnTheirLists) {
  EventObject* list = Push(kScreenEmulatorIIFloppyDiskImageFileOverview, 2, 1);
  // The list's buffer must not reach the menu, which the check for an empty buffer below confirms.
  list->buffer.assign(32768, 0x21);
  ASSERT_EQ(Act('D'), "push -189");
  EXPECT_EQ(app.current->source.locations.get()->size(), 2u);
  EXPECT_EQ(app.current->source.banks.get()->size(), 2u);
  // The list does have a bank record, set by Push; the menu must open without it.
  EXPECT_EQ(app.current->source.bank.get(), nullptr);
  EXPECT_TRUE(app.current->buffer.empty());
  // Kept because the loop returns to this same menu after each submenu.
  EventObject* menu = app.current;
  // The options that open the copy, additional options and details menus. All three must receive
  // both lists, the bank record and the buffer.
  for (const char key : {'5', '8', '9'}) {
    // Record and buffer are set by hand, since the menu opened without them, and set anew for each
    // key so that no pass depends on what the one before left behind.
    menu->source.bank.Set(BankRecord{});
    menu->buffer.assign(32768, 0x5A);
    // Asserted because the Pop at the end of the pass must remove a submenu; if no screen had
    // opened, it would remove the menu itself.
    ASSERT_NE(Act(key), "") << key;
    EXPECT_NE(app.current, menu) << key;
    EXPECT_EQ(app.current->source.locations.get()->size(), 2u) << key;
    EXPECT_NE(app.current->source.bank.get(), nullptr) << key;
    EXPECT_EQ(app.current->buffer.size(), 32768u) << key;
    // 0x5A is the menu's filling, whereas the list was filled with 0x21, so this tells the two
    // sources apart.
    EXPECT_EQ(app.current->buffer[7], 0x5A) << key;
    app.Pop();
  }
  // The upload menu gets nothing.
  ASSERT_EQ(Act('6'), "push -310");
  // The menu holds both lists at this point, as the loop has just shown by passing them on, so
  // null means that they were not handed over.
  EXPECT_EQ(app.current->source.locations.get(), nullptr);
  EXPECT_EQ(app.current->source.banks.get(), nullptr);
}

TEST_F(EiiDiskFlowTest, OperatingSystemListsAndMenus) {
  // Here the screen under test has a marked line of its own even when it lies on another list,
  // because the operating system screens work on their own selection.
  const auto push = [&](int below, int type) {
    if (below != 0) Push(below, 1, 1);
    Push(type, 1, 1);
    // Menus lose their lines but keep the counts and the source lists set by Push. A menu placed
    // directly on the main menu thus still has a system list to work with.
    if (type < 0) app.current->lines.clear();
  };
  // Erasing depends on the screen below: 'W' on row 1 starts the removal above a hard disk or hard
  // disk image list, and does nothing above a floppy image list or the main menu. Option '9' of
  // the menu follows the same rule for the hard disk and floppy image lists tried here.
  RunCases<EiiDiskCase>(
      {
          {0, kScreenEmulatorIIOperatingSystemFileOverview, 'D', 0, "push -190"},
          {0, kScreenEmulatorIIOperatingSystemFileOverview, 'X', 0, "ShowOsDetails"},
          {0, kScreenEmulatorIIOperatingSystemFileOverview, 'X', 1,
           flowrec::OsCopyFlowLine(kImageTypeEmuIIHxcImage, 0)},
          {0, kScreenEmulatorIIOperatingSystemFileOverview, 'Y', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIOs, 0)},
          {0, kScreenEmulatorIIOperatingSystemFileOverview, 'Y', 1,
           flowrec::OsCopyFlowLine(kImageTypeEmuIIHxcImage, 1)},
          {0, kScreenEmulatorIIOperatingSystemFileOverview, 'W', 0,
           flowrec::OsCopyFlowLine(kImageTypeEmuIIHardDisk, 0)},
          {0, kScreenEmulatorIIOperatingSystemFileOverview, 'W', 1, "AssignSelectionToConfiguration"},
          {0, kScreenEmulatorIIOperatingSystemFileOverview, 'V', 0,
           flowrec::OsCopyFlowLine(kImageTypeEmuIIHardDiskImage, 0)},
          {0, kScreenEmulatorIIOperatingSystemFileOverview, 'B', 0,
           flowrec::OsCopyFlowLine(kImageTypeEmuIIFloppyImage, 0)},
          {0, kScreenEmulatorIIOperatingSystemFileOverview, 'C', 0,
           flowrec::OsCopyFlowLine(kImageTypeEmuIIFloppyImage, 1)},
          {0, kScreenEmulatorIIOperatingSystemFileOverview, 0, 0, ""},
          {0, kScreenEmulatorIIOperatingSystemFileOverview, 'E', 1, ""},
          {0, kScreenEmulatorIIOperatingSystemOverview, 'D', 0, "push -192"},
          {0, kScreenEmulatorIIOperatingSystemOverview, 'X', 0, "ShowOsDetails"},
          {0, kScreenEmulatorIIOperatingSystemOverview, 'C', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIFloppyImage, 1)},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIOperatingSystemOverview, 'W', 1, "RunBankRemovalFlow 1"},
          {kScreenEmulatorIIHardDiskImageFileOverview, kScreenEmulatorIIOperatingSystemOverview, 'W', 1,
           "RunBankRemovalFlow 1"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIOperatingSystemOverview, 'W', 1, ""},
          {0, kScreenEmulatorIIOperatingSystemOverview, 'W', 1, ""},
          {0, kScreenEmulatorIIOperatingSystemFileMenu, '1', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIOs, 0)},
          {0, kScreenEmulatorIIOperatingSystemFileMenu, '2', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIHardDisk, 0)},
          {0, kScreenEmulatorIIOperatingSystemFileMenu, '3', 0,
           flowrec::OsCopyFlowLine(kImageTypeEmuIIHardDiskImage, 0)},
          {0, kScreenEmulatorIIOperatingSystemFileMenu, '4', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIFloppyImage, 0)},
          {0, kScreenEmulatorIIOperatingSystemFileMenu, '5', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIHxcImage, 0)},
          {0, kScreenEmulatorIIOperatingSystemFileMenu, '6', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIFloppyImage, 1)},
          {0, kScreenEmulatorIIOperatingSystemFileMenu, '7', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIHxcImage, 1)},
          {0, kScreenEmulatorIIOperatingSystemFileMenu, '8', 0, "AssignSelectionToConfiguration"},
          {0, kScreenEmulatorIIOperatingSystemFileMenu, '9', 0, "ShowOsDetails"},
          {0, kScreenEmulatorIIOperatingSystemMenu, '1', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIOs, 0)},
          {0, kScreenEmulatorIIOperatingSystemMenu, '7', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIHxcImage, 1)},
          {0, kScreenEmulatorIIOperatingSystemMenu, '8', 0, "ShowOsDetails"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIOperatingSystemMenu, '9', 0, "RunBankRemovalFlow 1"},
          {kScreenEmulatorIIFloppyDiskImageFileOverview, kScreenEmulatorIIOperatingSystemMenu, '9', 0, ""},
      },
      push);
}

// The table only shows that no call is made in this case; this test adds that the screen stays and
// its key is reset.
TEST_F(EiiDiskFlowTest, EraseAboveAFloppyImageClearsTheKey) {
  Push(kScreenEmulatorIIFloppyDiskImageFileOverview, 1, 1);
  EventObject* os = Push(kScreenEmulatorIIOperatingSystemOverview, 1, 1);
  EXPECT_EQ(Act('W', 1), "");
  EXPECT_EQ(app.current, os);
  // Act stored 'W' in this screen, so 0 proves that the key was cleared in the live screen and not
  // merely in the turn's copy.
  EXPECT_EQ(os->key, 0);
}

TEST_F(EiiDiskFlowTest, OperatingSystemMenusGetTheirLists) {
  // Push fills every list of this screen, so whatever is missing from the menu was left out when
  // it was opened.
  Push(kScreenEmulatorIIOperatingSystemFileOverview, 2, 1);
  ASSERT_EQ(Act('D'), "push -190");
  EXPECT_EQ(app.current->source.osList.get()->size(), 2u);
  EXPECT_EQ(app.current->source.locations.get(), nullptr);
  Reset();
  // The same key on the other system list hands on more: locations and banks go along with the
  // system list, while the device still does not.
  Push(kScreenEmulatorIIOperatingSystemOverview, 2, 1);
  ASSERT_EQ(Act('D'), "push -192");
  EXPECT_EQ(app.current->source.osList.get()->size(), 2u);
  EXPECT_EQ(app.current->source.locations.get()->size(), 2u);
  EXPECT_EQ(app.current->source.banks.get()->size(), 2u);
  EXPECT_FALSE(app.current->source.device);
}

TEST_F(EiiDiskFlowTest, HardDisksImagesAndTheirBanks) {
  // Expected for key 0 on both the drive list and its menu, with the same number, so the menu must
  // not put its own negative type into the call.
  const char* align = "RealignDriveScreenLocation 330";
  // These texts are used by a list key and by the matching menu option, which keeps the two routes
  // tied to one expected call.
  const std::string banks = flowrec::BankOverviewLine(kSamplerNone);
  const std::string os = flowrec::OsOverviewLine(kImageTypeNone);
  const std::string format = flowrec::FormatOrCreateLine(kImageTypeEmuIIHardDisk);
  // Sorts by the sign of the type: a list, with a positive type, gets two lines and one mark of
  // its own even above another list; a menu, with a negative type, gets none. The screen below has
  // a single marked line in either case.
  const auto push = [&](int below, int type) {
    if (below != 0) Push(below, 1, 1);
    Push(type, type > 0 ? 2 : 0, type > 0 ? 1 : 0);
  };
  // Key 0 is not idle everywhere: the drive list and its menu answer it with a realignment, the
  // image file list and its menu with nothing. The backup and restore options also come in
  // opposite order: options '4' and '5' of the drive menu pass 0 and 1, while '3' and '4' of the
  // image menu pass 1 and 0.
  RunCases<EiiDiskCase>(
      {
          {0, kScreenEmulatorIIHardDiskOverview, 0, 0, align},
          {0, kScreenEmulatorIIHardDiskOverview, 'D', 0, "push -330"},
          {0, kScreenEmulatorIIHardDiskOverview, 'B', 0, "ShowDiskDetails 0 0"},
          {0, kScreenEmulatorIIHardDiskOverview, 'C', 0, banks},
          {0, kScreenEmulatorIIHardDiskOverview, 'X', 1, os},
          {0, kScreenEmulatorIIHardDiskOverview, 'Y', 1, format},
          {0, kScreenEmulatorIIHardDiskOverview, 'W', 1, "RunDiskBackupRestore 0"},
          {0, kScreenEmulatorIIHardDiskOverview, 'V', 1, "RunDiskBackupRestore 1"},
          {0, kScreenEmulatorIIHardDiskOverview, 'B', 1, "AssignSelectionToConfiguration"},
          {0, kScreenEmulatorIIHardDiskOverview, 'W', 0, ""},
          {0, kScreenEmulatorIIHardDiskOverview, 'C', 1, ""},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskMenu, 0, 0, align},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskMenu, '1', 0, banks},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskMenu, '2', 0, format},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskMenu, '3', 0, os},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskMenu, '4', 0, "RunDiskBackupRestore 0"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskMenu, '5', 0, "RunDiskBackupRestore 1"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskMenu, '6', 0, "ShowDiskDetails 0 0"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskMenu, '7', 0, "AssignSelectionToConfiguration"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskMenu, '8', 0, ""},
          {0, kScreenEmulatorIIHardDiskImageFileOverview, 'X', 0, "ShowDiskDetails 0 0"},
          {0, kScreenEmulatorIIHardDiskImageFileOverview, 'Y', 0, banks},
          {0, kScreenEmulatorIIHardDiskImageFileOverview, 'W', 0, os},
          {0, kScreenEmulatorIIHardDiskImageFileOverview, 'V', 0, "RunDiskBackupRestore 1"},
          {0, kScreenEmulatorIIHardDiskImageFileOverview, 'B', 0, "RunDiskBackupRestore 0"},
          {0, kScreenEmulatorIIHardDiskImageFileOverview, 'C', 0, "AssignSelectionToConfiguration"},
          {0, kScreenEmulatorIIHardDiskImageFileOverview, 0, 0, ""},
          {kScreenEmulatorIIHardDiskImageFileOverview, kScreenEmulatorIIHardDiskImageFileMenu, '1', 0, banks},
          {kScreenEmulatorIIHardDiskImageFileOverview, kScreenEmulatorIIHardDiskImageFileMenu, '2', 0, os},
          {kScreenEmulatorIIHardDiskImageFileOverview, kScreenEmulatorIIHardDiskImageFileMenu, '3', 0,
           "RunDiskBackupRestore 1"},
          {kScreenEmulatorIIHardDiskImageFileOverview, kScreenEmulatorIIHardDiskImageFileMenu, '4', 0,
           "RunDiskBackupRestore 0"},
          {kScreenEmulatorIIHardDiskImageFileOverview, kScreenEmulatorIIHardDiskImageFileMenu, '5', 0,
           "ShowDiskDetails 0 0"},
          {kScreenEmulatorIIHardDiskImageFileOverview, kScreenEmulatorIIHardDiskImageFileMenu, '6', 0,
           "AssignSelectionToConfiguration"},
          {kScreenEmulatorIIHardDiskImageFileOverview, kScreenEmulatorIIHardDiskImageFileMenu, 0, 0, ""},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskBankOverview, 'D', 0, "push -332"},
          {kScreenEmulatorIIHardDiskImageFileOverview, kScreenEmulatorIIHardDiskImageBankOverview, 'D', 0, "push -333"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskBankOverview, 'X', 0,
           "DispatchFileDetailsKey P 0 0"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskBankOverview, 'Y', 0,
           "DispatchFileDetailsKey S 0 0"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskBankOverview, 'W', 0,
           "StartCopyConvert 0 port6"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskBankOverview, 'V', 0,
           "StartCopyConvert 1 port6"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskBankOverview, 'B', 0,
           "StartCopyConvert 2 port6"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskBankOverview, 'C', 0,
           "StartCopyConvert 3 port6"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskBankOverview, 'X', 1, "ShowBankDetails"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskBankOverview, 'Y', 1,
           "DispatchFileDetailsKey V 0 0"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskBankOverview, 'W', 1, "ChangeBankNamesInImages"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskBankOverview, 'V', 1, kUpload1},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskBankOverview, 'B', 1, kUpload7},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskBankOverview, 'C', 1, "push -164"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskBankOverview, 'X', 2, "RunBankRemovalFlow 1"},
          {kScreenEmulatorIIHardDiskImageFileOverview, kScreenEmulatorIIHardDiskImageBankOverview, 'X', 2,
           "RunBankRemovalFlow 1"},
          {kScreenEmulatorIIHardDiskImageFileOverview, kScreenEmulatorIIHardDiskImageBankOverview, 'W', 1,
           "ChangeBankNamesInImages"},
          {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskBankOverview, 'Y', 2, ""},
          {kScreenEmulatorIIHardDiskBankOverview, kScreenEmulatorIIHardDiskBankMenu, '1', 0,
           "StartCopyConvert 0 port6"},
          {kScreenEmulatorIIHardDiskBankOverview, kScreenEmulatorIIHardDiskBankMenu, '4', 0,
           "StartCopyConvert 3 port6"},
          {kScreenEmulatorIIHardDiskBankOverview, kScreenEmulatorIIHardDiskBankMenu, '5', 0, "push -353"},
          {kScreenEmulatorIIHardDiskImageBankOverview, kScreenEmulatorIIHardDiskImageBankMenu, '5', 0, "push -354"},
          {kScreenEmulatorIIHardDiskBankOverview, kScreenEmulatorIIHardDiskBankMenu, '6', 0, "push -164"},
          {kScreenEmulatorIIHardDiskBankOverview, kScreenEmulatorIIHardDiskBankMenu, '7', 0, "RunBankRemovalFlow 1"},
          {kScreenEmulatorIIHardDiskImageBankOverview, kScreenEmulatorIIHardDiskImageBankMenu, '8', 0,
           "ChangeBankNamesInImages"},
          {kScreenEmulatorIIHardDiskBankOverview, kScreenEmulatorIIHardDiskBankMenu, '9', 0, "push -335"},
          {kScreenEmulatorIIHardDiskImageBankOverview, kScreenEmulatorIIHardDiskImageBankMenu, '9', 0, "push -336"},
          {kScreenEmulatorIIHardDiskBankOverview, kScreenEmulatorIIRs422HardDiskBankUploadMenu, '1', 0, kUpload1},
          {kScreenEmulatorIIHardDiskBankOverview, kScreenEmulatorIIRs422HardDiskBankUploadMenu, '2', 0, kUpload7},
          {kScreenEmulatorIIHardDiskImageBankOverview, kScreenEmulatorIIRs422HardDiskImageBankUploadMenu, '1', 0,
           kUpload1},
          {kScreenEmulatorIIHardDiskImageBankOverview, kScreenEmulatorIIRs422HardDiskImageBankUploadMenu, '2', 0,
           kUpload7},
          {0, kScreenEmulatorIIHardDiskImageMenu, '1', 0, ""},
          {0, kScreenEmulatorIIHardDiskImageMenu, '2', 0,
           flowrec::FormatOrCreateLine(kImageTypeEmuIIHardDiskImage, 0, 0)},
          {0, kScreenEmulatorIIHardDiskImageMenu, '3', 0, ""},
      },
      push);
}

// Both keys must work on the drive list without a marked line, which is why the screen is pushed
// with none selected.
TEST_F(EiiDiskFlowTest, DriveScreenRefreshAndScanTypeLeaveWithNothingSelected) {
  for (const char key : {'X', 'Y'}) {
    Reset();
    EventObject* disk = Push(kScreenEmulatorIIHardDiskOverview, 2, 0);
    EXPECT_EQ(Act(key, 0), "") << key;
    EXPECT_EQ(app.current, disk);
    // The handler replaces the key that Act stored, so the live screen is left with 'Z'. Neither a
    // call nor a new screen would reveal this, hence the direct look at the key.
    EXPECT_EQ(disk->key, 'Z') << key;
  }
}

TEST_F(EiiDiskFlowTest, ImageMenuGetsTheFirstSelectedImageOnly) {
  // Pushed with nothing marked, since Push can only mark lines from the top and this test needs
  // the first line unmarked.
  EventObject* images = Push(kScreenEmulatorIIHardDiskImageFileOverview, 3, 0);
  images->lines[1].selected = 1;
  images->lines[2].selected = 1;
  // Has to be kept in step by hand, because changing the marks does not change the count.
  images->selectedCount = 2;
  ASSERT_EQ(Act('D'), "push -331");
  // Asserted before front() is called, which is undefined on an empty list.
  ASSERT_EQ(app.current->source.locations.get()->size(), 1u);
  EXPECT_EQ(app.current->source.locations.get()->front().name, "image2");
  EXPECT_TRUE(app.current->source.device);
  // The image list has two banks from Push, so the menu must have been opened without them.
  EXPECT_EQ(app.current->source.banks.get(), nullptr);
}

TEST_F(EiiDiskFlowTest, EnterOnTheImageListWithNothingSelectedOpensNothing) {
  EventObject* images = Push(kScreenEmulatorIIHardDiskImageFileOverview, 2, 0);
  EXPECT_EQ(Act('D'), "");
  EXPECT_EQ(app.current, images);
  // The 'D' is used up although no menu opens, so it does not remain in the screen for another
  // turn.
  EXPECT_EQ(images->key, 0);
  // An empty selection is an ordinary case and must not end the program, unlike the mismatch in
  // the next test.
  EXPECT_EQ(app.running, 1);
}

TEST_F(EiiDiskFlowTest, ImageListOutOfStepWithItsLocationsIsFatal) {
  // Queued before the turn, as the test has no chance to type once the fatal path has begun inside
  // Act.
  keys.Type(" ");
  EventObject* images = Push(kScreenEmulatorIIHardDiskImageFileOverview, 2, 0);
  images->lines[1].selected = 1; // the second line has no location
  images->selectedCount = 1;
  // Replaces the two locations from Push with one. The marked line has index 1, while the only
  // valid index is now 0.
  images->source.locations.Set(LocationList(1));
  // The exit arrives as an exception, so the test goes on and can read what was left on the
  // console.
  EXPECT_THROW(Act('D'), plat::ProcessExit);
  // Each console row is searched on its own, so the message has to stand complete within one row.
  bool shown = false;
  for (const std::string& row : console.Lines())
    shown = shown || row.find("Inconsistency error. No location found for the selected line.") != std::string::npos;
  EXPECT_TRUE(shown) << console.Dump();
}

TEST_F(EiiDiskFlowTest, HardDiskMenusHandOnTheirLists) {
  // A drive list passes on its locations and device but not its banks, although Push gave it two.
  Push(kScreenEmulatorIIHardDiskOverview, 2, 1);
  ASSERT_EQ(Act('D'), "push -330");
  EXPECT_EQ(app.current->source.locations.get()->size(), 2u);
  EXPECT_TRUE(app.current->source.device);
  EXPECT_EQ(app.current->source.banks.get(), nullptr);
  Reset();
  Push(kScreenEmulatorIIHardDiskOverview, 1, 1);
  // Two lines here against one in the drive list below, so the sizes of 2 checked afterwards show
  // that the lists come from the bank list and not from the drives.
  Push(kScreenEmulatorIIHardDiskBankOverview, 2, 1);
  ASSERT_EQ(Act('D'), "push -332");
  EXPECT_EQ(app.current->source.banks.get()->size(), 2u);
  EXPECT_TRUE(app.current->source.device);
  // Both '9' and '5' are tried on this one menu; the Pop between them must lead back to it.
  EventObject* menu = app.current;
  ASSERT_EQ(Act('9'), "push -335");
  EXPECT_EQ(app.current->source.locations.get()->size(), 2u);
  EXPECT_EQ(app.current->source.banks.get()->size(), 2u);
  EXPECT_TRUE(app.current->source.device);
  app.Pop();
  ASSERT_EQ(app.current, menu);
  ASSERT_EQ(Act('5'), "push -353");
  // The upload menu gets neither banks nor device, though the details menu opened from the same
  // menu a moment ago received both.
  EXPECT_EQ(app.current->source.banks.get(), nullptr);
  EXPECT_FALSE(app.current->source.device);
}

TEST_F(EiiDiskFlowTest, ImageMenuOffersItsOptionsWhateverTheSelection) {
  // -189 keeps option 8 in both wordings and offers 9 with one image only.
  const auto items = [&](int selected) {
    Reset();
    Push(kScreenEmulatorIIFloppyDiskImageFileOverview, 3, selected);
    Push(kScreenEmulatorIIFloppyDiskImageFileMenu);
    BuildMenuItems(ctx, app.current);
    return app.current->lineCount;
  };
  EXPECT_EQ(items(1), 9);
  // One option fewer than with a single image. The bank file menu loses two in the same situation,
  // so the two menus cannot share one rule for their last options.
  EXPECT_EQ(items(2), 8);
}

} // namespace
} // namespace qorv
