// The SP-12 screens: the sound bank and sequence file lists and the lists of
// sounds, samples, segments, songs and mixes. What the keys of the SP-12
// menus do is stated in their lines (app/sp12/sp12_screen_records.cpp), with
// the helpers they share with the lists.
#include "app/sp12/sp12_flows.h"

#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "browse/flow_calls.h"
#include "catalogue/image_types.h"
#include "screen/event_types.h"

namespace qorv {

using flow::Slot;

namespace sp12flow {

// Serves both as the index into app.ports and as the port number handed to the flows, which keeps
// the two in step.
constexpr int kSp12MidiPort = 5;
// The link kind passed along with that port by uploads and unloads alike.
constexpr int kMidiLink = 1;

// The letter names the detail list to open, not the key that was pressed: X in the sound file list
// passes 'V'.
void Items(ApplicationState& app, char letter) { flow::FileDetailsKey(app, letter); }

// Sends the selected files; single 1 lets the drum machine take one sound or
// segment of a file.
void SendFiles(ApplicationState& app, int single) {
  // The flow returns the screen that is current afterwards and may change the depth through its
  // pointer. Both must be taken over together, or the screen stack and its depth would no longer
  // match. The other helpers here follow the same pattern.
  app.current = Flows(app.ctx).UploadItemsToSampler(app.ctx, app.current, &app.depth,
                                                    {.port = &app.ports[kSp12MidiPort],
                                                     .portIndex = kSp12MidiPort,
                                                     .individualItems = single,
                                                     .medium = kMidiLink,
                                                     .selectPort = 1},
                                                    &app.outcome);
}

int SendItems(ApplicationState& app, int askPort) {
  // Starts as failed, so a flow that returns without reporting on the port does not count as a
  // success.
  int portFailed = 1;
  app.current = Flows(app.ctx).UploadSp12Files(app.ctx, app.current, &app.depth, &app.ports[kSp12MidiPort], askPort,
                                               kMidiLink, &portFailed);
  return portFailed;
}

// The items of lists 252 and 255: the port chosen once is kept while the
// uploads succeed.
void SendOneAtATime(ApplicationState& app) {
  // With askMidiPort at 1, a first successful send sets it to 0 and the next send passes 0. A
  // failed send leaves the flag as it was, so a port question still pending is asked again next
  // time.
  if (SendItems(app, app.askMidiPort) == 0) app.askMidiPort = 0;
}

void Rename(ApplicationState& app) {
  app.current = Flows(app.ctx).RenameSp12Items(app.ctx, app.current, &app.depth, &app.outcome);
}

int ChooseMenu(ApplicationState& app) {
  // -1 stands for no menu and is what remains if the flow sets nothing. Both callers test for it
  // before they go on.
  int menu = -1;
  app.current = Flows(app.ctx).ChooseSp12FileMenu(app.ctx, app.current, &app.depth, &menu);
  return menu;
}

void OpenFileMenu(ApplicationState& app) {
  const int menu = ChooseMenu(app);
  if (menu != -1) app.PushScreen(menu);
}

void UploadFile(ApplicationState& app, int singleMenu) {
  const int menu = ChooseMenu(app);
  if (menu == -1) return;
  // The menu found is not opened here. It just tells the kind of file: if it equals singleMenu,
  // the user may pick one item, otherwise whole files are sent.
  SendFiles(app, menu == singleMenu ? 1 : 0);
}

void Unload(ApplicationState& app, ImageType imageType) {
  // The image type sets what kind of file the received bank becomes; port and link are the same as
  // for sending.
  app.current = Flows(app.ctx).UnloadBankToFile(app.ctx, app.current, &app.depth, &app.ports[kSp12MidiPort],
                                                kSp12MidiPort, imageType, kMidiLink);
}

} // namespace sp12flow

using sp12flow::Items;
using sp12flow::OpenFileMenu;
using sp12flow::Rename;
using sp12flow::SendItems;
using sp12flow::SendOneAtATime;
using sp12flow::UploadFile;

void HandleSp12SoundFileList(ApplicationState& app, const EventObject& turn) {
  // D is tested before the slots, so it opens the menu whatever the second slot value of the turn
  // is.
  if (turn.key == 'D') {
    OpenFileMenu(app);
    return;
  }
  // A slot joins the key with a second value, so one key can hold two commands: X with 0 lists
  // items, X with 1 shows the bank details. Unlisted slots do nothing.
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): Items(app, 'V'); return;
  case Slot('Y', 0): UploadFile(app, kScreenSp12SoundBankFileWithItemsMenu); return;
  case Slot('W', 0): flow::BankAction(app, BankActionMode::kCopy); return;
  case Slot('V', 0): flow::BankAction(app, BankActionMode::kConvert); return;
  case Slot('B', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('C', 0): flow::BankAction(app, BankActionMode::kPlay); return;
  case Slot('X', 1): flow::BankDetails(app); return;
  case Slot('Y', 1): Items(app, 'R'); return;
  case Slot('W', 1): Items(app, 'S'); return;
  case Slot('V', 1): Items(app, 'T'); return;
  case Slot('B', 1): Items(app, 'A'); return;
  case Slot('C', 1): app.PushScreen(kScreenBankSoundReportMenu); return;
  default: return;
  }
}

