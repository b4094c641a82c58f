// Emax floppy disks in the drives, Emax and Akai hard disks, Emax hard-disk
// images, and the Emulator III family's hard disks and images.
#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "screen/event_types.h"

namespace qorv {

using flow::Slot;

// Codes of an image list whose selected line has no location.
inline constexpr int kImageMenuLocationMissing = 1411;
// Handed over by the Emulator III image list; the Emax image lists pass 1411 instead, so the two
// cases stay distinct.
inline constexpr int kEiiiImageMenuLocationMissing = 2392;

// ---- Emax floppy disks ---------------------------------------------------------

void HandleFloppyDriveList(ApplicationState& app, const EventObject& turn) {
  // Key 0 means no key was pressed in this turn; the turn then just brings the drive location in
  // line with this screen and does no action.
  if (turn.key == 0) {
    flow::AlignDriveLocation(app, kScreenEmaxIFloppyDiskOverview);
    return;
  }
  if (turn.key == 'D') {
    flow::PushWithLists(app, kScreenEmaxIFloppyDiskMenu, flow::kLocations | flow::kDevice);
    return;
  }
  // The slot joins key and item, so one key has a different meaning per row: X refreshes on item
  // 0, converts samples on item 1 and updates the operating system on item 2. Pairs without a case
  // do nothing.
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): // Refresh
  case Slot('Y', 0): // ScanType: the pending drive selection runs again
    app.LeaveScreen();
    return;
  case Slot('W', 0): flow::BankOverview(app); return;
  case Slot('V', 0): flow::OsOverview(app); return;
  case Slot('B', 0): flow::BankAction(app, BankActionMode::kCopy); return;
  case Slot('C', 0): flow::BankAction(app, BankActionMode::kConvert); return;
  case Slot('X', 1): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('Y', 1): flow::BankAction(app, BankActionMode::kPlay); return;
  case Slot('W', 1): flow::FormatDisk(app, kImageTypeEmaxFloppyDisk); return;
  case Slot('V', 1): flow::DiskCopy(app, kImageTypeEmaxIFloppyImage); return;
  case Slot('B', 1): flow::DiskCopy(app, kImageTypeEmaxIHxcImage); return;
  case Slot('C', 1): flow::DiskCopy(app, kImageTypeEmaxFloppyDisk); return;
  case Slot('X', 2): flow::OsUpdate(app); return;
  default: return;
  }
}

// ---- Emax and Akai hard disks ------------------------------------------------------

void HandleHardDiskList(ApplicationState& app, const EventObject& turn) {
  const bool emaxI = turn.type == kScreenEmaxIHardDiskOverview;
  if (turn.key == 0) {
    flow::AlignDriveLocation(app, turn.type);
    return;
  }
  if (turn.key == 'D') {
    flow::PushWithLists(app, emaxI ? kScreenEmaxIHardDiskMenu : kScreenEmaxIIHardDiskMenu,
                        flow::kLocations | flow::kDevice);
    return;
  }
  switch (flow::SlotOf(turn)) {
  // X and Y on item 0 both leave the screen, as in the floppy drive list.
  case Slot('X', 0):
  case Slot('Y', 0): app.LeaveScreen(); return;
  case Slot('B', 0): flow::DiskDetails(app); return;
  case Slot('C', 0): flow::BankOverview(app); return;
  case Slot('X', 1): flow::OsOverview(app); return;
  // The image type must follow the same test as the menu above, or the disk would be formatted for
  // the other model.
  case Slot('Y', 1): flow::FormatDisk(app, emaxI ? kImageTypeEmaxIHardDisk : kImageTypeEmaxIIHardDisk); return;
  case Slot('W', 1): flow::BackupRestore(app, flow::BackupTarget::kImageFile); return;
  case Slot('V', 1): flow::BackupRestore(app, flow::BackupTarget::kDisk); return;
  default: return;
  }
}

void HandleAkaiHardDiskList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 0) {
    flow::AlignDriveLocation(app, kScreenAkaiHardDisk);
    return;
  }
  // D is the one key acted on here, so the slots of the other disk lists have no counterpart. The
  // menu also gets the contexts, which the Emax disk menus do not.
  if (turn.key == 'D')
    flow::PushWithLists(app, kScreenAkaiHardDiskMenu, flow::kLocations | flow::kDevice | flow::kContexts);
}

// Aligns to the same screen code as the list, so list and menu agree on the drive location.
void HandleAkaiHardDiskMenu(ApplicationState& app, const EventObject& turn) {
  // The menu offers no options: only ESC leaves it.
  if (turn.key == 0) flow::AlignDriveLocation(app, kScreenAkaiHardDisk);
}

