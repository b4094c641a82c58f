// The Emulator I screens: the overviews of bank files, sound files, floppy and
// HxC images and operating-system files, and the lists of sounds, key areas,
// samples and the operating system of an image below them. What the keys of
// the Emulator I menus do is stated in their lines
// (app/emu1/emu1_screen_records.cpp), with the helpers they share with the
// lists.
#include "app/emu1/emu1_flows.h"

#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "browse/flow_calls.h"
#include "catalogue/image_types.h"
#include "screen/event_types.h"

namespace qorv {

using flow::Slot;

namespace emu1flow {

// The key names the list to open and need not be the key pressed: slot Y 0 of the file list, for
// example, passes 'S'. The call returns the screen that is current afterwards, so its result must
// be stored, while depth and outcome are updated through their pointers.
void EmuIList(ApplicationState& app, char key, int autoSelect) {
  app.current =
      Flows(app.ctx).DispatchDetailsKey(app.ctx, app.current, &app.depth, key, autoSelect, nullptr, &app.outcome);
}

// Takes the page as a function from the flow table, so that each details screen updates current
// screen, depth and outcome in the same way.
void EmuIDetails(ApplicationState& app, EmuIPage page) {
  app.current = page(app.ctx, app.current, &app.depth, &app.outcome);
}

void BootRom(ApplicationState& app) {
  app.current = Flows(app.ctx).ChangeExpectedBootRom(app.ctx, app.current, &app.depth, &app.outcome);
}

// A sound file's one sound is reached through the relay screen 172, which the
// main loop never draws: the key set on it runs at the next turn, or its
// details are shown at once and the relay is popped again.
void ThroughRelay(ApplicationState& app, char relayKey) {
  EmuIList(app, 'P', 1);
  // On any other outcome the relay cannot be counted on to be the current screen, so no key may be
  // set on it and nothing popped.
  if (app.outcome != FlowOutcome::Done) return;
  if (relayKey != 0) {
    // The relay branch of HandleEmuIItemList picks this key up. For example, slot X 0 of a sound
    // file sets 'Y', which there opens the list 'S'; slot Y 0 sets 'W', which opens 'K'.
    app.current->key = relayKey;
    app.current->item = 0;
    return;
  }
  EmuIDetails(app, Flows(app.ctx).ShowEmuISoundDetails);
  app.Pop();
}

} // namespace emu1flow

using emu1flow::BootRom;
using emu1flow::EmuIDetails;
using emu1flow::EmuIList;
using emu1flow::ThroughRelay;

// Goes from the general to the particular: first the slots shared by all screens served here, then
// those of sound files, then those of bank files and images, last those of images alone. A slot
// answered early never reaches a later switch, so a new one must not reuse a shared slot.
void HandleEmuIFileList(ApplicationState& app, const EventObject& turn) {
  const FlowCalls& f = Flows(app.ctx);
  if (turn.key == 'D') {
    // A menu's type is normally its list's type negated; the HxC image list is the exception and
    // names its menu by a constant.
    flow::PushWithLists(app,
                        turn.type == kScreenEmulatorIHxcFloppyImageFileOverview ? kScreenEmulatorIHxcFloppyImageFileMenu
                                                                                : -turn.type,
                        flow::kLocations | flow::kBanks);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('W', 0): flow::BankAction(app, BankActionMode::kCopy); return;
  case Slot('V', 0): flow::BankAction(app, BankActionMode::kConvert); return;
  case Slot('B', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('C', 0): flow::BankAction(app, BankActionMode::kPlay); return;
  default: break;
  }
  // Each path in this block returns, so that a sound file's X and Y do not fall through to the
  // general meanings below, which open the lists without the relay.
  if (turn.type == kScreenEmulatorILowerUpperSoundFileOverview) {
    switch (flow::SlotOf(turn)) {
    case Slot('X', 0): ThroughRelay(app, 'Y'); return;
    case Slot('X', 1): ThroughRelay(app, 0); return;
    case Slot('Y', 0): ThroughRelay(app, 'W'); return;
    case Slot('Y', 1): EmuIDetails(app, f.ShowEmuIBankDetails); return;
    default: return;
    }
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): EmuIList(app, 'P'); return;
  case Slot('X', 1): EmuIDetails(app, f.ShowEmuIBankDetails); return;
  case Slot('Y', 0): EmuIList(app, 'S'); return;
  default: break;
  }
  // Bank files stop here, so the operating-system, disk-copy and boot ROM slots below do nothing
  // for them.
  if (turn.type == kScreenEmulatorIBankFileOverview) return;
  switch (flow::SlotOf(turn)) {
  case Slot('Y', 1): EmuIList(app, 'O'); return;
  // The image type handed on depends on the slot alone: W 1 passes the floppy type and V 1 the HxC
  // type, whichever image list is open.
  case Slot('W', 1): flow::DiskCopy(app, kImageTypeEmuIFloppyImage); return;
  case Slot('V', 1): flow::DiskCopy(app, kImageTypeEmuIHxcImage); return;
  case Slot('B', 1): flow::OsUpdate(app); return;
  case Slot('C', 1): BootRom(app); return;
  default: return;
  }
}

void HandleEmuIOsList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    // The general overview of operating systems hands its menu the locations and banks as well;
    // other lists served here pass on the operating-system list only.
    flow::PushWithLists(app, -turn.type,
                        turn.type == kScreenEmulatorIOperatingSystemOverview
                            ? flow::kLocations | flow::kBanks | flow::kOsList
                            : flow::kOsList);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): EmuIDetails(app, Flows(app.ctx).ShowEmuIOsDetails); return;
  case Slot('X', 1): BootRom(app); return;
  case Slot('Y', 0): flow::OsCopy(app, kImageTypeEmuIOs, flow::OsCopyMode::kCopy); return;
  // W and V pass the floppy type, B and C the HxC type; within each pair the first slot copies and
  // the second asks for a new bootable image.
  case Slot('W', 0): flow::OsCopy(app, kImageTypeEmuIFloppyImage, flow::OsCopyMode::kCopy); return;
  case Slot('V', 0): flow::OsCopy(app, kImageTypeEmuIFloppyImage, flow::OsCopyMode::kNewBootableImage); return;
  case Slot('B', 0): flow::OsCopy(app, kImageTypeEmuIHxcImage, flow::OsCopyMode::kCopy); return;
  case Slot('C', 0): flow::OsCopy(app, kImageTypeEmuIHxcImage, flow::OsCopyMode::kNewBootableImage); return;
  default: return;
  }
}

