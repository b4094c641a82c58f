// The check of an Emulator III family bank or hard-disk image: the status
// its bank details give.
#pragma once

#include "diskops/file_check_ops.h"

namespace qorv {

extern const FileCheckOps kEiiiBanksFileCheck;

} // namespace qorv
