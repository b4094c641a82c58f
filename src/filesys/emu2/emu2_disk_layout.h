// The layout of the Emulator II hard disks: the summary, the cluster chains
// and the bank index all follow from the file-system record of the disk.
#pragma once

#include "filesys/index_layout_ops.h"

namespace qorv {

extern const IndexLayoutOps kEiiDiskLayoutOps;

} // namespace qorv
