/*
 * Backs out of a bank copy started from a drive list and checks that the screen stack is left as
 * it was. The fixture swaps two of the drive check calls for doubles, hands them down through the
 * context's service registry, and then pushes the root screen. The test adds the drive list above
 * it, with an Emax floppy built in memory, and sends ESC into StartCopyConvert.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/service_registry.h"
#include "browse/drive_check.h"
#include "browse/drive_check_calls.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "catalogue/image_types.h"
#include "filesys/filesys_fixture.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "process/copy_convert_entry.h"
#include "samplers/emax/bank_parameters.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

EventObject* AcceptDrive(CallContext&, EventObject* current, int*, EventObject*, int, DriveState* state,
                         const ProgressPart&, ResultRecord*, int*, int* status) {
  state->driveAccepted = 1;
  state->driveChanged = 0;
  *status = 1;
  return current;
}

int RecordNothing(CallContext&, EventObject*, int, int, int) { return 1; }

class CopyConvertDriveTest : public testing::FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    plat::testing::ThrowOnExit(true);
    // The copy reaches the accepting drive check through the context.
    DriveCheckCalls checks = RealDriveCheckCalls();
    // Only these two entries are replaced; the others keep what RealDriveCheckCalls supplies.
    checks.OpenDriveDevice = &AcceptDrive;
    checks.UpdateOverviewReturnRequest = &RecordNothing;
    services.Put(checks);
    ctx.services = &services;
    root = PushEventObject(ctx, nullptr, &depth, kMainMenuType);
  }
  void TearDown() override {
    // Freeing from the root also takes the drive list pushed above it, and needs the context that
    // the base fixture owns.
    FreeEventObjectChain(ctx, root);
    FilesysTest::TearDown();
  }
  // The Emax floppy drive list with drive A: selected, an Emax II bank in it.
  EventObject* DriveList() {
    std::vector<std::uint8_t> disk(819200, 0);
    std::vector<std::uint8_t> bank(28672, 0);
    (void)BuildEmptyBankData(ctx, 1, bank);
    // The bank parameters go in at a byte offset, so that offset plus 28672 must stay within the
    // 819200 bytes.
    std::copy(bank.begin(), bank.end(), disk.begin() + kEmaxFloppyLayout.bankParameters.first);
    const LocationRecord floppy = MapRawDisk('A', disk, 512, kImageTypeEmaxFloppyDisk);
    EventObject* s = PushEventObject(ctx, root, &depth, 70);
    ScreenLine line = NewScreenLine();
    line.number = line.lineNumber = 1;
    line.selected = 1;
    line.ownerType = 70;
    s->lines.push_back(line);
    s->lineCount = 1;
    s->selectedCount = 1;
    s->source.locations.Set(LocationList{floppy});
    return s;
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  ServiceRegistry services;
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  EventObject* root = nullptr;
  int depth = 0;
};

TEST_F(CopyConvertDriveTest, TheDisksBankListIsPoppedWhenTheUserBacksOut) {
  EventObject* drive = DriveList();
  // Taken after the list is pushed, so an equal depth at the end means that whatever the flow
  // pushed above it is gone.
  const int before = depth;
  keys.Type("\x1b");
  // Starts at a value no test expects, so Cancelled must come from the flow.
  FlowOutcome status = FlowOutcomeOf(-1);
  EXPECT_EQ(StartCopyConvert(ctx, drive, &depth, BankActionMode::kCopy, nullptr, &status), drive);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(depth, before);
  EXPECT_EQ(drive->child, nullptr);
  // Both Emax members count for a disk's banks: the family-wide list.
  EXPECT_TRUE(Shows("PLEASE SELECT A TARGET EMAX FILE/DISK TYPE")) << console.Dump();
}

} // namespace
} // namespace qorv
