// Emulator II floppy and HxC images, operating systems, hard disks and
// hard-disk images: their lists. What the keys of their menus do is stated in
// the menus' lines (app/emu2/emu2_screen_records.cpp).
#include "app/emu2/emu2_flows.h"

#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "catalogue/image_types.h"
#include "screen/event_types.h"

namespace qorv {

using flow::Slot;

// Code of a hard-disk image list whose selected line has no location.
inline constexpr int kEiiImageMenuLocationMissing = 1413;

using emu2flow::kDpxUploadPort;
using emu2flow::kEiiUploadPort;

// ---- Floppy and HxC images ------------------------------------------------------

void HandleEiiFloppyImageList(ApplicationState& app, const EventObject& turn) {
  // One handler serves the plain and the HxC list. The menu follows from the turn's screen type,
  // and any type other than the plain list gets the HxC menu.
  if (turn.key == 'D') {
    flow::PushWithLists(app,
                        turn.type == kScreenEmulatorIIFloppyDiskImageFileOverview
                            ? kScreenEmulatorIIFloppyDiskImageFileMenu
                            : kScreenEmulatorIIHxcFloppyImageFileMenu,
                        flow::kLocations | flow::kBanks);
    return;
  }
  // A slot joins the key letter with the row it was pressed on, so one letter has a different job
  // on each row: 'Y' uploads on row 0, lists samples on row 1 and updates the operating system on
  // row 2. B and C have no case here and pass through the default to the code below.
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::FileDetailsKey(app, 'P'); return;
  case Slot('X', 1): flow::BankDetails(app); return;
  case Slot('X', 2): flow::FileDetailsKey(app, 'V'); return;
  case Slot('Y', 0): flow::Upload(app, kEiiUploadPort); return;
  case Slot('Y', 1): flow::FileDetailsKey(app, 'S'); return;
  case Slot('Y', 2): flow::OsUpdate(app); return;
  case Slot('W', 0): flow::BankAction(app, BankActionMode::kCopy); return;
  case Slot('W', 1): flow::FileDetailsKey(app, 'O'); return;
  case Slot('W', 2): flow::AssignToConfiguration(app); return;
  case Slot('V', 0): flow::BankAction(app, BankActionMode::kConvert); return;
  case Slot('V', 1): flow::Upload(app, kDpxUploadPort); return;
  case Slot('V', 2): flow::ReportMenu(app); return;
  default: break;
  }
  // B and C are ToWav and Play on row 0 and whole-image copies on the others.
  if (turn.key == 'B') {
    // Rows 1 and 2 are treated alike: 'B' on either copies to a plain image, and 'C' on either to
    // an HxC image, whichever layout the list shows.
    if (turn.item == 0) flow::BankAction(app, BankActionMode::kSamplesToWav);
    else flow::DiskCopy(app, kImageTypeEmuIIFloppyImage);
  } else if (turn.key == 'C') {
    if (turn.item == 0) flow::BankAction(app, BankActionMode::kPlay);
    else flow::DiskCopy(app, kImageTypeEmuIIHxcImage);
  }
}

// ---- Operating systems --------------------------------------------------------------

void HandleEiiOsList(ApplicationState& app, const EventObject& turn) {
  // The same handler serves operating system files and the operating systems found within an image
  // or a disk. The flag decides the menu and the one key whose meaning differs.
  const bool file = turn.type == kScreenEmulatorIIOperatingSystemFileOverview;
  // Within an image or disk the menu also receives the locations and banks; for a file the
  // operating system list is enough.
  if (turn.key == 'D') {
    if (file) flow::PushWithLists(app, kScreenEmulatorIIOperatingSystemFileMenu, flow::kOsList);
    else
      flow::PushWithLists(app, kScreenEmulatorIIOperatingSystemMenu, flow::kLocations | flow::kBanks | flow::kOsList);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::OsDetails(app); return;
  case Slot('X', 1): flow::OsCopy(app, kImageTypeEmuIIHxcImage, flow::OsCopyMode::kCopy); return;
  case Slot('Y', 0): flow::OsCopy(app, kImageTypeEmuIIOs, flow::OsCopyMode::kCopy); return;
  case Slot('Y', 1): flow::OsCopy(app, kImageTypeEmuIIHxcImage, flow::OsCopyMode::kNewBootableImage); return;
  case Slot('W', 0): flow::OsCopy(app, kImageTypeEmuIIHardDisk, flow::OsCopyMode::kCopy); return;
  // A file can be assigned to a configuration, while an operating system in the other list is
  // erased from its disk. This is the only slot that depends on the flag.
  case Slot('W', 1):
    if (file) flow::AssignToConfiguration(app);
    else flow::EraseOnHardDisk(app);
    return;
  default: break;
  }
  // These three letters mean the same on every row, so they are matched by key alone. 'X', 'Y' and
  // 'W' on a row above 1 also arrive here, match nothing and are ignored.
  switch (turn.key) {
  case 'V': flow::OsCopy(app, kImageTypeEmuIIHardDiskImage, flow::OsCopyMode::kCopy); return;
  case 'B': flow::OsCopy(app, kImageTypeEmuIIFloppyImage, flow::OsCopyMode::kCopy); return;
  case 'C': flow::OsCopy(app, kImageTypeEmuIIFloppyImage, flow::OsCopyMode::kNewBootableImage); return;
  default: return;
  }
}

