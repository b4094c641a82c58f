// How SoundFont 2 modulators are converted, and how bank names of the
// Emulator III family get or lose their 'X' suffix. Both mark the stored
// preferences and store the answers; no section must be answered, and a
// section left unmarked keeps its preference.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// menuForm 1 from the preference menu, 0 from a conversion run (only the
// title differs). proceed (may be null) 1 after Enter, 0 ESC, 2 a failure
// shown here.
EventObject* ChooseModulatorConversion(CallContext& ctx, EventObject* parent, int* depth, int menuForm,
                                       int* proceed);
EventObject* ChooseXSuffixNamingRule(CallContext& ctx, EventObject* parent, int* depth, int* proceed);

} // namespace qorv
