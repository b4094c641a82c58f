// The fixed layout of the Emax-I hard disk: the areas always lie at the same
// places, the cluster map is not stored, and the bank index is read as the
// other E-mu hard disks' is (filesys/stored_map_layout). Its file system,
// once recognised, is checked by the bytes of its bank map.
#pragma once

#include <cstdint>

#include "filesys/found_layout_check.h"
#include "filesys/index_layout_ops.h"

namespace qorv {

inline constexpr std::uint32_t kEmaxIDiskSize = 19915776;
inline constexpr std::uint32_t kEmaxIDataStart = 17408;
inline constexpr std::uint32_t kEmaxIClusterSize = 4096;
inline constexpr std::uint32_t kEmaxIClusters = 4858;

extern const IndexLayoutOps kEmaxIDiskLayoutOps;
extern const FoundLayoutCheckOps kEmaxIMapCheck;

} // namespace qorv
