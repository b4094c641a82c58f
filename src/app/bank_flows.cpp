// Bank lists of Emax disks and images with their menus, the items inside an
// Emax bank, the banks of Emulator III family disks and images, and the
// report menus.
#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "catalogue/image_screen_traits.h"
#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "screen/event_types.h"

namespace qorv {

using flow::Slot;

// ---- Emax floppy disk banks -------------------------------------------------------

void HandleFloppyBankList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    flow::PushWithLists(app,
                        turn.type == kScreenEmaxIFloppyDiskBankOverview ? kScreenEmaxIFloppyDiskBankMenu
                                                                        : kScreenEmaxIIFloppyDiskBankMenu,
                        flow::kLocations | flow::kBanks | flow::kDevice | flow::kBuffer);
    return;
  }
  // SlotOf joins the key with a second number, so one key can have two meanings: 'X' with 0 shows
  // file details, 'X' with 1 bank details. Combinations without a case, such as 'W' with 1, do
  // nothing.
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::FileDetailsKey(app, 'P'); return;
  case Slot('Y', 0): flow::FileDetailsKey(app, 'S'); return;
  case Slot('W', 0): flow::BankAction(app, BankActionMode::kCopy); return;
  case Slot('V', 0): flow::BankAction(app, BankActionMode::kConvert); return;
  case Slot('B', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('C', 0): flow::BankAction(app, BankActionMode::kPlay); return;
  case Slot('X', 1): flow::BankDetails(app); return;
  case Slot('Y', 1): flow::ReportMenu(app); return;
  default: return;
  }
}

// ---- Emax hard disk and hard-disk image banks -------------------------------------------

void HandleHardDiskBankList(ApplicationState& app, const EventObject& turn) {
  const bool emaxI =
      turn.type == kScreenEmaxIHardDiskBankOverview || turn.type == kScreenEmaxIHardDiskImageBankOverview;
  if (turn.key == 'D') {
    int menu = 0;
    switch (turn.type) {
    case kScreenEmaxIHardDiskBankOverview: menu = kScreenEmaxIHardDiskBankMenu; break;
    case kScreenEmaxIHardDiskImageBankOverview: menu = kScreenEmaxIHardDiskImageBankMenu; break;
    case kScreenEmaxIIHardDiskBankOverview: menu = kScreenEmaxIIHardDiskBankMenu; break;
    // Takes the Emax II image list and also any other type, so a new list that uses this handler
    // needs a case above or it opens this menu.
    default: menu = kScreenEmaxIIHardDiskImageBankMenu; break;
    }
    flow::PushWithLists(app, menu, flow::kLocations | flow::kBanks | flow::kDevice);
    return;
  }
  // These slots are the same for all four lists. The default leaves the switch instead of
  // returning, so that the remaining slots reach the layouts below.
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::FileDetailsKey(app, 'P'); return;
  case Slot('Y', 0): flow::FileDetailsKey(app, 'S'); return;
  case Slot('W', 0): flow::BankAction(app, BankActionMode::kCopy); return;
  case Slot('V', 0): flow::BankAction(app, BankActionMode::kConvert); return;
  case Slot('B', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('C', 0): flow::BankAction(app, BankActionMode::kPlay); return;
  case Slot('X', 1): flow::BankDetails(app); return;
  case Slot('Y', 1): flow::RenameBanks(app); return;
  default: break;
  }
  if (emaxI) {
    switch (flow::SlotOf(turn)) {
    case Slot('W', 1): flow::Upload(app, 0); return;
    case Slot('V', 1): flow::Upload(app, 3); return;
    case Slot('B', 1): flow::ReportMenu(app); return;
    case Slot('C', 1): flow::EraseSelected(app); return;
    default: return;
    }
  }
  switch (flow::SlotOf(turn)) {
  case Slot('W', 1): flow::ReportMenu(app); return;
  case Slot('V', 1): flow::EraseSelected(app); return;
  default: return;
  }
}

// ---- Emulator III family banks ----------------------------------------------------------