// ---- Emax hard-disk images ---------------------------------------------------------

void HandleHardDiskImageList(ApplicationState& app, const EventObject& turn) {
  // There is no key 0 branch as in the disk lists: the lines are image files, and the location
  // comes from the first selected line. The code passed last covers a line that has none.
  if (turn.key == 'D') {
    flow::PushWithFirstSelectedLocation(app,
                                        turn.type == kScreenEmaxIHardDiskImageFileOverview
                                            ? kScreenEmaxIHardDiskImageFileMenu
                                            : kScreenEmaxIIHardDiskImageFileMenu,
                                        kImageMenuLocationMissing);
    return;
  }
  // The slots are not those of the hard-disk list: details sit on W here and on B there, and C
  // restores here but opens the bank overview there. A change to one switch does not carry over to
  // the other.
  switch (flow::SlotOf(turn)) {
  case Slot('W', 0): flow::DiskDetails(app); return;
  case Slot('V', 0): flow::BankOverview(app); return;
  case Slot('B', 0): flow::OsOverview(app); return;
  case Slot('C', 0): flow::BackupRestore(app, flow::BackupTarget::kDisk); return; // restore to a hard disk
  case Slot('X', 1): flow::BackupRestore(app, flow::BackupTarget::kImageFile); return; // clone to another image
  default: return;
  }
}

// ---- Emulator III family hard disks and images ---------------------------------------

namespace {

void FormatEiiiHardDisk(ApplicationState& app) { flow::FormatDisk(app, kImageTypeEmuIIIHardDisk); }

} // namespace

void HandleEiiiHardDiskList(ApplicationState& app, const EventObject& turn) {
  // The same order as in the Emax disk lists: the idle turn first, then the menu key, then the
  // slots.
  if (turn.key == 0) {
    flow::AlignDriveLocation(app, kScreenEmulatorIIIHardDiskOverview);
    return;
  }
  if (turn.key == 'D') {
    flow::PushWithLists(app, kScreenEmulatorIIIHardDiskMenu, flow::kLocations | flow::kDevice | flow::kContexts);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0):
  case Slot('Y', 0): app.LeaveScreen(); return;
  case Slot('B', 0): flow::DiskDetails(app); return;
  // Passes kSamplerNone, so no member of the family is named; the cases on B, C and X further down
  // name Emulator III, IIIX and ESI for the same overview.
  case Slot('C', 0): flow::BankOverview(app, kSamplerNone); return;
  case Slot('X', 1): flow::OsOverview(app); return;
  case Slot('Y', 1): FormatEiiiHardDisk(app); return;
  case Slot('W', 1): flow::BackupRestore(app, flow::BackupTarget::kImageFile); return;
  case Slot('V', 1): flow::BackupRestore(app, flow::BackupTarget::kDisk); return;
  case Slot('B', 1): flow::BankOverview(app, kSamplerEmulatorIII); return;
  case Slot('C', 1): flow::BankOverview(app, kSamplerEmulatorIIIX); return;
  case Slot('X', 2): flow::BankOverview(app, kSamplerEsi); return;
  default: return;
  }
}

void HandleEiiiImageList(ApplicationState& app, const EventObject& turn) {
  // D, B and C are matched on the key alone, so they act on any item. In the Emax image list B and
  // C count on item 0 only.
  switch (turn.key) {
  case 'D':
    flow::PushWithFirstSelectedLocation(app, kScreenEmulatorIIIHardDiskImageFileMenu, kEiiiImageMenuLocationMissing);
    return;
  case 'B': flow::OsOverview(app); return;
  case 'C': flow::BackupRestore(app, flow::BackupTarget::kDisk); return;
  // Has to be a break and not a return: X, Y, W and V reach the slot switch below only through
  // here.
  default: break;
  }
  // No case for B or C belongs here, since the switch above has already returned for them.
  switch (flow::SlotOf(turn)) {
  case Slot('W', 0): flow::DiskDetails(app); return;
  case Slot('V', 0): flow::BankOverview(app, kSamplerNone); return;
  case Slot('X', 1): flow::BackupRestore(app, flow::BackupTarget::kImageFile); return;
  case Slot('Y', 1): flow::BankOverview(app, kSamplerEmulatorIII); return;
  case Slot('W', 1): flow::BankOverview(app, kSamplerEmulatorIIIX); return;
  case Slot('V', 1): flow::BankOverview(app, kSamplerEsi); return;
  default: return;
  }
}

} // namespace qorv
