// Checks of the folders the program works in.
#pragma once

#include <string>

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// Whether a folder can be used for files of the image type (1000 the
// program folder); with showFlag 1 a problem is shown. *unusable 1 when it
// cannot be used; *status 1 when the check ran, 2 when it failed and the
// failure was shown. Returns the screen current afterwards, its key cleared.
EventObject* CheckFolderUsable(CallContext& ctx, EventObject* current, int* depth, int imageType, int samplerType,
                               int showFlag, const std::string& folder, const char* name, const char* nounPrefix,
                               int* unusable, int* status);

} // namespace qorv
