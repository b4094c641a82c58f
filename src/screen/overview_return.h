// Requests that screens and processes leave for the main loop to return to
// an overview list, and the two stack walks the loop acts on them with.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// 1 when the event object's type is a menu, 0 when it is a screen, 2 when
// there is no event object or its type has no descriptor.
int IsMenuEventObject(CallContext& ctx, const EventObject* object);

// Records a request of `level` (-1 clears, 0..3) made from `screen`, with the
// precedence of the pending one: 1 when recorded, 0 otherwise. Recorded only
// with enable 1, listKind 1..8 and an overview screen on the stack from
// `screen` down; a menu form of an overview there adds 3 to the stored level.
int UpdateOverviewReturnRequest(CallContext& ctx, EventObject* screen, int level, int enable, int listKind);

// 1 when a menu form of an overview lies on the stack from `screen` down and
// every screen up to and including the nearest one is a menu; else 0.
int AreMenusUpToOverview(CallContext& ctx, EventObject* screen);

// Pops every screen from `screen` down to and including the nearest
// overview screen and returns the screen below it; without one returns
// `screen` unchanged.
EventObject* PopThroughOverview(CallContext& ctx, EventObject* screen, int* depth);

} // namespace qorv
