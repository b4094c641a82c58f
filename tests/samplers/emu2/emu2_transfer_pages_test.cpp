/*
 * Checks how a start and a length become banks, pages, a start byte and the size of the first
 * block.
 */
#include "samplers/emu2/emu2_transfer_pages.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

// The first block is the least of the packet size, the rest of the page and the length. Start
// 27135 is the last byte of bank 1, so its block has 1 byte and the second byte falls in bank 2,
// page 128. A count byte of 0 stands for 256.
TEST(EiiTransferPages, OffsetsOfAWholeBank) {
  const struct {
    std::int32_t start, length, packet;
    int bank, page, startByte, lastBank, lastPage, lastPageBytes, walkLastPage, firstBlock, countByte;
  } cases[] = {
      {0, 485887, 256, 1, 150, 0, 15, 255, 255, 255, 256, 0},
      {27135, 2, 256, 1, 255, 255, 2, 128, 1, 255, 1, 1},
      {27136, 256, 256, 2, 128, 0, 2, 128, 256, 128, 256, 0},
      {485887, 1, 256, 15, 255, 255, 15, 255, 1, 255, 1, 1},
      {10, 20, 256, 1, 150, 10, 1, 150, 20, 150, 20, 20},
      {0, 485888, 128, 1, 150, 0, 15, 255, 256, 255, 128, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    EiiTransferPages p;
    ComputeEiiTransferPages(0, c.start, c.length, c.packet, &p);
    EXPECT_EQ(p.firstBank, c.bank);
    EXPECT_EQ(p.firstPage, c.page);
    EXPECT_EQ(p.startByte, c.startByte);
    EXPECT_EQ(p.lastBank, c.lastBank);
    EXPECT_EQ(p.lastPage, c.lastPage);
    EXPECT_EQ(p.lastPageBytes, c.lastPageBytes);
    EXPECT_EQ(p.walkLastPage, c.walkLastPage);
    EXPECT_EQ(p.firstBlockLength, c.firstBlock);
    EXPECT_EQ(p.firstCountByte, c.countByte);
    // The walk starts one page early because it steps forward before it uses a page.
    EXPECT_EQ(p.walkPage, c.page - 1);
    EXPECT_EQ(p.walkBank, c.bank);
  }
}

// Mode 1 adds 40 to the page, so 0x220 becomes page 2 + 40 = 42. Mode 2 takes the address as it
// is.
TEST(EiiTransferPages, SystemWindowAndPlainPages) {
  EiiTransferPages p;
  ComputeEiiTransferPages(1, 0x220, 16, 256, &p);
  EXPECT_EQ(p.firstPage, 42);
  EXPECT_EQ(p.startByte, 0x20);
  ComputeEiiTransferPages(2, 0x258C, 1, 256, &p);
  EXPECT_EQ(p.firstBank, 1);
  EXPECT_EQ(p.firstPage, 0x25);
  EXPECT_EQ(p.startByte, 0x8C);
  EXPECT_EQ(p.firstBlockLength, 1);
}

} // namespace
} // namespace qorv
