// Which bank characteristics the bank overviews of a sampler type show: the
// default columns or those with the number of sequences.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

// The sampler types that have the choice; each marked one in turn. Status
// (may be null): Done when a mode changed, Cancelled when none did, Failed after a failure.
EventObject* DefineBankOverviewModes(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);
// One sampler type's mode. changed and status (may be null): 1 when the
// stored value changed; status Failed after a failure.
EventObject* DefineBankOverviewMode(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType,
                                    int* changed, FlowOutcome* status);

} // namespace qorv
