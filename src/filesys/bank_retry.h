// A bank's byte range read from or written to a disk through its bank
// index, with the retries of a single block.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/block_retry.h"
#include "media/disk_access.h"
#include "records/bank_record.h"
#include "records/location.h"

namespace qorv {

// One bank's byte range read into or written from `buffer` through a
// bank-reading context; `bank` must be given for a write.
struct BankTransfer {
  std::int32_t bankNumber = 0;
  const BankHeader* bank = nullptr;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::span<std::uint8_t> buffer{};
  int progressTotal = 0;
  int progressStart = 0;
  int progressOn = 0;
  int progressLevel = 0;
  int progressStep = 0;
  BankReadingContext* context = nullptr;
};

// Reads (direction 0) or writes (1) a bank range as ReadBankClusters and
// WriteBankClusters do, with the retries of TransferBlockWithRetry: a retried
// read starts from a cleared range, a retried write sends the same data. A
// failure is the last attempt's own.
ResultRecord TransferBankWithRetry(CallContext& ctx, int direction, int retryCount, LocationRecord location,
                                   const BankTransfer& transfer);

} // namespace qorv
