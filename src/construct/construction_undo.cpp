#include "construct/construction_undo.h"

#include <utility>

#include "base/format.h"
#include "construct/construction_editor.h"
#include "construct/construction_holder.h"
#include "internal/bank_validation.h"
#include "internal/construction_history.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"

namespace qorv {
namespace {

constexpr const char* kCreateBank = "create bank";
constexpr const char* kCreatePreset = "create preset";
constexpr const char* kCopyPreset = "copy preset";
constexpr const char* kRemovePreset = "remove preset";
constexpr const char* kPresetSettings = "change preset settings";
constexpr const char* kBankSettings = "change bank settings";
constexpr const char* kKeyAreaSettings = "change key area settings";

// The name of a key-selection action; null for none.
const char* NameKeySelectionAction(char key, int row, int view) {
  if (view == 1) {
    switch (key) {
    case 'B': return row == 0 ? kKeyAreaSettings : row == 1 ? kBankSettings : nullptr;
    case 'C': return row == 0 ? kKeyAreaSettings : nullptr;
    case 'V': return row == 0 ? kKeyAreaSettings : row == 1 ? kPresetSettings : nullptr;
    case 'W': return row == 0 ? kKeyAreaSettings : nullptr;
    default: return nullptr;
    }
  }
  switch (key) {
  case 'B': case 'C': case 'V': return row == 0 || row == 1 ? kKeyAreaSettings : nullptr;
  case 'W': return row == 0 || row == 1 ? kKeyAreaSettings : row == 2 ? kBankSettings : nullptr;
  case 'Y': return row == 2 ? kPresetSettings : nullptr;
  default: return nullptr;
  }
}

const char* NameConstructionAction(int eventType, char key, int row, int view) {
  switch (eventType) {
  case -180:
    return key == '1' || key == '2' || key == '3' || key == '4' || key == '6' || key == '7' ? kCreateBank : nullptr;
  case -176: return key == '1' || key == '2' || key == '3' ? kCreateBank : nullptr;
  case 181:
    if ((key == 'D' || key == 'V') && row == 0) return kCreatePreset;
    if (key == 'V' && row == 1) return kCopyPreset;
    if (key == 'W') return row == 0 ? kPresetSettings : row == 1 ? kRemovePreset : nullptr;
    if (key == 'X' && row == 1) return kBankSettings;
    return nullptr;
  case 182: return NameKeySelectionAction(key, row, view);
  case -181: return key == '1' ? kCreatePreset : key == '2' ? kBankSettings : key == '3' ? kPresetSettings : nullptr;
  case -182: return key == '1' ? kKeyAreaSettings : key == '2' ? kBankSettings : key == '3' ? kPresetSettings : nullptr;
  case -186: return key == '2' ? kCopyPreset : key == '3' ? kRemovePreset : nullptr;
  default: return nullptr;
  }
}

ResultRecord MissingConstruction(int reason) {
  return MakeResult(kNoConstructionFileInMemory, Format(kNoConstructionFileInMemoryText, reason));
}

} // namespace

std::unique_ptr<ConstructionRecord> TakeConstructionSnapshot(CallContext& ctx, int eventType, char key, int row,
                                                             int view, const ConstructionRecord* current) {
  std::unique_ptr<ConstructionRecord> snapshot = DuplicateConstructionRecord(ctx, current);
  if (snapshot) snapshot->pendingAction = ConstructionAction{eventType, key, row, view};
  return snapshot;
}

void DropConstructionSnapshot(CallContext& ctx, std::unique_ptr<ConstructionRecord>& snapshot) {
  DeleteConstructionRecord(ctx, snapshot);
}

ResultRecord CommitConstructionSnapshot(CallContext& ctx, EventObject* current, int* depth, EventObject* holderScreen,
                                        ConstructionRecord* snapshot, int* accepted, SnapshotCommitMode mode) {
  if (accepted != nullptr) *accepted = 1;
  int reason = 0;
  ConstructionRecord* record = GetScreenConstruction(holderScreen, &reason);
  if (record == nullptr) return MissingConstruction(reason);
  if (snapshot == nullptr) return MissingConstruction(4);
  ResultRecord r = InitResultRecord();
  if (mode.skipValidation == 0) {
    int valid = 1;
    ValidationIssue issue;
    r = ValidateConstructionChange(ctx, 0, 1, 2, 0, *snapshot, &valid, &issue);
    if (!r.ok()) return r;
    if (valid != 1) {
      if (accepted != nullptr) *accepted = 0;
      (void)ShowValidationResult(ctx, MakeResult(issue.code, issue.severity, issue.text), current, 0,
                                 0, depth);
      return InitResultRecord();
    }
  }
  r = CommitConstructionChange(ctx, snapshot, record, mode.stampMode);
  if (!r.ok()) return r;
  int levels = 0;
  return RefreshConstructionScreens(ctx, current, depth, 0, &levels, nullptr);
}

EventObject* FinishConstructionEdits(CallContext& ctx, EventObject* current, int* depth, EventObject* holderScreen,
                                     std::unique_ptr<ConstructionRecord>& snapshot, int changes,
                                     SnapshotCommitMode mode, FlowOutcome* status) {
  if (changes > 0) {
    int accepted = 1;
    const ResultRecord r =
        CommitConstructionSnapshot(ctx, current, depth, holderScreen, snapshot.get(), &accepted, mode);
    if (!r.ok()) {
      *status = FlowOutcome::Failed;
      current = ShowResultScreen(ctx, r, current, 0, depth);
    } else if (accepted != 1) {
      *status = FlowOutcome::Failed;
    }
  } else {
    *status = FlowOutcome::Cancelled;
  }
  DropConstructionSnapshot(ctx, snapshot);
  return current;
}

EventObject* UndoRedoConstruction(CallContext& ctx, EventObject* current, int* depth, EventObject* holderScreen,
                                  int direction) {
  int reason = 0;
  ConstructionRecord* record = GetScreenConstruction(holderScreen, &reason);
  if (record == nullptr) return ShowResultScreen(ctx, MissingConstruction(reason), current, 0, depth);
  UndoRedoStep step;
  ResultRecord r = StepUndoRedo(ctx, record, direction, step);
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  const int done = step.done, position = step.undoPosition, count = step.snapshotCount;
  int levels = 0;
  r = RefreshConstructionScreens(ctx, current, depth, 0, &levels, nullptr);
  if (!r.ok()) current = ShowResultScreen(ctx, r, current, 0, depth);
  const int undoable = position < 0 ? 0 : position;
  const int redoable = count - position - 1 < 0 ? 0 : count - position - 1;
  std::string name;
  if (done == 1) {
    const ConstructionAction& a = record->lastStepAction;
    r = DescribeConstructionAction(ctx, record->lastStepDirection, a.eventType, a.key, a.item, a.variant, &name);
    if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  }
  record->lastStepDirection = 0;
  record->lastStepAction = ConstructionAction{0, 0, 0, 0};
  for (int i = 0; i < levels && current != nullptr && current->parent != nullptr; ++i)
    current = PopEventObject(ctx, current, depth);
  EventObject* note = PushEventObject(ctx, current, depth, kPromptScreenType);
  const std::string entries =
      Format("(%d entries available in undo buffer, %d in redo buffer)", undoable, redoable);
  int n = 1;
  if (done != 1 && direction == 0) {
    SetScreenLine(*note, n++, "There are no actions left which can be undone.");
    SetScreenLine(*note, n++, "Either the buffer is empty or it is too small.");
    SetScreenLine(*note, n++, "You can increase the undo/redo buffer size in the Preferences menu.");
  } else if (done != 1) {
    SetScreenLine(*note, n++, "There are no actions left which can be redone.");
  } else if (direction == 0) {
    SetScreenLine(*note, n++, Format("Undo of %s successful.", name.c_str()));
  } else {
    SetScreenLine(*note, n++, Format("Redo of %s successful.", name.c_str()));
  }
  SetScreenLine(*note, n++, "Press any key...");
  SetScreenLine(*note, n++, " ");
  if (done != 1) SetScreenLine(*note, n++, entries);
  else if (direction == 0)
    SetScreenLine(*note, n++, Format("(%d more actions can be undone, %d can be redone)", undoable, redoable));
  else
    SetScreenLine(*note, n++, Format("(%d more actions can be redone, %d can be undone)", redoable, undoable));
  if (done != 1) ShowWarningPrompt(ctx, note);
  else ShowProcessCompleted(ctx, note);
  return PopEventObject(ctx, note, depth);
}

ResultRecord DescribeConstructionAction(CallContext&, int direction, int eventType, char key, int row, int view,
                                        std::string* name) {
  if (name != nullptr) name->clear();
  if (eventType == 0) return InitResultRecord();
  const char* found = NameConstructionAction(eventType, key, row, view);
  if (found == nullptr)
    return MakeResult(1226, 'F',
                      Format("Action not allowed for undo/redo operations. Reason code: [%d.%d.%d.%c.%d.%d]", direction,
                             eventType, static_cast<int>(key), key, row, view));
  if (name != nullptr) *name = found;
  return InitResultRecord();
}

} // namespace qorv
