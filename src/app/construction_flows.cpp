// The screens of the bank under construction: the construction file chooser
// and the editor's preset list and key selection screens. What the keys of
// the construction menus do is stated in their lines
// (app/shared_screen_records.cpp), with the calls they share with these
// screens.
#include "app/construction_flows.h"

#include "app/flow_actions.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "construct/construction_bank_settings.h"
#include "construct/construction_key_areas.h"
#include "construct/construction_preset_settings.h"
#include "construct/construction_presets.h"
#include "construct/construction_editor.h"
#include "construct/construction_files.h"
#include "construct/construction_save.h"
#include "construct/construction_undo.h"
#include "process/generation_run.h"
#include "screen/event_types.h"
#include "screen/list_view.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

using flow::Slot;

// Index into app.ports of the entry KeyArea hands to the key area editor. It goes in by address,
// so the editor works on the live settings and not on a copy.
constexpr int kEditorAudioPort = 6;

} // namespace

namespace constructionflow {

// Like the wrappers after it, this stores the returned screen in app.current, since a call may end
// on another screen than the one it was given. Code that still needs the earlier screen has to
// keep its pointer first, as the remove action of the preset list does.
void Start(ApplicationState& app, SamplerType samplerType) {
  app.current = NewConstruction(app.ctx, app.current, &app.depth, samplerType);
}

void Undo(ApplicationState& app, int direction) {
  app.current = UndoRedoConstruction(app.ctx, app.current, &app.depth, app.current, direction);
}

void Save(ApplicationState& app, int saveAs) {
  int saved = 0; // the save shows its own outcome
  app.current = SaveConstructedBank(app.ctx, app.current, &app.depth, saveAs, 0, nullptr, nullptr, &saved);
}

void Generate(ApplicationState& app) {
  // OutcomeAsNumber gives a temporary that lives until the end of this full expression, so the
  // pointer from get() holds during the call but must not be kept after it. GenerateFiles relies
  // on the same lifetime.
  app.current = GenerateFromConstructedBank(app.ctx, app.current, &app.depth, 0, 1, nullptr, GenerationRunRequest{},
                                            OutcomeAsNumber(&app.outcome).get());
}

void GenerateFiles(ApplicationState& app) {
  app.current = RunGenerationProcess(app.ctx, app.current, &app.depth, GenerationRunRequest{},
                                     OutcomeAsNumber(&app.outcome).get());
}

void Settings(ApplicationState& app) {
  app.current = EditConstructionSettings(app.ctx, app.current, &app.depth, &app.outcome);
}

void PresetDetails(ApplicationState& app) {
  app.current = EditConstructionPreset(app.ctx, app.current, &app.depth, &app.outcome);
}

// The outcome is local and starts as Cancelled, so a call that leaves it unset counts as not done.
// Unlike Settings and PresetDetails, this leaves app.outcome alone; callers learn the result from
// the return value.
bool ManagePreset(ApplicationState& app, int mode, PresetActionTag tag) {
  FlowOutcome outcome = FlowOutcome::Cancelled;
  app.current = ManageConstructionPreset(app.ctx, app.current, &app.depth, mode, tag, &outcome);
  return outcome == FlowOutcome::Done;
}

void KeyArea(ApplicationState& app, int code) {
  app.current = EditConstructionKeyArea(app.ctx, app.current, &app.depth, code, &app.ports[kEditorAudioPort],
                                        &app.outcome);
}

} // namespace constructionflow

using constructionflow::Generate;
using constructionflow::GenerateFiles;
using constructionflow::KeyArea;
using constructionflow::ManagePreset;
using constructionflow::PresetDetails;
using constructionflow::Save;
using constructionflow::Settings;
using constructionflow::Undo;

namespace {

void StoreKeys(ApplicationState& app) { app.current = StoreKeySelection(app.ctx, app.current, &app.depth); }

// ok starts at 0, so the keys count as refused unless the check sets 1. On refusal the key is
// already cleared here, and the caller just skips its action.
bool KeysAllowed(ApplicationState& app) {
  int ok = 0;
  app.current = CheckSelectedKeyAreas(app.ctx, app.current, &app.depth, &ok);
  if (ok != 1) app.ClearKey();
  return ok == 1;
}

} // namespace

void HandleConstructionFileList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    // Exactly one selected file is opened at once; any other count, 0 included, leads to the menu.
    // X on item 0 opens without looking at the count.
    if (turn.selectedCount == 1) app.current = OpenConstructionFile(app.ctx, app.current, &app.depth);
    else flow::PushWithLists(app, kScreenConstructionFileMenu, flow::kLocations | flow::kContexts);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): app.current = OpenConstructionFile(app.ctx, app.current, &app.depth); return;
  case Slot('Y', 0): GenerateFiles(app); return;
  default: return;
  }
}

