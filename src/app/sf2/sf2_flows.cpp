// The SoundFont 2 screens: the file overview with its menus, and the lists
// of a file's presets, samples, instruments and zones with theirs.
#include "app/sf2/sf2_flows.h"

#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "browse/flow_calls.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

using flow::Slot;

} // namespace

void Sf2List(ApplicationState& app, char key) {
  app.current = Flows(app.ctx).ShowSf2ObjectList(app.ctx, app.current, &app.depth, key, "-", 0, &app.outcome);
}

void Sf2Details(ApplicationState& app, Sf2Page page) {
  app.current = page(app.ctx, app.current, &app.depth, &app.outcome);
}

void HandleSf2FileList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    flow::PushWithLists(app, kScreenSoundFontFileMenu, flow::kLocations | flow::kContexts);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): Sf2List(app, 'P'); return;
  case Slot('Y', 0): Sf2List(app, 'S'); return;
  case Slot('W', 0): flow::BankAction(app, BankActionMode::kCopy); return;
  case Slot('V', 0): flow::BankAction(app, BankActionMode::kConvert); return;
  case Slot('B', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('C', 0): flow::BankAction(app, BankActionMode::kPlay); return;
  case Slot('X', 1): Sf2Details(app, Flows(app.ctx).ShowSf2BankDetails); return;
  case Slot('Y', 1): Sf2List(app, 'I'); return;
  case Slot('W', 1): flow::RenameBanks(app); return;
  case Slot('V', 1): flow::ReportMenu(app); return;
  default: return;
  }
}

void HandleSf2ItemList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    flow::PushWithLists(app, -turn.type, flow::kContexts);
    return;
  }
  const FlowCalls& f = Flows(app.ctx);
  switch (turn.type) {
  case kScreenSoundFontPresetOverview:
    switch (flow::SlotOf(turn)) {
    case Slot('X', 0): Sf2Details(app, f.ShowSf2PresetDetails); return;
    case Slot('Y', 0): Sf2List(app, 'I'); return;
    case Slot('W', 0): Sf2List(app, 'Z'); return;
    default: return;
    }
  case kScreenSoundFontSampleOverview:
    switch (flow::SlotOf(turn)) {
    case Slot('X', 0): Sf2Details(app, f.ShowSf2SampleDetails); return;
    case Slot('Y', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
    case Slot('W', 0): flow::BankAction(app, BankActionMode::kPlay); return;
    default: return;
    }
  case kScreenSoundFontInstrumentOverview:
    switch (flow::SlotOf(turn)) {
    case Slot('X', 0): Sf2Details(app, f.ShowSf2InstrumentDetails); return;
    case Slot('Y', 0): Sf2List(app, 'S'); return;
    case Slot('W', 0): Sf2List(app, 'Z'); return;
    default: return;
    }
  case kScreenSoundFontPresetZoneOverview:
  case kScreenSoundFontInstrumentZoneOverview:
    switch (flow::SlotOf(turn)) {
    case Slot('X', 0): Sf2Details(app, f.ShowSf2ZoneDetails); return;
    case Slot('Y', 0): Sf2List(app, turn.type == kScreenSoundFontPresetZoneOverview ? 'I' : 'S'); return;
    default: return;
    }
  default: return;
  }
}

} // namespace qorv
