// The progress engine: nested progress levels with a bar of marks, and the
// steps of a level, each owning a share of its level's bar.
#pragma once

#include <string_view>

#include "core/call_context.h"

namespace qorv {

// Prepares a level's screen texts and resets the level.
void BeginProgressLevel(CallContext& ctx, std::string_view heading, std::string_view line1,
                        std::string_view line2, int style, int level);
// Draws the level's screen and makes it the current level.
void ShowProgressLevel(CallContext& ctx, int level);
// Starts step `step` (0-9) of a level with `total` work filling `share` per
// mille of the level's bar.
void BeginProgressStep(CallContext& ctx, int level, int step, double total, int share);
// Moves the bar of the step to the amount done.
void AdvanceProgress(CallContext& ctx, int redraw, int level, int step, double amount);

} // namespace qorv
