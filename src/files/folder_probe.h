// Whether a folder can be written, found out by creating a probe file.
#pragma once

#include <string>
#include <string_view>

#include "base/call_context.h"
#include "base/result_record.h"
#include "files/host_files.h"

namespace qorv {

// Whether a folder can be written: state 0 writable, 1 not writable, 2 not
// available, 3 no free probe name, 4 on a read-only volume. A probe file with
// a free name is created and deleted again; probePath (may be null) receives
// the path that was tried.
ResultRecord TestFolderWritable(CallContext& ctx, std::string_view folder, int* state,
                                std::string* probePath = nullptr);

} // namespace qorv
