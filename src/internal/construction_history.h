// The construction record's header set-up and its history: committing a
// validated change with a snapshot, and stepping back or forward through the
// snapshots. At most UndoBufferSize snapshots are kept.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/construction_settings.h"
#include "records/construction_record.h"

namespace qorv {

// Mode 1 sets the header's defaults (id, version, writer version, unset time
// stamps, no file, the target type); every mode then sets the 20 settings to
// the target type's defaults.
ResultRecord InitConstructionFileHeader(CallContext& ctx, int mode, int id, SamplerType targetSamplerType,
                                        ConstructionFileHeader* header);
// Mode -1 nothing; else time stamp 3 becomes the current time (UTC), with
// mode 1 time stamp 4 too.
ResultRecord StampChangeTimes(CallContext& ctx, int mode, ConstructionFileHeader* header);
// Copies the target sampler type, time stamp 3 and the 20 settings of a
// header snapshot into the record; all else stays.
ResultRecord RestoreTargetSettings(CallContext& ctx, ConstructionFileHeader snapshot, ConstructionRecord* record);

// Makes the working record the committed state and takes a snapshot of it.
// stampMode - 1 goes to StampChangeTimes; its failure changes nothing.
ResultRecord CommitConstructionChange(CallContext& ctx, ConstructionRecord* working, ConstructionRecord* committed,
                                      int stampMode);
// What an undo or redo step did: done 0 when no step was possible, and the
// history's position, snapshot count and buffer size after it.
struct UndoRedoStep {
  int done = 0;
  int undoPosition = -1;
  int snapshotCount = 0;
  int bufferSize = 0;
};

// One step back (direction 0) or forward (1); no step possible is no
// failure. A failure changes nothing in the record; `step` then has done 0
// and the buffer size, its position and count as they came.
ResultRecord StepUndoRedo(CallContext& ctx, ConstructionRecord* record, int direction, UndoRedoStep& step);

} // namespace qorv