void HandleEmuIItemList(ApplicationState& app, const EventObject& turn) {
  const FlowCalls& f = Flows(app.ctx);
  // Must be tested before the 'D' branch below, since on the relay 'D' only clears the key and
  // opens no menu. This branch also looks at the key alone, without its item.
  if (turn.type == kScreenEmulatorISingleLowerUpperSoundOverview) {
    // The relay: it only carries out the key set on it.
    switch (turn.key) {
    // With no key set there is nothing to carry out, so the relay takes itself off the stack
    // instead of staying as a screen that is never drawn.
    case 0: app.Pop(); return;
    case 'D': app.ClearKey(); return;
    case 'X': EmuIDetails(app, f.ShowEmuISoundDetails); return;
    case 'Y': EmuIList(app, 'S'); return;
    case 'W': EmuIList(app, 'K'); return;
    case 'V': flow::BankAction(app, BankActionMode::kCopy); return;
    case 'B': flow::BankAction(app, BankActionMode::kConvert); return;
    default: return;
    }
  }
  if (turn.key == 'D') {
    // These lists show the contents of one bank, so the bank is handed to the menu along with
    // locations and banks.
    flow::PushWithLists(app, -turn.type, flow::kLocations | flow::kBanks | flow::kBank);
    return;
  }
  // The same slot differs from screen to screen: W 0 opens the list 'K' from the sounds, does
  // nothing on the key areas and plays on the samples. Types not named here are ignored.
  switch (turn.type) {
  case kScreenEmulatorILowerUpperSoundOverview:
    switch (flow::SlotOf(turn)) {
    case Slot('X', 0): EmuIDetails(app, f.ShowEmuISoundDetails); return;
    case Slot('Y', 0): EmuIList(app, 'S'); return;
    case Slot('W', 0): EmuIList(app, 'K'); return;
    case Slot('V', 0): flow::BankAction(app, BankActionMode::kCopy); return;
    case Slot('B', 0): flow::BankAction(app, BankActionMode::kConvert); return;
    default: return;
    }
  case kScreenEmulatorIKeyAreaOverview:
    switch (flow::SlotOf(turn)) {
    case Slot('X', 0): EmuIDetails(app, f.ShowEmuIKeyAreaDetails); return;
    case Slot('Y', 0): EmuIList(app, 'S'); return;
    default: return;
    }
  case kScreenEmulatorISampleOverview:
    switch (flow::SlotOf(turn)) {
    case Slot('X', 0): EmuIDetails(app, f.ShowEmuISampleDetails); return;
    case Slot('Y', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
    case Slot('W', 0): flow::BankAction(app, BankActionMode::kPlay); return;
    default: return;
    }
  default: return;
  }
}

} // namespace qorv
