// Turning the sounds selected on an Emulator I sound list into items of a
// copy or convert run: one line per sound on a temporary screen of the file's
// type, each line carrying the file, and the numbers of the sounds.
#pragma once

#include <functional>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"

namespace qorv {

// The file screen lookup; the real one unless a test puts a double there.
struct PresetSelectionCalls {
  std::function<decltype(qorv::CheckItemSelection)> CheckItemSelection = &qorv::CheckItemSelection;
};

// subcode: of the file screen's selection check; showFailures 1 shows a
// failure on the current screen.
struct PresetSelectionRequest {
  int subcode = 0;
  int showFailures = 0;
  PresetSelectionCalls calls{};
};

// Returns, for a sound list (171) over an Emulator I file screen with a
// selected file, a temporary screen with one line per selected sound, else
// the sound screen given. The temporary screen has no parent and was pushed
// on a counter of its own: the caller frees it (FreeEventObjectChain).
// *replaced 1 when it was built; *count the sound screen's line count, then
// the number of selected sounds; *numbers the selected sounds' numbers in
// line order (0 lower, 1 upper); *status 1, or 2 on failure with *result
// (may be null) holding it.
EventObject* ResolvePresetSelection(CallContext& ctx, EventObject* current, int* depth, EventObject* soundScreen,
                                    const PresetSelectionRequest& request, int* replaced, int* count,
                                    std::vector<int>* numbers, int* status, ResultRecord* result);

} // namespace qorv