void HandleConstructionPresetList(ApplicationState& app, const EventObject& turn) {
  const PresetActionTag own{};
  const PresetActionTag details{1, 'D', 0, 0};
  if (turn.key == 0) {
    app.current = DrawConstructionPresetList(app.ctx, app.current, &app.depth, &app.running);
    return;
  }
  if (turn.key == 'D') {
    // The menu is pushed only after the preset has been selected, because its lines act on that
    // preset. A cancelled selection clears the key and stays on the list.
    if (ManagePreset(app, kPresetActionSelect, own)) flow::PushWithLists(app, kPresetListMenu, flow::kContexts);
    else app.ClearKey();
    return;
  }
  if (turn.key == 'Z') {
    // Starts as "stay", so the list is popped only when the leave call has changed the value.
    int leave = kLeaveStay;
    app.current = LeaveConstructionEditor(app.ctx, app.current, &app.depth, &leave);
    if (leave == kLeaveStay) app.ClearKey();
    else app.Pop();
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): Undo(app, 0); return;
  case Slot('X', 1): Settings(app); return;
  case Slot('Y', 0): Undo(app, 1); return;
  case Slot('Y', 1): Save(app, 1); return;
  case Slot('W', 0):
    // PresetDetails takes no preset argument, so the selection must come first; with a cancelled
    // selection the details would open for whatever preset was current before.
    if (ManagePreset(app, kPresetActionSelect, details)) PresetDetails(app);
    else app.ClearKey();
    return;
  case Slot('W', 1): {
    // Taken before the removal, which may put another screen in app.current; the option below
    // belongs to the list. It is set whether or not the removal went through.
    EventObject* list = app.current;
    ManagePreset(app, kPresetActionRemove, own);
    // The next drawing marks the new-preset line when no preset is current.
    SetListViewOption(app.ctx, list, 0, 1);
    return;
  }
  case Slot('V', 0):
    if (ManagePreset(app, kPresetActionSelect, details)) flow::PushWithLists(app, kKeySelectionScreen, flow::kContexts);
    else app.ClearKey();
    return;
  case Slot('V', 1): ManagePreset(app, kPresetActionCopy, own); return;
  case Slot('B', 0): Save(app, 0); return;
  case Slot('C', 0): Generate(app); return;
  default: return;
  }
}

void HandleConstructionKeySelection(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 0) {
    app.current =
        DrawConstructionKeySelection(app.ctx, app.current, &app.depth, &app.running, &app.constructionLayers);
    return;
  }
  // Filled in by the drawing call above, so a turn with key 0 has to come before the rows can be
  // told apart. Any value but 1 counts as two layers.
  const bool twoLayers = app.constructionLayers != 1;
  const int row = turn.item;
  // Undo and redo come before the other keys because they run without StoreKeys: the marked keys
  // are not stored first.
  if (turn.key == 'X' && row == 0) return Undo(app, 0);
  if (turn.key == 'Y' && row == 0) return Undo(app, 1);
  if (turn.key == 'D') {
    StoreKeys(app);
    if (KeysAllowed(app)) flow::PushWithLists(app, kKeySelectionMenu, flow::kContexts);
    return;
  }
  if (turn.key == 'Z') {
    // Stored before the pop, while the key selection screen is still the current one.
    StoreKeys(app);
    app.Pop();
    return;
  }
  // Each action first stores the keys. Saving and generating also need KeysAllowed, while key
  // areas, preset details and settings open without that check.
  switch (turn.key) {
  case 'X':
    StoreKeys(app);
    if (KeysAllowed(app)) Save(app, row == 2 ? 1 : 0);
    return;
  case 'Y':
    StoreKeys(app);
    if (row == 2) PresetDetails(app);
    else if (KeysAllowed(app)) Generate(app);
    return;
  case 'W':
    StoreKeys(app);
    // Codes of the second layer are those of the first plus 10000: row 0 gives 1000 here and row 1
    // gives 11000, and likewise 6 and 10006, 5 and 10005, 2026 and 12026. With one layer, row 1
    // holds a different action instead.
    if (row == 0) KeyArea(app, 1000);
    else if (row == 2) Settings(app);
    else if (twoLayers) KeyArea(app, 11000);
    else if (KeysAllowed(app)) Save(app, 1);
    return;
  case 'V':
    StoreKeys(app);
    if (row == 0) KeyArea(app, 6);
    else if (twoLayers) KeyArea(app, 10006);
    else PresetDetails(app);
    return;
  case 'B':
    StoreKeys(app);
    if (row == 0) KeyArea(app, 5);
    else if (twoLayers) KeyArea(app, 10005);
    else Settings(app);
    return;
  case 'C':
    StoreKeys(app);
    if (row == 0) KeyArea(app, 2026);
    else if (twoLayers) KeyArea(app, 12026);
    else app.ClearKey();
    return;
  default: return;
  }
}

} // namespace qorv
