// Writing a byte range of a buffer into a file, image or disk, and deleting
// a file, with the system's usual failure reports.
#pragma once

#include <string_view>

#include "core/call_context.h"
#include "core/result_record.h"

namespace qorv {

// Deletes a file (a relative path is completed with the program folder).
// 617 'E' when the path has no file name or the file cannot be deleted.
ResultRecord DeleteFileChecked(CallContext& ctx, std::string_view path);

} // namespace qorv
