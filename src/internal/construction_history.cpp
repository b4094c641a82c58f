/*
 * Keeps a construction record's undo history as parallel lists of banks, headers, selections and
 * actions, where one index describes one committed state and the action that led to it. A commit
 * stamps the working record, copies it into the committed one, cuts whatever lay ahead of the
 * current position and appends a snapshot. An undo or redo step moves the position by one and
 * copies that entry back, leaving the history itself in place. The lists must therefore grow,
 * shrink and shift together.
 */
#include "internal/construction_history.h"

#include <algorithm>
#include <cstddef>

#include "internal/construction_settings.h"
#include "platform/time.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// The committed bank stays the same object: screens may point at it.
void ReplaceBankContents(CallContext& ctx, const InternalBank* source, ConstructionRecord* record) {
  if (source == nullptr) {
    FreeInternalBank(ctx, record->bank);
    return;
  }
  if (record->bank == nullptr) record->bank = NewInternalBank(ctx);
  *record->bank = *source;
}

// Keeps the first count snapshots of every history list.
void KeepSnapshots(CallContext& ctx, ConstructionRecord* record, int count) {
  // A negative count is taken as 0; cast unchanged it would become a huge size and keep
  // everything.
  const std::size_t keep = count < 0 ? 0 : static_cast<std::size_t>(count);
  while (record->bankSnapshots.size() > keep) {
    FreeInternalBank(ctx, record->bankSnapshots.back());
    record->bankSnapshots.pop_back();
  }
  if (record->headerSnapshots.size() > keep) record->headerSnapshots.resize(keep);
  if (record->selectionSnapshots.size() > keep) record->selectionSnapshots.resize(keep);
  if (record->actions.size() > keep) record->actions.resize(keep);
}

// Position and count fall with the removed entry, so the position still names the same state:
// position 10 of 11 snapshots becomes 9 of 10.
void DropOldestSnapshot(CallContext& ctx, ConstructionRecord* record) {
  if (!record->bankSnapshots.empty()) {
    FreeInternalBank(ctx, record->bankSnapshots.front());
    record->bankSnapshots.erase(record->bankSnapshots.begin());
  }
  if (!record->headerSnapshots.empty()) record->headerSnapshots.erase(record->headerSnapshots.begin());
  if (!record->selectionSnapshots.empty()) record->selectionSnapshots.erase(record->selectionSnapshots.begin());
  if (!record->actions.empty()) record->actions.erase(record->actions.begin());
  --record->undoPosition;
  --record->snapshotCount;
}

} // namespace

ResultRecord InitConstructionFileHeader(CallContext& ctx, int mode, int id, SamplerType targetSamplerType,
                                        ConstructionFileHeader* header) {
  if (mode == 1) {
    *header = ConstructionFileHeader{};
    header->id = id;
    header->targetSamplerType = targetSamplerType;
  }
  int allValid = 0;
  return CheckConstructionSettings(ctx, 2, 1, targetSamplerType, header, nullptr, &allValid);
}

ResultRecord StampChangeTimes(CallContext&, int mode, ConstructionFileHeader* header) {
  // A commit with stampMode 0 arrives here as -1 and keeps the times it has.
  if (mode == -1) return InitResultRecord();
  plat::SystemTime now{};
  plat::GetSystemTime(&now);
  header->times[2] = now;
  if (mode == 1) header->times[3] = now;
  return InitResultRecord();
}

ResultRecord RestoreTargetSettings(CallContext&, ConstructionFileHeader snapshot, ConstructionRecord* record) {
  record->header.targetSamplerType = snapshot.targetSamplerType;
  record->header.times[2] = snapshot.times[2];
  record->header.settings = snapshot.settings;
  return InitResultRecord();
}

// Stamping comes first because it is the step whose failure is checked, and because the committed
// header and the snapshot must both carry the new time.
ResultRecord CommitConstructionChange(CallContext& ctx, ConstructionRecord* working, ConstructionRecord* committed,
                                      int stampMode) {
  ResultRecord r = StampChangeTimes(ctx, stampMode - 1, &working->header);
  if (r.code != 0) return r;
  committed->lastStepDirection = 0;
  committed->lastStepAction = ConstructionAction{};
  ReplaceBankContents(ctx, working->bank.get(), committed);
  committed->header = working->header;
  committed->selectedPreset = working->selectedPreset;
  committed->selectedKeys = working->selectedKeys;
  // With a size of 0 or less the change is still committed, but lists, position and count stay
  // untouched.
  const int bufferSize = Prefs().UndoBufferSize;
  if (bufferSize > 0) {
    // A commit after an undo discards the redo entries: at position 1 of 4 snapshots two are kept,
    // the new one lands at index 2 and the count becomes 3.
    KeepSnapshots(ctx, committed, committed->undoPosition + 1);
    committed->bankSnapshots.push_back(CloneInternalBank(ctx, working->bank.get()));
    committed->headerSnapshots.push_back(working->header);
    committed->selectionSnapshots.push_back(KeySelectionSnapshot{working->selectedPreset, working->selectedKeys});
    committed->actions.push_back(working->pendingAction);
    committed->undoPosition = static_cast<int>(committed->bankSnapshots.size()) - 1;
    committed->snapshotCount = committed->undoPosition + 1;
    // The buffer may have been made smaller since the last commit.
    while (committed->snapshotCount > bufferSize) DropOldestSnapshot(ctx, committed);
  }
  committed->pendingAction = ConstructionAction{};
  return r;
}

ResultRecord StepUndoRedo(CallContext& ctx, ConstructionRecord* record, int direction, UndoRedoStep& step) {
  ResultRecord r = InitResultRecord();
  const int size = Prefs().UndoBufferSize;
  step.done = 0;
  step.bufferSize = size;
  const int position = record->undoPosition;
  // The history lists hold snapshotCount entries each; a step needs both
  // ends in them.
  const int held = static_cast<int>(std::min({record->bankSnapshots.size(), record->headerSnapshots.size(),
                                              record->selectionSnapshots.size(), record->actions.size()}));
  const int count = std::min(record->snapshotCount, held);
  // With 3 snapshots, position 0 allows only a redo, position 2 only an undo and position 1 both.
  const bool redo = direction == 1 && size > 0 && position != -1 && position < count - 1;
  const bool undo = direction == 0 && size > 0 && position > 0 && position < count;
  if (redo || undo) {
    const int target = redo ? position + 1 : position - 1;
    const std::size_t t = static_cast<std::size_t>(target);
    // Settings first: when they cannot be restored the record stays as it was.
    ConstructionRecord restored;
    // Starting from the record's own header lets the fields that a restore does not touch survive
    // the copy back below.
    restored.header = record->header;
    r = RestoreTargetSettings(ctx, record->headerSnapshots[t], &restored);
    if (r.code != 0) return r;
    step.done = 1;
    record->lastStepDirection = redo ? 2 : 1;
    // An entry's action led into that entry, so undoing from 3 to 2 and redoing from 2 to 3 both
    // report action 3.
    record->lastStepAction = record->actions[redo ? t : static_cast<std::size_t>(position)];
    record->undoPosition = target;
    ReplaceBankContents(ctx, record->bankSnapshots[t].get(), record);
    record->selectedPreset = record->selectionSnapshots[t].selectedPreset;
    record->selectedKeys = record->selectionSnapshots[t].selectedKeys;
    record->header = restored.header;
  }
  // Also reached when no step was possible; the values then are the unchanged ones.
  step.undoPosition = record->undoPosition;
  step.snapshotCount = record->snapshotCount;
  return r;
}

} // namespace qorv