void HandleEiiiBankList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    flow::PushWithLists(app,
                        turn.type == kScreenEmulatorIIIHardDiskBankOverview ? kScreenEmulatorIIIHardDiskBankMenu
                                                                            : kScreenEmulatorIIIHardDiskImageBankMenu,
                        flow::kLocations | flow::kBanks | flow::kDevice | flow::kContexts);
    return;
  }
  // 'B' and 'C' are matched by the key alone, so both of their slots convert to WAV or play. Moved
  // into the switch below with slot 0 only, they would lose the second slot.
  switch (turn.key) {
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
  case Slot('V', 0): flow::BankAction(app, BankActionMode::kConvert); return;
  case Slot('V', 1): flow::EraseSelected(app); return;
  default: return;
  }
}

// ---- Items of an Emax bank ------------------------------------------------------------

// Every item list hands its menu copies of its bank list and bank record.
namespace {
void PushItemMenu(ApplicationState& app, int menu) { flow::PushWithLists(app, menu, flow::kBanks | flow::kBank); }
} // namespace

void HandlePresetList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    // Apart from Emax I, a menu's type is the negated type of its list: a list of type 40 would
    // open menu -40. A new list must keep to this pairing or get its own case. The key area and
    // voice lists follow the same rule.
    PushItemMenu(app, turn.type == kScreenEmaxIPresetOverview ? kScreenEmaxIPresetMenu : -turn.type);
    return;
  }
  // ItemDetails shows the selected items, while ItemList goes a level deeper. The letter names the
  // kind of item: from presets the way leads to voices or key areas, from key areas to voices and
  // from voices to samples.
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::ItemDetails(app, 'P'); return;
  case Slot('Y', 0): flow::ItemList(app, 'V'); return;
  case Slot('W', 0): flow::ItemList(app, 'K'); return;
  default: return;
  }
}

void HandleKeyAreaList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    PushItemMenu(app, turn.type == kScreenEmaxIKeyAreaOverview ? kScreenEmaxIKeyAreaMenu : -turn.type);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::ItemDetails(app, 'K'); return;
  case Slot('Y', 0): flow::ItemList(app, 'V'); return;
  default: return;
  }
}

void HandleVoiceList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    PushItemMenu(app, turn.type == kScreenEmaxIVoiceOverview ? kScreenEmaxIVoiceMenu : -turn.type);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::ItemDetails(app, 'V'); return;
  case Slot('Y', 0): flow::ItemList(app, 'S'); return;
  default: return;
  }
}

int ChooseSampleMenu(const EventObject& sampleList) {
  const bool emaxI = sampleList.type == kScreenEmaxISampleOverview;
  // Banks of bank files, hard disks and their images; a missing bank record
  // or location counts as any other medium.
  const BankRecord* bank = sampleList.source.bank.get();
  // The order of the tests matters: front() on an empty list is undefined, so the pointer and the
  // list are checked first. Only the first location decides; further ones are not looked at.
  const bool stored = bank != nullptr && !bank->locations.empty() &&
                      ImageScreenTraitsOf(bank->locations.front().imageType).storedBankSampleMenus;
  if (stored) return emaxI ? kScreenEmaxISampleMenu : kScreenEmaxIISampleMenu;
  return emaxI ? kScreenEmaxIUnstoredSampleMenu : kScreenEmaxIIUnstoredSampleMenu;
}

void HandleSampleList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    // The Emulator II list has a single menu whatever its medium. The others depend on where the
    // bank is stored, which is read from the bank record of the current screen.
    PushItemMenu(app,
                 turn.type == kScreenEmulatorIISampleOverview ? kScreenEmulatorIISampleMenu
                                                              : ChooseSampleMenu(*app.current));
    return;
  }
  // WAV creation and playing are on 'Y' and 'W' here, not on 'B' and 'C' as in the bank lists.
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::ItemDetails(app, 'S'); return;
  case Slot('Y', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('W', 0): flow::BankAction(app, BankActionMode::kPlay); return;
  default: return;
  }
}

} // namespace qorv
