// The construction-file services the process engine calls; each answers
// 4991: not available yet.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/construction_record.h"
#include "records/location.h"

namespace qorv {

// Reads the construction file at the location into the record.
ResultRecord ReadConstructionFile(CallContext& ctx, LocationRecord location, ConstructionRecord* record);

} // namespace qorv
