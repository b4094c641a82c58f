// Writing a copied medium or an operating system into a target: disks are
// written as they are; an image file is written into a temporary copy that
// takes the target's place only after a complete write, so that a failed
// write leaves the target as it was.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "diskops/image_file_writing.h"

namespace qorv {

ResultRecord WriteCopyTarget(CallContext& ctx, const ImageFileWriteRequest& request);

} // namespace qorv
