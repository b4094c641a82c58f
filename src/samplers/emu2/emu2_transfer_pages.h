// Where a range of a raw Emulator II bank image lies in the sampler's memory:
// memory banks from 1, each seen through a window of 256-byte pages, and the
// starting state of the block walk of a link transfer.
#pragma once

#include <cstdint>

namespace qorv {

// Address modes of a range: 0 bank memory, 1 system window (from page 40),
// 2 plain pages, 3 a whole bank (addressed as mode 0).
struct EiiTransferPages {
  std::int32_t firstBank = 0;
  std::int32_t lastBank = 0;
  std::int32_t firstPage = 0;
  std::int32_t lastPage = 0;
  std::int32_t pageBeforeFirst = 0;
  std::int32_t pageBeforeLast = 0;
  std::int32_t startByte = 0;
  std::int32_t lastPageBytes = 0;
  std::int32_t walkBank = 0;
  std::int32_t walkPage = 0;
  std::int32_t walkFirstPage = 0;
  std::int32_t walkLastPage = 0; // last page of the walk bank
  std::int32_t walkByte = 0;
  std::int32_t firstCountByte = 0; // the block length as the message carries it (256 as 0)
  std::int32_t firstBlockLength = 0;
};

void ComputeEiiTransferPages(int mode, std::int32_t start, std::int32_t length, std::int32_t packetSize,
                             EiiTransferPages* pages);

} // namespace qorv
