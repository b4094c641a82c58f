// The physical configuration of an Emulator II OS copy, which the
// operating-system code calls. It answers 4991 'E' (not available yet) where
// it would have to do its work; a record that is no Emulator II OS passes
// unchanged, as its contract says.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/neighbour_services.h"
#include "records/disk_index.h"
#include "records/os_info.h"

namespace qorv {

// The physical configuration of an OS copy: *index in the starting value,
// out 0 to 5, -1 none, -2 the Emulator II hard-disk form. Only an Emulator
// II OS has one; any other keeps -1.
ResultRecord DeterminePhysicalConfigIndex(CallContext& ctx, int value, int sourceImageType, int targetImageType,
                                          const OsInfo& os, int reserved, std::int32_t* index, int reserved2);

} // namespace qorv
