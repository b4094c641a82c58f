// The partition profile list and the profile editor, which open each other:
// the list opens the editor for a profile, the editor's copy line opens the
// list to choose the source. Only the list writes the stored profiles and the
// defaults.
#pragma once

#include "base/call_context.h"
#include "browse/partition_profile_entry.h"
#include "records/partition_records.h"

namespace qorv {

struct EventObject;

// The profiles of a partition type. mode 0 define (until ESC), 1 select for
// a disk or image of imageType (with the "Don't show this screen anymore"
// line), 2 select the source of a copy into `edited` (nothing written),
// 3 select the default of imageType, 4 as 1 without the toggle line.
// noUpdate 1 withholds the "Update" action. *selectedId the chosen profile's
// internal id or -1; *changed 1 when the editor ended with status 1 at least
// once; *status 1 chosen, 0 ESC, 2 a failure (shown). Out pointers may be null.
EventObject* ShowPartitionProfileList(CallContext& ctx, EventObject* current, int* depth,
                                      const PartitionProfileListRequest& request, PartitionProfile* edited,
                                      int* selectedId, int* changed, int* status);

// The editor of one profile: name, rules, entries 1 to 7, copy, reset, undo
// and redo. Leaves only with a valid profile, which it copies back; a profile
// that another screen uses is refused with a warning (status 1, unchanged).
// *status 1 done, 2 a failure (shown). A null profile: 1.
EventObject* EditPartitionProfile(CallContext& ctx, EventObject* current, int* depth, int partitionType,
                                  int currentProfileId, PartitionProfile* profile, int* status);

} // namespace qorv
