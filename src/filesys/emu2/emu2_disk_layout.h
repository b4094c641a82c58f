// The layout of the Emulator II hard disks: the summary, the cluster chains
// and the bank index all follow from the file-system record of the disk; its
// file system, once recognised, is checked by the size it was formatted to.
#pragma once

#include "filesys/found_layout_check.h"
#include "filesys/index_layout_ops.h"

namespace qorv {

extern const IndexLayoutOps kEiiDiskLayoutOps;
extern const FoundLayoutCheckOps kEiiFileSystemSizeCheck;

} // namespace qorv
