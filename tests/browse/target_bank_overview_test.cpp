/*
 * Lists the bank slots of a hard-disk image as targets for a copy and checks which slots appear,
 * which line is preselected and how keys end the list. Each test writes an Emax-II or Emulator II
 * image, calls the overview through Show, and reads the lines, the records behind them and the
 * status. Status 1 means that a list is on top, 0 that the user cancelled and 2 that there was
 * nothing to list; for 0 and 2 the base screen comes back.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "browse/target_bank_overview.h"
#include "filesys/eii_hard_disk_image.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "platform/testing/scripted_keys.h"
#include "prefs/physical_formats.h"
#include "platform/testing/virtual_console.h"
#include "records/bank_record.h"
#include "screen/event_object.h"

namespace qorv::testing {
namespace {

// base_ stays at the bottom for the whole test. Show overwrites top_, so a list that was shown has
// to be popped before the next Show, or it would stay on the stack with nothing pointing to it.
class TargetBankOverviewTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    plat::testing::ThrowOnExit(true);
    base_ = PushEventObject(ctx, nullptr, &depth_, 1);
  }
  void TearDown() override {
    while (top_ != nullptr && top_ != base_) top_ = PopEventObject(ctx, top_, &depth_);
    PopEventObject(ctx, base_, &depth_);
    FilesysTest::TearDown();
  }
  // Banks 0, 1 and 3 (listed 3 first), slot 2 empty, with further entries.
  void Disk(const std::vector<IndexRecordSpec>& more = {}) {
    HardDiskImageBuilder b;
    // The entry at 120 does not count as a bank: the full list has just three lines more than the
    // list of empty slots.
    b.AddEntry(120, "EMAX2 Software", {1, 2, 3, 4}, 65536);
    b.AddEntry(3, "THIRD", {5}, 1536);
    b.AddEntry(1, "FIRST", {6}, 3000);
    b.AddEntry(0, "ZERO", {7}, 100);
    for (const IndexRecordSpec& r : more) b.records.push_back(r);
    WriteBytes("hd.img", b.Build());
    disk_ = FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  }
  // A cancel question of "-" stands for none, and Esc then ends the list at once.
  EventObject* Show(int mode, int listLoop = 0, int rule = 0, const char* cancel = "-") {
    result_ = InitResultRecord();
    top_ = ShowTargetBankOverview(ctx, disk_, base_, &depth_,
                                  {.listLoop = listLoop, .preselectRule = rule, .mode = mode, .cancelQuestion = cancel},
                                  &result_, &shown_, &status_);
    return top_;
  }
  // Trailing blanks are cut. For a text of blanks alone find_last_not_of gives npos, and npos + 1
  // is 0, which leaves an empty string. A filled first column follows after a bar.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    if (top_ == nullptr || top_ == base_) return out;
    // Index names come padded with blanks.
    for (const ScreenLine& l : top_->lines)
      out.push_back(l.text.substr(0, l.text.find_last_not_of(' ') + 1) +
                    (l.columns[0].empty() ? "" : "|" + l.columns[0]));
    return out;
  }
  // Counts lines from 1; 0 means that no line is selected.
  int Selected() const {
    for (std::size_t i = 0; i < top_->lines.size(); ++i)
      if (top_->lines[i].selected == 1) return static_cast<int>(i) + 1;
    return 0;
  }

  plat::testing::VirtualConsole console_{80, 25};
  plat::testing::ScriptedKeys keys_;
  LocationRecord disk_;
  EventObject* base_ = nullptr;
  EventObject* top_ = nullptr;
  ResultRecord result_;
  int depth_ = 0, shown_ = -1, status_ = -1;
};

TEST_F(TargetBankOverviewTest, EmptySlotsOrAllSlotsAreListedWithTheirRecords) {
  Disk();
  Show(0);
  ASSERT_EQ(status_, 1) << result_.text;
  ASSERT_GE(Lines().size(), 1u);
  EXPECT_EQ(Lines().front(), "B02 --Empty Bank--");
  EXPECT_EQ(top_->columnCount, 0);
  EXPECT_EQ(top_->type, 223);
  const std::size_t empties = Lines().size();
  PopEventObject(ctx, top_, &depth_);
  Show(2);
  ASSERT_EQ(status_, 1) << result_.text;
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), empties + 3);
  // Sizes are cut to whole Kb: 3000 / 1024 gives 2, and 1536 / 1024 gives 1.
  EXPECT_EQ(lines[1], "B01 FIRST|      2 Kb");
  EXPECT_EQ(lines[2], "B02 --Empty Bank--|      0 Kb");
  EXPECT_EQ(lines[3], "B03 THIRD|      1 Kb");
  EXPECT_EQ(top_->columnCount, 1);
  // Each line's record has the line's slot number: the copy writes that slot.
  const BankList& banks = *top_->source.banks;
  ASSERT_EQ(banks.size(), lines.size());
  for (std::size_t i = 0; i < banks.size(); ++i) EXPECT_EQ(banks[i].bankNumber, static_cast<int>(i));
  // The record's name lacks the dashes shown on the line, and its index state of 0x81 goes with a
  // slot that has no bank.
  EXPECT_EQ(banks[2].name, "Empty Bank");
  EXPECT_EQ(banks[2].indexState, 0x81);
  EXPECT_EQ(Selected(), 1);
}

TEST_F(TargetBankOverviewTest, TheRulePreselectsTheFirstEmptySlot) {
  Disk();
  Show(2, 0, 1);
  ASSERT_EQ(status_, 1);
  EXPECT_EQ(Selected(), 3);
  PopEventObject(ctx, top_, &depth_);
  Show(2, 0, 2);
  EXPECT_EQ(Selected(), 1);
}

TEST_F(TargetBankOverviewTest, EscapeCancelsOrAsksFirst) {
  Disk();
  keys_.Type("\x1b");
  EXPECT_EQ(Show(2, 1), base_);
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(depth_, 1);
  // With a cancel question: another key lists again, Enter takes the line.
  keys_.Type("\x1bn\r");
  Show(2, 1, 1, "Do you want to cancel ?");
  EXPECT_EQ(status_, 1);
  EXPECT_NE(top_, base_);
  EXPECT_EQ(top_->key, 0);
  EXPECT_EQ(Selected(), 3);
  PopEventObject(ctx, top_, &depth_);
  // The escape \x1b ends before y because y is no hex digit; a letter from a to f would need a
  // literal of its own.
  keys_.Type("\x1by");
  EXPECT_EQ(Show(2, 1, 1, "Do you want to cancel ?"), base_);
  EXPECT_EQ(status_, 0);
}

TEST_F(TargetBankOverviewTest, RefusalsComeBackUnshown) {
  HardDiskImageBuilder b;
  // With this as the sole entry there is no bank, so mode 1, which lists the filled slots, has
  // nothing to show.
  b.AddEntry(120, "EMAX2 Software", {1, 2, 3, 4}, 65536);
  WriteBytes("hd.img", b.Build());
  disk_ = FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  EXPECT_EQ(Show(1), base_);
  EXPECT_EQ(status_, 2);
  EXPECT_EQ(shown_, 0);
  EXPECT_EQ(result_.code, 106);
  disk_ = FileLocation("hd.img", kImageTypeEmaxFloppyDisk); // a floppy image
  EXPECT_EQ(Show(0), base_);
  EXPECT_EQ(result_.code, 107);
  EXPECT_EQ(shown_, 0);
}

// An Emulator II hard-disk image: slots 0 and 1 hold banks of their own,
// slot 5 has no entry (no bank fits there), the others the NULL PRESET bank.
TEST_F(TargetBankOverviewTest, EmulatorIiHardDiskSlotsAndBanksAreListed) {
  EiiFileSystemMeta m;
  InitFileSystemInfo(ctx, &m);
  m.Kind = 0;
  m.SlotCount = 23;
  ASSERT_TRUE(GetPhysicalFormat(ctx, 5, &m.Format).ok());
  std::vector<std::uint8_t> null;
  ASSERT_TRUE(CallBuildNullPresetBankImage(ctx, &null, nullptr).ok());
  std::map<int, std::vector<std::uint8_t>> given;
  for (int i = 0; i < 23; ++i) {
    EiiBankEntry& e = m.BankEntries[static_cast<std::size_t>(i)];
    e.bankNumber = i;
    // Slot -1 leaves bank 5 without a place, so at most 22 of the 23 slots can be listed.
    e.slot = i == 5 ? -1 : i;
    e.status = 0;
    e.name = i < 2 ? "MY BANK " + std::to_string(i) + "   " : "Null Preset ";
    given[i] = null;
    if (i < 2) {
      // The image still begins with the NULL PRESET bank. The bytes after it, 3 * k + i, make the
      // two banks differ from that bank and from each other.
      given[i].resize(kEiiTestSlot, 0);
      for (std::size_t k = null.size(); k < given[i].size(); ++k)
        given[i][k] = static_cast<std::uint8_t>((k * 3 + static_cast<std::size_t>(i)) & 0xFF);
    }
  }
  m.UsedBankCount = 22;
  m.FreeSlotCount = 1;
  WriteBytes("e2.img", BuildEiiTestDisk(ctx, m, false, given).bytes);
  disk_ = FileLocation("e2.img", kImageTypeEmuIIHardDiskImage);

  Show(0, 0, 1);
  ASSERT_EQ(status_, 1) << result_.text;
  EXPECT_EQ(top_->type, 333);
  std::vector<std::string> lines = Lines();
  // 23 slots less 0, 1 and 5 leave 20. The lines run B02, B03, B04, B06, which puts slot 6 at
  // index 3.
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "B02 --Empty Bank--");
  EXPECT_EQ(lines[3], "B06 --Empty Bank--");
  EXPECT_EQ(Selected(), 1);
  PopEventObject(ctx, top_, &depth_);

  Show(2, 0, 1);
  ASSERT_EQ(status_, 1) << result_.text;
  lines = Lines();
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], "B00 MY BANK 0|    474 Kb");
  EXPECT_EQ(lines[1], "B01 MY BANK 1|    474 Kb");
  EXPECT_EQ(lines[2], "B02 --Empty Bank--|      0 Kb");
  EXPECT_EQ(Selected(), 3);
  const std::vector<BankListNode>* records = top_->source.banks.get();
  ASSERT_NE(records, nullptr);
  ASSERT_EQ(records->size(), 22u);
  // Index and slot part ways after the gap: index 5 holds slot 6, so the slot has to be taken from
  // bankNumber and not from the line's position.
  EXPECT_EQ((*records)[5].bankNumber, 6);
  EXPECT_EQ((*records)[5].indexState, 0x81);
  PopEventObject(ctx, top_, &depth_);

  Show(1);
  ASSERT_EQ(status_, 1) << result_.text;
  lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 13), "B00 MY BANK 0");
  EXPECT_EQ(lines[1].substr(0, 13), "B01 MY BANK 1");
  EXPECT_EQ(top_->columnCount, 4);
}

} // namespace
} // namespace qorv::testing
