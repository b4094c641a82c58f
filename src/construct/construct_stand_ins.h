// The construction-file services the process engine calls; each answers
// 4991: not available yet.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/construction_record.h"
#include "records/location.h"

#include "screen/event_object.h"

namespace qorv {

// Reads the construction file at the location into the record.
ResultRecord ReadConstructionFile(CallContext& ctx, LocationRecord location, ConstructionRecord* record);

// Writes the record as a construction file into the Temp folder (save kind
// 1 a bank under construction, 2 a WAV file set) and leaves its name and path
// in the location; *ok 1 on success. It shows its own failures.
EventObject* SaveConstructedBank(CallContext& ctx, EventObject* current, int* depth, int reserved, int saveKind,
                                 ConstructionRecord* record, LocationRecord* location, int* ok);

} // namespace qorv
