// The layout of a medium that is one cluster behind an optional header (bank
// files, floppies and their images, operating-system files): its summary
// values come from its row; an Emax medium's model byte is read from it.
#pragma once

#include <cstdint>

#include "filesys/index_layout_ops.h"

namespace qorv {

// The byte of an Emax bank's first parameter block that marks an Emax-I bank.
inline constexpr std::uint8_t kEmaxIMark = 0xAC;

extern const IndexLayoutOps kOneClusterLayoutOps;

} // namespace qorv
