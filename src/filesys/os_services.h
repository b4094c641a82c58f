// The operating-system services that the file systems call: the OS area check
// of the bank writers, the measuring, blanking and removal of an OS bank, and
// the reading of OS records for the file checks. The operating-system code
// lies above the file systems (os/), so the program hands its services down
// in the context (base/service_registry.h); without them each call answers 4991.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

// A write of OS addresses first..last from `data`; blank 1 overwrites the
// system's banks for their removal.
struct OsDataWrite {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::span<const std::uint8_t> data{};
  ProgressPart progress;
  int blank = 0;
  int configIndex = -1;
};

struct OsServices {
  ResultRecord (*checkOsAreaBanks)(CallContext&, int bankNumber, std::uint32_t osSize, const BankReadingContext&,
                                   int* fits, std::uint32_t* firstCluster) = nullptr;
  ResultRecord (*writeOsData)(CallContext&, const OsInfo&, const OsDataWrite&, BankReadingContext*) = nullptr;
  ResultRecord (*measureOsData)(CallContext&, const OsInfo&, std::uint32_t* count) = nullptr;
  ResultRecord (*getOsDataSize)(CallContext&, const OsInfo&, std::int32_t* size) = nullptr;
  ResultRecord (*removeOsData)(CallContext&, const OsInfo&, int bankNumber, std::int32_t size,
                               BankHeader* out) = nullptr;
  OsInfo (*makeOsFileEntry)(CallContext&, const LocationRecord&) = nullptr;
  ResultRecord (*readOsListDetails)(CallContext&, std::vector<OsInfo>&, BankReadingContext*,
                                    const ProgressPart& progress) = nullptr;
  ResultRecord (*readImageOsInfo)(CallContext&, OsInfo*, std::span<const std::uint8_t> memory,
                                  ResultRecord* secondary) = nullptr;
};

// The calls of the file systems; each answers 4991 when the context hands
// down no such service.

// *fits 1 when the system of `osSize` bytes of which bank `bankNumber` is a
// part can be placed; *firstCluster where that part would start.
ResultRecord CallCheckOsAreaBanks(CallContext& ctx, int bankNumber, std::uint32_t osSize,
                                  const BankReadingContext& context, int* fits, std::uint32_t* firstCluster);
ResultRecord CallWriteOsData(CallContext& ctx, const OsInfo& os, const OsDataWrite& write,
                             BankReadingContext* context);
// The bytes the system occupies where it lies.
ResultRecord CallMeasureOsData(CallContext& ctx, const OsInfo& os, std::uint32_t* count);
// The size of the system's data by its model.
ResultRecord CallGetOsDataSize(CallContext& ctx, const OsInfo& os, std::int32_t* size);
// The bank record of bank `bankNumber` of the system, for its removal; a
// negative size is taken from the model.
ResultRecord CallRemoveOsData(CallContext& ctx, const OsInfo& os, int bankNumber, std::int32_t size,
                              BankHeader* out);
// The record of one OS file before it is read.
ResultRecord CallMakeOsFileEntry(CallContext& ctx, const LocationRecord& location, OsInfo* out);
ResultRecord CallReadOsListDetails(CallContext& ctx, std::vector<OsInfo>& list, BankReadingContext* context,
                                   const ProgressPart& progress);
// Reads the system of the record's location, or with `memory` given only
// recognises one at the start of those data (status 2 "Unknown"); 0 or 198
// update the record; *secondary (may be null) the record's own result.
ResultRecord CallReadImageOsInfo(CallContext& ctx, OsInfo* os, std::span<const std::uint8_t> memory,
                                 ResultRecord* secondary);

} // namespace qorv
