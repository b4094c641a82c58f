/*
 * Repeats one bank transfer until an attempt succeeds or the retries run out. Each attempt goes
 * through ReadBankClusters or WriteBankClusters with the caller's context, and the record of the
 * last one is returned.
 */
#include "filesys/bank_retry.h"

#include <algorithm>

#include "filesys/bank_clusters.h"
#include "filesys/bank_writing.h"
#include "ports/link_timing.h"

namespace qorv {

ResultRecord TransferBankWithRetry(CallContext& ctx, int direction, int retryCount, LocationRecord location,
                                   const BankTransfer& t) {
  ResultRecord r = InitResultRecord();
  // The range is inclusive and capped at the buffer: first 512 and last 1023 give 512 bytes, and a
  // reversed range gives 0. For a write, a capped length makes WriteBankClusters refuse the call
  // with kWrongAddressParameters.
  const std::size_t length =
      t.last < t.first ? 0 : std::min<std::size_t>(t.buffer.size(), static_cast<std::size_t>(t.last - t.first) + 1);
  for (int attempt = 0; attempt <= retryCount; ++attempt) {
    if (direction == 0) {
      if (attempt > 0) std::fill_n(t.buffer.begin(), length, std::uint8_t{0});
      r = ReadBankClusters(ctx, t.bankNumber, location,
                           {.first = t.first,
                            .last = t.last,
                            .buffer = t.buffer,
                            .progress = {.progressOn = t.progressOn,
                                         .progressLevel = t.progressLevel,
                                         .progressStep = t.progressStep,
                                         .progressShare = t.progressTotal,
                                         .progressStart = t.progressStart}},
                           t.context);
    } else {
      // Mode 1 makes the write look the bank up in the index the context already holds, so a
      // repeated attempt registers nothing again.
      r = WriteBankClusters(ctx, *t.bank, location,
                            {.first = t.first,
                             .last = t.last,
                             .data = t.buffer.first(length),
                             .progress = {.progressOn = t.progressOn,
                                          .progressLevel = t.progressLevel,
                                          .progressStep = t.progressStep,
                                          .progressShare = t.progressTotal,
                                          .progressStart = t.progressStart},
                             .updateIndex = 0,
                             .mode = 1},
                            t.context, {});
    }
    if (r.ok()) break;
    // The wait falls between attempts only; a final failure returns at once.
    if (attempt < retryCount) WaitMilliseconds(kRetryWaitMs);
  }
  return r;
}

} // namespace qorv
