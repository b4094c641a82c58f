// How the overviews shorten and show file and folder names: the overview of
// the seven (folders: six) editable settings, the editor of one setting and
// the value text of a setting.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "catalogue/display_names.h"

namespace qorv {

struct EventObject;

inline constexpr int kFileNameDisplayMode = 0;
inline constexpr int kFolderNameDisplayMode = 1;

// The overview of the settings of `record` (mode 0 file names, 1 folder
// names); the marked settings are edited in turn on a copy that replaces the
// record only when the run of edits went through. Status: Cancelled when left with ESC,
// Failed after a failure was shown.
EventObject* DefineOverviewNamePreferences(CallContext& ctx, EventObject* current, int* depth, int mode,
                                           NameDisplaySettings& record, FlowOutcome* status);
// Edits setting 0..6 in the record. Status Done when a value was confirmed,
// Cancelled after ESC, Failed after a failure was shown.
EventObject* EditNameDisplaySetting(CallContext& ctx, EventObject* current, int* depth, int mode, int setting,
                                    NameDisplaySettings& record, FlowOutcome* status);
// The value text of a setting; another number fails with 1453 'F'.
ResultRecord FormatNameDisplaySetting(CallContext& ctx, int setting, NameDisplaySettings record, std::string& out);

} // namespace qorv
