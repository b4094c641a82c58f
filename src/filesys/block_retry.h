// One block read from or written to an open medium with retries, for the
// disk copies and the file-system transfers of damaged media.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/medium.h"
#include "records/location.h"

namespace qorv {

inline constexpr int kBlockRetries = 3;
inline constexpr std::uint32_t kRetryWaitMs = 150;

// How one block is moved: read (direction 0) or written, seekFirst 1 seeks
// to the position before the first attempt, at most retryCount + 1 attempts,
// and the caller's code for a failure.
struct BlockTransfer {
  int direction = 0;
  int seekFirst = 0;
  int retryCount = kBlockRetries;
  int errorCode = 0;
  std::int64_t position = 0;
};

// Reads or writes one block at a position of an open medium: the attempts
// are 150 ms apart; a retried read starts from a cleared buffer, a retried
// write sends the same data. *transferred (may be null) receives the last
// attempt's count.
ResultRecord TransferBlockWithRetry(CallContext& ctx, const BlockTransfer& how, LocationRecord location,
                                    plat::HANDLE osHandle, std::uint8_t* buffer, std::uint32_t length,
                                    std::uint32_t* transferred, MediumHandle* medium);

// What a failure of a write in place adds to its message: a disk written
// where it lies keeps what reached it, so the user learns how far the new
// data got (`done` of `total` bytes) and that the medium now holds part of
// it. `mediumNoun` is the short noun ("disk").
void AddPartWrittenNote(ResultRecord& r, const std::string& mediumNoun, std::uint64_t done, std::uint64_t total);

} // namespace qorv
