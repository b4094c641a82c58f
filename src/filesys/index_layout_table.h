// The file-system layouts of an index by their name: the record that reads a
// medium of the layout (filesys/index_layout_ops.h).
#pragma once

#include "filesys/index_layout_ops.h"

namespace qorv {

// The layout's record; a layout without one gives the empty record (the
// summary keeps its values, there are no chains and no index).
const IndexLayoutOps& IndexLayoutOpsOf(IndexLayout layout);

} // namespace qorv