// ---- Hard disks and hard-disk images ---------------------------------------------------

void HandleEiiHardDiskList(ApplicationState& app, const EventObject& turn) {
  // A turn without a key is the drawing turn. The location is aligned then, before a later key
  // acts on the drive.
  if (turn.key == 0) {
    flow::AlignDriveLocation(app, kScreenEmulatorIIHardDiskOverview);
    return;
  }
  // The disk menu works on a drive, so it is handed the device and not a list of banks.
  if (turn.key == 'D') {
    flow::PushWithLists(app, kScreenEmulatorIIHardDiskMenu, flow::kLocations | flow::kDevice);
    return;
  }
  // Keys on row 0 look into the disk or leave the screen; those that format, back up or restore
  // sit on row 1.
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): // Refresh
  case Slot('Y', 0): // ScanType: the pending drive selection runs again
    app.LeaveScreen();
    return;
  case Slot('B', 0): flow::DiskDetails(app); return;
  case Slot('C', 0): flow::BankOverview(app); return;
  case Slot('X', 1): flow::OsOverview(app); return;
  case Slot('Y', 1): flow::FormatDisk(app, kImageTypeEmuIIHardDisk); return;
  case Slot('W', 1): flow::BackupRestore(app, flow::BackupTarget::kImageFile); return;
  case Slot('V', 1): flow::BackupRestore(app, flow::BackupTarget::kDisk); return;
  case Slot('B', 1): flow::AssignToConfiguration(app); return;
  default: return;
  }
}

void HandleEiiHardDiskImageList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    // The menu works on one chosen image: with none chosen there is nothing
    // to open.
    bool chosen = false;
    // Only the value 1 counts as selected. An empty list leaves the flag false, so the key is
    // cleared and the screen stays as it is.
    for (const ScreenLine& line : app.current->lines) chosen = chosen || line.selected == 1;
    if (chosen)
      flow::PushWithFirstSelectedLocation(app, kScreenEmulatorIIHardDiskImageFileMenu, kEiiImageMenuLocationMissing);
    else app.ClearKey();
    return;
  }
  // Only row 0 has keys here; a key on another row falls to the default and does nothing.
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::DiskDetails(app); return;
  case Slot('Y', 0): flow::BankOverview(app); return;
  case Slot('W', 0): flow::OsOverview(app); return;
  case Slot('V', 0): flow::BackupRestore(app, flow::BackupTarget::kDisk); return; // restore to a hard disk
  case Slot('B', 0): flow::BackupRestore(app, flow::BackupTarget::kImageFile); return; // clone to another image
  case Slot('C', 0): flow::AssignToConfiguration(app); return;
  default: return;
  }
}

// Serves the banks of a hard disk and of a hard-disk image. Their menus receive the device along
// with the locations and banks, since both kinds of bank lie on one.
void HandleEiiHardDiskBankList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    flow::PushWithLists(app,
                        turn.type == kScreenEmulatorIIHardDiskBankOverview ? kScreenEmulatorIIHardDiskBankMenu
                                                                           : kScreenEmulatorIIHardDiskImageBankMenu,
                        flow::kLocations | flow::kBanks | flow::kDevice);
    return;
  }
  // The rows match the legendCheckKeys of the two screens' records: "WVBC" belongs to row 0, "WVB"
  // to row 1 and "X" to row 2. Moving a key to another row means changing those strings as well.
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::FileDetailsKey(app, 'P'); return;
  case Slot('Y', 0): flow::FileDetailsKey(app, 'S'); return;
  case Slot('W', 0): flow::BankAction(app, BankActionMode::kCopy); return;
  case Slot('V', 0): flow::BankAction(app, BankActionMode::kConvert); return;
  case Slot('B', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('C', 0): flow::BankAction(app, BankActionMode::kPlay); return;
  case Slot('X', 1): flow::BankDetails(app); return;
  case Slot('Y', 1): flow::FileDetailsKey(app, 'V'); return;
  case Slot('W', 1): flow::RenameBanks(app); return;
  // The port alone decides which peer receives the banks: 1 on this key, 7 on the next.
  case Slot('V', 1): flow::Upload(app, kEiiUploadPort); return;
  case Slot('B', 1): flow::Upload(app, kDpxUploadPort); return;
  case Slot('C', 1): flow::ReportMenu(app); return;
  case Slot('X', 2): flow::EraseSelected(app); return;
  default: return;
  }
}

} // namespace qorv
