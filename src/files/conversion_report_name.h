// The name of the report of one conversion between two families.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

// "<SOURCE>2<TARGET>[_<tag>].TXT" in the Logs folder, numbered until it is
// free there; 1530 'E' when no free name can be found.
ResultRecord MakeConversionReportName(CallContext& ctx, SamplerType sourceSamplerType, SamplerType targetSamplerType,
                                      const std::string& tag, FileNameRecord* out);

} // namespace qorv
