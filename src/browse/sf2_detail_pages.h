// The SoundFont 2 detail pages: the bank of the file selected on the file
// overview, and the sample, preset or instrument selected on its list. Each
// returns the screen it was called on with its key cleared (status 1), or
// what a shown failure leaves current (status 2).
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

EventObject* ShowSf2BankDetails(CallContext& ctx, EventObject* current, int* depth, int* status);
EventObject* ShowSf2SampleDetails(CallContext& ctx, EventObject* current, int* depth, int* status);
EventObject* ShowSf2PresetDetails(CallContext& ctx, EventObject* current, int* depth, int* status);
EventObject* ShowSf2InstrumentDetails(CallContext& ctx, EventObject* current, int* depth, int* status);

} // namespace qorv
