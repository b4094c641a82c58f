// The layout of the Emax II and Emulator III hard disks: the header in
// sector 0 names the areas, the cluster map is stored on the disk and the
// bank index lies in the sectors that the name table lists. The Emax-I hard
// disk's fixed layout (filesys/emax/) reads its index the same way.
#pragma once

#include <cstdint>

#include "filesys/index_layout_ops.h"

namespace qorv {

// Highest cluster count a 16-bit cluster map holds (0x7FFF ends chains).
inline constexpr std::uint32_t kMaxMapClusters = 0x7FFE;
// Sectors that the 16-bit sector numbers of a name table can name.
inline constexpr std::uint32_t kMaxIndexSectors = 0x10000;

// Refusal of a hard disk whose layout values cannot be right (4701 'E'),
// with the check that failed as reason.
ResultRecord FileSystemLayoutFailure(const DetailTextRecord& words, int reason);

// The bank index of an E-mu hard disk, read from the medium: the bank map and
// names of an Emax-I disk, the index records of the others; sorted by number.
ResultRecord ReadEmuHardDiskEntries(IndexEntriesCall& in, DiskIndexEntryList& entries);

extern const IndexLayoutOps kStoredMapLayoutOps;

} // namespace qorv
