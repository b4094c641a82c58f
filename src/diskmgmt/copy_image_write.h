// Writing a copied medium or an operating system into a target: disks are
// written as they are; an image file is written into a temporary copy that
// takes the target's place only after a complete write, so that a failed
// write leaves the target as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "diskops/image_file_writing.h"

namespace qorv {

// `room` (may be null) holds the image file's bytes on their way; a caller
// that writes many items keeps one, so that a fresh buffer of the medium's
// size is not made for every item.
ResultRecord WriteCopyTarget(CallContext& ctx, const ImageFileWriteRequest& request,
                             std::vector<std::uint8_t>* room = nullptr);

} // namespace qorv
