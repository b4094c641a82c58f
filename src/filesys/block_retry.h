// One block read from or written to an open medium with retries, for the
// disk copies and the file-system transfers of damaged media.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/medium.h"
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

} // namespace qorv
