// The check of a SoundFont 2 file: the status its file details give.
#pragma once

#include "diskops/file_check_ops.h"

namespace qorv {

extern const FileCheckOps kSf2FileCheck;

} // namespace qorv
