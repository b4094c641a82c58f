// The yes-or-no questions of the partition profile editor about a whole
// profile: undo, redo, reset and its three acceptance rules.
#pragma once

#include "base/call_context.h"
#include "records/partition_records.h"

namespace qorv {

struct EventObject;

// question 1 undo, 2 redo (the profile becomes the snapshot; without one, a
// fresh profile of the same id and type), 3 reset, 4 room rule, 5 size rule,
// 6 logical size rule. *status (may be null) 1 answered (the profile holds
// the answer), 0 ESC, 2 a failure (shown). A null profile: 1.
EventObject* ConfirmProfileChange(CallContext& ctx, EventObject* current, int* depth, int question,
                                  const PartitionProfile* snapshot, PartitionProfile* profile, int* status);

} // namespace qorv
