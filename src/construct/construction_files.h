// The ways into and out of the construction editor: a new construction for
// a target sampler type, opening a construction file from the chooser, and
// leaving the editor with the question about unsaved changes.
#pragma once

#include "base/call_context.h"
#include "catalogue/type_kinds.h"
#include "screen/event_object.h"

namespace qorv {

// The preset list (181) of a new, empty bank on success; else the starting
// screen after the failure was shown.
EventObject* NewConstruction(CallContext& ctx, EventObject* current, int* depth, SamplerType targetSamplerType);
// The first selected file of the nearest chooser (188) opened in the editor.
EventObject* OpenConstructionFile(CallContext& ctx, EventObject* current, int* depth);

// Leave codes.
inline constexpr int kLeaveStay = 0;
inline constexpr int kLeaveSaved = 1;
inline constexpr int kLeaveDropChanges = 2;
inline constexpr int kLeaveNothingToSave = 3;
EventObject* LeaveConstructionEditor(CallContext& ctx, EventObject* current, int* depth, int* leaveCode);

} // namespace qorv
