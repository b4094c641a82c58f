// The formatted size of Emulator II hard disks, whether a medium holds the
// banks it carries, and the cluster chains of the operating-system area and
// of every bank slot, which skip clusters with bad sectors and follow the
// order in which a slot stores its memory.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/emu2/emu2_meta.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

// mode 0 and 1 add the bad sectors inside the used area, 3 the counted
// defects, 2 nothing. verdict: 0 the medium holds it (or its size is 0 for a
// hard disk), 1 smaller but every bank in use lies inside, 2 a bank in use
// lies beyond its end.
ResultRecord DeriveFormattedSize(CallContext& ctx, int mode, int errorListFlag, const EiiFileSystemMeta& meta,
                                 std::uint64_t mediumSize, std::uint64_t* formattedSize, std::int32_t* verdict);

// The chains of the disk's clusters (element k - 1 for cluster k) and, when
// given, the first cluster of the system area and of each slot (SlotCount + 1
// entries, counted from 1).
ResultRecord ComputeFormattedSize(CallContext& ctx, const LocationRecord& location, const DiskIndexData& indexData,
                                  const EiiFileSystemMeta& meta, ClusterChain& chain,
                                  std::vector<std::uint32_t>* slotStarts);

} // namespace qorv
