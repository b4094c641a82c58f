// Services of the operating systems that the storage checks and image buffers
// call. Each answers 4991 'E' (not available yet); besides, the
// operating-system reader knows no model, so that the checks that go on past
// 4991 see no such content.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/neighbour_services.h"
#include "media/medium.h"
#include "platform/raw_device.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

// Reads the operating-system description of the data into `info`; a model of
// 1 or 2 says one was recognised, `secondary` carries the reader's own code
// when none was.
ResultRecord ReadImageOsInfo(CallContext& ctx, OsInfo* info, int options, const std::uint8_t* data,
                             std::size_t length, int moreOptions, ResultRecord* secondary);

} // namespace qorv
