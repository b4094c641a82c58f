// Which of the ten source-reading phases each copy function needs, and
// which results it keeps for the following steps: the function's row of
// catalogue/copy_functions.h.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/copy_functions.h"

namespace qorv {

// Fills the words of a copy function for direction 0; the variant matters
// only for the floppy medium copy: 1 a merged part of an Emax II bank over
// several disks, 2 a floppy disk on the side the check examines. The words
// are cleared first; any other direction, or a number that names no
// function, is 1487 'F' with them all 0.
ResultRecord GetCopyFunctionPhases(CallContext& ctx, CopyFunction copyFunction, int direction, int variant,
                                   CopyFunctionPhases* phases);

} // namespace qorv
