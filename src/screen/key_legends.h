// The action keys that list screens offer under their lists, per screen
// descriptor: up to five rows of six keys, each with its label and the range
// of selected lines for which it is offered.
#pragma once

#include "base/call_context.h"
#include "screen/screen_header.h"

namespace qorv {

struct EventObject;

// Writes the descriptor's legend rows, legend row count and single-selection
// flag into the header. Descriptors without a legend leave the header as it
// is. The operating-system screens offer Erase with bankContext 1 (reached
// from a hard disk or its image); the key selection of key-area construction
// looks at the current screen (which may be null).
void FillDescriptorLegend(CallContext& ctx, EventObject* current, int bankContext, int descriptor,
                          ScreenHeader& header);

// Replaces the legend by the short default legend of the descriptor: all rows
// emptied, single selection, and for a few descriptors one row of keys.
void FillDefaultLegend(CallContext& ctx, int descriptor, ScreenHeader& header);

} // namespace qorv
