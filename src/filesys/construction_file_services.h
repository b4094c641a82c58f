// The construction file reader as the file checks reach it: the bank under
// construction lies above the file systems, so the program hands its header
// reader down in the context's services; without it a call answers 4991.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

using ConstructionFileDetailsService = ResultRecord (*)(CallContext& ctx, const LocationList& locations,
                                                        std::vector<std::int32_t>* statuses,
                                                        const ProgressPart& progress);

struct ConstructionFileServices {
  ConstructionFileDetailsService readDetails = nullptr;
};

// statuses[i] receives the file status of location i's construction file.
ResultRecord ReadConstructionFileDetails(CallContext& ctx, const LocationList& locations,
                                         std::vector<std::int32_t>* statuses, const ProgressPart& progress);

} // namespace qorv
