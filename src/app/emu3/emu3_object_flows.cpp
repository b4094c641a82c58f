// The preset, key area, voice and sample lists of a loaded Emulator III
// family bank: one handler per kind serves all three members. What the keys of
// their menus do is stated in the menus' lines
// (app/emu3/emu3_screen_records.cpp), with the helpers they share.
#include "app/emu3/emu3_object_flows.h"

#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "browse/emu3/emu3_object_lists.h"
#include "browse/flow_calls.h"
#include "catalogue/image_type_groups.h"
#include "records/bank_record.h"
#include "screen/prompts.h"

namespace qorv {

using flow::Slot;

namespace {

// The lists that these screens hand their menus: the bank list and the
// context set with the loaded bank.
void PushEiiiObjectMenu(ApplicationState& app, int menu) {
  flow::PushWithLists(app, menu, flow::kBanks | flow::kContexts);
}

} // namespace

namespace emu3flow {

// The list of the letter, run at once: its first key is read inside the call.
void EiiiObjectList(ApplicationState& app, char letter) {
  app.current = Flows(app.ctx).ShowBankObjectList(app.ctx, app.current, &app.depth, letter, "-", 1, &app.outcome);
}

void EiiiDetails(ApplicationState& app, char kind) {
  const FlowCalls& f = Flows(app.ctx);
  auto* page = kind == 'P'   ? f.ShowEiiiPresetDetails
               : kind == 'K' ? f.ShowEiiiKeyAreaDetails
               : kind == 'V' ? f.ShowEiiiVoiceDetails
                             : f.ShowEiiiSampleDetails;
  app.current = page(app.ctx, app.current, &app.depth, &app.outcome);
}

} // namespace emu3flow

using emu3flow::EiiiDetails;
using emu3flow::EiiiObjectList;

namespace {

// Sample menus serve banks that lie on a disk, an image or in a bank file.
bool EiiiSampleMenuOffered(EventObject* sampleList) {
  const EiiiBank* bank = GetScreenEiiiBank(sampleList);
  if (bank == nullptr || !bank->header || bank->header->locations.empty()) return false;
  return IsEmuIIIPlainBankType(bank->header->locations.front().imageType);
}

} // namespace

void HandleEiiiPresetList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    PushEiiiObjectMenu(app, -turn.type);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): EiiiDetails(app, 'P'); return;
  case Slot('Y', 0): EiiiObjectList(app, 'V'); return;
  case Slot('W', 0): EiiiObjectList(app, 'K'); return;
  default: return;
  }
}

void HandleEiiiKeyAreaList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    PushEiiiObjectMenu(app, -turn.type);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): EiiiDetails(app, 'K'); return;
  case Slot('Y', 0): EiiiObjectList(app, 'V'); return;
  default: return;
  }
}

void HandleEiiiVoiceList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    PushEiiiObjectMenu(app, -turn.type);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): EiiiDetails(app, 'V'); return;
  case Slot('Y', 0): EiiiObjectList(app, 'S'); return;
  default: return;
  }
}

void HandleEiiiSampleList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    if (EiiiSampleMenuOffered(app.current)) {
      PushEiiiObjectMenu(app, -turn.type);
      return;
    }
    EventObject* note = PushEventObject(app.ctx, app.current, &app.depth, kPromptScreenType);
    SetScreenLine(*note, 1, "There are no functions available for processing more than one sample.");
    SetScreenLine(*note, 2, "Press any key to continue...");
    ShowWarningPrompt(app.ctx, note);
    app.current = PopEventObject(app.ctx, note, &app.depth);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): EiiiDetails(app, 'S'); return;
  case Slot('Y', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('W', 0): flow::BankAction(app, BankActionMode::kPlay); return;
  default: return;
  }
}

} // namespace qorv
