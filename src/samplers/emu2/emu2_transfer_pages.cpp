/*
 * Turns a byte range into the bank and page of its first and last byte, then derives from them the
 * starting state of a block walk.
 */
#include "samplers/emu2/emu2_transfer_pages.h"

#include <algorithm>

namespace qorv {

namespace {

// The first 27136 bytes sit in pages 150..255 of bank 1; every further 32768
// bytes fill pages 128..255 of one more bank.
constexpr std::int32_t kEiiLowMemoryBytes = 27136;
constexpr std::int32_t kEiiBankWindowBytes = 32768;

// In bank memory offset 27135 is still bank 1, page 105 + 150 = 255; offset 27136 opens bank 2 at
// page 128.
void LocateEiiOffset(int mode, std::int32_t offset, std::int32_t* bank, std::int32_t* page) {
  if (mode == 1) {
    *bank = 1;
    *page = offset / 256 + 40;
  } else if (mode == 2) {
    *bank = 1;
    *page = offset / 256;
  } else if (offset < kEiiLowMemoryBytes) {
    *bank = 1;
    *page = offset / 256 + 150;
  } else {
    *bank = (offset - kEiiLowMemoryBytes) / kEiiBankWindowBytes + 2;
    *page = ((offset - kEiiLowMemoryBytes) - (*bank - 2) * kEiiBankWindowBytes) / 256 + 128;
  }
}

} // namespace

void ComputeEiiTransferPages(int mode, std::int32_t start, std::int32_t length, std::int32_t packetSize,
                             EiiTransferPages* pages) {
  if (pages == nullptr) return;
  EiiTransferPages p;
  // The end is inclusive, so a length of 1 makes it equal to the start.
  const std::int32_t end = start + length - 1;
  LocateEiiOffset(mode, start, &p.firstBank, &p.firstPage);
  LocateEiiOffset(mode, end, &p.lastBank, &p.lastPage);
  p.pageBeforeFirst = p.firstPage - 1;
  p.pageBeforeLast = p.lastPage - 1;
  p.startByte = start % 256;
  const bool onePage = p.firstBank == p.lastBank && p.firstPage == p.lastPage;
  p.lastPageBytes = onePage ? length : end % 256 + 1;
  p.walkBank = p.firstBank;
  p.walkPage = p.pageBeforeFirst;
  p.walkFirstPage = p.firstPage;
  // A range that goes on into another bank walks this one up to its last page.
  p.walkLastPage = p.firstBank == p.lastBank ? p.lastPage : 255;
  p.walkByte = p.startByte;
  // Start byte 200 leaves 56 bytes in the page, so a packet size of 128 is cut to 56.
  p.firstBlockLength = std::min(onePage ? length : 256 - p.startByte, packetSize);
  p.firstCountByte = p.firstBlockLength % 256;
  *pages = p;
}

} // namespace qorv
