// The physical formats (drive geometries) of Emulator II hard disks on
// screen: the list of the six formats, for defining them or for choosing the
// one a configuration takes, and the editor of one format with its value
// entry and option menus. Each screen is pushed above the caller's and
// popped before the call returns; a failure is shown where it arose.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "prefs/pref_records.h"

namespace qorv {

struct EventObject;

// The list of physical formats: mode 0 define, 4 select one for the
// configuration (with the hard disk's bank count and the format to mark
// first, -1 none). *selected the chosen format; *status Done when chosen,
// Cancelled when left, Failed after a failure (shown). Pointers may be null.
EventObject* ShowPhysicalFormatList(CallContext& ctx, EventObject* current, int* depth, int mode, int* bankCount,
                                    int presetFormat, PhysicalConfiguration* configuration, int* selected,
                                    FlowOutcome* status);

// The page of one format (a table format, or with identifier and type -1 a
// configuration's own). exemptConfig: the configuration the dependency check
// leaves out (-1 none); configuration (may be null) names an own format's
// owner in the title. On *status Done the format and the two default formats
// (outs may be null) are written back; Failed after a failure (shown).
EventObject* EditPhysicalFormat(CallContext& ctx, EventObject* current, int* depth, PhysicalFormat* format,
                                int exemptConfig, const PhysicalConfiguration* configuration, int* default23Banks,
                                int* default46Banks, FlowOutcome* status);

// Asks for field 0 (name) .. 8 (interleave) of the format: *status Done when taken,
// Cancelled after ESC with the format unchanged.
EventObject* EnterPhysicalFormatValue(CallContext& ctx, EventObject* current, int* depth, int field,
                                      PhysicalFormat* format, FlowOutcome* status);

// Option 0 enables or disables the format; 2 and 3 choose the default format
// for 23 or 46 banks into *value. *status Done, Cancelled after ESC (nothing changed), 2
// a failure (shown).
EventObject* ChoosePhysicalFormatOption(CallContext& ctx, EventObject* current, int* depth, int option,
                                        PhysicalFormat* format, int* value, FlowOutcome* status);

} // namespace qorv
