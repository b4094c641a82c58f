// Finding and identifying the operating system (or the two of an Emulator III
// hard disk) that one disk, partition, image or operating-system file holds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "os/os_list.h"
#include "records/os_info.h"

namespace qorv {

// How the operating systems of a location are read.
struct OsDetailsRequest {
  int several = 0;     // 1: the list holds one record per system the medium may hold
  int missingMode = 0; // 0 a missing system fails, 1 only when none is found, 2 never
  BankReadingContext* context = nullptr; // an open medium with its index, or null
  int inMemory = 0;                      // 1: the data are `memory`, not the medium
  std::span<const std::uint8_t> memory{};
  int skipIdentification = 0;
  int knownRevisionsOnly = 0;
};

// Every record of the list names the same location; each is filled in place
// when the whole run succeeds. *validCount (may be null) the records at
// status 1 or 2; `results` (may be null) one result per record.
ResultRecord ReadOsDetails(CallContext& ctx, OsList& list, const OsDetailsRequest& req, int* validCount,
                           std::vector<ResultRecord>* results);

// One record (may be null); it takes the new contents when the result is 0
// or one of 185 to 188 and 199.
ResultRecord ReadSingleOsDetails(CallContext& ctx, OsInfo* os, BankReadingContext* context, int inMemory,
                                 std::span<const std::uint8_t> memory, int skipIdentification,
                                 int knownRevisionsOnly);

} // namespace qorv
