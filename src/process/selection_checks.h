// Checks of the lines selected on a list screen before a run starts.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "screen/event_object.h"

namespace qorv {

// Whether every selected line is a floppy disk of one image type: then
// *same 1, that type and its label; else 0, -1 and an empty label.
ResultRecord GetCommonSelectionImageType(CallContext& ctx, const EventObject& selection, int* same, int* imageType,
                                         std::string* label);

} // namespace qorv
