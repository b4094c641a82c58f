// The reset of one preference group to its factory defaults, after the
// choice to reset and a confirmation.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "prefs/link_settings.h"

namespace qorv {

struct EventObject;

// Groups 0..10 as ResetPreferences knows them. ports: the open port table
// for the groups that reset it (0, 6, 9, 10); may be null for the others.
// Status Done when reset, Cancelled when nothing was reset, Failed after a failure was shown.
EventObject* ResetPreferencesScreen(CallContext& ctx, EventObject* parent, int* depth, int group,
                                    PortSettingsTable* ports, FlowOutcome* status);

} // namespace qorv
