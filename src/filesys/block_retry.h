// One block read from or written to an open medium with retries, for the
// disk copies and the file-system transfers of damaged media.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "media/medium.h"
#include "records/bank_record.h"
#include "records/location.h"

namespace qorv {

inline constexpr int kBlockRetries = 3;
inline constexpr std::uint32_t kRetryWaitMs = 150;

// Reads (direction 0) or writes one block at a position of an open medium:
// at most retryCount + 1 attempts, 150 ms apart; a retried read starts from a
// cleared buffer, a retried write sends the same data. A failure has the
// caller's code. *transferred (may be null) receives the last attempt's count.
ResultRecord TransferBlockWithRetry(CallContext& ctx, int direction, int seekFirst, int retryCount, int errorCode,
                                    std::int64_t position, LocationRecord location, plat::HANDLE osHandle,
                                    std::uint8_t* buffer, std::uint32_t length, std::uint32_t* transferred,
                                    void* reserved, MediumHandle* medium);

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
