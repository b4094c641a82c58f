// Services of the Emulator II hard disks that the operating-system code
// calls: the file-system record's decoding, the cluster translation tables,
// the physical configuration of an OS copy and the configuration area of a
// hard-disk OS. Each answers 4991 'E' (not available yet) where it would have
// to do its work; what the services leave alone by their contract (a record
// that is no Emulator II hard-disk OS) passes unchanged.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/neighbour_services.h"
#include "records/disk_index.h"
#include "records/os_info.h"

namespace qorv {

// The file-system record of an Emulator II hard disk from its raw block.
ResultRecord DecodeEiiFileSystemMeta(CallContext& ctx, EiiFileSystemMeta* out,
                                     std::span<const std::uint8_t> raw);

// The two cluster translation tables of the disk (position to cluster number
// and back); *count the entries of each.
ResultRecord GetEiiClusterMap(CallContext& ctx, const EiiFileSystemMeta& meta, int imageType,
                              std::vector<std::int32_t>* forward, std::vector<std::int32_t>* backward,
                              std::int32_t* count);

// The physical configuration of an OS copy: *index in the starting value,
// out 0 to 5, -1 none, -2 the Emulator II hard-disk form. Only an Emulator
// II OS has one; any other keeps -1.
ResultRecord DeterminePhysicalConfigIndex(CallContext& ctx, int value, int sourceImageType, int targetImageType,
                                          const OsInfo& os, int reserved, std::int32_t* index, int reserved2);

// For an Emulator II hard-disk OS (model 4, type 9, status 1) with a size
// above 0 and an index other than -1: the configuration area's part within
// first..last into the buffer. Nothing happens for any other record.
ResultRecord GetEiiOsAddresses(CallContext& ctx, const OsInfo& os, std::int32_t size, std::int32_t index,
                               std::span<std::uint8_t> buffer, std::uint32_t first, std::uint32_t last);

} // namespace qorv
