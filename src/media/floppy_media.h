// Whether a PC floppy drive offers the samplers' floppy formats through the
// floppy controller driver: its media-type listing is searched for the
// driver's own media types.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

inline constexpr int kMediaCheckTypes = 59;
using MediaTypeStates = std::array<std::int32_t, kMediaCheckTypes>;

// mode 1 checks every sampler floppy format, 0 those of imageType (2, 52: the
// 512-byte format; 12: both 1024-byte formats; any other: none, media state
// 1). outDevice receives the record with its prepared and unusable flags.
// Failures: 80 drive not found, 81 other open failure, 82 the listing, 2074
// closing, all 'E'. Every output may be null.
ResultRecord GetDriveMediaTypes(CallContext& ctx, DeviceRecord* outDevice, DeviceRecord device, int mode,
                                ImageType imageType, MediaTypeStates* states, std::int32_t* count,
                                std::int32_t* mediaState, std::string* text);

} // namespace qorv
