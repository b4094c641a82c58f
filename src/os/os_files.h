// Files that the copy and conversion process keeps for operating systems:
// the temporary copies it extracts and deletes again.
#pragma once

#include <string_view>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// Deletes one file of the process. A failure keeps the message and the
// severity of the deletion and takes the code 205.
ResultRecord DeleteProcessFile(CallContext& ctx, std::string_view path);

} // namespace qorv
