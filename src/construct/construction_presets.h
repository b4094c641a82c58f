// The preset actions of the construction editor's preset list: making sure
// the marked preset exists (a new empty one for the new-preset line),
// copying and removing a preset, each one undoable step; and the key marks
// of the key selection screen kept in the record.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "screen/event_object.h"

namespace qorv {

// Preset actions: mode 0 remove, 1 make sure the marked preset exists, 2 copy.
inline constexpr int kPresetActionRemove = 0;
inline constexpr int kPresetActionSelect = 1;
inline constexpr int kPresetActionCopy = 2;
// The action tag: with tagGiven 1 the given key, item and view, else the
// current screen's own.
struct PresetActionTag {
  int tagGiven = 0;
  char key = ' ';
  int item = 0;
  int view = 0;
};
// *status Done (or nothing to do), Cancelled when nothing was done (backed
// out, or refused with a warning), Failed after the failure was shown.
EventObject* ManageConstructionPreset(CallContext& ctx, EventObject* current, int* depth, int mode,
                                      const PresetActionTag& tag, FlowOutcome* status);

// Copies the marks of the key lines into the record's key selection.
EventObject* StoreKeySelection(CallContext& ctx, EventObject* current, int* depth);

} // namespace qorv
