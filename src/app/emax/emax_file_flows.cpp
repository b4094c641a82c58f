// The lists of Emax bank, EMX and SoundDesigner files on the computer and of
// the Emax floppy and HxC image files. What the keys of their menus do is
// stated in their lines (app/emax/emax_screen_records.cpp).
#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "catalogue/image_types.h"
#include "screen/event_types.h"

namespace qorv {

using flow::Slot;

// Serves three lists: bank files, EMX files and SoundDesigner files. The type of the turn matters
// only for choosing the menu; the other keys act alike in all three.
void HandleEmaxIFileList(ApplicationState& app, const EventObject& turn) {
  // Tested on the key alone, before the slots, so 'D' opens the menu from every row.
  if (turn.key == 'D') {
    // SoundDesigner is the fallback of this choice, so a further list routed to this handler would
    // open that menu unless it gets its own test.
    const int menu = turn.type == kScreenEmaxIBankFileOverview ? kScreenEmaxIBankFileMenu
        : turn.type == kScreenEmaxIEmxFileOverview             ? kScreenEmaxIEmxFileMenu
                                                               : kScreenEmaxISounddesignerForEmaxFileMenu;
    flow::PushWithLists(app, menu, flow::kLocations | flow::kBanks);
    return;
  }
  // A slot joins the key with its row, so one letter can do different jobs: 'W' copies banks in
  // row 0 and uploads in row 1.
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::FileDetailsKey(app, 'P'); return;
  case Slot('Y', 0): flow::FileDetailsKey(app, 'S'); return;
  case Slot('W', 0): flow::BankAction(app, BankActionMode::kCopy); return;
  case Slot('V', 0): flow::BankAction(app, BankActionMode::kConvert); return;
  case Slot('B', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('C', 0): flow::BankAction(app, BankActionMode::kPlay); return;
  case Slot('X', 1): flow::BankDetails(app); return;
  // The upload codes are those of the RS422 upload menus: 0 sends to an Emax I, 3 to an Emax II.
  case Slot('Y', 1): flow::Upload(app, 0); return;
  case Slot('W', 1): flow::Upload(app, 3); return;
  case Slot('V', 1): flow::ReportMenu(app); return;
  default: return;
  }
}

// Serves the Emax II bank and EMX lists. It has no upload keys, which leaves row 1 with only bank
// details and the report.
void HandleEmaxIIFileList(ApplicationState& app, const EventObject& turn) {
  // This switch looks at the key without its row, so a W, V, B or C case added to the slot switch
  // below would never be reached. Only X and Y change their job with the row.
  switch (turn.key) {
  case 'D':
    flow::PushWithLists(
        app, turn.type == kScreenEmaxIIBankFileOverview ? kScreenEmaxIIBankFileMenu : kScreenEmaxIIEmxFileMenu,
        flow::kLocations | flow::kBanks);
    return;
  // The bank actions keep their slots in every row.
  case 'W': flow::BankAction(app, BankActionMode::kCopy); return;
  case 'V': flow::BankAction(app, BankActionMode::kConvert); return;
  case 'B': flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case 'C': flow::BankAction(app, BankActionMode::kPlay); return;
  default: break;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::FileDetailsKey(app, 'P'); return;
  case Slot('Y', 0): flow::FileDetailsKey(app, 'S'); return;
  case Slot('X', 1): flow::BankDetails(app); return;
  case Slot('Y', 1): flow::ReportMenu(app); return;
  default: return;
  }
}

// ---- Floppy and HxC images ---------------------------------------------------

void HandleEmaxIImageList(ApplicationState& app, const EventObject& turn) {
  // One handler for the plain and the HxC list; the type of the turn picks the menu, and the slots
  // below are the same for both.
  if (turn.key == 'D') {
    flow::PushWithLists(app,
                        turn.type == kScreenEmaxIFloppyDiskImageFileOverview ? kScreenEmaxIFloppyDiskImageFileMenu
                                                                             : kScreenEmaxIHxcFloppyImageFileMenu,
                        flow::kLocations | flow::kBanks);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::FileDetailsKey(app, 'P'); return;
  case Slot('Y', 0): flow::FileDetailsKey(app, 'S'); return;
  case Slot('W', 0): flow::BankAction(app, BankActionMode::kCopy); return;
  case Slot('V', 0): flow::BankAction(app, BankActionMode::kConvert); return;
  case Slot('B', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('C', 0): flow::BankAction(app, BankActionMode::kPlay); return;
  case Slot('X', 1): flow::BankDetails(app); return;
  // 'O' asks for the operating-system details, as key 3 of the image details menu does.
  case Slot('Y', 1): flow::FileDetailsKey(app, 'O'); return;
  case Slot('W', 1): flow::Upload(app, 0); return;
  case Slot('V', 1): flow::Upload(app, 3); return;
  // Three copy targets follow each other across the row end: plain image at B, HxC image at C,
  // then the floppy disk at X of row 2.
  case Slot('B', 1): flow::DiskCopy(app, kImageTypeEmaxIFloppyImage); return;
  case Slot('C', 1): flow::DiskCopy(app, kImageTypeEmaxIHxcImage); return;
  case Slot('X', 2): flow::DiskCopy(app, kImageTypeEmaxFloppyDisk); return;
  case Slot('Y', 2): flow::OsUpdate(app); return;
  case Slot('W', 2): flow::ReportMenu(app); return;
  default: return;
  }
}

// The Emax II counterpart has no uploads, so from row 1 on the jobs sit two slots earlier than in
// HandleEmaxIImageList: the plain-image copy is on W instead of B, and the report on X of row 2
// instead of W.
void HandleEmaxIIImageList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    flow::PushWithLists(app,
                        turn.type == kScreenEmaxIIFloppyDiskImageFileOverview ? kScreenEmaxIIFloppyDiskImageFileMenu
                                                                              : kScreenEmaxIIHxcFloppyImageFileMenu,
                        flow::kLocations | flow::kBanks);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::FileDetailsKey(app, 'P'); return;
  case Slot('Y', 0): flow::FileDetailsKey(app, 'S'); return;
  case Slot('W', 0): flow::BankAction(app, BankActionMode::kCopy); return;
  case Slot('V', 0): flow::BankAction(app, BankActionMode::kConvert); return;
  case Slot('B', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('C', 0): flow::BankAction(app, BankActionMode::kPlay); return;
  case Slot('X', 1): flow::BankDetails(app); return;
  case Slot('Y', 1): flow::FileDetailsKey(app, 'O'); return;
  // The two image targets are Emax II types, while the floppy disk target on B is the type both
  // families share.
  case Slot('W', 1): flow::DiskCopy(app, kImageTypeEmaxIIFloppyImage); return;
  case Slot('V', 1): flow::DiskCopy(app, kImageTypeEmaxIIHxcImage); return;
  case Slot('B', 1): flow::DiskCopy(app, kImageTypeEmaxFloppyDisk); return;
  case Slot('C', 1): flow::OsUpdate(app); return;
  case Slot('X', 2): flow::ReportMenu(app); return;
  default: return;
  }
}

} // namespace qorv
