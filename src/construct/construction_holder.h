// The bank under construction as the editor screens reach it: through the
// construction holder of a screen's context set.
#pragma once

#include "base/call_context.h"
#include "records/construction_record.h"
#include "screen/event_object.h"

namespace qorv {

// The record of the screen's holder; null with *reason 1 no context set,
// 2 no holder, 3 an empty holder (reason may be null).
ConstructionRecord* GetScreenConstruction(const EventObject* screen, int* reason);

// Puts a holder that refers to the record into the screen's context set
// (made when missing).
void HoldConstruction(CallContext& ctx, EventObject* screen, std::shared_ptr<ConstructionRecord> record);

} // namespace qorv
