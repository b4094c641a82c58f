// A numbered menu: the object's lines under the title, one option key read
// without Enter, or ESC.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;

// Always code 0; the object's key becomes '1'..'9' (at most its line count)
// or 'Z' for ESC. Any other key shows the menu again with the wrong-choice
// prompt.
ResultRecord ReadMenuOption(CallContext& ctx, EventObject* obj, const std::string& title);

} // namespace qorv
