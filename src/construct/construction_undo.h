// Undo and redo of the edits of the bank under construction: every change
// is made on a snapshot (a deep copy tagged with the screen's action),
// validated against the target family and committed as one step of the
// record's history.
#pragma once

#include <memory>
#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "records/construction_record.h"
#include "screen/event_object.h"

namespace qorv {

// A deep copy of the current record carrying the action; null for null.
std::unique_ptr<ConstructionRecord> TakeConstructionSnapshot(CallContext& ctx, int eventType, char key, int row,
                                                             int view, const ConstructionRecord* current);
// Frees the snapshot (null allowed).
void DropConstructionSnapshot(CallContext& ctx, std::unique_ptr<ConstructionRecord>& snapshot);

// How a snapshot is committed: stampMode 0 keeps the change stamps, 1 renews
// the last change, 2 also the change as of the last save or load.
struct SnapshotCommitMode {
  int stampMode = 1;
  int skipValidation = 0;
};

// Validates the snapshot and applies it to the record held by holderScreen,
// then refreshes the editor screens from current. A refused change is shown
// and leaves *accepted 0 with code 0.
ResultRecord CommitConstructionSnapshot(CallContext& ctx, EventObject* current, int* depth, EventObject* holderScreen,
                                        ConstructionRecord* snapshot, int* accepted, SnapshotCommitMode mode);

// The end of an editor screen's run: with changes the snapshot is committed
// (a failure shown, a refusal or failure gives *status Failed), without them
// *status is Cancelled; the snapshot is freed. Returns the screen current afterwards.
EventObject* FinishConstructionEdits(CallContext& ctx, EventObject* current, int* depth, EventObject* holderScreen,
                                     std::unique_ptr<ConstructionRecord>& snapshot, int changes,
                                     SnapshotCommitMode mode, FlowOutcome* status);

// direction 0 undo, 1 redo; reports on a temporary screen and returns the
// screen current afterwards.
EventObject* UndoRedoConstruction(CallContext& ctx, EventObject* current, int* depth, EventObject* holderScreen,
                                  int direction);

// The name of an editor action (empty for event type 0); an action that no
// editor screen can record fails with 1226 'F'.
ResultRecord DescribeConstructionAction(CallContext& ctx, int direction, int eventType, char key, int row, int view,
                                        std::string* name);

} // namespace qorv
