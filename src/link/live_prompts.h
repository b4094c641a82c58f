// The short-lived screens of the live-sampler flows: a question or notice
// pushed on the current screen, answered, and popped at once.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"
#include "screen/event_object.h"

namespace qorv {

using LinkPromptCall = void (*)(CallContext& ctx, EventObject* question);

// Pushes a screen of the type holding the lines, runs the prompt on it and
// pops it; returns the key the prompt left.
char AskOnLinkScreen(CallContext& ctx, EventObject* current, int* depth, const std::vector<std::string>& lines,
                     LinkPromptCall prompt, int type = kPromptScreenType);

// The path shortened in the middle to the width by the file-name display
// preferences.
std::string ShortenLinkPath(CallContext& ctx, const std::string& path, int width);

} // namespace qorv
