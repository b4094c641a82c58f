// The Emulator III family's operating systems (files, the system of a disk,
// the OS floppy disk, OS floppy and HxC images) and its bank files on the
// computer. What the keys of their menus do is stated in the menus' lines
// (app/emu3/emu3_screen_records.cpp).
#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "screen/event_types.h"

namespace qorv {

using flow::Slot;

namespace {

// Image types the operating systems go to.

// The copies of the operating system into existing targets: row 0 X, Y, W
// of every operating-system list.
bool CopyEiiiOsByKey(ApplicationState& app, const EventObject& turn) {
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::OsCopy(app, kImageTypeEmuIIIOs, flow::OsCopyMode::kCopy); return true;
  case Slot('Y', 0): flow::OsCopy(app, kImageTypeEmuIIIHardDisk, flow::OsCopyMode::kCopy); return true;
  case Slot('W', 0): flow::OsCopy(app, kImageTypeEmuIIIHardDiskImage, flow::OsCopyMode::kCopy); return true;
  default: return false;
  }
}

} // namespace

// ---- Operating systems --------------------------------------------------------------

void HandleEiiiOsList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    flow::PushWithLists(app, -turn.type, flow::kOsList);
    return;
  }
  if (CopyEiiiOsByKey(app, turn)) return;
  switch (flow::SlotOf(turn)) {
  case Slot('V', 0): flow::OsCopy(app, kImageTypeEmuIIIOsFloppyDisk, flow::OsCopyMode::kCopy); return;
  case Slot('B', 0): flow::OsCopy(app, kImageTypeEmuIIIOsFloppyImage, flow::OsCopyMode::kNewBootableImage); return;
  case Slot('C', 0): flow::OsCopy(app, kImageTypeEmuIIIOsHxcImage, flow::OsCopyMode::kNewBootableImage); return;
  case Slot('X', 1):
    // Only the operating system of a disk or image can be erased.
    if (turn.type == kScreenEmulatorIIIOperatingSystemItemOverview ||
        turn.type == kScreenEmulatorIIIXOperatingSystemItemOverview)
      flow::EraseOnHardDisk(app);
    return;
  default: return;
  }
}

void HandleEiiiOsFloppyDriveList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 0) {
    flow::AlignDriveLocation(app, kScreenEmulatorIIIFloppyDiskOverview);
    return;
  }
  if (turn.key == 'D') {
    flow::PushWithLists(app, kScreenEmulatorIIIFloppyDiskMenu, flow::kLocations | flow::kDevice);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): // Refresh
  case Slot('Y', 0): // ScanType: the pending drive selection runs again
    app.LeaveScreen();
    return;
  case Slot('W', 0): flow::OsOverview(app); return;
  case Slot('V', 0): flow::FormatDisk(app, kImageTypeEmuIIIOsFloppyDisk); return;
  case Slot('B', 0): flow::DiskCopy(app, kImageTypeEmuIIIOsFloppyImage); return;
  case Slot('C', 0): flow::DiskCopy(app, kImageTypeEmuIIIOsHxcImage); return;
  case Slot('X', 1): flow::DiskCopy(app, kImageTypeEmuIIIOsFloppyDisk); return;
  default: return;
  }
}

void HandleEiiiOsImageList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    flow::PushWithLists(app, -turn.type, flow::kOsList);
    return;
  }
  if (CopyEiiiOsByKey(app, turn)) return;
  // The images themselves are copied as a whole.
  switch (flow::SlotOf(turn)) {
  case Slot('V', 0): flow::DiskCopy(app, kImageTypeEmuIIIOsFloppyDisk); return;
  case Slot('B', 0): flow::DiskCopy(app, kImageTypeEmuIIIOsFloppyImage); return;
  case Slot('C', 0): flow::DiskCopy(app, kImageTypeEmuIIIOsHxcImage); return;
  default: return;
  }
}

// ---- Bank files -------------------------------------------------------------------------

void HandleEiiiBankFileList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    // Bank files lie in a folder: their menus get no device.
    flow::PushWithLists(app, -turn.type, flow::kLocations | flow::kBanks | flow::kContexts);
    return;
  }
  switch (turn.key) {
  case 'V': flow::BankAction(app, BankActionMode::kConvert); return;
  case 'B': flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case 'C': flow::BankAction(app, BankActionMode::kPlay); return;
  default: break;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::BankItemList(app, 'P'); return;
  case Slot('X', 1): flow::BankDetails(app); return;
  case Slot('Y', 0): flow::BankItemList(app, 'S'); return;
  case Slot('Y', 1): flow::RenameBanks(app); return;
  case Slot('W', 0): flow::BankAction(app, BankActionMode::kCopy); return;
  case Slot('W', 1): flow::ReportMenu(app); return;
  default: return;
  }
}

} // namespace qorv