void HandleSp12SequenceFileList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    OpenFileMenu(app);
    return;
  }
  // The assignments differ from the sound file list: bank details lie on V with 0, and sending on
  // B instead of Y.
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): Items(app, 'H'); return;
  case Slot('Y', 0): Items(app, 'N'); return;
  case Slot('W', 0): Items(app, 'M'); return;
  case Slot('V', 0): flow::BankDetails(app); return;
  case Slot('B', 0): UploadFile(app, kScreenSp12SequenceFileWithItemsMenu); return;
  case Slot('C', 0): Items(app, 'G'); return;
  case Slot('X', 1): Items(app, 'Q'); return;
  case Slot('Y', 1): Items(app, 'P'); return;
  case Slot('W', 1): app.PushScreen(kScreenBankSequenceReportMenu); return;
  default: return;
  }
}

void HandleSp12SoundList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    // Two list screens share this handler, and the turn's type decides which of their menus opens.
    app.PushScreen(turn.type == kScreenSp12SoundOverview ? kScreenSp12SoundMenu : kScreenSp12RamSoundMenu);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::ItemDetails(app, 'V'); return;
  case Slot('Y', 0): Items(app, 'S'); return;
  // Passes a fixed 1 for the port question and ignores the result, so askMidiPort neither affects
  // this send nor is changed by it.
  case Slot('W', 0): SendItems(app, 1); return;
  case Slot('V', 0): Rename(app); return;
  default: return;
  }
}

void HandleSp12SendList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    // This list has no menu, so D sends just as Y with 0 does, and both keep the port choice
    // through askMidiPort.
    SendOneAtATime(app);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::ItemDetails(app, 'V'); return;
  case Slot('Y', 0): SendOneAtATime(app); return;
  default: return;
  }
}

void HandleSp12SongList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    // The song list and the defined song list share their keys and differ in this menu alone.
    app.PushScreen(turn.type == kScreenSp12SongOverview ? kScreenSp12SongMenu : kScreenSp12DefinedSongMenu);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::ItemDetails(app, 'P'); return;
  case Slot('Y', 0): Items(app, 'H'); return;
  case Slot('W', 0): Items(app, 'Q'); return;
  case Slot('V', 0): Items(app, 'M'); return;
  case Slot('B', 0): Rename(app); return;
  default: return;
  }
}

void HandleSp12SegmentList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    app.PushScreen(turn.type == kScreenSp12SegmentOverview ? kScreenSp12SegmentMenu : kScreenSp12DefinedSegmentMenu);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::ItemDetails(app, 'V'); return;
  // As in the sound list, the port question is passed as 1 on each send.
  case Slot('Y', 0): SendItems(app, 1); return;
  case Slot('W', 0): Rename(app); return;
  default: return;
  }
}

void HandleSp12MixList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    app.PushScreen(kScreenSp12MixMenu);
    return;
  }
  // One slot is in use here, so a plain comparison takes the place of a switch.
  if (flow::SlotOf(turn) == Slot('X', 0)) flow::ItemDetails(app, 'V');
}

void HandleSp12SampleList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    app.PushScreen(turn.type == kScreenSp12SampleOverview ? kScreenSp12SampleMenu : kScreenSp12RamSampleMenu);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::ItemDetails(app, 'S'); return;
  // Conversion and playback use the same BankAction modes as the sound file list, where they lie
  // on B and C.
  case Slot('Y', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('W', 0): flow::BankAction(app, BankActionMode::kPlay); return;
  default: return;
  }
}

} // namespace qorv
