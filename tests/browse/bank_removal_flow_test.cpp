/*
 * Runs the removal flow against a small hard disk image, with queued keys in place of a user and a
 * virtual console in place of a screen. A bank test pushes a list with chosen banks selected, runs
 * the flow, and compares the outcome, the count of removed banks, the text that was shown and the
 * bank numbers read back from the image. Keys have to be queued before the run, because the flow
 * reads them as it goes. The fixture follows the top of the screen stack, so teardown can pop
 * whatever the flow left open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/format.h"
#include "browse/bank_removal_flow.h"
#include "filesys/bank_index.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "records/bank_record.h"
#include "records/os_info.h"
#include "screen/event_object.h"
#include "settings/preferences.h"

namespace qorv::testing {
namespace {

// Saves a copy of the console just before a key is handed out, so a test can find text on a screen
// that has since been overwritten. Text that is replaced without a key being read in between is
// not captured.
class RemovalKeys : public plat::testing::ScriptedKeys {
public:
  explicit RemovalKeys(plat::testing::VirtualConsole& console) : console_(console) {}
  int ReadKeyByte() override {
    screens.push_back(console_.Dump());
    return ScriptedKeys::ReadKeyByte();
  }
  std::vector<std::string> screens;

private:
  plat::testing::VirtualConsole& console_;
};

class BankRemovalFlowTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    plat::testing::ThrowOnExit(true);
    HardDiskImageBuilder b = HardDiskImageBuilder::Example();
    // Adds bank 9 to the example's own banks 2 and 5; the first test confirms this starting state
    // before it removes anything.
    b.AddEntry(9, "MYBANK", {6}, 3000);
    WriteBytes("hd.img", b.Build());
    disk_ = FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  }
  // First climbs to the topmost screen through the child links, as the flow may have left one
  // above top_, then pops downwards until no parent is returned. This happens while the base
  // fixture is still up.
  void TearDown() override {
    while (top_ != nullptr && top_->child != nullptr) top_ = top_->child;
    while (top_ != nullptr) top_ = PopEventObject(ctx, top_, &depth_);
    FilesysTest::TearDown();
  }
  // The image's screen with the image selected, and above it its banks with
  // the given ones (number, valid) selected.
  EventObject* BankScreen(const std::vector<std::pair<int, bool>>& selected) {
    ObjectLists files;
    files.locations.Set(LocationList{disk_});
    diskScreen_ = PushEventObject(ctx, nullptr, &depth_, 219, &files);
    SetScreenLine(*diskScreen_, 1, "hd.img");
    diskScreen_->lines[0].selected = 1;
    diskScreen_->selectedCount = 1;
    top_ = diskScreen_;
    ObjectLists lists;
    BankList banks;
    for (const auto& [number, valid] : selected) {
      BankListNode n;
      InitBankRecord(ctx, &n);
      n.bankNumber = number;
      n.name = number == 9 ? "MYBANK" : number == 2 ? "Strings" : number == 5 ? "Piano" : Format("BANK%d", number);
      n.samplerCode = 1;
      // Validity belongs to the listed record, not to the disk: bank 5 can be listed as invalid
      // although it is there, and bank 7 as valid although it is not.
      n.status = valid ? kStatusValid : 0;
      n.locations = {disk_};
      banks.push_back(n);
    }
    lists.banks.Set(banks);
    EventObject* list = PushEventObject(ctx, diskScreen_, &depth_, 223, &lists);
    for (std::size_t i = 0; i < banks.size(); ++i) {
      // Screen lines count from 1, the vectors from 0.
      SetScreenLine(*list, static_cast<int>(i) + 1, banks[i].name);
      list->lines[i].selected = 1;
    }
    list->selectedCount = static_cast<int>(banks.size());
    top_ = list;
    return list;
  }
  // Reads the index from the image again, so the result shows what was written and not what a list
  // in memory still holds. Entries numbered 100 or above, or with state 0, are left out.
  std::vector<int> Banks() {
    BankReadingContext c = NewBankReadingContext(ctx);
    EXPECT_TRUE(ReadDiskIndex(ctx, disk_, 1, 0, &c).ok());
    std::vector<int> numbers;
    for (const DiskIndexEntry& e : c.entries)
      if (e.number < 100 && e.state != 0) numbers.push_back(e.number);
    FreeBankReadingContext(ctx, &c);
    return numbers;
  }
  bool Seen(const std::string& text) const {
    for (const std::string& s : keys_.screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  // Both results are reset first, so a value from an earlier run cannot satisfy a check. The flow
  // may close the screen it was given, hence top_ takes over the returned one.
  EventObject* Run(EventObject* from) {
    removed_ = -1;
    status_ = FlowOutcomeOf(-1);
    top_ = RunBankRemovalFlow(ctx, from, &depth_, &removed_, &status_);
    return top_;
  }

  plat::testing::VirtualConsole console_{80, 25};
  RemovalKeys keys_{console_};
  LocationRecord disk_;
  EventObject* diskScreen_ = nullptr;
  EventObject* top_ = nullptr;
  int depth_ = 0, removed_ = -1;
  FlowOutcome status_ = FlowOutcomeOf(-1);
};

TEST_F(BankRemovalFlowTest, OneBankIsRemovedAfterTheQuestions) {
  ASSERT_EQ(Banks(), (std::vector<int>{2, 5, 9}));
  // The first 'y' answers the backup question, the second confirms the deletion, and the blank
  // dismisses the closing notice.
  keys_.Type("yy ");
  EXPECT_EQ(Run(BankScreen({{9, true}})), diskScreen_);
  EXPECT_EQ(status_, FlowOutcome::Done);
  EXPECT_EQ(removed_, 1);
  // Success closes the bank list and leaves its key on the screen below.
  EXPECT_EQ(diskScreen_->key, 'Z');
  EXPECT_EQ(depth_, 1);
  EXPECT_TRUE(Seen("may be an important backup of"));
  EXPECT_TRUE(Seen("You are about to delete bank B09 MYBANK"));
  EXPECT_TRUE(Seen("Bank B09 MYBANK has been removed"));
  EXPECT_EQ(Banks(), (std::vector<int>{2, 5}));
}

TEST_F(BankRemovalFlowTest, AlwaysRemovesAndStopsAskingAboutBackups) {
  // The answer 'a' raises this from 0 to 1, which is why the second run needs one answer less.
  Prefs().ConfirmOverwrite = 0;
  keys_.Type("ay ");
  Run(BankScreen({{2, true}}));
  EXPECT_EQ(status_, FlowOutcome::Done);
  EXPECT_EQ(Prefs().ConfirmOverwrite, 1);
  while (top_ != nullptr) top_ = PopEventObject(ctx, top_, &depth_);
  // The first run's dumps contain the backup question and would make the check for its absence
  // fail.
  keys_.screens.clear();
  keys_.Type("y ");
  Run(BankScreen({{5, true}}));
  EXPECT_EQ(status_, FlowOutcome::Done);
  EXPECT_FALSE(Seen("may be an important backup of"));
  EXPECT_EQ(Banks(), (std::vector<int>{9}));
}

TEST_F(BankRemovalFlowTest, AnInvalidBankStopsEverything) {
  // One key is enough: the selection is refused before a question is put, so bank 2, valid and
  // first in the list, stays on the disk too.
  keys_.Type(" ");
  EventObject* list = BankScreen({{2, true}, {5, false}, {9, true}});
  EXPECT_EQ(Run(list), list);
  EXPECT_EQ(status_, FlowOutcome::Failed);
  EXPECT_EQ(removed_, 0);
  EXPECT_TRUE(Seen("Removing invalid banks is not possible"));
  EXPECT_EQ(Banks(), (std::vector<int>{2, 5, 9}));
}

TEST_F(BankRemovalFlowTest, AFailedBankAsksAboutTheRest) {
  Prefs().EscapeWithPendingRequests = 1;
  // Bank 7 is not on the disk: its removal fails.
  keys_.Type("yy y ");
  // Bank 2 is removed, bank 7 fails, and the run ends before bank 9, which gives Cancelled with a
  // count of 1.
  Run(BankScreen({{2, true}, {7, true}, {9, true}}));
  EXPECT_EQ(status_, FlowOutcome::Cancelled);
  EXPECT_EQ(removed_, 1);
  EXPECT_TRUE(Seen("(still 1 to go)"));
  EXPECT_TRUE(Seen("1 banks have been removed"));
  EXPECT_EQ(Banks(), (std::vector<int>{5, 9}));
  // One removed bank is enough to close the list, even when the run was cancelled.
  EXPECT_EQ(top_, diskScreen_);
}

TEST_F(BankRemovalFlowTest, TheOnlyItemFailingEndsWithoutAQuestion) {
  // With a single item nothing is left to ask about, so the blank for the failure notice is the
  // last key.
  keys_.Type("yy ");
  EventObject* list = BankScreen({{7, true}});
  EXPECT_EQ(Run(list), list);
  EXPECT_EQ(status_, FlowOutcome::Failed);
  EXPECT_EQ(removed_, 0);
  EXPECT_FALSE(Seen("still"));
  EXPECT_EQ(list->key, 0);
}

TEST_F(BankRemovalFlowTest, AnOperatingSystemFileIsNoHardDisk) {
  ObjectLists lists;
  OsInfo os;
  InitOsInfo(ctx, &os);
  os.name = "EMAX2 OS";
  os.status = 1;
  os.location = FileLocation("os.bin", kImageTypeEmaxOs);
  lists.osList.Set(std::vector<OsInfo>{os});
  top_ = PushEventObject(ctx, nullptr, &depth_, 237, &lists);
  SetScreenLine(*top_, 1, "EMAX2 OS");
  top_->lines[0].selected = 1;
  top_->selectedCount = 1;
  EventObject* list = top_;
  keys_.Type(" ");
  EXPECT_EQ(Run(list), list);
  // A location of the wrong kind counts as Cancelled, unlike the invalid bank, which gives Failed.
  EXPECT_EQ(status_, FlowOutcome::Cancelled);
  EXPECT_TRUE(Seen("QORV only supports the removal of operating systems"));
  EXPECT_TRUE(Seen("from hard disks or hard disk images."));
}

} // namespace
} // namespace qorv::testing
