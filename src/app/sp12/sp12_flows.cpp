// The SP-12 screens: the sampler menu, the sound bank and sequence file
// lists with their menus, and the lists and menus of sounds, samples,
// segments, songs and mixes.
#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "browse/flow_calls.h"
#include "catalogue/image_types.h"
#include "screen/event_types.h"

namespace qorv {

using flow::Slot;

namespace {

constexpr int kSp12MidiPort = 5;
constexpr int kMidiLink = 1;

void Items(ApplicationState& app, char letter) { flow::FileDetailsKey(app, letter); }

// Sends the selected files; single 1 lets the drum machine take one sound or
// segment of a file.
void SendFiles(ApplicationState& app, int single) {
  app.current = Flows(app.ctx).UploadItemsToSampler(app.ctx, app.current, &app.depth,
                                                    {.port = &app.ports[kSp12MidiPort],
                                                     .portIndex = kSp12MidiPort,
                                                     .individualItems = single,
                                                     .medium = kMidiLink,
                                                     .selectPort = 1},
                                                    &app.status);
}

void SendItems(ApplicationState& app, int askPort) {
  app.current = Flows(app.ctx).UploadSp12Files(app.ctx, app.current, &app.depth, &app.ports[kSp12MidiPort], askPort,
                                               kMidiLink, &app.status);
}

// The items of lists 252 and 255: the port chosen once is kept while the
// uploads succeed.
void SendOneAtATime(ApplicationState& app) {
  SendItems(app, app.askMidiPort);
  if (app.status == 0) app.askMidiPort = 0;
}

void Rename(ApplicationState& app) {
  app.current = Flows(app.ctx).RenameSp12Items(app.ctx, app.current, &app.depth, &app.status);
}

int ChooseMenu(ApplicationState& app) {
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
  SendFiles(app, menu == singleMenu ? 1 : 0);
}

void Unload(ApplicationState& app, ImageType imageType) {
  app.current = Flows(app.ctx).UnloadBankToFile(app.ctx, app.current, &app.depth, &app.ports[kSp12MidiPort],
                                                kSp12MidiPort, imageType, kMidiLink);
}

} // namespace

void HandleSp12SamplerMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': app.RequestFileOverview(kImageTypeSp12SoundBank); return;
  case '2': app.RequestFileOverview(kImageTypeSp12Sequences); return;
  case '3': Unload(app, kImageTypeSp12SoundBank); return;
  case '4': Unload(app, kImageTypeSp12Sequences); return;
  default: return;
  }
}

void HandleSp12SoundFileList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    OpenFileMenu(app);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): Items(app, 'V'); return;
  case Slot('Y', 0): UploadFile(app, kScreenSp12SoundBankFileWithItemsMenu); return;
  case Slot('W', 0): flow::BankAction(app, flow::BankActionMode::kCopy); return;
  case Slot('V', 0): flow::BankAction(app, flow::BankActionMode::kConvert); return;
  case Slot('B', 0): flow::BankAction(app, flow::BankActionMode::kSamplesToWav); return;
  case Slot('C', 0): flow::BankAction(app, flow::BankActionMode::kPlay); return;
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

void HandleSp12SoundFileMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': flow::BankAction(app, flow::BankActionMode::kCopy); return;
  case '2': flow::BankAction(app, flow::BankActionMode::kConvert); return;
  case '3': flow::BankAction(app, flow::BankActionMode::kSamplesToWav); return;
  case '4': flow::BankAction(app, flow::BankActionMode::kPlay); return;
  case '5': SendFiles(app, turn.type == kScreenSp12SoundBankFileWithItemsMenu ? 1 : 0); return;
  case '6': app.PushScreen(kScreenBankSoundReportMenu); return;
  case '7':
    Items(app, 'R');
    app.askMidiPort = 1;
    return;
  case '8': flow::BankDetails(app); return;
  case '9': app.PushScreen(kScreenSp12SoundBankFileDetailsMenu); return;
  default: return;
  }
}

void HandleSp12SequenceFileMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': SendFiles(app, turn.type == kScreenSp12SequenceFileWithItemsMenu ? 1 : 0); return;
  case '2': app.PushScreen(kScreenBankSequenceReportMenu); return;
  case '3':
    Items(app, 'G');
    app.askMidiPort = 1;
    return;
  case '4': Items(app, 'Q'); return;
  case '5': Items(app, 'H'); return;
  case '6': Items(app, 'P'); return;
  case '7': Items(app, 'N'); return;
  case '8': Items(app, 'M'); return;
  case '9': flow::BankDetails(app); return;
  default: return;
  }
}

void HandleSp12SoundFileDetailsMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': Items(app, 'V'); return;
  case '2': Items(app, 'T'); return;
  case '3': Items(app, 'S'); return;
  case '4': Items(app, 'A'); return;
  case '5': flow::BankDetails(app); return;
  default: return;
  }
}

void HandleSp12SoundList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    app.PushScreen(turn.type == kScreenSp12SoundOverview ? kScreenSp12SoundMenu : kScreenSp12RamSoundMenu);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::ItemDetails(app, 'V'); return;
  case Slot('Y', 0): Items(app, 'S'); return;
  case Slot('W', 0): SendItems(app, 1); return;
  case Slot('V', 0): Rename(app); return;
  default: return;
  }
}

void HandleSp12SoundMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': SendItems(app, 1); return;
  case '2': Rename(app); return;
  case '3': Items(app, 'S'); return;
  case '4': flow::ItemDetails(app, 'V'); return;
  default: return;
  }
}

void HandleSp12SendList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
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

void HandleSp12SongMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': Rename(app); return;
  case '2': Items(app, 'Q'); return;
  case '3': Items(app, 'H'); return;
  case '4': Items(app, 'M'); return;
  case '5': flow::ItemDetails(app, 'P'); return;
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
  case Slot('Y', 0): SendItems(app, 1); return;
  case Slot('W', 0): Rename(app); return;
  default: return;
  }
}

void HandleSp12SegmentMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': SendItems(app, 1); return;
  case '2': Rename(app); return;
  case '3': flow::ItemDetails(app, 'V'); return;
  default: return;
  }
}

void HandleSp12MixList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    app.PushScreen(kScreenSp12MixMenu);
    return;
  }
  if (flow::SlotOf(turn) == Slot('X', 0)) flow::ItemDetails(app, 'V');
}

void HandleSp12MixMenu(ApplicationState& app, const EventObject& turn) {
  if (turn.key == '1') flow::ItemDetails(app, 'V');
}

void HandleSp12SampleList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    app.PushScreen(turn.type == kScreenSp12SampleOverview ? kScreenSp12SampleMenu : kScreenSp12RamSampleMenu);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::ItemDetails(app, 'S'); return;
  case Slot('Y', 0): flow::BankAction(app, flow::BankActionMode::kSamplesToWav); return;
  case Slot('W', 0): flow::BankAction(app, flow::BankActionMode::kPlay); return;
  default: return;
  }
}

void HandleSp12SampleMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': flow::BankAction(app, flow::BankActionMode::kSamplesToWav); return;
  case '2': flow::BankAction(app, flow::BankActionMode::kPlay); return;
  case '3': flow::ItemDetails(app, 'S'); return;
  default: return;
  }
}

} // namespace qorv
