// Services that the bank writers, the removal and the file check call: the
// operating systems on disks and the readers of SoundFont 2 and construction files.
// Each answers 4991 'E' (not available yet).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/neighbour_services.h"
#include "media/disk_access.h"
#include "records/disk_index.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

// ---- Operating systems ----------------------------------------------------

// *fits 1 when the area of the part `code` of `size` bytes holds no banks;
// *firstCluster the first cluster of that area.
ResultRecord CheckOsAreaBanks(CallContext& ctx, int code, std::uint32_t size, const BankReadingContext& context,
                              int* fits, std::uint32_t* firstCluster);
ResultRecord WriteOsData(CallContext& ctx, const OsInfo& os, std::uint32_t first, std::uint32_t last,
                         std::span<const std::uint8_t> data, int progressTotal, int progressStart,
                         int progressFlag, int progressLevel, int progressStep, BankReadingContext* context);
ResultRecord GetOsDataSize(CallContext& ctx, const OsInfo& os, std::uint32_t* size);
ResultRecord GetOsInitialSize(CallContext& ctx, const OsInfo& os, std::uint32_t* size);
// The bank record of part `part` of the system, for its removal from an index.
ResultRecord RemoveOsData(CallContext& ctx, const OsInfo& os, int part, BankHeader* out);
ResultRecord MakeOsInfoForLocation(CallContext& ctx, const LocationRecord& location, OsInfo* out);
ResultRecord ReadOsListDetails(CallContext& ctx, std::vector<OsInfo>& list, int option, int progressShare,
                               int progressFlag, int progressLevel, int progressStep);

// ---- Readers of files of other types -----------------------------------------

// Sets the status of the records (locations) it reads.
// statuses[i] receives the status word of the construction record of location i.
ResultRecord ReadConstructionFileDetails(CallContext& ctx, const LocationList& locations,
                                         std::vector<std::int32_t>* statuses, int progressShare,
                                         int progressFlag, int progressLevel, int progressStep);

} // namespace qorv
